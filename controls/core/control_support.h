// Small operations that many controls share: the contrast colour of a pixel, the step index of
// a value, complex normalisation, number pairs and posting or firing an event. (Relative paths
// are GetRelativePath of streams/path.h.)
#pragma once

#include "foundation/event/event.h"
#include "foundation/string/string.h"
#include "windows/color.h"

#include <complex>

class TwValue;

// Opaque black (0xFF000000) when red * 19595 + green * 38469 + blue * 7471 has bit 23 set
// (luminance at least 128), else opaque white (0xFFFFFFFF).
TwColor TwContrastColor(TwColor colour) noexcept;

// With n the value's number of steps (TwValue::GetItemCount): 0 when n <= 1, else the position
// (0 to 1) times n - 1, rounded half up.
int TwValueToStepIndex(const TwValue& value);

// z divided by its magnitude; z unchanged when the magnitude is 0.
std::complex<double> TwNormalizeComplex(std::complex<double> z) noexcept;

// Two numbers written "{0},{1}", else "{0};{1}" (x first). A component that cannot be read is
// 0; when neither pattern yields two numbers, the second parse's result is returned.
void TwParseValuePair(const TwString& text, double& x, double& y);

// Posts the event through the window system; without one its handlers run at once.
template <typename Params>
void TwPostOrFire(TwEvent<Params>& event, TwEventProcessor* windowSystem, const Params& params) {
    if (windowSystem != nullptr) {
        event.Post(windowSystem, params);
    } else {
        event.Fire(params);
    }
}
