// TwCaptionButton: a button a control shows in its caption band, kept by the control.
#pragma once

#include "foundation/event/event.h"
#include "foundation/string/string.h"

#include <cstdint>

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
};
