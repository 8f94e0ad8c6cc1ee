// TwControl's top-window operations: making a root a top window with its native window, owner
// links, showing modelessly or modally, ending, hiding, closing, queries, placement and
// embedding into a host's window.
#include "controls/core/control.h"

#include "controls/core/top_window.h"
#include "windows/windows.h"

#include <algorithm>
#include <atomic>

// ---------------------------------------------------------------------------------------------
// Becoming a top window

void TwControl::InitWindow(TwControl* owner, const TwString& captionText, std::uint32_t flags,
                           TwPoint windowPosition, TwSize windowSize, std::int32_t option) {
    // A control becomes a window once: a second call throws before it has changed a flag, the root
    // or the owner link.
    if (TwTopWindow::Find(*this) != nullptr) {
        TwThrow("The control is a window already.");
    }
    // The owner's style is taken before the native window is created. SetOwner calls InheritStyle
    // later, but only once the native window exists.
    if (owner != nullptr && owner->root->style != nullptr) {
        SetStyle(owner->root->style);
    }
    // From here the control is its own root, so the methods that go through root act on this
    // window and its native window.
    root = this;
    GetFlags().SetMovable(true);
    GetFlags().SetResizableX(true);
    GetFlags().SetResizableY(true);
    if (controlType == TwControlType::Empty || controlType == TwControlType::NoBackground ||
        controlType == TwControlType::Control) {
        controlType = TwControlType::Window;
    }
    if (captionType == TwCaptionType::NoCaption) {
        captionType = TwCaptionType::Large;
    }
    position = windowPosition;
    // Only the size is scaled, the position is used as given. A scaled width or height of 0 or
    // less becomes 1, so the native window is not created with an empty extent.
    size = TwPoint{std::max(ScaleX(windowSize.width), 1), std::max(ScaleY(windowSize.height), 1)};

    TwAssertGuiThread(*this);
    GetFlags().SetTabStop(false);
    WindowPart().SetOpenModal(false);
    CreateNativeWindow(captionText, flags, position, TwSize{size.x, size.y},
                       owner != nullptr ? owner->root : nullptr, option);
    // The window is registered only after CreateNativeWindow has returned; when that throws, the
    // list of top windows does not receive a control without a native window.
    if (TwWindows* windows = GetWindows()) {
        windows->AddTopWindow(this);
    }
    AddUnhandledEventReceiver();
}

void TwControl::CreateNativeWindow(const TwString& captionText, std::uint32_t flags,
                                   TwPoint windowPosition, TwSize windowSize, TwControl* owner,
                                   std::int32_t /*option*/) {
    // Needs a window system and throws without one, before the caption or the window record is
    // touched.
    TwWindows* windows = GetWindows();
    if (windows == nullptr) {
        TwThrow("There is no window system to create a window with.");
    }
    caption = captionText;
    TwTopWindow& record = WindowPart();
    TwWindowCreation creation;
    creation.client = &record.GetClient();
    creation.caption = captionText;
    creation.appWindow = (flags & AppWindowFlag) != 0;
    creation.position = windowPosition;
    creation.size = windowSize;
    // The native window is stored before SetOwner runs, because SetOwner passes the owner on to
    // the window manager only when GetNativeWindow answers a window.
    SetNativeWindow(windows->GetWindowSystem().CreateNativeWindow(creation));
    record.MarkWindowCreated();
    // The recorded owner is cleared first: SetOwner returns early when the owner is unchanged, and
    // would then leave the new native window without its owner link.
    record.SetOwnerWindow(nullptr);
    SetOwner(owner);
    GetFlags().SetHasNativeWindow(true);
}

// Keeps both directions of the link in step: this window's owner and the owner's list of owned
// windows. The owner is reduced to its root, so any control of a window may be passed, and null
// removes the link.
void TwControl::SetOwner(TwControl* owner) {
    TwAssertGuiThread(*this);
    if (owner != nullptr) {
        owner = owner->root;
    }
    // A window that owned itself would make the walks along the owner chain, such as the one in
    // IsFreeWindow, run forever.
    if (owner == this) {
        owner = nullptr;
    }
    if (owner == GetWindowState().GetOwnerWindow()) {
        return;
    }
    // The old owner must drop this window before the new one is recorded, or closing the old owner
    // would still close this window.
    if (GetWindowState().GetOwnerWindow() != nullptr) {
        GetWindowState().GetOwnerWindow()->WindowPart().RemoveOwnedWindow(this);
    }
    WindowPart().SetOwnerWindow(owner);
    if (owner != nullptr) {
        owner->WindowPart().AddOwnedWindow(this);
        InheritStyle(owner);
    }
    // The window manager keeps the window above its owner (transient for it); the framework
    // keeps its own owner chain for activation, modal blocking and closing.
    if (TwNativeWindow* native = GetNativeWindow()) {
        native->SetOwnerWindow(owner != nullptr ? owner->GetNativeWindow() : nullptr);
    }
}

void TwControl::SetWindowKind(TwWindowKind kind) {
    TwAssertGuiThread(*this);
    if (TwNativeWindow* native = root->GetNativeWindow()) {
        native->SetWindowKind(kind);
    }
}

// ---------------------------------------------------------------------------------------------
// Showing and ending

namespace {

// Steps 1 to 3 of both show operations: the owner, the flags, the show and the activation.
// `part` is the window's top-window part.
void OpenWindow(TwControl& window, TwTopWindow& part, TwControl* owner, bool modal) {
    TwAssertGuiThread(window);
    // KeepCurrentOwner is a marker that is only compared, not used as a control; null is different
    // and removes the present owner.
    if (owner != TwControl::KeepCurrentOwner()) {
        window.SetOwner(owner != nullptr ? owner->GetRoot() : nullptr);
    }
    // This flag is set for modeless windows too. A modal run is therefore "open modal and not
    // modeless", which is the test EndModal and Close make.
    part.SetOpenModal(true);
    part.SetModeless(!modal);
    // Showing and activating can shift the activation about, so closing on deactivation is
    // switched off meanwhile, or the window could close while it opens. It is switched on again
    // only if it was on before.
    const bool closeOnDeactivation = window.GetFlags().IsCloseOnDeactivation();
    window.GetFlags().SetCloseOnDeactivation(false);
    part.BeginRun();
    window.ShowWindow();
    window.ActivateWindow();
    if (closeOnDeactivation) {
        window.GetFlags().SetCloseOnDeactivation(true);
    }
}

} // namespace

namespace {

std::atomic<TwControl::ModalRunHook> modalRunHook{nullptr};

} // namespace

TwControl::ModalRunHook TwControl::SetModalRunHook(ModalRunHook hook) noexcept {
    // Answers the hook that was set before, so that a caller can put it back afterwards; null
    // means no hook.
    return modalRunHook.exchange(hook);
}

// Opens the window, stays in the modal loop until the run ends, then hides the window and answers
// its stored result. The hook is called before the window is shown.
std::int32_t TwControl::ShowModal(TwControl* owner) {
    if (const ModalRunHook hook = modalRunHook.load()) {
        hook(*this);
    }
    OpenWindow(*this, WindowPart(), owner, true);
    TwWindows* windows = GetWindows();
    // Without a window system there is no loop to run, and the window is hidden again at once.
    if (const TwTopWindow* record = TwTopWindow::Find(*this); windows != nullptr && record) {
        record->RunModalLoop(windows->GetWindowSystem());
    }
    TwControl* ownerAfterRun = nullptr;
    TwAssertGuiThread(*this);
    WindowPart().SetOpenModal(false);
    GetFlags().SetShown(false);
    HideWindow();
    // The owner is read after the loop, not before it, since handlers that ran meanwhile may have
    // called SetOwner.
    ownerAfterRun = GetWindowState().GetOwnerWindow();
    if (ownerAfterRun != nullptr) {
        ownerAfterRun->WindowPart().SetModalResult(0);
        ownerAfterRun->ActivateWindow();
    }
    return GetWindowState().GetModalResult();
}

void TwControl::Show(TwControl* owner) {
    OpenWindow(*this, WindowPart(), owner, false);
}

void TwControl::ShowNonModal() {
    TwAssertGuiThread(*this);
    Show(KeepCurrentOwner());
    ActivateWindow();
    UpdateWindow();
}

// Three cases: a window that is not open is just closed, a modeless one stores its result and
// closes, and a modal run is only asked to end. In the last case ShowModal hides the window after
// its loop returns.
void TwControl::EndModal(std::int32_t result) {
    TwControl& window = *root;
    if (!window.GetWindowState().IsOpenModal()) {
        window.Close();
        return;
    }
    if (window.GetWindowState().IsModeless()) {
        // The result is stored before Close because HideWindow, which Close calls, reads it to
        // decide whether the state is saved.
        window.WindowPart().SetModalResult(result);
        window.Close();
        return;
    }
    // A modal run ends once: a stored result or a pending end leaves the call without effect.
    TwTopWindow* record = TwTopWindow::Find(window);
    if (record == nullptr || !record->RequestEnd(result)) {
        return;
    }
    // A loop that waits for input gets an event to process, and so a chance to see the request to
    // end.
    if (TwWindows* windows = GetWindows()) {
        windows->GetWindowSystem().PostEvent();
    }
}

void TwControl::Close() {
    TwControl& window = *root;
    TwAssertGuiThread(window);
    // A copy of the list is walked, because a handler that runs during the closing may change the
    // owner links and with them the original list.
    const std::vector<TwControl*> owned = window.GetWindowState().GetOwnedWindows();
    for (TwControl* ownedWindow : owned) {
        ownedWindow->Close();
    }
    // A window that is already hidden still closes its owned windows, but does not activate its
    // owner or call OnClosed again.
    if (!window.GetFlags().IsVisible()) {
        return;
    }
    // A window in a modal run would stay in it, hidden, with nothing left to end it.
    if (window.GetWindowState().IsOpenModal() && !window.GetWindowState().IsModeless()) {
        // This must come before HideWindow, which clears the open-modal flag; EndModal would then
        // take the window for one that is not open and would not ask the loop to end.
        window.EndModal(2);
    }
    window.HideWindow();
    window.GetFlags().SetShown(false);
    if (window.GetWindowState().GetOwnerWindow() != nullptr) {
        window.GetWindowState().GetOwnerWindow()->ActivateWindow();
    }
    window.OnClosed();
}

void TwControl::OnCloseButton() {
    if (root->QueryClose()) {
        root->CloseWithOwnedWindows();
    }
}

// Closes from the innermost owned window outwards. An open window ends with result 2; for a
// modeless one with IsSaveStateOnlyIfAccepted, HideWindow then skips saving, since it accepts only
// 0 and 1.
void TwControl::CloseWithOwnedWindows() {
    TwControl& window = *root;
    TwAssertGuiThread(window);
    const std::vector<TwControl*> owned = window.GetWindowState().GetOwnedWindows();
    for (TwControl* ownedWindow : owned) {
        ownedWindow->CloseWithOwnedWindows();
    }
    if (window.GetWindowState().IsOpenModal()) {
        window.EndModal(2);
    } else {
        window.Close();
    }
}

void TwControl::ShowWindow() {
    TwControl& window = *root;
    TwAssertGuiThread(window);
    window.GetFlags().SetShown(true);
    window.GetFlags().SetVisible(true);
    {
        // The layout is suspended while the native rectangle is read, so a changed size does not
        // cause a layout of its own; the one layout follows through UpdateLayout or RealizeWindow.
        LayoutSuspendGuard suspended(window);
        window.ReadWindowRect(true);
    }
    if (window.GetFlags().IsRealized()) {
        window.UpdateLayout();
    } else {
        window.RealizeWindow();
    }
    if (window.GetWindowState().GetFocusedControl() == nullptr) {
        // The first tab stop: the one after the window's last.
        TwControl* first = window.NextTabStop();
        if (first != nullptr && first != &window) {
            first->SetFocus();
        }
    }
    // The native window appears last, after layout and focus are settled.
    if (TwNativeWindow* native = window.GetNativeWindow()) {
        native->Show();
    }
    const std::vector<TwControl*> owned = window.GetWindowState().GetOwnedWindows();
    for (TwControl* ownedWindow : owned) {
        // HideWindow leaves the shown flag of owned windows set, while Close and ShowModal clear
        // it. Windows that were hidden along with their owner thus come back with it, and closed
        // ones stay away.
        if (ownedWindow->GetFlags().IsShown()) {
            ownedWindow->ShowWindow();
        }
    }
}

void TwControl::HideWindow() {
    TwControl& window = *root;
    TwAssertGuiThread(window);
    // Hiding ends the open state, so code that still needs to know whether the window was open
    // must ask before this call.
    window.WindowPart().SetOpenModal(false);
    // With IsSaveStateOnlyIfAccepted the state is saved for the results 0 and 1 only; without it,
    // for every result. A failed save does not stop the hiding.
    if (window.GetFlags().IsAutoSaveState() && (!window.GetFlags().IsSaveStateOnlyIfAccepted() ||
                                                window.GetWindowState().GetModalResult() == 0 ||
                                                window.GetWindowState().GetModalResult() == 1)) {
        (void)window.SaveStateToFile();
    }
    const std::vector<TwControl*> owned = window.GetWindowState().GetOwnedWindows();
    for (TwControl* ownedWindow : owned) {
        ownedWindow->HideWindow();
    }
    window.ReleaseMouse();
    if (TwNativeWindow* native = window.GetNativeWindow()) {
        native->Hide();
    }
    window.GetFlags().SetVisible(false);
    window.NotifyHidden();
}

// ---------------------------------------------------------------------------------------------
// Queries, placement, embedding

bool TwControl::IsWindowVisible() const {
    TwNativeWindow* native = GetNativeWindow();
    return native != nullptr && native->IsVisible();
}

bool TwControl::IsWindowMaximized() const {
    return root->GetWindowState().IsMaximized();
}

// Walks from the window up through its owners: a single embedded window on the way makes the
// answer false, so a dialog opened from an embedded editor is not free either.
bool TwControl::IsFreeWindow() const {
    for (const TwControl* window = root; window != nullptr;
         window = window->GetWindowState().GetOwnerWindow()) {
        if (window->GetWindowState().IsEmbedded()) {
            return false;
        }
    }
    return true;
}

// Moves the native window only. The position field is left alone, so callers such as
// CenterOnWorkArea set it themselves.
void TwControl::SetWindowPosition(TwPoint point) {
    TwAssertGuiThread(*this);
    if (TwNativeWindow* native = GetNativeWindow()) {
        native->SetPosition(point);
    }
}

void TwControl::SetWindowRect(const TwRect& rect) {
    TwAssertGuiThread(*this);
    if (TwNativeWindow* native = GetNativeWindow()) {
        native->SetRect(rect);
    }
}

void TwControl::CenterOnWorkArea() {
    TwAssertGuiThread(*this);
    TwControl& window = *root;
    const TwControl* owner = window.GetWindowState().GetOwnerWindow();
    const TwRect work = GetWorkArea(owner);
    const TwPoint effective = window.GetEffectiveSize();
    // Over the owner's window where it is on the screen (a window an editor opens appears over
    // the editor, wherever the host placed it), else in the middle of the work area.
    TwRect around = work;
    if (owner != nullptr && owner->GetNativeWindow() != nullptr &&
        owner->GetNativeWindow()->IsVisible()) {
        // An embedded owner's position field does not give its place on the screen, so the native
        // window is asked for it.
        const TwPoint corner = owner->GetWindowState().IsEmbedded()
                                   ? owner->GetNativeWindow()->GetScreenPosition()
                                   : owner->position;
        const TwPoint extent = owner->GetEffectiveSize();
        // Rectangles include their right and bottom edge: an owner at x 100 with width 400 covers
        // 100 to 499.
        around = TwRect{corner.x, corner.y, corner.x + extent.x - 1, corner.y + extent.y - 1};
    }
    // For a 400 x 300 window on the area 0, 0, 1919, 1079: x is 959 - 200 = 759 and y is 539 - 150
    // = 389.
    TwPoint centred{(around.left + around.right) / 2 - effective.x / 2,
                    (around.top + around.bottom) / 2 - effective.y / 2};
    // Kept on the work area: shifted back over its right and bottom edges; a window larger than
    // it keeps its top-left corner on it, so that its caption stays below a menu bar or panel.
    centred.x = std::min(centred.x, work.right - effective.x + 1);
    centred.y = std::min(centred.y, work.bottom - effective.y + 1);
    centred.x = std::max(centred.x, work.left);
    centred.y = std::max(centred.y, work.top);
    window.position = centred;
    SetWindowPosition(window.position);
}

void TwControl::SetPositionInWorkArea(TwPoint point) {
    TwAssertGuiThread(*this);
    TwControl& window = *root;
    // The work area is looked up at the requested point, not at the owner as CenterOnWorkArea
    // does.
    const TwRect work = GetWorkAreaAt(point);
    const TwPoint effective = window.GetEffectiveSize();
    // Shifted back over the right and bottom edges, then the top-left corner wins.
    if (point.x + effective.x - 1 > work.right) {
        point.x = work.right - effective.x + 1;
    }
    if (point.y + effective.y - 1 > work.bottom) {
        point.y = work.bottom - effective.y + 1;
    }
    point.x = std::max(point.x, work.left);
    point.y = std::max(point.y, work.top);
    window.position = point;
    SetWindowPosition(point);
}

std::int32_t TwControl::ProcessEvents() {
    TwWindows* windows = GetWindows();
    return windows != nullptr ? windows->GetWindowSystem().ProcessEvents() : 0;
}

void TwControl::EmbedInHostWindow(TwNativeWindow::Handle host) {
    TwControl& window = *root;
    TwAssertGuiThread(window);
    if (TwNativeWindow* native = window.GetNativeWindow()) {
        native->EmbedWindow(host);
    }
    // The flag is set even without a native window, and a host handle of 0 clears it. It turns off
    // moving by drag and the left and top resize edges, and makes IsFreeWindow false.
    window.WindowPart().SetEmbedded(host != 0);
}
