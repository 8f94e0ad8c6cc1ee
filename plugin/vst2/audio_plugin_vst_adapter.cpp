// TwAudioPluginVSTAdapter: construction and destruction, the dispatcher operations (rates, texts,
// pins, speakers, capabilities), parameters, the messages to the host and the VST 2.4 entry logic.
#include "plugin/vst2/audio_plugin_vst_adapter.h"

#include "foundation/core/report.h"
#include "platform/vst2/text.h"
#include "plugin/automation_adapter.h"
#include "plugin/editor_hosting.h"
#include "plugin/library_entry.h"
#include "plugin/parameter_description.h"
#include "windows/module.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

namespace {

// Host rates that round to this or less are ignored.
constexpr int MinimumSampleRate = 100;
// Parameter names go to the host cut to their first characters, value texts and units whole:
// hosts hand far larger buffers than the 8 + 1 bytes the format documents (a common Linux
// host's hold 64). No parameter text goes beyond this many bytes and its terminator.
constexpr std::size_t ParameterTextBytes = 63;

// Copies the text as UTF-8, the encoding Linux hosts read, into the host's buffer: at most
// maxLength bytes, cut at a character boundary.
void CopyToHost(char* dest, const TwString& text, std::size_t maxLength) {
    const TwCharBuffer chars = text.ToUTF8(true);
    TwVst2CopyUtf8(dest, chars.GetChars(), maxLength);
}

// The canDo texts and which capability answers them.
enum class Capability { ReceivesMIDI, SendsMIDI, Always, Never };

struct CapabilityText {
    const char* text;
    Capability capability;
};

constexpr CapabilityText CapabilityTexts[] = {
    {"receiveVstEvents", Capability::ReceivesMIDI},
    {"receiveVstEvent", Capability::ReceivesMIDI},
    {"receiveVstMidiEvents", Capability::ReceivesMIDI},
    {"receiveVstMidiEvent", Capability::ReceivesMIDI},
    {"sendVstEvents", Capability::SendsMIDI},
    {"sendVstEvent", Capability::SendsMIDI},
    {"sendVstMidiEvents", Capability::SendsMIDI},
    {"sendVstMidiEvent", Capability::SendsMIDI},
    {"plugAsChannelInsert", Capability::Always},
    {"canMono", Capability::Always},
    {"plugAsSend", Capability::Always},
    {"receiveVstTimeInfo", Capability::Always},
    {"bypass", Capability::Never},
};

} // namespace

// ---- construction and destruction ----

VstInt32 TwAudioPluginVSTAdapter::ParameterCountOf(TwAudioPlugin* plugin) noexcept {
    if (plugin == nullptr) {
        return 0;
    }
    return TwGuardEntry(
        "TwAudioPluginVSTAdapter::TwAudioPluginVSTAdapter",
        [plugin] { return std::max(plugin->GetParameterCount(), 0); }, 0);
}

TwAudioPluginVSTAdapter::TwAudioPluginVSTAdapter(audioMasterCallback audioMaster,
                                                 std::unique_ptr<TwAudioPlugin> ownedPlugin,
                                                 const TwHostAdapterIdentity& identity)
    : TwVst2AudioEffectX(audioMaster, 0, ParameterCountOf(ownedPlugin.get())),
      plugin(std::move(ownedPlugin)), identity(identity) {
    TwCountHostInstance(TwHostInterface::Vst2);
    TwGuardEntry("TwAudioPluginVSTAdapter::TwAudioPluginVSTAdapter", [this] { Construct(); });
}

void TwAudioPluginVSTAdapter::Construct() {
    midiSending = std::make_unique<VstMidiEvent[]>(OutputMIDICapacity);
    const std::size_t listWords =
        (TwVst2EventsByteSize(OutputMIDICapacity) + sizeof(std::uint64_t) - 1) /
        sizeof(std::uint64_t);
    eventList = std::make_unique<std::uint64_t[]>(listWords);
    if (!plugin) {
        return;
    }
    plugin->SetHostType(TwString("VST"));
    plugin->ResetHostTransport();
    plugin->SetHostAdapter(this);

    if (audioMaster != nullptr) {
        int outputs = plugin->GetOutputChannelNames().Count();
        int inputs = plugin->GetInputChannelNames().Count();
        const VstInt32 version = getMasterVersion();
        if (version < StereoOnlyHostVersion && inputs > 0) {
            const int perBus = std::max(plugin->GetChannelsPerBus(), 1);
            inputs = std::min(inputs, 2 * (plugin->GetInputChannelNames().Count() / perBus));
            outputs = std::min(outputs, 2);
            plugin->NarrowToStereoBuses(inputs, outputs);
        }
        if (version < MinimumInputsHostVersion && inputs < 2) {
            inputs = 2;
        }
        aeffect.flags |= effFlagsCanReplacing | effFlagsProgramChunks;
        setNumOutputs(outputs);
        setNumInputs(inputs);
        setUniqueID(static_cast<VstInt32>(identity.uniqueId));
        isSynth(plugin->ReceivesMIDI() && plugin->GetInputChannelNames().Count() == 0);
        // The host's default block length, so that the first blocks need no allocation.
        plugin->SetMaximumBlockSize(blockSize);
        UpdateLatency();
        resume();
    }

    vstEditor = std::make_unique<TwEditor>(this);
    // Announced only where an editor window can be made: without a window system a host shows
    // its own parameter editor instead of an editor that never opens.
    if (TwGetEditorWindowSystemAccess().createWindowSystem != nullptr) {
        setEditor(vstEditor.get());
    }
    plugin->InitProcessing();
    sendingAutomation.store(false, std::memory_order_release);
}

TwAudioPluginVSTAdapter::~TwAudioPluginVSTAdapter() {
    TwGuardEntry("TwAudioPluginVSTAdapter::~TwAudioPluginVSTAdapter", [this] { plugin.reset(); });
    TwUncountHostInstance(TwHostInterface::Vst2);
    // The base would delete a registered editor too: it is this adapter's to delete, once.
    setEditor(nullptr);
    TwGuardEntry("TwAudioPluginVSTAdapter::~TwAudioPluginVSTAdapter", [this] {
        vstEditor.reset();
        chunkBuffer = TwCharBuffer();
    });
}

VstIntPtr TwAudioPluginVSTAdapter::dispatcher(VstInt32 opcode, VstInt32 index, VstIntPtr value,
                                              void* ptr, float opt) {
    const bool audioThreadOpcode =
        opcode == effProcessEvents || opcode == effStartProcess || opcode == effStopProcess;
    if (!audioThreadOpcode && opcode != effClose &&
        displayUpdatePending.exchange(false, std::memory_order_acq_rel)) {
        updateDisplay();
    }
    if (opcode == effEditIdle && getEditor() == nullptr && vstEditor) {
        vstEditor->idle();
        return 0;
    }
    return TwVst2AudioEffectX::dispatcher(opcode, index, value, ptr, opt);
}

// ---- rates, blocks, channels ----

void TwAudioPluginVSTAdapter::resume() {
    TwGuardEntry("TwAudioPluginVSTAdapter::resume", [this] {
        TwVst2AudioEffectX::resume();
        if (plugin) {
            plugin->InitProcessing();
        }
    });
}

void TwAudioPluginVSTAdapter::setSampleRate(float newSampleRate) {
    TwGuardEntry("TwAudioPluginVSTAdapter::setSampleRate", [&] {
        TwVst2AudioEffectX::setSampleRate(newSampleRate);
        // A rate the host cannot mean (NaN, infinite, beyond int) is ignored like a tiny one.
        if (!plugin || !std::isfinite(newSampleRate) || newSampleRate >= float(INT_MAX)) {
            return;
        }
        const double rounded = std::floor(static_cast<double>(newSampleRate) + 0.5);
        if (rounded <= MinimumSampleRate) {
            return;
        }
        plugin->SetSampleRate(static_cast<int>(rounded));
        plugin->InitProcessing();
    });
}

void TwAudioPluginVSTAdapter::setBlockSize(VstInt32 newBlockSize) {
    TwGuardEntry("TwAudioPluginVSTAdapter::setBlockSize", [&] {
        TwVst2AudioEffectX::setBlockSize(newBlockSize);
        if (!plugin || newBlockSize <= plugin->GetMaximumBlockSize()) {
            return;
        }
        plugin->SetMaximumBlockSize(newBlockSize);
        plugin->InitProcessing();
    });
}

bool TwAudioPluginVSTAdapter::setSpeakerArrangement(VstSpeakerArrangement* input,
                                                    VstSpeakerArrangement* output) {
    return TwGuardEntry(
        "TwAudioPluginVSTAdapter::setSpeakerArrangement",
        [&] {
            if (!plugin) {
                return false;
            }
            const int inputTotal = plugin->GetInputChannelNames().Count();
            const int outputTotal = plugin->GetOutputChannelNames().Count();
            if ((input != nullptr && input->numChannels > inputTotal) ||
                (output != nullptr && output->numChannels > outputTotal)) {
                return false;
            }
            const int perBus = plugin->GetChannelsPerBus();
            if (perBus <= 0) {
                return false;
            }
            int inputs = 0;
            if (inputTotal / perBus > 0) {
                inputs = input == nullptr ? -1 : std::clamp(input->numChannels, 0, perBus);
            }
            // The output width is what a block processes: a host that gives no output
            // arrangement keeps every channel of the buses the record declares.
            const int outputs =
                output == nullptr ? perBus : std::max(std::min(output->numChannels, perBus), 1);
            plugin->SetChannelCounts(inputs, outputs);
            return true;
        },
        false);
}

bool TwAudioPluginVSTAdapter::FillPinProperties(const TwStringList& names, VstInt32 index,
                                                VstPinProperties* properties) {
    if (index < 0 || index >= names.Count()) {
        return false;
    }
    CopyToHost(properties->label, names[index], kVstMaxLabelLen - 1);
    switch (plugin->GetChannelsPerBus()) {
    case 1:
        properties->flags = kVstPinIsActive;
        properties->arrangementType = kSpeakerArrMono;
        break;
    case 2:
        properties->flags = kVstPinIsActive | kVstPinIsStereo;
        properties->arrangementType = kSpeakerArrStereo;
        break;
    default:
        properties->flags = kVstPinIsActive | kVstPinUseSpeaker;
        properties->arrangementType = kSpeakerArr80Music;
        break;
    }
    return true;
}

bool TwAudioPluginVSTAdapter::getInputProperties(VstInt32 index, VstPinProperties* properties) {
    return TwGuardEntry(
        "TwAudioPluginVSTAdapter::getInputProperties",
        [&] {
            return plugin && properties != nullptr &&
                   FillPinProperties(plugin->GetInputChannelNames(), index, properties);
        },
        false);
}

bool TwAudioPluginVSTAdapter::getOutputProperties(VstInt32 index, VstPinProperties* properties) {
    return TwGuardEntry(
        "TwAudioPluginVSTAdapter::getOutputProperties",
        [&] {
            return plugin && properties != nullptr &&
                   FillPinProperties(plugin->GetOutputChannelNames(), index, properties);
        },
        false);
}

// ---- texts and capabilities ----

void TwAudioPluginVSTAdapter::getParameterName(VstInt32 index, char* text) {
    TwVst2CopyString(text, "", kTwVst2ParameterTextChars);
    TwGuardEntry("TwAudioPluginVSTAdapter::getParameterName", [&] {
        if (plugin) {
            const TwString id = plugin->GetParameterID(index);
            CopyToHost(text, id.Substring(0, std::min(id.GetLength(), ParameterNameCharacters)),
                       ParameterTextBytes);
        }
    });
}

bool TwAudioPluginVSTAdapter::getParameterProperties(VstInt32 index,
                                                     VstParameterProperties* properties) {
    if (properties == nullptr) {
        return false;
    }
    return TwGuardEntry(
        "TwAudioPluginVSTAdapter::getParameterProperties",
        [&] {
            if (!plugin || index < 0 || index >= plugin->GetParameterCount()) {
                return false;
            }
            std::memset(properties, 0, sizeof *properties);
            const TwString id = plugin->GetParameterID(index);
            CopyToHost(properties->label, id, kVstMaxLabelLen - 1);
            CopyToHost(properties->shortLabel, id, kVstMaxShortLabelLen - 1);
            int sub = 0;
            TwAudioPlugin::AutomationAdapter* adapter = plugin->FindAutomationAdapter(index, sub);
            const int steps = adapter != nullptr ? adapter->GetStepCount(sub) : 0;
            if (adapter != nullptr && adapter->GetType(sub) == TwParameterTypeSwitch) {
                properties->flags |= kVstParameterIsSwitch;
            }
            if (steps > 0) {
                properties->flags |= kVstParameterUsesIntegerMinMax | kVstParameterUsesIntStep;
                properties->minInteger = 0;
                properties->maxInteger = steps;
                properties->stepInteger = 1;
                properties->largeStepInteger = 1;
            }
            return true;
        },
        false);
}

VstPlugCategory TwAudioPluginVSTAdapter::getPlugCategory() {
    if (identity.vst2Category <= kPlugCategUnknown || identity.vst2Category >= kPlugCategMaxCount) {
        return TwVst2AudioEffectX::getPlugCategory();
    }
    return static_cast<VstPlugCategory>(identity.vst2Category);
}

VstInt32 TwAudioPluginVSTAdapter::getGetTailSize() {
    const int tail = TwGuardEntry(
        "TwAudioPluginVSTAdapter::getGetTailSize",
        [&] { return plugin ? plugin->GetTailSize() : 0; }, 0);
    return tail > 0 ? static_cast<VstInt32>(tail) : 1;
}

void TwAudioPluginVSTAdapter::getParameterDisplay(VstInt32 index, char* text) {
    TwVst2CopyString(text, "", kTwVst2ParameterTextChars);
    TwGuardEntry("TwAudioPluginVSTAdapter::getParameterDisplay", [&] {
        if (plugin) {
            CopyToHost(text, plugin->GetParameterValueName(index), ParameterTextBytes);
        }
    });
}

void TwAudioPluginVSTAdapter::getParameterLabel(VstInt32 index, char* label) {
    TwVst2CopyString(label, "", kTwVst2ParameterTextChars);
    TwGuardEntry("TwAudioPluginVSTAdapter::getParameterLabel", [&] {
        if (plugin) {
            CopyToHost(label, plugin->GetParameterUnitsName(index), ParameterTextBytes);
        }
    });
}

bool TwAudioPluginVSTAdapter::getEffectName(char* name) {
    return TwGuardEntry(
        "TwAudioPluginVSTAdapter::getEffectName",
        [&] {
            if (!plugin) {
                return false;
            }
            CopyToHost(name, plugin->GetName(), kTwVst2EffectNameChars);
            return true;
        },
        false);
}

bool TwAudioPluginVSTAdapter::getVendorString(char* text) {
    return TwGuardEntry(
        "TwAudioPluginVSTAdapter::getVendorString",
        [&] {
            if (!plugin) {
                return false;
            }
            CopyToHost(text, plugin->GetVendor(), kTwVst2VendorStringChars);
            return true;
        },
        false);
}

bool TwAudioPluginVSTAdapter::getProductString(char* text) {
    return TwGuardEntry(
        "TwAudioPluginVSTAdapter::getProductString",
        [&] {
            if (!plugin) {
                return false;
            }
            CopyToHost(text, plugin->GetName(), kTwVst2ProductStringChars);
            return true;
        },
        false);
}

VstInt32 TwAudioPluginVSTAdapter::canDo(const char* text) {
    if (text == nullptr || !plugin) {
        return 0;
    }
    for (const CapabilityText& entry : CapabilityTexts) {
        if (std::strcmp(entry.text, text) != 0) {
            continue;
        }
        switch (entry.capability) {
        case Capability::ReceivesMIDI:
            return plugin->ReceivesMIDI() ? 1 : -1;
        case Capability::SendsMIDI:
            return plugin->SendsMIDI() ? 1 : -1;
        case Capability::Always:
            return 1;
        case Capability::Never:
            return -1;
        }
    }
    return 0;
}

// ---- parameters ----

void TwAudioPluginVSTAdapter::setParameter(VstInt32 index, float value) {
    TwGuardEntry("TwAudioPluginVSTAdapter::setParameter", [&] {
        if (plugin && !sendingAutomation.load(std::memory_order_acquire)) {
            plugin->SetParameter(index, static_cast<double>(value), 0);
        }
    });
}

float TwAudioPluginVSTAdapter::getParameter(VstInt32 index) {
    return TwGuardEntry(
        "TwAudioPluginVSTAdapter::getParameter",
        [&] { return plugin ? static_cast<float>(plugin->GetParameter(index)) : 0.0f; }, 0.0f);
}

// ---- messages to the host ----

void TwAudioPluginVSTAdapter::SendAutomation(int index, double value) {
    TwGuardEntry("TwAudioPluginVSTAdapter::SendAutomation", [&] {
        if (!plugin || index < 0 || index >= plugin->GetParameterCount()) {
            return;
        }
        // Cleared however the call ends.
        struct FlagScope {
            std::atomic<bool>& flag;
            explicit FlagScope(std::atomic<bool>& flag) : flag(flag) {
                flag.store(true, std::memory_order_release);
            }
            ~FlagScope() { flag.store(false, std::memory_order_release); }
        } scope(sendingAutomation);
        // Each change from the editor is a whole edit for the host, which then records it as
        // the user's (automation write modes start and end with the gesture).
        beginEdit(index);
        setParameterAutomated(index, static_cast<float>(value));
        endEdit(index);
    });
}

void TwAudioPluginVSTAdapter::UpdateLatency() {
    TwGuardEntry("TwAudioPluginVSTAdapter::UpdateLatency", [this] {
        if (plugin) {
            setInitialDelay(plugin->GetProcessingLatency());
        }
    });
}

bool TwAudioPluginVSTAdapter::ChangeEditorSize(const TwEditorSize* size) {
    return TwGuardEntry(
        "TwAudioPluginVSTAdapter::ChangeEditorSize",
        [&] {
            if (size == nullptr || !plugin || plugin->GetEditor() == nullptr ||
                !plugin->IsEditorVisible()) {
                return false;
            }
            // An empty window is no size to ask a host for (a new editor starts at 0 x 0).
            if (size->width <= 0 || size->height <= 0) {
                return false;
            }
            // The host resizes its window around the editor or nothing does: on this platform
            // the plug-in does not resize windows it does not own.
            return sizeWindow(size->width, size->height);
        },
        false);
}

// ---- entry ----

AEffect* TwCreateVst2Plugin(audioMasterCallback audioMaster,
                            const TwDeliverableEntry& entry) noexcept {
    if (audioMaster == nullptr) {
        return nullptr;
    }
    // Set once the host has answered its version: from then on a missing effect is reported.
    bool hostAccepted = false;
    AEffect* effect = TwGuardEntry(
        "VST Plugin main",
        [&]() -> AEffect* {
            if (audioMaster(nullptr, audioMasterVersion, 0, 0, nullptr, 0.0f) == 0) {
                return nullptr;
            }
            hostAccepted = true;
            if (entry.createPlugin == nullptr) {
                return nullptr;
            }
            // Held until the adapter has counted itself: the last instance closing on another
            // thread meanwhile would otherwise destroy the module under the new plug-in.
            TwLocker moduleLocker(TwGetModuleCreationLock());
            TwCreateModuleOnce();
            std::unique_ptr<TwAudioPlugin> plugin(entry.createPlugin());
            if (!plugin) {
                return nullptr;
            }
            auto* adapter =
                new TwAudioPluginVSTAdapter(audioMaster, std::move(plugin), entry.identity);
            return adapter->getAeffect();
        },
        static_cast<AEffect*>(nullptr));
    if (effect == nullptr && hostAccepted) {
        try {
            ReportException(TwString("Error creating Vst plugin object."));
        } catch (...) {
            // The report is all there is to do; nothing may leave the entry.
        }
    }
    return effect;
}
