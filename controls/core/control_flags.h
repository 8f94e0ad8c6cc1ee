// TwControlFlags: the one-bit state of a control, each bit with its default, read and set
// through its Is/Set pair.
#pragma once

// Plain bits: setting one has no effect beyond the bit (the operations of TwControl that
// relayout, repaint or notify, such as SetVisible, are separate). GUI thread, like the control.
class TwControlFlags {
public:
    bool IsCollapsed() const noexcept { return collapsed; }
    void SetCollapsed(bool value) noexcept { collapsed = value; }
    bool IsCollapsable() const noexcept { return collapsable; }
    void SetCollapsable(bool value) noexcept { collapsable = value; }
    bool IsLayoutPlaced() const noexcept { return layoutPlaced; }
    void SetLayoutPlaced(bool value) noexcept { layoutPlaced = value; }
    bool IsBarePosition() const noexcept { return barePosition; }
    void SetBarePosition(bool value) noexcept { barePosition = value; }
    bool IsRealized() const noexcept { return realized; }
    void SetRealized(bool value) noexcept { realized = value; }
    bool IsLayoutSaveRatio() const noexcept { return layoutSaveRatio; }
    void SetLayoutSaveRatio(bool value) noexcept { layoutSaveRatio = value; }
    bool HitTestsToParent() const noexcept { return hitTestsToParent; }
    void SetHitTestsToParent(bool value) noexcept { hitTestsToParent = value; }
    bool IsHighlightOnHover() const noexcept { return highlightOnHover; }
    void SetHighlightOnHover(bool value) noexcept { highlightOnHover = value; }
    bool IsStyleFlag() const noexcept { return styleFlag; }
    void SetStyleFlag(bool value) noexcept { styleFlag = value; }
    bool IsVisible() const noexcept { return visible; }
    void SetVisible(bool value) noexcept { visible = value; }
    bool IsHelpKey() const noexcept { return helpKey; }
    void SetHelpKey(bool value) noexcept { helpKey = value; }
    bool IsUseParentHelp() const noexcept { return useParentHelp; }
    void SetUseParentHelp(bool value) noexcept { useParentHelp = value; }
    bool IsLeftDown() const noexcept { return leftDown; }
    void SetLeftDown(bool value) noexcept { leftDown = value; }
    bool IsMiddleDown() const noexcept { return middleDown; }
    void SetMiddleDown(bool value) noexcept { middleDown = value; }
    bool IsRightDown() const noexcept { return rightDown; }
    void SetRightDown(bool value) noexcept { rightDown = value; }
    bool IsEnabled() const noexcept { return enabled; }
    void SetEnabled(bool value) noexcept { enabled = value; }
    bool IsTabStop() const noexcept { return tabStop; }
    void SetTabStop(bool value) noexcept { tabStop = value; }
    bool IsMouseInside() const noexcept { return mouseInside; }
    void SetMouseInside(bool value) noexcept { mouseInside = value; }
    bool IsShown() const noexcept { return shown; }
    void SetShown(bool value) noexcept { shown = value; }
    bool IsCloseOnEscape() const noexcept { return closeOnEscape; }
    void SetCloseOnEscape(bool value) noexcept { closeOnEscape = value; }
    bool IsResizableX() const noexcept { return resizableX; }
    void SetResizableX(bool value) noexcept { resizableX = value; }
    bool IsResizableY() const noexcept { return resizableY; }
    void SetResizableY(bool value) noexcept { resizableY = value; }
    bool IsMovable() const noexcept { return movable; }
    void SetMovable(bool value) noexcept { movable = value; }
    bool IsClicksConsumed() const noexcept { return clicksConsumed; }
    void SetClicksConsumed(bool value) noexcept { clicksConsumed = value; }
    bool IsAutoDetectMinimalSize() const noexcept { return autoDetectMinimalSize; }
    void SetAutoDetectMinimalSize(bool value) noexcept { autoDetectMinimalSize = value; }
    bool IsSizeByStyle() const noexcept { return sizeByStyle; }
    void SetSizeByStyle(bool value) noexcept { sizeByStyle = value; }
    bool HasNativeWindow() const noexcept { return hasNativeWindow; }
    void SetHasNativeWindow(bool value) noexcept { hasNativeWindow = value; }
    bool IgnoresParentEnabling() const noexcept { return ignoresParentEnabling; }
    void SetIgnoresParentEnabling(bool value) noexcept { ignoresParentEnabling = value; }
    bool IsOverlayControl() const noexcept { return overlayControl; }
    void SetOverlayControl(bool value) noexcept { overlayControl = value; }
    bool IsKeepOnRebuild() const noexcept { return keepOnRebuild; }
    void SetKeepOnRebuild(bool value) noexcept { keepOnRebuild = value; }
    bool IsPlastic() const noexcept { return plastic; }
    void SetPlastic(bool value) noexcept { plastic = value; }
    bool IsAdaptSize() const noexcept { return adaptSize; }
    void SetAdaptSize(bool value) noexcept { adaptSize = value; }
    bool IsAdaptDone() const noexcept { return adaptDone; }
    void SetAdaptDone(bool value) noexcept { adaptDone = value; }
    bool IsPlasticAdaptSize() const noexcept { return plasticAdaptSize; }
    void SetPlasticAdaptSize(bool value) noexcept { plasticAdaptSize = value; }
    bool IsMoveToScreenCenter() const noexcept { return moveToScreenCenter; }
    void SetMoveToScreenCenter(bool value) noexcept { moveToScreenCenter = value; }
    bool IsAutoSaveState() const noexcept { return autoSaveState; }
    void SetAutoSaveState(bool value) noexcept { autoSaveState = value; }
    bool IsSaveWindowPosSize() const noexcept { return saveWindowPosSize; }
    void SetSaveWindowPosSize(bool value) noexcept { saveWindowPosSize = value; }
    bool IsEnableSaveState() const noexcept { return enableSaveState; }
    void SetEnableSaveState(bool value) noexcept { enableSaveState = value; }
    bool IsMinimalSizeComputed() const noexcept { return minimalSizeComputed; }
    void SetMinimalSizeComputed(bool value) noexcept { minimalSizeComputed = value; }
    bool IsMouseWhileInactive() const noexcept { return mouseWhileInactive; }
    void SetMouseWhileInactive(bool value) noexcept { mouseWhileInactive = value; }
    bool IsMenuOpen() const noexcept { return menuOpen; }
    void SetMenuOpen(bool value) noexcept { menuOpen = value; }
    bool IsOwnedWindowFlag() const noexcept { return ownedWindowFlag; }
    void SetOwnedWindowFlag(bool value) noexcept { ownedWindowFlag = value; }
    bool IsStyleRegistered() const noexcept { return styleRegistered; }
    void SetStyleRegistered(bool value) noexcept { styleRegistered = value; }
    bool IsSaveSubControlState() const noexcept { return saveSubControlState; }
    void SetSaveSubControlState(bool value) noexcept { saveSubControlState = value; }
    bool IsChildrenAbsolute() const noexcept { return childrenAbsolute; }
    void SetChildrenAbsolute(bool value) noexcept { childrenAbsolute = value; }
    bool IsPressedDrawState() const noexcept { return pressedDrawState; }
    void SetPressedDrawState(bool value) noexcept { pressedDrawState = value; }
    bool IsSaveStateOnlyIfAccepted() const noexcept { return saveStateOnlyIfAccepted; }
    void SetSaveStateOnlyIfAccepted(bool value) noexcept { saveStateOnlyIfAccepted = value; }
    bool IsDocumented() const noexcept { return documented; }
    void SetDocumented(bool value) noexcept { documented = value; }
    bool GathersChildHelp() const noexcept { return gathersChildHelp; }
    void SetGathersChildHelp(bool value) noexcept { gathersChildHelp = value; }
    bool IsKeepSizeInStretch() const noexcept { return keepSizeInStretch; }
    void SetKeepSizeInStretch(bool value) noexcept { keepSizeInStretch = value; }
    bool IsLayoutsInMinimalSize() const noexcept { return layoutsInMinimalSize; }
    void SetLayoutsInMinimalSize(bool value) noexcept { layoutsInMinimalSize = value; }
    bool IsThinBorder() const noexcept { return thinBorder; }
    void SetThinBorder(bool value) noexcept { thinBorder = value; }
    bool IsCloseOnDeactivation() const noexcept { return closeOnDeactivation; }
    void SetCloseOnDeactivation(bool value) noexcept { closeOnDeactivation = value; }
    bool IsLink() const noexcept { return link; }
    void SetLink(bool value) noexcept { link = value; }
    bool IsConfirmClose() const noexcept { return confirmClose; }
    void SetConfirmClose(bool value) noexcept { confirmClose = value; }
    bool IsClipRectsComputed() const noexcept { return clipRectsComputed; }
    void SetClipRectsComputed(bool value) noexcept { clipRectsComputed = value; }
    bool EnablesChildren() const noexcept { return enablesChildren; }
    void SetEnablesChildren(bool value) noexcept { enablesChildren = value; }
    bool IsMinimalSizeFixed() const noexcept { return minimalSizeFixed; }
    void SetMinimalSizeFixed(bool value) noexcept { minimalSizeFixed = value; }
    bool AcceptsDroppedFiles() const noexcept { return acceptsDroppedFiles; }
    void SetAcceptsDroppedFiles(bool value) noexcept { acceptsDroppedFiles = value; }
    bool IsSizeFitsMinimal() const noexcept { return sizeFitsMinimal; }
    void SetSizeFitsMinimal(bool value) noexcept { sizeFitsMinimal = value; }
    bool TakesMouseInput() const noexcept { return takesMouseInput; }
    void SetTakesMouseInput(bool value) noexcept { takesMouseInput = value; }
    bool IsInvertColors() const noexcept { return invertColors; }
    void SetInvertColors(bool value) noexcept { invertColors = value; }
    bool IsInParentHelp() const noexcept { return inParentHelp; }
    void SetInParentHelp(bool value) noexcept { inParentHelp = value; }
    bool IsNoCaptureOnPress() const noexcept { return noCaptureOnPress; }
    void SetNoCaptureOnPress(bool value) noexcept { noCaptureOnPress = value; }
    bool IsTextShadow() const noexcept { return textShadow; }
    void SetTextShadow(bool value) noexcept { textShadow = value; }
    bool IsRatioFromMinimalSize() const noexcept { return ratioFromMinimalSize; }
    void SetRatioFromMinimalSize(bool value) noexcept { ratioFromMinimalSize = value; }
    bool IsTimerRunning() const noexcept { return timerRunning; }
    void SetTimerRunning(bool value) noexcept { timerRunning = value; }

private:
    bool collapsed : 1 = false;
    bool collapsable : 1 = false;      // XML "collapsable"
    bool layoutPlaced : 1 = false;     // origin leaves out the parent's layout-area origin
    bool barePosition : 1 = false;     // with layoutPlaced: the origin is the bare position
    bool realized : 1 = false;         // top window: layout and painting are active
    bool layoutSaveRatio : 1 = false;  // XML "layoutsaveratio"; stored only
    bool hitTestsToParent : 1 = false; // hit tests go to the parent
    bool highlightOnHover : 1 = false; // draw state "highlighted" while the mouse is inside
    bool styleFlag : 1 = false;        // colour inversion set by TwStyle::PrepareControl
    bool visible : 1 = true;           // XML "visible"
    bool helpKey : 1 = true;           // top window: F1 shows help
    bool useParentHelp : 1 = false;    // XML "useparenthelp"
    bool leftDown : 1 = false;         // mouse buttons held over the control
    bool middleDown : 1 = false;
    bool rightDown : 1 = false;
    bool enabled : 1 = true; // XML "enabled"
    bool tabStop : 1 = true; // XML "tabstop"
    bool mouseInside : 1 = false;
    bool shown : 1 = false;        // top window: on screen
    bool closeOnEscape : 1 = true; // XML "closeonescape"
    bool resizableX : 1 = true;
    bool resizableY : 1 = true;
    bool movable : 1 = true;
    bool clicksConsumed : 1 = true;        // top window: a press moves it only from drag areas
    bool autoDetectMinimalSize : 1 = true; // XML "autodetectminimalsize"
    bool sizeByStyle : 1 = true;           // layoutPlaced: take the style's default size
    bool hasNativeWindow : 1 = false;
    bool ignoresParentEnabling : 1 = false;
    bool overlayControl : 1 = false;    // XML "overlaycontrol": origin is the bare position
    bool keepOnRebuild : 1 = false;     // DeleteChildren from an index skips this child
    bool plastic : 1 = false;           // XML "plastic": trades width for height
    bool adaptSize : 1 = true;          // XML "adaptsize"
    bool adaptDone : 1 = true;          // the adapt pass has run
    bool plasticAdaptSize : 1 = false;  // XML "plasticadaptsize"
    bool moveToScreenCenter : 1 = true; // XML "movetoscreencenter"
    bool autoSaveState : 1 = true;      // XML "autosavestate"
    bool saveWindowPosSize : 1 = true;  // XML "savewindowpossize"
    bool enableSaveState : 1 = true;    // XML "enablesavestate"
    bool minimalSizeComputed : 1 = false;
    // Top window: a mouse event that reaches the window while it is not active activates it
    // and goes to its controls instead of updating the cursor only. The menu windows set it.
    bool mouseWhileInactive : 1 = false;
    // Set by a menu bar while one of its menus is open: mouse events over the control reach it
    // while its window is not active, without activating the window.
    bool menuOpen : 1 = false;
    bool ownedWindowFlag : 1 = false;    // passed to the window system with the native window
    bool styleRegistered : 1 = false;    // the style has seen the control
    bool saveSubControlState : 1 = true; // XML "savesubcontrolstate"
    bool childrenAbsolute : 1 = true;    // children placed absolutely extend the minimal size
    bool pressedDrawState : 1 = true;    // a pressed left button adds the "pressed" bit
    bool saveStateOnlyIfAccepted : 1 = false;
    bool documented : 1 = false; // documented through its parts
    bool gathersChildHelp : 1 = true;
    bool keepSizeInStretch : 1 = false; // top window
    bool layoutsInMinimalSize : 1 = true;
    bool thinBorder : 1 = false;          // the style's thin border sizes
    bool closeOnDeactivation : 1 = false; // copied at construction from the process-wide flag
    bool link : 1 = false;                // link cursor; left presses post the left-press event
    bool confirmClose : 1 = false;
    bool clipRectsComputed : 1 = false;
    bool enablesChildren : 1 = true;
    bool minimalSizeFixed : 1 = false;
    bool acceptsDroppedFiles : 1 = false;
    bool sizeFitsMinimal : 1 = false;
    bool takesMouseInput : 1 = true;
    bool invertColors : 1 = false; // exclusive or with styleFlag
    bool inParentHelp : 1 = true;
    bool noCaptureOnPress : 1 = false;
    bool textShadow : 1 = true;
    bool ratioFromMinimalSize : 1 = false;
    bool timerRunning : 1 = false;
};
