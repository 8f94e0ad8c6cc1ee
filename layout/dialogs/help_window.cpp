// The help page of a control and the help viewer.
#include "layout/dialogs/help_window.h"

#include "controls/basic/rich_text.h"
#include "controls/basic/static_controls.h"
#include "controls/core/caption_button.h"
#include "controls/core/control.h"
#include "foundation/core/report.h"
#include "layout/dialogs/forced_cursor.h"
#include "layout/dialogs/viewer_window.h"
#include "windows/text_layout.h"
#include "windows/windows.h"
#include "xml/xml_item.h"

#include <memory>

namespace {

// The paragraph that opens every part of the page.
constexpr const char* PartSeparator = "<justify><s/></justify>";

// The tag sets every help text may use, in the order the page declares them.
constexpr const char* TagSetPrefix = "<tagset name=\"name\"><b><cred></tagset>"
                                     "<tagset name=\"shortcut\"><p><cgreen></tagset>"
                                     "<tagset name=\"shortcutnop\"><cgreen></tagset>"
                                     "<tagset name=\"control\"><cgreen></tagset>"
                                     "<tagset name=\"value\"><cgreen></tagset>"
                                     "<tagset name=\"reference\"><cred><i></tagset>"
                                     "<tagset name=\"symbol\"><cgreen></tagset>"
                                     "<tagset name=\"example\"><i></tagset>"
                                     "<tagset name=\"range\"><cgreen></tagset>";

// Goes onto a page when sub-control help was collected, so a page made of one control's own text
// does not carry it.
constexpr const char* F1Hint =
    "Move mouse cursor on a control and press F1 to get detailed info about it. If the F1 key is "
    "captured by another application, try using Ctrl+F1, Shift+F1 or another combination.";
constexpr const char* NoHelpText = "Sorry, no help is defined for this control.";

// A title line: inverted, one line, the large font.
constexpr const char* TitleStart = "<center invert=1 singleline=1><l2>";
constexpr const char* TitleEnd = "</l2></center>";

constexpr std::int32_t HelpViewerMinimalWidth = 400;
// The page's text is not squeezed below this width.
constexpr std::int32_t HelpTextMinimalWidth = 200;

// Looked up at each call, so the texts above stay plain source strings and a page follows whatever
// translation applies when it is built.
TwString Translated(const char* text) {
    return TranslateText(text, TwString());
}

// Keeps the opening and closing tags paired around the translated text. Untranslated, "Control
// meaning" becomes "<center invert=1 singleline=1><l2>Control meaning</l2></center>".
TwString Title(const char* text) {
    TwString title(TitleStart);
    title += Translated(text);
    title += TitleEnd;
    return title;
}

void DisplayHelp(std::int32_t mode, TwControl* control) {
    TwHelpWindow::ShowHelp(mode, control);
}

} // namespace

void TwHelpWindow::Install() noexcept {
    TwWindows::SetHelpDisplay(&DisplayHelp);
}

// The installed display is learned by swapping in null, since the setter hands back the previous
// one. A foreign display is put straight back; between the two calls no display is set.
void TwHelpWindow::Remove() noexcept {
    const TwWindows::HelpDisplay previous = TwWindows::SetHelpDisplay(nullptr);
    if (previous != &DisplayHelp) {
        TwWindows::SetHelpDisplay(previous);
    }
}

TwString TwHelpWindow::CollectSubControlHelp(std::int32_t mode, TwControl& control) {
    TwString collected;
    // Tested on the control itself, so the recursion below stops here as well: a documented child
    // without this flag adds nothing to its parent's page.
    if (!control.GetFlags().GathersChildHelp()) {
        return collected;
    }
    // Puts the separator in front of a part and not behind it, and drops an empty part whole, so a
    // control without help leaves no blank paragraph.
    const auto append = [&](const TwString& part) {
        if (!part.IsEmpty()) {
            collected += PartSeparator;
            collected += part;
        }
    };
    // Caption buttons come first, then the children in their stored order; the page shows the
    // parts in that sequence.
    for (const TwCaptionButton* button : control.GetCaptionButtons()) {
        if (button->IsVisible()) {
            append(button->GetHelp());
        }
    }
    for (TwControl* child : control.GetChildren()) {
        if (!child->GetFlags().IsVisible() || !child->GetFlags().IsInParentHelp()) {
            continue;
        }
        if (child->GetFlags().IsDocumented()) {
            // Its parts come separated already.
            collected += CollectSubControlHelp(mode, *child);
            continue;
        }
        // A fresh item for each child keeps one child's "info" from showing up again under the
        // next child that writes none.
        TwXMLItem item("help");
        child->WriteHelpInfo(item);
        append(item.GetAttribute("info"));
    }
    return collected;
}

// Works in three steps: climb to the control that answers for the help, join its information with
// that of its sub-controls, then add the usage section. For a button that uses its parent's help
// inside a panel that does not, both write into the same item, helped becomes the panel and the
// sub-control help is the panel's.
TwString TwHelpWindow::BuildPage(std::int32_t mode, TwControl& control, TwControl** helped) {
    TwXMLItem item("help");
    TwControl* current = &control;
    while (!current->IsTopWindow() && current->GetFlags().IsUseParentHelp() &&
           current->GetParent() != nullptr) {
        current->WriteHelpInfo(item);
        current = current->GetParent();
    }
    // The control that ended the climb has not written yet, so it does so here, last. Without a
    // climb this is the single write.
    current->WriteHelpInfo(item);
    if (helped != nullptr) {
        *helped = current;
    }

    const TwString subControlHelp = CollectSubControlHelp(mode, *current);
    // Tests presence and not text: an "info" attribute that is there but empty still counts as
    // content and opens a part.
    const bool hasInfo = item.HasAttribute("info");
    TwString body;
    bool hasContent = false;
    if (hasInfo || !subControlHelp.IsEmpty()) {
        hasContent = true;
        if (hasInfo) {
            body += PartSeparator;
            body += item.GetAttribute("info");
        }
        body += subControlHelp;
        // The parts already begin with their own separators, so only the hint needs paragraphs
        // here.
        if (!subControlHelp.IsEmpty()) {
            body += "<p/><p><i><cgreen>";
            body += Translated(F1Hint);
            body += "</cgreen></i></p>";
        }
    }
    if (item.HasAttribute("control") || item.HasSubItem("controlitem")) {
        // The first title is needed only to set the explanation apart from the usage section. It
        // has to go in front before the usage title is appended; a page with one of the two
        // sections gets no "Control meaning" title.
        if (!body.IsEmpty()) {
            TwString titled = Title("Control meaning");
            titled += body;
            body = titled;
        }
        if (hasContent) {
            body += "<p/>";
        }
        // Usage text alone is enough for a page, even when neither the control nor its
        // sub-controls explain themselves.
        hasContent = true;
        body += Title("General control usage");
        body += "<tr><td><justify></justify>";
        body += item.GetAttribute("control");
        // Items under other names are skipped; the matching ones become list entries in the order
        // they were written.
        for (const TwXMLItem* sub : item.GetSubItems()) {
            if (sub->GetName() == "controlitem") {
                body += "<li>";
                body += sub->GetText();
                body += "</li>";
            }
        }
        body += "</td></tr>";
    }
    // Decided before the tag sets are added, because with that prefix the page could not be empty
    // and ShowHelp tells "no help" by the empty string.
    if (!hasContent) {
        return TwString();
    }
    TwString page(TagSetPrefix);
    page += body;
    return page;
}

void TwHelpWindow::ShowHelp(std::int32_t mode, TwControl* control) {
    if (control == nullptr) {
        return;
    }
    // BuildPage moves this to the ancestor that supplied the help, and the viewer is then owned by
    // that control's root.
    TwControl* helped = control;
    const TwString page = BuildPage(mode, *control, &helped);
    TwControl* parent = helped->GetRoot();
    if (!page.IsEmpty()) {
        // Malformed markup throws from SetText, before any window is made (the document's
        // constructor would show it as plain text instead).
        TwSTML().SetText(page);
        const TwContentRef content = TwContentRef::FromSTML(std::make_shared<TwSTML>(page));
        ShowHelpViewer(content, parent, TwString());
    } else if (mode == RequestMode) {
        ShowHelpViewer(TwContentRef::FromText(Translated(NoHelpText), TwTextAlignMiddleLine),
                       parent, TwString());
    }
}

void TwHelpWindow::ShowHelpViewer(const TwContentRef& content, TwControl* parent,
                                  const TwString& caption) {
    // Declared before the viewer, so it is destroyed after it: the forced cursor returns once the
    // window is gone, also when making or running the viewer throws.
    const TwForcedCursorPause cursorPause;
    TwViewerWindow viewer(parent, "help", content, caption, TwControl::AppWindowFlag);
    viewer.GetFlags().SetAutoSaveState(false);
    // Raises the width alone; the height already set for the viewer is passed back unchanged.
    viewer.SetMinClientSize({HelpViewerMinimalWidth, viewer.GetMinClientSize().y});
    // The viewer keeps the width the page was measured at; the text itself may narrow to what
    // the vertical bar leaves of it, so that its lines wrap beside the bar instead of under it.
    TwStaticMultiLine& text = *viewer.GetViewer()->GetStatic();
    text.SetMinClientSize({HelpTextMinimalWidth, text.GetMinClientSize().y});
    viewer.ShowModal(TwControl::KeepCurrentOwner());
}
