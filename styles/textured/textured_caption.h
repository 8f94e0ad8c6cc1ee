// The caption panel of a control with a caption band, its standard caption buttons (close,
// maximize, minimize, collapse, help) and the buttons of the control's own caption buttons.
#pragma once

#include "foundation/event/event.h"
#include "styles/textured/textured_style.h"

#include <cstdint>

class TwButton;
class TwCaptionButton;
class TwContentRef;
class TwPanel;

// Owned by its control under CaptionRecordKey. The panel and the standard buttons are children
// of the control (the buttons of the panel), so the control's tree deletes them; the record only
// points at them. The record is the target of the buttons' handlers, so it keeps working when
// the style is swapped for a rebuilt one. GUI thread.
class TwTexturedStyle::ControlCaptionInstance : public TwEventTarget {
public:
    // Handlers of a placed button; null connects none.
    using Handler = void (ControlCaptionInstance::*)(const TwOnClickParams&);

    // Makes the caption panel: a child of the control named "CaptionPanel" without pixels of
    // its own, not saved with the window's state, kept on rebuilds, placed at its own position
    // over the caption band; a left double click on it collapses or maximizes the control.
    ControlCaptionInstance(TwControl& control, TwTexturedStyle& style);
    // Leaves the panel to the control's tree.
    ~ControlCaptionInstance() override;

    // Lays the panel over the caption band and makes, updates or hides its buttons: from the
    // right Close, Maximize, Minimize, Collapse, Help, then the control's own caption buttons
    // from the last to the first. Caption type none, or a type without a caption record,
    // hides the panel and keeps everything.
    void Update(TwTexturedStyle& style, TwControl& control);
    // The content of an own caption button as the band can show it: a text taller than the band
    // in the caption's font.
    TwContentRef FitToBand(const TwContentRef& content, TwTexturedStyle& style,
                           std::int32_t captionFont);
    // One button of the panel: hidden when not visible; otherwise shown with the content
    // (made the first time, as a caption button of the size, with the handlers) in a right
    // layout of its own, after an 8-pixel gap when spacer is set.
    void PlaceButton(TwButton*& slot, bool visible, TwTexturedStyle& style, const TwString& name,
                     const TwContentRef& content, Handler left, Handler right, bool spacer,
                     TwPoint size);

    TwPanel& GetPanel() const noexcept { return *captionPanel; }
    TwButton* GetCloseButton() const noexcept { return closeButton; }
    TwButton* GetMinimizeButton() const noexcept { return minimizeButton; }
    TwButton* GetMaximizeButton() const noexcept { return maximizeButton; }
    TwButton* GetHelpButton() const noexcept { return helpButton; }
    TwButton* GetCollapseButton() const noexcept { return collapseButton; }
    // Buttons placed by the last update.
    int GetPlacedCount() const noexcept { return placedCount; }

    // The gap before a caption button with the gap flag, in design units.
    static constexpr std::int32_t SpacerWidth = 8;

private:
    void OnClose(const TwOnClickParams& params);
    void OnMaximize(const TwOnClickParams& params);
    void OnMinimize(const TwOnClickParams& params);
    void OnCollapse(const TwOnClickParams& params);
    void OnHelp(const TwOnClickParams& params);
    // With Ctrl, Alt and Shift held: the window's screenshot; otherwise nothing.
    void OnHelpRightClick(const TwOnClickParams& params);
    void OnCaptionButton(const TwOnClickParams& params);
    void OnCaptionDoubleClick(const TwOnClickParams& params);

    TwControl& owner;                // the control; owns this record
    TwPanel* captionPanel = nullptr; // a child of the control
    TwButton* closeButton = nullptr; // buttons are children of the panel; null until made
    TwButton* minimizeButton = nullptr;
    TwButton* maximizeButton = nullptr;
    TwButton* helpButton = nullptr;
    TwButton* collapseButton = nullptr;
    int placedCount = 0;
};

// Owned by a TwCaptionButton under CaptionButtonTagKey: the button shown for it, which the tag
// deletes with itself. GUI thread.
class TwTexturedStyle::SpecialCaptionButtonTag : public TwObject {
public:
    SpecialCaptionButtonTag() = default;
    SpecialCaptionButtonTag(const SpecialCaptionButtonTag&) = delete;
    SpecialCaptionButtonTag& operator=(const SpecialCaptionButtonTag&) = delete;
    ~SpecialCaptionButtonTag() override;

    TwButton* button = nullptr; // null until made
};
