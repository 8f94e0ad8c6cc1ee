// Time per frame of the equalizer effect's processing: six peak bands, stereo, 48 kHz, each run
// beside the scalar yardstick with their ratio; once the effect alone, once through the VST 2.4
// adapter's processReplacing with the whole runtime around it.
#include "bench/yardstick.h"
#include "dsp/section_cascade_simd.h"
#include "effect/adapter/deliverables.h"
#include "effect/adapter/tarvelwork_audio_effect_plugin.h"
#include "effect/editor/tests/headless_editor_gui.h"
#include "foundation/cpu/cpu_features.h"
#include "plugin/host_instances.h"
#include "plugin/plugin.h"
#include "plugin/vst2/audio_plugin_vst_adapter.h"
#include "plugins/equalizer/equalizer_audio_effect_plugin.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace {

constexpr int SampleRate = 48000;
constexpr int ChannelCount = 2;
constexpr float NoiseAmplitude = 0.5f;
// Band gains alternate between boost and cut, so that every section does real work.
constexpr double BandGainDb = 6.0;

double BandGain(int band) {
    return band % 2 == 0 ? BandGainDb : -BandGainDb;
}

// The effect reads the noise and writes buffers of its own (filtered in place again and again,
// its boosted bands would grow without bound), beside the yardstick.
void RunBeside(benchmark::State& state, TwEqualizerAudioEffectPlugin& effect) {
    const auto frames = static_cast<std::size_t>(state.range(0));
    std::vector<float> outLeft(frames);
    std::vector<float> outRight(frames);
    float* outputs[ChannelCount] = {outLeft.data(), outRight.data()};
    TwRunBesideYardstick(state, NoiseAmplitude, [&](float** channels, int count) {
        effect.Process(nullptr,
                       TwAudioBlock(channels, outputs, count, {1, 1, ChannelCount, ChannelCount}));
        benchmark::DoNotOptimize(outLeft.data());
        benchmark::DoNotOptimize(outRight.data());
    });
    state.counters["sections"] = effect.GetProcessor().GetActiveSectionCount();
}

// All six bands on as peak filters at their initial frequencies and without harmonics.
void SetSixPeakBands(TwEqualizerAudioEffectPlugin& effect) {
    TwEqualizerProcessorPlugin& processor = effect.GetProcessor();
    for (int band = 0; band < processor.GetBandCount(); ++band) {
        BandPoint& point = processor.GetBand(band);
        point.type = 0; // Peak
        point.enabled = true;
        point.y = BandGain(band);
        point.harmonicsDepth = 0.0;
    }
    effect.OnParametersChanged();
}

// The whole effect block (lock, bands, output gain, saturation check) with six peak bands.
void BM_EqualizerSixPeakBands(benchmark::State& state) {
    TwEqualizerAudioEffectPlugin effect;
    effect.SetChannelsAndSampleRate(ChannelCount, SampleRate);
    SetSixPeakBands(effect);
    RunBeside(state, effect);
}

std::intptr_t EqualizerInterface(void* effect, int code, TwHostMessage* message) {
    return TwPluginInterface<TwEqualizerAudioEffectPlugin>(effect, code, message);
}

// A host that knows nothing: every request is answered with 0.
VstIntPtr SilentHost(AEffect*, VstInt32 opcode, VstInt32, VstIntPtr, void*, float) {
    return opcode == audioMasterVersion ? 2400 : 0;
}

// The same six peak bands as a host runs them: the deliverable's plug-in object behind the
// VST 2.4 adapter, opened, set up and resumed, one processReplacing per block, the band sections
// on `kernel`.
void RunThroughVst2(benchmark::State& state, TwSectionCascadeKernel kernel) {
    DetectCPUFeatures();
    const TwDeliverableInfo& row = TwDeliverableRow("TwEqualizer");
    TwAudioPlugin* plugin = TwCreateDeliverablePluginInstance(row, &EqualizerInterface);
    if (plugin == nullptr) {
        state.SkipWithError("the equalizer could not be created");
        return;
    }
    auto* adapter = new TwAudioPluginVSTAdapter(&SilentHost, std::unique_ptr<TwAudioPlugin>(plugin),
                                                TwGetHostIdentity(row));
    AEffect* vst = adapter->getAeffect();
    vst->dispatcher(vst, effOpen, 0, 0, nullptr, 0.0f);
    vst->dispatcher(vst, effSetSampleRate, 0, 0, nullptr, static_cast<float>(SampleRate));
    vst->dispatcher(vst, effSetBlockSize, 0, 4096, nullptr, 0.0f);
    vst->dispatcher(vst, effMainsChanged, 0, 1, nullptr, 0.0f);
    auto* effect = dynamic_cast<TwEqualizerAudioEffectPlugin*>(
        static_cast<TwAudioEffectPluginToAudioPluginAdapter*>(plugin)->GetEffect());
    if (effect == nullptr) {
        state.SkipWithError("the plug-in object holds no equalizer");
    } else {
        effect->GetProcessor().SetSectionKernel(kernel);
        SetSixPeakBands(*effect);
        const auto frames = static_cast<std::size_t>(state.range(0));
        std::vector<float> outLeft(frames);
        std::vector<float> outRight(frames);
        float* outputs[ChannelCount] = {outLeft.data(), outRight.data()};
        TwRunBesideYardstick(state, NoiseAmplitude, [&](float** channels, int count) {
            vst->processReplacing(vst, channels, outputs, count);
            benchmark::DoNotOptimize(outLeft.data());
            benchmark::DoNotOptimize(outRight.data());
        });
        state.counters["sections"] = effect->GetProcessor().GetActiveSectionCount();
    }
    vst->dispatcher(vst, effMainsChanged, 0, 0, nullptr, 0.0f);
    vst->dispatcher(vst, effClose, 0, 0, nullptr, 0.0f);
}

void BM_EqualizerSixPeakBandsThroughVst2(benchmark::State& state) {
    RunThroughVst2(state, TwGetSectionCascadeKernel());
}

// The path of processors without FMA.
void BM_EqualizerSixPeakBandsThroughVst2SSE2(benchmark::State& state) {
    RunThroughVst2(state, TwSectionCascadeKernel::SSE2);
}

// A fresh effect: band 4 on at 0 dB, the others off.
void BM_EqualizerDefaultState(benchmark::State& state) {
    TwEqualizerAudioEffectPlugin effect;
    effect.SetChannelsAndSampleRate(ChannelCount, SampleRate);
    effect.OnParametersChanged();
    RunBeside(state, effect);
}

} // namespace

// The same six peak bands with the equalizer's editor open on the off-screen window system
// (graph, curve, band list; the analyzer off): the editor adds no work to the block.
void BM_EqualizerSixPeakBandsEditorOpen(benchmark::State& state) {
    TwHeadlessEditorGui gui;
    const TwDeliverableInfo& row = TwDeliverableRow("TwEqualizer");
    std::unique_ptr<TwAudioPlugin> plugin(
        TwCreateDeliverablePluginInstance(row, &EqualizerInterface));
    auto* adapter = dynamic_cast<TwAudioEffectPluginToAudioPluginAdapter*>(plugin.get());
    auto* effect = adapter != nullptr
                       ? dynamic_cast<TwEqualizerAudioEffectPlugin*>(adapter->GetEffect())
                       : nullptr;
    if (effect == nullptr || TwHeadlessEditorGui::Open(*adapter) == nullptr) {
        state.SkipWithError("the equalizer's editor could not be opened");
        return;
    }
    effect->SetChannelsAndSampleRate(ChannelCount, SampleRate);
    SetSixPeakBands(*effect);
    RunBeside(state, *effect);
    adapter->DestroyEditor();
}

BENCHMARK(BM_EqualizerSixPeakBands)->Arg(32)->Arg(256)->Arg(1024);
BENCHMARK(BM_EqualizerSixPeakBandsThroughVst2)->Arg(32)->Arg(256)->Arg(1024);
BENCHMARK(BM_EqualizerSixPeakBandsThroughVst2SSE2)->Arg(32)->Arg(256)->Arg(1024);
BENCHMARK(BM_EqualizerDefaultState)->Arg(256);
BENCHMARK(BM_EqualizerSixPeakBandsEditorOpen)->Arg(32)->Arg(256)->Arg(1024);
