// The note windows: the contact form TwNoteWindow (an e-mail and a note text, submitted by the
// window itself) and TwNoteWindowWithAttachement, which asks for the optional author details of
// a preset submission. Both are built in code and run modally; modal value 1 means confirmed.
#pragma once

#include "controls/core/top_window.h"
#include "xml/values/content.h"

class TwEdit;
class TwFormTransport;
class TwMultiLineEdit;
class TwStaticMultiLine;
class TwXMLItem;
struct TwOkCancelButtons;
struct TwPresetAuthor;

#include <functional>
#include <memory>

// Runs the post (a note or preset submission through a form transport) on a worker thread while
// a progress window owned by the owner keeps the window messages flowing, and returns when it
// has ended (within the transport's time-outs). The post's TwException is thrown again here
// with its message and code. GUI thread.
void TwPostWithProgress(TwControl* owner, const std::function<void()>& post);

// GUI thread.
class TwNoteWindow : public TwWindow {
public:
    // An empty caption becomes the translated "Enter your note"; a null information content
    // shows no "info" control.
    TwNoteWindow(TwControl* owner, const TwString& name, const TwString& caption,
                 const TwContentRef& information);
    ~TwNoteWindow() override;

    TwString GetEmail() const;
    TwString GetNoteText() const;

    // Throws "You did not specify any note." (translated) when the note text is empty; otherwise
    // posts the note with the e-mail and the request id through the transport (TwSubmitNote),
    // behind TwPostWithProgress owned by the form's owner. Errors of the request pass to the
    // caller.
    void Submit(TwFormTransport& transport, const TwString& address, const TwString& subject,
                const TwString& requestId);
    // The same through the transport of the address.
    void Submit(const TwString& address, const TwString& subject, const TwString& requestId);

    // Adds to the information text that no note service is configured and disables "Ok", so
    // the form can only be cancelled. Call before the window is shown.
    void SetServiceMissing();

    TwStaticMultiLine* GetInfo() const noexcept { return info; }
    TwEdit& GetEmailEdit() const noexcept { return *emailEdit; }
    TwMultiLineEdit& GetTextEdit() const noexcept { return *textEdit; }
    const TwOkCancelButtons& GetButtons() const noexcept { return *buttons; }

private:
    TwStaticMultiLine* info = nullptr; // children, owned by the tree
    TwEdit* emailEdit = nullptr;
    TwMultiLineEdit* textEdit = nullptr;
    std::unique_ptr<TwOkCancelButtons> buttons;
};

// GUI thread.
class TwNoteWindowWithAttachement : public TwWindow {
public:
    // A window without owner; an empty caption becomes the translated "Submit preset".
    TwNoteWindowWithAttachement(const TwString& name, const TwString& caption);
    ~TwNoteWindowWithAttachement() override;

    // The entries as typed.
    TwPresetAuthor GetAuthor() const;
    // Writes the entries that are not empty into the item (TwStorePresetAuthor).
    void Store(TwXMLItem& item) const;
    // As TwNoteWindow::SetServiceMissing.
    void SetServiceMissing();

    TwEdit& GetNameEdit() const noexcept { return *nameEdit; }
    TwEdit& GetEmailEdit() const noexcept { return *emailEdit; }
    TwEdit& GetWebsiteEdit() const noexcept { return *websiteEdit; }
    TwEdit& GetNotesEdit() const noexcept { return *notesEdit; }
    TwStaticMultiLine* GetInfo() const noexcept { return info; }
    const TwOkCancelButtons& GetButtons() const noexcept { return *buttons; }

private:
    TwEdit* nameEdit = nullptr; // children, owned by the tree
    TwEdit* emailEdit = nullptr;
    TwEdit* websiteEdit = nullptr;
    TwEdit* notesEdit = nullptr;
    TwStaticMultiLine* info = nullptr;
    std::unique_ptr<TwOkCancelButtons> buttons;
};
