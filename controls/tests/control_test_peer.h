// The tests' access to TwControl's internals: the top-window part, window drags, the state file
// path, the unhandled-event receivers, the XML children, and the plain fields of the tree, the
// tab ring, the focus, hover and capture paths and the dirty and paint areas.
#pragma once

#include "controls/core/top_window.h"

#include <cstdint>

class TwControlTestPeer {
public:
    static TwTopWindow& WindowPart(TwControl& control) { return control.WindowPart(); }
    static bool ContinueWindowDrag(TwControl& window, std::int32_t x, std::int32_t y) {
        return window.ContinueWindowDrag(x, y);
    }
    static bool EndWindowDrag(TwControl& window, std::int32_t x, std::int32_t y) {
        return window.EndWindowDrag(x, y);
    }
    static TwString GetStateFilePath(const TwControl& control) {
        return control.GetStateFilePath();
    }
    static void AddUnhandledEventReceiver(TwControl& control) {
        control.AddUnhandledEventReceiver();
    }

    static void CreateXmlChildren(TwControl& control, TwXMLItem& element) {
        control.CreateXmlChildren(element);
    }
    static TwControl* GetDrawingControl(TwControl& control) { return control.GetDrawingControl(); }
    static TwStyle* GetStyleValue(const TwControl& control) { return control.GetStyleValue(); }
    static TwControl* GetNextTabStop(const TwControl& control) { return control.GetNextTabStop(); }
    static TwControl* GetPreviousTabStop(const TwControl& control) {
        return control.GetPreviousTabStop();
    }
    static TwControl* GetFocusChild(const TwControl& control) { return control.GetFocusChild(); }
    static TwControl* GetHoverChild(const TwControl& control) { return control.GetHoverChild(); }
    static TwControl* GetCaptureChild(const TwControl& control) {
        return control.GetCaptureChild();
    }
    static TwControl* GetLabelControl(const TwControl& control) {
        return control.GetLabelControl();
    }
    static void SetMaximalSize(TwControl& control, const TwPoint& value) {
        control.SetMaximalSize(value);
    }
    static void SetVisibleRect(TwControl& control, const TwRect& value) {
        control.SetVisibleRect(value);
    }
    static void SetCollapseGroupNext(TwControl& control, TwControl* value) {
        control.SetCollapseGroupNext(value);
    }
    static std::uint8_t GetLayoutPlacement(const TwControl& control) {
        return control.GetLayoutPlacement();
    }
    static void SetHelpValue(TwControl& control, const TwString& value) {
        control.SetHelpValue(value);
    }
    static TwCallback<TwOnNotifyParams>& GetDrawCallbacks(TwControl& control) {
        return control.GetDrawCallbacks();
    }
    static const TwRect& GetDirtyRect(const TwControl& control) { return control.GetDirtyRect(); }
    static void SetDirtyRect(TwControl& control, const TwRect& value) {
        control.SetDirtyRect(value);
    }
    static const TwRect& GetPaintRect(const TwControl& control) { return control.GetPaintRect(); }
    static std::uint8_t GetDirty(const TwControl& control) { return control.GetDirty(); }
    static void SetDirty(TwControl& control, std::uint8_t value) { control.SetDirty(value); }
    static std::uint8_t GetPainting(const TwControl& control) { return control.GetPainting(); }
};
