// The caption-button record.
#include "controls/core/caption_button.h"

TwCaptionButton::~TwCaptionButton() = default;
