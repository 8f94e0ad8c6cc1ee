// The parts of the preset manager that do not depend on the edited type.
#include "presets/preset_manager.h"
#include "presets/preset_window.h"

#include "foundation/core/exception.h"
#include "foundation/core/report.h"
#include "foundation/string/conversion.h"
#include "streams/path.h"
#include "streams/system_path.h"

#include <cmath>
#include <utility>

// Steps below the first preset are moved up by this many rounds of the list before wrapping.
constexpr std::int64_t NegativeStepRounds = 100;
// Envelope ranges closer than this count as equal.
constexpr double EnvelopeRangeTolerance = 1e-50;
// Decimals of the envelope's own range value that stands in for a missing attribute.
constexpr int EnvelopeRangeDecimals = 6;

// TwPresetManagerT deletes a preset window it owns in its own destructor body, so that window is
// gone before access, which it was built with, is destroyed here.
TwPresetManagerBase::~TwPresetManagerBase() = default;

TwString TwPresetManagerBase::GetPresetsFileName() const {
    return name.Concat("presets.xml");
}

TwString TwPresetManagerBase::GetPresetsFilePath() const {
    return CombinePath(GetSystemPath(TwSystemPathUserApplicationData), GetPresetsFileName());
}

// One set of hooks serves the managers of every edited type. Both pointers start null, so the two
// seams below test them before each call.
static TwPresetLoadHooks presetLoadHooks;

TwPresetLoadHooks TwSetPresetLoadHooks(const TwPresetLoadHooks& hooks) noexcept {
    return std::exchange(presetLoadHooks, hooks);
}

TwEventProcessor* TwPresetManagerBase::GetWindowSystem() const {
    return presetLoadHooks.windowSystem != nullptr ? presetLoadHooks.windowSystem() : nullptr;
}

void TwPresetManagerBase::UpdateRefreshControl(TwControl* control) {
    if (presetLoadHooks.updateLayout != nullptr && control != nullptr) {
        presetLoadHooks.updateLayout(*control);
    }
}

static TwPresetManagerBase::PresetMenuPresenter presetMenuPresenter = nullptr;

TwPresetManagerBase::PresetMenuPresenter
TwPresetManagerBase::SetPresetMenuPresenter(PresetMenuPresenter presenter) noexcept {
    return std::exchange(presetMenuPresenter, presenter);
}

void TwPresetManagerBase::OnPresetButtonClick(const TwOnItemParams<TwCaptionButton*>& /*params*/) {
    // access stays null until GetAccess has run, so a click before that does nothing.
    if (access != nullptr) {
        access->OpenPresetWindow(presetBarControl);
    }
}

void TwPresetManagerBase::OnPresetMenuButtonClick(
    const TwOnItemParams<TwCaptionButton*>& /*params*/) {
    if (access == nullptr) {
        return;
    }
    const TwString editDescription =
        TranslateText(TwString("Shows a preset editor providing additional features."));
    const TwString closeDescription = TranslateText(TwString("Closes this menu."));
    // A presenter that returns false has dealt with the click. Without a presenter, or when it
    // returns true, the window opens instead of the menu.
    if (presetMenuPresenter == nullptr ||
        presetMenuPresenter(*access, presetBarControl, editDescription, closeDescription)) {
        access->OpenPresetWindow(presetBarControl);
    }
}

void TwPresetManagerBase::OnPreviousPresetClick(
    const TwOnItemParams<TwCaptionButton*>& /*params*/) {
    if (access != nullptr) {
        // The result is dropped: when the file cannot be read or holds no preset, the click leaves
        // object and index unchanged. A decoding exception still leaves this handler.
        access->LoadRelativePreset(presetBarControl, -1);
    }
}

void TwPresetManagerBase::OnNextPresetClick(const TwOnItemParams<TwCaptionButton*>& /*params*/) {
    if (access != nullptr) {
        access->LoadRelativePreset(presetBarControl, 1);
    }
}

// With 5 presets, stepping back from 0 gives -1, then -1 + 500 = 499, and 499 % 5 = 4, the last
// preset. A current index of -1 stepped by 1 gives 0, the first.
int TwStepPresetIndex(int current, int delta, int count) noexcept {
    if (count <= 0) {
        return 0;
    }
    // Widened before the addition, so that an int overflow cannot occur for extreme values of
    // current or delta.
    std::int64_t index = static_cast<std::int64_t>(current) + delta;
    if (index < 0) {
        // Adding a multiple of count leaves the position within the round unchanged. It is needed
        // because % keeps the sign of a negative operand, and the caller uses the result as a list
        // index.
        index += NegativeStepRounds * count;
        if (index < 0) {
            // Reached when the step goes back more than 100 rounds: with 5 presets, -501 + 500 =
            // -1 becomes 0.
            index = 0;
        }
    }
    // This also brings back an index that is too large because the file has shrunk: 9 + 1 with 5
    // presets gives 10 % 5 = 0.
    return static_cast<int>(index % count);
}

// The range attribute as a number; false when it is not a finite number.
static bool ReadRange(const TwXMLItem& preset, const char* key, double own, double& value) {
    const TwString text = preset.GetAttribute(key, DoubleToString(own, EnvelopeRangeDecimals));
    const TwString trimmed = text.Trimmed();
    // The parse result must equal the trimmed length, so a number followed by other text is
    // refused, as is blank text.
    return !trimmed.IsEmpty() && ParseFiniteDouble(trimmed, value) == trimmed.GetLength() &&
           std::isfinite(value);
}

bool TwEnvelopePresetFitsRanges(const TwXMLItem& preset, double minX, double maxX, double minY,
                                double maxY) {
    const struct {
        const char* key;
        double own;
    } ranges[] = {{"minx", minX}, {"maxx", maxX}, {"miny", minY}, {"maxy", maxY}};
    for (const auto& range : ranges) {
        double value = 0;
        // The comparison is negated so that a NaN among the envelope's own ranges also counts as
        // not fitting. With so small a tolerance, values of ordinary size must be exactly equal.
        if (!ReadRange(preset, range.key, range.own, value) ||
            !(std::fabs(value - range.own) < EnvelopeRangeTolerance)) {
            return false;
        }
    }
    return true;
}

void TwDecodeCompressedPreset(const TwXMLItem& preset, TwXMLItem& decoded) {
    TwMemoryStream bytes;
    preset.ReadTextAsData(bytes, false);
    decoded.LoadCompressedOrPlain(bytes);
    // An empty element name is taken as the sign that nothing was parsed. Throwing here keeps
    // LoadPresetData from passing an empty element to the edited object.
    if (decoded.name.IsEmpty()) {
        TwThrowTranslated("The XML does not contain any elements.");
    }
}

static TwPresetWindowHooks presetWindowHooks;

TwPresetWindowHooks TwSetPresetWindowHooks(const TwPresetWindowHooks& hooks) noexcept {
    return std::exchange(presetWindowHooks, hooks);
}

// Returns a reference to the installed set, not a copy. The preset window asks for it both when it
// is built and when it is shown, so each step uses the hooks installed at that moment.
const TwPresetWindowHooks& TwGetPresetWindowHooks() noexcept {
    return presetWindowHooks;
}

static TwPresetTextPrompt presetTextPrompt = nullptr;

TwPresetTextPrompt TwSetPresetTextPrompt(TwPresetTextPrompt prompt) noexcept {
    return std::exchange(presetTextPrompt, prompt);
}

bool TwEnterPresetName(TwXMLItem& preset, int presetCount, TwControl* parent, bool replacing) {
    // No prompt is needed here, and the element's "name" attribute is left as it is.
    if (replacing) {
        return true;
    }
    if (presetTextPrompt == nullptr) {
        return false;
    }
    const TwString prompt = TranslateText(TwString("Enter name of the new preset"));
    // Only a suggestion, taken from the count: with 3 presets it reads "Preset 4". It is not
    // compared with existing names.
    TwString name = TranslateText(TwString("Preset ")).Concat(Int64ToString(presetCount + 1));
    // The prompt edits name in place, so an empty answer is also the starting text of the next
    // round. The loop ends only with a non-empty name or a cancel.
    do {
        if (!presetTextPrompt(prompt, name, parent)) {
            return false;
        }
    } while (name.IsEmpty());
    // Written only after a name was accepted, so a cancelled prompt leaves the element untouched.
    preset.SetAttribute("name", name);
    return true;
}
