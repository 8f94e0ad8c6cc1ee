// The equalizer's graphs in its graph editor: the band points the user drags, the response curve
// of the live filter sections and the auto-listen graph that plays one band of the spectrum.
#pragma once

#include "graphs/graph.h"
#include "plugins/equalizer/equalizer_base.h"
#include "windows/geometry.h"

#include <cstdint>
#include <functional>

// The graph's value ranges: x is log10 of the band frequency in Hz, y the band gain in dB.
struct TwEqualizerGraphRange {
    static constexpr double XMin = BandPoint::MinimumX;
    static constexpr double XMax = BandPoint::MaximumX;
    static constexpr double YMin = BandPoint::MinimumGain;
    static constexpr double YMax = BandPoint::MaximumGain;
};

// One point per band with its width handles. Mouse events (top-window coordinates) become band
// changes under the equalizer's update lock; the changes are announced through the two
// callbacks on the GUI thread. GUI thread.
class TwEqualizerBandGraph : public TwGraph {
public:
    // Pixel sizes at 100 %, scaled by the editor's style. The radius of a point drawn without
    // the style's band image, also its hit radius; with the image, half the image's width.
    static constexpr std::int32_t PointRadius = 5;
    // How far a width handle reaches beyond the hit radius.
    static constexpr std::int32_t HandleReach = 50;
    // A handle's tick sits HandleOffset + HandleSpan * width beyond the radius.
    static constexpr std::int32_t HandleOffset = 10;
    static constexpr std::int32_t HandleSpan = 40;
    // Movement per pixel of a precise (Ctrl) drag, of the whole range.
    static constexpr double FineStep = 0.0005;
    static constexpr double WidthStep = 0.005;
    static constexpr double WheelWidthStep = 0.025;
    // The width of Q 0.7071 (0.9670623167325063^4).
    static double DefaultWidth() noexcept;

    explicit TwEqualizerBandGraph(TwEqualizerBase& equalizer);

    void GetRanges(double& xMin, double& xMax, double& yMin, double& yMax) override;
    void Draw(TwGraphEditor& editor, TwDrawer& drawer) override;
    std::int32_t OnMouse(TwGraphEditor& editor, const TwSystemEvent& event) override;
    std::int32_t GetCursor(TwGraphEditor& editor, std::int32_t x, std::int32_t y,
                           std::uint8_t modifiers) override;
    void GetHelp(TwXMLItem& helpItem) override;
    void OnEditorChanged(TwGraphEditor& editor) override;
    // One "point" sub-item per band, in band order, in the band record of the settings. Loading
    // starts from six default bands switched off, loads the i-th item into band i and clamps.
    bool SaveState(TwXMLItem& item) override;
    void LoadState(TwXMLItem& item) override;

    // Hit tests in editor coordinates: the first enabled point within the radius wins, else the
    // last disabled one; -1 for none. The width handle: enabled points with a width only.
    std::int32_t PointAt(std::int32_t x, std::int32_t y) const noexcept;
    std::int32_t WidthHandleAt(std::int32_t x, std::int32_t y, bool* leftSide) const noexcept;
    // The band's pixel in editor coordinates (truncated).
    TwPoint PixelOf(const BandPoint& band) const noexcept;

    std::int32_t GetDraggedPoint() const noexcept { return draggedPoint; }
    std::int32_t GetDraggedWidth() const noexcept { return draggedWidth; }

    // The band whose point changed (posted from the mouse handling on release and at every
    // change), and the band whose point was right-clicked.
    std::function<void(int)> onPointChanged;
    std::function<void(int)> onPointContext;

private:
    // The pixel mapping, the hit radius and the handle reach for the editor's view and scale.
    void UpdateGeometry(TwGraphEditor& editor);
    void StartDrag(std::int32_t band, const TwPoint& at);
    // Mouse handlers of OnMouse, each returning its result.
    std::int32_t OnLeftPress(TwGraphEditor& editor, bool doubleClick, const TwPoint& at);
    std::int32_t EnableNearestBand(TwGraphEditor& editor, const TwPoint& at);
    std::int32_t OnDrag(TwGraphEditor& editor, const TwPoint& at, std::uint8_t modifiers);
    std::int32_t OnRelease(TwGraphEditor& editor, bool buttonUp);
    std::int32_t OnRightUp(TwGraphEditor& editor, const TwPoint& at);
    std::int32_t OnWheel(TwGraphEditor& editor, const TwPoint& at, const TwSystemEvent& event);
    bool IsBand(std::int32_t index) const noexcept;
    void Changed(TwGraphEditor& editor, std::int32_t band);
    bool InArea(const TwGraphEditor& editor, const TwPoint& at) const noexcept;

    TwEqualizerBase& equalizer;
    TwGraphTransform transform;
    std::int32_t radius = PointRadius;
    std::int32_t reach = HandleReach;
    std::int32_t draggedPoint = -1;
    std::int32_t draggedWidth = -1;
    std::int32_t contextIndex = -1;
    bool grabbedLeft = false;
    TwPoint last{0, 0};
};

// The magnitude response of the equalizer's sections for one channel, copied under the update
// lock at every drawing and drawn as a filled curve in dB. GUI thread.
class TwEqualizerResponseGraph : public TwGraph {
public:
    static constexpr double RangeDb = 24.0;
    // One curve per channel of a stereo pair.
    static constexpr int ChannelCount = 2;

    TwEqualizerResponseGraph(TwEqualizerBase& equalizer, int channel);

    int GetChannel() const noexcept { return channel; }

    void Draw(TwGraphEditor& editor, TwDrawer& drawer) override;
    void OnEditorChanged(TwGraphEditor& editor) override;

    // Copies the sample rate and the active sections the latest rebuild published.
    void TakeSnapshot();
    // The response in dB at x = log10 of the frequency in Hz, from the last snapshot.
    double GetValue(double x) const noexcept;

private:
    TwEqualizerBase& equalizer;
    int channel = 0;
    TwGraphTransform transform;
    double sampleRate = 44100.0;
    TwEqualizerBase::Section sections[TwEqualizerBase::SectionPoolSize];
    int sectionCount = 0;
};

// Plays only a narrow band at the pointed frequency while the left button is held (with
// auto-listen on or with Shift); the height of the pointer gives the band's width. Listening
// ends at the release, when the pointer leaves the editor and when the graph goes.
class TwEqualizerAutoListenGraph : public TwGraph {
public:
    explicit TwEqualizerAutoListenGraph(TwEqualizerBase& equalizer);
    ~TwEqualizerAutoListenGraph() override;

    void Draw(TwGraphEditor& editor, TwDrawer& drawer) override;
    std::int32_t OnMouse(TwGraphEditor& editor, const TwSystemEvent& event) override;

    // Ends listening at a frequency and to a dragged band, rebuilding the filters when either
    // was on.
    void StopListening();

private:
    void ListenAt(TwGraphEditor& editor, const TwPoint& at);

    TwEqualizerBase& equalizer;
};
