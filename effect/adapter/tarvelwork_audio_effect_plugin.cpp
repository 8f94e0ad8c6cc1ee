// The maker's plug-in class: creation, program slots' initial filling, upsampling selector,
// stored additions to the state, style set-up and instance creation.
#include "effect/adapter/tarvelwork_audio_effect_plugin.h"

#include "effect/adapter/state_document.h"
#include "foundation/core/exception.h"
#include "foundation/core/report.h"
#include "foundation/string/conversion.h"
#include "plugin/editor_hosting.h"
#include "plugin/plugin.h"
#include "xml/store_context.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <new>

namespace {

// Extends the adapter with an upsampling choice, stored program slots and an editor style.
// TwCreateDeliverablePluginInstance constructs the plug-in, and TwInitializeDeliverablePlugin
// hands it out only after Initialize succeeded. Store lets the adapter do its part first and then
// writes or reads the additions in the same item. The deliverable's flags decide which parts
// exist: without upsampling there is no selector, and without programSlots the slots are neither
// filled nor stored. The style hook is shared by the whole process and is consulted each time the
// windows are initialized.
std::atomic<TwConfigureStyleFunction> configureStyleHook{nullptr};

constexpr const char* Vendor = "Tarvelwork";

// Numbers start at 0, so slot 3 is "Preset3". Saving and loading both use this name; changing it
// would leave the slots of stored documents unread.
TwString PresetSlotName(int slot) {
    return ConcatLiteral("Preset", Int64ToString(slot));
}

// A whole decimal attribute; false when missing or not a number.
bool ReadInteger(const TwXMLItem& item, const char* name, std::int64_t& value) {
    const TwAttribute* attribute = item.FindAttribute(TwString(name));
    // The strict parser refuses a text such as "4x" instead of reading it as 4.
    return attribute != nullptr && TwParseStateInteger(attribute->value, value);
}

} // namespace

void TwSetConfigureStyleHook(TwConfigureStyleFunction function) noexcept {
    // Null removes the hook. The release store pairs with the acquire load in InitializeTwWindows.
    configureStyleHook.store(function, std::memory_order_release);
}

// ---- small members ----

void TwTarvelworkAudioEffectPlugin::TwShellWindowSlot::Release() noexcept {
    // A window that is not owned is only forgotten. The pointer is cleared in both cases, so a
    // second Release has nothing left to delete.
    if (owned) {
        delete window;
    }
    window = nullptr;
}

void TwTarvelworkAudioEffectPlugin::TwSpecialEventTarget::OnUpsamplingChange(
    const TwOnNotifyParams& params) {
    (void)params;
    TwGuardEntry("TwSpecialEventTarget::OnUpsamplingChange", [&] {
        // The factor is applied before the refresh, so the editor draws the state after the
        // change. The change counts without an editor too.
        plugin.UpdateUpsamplingFactor();
        if (plugin.GetEditor() != nullptr) {
            plugin.RefreshEditor();
        }
    });
}

// ---- construction and destruction ----

TwTarvelworkAudioEffectPlugin::TwTarvelworkAudioEffectPlugin(const TwDeliverableInfo& info)
    : TwAudioEffectPluginToAudioPluginAdapter(TwMakeDeliverableFeatures(info)), deliverable(info),
      specialEventTarget(*this) {
    // The selector exists only with upsampling; code elsewhere must test the pointer and take a
    // missing selector as factor 1.
    if (deliverable.upsampling) {
        upsamplingSelector = std::make_unique<UpsamplingSelector>();
        upsamplingSelector->min = MinimumUpsampling;
        upsamplingSelector->max = MaximumUpsampling;
        upsamplingSelector->defaultValue = MinimumUpsampling;
        upsamplingSelector->SetValue(MinimumUpsampling);
        upsamplingSelector->format = TwString("{0}x");
    }
    wantsHostTime = false;
    defaultEditorMode = TwEditorModeKnobs;
    upsamplingFactor = upsamplingSelector ? upsamplingSelector->GetValue() : 1;
}

TwTarvelworkAudioEffectPlugin::~TwTarvelworkAudioEffectPlugin() {
    // Its passes reach ApplyPendingProgramChange of this class.
    StopDeferredWork();
    // Released in the body, because the members and the adapter base are still whole here and are
    // destroyed only after it ends.
    settingsWindow.Release();
    abcdEditor.Release();
    shellWindow.Release();
    // The style document, bitmap, selector, event target and the adapter part follow as members.
}

// ---- creation ----

bool TwTarvelworkAudioEffectPlugin::Initialize(const TwString& pluginName,
                                               const TwString& pluginVendor,
                                               TwPluginInterfaceFunction interfaceFunction,
                                               const TwEditorSize& size) {
    return TwGuardEntry(
        "TwTarvelworkAudioEffectPlugin::Initialize",
        [&] {
            // The slots are filled from the initialized plug-in's settings, so nothing below may
            // run before the adapter has succeeded.
            if (!TwAudioEffectPluginToAudioPluginAdapter::Initialize(pluginName, pluginVendor,
                                                                     interfaceFunction, size)) {
                return false;
            }
            if (!deliverable.programSlots) {
                return true;
            }
            currentProgramSlot = 0;
            requestedProgramSlot = 0;
            // -1 means that no slot was left yet; TwSelectPreviousProgramSlot then goes to slot B.
            previousProgramSlot = -1;
            TwStoreContext context(true, &programSlots[0]);
            // StoreSettings, not Store, is used here: a slot holds settings only, without bypass,
            // channel mode or slots nested inside it.
            StoreSettings(context);
            // The other slots start as copies of the first, so the first switch to one of them
            // loads the initial settings and not an empty item.
            for (int slot = 1; slot < ProgramSlotCount; ++slot) {
                programSlots[slot].Assign(programSlots[0]);
            }
            return true;
        },
        false);
}

// ---- MIDI program change ----

void TwTarvelworkAudioEffectPlugin::ProcessProgramChange(int offset, double time, int channel,
                                                         int program) {
    // Switching slots loads a stored state: the GUI side does it (ProcessUpdate).
    TwAudioEffectPluginToAudioPluginAdapter::ProcessProgramChange(offset, time, channel, program);
}

void TwTarvelworkAudioEffectPlugin::ApplyPendingProgramChange(bool tellHost) {
    if (deliverable.programSlots) {
        TwAudioEffectPluginToAudioPluginAdapter::ApplyPendingProgramChange(tellHost);
        return;
    }
    // The values are not used; taking the recorded change is what keeps it from staying pending.
    int channel = 0;
    int program = 0;
    (void)TakePendingProgramChange(channel, program);
}

void TwTarvelworkAudioEffectPlugin::ProcessUpdate() {
    if (deliverable.programSlots) {
        TwAudioEffectPluginToAudioPluginAdapter::ProcessUpdate();
        return;
    }
    TwGuardEntry("TwTarvelworkAudioEffectPlugin::ProcessUpdate", [&] {
        // No slots to switch to: a recorded program change is dropped.
        int channel = 0;
        int program = 0;
        (void)TakePendingProgramChange(channel, program);
        // The adapter's ProcessUpdate is not called on this path, so the effect's own update is
        // run here, and only while an editor exists.
        if (GetEditor() != nullptr && GetEffect() != nullptr) {
            GetEffect()->ProcessUpdate();
        }
    });
}

// ---- state ----

void TwTarvelworkAudioEffectPlugin::Store(TwStoreContext& context) {
    TwGuardEntry("Store", [&] {
        // Must run first: when storing, the adapter deletes all sub-elements of the item, which
        // would include slot elements added before it.
        TwAudioEffectPluginToAudioPluginAdapter::Store(context);
        if (context.item == nullptr) {
            return;
        }
        TwXMLItem& item = *context.item;
        if (upsamplingSelector) {
            if (context.storing) {
                item.SetAttributeInt("upsampling", upsamplingSelector->GetValue());
                item.SetAttribute("hqupsampling", Int64ToString(highQualityResampling ? 1 : 0));
            } else {
                std::int64_t number = 0;
                // A value outside the selector's range keeps the current one.
                if (ReadInteger(item, "upsampling", number) && number >= MinimumUpsampling &&
                    number <= MaximumUpsampling) {
                    upsamplingSelector->SetValue(static_cast<int>(number));
                }
                bool highQuality = highQualityResampling;
                // Three cases: a missing attribute turns high quality on, a number sets it by
                // being non-zero, and a malformed text keeps the current flag.
                if (item.FindAttribute(TwString("hqupsampling")) == nullptr) {
                    highQuality = true;
                } else if (ReadInteger(item, "hqupsampling", number)) {
                    highQuality = number != 0;
                }
                // Comes after the selector has its loaded value, because the factor is read from
                // there. It also runs when neither attribute was present.
                UpdateUpsamplingFactor(highQuality);
            }
        }
        if (!deliverable.programSlots) {
            return;
        }
        if (context.storing) {
            item.SetAttributeInt("PresetIndex", currentProgramSlot);
            for (int slot = 0; slot < ProgramSlotCount; ++slot) {
                const TwString slotName = PresetSlotName(slot);
                // Removed for the current slot as well, which then gets no element of its own,
                // since its settings are the live ones already written to the root. With slot 2
                // current, Preset0, Preset1 and Preset3 to Preset7 are written.
                item.RemoveSubItems(slotName);
                if (slot == currentProgramSlot) {
                    continue;
                }
                TwXMLItem* stored = item.AddSubItem(slotName);
                stored->Assign(programSlots[slot]);
                // Set after Assign, so that the element carries the name loading looks for,
                // whatever the slot's item was called.
                stored->name = slotName;
            }
            return;
        }
        std::int64_t number = 0;
        if (ReadInteger(item, "PresetIndex", number) && number >= 0 && number < ProgramSlotCount) {
            currentProgramSlot = static_cast<int>(number);
            // Both indices move together; otherwise the next OnChangePreset would take the
            // difference for a request and switch slots. The adapter has already loaded this
            // slot's settings from the root.
            requestedProgramSlot = currentProgramSlot;
        }
        for (int slot = 0; slot < ProgramSlotCount; ++slot) {
            // The current slot's item is not needed from the document: OnChangePreset refills it
            // from the live settings when the slot is left.
            if (slot == currentProgramSlot) {
                continue;
            }
            // A slot without an element keeps what it held before the load.
            if (const TwXMLItem* stored = item.FindSubItem(PresetSlotName(slot))) {
                programSlots[slot].Assign(*stored);
            }
        }
    });
}

void TwTarvelworkAudioEffectPlugin::UpdateUpsamplingFactor() {
    // Applies the selector's value and leaves the quality flag as it is.
    UpdateUpsamplingFactor(highQualityResampling);
}

void TwTarvelworkAudioEffectPlugin::UpdateUpsamplingFactor(bool highQuality) {
    // The flag goes through its setter, which re-prepares processing when it changes.
    SetHighQualityResampling(highQuality);
    const int factor = upsamplingSelector ? upsamplingSelector->GetValue() : 1;
    SetUpsamplingFactor(std::clamp(factor, MinimumUpsampling, MaximumUpsampling));
}

// ---- editor shell ----

void TwTarvelworkAudioEffectPlugin::FillDefaultStyleConfiguration(TwXMLItem& item) {
    // The item may still hold a style from an earlier call, so it is emptied before the defaults
    // go in.
    item.ClearContent();
    item.name = TwString("Style");
    item.SetAttribute("Style", "Default (light)");
    item.SetAttribute("maincolor0", "F9A002B6");
    item.SetAttribute("maincolor1", "F9A002FF");
    item.SetAttribute("maincolor2", "E7DE81DC");
    item.SetAttribute("maincolor3", "2CE312FF");
}

// Every path fills styleConfiguration: the file's content if it can be read and is not empty,
// otherwise the built-in default. A missing data folder, a load that throws and an empty result
// all lead to that default.
void TwTarvelworkAudioEffectPlugin::LoadStyleConfiguration() {
    const TwString folder = GetDataFolder();
    if (folder.IsEmpty()) {
        FillDefaultStyleConfiguration(styleConfiguration);
        return;
    }
    TwString path = folder;
    path.AppendLiteral("/");
    path.AppendLiteral(TwStyleConfigurationFileName);
    // Read into a scratch item, so that a broken file leaves nothing half-read behind.
    TwXMLItem read;
    try {
        read.LoadFromFile(path);
    } catch (const TwException&) {
        FillDefaultStyleConfiguration(styleConfiguration);
        return;
    }
    // Covers a load that ends without an exception but delivers no name, attribute or sub-element.
    if (read.name.IsEmpty() && read.GetAttributeCount() == 0 && read.GetSubItemCount() == 0) {
        FillDefaultStyleConfiguration(styleConfiguration);
        return;
    }
    styleConfiguration.Assign(read);
}

bool TwTarvelworkAudioEffectPlugin::InitializeTwWindows() {
    return TwGuardEntry(
        "TwTarvelworkAudioEffectPlugin::InitializeTwWindows",
        [&] {
            // The order matters: the style is loaded, the hook receives it, and only then does the
            // adapter initialize the windows, so they are set up after the style is in place.
            LoadStyleConfiguration();
            if (const TwConfigureStyleFunction configure =
                    configureStyleHook.load(std::memory_order_acquire)) {
                configure(styleConfiguration);
            }
            return TwAudioEffectPluginToAudioPluginAdapter::InitializeTwWindows();
        },
        false);
}

void TwTarvelworkAudioEffectPlugin::CreateEditorContents() {
    // Adds only a guard with its own entry name around the adapter's work.
    TwGuardEntry("Main CreateEditorContents",
                 [&] { TwAudioEffectPluginToAudioPluginAdapter::CreateEditorContents(); });
}

// ---- instance creation ----

TwTarvelworkAudioEffectPlugin*
TwInitializeDeliverablePlugin(std::unique_ptr<TwTarvelworkAudioEffectPlugin> plugin,
                              const TwDeliverableInfo& deliverable,
                              TwPluginInterfaceFunction function) noexcept {
    return TwGuardEntry(
        "TwCreatePluginInstance",
        [&]() -> TwTarvelworkAudioEffectPlugin* {
            // Null arrives here when the nothrow allocation in TwCreateDeliverablePluginInstance
            // fails.
            if (!plugin) {
                return nullptr;
            }
            const TwEditorSize size{deliverable.editorWidth, deliverable.editorHeight};
            // A plug-in without its effect is of no use to a host: the entry reports it.
            if (!plugin->Initialize(TwString(deliverable.name), TwString(Vendor), function, size)) {
                // The unique_ptr still owns the plug-in, so returning here destroys it.
                return nullptr;
            }
            // From here on the caller owns the plug-in and has to delete it.
            return plugin.release();
        },
        static_cast<TwTarvelworkAudioEffectPlugin*>(nullptr));
}

TwAudioPlugin* TwCreateDeliverablePluginInstance(const TwDeliverableInfo& deliverable,
                                                 TwPluginInterfaceFunction function) noexcept {
    return TwInitializeDeliverablePlugin(std::unique_ptr<TwTarvelworkAudioEffectPlugin>(
                                             new (std::nothrow)
                                                 TwTarvelworkAudioEffectPlugin(deliverable)),
                                         deliverable, function);
}
