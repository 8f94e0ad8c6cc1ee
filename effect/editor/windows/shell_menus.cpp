// The settings menu, the channel-mode menu and the multiparameter learn menu of the editor shell.
#include "effect/editor/windows/shell_menus.h"

#include "controls/core/control.h"
#include "controls/lists/menu.h"
#include "controls/lists/menu_presenters.h"
#include "effect/adapter/multi_parameter.h"
#include "foundation/core/exception.h"
#include "foundation/core/report.h"
#include "foundation/sync/lock.h"
#include "layout/dialogs/message_dialog.h"
#include "windows/text_layout.h"
#include "xml/values/name_table_gui.h"

namespace {

// Kept untranslated here; AddEditorModeItem looks the text up each time it builds an item, so both
// mode items show the same help.
constexpr const char* EditorModeHelp =
    "Changes the editor mode for all instances of the plugin, the change may need restart of your "
    "host.";

// Translates the caption but takes the help as it is, because callers of this overload pass help
// that is already translated or has an address joined in. The address then never becomes part of a
// lookup key.
void AddItem(TwMenu& menu, const char* caption, const TwString& help, int icon, int value) {
    menu.AddItem(new TwMenuItem(TranslateText(TwString(caption)), help, icon, value));
}

// String literals pick this overload without a conversion to TwString, so their help is looked up
// here before the item is built.
void AddItem(TwMenu& menu, const char* caption, const char* help, int icon, int value) {
    AddItem(menu, caption, TranslateText(TwString(help)), icon, value);
}

// The editor-mode items: the names stand as they are, only the help is translated.
void AddEditorModeItem(TwMenu& menu, const char* name, int mode, int currentMode) {
    // The check mark is a plain icon chosen at build time: with currentMode 1 the item for mode 1
    // gets the ticked box and the item for mode 0 the empty one. A current mode that matches
    // neither item leaves both unticked.
    const int icon = mode == currentMode ? TwStdIcon::CheckBoxOn : TwStdIcon::CheckBoxOff;
    // The command is the base value 30 plus the mode, so mode 1 gives 31,
    // TwCommandEditorModeKnobs. The editor-mode values and these commands must keep the same order
    // and stay consecutive.
    menu.AddItem(new TwMenuItem(TwString(name), TranslateText(TwString(EditorModeHelp)), icon,
                                TwCommandEditorModeSliders + mode));
}

} // namespace

// Appends items in display order and does not clear the menu first, so it expects an empty one. It
// fills in captions and command values but runs no command; the caller decides what a choice does.
void TwFillSettingsMenu(TwMenu& menu, TwAudioEffectPluginToAudioPluginAdapter& adapter,
                        bool resizableEditor) {
    // The tuner's build has neither processing settings nor MIDI handling.
    if (adapter.GetFeatures().midiHandling) {
        AddItem(menu, "Settings",
                "Displays plugin processing settings defining mostly audio quality and "
                "performance.",
                TwStdIcon::Process, TwCommandSettings);
        AddItem(menu, "MIDI settings", "Displays a setup for external MIDI controllers.",
                TwStdIcon::Process, TwCommandMIDISettings);
    }
    AddItem(menu, "Style",
            "Shows a style configuration, which defines appearance and size of the plugin.",
            TwStdIcon::Eye, TwCommandStyle);
    // Outside the size condition, since "Set default settings" follows in either case and the
    // group is never empty.
    menu.AddSeparator();
    if (resizableEditor) {
        AddItem(menu, "Set default editor size",
                "Sets current size of the GUI as default for all new instances of this plugin.",
                TwStdIcon::Process, TwCommandDefaultSize);
    }
    AddItem(menu, "Set default settings",
            "Sets current settings as defaults which will be used everytime the plugin is open.",
            TwStdIcon::Process, TwCommandDefaultSettings);
    menu.AddSeparator();
    // Read once, so both mode items are compared with the same value and at most one is ticked if
    // their modes differ.
    const int mode = adapter.GetEditorModeSetting();
    AddEditorModeItem(menu, "Sliders", TwEditorModeSliders, mode);
    AddEditorModeItem(menu, "Knobs", TwEditorModeKnobs, mode);
    menu.AddSeparator();
    AddItem(menu, "Check for updates", "Checks Tarvelwork server for potential updates.",
            TwStdIcon::Process, TwCommandCheckUpdates);
    // The prefix is translated alone and the address appended untouched. The trailing space
    // belongs to the looked-up text, so changing it changes the key as well.
    TwString home = TranslateText(TwString("Opens "));
    home.AppendLiteral(TwMakerWebSite);
    AddItem(menu, "Home", home, TwStdIcon::Www, TwCommandHome);
    AddItem(menu, "Audio tutorials", "Opens Tarvelwork audio processing tutorials page.",
            TwStdIcon::Www, TwCommandTutorials);
    AddItem(menu, "Contact support", "Lets you write a message to Tarvelwork.", TwStdIcon::Pencil,
            TwCommandContactSupport);
    // Built from three pieces: translated prefix, raw address, translated ending. Each piece
    // carries its own space towards the address, and the order of the pieces is the same in every
    // language.
    TwString mail = TranslateText(TwString("Opens "));
    mail.AppendLiteral(TwMakerSupportAddress);
    mail.Append(TranslateText(TwString(" in your mail client.")));
    AddItem(menu, "Mail support", mail, TwStdIcon::Mail, TwCommandMailSupport);
}

void ShowSettingsMenu(TwAudioEffectPluginToAudioPluginAdapter& adapter, TwControl& anchor) {
    // An anchor without a root stands in for it, so the flags below and the error box have a
    // control to work with.
    TwControl* root = anchor.GetRoot() != nullptr ? anchor.GetRoot() : &anchor;
    // One resizable direction is enough to offer the default size item.
    const bool resizable = root->GetFlags().IsResizableX() || root->GetFlags().IsResizableY();
    try {
        // The building callback reads this function's locals by reference and so relies on running
        // before the function returns. The choice callback captures nothing but the adapter, which
        // must still exist when an item is chosen.
        TwShowKeptMenu(
            anchor, TwSettingsMenuTag,
            [&](TwMenu& menu) {
                menu.SetName(TwString("MixerModeMenu"));
                TwFillSettingsMenu(menu, adapter, resizable);
            },
            [&adapter](std::int32_t value) { adapter.ExecuteMenuCommand(value); });
    } catch (const TwException& exception) {
        // Catches TwException and the types derived from it; other exceptions pass on to the
        // caller.
        TwMessageDialogWindow::ShowError(
            TwContentRef::FromText(exception.GetMessage(), TwTextAlignMiddleLine), root);
    }
}

void ShowChannelModeMenu(TwAudioEffectPluginToAudioPluginAdapter& adapter, TwControl& anchor) {
    TwShowKeptMenu(
        anchor, TwChannelModeMenuTag,
        [](TwMenu& menu) {
            menu.SetName(TwString("ChannelModeMenu"));
            for (int mode = 0; mode < TwChannelModeCount; ++mode) {
                // Starts from an empty text and calls MakeUnique before writing, so the rich text
                // goes into content that belongs to this item alone.
                TwContentRef content = TwContentRef::FromText("", TwTextAlignMiddleLine);
                content.MakeUnique().SetSTMLText(
                    TwAudioEffectPluginToAudioPluginAdapter::GetChannelModeHelpText(mode));
                // The item's value is the mode index itself, which the choice callback hands
                // unchanged to TwApplyChannelMode.
                menu.AddItem(new TwMenuItem(content, mode));
            }
        },
        [&adapter](std::int32_t mode) { TwApplyChannelMode(adapter, mode); });
}

void TwApplyChannelMode(TwAudioEffectPluginToAudioPluginAdapter& adapter, int mode) {
    // Checked before any lock is taken, so a bad value costs nothing and leaves the running
    // processing alone.
    if (mode < 0 || mode >= TwChannelModeCount) {
        return;
    }
    {
        // Any other code that holds both locks must take them in this order, or two threads could
        // block each other. The inner block releases them in reverse order before the caption is
        // updated.
        TwLocker editor(adapter.EditorLock());
        TwLocker processing(adapter.ProcessingLock());
        // The mode comes first because the preparation that follows has to work with the new one.
        // Code that takes the processing lock sees either the old mode or the new one fully
        // prepared, not a state in between.
        adapter.SetChannelMode(mode);
        adapter.ResetLatencyQueue();
        adapter.InitProcessing();
    }
    adapter.UpdateChannelModeCaption();
}

void ShowLearnMenu(TwAudioEffectPluginToAudioPluginAdapter& adapter, int multiParameter,
                   TwControl& anchor) {
    TwAudioEffectPluginToAudioPluginAdapter::TwMultiParameter* target =
        adapter.GetMultiParameter(multiParameter);
    if (target == nullptr) {
        return;
    }
    // A second click acts as the off switch: it ends learning, refreshes the display and returns
    // before a menu is built.
    if (target->IsLearning()) {
        target->StopLearning();
        // The shell pointer can be null, in which case there is no display to refresh and learning
        // still ends.
        if (TwAdapterEditorShell* shell = adapter.GetEditorReferences().shell) {
            shell->RefreshMultiParameterEditor();
        }
        return;
    }
    TwShowKeptMenu(
        anchor, TwLearnMenuTag,
        [](TwMenu& menu) {
            AddItem(menu, "Learn", "Records any parameters including ranges.", TwStdIcon::Pencil,
                    0);
            AddItem(menu, "Clear & Learn", "Clears current parameters and then records parameters.",
                    TwStdIcon::Pencil, 1);
        },
        [&adapter, multiParameter](std::int32_t choice) {
            // Passes the index instead of the target pointer found above, so the multiparameter is
            // looked up again when the choice arrives.
            TwStartMultiParameterLearning(adapter, multiParameter, choice);
        });
}

void TwStartMultiParameterLearning(TwAudioEffectPluginToAudioPluginAdapter& adapter,
                                   int multiParameter, int choice) {
    TwAudioEffectPluginToAudioPluginAdapter::TwMultiParameter* target =
        adapter.GetMultiParameter(multiParameter);
    // Repeats the null check because the lookup here is separate from the one made when the menu
    // opened.
    if (target == nullptr || (choice != 0 && choice != 1)) {
        return;
    }
    // The choice becomes a flag: 0 gives false and records on top of the current parameters, 1
    // gives true and clears first.
    target->StartLearning(choice == 1);
    if (TwAdapterEditorShell* shell = adapter.GetEditorReferences().shell) {
        shell->RefreshMultiParameterEditor();
    }
}
