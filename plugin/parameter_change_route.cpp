// The change route's pass: host edits the effect asked for, queued control refreshes and the
// comparison of every host parameter with what the editor showed.
#include "plugin/parameter_change_route.h"

#include "foundation/core/report.h"
#include "foundation/sync/lock.h"
#include "plugin/automation_adapter.h"

#include <algorithm>
#include <cmath>

namespace {

// A value that moved less than this shows the same.
constexpr double Moved = 1e-7;

} // namespace

// Binary search works because CollectChanges pushes the indexes in ascending order; in any other
// order an index that is present could be missed.
bool TwParameterChanges::Contains(int index) const noexcept {
    return std::binary_search(indexes.begin(), indexes.end(), index);
}

void TwParameterChangeRoute::AddListener(TwParameterChangeListener& listener) {
    if (std::find(listeners.begin(), listeners.end(), &listener) != listeners.end()) {
        return;
    }
    // While nobody listens, Pass skips CollectChanges, so the shown values can be long out of
    // date. Taking them afresh keeps the first pass from reporting changes made before this
    // listener came, and clears marks left in written.
    if (listeners.empty()) {
        TakeShownValues();
    }
    listeners.push_back(&listener);
    listening.store(true, std::memory_order_release);
}

void TwParameterChangeRoute::RemoveListener(TwParameterChangeListener& listener) noexcept {
    listeners.erase(std::remove(listeners.begin(), listeners.end(), &listener), listeners.end());
    listening.store(!listeners.empty(), std::memory_order_release);
}

// The adapter's flag goes up before the summary flag, while SendRequestedEdits lowers the summary
// before it reads the adapters' flags. A request arriving in between is taken at once or leaves
// the summary raised for the next pass; with either order reversed it could be left waiting.
void TwParameterChangeRoute::RequestHostEdit(TwAudioPlugin::AutomationAdapter& adapter) noexcept {
    adapter.hostEditQueued.store(true, std::memory_order_release);
    hostEditsRequested.store(true, std::memory_order_release);
}

void TwParameterChangeRoute::Pass() {
    if (passing) {
        return;
    }
    passing = true;
    TwGuardEntry("TwParameterChangeRoute::Pass", [&] {
        SendRequestedEdits();
        plugin.ApplyPendingUpdates();
        RefreshRequestedControls();
        bool bypassChanged = false;
        // The return leaves only the lambda, so passing is still lowered below. The three steps
        // above come before the comparison so that values they change, and marks set in written,
        // are reported in this same pass.
        if (listeners.empty() || !CollectChanges(bypassChanged)) {
            return;
        }
        // This object refers to the member vector instead of copying it. The passing flag keeps a
        // nested Pass from refilling that vector while listeners read it.
        const TwParameterChanges changes(changed, bypassChanged);
        // A listener may leave the route while it is told.
        const std::vector<TwParameterChangeListener*> told = listeners;
        for (TwParameterChangeListener* listener : told) {
            if (std::find(listeners.begin(), listeners.end(), listener) != listeners.end()) {
                TwGuardEntry("TwParameterChangeRoute::OnParametersChanged",
                             [&] { listener->OnParametersChanged(changes); });
            }
        }
    });
    passing = false;
}

bool TwParameterChangeRoute::TakeFlagged(std::atomic<bool> TwAudioPlugin::AutomationAdapter::*flag,
                                         std::vector<TwAudioPlugin::AutomationAdapter*>& flagged) {
    flagged.clear();
    // The adapter list changes only under the processing lock.
    TwLock& lock = plugin.ProcessingLock();
    if (lock.Lock(0) != 0) {
        return false;
    }
    for (int i = 0; i < plugin.GetAutomationAdapterCount(); ++i) {
        TwAudioPlugin::AutomationAdapter* adapter = plugin.GetAutomationAdapter(i);
        // The exchange reads and lowers the flag in one step, so a request raised just after it
        // stays for the next pass.
        if ((adapter->*flag).exchange(false, std::memory_order_acq_rel)) {
            flagged.push_back(adapter);
        }
    }
    lock.Unlock();
    return true;
}

void TwParameterChangeRoute::SendRequestedEdits() {
    if (!hostEditsRequested.exchange(false, std::memory_order_acq_rel)) {
        return;
    }
    std::vector<TwAudioPlugin::AutomationAdapter*> flagged;
    if (!TakeFlagged(&TwAudioPlugin::AutomationAdapter::hostEditQueued, flagged)) {
        // The summary is already lowered but no adapter flag was read. Without raising it again
        // the next pass would return early and the edits would wait for another request.
        hostEditsRequested.store(true, std::memory_order_release);
        return;
    }
    // Outside the lock: a host may call back into the plug-in from its edit.
    for (TwAudioPlugin::AutomationAdapter* adapter : flagged) {
        adapter->SendAllAutomation();
    }
}

void TwParameterChangeRoute::RefreshRequestedControls() {
    std::vector<TwAudioPlugin::AutomationAdapter*> flagged;
    if (!TakeFlagged(&TwAudioPlugin::AutomationAdapter::editorUpdateQueued, flagged)) {
        return;
    }
    for (TwAudioPlugin::AutomationAdapter* adapter : flagged) {
        for (int sub = 0; sub < adapter->GetValueCount(); ++sub) {
            // An adapter can cover several parameters: first parameter 5 with three values marks
            // 5, 6 and 7. The size test skips indexes without a place in written, which is empty
            // before the first listener.
            const auto index = static_cast<std::size_t>(adapter->GetFirstParameter() + sub);
            if (index < written.size()) {
                written[index] = 1;
            }
        }
        TwGuardEntry("TwAudioPlugin::OnAutomationUpdate", [adapter] { adapter->UpdateControl(); });
    }
}

bool TwParameterChangeRoute::CollectChanges(bool& bypassChanged) {
    changed.clear();
    const int count = plugin.GetParameterCount();
    if (static_cast<int>(shown.size()) != count) {
        // The parameter set changed: the editor builds its controls again from the values.
        TakeShownValues();
        return false;
    }
    for (int index = 0; index < count; ++index) {
        double& value = shown[static_cast<std::size_t>(index)];
        char& wasWritten = written[static_cast<std::size_t>(index)];
        const double now = plugin.GetParameter(index);
        // The shown value moves only when a change is reported, so small steps add up: three steps
        // of 0.00000004 are reported at the third, with a difference of 0.00000012.
        if (std::abs(now - value) > Moved || wasWritten != 0) {
            value = now;
            changed.push_back(index);
        }
        wasWritten = 0;
    }
    const bool bypassed = plugin.IsBypassed();
    bypassChanged = bypassed != shownBypass;
    shownBypass = bypassed;
    return !changed.empty() || bypassChanged;
}

void TwParameterChangeRoute::TakeShownValues() {
    const int count = std::max(plugin.GetParameterCount(), 0);
    shown.resize(static_cast<std::size_t>(count));
    written.assign(static_cast<std::size_t>(count), 0);
    for (int index = 0; index < count; ++index) {
        shown[static_cast<std::size_t>(index)] = plugin.GetParameter(index);
    }
    shownBypass = plugin.IsBypassed();
    changed.reserve(static_cast<std::size_t>(count));
}
