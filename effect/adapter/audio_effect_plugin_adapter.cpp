// Construction, creation step, destruction, channel naming and the small host- and editor-side
// operations of the effect adapter.
#include "effect/adapter/audio_effect_plugin_adapter.h"

#include "foundation/core/exception.h"
#include "foundation/core/report.h"
#include "foundation/string/conversion.h"
#include "foundation/sync/lock.h"
#include "plugin/automation_adapter.h"
#include "plugin/automation_update_thread.h"
#include "plugin/editor_hosting.h"
#include "plugin/parameter_change_route.h"
#include "plugin/plugin.h"
#include "plugin/plugin_system.h"
#include "presets/configuration.h"
#include "presets/exchange/preset_exchange.h"
#include "presets/factory_presets.h"
#include "presets/preset_window.h"
#include "windows/dynamic_library.h"
#include "windows/module.h"
#include "xml/store_context.h"

#include <algorithm>

namespace {

constexpr int SurroundChannelsPerBus = 8;
constexpr int StereoChannelsPerBus = 2;

} // namespace

// ---- shared block ----

void TwEffectHostData::ResetRamps() noexcept {
    // A glide cut off halfway lands on its end: an active ramp with value 0.25 and target 1.0
    // becomes 1.0. An inactive ramp keeps its value, even if that differs from its target, and
    // just has its position set back to 0. Length and target are left as they were.
    for (TwEffectRamp& ramp : ramps) {
        if (ramp.active) {
            ramp.active = false;
            ramp.value = ramp.target;
        }
        ramp.position = 0;
    }
}

void TwEffectHostData::ResetGainReduction() noexcept {
    for (double& factor : gainReduction) {
        factor = 1.0;
    }
}

// ---- construction and destruction ----

TwAudioEffectPluginToAudioPluginAdapter::TwAudioEffectPluginToAudioPluginAdapter(
    const TwEffectAdapterFeatures& givenFeatures)
    : features(givenFeatures), meterGroup(givenFeatures.meterChannelCount) {
    // The shared block holds the address, not a copy, so later writes to editorMode, in Initialize
    // or through SetEditorModeSetting, are seen through hostData without another step. Both are
    // members of this object, and copying the adapter is deleted, so the pointer cannot end up
    // aimed at another adapter's mode.
    hostData.editorMode = &editorMode;
    hostData.ResetRamps();
    if (features.midiHandling) {
        // The records know the TwAudioPlugin part they address.
        CreateMIDIControllers();
        receivesMIDI = true;
    }
}

TwAudioEffectPluginToAudioPluginAdapter::~TwAudioEffectPluginToAudioPluginAdapter() {
    // Its passes use the members below.
    StopDeferredWork();
    // An exception that left a destructor would end the process, so each one stops here. A
    // TwException is dropped silently, while anything else is reported first.
    try {
        if (pluginHost) {
            DestroyEditor();
            ClearAutomationAdapters();
            // Deleting the host sends the effect its delete message.
            effect = nullptr;
            // The unique_ptr is already empty while the old host is being deleted, and effect was
            // cleared just before. A notification that arrives during the deletion therefore finds
            // no effect in RecreateParameters and gets null from GetEffectDescription.
            pluginHost.reset();
        } else {
            ClearAutomationAdapters();
        }
    } catch (const TwException&) {
    } catch (...) {
        ReportSystemException(
            "TwAudioEffectPluginToAudioPluginAdapter::~TwAudioEffectPluginToAudioPluginAdapter");
    }
}

void TwAudioEffectPluginToAudioPluginAdapter::ClearAutomationAdapters() noexcept {
    // No update request may run against an adapter deleted below.
    TwGuardEntry("ClearAutomationAdapters", [&] { automationUpdateThread.reset(); });
    // A second guarded step, separate from stopping the thread, so that the adapters are still
    // deleted when the first step fails. The editor lock is taken before the processing lock.
    TwGuardEntry("ClearAutomationAdapters", [&] {
        TwLocker editorLocker(editorLock);
        TwLocker processingLocker(processingLock);
        // The index map points at the same adapters as the list, so it is emptied before any of
        // them is deleted.
        automationAdapterTable.Clear();
        // Walking from the end means that a removal shifts no entry still to be visited. Each
        // entry leaves the list before its adapter is deleted, so the list never holds a pointer
        // to a deleted object.
        for (int i = automationAdapters.Count() - 1; i >= 0; --i) {
            AutomationAdapter* adapter = automationAdapters[i];
            automationAdapters.RemoveAt(i);
            // Special adapters the effect owns are only removed.
            if (adapter != nullptr && adapter->IsOwned()) {
                delete adapter;
            }
        }
        automationAdapters.Clear();
        UpdateAutomationAdapters();
    });
}

// ---- creation step ----

bool TwAudioEffectPluginToAudioPluginAdapter::Initialize(
    const TwString& pluginName, const TwString& pluginVendor,
    TwPluginInterfaceFunction interfaceFunction, const TwEditorSize& givenEditorSize) {
    static constexpr const char* context = "TwAudioEffectPluginToAudioPluginAdapter::Initialize";
    // A failed run resets pluginHost at its end, so a host found here does not stem from an
    // earlier failure.
    if (pluginHost) {
        // The creation step runs once; a second call would leak the first effect's adapters.
        return effect != nullptr;
    }
    try {
        {
            // The declaration order matters for the throws below: locals die in reverse, so a host
            // that was created but rejected is deleted before the system that made it. An accepted
            // host is moved out and outlives the system.
            TwPluginSystem system;
            std::unique_ptr<TwAudioEffectPluginHost> host;
            if (system.CreateAudioEffectPlugin(interfaceFunction, pluginName, host) !=
                    TwPluginSystem::Created ||
                !host) {
                throw TwException(context, "Error creating plugin.", 0);
            }
            // The system dies with this scope: the host's record of it must never be used.
            host->SetSystem(nullptr);
            // The message answers a plain integer that carries the object's address. The
            // dynamic_cast then checks that the object really is an audio effect. A null address
            // stays null through the cast, so one test covers both "no object" and "wrong kind of
            // plug-in".
            auto* object = reinterpret_cast<TwPlugin*>(host->SendMessage(TwPluginGetObject));
            auto* created = dynamic_cast<TwAudioEffectPlugin*>(object);
            if (created == nullptr || host->GetDescription() == nullptr) {
                throw TwException(context, "Error creating plugin.", 0);
            }
            // Ownership passes to the member once the checks have succeeded. From here on effect
            // is a borrowed pointer that lives as long as pluginHost.
            pluginHost = std::move(host);
            effect = created;
            // One lock on the audio thread: the effect guards its processing with the
            // runtime's processing lock, which every block already holds.
            effect->SetLockInUse(&processingLock);
            effect->SetHostData(&hostData);
        }
        editorSize = givenEditorSize;
        name = pluginName;
        vendor = pluginVendor;

        TwPluginDescription& description = *pluginHost->GetDescription();
        NameChannels(description.channelCounts[0]);
        // The atomic flags are read once, so the gain-reduction and host-time decisions rest on
        // the same snapshot.
        const std::uint32_t flags = description.flags.load();
        effectReportsGainReduction = (flags & TwPluginDescription::FlagAdapterSetting) != 0;
        hostSyncWanted =
            AlwaysWantsHostSync() || (flags & TwPluginDescription::FlagHostTimeInfo) != 0;
        dynamicParameterTable = description.IsDynamic();
        // Stays false until the last step below, so operations called during creation can tell
        // through IsCreationDone that the adapter is still being built.
        creationDone = false;
        editorMode = GetEditorMode();

        TwAttachParameterCallbacks(*pluginHost, *this);
        // The builder gets the address of parameterEditor because no editor control exists yet.
        // The member is filled and cleared later, as editors come and go.
        CreateParameters(pluginHost.get(), effect, automationAdapterTable, &parameterEditor,
                         TwString());
        CreateBuildAutomation();

        presetManager.object = this;
        presetManager.name = name;
        // Without a data folder there is no presets file: the plug-in simply has no presets. On
        // the first run the presets shipped beside the library become the user's presets file.
        TwGuardEntry(context, [&] {
            // Seeding comes before loading, so that a first run already reads the shipped presets.
            // The step has its own guard: a failure around presets must not reach the outer catch,
            // which would discard a working effect.
            const TwModule* module = TwGetModule();
            TwSeedFactoryPresets(
                presetManager.GetPresetsFilePath(),
                TwFactoryPresetsPaths(
                    TwGetModuleFileName(module != nullptr ? module->GetInstance() : nullptr),
                    name));
            LoadPresetsFile(presetManager.GetPresetsFilePath());
        });
        // The exchange runs only when the family configuration turned it on and names the
        // service host; otherwise the address stays empty and no request is made.
        TwGuardEntry(context, [&] {
            presetManager.exchangeAddress = TwLoadConfiguredPresetExchangeAddress();
        });

        if (features.multiParameters) {
            BuildMultiParameters();
        }
        UpdateTemporaryAutomationAdapters();
        // The pointer is tested besides the feature flag because controllerAssignments is null in
        // a build without MIDI handling.
        if (features.dryWetAssignment && controllerAssignments) {
            AssignDryWetController();
        }

        // This runs after all adapters, multiparameters and the dry/wet assignment exist, so the
        // loaded settings find their targets. The answer decides about the active presets: with
        // defaults found, the list is read but its first entry is not loaded over them.
        const bool defaultsFound = LoadDefaultSettings();
        if (features.activePresets) {
            LoadActivePresetList(defaultsFound);
        }
        ReadEffectLimits();
        creationDone = true;
        return true;
    } catch (const TwException&) {
    } catch (...) {
        // Both catches fall through to the cleanup below; they differ in that a TwException is not
        // reported.
        ReportSystemException(context);
    }
    // A failed creation leaves no half-built plug-in behind: no adapters, no effect.
    ClearAutomationAdapters();
    // The order follows the destructor: adapters first, then the borrowed effect pointer, then the
    // host that owns the effect.
    effect = nullptr;
    TwGuardEntry(context, [&] { pluginHost.reset(); });
    return false;
}

TwPluginDescription*
TwAudioEffectPluginToAudioPluginAdapter::GetEffectDescription() const noexcept {
    return pluginHost ? pluginHost->GetDescription() : nullptr;
}

void TwAudioEffectPluginToAudioPluginAdapter::NameChannels(int busCount) {
    // The stored surround setting is read only when the build has the feature. Names are appended,
    // never replaced. With 3 buses the surround case yields 8 main inputs plus 2 x 8 sidechain
    // inputs, 24 names from "In 0" to "Sidechain 2 7", but still 8 outputs. A count of 1 or less
    // gives the main names alone.
    const bool surround = features.surroundNaming && LoadSurroundSetting();
    if (surround) {
        for (int i = 0; i < SurroundChannelsPerBus; ++i) {
            inputChannelNames.Add(ConcatLiteral("In ", Int64ToString(i)));
            outputChannelNames.Add(ConcatLiteral("Out ", Int64ToString(i)));
        }
        if (busCount == 2) {
            for (int i = 0; i < SurroundChannelsPerBus; ++i) {
                inputChannelNames.Add(ConcatLiteral("Sidechain ", Int64ToString(i)));
            }
        } else if (busCount > 2) {
            for (int bus = 1; bus < busCount; ++bus) {
                for (int i = 0; i < SurroundChannelsPerBus; ++i) {
                    TwString text = ConcatLiteral("Sidechain ", Int64ToString(bus));
                    text.AppendLiteral(" ");
                    text.Append(Int64ToString(i));
                    inputChannelNames.Add(text);
                }
            }
        }
        channelsPerBus = SurroundChannelsPerBus;
        return;
    }
    inputChannelNames.Add("In L");
    inputChannelNames.Add("In R");
    outputChannelNames.Add("Out L");
    outputChannelNames.Add("Out R");
    // A single sidechain bus carries no number. With 3 buses the names are numbered from 1:
    // "Sidechain L 1", "Sidechain R 1", "Sidechain L 2", "Sidechain R 2", which makes 6 inputs
    // with the main pair.
    if (busCount == 2) {
        inputChannelNames.Add("Sidechain L");
        inputChannelNames.Add("Sidechain R");
    } else if (busCount > 2) {
        for (int bus = 1; bus < busCount; ++bus) {
            inputChannelNames.Add(ConcatLiteral("Sidechain L ", Int64ToString(bus)));
            inputChannelNames.Add(ConcatLiteral("Sidechain R ", Int64ToString(bus)));
        }
    }
    channelsPerBus = StereoChannelsPerBus;
}

// ---- the adapter's own operations ----

void TwAudioEffectPluginToAudioPluginAdapter::RecreateParameters() {
    TwGuardEntry("TwAudioEffectPluginToAudioPluginAdapter::RecreateParameters", [&] {
        // This return leaves only the guarded step; the editor refresh after it still runs.
        if (effect == nullptr) {
            return;
        }
        TwLocker editorLocker(editorLock);
        // Temporary adapters go before the rebuild and are made anew after it. Multiparameter
        // targets and controller assignments are looked up last, because they can only be found
        // again once the new adapters exist.
        DestroyTemporaryAutomationAdapters();
        // A fixed table keeps its adapters; a dynamic one is rebuilt from its current lists.
        if (dynamicParameterTable) {
            CreateParameters(pluginHost.get(), effect, automationAdapterTable, &parameterEditor,
                             TwString());
        }
        UpdateTemporaryAutomationAdapters();
        if (features.multiParameters) {
            RebindMultiParameterTargets();
        }
        if (controllerAssignments) {
            ResolveControllers();
        }
    });
    // The shell is told outside the guarded step, after its editor lock has been released, and
    // builds its controls from the finished parameter set.
    if (GetEditor() != nullptr && editorReferences.shell != nullptr) {
        editorReferences.shell->ParametersChanged();
    }
    RefreshEditor();
}

void TwAudioEffectPluginToAudioPluginAdapter::ExecuteMenuCommand(int command) {
    if (const TwAdapterEditorBuilder builder = TwGetAdapterEditorBuilder();
        builder.executeCommand != nullptr) {
        builder.executeCommand(*this, command);
    }
}

bool TwAudioEffectPluginToAudioPluginAdapter::SavePresetSettings(TwXMLItem& preset, int presetCount,
                                                                 TwControl* window,
                                                                 bool replacing) {
    // When no name is given, nothing is stored and the caller learns it from the false answer.
    if (!TwEnterPresetName(preset, presetCount, window, replacing)) {
        return false;
    }
    // The first argument sets the direction: true stores into the item, false loads from it.
    // StoreSettings serves both, so saving and loading a preset go through the same code.
    TwStoreContext context(true, &preset);
    StoreSettings(context);
    return true;
}

bool TwAudioEffectPluginToAudioPluginAdapter::LoadPresetSettings(TwXMLItem& preset) {
    TwStoreContext context(false, &preset);
    StoreSettings(context);
    SendAllParameters();
    return true;
}

// ---- TwAudioPlugin overrides ----
// (ReadEffectLimits, OnParameterValuesChanged, GetLatency and GetTailSize live with the
// processing.)

int TwAudioEffectPluginToAudioPluginAdapter::GetInputChannelsProcessed() {
    // With a minimum of 2, a base count of 1 becomes 2 and a base count of 6 stays 6. The three
    // methods below follow the same rule.
    return std::max(features.minimumChannelCount, TwAudioPlugin::GetInputChannelsProcessed());
}

int TwAudioEffectPluginToAudioPluginAdapter::GetOutputChannelsProcessed() {
    return std::max(features.minimumChannelCount, TwAudioPlugin::GetOutputChannelsProcessed());
}

int TwAudioEffectPluginToAudioPluginAdapter::GetInputChannelsToPrepare() {
    return std::max(features.minimumChannelCount, TwAudioPlugin::GetInputChannelsToPrepare());
}

int TwAudioEffectPluginToAudioPluginAdapter::GetOutputChannelsToPrepare() {
    return std::max(features.minimumChannelCount, TwAudioPlugin::GetOutputChannelsToPrepare());
}

int TwAudioEffectPluginToAudioPluginAdapter::GetInputBusCount() {
    const int buses = TwAudioPlugin::GetInputBusCount();
    const TwPluginDescription* description = GetEffectDescription();
    // A declared count below 1 is taken as no limit. With 3 buses from the base, a declared 2
    // gives 2, while a declared 0 leaves 3.
    if (description == nullptr || description->channelCounts[1] < 1) {
        return buses;
    }
    return std::min(buses, static_cast<int>(description->channelCounts[1]));
}

void TwAudioEffectPluginToAudioPluginAdapter::RefreshEditor() {
    if (GetEditor() != nullptr && editorReferences.shell != nullptr) {
        editorReferences.shell->InvalidateRoot();
    }
}

namespace {

TwAdapterEditorBuilder& RegisteredEditorBuilder() noexcept {
    // A function-local static is built at first use, so a registration made during another file's
    // static initialisation already finds it. Before any registration all its entries are null.
    static TwAdapterEditorBuilder builder;
    return builder;
}

} // namespace

TwAdapterEditorBuilder TwSetAdapterEditorBuilder(const TwAdapterEditorBuilder& builder) noexcept {
    // The old builder is copied before it is overwritten. Passing the answer back to this function
    // restores it.
    const TwAdapterEditorBuilder previous = RegisteredEditorBuilder();
    RegisteredEditorBuilder() = builder;
    return previous;
}

TwAdapterEditorBuilder TwGetAdapterEditorBuilder() noexcept {
    return RegisteredEditorBuilder();
}

TwAudioPlugin::TwEditor*
TwAudioEffectPluginToAudioPluginAdapter::CreateEditorControl(TwObject* parent,
                                                             const TwString& style) {
    const TwAdapterEditorBuilder builder = RegisteredEditorBuilder();
    if (builder.createRoot == nullptr) {
        return TwAudioPlugin::CreateEditorControl(parent, style);
    }
    return new TwEditor(parent, style, this, builder.createRoot(*this));
}

void TwAudioEffectPluginToAudioPluginAdapter::CreateEditorContents() {
    // The editor shell builds the contents and sets editorReferences.
    const TwAdapterEditorBuilder builder = RegisteredEditorBuilder();
    if (builder.createContents != nullptr && GetEditor() != nullptr &&
        GetEditor()->GetRoot() != nullptr) {
        builder.createContents(*this);
    }
}

void TwAudioEffectPluginToAudioPluginAdapter::DestroyEditorContents() {
    const TwAdapterEditorBuilder builder = RegisteredEditorBuilder();
    // The builder's callback runs while the references are still set, since it needs them to find
    // what it built. They are cleared afterwards even if no callback is registered.
    if (builder.destroyContents != nullptr && editorReferences.shell != nullptr) {
        builder.destroyContents(*this);
    }
    editorReferences.Clear();
    parameterEditor = nullptr;
    abcdControl = nullptr;
    // The loop variable is a reference to the array's pointer; a plain copy would leave the
    // meters' entries pointing at controls that are gone. Nothing is deleted here.
    for (TwAdapterPeakMeter*& meter : meterGroup.meters) {
        meter = nullptr;
    }
    meterGroup.invalidator = nullptr;
    meterGroup.container = nullptr;
}

void TwAudioEffectPluginToAudioPluginAdapter::SetEditorVisible(bool visible) {
    TwAudioPlugin::SetEditorVisible(visible);
    hostData.editorVisible = visible;
}

void TwAudioEffectPluginToAudioPluginAdapter::SendAutomation(int index, double value) {
    TwAudioPlugin::SendAutomation(index, value);
    if (features.multiParameters) {
        RecordMultiParameterValue(index, value);
    }
}

// ---- the effect's notifications ----

void TwAudioEffectPluginToAudioPluginAdapter::OnDropTemporaryParameters() {
    TwGuardEntry("TwAudioEffectPluginToAudioPluginAdapter::OnDropTemporaryParameters", [&] {
        // Holding the processing lock keeps a block from using an adapter while it is being
        // destroyed.
        TwLocker processingLocker(processingLock);
        DestroyTemporaryAutomationAdapters();
        // A dynamic table's record adapters were all temporary: the map must not keep them.
        if (dynamicParameterTable) {
            // With the map empty, OnEffectChangedParameter finds no adapter and ignores reports
            // until the parameters are rebuilt.
            automationAdapterTable.Clear();
        }
    });
}

void TwAudioEffectPluginToAudioPluginAdapter::OnParameterSetChanged() {
    RecreateParameters();
}

void TwAudioEffectPluginToAudioPluginAdapter::OnReconnectParameters() {
    // A fixed table keeps its adapters across a parameter change, so there is nothing to
    // reconnect.
    if (!dynamicParameterTable) {
        return;
    }
    for (int i = 0; i < GetAutomationAdapterCount(); ++i) {
        if (AutomationAdapter* adapter = GetAutomationAdapter(i)) {
            adapter->ConnectEvents();
        }
    }
}

void TwAudioEffectPluginToAudioPluginAdapter::OnEffectBlockLengthChanged() {
    ReadEffectLimits();
}

void TwAudioEffectPluginToAudioPluginAdapter::OnEffectChangedParameter(std::intptr_t recordIndex) {
    // The map changes on the GUI thread under the processing lock, which an effect reporting from
    // a block holds; the GUI thread's own reports come between its changes.
    if (recordIndex < 0 || recordIndex > INT_MAX) {
        return;
    }
    if (AutomationAdapter* adapter = automationAdapterTable.Find(static_cast<int>(recordIndex))) {
        // This only files a request, because the call may come from inside an audio block. The
        // change route sends the edit later.
        GetChangeRoute().RequestHostEdit(*adapter);
    }
}

void TwAudioEffectPluginToAudioPluginAdapter::ApplyPendingUpdates() {
    if (GetEditor() == nullptr) {
        return;
    }
    // The pending flag is tested before the lock is tried, so a pass with nothing to do leaves the
    // audio thread's lock alone.
    const TwPluginDescription* description = GetEffectDescription();
    if (description == nullptr ||
        (description->flags.load() & TwPluginDescription::FlagUpdatePending) == 0) {
        return;
    }
    // Only tried: a block that holds the lock applies the update itself, and the GUI thread
    // never waits for one.
    if (processingLock.Lock(0) != 0) {
        return;
    }
    try {
        ApplyPendingEffectUpdate();
    } catch (...) {
        processingLock.Unlock();
        throw;
    }
    processingLock.Unlock();
}

void TwAudioEffectPluginToAudioPluginAdapter::OnEditorDescriptionBound(
    TwParameterEditorDescription& description) {
    // Descriptions are compared by address, so binding the same one again does not list it twice.
    for (TwParameterEditorDescription* known : editorDescriptions) {
        if (known == &description) {
            return;
        }
    }
    editorDescriptions.Add(&description);
}

// ---- editor and module side ----

void TwAudioEffectPluginToAudioPluginAdapter::UpdateChannelModeCaption() {
    TwAdapterEditorShell* shell = editorReferences.shell;
    TwString caption;
    if (shell == nullptr || !shell->GetChannelModeCaption(caption)) {
        return;
    }
    const TwString wanted(TwGetChannelModeInfo(channelMode.load()).shortName);
    // The caption is compared first, so a new layout is made only when the text really changed.
    if (!(caption == wanted)) {
        shell->SetChannelModeCaption(wanted);
        shell->Relayout();
    }
}

TwString TwAudioEffectPluginToAudioPluginAdapter::GetProductName() const {
    // The text starts as a copy, so the appends do not touch the stored vendor.
    TwString text = vendor;
    text.AppendLiteral(" ");
    text.Append(name);
    return text;
}

TwString TwAudioEffectPluginToAudioPluginAdapter::GetDataFolder() const {
    const TwAudioPluginModuleAccess access = TwGetAudioPluginModuleAccess();
    // A folder function registered with the module access takes precedence; the module's own data
    // path is the fallback.
    if (access.getDataFolder != nullptr) {
        return access.getDataFolder();
    }
    const TwModule* module = TwGetModule();
    return module != nullptr ? module->GetDataPath() : TwString();
}
