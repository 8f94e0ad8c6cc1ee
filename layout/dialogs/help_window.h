// TwHelpWindow: the help page of a control, assembled as rich text from the help texts of the
// control, its caption buttons and sub-controls and the usage texts of its control type, and
// shown in the help viewer.
#pragma once

#include "foundation/string/string.h"
#include "xml/values/content.h"

#include <cstdint>

class TwControl;

// The operations behind TwWindows::ShowHelp, reached from TwControl::ShowHelp of a root window
// (F1 in mode 0, the "Help" caption button and explicit requests in mode 1). GUI thread.
class TwHelpWindow {
public:
    // Mode 0: asked by F1, silent when there is no help. Mode 1: an explicit request.
    static constexpr std::int32_t KeyMode = 0;
    static constexpr std::int32_t RequestMode = 1;

    // Makes TwWindows::ShowHelp show the help through ShowHelp. The XML control loader
    // installs it on its first use, beside the close question; Remove takes it away again when
    // it is the one installed.
    static void Install() noexcept;
    static void Remove() noexcept;

    // Builds the page of the control (BuildPage) and shows it in the help viewer owned by the
    // helped control's root window; without help, mode 1 shows "Sorry, no help is defined for
    // this control." and mode 0 nothing. A null control does nothing. Malformed markup in a
    // help text throws TwException from the rich text, and no window is shown.
    static void ShowHelp(std::int32_t mode, TwControl* control);

    // The help page markup of the control: the tag-set prefix and the body, or empty when the
    // control, the ancestors it takes its help from and its sub-controls have no help. The
    // walk climbs while the control is not its root window and has "useparenthelp"; every
    // control on the way writes its help information, the last writer's "info" winning. The
    // control where the walk stopped goes to helped when it is given.
    static TwString BuildPage(std::int32_t mode, TwControl& control, TwControl** helped = nullptr);

    // The help of the visible caption buttons and of the visible sub-controls that take part
    // in their parent's help (a documented sub-control gives its own collected help, another
    // the "info" its WriteHelpInfo writes), each part after "<justify><s/></justify>"; empty
    // when the control does not gather the help of its sub-controls.
    static TwString CollectSubControlHelp(std::int32_t mode, TwControl& control);

    // Shows the content in a modal viewer window "help" owned by the parent (its root window;
    // null: none), with the caption (empty: "Information"), at least 400 pixels of client
    // width, without stored state. The forced cursor of a running operation is lifted while it
    // is open. Returns when the viewer has closed and has been destroyed.
    static void ShowHelpViewer(const TwContentRef& content, TwControl* parent,
                               const TwString& caption);
};
