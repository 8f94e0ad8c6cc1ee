// TwRotator: the rotary control bound to one value.
#pragma once

#include "controls/basic/control_value.h"

#include <cstdint>

// A left press starts an endless vertical drag (four increments per pixel, one with Ctrl or the
// middle button held); the right button restores the default; the wheel moves one increment per
// notch; Shift+click opens the value-entry prompt on the release. GUI thread.
class TwRotator : public TwControlValue {
public:
    // Bits of classFlags above those of TwControlValue.
    static constexpr std::uint8_t ValueEntryFlag = 0x10;
    static constexpr std::uint8_t DraggingFlag = 0x20;

    // Type rotator, layout ratios 0 and 0, the style's default size; value entry on.
    TwRotator(TwControl* parent, const TwString& name, TwValue* value = nullptr,
              bool ownsValue = false);

    std::int32_t OnEvent(const TwSystemEvent& event) override;
    std::int32_t HitTest(std::int32_t x, std::int32_t y, TwCursor*& cursorOverride) override;
    // The knob's usage help (a rotator is a knob to the user too); the line on editing as text
    // only with value entry on.
    void WriteHelpInfo(TwXMLItem& element) override;
    bool HasBuiltInHelp() override;

    void SetValueEntry(bool on) noexcept;
    bool HasValueEntry() const noexcept { return (GetClassFlags() & ValueEntryFlag) != 0; }
    bool IsDragging() const noexcept { return (GetClassFlags() & DraggingFlag) != 0; }

protected:
    // A click there opens the value-entry prompt even without Shift; nowhere on a rotator.
    virtual bool InValueTextArea(std::int32_t x, std::int32_t y);

private:
    // Value entry on, and Shift held (from the event or, null, the current key state) or the
    // point in the value-text area.
    bool IsEntryClick(std::int32_t x, std::int32_t y, bool shift);
    void SetDragging(bool on) noexcept;

    TwPoint anchor;
    double savedValue = 0.0;
};
