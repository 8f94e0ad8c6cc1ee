// TwZoomer: a visible window (position and page size) over a continuous range, shown as an
// integer scroll bar with buttons that zoom in, zoom out and return to the full view.
#pragma once

#include "controls/core/control.h"

#include <cstdint>

class TwButton;
class TwScrollBar;

// Every mutator ends in ClampView, which keeps the page within [minimal page size, range] and
// the window inside [minimum, maximum], mirrors the view onto the bar's fixed integer range,
// enables the buttons and writes the output cells. A set notify argument posts the notify event
// and invalidates the linked control. GUI thread.
class TwZoomer : public TwControl {
public:
    // The integer range of the bar: 0 to BarRange.
    static constexpr std::int32_t BarRange = 0x3FFFFFFF;
    // Bits of the constructor's button mask.
    static constexpr std::uint8_t ZoomInButton = 1;
    static constexpr std::uint8_t ZoomOutButton = 2;
    static constexpr std::uint8_t ZoomDefaultButton = 4;

    // The XML creator's zoomer: the table's defaults and no children; LoadFromXml makes them.
    TwZoomer(TwControl* parent, const TwString& name);
    // Orientation 1 (TwScrollBar::Horizontal) is horizontal, any other value vertical. Shows the
    // whole range; the buttons of the mask are made in the order default, out, in.
    TwZoomer(TwControl* parent, const TwString& name, std::int32_t orientation, double minimum,
             double maximum, std::uint8_t buttons, double minimalPageSize);

    // "vertical" (absent: vertical), "mmin", "mmax", "minpagesize", "pagesize", "position";
    // then the bar and all three buttons.
    void LoadFromXml(TwXMLItem& element) override;
    void WriteHelpInfo(TwXMLItem& element) override;
    // The control state, then "mmin", "mmax", "pos", "pagesize".
    bool SaveState(TwXMLItem& element) override;
    // The four numbers (the current ones where absent) through SetView, without notification.
    void LoadState(TwXMLItem& element) override;

    void ClampView(bool notify);
    // Zooms keeping the centre of the view in place.
    void ZoomIn(bool notify);
    void ZoomOut(bool notify);
    // Zooms keeping the point x of the range at its place in the view.
    void ZoomInAt(double x, bool notify);
    void ZoomOutAt(double x, bool notify);
    // The full range.
    void ZoomDefault(bool notify);
    // The page becomes the fraction of the range, the centre stays.
    void SetZoom(double fraction, bool notify);
    // Clamp only when the value differs from the current one.
    void SetPosition(double x, bool notify);
    void SetPageSize(double size, bool notify);
    void SetView(double newMinimum, double newMaximum, double newPosition, double newPageSize,
                 bool notify);

    // Borrowed cells written after every change: the view's start and end; null for none.
    void SetViewCells(double* start, double* end) noexcept {
        viewStart = start;
        viewEnd = end;
    }
    // Invalidated after every notifying change; null for none.
    void SetLinkedControl(TwControl* control) noexcept { linkedControl = control; }

    double GetMinimum() const noexcept { return minimum; }
    double GetMaximum() const noexcept { return maximum; }
    double GetMinimalPageSize() const noexcept { return minimalPageSize; }
    double GetPosition() const noexcept { return position; }
    double GetPageSize() const noexcept { return pageSize; }
    TwScrollBar* GetScrollBar() const noexcept { return scrollBar; }
    TwButton* GetZoomInButton() const noexcept { return zoomInButton; }
    TwButton* GetZoomOutButton() const noexcept { return zoomOutButton; }
    TwButton* GetZoomDefaultButton() const noexcept { return zoomDefaultButton; }

    // Page-size factor of one zoom-in step, and the share of the page one bar line moves.
    double GetZoomFactor() const noexcept { return zoomFactor; }
    double GetLineFraction() const noexcept { return lineFraction; }
    void SetZoomSteps(double newZoomFactor, double newLineFraction) noexcept {
        zoomFactor = newZoomFactor;
        lineFraction = newLineFraction;
    }

private:
    void CreateScrollBar(std::int32_t orientation);
    // A button of the zoomer in a side layout of its own, after the bar's end.
    TwButton* AddZoomButton(const TwString& name, std::int32_t icon,
                            void (TwZoomer::*handler)(const TwOnClickParams&));
    void CreateButtons(std::uint8_t mask);
    void OnScroll(const TwOnNotifyParams& params);
    void OnZoomIn(const TwOnClickParams& params);
    void OnZoomOut(const TwOnClickParams& params);
    void OnZoomDefault(const TwOnClickParams& params);

    double minimum = 0.0;
    double maximum = 1.0;
    double minimalPageSize = 0.1;
    double position = 0.0;
    double pageSize = 1.0;
    double zoomFactor = 0.5;
    double lineFraction = 0.15;
    double* viewStart = nullptr;
    double* viewEnd = nullptr;
    TwControl* linkedControl = nullptr;
    TwScrollBar* scrollBar = nullptr; // owned as a child
    TwButton* zoomInButton = nullptr;
    TwButton* zoomOutButton = nullptr;
    TwButton* zoomDefaultButton = nullptr;
};
