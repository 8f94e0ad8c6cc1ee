// The editor root over a native window.
#include "testing/test_plugin/window_editor_root.h"

#include "windows/windows.h"

// Carries the editor root's calls to one native window and hands events given to DispatchEvent on
// to OnEditorEvent. CreateEditorWindow has to run first: until then sizing, embedding, showing,
// hiding and invalidating do nothing, and the cursor and size queries answer default values.
// Modifier state, event sources and event processing come from the window system and need no
// window.
TwWindowEditorRoot::TwWindowEditorRoot(TwWindows& windows, TwEditorSize minimalSize)
    : windows(windows), minimalSize(minimalSize) {}

TwWindowEditorRoot::~TwWindowEditorRoot() = default;

void TwWindowEditorRoot::CreateEditorWindow() {
    TwWindowCreation record;
    record.client = this;
    // Only a starting size; SetSize gives the window its real one.
    record.size = TwSize{1, 1};
    window = windows.GetWindowSystem().CreateNativeWindow(record);
}

void TwWindowEditorRoot::SetSize(const TwEditorSize& size) {
    if (window) {
        window->SetSize(TwSize{size.width, size.height});
        // The area starts at the window's own origin and includes its last pixels: 400 x 100 gives
        // 0, 0, 399, 99.
        window->Invalidate(TwRect{0, 0, size.width - 1, size.height - 1}, true);
    }
}

void TwWindowEditorRoot::SetNativeParent(NativeWindow parentWindow) {
    if (window) {
        window->EmbedWindow(parentWindow);
    }
}

void TwWindowEditorRoot::ShowWindow() {
    if (window) {
        window->Show();
    }
}

void TwWindowEditorRoot::HideWindow() {
    if (window) {
        window->Hide();
    }
}

void TwWindowEditorRoot::Invalidate() {
    if (window) {
        const TwRect rect = window->GetRect();
        // Shifted to the window's own origin: a rectangle spanning x = 10 to 409 is invalidated as
        // 0 to 399.
        window->Invalidate(TwRect{0, 0, rect.right - rect.left, rect.bottom - rect.top}, true);
    }
}

bool TwWindowEditorRoot::DispatchEvent(int type, int code, int x, int y, int modifiers) {
    TwSystemEvent event;
    event.type = type;
    event.x = x;
    event.y = y;
    event.modifiers = static_cast<std::uint8_t>(modifiers);
    // `code` is stored as a UTF-16 unit for a character event and as the key for every other type.
    if (type == CharacterEvent) {
        event.character = static_cast<char16_t>(code);
    } else {
        event.key = code;
    }
    return OnEditorEvent(event);
}

TwEditorRoot::CursorPosition TwWindowEditorRoot::GetCursorPos() {
    if (!window) {
        return CursorPosition();
    }
    const TwPoint point = window->GetClientCursorPos();
    return CursorPosition{point.x, point.y};
}

int TwWindowEditorRoot::QueryModifierState() {
    // The input-state byte and the Modifier* bits are the same bits.
    return windows.GetWindowSystem().GetInputState();
}

TwEditorSize TwWindowEditorRoot::GetNativeSize() {
    if (!window) {
        return TwEditorSize();
    }
    const TwRect rect = window->GetRect();
    // Both edges are inside the rectangle, hence the + 1: 0 to 399 is 400 wide.
    return TwEditorSize{rect.right - rect.left + 1, rect.bottom - rect.top + 1};
}

TwEditorRoot::EventSources TwWindowEditorRoot::GetEventSources() {
    const TwWindowSystem::EventDescriptors descriptors =
        windows.GetWindowSystem().GetEventDescriptors();
    return EventSources{descriptors.connection, descriptors.wakeUp};
}

int TwWindowEditorRoot::ProcessEvents() {
    return windows.GetWindowSystem().ProcessEvents();
}

void TwWindowEditorRoot::PaintEditor(TwDrawer&, const TwRect&) {}

bool TwWindowEditorRoot::OnEditorEvent(const TwSystemEvent&) {
    return false;
}
