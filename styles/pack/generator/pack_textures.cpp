// The textures of the style pack: frames, fills, tracks, knob faces and pointers.
#include "styles/pack/generator/pack_images.h"

#include <numbers>

namespace {

using namespace TwPackPalette;

// Paints the pack's textures in code: each table row ties a resource id and a canvas size to a
// small painter, and TwPackTextures hands the table out as a span. A painter either draws its
// shapes directly or calls one of the helpers before the table, which take the control's state as
// flags or colours so that its variants share one geometry. Shapes are laid down back to front,
// later ones covering earlier ones, so the order of calls inside a painter matters. No state is
// kept between painters, so the rows can be painted in any order.
constexpr TwColor ButtonTop = TwPackColor(0xF6F7F9);
constexpr TwColor ButtonBottom = TwPackColor(0xE3E7EC);
constexpr TwColor ButtonBorder = TwPackColor(0x9AA3AF);
constexpr TwColor ButtonHighTop = TwPackColor(0xFCFDFE);
constexpr TwColor ButtonHighBottom = TwPackColor(0xECEFF3);
constexpr TwColor ButtonDown = TwPackColor(0xD3D9E1);
constexpr TwColor CaptionTop = TwPackColor(0xDCE2EA);
constexpr TwColor CaptionBottom = TwPackColor(0xCDD5DF);
constexpr TwColor CaptionLine = TwPackColor(0xA9B2BF);
constexpr TwColor FieldDisabled = TwPackColor(0xF1F3F5);
constexpr TwColor ThumbColour = TwPackColor(0xB7BFCA);
constexpr TwColor ThumbHigh = TwPackColor(0x98A2B0);

constexpr float Pi = std::numbers::pi_v<float>;

// A rounded field: fill, then a one-pixel border.
void DrawField(TwPackCanvas& c, TwColor fill, TwColor border, float radius, float line = 1.0f) {
    // The size comes from the canvas, so one helper serves any texture size. The border follows
    // the same rectangle as the fill and is drawn second, or the fill would cover it.
    const float w = static_cast<float>(c.GetWidth());
    const float h = static_cast<float>(c.GetHeight());
    c.FillRound(0, 0, w, h, radius, fill);
    c.FrameRound(0, 0, w, h, radius, line, border);
}

// Passing the same colour for top and bottom gives a flat face, as the clicked and disabled
// buttons do. Focus changes only the border: Accent with a line of 2 instead of 1.
void Button(TwPackCanvas& c, TwColor top, TwColor bottom, TwColor border, float line) {
    const float w = static_cast<float>(c.GetWidth());
    const float h = static_cast<float>(c.GetHeight());
    c.FillRoundGradient(0, 0, w, h, 4, top, bottom);
    c.FrameRound(0, 0, w, h, 4, line, border);
}

// The coordinates are fixed for a 16-pixel canvas, with one clear pixel around the box. When both
// on and grayed are set, on wins and the tick is drawn; grayed alone gives a dash.
void CheckBox(TwPackCanvas& c, bool on, bool grayed, bool high) {
    if (on || grayed) {
        c.FillRound(1, 1, 15, 15, 3, high ? AccentDark : Accent);
        if (on) {
            // The tick runs from the left down to its low point at (6.8, 10.8) and then up to the
            // right; y grows downwards.
            c.Stroke({{4.2f, 8.2f}, {6.8f, 10.8f}, {11.8f, 5.2f}}, 1.8f, White);
        } else {
            c.Stroke({{4.5f, 8}, {11.5f, 8}}, 1.8f, White);
        }
        return;
    }
    c.FillRound(1, 1, 15, 15, 3, Field);
    c.FrameRound(1, 1, 15, 15, 3, high ? 1.5f : 1.0f, high ? Accent : TwPackColor(0x7D8693));
}

// Follows the same precedence as CheckBox: on beats grayed, and either one replaces the empty
// circle with a filled one.
void Radio(TwPackCanvas& c, bool on, bool grayed, bool high) {
    if (on || grayed) {
        c.FillCircle(8, 8, 7, high ? AccentDark : Accent);
        if (on) {
            c.FillCircle(8, 8, 2.8f, White);
        } else {
            c.Stroke({{5, 8}, {11, 8}}, 1.8f, White);
        }
        return;
    }
    c.FillCircle(8, 8, 7, Field);
    // The thicker highlighted line gets a smaller radius so that the outer edge stays put: 6.5 +
    // 0.5 and 6.25 + 0.75 both give 7, the radius of the fill beneath.
    c.Ring(8, 8, high ? 6.25f : 6.5f, high ? 1.5f : 1.0f, high ? Accent : TwPackColor(0x7D8693));
}

// The tracker's bar: a rounded band three pixels inside the top and bottom edges, so that it
// keeps its proportions when the tracker grows taller.
void DrawTrackerBand(TwPackCanvas& c, TwColor fill, TwColor border) {
    // On the 20-pixel tracker textures the band runs from y = 3 to y = 17.
    const float w = static_cast<float>(c.GetWidth());
    const float h = static_cast<float>(c.GetHeight());
    c.FillRound(0, 3, w, h - 3, 4, fill);
    // A border colour with zero alpha means no border at all; only the fill is drawn.
    if (border.alpha != 0) {
        c.FrameRound(0, 3, w, h - 3, 4, 1, border);
    }
}

// A knob's 270-degree track from the lower left over the top to the lower right.
void KnobTrack(TwPackCanvas& c, float radius, float line, TwColor colour) {
    // The centre is taken from the width alone and used for both axes, so the canvas has to be
    // square.
    const float centre = static_cast<float>(c.GetWidth()) / 2;
    // With y growing downwards, 0.75 Pi (135 degrees) is the lower left and 2.25 Pi (405, the same
    // as 45) the lower right. The end stays above 2 Pi so that the sweep rises through 270
    // degrees, the top, instead of running back along the bottom.
    c.Arc(centre, centre, radius, 0.75f * Pi, 2.25f * Pi, line, colour);
}

// A rotator's 32-pixel face inside a rim of the given colour and width.
void RotatorFace(TwPackCanvas& c, TwColor rim, float rimWidth) {
    // The rim is what the second disc leaves uncovered of the first, so a wider rim grows inwards:
    // width 1 leaves a disc of radius 14, width 2 one of 13. At width 2 the second and third discs
    // both reach up to y = 3, so a still wider rim would be partly covered at the top.
    c.FillCircle(16, 16, 15, rim);
    c.FillCircle(16, 16, 15 - rimWidth, ButtonBottom);
    c.FillCircle(16, 15.5f, 12.5f, ButtonTop);
}

// A knob's 40-pixel face: the track, a shadow and the dial inside a rim of the given colour and
// width.
void KnobFace(TwPackCanvas& c, TwColor rim, float rimWidth) {
    // Track and shadow come first because the dial lies over them. Here the rim grows outwards,
    // from 12 to 12 + rimWidth, and the dial keeps its size. The shadow ends at y = 34.1, just
    // below the rim's lowest point of 33 for width 1 or 34 for width 2; a rim wider than that
    // would hide it there.
    KnobTrack(c, 17.5f, 2.0f, Groove);
    c.FillCircle(20, 20.6f, 13.5f, TwPackColor(0x1E232B, 40));
    c.FillCircle(20, 20, 12 + rimWidth, rim);
    c.FillCircle(20, 20, 12, ButtonBottom);
    c.FillCircle(20, 19.5f, 10.5f, ButtonTop);
}

// A small solid triangle pointing along (dx, dy): it stays a triangle when the bar's ends are
// stretched across a thicker bar.
void ScrollArrow(TwPackCanvas& c, float cx, float cy, float dx, float dy) {
    // (px, py) is the direction turned by a quarter, used to spread the base. The direction must
    // have length 1, or the arrow changes size. For centre (7, 7) and direction (-1, 0) the tip is
    // at (4.5, 7) and the base corners at (9, 3.5) and (9, 10.5).
    const float px = -dy;
    const float py = dx;
    c.FillPolygon({{cx + 2.5f * dx, cy + 2.5f * dy},
                   {cx - 2 * dx + 3.5f * px, cy - 2 * dy + 3.5f * py},
                   {cx - 2 * dx - 3.5f * px, cy - 2 * dy - 3.5f * py}},
                  Ink);
}

// A splitter bar: the surface with one line along its length.
void SplitterBar(TwPackCanvas& c, bool vertical, bool high) {
    const float w = static_cast<float>(c.GetWidth());
    const float h = static_cast<float>(c.GetHeight());
    c.FillRect(0, 0, w, h, high ? AccentLight : Surface);
    const TwColor line = high ? Accent : PanelBorder;
    // The flag tells which way the line runs. It is centred across the bar: on the 6-pixel texture
    // it covers 2.5 to 3.5.
    if (vertical) {
        c.FillRect(w / 2 - 0.5f, 0, w / 2 + 0.5f, h, line);
    } else {
        c.FillRect(0, h / 2 - 0.5f, w, h / 2 + 0.5f, line);
    }
}

// The width is fixed at 16, and h has to equal the height in the table row, or the bottom line
// lands in the wrong place.
void WindowCaption(TwPackCanvas& c, float h) {
    c.FillRoundGradient(0, 0, 16, h, 0, CaptionTop, CaptionBottom);
    c.FillRect(0, h - 1, 16, h, CaptionLine);
    // The window's own border continues along the caption band.
    c.FillRect(0, 0, 16, 1, WindowBorder);
    // The side borders come after the caption line so that they run unbroken over its two ends.
    c.FillRect(0, 0, 1, h, WindowBorder);
    c.FillRect(15, 0, 16, h, WindowBorder);
}

// As with WindowCaption, h must match the row's height. For h = 20 the shapes end at 28, so their
// lower corners, which start at 24, fall outside the canvas.
void PanelCaption(TwPackCanvas& c, float h) {
    // Rounded at the top only: the shapes run past the bottom edge.
    c.FillRound(0, 0, 16, h + 8, 4, PanelBorder);
    // Inset by one pixel with a radius one smaller, this leaves an even PanelBorder edge at the
    // left, top and right. The bottom edge is cut off with the overrun, so the line that follows
    // draws it.
    c.FillRound(1, 1, 15, h + 8, 3, TwPackColor(0xE6EAF0));
    c.FillRect(0, h - 1, 16, h, PanelBorder);
}

// The painters capture nothing, which lets them convert to the plain function pointer in
// TwPackImage. Many use fixed coordinates, so a change to a row's width or height needs the same
// change in its painter.
const TwPackImage textures[] = {
    {"windowimage", 16, 16,
     [](TwPackCanvas& c) {
         c.FillRect(0, 0, 16, 16, Surface);
         c.FrameRound(0, 0, 16, 16, 0, 1, WindowBorder);
     }},
    // One caption texture per caption size: a band image is drawn at its own height.
    {"windowcaptionsmall", 16, 20, [](TwPackCanvas& c) { WindowCaption(c, 20); }},
    {"windowcaption", 16, 24, [](TwPackCanvas& c) { WindowCaption(c, 24); }},
    {"windowcaptionlarge", 16, 28, [](TwPackCanvas& c) { WindowCaption(c, 28); }},
    {"panelimage", 16, 16, [](TwPackCanvas& c) { DrawField(c, PanelFill, PanelBorder, 4); }},
    {"panelcaptionsmall", 16, 18, [](TwPackCanvas& c) { PanelCaption(c, 18); }},
    {"panelcaption", 16, 20, [](TwPackCanvas& c) { PanelCaption(c, 20); }},
    {"panelcaptionlarge", 16, 22, [](TwPackCanvas& c) { PanelCaption(c, 22); }},
    {"controlimage", 16, 16,
     [](TwPackCanvas& c) { DrawField(c, Field, TwPackColor(0xB3BAC5), 2); }},
    {"editimage", 16, 16, [](TwPackCanvas& c) { DrawField(c, Field, FieldBorder, 3); }},
    {"editimagefocused", 16, 16, [](TwPackCanvas& c) { DrawField(c, Field, Accent, 3, 2); }},
    {"editimagedisabled", 16, 16,
     [](TwPackCanvas& c) { DrawField(c, FieldDisabled, TwPackColor(0xC9CED6), 3); }},
    {"menuimage", 16, 16, [](TwPackCanvas& c) { DrawField(c, Field, FieldBorder, 0); }},
    {"buttonnormal", 24, 24,
     [](TwPackCanvas& c) { Button(c, ButtonTop, ButtonBottom, ButtonBorder, 1); }},
    {"buttonhl", 24, 24,
     [](TwPackCanvas& c) { Button(c, ButtonHighTop, ButtonHighBottom, WindowBorder, 1); }},
    {"buttonclicked", 24, 24,
     [](TwPackCanvas& c) { Button(c, ButtonDown, ButtonDown, WindowBorder, 1); }},
    {"buttonfocused", 24, 24,
     [](TwPackCanvas& c) { Button(c, ButtonTop, ButtonBottom, Accent, 2); }},
    {"buttonfocusedhl", 24, 24,
     [](TwPackCanvas& c) { Button(c, ButtonHighTop, ButtonHighBottom, Accent, 2); }},
    {"buttondisabled", 24, 24,
     [](TwPackCanvas& c) { Button(c, FieldDisabled, FieldDisabled, TwPackColor(0xC9CED6), 1); }},
    {"captionbuttonhl", 16, 16,
     [](TwPackCanvas& c) { c.FillRound(0, 0, 16, 16, 3, TwPackColor(0x1E232B, 36)); }},
    {"captionbuttonclicked", 16, 16,
     [](TwPackCanvas& c) { c.FillRound(0, 0, 16, 16, 3, TwPackColor(0x1E232B, 72)); }},
    {"checkboxoff", 16, 16, [](TwPackCanvas& c) { CheckBox(c, false, false, false); }},
    {"checkboxoffhl", 16, 16, [](TwPackCanvas& c) { CheckBox(c, false, false, true); }},
    {"checkboxon", 16, 16, [](TwPackCanvas& c) { CheckBox(c, true, false, false); }},
    {"checkboxonhl", 16, 16, [](TwPackCanvas& c) { CheckBox(c, true, false, true); }},
    {"checkboxgrayed", 16, 16, [](TwPackCanvas& c) { CheckBox(c, false, true, false); }},
    {"radiooff", 16, 16, [](TwPackCanvas& c) { Radio(c, false, false, false); }},
    {"radiooffhl", 16, 16, [](TwPackCanvas& c) { Radio(c, false, false, true); }},
    {"radioon", 16, 16, [](TwPackCanvas& c) { Radio(c, true, false, false); }},
    {"radioonhl", 16, 16, [](TwPackCanvas& c) { Radio(c, true, false, true); }},
    {"radiograyed", 16, 16, [](TwPackCanvas& c) { Radio(c, false, true, false); }},
    {"trackerbar", 24, 20,
     [](TwPackCanvas& c) { DrawTrackerBand(c, TwPackColor(0xE4E8EE), TwPackColor(0xB3BAC5)); }},
    // The focused value controls: the accent colour around the band, the value box and the
    // face, so that the control the keys act on shows.
    {"trackerbarfocused", 24, 20,
     [](TwPackCanvas& c) { DrawTrackerBand(c, TwPackColor(0xE4E8EE), Accent); }},
    {"trackerselector", 24, 20, [](TwPackCanvas& c) { DrawTrackerBand(c, Accent, AccentDark); }},
    {"trackervaluebutton", 40, 20,
     [](TwPackCanvas& c) {
         // Two columns at the left and one row at the top and bottom stay clear around the box.
         c.FillRound(2, 1, 40, 19, 3, Field);
         c.FrameRound(2, 1, 40, 19, 3, 1, FieldBorder);
     }},
    {"trackervaluebuttonfocused", 40, 20,
     [](TwPackCanvas& c) {
         c.FillRound(2, 1, 40, 19, 3, Field);
         c.FrameRound(2, 1, 40, 19, 3, 2, Accent);
     }},
    {"progressbar", 24, 16,
     [](TwPackCanvas& c) {
         c.FillRound(0, 0, 24, 16, 4, TwPackColor(0xE4E8EE));
         c.FrameRound(0, 0, 24, 16, 4, 1, TwPackColor(0xB3BAC5));
     }},
    {"progressfill", 24, 16,
     [](TwPackCanvas& c) { c.FillRoundGradient(1, 1, 23, 15, 3, TwPackColor(0x4A86DE), Accent); }},
    {"rotatorface", 32, 32, [](TwPackCanvas& c) { RotatorFace(c, ButtonBorder, 1); }},
    {"rotatorfacefocused", 32, 32, [](TwPackCanvas& c) { RotatorFace(c, Accent, 2); }},
    {"rotatorpointer", 8, 8, [](TwPackCanvas& c) { c.FillCircle(4, 4, 3.2f, Accent); }},
    {"knobface", 40, 40, [](TwPackCanvas& c) { KnobFace(c, ButtonBorder, 1); }},
    {"knobfacefocused", 40, 40, [](TwPackCanvas& c) { KnobFace(c, Accent, 2); }},
    // Drawn over the whole knob, label and value text included: left clear, the track is part
    // of the face.
    {"knobring", 40, 40, [](TwPackCanvas&) {}},
    {"knobpointer", 8, 8, [](TwPackCanvas& c) { c.FillCircle(4, 4, 3.2f, Accent); }},
    {"hscrollbar", 48, 14,
     [](TwPackCanvas& c) {
         c.FillRect(0, 0, 48, 14, Surface);
         c.FillRect(0, 0, 48, 1, PanelBorder);
         // Each arrow is centred 7 pixels from its end of the bar: 41 is 48 - 7. The vertical bar
         // uses the same numbers with the axes swapped.
         ScrollArrow(c, 7, 7, -1, 0);
         ScrollArrow(c, 41, 7, 1, 0);
     }},
    {"vscrollbar", 14, 48,
     [](TwPackCanvas& c) {
         c.FillRect(0, 0, 14, 48, Surface);
         c.FillRect(0, 0, 1, 48, PanelBorder);
         ScrollArrow(c, 7, 7, 0, -1);
         ScrollArrow(c, 7, 41, 0, 1);
     }},
    {"hscrolllocator", 24, 14, [](TwPackCanvas& c) { c.FillRound(1, 3, 23, 11, 4, ThumbColour); }},
    {"hscrolllocatorhl", 24, 14, [](TwPackCanvas& c) { c.FillRound(1, 3, 23, 11, 4, ThumbHigh); }},
    {"vscrolllocator", 14, 24, [](TwPackCanvas& c) { c.FillRound(3, 1, 11, 23, 4, ThumbColour); }},
    {"vscrolllocatorhl", 14, 24, [](TwPackCanvas& c) { c.FillRound(3, 1, 11, 23, 4, ThumbHigh); }},
    {"tabsetimage", 16, 16, [](TwPackCanvas& c) { c.FillRect(0, 15, 16, 16, PanelBorder); }},
    {"tabitem", 24, 22,
     [](TwPackCanvas& c) {
         // The shape runs on to y = 26 so that its lower corners, radius 4, begin at 22, just past
         // the canvas; only the top looks rounded.
         c.FillRound(0, 2, 24, 26, 4, PanelBorder);
         c.FillRound(1, 3, 23, 26, 3, TwPackColor(0xE1E6EC));
         c.FillRect(0, 21, 24, 22, PanelBorder);
     }},
    {"tabitemhl", 24, 22,
     [](TwPackCanvas& c) {
         c.FillRound(0, 2, 24, 26, 4, PanelBorder);
         c.FillRound(1, 3, 23, 26, 3, TwPackColor(0xEDF0F4));
         c.FillRect(0, 21, 24, 22, PanelBorder);
     }},
    {"tabselected", 24, 22,
     [](TwPackCanvas& c) {
         // The selected tab starts at y = 0, two pixels higher than the others, and has no line
         // along the bottom, so its PanelFill runs through to the lower edge.
         c.FillRound(0, 0, 24, 26, 4, PanelBorder);
         c.FillRound(1, 1, 23, 26, 3, PanelFill);
         // The accent strip stops two pixels short of each side, which keeps it off the rounded
         // corners.
         c.FillRect(2, 0.5f, 22, 2, Accent);
     }},
    {"menubarimage", 16, 20,
     [](TwPackCanvas& c) {
         c.FillRect(0, 0, 16, 20, Surface);
         c.FillRect(0, 19, 16, 20, PanelBorder);
     }},
    {"menubaritemhl", 16, 16,
     [](TwPackCanvas& c) { c.FillRound(0, 0, 16, 16, 3, TwPackColor(0x1E232B, 24)); }},
    {"menubaritemopen", 16, 16, [](TwPackCanvas& c) { c.FillRound(0, 0, 16, 16, 3, AccentLight); }},
    {"listselector", 16, 16, [](TwPackCanvas& c) { c.FrameRound(0, 0, 16, 16, 2, 1, Accent); }},
    {"listselected", 16, 16, [](TwPackCanvas& c) { c.FillRound(0, 0, 16, 16, 2, AccentLight); }},
    {"menuselector", 16, 16,
     [](TwPackCanvas& c) { c.FillRound(1, 0, 15, 16, 3, TwPackColor(0xC4D6F2)); }},
    {"menuselected", 16, 16, [](TwPackCanvas& c) { c.FillRound(1, 0, 15, 16, 3, AccentLight); }},
    {"vsplitter", 6, 16, [](TwPackCanvas& c) { SplitterBar(c, true, false); }},
    {"vsplitterhl", 6, 16, [](TwPackCanvas& c) { SplitterBar(c, true, true); }},
    {"hsplitter", 16, 6, [](TwPackCanvas& c) { SplitterBar(c, false, false); }},
    {"hsplitterhl", 16, 6, [](TwPackCanvas& c) { SplitterBar(c, false, true); }},
};

} // namespace

// The span points into the static table and copies nothing, so it stays valid while the program
// runs; its length follows the number of rows.
std::span<const TwPackImage> TwPackTextures() {
    return textures;
}
