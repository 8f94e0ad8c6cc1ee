// The cursors of the style pack: white figures, outlined in black after drawing so that they
// show on light and dark backgrounds alike.
#include "styles/pack/generator/pack_images.h"

#include <cmath>
#include <numbers>

namespace {

using namespace TwPackPalette;

// Holds the cursor figures as a constant table of id, size, paint function and hot spot, which
// TwPackCursors hands out. The generator paints each entry on its own canvas and outlines the
// resulting pixels afterwards, so the overlapping white parts of a figure share one outer line.
// Pointer and DoubleArrow supply the shapes that several entries have in common.
constexpr float Pi = std::numbers::pi_v<float>;
constexpr float Width = 2.0f;

// The tip lies at (1, 1), which is also the hot spot of the entries that call this. The free row
// and column before it leave room for the outline.
void Pointer(TwPackCanvas& c, TwColor colour) {
    c.FillPolygon({{1, 1},
                   {1, 17.5f},
                   {5.2f, 13.6f},
                   {8.2f, 20},
                   {10.6f, 18.9f},
                   {7.8f, 12.6f},
                   {13.2f, 12.6f}},
                  colour);
}

// A double arrow from (x1, y1) to (x2, y2).
void DoubleArrow(TwPackCanvas& c, float x1, float y1, float x2, float y2) {
    const float dx = x2 - x1;
    const float dy = y2 - y1;
    // The two points must differ, since the direction is divided by their distance.
    const float length = std::hypot(dx, dy);
    const float ux = dx / length;
    const float uy = dy / length;
    // Stops 3 pixels short of each tip, so that the round ends stay hidden in the heads.
    c.Stroke({{x1 + 3 * ux, y1 + 3 * uy}, {x2 - 3 * ux, y2 - 3 * uy}}, Width, White);
    auto head = [&](float x, float y, float sx, float sy) {
        // The base lies 5 pixels behind the tip and reaches 4 to each side: a tip at (28, 16)
        // pointing right has corners (23, 20) and (23, 12).
        c.FillPolygon({{x, y},
                       {x - 5 * sx - 4 * sy, y - 5 * sy + 4 * sx},
                       {x - 5 * sx + 4 * sy, y - 5 * sy - 4 * sx}},
                      White);
    };
    head(x2, y2, ux, uy);
    head(x1, y1, -ux, -uy);
}

const TwPackCursor cursors[] = {
    {{"cursorarrow", 32, 32, [](TwPackCanvas& c) { Pointer(c, White); }}, 1, 1},
    {{"cursorwait", 32, 32,
      [](TwPackCanvas& c) {
          c.Ring(16, 16, 9, 4, White);
          // The ring spans radii 7 to 11 and the arc only 7.75 to 10.25, so white remains on both
          // sides of the colour.
          c.Arc(16, 16, 9, -0.5f * Pi, 0.2f * Pi, 2.5f, Accent);
      }},
     16,
     16},
    {{"cursorcross", 32, 32,
      [](TwPackCanvas& c) {
          c.Stroke({{16, 4}, {16, 28}}, Width, White);
          c.Stroke({{4, 16}, {28, 16}}, Width, White);
      }},
     16,
     16},
    {{"cursoribeam", 32, 32,
      [](TwPackCanvas& c) {
          // With its round ends the stem reaches y 5 and 27, the centre lines of the two bars.
          c.Stroke({{16, 6}, {16, 26}}, Width, White);
          c.Stroke({{12, 5}, {20, 5}}, Width, White);
          c.Stroke({{12, 27}, {20, 27}}, Width, White);
      }},
     16,
     16},
    {{"cursorlink", 32, 32,
      [](TwPackCanvas& c) {
          // A hand with the index finger raised.
          c.FillRound(9, 2, 14, 16, 2.5f, White);
          // The palm overlaps the fingers on purpose, so that the outline sees one connected
          // shape.
          c.FillRound(7, 12, 23, 27, 4, White);
          c.FillRound(14, 10, 18.5f, 16, 2.2f, White);
          c.FillRound(18.5f, 11, 23, 17, 2.2f, White);
          c.FillRound(4, 13, 9, 21, 2.5f, White);
      }},
     11,
     2},
    {{"cursorno", 32, 32,
      [](TwPackCanvas& c) {
          // The wider white figure must come first. The red one on the same lines then leaves a
          // white border of 1 pixel on each side.
          c.Ring(16, 16, 10, 4, White);
          c.Stroke({{9.5f, 9.5f}, {22.5f, 22.5f}}, 4, White);
          c.Ring(16, 16, 10, 2, Red);
          c.Stroke({{9.5f, 9.5f}, {22.5f, 22.5f}}, 2, Red);
      }},
     16,
     16},
    {{"cursorpen", 32, 32,
      [](TwPackCanvas& c) {
          c.FillPolygon({{1, 31}, {3, 24}, {22, 5}, {27, 10}, {8, 29}}, White);
          // Runs parallel to the lower end of the shaft and sets off the tip.
          c.Stroke({{3.5f, 24.5f}, {7.5f, 28.5f}}, 1.2f, Ink);
      }},
     1,
     30},
    {{"cursoreraser", 32, 32,
      [](TwPackCanvas& c) {
          c.FillPolygon({{2, 22}, {16, 8}, {26, 18}, {14, 30}, {8, 30}}, White);
          c.Stroke({{8.5f, 15.5f}, {18.5f, 25.5f}}, 1.2f, Ink);
      }},
     4,
     26},
    {{"cursorselection", 32, 32,
      [](TwPackCanvas& c) {
          Pointer(c, White);
          // Starts at x 14, just right of the pointer's last corner at 13.2.
          c.FrameRound(14, 16, 30, 30, 0, 1.5f, White);
      }},
     1,
     1},
    {{"cursormove", 32, 32,
      [](TwPackCanvas& c) {
          DoubleArrow(c, 16, 3, 16, 29);
          DoubleArrow(c, 3, 16, 29, 16);
      }},
     16,
     16},
    {{"cursorsize", 32, 32, [](TwPackCanvas& c) { DoubleArrow(c, 6, 6, 26, 26); }}, 16, 16},
    {{"cursorarrowud", 32, 32, [](TwPackCanvas& c) { DoubleArrow(c, 16, 4, 16, 28); }}, 16, 16},
    {{"cursorarrowlr", 32, 32, [](TwPackCanvas& c) { DoubleArrow(c, 4, 16, 28, 16); }}, 16, 16},
    {{"cursorhollow", 32, 32,
      [](TwPackCanvas& c) {
          // Only the pointer's rim: the outline goes around a transparent middle.
          c.Stroke({{1, 1},
                    {1, 17.5f},
                    {5.2f, 13.6f},
                    {8.2f, 20},
                    {10.6f, 18.9f},
                    {7.8f, 12.6f},
                    {13.2f, 12.6f},
                    {1, 1}},
                   1.2f, White);
      }},
     1,
     1},
};

} // namespace

// The view refers to a static array and stays valid for the whole run.
std::span<const TwPackCursor> TwPackCursors() {
    return cursors;
}
