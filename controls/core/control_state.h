// Helpers of the stored window state: the placement of a stored window rectangle on the work
// area of its monitor, and the reading of numbers from a state element, which is untrusted input
// (a damaged or edited ".winstate" file).
#pragma once

#include "foundation/string/string.h"
#include "windows/geometry.h"

#include <optional>

class TwXMLItem;

// The work area used when the window system answers an empty one (no display, a failed query):
// a common screen, so that placement and aspect computations never see a width or height of 0.
inline constexpr TwRect TwDefaultWorkArea{0, 0, 1919, 1079};

// The area itself when it has a width and a height of at least 1, else TwDefaultWorkArea.
TwRect TwSaneWorkArea(const TwRect& area) noexcept;

// A window rectangle read from a state element: position and size as stored.
struct TwStoredWindowRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

// Where a stored window goes on the work area (inclusive rectangle, made sane first): none when
// it lies far outside (x < L - W, y < T - H, right >= L + 2 W or bottom >= T + 2 H, L and T the
// work area's left and top, W and H its width and height); otherwise the rectangle moved, not
// resized, into the area, then cut to the area's width and height. Sizes below `minimum` (at least
// 1 x 1) are raised to it first. The arithmetic is done in 64 bits, so any stored number is safe.
std::optional<TwRect> TwPlaceStoredWindowRect(const TwStoredWindowRect& stored,
                                              const TwRect& workArea, TwSize minimum = {1, 1});

// The attribute read as a decimal integer (absent: `defaultValue`), clamped to
// [minimum, maximum]. Texts without leading digits read as 0, as every control attribute does.
int TwReadStateInt(const TwXMLItem& element, const TwString& name, int defaultValue, int minimum,
                   int maximum);
// The attribute read as yes/no: an integer that is not 0 (absent: `defaultValue`).
bool TwReadStateFlag(const TwXMLItem& element, const TwString& name, bool defaultValue);
