// The standard icons and the message pictures of the style pack, drawn as simple line figures.
#include "styles/pack/generator/pack_images.h"

#include <cmath>
#include <numbers>

namespace {

using namespace TwPackPalette;

// Paints the standard icons, message pictures, file icons and the graph image from constant tables
// of id, size and paint function. The generator walks the tables through the four functions at the
// end and gives each entry an empty canvas. Small helpers draw the figures that several icons
// share, in coordinates meant for a 16 by 16 image. Within an entry the order of calls is the
// stacking order, so backgrounds come first and symbols last.
constexpr float Pi = std::numbers::pi_v<float>;
constexpr float Line = 1.5f;

// (dx, dy) must have length 1, and (px, py) is the same direction turned by a quarter. Chevron(8,
// 8, 1, 0, 5) runs from (5.5, 13) through the point (10.5, 8) to (5.5, 3), so it is twice as tall
// as it is deep.
void Chevron(TwPackCanvas& c, float cx, float cy, float dx, float dy, float size) {
    const float px = -dy;
    const float py = dx;
    c.Stroke({{cx - size * dx / 2 + size * px, cy - size * dy / 2 + size * py},
              {cx + size * dx / 2, cy + size * dy / 2},
              {cx - size * dx / 2 - size * px, cy - size * dy / 2 - size * py}},
             1.8f, Ink);
}

// A solid arrow head pointing along (dx, dy) with its tip at (x, y).
void ArrowHead(TwPackCanvas& c, float x, float y, float dx, float dy, float size, TwColor colour) {
    // The base lies one size behind the tip and extends one size to each side. A tip at (8, 2)
    // pointing up with size 4.5 has its corners at (12.5, 6.5) and (3.5, 6.5). The direction must
    // have length 1, or the head changes size.
    const float px = -dy;
    const float py = dx;
    c.FillPolygon({{x, y},
                   {x - size * dx + size * px, y - size * dy + size * py},
                   {x - size * dx - size * px, y - size * dy - size * py}},
                  colour);
}

// The arms are two separate shapes, so a translucent colour would come out denser where they
// cross. The round ends add 0.9 pixels beyond half.
void Plus(TwPackCanvas& c, float cx, float cy, float half, TwColor colour = Ink) {
    c.Stroke({{cx - half, cy}, {cx + half, cy}}, 1.8f, colour);
    c.Stroke({{cx, cy - half}, {cx, cy + half}}, 1.8f, colour);
}

void Minus(TwPackCanvas& c, float cx, float cy, float half) {
    c.Stroke({{cx - half, cy}, {cx + half, cy}}, 1.8f, Ink);
}

// Half is measured along each axis, not along the diagonal: 4 around (8, 8) joins (4, 4) with (12,
// 12).
void Cross(TwPackCanvas& c, float cx, float cy, float half, TwColor colour = Ink,
           float width = 1.8f) {
    c.Stroke({{cx - half, cy - half}, {cx + half, cy + half}}, width, colour);
    c.Stroke({{cx - half, cy + half}, {cx + half, cy - half}}, width, colour);
}

// The position is fixed for a 16 pixel image; only colour and width can be chosen.
void Tick(TwPackCanvas& c, TwColor colour = Ink, float width = 2.0f) {
    c.Stroke({{3, 8.5f}, {6.5f, 12}, {13, 4.5f}}, width, colour);
}

// A sheet with a folded corner.
void Page(TwPackCanvas& c, float left, float top, float right, float bottom) {
    // Draws lines only, so whatever lies beneath shows through the sheet. Stroke does not close a
    // line itself, which is why the first point is repeated. The folded corner takes a fixed 3
    // pixels, so the sheet has to be larger than that.
    c.Stroke({{left, top},
              {right - 3, top},
              {right, top + 3},
              {right, bottom},
              {left, bottom},
              {left, top}},
             1.2f, Ink);
    // The two inner edges of the fold, meeting the outline where its corner is cut off.
    c.Stroke({{right - 3, top}, {right - 3, top + 3}, {right, top + 3}}, 1.0f, Ink);
}

void Folder(TwPackCanvas& c) {
    c.FillPolygon({{1.5f, 3}, {6, 3}, {7.5f, 4.5f}, {14.5f, 4.5f}, {14.5f, 13}, {1.5f, 13}},
                  TwPackColor(0xE8B84A));
    // Follows the edge of the filled shape, with the first point repeated to close it.
    c.Stroke({{1.5f, 3}, {6, 3}, {7.5f, 4.5f}, {14.5f, 4.5f}, {14.5f, 13}, {1.5f, 13}, {1.5f, 3}},
             1.0f, TwPackColor(0x9C7420));
}

void Disk(TwPackCanvas& c) {
    // Built up in layers: the dark body, a white plate at the top, a dark slot inside that plate
    // and a light panel below. The slot would vanish if it were drawn before the plate.
    c.FillRound(2, 2, 14, 14, 1.5f, Ink);
    c.FillRect(4.5f, 2, 11.5f, 6.5f, White);
    c.FillRect(9, 3, 10.5f, 5.5f, Ink);
    c.FillRound(4, 9, 12, 14, 0.5f, TwPackColor(0xCFD5DD));
}

void Magnifier(TwPackCanvas& c) {
    // The lens is centred on (6.5, 6.5), and the zoom icons place their signs around that point.
    // The handle starts about 4.95 pixels from there, inside the ring's band of 3.7 to 5.3, so the
    // two join.
    c.Ring(6.5f, 6.5f, 4.5f, 1.6f, Ink);
    c.Stroke({{10, 10}, {14, 14}}, 2.2f, Ink);
}

void Clipboard(TwPackCanvas& c) {
    // The board is only a frame, and the clip covers the middle of its top edge. The area below y
    // 4.5 stays free for the symbols of the copy and paste icons.
    c.FrameRound(2.5f, 2.5f, 13.5f, 15, 1.5f, 1.2f, Ink);
    c.FillRound(5.5f, 1, 10.5f, 4.5f, 1, Ink);
}

void Bullet(TwPackCanvas& c, int kind) {
    // Kind 1 is a disc and kind 2 a ring; other values give the square, which is how the third
    // bullet gets its shape.
    switch (kind) {
    case 1:
        c.FillCircle(8, 8, 2.8f, Ink);
        break;
    case 2:
        c.Ring(8, 8, 2.5f, 1.3f, Ink);
        break;
    default:
        c.FillRect(5.5f, 5.5f, 10.5f, 10.5f, Ink);
        break;
    }
}

void Box(TwPackCanvas& c) {
    // The white fill makes the box opaque on whatever background it is shown. The states of the
    // check box all start from here, so their frames coincide and only the mark changes.
    c.FillRound(2, 2, 14, 14, 2, White);
    c.FrameRound(2, 2, 14, 14, 2, 1.2f, Ink);
}

// Ids are written in lower case because the generator looks them up exactly among lower-cased
// names. The paint functions capture nothing and depend only on the canvas they are given.
const TwPackImage icons[] = {
    {"iconleft", 16, 16, [](TwPackCanvas& c) { Chevron(c, 8, 8, -1, 0, 5); }},
    {"iconright", 16, 16, [](TwPackCanvas& c) { Chevron(c, 8, 8, 1, 0, 5); }},
    {"iconup", 16, 16, [](TwPackCanvas& c) { Chevron(c, 8, 8, 0, -1, 5); }},
    {"icondown", 16, 16, [](TwPackCanvas& c) { Chevron(c, 8, 8, 0, 1, 5); }},
    {"iconadd", 16, 16,
     [](TwPackCanvas& c) {
         // The disc must come before the white symbol, which it would otherwise cover.
         c.FillCircle(8, 8, 6.5f, Green);
         Plus(c, 8, 8, 3.5f, White);
     }},
    {"icondelete", 16, 16,
     [](TwPackCanvas& c) {
         c.FillCircle(8, 8, 6.5f, Red);
         Cross(c, 8, 8, 2.8f, White);
     }},
    {"iconmoveup", 16, 16,
     [](TwPackCanvas& c) {
         // The shaft ends at y 6, just inside the head, whose base lies at 6.5, so no gap shows
         // between them.
         c.Stroke({{8, 14}, {8, 6}}, Line, Ink);
         ArrowHead(c, 8, 2, 0, -1, 4.5f, Ink);
     }},
    {"iconmovedown", 16, 16,
     [](TwPackCanvas& c) {
         c.Stroke({{8, 2}, {8, 10}}, Line, Ink);
         ArrowHead(c, 8, 14, 0, 1, 4.5f, Ink);
     }},
    {"iconduplicate", 16, 16,
     [](TwPackCanvas& c) {
         c.FrameRound(1.5f, 1.5f, 10.5f, 10.5f, 1, 1.2f, Ink);
         // The white fill of the front sheet hides the corner of the one behind, so it belongs
         // between the two frames.
         c.FillRound(5.5f, 5.5f, 14.5f, 14.5f, 1, White);
         c.FrameRound(5.5f, 5.5f, 14.5f, 14.5f, 1, 1.2f, Ink);
     }},
    {"iconreport", 16, 16,
     [](TwPackCanvas& c) {
         Page(c, 3, 1.5f, 13, 14.5f);
         for (int i = 0; i < 3; ++i) {
             // The text lines fall at y 7, 9.5 and 12, below the folded corner.
             c.Stroke({{5.5f, 7.0f + 2.5f * i}, {10.5f, 7.0f + 2.5f * i}}, 1.0f, Ink);
         }
     }},
    {"iconlist", 16, 16,
     [](TwPackCanvas& c) {
         for (int i = 0; i < 3; ++i) {
             const float y = 4.0f + 4.0f * i;
             c.FillCircle(3, y, 1.2f, Ink);
             c.Stroke({{6, y}, {14, y}}, Line, Ink);
         }
     }},
    {"iconeye", 16, 16,
     [](TwPackCanvas& c) {
         // The lids are arcs of two circles of radius 9, centred below and above the eye. The
         // upper one peaks at 14 - 9 = 5 and the lower at 2 + 9 = 11, and both end close to y 8 at
         // the sides, where they meet.
         c.Arc(8, 14, 9, 1.22f * Pi, 1.78f * Pi, 1.4f, Ink);
         c.Arc(8, 2, 9, 0.22f * Pi, 0.78f * Pi, 1.4f, Ink);
         c.FillCircle(8, 8, 2.6f, Ink);
     }},
    {"iconplus", 16, 16, [](TwPackCanvas& c) { Plus(c, 8, 8, 5); }},
    {"iconminus", 16, 16, [](TwPackCanvas& c) { Minus(c, 8, 8, 5); }},
    {"iconmul", 16, 16, [](TwPackCanvas& c) { Cross(c, 8, 8, 4); }},
    {"icondiv", 16, 16,
     [](TwPackCanvas& c) {
         // The dots sit 4 pixels above and below the bar, which runs through the centre.
         Minus(c, 8, 8, 5);
         c.FillCircle(8, 4, 1.3f, Ink);
         c.FillCircle(8, 12, 1.3f, Ink);
     }},
    {"iconclose", 16, 16, [](TwPackCanvas& c) { Cross(c, 8, 8, 3.8f, Ink, 1.6f); }},
    {"iconmaximize", 16, 16, [](TwPackCanvas& c) { c.FrameRound(3, 3, 13, 13, 1, 1.4f, Ink); }},
    {"iconunmaximize", 16, 16,
     [](TwPackCanvas& c) {
         // Only the top and right edges of the rear window are drawn. The front frame has no fill,
         // so a complete rear frame would show through it.
         c.Stroke({{5.5f, 3.5f}, {12.5f, 3.5f}, {12.5f, 10.5f}}, 1.2f, Ink);
         c.FrameRound(3, 5.5f, 10.5f, 13, 1, 1.3f, Ink);
     }},
    {"iconminimize", 16, 16,
     [](TwPackCanvas& c) {
         c.Stroke({{4, 11.5f}, {12, 11.5f}}, 1.6f, Ink);
     }},
    {"iconhelp", 16, 16,
     [](TwPackCanvas& c) {
         // Angles start at the right and grow clockwise, so this runs from the left over the top
         // to the lower right. It ends near (10.1, 8.1), exactly where the next stroke takes over
         // towards the stem.
         c.Arc(8, 6, 3, 1.0f * Pi, 2.25f * Pi, 1.7f, Ink);
         c.Stroke({{10.1f, 8.1f}, {8, 9.5f}, {8, 10.5f}}, 1.7f, Ink);
         c.FillCircle(8, 13.3f, 1.1f, Ink);
     }},
    {"iconcollapse", 16, 16,
     [](TwPackCanvas& c) {
         // Two equal chevrons, 5 pixels apart, both pointing up.
         Chevron(c, 8, 6, 0, -1, 4);
         Chevron(c, 8, 11, 0, -1, 4);
     }},
    {"iconload", 16, 16,
     [](TwPackCanvas& c) {
         Folder(c);
         c.Stroke({{8, 12}, {8, 7}}, 1.6f, Ink);
         ArrowHead(c, 8, 5, 0, -1, 3, Ink);
     }},
    {"iconsave", 16, 16, [](TwPackCanvas& c) { Disk(c); }},
    {"iconsaveas", 16, 16,
     [](TwPackCanvas& c) {
         Disk(c);
         // Drawn last, so that the coloured pen stroke lies across the corner of the disk.
         c.Stroke({{9, 14}, {14.5f, 8.5f}}, 2.2f, Accent);
     }},
    {"icondeletefile", 16, 16,
     [](TwPackCanvas& c) {
         Page(c, 2.5f, 1.5f, 11.5f, 14.5f);
         // The badge is centred on the right edge of the page and covers its lower corner; the
         // cross uses a thinner line to fit inside.
         c.FillCircle(11.5f, 11.5f, 4, Red);
         Cross(c, 11.5f, 11.5f, 1.7f, White, 1.4f);
     }},
    {"icondirectory", 16, 16, [](TwPackCanvas& c) { Folder(c); }},
    {"icondirectoryup", 16, 16,
     [](TwPackCanvas& c) {
         Folder(c);
         c.Stroke({{8, 12}, {8, 8}, {12, 8}}, 1.4f, Ink);
         ArrowHead(c, 8, 6, 0, -1, 2.6f, Ink);
     }},
    {"iconcancel", 16, 16, [](TwPackCanvas& c) { Cross(c, 8, 8, 4.5f, Red, 2.2f); }},
    {"iconok", 16, 16, [](TwPackCanvas& c) { Tick(c, Green, 2.2f); }},
    {"icondefault", 16, 16,
     [](TwPackCanvas& c) {
         // Sweeps 1.7 pi through the bottom and leaves a gap of 0.3 pi at the top.
         c.Arc(8, 8.5f, 5, -0.35f * Pi, 1.35f * Pi, 1.6f, Ink);
         // The direction (0.35, -0.94) has a length very close to 1, as ArrowHead requires.
         ArrowHead(c, 12.7f, 2.4f, 0.35f, -0.94f, 3, Ink);
     }},
    {"iconenable", 16, 16,
     [](TwPackCanvas& c) {
         // The gap of 0.44 pi is centred on the top, and the upright stroke passes through it
         // without touching the arc.
         c.Arc(8, 8.5f, 5.5f, -0.28f * Pi, 1.28f * Pi, 1.6f, Ink);
         c.Stroke({{8, 1.5f}, {8, 8}}, 1.6f, Ink);
     }},
    {"iconpencil", 16, 16,
     [](TwPackCanvas& c) {
         c.FillPolygon({{2, 14}, {3, 10.5f}, {11.5f, 2}, {14, 4.5f}, {5.5f, 13}}, Ink);
         // A lighter strip along the middle of the shaft, leaving the dark shape visible as its
         // rim and tip.
         c.FillPolygon({{3.6f, 11.6f}, {11.6f, 3.6f}, {12.4f, 4.4f}, {4.4f, 12.4f}},
                       TwPackColor(0xE8B84A));
     }},
    {"iconselector", 16, 16,
     [](TwPackCanvas& c) {
         // Dashes of 1.5 pixels every 3 pixels, at x 2, 5, 8 and 11, along the top and bottom
         // edges.
         for (float x = 2; x < 14; x += 3) {
             c.FillRect(x, 2, x + 1.5f, 3.2f, Ink);
             c.FillRect(x, 12.8f, x + 1.5f, 14, Ink);
         }
         // The side dashes start at y 5, since the rows above and below already mark the corners.
         for (float y = 5; y < 12; y += 3) {
             c.FillRect(2, y, 3.2f, y + 1.5f, Ink);
             c.FillRect(12.8f, y, 14, y + 1.5f, Ink);
         }
     }},
    {"iconeraser", 16, 16,
     [](TwPackCanvas& c) {
         // The full shape is painted in one colour, then its lower part is covered in white along
         // the line from (5.5, 6.5) to (10.5, 11.5). The outline comes last so that neither fill
         // eats into it.
         c.FillPolygon({{2, 10}, {9, 3}, {14, 8}, {8, 14}, {5, 14}}, TwPackColor(0xE07A8A));
         c.FillPolygon({{2, 10}, {5.5f, 6.5f}, {10.5f, 11.5f}, {8, 14}, {5, 14}}, White);
         c.Stroke({{2, 10}, {9, 3}, {14, 8}, {8, 14}, {5, 14}, {2, 10}}, 1.0f, Ink);
     }},
    {"iconarrow", 16, 16,
     [](TwPackCanvas& c) {
         c.FillPolygon({{4, 2},
                        {4, 13},
                        {6.8f, 10.4f},
                        {8.8f, 14.5f},
                        {10.6f, 13.6f},
                        {8.6f, 9.6f},
                        {12.2f, 9.6f}},
                       Ink);
     }},
    {"iconclipboardcopy", 16, 16,
     [](TwPackCanvas& c) {
         Clipboard(c);
         c.FrameRound(5, 6.5f, 11, 12.5f, 0.5f, 1.0f, Ink);
     }},
    {"iconclipboardpaste", 16, 16,
     [](TwPackCanvas& c) {
         Clipboard(c);
         // The shaft ends at y 11, inside the head, whose base lies at 13 - 2.6 = 10.4.
         c.Stroke({{8, 6.5f}, {8, 11}}, 1.4f, Ink);
         ArrowHead(c, 8, 13, 0, 1, 2.6f, Ink);
     }},
    {"iconprocess", 16, 16,
     [](TwPackCanvas& c) {
         // Eight teeth at steps of 45 degrees, reaching from radius 4.5 to 6.5 before their round
         // ends.
         for (int i = 0; i < 8; ++i) {
             const float a = Pi / 4 * static_cast<float>(i);
             c.Stroke({{8 + 4.5f * std::cos(a), 8 + 4.5f * std::sin(a)},
                       {8 + 6.5f * std::cos(a), 8 + 6.5f * std::sin(a)}},
                      2.2f, Ink);
         }
         // Covers radii 2.9 to 4.7 and so overlaps the inner ends of the teeth, joining them into
         // one wheel.
         c.Ring(8, 8, 3.8f, 1.8f, Ink);
     }},
    {"iconplay", 16, 16,
     [](TwPackCanvas& c) {
         c.FillPolygon({{4.5f, 2.5f}, {13, 8}, {4.5f, 13.5f}}, Ink);
     }},
    {"iconpause", 16, 16,
     [](TwPackCanvas& c) {
         c.FillRect(4, 3, 6.8f, 13, Ink);
         c.FillRect(9.2f, 3, 12, 13, Ink);
     }},
    {"iconzoomin", 16, 16,
     [](TwPackCanvas& c) {
         Magnifier(c);
         // The signs reach 2 pixels from the lens centre, 2.65 with the round ends, and so stay
         // clear of the ring's inner edge at 3.7.
         c.Stroke({{4.5f, 6.5f}, {8.5f, 6.5f}}, 1.3f, Ink);
         c.Stroke({{6.5f, 4.5f}, {6.5f, 8.5f}}, 1.3f, Ink);
     }},
    {"iconzoomout", 16, 16,
     [](TwPackCanvas& c) {
         Magnifier(c);
         c.Stroke({{4.5f, 6.5f}, {8.5f, 6.5f}}, 1.3f, Ink);
     }},
    {"iconzoomdefault", 16, 16,
     [](TwPackCanvas& c) {
         Magnifier(c);
         c.FillCircle(6.5f, 6.5f, 1.3f, Ink);
     }},
    {"iconbullet1", 16, 16, [](TwPackCanvas& c) { Bullet(c, 1); }},
    {"iconbullet2", 16, 16, [](TwPackCanvas& c) { Bullet(c, 2); }},
    {"iconbullet3", 16, 16, [](TwPackCanvas& c) { Bullet(c, 3); }},
    {"iconcheckboxoff", 16, 16, [](TwPackCanvas& c) { Box(c); }},
    {"iconcheckboxon", 16, 16,
     [](TwPackCanvas& c) {
         Box(c);
         // Not the shared Tick, which spans x 3 to 13 and would run into the frame; this one keeps
         // to 4.5 to 11.5.
         c.Stroke({{4.5f, 8.2f}, {7, 10.8f}, {11.5f, 5.2f}}, 1.7f, Ink);
     }},
    {"iconcheckboxgrayed", 16, 16,
     [](TwPackCanvas& c) {
         Box(c);
         // The frame's inner edge is at 3.2, so a white border of 1.8 pixels remains around the
         // grey square.
         c.FillRect(5, 5, 11, 11, TwPackColor(0x8A94A2));
     }},
    {"iconwww", 16, 16,
     [](TwPackCanvas& c) {
         c.Ring(8, 8, 6, 1.2f, Ink);
         c.Stroke({{2, 8}, {14, 8}}, 1.0f, Ink);
         c.Arc(8, 8, 6, -0.5f * Pi, 0.5f * Pi, 1.0f, Ink);
         c.Stroke({{8, 2}, {8, 14}}, 1.0f, Ink);
         // The curved meridians come from larger circles centred on the opposite sides of the
         // globe. This one bulges left to x 14 - 8.5 = 5.5, and its mirror image below bulges
         // right to 10.5.
         c.Arc(14, 8, 8.5f, 0.8f * Pi, 1.2f * Pi, 1.0f, Ink);
         c.Arc(2, 8, 8.5f, -0.2f * Pi, 0.2f * Pi, 1.0f, Ink);
     }},
    {"iconmail", 16, 16,
     [](TwPackCanvas& c) {
         c.FrameRound(1.5f, 3.5f, 14.5f, 12.5f, 1, 1.2f, Ink);
         c.Stroke({{2.5f, 4.5f}, {8, 9}, {13.5f, 4.5f}}, 1.2f, Ink);
     }},
    {"iconphone", 16, 16,
     [](TwPackCanvas& c) {
         // A solid body on which the screen and the button are laid in white.
         c.FillRound(4.5f, 1.5f, 11.5f, 14.5f, 1.5f, Ink);
         c.FillRect(5.8f, 3.5f, 10.2f, 11.5f, White);
         c.FillCircle(8, 13, 0.8f, White);
     }},
};

// A round badge with a white symbol: the message pictures.
void Badge(TwPackCanvas& c, TwColor colour) {
    // A translucent shadow shifted down by 0.8 pixels. The disc drawn next covers all but a thin
    // crescent at the bottom, which still ends inside the 32 pixel image at 16.8 + 14.5 = 31.3.
    c.FillCircle(16, 16.8f, 14.5f, TwPackColor(0x1E232B, 40));
    c.FillCircle(16, 16, 14.5f, colour);
}

const TwPackImage messagePictures[] = {
    {"bitmapyes", 32, 32,
     [](TwPackCanvas& c) {
         Badge(c, Green);
         // The strokes are given for a 32 pixel image, so the 16 pixel Tick cannot be reused here.
         c.Stroke({{9.5f, 16.5f}, {14, 21}, {22.5f, 11.5f}}, 3.2f, White);
     }},
    {"bitmapno", 32, 32,
     [](TwPackCanvas& c) {
         Badge(c, Red);
         c.Stroke({{11, 11}, {21, 21}}, 3.2f, White);
         c.Stroke({{11, 21}, {21, 11}}, 3.2f, White);
     }},
    {"bitmapnotice", 32, 32,
     [](TwPackCanvas& c) {
         Badge(c, Accent);
         c.FillCircle(16, 9.5f, 2.1f, White);
         c.Stroke({{16, 14.5f}, {16, 23}}, 3.4f, White);
     }},
    {"bitmapquestion", 32, 32,
     [](TwPackCanvas& c) {
         Badge(c, Accent);
         // Ends at 16 + 4.8 * 0.707 = 19.4 across and 15.9 down, the first point of the stroke
         // that follows. Moving or resizing the arc means moving that point as well.
         c.Arc(16, 12.5f, 4.8f, 1.0f * Pi, 2.25f * Pi, 3.0f, White);
         c.Stroke({{19.4f, 15.9f}, {16, 18.3f}, {16, 19.5f}}, 3.0f, White);
         c.FillCircle(16, 24, 1.9f, White);
     }},
    {"bitmapexclamation", 32, 32,
     [](TwPackCanvas& c) {
         c.FillPolygon({{16, 3}, {30, 28}, {2, 28}}, Amber);
         // Tracing the edge in the fill's own colour rounds the triangle's sharp corners.
         c.Stroke({{16, 3.5f}, {29.5f, 27.5f}, {2.5f, 27.5f}, {16, 3.5f}}, 2.0f, Amber);
         c.Stroke({{16, 11}, {16, 19}}, 3.2f, TwPackColor(0x1E232B));
         c.FillCircle(16, 23.5f, 1.9f, TwPackColor(0x1E232B));
     }},
};

// A sheet filled white under its outline: the file icons.
void FileSheet(TwPackCanvas& c) {
    // The corners must match the outline Page draws for the same edges. Its fold of 3 pixels puts
    // the cut between (10.5, 1.5) and (13.5, 4.5), so a change to the fold there has to be
    // repeated here.
    c.FillPolygon({{2.5f, 1.5f}, {10.5f, 1.5f}, {13.5f, 4.5f}, {13.5f, 14.5f}, {2.5f, 14.5f}},
                  White);
    Page(c, 2.5f, 1.5f, 13.5f, 14.5f);
}

const TwPackImage fileIcons[] = {
    {"fileicon", 16, 16,
     [](TwPackCanvas& c) {
         FileSheet(c);
         for (const float y : {6.5f, 9.0f, 11.5f}) {
             c.Stroke({{5, y}, {11, y}}, 1.0f, TwPackColor(0x8A94A2));
         }
     }},
    {"fileiconaudio", 16, 16,
     [](TwPackCanvas& c) {
         FileSheet(c);
         // A waveform across the sheet.
         c.Stroke({{4.5f, 9},
                   {5.5f, 7},
                   {6.5f, 11.5f},
                   {7.5f, 5.5f},
                   {8.5f, 12.5f},
                   {9.5f, 6.5f},
                   {10.5f, 10.5f},
                   {11.5f, 9}},
                  1.1f, Accent);
     }},
    {"fileiconpreset", 16, 16,
     [](TwPackCanvas& c) {
         FileSheet(c);
         // Two slider rows with their knobs.
         c.Stroke({{4.5f, 7}, {11.5f, 7}}, 1.0f, Ink);
         c.Stroke({{4.5f, 11}, {11.5f, 11}}, 1.0f, Ink);
         // The knobs follow the rows they sit on, so the lines do not run across them.
         c.FillCircle(9.5f, 7, 1.6f, Green);
         c.FillCircle(6.5f, 11, 1.6f, Green);
     }},
    {"fileiconarchive", 16, 16,
     [](TwPackCanvas& c) {
         FileSheet(c);
         // A zip down the middle and its pull.
         for (float y = 3.0f; y < 9.0f; y += 2.0f) {
             // Each pass sets a tooth on the left and one a pixel lower on the right. With y at 3,
             // 5 and 7 the zip ends at 9, half a pixel above its pull.
             c.FillRect(7, y, 8, y + 1, Ink);
             c.FillRect(8, y + 1, 9, y + 2, Ink);
         }
         // The frame uses the same edges and radius as the fill, so its line lies just inside the
         // coloured pull.
         c.FillRound(6.2f, 9.5f, 9.8f, 13, 0.8f, Amber);
         c.FrameRound(6.2f, 9.5f, 9.8f, 13, 0.8f, 0.8f, Ink);
     }},
};

// The equalizer's band point: a shaded disc of one saturated hue inside a darker rim. Each band
// recolours it to its own hue (saturation and shading stay) and writes its number over it.
const TwPackImage graphImages[] = {
    {"eqeqpoint", 17, 17,
     [](TwPackCanvas& c) {
         // The odd size of 17 puts the centre, 8.5, in the middle of a pixel, so the disc is
         // symmetrical. The next disc is 1.2 pixels smaller in radius, and that difference is the
         // visible rim.
         c.FillCircle(8.5f, 8.5f, 8.2f, TwPackColor(0x8E1C17));
         c.FillCircle(8.5f, 8.5f, 7.0f, TwPackColor(0xD8433A));
         // Translucent and shifted up by 0.9 pixels, so the disc looks lit from above. The small
         // white spot after it must stay on top to serve as the highlight.
         c.FillCircle(8.5f, 7.6f, 5.6f, TwPackColor(0xEC6258, 150));
         c.FillCircle(6.2f, 5.2f, 1.8f, TwPackColor(0xFFFFFF, 110));
     }},
};

} // namespace

// Like the functions below, returns a view of a static table, so nothing is copied and the view
// does not expire.
std::span<const TwPackImage> TwPackGraphImages() {
    return graphImages;
}

std::span<const TwPackImage> TwPackFileIcons() {
    return fileIcons;
}

std::span<const TwPackImage> TwPackIcons() {
    return icons;
}

std::span<const TwPackImage> TwPackMessagePictures() {
    return messagePictures;
}
