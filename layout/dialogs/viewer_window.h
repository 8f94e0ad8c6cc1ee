// The viewer (a long text or rich text in an area sized to the text), the viewer window that
// shows one above an "Ok" row, and the base window of pop-up editors that behave like menus.
#pragma once

#include "controls/containers/scroller.h"
#include "controls/core/top_window.h"
#include "foundation/string/string.h"
#include "windows/geometry.h"
#include "xml/values/content.h"

#include <cstdint>
#include <functional>

class TwButton;
class TwStaticMultiLine;
struct TwOkCancelButtons;

// A scroller (vertical bar, the panel look) whose container holds the multi-line static "static"
// (the content, plastic, filling the container 10 pixels inside its edges). With choose size the
// viewer fixes the minimal client size of the static and of itself once, from the text, so that the
// text block has about the proportions of the work area (ChooseSize); changing the content
// afterwards does not resize it. GUI thread.
class TwViewer : public TwScroller {
public:
    TwViewer(TwControl* parent, const TwString& name, const TwContentRef& content, bool chooseSize);

    TwStaticMultiLine* GetStatic() const noexcept { return staticControl; }

    // The height of the content laid out in a width; the width the lines use goes to usedWidth.
    using WidthMeasure = std::function<std::int32_t(std::int32_t width, std::int32_t& usedWidth)>;
    // The size for a content of natural size `natural` in a work area of workSize: a content
    // wider than half the work area is wrapped to that half first, and when it is still higher
    // than half the work area it gets (its wrapped width, half the height) and scrolls.
    // Otherwise it is wrapped to sqrt(h * w * halfWidth / halfHeight), at least an eighth of the
    // work area's width, and keeps the width it then uses and its whole height.
    static TwPoint ChooseSize(TwPoint workSize, TwPoint natural, const WidthMeasure& measure);

private:
    TwStaticMultiLine* staticControl = nullptr; // a child, owned by the tree
};

// A window with the viewer "viewer" (choose size on, no background) as its client control
// above the "okbutton" row (TwOkCancelButtons without cancel). An empty caption shows the
// translated "Information". Throws TwException when no native window can be made. GUI thread.
class TwViewerWindow : public TwWindow {
public:
    TwViewerWindow(TwControl* owner, const TwString& name, const TwContentRef& content,
                   const TwString& caption, std::uint32_t flags);
    ~TwViewerWindow() override;

    TwViewer* GetViewer() const noexcept { return viewer; }
    TwButton* GetOkButton() const noexcept;

private:
    TwViewer* viewer = nullptr; // a child, owned by the tree
    std::unique_ptr<TwOkCancelButtons> buttons;
};

// The base window of pop-up editors that behave like menus: no owner, no caption band, not
// moved to the screen centre, no stored state, only the close caption button, the "menu" look;
// a press anywhere on it brings it to the front, and a close request ends its modal run with 2.
// GUI thread.
class TwWindowMenu : public TwWindow {
public:
    explicit TwWindowMenu(const TwString& name);
};
