// TwAudioPlugin::AutomationAdapter: one automatable group of plug-in parameter values, the base of
// every parameter kind, and the seam through which adapters reach editor controls.
#pragma once

#include "foundation/event/event.h"
#include "foundation/string/string.h"
#include "plugin/audio_plugin.h"

#include <atomic>
#include <cstdint>

// What the adapters ask of an editor control. The automatic parameter editor, its group panels
// and the editors of signal generators and envelopes implement it; an adapter finds it in the
// control it holds (a TwObject) and does nothing when the control does not implement it.
class TwParameterControlLink {
public:
    // GUI thread: the automatic editor sets the control of the record from its value.
    virtual void RefreshParameterControl(int recordIndex) { (void)recordIndex; }
    // GUI thread: a group panel lays itself out again (its group was switched).
    virtual void RelayoutParameterGroup() {}
    // GUI thread: an object editor shows the object's current settings.
    virtual void RefreshParameterEditor() {}
    // The event an object editor fires on every change the user makes; null when none.
    virtual TwEvent<TwOnNotifyParams>* GetParameterChangeEvent() { return nullptr; }
    // GUI thread: the control a link that stands in a slot forwards to; null for a control
    // itself and while no editor is open.
    virtual TwObject* GetLinkedControl() { return nullptr; }

protected:
    TwParameterControlLink() = default;
    TwParameterControlLink(const TwParameterControlLink&) = default;
    TwParameterControlLink& operator=(const TwParameterControlLink&) = default;
    ~TwParameterControlLink() = default;
};

// The control link of the control in a slot, null when the slot, the control or the link is
// missing.
TwParameterControlLink* TwFindControlLink(TwObject* const* slot) noexcept;
TwParameterControlLink* TwFindControlLink(TwObject* control) noexcept;

// A normalised value from a host, a state or an editor: false for NaN (the write is ignored),
// else true with the value clamped into 0..1.
bool TwSanitizeNormalized(double& x) noexcept;

// One or more consecutive plug-in parameters (values), addressed by their sub-index 0 to
// GetValueCount() - 1. The base answers the neutral values below; the kinds override them.
//
// Threads: SetValue runs on whatever thread the host uses (audio thread for automation, GUI
// thread for the editor). For the kinds built from parameter records it only writes the record
// and tells the effect; while the automatic editor exists it also queues an editor update
// (TwAudioPlugin::NeedUpdateEditor: a flag, no lock). The special kinds rebuild their object under
// a lock and belong off the audio thread. ConnectEvents and UpdateControl run on the GUI
// thread.
class TwAudioPlugin::AutomationAdapter : public TwEventTarget {
public:
    explicit AutomationAdapter(int valueCount = 1) noexcept : valueCount(valueCount) {}
    AutomationAdapter(const AutomationAdapter&) = delete;
    AutomationAdapter& operator=(const AutomationAdapter&) = delete;
    ~AutomationAdapter() override;

    // Writes a normalised value. quiet: change the value only (values the effect itself reported,
    // randomisation); otherwise the kind tells whom it concerns. Base: nothing.
    virtual void SetValue(int sub, double x, bool quiet);
    // SetValue unless |x - GetValue(sub)| < 1e-50.
    virtual void SetValueIfChanged(int sub, double x, bool quiet);
    // The current normalised value, 0..1. Base: 0.
    virtual double GetValue(int sub);
    // GetValue of subs first .. first + count - 1 into values, as one read: the smoothing scan
    // calls it on the audio thread once per block, so a kind that locks per read takes its
    // lock once here. Base: GetValue in turn.
    virtual void GetValues(int first, int count, double* values);
    virtual TwString GetName(int sub);
    // Base: GetName.
    virtual TwString GetNameWithoutSection(int sub);
    // Base: the section field.
    virtual TwString GetSection(int sub);
    // GetSection + " " + GetName when the section is not empty, else GetName.
    virtual TwString GetID(int sub);
    virtual TwString GetValueName(int sub);
    // The text of the value a normalised x would give, without changing anything.
    virtual TwString GetValueNameFrom01(int sub, double x);
    // The normalised value a text stands for. Base: the text read as a number.
    virtual double ParseValueName(int sub, const TwString& text);
    virtual TwString GetUnitsName(int sub);
    // True when the plug-in interpolates the value across sub-blocks.
    virtual bool IsSmoothed(int sub);
    virtual void SetSmoothing(int sub, bool on);
    // 1 float, 2 integer, 3 enumeration, 4 switch (also groups).
    virtual int GetType(int sub);
    // Base: 0.5.
    virtual double GetDefaultValue(int sub);
    // The number of steps between the lowest and the highest value a host may offer: 0 for a
    // continuous value, 1 for a switch, n - 1 for a list of n items. Base: 1 for the switch type,
    // else 0.
    virtual int GetStepCount(int sub);
    // GUI thread: (re)connects to the events of the controls showing the values.
    virtual void ConnectEvents();
    // GUI thread: sets the controls showing the values.
    virtual void UpdateControl();
    // GUI thread: the editor control of the effect's own contents that shows this adapter's
    // object (a shape or envelope editor), null when none is open. Base: null.
    virtual TwObject* GetObjectEditor();
    virtual bool CanRandomize();
    // Moves every value by up to amount (amount >= 1: a fresh random value), quietly. Catches
    // everything.
    virtual void Randomize(double amount);

    // Sends every value of this adapter to the host through the owner; a TwException ends it.
    void SendAllAutomation();

    int GetValueCount() const noexcept { return valueCount; }
    int GetFirstParameter() const noexcept { return firstParameter; }
    void SetFirstParameter(int number) noexcept { firstParameter = number; }
    bool IsOwned() const noexcept { return owned != 0; }
    void SetOwned(bool value) noexcept { owned = value ? 1 : 0; }
    bool IsTemporary() const noexcept { return temporary != 0; }
    void SetTemporary(bool value) noexcept { temporary = value ? 1 : 0; }
    TwAudioPlugin* GetOwner() const noexcept { return owner; }
    void SetOwner(TwAudioPlugin* plugin) noexcept { owner = plugin; }
    const TwString& GetPrefix() const noexcept { return prefix; }
    void SetPrefix(const TwString& text) { prefix = text; }
    const TwString& GetBaseSection() const noexcept { return section; }
    void SetBaseSection(const TwString& text) { section = text; }
    int GetCategory() const noexcept { return category; }
    void SetCategory(int value) noexcept { category = value; }

protected:
    // Asks the owner to refresh this adapter's controls later (GUI side); nothing without an
    // owner.
    void RequestEditorUpdate();
    // Whether an open editor listens to the owner's changes (any thread, no lock).
    bool IsEditorListening() const noexcept;

    std::int32_t valueCount = 1;
    std::int32_t firstParameter = 0; // set when the owner renumbers its adapters
    std::uint8_t owned = 1;          // the owner deletes the adapter when it removes it
    std::uint8_t temporary = 0;      // built from a dynamic table; hidden from the host
    TwAudioPlugin* owner = nullptr;
    TwString prefix;  // "" or "MultiParameter " + N
    TwString section; // base section text (special adapters)
    std::int32_t category = 0;

private:
    friend class TwAudioPlugin;
    friend class TwAudioPlugin::AutomationUpdateRequestThread;
    friend class TwParameterChangeRoute;
    // Raised by NeedUpdateEditor (any thread, audio thread included), taken by the GUI-side
    // update: the request itself neither locks nor allocates.
    std::atomic<bool> editorUpdateQueued{false};
    // Raised when the effect reported a change of its own (any thread), taken by the change
    // route's next pass, which sends the values to the host as an edit.
    std::atomic<bool> hostEditQueued{false};
};

// The process-wide draw of the adapters' randomisation: 0 to 1 from the framework's random
// generator (state = state * 214013 + 2531011, ((state >> 16) & 0x7FFF) / 32767).
double TwAutomationRandom() noexcept;
