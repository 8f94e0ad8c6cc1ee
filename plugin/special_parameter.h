// Special automation adapters: several plug-in parameters that drive one signal generator or one
// ADSR envelope of an effect, in the described form (built from a special record, locked by the
// effect) and the custom form of the modulator build (locked by the plug-in's processing lock).
#pragma once

#include "envelopes/adsr.h"
#include "envelopes/signal_generator.h"
#include "foundation/event/callback.h"
#include "foundation/event/event.h"
#include "plugin/automation_adapter.h"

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

protected:
    TwString name;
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
// the change event has handlers, and always calls the change callbacks with {null, this}.
template <typename Object>
class ParameterSpecialBaseCustom : public ParameterSpecialMainBase {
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
    TwEvent<TwOnNotifyParams>& GetChangeEvent() noexcept { return changeEvent; }
    TwCallback<TwOnNotifyParams>& GetChangeCallback() noexcept { return changeCallback; }
    // The processor UpdateControl posts the change event to; null (the default) posts nothing.
    void SetEventProcessor(TwEventProcessor* processor) noexcept { eventProcessor = processor; }
    void SetUserValue(std::intptr_t value) noexcept {
        userObject.reset();
        userValue = value;
        userKind = 1;
    }
    void SetUserObject(std::unique_ptr<TwObject> value) noexcept {
        userObject = std::move(value);
        userValue = reinterpret_cast<std::intptr_t>(userObject.get());
        userKind = 2;
    }
    std::intptr_t GetUserValue() const noexcept { return userValue; }
    int GetUserKind() const noexcept { return userKind; }

protected:
    TwSynchronizer* GetChangeLock() const noexcept;
    // GUI side: posts the change event.
    void RefreshObjectControl() {
        TwOnNotifyParams params;
        params.sender = this;
        changeEvent.Post(eventProcessor, params);
    }
    void AfterChange(bool quiet) {
        if (!quiet && TwFindControlLink(editorSlot) != nullptr &&
            changeEvent.GetHandlerCount() > 0) {
            RequestEditorUpdate();
        }
        TwOnNotifyParams params;
        params.sender = this;
        changeCallback.Call(params);
    }

    Object* object = nullptr;
    TwObject** editorSlot = nullptr;
    TwEvent<TwOnNotifyParams> changeEvent;
    TwCallback<TwOnNotifyParams> changeCallback;
    TwEventProcessor* eventProcessor = nullptr;
    std::intptr_t userValue = 0;
    int userKind = 0;
    std::unique_ptr<TwObject> userObject;
};

// Four values of a TwSignalGenerator: 0 shape position (x = position / 15), 1 envelope depth
// (" custom morph"), 2 step depth (" step sequencer"), 3 smoothness (" smoothness"); 1 to 3 are
// x itself and read as percent. Every value is smoothed. Base is
// ParameterSpecialBase<TwSignalGenerator> or ParameterSpecialBaseCustom<TwSignalGenerator>.
template <typename Base>
class ParameterSignalGeneratorT : public Base {
public:
    static constexpr int ValueCount = 4;

    ParameterSignalGeneratorT() noexcept : Base(ValueCount) {}

    void SetValue(int sub, double x, bool quiet) override;
    double GetValue(int sub) override;
    TwString GetName(int sub) override;
    TwString GetValueName(int sub) override;
    TwString GetValueNameFrom01(int sub, double x) override;
    double ParseValueName(int sub, const TwString& text) override;
    bool IsSmoothed(int sub) override;
    void ConnectEvents() override;
    void UpdateControl() override;
    void Randomize(double amount) override;

private:
    // The send-all-automation handler of the editor's change event.
    void OnEditorChanged(const TwOnNotifyParams& params);
};

// Eleven values of a TwADSR: 0 to 4 the times in seconds (v = 10 x^4, shown in milliseconds),
// 5 sustain and 6 smoothing (x itself, percent), 7 to 9 the shapes (v = 2x - 1, percent of v),
// 10 a reserved value kept by the adapter (stored only, 0.5 at first). Not smoothed.
template <typename Base>
class ParameterADSRT : public Base {
public:
    static constexpr int ValueCount = 11;
    static constexpr int ReservedSub = 10;

    ParameterADSRT() noexcept : Base(ValueCount) {}

    void SetValue(int sub, double x, bool quiet) override;
    double GetValue(int sub) override;
    TwString GetName(int sub) override;
    TwString GetValueName(int sub) override;
    TwString GetValueNameFrom01(int sub, double x) override;
    double ParseValueName(int sub, const TwString& text) override;
    void ConnectEvents() override;
    void UpdateControl() override;
    void Randomize(double amount) override;

    double GetReservedValue() const noexcept { return reserved; }

private:
    void OnEditorChanged(const TwOnNotifyParams& params);

    double reserved = 0.5;
};

// The conversions of the special values (record units from a normalised x and back, texts and
// parses), shared by both forms. Sub-indexes outside the tables give 0 or the empty text.
double TwSignalGeneratorValue(int sub, double x) noexcept;
double TwSignalGeneratorNormalized(int sub, double value) noexcept;
TwString TwSignalGeneratorValueText(int sub, double value);
double TwSignalGeneratorParse(int sub, const TwString& text);
double TwADSRValue(int sub, double x) noexcept;
double TwADSRNormalized(int sub, double value) noexcept;
TwString TwADSRValueText(int sub, double value);
double TwADSRParse(int sub, const TwString& text);
// The field of sub-values 0 to 9, null otherwise.
double* TwADSRField(TwADSR& adsr, int sub) noexcept;
double* TwSignalGeneratorField(TwSignalGenerator& generator, int sub) noexcept;

using ParameterSignalGeneratorDescribed =
    ParameterSignalGeneratorT<ParameterSpecialBase<TwSignalGenerator>>;
using ParameterADSRDescribed = ParameterADSRT<ParameterSpecialBase<TwADSR>>;
using ParameterSignalGeneratorCustom =
    ParameterSignalGeneratorT<ParameterSpecialBaseCustom<TwSignalGenerator>>;
using ParameterADSRCustom = ParameterADSRT<ParameterSpecialBaseCustom<TwADSR>>;

extern template class ParameterSignalGeneratorT<ParameterSpecialBase<TwSignalGenerator>>;
extern template class ParameterSignalGeneratorT<ParameterSpecialBaseCustom<TwSignalGenerator>>;
extern template class ParameterADSRT<ParameterSpecialBase<TwADSR>>;
extern template class ParameterADSRT<ParameterSpecialBaseCustom<TwADSR>>;
