// Content controls: replacing, measuring and drawing the shared content under its locks.
#include "controls/basic/control_content.h"

#include "controls/basic/content_data.h"
#include "controls/basic/content_style.h"
#include "windows/drawer.h"

#include <mutex>

// Keeps one shared content handle and lets layout and painting work on it while other code
// replaces it. The setters swap the handle under the content lock and run ContentChanged before
// letting go. Measuring and drawing take the same lock, then fetch their own reference through the
// virtual GetContent, which locks again and so needs the lock to be re-entrant.
TwControlContent::TwControlContent(TwControl* parent, const TwString& name,
                                   const TwContentRef& content)
    : TwControl(parent, name), content(content) {}

TwControlContent::~TwControlContent() = default;

void TwControlContent::LoadFromXml(TwXMLItem& element) {
    TwControl::LoadFromXml(element);
    const std::lock_guard<TwLock> guard(contentLock);
    // MakeUnique comes first so that the attributes land in this control's own content and not in
    // one that other handles share.
    content.MakeUnique().LoadFromXml(element);
}

void TwControlContent::ContentChanged(TwContentRef*) {}

TwContentRef TwControlContent::GetContent() {
    const std::lock_guard<TwLock> guard(contentLock);
    return content;
}

TwContentRef* TwControlContent::GetContentHandle() {
    return &content;
}

// The inner block releases the lock before Invalidate, so this call does not hold it while asking
// for a repaint. ContentChanged still runs inside, and an override may call GetContent on the same
// thread.
void TwControlContent::SetContent(const TwContentRef& newContent) {
    {
        TwAssertGuiThread(*this);
        const std::lock_guard<TwLock> guard(contentLock);
        content = newContent;
        ContentChanged(&content);
    }
    Invalidate();
}

void TwControlContent::SetContentUnlocked(const TwContentRef& newContent) {
    const std::lock_guard<TwLock> guard(contentLock);
    content = newContent;
    ContentChanged(&content);
}

void TwControlContent::GetContentSize(std::int32_t& x, std::int32_t& y) {
    // Set before the drawer test, so that the early return reports 0, 0.
    x = y = 0;
    const std::lock_guard<TwLock> guard(contentLock);
    const TwDrawScope scope(*this);
    TwDrawer* drawer = scope.GetDrawer();
    if (drawer == nullptr) {
        return;
    }
    const TwContentRef shown = GetContent();
    if (GetFlags().IsPlastic()) {
        x = shown->MinimalWidth(shown, *drawer);
        y = shown->NaturalHeight(shown, *drawer);
    } else {
        shown->Measure(shown, *drawer, x, y);
    }
}

std::int32_t TwControlContent::ComputePlasticSize(std::int32_t direction, std::int32_t extent) {
    const std::lock_guard<TwLock> guard(contentLock);
    const TwDrawScope scope(*this);
    TwDrawer* drawer = scope.GetDrawer();
    if (drawer == nullptr) {
        return 0;
    }
    const TwContentRef shown = GetContent();
    if (direction == 1) {
        return shown->WidthForHeight(shown, *drawer, extent);
    }
    return shown->MeasureForWidth(shown, *drawer, extent, nullptr);
}

void TwControlContent::DrawDecoration(TwDrawer& drawer) {
    if (!GetFlags().IsInvertColors()) {
        TwControl::DrawDecoration(drawer);
        return;
    }
    const TwContentStyle style(drawer);
    TwColor shape = style.GetColor(TwStdColor::Shape);
    // Each colour channel is mirrored, alpha excepted: red 200 becomes 55. The subtraction yields
    // an int, hence the casts.
    shape.red = static_cast<std::uint8_t>(255 - shape.red);
    shape.green = static_cast<std::uint8_t>(255 - shape.green);
    shape.blue = static_cast<std::uint8_t>(255 - shape.blue);
    shape.alpha = CombineAlpha(style.GetStateAlpha(), shape.alpha);
    const TwPoint extent = GetEffectiveSize();
    // The far edges are inclusive: a control 100 wide is filled from column 0 to 99.
    drawer.FillRectangle(0, 0, extent.x - 1, extent.y - 1, shape, TwColorOp::Alphablend);
}

void TwControlContent::DrawContents(TwDrawer& drawer) {
    const std::lock_guard<TwLock> guard(contentLock);
    const TwContentRef shown = GetContent();
    TwRect rect;
    GetContentRect(rect);
    shown->Draw(shown, drawer, rect);
}
