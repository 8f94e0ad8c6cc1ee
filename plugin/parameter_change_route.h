// TwParameterChangeRoute: the one way every change of a plug-in's values reaches the host and
// every part of an open editor that shows it.
#pragma once

#include "plugin/audio_plugin.h"

#include <atomic>
#include <vector>

// What one pass tells the editor parts: the host parameters whose values differ from what the
// editor showed at the previous pass, ascending, and whether the bypass switched.
class TwParameterChanges {
public:
    TwParameterChanges(const std::vector<int>& indexes, bool bypass) noexcept
        : indexes(indexes), bypass(bypass) {}

    const std::vector<int>& GetIndexes() const noexcept { return indexes; }
    bool Contains(int index) const noexcept;
    bool IsBypassChanged() const noexcept { return bypass; }
    bool IsEmpty() const noexcept { return indexes.empty() && !bypass; }

private:
    const std::vector<int>& indexes;
    bool bypass;
};

// An editor part that shows values: the editor shell, a sub-window. GUI thread.
class TwParameterChangeListener {
public:
    // Shows the changed values again. Called only with changes.
    virtual void OnParametersChanged(const TwParameterChanges& changes) = 0;

protected:
    TwParameterChangeListener() = default;
    TwParameterChangeListener(const TwParameterChangeListener&) = default;
    TwParameterChangeListener& operator=(const TwParameterChangeListener&) = default;
    ~TwParameterChangeListener() = default;
};

// Whatever changes a value (the host's value call, its parameter queue or state, a preset, a
// morph, a multiparameter, a MIDI controller, the effect's own update, an edit in the editor),
// the route finds it on the GUI thread by comparing every host parameter and the bypass with what
// the editor showed at the previous pass; so no source needs a channel of its own, and the audio
// thread does nothing for it. A pass, in order:
//   1. sends to the host, as an edit, the values the effect reported it changed itself;
//   2. lets the plug-in run what it left for the GUI side (the effect's pending update);
//   3. refreshes the controls of the adapters that asked for it (their writes since the previous
//      pass count as changes, even where the value came back);
//   4. tells every listener what changed since the previous pass.
// Passes run on the editor's update tick, the VST 2.4 idle call and the automation update
// thread's post, all on the GUI thread.
class TwParameterChangeRoute {
public:
    explicit TwParameterChangeRoute(TwAudioPlugin& plugin) noexcept : plugin(plugin) {}
    TwParameterChangeRoute(const TwParameterChangeRoute&) = delete;
    TwParameterChangeRoute& operator=(const TwParameterChangeRoute&) = delete;

    // GUI thread. The first listener takes the values now shown as what the editor shows.
    void AddListener(TwParameterChangeListener& listener);
    void RemoveListener(TwParameterChangeListener& listener) noexcept;
    int GetListenerCount() const noexcept { return static_cast<int>(listeners.size()); }
    // Any thread: whether an editor part listens; writes then ask for an editor update, so that
    // a pass tells them even of a value that came back to what they showed.
    bool IsListening() const noexcept { return listening.load(std::memory_order_acquire); }

    // Any thread, the audio thread included (no lock, no allocation): the effect changed the
    // adapter's values itself; the next pass sends them to the host as an edit.
    void RequestHostEdit(TwAudioPlugin::AutomationAdapter& adapter) noexcept;

    // GUI thread: one pass (above). A pass started from inside a pass does nothing.
    void Pass();

private:
    // The adapters whose flag was raised, the flag lowered, into `flagged`. The adapter list is
    // read under the processing lock, which is only tried: false, with every flag left raised,
    // when another thread holds it (the next pass takes them), so the GUI thread never waits for
    // a block.
    bool TakeFlagged(std::atomic<bool> TwAudioPlugin::AutomationAdapter::*flag,
                     std::vector<TwAudioPlugin::AutomationAdapter*>& flagged);
    void SendRequestedEdits();
    void RefreshRequestedControls();
    // The changed indexes into `changed`; false when nothing changed.
    bool CollectChanges(bool& bypassChanged);
    // What the editor shows from now on: the current values.
    void TakeShownValues();

    TwAudioPlugin& plugin;
    std::vector<TwParameterChangeListener*> listeners;
    std::vector<double> shown; // per host parameter, at the previous pass
    bool shownBypass = false;
    std::vector<int> changed;
    std::vector<char> written; // per host parameter: its adapter asked for an editor update
    std::atomic<bool> hostEditsRequested{false};
    std::atomic<bool> listening{false};
    bool passing = false;
};
