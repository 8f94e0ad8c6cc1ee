// The window system without a display.
#include "platform/offscreen/window_system_offscreen.h"

#include "foundation/core/report.h"
#include "foundation/datetime/millisecond_clock.h"
#include "raster/drawer_to_bitmap.h"
#include "windows/bitmap.h"
#include "windows/windows.h"

#include <algorithm>

namespace {

// Keeps windows as plain state plus a back buffer and moves everything forward from ProcessEvents.
// A window registers itself under a handle; calls from other threads, deferred invalidations and
// test input become Work items carrying that handle. ProcessEvents looks each handle up again,
// runs the item, then ticks due timers, paints dirty windows and lets the owner execute its
// pending events. The work list and the wake-up count are guarded by a mutex, while the window map
// and the window state have no lock. Clipboard contents are stored under the format's UTF-8 name.
std::string FormatKey(const TwString& format) {
    const TwCharBuffer bytes = format.ToUTF8(false);
    return bytes.GetSize() > 0 ? std::string(bytes.GetChars(), bytes.GetSize()) : std::string();
}

} // namespace

// One window: its state and back buffer. GUI thread, except Show, Hide and deferred
// invalidation, which queue their work.
class TwNativeWindowOffscreen final : public TwNativeWindow {
public:
    // Width and height are raised to at least 1, so a requested 0 by -5 becomes 1 by 1 and the
    // back buffer never gets an empty size.
    TwNativeWindowOffscreen(TwWindowSystemOffscreen& system, const TwWindowCreation& record)
        : system(system), client(record.client),
          position(record.position), size{std::max(record.size.width, 1),
                                          std::max(record.size.height, 1)} {
        handle = system.Register(this);
    }
    // After Unregister, items still queued for this handle find no window and are dropped.
    ~TwNativeWindowOffscreen() override {
        system.ReleaseGrab(handle);
        system.Unregister(handle);
    }

    Handle GetNativeHandle() override { return handle; }
    // Embedding moves the window to the origin. A host of 0 clears the host but does not bring
    // back the earlier position.
    void EmbedWindow(Handle host) override {
        hostWindow = host;
        if (host != 0) {
            position = TwPoint{0, 0};
        }
    }
    Handle GetHostWindow() override { return hostWindow; }
    bool IsVisible() override { return visible; }
    void SetCaption(const TwString&) override {}
    void SetPosition(TwPoint point) override { position = point; }
    void SetSize(TwSize newSize) override {
        // Clamped before the comparison, so asking a 1 by 1 window for 0 by 0 counts as no change
        // and sends no OnResize.
        newSize = TwSize{std::max(newSize.width, 1), std::max(newSize.height, 1)};
        if (newSize == size) {
            return;
        }
        // Stored before OnResize, so a client that reads GetRect there sees the new size. The back
        // buffer follows at the next EnsureBuffer.
        size = newSize;
        MarkDirty();
        if (client != nullptr) {
            client->OnResize(size);
        }
    }
    // Right and bottom are inclusive: {10, 20, 17, 23} gives position (10, 20) and size 8 by 4.
    // The position is set first, so OnResize already sees it.
    void SetRect(const TwRect& rect) override {
        SetPosition(TwPoint{rect.left, rect.top});
        SetSize(TwSize{rect.right - rect.left + 1, rect.bottom - rect.top + 1});
    }
    TwRect GetRect() override {
        return TwRect{position.x, position.y, position.x + size.width - 1,
                      position.y + size.height - 1};
    }
    void Show() override {
        if (!system.IsGuiThread()) {
            // ProcessEvents calls Show again through OnWork, this time on the GUI thread, where it
            // takes the direct path.
            system.Queue({handle, TwWindowSystemOffscreen::ShowWork, {}});
            return;
        }
        visible = true;
        MarkDirty();
    }
    void Hide() override {
        if (!system.IsGuiThread()) {
            system.Queue({handle, TwWindowSystemOffscreen::HideWork, {}});
            return;
        }
        visible = false;
        system.ReleaseGrab(handle);
        if (system.GetOwner() != nullptr) {
            // From here Deliver drops mouse events other than moves for as long as the owner
            // disallows mouse input. Minimize does not start this block.
            system.GetOwner()->BlockMouseInput();
        }
    }
    // A minimized window is hidden until it is shown again.
    void Minimize() override {
        visible = false;
        system.ReleaseGrab(handle);
    }
    void Activate() override {}
    // The rectangle is ignored because painting covers the whole window. Even with immediate set
    // this only marks the window; without it the mark itself waits in the queue, also on the GUI
    // thread, and an Update before ProcessEvents does not see it.
    void Invalidate(const TwRect&, bool immediate) override {
        if (immediate && system.IsGuiThread()) {
            MarkDirty();
            return;
        }
        system.Queue({handle, TwWindowSystemOffscreen::InvalidateWork, {}});
    }
    void Update() override { Paint(); }
    TwDrawer& GetWindowDrawer() override {
        EnsureBuffer();
        // A clip left by earlier drawing would otherwise still limit the next user.
        backBuffer.ResetClipRect();
        return drawer;
    }
    bool CopyWindowBitmap(TwBitmap& target) override {
        // Forces a fresh OnPaint, so the copy shows the client's present state even when nothing
        // was invalidated.
        MarkDirty();
        Paint();
        target.Free();
        target.CopyFrom(backBuffer);
        target.SetAlpha(255);
        return true;
    }
    void SetCapture(bool) override {}
    // Screen position minus window position: a cursor at (110, 60) over a window at (100, 50)
    // gives (10, 10). SetCursorPos adds the position back.
    TwPoint GetClientCursorPos() override {
        const TwPoint screen = system.GetCursorPos();
        return TwPoint{screen.x - position.x, screen.y - position.y};
    }
    bool SetCursorPos(TwPoint point) override {
        system.SetCursorState(TwPoint{position.x + point.x, position.y + point.y},
                              system.GetInputState());
        return true;
    }
    void TrackMouseLeave(bool) override {}
    // Zero or a negative time switches the timer off; a new call restarts the wait from now.
    void SetTimer(int elapseMs) override {
        timerElapse = std::max(elapseMs, 0);
        timerDue = TwGetMillisecondClock() + static_cast<std::uint32_t>(timerElapse);
    }
    void SetWindowShape(const TwAlphaMask*) override {}
    void SetStandardCursor(int) override {}
    void SetImageCursor(const TwBitmap&, TwPoint, int) override {}
    void SetWindowKind(TwWindowKind value) override { kind = value; }
    void SetOwnerWindow(TwNativeWindow* owner) override {
        // Keeps the handle and not the pointer, so an owner destroyed first leaves nothing
        // dangling.
        ownerHandle = owner != nullptr ? owner->GetNativeHandle() : 0;
    }
    // As on a display: only a shown window can grab.
    bool GrabInput(bool on) override {
        if (!on) {
            // Has an effect only when this window is the holder; the call reports success either
            // way.
            system.ReleaseGrab(handle);
            return true;
        }
        if (!visible) {
            return false;
        }
        system.SetGrabHolder(handle);
        return true;
    }
    TwWindowKind GetKind() const noexcept { return kind; }
    Handle GetOwnerHandle() const noexcept { return ownerHandle; }

    // Runs one queued item on the thread of ProcessEvents. Input passes through the checks in
    // Deliver, whereas a close request reaches the client even while input is disabled.
    void OnWork(const TwWindowSystemOffscreen::Work& item) {
        switch (item.kind) {
        case TwWindowSystemOffscreen::InvalidateWork:
            MarkDirty();
            break;
        case TwWindowSystemOffscreen::ShowWork:
            Show();
            break;
        case TwWindowSystemOffscreen::HideWork:
            Hide();
            break;
        case TwWindowSystemOffscreen::InputWork:
            Deliver(item.event);
            break;
        case TwWindowSystemOffscreen::CloseWork:
            if (client != nullptr) {
                client->OnCloseRequest();
            }
            break;
        default:
            break;
        }
    }
    void RunTimerIfDue(std::uint32_t now) {
        // The signed difference survives the clock's wrap: with timerDue 5 and now 0xFFFFFFFE it
        // is -7, so not yet due.
        if (timerElapse <= 0 || static_cast<std::int32_t>(now - timerDue) < 0) {
            return;
        }
        // Counted from now, so missed ticks are not made up: with 10 ms, due at 100 and run at
        // 135, there is one tick and the next is due at 145. Set before OnTimer, so a SetTimer
        // made in there is not overwritten.
        timerDue = now + static_cast<std::uint32_t>(timerElapse);
        if (client != nullptr) {
            client->OnTimer();
        }
    }
    void Paint() {
        if (!dirty) {
            return;
        }
        // Cleared before OnPaint, so an invalidation made while painting stays set for the next
        // Paint.
        dirty = false;
        EnsureBuffer();
        if (client != nullptr) {
            TwGuardEntry("TwWindowSystemOffscreen::PaintWindow", [&] {
                client->OnPaint(drawer, TwRect{0, 0, size.width - 1, size.height - 1});
            });
        }
    }

private:
    void MarkDirty() noexcept { dirty = true; }
    void EnsureBuffer() {
        // Recreated only when the size differs, so the drawn contents last from one paint to the
        // next.
        if (backBuffer.GetWidth() != size.width || backBuffer.GetHeight() != size.height) {
            backBuffer.Create(size, false);
        }
    }
    void Deliver(const TwSystemEvent& event) {
        // Relies on the event numbering: mouse types must not lie above Wheel, or they are checked
        // as keyboard input.
        const bool mouse = event.type <= TwSystemEvent::Wheel;
        // Disabled mouse input stops moves as well; disabled keyboard input still lets FocusChange
        // through.
        if (client == nullptr || (mouse && !system.IsMouseInputEnabled()) ||
            (!mouse && event.type != TwSystemEvent::FocusChange &&
             !system.IsKeyboardInputEnabled())) {
            return;
        }
        if (mouse && event.type != TwSystemEvent::MouseMove && system.GetOwner() != nullptr &&
            !system.GetOwner()->IsMouseInputAllowed()) {
            return;
        }
        TwGuardEntry(
            "TwWindowProc (messages)", [&] { return client->OnSystemEvent(event); }, false);
    }

    TwWindowSystemOffscreen& system;
    // Not owned and may be null, so it is tested before each use.
    TwNativeWindowClient* client = nullptr;
    Handle handle = 0;
    Handle hostWindow = 0;
    Handle ownerHandle = 0;
    TwWindowKind kind = TwWindowKind::Normal;
    TwPoint position;
    TwSize size;
    bool visible = false;
    // Starts true, so the first Paint fills the new buffer.
    bool dirty = true;
    // Declared before drawer, which holds its address: built first and destroyed last.
    TwBitmap backBuffer;
    TwDrawerToTwBitmap drawer{&backBuffer};
    int timerElapse = 0;
    std::uint32_t timerDue = 0;
};

TwWindowSystemOffscreen::TwWindowSystemOffscreen() = default;
TwWindowSystemOffscreen::~TwWindowSystemOffscreen() = default;

// The calling thread becomes the GUI thread; until then it is the one that constructed the system.
void TwWindowSystemOffscreen::RegisterWindowClass(TwWindows* windowsOwner) {
    owner = windowsOwner;
    guiThread = std::this_thread::get_id();
}

TwRect TwWindowSystemOffscreen::GetWorkArea() {
    return TwRect{0, 0, ScreenSize.width - 1, ScreenSize.height - 1};
}

std::vector<TwMonitor> TwWindowSystemOffscreen::GetMonitors() {
    return monitors.empty() ? TwWindowSystem::GetMonitors() : monitors;
}

// Read at delivery, so the flags also apply to input queued before the change.
void TwWindowSystemOffscreen::EnableInput(bool mouse, bool keyboard) {
    mouseInput = mouse;
    keyboardInput = keyboard;
}

std::unique_ptr<TwNativeWindow>
TwWindowSystemOffscreen::CreateNativeWindow(const TwWindowCreation& record) {
    return std::make_unique<TwNativeWindowOffscreen>(*this, record);
}

TwNativeWindow::Handle TwWindowSystemOffscreen::Register(TwNativeWindowOffscreen* window) {
    // Handles count up and are not reused, so work queued for a destroyed window cannot reach a
    // later one. They start at 1, which leaves 0 for none.
    const TwNativeWindow::Handle handle = nextHandle++;
    windows[handle] = window;
    return handle;
}

void TwWindowSystemOffscreen::Unregister(TwNativeWindow::Handle handle) noexcept {
    windows.erase(handle);
}

TwNativeWindowOffscreen* TwWindowSystemOffscreen::Find(TwNativeWindow::Handle handle) const {
    auto found = windows.find(handle);
    return found != windows.end() ? found->second : nullptr;
}

void TwWindowSystemOffscreen::Queue(const Work& item) {
    std::lock_guard<std::mutex> lock(workMutex);
    work.push_back(item);
}

void TwWindowSystemOffscreen::SendInput(TwNativeWindow::Handle window, const TwSystemEvent& event) {
    Queue(Work{window, InputWork, event});
}

void TwWindowSystemOffscreen::SendCloseRequest(TwNativeWindow::Handle window) {
    Queue(Work{window, CloseWork, {}});
}

TwWindowKind TwWindowSystemOffscreen::GetWindowKind(TwNativeWindow::Handle window) const {
    const TwNativeWindowOffscreen* found = Find(window);
    return found != nullptr ? found->GetKind() : TwWindowKind::Normal;
}

TwNativeWindow::Handle
TwWindowSystemOffscreen::GetOwnerWindow(TwNativeWindow::Handle window) const {
    const TwNativeWindowOffscreen* found = Find(window);
    return found != nullptr ? found->GetOwnerHandle() : 0;
}

int TwWindowSystemOffscreen::ProcessEvents() {
    std::vector<Work> taken;
    {
        std::lock_guard<std::mutex> lock(workMutex);
        // Taken under the lock but run without it, since handlers may call Queue, which locks the
        // same mutex. What they add waits for the next call.
        taken.swap(work);
    }
    int handled = 0;
    for (const Work& item : taken) {
        // Work for a window destroyed since it was queued is dropped.
        if (TwNativeWindowOffscreen* window = Find(item.window)) {
            window->OnWork(item);
            ++handled;
        }
    }
    const std::uint32_t now = TwGetMillisecondClock();
    // OnTimer may create or destroy windows, so the loop walks a copy of the handles and looks
    // each one up again.
    std::vector<TwNativeWindow::Handle> handles;
    for (const auto& entry : windows) {
        handles.push_back(entry.first);
    }
    for (TwNativeWindow::Handle handle : handles) {
        if (TwNativeWindowOffscreen* window = Find(handle)) {
            window->RunTimerIfDue(now);
        }
    }
    // Painting after work and timers merges their invalidations: three for one window cost a
    // single OnPaint.
    for (const auto& entry : windows) {
        entry.second->Paint();
    }
    if (owner != nullptr) {
        TwGuardEntry("TwWindowProc (events)", [&] { owner->ExecutePendingEvents(); });
    }
    return handled;
}

// Nothing sleeps here, so a wake-up is merely counted; ProcessEvents runs the owner's pending
// events without looking at the count.
void TwWindowSystemOffscreen::PostEvent() {
    std::lock_guard<std::mutex> lock(workMutex);
    ++wakeUps;
}

int TwWindowSystemOffscreen::GetWakeUpCount() const noexcept {
    std::lock_guard<std::mutex> lock(workMutex);
    return wakeUps;
}

bool TwWindowSystemOffscreen::SetClipboardData(const TwString& format, const std::string& bytes) {
    const std::string key = FormatKey(format);
    // Refused before the clear, so a format without a name leaves the old contents in place.
    if (key.empty()) {
        return false;
    }
    // Each set replaces the whole clipboard, so at most one format is held at a time.
    clipboard.clear();
    clipboard[key] = bytes;
    return true;
}

bool TwWindowSystemOffscreen::GetClipboardData(const TwString& format, std::string& bytes) {
    auto found = clipboard.find(FormatKey(format));
    // On a miss the caller's bytes stay untouched.
    if (found == clipboard.end()) {
        return false;
    }
    bytes = found->second;
    return true;
}
