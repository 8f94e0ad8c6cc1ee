// The pop-up menus of the effect editor shell: the settings menu of the caption, the channel-mode
// menu and a multiparameter's learn menu. Each is built anew on every request and kept by the
// control it was opened for (under its own tag), which deletes the previous one and deletes the
// last one with itself. GUI thread.
#pragma once

#include "effect/adapter/audio_effect_plugin_adapter.h"

#include <cstdint>

class TwControl;
class TwMenu;

// The tags under which the anchor control keeps the shell's menus ("TwSM", "TwCM", "TwLM").
inline constexpr std::int32_t TwSettingsMenuTag = 0x5477534d;
inline constexpr std::int32_t TwChannelModeMenuTag = 0x5477434d;
inline constexpr std::int32_t TwLearnMenuTag = 0x54774c4d;

// The settings menu's command values, as the editor's command handler receives them
// (TwAudioEffectPluginToAudioPluginAdapter::ExecuteMenuCommand).
enum TwSettingsCommand : int {
    TwCommandMIDISettings = 0,
    TwCommandStyle = 1,
    TwCommandHome = 10,
    TwCommandContactSupport = 11,
    TwCommandMailSupport = 12,
    TwCommandTutorials = 13,
    TwCommandCheckUpdates = 15,
    TwCommandSettings = 20,
    TwCommandDefaultSize = 21,
    TwCommandDefaultSettings = 22,
    TwCommandEditorModeSliders = 30,
    TwCommandEditorModeKnobs = 31,
};

// The maker's addresses the "Home" and "Mail support" items name (the command handler opens
// them), and the online preset exchange page on the maker's server.
inline constexpr const char* TwMakerWebSite = "https://www.tarvelwork.com";
inline constexpr const char* TwMakerSupportAddress = "support@tarvelwork.com";
inline constexpr const char* TwOnlineExchangePage = "/twonlinepresetexchange.php";

// The settings menu's items in order: the plug-in-wide functions with the editor mode's check
// marks. "Set default editor size" only when the editor can be resized; the tuner's adapter (no
// MIDI handling) has neither "Settings" nor "MIDI settings".
void TwFillSettingsMenu(TwMenu& menu, TwAudioEffectPluginToAudioPluginAdapter& adapter,
                        bool resizableEditor);
// Opens the settings menu for the anchor (the settings caption button); the editor is resizable
// when the anchor's root control is. A choice goes to adapter.ExecuteMenuCommand; a menu closed
// without a choice sends nothing. A TwException while building shows an error box over the
// anchor's root.
void ShowSettingsMenu(TwAudioEffectPluginToAudioPluginAdapter& adapter, TwControl& anchor);

// One item per channel mode (value = mode, rich text "<p><b>name</b><p>description"); a choice
// switches the mode through TwApplyChannelMode.
void ShowChannelModeMenu(TwAudioEffectPluginToAudioPluginAdapter& adapter, TwControl& anchor);
// Under the editor lock and then the processing lock: the channel mode, the latency queue
// cleared, processing prepared again; afterwards the caption button shows the mode's short name.
// A mode outside 0 to 7 changes nothing.
void TwApplyChannelMode(TwAudioEffectPluginToAudioPluginAdapter& adapter, int mode);

// The learn menu of a multiparameter ("Learn" value 0, "Clear & Learn" value 1) for the clicked
// control. While the multiparameter learns the click ends learning instead and shows no menu.
void ShowLearnMenu(TwAudioEffectPluginToAudioPluginAdapter& adapter, int multiParameter,
                   TwControl& anchor);
// The learn menu's choice: 0 keeps the targets, 1 keeps only the first; both start recording
// under the multiparameter lock and refresh the editor's multiparameter display. Other values do
// nothing.
void TwStartMultiParameterLearning(TwAudioEffectPluginToAudioPluginAdapter& adapter,
                                   int multiParameter, int choice);
