// TwCaptionButton: a button a control shows in its caption band, kept by the control.
#pragma once

#include "controls/core/property_table.h"
#include "foundation/event/event.h"
#include "foundation/string/string.h"
#include "xml/values/content.h"

#include <cstdint>

class TwXMLItem;

// The record a control owns in its caption-button list; the style shows each as a button and
// keeps its own record for it in `properties`. GUI thread.
class TwCaptionButton : public TwEventTarget {
public:
    // Bits of `flags`.
    static constexpr std::uint32_t Visible = 1;
    static constexpr std::uint32_t Switchable = 2; // a toggle, stored with the window's state
    static constexpr std::uint32_t CanSwitchOff = 4;
    static constexpr std::uint32_t HasSwitchedContent = 8;
    static constexpr std::uint32_t GapBefore = 16; // a gap when buttons were placed before it
    static constexpr std::uint32_t Enabled = 32;

    TwCaptionButton() = default;
    explicit TwCaptionButton(const TwString& help, std::uint32_t flags = Visible | Enabled)
        : flags(flags), help(help) {}
    // A button showing the content (usually an icon). The toggle is the external cell when
    // one is given (borrowed; it must outlive the record), else the record's own state set to
    // initialState. Flags: visible, can switch off, enabled, and switchable when asked.
    TwCaptionButton(const TwString& name, const TwContentRef& content, bool switchable,
                    std::uint8_t* externalState = nullptr, std::uint8_t initialState = 0);
    ~TwCaptionButton() override;
    TwCaptionButton(const TwCaptionButton&) = delete;
    TwCaptionButton& operator=(const TwCaptionButton&) = delete;

    bool IsVisible() const noexcept { return (flags & Visible) != 0; }
    bool HasFlag(std::uint32_t flag) const noexcept { return (flags & flag) != 0; }
    const TwString& GetHelp() const noexcept { return help; }
    // The toggle's value; false without a toggle.
    bool IsSwitched() const noexcept { return toggle != nullptr && *toggle != 0; }
    // A new reference to the content shown while the toggle is on.
    TwContentRef GetSwitchedContent() const { return switchedContent; }

    std::uint32_t flags = Visible | Enabled;
    TwString help;
    TwContentRef content;
    TwContentRef switchedContent; // shown while the toggle is on, with HasSwitchedContent
    // Minimal client size of the button the style shows for this record, in design units;
    // 0 leaves that direction to the button's content and the style.
    std::int32_t width = 0;
    std::int32_t height = 0;
    TwPropertyTable properties;
    // Fired with the caption button when it is clicked.
    TwOnItem<TwCaptionButton*> clickEvent;

    // ---- stored state ----

    // A switchable button stores its toggle with the window's state, under its name.
    TwString name;
    std::uint8_t ownState = 0;
    std::uint8_t* toggle = nullptr; // the toggle cell, not owned; null: nothing to store
    std::uint8_t stateGiven = 0;    // set when LoadState gave the toggle its value
    // Reads the attribute of the button's name into the toggle, as 0 or 1 (absent: the
    // toggle's current value); nothing unless the button is switchable with a toggle.
    void LoadState(TwXMLItem& element);
};
