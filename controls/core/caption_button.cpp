// The caption-button record.
#include "controls/core/caption_button.h"

#include "windows/text_layout.h"

// Builds a button around its content and settles where the toggle lives: in the caller's cell when
// one is given, else in ownState, so a plain copy would point into the original record.
TwCaptionButton::TwCaptionButton(const TwString& name, const TwContentRef& content, bool switchable,
                                 std::uint8_t* externalState, std::uint8_t initialState)
    : flags(Visible | CanSwitchOff | Enabled | (switchable ? Switchable : 0)), content(content),
      switchedContent(TwContentRef::FromText("", TwTextAlignMiddle)), name(name),
      ownState(initialState), toggle(externalState != nullptr ? externalState : &ownState) {}

TwCaptionButton::~TwCaptionButton() = default;
