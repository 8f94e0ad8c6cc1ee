// The piano keyboard: key geometry and hit testing, scrolling, clicks and drawing.
#include "graphs/meters/piano.h"

#include "controls/basic/builtin_help.h"
#include "controls/basic/button.h"
#include "controls/containers/scroll_bar.h"
#include "controls/core/style.h"
#include "controls/layouts/side_layout.h"
#include "foundation/core/report.h"
#include "foundation/string/conversion.h"
#include "windows/drawer.h"
#include "windows/windows.h"
#include "xml/values/content.h"
#include "xml/xml_item.h"

#include <algorithm>

namespace {

// Per semitone: right edge in the upper part, right edge in the lower part (pixels from the
// octave's left edge), black key.
struct KeyShape {
    // Only right edges are stored, because a key starts one pixel right of its predecessor's edge.
    // Semitone 1 thus spans 10 to 19 in the upper part but only 14 to 15 in the lower.
    int upperEdge;
    int lowerEdge;
    bool black;
};
// Both edge columns must keep rising from left to right, since KeyAt takes the first key whose
// edge lies beyond the mouse.
constexpr KeyShape Keys[TwPiano::KeysPerOctave] = {
    {9, 13, false},  {19, 15, true},  {28, 29, false}, {38, 31, true},
    {46, 46, false}, {55, 61, false}, {65, 63, true},  {73, 77, false},
    {83, 79, true},  {91, 92, false}, {101, 94, true}, {109, 109, false},
};
// E and B end one pixel early, leaving a gap before F and C.
constexpr bool EndsEarly(int semitone) noexcept {
    // These two white keys have no black key after them, so nothing else would separate them from
    // the next white one. Only the drawing uses the gap; KeyAt still counts it as part of the key.
    return semitone == 4 || semitone == 11;
}

constexpr TwColor WhiteKeyColour{240, 240, 240, 255};
constexpr TwColor BlackKeyColour{20, 20, 20, 255};
// The hovered key is lightened by this much, the upper gradient starts this much lighter, the
// lower one ends by LowerDarken darker.
constexpr int HoverLighten = 20;
constexpr int UpperLighten = 20;
constexpr int LowerDarken = 40;
// The label strip under each octave, before the style's scaling, and its text alignment.
constexpr int LabelStripHeight = 14;
constexpr int LabelWidth = 108;
constexpr int LabelAlignment = 9;
constexpr int GradientRows = 2;

// Clamps before narrowing, because a plain cast would wrap: 260 would become 4 instead of 255.
std::uint8_t ClampByte(int value) noexcept {
    return static_cast<std::uint8_t>(std::clamp(value, 0, 255));
}

// The colour with its largest component moved by delta (within 0 to 255), the others scaled in
// proportion; alpha kept.
TwColor ShiftLargest(TwColor colour, int delta) noexcept {
    // Scaling by the largest component keeps the hue. For example (200, 100, 50) moved by 20 has
    // the target 220 and becomes (220, 110, 55).
    const int largest = std::max({colour.red, colour.green, colour.blue});
    const int target = std::clamp(largest + delta, 0, 255);
    // Black has no proportions to keep and would divide by zero, so it turns into a grey of the
    // target level; a negative delta leaves it black.
    if (largest == 0) {
        colour.red = colour.green = colour.blue = ClampByte(target);
        return colour;
    }
    colour.red = ClampByte(colour.red * target / largest);
    colour.green = ClampByte(colour.green * target / largest);
    colour.blue = ClampByte(colour.blue * target / largest);
    return colour;
}

// Dims the red, green and blue parts for marked or selected black keys; alpha stays as it was.
TwColor Halved(TwColor colour) noexcept {
    colour.red = static_cast<std::uint8_t>(colour.red / 2);
    colour.green = static_cast<std::uint8_t>(colour.green / 2);
    colour.blue = static_cast<std::uint8_t>(colour.blue / 2);
    return colour;
}

// alpha' = (alpha + 1) * styleAlpha / 256.
TwColor WithStyleAlpha(TwColor colour, int styleAlpha) noexcept {
    // The added 1 makes an opaque colour take on exactly the style's alpha: (255 + 1) * 128 / 256
    // = 128.
    colour.alpha = ClampByte((colour.alpha + 1) * styleAlpha / 256);
    return colour;
}

} // namespace

// Builds one of two ways to scroll, either a pair of border buttons or a scroll bar. Later code
// tells them apart by testing scrollBar for null, so the two must not be mixed.
TwPiano::TwPiano(TwControl* parent, const TwString& name, bool withBorderButtons)
    : TwControl(parent, name) {
    GetFlags().SetTabStop(true);
    SetControlTypeValue(TwControlType::NoBackground);
    if (withBorderButtons) {
        leftButton = new TwRepeaterButton(this, "Left", TwContentRef::FromIcon(TwStdIcon::Left, 0));
        rightButton =
            new TwRepeaterButton(this, "Right", TwContentRef::FromIcon(TwStdIcon::Right, 0));
        (new TwLayoutLeft(this))->AddControl(leftButton); // layouts belong to their stack
        (new TwLayoutRight(this))->AddControl(rightButton);
        leftButton->clickEvent.AddHandler(this, &TwPiano::OnBorderButton);
        rightButton->clickEvent.AddHandler(this, &TwPiano::OnBorderButton);
    } else {
        scrollBar = new TwScrollBar(this, "ScrollBar", TwScrollBar::Horizontal);
        (new TwLayoutBottom(this))->AddControl(scrollBar);
        scrollBar->GetNotifyEvent().AddHandler(this, &TwPiano::OnScrollBarNotify);
    }
}

TwPiano::~TwPiano() {
    ReleaseSelection();
    ReleaseMarks();
}

// Frees with delete[], so an array handed over as owned must come from new[]. Clearing the pointer
// and the flag makes a repeated call harmless.
void TwPiano::ReleaseSelection() noexcept {
    if (ownsSelection) {
        delete[] selection;
    }
    selection = nullptr;
    ownsSelection = false;
}

void TwPiano::ReleaseMarks() noexcept {
    if (ownsMarks) {
        delete[] marks;
    }
    marks = nullptr;
    ownsMarks = false;
}

// The array is indexed by key without a bounds check, so it needs at least octaveCount *
// KeysPerOctave entries. A null array switches the piano back to showing and changing a single
// value.
void TwPiano::SetSelection(std::uint8_t* keys, bool owned) {
    // Passing the current array again must not free it; such a call only changes who owns it.
    if (keys != selection) {
        ReleaseSelection();
    }
    selection = keys;
    ownsSelection = keys != nullptr && owned;
    Invalidate();
}

// Marks follow the same size and ownership rules as the selection, but clicks never change them;
// they only colour keys.
void TwPiano::SetMarks(std::uint8_t* keys, bool owned) {
    if (keys != marks) {
        ReleaseMarks();
    }
    marks = keys;
    ownsMarks = keys != nullptr && owned;
    Invalidate();
}

// At least one octave is kept. The base only shifts the numbers on the labels: with base 2 the
// third octave reads 4, while its keys still start at 24. Selection and marks arrays already set
// must be large enough for the new count.
void TwPiano::SetOctaves(int count, int base) {
    octaveCount = std::max(count, 1);
    octaveBase = base;
    UpdateScrollBar();
    Invalidate();
}

void TwPiano::GetContentSize(std::int32_t& x, std::int32_t& y) {
    // A scrollable piano asks for almost no width, so it can be narrower than its keys; otherwise
    // it asks for the whole keyboard.
    x = scrollable ? 1 : KeyboardWidth();
    y = ScaleY(ContentHeight);
}

// Drawing and hit testing both take the key height from here, so that clicks land on the keys as
// painted.
int TwPiano::KeyboardHeight(const TwRect& content) const {
    return content.bottom - content.top - ScaleY(LabelStrip);
}

void TwPiano::SetScrollable(bool on) {
    scrollable = on;
    for (TwControl* part : {static_cast<TwControl*>(scrollBar), static_cast<TwControl*>(leftButton),
                            static_cast<TwControl*>(rightButton)}) {
        // Only the parts the constructor built exist; the others are null.
        if (part != nullptr) {
            part->SetVisible(on);
        }
    }
}

int TwPiano::ContentWidth() {
    TwRect rect;
    GetContentRect(rect);
    // Both edges belong to the rectangle, hence the 1: left 10 and right 109 give a width of 100.
    return rect.right - rect.left + 1;
}

int TwPiano::GetScrollOffset() const noexcept {
    // With a scroll bar the bar itself holds the position, and scrollOffset is used only in the
    // border button mode.
    return scrollBar != nullptr ? scrollBar->GetPosition() : scrollOffset;
}

void TwPiano::SetScrollOffset(int offset) {
    // Records the octave width this offset belongs to, so that UpdateScrollBar can rescale it when
    // the scale changes.
    offsetOctaveWidth = ScaledOctaveWidth();
    if (scrollBar != nullptr) {
        scrollBar->SetRange(0, KeyboardWidth() - 1, offset, ContentWidth(), false);
    } else {
        // The last key stops at the right border: 763 pixels of keys in a width of 500 allow
        // offsets up to 263. Keys that fit entirely leave only 0.
        const int largest = std::max(0, KeyboardWidth() - ContentWidth());
        scrollOffset = std::clamp(offset, 0, largest);
    }
    Invalidate();
}

void TwPiano::UpdateScrollBar() {
    // After a change of scale the same keys stay in view: the offset grows with the octaves.
    const int octave = ScaledOctaveWidth();
    // An offset of 200 at an octave width of 109 becomes 400 at 218. The product is formed in long
    // long so that it can't overflow int, and a recorded width of 0 skips the division.
    if (offsetOctaveWidth > 0 && octave > 0 && octave != offsetOctaveWidth) {
        const long long scaled = static_cast<long long>(GetScrollOffset()) * octave;
        SetScrollOffset(static_cast<int>(scaled / offsetOctaveWidth));
        // SetScrollOffset has already recorded the new octave width and set the bar's range.
        return;
    }
    offsetOctaveWidth = octave;
    if (scrollBar != nullptr) {
        scrollBar->SetRange(0, KeyboardWidth() - 1, scrollBar->GetPosition(), ContentWidth(),
                            false);
    }
}

// Each clip update also refreshes the scroll range from the content and octave widths of that
// moment.
void TwPiano::UpdateClipRect() {
    TwControl::UpdateClipRect();
    UpdateScrollBar();
}

void TwPiano::OnBorderButton(const TwOnClickParams& params) {
    // Both buttons share this handler, and word1 carries the address of the one clicked. Stepping
    // past either end is left to SetScrollOffset.
    const bool left = params.word1 == reinterpret_cast<std::intptr_t>(leftButton);
    const int step = ScaleX(ButtonStep);
    SetScrollOffset(GetScrollOffset() + (left ? -step : step));
}

void TwPiano::OnScrollBarNotify(const TwOnNotifyParams&) {
    // Drawing reads the position straight from the bar, so a repaint is all that scrolling needs.
    Invalidate();
}

// From here on SetValue and Click write straight into the caller's cell, which must stay alive
// until another reference is set. Null returns to the piano's own storage.
void TwPiano::SetValueReference(int* cell) {
    value = cell != nullptr ? cell : &ownValue;
    valueChanged = true;
    Invalidate();
    ShowKey(*value);
}

void TwPiano::SetValue(int key) {
    *value = key;
    // Unlike a click, setting the value from code posts no notification.
    valueChanged = true;
    Invalidate();
    ShowKey(key);
}

void TwPiano::ShowKey(int key) {
    const int width = ContentWidth();
    // Without any width there is no view to bring the key into.
    if (width <= 0) {
        return;
    }
    // Treats the keys as evenly spaced, which is close enough for scrolling: key 18 at an octave
    // width of 109 gives 163. If that is out of view, a content width of 100 asks for offset 113,
    // which puts the key in the middle.
    const int x = static_cast<int>(key * (1.0 / KeysPerOctave) * ScaledOctaveWidth());
    const int offset = GetScrollOffset();
    if (x < offset || x > offset + width - 1) {
        SetScrollOffset(x - width / 2);
    }
}

// Returns the key index counted from the first octave, or -1 above or below the keys and right of
// the last one. The split at two thirds of the height must match DrawKeyboard.
int TwPiano::KeyAt(int x, int y) {
    TwRect rect;
    GetContentRect(rect);
    const int keyboardHeight = KeyboardHeight(rect);
    const int upper = (2 * keyboardHeight) / 3;
    const int row = y - rect.top;
    if (row < 0 || row > keyboardHeight) {
        return -1;
    }
    const bool inUpper = row <= upper;
    for (int octave = 0; octave < octaveCount; ++octave) {
        const int start = rect.left - GetScrollOffset() + ScaledOctaveWidth() * octave;
        for (int k = 0; k < KeysPerOctave; ++k) {
            // The first edge right of the mouse wins. Unscaled, 11 pixels into an octave is
            // semitone 1 in the upper part (9 <= 11 < 19) but semitone 0 in the lower (11 < 13).
            if (x < start + ScaleX(inUpper ? Keys[k].upperEdge : Keys[k].lowerEdge)) {
                return octave * KeysPerOctave + k;
            }
        }
    }
    return -1;
}

void TwPiano::Click(int x, int y) {
    const int key = KeyAt(x, y);
    if (key != -1) {
        // With a selection array a click toggles the key and leaves the value alone; without one
        // it moves the value and notifies only if the key differs.
        if (selection != nullptr) {
            selection[key] = selection[key] != 0 ? 0 : 1;
            PostNotify();
            Invalidate();
        } else if (key != *value) {
            *value = key;
            valueChanged = true;
            PostNotify();
            Invalidate();
        }
    }
    // Posted for every click, even one that misses the keys or hits the current value.
    keyClickEvent.Post(GetWindows(), {nullptr, this});
}

std::int32_t TwPiano::OnEvent(const TwSystemEvent& event) {
    const int x = event.x - GetWindowOrigin().x;
    const int y = event.y - GetWindowOrigin().y;
    switch (event.type) {
    case TwSystemEvent::LeftButtonDown:
        Click(x, y);
        return 1;
    case TwSystemEvent::MouseMove: {
        const int key = KeyAt(x, y);
        // Repaints only when the mouse crosses into another key, not on every move.
        if (key != hoveredKey) {
            hoveredKey = key;
            Invalidate();
        }
        return TwControl::OnEvent(event);
    }
    case TwSystemEvent::Wheel:
        // Whole steps only: half a step scrolls nothing.
        SetScrollOffset(GetScrollOffset() +
                        event.wheelDelta / TwSystemEvent::WheelStep * ScaleX(WheelStepPixels));
        return 1;
    case TwSystemEvent::MouseLeave:
        // No key has the index -1, so the highlight disappears.
        hoveredKey = -1;
        Invalidate();
        return TwControl::OnEvent(event);
    default:
        return TwControl::OnEvent(event);
    }
}

void TwPiano::DrawContents(TwDrawer& drawer) {
    TwRect rect;
    GetContentRect(rect);
    // Octaves scrolled partly out of view stay within the content rectangle.
    TwRect clip;
    drawer.GetClipRect(clip);
    const TwRect outerClip = clip;
    // Intersecting with the clip already set keeps any tighter limit; the old clip is put back
    // afterwards for whatever is drawn next.
    drawer.SetClipRect(TwIntersectRect(clip, rect));
    DrawKeyboard(drawer, rect);
    drawer.SetClipRect(outerClip);
}

void TwPiano::DrawKeyboard(TwDrawer& drawer, const TwRect& rect) {
    TwStyle* style = GetStyle();
    TwColor shape;
    GetColor(shape, TwStdColor::Shape);
    const TwStyleSize alphaMetric =
        IsEnabledInTree() ? TwStyleSizeAlphaEnabled : TwStyleSizeAlphaDisabled;
    // Without a style the metric counts as fully opaque. A shape alpha of 255 with a metric of 127
    // gives 255 * 128 / 256 = 127.
    const int metric = style != nullptr ? style->GetSize(alphaMetric) & 0xff : 255;
    const int styleAlpha = shape.alpha * (metric + 1) / 256;

    TwColor red;
    TwColor blue;
    GetColor(red, TwStdColor::Red);
    GetColor(blue, TwStdColor::Blue);
    const TwColor halfRed = Halved(red);
    const TwColor halfBlue = Halved(blue);
    TwColor whiteKey = WhiteKeyColour;
    TwColor blackKey = BlackKeyColour;
    whiteKey.alpha = ClampByte(styleAlpha);
    blackKey.alpha = ClampByte(styleAlpha);

    const int keyboardHeight = KeyboardHeight(rect);
    const int upper = (2 * keyboardHeight) / 3;
    const int offset = GetScrollOffset();
    const int octaveWidth = ScaledOctaveWidth();
    // E and B end one (scaled) pixel early.
    const int gap = ScaleX(1);
    constexpr TwColorOp Mode = TwColorOp::Alphablend;
    for (int octave = 0; octave < octaveCount; ++octave) {
        const int start = rect.left - offset + octaveWidth * octave;
        // Skips octaves wholly outside the view, together with their labels.
        if (start > rect.right || start + octaveWidth < rect.left) {
            continue;
        }
        for (int k = 0; k < KeysPerOctave; ++k) {
            const int key = octave * KeysPerOctave + k;
            const bool selected = selection != nullptr ? selection[key] != 0 : key == *value;
            const bool marked = marks != nullptr && marks[key] != 0;
            TwColor a;
            TwColor b;
            if (!Keys[k].black) {
                // Selected takes precedence over marked. Colour a is used at the seam between the
                // two parts, and b is the base of the lower part's end.
                a = b = selected ? red : marked ? blue : whiteKey;
            } else if (selected) {
                a = halfRed;
                b = blackKey;
            } else {
                a = b = marked ? halfBlue : blackKey;
            }
            if (key == hoveredKey) {
                // Lightening comes before the style's alpha, so a disabled piano dims the
                // highlight too. On black keys only a changes, so the lower part still runs
                // towards the unlightened b.
                a = ShiftLargest(a, HoverLighten);
                a.alpha = ClampByte(a.alpha + HoverLighten);
                if (!Keys[k].black) {
                    b = a;
                }
            }
            a = WithStyleAlpha(a, styleAlpha);
            b = WithStyleAlpha(b, styleAlpha);
            // The upper part fades from the light shade to a and the lower from a to the dark
            // shade, so they meet in the same colour.
            const TwColor aLight = ShiftLargest(a, UpperLighten);
            const TwColor bDark = ShiftLargest(b, -LowerDarken);
            const int early = EndsEarly(k) ? gap : 0;
            const int upperLeft = k == 0 ? start : start + ScaleX(Keys[k - 1].upperEdge) + 1;
            const int lowerLeft = k == 0 ? start : start + ScaleX(Keys[k - 1].lowerEdge) + 1;
            drawer.FillRectangleGradient(
                {upperLeft, rect.top, start + ScaleX(Keys[k].upperEdge) - early, rect.top + upper},
                aLight, a, GradientRows, Mode);
            drawer.FillRectangleGradient({lowerLeft, rect.top + upper + 1,
                                          start + ScaleX(Keys[k].lowerEdge) - early,
                                          rect.top + keyboardHeight},
                                         a, bDark, GradientRows, Mode);
        }
        const int strip = ScaleY(LabelStripHeight);
        const TwRect label{start, rect.bottom - strip + 1, start + ScaleX(LabelWidth), rect.bottom};
        drawer.FillRectangle(label.left, label.top, label.right, label.bottom, blackKey, Mode);
        TwString text;
        if (!octaveNames.empty()) {
            // Once names are given, octaves beyond the end of the list get an empty label rather
            // than a number.
            if (octave < static_cast<int>(octaveNames.size())) {
                text = octaveNames[static_cast<std::size_t>(octave)];
            }
        } else {
            text = Int64ToString(octaveBase + octave);
        }
        TwFont* font = style != nullptr ? style->GetFont(GetFont(), this, GetDrawState()) : nullptr;
        // Without a font the dark strip is still drawn, just without text.
        if (font != nullptr) {
            drawer.AlignedTextOut(font, label.left, label.top, label.right, label.bottom, text,
                                  LabelAlignment, whiteKey, Mode);
        }
    }
}

void TwPiano::WriteHelpInfo(TwXMLItem& element) {
    TwControl::WriteHelpInfo(element);
    element.SetAttribute("controlname", TranslateText("Piano", TwString()));
    element.SetAttribute(
        "control", TranslateText("Piano provides easy way to mark a set of keys for some purpose.",
                                 TwString()));
    // Each string becomes one usage line, in this order.
    const char* const items[] = {
        "<control>Left mouse button</control> marks or unmarks particular key.",
        "<control>Mouse-wheel</control> or <control>border buttons</control> scroll the piano "
        "if it cannot fit.",
    };
    for (const char* item : items) {
        AddUsageLine(element, item);
    }
}
