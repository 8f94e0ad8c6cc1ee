// The fixture of the graph tests: a graph editor of 600 x 300 in a realized window over the
// recording window system, and a drawer that records what is drawn.
#pragma once

#include "controls/tests/control_test_fixture.h"
#include "graphs/graph_editor.h"
#include "windows/drawer.h"

#include <gtest/gtest.h>

#include <vector>

// Records texts, filled rectangles, gradients, frames and sub-pixel line points; draws nothing.
class TwRecordingDrawer : public TwDrawer {
public:
    // The flags are kept as passed, but the font, colour and colour operation are not, so tests
    // cannot check those.
    struct Text {
        TwString text;
        TwRect rect;
        std::int32_t flags;
    };
    // Filled rectangles and frames share this shape and differ only in the list they go to.
    struct Fill {
        TwRect rect;
        TwColor colour;
    };
    struct Gradient {
        TwRect rect;
        TwColor first;
        TwColor second;
    };

    // The clip is handed back as last set but never applied: a text or rectangle outside it is
    // recorded all the same.
    TwRect& GetClipRect(TwRect& rect) override {
        rect = clip;
        return rect;
    }
    void SetClipRect(const TwRect& rect) override { clip = rect; }
    void AlignedTextOut(TwFont*, std::int32_t left, std::int32_t top, std::int32_t right,
                        std::int32_t bottom, const TwString& text, std::int32_t flags, TwColor,
                        TwColorOp) override {
        texts.push_back({text, {left, top, right, bottom}, flags});
    }
    void FillRectangle(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom,
                       TwColor colour, TwColorOp) override {
        fills.push_back({{left, top, right, bottom}, colour});
    }
    void FillRectangleGradient(const TwRect& rect, TwColor first, TwColor second, std::int32_t,
                               TwColorOp) override {
        gradients.push_back({rect, first, second});
    }
    void Rectangle(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom,
                   TwColor colour, TwColorOp) override {
        frames.push_back({{left, top, right, bottom}, colour});
    }
    void MoveToSubpixel(const TwPointDouble& point) override {
        ++moves;
        points.push_back(point);
    }
    void LineToSubpixel(const TwPointDouble& point, TwColor, TwColorOp) override {
        points.push_back(point);
        ++lines;
    }

    // The whole text must match: "50.0%" is not found in an entry "150.0%".
    bool HasText(const char* text) const {
        for (const Text& entry : texts) {
            if (entry.text == TwString(text)) {
                return true;
            }
        }
        return false;
    }
    // The clip rectangle stays as it is, since it is a setting and not a record of drawing.
    void Clear() {
        texts.clear();
        fills.clear();
        gradients.clear();
        frames.clear();
        points.clear();
        moves = 0;
        lines = 0;
    }

    // Larger than the 640 by 340 test window, so the whole window lies within it from the start.
    TwRect clip{0, 0, 10000, 10000};
    std::vector<Text> texts;
    std::vector<Fill> fills;
    std::vector<Gradient> gradients;
    std::vector<Fill> frames;
    std::vector<TwPointDouble> points;
    int moves = 0;
    int lines = 0;
};

class TwGraphEditorTest : public TwControlTest {
protected:
    static constexpr int EditorWidth = 600;
    static constexpr int EditorHeight = 300;

    TwGraphEditorTest() {
        // The extra 40 pixels leave room for the editor's offset: it ends at 610 by 320 inside 640
        // by 340.
        window.SetSizeValue({EditorWidth + 40, EditorHeight + 40});
        editor->SetPositionValue({10, 20});
        editor->SetSizeValue({EditorWidth, EditorHeight});
        // The window is made after the sizes are set, then the layout and clip rectangles are
        // updated, so tests start with settled geometry.
        MakeWindow(window);
        window.UpdateLayout();
        window.UpdateClipRects();
    }

    // Window coordinates of an editor pixel.
    TwSystemEvent At(int type, int x, int y, std::uint8_t modifiers = 0) const {
        return Mouse(type, x + editor->GetWindowOrigin().x, y + editor->GetWindowOrigin().y,
                     modifiers);
    }
    // Events go straight to the editor, past the window's own dispatch, and the result is the
    // editor's answer.
    std::int32_t Send(const TwSystemEvent& event) { return editor->OnEvent(event); }
    std::int32_t Character(char16_t unit) {
        TwSystemEvent event;
        event.type = TwSystemEvent::Character;
        event.character = unit;
        return editor->OnEvent(event);
    }
    void Paint() {
        // Clearing first means that expectations see the latest paint only, so a missing text
        // cannot be hidden by an earlier one.
        drawer.Clear();
        editor->DrawContents(drawer);
    }
    double ViewWidth() const { return editor->GetViewXMax() - editor->GetViewXMin(); }
    double ViewHeight() const { return editor->GetViewYMax() - editor->GetViewYMin(); }

    TwTestControl window{nullptr, "W"};
    // The window must stay declared above the editor, because members are initialized in that
    // order and the editor takes the window as its parent.
    TwGraphEditor* editor = new TwGraphEditor(&window, "editor");
    TwRecordingDrawer drawer;
};
