// The audio plug-in object: construction, the base behaviour of its virtual operations, the host
// adapter's operations and the defaults kept in "GlobalConfiguration.xml".
#include "plugin/audio_plugin.h"

#include "dsp/resampler.h"
#include "foundation/core/report.h"
#include "foundation/format/format.h"
#include "plugin/deferred_work_thread.h"
#include "plugin/editor_hosting.h"
#include "plugin/parameter_change_route.h"
#include "presets/configuration.h"
#include "windows/module.h"
#include "xml/document_file.h"
#include "xml/resource_library.h"
#include "xml/store_context.h"
#include "xml/xml_item.h"

#include <algorithm>
#include <atomic>
#include <cmath>

namespace {

// Hooks set by TwSetAudioPluginModuleAccess. While one is null, its getter below falls back to the
// module object.
std::atomic<TwString (*)()> moduleDataFolder{nullptr};
std::atomic<TwResourceLibrary* (*)()> moduleResourceLibrary{nullptr};

// Names stored under "EditorMode", indexed by mode.
constexpr const char* EditorModeNames[] = {"Sliders", "Knobs", "Mode 1", "Mode 2"};
// Must equal the number of names above: it bounds the search in GetEditorMode and the index in
// SetEditorMode.
constexpr int EditorModeNameCount = 4;

// An editor dimension read from the configuration: finite, 0 .. 32767 pixels.
int ToEditorDimension(double value) noexcept {
    // NaN and the infinities are sorted out here, because converting them to int is undefined.
    if (!std::isfinite(value) || value <= 0.0) {
        return 0;
    }
    // Limited before the conversion, so that the value fits an int; a fraction is cut, 640.9 to
    // 640.
    return static_cast<int>(std::min(value, 32767.0));
}

// Fills the list with the direct sub-items named "preset" of the document, in document order.
void CollectPresets(const TwXMLItem& document, TwList<TwXMLItem*>& list) {
    // The list only borrows the items: the document owns them and must outlive the list's use.
    list.Clear();
    for (TwXMLItem* item : document.GetSubItems()) {
        if (TwString::Compare(item->name, "preset") == 0) {
            list.Add(item);
        }
    }
}

// The module's data folder: the registered hook's, else the module object's; empty without
// either.
TwString GetModuleDataFolder() {
    // Read once into a local, so a hook reset by another thread between the test and the call
    // cannot lead to a call through null.
    if (auto getFolder = moduleDataFolder.load()) {
        return getFolder();
    }
    if (TwModule* module = TwGetModule()) {
        return module->GetDataPath();
    }
    return TwString();
}

// The module's resource library: the registered hook's, else the module object's.
TwResourceLibrary* GetModuleResources() {
    if (auto getLibrary = moduleResourceLibrary.load()) {
        return getLibrary();
    }
    if (TwModule* module = TwGetModule()) {
        return &module->GetResources();
    }
    return nullptr;
}

} // namespace

// The hooks are replaced one by one; a null member brings back the module object's answer for that
// hook.
void TwSetAudioPluginModuleAccess(const TwAudioPluginModuleAccess& access) noexcept {
    moduleDataFolder.store(access.getDataFolder);
    moduleResourceLibrary.store(access.getResourceLibrary);
}

// The result can be handed back to TwSetAudioPluginModuleAccess to restore the hooks after a
// temporary change.
TwAudioPluginModuleAccess TwGetAudioPluginModuleAccess() noexcept {
    TwAudioPluginModuleAccess access;
    access.getDataFolder = moduleDataFolder.load();
    access.getResourceLibrary = moduleResourceLibrary.load();
    return access;
}

// A mode outside the table reads as mode 0, "Left + Right". The table is static, so the reference
// stays valid after the call.
const TwChannelModeInfo& TwGetChannelModeInfo(int mode) noexcept {
    static constexpr TwChannelModeInfo Modes[TwChannelModeCount] = {
        {"Left + Right", "Left + Right", "L+R", 2, 2},
        {"Left", "Left", "L", 1, 2},
        {"Right", "Right", "R", 1, 2},
        {"Mono", "Mid", "M", 1, 2},
        {"Stereo", "Side", "S", 1, 2},
        {"Mono + Stereo", "Mid + Side", "M+S", 2, 2},
        {"Left + Right (neg)", "Left + Right (neg)", "L+R-", 2, 2},
        {"Surround", "Surround", "7.1", 8, 8},
    };
    return Modes[(mode >= 0 && mode < TwChannelModeCount) ? mode : 0];
}

namespace {

// Given to changeRoute as its deleter, so the route is deleted in this file, which includes the
// route's header.
void DeleteChangeRoute(TwParameterChangeRoute* route) {
    delete route;
}

} // namespace

// The route receives a reference to the plug-in while it is still being built. Presets are
// optional: a TwException while loading them leaves the plug-in without presets and does not stop
// its construction.
TwAudioPlugin::TwAudioPlugin()
    : vendor("Tarvelwork"), changeRoute(new TwParameterChangeRoute(*this), DeleteChangeRoute) {
    // Factory presets from the module's resource library; none when it has no "twpresets".
    try {
        // The document is filled as a local and handed over last. Moving the pointer does not move
        // the items, so the entries of presetList stay valid.
        if (TwResourceLibrary* library = GetModuleResources()) {
            auto document = std::make_unique<TwXMLItem>();
            document->Load(library->GetResource("twpresets").OpenContent());
            CollectPresets(*document, presetList);
            presetsDocument = std::move(document);
        }
    } catch (const TwException&) {
        // The list may already point into the document that failed, so it is emptied too.
        presetList.Clear();
        presetsDocument.reset();
    }
    smoothingFirstBlock = true;
    renumberingNeeded = true;
}

TwAudioPlugin::~TwAudioPlugin() {
    // Comes first, before the objects below are torn down.
    StopDeferredWork();
    // The editor and the update thread are deleted by the deleters their creator gave.
    editor.reset();
    automationUpdateThread.reset();
    DeleteAutomationAdapters();
    // The entries point into presetsDocument, which as a member still exists here and is destroyed
    // only after this body.
    presetList.Clear();
}

// ---- base behaviour of the virtual operations ----

void TwAudioPlugin::OnParameterValuesChanged() {}

// Falls back to the full name, so a plug-in without short names need not override this.
TwString TwAudioPlugin::GetParameterShortName(int index) {
    return GetParameterName(index);
}

TwString TwAudioPlugin::GetParameterLabel(int index) {
    (void)index;
    return TwString();
}

void TwAudioPlugin::Store(TwStoreContext& context) {
    // Loaded values may change what the editor shows; the effect adapter stores the state.
    if (!context.storing && editor) {
        editor->Layout();
    }
}

void TwAudioPlugin::RefreshEditor() {}

int TwAudioPlugin::GetLatency() {
    return 0;
}

int TwAudioPlugin::GetTailSize() {
    return -1;
}

// Passes the request to the host adapter; without one it does nothing.
void TwAudioPlugin::UpdateLatency() {
    if (hostAdapter != nullptr) {
        hostAdapter->UpdateLatency();
    }
}

double TwAudioPlugin::GetOutputLimit() {
    return -1.0;
}

// Writes nothing: the output keeps what it held unless an override fills it.
void TwAudioPlugin::OnChannelUnprocessed(int bus, int channel, const float* input, float* output,
                                         int frames) {
    (void)bus;
    (void)channel;
    (void)input;
    (void)output;
    (void)frames;
}

// The base leaves the block's buffers untouched and reports 0.
int TwAudioPlugin::Process(const TwAudioBlock& block) {
    (void)block;
    return 0;
}

void TwAudioPlugin::ProcessUpdate() {}

void TwAudioPlugin::ApplyPendingUpdates() {}

void TwAudioPlugin::RunGuiUpdate() {
    // The virtual update runs before the route's pass, so an override has finished its work by
    // then.
    ProcessUpdate();
    changeRoute->Pass();
}

void TwAudioPlugin::PreProcessBlock(const TwAudioBlock& block, bool replacing) {
    (void)block;
    (void)replacing;
}

void TwAudioPlugin::PostProcessBlock(const TwAudioBlock& block, bool replacing) {
    (void)block;
    (void)replacing;
}

void TwAudioPlugin::CreateEditorContents() {}

void TwAudioPlugin::DestroyEditorContents() {}

// Only records the state; the editor itself is not touched here.
void TwAudioPlugin::SetEditorVisible(bool visible) {
    editorVisible = visible;
}

void TwAudioPlugin::SendAutomation(int index, double value) {
    TwGuardEntry("TwAudioPlugin::SendAutomation", [&] {
        if (hostAdapter != nullptr) {
            hostAdapter->SendAutomation(index, value);
        }
    });
}

// Dropped without an adapter or without bytes. No length is passed, so the caller's array must
// hold as many bytes as the adapter reads for the event.
void TwAudioPlugin::GenerateMIDIEvent(int offset, const std::uint8_t* bytes) {
    if (hostAdapter != nullptr && bytes != nullptr) {
        hostAdapter->GenerateMIDIEvent(offset, bytes);
    }
}

// ---- host adapters ----

void TwAudioPlugin::SetSampleRate(int rate) {
    // A rate of 0 or less is ignored and the earlier rates stay in force.
    if (rate <= 0) {
        return;
    }
    hostSampleRate = rate;
    // The effect runs at the up-sampled rate: 44100 with a factor of 4 gives 176400, while
    // sampleRate below stays 44100.
    processingSampleRate = rate * upsamplingFactor;
    // MIDI event times count host samples.
    sampleRate = rate;
}

void TwAudioPlugin::SetChannelCounts(int inputs, int outputs) {
    // The output width decides how many channels a block processes, so it changes between
    // blocks and re-prepares the effect; the host's channels are also the valid ones of each
    // bus, so that a channel the host does not connect never stands in for one it does.
    bool widthChanged = false;
    {
        // Held only while the counts change together; InitProcessing below runs after it is
        // released.
        TwLocker locker(processingLock);
        // Compared before the assignment below overwrites the old width.
        widthChanged = outputs != processedOutputChannels;
        processedInputChannels = inputs;
        processedOutputChannels = outputs;
        validInputChannels = inputs;
        validOutputChannels = outputs;
    }
    // The larger side alone would miss a change: going from 2 in, 2 out to 2 in, 1 out keeps the
    // count at 2, yet widthChanged still leads to InitProcessing. Going from 1 in, 2 out to 2 in,
    // 2 out changes neither, so nothing is prepared again.
    const int count = std::max(inputs, outputs);
    if (count != processingChannelCount || widthChanged) {
        processingChannelCount = count;
        InitProcessing();
    }
}

// ---- defaults ----

TwString TwAudioPlugin::GetGlobalConfigurationPath() {
    TwString folder = GetModuleDataFolder();
    // An empty result means there is no place for the file; LoadGlobalConfiguration and
    // SaveGlobalConfiguration both test for it. It also keeps the index of the last character
    // below valid.
    if (folder.IsEmpty()) {
        return TwString();
    }
    // "/data" and "/data/" both give "/data/GlobalConfiguration.xml".
    if (folder[folder.GetLength() - 1] != u'/') {
        folder.Append("/");
    }
    folder.Append("GlobalConfiguration.xml");
    return folder;
}

void TwAudioPlugin::LoadGlobalConfiguration(TwXMLItem& item) {
    // Emptied and named before anything can return, so callers get a usable "Configuration" item
    // even without a folder or a file.
    item.ClearContent();
    item.name = "Configuration";
    const TwString path = GetGlobalConfigurationPath();
    if (path.IsEmpty()) {
        return;
    }
    // A damaged file is reported and reads as empty; the next save keeps it beside the new file.
    if (LoadDocumentFile(path, item) != TwDocumentFileState::Loaded) {
        // Drops whatever the unsuccessful load left in the item, its name included.
        item.ClearContent();
        item.name = "Configuration";
    }
}

void TwAudioPlugin::SaveGlobalConfiguration(TwXMLItem& item) {
    const TwString path = GetGlobalConfigurationPath();
    if (path.IsEmpty()) {
        // Loading passes over a missing folder, but saving throws, since the settings would be
        // lost unnoticed. The callers in this file run inside TwGuardEntry.
        TwThrow("No data folder.");
    }
    item.name = "Configuration";
    SaveDocumentFile(item, path);
}

void TwAudioPlugin::SetDefaultSettingsToCurrent() {
    TwGuardEntry("TwAudioPlugin::SetDefaultSettingsToCurrent", [&] {
        TwXMLItem configuration;
        // The whole file is read, changed and written back, so the entries of other settings
        // survive. The editor size and mode setters work the same way.
        LoadGlobalConfiguration(configuration);
        TwXMLItem settings("Settings");
        TwStoreContext context(true, &settings);
        // Store writes the current state into the local item, which StoreDefaultSettings then
        // enters into the configuration.
        Store(context);
        StoreDefaultSettings(configuration, settings);
        SaveGlobalConfiguration(configuration);
    });
}

bool TwAudioPlugin::LoadDefaultSettings() {
    return TwGuardEntry(
        "TwAudioPlugin::LoadDefaultSettings",
        [&] {
            TwXMLItem configuration;
            LoadGlobalConfiguration(configuration);
            TwXMLItem settings;
            // Without stored defaults Store is not called, so the current state stays as it is.
            if (!ReadDefaultSettings(configuration, settings)) {
                return false;
            }
            TwStoreContext context(false, &settings);
            Store(context);
            return true;
        },
        false);
}

namespace {

TwString DefaultSizeAttribute(const TwString& pluginName) {
    // Works on a copy, so the plug-in's name is unchanged. "My Effect" gives
    // "DefaultSizeMyEffect": an XML attribute name cannot contain spaces. Reading and writing both
    // build the name here and so agree on it.
    TwString compact = pluginName;
    compact.RemoveWhitespace();
    return ConcatLiteral("DefaultSize", compact);
}

} // namespace

TwEditorSize TwAudioPlugin::GetDefaultEditorSize() {
    return TwGuardEntry(
        "TwAudioPlugin::GetDefaultEditorSize",
        [&] {
            TwXMLItem configuration;
            LoadGlobalConfiguration(configuration);
            // The attribute belongs to the local configuration, so its value is read before that
            // goes out of scope.
            const TwAttribute* attribute = configuration.FindAttribute(DefaultSizeAttribute(name));
            TwEditorSize size;
            if (attribute == nullptr) {
                return size;
            }
            // "800,600" matches the first pattern and "800;600" the second. A value that fits
            // neither leaves the size as constructed, just like a missing attribute.
            for (const char* pattern : {"{0},{1}", "{0};{1}"}) {
                TwFormatReader reader(pattern, attribute->value);
                if (reader.GetFound() < 2) {
                    continue;
                }
                double width = 0.0;
                double height = 0.0;
                reader >> width >> height;
                // Each side is limited by itself: "-5,600" gives a width of 0 and a height of 600.
                size.width = ToEditorDimension(width);
                size.height = ToEditorDimension(height);
                break;
            }
            return size;
        },
        TwEditorSize());
}

void TwAudioPlugin::SetDefaultEditorSize(const TwEditorSize& size) {
    TwGuardEntry("TwAudioPlugin::SetDefaultEditorSize", [&] {
        TwXMLItem configuration;
        LoadGlobalConfiguration(configuration);
        // Written with a comma, which GetDefaultEditorSize tries first.
        configuration.SetAttribute(DefaultSizeAttribute(name),
                                   TwFormat::Format("{0.6},{1.6}", static_cast<double>(size.width),
                                                    static_cast<double>(size.height)));
        SaveGlobalConfiguration(configuration);
    });
}

int TwAudioPlugin::GetEditorMode() {
    return TwGuardEntry(
        "TwAudioPlugin::GetEditorMode",
        [&] {
            TwXMLItem configuration;
            LoadGlobalConfiguration(configuration);
            const TwAttribute* attribute = configuration.FindAttribute("EditorMode");
            // A missing attribute gives the plug-in's own default, whereas a name not in the table
            // gives mode 0, "Sliders".
            if (attribute == nullptr) {
                return defaultEditorMode;
            }
            for (int mode = 0; mode < EditorModeNameCount; ++mode) {
                if (TwString::Compare(attribute->value, EditorModeNames[mode]) == 0) {
                    return mode;
                }
            }
            return 0;
        },
        defaultEditorMode);
}

void TwAudioPlugin::SetEditorMode(int mode) {
    // Refused before the file is read or written; the check also keeps the index into the names
    // valid.
    if (mode < 0 || mode >= EditorModeNameCount) {
        return;
    }
    TwGuardEntry("TwAudioPlugin::SetEditorMode", [&] {
        TwXMLItem configuration;
        LoadGlobalConfiguration(configuration);
        // The name is stored, not the number: reordering the table keeps the meaning of saved
        // files, but renaming an entry makes files with the old name read as mode 0.
        configuration.SetAttribute("EditorMode", EditorModeNames[mode]);
        SaveGlobalConfiguration(configuration);
    });
}

bool TwAudioPlugin::LoadPresetsFile(const TwString& path) {
    return TwGuardEntry(
        "TwAudioPlugin::LoadPresetsFile",
        [&] {
            // Only a whole document replaces the list: a file cut short is reported as damaged
            // and its leading presets are not taken for the full list.
            auto document = std::make_unique<TwXMLItem>();
            if (LoadDocumentFile(path, *document) != TwDocumentFileState::Loaded) {
                return false;
            }
            // Collected separately, so the current presets stay untouched until the new document
            // has been loaded and searched.
            TwList<TwXMLItem*> list;
            CollectPresets(*document, list);
            // The old pointers must go before presetsDocument is replaced below, because that
            // deletes the items they point to. The new ones stay valid, as only ownership of their
            // document moves.
            presetList.Clear();
            for (TwXMLItem* item : list) {
                presetList.Add(item);
            }
            presetsDocument = std::move(document);
            return true;
        },
        false);
}

// Cuts the channel names to the given counts and sets two channels per bus. It does not call
// InitProcessing, nor does it change the processed or valid channel counts.
void TwAudioPlugin::NarrowToStereoBuses(int inputChannels, int outputChannels) {
    inputChannelNames.Truncate(inputChannels);
    outputChannelNames.Truncate(outputChannels);
    channelsPerBus = 2;
}
