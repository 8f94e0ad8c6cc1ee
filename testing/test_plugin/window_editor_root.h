// TwWindowEditorRoot: the editor root over a native window of the module's window system.
#pragma once

#include "foundation/sync/erw_lock.h"
#include "plugin/editor_root.h"
#include "windows/window_system.h"

#include <memory>

class TwWindows;

// One native window per editor, made by CreateEditorWindow and destroyed with the root (so before
// the window system), with no control tree: it lets a test plug-in prove embedding, painting and
// input through the hosts with an editor of its own, drawn in PaintEditor and fed by
// OnEditorEvent. GUI thread only.
class TwWindowEditorRoot : public TwEditorRoot, public TwNativeWindowClient {
public:
    // `windows` must outlive the root; `minimalSize` is what GetMinimalSize answers.
    TwWindowEditorRoot(TwWindows& windows, TwEditorSize minimalSize);
    ~TwWindowEditorRoot() override;
    TwWindowEditorRoot(const TwWindowEditorRoot&) = delete;
    TwWindowEditorRoot& operator=(const TwWindowEditorRoot&) = delete;

    // ---- TwEditorRoot ----
    void CreateEditorWindow() override;
    void DeleteChildren() override {}
    void ClearRegisteredItems() override {}
    void Layout() override {}
    void ShowChildren() override {}
    TwEditorSize GetMinimalSize() override { return minimalSize; }
    void SetSize(const TwEditorSize& size) override;
    void SetNativeParent(NativeWindow parentWindow) override;
    void ShowWindow() override;
    void HideWindow() override;
    void Invalidate() override;
    bool DispatchEvent(int type, int code, int x, int y, int modifiers) override;
    CursorPosition GetCursorPos() override;
    int QueryModifierState() override;
    void RealizeWindow() override {}
    TwEditorSize GetNativeSize() override;
    EventSources GetEventSources() override;
    int ProcessEvents() override;
    TwSynchronizationObject* GetRootLock() override { return &rootLock; }

    // ---- TwNativeWindowClient ----
    bool OnSystemEvent(const TwSystemEvent& event) override { return OnEditorEvent(event); }
    void OnPaint(TwDrawer& drawer, const TwRect& area) override { PaintEditor(drawer, area); }

    // The native window; null before CreateEditorWindow.
    TwNativeWindow* GetWindow() const noexcept { return window.get(); }

protected:
    // Draws the editor's content; the base leaves the back buffer as it is.
    virtual void PaintEditor(TwDrawer& drawer, const TwRect& area);
    // An input event (window coordinates); true when used. The base uses none.
    virtual bool OnEditorEvent(const TwSystemEvent& event);

private:
    TwWindows& windows;
    TwEditorSize minimalSize;
    TwERWLock rootLock;
    std::unique_ptr<TwNativeWindow> window;
};
