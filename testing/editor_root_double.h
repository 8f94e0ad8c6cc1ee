// TwEditorRootDouble: an editor root for tests that keeps what it was told (embedding, shown,
// size, call counts) and answers the sizes a test sets. Tests derive from it to log the calls
// they look at.
#pragma once

#include "foundation/sync/erw_lock.h"
#include "plugin/editor_root.h"

class TwEditorRootDouble : public TwEditorRoot {
public:
    void CreateEditorWindow() override { ++windowsCreated; }
    void DeleteChildren() override {}
    void ClearRegisteredItems() override {}
    void Layout() override { ++layouts; }
    void ShowChildren() override {}
    TwEditorSize GetMinimalSize() override { return minimalSize; }
    void SetSize(const TwEditorSize& newSize) override { size = newSize; }

    void SetNativeParent(NativeWindow parentWindow) override { nativeParent = parentWindow; }
    void ShowWindow() override { windowShown = true; }
    void HideWindow() override { windowShown = false; }
    void Invalidate() override { ++invalidations; }
    bool DispatchEvent(int, int, int, int, int) override { return false; }
    CursorPosition GetCursorPos() override { return cursor; }
    int QueryModifierState() override { return modifiers; }
    void RealizeWindow() override {}
    TwEditorSize GetNativeSize() override { return nativeSize; }
    EventSources GetEventSources() override { return eventSources; }
    int ProcessEvents() override {
        ++pumps;
        return 0;
    }
    TwSynchronizationObject* GetRootLock() override { return &rootLock; }

    NativeWindow GetNativeParent() const noexcept { return nativeParent; }
    bool IsWindowShown() const noexcept { return windowShown; }
    // True while this thread holds the root lock exclusively.
    bool IsRootLockHeld() { return rootLock.GetOwnExclusiveHolds() > 0; }

    TwEditorSize minimalSize;
    TwEditorSize nativeSize;
    TwEditorSize size;
    CursorPosition cursor;
    int modifiers = 0;
    int windowsCreated = 0;
    int layouts = 0;
    int invalidations = 0;
    int pumps = 0;
    EventSources eventSources;

private:
    NativeWindow nativeParent = 0;
    bool windowShown = false;
    TwERWLock rootLock;
};
