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
    // Asked first by callers that randomise adapter by adapter; false keeps the shape and the
    // envelope out of their choice.
    bool CanRandomize() override { return false; }
    // The empty body covers a direct call as well: whatever the amount, the bound object keeps its
    // values.
    void Randomize(double amount) override { (void)amount; }
};
using ShapeAdapter = ModulatorObjectAdapter<ParameterSignalGeneratorCustom>;
using EnvelopeAdapter = ModulatorObjectAdapter<ParameterADSRCustom>;

// Category codes the automation layer keeps with each adapter.
constexpr int MaxValueCode = 3;
// Used for the follower's times, phase, interval and threshold, and again for the matching records
// of the envelope.
constexpr int FollowerCode = 5;
// The same number as FollowerCode, kept under its own name for the two object adapters, "Shape"
// and "Envelope".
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
    // Both references end up in the adapters, as owner and as callback target, so plugin and
    // events must outlive them; the Builder itself may be a temporary.
    TwGeneratorAudioEffectPlugin& plugin;
    TwModulatorAutomationEvents& events;
    TwString section;

    // Builds an adapter on the address of the record itself, so the record has to stay where it is
    // for as long as the adapter is used.
    template <typename Adapter>
    void Record(TwParameterDescription& record, int code, Handler handler) {
        auto adapter = std::make_unique<Adapter>(&record);
        adapter->SetNames(record.name, section, TwString());
        adapter->SetCategory(code);
        adapter->SetOwner(&plugin);
        adapter->GetChangeCallback().AddHandler(&events, handler);
        // Until this point the unique_ptr frees the adapter if a step above throws. The release
        // hands the bare pointer to the plug-in, so nothing may follow here that still needs the
        // local pointer.
        plugin.AddAutomationAdapter(adapter.release());
    }
    void Float(TwParameterDescription& record, int code,
               Handler handler = &TwModulatorAutomationEvents::OnModulatorParameterChanged) {
        Record<FloatAdapter>(record, code, handler);
    }
    // Differs from Float in the callback alone, which lets follower settings be told apart from
    // the others.
    void Follower(TwParameterDescription& record, int code) {
        Float(record, code, &TwModulatorAutomationEvents::OnFollowerParameterChanged);
    }
    // For settings that are whole objects rather than single records. The adapter is made empty
    // and then bound to the object, to the slot for its editor and to a name, and it takes the
    // section as a base section instead of through SetNames.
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

    // The order of the calls is the order of the adapters in the plug-in, so moving one shifts the
    // position of those after it. The groups add up to 42: 6 general, 11 follower, 7 envelope, 5
    // random and 13 pitch. A new call has to be matched in the two count constants of the header.
    void Build(int index) {
        TwLFO& m = plugin.GetModulator(index);
        // The switch passes on the category its own record carries instead of one of the codes
        // above.
        Record<SwitchAdapter>(m.enabled, m.enabled.category,
                              &TwModulatorAutomationEvents::OnModulatorEnabledChanged);
        // Only the first entry's range gets adapters; further targets of the modulator are not
        // offered to the host.
        TwLFOParameter& first = m.FirstEntry();
        Float(first.Value, 0);
        Float(first.MaxValue, MaxValueCode);
        Float(first.Range, 0);
        Float(m.frequency, 0);
        Special<ShapeAdapter>(m.signal, plugin.GetModulatorShapeEditorSlot(index), "Shape",
                              ShapeCode);

        TwLFO::Follower& f = m.follower;
        Follower(f.lfoModulation, ModulationCode);
        // The list holds pointers, so the adapters bind to the modulator's own records and not to
        // copies.
        for (TwParameterDescription* record :
             {&f.attack, &f.release, &f.phaseShift, &f.intervalSize, &f.threshold}) {
            Follower(*record, FollowerCode);
        }
        Follower(f.levelMin, FollowerLevelCode);
        Follower(f.levelMax, FollowerLevelCode);
        for (TwParameterDescription* record : {&f.bandPassMin, &f.bandPassMax, &f.bandPassQ}) {
            Follower(*record, FollowerBandCode);
        }

        TwLFO::Envelope& e = m.envelope;
        Float(e.lfoModulation, ModulationCode);
        for (TwParameterDescription* record :
             {&e.thresholdOn, &e.thresholdOff, &e.rmsLength, &e.phaseShift, &e.intervalSize}) {
            Float(*record, FollowerCode);
        }
        Special<EnvelopeAdapter>(e.adsr, plugin.GetModulatorEnvelopeEditorSlot(index), "Envelope",
                                 ShapeCode);

        TwLFO::Randomizer& r = m.randomizer;
        for (TwParameterDescription* record :
             {&r.lfoModulation, &r.speed, &r.smoothness, &r.phaseShift, &r.intervalSize}) {
            Float(*record, ModulationCode);
        }

        TwLFO::Pitch& p = m.pitch;
        Float(p.lfoModulation, PitchCode);
        // Whole-number records need the integer adapter, so they go through Record directly; Float
        // would pick FloatAdapter.
        Record<IntegerAdapter>(p.shiftOctaves, PitchCode,
                               &TwModulatorAutomationEvents::OnModulatorParameterChanged);
        Record<IntegerAdapter>(p.shiftSemitones, PitchCode,
                               &TwModulatorAutomationEvents::OnModulatorParameterChanged);
        for (TwParameterDescription* record : {&p.shiftCents, &p.minFrequency, &p.maxFrequency}) {
            Float(*record, PitchCode);
        }
        // These two bound the pitch the detector looks for, while minFrequency and maxFrequency
        // above set the span over which the found pitch is mapped.
        Float(p.minFrequencyRec, PitchRecognitionCode);
        Float(p.maxFrequencyRec, PitchRecognitionCode);
        Float(p.stabilization, PitchStabilizationCode);
        Float(p.threshold, PitchDetectionCode);
        Float(p.accuracy, PitchDetectionCode);
        Float(p.autoTuneSpeed, PitchCode);
        Float(p.autoTuneDepth, PitchCode);
    }
};

} // namespace

void TwModulatorAutomationEvents::OnModulatorEnabledChanged(const TwOnNotifyParams& params) {
    (void)params;
    // A host's write switches the modulator as the editor's switch does.
    plugin.TakeModulatorSwitches();
    // Marked after the switch has been handled, and marked even if that change could not be taken
    // at once.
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
        // Sections count from 1: index 0 becomes "LFO 1".
        section.Append(Int64ToString(index + 1));
        Builder{plugin, events, section}.Build(index);
    }
    // Called once, after the adapters of the last modulator have been appended, so the update
    // covers them all.
    plugin.UpdateAutomationAdapters();
}
