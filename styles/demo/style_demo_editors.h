// TwStyleDemoEditorsPage: the style demo's editors page: an envelope graph whose points join
// with several segment shapes, the signal generator editor on its harmonics page, and the ADSR
// editor, side by side.
#pragma once

#include "envelopes/adsr.h"
#include "envelopes/signal_generator.h"
#include "graphs/envelope/adsr_editor.h"
#include "graphs/envelope/envelope_graph.h"
#include "graphs/envelope/signal_generator_viewer.h"
#include "styles/demo/style_demo_gui.h"
#include "windows/bitmap.h"

#include <memory>
#include <string>

class TwGraphEditor;
class TwPanel;
class TwSignalGeneratorEditor;
class TwWindow;

// Needs the process's GUI object (TwSetWindows) with a default style; the window is a top window
// of it, not shown yet. GUI thread. The controls below are borrowed from the window.
class TwStyleDemoEditorsPage {
public:
    // Design size of the page's window (scaled by the style's resize factors).
    static constexpr int Width = 1560;
    static constexpr int Height = 400;
    // Partials shown on the harmonics page.
    static constexpr int HarmonicCount = 12;

    TwStyleDemoEditorsPage();
    ~TwStyleDemoEditorsPage();
    TwStyleDemoEditorsPage(const TwStyleDemoEditorsPage&) = delete;
    TwStyleDemoEditorsPage& operator=(const TwStyleDemoEditorsPage&) = delete;

    TwWindow& GetWindow() noexcept { return *window; }
    // Shows the page at its design size.
    void Show();

    TwEnvelopeGraph& GetEnvelopeGraph() noexcept { return envelopeGraph; }
    TwSignalGenerator& GetGenerator() noexcept { return generator; }
    TwADSR& GetADSR() noexcept { return adsr; }

    TwPanel* envelopePanel = nullptr;
    TwGraphEditor* envelopeEditor = nullptr;
    TwPanel* generatorPanel = nullptr;
    TwSignalGeneratorEditor* generatorEditor = nullptr;
    TwPanel* adsrPanel = nullptr;
    TwADSREditor* adsrEditor = nullptr;

private:
    // The edited objects outlive the window's controls that borrow them.
    TwEnvelopeGraph envelopeGraph;
    TwSignalGenerator generator;
    TwSignalGeneratorReference generatorReference{generator};
    TwADSR adsr;
    TwADSRReference adsrReference{adsr};
    std::unique_ptr<TwWindow> window;
};

// One render of the editors page through the off-screen window system at a scale: its GUI
// object (the process's for the render's lifetime: make one at a time), the page shown at its
// design size and its window's pixels. Failures throw TwException. GUI thread.
class TwStyleDemoEditorsRender {
public:
    explicit TwStyleDemoEditorsRender(int scalePercent);

    TwStyleDemoEditorsPage& GetPage() noexcept { return page; }
    const TwBitmap& GetBitmap() const noexcept { return bitmap; }

private:
    TwStyleDemoGui gui;
    TwStyleDemoEditorsPage page;
    TwBitmap bitmap;
};

// "style_demo_editors_<scale>": the base name of a render's PNG and hash files.
std::string TwStyleDemoEditorsBaseName(int scalePercent);
