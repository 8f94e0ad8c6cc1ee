// TwTracker: the horizontal slider bound to a value, and to a second value as the upper end of
// an interval.
#pragma once

#include "controls/basic/control_value.h"

#include <cstdint>

// Mouse, wheel and keys move the bound values through the TwControlValue operations. A left
// press outside the value button drags the value along the bar (direct drag); Ctrl or the
// middle button drags it one increment per pixel vertically while the pointer stays put (fine
// drag); Shift+click or a click in the value button opens the value-entry prompt on the release.
// Alt makes the wheel, keys and fine drag act on the second value. GUI thread.
class TwTracker : public TwControlValue {
public:
    // Bits of classFlags above those of TwControlValue.
    static constexpr std::uint8_t ValueEntryFlag = 0x10;
    static constexpr std::uint8_t ValueButtonFlag = 0x20;
    static constexpr std::uint8_t FineDragFlag = 0x40;
    static constexpr std::uint8_t DirectDragFlag = 0x80;

    // Type tracker, highlighted on hover, layout ratio y 0, the style's default size; value entry
    // and the value button on.
    TwTracker(TwControl* parent, const TwString& name, TwValue* value = nullptr,
              bool ownsValue = false, TwValue* second = nullptr, bool ownsSecond = false);

    // Grows horizontally only.
    std::uint8_t GetStretchFlags() override;
    std::int32_t OnEvent(const TwSystemEvent& event) override;
    std::int32_t HitTest(std::int32_t x, std::int32_t y, TwCursor*& cursorOverride) override;
    // The usage help of a tracker, or of an interval tracker when a second value is bound; the
    // lines on editing as text only with value entry on.
    void WriteHelpInfo(TwXMLItem& element) override;
    bool HasBuiltInHelp() override;

    // An owner may switch these off after construction.
    void SetValueEntry(bool on) noexcept { SetFlag(ValueEntryFlag, on); }
    void SetValueButton(bool on) noexcept { SetFlag(ValueButtonFlag, on); }
    bool HasValueEntry() const noexcept { return (GetClassFlags() & ValueEntryFlag) != 0; }
    bool HasValueButton() const noexcept { return (GetClassFlags() & ValueButtonFlag) != 0; }
    // The value button holds a text this many pixels wide (the style adds its borders); 0 keeps
    // the style's own button width. A wider text widens the button, never narrows it.
    void SetValueTextWidth(std::int32_t width) noexcept { valueTextWidth = width > 0 ? width : 0; }
    std::int32_t GetValueTextWidth() const noexcept { return valueTextWidth; }
    // The widest of the texts the main value shows at `steps` + 1 evenly spaced positions from
    // its lowest to its highest and at its current one, measured with the control's font; 0
    // without a value or a style. A value whose texts change form between its steps asks for
    // positions that catch every form. Without `current` the text at the current position is
    // left out: only the evenly spaced positions count.
    static constexpr int MeasuredSteps = 10;
    std::int32_t MeasureWidestValueText(int steps = MeasuredSteps, bool current = true);
    // The value button holds the widest text MeasureWidestValueText finds.
    void FitValueTextWidth() { SetValueTextWidth(MeasureWidestValueText()); }
    bool IsFineDragging() const noexcept { return (GetClassFlags() & FineDragFlag) != 0; }
    bool IsDirectDragging() const noexcept { return (GetClassFlags() & DirectDragFlag) != 0; }

private:
    void SetFlag(std::uint8_t flag, bool on) noexcept;
    // The point (control coordinates) lies in the style's value-button rectangle.
    bool InValueButton(std::int32_t x, std::int32_t y);
    void StartFineDrag(std::int32_t x, std::int32_t y);
    // Follows the pointer at x on the main (or second) value.
    void SetFromPosition(std::int32_t x, bool second);
    // The normalized value saved at the left press goes back into the main (or second) value.
    void RestoreSavedValue(bool second);
    std::int32_t OnLeftRelease(const TwSystemEvent& event, bool inside, bool second);
    std::int32_t OnKeyDown(const TwSystemEvent& event, bool second);

    TwPoint anchor;
    double savedValue = 0.0;
    std::int32_t valueTextWidth = 0;
};
