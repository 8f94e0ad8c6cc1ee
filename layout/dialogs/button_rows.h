// The standard bottom rows of hand-built settings and tool windows: "Ok" with an optional
// "Cancel" (TwOkCancelButtons), or a single "Close" (TwCloseButton).
#pragma once

class TwButton;
class TwControl;
class TwLayoutBottom;

// Puts a new bottom layout into the window's layout stack (after the layouts made before) with
// the standard "Ok" button "okbutton" (modal value 1, the default button, 20 pixels of minimal
// client height) and, with cancel, the standard "Cancel" button "cancelbutton" (modal value 2)
// after it. The window's tree owns the layout and the buttons; the record only points at them.
// GUI thread.
struct TwOkCancelButtons {
    TwOkCancelButtons(TwControl& window, bool withCancel);

    TwLayoutBottom* layout = nullptr;
    TwButton* okButton = nullptr;
    TwButton* cancelButton = nullptr; // null without cancel
};

// The same with the one standard "Close" button "closebutton" (modal value 2), the default
// button. GUI thread.
struct TwCloseButton {
    explicit TwCloseButton(TwControl& window);

    TwLayoutBottom* layout = nullptr;
    TwButton* closeButton = nullptr;
};
