// TwSwitcher: a value's text between two arrow buttons that step it, with the menu of the
// value's entries on a click or Enter.
#pragma once

#include "controls/basic/control_value.h"

#include <cstdint>

class TwRepeaterButton;

// The buttons "Up" (right edge) and "Down" (left of it) repeat while held. The wheel steps by
// whole notches, the Up and Down keys by one accelerated step; without a main value all of them
// do nothing. User changes post the notify event. GUI thread.
class TwSwitcher : public TwControlValue {
public:
    TwSwitcher(TwControl* parent, const TwString& name, TwValue* value = nullptr,
               bool ownsValue = false);

    std::uint8_t GetStretchFlags() override;
    std::int32_t OnEvent(const TwSystemEvent& event) override;
    // "link" while the value has a menu.
    std::int32_t HitTest(std::int32_t x, std::int32_t y, TwCursor*& cursorOverride) override;
    // The control's help, then the switcher's usage lines.
    void WriteHelpInfo(TwXMLItem& element) override;
    bool HasBuiltInHelp() override;

    TwRepeaterButton* GetUpButton() const noexcept { return upButton; }
    TwRepeaterButton* GetDownButton() const noexcept { return downButton; }

private:
    // An accelerated step of the main value; Refresh and PostNotify when it moved.
    void StepBy(std::int32_t count);
    void OnUp(const TwOnClickParams& params);
    void OnDown(const TwOnClickParams& params);

    TwRepeaterButton* upButton = nullptr;   // owned as a child
    TwRepeaterButton* downButton = nullptr; // owned as a child
};
