// The editor frame: caption buttons, bottom bar and their handlers.
#include "effect/editor/editor_frame.h"

#include "controls/basic/button.h"
#include "controls/basic/static_controls.h"
#include "controls/core/caption_button.h"
#include "controls/core/top_window.h"
#include "controls/layouts/side_layout.h"
#include "controls/presets/preset_bar.h"
#include "controls/value/selector.h"
#include "controls/value/switcher.h"
#include "effect/adapter/tarvelwork_audio_effect_plugin.h"
#include "effect/editor/editor_commands.h"
#include "effect/editor/windows/shell_menus.h"
#include "foundation/core/exception.h"
#include "foundation/core/report.h"
#include "layout/dialog_parts.h"
#include "layout/xml_control_loader.h"
#include "plugin/editor_root.h"
#include "streams/memory_stream.h"
#include "windows/text_layout.h"
#include "windows/window_system.h"
#include "windows/windows.h"
#include "xml/store_context.h"
#include "xml/values/name_table_gui.h"

#include <algorithm>
#include <memory>
#include <string>

namespace {

// Fixed width given to the channel mode caption button in BuildFrame, so the button keeps one size
// whichever short mode name SetChannelModeCaption puts on it.
constexpr int ChannelModeButtonWidth = 36;
constexpr int UpsamplingSwitcherWidth = 60;
// The two amounts Randomize hands to GenerateRandomSettings: 1.0 for a plain click, 0.1 when Ctrl
// is held.
constexpr double FullRandomisation = 1.0;
constexpr double SlightRandomisation = 0.1;

// The help texts are plain English literals with markup. They go through Translated only when a
// control is built, so an editor that is already open keeps the texts it was built with.
const char* const ChannelModeHelp =
    "<name>Channel mode button</name> shows current processing channel mode, such as L+R (which "
    "is default) and means processing left and right channels, L which processes just the left "
    "channel and leaves the right one intact, or M+S which makes the plugin process mono and "
    "stereo channels.";
const char* const SettingsHelp =
    "<name>Settings button</name> shows menu with additional settings and functions.";
// The keys named here are read in OnRandomButton; a change to either place has to be made in both.
const char* const RandomHelp =
    "<name>Random button</name> generates random settings. If you hold <control>Ctrl</control>, "
    "parameters will only be slightly modified rather than completely randomized. This is "
    "suitable to modify already interesting settings. If you hold <control>Shift</control>, the "
    "plugin will undo previous randomization. Note that some parameters cannot be randomized.";
const char* const UpsamplingHelp =
    "<name>Upsampling</name> can potentially improve sound quality by performing processing at a "
    "higher sample rate, which can avoid aliasing. However upsampling has a huge impact on the "
    "CPU requirements. Also since upsampling is essentially filtering, it can add some artifacts "
    "on its own, and for some algorithms processing at higher sampling rates can lower the audio "
    "quality, so you should use it only if you need it. Note that high-quality upsampling mode "
    "induces latency, which usually cannot be reported to the host. As an alternative you can "
    "simply work at higher sampling rates. Upsampling is usually useless when processing in 96 "
    "kHz or higher. We recommend recording and processing in 96 kHz, which is absolutely "
    "sufficient without upsampling in most cases.";
const char* const PresetsHelp =
    "<name>Presets selector</name> defines current preset. The plugin can handle multiple "
    "presets at once. When you change any parameter, only current preset is modified. All "
    "presets are stored in the project. This way you can easily check changes and find the best "
    "settings for your case. Preset selection is not automatable.";
const char* const SwitchABHelp =
    "<name>A/B button</name> switches between this and previous preset. You can do the same "
    "thing by clicking on particular preset, but this makes it easier letting you close your "
    "eyes and listen, hence avoiding prejudice.";
const char* const MorphHelp =
    "<name>Morph button</name> let's morph between ABCD settings. Note that if you have selected "
    "e.g. A setting, you will actually change it, so it is suitable to select for example E "
    "settings and then use morphing. Also note that there are parameters which cannot be "
    "morphed.";
const char* const CopyHelp =
    "<name><img icon=clipboardcopy> button</name> copies current settings to clipboard. Other "
    "presets and upsampling settings are not copied.";
const char* const PasteHelp =
    "<name><img icon=clipboardpaste> button</name> pastes settings from clipboard into current "
    "preset.";

TwString Translated(const char* text) {
    return TranslateText(TwString(text));
}

// Adds one button to the bottom bar's row. The horizontal layout ratio becomes 0 while the
// vertical one is kept. The button is returned so that the caller can attach its own click
// handler, as each button has a different one.
TwButton* AddBarButton(TwControl& bar, TwLayout& row, const char* name, const TwContentRef& content,
                       const char* help) {
    auto* button = new TwButton(&bar, TwString(name), content);
    button->SetLayoutRatio({0, button->GetLayoutRatio().y});
    button->SetHelp(Translated(help));
    row.AddControl(button);
    return button;
}

// Null while there is no TwWindows object. Callers must check: the random button then assumes no
// keys are held, and copy and paste do nothing.
TwWindowSystem* GetWindowSystem() {
    TwWindows* windows = TwGetWindows();
    return windows != nullptr ? &windows->GetWindowSystem() : nullptr;
}

} // namespace

// Specialisation through which the preset code stores a preset of a plug-in: the work is passed on
// unchanged to the plug-in's own SavePresetSettings, and its result is returned as is.
bool TwPresetOperations<TwAudioEffectPluginToAudioPluginAdapter>::StorePreset(
    TwAudioEffectPluginToAudioPluginAdapter& plugin, TwXMLItem& preset, int presetCount,
    TwControl* parent, bool replacing) {
    return plugin.SavePresetSettings(preset, presetCount, parent, replacing);
}

// Decides which optional parts the frame shows. An Older build gets neither preset bar nor channel
// mode button. The bottom bar follows the deliverable's programSlots for a
// TwTarvelworkAudioEffectPlugin and the build for any other plug-in, so an Older plug-in of that
// class can still have a bottom bar.
TwEditorFrameFeatures TwGetEditorFrameFeatures(TwAudioEffectPluginToAudioPluginAdapter& plugin) {
    TwEditorFrameFeatures shown;
    const bool older = plugin.GetFeatures().build == TwEffectAdapterBuild::Older;
    shown.presetBar = !older;
    shown.channelMode = !older;
    shown.random = plugin.GetFeatures().randomButton;
    if (auto* maker = dynamic_cast<TwTarvelworkAudioEffectPlugin*>(&plugin)) {
        shown.bottomBar = maker->GetDeliverable().programSlots;
        // Assigned only after the dynamic_cast succeeded. BuildBottomBar relies on this when it
        // casts the plug-in statically, so keep the two together.
        shown.upsampling = maker->GetUpsamplingSelector() != nullptr;
    } else {
        shown.bottomBar = !older;
    }
    return shown;
}

// The features are worked out once here, and BuildCaption and BuildFrame both go by this copy. The
// window, the plug-in and the state are held by reference and must outlive the frame.
TwEditorFrame::TwEditorFrame(TwAudioEffectPluginToAudioPluginAdapter& plugin, TwWindow& window,
                             TwEditorFrameState& state)
    : plugin(plugin), window(window), state(state), features(TwGetEditorFrameFeatures(plugin)) {}

TwEditorFrame::~TwEditorFrame() = default;

// Makes a non-switchable caption button, connects it to a handler of this frame and gives it to
// the window. The pointer returned does not own the button; it is valid only as long as the window
// keeps it.
TwCaptionButton* TwEditorFrame::AddCaptionButton(
    const char* name, const TwString& text, const char* help,
    void (TwEditorFrame::*handler)(const TwOnItemParams<TwCaptionButton*>&)) {
    auto button = std::make_unique<TwCaptionButton>(
        TwString(name), TwContentRef::FromText(text, TwTextAlignMiddleLine), false);
    button->help = Translated(help);
    button->clickEvent.AddHandler(this, handler);
    // Taken before the move below, which leaves the unique_ptr empty.
    TwCaptionButton* added = button.get();
    window.AddCaptionButton(std::move(button));
    return added;
}

// First of the two building steps. It has to run before BuildFrame, which fills the bottom bar
// only if the container was already created here.
void TwEditorFrame::BuildCaption() {
    window.SetCaption(plugin.GetName(), TwCaptionType::Normal);
    if (features.bottomBar) {
        // Made first so that its layout is the first one: the bar takes the bottom band before
        // any other layout places anything.
        bottomBar = new TwContainer(&window, TwString(TwBottomBarName));
        bottomBar->SetLayoutRatio({bottomBar->GetLayoutRatio().x, 0});
        (new TwLayoutBottom(&window))->AddControl(bottomBar);
    }
    if (features.presetBar) {
        // The manager belongs to the plug-in, not to the editor. Its object and refresh control
        // are pointed at this plug-in and window before CreatePresetBar receives it.
        auto& manager = plugin.GetPresetManager();
        manager.object = &plugin;
        manager.refreshControl = &window;
        // The loader's first use installs the preset window the bar's "Presets" opens.
        (void)TwControl::TwXmlLoader::Instance();
        CreatePresetBar(manager, &window, true, false);
        TwOfferPresetSubmission(plugin);
    }
    // The button below gets a pointer to this byte and toggles it directly, so it is first set to
    // the plug-in's actual bypass state. Otherwise a newly opened editor could show bypass the
    // wrong way round.
    state.bypass = plugin.IsBypassed() ? 1 : 0;
    auto bypass = std::make_unique<TwCaptionButton>(
        TwString("Bypass"), TwContentRef::FromText(Translated("Bypass"), TwTextAlignMiddleLine),
        true, &state.bypass);
    bypass->help = Translated("<name>Bypass</name> passes the input through unchanged.");
    bypass->clickEvent.AddHandler(this, &TwEditorFrame::OnBypass);
    bypassButton = bypass.get();
    window.AddCaptionButton(std::move(bypass));
}

// Second building step: puts the version after the name in the caption, then adds the remaining
// buttons and the contents of the bottom bar. The caption reads as the plug-in's name followed by
// the version in parentheses, with the version part in the normal text style.
void TwEditorFrame::BuildFrame() {
    TwString markup = plugin.GetName();
    markup.AppendLiteral(" <normal>(");
    markup.AppendLiteral(TwEditorVersionText);
    markup.AppendLiteral(")");
    TwContentRef caption = TwContentRef::FromText(TwString(), TwTextAlignMiddleLine);
    caption.MakeUnique().SetSTMLText(markup);
    window.SetCaptionContent(caption);

    if (features.channelMode) {
        // The text "AAA" is only a placeholder; the short name of the current mode replaces it a
        // few lines below.
        channelModeButton = AddCaptionButton(TwChannelModeButtonName, TwString("AAA"),
                                             ChannelModeHelp, &TwEditorFrame::OnChannelModeButton);
        channelModeButton->width = ChannelModeButtonWidth;
        SetChannelModeCaption(TwString(TwGetChannelModeInfo(plugin.GetChannelMode()).shortName));
    }
    settingsButton = AddCaptionButton(TwSettingsButtonName, Translated("Settings"), SettingsHelp,
                                      &TwEditorFrame::OnSettingsButton);
    settingsButton->flags |= TwCaptionButton::GapBefore;
    if (features.random) {
        // Built by hand instead of through AddCaptionButton because it has to be inserted at index
        // 0, ahead of the buttons already added, and that helper takes no position.
        auto random = std::make_unique<TwCaptionButton>(
            TwString(TwRandomButtonName),
            TwContentRef::FromText(Translated("Random"), TwTextAlignMiddleLine), false);
        random->help = Translated(RandomHelp);
        random->flags |= TwCaptionButton::GapBefore;
        random->clickEvent.AddHandler(this, &TwEditorFrame::OnRandomButton);
        randomButton = random.get();
        window.InsertCaptionButton(0, std::move(random));
    }
    if (bottomBar != nullptr) {
        BuildBottomBar();
    }
}

// Requires bottomBar to be set, as it is dereferenced without a check; BuildFrame makes sure of
// that before calling.
void TwEditorFrame::BuildBottomBar() {
    TwControl& bar = *bottomBar;
    auto* row = new TwLayoutTop(&bar);
    if (features.upsampling) {
        // The static cast holds because features.upsampling is assigned only for plug-ins of this
        // class that have an upsampling selector.
        auto* maker = static_cast<TwTarvelworkAudioEffectPlugin*>(&plugin);
        upsamplingSwitcher = new TwSwitcher(&bar, TwString(TwUpsamplingSwitcherName),
                                            maker->GetUpsamplingSelector());
        AddWithLabel(bar, TwContentRef::FromText(Translated("Upsampling"), TwTextAlignMiddleLine),
                     upsamplingSwitcher);
        upsamplingSwitcher->SetLayoutRatio({0, upsamplingSwitcher->GetLayoutRatio().y});
        upsamplingSwitcher->SetMinClientSize({UpsamplingSwitcherWidth, 0});
        upsamplingSwitcher->SetHelp(Translated(UpsamplingHelp));
        upsamplingSwitcher->GetNotifyEvent().AddHandler(this, &TwEditorFrame::OnUpsamplingChange);
    }
    presetsSelector = new TwSelector(&bar, TwString(TwPresetsSelectorName));
    // The position of a letter is the program slot it stands for: A is slot 0 and H is slot 7.
    // OnPresetSelected uses the selected index as the slot number without any conversion, so the
    // order matters.
    for (const char* letter : {"A", "B", "C", "D", "E", "F", "G", "H"}) {
        presetsSelector->AddItem(TwContentRef::FromText(TwString(letter), TwTextAlignMiddleLine));
    }
    // Runs after the items exist and before the handler is attached, so setting the initial
    // selection cannot reach OnPresetSelected and change the preset.
    RefreshPresetsSelector();
    presetsSelector->SetFont(TwStdFont::Bold);
    presetsSelector->SetHelp(Translated(PresetsHelp));
    presetsSelector->GetNotifyEvent().AddHandler(this, &TwEditorFrame::OnPresetSelected);
    row->AddControl(presetsSelector);

    AddBarButton(bar, *row, TwSwitchABButtonName,
                 TwContentRef::FromText("A/B", TwTextAlignMiddleLine), SwitchABHelp)
        ->clickEvent.AddHandler(this, &TwEditorFrame::OnSwitchAB);
    AddBarButton(bar, *row, TwMorphButtonName, TwContentRef::FromIcon(TwStdIcon::Arrow, 0),
                 MorphHelp)
        ->clickEvent.AddHandler(this, &TwEditorFrame::OnPresetMorph);
    AddBarButton(bar, *row, TwCopyButtonName, TwContentRef::FromIcon(TwStdIcon::ClipboardCopy, 0),
                 CopyHelp)
        ->clickEvent.AddHandler(this, &TwEditorFrame::OnCopySettings);
    AddBarButton(bar, *row, TwPasteButtonName, TwContentRef::FromIcon(TwStdIcon::ClipboardPaste, 0),
                 PasteHelp)
        ->clickEvent.AddHandler(this, &TwEditorFrame::OnPasteSettings);
}

// Brings the button's state in line with a bypass changed outside the editor. Returns true only if
// the shown state changed; it does not repaint, so the result tells the caller when there is
// something new to show. Without a button the state is left alone.
bool TwEditorFrame::FollowBypass() {
    const std::uint8_t bypassed = plugin.IsBypassed() ? 1 : 0;
    if (bypassButton == nullptr || state.bypass == bypassed) {
        return false;
    }
    state.bypass = bypassed;
    return true;
}

// Returns false and leaves the caller's string untouched when the frame has no channel mode
// button.
bool TwEditorFrame::GetChannelModeCaption(TwString& caption) const {
    if (channelModeButton == nullptr) {
        return false;
    }
    caption = channelModeButton->content.GetText();
    return true;
}

void TwEditorFrame::SetChannelModeCaption(const TwString& caption) {
    if (channelModeButton != nullptr) {
        channelModeButton->content = TwContentRef::FromText(caption, TwTextAlignMiddleLine);
    }
}

// Shows the requested slot, which may differ from the current one until the plug-in has switched.
// The value is clamped to the valid slots, so a request of -1 shows A. Does nothing when there is
// no bottom bar.
void TwEditorFrame::RefreshPresetsSelector() {
    if (presetsSelector == nullptr) {
        return;
    }
    const int slot = std::clamp(plugin.GetRequestedProgramSlot(), 0,
                                TwAudioEffectPluginToAudioPluginAdapter::ProgramSlotCount - 1);
    presetsSelector->SetSelectedRef(TwStateRef<std::int32_t>::Value(slot), false);
    presetsSelector->Invalidate();
}

// ---- handlers ----

void TwEditorFrame::OnBypass(const TwOnItemParams<TwCaptionButton*>& params) {
    (void)params;
    // The switchable button flips state.bypass before its click event fires, so this already reads
    // the new value: a click while the byte is 0 arrives here as 1 and turns bypass on.
    const bool on = state.bypass != 0;
    plugin.SetBypass(on);
    // The host is told separately from the plug-in, and only when a host adapter exists.
    if (TwAudioPluginAdapter* host = plugin.GetHostAdapter()) {
        host->SendBypassAutomation(on);
    }
}

void TwEditorFrame::OnChannelModeButton(const TwOnItemParams<TwCaptionButton*>& params) {
    (void)params;
    ShowChannelModeMenu(plugin, window);
}

void TwEditorFrame::OnSettingsButton(const TwOnItemParams<TwCaptionButton*>& params) {
    (void)params;
    ShowSettingsMenu(plugin, window);
}

void TwEditorFrame::OnRandomButton(const TwOnItemParams<TwCaptionButton*>& params) {
    (void)params;
    TwWindowSystem* system = GetWindowSystem();
    // With no window system the keys count as released, which gives a full randomisation.
    const int keys = system != nullptr ? system->GetInputState() : 0;
    Randomize((keys & TwEditorRoot::ModifierControl) != 0,
              (keys & TwEditorRoot::ModifierShift) != 0);
}

// Randomises the settings, or takes back the last randomisation. One step is kept: after two
// randomisations in a row, undo returns to the result of the first, and a second undo does
// nothing. If both keys are held, undo wins and slightly is ignored.
void TwEditorFrame::Randomize(bool slightly, bool undo) {
    if (undo) {
        if (state.undoAvailable) {
            // The same StoreSettings call works in both directions: a context made with false
            // reads the settings from the item, one made with true writes them into it.
            TwStoreContext loading(false, &state.undoCopy);
            plugin.StoreSettings(loading);
            state.undoAvailable = false;
            // Sent after loading, so that the values passed on are the restored ones.
            plugin.SendAllParameters();
        }
        return;
    }
    // The copy is reused for each randomisation, so the previous content is removed before the
    // current settings are written. This has to happen before GenerateRandomSettings, or the undo
    // copy would hold the random values.
    state.undoCopy.ClearContent();
    TwStoreContext storing(true, &state.undoCopy);
    plugin.StoreSettings(storing);
    state.undoAvailable = true;
    plugin.GenerateRandomSettings(slightly ? SlightRandomisation : FullRandomisation);
    window.UpdateLayout();
}

// Passes the change to the plug-in first, then refreshes the switcher and the channel mode
// caption, so both reflect the state after the plug-in has handled it.
void TwEditorFrame::OnUpsamplingChange(const TwOnNotifyParams& params) {
    if (auto* maker = dynamic_cast<TwTarvelworkAudioEffectPlugin*>(&plugin)) {
        maker->specialEventTarget.OnUpsamplingChange(params);
        if (upsamplingSwitcher != nullptr) {
            upsamplingSwitcher->Refresh();
        }
        plugin.UpdateChannelModeCaption();
    }
}

void TwEditorFrame::OnPresetSelected(const TwOnNotifyParams& params) {
    (void)params;
    if (presetsSelector == nullptr) {
        return;
    }
    const int selected = presetsSelector->GetSelected();
    // Must be set before OnChangePreset, which takes no slot argument. It is also set when the
    // current slot is chosen again, which replaces an earlier request for another slot, but then
    // no preset change is started.
    plugin.SetRequestedProgramSlot(selected);
    if (selected != plugin.GetCurrentProgramSlot()) {
        plugin.OnChangePreset();
    }
}

void TwEditorFrame::OnSwitchAB(const TwOnClickParams& params) {
    (void)params;
    if (presetsSelector == nullptr) {
        return;
    }
    const int previous = plugin.GetPreviousProgramSlot();
    // A negative previous slot means there is none to return to, and B is taken. For example, -1
    // selects slot 1, while a previous slot of 2 selects C.
    presetsSelector->SetSelectedRef(TwStateRef<std::int32_t>::Value(previous < 0 ? 1 : previous),
                                    false);
    // The handler is called directly to apply the new selection; it ignores its parameters, so an
    // empty object is enough.
    OnPresetSelected(TwOnNotifyParams{});
    presetsSelector->Invalidate();
}

void TwEditorFrame::OnPresetMorph(const TwOnClickParams& params) {
    (void)params;
    // The selector is refreshed afterwards, in case the morph changed the requested slot.
    plugin.OnPresetMorph();
    RefreshPresetsSelector();
}

void TwEditorFrame::OnCopySettings(const TwOnClickParams& params) {
    (void)params;
    TwWindowSystem* system = GetWindowSystem();
    if (system == nullptr) {
        return;
    }
    // The plug-in's name is both the name of the root item and the clipboard format below.
    // OnPasteSettings asks for the same format, so settings copied from a plug-in with another
    // name are not found there.
    TwXMLItem item(plugin.GetName());
    TwStoreContext storing(true, &item);
    plugin.StoreSettings(storing);
    TwMemoryStream stream;
    item.Save(stream, false, TwString("utf-8"));
    // Built with an explicit size, because the stream's data is not treated as a zero-terminated
    // string.
    const std::string bytes(reinterpret_cast<const char*>(stream.GetData()),
                            static_cast<std::size_t>(stream.GetSize()));
    system->SetClipboardData(plugin.GetName(), bytes);
}

void TwEditorFrame::OnPasteSettings(const TwOnClickParams& params) {
    (void)params;
    TwWindowSystem* system = GetWindowSystem();
    std::string bytes;
    // The order of the checks matters: the window system is tested before it is used, and an empty
    // clipboard entry ends the paste before any parsing.
    if (system == nullptr || !system->GetClipboardData(plugin.GetName(), bytes) || bytes.empty()) {
        return;
    }
    try {
        TwMemoryStream stream;
        stream.Write(bytes.data(), static_cast<std::int32_t>(bytes.size()));
        // Writing leaves the position at the end of the data; without going back to the start,
        // Load would find nothing to read.
        stream.Seek(0, 0);
        TwXMLItem item(plugin.GetName());
        // The text is parsed completely into a separate item first, so data that cannot be loaded
        // never reaches the plug-in's settings.
        if (!item.Load(stream)) {
            return;
        }
        TwStoreContext loading(false, &item);
        plugin.StoreSettings(loading);
        plugin.SendAllParameters();
    } catch (const TwException&) {
        // Not this plug-in's settings: nothing changes.
    }
}

// Finds a button by its internal name, not by the caption shown, which can be translated. The
// first match is returned, or null if there is none.
TwCaptionButton* TwFindCaptionButton(TwControl& control, const char* name) {
    for (TwCaptionButton* button : control.GetCaptionButtons()) {
        if (button->name == TwString(name)) {
            return button;
        }
    }
    return nullptr;
}

// Performs a click from code. A switchable button's byte is flipped before the event fires,
// because handlers such as OnBypass read the new state from it; any nonzero value becomes 0, and 0
// becomes 1. Other buttons just fire the event.
void TwClickCaptionButton(TwCaptionButton& button) {
    if (button.HasFlag(TwCaptionButton::Switchable) && button.toggle != nullptr) {
        *button.toggle = *button.toggle != 0 ? 0 : 1;
    }
    TwOnItemParams<TwCaptionButton*> item;
    item.item = &button;
    button.clickEvent.Fire(item);
}
