// TwScroller: shows a container control larger than itself, with optional horizontal and
// vertical scroll bars.
#pragma once

#include "controls/core/control.h"

#include <cstdint>

class TwPanel;
class TwScrollBar;

// The scrolled controls are children of GetContainer(). While a bar is shown the container is as
// large as its minimal size (at least the layout area) in that direction and moves by the bar's
// position; a bar scrolls 16 pixels per line. GUI thread.
class TwScroller : public TwControl {
public:
    // Bits of the bar flags.
    static constexpr std::uint8_t HorizontalBar = 1;
    static constexpr std::uint8_t VerticalBar = 2;

    TwScroller(TwControl* parent, const TwString& name,
               std::uint8_t barFlags = HorizontalBar | VerticalBar,
               std::int32_t controlType = TwControlType::Control);

    // The TwControl attributes, then "hscrollbar" and "vscrollbar" (non-zero shows the bar).
    void LoadFromXml(TwXMLItem& element) override;
    // The container's minimal extent in each direction without a bar.
    void GetContentSize(std::int32_t& x, std::int32_t& y) override;
    void UpdateClipRect() override;
    // The container's minimal size anew, then the layout.
    void Refresh() override;
    // The wheel scrolls the vertical bar.
    std::int32_t OnEvent(const TwSystemEvent& event) override;

    TwPanel* GetContainer() const noexcept { return container; }
    TwScrollBar* GetHorizontalBar() const noexcept { return horizontalBar; }
    TwScrollBar* GetVerticalBar() const noexcept { return verticalBar; }

private:
    void OnBarMoved(const TwOnNotifyParams& params);

    TwScrollBar* verticalBar = nullptr;   // owned as a child
    TwScrollBar* horizontalBar = nullptr; // owned as a child
    TwPanel* container = nullptr;         // owned as a child
};
