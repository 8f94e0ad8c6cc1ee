// The editor frame around an effect's controls: the caption text with the plug-in's version, the
// caption buttons (preset bar, Bypass, channel mode, settings, Random) and the bottom bar (the
// upsampling switcher, the presets selector "A" to "H", A/B, morph, copy and paste). GUI thread.
#pragma once

#include "effect/adapter/audio_effect_plugin_adapter.h"
#include "foundation/event/event.h"
#include "xml/xml_item.h"

#include <cstdint>

class TwButton;
class TwCaptionButton;
class TwContainer;
class TwControl;
class TwSelector;
class TwSwitcher;
class TwWindow;

// The plug-in's preset operations as its preset manager calls them: a preset is stored under the
// name the user gives (SavePresetSettings) and loaded with every value sent to the host.
template <>
struct TwPresetOperations<TwAudioEffectPluginToAudioPluginAdapter> {
    static bool GetPresetContent(TwAudioEffectPluginToAudioPluginAdapter&, TwXMLItem& preset,
                                 TwContentRef& content, TwControl*) {
        return TwDefaultPresetContent(preset, content);
    }
    static bool StorePreset(TwAudioEffectPluginToAudioPluginAdapter& plugin, TwXMLItem& preset,
                            int presetCount, TwControl* parent, bool replacing);
    static bool LoadPreset(TwAudioEffectPluginToAudioPluginAdapter& plugin, TwXMLItem& preset,
                           TwControl*) {
        return plugin.LoadPresetSettings(preset);
    }
};

// Names of the frame's controls and caption buttons.
inline constexpr const char* TwChannelModeButtonName = "ChannelMode";
inline constexpr const char* TwSettingsButtonName = "settings";
inline constexpr const char* TwRandomButtonName = "random";
inline constexpr const char* TwBottomBarName = "container";
inline constexpr const char* TwUpsamplingSwitcherName = "upsampling";
inline constexpr const char* TwPresetsSelectorName = "presets";
inline constexpr const char* TwSwitchABButtonName = "AH";
inline constexpr const char* TwMorphButtonName = "Morph";
inline constexpr const char* TwCopyButtonName = "copy";
inline constexpr const char* TwPasteButtonName = "paste";
// The version every deliverable shows after its name in the caption.
inline constexpr const char* TwEditorVersionText = "6.00";

// What outlives one build of the frame: the editor's bypass cell, which the Bypass caption button
// shows, and the settings from before the last randomisation.
struct TwEditorFrameState {
    std::uint8_t bypass = 0;
    TwXMLItem undoCopy;
    bool undoAvailable = false;
};

// Which parts a plug-in's frame has (from its deliverable's row; a plain adapter has the caption
// buttons and the bottom bar without upsampling or Random).
struct TwEditorFrameFeatures {
    bool presetBar = true;
    bool channelMode = true;
    bool bottomBar = true;
    bool upsampling = false;
    bool random = false;
};
TwEditorFrameFeatures TwGetEditorFrameFeatures(TwAudioEffectPluginToAudioPluginAdapter& plugin);

// One build of the frame in the editor's top window; the controls belong to the window, the
// frame connects their handlers and is deleted before they are.
class TwEditorFrame : public TwEventTarget {
public:
    TwEditorFrame(TwAudioEffectPluginToAudioPluginAdapter& plugin, TwWindow& window,
                  TwEditorFrameState& state);
    ~TwEditorFrame() override;
    TwEditorFrame(const TwEditorFrame&) = delete;
    TwEditorFrame& operator=(const TwEditorFrame&) = delete;

    // Before the contents: the plain caption, the preset bar and the Bypass caption button.
    void BuildCaption();
    // After the contents: the caption text with the version, the channel-mode, settings and
    // Random caption buttons and the bottom bar (its layout placed first, so the bar takes the
    // bottom band before anything else is placed).
    void BuildFrame();

    // The Bypass caption button follows the plug-in's bypass; true when it changed.
    bool FollowBypass();
    // The channel-mode button's text; false without the button.
    bool GetChannelModeCaption(TwString& caption) const;
    void SetChannelModeCaption(const TwString& caption);
    // The presets selector shows the requested program slot again.
    void RefreshPresetsSelector();

    // ---- the handlers (also the commands' entries for tests) ----
    void OnBypass(const TwOnItemParams<TwCaptionButton*>& params);
    void OnChannelModeButton(const TwOnItemParams<TwCaptionButton*>& params);
    void OnSettingsButton(const TwOnItemParams<TwCaptionButton*>& params);
    // Shift: back to the settings from before the last randomisation (once); otherwise the
    // settings are kept for that and randomised fully, or by 0.1 with Ctrl.
    void OnRandomButton(const TwOnItemParams<TwCaptionButton*>& params);
    void Randomize(bool slightly, bool undo);
    void OnUpsamplingChange(const TwOnNotifyParams& params);
    void OnPresetSelected(const TwOnNotifyParams& params);
    // The previous slot, or "B" when there is none, through the selector.
    void OnSwitchAB(const TwOnClickParams& params);
    void OnPresetMorph(const TwOnClickParams& params);
    // The settings as XML on the clipboard under the plug-in's name; paste loads them into the
    // current slot and drops a TwException (no data, no XML, settings that do not load).
    void OnCopySettings(const TwOnClickParams& params);
    void OnPasteSettings(const TwOnClickParams& params);

    TwCaptionButton* GetBypassButton() const noexcept { return bypassButton; }
    TwCaptionButton* GetChannelModeButton() const noexcept { return channelModeButton; }
    TwCaptionButton* GetSettingsButton() const noexcept { return settingsButton; }
    TwCaptionButton* GetRandomButton() const noexcept { return randomButton; }
    TwSwitcher* GetUpsamplingSwitcher() const noexcept { return upsamplingSwitcher; }
    TwSelector* GetPresetsSelector() const noexcept { return presetsSelector; }
    TwContainer* GetBottomBar() const noexcept { return bottomBar; }

private:
    TwCaptionButton*
    AddCaptionButton(const char* name, const TwString& text, const char* help,
                     void (TwEditorFrame::*handler)(const TwOnItemParams<TwCaptionButton*>&));
    void BuildBottomBar();

    TwAudioEffectPluginToAudioPluginAdapter& plugin;
    TwWindow& window;
    TwEditorFrameState& state;
    TwEditorFrameFeatures features;
    TwCaptionButton* bypassButton = nullptr;
    TwCaptionButton* channelModeButton = nullptr;
    TwCaptionButton* settingsButton = nullptr;
    TwCaptionButton* randomButton = nullptr;
    TwContainer* bottomBar = nullptr;
    TwSwitcher* upsamplingSwitcher = nullptr;
    TwSelector* presetsSelector = nullptr;
};

// The caption button record called name among the control's caption buttons; null when none is.
TwCaptionButton* TwFindCaptionButton(TwControl& control, const char* name);
// Fires the record's click as the caption's button does (toggling a switchable one first).
void TwClickCaptionButton(TwCaptionButton& button);
