// The settings menu's commands.
#include "effect/editor/editor_commands.h"

#include "controls/core/control.h"
#include "controls/core/style.h"
#include "effect/adapter/tarvelwork_audio_effect_plugin.h"
#include "effect/editor/editor_frame.h"
#include "effect/editor/windows/controller_editor.h"
#include "effect/editor/windows/settings_window.h"
#include "effect/editor/windows/shell_menus.h"
#include "foundation/core/exception.h"
#include "foundation/core/report.h"
#include "foundation/datetime/datetime.h"
#include "foundation/format/format.h"
#include "layout/dialogs/message_dialog.h"
#include "layout/dialogs/note_window.h"
#include "presets/configuration.h"
#include "presets/exchange/exchange_transport.h"
#include "presets/exchange/note_submission.h"
#include "presets/exchange/preset_exchange.h"
#include "streams/http_stream.h"
#include "streams/process.h"
#include "windows/text_layout.h"
#include "xml/store_context.h"
#include "xml/xml_item.h"

#include <mutex>

namespace {

constexpr const char* UpdateCheckPath = "/updatecheck.php";

void ShowInformationBox(const TwString& text, TwControl* owner) {
    TwMessageDialogWindow::ShowInformation(TwContentRef::FromText(text, TwTextAlignMiddleLine),
                                           owner);
}

void ShowErrorBox(const TwString& text, TwControl* owner) {
    TwMessageDialogWindow::ShowError(TwContentRef::FromText(text, TwTextAlignMiddleLine), owner);
}

bool AskQuestionBox(const TwString& text, TwControl* owner) {
    return TwMessageDialogWindow::AskQuestion(TwContentRef::FromText(text, TwTextAlignMiddleLine),
                                              owner);
}

TwString ConfiguredServiceHost() {
    TwXMLItem configuration;
    (void)LoadPluginConfiguration(configuration);
    TwString host = configuration.GetAttribute(TwServiceHostKey);
    host.Trim();
    return host;
}

void RequestUpdateLines(const TwString& host, const TwString& product, TwString& first,
                        TwString& second) {
    TwHTTPField command{TwString("cmd"), TwString("check")};
    TwHTTPField name{TwString("product"), product};
    TwList<TwHTTPField*> fields;
    fields.Add(&command);
    fields.Add(&name);
    TwHTTPStream stream;
    stream.Open(host, TwString(UpdateCheckPath), &fields);
    stream.PerformRequest(0);
    first = stream.ReadLine();
    second = TwString();
    if (first == TwString("OK")) {
        second = stream.ReadLine();
    }
}

std::mutex servicesMutex;
TwEditorCommandServices services = TwDefaultEditorCommandServices();

TwControl* EditorControl(TwAudioEffectPluginToAudioPluginAdapter& plugin) {
    return dynamic_cast<TwControl*>(plugin.GetEditorReferences().rootControl);
}

TwString Translated(const char* text) {
    return TranslateText(TwString(text));
}

// Shows the style's configuration, keeps it in "Style.cfg" and lets the host window follow a
// changed size.
void EditStyle(TwAudioEffectPluginToAudioPluginAdapter& plugin, TwControl* editor) {
    TwGuardEntry("TwSpecialEventTarget::OnEditStyle", [&] {
        TwStyle* style = editor != nullptr ? editor->GetStyle() : nullptr;
        if (style == nullptr) {
            return;
        }
        try {
            style->ShowConfiguration(editor);
            TwXMLItem item(TwString("StyleConfiguration"));
            style->StoreSettings(item);
            const TwString folder = plugin.GetDataFolder();
            if (!folder.IsEmpty()) {
                TwString path = folder;
                path.AppendLiteral("/");
                path.AppendLiteral(TwStyleConfigurationFileName);
                SaveXmlToFile(item, path, false, TwString("utf-8"));
            }
            const TwPoint size = editor->GetEffectiveSize();
            plugin.ResizeEditor(TwEditorSize{size.x, size.y});
        } catch (const TwException&) {
            // A configuration that cannot be kept leaves the style as it is shown.
        }
    });
}

void RunCommand(TwAudioEffectPluginToAudioPluginAdapter& plugin, int command,
                const TwEditorCommandServices& use) {
    TwControl* editor = EditorControl(plugin);
    const TwString name = plugin.GetName();
    switch (command) {
    case TwCommandMIDISettings:
        if (plugin.GetFeatures().midiHandling) {
            OpenControllerEditor(plugin, editor);
        }
        break;
    case TwCommandStyle:
        EditStyle(plugin, editor);
        break;
    case TwCommandHome:
        use.openURL(TwProductPageAddress(name));
        break;
    case TwCommandContactSupport:
        TwShowContactForm(plugin, editor);
        break;
    case TwCommandMailSupport:
        try {
            use.openMail(TwString(TwMakerSupportAddress), name);
        } catch (const TwException&) {
            use.showInformation(Translated("Could not open your mail client. There is probably "
                                           "none configured in your system."),
                                editor);
        }
        break;
    case TwCommandTutorials:
        use.openURL(TwTutorialsPageAddress());
        break;
    case TwCommandCheckUpdates:
        TwCheckForUpdates(plugin, editor);
        break;
    case TwCommandSettings:
        if (plugin.GetFeatures().midiHandling && editor != nullptr) {
            OpenSettingsWindow(plugin, *editor);
        }
        break;
    case TwCommandDefaultSize:
        plugin.StoreEditorSizeAsDefault();
        use.showInformation(Translated("Default editor size has successfuly been set."), editor);
        break;
    case TwCommandDefaultSettings:
        plugin.SetDefaultSettingsToCurrent();
        use.showInformation(Translated("Default settings have successfuly been set."), editor);
        break;
    case TwCommandEditorModeSliders:
    case TwCommandEditorModeKnobs:
    case TwCommandEditorModeSliders + 2:
    case TwCommandEditorModeSliders + 3:
        plugin.SetEditorMode(command - TwCommandEditorModeSliders);
        plugin.SetEditorModeSetting(command - TwCommandEditorModeSliders);
        // Built again once the menu's handler has returned, when no control handles input.
        if (TwAdapterEditorShell* shell = plugin.GetEditorReferences().shell) {
            shell->ParametersChanged();
        } else {
            plugin.RebuildEditor();
        }
        break;
    default:
        break;
    }
}

} // namespace

TwEditorCommandServices TwDefaultEditorCommandServices() {
    TwEditorCommandServices made;
    made.openURL = &OpenURL;
    made.openMail = &OpenMailMessage;
    made.showInformation = &ShowInformationBox;
    made.showError = &ShowErrorBox;
    made.askQuestion = &AskQuestionBox;
    made.serviceHost = &ConfiguredServiceHost;
    made.requestUpdateLines = &RequestUpdateLines;
    made.makeFormTransport = [](const TwString& address) { return TwMakeFormTransport(address); };
    return made;
}

TwEditorCommandServices TwSetEditorCommandServices(const TwEditorCommandServices& replacement) {
    const std::lock_guard<std::mutex> lock(servicesMutex);
    const TwEditorCommandServices previous = services;
    services = replacement;
    return previous;
}

TwEditorCommandServices TwGetEditorCommandServices() {
    const std::lock_guard<std::mutex> lock(servicesMutex);
    return services;
}

TwString TwProductPageAddress(const TwString& pluginName) {
    TwString address(TwMakerWebSite);
    address.AppendLiteral("/quillset/");
    address.Append(pluginName.ToLower());
    address.AppendLiteral(".php");
    return address;
}

TwString TwTutorialsPageAddress() {
    TwString address(TwMakerWebSite);
    address.AppendLiteral("/audiotutorials/");
    return address;
}

TwString TwDownloadPageAddress(const TwString& host, const TwString& pluginName) {
    TwString address("https://");
    address.Append(host);
    address.AppendLiteral(UpdateCheckPath);
    address.AppendLiteral("?cmd=redirect&product=");
    address.Append(EncodeFormValue(pluginName));
    return address;
}

void TwCheckForUpdates(TwAudioEffectPluginToAudioPluginAdapter& plugin, TwControl* owner) {
    const TwEditorCommandServices use = TwGetEditorCommandServices();
    const TwString host = use.serviceHost();
    if (host.IsEmpty()) {
        use.showInformation(Translated("The update check is off: no service host is set."), owner);
        return;
    }
    TwString first;
    TwString second;
    try {
        use.requestUpdateLines(host, plugin.GetName(), first, second);
    } catch (const TwException&) {
        use.showError(Translated("Couldn't connect to Tarvelwork server. Please check your "
                                 "internet connection."),
                      owner);
        return;
    }
    if (first == TwString("OK") && !(second == TwString(TwEditorVersionText))) {
        const TwString question =
            TwFormat(Translated("There is a newer version {0} available. Would you like to "
                                "proceed to the download page?"))
                .InsertString(second)
                .GetString();
        if (use.askQuestion(question, owner)) {
            use.openURL(TwDownloadPageAddress(host, plugin.GetName()));
        }
        return;
    }
    use.showInformation(Translated("No new updates have been found."), owner);
}

void TwRunEditorCommand(TwAudioEffectPluginToAudioPluginAdapter& plugin, int command) {
    const TwEditorCommandServices use = TwGetEditorCommandServices();
    try {
        RunCommand(plugin, command, use);
    } catch (const TwException& exception) {
        use.showError(exception.GetMessage(), EditorControl(plugin));
    }
}

namespace {

constexpr std::int32_t ConfirmedValue = 1;

// The note subject of the plug-in: its name and the kind, upper-cased as the service expects.
TwString NoteSubject(const TwAudioEffectPluginToAudioPluginAdapter& plugin, const char* kind) {
    return plugin.GetName().Concat(kind).ToUpper();
}

} // namespace

void TwShowContactForm(TwAudioEffectPluginToAudioPluginAdapter& plugin, TwControl* window) {
    const TwEditorCommandServices use = TwGetEditorCommandServices();
    try {
        const TwString address = TwNoteServiceAddress(use.serviceHost());
        TwNoteWindow form(
            window, "note", TwString(),
            TwContentRef::FromTextWithStdBitmap(
                Translated("You can use this form to contact Tarvelwork directly. You can "
                           "present your notes, opinions, ideas, bugs or just anything you want "
                           "our people to know. This way we would like to improve our software "
                           "as much as possible!"),
                TwStdBitmap::Notice, 1));
        if (address.IsEmpty()) {
            form.SetServiceMissing();
        }
        if (form.ShowModal(window) != ConfirmedValue) {
            return;
        }
        try {
            const std::unique_ptr<TwFormTransport> transport = use.makeFormTransport(address);
            form.Submit(*transport, address, NoteSubject(plugin, " (prog)"), TwMakeRequestId());
            use.showInformation(Translated("Your note has successfully been posted."), &form);
        } catch (const TwException& exception) {
            use.showError(exception.GetMessage(), EditorControl(plugin));
        }
    } catch (const TwException& exception) {
        use.showError(exception.GetMessage(), window);
    }
}

void TwSendPreset(TwAudioEffectPluginToAudioPluginAdapter& plugin, TwControl* window) {
    const TwEditorCommandServices use = TwGetEditorCommandServices();
    try {
        const TwString address = TwNoteServiceAddress(use.serviceHost());
        TwNoteWindowWithAttachement form("SendPreset", TwString());
        if (address.IsEmpty()) {
            form.SetServiceMissing();
        }
        if (form.ShowModal(window) != ConfirmedValue) {
            return;
        }
        TwXMLItem settings("preset");
        TwStoreContext store(true, &settings);
        plugin.StoreSettings(store);
        const std::unique_ptr<TwFormTransport> transport = use.makeFormTransport(address);
        const TwString subject = NoteSubject(plugin, " (preset)");
        const TwString requestId = TwMakeRequestId();
        const TwString attachmentName =
            TwPresetSubmissionName(plugin.GetName(), TwDateTime::Now().ToString());
        const TwPresetAuthor author = form.GetAuthor();
        TwPostWithProgress(window, [&] {
            TwSubmitPreset(*transport, address, subject, requestId, attachmentName, settings,
                           author);
        });
        use.showInformation(Translated("Your preset has successfully been submitted."), &form);
    } catch (const TwException& exception) {
        use.showError(exception.GetMessage(), window);
    }
}

void TwOfferPresetSubmission(TwAudioEffectPluginToAudioPluginAdapter& plugin) {
    plugin.GetPresetManager().submitPreset = [&plugin](TwControl* window) {
        TwSendPreset(plugin, window);
    };
}
