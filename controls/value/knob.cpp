// The knob: its label, the value-text area, its content size and the drawing of label and
// value text.
#include "controls/value/knob.h"

#include "controls/value/value_text_width.h"
#include "windows/drawer.h"
#include "windows/text_layout.h"

#include <algorithm>
#include <mutex>

// Lays out, measures and draws a rotator that carries a label above its value text. Input stays
// with the rotator, which asks InValueTextArea whether a click belongs to the text beside the
// graphic. Measuring and drawing apply the same font rule to the label, so the two must be changed
// together. The label is read and replaced under the content lock.
TwKnob::TwKnob(TwControl* parent, const TwString& name, TwValue* value, bool ownsValue)
    : TwRotator(parent, name, value, ownsValue),
      label(TwContentRef::FromText(TwString(), TwTextAlignCentredLine)) {
    // The rotator's constructor has already set its own type and ratios; these calls replace them.
    SetControlTypeValue(TwControlType::Knob);
    SetLayoutRatio({100, 0});
    SetDefaultSize();
}

TwKnob::~TwKnob() {
    // Releases the label under the lock, so that it does not vanish while another holder of the
    // lock is using it.
    const std::lock_guard<TwLock> guard(contentLock);
    label = TwContentRef();
}

std::uint8_t TwKnob::GetStretchFlags() {
    return 1;
}

void TwKnob::SetLabel(const TwContentRef& newLabel) {
    {
        TwAssertGuiThread(*this);
        const std::lock_guard<TwLock> guard(contentLock);
        label = newLabel;
        ContentChanged(&label);
        // Made unique before the flags are written, so other users of the same content keep their
        // own layout flags.
        label.MakeUnique().textLayoutFlags = TwTextAlignCentredLine;
    }
    Invalidate();
}

TwContentRef TwKnob::GetLabel() {
    const std::lock_guard<TwLock> guard(contentLock);
    return label;
}

bool TwKnob::InValueTextArea(std::int32_t x, std::int32_t y) {
    // The graphic is taken to be as wide as the knob is high: at height 40, x 41 is in the text
    // area and x 40 is not. A collapsed knob uses its collapsed height unless that is 0.
    const std::int32_t height = GetFlags().IsCollapsed() && GetCollapsedSizeValue().y != 0
                                    ? GetCollapsedSizeValue().y
                                    : GetSizeValue().y;
    return y >= 0 && x > height;
}

void TwKnob::GetContentSize(std::int32_t& x, std::int32_t& y) {
    x = y = 0;
    Refresh();
    const std::lock_guard<TwLock> guard(contentLock);
    TwControlValue::GetContentSize(x, y);
    // The value box holds every text the value can show, not only the current one.
    x = std::max(x, TwMeasureWidestValueText(*this, MeasuredSteps, false));
    const TwDrawScope scope(*this);
    if (TwDrawer* drawer = scope.GetDrawer()) {
        // Measured in the font DrawContents draws it in, so that a long label is not cut off.
        const std::int32_t savedFont = GetFont();
        if (savedFont == TwStdFont::Normal) {
            SetFontValue(TwStdFont::Bold);
        }
        std::int32_t labelWidth = 0;
        std::int32_t labelHeight = 0;
        label->Measure(label, *drawer, labelWidth, labelHeight);
        SetFontValue(savedFont);
        x = std::max(x, labelWidth);
        y = std::max(y, labelHeight);
    }
}

void TwKnob::DrawContents(TwDrawer& drawer) {
    const std::lock_guard<TwLock> guard(contentLock);
    TwRect rect;
    GetContentRect(rect);
    // For top 0 and bottom 39 the middle is 19: the label's rectangle ends there and the value
    // text's begins there.
    const std::int32_t middle = (rect.top + rect.bottom) / 2;
    const TwRect upper{rect.left, rect.top, rect.right, middle};
    const TwRect lower{rect.left, middle, rect.right, rect.bottom};

    const std::int32_t savedFont = GetFont();
    if (GetFont() == TwStdFont::Normal) {
        SetFontValue(TwStdFont::Bold);
    }
    label->Draw(label, drawer, upper);
    // Restored before the value text is drawn, so bold applies to the label alone.
    SetFontValue(savedFont);

    const TwContentRef shown = GetContent();
    shown->Draw(shown, drawer, lower);
}
