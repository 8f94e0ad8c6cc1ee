// The generator build's randomisation: the modulators' share of GenerateRandomSettings and the
// editor's Random button with its undo.
#include "plugins/modulators/generator_audio_effect_plugin.h"

#include "foundation/core/report.h"
#include "plugin/plugin.h"
#include "plugin/special_parameter.h"
#include "xml/store_context.h"

#include <cmath>

namespace {

constexpr double FullAmount = 1.0;
constexpr double SlightAmount = 0.1;
constexpr double AmountTolerance = 1e-50;
// Shape position 0 .. 15; the step depth is r^20, so that most draws leave the steps out.
constexpr double ShapePositions = 15.0;
constexpr double StepDepthPower = 20.0;
// Frequency r^2 x 0.999 + 0.001 Hz: the range 0.001 .. 1 Hz, most draws slow.
constexpr double FrequencySpan = 0.999;
constexpr double LowestFrequency = 0.001;
constexpr int TargetTries = 10;
constexpr int SyncTypes = 3;

// The module's random generator: a draw 0 .. 32767 and r = draw / 32767.
int Draw() noexcept {
    return TwRandomDraw();
}
double Unit() noexcept {
    return static_cast<double>(TwRandomDraw()) / TwRandomMaximum;
}
bool Coin() noexcept {
    return (TwRandomDraw() & 1) != 0;
}

// Binds the modulator's single entry to a random randomisable parameter with a random range and
// sync; false when ten tries find none.
bool RollTarget(TwAudioPlugin& plugin, TwLFO& modulator) {
    TwLocker locker(ModulatorLock());
    modulator.RemoveFrom(1);
    const int adapters = plugin.GetAutomationAdapterCount();
    if (adapters <= 0) {
        return false;
    }
    for (int attempt = 0; attempt < TargetTries; ++attempt) {
        TwAudioPlugin::AutomationAdapter* adapter = plugin.GetAutomationAdapter(Draw() % adapters);
        if (adapter == nullptr || !adapter->CanRandomize() || adapter->GetValueCount() <= 0) {
            continue;
        }
        TwLFOParameter& entry = modulator.FirstEntry();
        modulator.BindEntry(entry,
                            adapter->GetFirstParameter() + Draw() % adapter->GetValueCount());
        const double value = Unit();
        entry.valueBackup = value;
        entry.Value.floating.value = value;
        entry.Range.floating.value = Unit();
        TwAudioPluginHostSync& sync = modulator.hostSync;
        sync.GetSyncOnOff() = Coin() ? 1 : 0;
        sync.GetRecord(TwAudioPluginHostSync::LengthRecord)->enumeration.valueIndex =
            Draw() % TwLFO::SyncLengthCount;
        sync.GetRecord(TwAudioPluginHostSync::TypeRecord)->enumeration.valueIndex =
            Draw() % SyncTypes;
        sync.GetRecord(TwAudioPluginHostSync::PhaseRecord)->floating.value = Unit();
        modulator.UpdateSyncFactor();
        return true;
    }
    return false;
}

void RollModulator(TwAudioPlugin& plugin, TwLFO& modulator) {
    const bool on = Coin();
    modulator.enabled.switchValues.value = on ? 1 : 0;
    modulator.enabledSwitch = on ? 1 : 0;
    if (!on) {
        return;
    }
    TwSignalGenerator& shape = modulator.signal;
    shape.shapePosition = ShapePositions * Unit();
    shape.envelopeDepth = Unit();
    shape.stepDepth = std::pow(Unit(), StepDepthPower);
    shape.Update();
    const double r = Unit();
    modulator.frequency.floating.value = r * r * FrequencySpan + LowestFrequency;
    if (!RollTarget(plugin, modulator)) {
        modulator.enabled.switchValues.value = 0;
        modulator.enabledSwitch = 0;
    }
}

} // namespace

void TwGeneratorAudioEffectPlugin::RandomizeBuildSettings(double amount) {
    if (std::fabs(amount - FullAmount) >= AmountTolerance) {
        return; // a slight randomisation keeps the modulators as they are
    }
    for (auto& modulator : modulators) {
        RollModulator(*this, *modulator);
    }
    MarkModulatorDisplayStale();
}

void TwGeneratorAudioEffectPlugin::OnRandomButton(bool control, bool shift) {
    TwGuardEntry("TwGeneratorAudioEffectPlugin::OnRandomButton", [&] {
        if (shift) {
            if (!randomUndoAvailable) {
                return;
            }
            randomUndoAvailable = false;
            TwStoreContext load(false, &randomUndo);
            StoreSettings(load);
            RefreshEditor();
            return;
        }
        randomUndo.ClearContent();
        TwStoreContext store(true, &randomUndo);
        StoreSettings(store);
        randomUndoAvailable = true;
        GenerateRandomSettings(control ? SlightAmount : FullAmount);
        RefreshEditor();
    });
}
