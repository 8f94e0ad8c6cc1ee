// Special automation adapters: several plug-in parameters that drive one signal generator or one
// ADSR envelope of an effect, in the described form (built from a special record, locked by the
// effect) and the custom form of the modulator build (locked by the plug-in's processing lock).
#pragma once

#include "envelopes/adsr.h"
#include "envelopes/signal_generator.h"
#include "foundation/event/callback.h"
#include "foundation/event/event.h"
#include "plugin/automation_adapter.h"
#include "plugin/automation_adapter_kinds.h"

#include <atomic>
#include <cstdint>
#include <memory>

class TwAudioEffectPlugin;
class TwPluginHost;

// Names a special adapter: GetName(sub) is the name followed by the sub-value's suffix.
class ParameterSpecialMainBase : public TwAudioPlugin::AutomationAdapter {
public:
    explicit ParameterSpecialMainBase(int valueCount) noexcept : AutomationAdapter(valueCount) {}

    void SetName(const TwString& text) { name = text; }
    const TwString& GetBaseName() const noexcept { return name; }

    // Deferred-work thread, under the owner's processing lock: a write on the audio thread left
    // the object to rebuild; rebuilds it now and tells the effect and the editor as a write
    // elsewhere does. Nothing when no rebuild is pending.
    virtual void RunPendingRebuild() {}
    bool IsRebuildPending() const noexcept {
        return rebuildPending.load(std::memory_order_acquire);
    }

protected:
    // Whether the write comes from the owner's audio thread (never without an owner).
    bool IsOwnersAudioThread() const noexcept {
        return GetOwner() != nullptr && GetOwner()->IsAudioThread();
    }

    TwString name;
    // Set by a write on the audio thread, taken by RunPendingRebuild.
    std::atomic<bool> rebuildPending{false};
};

// The described middle class: the object belongs to an effect, whose lock guards every change
// and which is told of each change (parameter-changed message with index -1).
template <typename Object>
class ParameterSpecialBase : public ParameterSpecialMainBase {
public:
    explicit ParameterSpecialBase(int valueCount) noexcept : ParameterSpecialMainBase(valueCount) {}

    // effect: receives the messages and lends its lock (may be null: no lock, no message); host:
    // the effect's host, through which the message goes when set. object: borrowed. editorSlot:
    // where the effect keeps the object's editor (may be null or hold null).
    void Bind(TwAudioEffectPlugin* effectPlugin, TwPluginHost* effectHost, Object* target,
              TwObject** slot, const TwString& text) {
        effect = effectPlugin;
        host = effectHost;
        object = target;
        editorSlot = slot;
        name = text;
    }
    Object* GetObject() const noexcept { return object; }
    TwObject** GetEditorSlot() const noexcept { return editorSlot; }
    TwObject* GetObjectEditor() override { return editorSlot != nullptr ? *editorSlot : nullptr; }

protected:
    TwSynchronizer* GetChangeLock() const noexcept;
    // After the object was rebuilt: tells the effect, asks for an editor update while the
    // editor exists. The quiet flag is ignored.
    void AfterChange(bool quiet);
    // GUI thread: the object's editor, when it exists, shows the current settings.
    void RefreshObjectControl() {
        if (TwParameterControlLink* editor = TwFindControlLink(editorSlot)) {
            editor->RefreshParameterEditor();
        }
    }

    TwAudioEffectPlugin* effect = nullptr;
    TwPluginHost* host = nullptr;
    Object* object = nullptr;
    TwObject** editorSlot = nullptr;
};

// The custom middle class of the modulator build: no effect; the plug-in's processing lock
// guards every change; a change asks for an editor update when not quiet, the editor exists and
// the change event has handlers, and always calls the change callbacks.
template <typename Object>
class ParameterSpecialBaseCustom : public ParameterSpecialMainBase, public TwCustomAdapterChange {
public:
    explicit ParameterSpecialBaseCustom(int valueCount) noexcept
        : ParameterSpecialMainBase(valueCount) {}
    ~ParameterSpecialBaseCustom() override { DisconnectEvents(); }

    void Bind(Object* target, TwObject** slot, const TwString& text) {
        object = target;
        editorSlot = slot;
        name = text;
    }
    Object* GetObject() const noexcept { return object; }
    TwObject** GetEditorSlot() const noexcept { return editorSlot; }
    TwObject* GetObjectEditor() override { return editorSlot != nullptr ? *editorSlot : nullptr; }

protected:
    TwSynchronizer* GetChangeLock() const noexcept;
    // GUI side: posts the change event.
    void RefreshObjectControl() { PostChangeEvent(this); }
    void AfterChange(bool quiet) {
        if (!quiet && TwFindControlLink(editorSlot) != nullptr && HasChangeHandlers()) {
            RequestEditorUpdate();
        }
        CallChangeCallbacks(this);
    }

    Object* object = nullptr;
    TwObject** editorSlot = nullptr;
};

// What an object kind provides (ParameterObjectT below): the Object, its ValueCount, the name
// Suffixes of the sub-values, Field(object, sub) (null for a sub-value the object does not
// hold) and the conversions Value(sub, x) (record units from a normalised x), Normalized(sub,
// value), Text(sub, value) and Parse(sub, text) (a normalised value, NaN when the text is no
// number). Sub-indexes outside 0..ValueCount-1 give 0 or the empty text.

// The plumbing both object kinds share: a write sets the field under the change lock, rebuilds
// the object and tells the base. On the owner's audio thread a write only sets the field (the
// host reads it back at once) and leaves the rebuild, which allocates, to the owner's
// deferred-work thread, whose RunPendingRebuild swaps the new curve or table in; the sub-values are
// named by suffix; the object's editor shows the settings, and its change event sends every value
// to the host again. Base is ParameterSpecialBase<Object> or ParameterSpecialBaseCustom<Object>.
template <typename Base, typename Kind>
class ParameterObjectT : public Base {
public:
    static constexpr int ValueCount = Kind::ValueCount;

    ParameterObjectT() noexcept : Base(ValueCount) {}

    void SetValue(int sub, double x, bool quiet) override;
    double GetValue(int sub) override;
    TwString GetName(int sub) override;
    TwString GetValueName(int sub) override;
    TwString GetValueNameFrom01(int sub, double x) override;
    double ParseValueName(int sub, const TwString& text) override;
    void ConnectEvents() override;
    void UpdateControl() override;
    void RunPendingRebuild() override;

private:
    // The send-all-automation handler of the editor's change event.
    void OnEditorChanged(const TwOnNotifyParams& params);
};

// Four values of a TwSignalGenerator: 0 shape position (x = position / 15), 1 envelope depth
// (" custom morph"), 2 step depth (" step sequencer"), 3 smoothness (" smoothness"); 1 to 3 are
// x itself and read as percent; a shape's name or a blend ("70% Sine, 30% Harmonics") reads back
// as the position that shows it.
struct TwSignalGeneratorValues {
    using Object = TwSignalGenerator;
    static constexpr int ValueCount = 4;
    static const char* const Suffixes[ValueCount];
    static double* Field(TwSignalGenerator& generator, int sub) noexcept;
    static double Value(int sub, double x) noexcept;
    static double Normalized(int sub, double value) noexcept;
    static TwString Text(int sub, double value);
    static double Parse(int sub, const TwString& text);
};

// Eleven values of a TwADSR: 0 to 4 the times in seconds (v = 10 x^4, shown in milliseconds),
// 5 sustain and 6 smoothing (x itself, percent), 7 to 9 the shapes (v = 2x - 1, percent of v),
// 10 a reserved value the object does not hold (the adapter keeps it).
struct TwADSRValues {
    using Object = TwADSR;
    static constexpr int ValueCount = 11;
    static constexpr int ReservedSub = 10;
    static const char* const Suffixes[ValueCount];
    static double* Field(TwADSR& adsr, int sub) noexcept;
    static double Value(int sub, double x) noexcept;
    static double Normalized(int sub, double value) noexcept;
    static TwString Text(int sub, double value);
    static double Parse(int sub, const TwString& text);
};

// The signal generator's adapter: every value is smoothed.
template <typename Base>
class ParameterSignalGeneratorT : public ParameterObjectT<Base, TwSignalGeneratorValues> {
public:
    bool IsSmoothed(int sub) override;
    void Randomize(double amount) override;
};

// The ADSR's adapter: not smoothed; the reserved value is stored only, 0.5 at first.
template <typename Base>
class ParameterADSRT : public ParameterObjectT<Base, TwADSRValues> {
public:
    static constexpr int ReservedSub = TwADSRValues::ReservedSub;

    void SetValue(int sub, double x, bool quiet) override;
    double GetValue(int sub) override;
    TwString GetValueName(int sub) override;
    void Randomize(double amount) override;

    double GetReservedValue() const noexcept { return reserved; }

private:
    double reserved = 0.5;
};

using ParameterSignalGeneratorDescribed =
    ParameterSignalGeneratorT<ParameterSpecialBase<TwSignalGenerator>>;
using ParameterADSRDescribed = ParameterADSRT<ParameterSpecialBase<TwADSR>>;
using ParameterSignalGeneratorCustom =
    ParameterSignalGeneratorT<ParameterSpecialBaseCustom<TwSignalGenerator>>;
using ParameterADSRCustom = ParameterADSRT<ParameterSpecialBaseCustom<TwADSR>>;

extern template class ParameterObjectT<ParameterSpecialBase<TwSignalGenerator>,
                                       TwSignalGeneratorValues>;
extern template class ParameterObjectT<ParameterSpecialBaseCustom<TwSignalGenerator>,
                                       TwSignalGeneratorValues>;
extern template class ParameterObjectT<ParameterSpecialBase<TwADSR>, TwADSRValues>;
extern template class ParameterObjectT<ParameterSpecialBaseCustom<TwADSR>, TwADSRValues>;
extern template class ParameterSignalGeneratorT<ParameterSpecialBase<TwSignalGenerator>>;
extern template class ParameterSignalGeneratorT<ParameterSpecialBaseCustom<TwSignalGenerator>>;
extern template class ParameterADSRT<ParameterSpecialBase<TwADSR>>;
extern template class ParameterADSRT<ParameterSpecialBaseCustom<TwADSR>>;
