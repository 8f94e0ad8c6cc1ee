// TwCaptionButton: a button a control shows in its caption band, kept by the control.
#pragma once

#include "foundation/event/event.h"
#include "foundation/string/string.h"

#include <cstdint>

class TwXMLItem;

// The record a control owns in its caption-button list; the style shows each as a button.
// GUI thread.
class TwCaptionButton : public TwEventTarget {
public:
    // Bits of `flags`.
    static constexpr std::uint32_t Visible = 1;
    static constexpr std::uint32_t Switchable = 2;
    static constexpr std::uint32_t Enabled = 32;

    TwCaptionButton() = default;
    explicit TwCaptionButton(const TwString& help, std::uint32_t flags = Visible | Enabled)
        : flags(flags), help(help) {}
    ~TwCaptionButton() override;

    bool IsVisible() const noexcept { return (flags & Visible) != 0; }
    const TwString& GetHelp() const noexcept { return help; }

    std::uint32_t flags = Visible | Enabled;
    TwString help;

    // ---- stored state ----

    // A switchable button stores its toggle with the window's state, under its name.
    TwString name;
    std::uint8_t* toggle = nullptr; // the toggle cell, not owned; null: nothing to store
    std::uint8_t stateGiven = 0;    // set when LoadState gave the toggle its value
    // Reads the attribute of the button's name into the toggle, as 0 or 1 (absent: the
    // toggle's current value); nothing unless the button is switchable with a toggle.
    void LoadState(TwXMLItem& element);
};
