// TwControl: the base of every control and window: a tree of controls under a top window, with
// geometry, input routing, drawing, captions, help and stored state.
#pragma once

#include "controls/core/control_flags.h"
#include "controls/core/control_rect.h"
#include "controls/core/layout_attributes.h"
#include "controls/core/property_table.h"
#include "controls/core/style.h"
#include "foundation/event/callback.h"
#include "foundation/event/event.h"
#include "foundation/string/string.h"
#include "raster/bitmap_renderer.h"
#include "windows/color.h"
#include "windows/geometry.h"
#include "windows/window_system.h"
#include "xml/values/content.h"

#include <climits>
#include <cstdint>
#include <memory>
#include <vector>

class TwBitmap;
class TwCaptionButton;
class TwControl;
class TwCursor;
class TwDrawer;
class TwLayout;
class TwNativeWindow;
class TwTopWindow;
class TwWindows;
class TwXMLItem;

// Debug builds: the first thread that enters the tree of a top window (one with a native window)
// through a public operation owns that tree, and another thread that enters it aborts ("GUI
// thread"). Other threads reach a tree through TwControlInvalidator and posted events, never
// directly, so the tree takes no lock. Nothing in release builds, nor for a tree that is no
// window.
#ifdef NDEBUG
inline void TwAssertGuiThread(const TwControl&) noexcept {}
#else
void TwAssertGuiThread(const TwControl& control) noexcept;
#endif

// A control lives in one tree and never changes parent. A parent owns its children (creation
// order) and deletes them; a child deleted directly removes itself from its parent. The root of
// a tree becomes a top window through InitWindow. Controls find their style through the root at
// each query (GetStyle). GUI thread only; other threads reach controls through the invalidator
// and posted events.
//
// Coordinates: a control works in its own coordinates ((0, 0) its top-left corner); events carry
// top-window coordinates. Rectangles are inclusive; TwEmptyRect is (0, 0, -1, -1).
class TwControl : public TwEventTarget, public TwRenderedControl {
public:
    // ---- construction ----

    // A null parent makes a root. An empty name takes the next value of the process-wide
    // counter of unnamed controls ("0", "1", ...). Takes no lock.
    TwControl(TwControl* parent, const TwString& name);
    TwControl(const TwControl&) = delete;
    TwControl& operator=(const TwControl&) = delete;

    ~TwControl() override;

    // ---- virtuals: XML loading and stored state ----

    virtual void LoadFromXml(TwXMLItem& element);
    // Writes the state into the element; true when anything was stored.
    virtual bool SaveState(TwXMLItem& element);
    virtual void LoadState(TwXMLItem& element);

    // ---- virtuals: geometry and layout ----

    // The natural size of the control's own content; 0, 0 here.
    virtual void GetContentSize(std::int32_t& x, std::int32_t& y);
    // Zeroes the outputs, then asks GetContentSize.
    virtual void QueryContentSize(std::int32_t& x, std::int32_t& y);
    // Bit 1: may grow in x, bit 2: in y.
    virtual std::uint8_t GetStretchFlags();
    virtual void AdaptSize();
    // Direction 0: the height for a width; 1: the width for a height. Throws here.
    virtual std::int32_t ComputePlasticSize(std::int32_t direction, std::int32_t extent);
    // Runs after the style computed clientRect and layoutArea; may adjust both. Empty here.
    virtual void AdjustLayoutAreas();
    virtual void UpdateClipRect();
    virtual void OnCollapsedChanged();

    // ---- virtuals: drawing ----

    virtual TwColor& GetColor(TwColor& colour, TwStdColor::Value index);
    virtual std::uint8_t GetDrawState();
    void DrawDecoration(TwDrawer& drawer) override;
    void DrawContents(TwDrawer& drawer) override;
    // Invalidates the whole control.
    virtual void Refresh();

    // ---- virtuals: input ----

    // Sees an event first, with the child it would go to (may be null).
    virtual std::int32_t PreviewEvent(TwControl* child, const TwSystemEvent& event);
    // Events no control handled, offered to the unhandled-event receivers of the top window.
    virtual std::int32_t OnUnhandledEvent(const TwSystemEvent& event);
    // The control's own handler; non-zero when it consumed the event.
    virtual std::int32_t OnEvent(const TwSystemEvent& event);
    virtual void ResetHover();
    virtual void OnMouseEnter();
    virtual void OnMouseLeave();
    // The TwStdCursor the point (control coordinates) shows; a non-null override replaces
    // it.
    virtual std::int32_t HitTest(std::int32_t x, std::int32_t y, TwCursor*& cursorOverride);
    // The base hands the names to the parent; false without a parent.
    virtual bool OnDropFiles(const std::vector<TwString>& names);
    // A tick of the control's timer; the base repaints now.
    virtual void OnTimer();

    // ---- virtuals: notification and help ----

    // Posts (fires) notifyEvent with the control as sender.
    virtual void PostNotify();
    virtual void Notify();
    // Sets the attribute "info" to the help text when that is not empty.
    virtual void WriteHelpInfo(TwXMLItem& element);
    virtual bool HasBuiltInHelp();
    // A control passes the request to its top window; the top window to the help display.
    virtual void ShowHelp(std::int32_t helpSource, TwControl* control);

    // ---- virtuals: top windows ----

    // After the native window of a top window was resized. Empty here.
    virtual void OnWindowResized();
    virtual bool QueryClose();
    // Calls the closed callback with the control.
    virtual void OnClosed();
    // Owner KeepCurrentOwner() keeps the current owner; another control means its top window;
    // null means no owner. Returns the modal result.
    virtual std::int32_t ShowModal(TwControl* owner);
    virtual void Show(TwControl* owner);
    virtual void BeginWindowResize(std::int32_t x, std::int32_t y, std::uint8_t edges);
    virtual void BeginWindowMove(std::int32_t x, std::int32_t y);
    virtual void Resize(std::int32_t width, std::int32_t height);
    // Edges (ResizeEdgeLeft, ...) at the point (window coordinates).
    virtual std::uint8_t GetResizeEdges(std::uint8_t& edges, std::int32_t x, std::int32_t y);
    // Bits of the resize edges.
    static constexpr std::uint8_t ResizeEdgeLeft = 1;
    static constexpr std::uint8_t ResizeEdgeRight = 2;
    static constexpr std::uint8_t ResizeEdgeTop = 4;
    static constexpr std::uint8_t ResizeEdgeBottom = 8;

    // ---- tree, names, properties, tab ring ----

    const TwString& GetName() const noexcept { return name; }
    // The names from the top window down joined with "_", empty names skipped; a cut length
    // of 0 or more shortens each name to at most that many characters (-1 keeps them whole).
    TwString GetFullName(std::int32_t cutLength = -1) const;
    TwControl* GetParent() const noexcept { return parent; }
    TwControl* GetRoot() const noexcept { return root; }
    bool IsTopWindow() const noexcept { return root == this; }
    const std::vector<TwControl*>& GetChildren() const noexcept { return children; }
    // The first visible child (creation order) that takes the window point; null when none.
    TwControl* FindChildAt(std::int32_t x, std::int32_t y);
    // FindChildAt from here downward; this control when no child takes the point.
    TwControl* FindDeepestChildAt(std::int32_t x, std::int32_t y);
    // Deletes the children from index first on (all when 0; from an index, keepOnRebuild
    // children stay). True when the window's focused control was among them.
    bool DeleteChildren(std::int32_t first = 0);
    // Deletes every layout of the layout stack.
    void ClearLayouts();
    // Moves the last layout of the stack to the front, so that it is laid out first.
    void MoveLastLayoutFirst();
    // Links the control and its descendants in pre-order into a closed ring.
    void BuildTabOrder();
    void SetHelp(const TwString& text);
    // The window system's default style when the top window has none; null without one.
    TwStyle* GetStyle() const noexcept;
    // Gives a top window (and its tree) a style; the style in effect again does nothing.
    void SetStyle(TwStyle* newStyle);
    // Gives the control the style of other's root.
    void InheritStyle(TwControl* other);
    // Tells the style that the control and its registered descendants leave it.
    void DetachStyle();
    void InvalidateMinimalSize();
    void UpdateClipRects();
    void ApplyStyleDefaultSizes();
    void UpdateHelpButton();
    // The owner argument of ShowModal and Show that keeps the current owner.
    static TwControl* KeepCurrentOwner() noexcept;
    // The native window of the control's top window (held in its top-window part); null when
    // none.
    TwNativeWindow* GetNativeWindow() const noexcept;
    // Gives a top window its native window (owned through its top-window part); null removes
    // and destroys it. Sets or clears hasNativeWindow.
    void SetNativeWindow(std::unique_ptr<TwNativeWindow> window);
    // The GUI object of the process; null when there is none.
    static TwWindows* GetWindows() noexcept;

    // ---- geometry and areas ----

    // The origin in the parent's coordinates.
    std::int32_t GetOffsetX() const override;
    std::int32_t GetOffsetY() const override;
    // The effective size: the collapsed dimension while collapsed and not 0, else the normal.
    TwPoint GetEffectiveSize() const noexcept;
    // In the parent's coordinates, of the effective size.
    TwRect GetWindowRect() const;
    // The control and every ancestor visible, both effective dimensions above 0.
    bool IsShown() const;
    TwRect& GetContentRect(TwRect& rect);
    std::int32_t ScaleX(std::int32_t value) const;
    std::int32_t ScaleY(std::int32_t value) const;
    void SetSize(const TwPoint& newSize);
    void SetDefaultSize();
    void SetOrientation(std::int32_t orientation);
    void ReadWindowRect(bool takeSize);
    void UpdateLayout();
    void UpdateLayoutAreas();
    void SetCollapsed(bool value);
    void SetVisible(bool value);
    void SetEnabled(bool value);
    void SetCaption(const TwString& text, std::int32_t type);
    // Replaces the caption content (shares the new one) without relayout; a null handle gives
    // the caption text back.
    void SetCaptionContent(const TwContentRef& content);
    // A new reference to the caption content when there is one,
    // else a new content made from the caption text (left, vertically centred, one line).
    TwContentRef GetCaptionContent() const;
    void SetCaptionType(std::int32_t type);
    void SetClientControl(TwControl* child);
    void SetFont(std::int32_t fontId);
    void SetControlType(std::int32_t type);
    void SetButtonBackground(bool value);
    void MakeDefault();
    // Takes ownership of the button.
    void AddCaptionButton(std::unique_ptr<TwCaptionButton> button);
    void InsertCaptionButton(std::int32_t index, std::unique_ptr<TwCaptionButton> button);
    // Deletes every caption button (a rebuilt control adds its own again).
    void ClearCaptionButtons();
    // The work area of the monitor that holds the centre of the control's top window (of the
    // primary monitor for none), or a sane default when the window system reports an empty one.
    static TwRect GetWorkArea(const TwControl* control);
    // The work area of the monitor that holds the screen point, else of the nearest monitor;
    // a sane default as above.
    static TwRect GetWorkAreaAt(TwPoint screenPoint);

    // ---- input ----

    // Routes one event (top-window coordinates) through this control; non-zero when handled.
    std::int32_t DispatchEvent(const TwSystemEvent& event);
    // The point in window coordinates, through TwStyle::IsPointInside.
    bool HitTestContent(std::int32_t x, std::int32_t y);
    void SetFocus();
    void FocusNext();
    bool HasFocus() const;
    bool IsOnFocusPath() const;
    // The first control along the tab ring after (before) this one that can take the focus;
    // this control itself when the ring comes back to it, null at an open end.
    TwControl* NextTabStop() const;
    TwControl* PreviousTabStop() const;
    void CaptureMouse();
    void ReleaseMouse();
    bool HoldsCapture() const;
    void RefreshCursor();
    TwPoint GetCursorPos();
    TwPoint GetCursorScreenPos();
    bool SetCursorPos(std::int32_t x, std::int32_t y);
    bool DispatchDroppedFiles(const std::vector<TwString>& names);
    bool IsEnabledInTree() const;
    bool IsNotBlockedByModal() const;
    // Depth first over the owned windows (list order): the first that is open modally and
    // shown; null when none.
    TwControl* FindShownModalWindow() const;
    // The front-most modal window above this window (FindShownModalWindow repeated); null
    // when none.
    TwControl* FindTopModalWindow() const;
    // Up the owner links while the window is not modal, then FindTopModalWindow there.
    TwControl* FindActivationWindow() const;
    // Activates the window, or the modal window that blocks it (FindActivationWindow).
    void ActivateWindow();
    // Starts (or restarts) the control's timer; each tick calls OnTimer on the GUI thread. The
    // controls of one window share its native timer.
    void SetTimer(std::int32_t intervalMs);
    void KillTimer();
    // A top window resizable in some direction fills the work area of its monitor; the
    // rectangle it had is kept for Restore (a second Maximize keeps the first one).
    void Maximize();
    // A free window (IsFreeWindow) is minimized, and while it was opened as a window its owner
    // too; embedded windows stay as they are. True when a native window was minimized.
    bool Minimize();
    // What the caption buttons do: close after QueryClose agrees (with the owned windows),
    // maximize or restore, collapse or expand.
    void OnCloseButton();
    void OnMaximizeButton();
    void OnCollapseButton();

    // ---- drawing and invalidation ----

    // Marks the visible rectangle dirty and invalidates that window area.
    void Invalidate();
    // The same for a rectangle in control coordinates; runs under the caller's lock.
    void InvalidateRect(const TwRect& rect);
    void RepaintNow();
    void UpdateWindow();
    // True when the window area must be invalidated.
    bool MarkDirty(const TwRect& rect);
    bool MarkAllDirty();
    // Distributes the dirty areas down the tree into paint rectangles (null: none given).
    void PreparePaint(const TwRect* rect);
    // The paint of a top window's native window: PreparePaint, then DrawTree. GUI thread.
    void PaintWindow();

    // ---- minimal size and layout pass ----

    // Creates controls, layouts and values from XML descriptions (layout/xml_control_loader.h).
    class TwXmlLoader;
    // How LoadFromXml creates the children of its element (parent, element, add to layout):
    // the XML control loader installs itself on its first use. Null removes it.
    using XmlChildrenCreator = void (*)(TwControl* parent, TwXMLItem& element, bool addToLayout);
    static XmlChildrenCreator SetXmlChildrenCreator(XmlChildrenCreator creator) noexcept;

    // The layout pass of a top window: the saved state once, the adapt pass once, the minimal
    // sizes once (until InvalidateMinimalSize), clip rectangles, centring on the first pass.
    void RealizeWindow();
    // The minimal size of the children, then of this control, from its layouts, client control,
    // absolutely placed children and content; a sizeByStyle control is resized to fit it.
    void UpdateMinimalSize();
    // The size search of a plasticAdaptSize control: the box its plastic law gives whose aspect
    // is closest to the work area's times the plastic aspect, at least the given width and height.
    // plastic is set during the search and clear afterwards (the control keeps the box).
    void AdjustPlasticSize(std::int32_t& width, std::int32_t& height);
    // Places the control in a rectangle of its parent's coordinates, axis by axis: stretched
    // (ratio or plastic) less its border on both sides, else by the placement bits.
    void SetLayoutRect(const TwRect& rect);
    // Direction 0: the outer height the plastic control needs at the outer width `extent`;
    // direction 1: the outer width at the outer height. Converts through the style's borders.
    std::int32_t ComputePlasticExtent(std::int32_t direction, std::int32_t extent);

    // ---- top windows and window operations ----

    // What only a top window has lives in its top-window part (TwTopWindow, top_window.h),
    // which a root owns once it acts as a window. The part of this control, or the defaults
    // (null, empty, 0) when it has none.
    const TwTopWindow& GetWindowState() const noexcept;
    // Bit of InitWindow's flags: an application window (with a task-bar entry); without it a
    // tool window.
    static constexpr std::uint32_t AppWindowFlag = 1;
    // Makes this root a top window, once, right after construction: the
    // owner's style when the owner's window has one, movable and resizable, the window type
    // and a large caption unless set, the size scaled by the style (at least 1 x 1), and a
    // hidden native window owned by the owner's top window. Throws TwException when the
    // control is a window already or no native window can be made.
    void InitWindow(TwControl* owner, const TwString& captionText, std::uint32_t flags,
                    TwPoint windowPosition, TwSize windowSize, std::int32_t option);
    // The native window with the caption; then the owner (its top window, or none).
    void CreateNativeWindow(const TwString& captionText, std::uint32_t flags,
                            TwPoint windowPosition, TwSize windowSize, TwControl* owner,
                            std::int32_t option);
    // Moves the window to the owner's top window (none: no owner) and takes its style; the
    // native window learns its owner's native window (the window manager keeps it above).
    void SetOwner(TwControl* owner);
    // What the window is to the window manager (menus and drop-downs: PopupMenu, DropDown);
    // handed to the native window, in effect from its next show.
    void SetWindowKind(TwWindowKind kind);
    // Show for the current owner, activated and painted before the call returns.
    void ShowNonModal();
    // Lays the window out (realizing it the first time), focuses the first tab stop when
    // nothing has the focus, shows it and the owned windows that were shown with it.
    void ShowWindow();
    bool IsWindowVisible() const;
    bool IsWindowMaximized() const;
    // False when the window or a window up its owner chain is embedded in a host's window.
    bool IsFreeWindow() const;
    void SetWindowPosition(TwPoint point);
    void SetWindowRect(const TwRect& rect);
    // Centres the window (its effective size) on the work area of the owner's monitor (the
    // primary monitor's without an owner).
    void CenterOnWorkArea();
    // Moves the window to the screen point, shifted left and up into the work area of the
    // monitor nearest the point, then clamped to its left and top edges; never flipped.
    void SetPositionInWorkArea(TwPoint point);
    // Lets the window system handle what is pending, then the posted events; the number of
    // native events handled.
    std::int32_t ProcessEvents();
    // Puts the native window into the host's window (0: a free window again); `embedded`
    // tells which.
    void EmbedInHostWindow(TwNativeWindow::Handle host);
    // Asks the user a yes/no question for a window (true: yes). Installed by the dialogs'
    // library, which lies above this one; without one QueryClose cannot ask and agrees.
    using CloseQuestion = bool (*)(TwControl& window, const TwString& question);
    static CloseQuestion SetCloseQuestion(CloseQuestion question) noexcept;
    // Runs before a window's modal run starts (the popup menus close their open chains, which
    // give back the input grab, so that the run's window takes the input). Returns the hook
    // it replaces; null removes it.
    using ModalRunHook = void (*)(TwControl& window);
    static ModalRunHook SetModalRunHook(ModalRunHook hook) noexcept;
    // Ends the window's run with the result (a window not opened as a window is closed).
    void EndModal(std::int32_t result);
    void Close();
    void HideWindow();

    // ---- stored state ----

    // Writes the window's state ("ControlState") to its state file; true when that failed.
    [[nodiscard]] bool SaveStateToFile();
    // Reads the state file and loads it: 0; 1 when there is none or it cannot be read (the
    // window then keeps its layout).
    std::int32_t LoadStateFromFile();

    // ---- flags ----

    // The control's one-bit state (TwControlFlags): plain bits, read and set through Is/Set
    // pairs; the operations that relayout or repaint on a change (SetVisible, ...) are
    // TwControl's.
    TwControlFlags& GetFlags() noexcept { return flags; }
    const TwControlFlags& GetFlags() const noexcept { return flags; }
    // Bits of classFlags (GetClassFlags) that TwControl itself reads.
    static constexpr std::uint8_t ItemsCheckableFlag = 2;
    static constexpr std::uint8_t DefaultControlFlag = 8;

    // ---- state ----

    // Plain reads and writes of the control's fields; the operations above relayout, repaint or
    // notify. Set...Value names the plain write where an operation holds the Set name.
    std::uint8_t GetClassFlags() const noexcept { return classFlags; }
    void SetClassFlags(std::uint8_t value) noexcept { classFlags = value; }
    TwPropertyTable& GetProperties() noexcept { return properties; }
    const TwPropertyTable& GetProperties() const noexcept { return properties; }
    void SetName(const TwString& value) { name = value; }
    void SetStyleValue(TwStyle* value) noexcept { style = value; }
    const TwPoint& GetPositionValue() const noexcept { return position; }
    void SetPositionValue(const TwPoint& value) { position = value; }
    const TwPoint& GetSizeValue() const noexcept { return size; }
    void SetSizeValue(const TwPoint& value) { size = value; }
    const TwPoint& GetMinimalSize() const noexcept { return minimalSize; }
    void SetMinimalSize(const TwPoint& value) { minimalSize = value; }
    const TwPoint& GetMinClientSize() const noexcept { return layoutAttributes.minClientSize; }
    void SetMinClientSize(const TwPoint& value) { layoutAttributes.minClientSize = value; }
    const TwPoint& GetCollapsedSizeValue() const noexcept { return collapsedSize; }
    void SetCollapsedSize(const TwPoint& value) { collapsedSize = value; }
    void SetLayoutOffset(const TwPoint& value) { layoutOffset = value; }
    const TwPoint& GetWindowOrigin() const noexcept { return windowOrigin; }
    const TwRect& GetClientRect() const noexcept { return clientRect; }
    void SetClientRect(const TwRect& value) { clientRect = value; }
    const TwRect& GetLayoutArea() const noexcept { return layoutArea; }
    void SetLayoutArea(const TwRect& value) { layoutArea = value; }
    const TwRect& GetClientControlArea() const noexcept { return clientControlArea; }
    const TwRect& GetVisibleRect() const noexcept { return visibleRect; }
    const TwPoint& GetLayoutRatio() const noexcept { return layoutAttributes.ratio; }
    void SetLayoutRatio(const TwPoint& value) { layoutAttributes.ratio = value; }
    const TwPoint& GetLayoutBorder() const noexcept { return layoutAttributes.border; }
    void SetLayoutBorder(const TwPoint& value) { layoutAttributes.border = value; }
    void SetPlasticAspect(float value) noexcept { layoutAttributes.plasticAspect = value; }
    TwControl* GetClientControl() const noexcept { return clientControl; }
    const std::vector<TwLayout*>& GetLayouts() const noexcept { return layouts; }
    TwLayout* GetOwnerLayout() const noexcept { return ownerLayout; }
    void SetLayoutPlacement(std::uint8_t value) noexcept { layoutAttributes.placement = value; }
    const TwString& GetCaption() const noexcept { return caption; }
    const TwContentRef& GetCaptionContentValue() const noexcept { return captionContent; }
    std::int32_t GetCaptionType() const noexcept { return captionType; }
    void SetCaptionTypeValue(std::int32_t value) noexcept { captionType = value; }
    std::int32_t GetControlType() const noexcept { return controlType; }
    void SetControlTypeValue(std::int32_t value) noexcept { controlType = value; }
    std::int32_t GetFont() const noexcept { return font; }
    void SetFontValue(std::int32_t value) noexcept { font = value; }
    std::uint8_t GetCaptionButtonMask() const noexcept { return captionButtonMask; }
    void SetCaptionButtonMask(std::uint8_t value) noexcept { captionButtonMask = value; }
    const std::vector<TwCaptionButton*>& GetCaptionButtons() const noexcept {
        return captionButtons;
    }
    const TwString& GetHelp() const noexcept { return help; }
    TwOnClick& GetLeftClickEvent() noexcept { return leftClickEvent; }
    const TwOnClick& GetLeftClickEvent() const noexcept { return leftClickEvent; }
    TwOnClick& GetRightClickEvent() noexcept { return rightClickEvent; }
    const TwOnClick& GetRightClickEvent() const noexcept { return rightClickEvent; }
    TwOnClick& GetLeftDoubleClickEvent() noexcept { return leftDoubleClickEvent; }
    const TwOnClick& GetLeftDoubleClickEvent() const noexcept { return leftDoubleClickEvent; }
    TwOnNotify& GetNotifyEvent() noexcept { return notifyEvent; }
    TwOnKeyboardShortcut& GetKeyboardShortcuts() noexcept { return shortcuts; }
    const TwOnNotify& GetNotifyEvent() const noexcept { return notifyEvent; }
    TwCallback<TwOnNotifyParams>& GetClosedCallback() noexcept { return closedCallback; }
    const TwCallback<TwOnNotifyParams>& GetClosedCallback() const noexcept {
        return closedCallback;
    }
    void SetLabelControl(TwControl* value) noexcept { label = value; }
    std::int32_t GetLayoutWord() const noexcept { return layoutAttributes.word; }
    void SetLayoutWord(std::int32_t value) noexcept { layoutAttributes.word = value; }

    // ---- what the renderer reads ----

    std::int32_t GetOwnBufferMode() const override;
    TwRenderedControl* GetRenderParent() const override;
    TwPoint GetWindowPosition() const override { return windowOrigin; }
    TwSize GetSize() const override { return {size.x, size.y}; }
    TwSize GetCollapsedSize() const override { return {collapsedSize.x, collapsedSize.y}; }
    bool IsCollapsed() const override { return GetFlags().IsCollapsed(); }
    TwObject* GetAttachment(std::int32_t tag) const override;
    void SetAttachment(std::int32_t tag, std::unique_ptr<TwObject> object) override;
    TwDrawer* GetWindowDrawer() override;

private:
    // A layout pushes itself onto its owner's layout stack and takes itself off again.
    friend class TwLayout;
    // The tests' peer, the top-window part and the renderer (dirty areas) reach the internals.
    friend class TwControlTestPeer;
    friend class TwTopWindow;
    friend class TwRenderer;

    // The process-wide flag closeOnDeactivation copies at construction.
    static void SetCloseOnDeactivationDefault(bool value) noexcept;
    // The nearest ancestor (or this control) whose type is not empty; null when none.
    TwControl* GetDrawingControl();
    // The element's children through the installed loader, not added to a layout. Without one,
    // child elements throw TwException (none skipped silently). Called by LoadFromXml.
    void CreateXmlChildren(TwXMLItem& element);
    TwStyle* GetStyleValue() const noexcept { return style; }
    TwControl* GetNextTabStop() const noexcept { return nextTabStop; }
    TwControl* GetPreviousTabStop() const noexcept { return previousTabStop; }
    void SetMaximalSize(const TwPoint& value) { maximalSize = value; }
    void SetVisibleRect(const TwRect& value) { visibleRect = value; }
    void SetCollapseGroupNext(TwControl* value) noexcept { collapseGroupNext = value; }
    std::uint8_t GetLayoutPlacement() const noexcept { return layoutAttributes.placement; }
    const TwRect& GetDirtyRect() const noexcept { return dirtyRect; }
    void SetDirtyRect(const TwRect& value) { dirtyRect = value; }
    const TwRect& GetPaintRect() const noexcept { return paintRect; }
    std::uint8_t GetDirty() const noexcept { return dirty; }
    void SetDirty(std::uint8_t value) noexcept { dirty = value; }
    std::uint8_t GetPainting() const noexcept { return painting; }
    void SetHelpValue(const TwString& value) { help = value; }
    TwCallback<TwOnNotifyParams>& GetDrawCallbacks() noexcept { return drawCallbacks; }
    TwControl* GetFocusChild() const noexcept { return focusChild; }
    TwControl* GetLabelControl() const noexcept { return label; }
    TwControl* GetHoverChild() const noexcept { return hoverChild; }
    TwControl* GetCaptureChild() const noexcept { return captureChild; }
    void RunAdaptPass();
    void EndModalOk(const TwOnClickParams& params);
    void SetItemsCheckable(bool checkable);
    void SetShowHelp(std::uint8_t mask);
    void BeforeEvent(const TwSystemEvent& event);
    std::int32_t AfterEvent(const TwSystemEvent& event, std::int32_t result);
    std::int32_t RouteEventTo(TwControl* target, const TwSystemEvent& event);
    // The point in control coordinates lies in the caption band (TwStyle::IsInCaption).
    bool IsOverDragArea(std::int32_t x, std::int32_t y);
    void FocusPrevious();
    bool CanTakeFocus() const;
    void SetCaptureChild(TwControl* child);
    void ClearCaptureChain();
    void SetHoverChild(TwControl* child);
    void UpdateHover(std::int32_t x, std::int32_t y, TwControl* child);
    void UpdateCursor(std::int32_t x, std::int32_t y);
    // Appends the control (once) to its root's unhandled-event receivers.
    void AddUnhandledEventReceiver();
    // A mouse move (window coordinates) while the window is moved or resized; false when no
    // drag runs.
    bool ContinueWindowDrag(std::int32_t x, std::int32_t y);
    bool EndWindowDrag(std::int32_t x, std::int32_t y);
    // The border resize's rectangle (left, top, width, height) for the mouse point, kept
    // within the minimal and maximal size; a grabbed left or top edge moves, the other stays.
    void ComputeResizeRect(std::int32_t x, std::int32_t y);
    void ShowFocusRect();
    void HideFocusRect();
    bool CanDragMove() const;
    // A maximized top window resizable in some direction takes back the rectangle it had.
    void Restore();
    // Draws every shown control of the tree within its paint rectangle, parents before
    // children (the whole visible rectangle while the window's painting is suspended), then
    // calls the control's draw callbacks; a control not shown is skipped with its subtree.
    void DrawTree();
    void NotifyHidden();
    // One axis of SetLayoutRect: position and extent in [start, end] (inclusive).
    static void PlaceOnAxis(std::int32_t start, std::int32_t end, std::int32_t ratio,
                            std::int32_t border, bool startBit, bool endBit, bool stretched,
                            std::int32_t& position, std::int32_t& extent);
    // The parent's window origin plus the control's offset in it; (0, 0) without a parent.
    void UpdateAbsoluteOffset();
    // The outer size that the layouts, client control, absolute children and content need:
    // minimal footprints (minimal) or current ones (the adapt pass).
    TwPoint ComputeOuterSize(bool minimal);
    // Owned windows first (recursively), then the window itself.
    // A modal window ends its run with 2 (cancel), another window closes.
    void CloseWithOwnedWindows();
    // "<module's data folder>/<window name>.winstate"; empty without a module.
    TwString GetStateFilePath() const;
    void SetOwnerLayout(TwLayout* value) noexcept { ownerLayout = value; }
    // The top-window part of this control (made by InitWindow, an owner or owned window, a
    // focus, a modal result, a drag); null when it has none.
    TwTopWindow* GetTopWindowPart() const noexcept { return windowPart.get(); }
    // The part of this control, made by the first need. GUI thread.
    TwTopWindow& WindowPart();

    TwControl* FindTabStop(TwControl* TwControl::*link) const; // first focusable along link
    void LeaveTabRing() noexcept; // closes the ring around this control; links cleared
    void PlaceNativeWindow(TwNativeWindow& native, const TwRect& rect); // rect; ends a capture

    TwControlFlags flags;
    std::unique_ptr<TwTopWindow> windowPart;
    // Bits that belong to the control classes; DefaultControlFlag is defaultControl.
    std::uint8_t classFlags = 0;
    TwPropertyTable properties;
    TwString name;                    // XML "id"
    TwStyle* style = nullptr;         // root: the tree's style, not owned; null: the default
    std::vector<TwControl*> children; // owned, in creation order
    TwControl* root = nullptr;        // the top window of the tree
    TwControl* parent = nullptr;      // null for a root
    TwControl* nextTabStop = nullptr;
    TwControl* previousTabStop = nullptr;
    std::unique_ptr<TwObject> auxiliary;
    TwPoint position; // XML "posx", "posy"; relative to the parent's layout area
    TwPoint size;     // XML "sizex", "sizey"
    TwPoint minimalSize;
    TwPoint maximalSize{INT_MAX, INT_MAX};
    TwPoint collapsedSize; // 0: the normal size in that direction
    TwPoint layoutOffset;  // set by the parent's layouts
    TwPoint windowOrigin;  // the control's (0, 0) in its top window
    TwRect clientRect = TwEmptyRect;
    TwRect layoutArea = TwEmptyRect;        // children's positions start at its origin
    TwRect clientControlArea = TwEmptyRect; // where the client control is placed
    TwRect visibleRect = TwEmptyRect;       // the control clipped by all ancestors
    TwControl* collapseGroupNext = nullptr; // ring of controls collapsed together
    std::int32_t valueColumn = 0;
    TwControl* clientControl = nullptr; // a child; not owned through this link
    std::vector<TwLayout*> layouts;     // owned, the layout stack in creation order
    TwLayout* ownerLayout = nullptr;    // the layout this control is registered in
    TwRect dirtyRect = TwEmptyRect;
    TwRect paintRect = TwEmptyRect;
    std::uint8_t dirty = 0;
    std::uint8_t painting = 0;
    TwString caption;
    TwContentRef captionContent; // a null handle: the caption shows the caption text
    std::int32_t captionType = TwCaptionType::NoCaption;
    std::int32_t controlType = TwControlType::Control;
    std::int32_t font = TwStdFont::Normal;        // XML "font"
    std::uint8_t captionButtonMask = 15;          // bit 3 (value 8): the help button
    std::vector<TwCaptionButton*> captionButtons; // owned
    TwString help;                                // XML "help"
    // Posted with (control, x, y in window coordinates).
    TwOnClick leftClickEvent;
    TwOnClick rightClickEvent;
    TwOnClick middleClickEvent;
    TwOnClick leftPressEvent;
    TwOnClick leftDoubleClickEvent;
    TwOnClick rightDoubleClickEvent;
    TwOnClick middleDoubleClickEvent;
    TwOnNotify notifyEvent;                      // fired by Notify, posted by PostNotify
    TwCallback<TwOnNotifyParams> closedCallback; // called by OnClosed
    TwCallback<TwOnNotifyParams> drawCallbacks;  // called by DrawTree after the children
    TwOnKeyboardShortcut shortcuts;              // the window's keyboard shortcuts
    TwControl* focusChild = nullptr; // next control on the path from the root to the focus
    TwControl* label = nullptr;      // follows this control's visibility and enabling
    TwControl* hoverChild = nullptr;
    TwControl* captureChild = nullptr;

    // What the parent's layouts and the layout pass read of this control.
    TwLayoutAttributes layoutAttributes;
};

// An empty control holding space in layouts: type empty, minClientSize the given size, layout
// ratio 0, 0.
class TwSpacer : public TwControl {
public:
    TwSpacer(TwControl* parent, const TwString& name, std::int32_t width, std::int32_t height);
};

// Lets a control measure or draw outside the paint cycle: a drawer from the control's style's
// renderer, bound to the control, handed back on destruction.
class TwDrawScope {
public:
    explicit TwDrawScope(TwControl& control);
    ~TwDrawScope();
    TwDrawScope(const TwDrawScope&) = delete;
    TwDrawScope& operator=(const TwDrawScope&) = delete;

    // Null when the control has no style or the style no renderer.
    TwDrawer* GetDrawer() const noexcept { return drawer.get(); }

private:
    TwRenderer* renderer = nullptr;
    std::unique_ptr<TwDrawer> drawer;
};

// Clears the top window's realized flag for a batch of changes; Restore (or the destructor)
// puts the recorded value back.
class LayoutSuspendGuard {
public:
    explicit LayoutSuspendGuard(TwControl& control);
    ~LayoutSuspendGuard() { Restore(); }
    LayoutSuspendGuard(const LayoutSuspendGuard&) = delete;
    LayoutSuspendGuard& operator=(const LayoutSuspendGuard&) = delete;
    void Restore() noexcept;

private:
    TwControl* window = nullptr;
    bool wasRealized = false;
};

// A plain list of borrowed controls.
class TwControlList : public std::vector<TwControl*> {
public:
    void RefreshAll();
    void SetEnabled(bool value);
    void ShowOnly(TwControl* control, bool relayout);
};
