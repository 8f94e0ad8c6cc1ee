// TwPiano: a horizontal keyboard of whole octaves on which the left button picks one key or
// marks a set of keys.
#pragma once

#include "controls/core/control.h"

#include <cstdint>
#include <vector>

class TwRepeaterButton;
class TwScrollBar;

// Keys count from 0 at the left: key = octave * 12 + semitone. With a selection array the
// piano marks keys (each click toggles one); without one it selects the single key held in the
// value. Geometry is in pixels of the content rectangle, scrolled by the scroll bar or the border
// buttons; the sizes below are those at 100 % and every one follows the style's content scale
// (an octave is ScaleX(OctaveWidth) wide). GUI thread.
class TwPiano : public TwControl {
public:
    static constexpr int OctaveWidth = 110;
    static constexpr int KeysPerOctave = 12;
    static constexpr int ContentHeight = 56;
    // The strip under the keys that carries the octave labels.
    static constexpr int LabelStrip = 13;
    // Pixels a border button and a wheel step scroll.
    static constexpr int ButtonStep = 55;
    static constexpr int WheelStepPixels = 22;

    // With border buttons: repeater buttons "Left" and "Right" scroll by -55 and +55 scaled pixels;
    // without, a horizontal scroll bar "ScrollBar" under the keys.
    TwPiano(TwControl* parent, const TwString& name, bool withBorderButtons = false);
    ~TwPiano() override;

    // ---- TwControl operations ----

    // Width 1 while scrollable, else the keyboard's; height 56, both scaled.
    void GetContentSize(std::int32_t& x, std::int32_t& y) override;
    void UpdateClipRect() override;
    void DrawContents(TwDrawer& drawer) override;
    // Left press: Click; move: the hovered key; wheel: scrolls 22 scaled pixels a step; leaving:
    // no hovered key.
    std::int32_t OnEvent(const TwSystemEvent& event) override;
    void WriteHelpInfo(TwXMLItem& element) override;

    // ---- keys ----

    // The key at a point of control coordinates, -1 outside the keys (label strip, right of
    // the last octave).
    int KeyAt(int x, int y);
    // Marking mode: toggles the key's mark and posts the notification; single selection: a
    // different key becomes the value and posts it. The key-click event is posted in any case.
    void Click(int x, int y);
    // Scrolls the key into view (centred) when its left edge lies outside; nothing while the
    // control has no width.
    void ShowKey(int key);

    // ---- scrolling ----

    void SetScrollable(bool scrollable);
    bool IsScrollable() const noexcept { return scrollable; }
    int GetScrollOffset() const noexcept;
    // Clamped to [0, keyboard width - content width] (0 when the keyboard is narrower).
    void SetScrollOffset(int offset);
    // The scroll bar's range and page from the keyboard and content widths, its position kept;
    // after a change of scale the offset first follows the octaves' new width.
    void UpdateScrollBar();

    // ---- data ----

    // Binds the selected key to an outside int (null: back to the piano's own), repaints and
    // shows the key.
    void SetValueReference(int* cell);
    // Copies a key into the current value cell, repaints and shows the key.
    void SetValue(int key);
    int GetValue() const noexcept { return *value; }
    // Keys, octave count and the arrays below change the keyboard; arrays are borrowed unless
    // the owning flag is given, then deleted with the piano. An array has one entry per key.
    void SetOctaves(int count, int base);
    int GetOctaveCount() const noexcept { return octaveCount; }
    int GetOctaveBase() const noexcept { return octaveBase; }
    // Non-null: marking mode.
    void SetSelection(std::uint8_t* keys, bool owned);
    std::uint8_t* GetSelection() const noexcept { return selection; }
    // Keys shown highlighted ("blue").
    void SetMarks(std::uint8_t* keys, bool owned);
    // Texts shown under the octaves instead of the numbers.
    void SetOctaveNames(std::vector<TwString> names) { octaveNames = std::move(names); }
    int GetHoveredKey() const noexcept { return hoveredKey; }
    bool HasValueChanged() const noexcept { return valueChanged; }

    // Posted (sender: the piano) after every click.
    TwOnNotify keyClickEvent;

private:
    // The scaled width of an octave and of the whole keyboard.
    int ScaledOctaveWidth() const { return ScaleX(OctaveWidth); }
    int KeyboardWidth() const { return octaveCount * ScaledOctaveWidth(); }
    // The scaled height of the keys: the content height less the label strip.
    int KeyboardHeight(const TwRect& content) const;
    int ContentWidth();
    void DrawKeyboard(TwDrawer& drawer, const TwRect& rect);
    void OnBorderButton(const TwOnClickParams& params);
    void OnScrollBarNotify(const TwOnNotifyParams& params);
    void ReleaseSelection() noexcept;
    void ReleaseMarks() noexcept;

    int hoveredKey = -1;
    TwScrollBar* scrollBar = nullptr;
    TwRepeaterButton* leftButton = nullptr;
    TwRepeaterButton* rightButton = nullptr;
    int scrollOffset = 0;
    // The scaled octave width the offset was taken at; 0 before any.
    int offsetOctaveWidth = 0;
    int ownValue = 0;
    int* value = &ownValue;
    int octaveBase = -2;
    int octaveCount = 10;
    std::uint8_t* selection = nullptr;
    std::uint8_t* marks = nullptr;
    std::vector<TwString> octaveNames;
    bool ownsSelection = false;
    bool ownsMarks = false;
    bool scrollable = true;
    bool valueChanged = false;
};
