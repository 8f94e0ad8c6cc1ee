// TwEditTextDialog: the small window that asks the user for one text (an optional message, an
// edit, "Ok" and usually "Cancel"), modal or without blocking; and the typed value entry of the
// value controls built on it.
#pragma once

#include "controls/core/control.h"
#include "controls/value/value_entry.h"
#include "foundation/event/event.h"
#include "foundation/text/char_filter.h"
#include "xml/values/content.h"

#include <memory>

class TwButton;
class TwEdit;
class TwStatic;

// The window is named "EditDialog" (single line) or "EditDialogMultiLine", so each form keeps
// its own position and size in its stored window state; the controls inside keep none. The text
// comes back exactly as typed: only the edit's character filter applies. GUI thread.
class TwEditTextDialog : public TwControl {
public:
    // Password character of the edit: U+25CF BLACK CIRCLE.
    static constexpr char16_t PasswordCharacter = 0x25CF;
    // The edit's whole text is selected initially (single line), so typing replaces it.
    static constexpr std::int32_t WholeText = 0x7FFFFFFF;

    // Sets the forced cursor of the window system to none while it lives, and puts it back
    // (and refreshes the cursor of every window) when it goes, also when an exception leaves.
    class ForcedCursorPause {
    public:
        ForcedCursorPause() noexcept;
        ~ForcedCursorPause();
        ForcedCursorPause(const ForcedCursorPause&) = delete;
        ForcedCursorPause& operator=(const ForcedCursorPause&) = delete;

    private:
        int savedCursor = -1;
    };

    // A null owner gives an ownerless window with the default style; a null filter accepts
    // every character; an empty caption gives a window without title bar that moves by any free
    // area; an empty (or null) message shows no "Info" static.
    TwEditTextDialog(TwControl* owner, const TwContentRef& message, const TwString& text,
                     bool withCancel, const TwString& caption,
                     const TwCharFilter::Interface* filter, bool password, bool multiLine);
    ~TwEditTextDialog() override;

    // The control's closed event; then, when the dialog ended with "Ok" (modal value 1), OnText
    // with a copy of the edit's text.
    void OnClosed() override;

    // Shows the single-line dialog modally. True and the edited text in `text` when it ended
    // with "Ok"; false and `text` untouched otherwise (Cancel, Escape, a close request).
    static bool Execute(const TwContentRef& message, TwString& text, bool withCancel,
                        TwControl* owner, const TwString& caption,
                        const TwCharFilter::Interface* filter, bool password);

    // Creates the single-line dialog, connects (target->*method) to OnText and shows it for the
    // owner without waiting. The caller owns the dialog and deletes it when it no longer needs
    // it, at the latest before it opens the next one.
    template <typename Target, typename Class>
    static std::unique_ptr<TwEditTextDialog>
    ExecuteNonModal(const TwContentRef& message, const TwString& text, Target* target,
                    void (Class::*method)(const TwOnStringParams&), bool withCancel,
                    TwControl* owner, const TwString& caption,
                    const TwCharFilter::Interface* filter, bool password) {
        const ForcedCursorPause pause;
        auto dialog = std::make_unique<TwEditTextDialog>(owner, message, text, withCancel, caption,
                                                         filter, password, false);
        dialog->OnText.AddHandler(target, method);
        dialog->Show(owner);
        return dialog;
    }

    TwEdit& GetEditor() const noexcept { return *editor; }
    // Null when the message was empty.
    TwStatic* GetInfo() const noexcept { return info; }
    TwButton& GetOkButton() const noexcept { return *okButton; }
    // Null without cancel.
    TwButton* GetCancelButton() const noexcept { return cancelButton; }

    // Fired (synchronously, inside the closing) with the dialog and the edited text when the
    // dialog closes through "Ok".
    TwEvent<TwOnStringParams> OnText;

private:
    TwStatic* info = nullptr; // a child
    TwEdit* editor = nullptr; // a child
    TwButton* okButton = nullptr;
    TwButton* cancelButton = nullptr;
};

// Installs the typed value entry of the value controls (trackers, rotators, knobs): a click that
// asks for it opens a non-modal edit-text dialog with the value's text, owned by the control
// (the one opened before is deleted first); "Ok" sets the value from the typed text, refreshes
// the control and posts its notification. Returns the prompt installed before.
TwValueEntryPrompt TwInstallEditTextValueEntry() noexcept;
