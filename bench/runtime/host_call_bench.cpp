// The fixed cost of one host call: a stereo pass-through plug-in driven through the VST 2.4
// adapter's processReplacing and the VST 3 adapter's process, runtime included, beside the
// yardstick over the same block length.
#include "bench/runtime/pass_through.h"
#include "bench/yardstick.h"
#include "foundation/cpu/cpu_features.h"
#include "platform/vst3/vst3.h"
#include "plugin/audio_plugin.h"
#include "plugin/host_instances.h"
#include "plugin/vst2/audio_plugin_vst_adapter.h"
#include "plugin/vst3/audio_plugin_vst3_adapter.h"

#include <algorithm>
#include <memory>

namespace {

// Plays the host for two plug-in adapters around the same trivial plug-in, so that nearly all the
// measured time is the adapters' own. Both benchmarks follow one course: create the adapter, bring
// it to the processing state in the order its standard asks for, let TwRunBesideYardstick call it
// block by block, then shut it down in reverse. Input comes from the callback's channels and
// output goes to a separate buffer.
constexpr int SampleRate = 48000;
constexpr int LargestBlock = 4096;
constexpr float NoiseAmplitude = 0.5f;

// Stereo pass-through: Process copies the handed inputs to the outputs.
class PassThroughPlugin : public TwAudioPlugin {
public:
    PassThroughPlugin() {
        inputChannelNames.Add("In L");
        inputChannelNames.Add("In R");
        outputChannelNames.Add("Out L");
        outputChannelNames.Add("Out R");
    }

    int Process(const TwAudioBlock& block) override {
        return TwBenchPassThrough(block, GetOutputChannelsProcessed());
    }
};

// A host that knows nothing: every request is answered with 0.
VstIntPtr SilentHost(AEffect*, VstInt32 opcode, VstInt32, VstIntPtr, void*, float) {
    // The version request is the one exception to the zeros: 2400 stands for VST 2.4.
    return opcode == audioMasterVersion ? 2400 : 0;
}

void BM_Vst2ProcessReplacing(benchmark::State& state) {
    DetectCPUFeatures();
    TwHostAdapterIdentity identity;
    identity.name = "TwBench";
    identity.uniqueId = 0x51623939;
    identity.busSlotCount = TwBusSlotCount;
    auto* adapter =
        new TwAudioPluginVSTAdapter(&SilentHost, std::make_unique<PassThroughPlugin>(), identity);
    AEffect* effect = adapter->getAeffect();
    effect->dispatcher(effect, effOpen, 0, 0, nullptr, 0.0f);
    // Rate and block size are given while the effect is still switched off; effMainsChanged with 1
    // then starts it. The rate travels in the float argument, the block size in the integer one.
    effect->dispatcher(effect, effSetSampleRate, 0, 0, nullptr, static_cast<float>(SampleRate));
    effect->dispatcher(effect, effSetBlockSize, 0, LargestBlock, nullptr, 0.0f);
    effect->dispatcher(effect, effMainsChanged, 0, 1, nullptr, 0.0f);

    const int frames = static_cast<int>(state.range(0));
    // Holds range(0) frames per channel, so the count handed to the callback must not exceed that.
    TwBenchStereoBlock output(frames, 0.0f);
    TwRunBesideYardstick(state, NoiseAmplitude, [&](float** channels, int count) {
        effect->processReplacing(effect, channels, output.channels, count);
        benchmark::DoNotOptimize(output.left.data());
    });
    effect->dispatcher(effect, effMainsChanged, 0, 0, nullptr, 0.0f);
    // In VST 2 effClose ends the effect's life, so there is no delete and neither pointer may be
    // used afterwards.
    effect->dispatcher(effect, effClose, 0, 0, nullptr, 0.0f);
}

void BM_Vst3Process(benchmark::State& state) {
    DetectCPUFeatures();
    auto* adapter =
        new TwAudioPluginVST3Adapter(std::make_unique<PassThroughPlugin>(), TwBusSlotCount);
    auto& component = static_cast<Vst::IComponent&>(*adapter);
    auto& processor = static_cast<Vst::IAudioProcessor&>(*adapter);
    component.initialize(nullptr);
    // The setup has to precede setActive, and the block limit of 4,096 lies above both lengths
    // registered below.
    Vst::ProcessSetup setup{Vst::kRealtime, Vst::kSample32, LargestBlock, SampleRate};
    processor.setupProcessing(setup);
    component.setActive(true);
    processor.setProcessing(true);

    const int frames = static_cast<int>(state.range(0));
    TwBenchStereoBlock output(frames, 0.0f);
    Vst::AudioBusBuffers inputBus{};
    Vst::AudioBusBuffers outputBus{};
    inputBus.numChannels = 2;
    outputBus.numChannels = 2;
    outputBus.channelBuffers32 = output.channels;
    // Zeroing leaves the parameter change, event and context pointers null, which VST 3 allows a
    // host to do.
    Vst::ProcessData data{};
    data.processMode = Vst::kRealtime;
    data.symbolicSampleSize = Vst::kSample32;
    data.numInputs = 1;
    data.numOutputs = 1;
    data.inputs = &inputBus;
    data.outputs = &outputBus;
    TwRunBesideYardstick(state, NoiseAmplitude, [&](float** channels, int count) {
        // The input pointers are known only inside the callback, so they are set per block; the
        // output's stay fixed.
        inputBus.channelBuffers32 = channels;
        data.numSamples = count;
        processor.process(data);
        benchmark::DoNotOptimize(output.left.data());
    });
    processor.setProcessing(false);
    component.setActive(false);
    component.terminate();
    // The object is reference counted: this gives up the reference that came with new, in place of
    // a delete.
    adapter->release();
}

} // namespace

// Two lengths separate fixed from per-frame cost: a fixed cost weighs eight times more per frame
// at 32 than at 256.
BENCHMARK(BM_Vst2ProcessReplacing)->Arg(32)->Arg(256);
BENCHMARK(BM_Vst3Process)->Arg(32)->Arg(256);
