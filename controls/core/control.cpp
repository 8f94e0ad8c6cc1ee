// The control object and its tree: construction, destruction, names, tab ring, style attachment
// and the tree walks of realization and painting.
#include "controls/core/control.h"

#include "controls/core/top_window.h"

#include "controls/core/caption_button.h"
#include "controls/core/layout.h"
#include "controls/core/renderer.h"
#include "foundation/core/exception.h"
#include "windows/module.h"
#include "windows/window_system.h"
#include "windows/windows.h"
#include "xml/xml_item.h"

#include <algorithm>
#include <atomic>
#include <cassert>

namespace {

// The name of the next unnamed control, across all trees of the process.
std::atomic<int> unnamedControlCounter{0};
// Set by the plug-in module's initialisation; copied into each new control.
std::atomic<bool> closeOnDeactivationDefault{false};
#ifndef NDEBUG
// Names the calling thread by the address of its own marker.
thread_local char threadMarker = 0;
// The key under which a root keeps the thread that owns its tree ("TwLT"), for the debug check.
constexpr std::int32_t TreeThreadKey = 0x54774C54;
#endif

// Erasing keeps the order of the remaining controls, which matters because children are held in
// creation order. A control that is not in the list is simply ignored.
void RemoveFrom(std::vector<TwControl*>& list, TwControl* control) noexcept {
    auto found = std::find(list.begin(), list.end(), control);
    if (found != list.end()) {
        list.erase(found);
    }
}

} // namespace

// ---------------------------------------------------------------------------------------------
// The thread of a tree

#ifndef NDEBUG
void TwAssertGuiThread(const TwControl& control) noexcept {
    // Every control has a root (itself for a root) from its construction on.
    TwControl& root = *control.GetRoot();
    // A tree without a native window is not checked, so it claims no owner thread until its root
    // has one.
    if (!root.GetFlags().HasNativeWindow()) {
        return;
    }
    // The first thread that enters a window's tree owns it (the GUI thread); no other may.
    TwPropertyTable& properties = root.GetProperties();
    // The address of a thread-local object differs between all threads alive at the same time, so
    // it serves as a thread id that fits a property value.
    const auto self = reinterpret_cast<std::intptr_t>(&threadMarker);
    if (!properties.Contains(TreeThreadKey)) {
        properties.SetValue(TreeThreadKey, self);
    }
    assert(properties.GetValue(TreeThreadKey) == self &&
           "a window's control tree is entered only on the GUI thread");
}
#endif

// ---------------------------------------------------------------------------------------------
// Construction and destruction

TwControl::TwControl(TwControl* parent, const TwString& name) : parent(parent) {
    GetFlags().SetCloseOnDeactivation(closeOnDeactivationDefault.load(std::memory_order_relaxed));
    if (!name.IsEmpty()) {
        this->name = name;
    } else {
        // fetch_add returns the value before the increment, so the first unnamed control is "0"
        // and the next "1". Relaxed order is enough, as only distinct numbers are needed. Names
        // given by callers are not compared with these.
        this->name = TwString::FromChars(
            std::to_string(unnamedControlCounter.fetch_add(1, std::memory_order_relaxed)).c_str());
    }
    // The parent's root is already final, because a control never changes parent, so one copy
    // replaces a walk up the tree.
    root = parent != nullptr ? parent->root : this;
    if (parent != nullptr) {
        parent->children.push_back(this);
    }
}

// Takes the control apart from the outside in: owned windows, timer, layouts and style first, then
// the children, then every link that the parent, the root and the tab ring hold to it. The window
// part goes last because the steps before it still read owner, focus and native window through it.
// Virtual calls made here reach TwControl's own bodies, since the derived part is already gone.
TwControl::~TwControl() {
    TwAssertGuiThread(*this);
    const bool topWindow = IsTopWindow();
    if (topWindow) {
        // Owned windows close before anything of this window goes.
        const std::vector<TwControl*> owned = GetWindowState().GetOwnedWindows();
        // The loop runs over a copy, so the window's own list may change while the windows close.
        for (TwControl* window : owned) {
            window->WindowPart().SetOwnerWindow(nullptr);
            window->CloseWithOwnedWindows();
        }
        // They no longer name this window as owner, so one deleted with a child of it (a
        // control's own dialog) cannot take itself off this list: forget them here.
        if (windowPart) {
            windowPart->ForgetOwnedWindows();
        }
    }
    captionContent.Release();
    if (GetFlags().IsTimerRunning()) {
        KillTimer();
    }
    // The window disappears from the screen before its children are deleted, and so is not shown
    // half taken down.
    if (topWindow && GetFlags().HasNativeWindow()) {
        TwNativeWindow* native = GetNativeWindow();
        if (native != nullptr && native->IsVisible()) {
            HideWindow();
        }
    }
    // The layout that places this control must let go of it here, or it would keep a pointer to a
    // deleted control.
    if (ownerLayout != nullptr) {
        ownerLayout->Remove(this);
    }
    ClearLayouts();
    // Unlike DetachStyle, this does not test the flag first: renderer and style are told about the
    // control whether or not it was registered.
    GetFlags().SetStyleRegistered(false);
    if (TwStyle* current = GetStyle()) {
        if (TwRenderer* renderer = current->GetRenderer(this)) {
            renderer->DropControl(*this);
        }
        current->ReleaseControl(*this);
    }
    for (TwCaptionButton* button : captionButtons) {
        delete button;
    }
    captionButtons.clear();
    // Each child's destructor takes the child off this list, so the loop ends although it always
    // reads the front. An iterator over the vector would be invalidated by the first delete.
    while (!children.empty()) {
        delete children.front();
    }
    if (parent != nullptr) {
        RemoveFrom(parent->children, this);
        // The parent forgets every link to this control.
        if (parent->clientControl == this) {
            parent->clientControl = nullptr;
        }
        if (parent->hoverChild == this) {
            parent->hoverChild = nullptr;
        }
        if (parent->captureChild == this) {
            parent->captureChild = nullptr;
        }
        if (parent->focusChild == this) {
            parent->focusChild = nullptr;
        }
        // A root without a window part reports a null focus, which never equals this, so
        // WindowPart() is reached only when the part exists and does not create one in the middle
        // of destruction.
        if (root->GetWindowState().GetFocusedControl() == this) {
            root->WindowPart().SetFocusedControl(nullptr);
        }
        if (root->windowPart) {
            root->windowPart->RemoveUnhandledEventReceiver(this);
        }
    }
    LeaveTabRing();
    if (topWindow) {
        // The window system forgets the window while its native window still exists; that one is
        // destroyed only further down.
        if (GetFlags().HasNativeWindow()) {
            if (TwWindows* windows = GetWindows()) {
                windows->RemoveTopWindow(this);
            }
        }
        // Both ends of the owner link are undone: the owner's list first, while this window still
        // knows its owner, then the link itself.
        if (GetWindowState().GetOwnerWindow() != nullptr) {
            GetWindowState().GetOwnerWindow()->WindowPart().RemoveOwnedWindow(this);
            WindowPart().SetOwnerWindow(nullptr);
        }
        for (TwControl* window : GetWindowState().GetOwnedWindows()) {
            window->WindowPart().SetOwnerWindow(nullptr);
        }
        if (GetFlags().HasNativeWindow()) {
            SetNativeWindow(nullptr);
        }
    }
    auxiliary.reset();
    // The part is declared before most other members and would otherwise be destroyed after them.
    // The explicit reset ends it while name, properties and the rest are still alive.
    windowPart.reset();
}

// The size is set as the minimal client size, so layouts reserve it, and the ratio 0, 0 gives the
// spacer no share in stretching. The type Empty also makes GetOwnBufferMode answer 0.
TwSpacer::TwSpacer(TwControl* parent, const TwString& name, std::int32_t width, std::int32_t height)
    : TwControl(parent, name) {
    SetControlTypeValue(TwControlType::Empty);
    SetMinClientSize({width, height});
    SetLayoutRatio({0, 0});
}

// Reaches only controls constructed afterwards; existing ones keep the flag they copied.
void TwControl::SetCloseOnDeactivationDefault(bool value) noexcept {
    closeOnDeactivationDefault.store(value, std::memory_order_relaxed);
}

// A marker and not an object: the pointer with the value -1 may be compared but never
// dereferenced. Null could not serve, as it already means no owner.
TwControl* TwControl::KeepCurrentOwner() noexcept {
    return reinterpret_cast<TwControl*>(static_cast<std::intptr_t>(-1));
}

TwWindows* TwControl::GetWindows() noexcept {
    return TwGetWindows();
}

TwNativeWindow* TwControl::GetNativeWindow() const noexcept {
    if (root == nullptr || !root->windowPart) {
        return nullptr;
    }
    return root->windowPart->GetNativeWindow();
}

// Keeps the window and the hasNativeWindow flag in step, since the thread check and the destructor
// go by the flag alone. Passing null to a control without a window part clears the flag and
// creates no part; passing a window makes the part when needed.
void TwControl::SetNativeWindow(std::unique_ptr<TwNativeWindow> window) {
    if (!window) {
        if (windowPart) {
            windowPart->SetNativeWindow(nullptr);
        }
        GetFlags().SetHasNativeWindow(false);
        return;
    }
    WindowPart().SetNativeWindow(std::move(window));
    GetFlags().SetHasNativeWindow(true);
}

// ---------------------------------------------------------------------------------------------
// Names and look-up

TwString TwControl::GetFullName(std::int32_t cutLength) const {
    TwString result;
    // Walks from this control up to the root and puts each name in front of what is collected so
    // far. With the names "main", "list", "item" and a cut length of 2 the result grows from "it"
    // over "li_it" to "ma_li_it". With a cut length of 0 every piece is empty, no underscore is
    // added and the result is empty.
    for (const TwControl* control = this; control != nullptr; control = control->parent) {
        if (control->name.IsEmpty()) {
            continue;
        }
        TwString piece = control->name;
        if (cutLength >= 0 && piece.GetLength() > cutLength) {
            piece = piece.Substring(0, cutLength);
        }
        if (!result.IsEmpty()) {
            piece.AppendLiteral("_");
            piece.Append(result);
        }
        result = piece;
    }
    return result;
}

TwControl* TwControl::FindChildAt(std::int32_t x, std::int32_t y) {
    for (TwControl* child : children) {
        if (child->GetFlags().IsVisible() && child->HitTestContent(x, y)) {
            return child;
        }
    }
    return nullptr;
}

TwControl* TwControl::FindDeepestChildAt(std::int32_t x, std::int32_t y) {
    TwControl* found = this;
    // The point stays in window coordinates on every level, so nothing is converted on the way
    // down. The loop ends at the first control none of whose visible children takes the point.
    while (TwControl* child = found->FindChildAt(x, y)) {
        found = child;
    }
    return found;
}

// ---------------------------------------------------------------------------------------------
// Tree maintenance

bool TwControl::DeleteChildren(std::int32_t first) {
    TwAssertGuiThread(*this);
    // This happens for any value of first: a client control that stays in the tree loses that role
    // and is marked as placed by layouts again.
    if (clientControl != nullptr) {
        clientControl->GetFlags().SetLayoutPlaced(true);
        clientControl = nullptr;
    }
    ClearLayouts();
    LeaveTabRing();
    // Only when all children go does the control itself leave the style too; a partial delete
    // keeps its registration.
    if (first <= 0) {
        GetFlags().SetStyleRegistered(false);
        if (TwStyle* current = GetStyle()) {
            if (TwRenderer* renderer = current->GetRenderer(this)) {
                renderer->DropControl(*this);
            }
            current->ReleaseControl(*this);
        }
    }
    bool focusDeleted = false;
    const auto deleteChild = [&](TwControl* child) {
        // Walks up from the focused control to see whether it is the child or lies below it. This
        // must come before the child's subtree is deleted, because deleting the focused control
        // clears the window's focus and the answer would be lost.
        for (const TwControl* at = root->GetWindowState().GetFocusedControl(); at != nullptr;
             at = at->parent) {
            if (at == child) {
                focusDeleted = true;
                break;
            }
        }
        // The grandchildren go first, and with index 0 even those marked keepOnRebuild.
        child->DeleteChildren(0);
        // The recursion has just cleared the child's own capture link, so a child on the capture
        // path now counts as its end and gives the mouse back while it still exists.
        if (captureChild == child && child->captureChild == nullptr) {
            child->ReleaseMouse();
        }
        delete child;
    };
    if (first <= 0) {
        while (!children.empty()) {
            deleteChild(children.front());
        }
    } else {
        // The index moves only past kept children, since a deleted one lets the next slide into
        // its place. With A, B, C, D, first 1 and B marked keepOnRebuild, B moves the index to 2,
        // then C and D are both deleted at 2, and A and B remain. An index past the end deletes
        // nothing.
        std::size_t index = static_cast<std::size_t>(first);
        while (index < children.size()) {
            TwControl* child = children[index];
            if (child->GetFlags().IsKeepOnRebuild()) {
                ++index;
            } else {
                deleteChild(child);
            }
        }
    }
    if (focusDeleted) {
        root->WindowPart().SetFocusedControl(nullptr);
    }
    layoutOffset = {0, 0};
    hoverChild = nullptr;
    captureChild = nullptr;
    focusChild = nullptr;
    // On a control with a window part, focus and unhandled-event receivers are dropped even when
    // some children stayed. The return value still speaks only of a focused control deleted by
    // this call.
    if (windowPart) {
        windowPart->SetFocusedControl(nullptr);
        windowPart->ForgetUnhandledEventReceivers();
    }
    return focusDeleted;
}

void TwControl::MoveLastLayoutFirst() {
    TwAssertGuiThread(*this);
    if (!layouts.empty()) {
        // A stack of A, B, C becomes C, A, B, so the others keep their order. The test for an
        // empty stack is needed because end() - 1 would be invalid there.
        std::rotate(layouts.begin(), layouts.end() - 1, layouts.end());
    }
}

void TwControl::ClearLayouts() {
    TwAssertGuiThread(*this);
    while (!layouts.empty()) {
        TwLayout* layout = layouts.back();
        // The layout is off the stack before it is deleted, so the loop does not depend on the
        // layout removing itself. The newest layout goes first.
        layouts.pop_back();
        delete layout;
    }
}

// Every link of the ring has its mirror (a's next is b exactly when b's previous is a), so a
// control that leaves it by any road, deleted or taken into another ring, leaves no neighbour
// pointing at it.
void TwControl::LeaveTabRing() noexcept {
    // In the ring A, B, C, when B leaves, A's next becomes C and C's previous becomes A. In a ring
    // of two the remaining control ends up linked to itself. A control alone in its ring touches
    // no neighbour and just loses both links.
    if (previousTabStop != nullptr && previousTabStop != this) {
        previousTabStop->nextTabStop = nextTabStop != this ? nextTabStop : nullptr;
    }
    if (nextTabStop != nullptr && nextTabStop != this) {
        nextTabStop->previousTabStop = previousTabStop != this ? previousTabStop : nullptr;
    }
    nextTabStop = nullptr;
    previousTabStop = nullptr;
}

void TwControl::BuildTabOrder() {
    TwAssertGuiThread(*this);
    // The subtree leaves any ring it was in first: the rest of that ring closes around it.
    const auto leave = [](auto&& self, TwControl* control) -> void {
        control->LeaveTabRing();
        for (TwControl* child : control->children) {
            self(self, child);
        }
    };
    // The whole subtree must have left before the first new link is made; a later LeaveTabRing
    // would cut into the ring under construction.
    leave(leave, this);
    TwControl* previous = nullptr;
    // Links each control behind the one visited before it, parents ahead of their children. For P
    // with children A and B, where A has a child A1, the order is P, A, A1, B. The lambda receives
    // itself as an argument because it cannot call itself by name.
    const auto link = [&](auto&& self, TwControl* control) -> void {
        if (previous != nullptr) {
            previous->nextTabStop = control;
            control->previousTabStop = previous;
        }
        previous = control;
        for (TwControl* child : control->children) {
            self(self, child);
        }
    };
    link(link, this);
    // Closes the ring from the last control visited back to this one. previous cannot be null, as
    // the walk starts with this control; without children the control links to itself.
    previous->nextTabStop = this;
    previousTabStop = previous;
}

void TwControl::SetHelp(const TwString& text) {
    TwAssertGuiThread(*this);
    help = text;
}

std::uint8_t TwControl::GetStretchFlags() {
    std::uint8_t flags = 0;
    if (clientControl != nullptr && clientControl->GetFlags().IsVisible()) {
        flags = clientControl->GetStretchFlags();
        // Both directions are set, so the layouts could add nothing.
        if (flags == 3) {
            return flags;
        }
    }
    // The layouts add their bits to the client control's: 1 from a visible client control and 2
    // from a layout give 3. A hidden client control contributes nothing.
    for (TwLayout* layout : layouts) {
        flags |= layout->GetAdaptFlags();
    }
    return flags;
}

// ---------------------------------------------------------------------------------------------
// Style attachment

TwStyle* TwControl::GetStyle() const noexcept {
    if (root != nullptr && root->style != nullptr) {
        return root->style;
    }
    TwWindows* windows = GetWindows();
    return windows != nullptr ? windows->GetDefaultStyle() : nullptr;
}

void TwControl::SetStyle(TwStyle* newStyle) {
    TwAssertGuiThread(*this);
    // Null stands for the default style: setting it while that is in effect changes nothing.
    TwWindows* windows = GetWindows();
    TwStyle* effective = newStyle != nullptr
                             ? newStyle
                             : (windows != nullptr ? windows->GetDefaultStyle() : nullptr);
    // Compares the styles in effect, not the stored pointers. A root with a null style that is
    // given the current default returns here and keeps null, so it goes on following the default.
    if (effective == GetStyle()) {
        return;
    }
    // Must run before the new pointer is stored: DetachStyle finds the style to leave through
    // GetStyle, which reads the root's pointer.
    DetachStyle();
    style = newStyle;
    if (GetStyle() != nullptr) {
        InvalidateMinimalSize();
    }
}

void TwControl::InheritStyle(TwControl* other) {
    TwAssertGuiThread(*this);
    // The stored pointers are compared here, so two roots that both have null count as equal.
    if (other == nullptr || other->root->style == root->style) {
        return;
    }
    SetStyle(other->root->style);
}

void TwControl::DetachStyle() {
    TwAssertGuiThread(*this);
    // An unregistered control ends the walk for its whole subtree, so a registered control is
    // reached only when every control between it and the start is registered as well.
    if (!GetFlags().IsStyleRegistered()) {
        return;
    }
    GetFlags().SetStyleRegistered(false);
    if (TwStyle* current = GetStyle()) {
        if (TwRenderer* renderer = current->GetRenderer(this)) {
            renderer->DropControl(*this);
        }
        current->ReleaseControl(*this);
    }
    for (TwControl* child : children) {
        child->DetachStyle();
    }
}

void TwControl::InvalidateMinimalSize() {
    // The flag is cleared before the layout update, so that the minimal sizes count as outdated
    // when the update runs.
    GetFlags().SetMinimalSizeComputed(false);
    UpdateLayout();
}

// ---------------------------------------------------------------------------------------------
// Tree walks

void TwControl::UpdateClipRects() {
    TwAssertGuiThread(*this);
    if (!root->GetFlags().IsRealized()) {
        return;
    }
    // The control comes before its children, because a child's visible rectangle is clipped by its
    // ancestors. Hidden children are skipped with their subtrees and keep their old rectangles.
    UpdateClipRect();
    GetFlags().SetClipRectsComputed(true);
    for (TwControl* child : children) {
        if (child->GetFlags().IsVisible()) {
            child->UpdateClipRects();
        }
    }
}

void TwControl::ApplyStyleDefaultSizes() {
    TwAssertGuiThread(*this);
    if (GetFlags().IsLayoutPlaced() && GetFlags().IsSizeByStyle()) {
        if (TwStyle* current = GetStyle()) {
            current->GetDefaultSize(*this, size.x, size.y);
        }
    }
    for (TwControl* child : children) {
        child->ApplyStyleDefaultSizes();
    }
}

void TwControl::RunAdaptPass() {
    // Children adapt first, so that AdaptSize of the parent works with their final sizes.
    for (TwControl* child : children) {
        child->RunAdaptPass();
    }
    if (GetFlags().IsAdaptSize()) {
        AdaptSize();
    }
}

// Decides whether the help button stays, and can only remove it: clearing the help bit turns the
// initial mask 15 into 7, and nothing here sets it again. Help text or built-in help of the
// control itself keeps the button. After that the documented flag removes it before any caption
// button or child is looked at.
void TwControl::UpdateHelpButton() {
    constexpr std::uint8_t helpBit = 8;
    if (!help.IsEmpty() || HasBuiltInHelp()) {
        return;
    }
    if (GetFlags().IsDocumented()) {
        captionButtonMask &= static_cast<std::uint8_t>(~helpBit);
        return;
    }
    for (const TwCaptionButton* button : captionButtons) {
        if (button->IsVisible() && !button->GetHelp().IsEmpty()) {
            return;
        }
    }
    // Looks one level down only; help on a grandchild does not keep the button.
    for (const TwControl* child : children) {
        if (child->GetFlags().IsVisible() &&
            (child->GetFlags().IsDocumented() || !child->help.IsEmpty())) {
            return;
        }
    }
    captionButtonMask &= static_cast<std::uint8_t>(~helpBit);
}

void TwControl::EndModalOk(const TwOnClickParams&) {
    EndModal(1);
}

void TwControl::SetItemsCheckable(bool checkable) {
    if (checkable) {
        classFlags |= ItemsCheckableFlag;
    } else {
        // The complement is computed as int, hence the cast back to eight bits; the other class
        // flags stay as they are.
        classFlags &= static_cast<std::uint8_t>(~ItemsCheckableFlag);
    }
}

// ---------------------------------------------------------------------------------------------
// Base bodies of small virtual operations

std::int32_t TwControl::ComputePlasticSize(std::int32_t, std::int32_t) {
    throw TwException("", "Service \"compute plastic control size\" is not implemented.");
}

void TwControl::AdjustLayoutAreas() {}

void TwControl::OnWindowResized() {}

void TwControl::WriteHelpInfo(TwXMLItem& element) {
    if (!help.IsEmpty()) {
        element.SetAttribute("info", help);
    }
}

// An override that answers true makes UpdateHelpButton leave the help button alone even without a
// help text.
bool TwControl::HasBuiltInHelp() {
    return false;
}

void TwControl::ShowHelp(std::int32_t helpSource, TwControl* control) {
    if (!IsTopWindow()) {
        // Goes through the root's virtual method, so a window class can intercept the requests of
        // all its controls; the control that asked is passed along unchanged. Without a window
        // system the request ends silently at the root.
        root->ShowHelp(helpSource, control);
    } else if (TwWindows* windows = GetWindows()) {
        windows->ShowHelp(helpSource, control);
    }
}

void TwControl::PostNotify() {
    TwOnNotifyParams params;
    params.sender = this;
    notifyEvent.Post(GetWindows(), params);
}

void TwControl::Notify() {
    TwOnNotifyParams params;
    params.sender = this;
    notifyEvent.Fire(params);
}

void TwControl::OnCollapsedChanged() {}

void TwControl::OnClosed() {
    TwOnNotifyParams params;
    params.sender = this;
    closedCallback.Call(params);
}

// ---------------------------------------------------------------------------------------------
// What the renderer reads

std::int32_t TwControl::GetOwnBufferMode() const {
    // The control type decides, not the place in the tree: Empty gives 0, Window gives 2 and every
    // other type 1, so a child control of type Window answers 2 as well.
    if (controlType == TwControlType::Empty) {
        return 0;
    }
    return controlType == TwControlType::Window ? 2 : 1;
}

TwRenderedControl* TwControl::GetRenderParent() const {
    return parent;
}

TwObject* TwControl::GetAttachment(std::int32_t tag) const {
    return properties.GetObject(tag);
}

void TwControl::SetAttachment(std::int32_t tag, std::unique_ptr<TwObject> object) {
    // Ownership moves to the control's property table, where the tag is the key that GetAttachment
    // looks up.
    properties.SetObject(tag, std::move(object));
}

TwDrawer* TwControl::GetWindowDrawer() {
    // The drawer belongs to the root's native window, so the pointer must not be kept beyond that
    // window's life. A tree without a native window gives null.
    TwNativeWindow* native = GetNativeWindow();
    return native != nullptr ? &native->GetWindowDrawer() : nullptr;
}
