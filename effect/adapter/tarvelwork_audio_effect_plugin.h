// TwTarvelworkAudioEffectPlugin, the plug-in object every deliverable creates for one instance,
// and TwCreateDeliverablePluginInstance, which builds it from the deliverable's row.
#pragma once

#include "effect/adapter/audio_effect_plugin_adapter.h"
#include "effect/adapter/deliverables.h"
#include "foundation/event/event.h"
#include "xml/values/value_number.h"
#include "xml/xml_item.h"

#include <memory>

// The editor shell's style set-up: the seam through which the textured style's configuration
// operation (styles/, above this folder) receives the configuration document. With no hook
// registered the document is read, and nothing more.
using TwConfigureStyleFunction = void (*)(const TwXMLItem& configuration);
void TwSetConfigureStyleHook(TwConfigureStyleFunction function) noexcept;

// File in the plug-in's data folder that holds the style configuration.
inline constexpr const char* TwStyleConfigurationFileName = "Style.cfg";

class TwTarvelworkAudioEffectPlugin : public TwAudioEffectPluginToAudioPluginAdapter {
public:
    // Windows of the editor shell, defined with it.
    class SettingsWindow;
    class ABCDEditor;

    // Knows its plug-in; the upsampling selector's control calls OnUpsamplingChange.
    class TwSpecialEventTarget : public TwEventTarget {
    public:
        explicit TwSpecialEventTarget(TwTarvelworkAudioEffectPlugin& owner) noexcept
            : plugin(owner) {}
        // Applies the selector's factor, then repaints an open editor. Never throws (GUI thread).
        void OnUpsamplingChange(const TwOnNotifyParams& params);

        TwTarvelworkAudioEffectPlugin& plugin;
    };

    // A window of the editor shell the plug-in keeps: deleted with the plug-in when owned.
    struct TwShellWindowSlot {
        TwObject* window = nullptr;
        bool owned = true;
        // Deletes an owned window; the slot is empty afterwards.
        void Release() noexcept;
    };

    using UpsamplingSelector = TwValueNumber<int, int, 1, 0>;
    static constexpr int MinimumUpsampling = 1;
    static constexpr int MaximumUpsampling = 16;

    // The adapter with the deliverable's features; the selector (builds with upsampling); no
    // host time information; default editor mode "Knobs"; upsampling factor 1. The record is
    // borrowed (one of TwDeliverables, which live for the whole process).
    explicit TwTarvelworkAudioEffectPlugin(const TwDeliverableInfo& deliverable);
    ~TwTarvelworkAudioEffectPlugin() override;

    // The creation step (host thread, once): the adapter's Initialize, then, in builds with
    // program slots, slot indexes 0, 0, -1 and all eight slots holding the initial settings.
    // Never throws; false when the effect could not be created.
    bool Initialize(const TwString& pluginName, const TwString& pluginVendor,
                    TwPluginInterfaceFunction interfaceFunction, const TwEditorSize& editorSize);

    // Audio thread: the base handling only, which records the program for the GUI side
    // (ProcessUpdate switches to slot program mod 8). Allocates nothing.
    void ProcessProgramChange(int offset, double time, int channel, int program) override;
    // GUI side. Builds without program slots drop a recorded program change.
    void ProcessUpdate() override;
    // Builds without program slots drop a recorded program change here too.
    void ApplyPendingProgramChange(bool tellHost) override;
    // The adapter's state, then "upsampling", "hqupsampling", "PresetIndex" and "Preset0" to
    // "Preset7" (the current slot's is not written). Never throws.
    void Store(TwStoreContext& context) override;
    // Reads the style configuration, configures the style (hook), makes the window system.
    // False when no window system can be made. Never throws.
    bool InitializeTwWindows() override;
    // The editor shell and the effect's controls; an exception is reported, never passed on.
    void CreateEditorContents() override;

    // Applies the selector's factor with the current resampling quality, or with the given one;
    // re-prepares processing when either changed (editor and processing locks; GUI thread).
    void UpdateUpsamplingFactor();
    void UpdateUpsamplingFactor(bool highQuality);
    // Fills styleConfiguration from "Style.cfg" of the data folder, or with the defaults when
    // there is no data folder or the file cannot be read or holds no element.
    void LoadStyleConfiguration();
    // The default style configuration: element "Style" with the style name and four colours.
    static void FillDefaultStyleConfiguration(TwXMLItem& item);

    const TwDeliverableInfo& GetDeliverable() const noexcept { return deliverable; }
    UpsamplingSelector* GetUpsamplingSelector() const noexcept { return upsamplingSelector.get(); }

    // ---- the deliverable's row, the selector and the editor shell's state ----

    const TwDeliverableInfo& deliverable;
    TwSpecialEventTarget specialEventTarget;
    // Value 1 in 1..16, text "{0}x"; null in builds without upsampling.
    std::unique_ptr<UpsamplingSelector> upsamplingSelector;
    TwXMLItem styleConfiguration;
    TwShellWindowSlot settingsWindow;
    TwShellWindowSlot abcdEditor;
    TwShellWindowSlot shellWindow;
};

// Builds one plug-in instance of the deliverable: constructs the plug-in and runs its Initialize
// with the record's name, the vendor "Tarvelwork", the interface function and the record's editor
// size. Null when the object cannot be made or its effect cannot be created. Never throws.
TwAudioPlugin* TwCreateDeliverablePluginInstance(const TwDeliverableInfo& deliverable,
                                                 TwPluginInterfaceFunction function) noexcept;
// The same for a plug-in object a build made itself (a subclass with further members): runs its
// Initialize as above and hands it back, or deletes it and answers null. Never throws.
TwTarvelworkAudioEffectPlugin*
TwInitializeDeliverablePlugin(std::unique_ptr<TwTarvelworkAudioEffectPlugin> plugin,
                              const TwDeliverableInfo& deliverable,
                              TwPluginInterfaceFunction function) noexcept;
