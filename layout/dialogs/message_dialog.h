// TwMessageDialogWindow: the framework's message box (an image, a message and a row of buttons)
// with its entry points for information, errors and yes/no questions.
#pragma once

#include "controls/core/control.h"
#include "foundation/string/string.h"
#include "xml/values/content.h"

#include <cstdint>
#include <vector>

class TwButton;
class TwStatic;

// A modal window a quarter of the primary monitor's work area wide, centred on the screen: the
// image static "Image" in a left column, the message static "Info" as the client control and
// the buttons in a bottom row. Not resizable, stores no state, has no caption buttons. The entry
// points build one on their stack, run it modally and destroy it before they return; while it
// is open the forced cursor of a running operation is lifted (TwForcedCursorPause). Failures of
// the window system travel to the caller after the box is destroyed and the cursor restored.
// GUI thread.
class TwMessageDialogWindow : public TwControl {
public:
    static constexpr int MaxButtons = 8;

    // Builds the box for the owner (null: none, the default style): the message is copied
    // when it is shared (the caller's content keeps its alignment) and centred. Makes
    // buttonCount buttons (0 to MaxButtons) with empty contents and modal value 1, for the
    // caller to fill. A default index of a button makes it the default button (bold, answers
    // Enter) and gives it the focus; any other index leaves neither. Throws TwException when no
    // native window can be made.
    TwMessageDialogWindow(TwControl* owner, const TwString& caption, const TwContentRef& message,
                          const TwContentRef& image, int buttonCount, int defaultButton);

    // The information box: the "notice" image, one "ok" icon button; Escape closes it. An empty
    // caption shows "Information".
    static void ShowInformation(const TwContentRef& message, TwControl* owner = nullptr,
                                const TwString& caption = TwString());
    // The error box through which failures reach the user (pass a TwException's message): the
    // "exclamation" image, one "Close" button; Escape closes it. An empty caption shows "Error".
    static void ShowError(const TwContentRef& message, TwControl* owner = nullptr,
                          const TwString& caption = TwString());
    // The question box: the "question" image, "Yes" and "No" buttons, the one yesIsDefault
    // names being the default and focused button; Escape does nothing. True only when "Yes" was
    // pressed; closing the box through the window system answers false. An empty caption shows
    // "Question". Destructive answers pass yesIsDefault false.
    static bool AskQuestion(const TwContentRef& message, TwControl* owner = nullptr,
                            bool yesIsDefault = true, const TwString& caption = TwString());

    // Lets TwControl::QueryClose ask its question with AskQuestion ("Yes" the default, the
    // default caption, the window as owner). The XML control loader installs it on its first
    // use, beside its own hooks; Remove takes it away again when it is the one installed.
    static void InstallCloseQuestion() noexcept;
    static void RemoveCloseQuestion() noexcept;

    int GetButtonCount() const noexcept { return static_cast<int>(buttons.size()); }
    // Null outside 0 .. GetButtonCount() - 1.
    TwButton* GetButton(int index) const noexcept;
    TwStatic* GetMessageStatic() const noexcept { return messageStatic; }
    TwStatic* GetImageStatic() const noexcept { return imageStatic; }

private:
    TwStatic* messageStatic = nullptr; // a child, owned by the tree
    TwStatic* imageStatic = nullptr;   // a child, owned by the tree
    std::vector<TwButton*> buttons;    // children in creation order, owned by the tree
};
