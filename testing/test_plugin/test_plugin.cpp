// The test plug-in library: a stereo pass-through effect with a gain, a switch, an enumeration
// and a note counter, its plug-in object that echoes note-ons as MIDI output, and the library's
// deliverable entry.
#include "testing/test_plugin/test_plugin.h"

#include "effect/adapter/deliverables.h"

#include "effect/adapter/tarvelwork_audio_effect_plugin.h"
#include "foundation/core/report.h"
#include "platform/x11/window_system_x11.h"
#include "plugin/editor_hosting.h"
#include "plugin/library_entry.h"
#include "plugin/library_exports.h"
#include "plugin/module.h"
#include "plugin/parameter_description.h"
#include "plugin/plugin.h"
#include "testing/test_plugin/test_plugin_editor.h"
#include "windows/windows.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <new>

using Info = TwTestPluginInfo;

extern "C" TW_EXPORT std::intptr_t TwTestPluginAudioEffectPluginInterface(void* effect, int code,
                                                                          TwHostMessage* message);

namespace {

// The effect. Its records hold the live values the adapters write; Process reads them.
class TwTestPlugin : public TwAudioEffectPlugin {
public:
    TwTestPlugin() {
        records[Info::GainIndex].SetFloat("Gain", "gain", "Output gain", Info::GainMinimumDb,
                                          Info::GainMaximumDb, 0.0, "{0} dB");
        records[Info::InvertIndex].SetSwitch("Invert", "invert", "Polarity inverted", false);
        records[Info::RouteIndex].SetEnumeration("Route", "route", "Channel routing",
                                                 Info::RouteNames, Info::RouteCount,
                                                 Info::RouteStereo);
        TwParameterDescription& notes = records[Info::NotesIndex];
        notes.SetInteger("Notes", "notes", "Note-ons received", 0, Info::NotesMaximum, 0);
        notes.flags &= ~TwParameterRandomizable;
        TwPluginDescription& description = GetDescription();
        description.records = records;
        description.recordCount = Info::RecordCount;
        // One stereo bus in and out.
        description.channelCounts[0] = 1;
        description.channelCounts[1] = 1;
    }

    int SetChannelsAndSampleRate(int channels, double sampleRate) override {
        (void)sampleRate;
        channelCount = channels;
        return 0;
    }

    // audio thread: no allocation, no lock; inputs and outputs may be the same buffers.
    void Process(TwHostSyncInfo* sync, const TwAudioBlock& block) override {
        (void)sync;
        const int frames = block.GetFrames();
        const float* inputs[2] = {block.GetInputSlot(0), block.GetInputSlot(1)};
        float* outputs[2] = {block.GetOutputSlot(0), block.GetOutputSlot(1)};
        const bool invert = records[Info::InvertIndex].switchValues.value != 0;
        const double gain =
            std::pow(10.0, records[Info::GainIndex].FloatInEffect() / 20.0) * (invert ? -1.0 : 1.0);
        const int route = records[Info::RouteIndex].enumeration.valueIndex;
        const bool stereo = channelCount >= 2 && inputs[0] != nullptr && inputs[1] != nullptr &&
                            outputs[0] != nullptr && outputs[1] != nullptr;
        if (stereo && route != Info::RouteStereo) {
            for (int i = 0; i < frames; ++i) {
                const double left = inputs[0][i];
                const double right = inputs[1][i];
                const double mono = 0.5 * (left + right);
                outputs[0][i] =
                    static_cast<float>((route == Info::RouteSwap ? right : mono) * gain);
                outputs[1][i] = static_cast<float>((route == Info::RouteSwap ? left : mono) * gain);
            }
            return;
        }
        for (int c = 0; c < channelCount; ++c) {
            const float* input = block.GetInputSlot(c);
            float* output = block.GetOutputSlot(c);
            if (input == nullptr || output == nullptr) {
                continue;
            }
            for (int i = 0; i < frames; ++i) {
                output[i] = static_cast<float>(input[i] * gain);
            }
        }
    }

    // audio thread: one more note-on in the counter record.
    void CountNoteOn() noexcept {
        std::int32_t& count = records[Info::NotesIndex].integer.value;
        count = std::min(count + 1, Info::NotesMaximum);
        records[Info::NotesIndex].integer.smoothedValue = count;
    }

    TwParameterDescription records[Info::RecordCount];
    int channelCount = 2;
};

// The plug-in object: the family's plug-in class, which in addition counts note-ons in the
// effect and echoes each one to the host's MIDI output.
class TwTestPluginObject : public TwTarvelworkAudioEffectPlugin {
public:
    explicit TwTestPluginObject(const TwDeliverableInfo& deliverable)
        : TwTarvelworkAudioEffectPlugin(deliverable) {
        sendsMIDI = true;
    }

    // audio thread: no allocation, nothing escapes.
    void ProcessNote(int offset, double time, int channel, int note, double velocity,
                     bool on) override {
        TwTarvelworkAudioEffectPlugin::ProcessNote(offset, time, channel, note, velocity, on);
        if (!on) {
            return;
        }
        TwGuardEntry("TwTestPluginObject::ProcessNote", [&] {
            if (auto* effect = static_cast<TwTestPlugin*>(GetEffect())) {
                effect->CountNoteOn();
            }
            // The velocity byte is rounded, so that velocity v / 127 comes back as v.
            constexpr int noteOn = 0x90;
            constexpr double dataRange = 127.0;
            const double limited = velocity >= 0.0 ? std::min(velocity, 1.0) : 0.0;
            const std::uint8_t event[4] = {
                static_cast<std::uint8_t>(noteOn | (channel & 0x0F)),
                static_cast<std::uint8_t>(note & 0x7F),
                static_cast<std::uint8_t>(std::lround(limited * dataRange)),
                0,
            };
            GenerateMIDIEvent(offset, event);
        });
    }

    // The drawn editor, on the module's window system.
    TwEditor* CreateEditorControl(TwObject* parent, const TwString& style) override {
        TwWindows* windows = TwGetWindows();
        if (windows == nullptr) {
            return TwTarvelworkAudioEffectPlugin::CreateEditorControl(parent, style);
        }
        return new TwEditor(parent, style, this,
                            std::make_unique<TwTestPluginEditorRoot>(*windows));
    }
};

// The module's window system, made on the X display when the first editor opens (never at
// load). Throws TwException without a display: the host then gets no editor.
TwEventProcessor* CreateModuleWindows() {
    auto* module = dynamic_cast<TwWindowsModule*>(TwGetModule());
    if (module == nullptr) {
        return nullptr;
    }
    if (TwGetWindows() == nullptr) {
        module->CreateWindows(nullptr, new TwWindowSystemX11);
    }
    return TwGetWindows();
}

// The deliverables' module, leaving a mark when it is deleted (for the unload tests).
class TwTestPluginModule : public Module {
public:
    TwTestPluginModule() : Module(TwDocumentationSet::MIDI) {}
    // This deliverable has editor content: it announces an editor to the hosts.
    void Initialize() override {
        Module::Initialize();
        TwEditorWindowSystemAccess access;
        access.createWindowSystem = &CreateModuleWindows;
        TwSetEditorWindowSystemAccess(access);
    }
    ~TwTestPluginModule() override {
        TwSetEditorWindowSystemAccess(TwEditorWindowSystemAccess());
        if (const char* marker = std::getenv(Info::MarkerVariable)) {
            if (std::FILE* file = std::fopen(marker, "a")) {
                std::fputs("module deleted\n", file);
                std::fclose(file);
            }
        }
    }
};

constexpr TwDeliverableInfo MakeRecord() {
    TwDeliverableInfo info{};
    info.name = Info::Name;
    info.editorWidth = Info::EditorWidth;
    info.editorHeight = Info::EditorHeight;
    info.uniqueIdText[0] = 'Q';
    info.uniqueIdText[1] = 'j';
    info.uniqueIdText[2] = 'T';
    info.uniqueIdText[3] = '1';
    info.uniqueIdText[4] = 0;
    info.uniqueId = TwFourCharConstant("QjT1");
    info.busSlotCount = Info::BusSlotCount;
    info.build = TwEffectAdapterBuild::Full;
    info.upsampling = true;
    info.programSlots = true;
    info.generator = false;
    info.minimumChannelCount = 1;
    info.meterChannelCount = 8;
    info.storesSinc = false;
    info.randomButton = false;
    info.surroundRestartMessage = true;
    info.olderSyncLengthNames = false;
    return info;
}

constexpr TwDeliverableInfo Record = MakeRecord();
static_assert(Record.uniqueId == Info::UniqueId);

std::unique_ptr<TwModule> MakeModule() {
    return std::make_unique<TwTestPluginModule>();
}

TwAudioPlugin* CreatePlugin() {
    return TwGuardEntry(
        "TwCreatePluginInstance",
        []() -> TwAudioPlugin* {
            std::unique_ptr<TwTestPluginObject> plugin(new (std::nothrow)
                                                           TwTestPluginObject(Record));
            if (!plugin) {
                return nullptr;
            }
            const TwEditorSize size{Record.editorWidth, Record.editorHeight};
            if (!plugin->Initialize(TwString(Record.name), TwString("Tarvelwork"),
                                    &TwTestPluginAudioEffectPluginInterface, size)) {
                return nullptr;
            }
            return plugin.release();
        },
        static_cast<TwAudioPlugin*>(nullptr));
}

constexpr TwDeliverableEntry Deliverable = {
    &MakeModule, nullptr, 0, &CreatePlugin,
    TwHostAdapterIdentity{Info::Name, Info::UniqueId, Info::BusSlotCount}};

} // namespace

extern "C" TW_EXPORT std::intptr_t TwTestPluginAudioEffectPluginInterface(void* effect, int code,
                                                                          TwHostMessage* message) {
    return TwPluginInterface<TwTestPlugin>(effect, code, message);
}

const TwDeliverableEntry& TwGetDeliverableEntry() noexcept {
    return Deliverable;
}
