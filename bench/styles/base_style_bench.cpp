// Time per frame of a full repaint of a 600 x 400 window with 60 controls drawn through the
// base style's tables (colours with draw state and inversion, borders, captions, client areas).
#include "controls/core/control.h"
#include "controls/core/renderer.h"
#include "platform/offscreen/window_system_offscreen.h"
#include "styles/base/base_style.h"
#include "testing/blank_style_parts.h"
#include "windows/drawer.h"
#include "windows/module.h"
#include "windows/windows.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr std::int32_t Width = 600;
constexpr std::int32_t Height = 400;
constexpr int Columns = 10;
constexpr int Rows = 6; // 60 controls
constexpr std::int32_t Border = 2;
constexpr std::int32_t CaptionHeight = 16;

// The base style with a flat decoration: background, frame and caption band in the table's
// colours for the control's draw state.
class FlatBaseStyle final : public TwBlankStyleParts<TwBaseStyle> {
public:
    FlatBaseStyle() {
        SetRenderer(std::make_unique<TwRenderer>(*this));
        const std::uint32_t colours[TwStdColor::Count] = {0xFF101010, 0xFF606870, 0xFF3070C0,
                                                          0xFFE0E4E8, 0xFF202428, 0xFFC03030,
                                                          0xFF30C030, 0xFF3030C0};
        for (int id = 0; id < TwStdColor::Count; ++id) {
            SetColor(static_cast<TwStdColor::Value>(id), TwColor::FromValue(colours[id]));
        }
        SetStateAlphaFactors({0.5f, 1.0f, 0.9f, 0.8f});
        for (int type = 0; type < TwControlType::Count; ++type) {
            SetContentRendering(
                type, {static_cast<std::int8_t>(type == TwControlType::Edit ? 1 : -1), 100});
        }
    }

    // The tables are set by hand: no definition to read, only the owner to store.
    void Initialize(TwWindows* owner) override { TwStyle::Initialize(owner); }

    std::int32_t GetCaptionHeight(TwControlType::Value, TwCaptionType::Value captionType,
                                  bool) override {
        return captionType != TwCaptionType::NoCaption ? CaptionHeight : 0;
    }
    void GetBorderSizes(TwControlType::Value, bool inner, std::int32_t& borderX,
                        std::int32_t& borderY) override {
        borderX = borderY = inner ? Border + 1 : Border;
    }
    void DrawDecoration(TwControl& control, TwDrawer& drawer) override {
        const std::uint8_t state = control.GetDrawState();
        TwColor colour;
        TwRect client;
        TwRect area;
        ComputeClientRects(control, client, area);
        const TwPoint size = control.GetEffectiveSize();
        GetColor(colour, TwStdColor::Light, &control, state);
        drawer.FillRectangle(0, 0, size.x - 1, size.y - 1, colour, TwColorOp::Copy);
        GetColor(colour, TwStdColor::Shape, &control, state);
        drawer.Rectangle(0, 0, size.x - 1, size.y - 1, colour, TwColorOp::Alphablend);
        if (control.GetCaptionType() != TwCaptionType::NoCaption) {
            GetColor(colour, TwStdColor::Highlight, &control, state);
            drawer.FillRectangle(Border, Border, size.x - 1 - Border, client.top - 1, colour,
                                 TwColorOp::Alphablend);
        }
        GetColor(colour, TwStdColor::Text, &control, state);
        drawer.FillRectangle(client.left + 2, client.top + 2, client.right - 2, client.top + 4,
                             colour, TwColorOp::Alphablend);
    }
};

// A realized top window of 600 x 400 with a caption and a grid of 60 controls of mixed types.
class BenchWindow {
public:
    BenchWindow() : windows(nullptr, std::make_unique<TwWindowSystemOffscreen>()) {
        TwSetWindows(&windows);
        style.Initialize(&windows);
        window.SetStyleValue(&style);
        window.SetControlTypeValue(TwControlType::Window);
        window.SetCaptionTypeValue(TwCaptionType::Normal);
        window.SetSizeValue({Width, Height});
        const std::int32_t cellWidth = (Width - 2 * Border) / Columns;
        const std::int32_t cellHeight = (Height - CaptionHeight - Border) / Rows;
        const std::int32_t types[] = {TwControlType::Button, TwControlType::Static,
                                      TwControlType::Edit,   TwControlType::CheckBox,
                                      TwControlType::Knob,   TwControlType::Panel};
        for (int index = 0; index < Columns * Rows; ++index) {
            auto* control = new TwControl(&window, TwString());
            control->SetControlTypeValue(types[index % 6]);
            control->SetCaptionTypeValue(index % 6 == 5 ? TwCaptionType::Small
                                                        : TwCaptionType::NoCaption);
            control->GetFlags().SetEnabled(index % 7 != 0);
            control->SetPositionValue(
                {(index % Columns) * cellWidth + 2, (index / Columns) * cellHeight + 2});
            control->SetSizeValue({cellWidth - 4, cellHeight - 4});
        }
        TwWindowCreation creation;
        creation.size = {Width, Height};
        window.SetNativeWindow(windows.GetWindowSystem().CreateNativeWindow(creation));
        window.GetFlags().SetShown(true);
        window.GetFlags().SetRealized(true);
        window.UpdateClipRects();
    }
    ~BenchWindow() { TwSetWindows(nullptr); }

    void PaintFrame() {
        window.MarkAllDirty();
        window.PaintWindow();
    }

    // The window's back buffer at the point (window coordinates).
    TwColor PixelAt(TwPoint point) {
        return window.GetNativeWindow()->GetWindowDrawer().GetPixel(point);
    }

private:
    TwWindows windows;
    FlatBaseStyle style;
    TwControl window{nullptr, TwString("bench")};
};

void BM_FullRepaint600x400With60Controls(benchmark::State& state) {
    BenchWindow window;
    window.PaintFrame(); // back buffers made once, as after the window's first paint
    // The first control's background (enabled state clear: index 0 is disabled) shows the frame
    // reached the window.
    if (window.PixelAt(TwPoint{20, 20}) == TwColor{}) {
        state.SkipWithError("the repaint drew nothing");
        return;
    }
    for (auto _ : state) {
        window.PaintFrame();
    }
    state.SetLabel("time per frame; target under 2 ms");
}
BENCHMARK(BM_FullRepaint600x400With60Controls)->Unit(benchmark::kMicrosecond);

} // namespace
