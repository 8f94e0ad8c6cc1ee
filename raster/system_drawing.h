// TwSystemDrawing: where a drawer may hand opaque shapes and alpha transfers to a system backend.
#pragma once

#include "windows/color.h"
#include "windows/geometry.h"

#include <cstdint>
#include <span>

class TwBitmap;

// A shape for the system to draw on a target that has a system bitmap, unantialiased, in the
// colour's red, green and blue (its alpha plays no part), clipped by the target's system clip
// rectangle.
struct TwSystemShapeRequest {
    enum class Kind {
        Rectangle,      // one-pixel outline of rect
        Ellipse,        // one-pixel outline of the ellipse inside rect
        FilledEllipse,  // outline and interior
        RoundRectangle, // outline of rect with quarter-circle corners of cornerRadius
        FilledRoundRectangle,
        PolyLine, // the open line through points (never closed)
        Polygon,  // outline and interior of the closed polygon (alternate fill)
    };
    Kind kind = Kind::Rectangle;
    // Inclusive.
    TwRect rect;
    // The corner radius the software path draws with (already limited by the rectangle's size).
    std::int32_t cornerRadius = 0;
    TwColor colour;
    std::span<const TwPoint> points;
};

// A transfer of a source bitmap for the system: alpha blends take the source's premultiplied copy
// (prepared before the request) with per-pixel alpha and the constant alpha; the stretching copy
// takes the source's pixels unchanged.
struct TwSystemTransferRequest {
    enum class Kind {
        AlphaBlend,        // source rect scaled onto rect
        AlphaBlendPattern, // source rect tiled 1:1 from rect's top-left corner
        AlphaBlendH,       // source columns scaled across, rows repeated downward 1:1
        AlphaBlendV,       // source rows scaled down, columns repeated rightward 1:1
        StretchCopy,       // source rect copied scaled onto rect
    };
    Kind kind = Kind::AlphaBlend;
    // Inclusive, unclipped; the target's system clip rectangle applies.
    TwRect rect;
    const TwBitmap* source = nullptr;
    TwRect sourceRect;
    std::uint8_t alpha = 255;
};

// The system backend a drawer routes to. Linux has no system drawing library, so no drawer has one
// by default and every primitive takes its software path. GUI thread.
class TwSystemDrawing {
public:
    virtual ~TwSystemDrawing();
    // True when the system drew the request; false hands it back to the software path. A failure
    // of the system throws TwException, which ends the primitive quietly.
    virtual bool DrawShape(TwBitmap& target, const TwSystemShapeRequest& request) = 0;
    virtual bool Transfer(TwBitmap& target, const TwSystemTransferRequest& request) = 0;
};
