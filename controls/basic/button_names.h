// Names the buttons read from and write into XML: modal values and standard icons.
#pragma once

#include "foundation/string/string.h"

// The TwModalValue of a name ("none", "ok", "cancel", "yes", "no"); throws TwException for
// another name.
int TwParseModalValueName(const TwString& text);
// The name of a TwStdIcon value; empty for an unknown value.
TwString TwGetStdIconName(int icon);
