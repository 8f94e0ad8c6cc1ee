// TwStyleDemoGui: the GUI object the style demo runs in: the process's TwWindows over a window
// system, with the textured style of the built-in pack at a scale as its default style.
#pragma once

#include <memory>

class TwModule;
class TwTexturedStyle;
class TwWindowSystem;
class TwWindows;

// Installs itself as the process's GUI object for its lifetime (the previous one comes back
// afterwards). GUI thread; one at a time.
class TwStyleDemoGui {
public:
    // The built-in pack through TwInstallDefaultStyle; a scale other than 100 (percent) sets
    // the style's resize factors in both directions and builds the style again. A scale below
    // 1 % or a pack that cannot be read throws TwException. The module (borrowed, may be null)
    // is the GUI object's, whose resources and folder the style looks at first.
    TwStyleDemoGui(std::unique_ptr<TwWindowSystem> system, int scalePercent,
                   TwModule* module = nullptr);
    ~TwStyleDemoGui();
    TwStyleDemoGui(const TwStyleDemoGui&) = delete;
    TwStyleDemoGui& operator=(const TwStyleDemoGui&) = delete;

    TwWindows& GetWindows() noexcept { return *windows; }
    TwTexturedStyle& GetStyle() noexcept { return *style; }

private:
    TwWindows* previous = nullptr;
    std::unique_ptr<TwWindows> windows;
    TwTexturedStyle* style = nullptr;
};
