// TwSwitcher: a value's text between two arrow buttons that step it, with the menu of the
// value's entries on a click or Enter unless it is read-only.
#pragma once

#include "controls/basic/control_value.h"

#include <cstdint>

class TwRepeaterButton;

// The buttons "Up" (right edge) and "Down" (left of it) repeat while held. The wheel steps by
// whole notches, the Up and Down keys by one accelerated step; without a main value all of them
// do nothing. User changes post the notify event. GUI thread.
class TwSwitcher : public TwControlValue {
public:
    // Bit of classFlags: the user may not choose from the value menu.
    static constexpr std::uint8_t ReadOnlyFlag = 0x10;

    TwSwitcher(TwControl* parent, const TwString& name, TwValue* value = nullptr,
               bool ownsValue = false);

    std::uint8_t GetStretchFlags() override;
    std::int32_t OnEvent(const TwSystemEvent& event) override;
    // "link" while the value menu is offered.
    std::int32_t HitTest(std::int32_t x, std::int32_t y, TwCursor*& cursorOverride) override;
    // The control's help, then the switcher's usage lines.
    void WriteHelpInfo(TwXMLItem& element) override;
    bool HasBuiltInHelp() override;

    bool IsReadOnly() const noexcept { return (GetClassFlags() & ReadOnlyFlag) != 0; }
    void SetReadOnly(bool on);

    TwRepeaterButton* GetUpButton() const noexcept { return upButton; }
    TwRepeaterButton* GetDownButton() const noexcept { return downButton; }

private:
    // The value has a menu and the switcher is not read-only.
    bool OffersValueMenu() const { return !IsReadOnly() && HasValueMenu(); }
    // An accelerated step of the main value; Refresh and PostNotify when it moved.
    void StepBy(std::int32_t count);
    void OnUp(const TwOnClickParams& params);
    void OnDown(const TwOnClickParams& params);

    TwRepeaterButton* upButton = nullptr;   // owned as a child
    TwRepeaterButton* downButton = nullptr; // owned as a child
};
