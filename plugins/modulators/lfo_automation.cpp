// CreateModulatorAutomation: the modulators' automation adapters in their fixed order, and the
// change callbacks behind them.
#include "plugins/modulators/lfo_automation.h"

#include "foundation/string/conversion.h"
#include "plugin/automation_adapter_kinds.h"
#include "plugin/special_parameter.h"
#include "plugins/modulators/generator_audio_effect_plugin.h"

#include <memory>

namespace {

using FloatAdapter = ParameterFloatT<ParameterBaseCustom>;
using IntegerAdapter = ParameterIntT<ParameterBaseCustom>;
using SwitchAdapter = ParameterBoolT<ParameterBaseCustom>;
using Handler = void (TwModulatorAutomationEvents::*)(const TwOnNotifyParams&);

// The shape and the ADSR of a modulator as host parameters. The modulators are re-rolled by
// their own rules, so the adapters' randomisation passes them by.
template <typename Base>
class ModulatorObjectAdapter : public Base {
public:
    bool CanRandomize() override { return false; }
    void Randomize(double amount) override { (void)amount; }
};
using ShapeAdapter = ModulatorObjectAdapter<ParameterSignalGeneratorCustom>;
using EnvelopeAdapter = ModulatorObjectAdapter<ParameterADSRCustom>;

// Category codes the automation layer keeps with each adapter.
constexpr int MaxValueCode = 3;
constexpr int FollowerCode = 5;
constexpr int ShapeCode = 5;
constexpr int FollowerBandCode = 6;
constexpr int FollowerLevelCode = 9;
constexpr int ModulationCode = 10;
constexpr int PitchCode = 50;
constexpr int PitchDetectionCode = 51;
constexpr int PitchRecognitionCode = 54;
constexpr int PitchStabilizationCode = 55;

// Appends the adapters of one modulator.
struct Builder {
    TwGeneratorAudioEffectPlugin& plugin;
    TwModulatorAutomationEvents& events;
    TwString section;

    template <typename Adapter>
    void Record(TwParameterDescription& record, int code, Handler handler) {
        auto adapter = std::make_unique<Adapter>(&record);
        adapter->SetNames(record.name, section, TwString());
        adapter->SetCategory(code);
        adapter->SetOwner(&plugin);
        adapter->GetChangeCallback().AddHandler(&events, handler);
        plugin.AddAutomationAdapter(adapter.release());
    }
    void Float(TwParameterDescription& record, int code,
               Handler handler = &TwModulatorAutomationEvents::OnModulatorParameterChanged) {
        Record<FloatAdapter>(record, code, handler);
    }
    void Follower(TwParameterDescription& record, int code) {
        Float(record, code, &TwModulatorAutomationEvents::OnFollowerParameterChanged);
    }
    template <typename Adapter, typename Object>
    void Special(Object& object, TwObject** editorSlot, const char* name, int code) {
        auto adapter = std::make_unique<Adapter>();
        adapter->Bind(&object, editorSlot, TwString(name));
        adapter->SetBaseSection(section);
        adapter->SetCategory(code);
        adapter->SetOwner(&plugin);
        adapter->GetChangeCallback().AddHandler(
            &events, &TwModulatorAutomationEvents::OnModulatorParameterChanged);
        plugin.AddAutomationAdapter(adapter.release());
    }

    void Build(int index) {
        TwLFO& m = plugin.GetModulator(index);
        Record<SwitchAdapter>(m.Enabled, m.Enabled.category,
                              &TwModulatorAutomationEvents::OnModulatorEnabledChanged);
        TwLFOParameter& first = m.FirstEntry();
        Float(first.Value, 0);
        Float(first.MaxValue, MaxValueCode);
        Float(first.Range, 0);
        Float(m.Frequency, 0);
        Special<ShapeAdapter>(m.Signal, plugin.GetModulatorShapeEditorSlot(index), "Shape",
                              ShapeCode);

        TwLFO::Follower& f = m.follower;
        Follower(f.LFOModulation, ModulationCode);
        for (TwParameterDescription* record :
             {&f.Attack, &f.Release, &f.PhaseShift, &f.IntervalSize, &f.Threshold}) {
            Follower(*record, FollowerCode);
        }
        Follower(f.LevelMin, FollowerLevelCode);
        Follower(f.LevelMax, FollowerLevelCode);
        for (TwParameterDescription* record : {&f.BandPassMin, &f.BandPassMax, &f.BandPassQ}) {
            Follower(*record, FollowerBandCode);
        }

        TwLFO::Envelope& e = m.envelope;
        Float(e.LFOModulation, ModulationCode);
        for (TwParameterDescription* record :
             {&e.ThresholdOn, &e.ThresholdOff, &e.RMSLength, &e.PhaseShift, &e.IntervalSize}) {
            Float(*record, FollowerCode);
        }
        Special<EnvelopeAdapter>(e.ADSR, plugin.GetModulatorEnvelopeEditorSlot(index), "Envelope",
                                 ShapeCode);

        TwLFO::Randomizer& r = m.randomizer;
        for (TwParameterDescription* record :
             {&r.LFOModulation, &r.Speed, &r.Smoothness, &r.PhaseShift, &r.IntervalSize}) {
            Float(*record, ModulationCode);
        }

        TwLFO::Pitch& p = m.pitch;
        Float(p.LFOModulation, PitchCode);
        Record<IntegerAdapter>(p.ShiftOctaves, PitchCode,
                               &TwModulatorAutomationEvents::OnModulatorParameterChanged);
        Record<IntegerAdapter>(p.ShiftSemitones, PitchCode,
                               &TwModulatorAutomationEvents::OnModulatorParameterChanged);
        for (TwParameterDescription* record : {&p.ShiftCents, &p.MinFrequency, &p.MaxFrequency}) {
            Float(*record, PitchCode);
        }
        Float(p.MinFrequencyRec, PitchRecognitionCode);
        Float(p.MaxFrequencyRec, PitchRecognitionCode);
        Float(p.Stabilization, PitchStabilizationCode);
        Float(p.Threshold, PitchDetectionCode);
        Float(p.Accuracy, PitchDetectionCode);
        Float(p.AutoTuneSpeed, PitchCode);
        Float(p.AutoTuneDepth, PitchCode);
    }
};

} // namespace

void TwModulatorAutomationEvents::OnModulatorEnabledChanged(const TwOnNotifyParams& params) {
    (void)params;
    for (int index = 0; index < TwGeneratorAudioEffectPlugin::ModulatorCount; ++index) {
        TwLFO& modulator = plugin.GetModulator(index);
        modulator.EnabledSwitch = modulator.Enabled.switchValues.value != 0 ? 1 : 0;
    }
    plugin.MarkModulatorDisplayStale();
}

void TwModulatorAutomationEvents::OnFollowerParameterChanged(const TwOnNotifyParams& params) {
    (void)params;
    plugin.MarkModulatorDisplayStale();
}

void TwModulatorAutomationEvents::OnModulatorParameterChanged(const TwOnNotifyParams& params) {
    (void)params;
    plugin.MarkModulatorDisplayStale();
}

void CreateModulatorAutomation(TwGeneratorAudioEffectPlugin& plugin,
                               TwModulatorAutomationEvents& events) {
    for (int index = 0; index < TwGeneratorAudioEffectPlugin::ModulatorCount; ++index) {
        TwString section("LFO ");
        section.Append(Int64ToString(index + 1));
        Builder{plugin, events, section}.Build(index);
    }
    plugin.UpdateAutomationAdapters();
}
