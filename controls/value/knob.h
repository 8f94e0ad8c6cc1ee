// TwKnob: the rotary control with a label above its value text.
#pragma once

#include "controls/value/rotator.h"
#include "xml/values/content.h"

#include <cstdint>

// The rotator's input handling; the knob graphic at the left edge is the style's decoration, the
// label and the value text lie to its right, and a click there opens the value-entry prompt.
class TwKnob : public TwRotator {
public:
    // Type knob, layout ratio x 100 and y 0, grows horizontally; an empty label.
    TwKnob(TwControl* parent, const TwString& name, TwValue* value = nullptr,
           bool ownsValue = false);
    ~TwKnob() override;

    // Positions between the ends at which the widest value text is looked for.
    static constexpr int MeasuredSteps = 10;

    // The larger width and the larger height of the widest value text and the label.
    void GetContentSize(std::int32_t& x, std::int32_t& y) override;
    std::uint8_t GetStretchFlags() override;
    // The label into the upper half of the content rectangle (the bold font in place of the
    // normal one), the value text into the lower half.
    void DrawContents(TwDrawer& drawer) override;

    // Shares the content as the label (made unique when shared, one line centred both ways)
    // and invalidates the knob.
    void SetLabel(const TwContentRef& newLabel);
    TwContentRef GetLabel();

protected:
    // Right of the knob graphic: x beyond the (collapsed) height; any y >= 0, also below the
    // knob's bottom edge (a release after the pointer left the knob).
    bool InValueTextArea(std::int32_t x, std::int32_t y) override;

private:
    // Guarded by the content lock; GUI thread.
    TwContentRef label;
};
