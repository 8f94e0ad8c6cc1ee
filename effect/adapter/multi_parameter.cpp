// The multiparameter: applying its value to the targets, value texts, the switch glide and the
// trigger, learning and copying.
#include "effect/adapter/multi_parameter.h"

#include "foundation/core/report.h"
#include "foundation/string/conversion.h"
#include "xml/values/physical.h"

#include <algorithm>
#include <cmath>

using TwAdapter = TwAudioEffectPluginToAudioPluginAdapter;
using TwParameterToEdit = TwAdapter::TwParameterToEdit;
using TwMultiParameter = TwAdapter::TwMultiParameter;

namespace {

// Learning: a learned range narrower than this is no range.
constexpr double LearnMinimumWidth = 1e-20;
// The value a typed text stands for must come back within this.
constexpr double ParseAcceptance = 1e-8;
// Bisection stops when the bracket is narrower than this.
constexpr double BisectionNarrowest = 1e-20;
// Halvings of [0, 1] until the bracket is narrower than BisectionNarrowest, with margin.
constexpr int BisectionSteps = 200;
// The longest switch time in seconds.
constexpr double LongestSwitchTime = 60.0;

// std::clamp hands a NaN back unchanged, so this bounds finite numbers only; SetValue tests for a
// finite number first.
double Clamp01(double x) noexcept {
    return std::clamp(x, 0.0, 1.0);
}

// Valid only for records whose context was set to a TwMultiParameter: ValueRecord in the
// constructor, a target's Value and MaxValue in BindTargetTexts.
TwMultiParameter* ContextOf(const TwParameterDescription& record) noexcept {
    return static_cast<TwMultiParameter*>(record.formatterContext);
}

// Value and MaxValue of a target: the texts of the multiparameter's first target's parameter.
void FormatFirstTargetText(TwString& output, TwParameterDescription& record,
                           const TwString& input) {
    // An empty input asks for the text of the record's value, any other input is typed text to be
    // read into it. Without a plug-in there is no parameter to ask, so the text is a plain
    // percentage.
    TwMultiParameter* multi = ContextOf(record);
    if (multi == nullptr || multi->GetPlugin() == nullptr) {
        if (input.IsEmpty()) {
            output = FormatPercent(record.floating.value);
        } else {
            record.floating.value = Clamp01(StringToDouble(input) * 0.01);
        }
        return;
    }
    const int parameter = multi->First().parameter;
    if (input.IsEmpty()) {
        output = multi->GetPlugin()->GetParameterValueNameFrom01(parameter, record.floating.value);
    } else {
        const double parsed = multi->GetPlugin()->ParseParameterValueName(parameter, input);
        // A text the parameter cannot turn into a finite number leaves the record as it was.
        if (std::isfinite(parsed)) {
            record.floating.value = Clamp01(parsed);
        }
    }
}

// Switch time: shown in milliseconds, typed in milliseconds.
void FormatSwitchTimeText(TwString& output, TwParameterDescription& record, const TwString& input) {
    if (input.IsEmpty()) {
        output = FormatMilliseconds(record.floating.value);
        return;
    }
    // The record holds seconds: a typed 250 becomes 0.25, and 90000 becomes 90 and is held at 60.
    const double typed = StringToDouble(input) * 0.001;
    if (std::isfinite(typed)) {
        record.floating.value = std::clamp(typed, 0.0, LongestSwitchTime);
    }
}

// The multiparameter value for a typed text; false when the text is rejected.
bool ValueForText(TwMultiParameter& multi, const TwString& text, double& value) {
    if (multi.ValueMode == TwAdapter::MultiParameterValuePercents) {
        // A text without a number leaves the value alone (rather than setting 0).
        double typed = 0.0;
        if (ParseFiniteDouble(text, typed) == 0) {
            return false;
        }
        value = Clamp01(typed * 0.01);
        return true;
    }
    if (multi.ValueMode != TwAdapter::MultiParameterValueByFirstParameter ||
        multi.GetPlugin() == nullptr) {
        return false;
    }
    // The parameter's own reading of the text gives the value the first target should receive. The
    // multiparameter value that produces it is then searched for, which undoes First().Map without
    // needing an inverse.
    const double wanted = multi.GetPlugin()->ParseParameterValueName(multi.First().parameter, text);
    if (!std::isfinite(wanted)) {
        return false;
    }
    const double found = multi.FindValueFor(wanted, 0.0, 1.0);
    // The search returns its last guess even when nothing matches, so the result is mapped again
    // and compared. If the first target covers 0.2 to 0.6 and 0.9 is wanted, the search ends near
    // 1, which maps to 0.6; the difference of 0.3 rejects the text.
    if (std::fabs(wanted - multi.GetFirstParameterValue(found)) >= ParseAcceptance) {
        return false;
    }
    value = found;
    return true;
}

// The multiparameter's host value: its own value text.
void FormatMultiParameterValue(TwString& output, TwParameterDescription& record,
                               const TwString& input) {
    TwMultiParameter* multi = ContextOf(record);
    if (multi == nullptr) {
        return;
    }
    if (input.IsEmpty()) {
        output = multi->GetValueTextOf(record.floating.value);
        return;
    }
    double value = 0.0;
    if (ValueForText(*multi, input, value)) {
        record.floating.value = value;
    }
}

// The context is a plain pointer, so it has to name the multiparameter that holds the target. Each
// path that adds or copies targets here binds them: the constructor, LearnParameterChange and
// Assign.
void BindTargetTexts(TwParameterToEdit& target, TwMultiParameter* multi) noexcept {
    target.Value.formatterContext = multi;
    target.Value.formatter = &FormatFirstTargetText;
    target.MaxValue.formatterContext = multi;
    target.MaxValue.formatter = &FormatFirstTargetText;
}

// A usable entry after learning (see StopLearning).
bool IsUsableAfterLearning(const TwParameterToEdit& target) noexcept {
    // For values of ordinary size the subtraction disappears in rounding, so this asks whether
    // learnedMax is above learnedMin at all. An entry still holding the two -1 marks of
    // StartLearning is not widened.
    const bool widened = target.learnedMax - LearnMinimumWidth > target.learnedMin;
    if (target.learnedRange != 0) {
        return widened;
    }
    // Learning without clearing keeps an old entry that was not touched, recognised by a
    // learnedMin still at the -1 mark. A touched one stays if it moved or if its two range ends
    // already differ enough.
    return target.learnedMin < -0.5 || widened ||
           std::fabs(target.Value.floating.value - target.MaxValue.floating.value) >=
               TwParameterToEdit::LearnDistinct;
}

} // namespace

// One lock shared by all instances, which is why Assign can read another multiparameter while
// taking just a single lock. A function-local static is constructed once even if several threads
// make the first call together.
TwLock& MultiParameterLock() noexcept {
    static TwLock lock;
    return lock;
}

TwMultiParameter::TwMultiParameter(TwAudioPlugin* plugin, TwAdapter* owner, int index)
    : plugin(plugin), owner(owner), index(index) {
    EnabledRecord.SetSwitch("Enabled", "Enabled", TwString(), false);
    ValueRecord.SetFloat("Value", "Value", TwString(), 0.0, 1.0, 0.5, TwString(),
                         &FormatMultiParameterValue);
    ValueRecord.formatterContext = this;
    SwitchTimeRecord.SetFloat("Switch time", "SwitchTime", TwString(), 0.0, LongestSwitchTime, 1.0,
                              TwString(), &FormatSwitchTimeText);
    SwitchTimeRecord.curve = TwParameterCurveSquare;
    ConnectCallbacks();
}

// Changes the record only and moves no parameter; ParseValueText calls ApplyToParameters
// afterwards for that. 1.3 is stored as 1, while NaN and infinity are ignored.
void TwMultiParameter::SetValue(double value) noexcept {
    if (std::isfinite(value)) {
        ValueRecord.floating.value = Clamp01(value);
    }
}

bool TwMultiParameter::OwnsAdapter(const TwAudioPlugin::AutomationAdapter* adapter) const noexcept {
    // Adapter slots that are not filled hold null, so without this test a null argument would
    // match one of them.
    if (adapter == nullptr) {
        return false;
    }
    if (adapter == mainAdapter) {
        return true;
    }
    return std::find(std::begin(rangeAdapters), std::end(rangeAdapters), adapter) !=
           std::end(rangeAdapters);
}

void TwMultiParameter::ConnectCallbacks() {
    for (Target* target : targets) {
        BindTargetTexts(*target, this);
    }
}

double TwMultiParameter::GetFirstParameterValue(double v) noexcept {
    return First().Map(v);
}

// Maps the current value through each target's range and writes the results to the plug-in. The
// processing lock is waited for and the multiparameter lock only tried; the scope object below is
// destroyed first, so the locks are released in reverse order.
void TwMultiParameter::ApplyToParameters(bool resend) {
    if (plugin == nullptr || learning || applying) {
        // The lock is re-entrant, so it would not stop a target write that leads back here on the
        // same thread; the applying flag does.
        return;
    }
    TwLocker processing(plugin->ProcessingLock());
    TwLock& lock = MultiParameterLock();
    if (lock.Lock(0) != 0) {
        // The release store pairs with the acquire load in PrepareForBlock, which repeats the
        // apply in a later block.
        applyPending.store(true, std::memory_order_release);
        return;
    }
    // Clears the guard and gives the lock back also when a write throws.
    struct ApplyScope {
        TwMultiParameter& multi;
        TwLock& lock;
        ~ApplyScope() {
            multi.applying = false;
            lock.Unlock();
        }
    } scope{*this, lock};
    applying = true;
    // Cleared before the value is read. A thread that finds the lock busy during the loop sets the
    // flag again, and its request then survives this apply.
    applyPending.store(false, std::memory_order_relaxed);
    // In the switch and trigger modes the host value is just the button state; the targets follow
    // the gliding position.
    const double v = Mode == MultiParameterNormal ? GetValue() : switchPosition;
    Target& first = First();
    for (int i = 0; i < targets.Count(); ++i) {
        Target& target = *targets[i];
        // An unbound entry (a fresh multiparameter's placeholder) drives nothing.
        if (!target.ParameterEnabled || !target.IsBound()) {
            continue;
        }
        double f = v;
        if (target.ShapeEnabled) {
            target.ShapeComputer.Rewind(f);
            f = target.ShapeComputer.Seek(f);
        }
        // A target that shares the first range takes both ends, the range and the full-range
        // setting from the first target but keeps its own shape and inversion.
        const Target& numbers = i >= 1 && target.UseFirstRange ? first : target;
        // MapRange gets the position on a scale from -1 to 1: 0.25 becomes -0.5, and 0.5 becomes
        // 0.
        const double mapped =
            MapRange(2.0 * f - 1.0, numbers.Value.floating.value, numbers.MaxValue.floating.value,
                     numbers.Range.floating.value, numbers.FullRange, target.Invert);
        plugin->SetParameter(target.parameter, mapped, 0);
    }
    // ParseValueText asks for this because the new value came from a typed text. OnValueChanged
    // and the block calls pass false.
    if (resend && mainAdapter != nullptr) {
        mainAdapter->SendAllAutomation();
    }
}

TwString TwMultiParameter::GetValueText() {
    if (ValueMode == MultiParameterValuePercents) {
        return FormatPercent(GetValue());
    }
    if (ValueMode == MultiParameterValueByFirstParameter && plugin != nullptr) {
        // Takes the text of the parameter's present state, whereas GetValueTextOf maps a given
        // value through the first target.
        return plugin->GetParameterValueName(First().parameter);
    }
    return TwString();
}

TwString TwMultiParameter::GetValueTextOf(double value) {
    if (ValueMode == MultiParameterValuePercents) {
        return FormatPercent(value);
    }
    if (ValueMode != MultiParameterValueByFirstParameter || plugin == nullptr) {
        return TwString();
    }
    // Asking the plug-in for a text can lead back here when the first target's parameter is itself
    // shown through this multiparameter. The percent text ends that recursion.
    if (textGuard) {
        return FormatPercent(value);
    }
    textGuard = true;
    TwString text;
    try {
        text =
            plugin->GetParameterValueNameFrom01(First().parameter, GetFirstParameterValue(value));
    } catch (...) {
        // Without this reset an exception would leave the guard set, and later requests would get
        // percent texts only.
        textGuard = false;
        throw;
    }
    textGuard = false;
    return text;
}

// Bisection over First().Map. Needs c between the values at lo and hi to find a match; otherwise
// it drifts to one end, so the caller has to check the result. The ends are tested first and
// returned exactly.
double TwMultiParameter::FindValueFor(double c, double lo, double hi, double tolerance) noexcept {
    double valueLo = GetFirstParameterValue(lo);
    const double valueHi = GetFirstParameterValue(hi);
    if (std::fabs(valueLo - c) <= tolerance) {
        return lo;
    }
    if (std::fabs(valueHi - c) <= tolerance) {
        return hi;
    }
    double guess = (lo + hi) * 0.5;
    // Doubles just above 0.5 lie about 1e-16 apart, so the bracket can stop shrinking while still
    // wider than 1e-20. The step count then ends the loop.
    for (int step = 0; step < BisectionSteps && hi - lo > BisectionNarrowest; ++step) {
        guess = (lo + hi) * 0.5;
        const double valueGuess = GetFirstParameterValue(guess);
        if (std::fabs(valueGuess - c) <= tolerance) {
            break;
        }
        // Keep the half whose ends lie on opposite sides of c (works for falling maps too).
        if ((valueLo - c) * (valueGuess - c) <= 0.0) {
            // On a map falling from 1 to 0 with c = 0.3, the guess 0.5 gives 0.5, on the same side
            // as the lower end, so lo moves to 0.5. The guess 0.75 gives 0.25, across c, so hi
            // moves to 0.75.
            hi = guess;
        } else {
            lo = guess;
            valueLo = valueGuess;
        }
    }
    return guess;
}

bool TwMultiParameter::ParseValueText(const TwString& text) {
    double value = 0.0;
    if (!ValueForText(*this, text, value)) {
        return false;
    }
    SetValue(value);
    ApplyToParameters(true);
    return true;
}

void TwMultiParameter::OnValueChanged(const TwOnNotifyParams& params) {
    (void)params;
    // In the other modes the new value is picked up by PrepareForBlock, which compares it with the
    // switch's direction.
    if (Mode == MultiParameterNormal) {
        ApplyToParameters(false);
    }
}

// ---- switch and trigger ----

namespace {

// The switch press itself; the caller holds the multiparameter lock.
void PressLocked(TwMultiParameter& multi) noexcept {
    // During a glide, a press turns a switch around from where it stands. A trigger on its way
    // down starts up again, and one on its way up ignores the press.
    if (multi.switching) {
        if (multi.Mode == TwAdapter::MultiParameterSwitch) {
            multi.switchDirection = -multi.switchDirection;
        } else if (multi.Mode == TwAdapter::MultiParameterTrigger && multi.switchDirection < 0.0) {
            multi.switchDirection = 1.0;
        }
    } else {
        multi.switching = true;
        // At rest the position decides: from 0 it sets off upwards, from 1 downwards.
        multi.switchDirection = multi.switchPosition < 0.5 ? 1.0 : -1.0;
    }
    // The host value shows the button state: on only for a switch heading up.
    multi.ValueRecord.floating.value =
        multi.Mode == TwAdapter::MultiParameterSwitch && multi.HeadsUp() ? 1.0 : 0.0;
}

// The glide step; the caller holds the multiparameter lock.
void AdvanceLocked(TwMultiParameter& multi, int frames) noexcept {
    // A switch time of 0 (or no rate yet) travels the whole way in one block.
    const double travelSamples = std::max(multi.GetSwitchTime() * multi.sampleRate, 1.0);
    // With a switch time of 1 s at 44100 Hz, a block of 441 frames moves the position by 0.01.
    multi.switchPosition += multi.switchDirection * static_cast<double>(frames) / travelSamples;
    // Reaching the end it heads for, exactly or beyond, ends the glide there.
    if (multi.switchDirection < 0.0 && multi.switchPosition <= 0.0) {
        multi.switchPosition = 0.0;
        multi.switching = false;
    } else if (multi.switchDirection > 0.0 && multi.switchPosition >= 1.0) {
        multi.switchPosition = 1.0;
        if (multi.Mode == TwAdapter::MultiParameterTrigger) {
            // A trigger turns round at the top and keeps switching set, so the next step starts
            // the way back to 0.
            multi.switchDirection = -1.0;
        } else {
            multi.switching = false;
        }
    }
}

} // namespace

void TwMultiParameter::PressSwitch() {
    TwLocker locker(MultiParameterLock());
    PressLocked(*this);
}

bool TwMultiParameter::Trigger() noexcept {
    TwLock& lock = MultiParameterLock();
    // Lock(0) does not wait. After a false answer the host value and the direction still disagree,
    // so the comparison in PrepareForBlock tries again at the next block.
    if (lock.Lock(0) != 0) {
        return false;
    }
    PressLocked(*this);
    lock.Unlock();
    return true;
}

void TwMultiParameter::AdvanceSwitch(int frames) noexcept {
    if (learning || frames < 0) {
        return;
    }
    TwLock& lock = MultiParameterLock();
    if (lock.Lock(0) != 0) {
        // Another thread edits the multiparameter: the frames wait for the next block.
        pendingFrames += frames;
        return;
    }
    if (switching) {
        // Frames kept from blocks that found the lock busy are made up here, so the glide still
        // takes its set time.
        AdvanceLocked(*this, frames + pendingFrames);
        pendingFrames = 0;
        TwGuardEntry("TwMultiParameter::AdvanceSwitch", [&] { ApplyToParameters(false); });
    }
    // Also cleared when no glide runs, or left-over frames would make the next glide jump ahead.
    pendingFrames = 0;
    lock.Unlock();
}

void TwMultiParameter::PrepareForBlock(int frames) noexcept {
    // Presses when the value is below 0.5 while the switch heads up, or at least 0.5 while it
    // heads down. A rising trigger has its value at 0 and so matches in each block, but
    // PressLocked ignores those presses.
    if (Mode != MultiParameterNormal && (GetValue() < 0.5) == HeadsUp()) {
        Trigger();
    }
    if (switching && !learning) {
        AdvanceSwitch(frames);
    }
    // Comes last: a glide step that applied above has already cleared the flag, so the targets are
    // not written twice.
    if (applyPending.load(std::memory_order_acquire) && !learning) {
        TwGuardEntry("TwMultiParameter::PrepareForBlock", [&] { ApplyToParameters(false); });
    }
}

void TwMultiParameter::ResetSwitch() noexcept {
    switching = false;
    switchDirection = 1.0;
    // The position is taken from the value, so the two agree and the next block does not press the
    // switch. 0.5 counts as up, as in HeadsUp.
    switchPosition = GetValue() >= 0.5 ? 1.0 : 0.0;
    pendingFrames = 0;
}

// ---- learning ----

void TwMultiParameter::StartLearning(bool clear) {
    {
        TwLocker locker(MultiParameterLock());
        // From here ApplyToParameters and AdvanceSwitch return at once, so the multiparameter does
        // not move the parameters being learned.
        learning = true;
        if (clear) {
            targets.Truncate(1);
            Target& first = First();
            first.learnedMin = -1.0;
            first.learnedMax = -1.0;
            // Marks the entry as one that must show real movement to be kept. The 0 written in the
            // other branch lets untouched entries stay.
            first.learnedRange = 1;
        } else {
            for (Target* target : targets) {
                target->learnedMin = -1.0;
                target->learnedMax = -1.0;
                target->learnedRange = 0;
            }
        }
    }
}

void TwMultiParameter::LearnParameterChange(int parameterIndex, double value) {
    if (!learning || plugin == nullptr || !std::isfinite(value)) {
        return;
    }
    TwLocker locker(MultiParameterLock());
    Target* found = nullptr;
    for (Target* target : targets) {
        // An unbound entry's index refers to no parameter, so an equal index alone is no match.
        if (target->parameter == parameterIndex && target->IsBound()) {
            found = target;
            break;
        }
    }
    if (found == nullptr) {
        // A fresh multiparameter's unbound placeholder takes the first learned parameter.
        found = First().IsBound() ? AppendTarget() : &First();
        BindTargetTexts(*found, this);
        found->SetParameter(parameterIndex, *plugin);
    }
    found->LearnValue(value);
}

void TwMultiParameter::StopLearning() {
    TwLocker locker(MultiParameterLock());
    learning = false;
    // Runs backwards because RemoveAt shifts the entries after i. With three unusable entries, 2
    // and 1 are removed; entry 0 is then the only one and stays, disabled, so that First() still
    // has an entry.
    for (int i = targets.Count() - 1; i >= 0; --i) {
        Target& target = *targets[i];
        if (IsUsableAfterLearning(target)) {
            target.ParameterEnabled = true;
        } else if (targets.Count() == 1) {
            target.ParameterEnabled = false;
        } else {
            RemoveAt(i);
        }
    }
}

void TwMultiParameter::DropUnresolvedTargets() {
    if (plugin == nullptr) {
        return;
    }
    TwLocker locker(MultiParameterLock());
    for (int i = targets.Count() - 1; i >= 0; --i) {
        Target& target = *targets[i];
        // Rebind looks the parameter up again after a rebuild and answers whether it was found; a
        // found entry needs nothing more.
        if (target.Rebind(*plugin)) {
            continue;
        }
        if (targets.Count() > 1) {
            RemoveAt(i);
        } else if (target.IsBound()) {
            // A lone entry whose parameter is gone keeps its identifier for a later rebuild but
            // no longer drives whatever parameter 0 is.
            target.ParameterEnabled = false;
        }
    }
}

void TwMultiParameter::Assign(const TwMultiParameter& other) {
    if (&other == this) {
        return;
    }
    TwLocker locker(MultiParameterLock());
    const int count = other.GetTargetCount();
    for (int i = 0; i < count; ++i) {
        Target* target = i < targets.Count() ? targets[i] : AppendTarget();
        target->Assign(*other.GetTarget(i));
    }
    // Drops surplus entries but keeps one even when the source has none, since First() relies on
    // it.
    targets.Truncate(std::max(count, 1));
    ConnectCallbacks();
    Name = other.Name;
    Group = other.Group;
    Info = other.Info;
    // Only the values are copied, not whole records: a record also holds a formatterContext, which
    // would then point to the other multiparameter.
    EnabledRecord.switchValues.value = other.EnabledRecord.switchValues.value;
    ValueRecord.floating.value = other.ValueRecord.floating.value;
    ValueRecord.floating.defaultValue = other.ValueRecord.floating.defaultValue;
    SwitchTimeRecord.floating.value = other.SwitchTimeRecord.floating.value;
    Mode = other.Mode;
    ValueMode = other.ValueMode;
    // The glide state goes along with Value, so both stand to each other as in the source. Nothing
    // is applied to the parameters here.
    switching = other.switching;
    switchPosition = other.switchPosition;
    switchDirection = other.switchDirection;
}
