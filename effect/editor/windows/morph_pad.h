// A-B-C-D morphing: the blend of the plug-in's parameters between program slots A to D and the
// pad window whose handle picks the blend. GUI thread.
#pragma once

#include "controls/core/top_window.h"
#include "effect/adapter/audio_effect_plugin_adapter.h"
#include "layout/dialogs/button_rows.h"
#include "xml/xml_item.h"

#include <array>
#include <vector>

// Every host parameter's normalised value in slots A, B, C and D, taken once; Apply writes the
// bilinear blend at a pad position (x: 0 left, 1 right; y: 0 top, 1 bottom; A top left, B top
// right, C bottom left, D bottom right).
class TwMorphBlend {
public:
    using Corners = std::array<double, 4>;
    // Changes smaller than this are skipped, so a drag touches only what the corners differ in.
    static constexpr double SkipDistance = 0.00001;

    // (1 - x)((1 - y)A + yC) + x((1 - y)B + yD).
    static double Blend(const Corners& corners, double x, double y) noexcept {
        return (1 - x) * ((1 - y) * corners[0] + y * corners[2]) +
               x * ((1 - y) * corners[1] + y * corners[3]);
    }

    // Stores the live state into savedState, loads slots A to D in turn and reads every
    // parameter, then loads savedState back.
    void Capture(TwAudioEffectPluginToAudioPluginAdapter& plugin, TwXMLItem& savedState);
    void SetCorners(std::vector<Corners> table) { corners = std::move(table); }
    const std::vector<Corners>& GetCorners() const noexcept { return corners; }

    // Under the processing lock for the whole sweep, so no block sees half a blend: each
    // parameter whose blend differs from its value is set and its resulting value sent to the
    // host; then the next block skips smoothing. Allocates nothing. Answers how many changed.
    int Apply(TwAudioEffectPluginToAudioPluginAdapter& plugin, double x, double y);

private:
    std::vector<Corners> corners;
};

// The pad window "ABCDEditor": diagonals and centre lines, the four lettered corners and the
// handle; dragging the handle (or pressing anywhere on the pad) blends the parameters live.
// "Ok" ends the modal run with 1, "Cancel" with 2.
class TwMorphPad : public TwWindow {
public:
    static constexpr int HandleSize = 16;
    static constexpr int PadInset = 8;

    // The handle starts at the current slot's corner (the centre for slots E to H); the blend is
    // captured here.
    TwMorphPad(TwControl* owner, TwAudioEffectPluginToAudioPluginAdapter& plugin);
    ~TwMorphPad() override;

    void DrawContents(TwDrawer& drawer) override;
    std::int32_t OnEvent(const TwSystemEvent& event) override;
    std::int32_t HitTest(std::int32_t x, std::int32_t y, TwCursor*& cursorOverride) override;

    // The blend at the current position into the plug-in, then the editor shows the new values.
    void ApplyMorph();
    // The content rectangle inset by 8 pixels on every side.
    TwRect GetPadRect() const;
    // The handle: left and top from the position, right = left + 16, bottom = top + 16.
    TwRect GetHandleRect() const;
    // The part of the client area above the button row, in window coordinates.
    TwRect GetContentRect() const;

    double GetX() const noexcept { return x; }
    double GetY() const noexcept { return y; }
    bool IsDragging() const noexcept { return dragging; }
    TwXMLItem& GetSavedState() noexcept { return savedState; }
    const TwMorphBlend& GetBlend() const noexcept { return blend; }
    TwOkCancelButtons& GetButtons() noexcept { return buttons; }

private:
    // Position from a mouse point less the grab offset, clamped to [0, 1].
    void MoveTo(std::int32_t mouseX, std::int32_t mouseY);

    TwAudioEffectPluginToAudioPluginAdapter& plugin;
    TwOkCancelButtons buttons;
    TwMorphBlend blend;
    TwXMLItem savedState;
    double x = 0.5;
    double y = 0.5;
    bool dragging = false;
    TwPoint grab{0, 0};
};

// Runs the pad modally over the owner (the editor's root control): fills keptState with the
// state from the pad's opening and answers the modal result (1 "Ok"). The window, its grab and
// capture are gone when it returns. The editor shell's state seam calls it for the "Morph"
// button.
int RunMorphPad(TwAudioEffectPluginToAudioPluginAdapter& plugin, TwControl* owner,
                TwXMLItem& keptState);
