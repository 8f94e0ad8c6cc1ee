// The analyzer buttons of the analyzing plug-ins' graphs.
#include "graphs/analyzer/analyzer_buttons.h"

#include "controls/basic/button.h"
#include "controls/layouts/side_layout.h"
#include "foundation/core/report.h"
#include "graphs/analyzer/analyzer_graph_editor.h"
#include "xml/values/name_table_gui.h"
#include "xml/values/value.h"

namespace {

// Captions and help texts pass through here. Button names do not: OnAnalyzerButton compares them
// with the untranslated words.
TwString Translated(const char* text) {
    return TranslateText(text, TwString());
}

constexpr std::int32_t ButtonFont = 1;
constexpr std::int32_t InputButtonFont = 3;

} // namespace

void AddAnalyzerButtons(TwAnalyzerGraphEditor& editor, TwControl& control, bool fullSettings,
                        bool withSideChain, bool withPre) {
    TwSpectralAnalyzerAdvanced& analyzer = editor.GetAnalyzer();
    // Kept on the editor, because OnAnalyzerButton decides only at click time whether "Settings"
    // opens the short or the full form.
    editor.SetFullSettings(fullSettings);
    if (control.GetLayouts().empty())
        new TwLayoutTop(&control);
    // Relies on the TwLayoutTop constructor having registered itself with the control; back() on
    // an empty list would be undefined.
    TwLayout* layout = control.GetLayouts().back();

    // The name is the key by which OnAnalyzerButton picks its action, so renaming a button here
    // means changing the handler too. The editor receives the click even when the buttons sit in
    // another control.
    const auto add = [&](const char* name, const TwContentRef& content, const char* help,
                         std::int32_t font) {
        auto* button = new TwButton(&control, TwString(name), content, &editor,
                                    &TwAnalyzerGraphEditor::OnAnalyzerButton);
        button->SetFont(font);
        button->SetButtonBackground(false);
        button->SetHelp(Translated(help));
        layout->AddControl(button);
        return button;
    };
    const auto text = [](const char* caption) {
        return TwContentRef::FromText(Translated(caption), TwValue::ContentLayout);
    };
    const auto icon = [](TwStdIcon::Value value) { return TwContentRef::FromIcon(value, 0); };
    // Buttons in the editor itself live as long as it does: it can unbind them should the
    // analyzer go first.
    const bool inEditor = &control == static_cast<TwControl*>(&editor);
    // Makes the button a switch. With a flag, the button uses the analyzer's own variable as its
    // state, so the variable has already changed when the click handler runs; with null, the
    // button keeps a state of its own. The editor holds plain pointers to the registered buttons,
    // so it is given only those whose life is tied to its own.
    const auto switchable = [&](TwButton* button, bool* flag) {
        button->SetClassFlags(button->GetClassFlags() | TwButton::SwitchableFlag);
        if (flag != nullptr) {
            // The state cell is one byte wide, so the bool is viewed through a byte pointer; this
            // needs a bool that occupies one byte.
            button->SetSwitchedRef(
                TwStateRef<std::uint8_t>::Cell(reinterpret_cast<std::uint8_t*>(flag)));
            if (inEditor)
                editor.AddAnalyzerSwitch(button);
        }
        return button;
    };

    switchable(add("Analyzer", text("Analyzer"),
                   "<name>Analyzer button</name> enables or disables the analyzer.", ButtonFont),
               &analyzer.enabled);
    switchable(add("Sonogram", text("Sonogram"),
                   "<name>Sonogram button</name> enables or disables the sonogram.", ButtonFont),
               &analyzer.sonogramEnabled);
    add("Settings", text("Settings"),
        "<name>Settingsbutton</name> shows settings of the analyzer and sonogram.", ButtonFont);
    // "Side-chain", "Pre" and "Normalize" have no branch of their own in OnAnalyzerButton: the
    // bound flag does the work and the click just repaints.
    if (withSideChain)
        switchable(add("Side-chain", text("Side-chain"),
                       "<name>Side-chain button</name> makes the analyzer & sonogram work with the "
                       "sidechain signal instead of the normal input.",
                       InputButtonFont),
                   &analyzer.useSideChain);
    if (withPre)
        switchable(add("Pre", text("Pre"),
                       "<name>Pre button</name> makes the analyzer & sonogram work with the input "
                       "signal instead of the output.",
                       InputButtonFont),
                   &analyzer.pre);
    // The freeze flag is read by the audio thread: the button keeps its own cell and the click
    // stores it.
    TwButton* pause = switchable(
        add("Pause", icon(TwStdIcon::Pause),
            "<name><img icon=pause> button</name> stops the analyzer temporarily.", ButtonFont),
        nullptr);
    // A row built while the analyzer is frozen must show the button pressed, since its separate
    // cell knows nothing of the flag.
    pause->SetSwitched(analyzer.freeze.load());
    switchable(add("Normalize", icon(TwStdIcon::Up),
                   "<name><img icon=up> button</name> controls the normalization, which makes the "
                   "loudest frequency reach 0dB.",
                   ButtonFont),
               &analyzer.normalize);
    add("Reset", icon(TwStdIcon::Cancel),
        "<name><img icon=Cancel> button</name> resets analyzer state. This is particularly useful "
        "when analyzing infinite average and maximum.",
        ButtonFont);
    // Read once while the row is built; changing the flag later neither adds nor removes the two
    // buttons.
    if (analyzer.comparisonOffered) {
        add("Copy", icon(TwStdIcon::ClipboardCopy),
            "<name><img icon=ClipboardCopy> button</name> copies current analysis to clipboard. "
            "Then you can use the paste button to show the analysis in any of analyzer instanced.",
            ButtonFont);
        add("Paste", icon(TwStdIcon::ClipboardPaste),
            "<name><img icon=ClipboardPaste> button</name> pastes analysis from the system "
            "clipboard and displays it in the graph.",
            ButtonFont);
    }
}
