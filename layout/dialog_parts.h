// The standard parts of dialogs, built on the layouts: the OK/Cancel button row, labelled
// controls and value controls. GUI thread.
#pragma once

#include "foundation/string/string.h"
#include "xml/values/content.h"

#include <cstdint>

class TwControl;
class TwValue;

// Adds to the window a bottom row with an OK ("buttonok") and a Cancel ("buttoncancel") button
// that end the window's run with their modal values; the row is laid out before the earlier
// layouts. Both become default buttons unless noDefault is set.
void AddOkCancelButtons(TwControl& window, bool noDefault = false);

// Puts the control into the parent's last layout (a new two-column grid when there is none)
// after a static label showing the content, named after the control with "Label"; the label
// follows the control's visibility and enabling. A null control adds the label alone. Returns
// the label.
TwControl* AddWithLabel(TwControl& parent, const TwContentRef& content, TwControl* control);

// A control for the value: with knob set, a TwKnob showing the label that fills two cells of
// the parent's last layout, which must be a TwLayoutGrid (else TwException "A knob needs a grid
// layout." and an owned value is deleted); otherwise a TwTracker placed with AddWithLabel.
// Returns the new control.
TwControl* AddValueControl(TwControl& parent, bool knob, const TwContentRef& label,
                           const TwString& controlName, TwValue* value, bool ownsValue);
