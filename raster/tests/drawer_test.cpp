// The drawer's frame: clip, pixels, bitmap creation, routing to a system backend, the wrapper.
#include "raster/drawer_to_bitmap.h"

#include "foundation/core/report.h"
#include "raster/system_drawing.h"
#include "raster/tests/recording_step.h"

#include <gtest/gtest.h>

namespace {

// Records what a drawer asks of the system and answers with a fixed result.
class RecordingSystemDrawing final : public TwSystemDrawing {
public:
    bool DrawShape(TwBitmap&, const TwSystemShapeRequest& request) override {
        shapes.push_back(request);
        // Overwritten by each shape, so this holds the points of the last request only, while
        // shapes collects all requests.
        points.assign(request.points.begin(), request.points.end());
        return answer;
    }
    bool Transfer(TwBitmap&, const TwSystemTransferRequest& request) override {
        transfers.push_back(request);
        // Asked during the call, because the test wants the state of the source at the moment of
        // hand-over. The alpha bitmap is null until the source has been prepared.
        preparedSource = request.source->GetSystemBitmapWithAlpha() != nullptr;
        return answer;
    }
    // True claims the request as drawn although no pixel is touched; false declines it and leaves
    // the drawing to the software path.
    bool answer = true;
    std::vector<TwSystemShapeRequest> shapes;
    std::vector<TwPoint> points;
    std::vector<TwSystemTransferRequest> transfers;
    bool preparedSource = false;
};

const TwColor red{0, 0, 255, 255};

// The drawer holds the addresses of target and system, so both are declared before it and outlive
// it. A copied Fixture would still draw into the original's members.
struct Fixture {
    TwBitmap target{TwSize{40, 40}, true};
    RecordingSystemDrawing system;
    TwDrawerToTwBitmap drawer{&target};
    // Routing has two switches: the backend itself and the flag that permits its use. Tests turn
    // off only the flag to see which primitives respect it.
    Fixture(bool systemDrawing = true) {
        drawer.SetSystemRoute(&system);
        drawer.SetSystemDrawing(systemDrawing);
    }
};

} // namespace

TEST(TwDrawerToTwBitmapTest, ClipRectangleAndSinglePixels) {
    TwBitmap target(TwSize{100, 50}, false);
    TwDrawerToTwBitmap drawer(&target);
    // The bitmap's own clip is cut to its 100 x 50 pixels, while the system clip keeps the
    // rectangle exactly as given.
    drawer.SetClipRect(TwRect{-5, -5, 10000, 10000});
    TwRect clip;
    EXPECT_EQ(drawer.GetClipRect(clip), (TwRect{0, 0, 99, 49}));
    EXPECT_EQ(target.GetSystemClipRect(), (TwRect{-5, -5, 10000, 10000}));
    drawer.SetClipRect(TwRect{10, 10, 20, 20});
    // SetPixel stores the colour without blending, so even alpha 0 arrives unchanged. The next
    // call lies outside the clip and must be ignored.
    drawer.SetPixel(TwPoint{12, 12}, TwColor{1, 2, 3, 0});
    drawer.SetPixel(TwPoint{5, 5}, TwColor{1, 2, 3, 4});
    EXPECT_EQ(target.At(12, 12), (TwColor{1, 2, 3, 0}));
    EXPECT_EQ(target.At(5, 5), TwColor{});
    EXPECT_EQ(drawer.GetPixel(TwPoint{12, 12}), (TwColor{1, 2, 3, 0}));
    // Outside the clip GetPixel answers opaque black and not the stored pixel, which is all zero
    // here. A position outside the bitmap gets the same answer.
    EXPECT_EQ(drawer.GetPixel(TwPoint{5, 5}), (TwColor{0, 0, 0, 255}));
    EXPECT_EQ(drawer.GetPixel(TwPoint{500, -5}), (TwColor{0, 0, 0, 255}));
    EXPECT_EQ(drawer.GetWidth(), 100);
    EXPECT_EQ(drawer.GetHeight(), 50);
}

TEST(TwDrawerToTwBitmapTest, CreateUpdateAndPrepareBitmaps) {
    TwBitmap bitmap;
    EXPECT_TRUE(TwDrawerToTwBitmap::CreateBitmap(bitmap, TwSize{4, 3}));
    EXPECT_TRUE(bitmap.HasSystemBitmap());
    EXPECT_EQ(bitmap.At(3, 2), TwColor{});
    EXPECT_TRUE(TwDrawerToTwBitmap::PrepareBitmap(bitmap));
    EXPECT_NE(bitmap.GetSystemBitmapWithAlpha(), nullptr);
    // Updating drops the prepared alpha bitmap, so the pointer is null again until the next
    // PrepareBitmap.
    TwDrawerToTwBitmap::UpdateBitmap(bitmap);
    EXPECT_EQ(bitmap.GetSystemBitmapWithAlpha(), nullptr);

    // More than 2^32 bytes of pixels fails: the bitmap is left a consistent 0 x 0.
    EXPECT_FALSE(TwDrawerToTwBitmap::CreateBitmap(bitmap, TwSize{65536, 16385}));
    // The request was 65536 x 16385 pixels of 4 bytes, 4295229440 in all and one row more than
    // 2^32. A 32-bit byte count would wrap to 262144 and look like a small bitmap.
    EXPECT_EQ(bitmap.GetWidth(), 0);
    EXPECT_EQ(bitmap.GetHeight(), 0);
    EXPECT_EQ(bitmap.GetPixels(), nullptr);
    EXPECT_EQ(bitmap.GetClipRect(), (TwRect{0, 0, -1, -1}));
    // An empty bitmap cannot be prepared, but updating it must still be harmless. One zero
    // dimension is enough to count as empty, as the 0 x 10 bitmap shows.
    EXPECT_FALSE(TwDrawerToTwBitmap::PrepareBitmap(bitmap));
    TwDrawerToTwBitmap::UpdateBitmap(bitmap);
    TwBitmap thin(TwSize{0, 10}, false);
    EXPECT_FALSE(TwDrawerToTwBitmap::PrepareBitmap(thin));
}

TEST(TwDrawerToTwBitmapTest, ShapesRouteOnlyWhenOpaqueAndAllowed) {
    struct Case {
        const char* name;
        bool systemDrawing;
        TwColorOp op;
        std::uint8_t alpha;
        bool routed;
    };
    // Copy routes whatever the alpha, even 0. Alphablend routes from alpha 240 upwards, so 239 and
    // 240 pin both sides of the limit. Add stays in software even at 255.
    const Case cases[] = {
        {"Copy", true, TwColorOp::Copy, 0, true},
        {"OpaqueBlend", true, TwColorOp::Alphablend, 240, true},
        {"TranslucentBlend", true, TwColorOp::Alphablend, 239, false},
        {"Add", true, TwColorOp::Add, 255, false},
        {"FlagOff", false, TwColorOp::Copy, 255, false},
    };
    for (const Case& c : cases) {
        Fixture f(c.systemDrawing);
        const TwColor colour{1, 2, 3, c.alpha};
        const std::vector<TwPoint> points{{0, 0}, {10, 0}, {10, 10}};
        f.drawer.Circle(TwPoint{10, 10}, 5, colour, c.op);
        f.drawer.FillCircle(TwPoint{10, 10}, 5, colour, c.op);
        f.drawer.RoundRectangle(TwRect{0, 0, 10, 10}, 3, colour, c.op);
        f.drawer.FillRoundRectangle(TwRect{0, 0, 10, 10}, 3, colour, c.op);
        f.drawer.PolyLine(points, colour, c.op);
        f.drawer.FillPolygon(points, colour, c.op);
        // An assertion and not an expectation, because the loop below indexes kinds by position
        // and relies on one request per call, in call order.
        ASSERT_EQ(f.system.shapes.size(), c.routed ? 6u : 0u) << c.name;
        // Each primitive asks for its own kind: outlines and fills are not swapped.
        using Kind = TwSystemShapeRequest::Kind;
        const Kind kinds[] = {Kind::Ellipse,        Kind::FilledEllipse,
                              Kind::RoundRectangle, Kind::FilledRoundRectangle,
                              Kind::PolyLine,       Kind::Polygon};
        for (std::size_t i = 0; i < f.system.shapes.size(); ++i) {
            EXPECT_EQ(f.system.shapes[i].kind, kinds[i]) << c.name << " " << i;
        }
        // Rectangle ignores the system-drawing flag.
        f.drawer.Rectangle(0, 0, 5, 5, colour, c.op);
        // Leaves out c.systemDrawing on purpose: in the FlagOff case the six shapes before it stay
        // in software, and this one request still arrives.
        const bool rectangleRouted =
            c.op == TwColorOp::Copy || (c.op == TwColorOp::Alphablend && c.alpha >= 240);
        EXPECT_EQ(f.system.shapes.size(), (c.routed ? 6u : 0u) + (rectangleRouted ? 1u : 0u))
            << c.name;
    }
}

TEST(TwDrawerToTwBitmapTest, RoutedShapesKeepTheSoftwareGeometry) {
    Fixture f;
    const std::vector<TwPoint> points{{0, 0}, {10, 0}, {10, 10}};
    f.target.Pen() = TwPoint{3, 3};
    f.drawer.PolyLine(points, red, TwColorOp::Copy);
    ASSERT_EQ(f.system.shapes.size(), 1u);
    // The polyline stays open: the backend is told so and gets the points as given.
    EXPECT_EQ(f.system.shapes[0].kind, TwSystemShapeRequest::Kind::PolyLine);
    EXPECT_EQ(f.system.points, points);
    // Corners have the software radius, limited by the rectangle, on both paths.
    f.drawer.RoundRectangle(TwRect{0, 0, 9, 9}, 100, red, TwColorOp::Copy);
    // The rectangle is 10 x 10, so a requested radius of 100 comes down to 4 before the backend
    // sees it.
    EXPECT_EQ(f.system.shapes[1].cornerRadius, 4);
    EXPECT_EQ(f.system.shapes[1].rect, (TwRect{0, 0, 9, 9}));
    f.drawer.FillCircle(TwPoint{10, 12}, 3, red, TwColorOp::Copy);
    EXPECT_EQ(f.system.shapes[2].kind, TwSystemShapeRequest::Kind::FilledEllipse);
    // The circle reaches the backend as its bounding box with inclusive edges: 10 - 3 = 7 to 10 +
    // 3 = 13 across, 12 - 3 = 9 to 12 + 3 = 15 down.
    EXPECT_EQ(f.system.shapes[2].rect, (TwRect{7, 9, 13, 15}));
    // A negative radius keeps the software outline of its absolute radius.
    f.drawer.Circle(TwPoint{20, 20}, -2, red, TwColorOp::Copy);
    // Still three requests: the negative radius was not routed. The pixel two rows above the
    // centre shows that software drew the outline.
    EXPECT_EQ(f.system.shapes.size(), 3u);
    EXPECT_EQ(f.target.At(20, 18), red);
    // Nothing was drawn by software.
    EXPECT_EQ(f.target.At(5, 0), TwColor{});
}

TEST(TwDrawerToTwBitmapTest, ABackendThatDeclinesFallsBackToSoftware) {
    Fixture f;
    // The request is still made once. The filled centre then shows that software took over after
    // the refusal.
    f.system.answer = false;
    f.drawer.FillCircle(TwPoint{10, 10}, 3, red, TwColorOp::Copy);
    EXPECT_EQ(f.system.shapes.size(), 1u);
    EXPECT_EQ(f.target.At(10, 10), red);
}

TEST(TwDrawerToTwBitmapTest, AlphaTransfersRoutePreparedAndCopiesDoNot) {
    Fixture f;
    TwBitmap source(TwSize{4, 4}, true);
    const TwRect rect{2, 3, 9, 9};
    const TwRect sourceRect{0, 0, 3, 3};
    // The alpha 0x1FF arrives as 255. Limiting it and keeping its low byte would both give that,
    // so this case does not tell them apart.
    f.drawer.BitBlt(rect, source, 1, 2, 0x1FF, TwColorOp::Alphablend);
    ASSERT_EQ(f.system.transfers.size(), 1u);
    EXPECT_TRUE(f.system.preparedSource);
    // The target rectangle is 8 x 7 pixels, so the source rectangle runs from (1, 2) to (8, 8). It
    // is passed on without being cut to the 4 x 4 source.
    EXPECT_EQ(f.system.transfers[0].sourceRect, (TwRect{1, 2, 8, 8}));
    EXPECT_EQ(f.system.transfers[0].alpha, 255);
    f.drawer.PatBlt(rect, source, sourceRect, 7, TwColorOp::Alphablend);
    f.drawer.StretchBlt(rect, source, sourceRect, 7, TwColorOp::Alphablend);
    f.drawer.StretchBltH(rect, source, sourceRect, 7, TwColorOp::Alphablend);
    f.drawer.StretchBltV(rect, source, sourceRect, 7, TwColorOp::Alphablend);
    // A stretched copy is routed, unlike the plain block copy further down, so it adds a sixth
    // request.
    f.drawer.StretchBlt(rect, source, sourceRect, 7, TwColorOp::Copy);
    using Kind = TwSystemTransferRequest::Kind;
    std::vector<Kind> kinds;
    for (const auto& t : f.system.transfers) {
        kinds.push_back(t.kind);
    }
    EXPECT_EQ(kinds, (std::vector<Kind>{Kind::AlphaBlend, Kind::AlphaBlendPattern, Kind::AlphaBlend,
                                        Kind::AlphaBlendH, Kind::AlphaBlendV, Kind::StretchCopy}));
    // A block copy never goes to the system; an empty source is not handed over.
    f.drawer.BitBlt(rect, source, 0, 0, 255, TwColorOp::Copy);
    TwBitmap empty;
    f.drawer.BitBlt(rect, empty, 0, 0, 255, TwColorOp::Alphablend);
    EXPECT_EQ(f.system.transfers.size(), 6u);
}

TEST(TwDrawerToTwBitmapTest, WithoutABackendEverythingIsDrawnBySoftware) {
    TwBitmap target(TwSize{20, 20}, true);
    TwDrawerToTwBitmap drawer(&target);
    // The flag alone is not enough: no backend has been set, so the disc must come from software.
    drawer.SetSystemDrawing(true);
    drawer.FillCircle(TwPoint{10, 10}, 3, red, TwColorOp::Copy);
    EXPECT_EQ(target.At(10, 10), red);
}

namespace {

// Lives at namespace scope because the observer is a plain function pointer and cannot carry a
// capture.
std::vector<std::string> reports;

void Observe(const TwString& text) {
    // The buffer needs a name so that it outlives the pointer taken from it. The length is passed
    // along, so the string does not depend on a terminator.
    const TwCharBuffer chars = text.ToChars(false);
    reports.emplace_back(chars.GetChars(), static_cast<std::size_t>(chars.GetSize()));
}

// Fails in one of two ways: through the framework's TwThrow, or, with framework set to false,
// through a standard exception. The drawer treats the two differently.
class ThrowingSystemDrawing final : public TwSystemDrawing {
public:
    bool DrawShape(TwBitmap&, const TwSystemShapeRequest&) override {
        if (framework) {
            TwThrow("GDI operation error.", 768);
        }
        throw std::runtime_error("boom");
    }
    bool Transfer(TwBitmap&, const TwSystemTransferRequest&) override { return false; }
    bool framework = true;
};

} // namespace

TEST(TwDrawerToTwBitmapTest, FailuresEndThePrimitiveQuietlyAndOthersAreReported) {
    TwBitmap target(TwSize{20, 20}, true);
    ThrowingSystemDrawing system;
    TwDrawerToTwBitmap drawer(&target);
    drawer.SetSystemRoute(&system);
    drawer.SetSystemDrawing(true);
    reports.clear();
    // The observer is global state. The old one is put back before the final checks, so later
    // tests do not report into this list.
    const TwReportExceptionObserver previous = SetReportExceptionObserver(&Observe);
    drawer.Circle(TwPoint{5, 5}, 2, red, TwColorOp::Copy);
    // A framework error ends the primitive without a report. Only the standard exception below
    // produces one, and its text names the primitive that failed.
    EXPECT_TRUE(reports.empty());
    system.framework = false;
    drawer.Rectangle(1, 1, 4, 4, red, TwColorOp::Copy);
    SetReportExceptionObserver(previous);
    EXPECT_EQ(reports, std::vector<std::string>{"SYSTEM EXCEPTION! TwDrawerToTwBitmap::Rectangle"});
    // A throwing backend is not the same as one that declines: the primitive ends there, with no
    // software drawing in its place.
    EXPECT_EQ(target.At(1, 1), TwColor{});
}

TEST(TwDrawerToTwBitmapTest, OperationsOutsideOneToSixteenDrawNothing) {
    TwBitmap target(TwSize{20, 20}, false);
    TwBitmap source(TwSize{4, 4}, false);
    source.Fill(red);
    TwDrawerToTwBitmap drawer(&target);
    const std::vector<TwPoint> points{{0, 0}, {10, 0}, {10, 10}};
    // The valid operations are 1 to 16, so these are the value just above the range and two at or
    // below its lower end.
    for (auto op : {TwColorOp::None, static_cast<TwColorOp>(17), static_cast<TwColorOp>(-1)}) {
        drawer.Rectangle(0, 0, 5, 5, red, op);
        drawer.FillRectangle(0, 0, 5, 5, red, op);
        drawer.FillRectangleGradient(TwRect{0, 0, 5, 5}, red, red, 1, op);
        drawer.Circle(TwPoint{5, 5}, 3, red, op);
        drawer.FillCircle(TwPoint{5, 5}, 3, red, op);
        drawer.RoundRectangle(TwRect{0, 0, 9, 9}, 3, red, op);
        drawer.FillRoundRectangle(TwRect{0, 0, 9, 9}, 3, red, op);
        drawer.PolyLine(points, red, op);
        drawer.FillPolygon(points, red, op);
        // Moving takes no operation and sets the pen. The line that follows must leave the pen
        // there, which the last check of this test confirms.
        drawer.MoveTo(TwPoint{0, 0});
        drawer.LineTo(TwPoint{9, 9}, red, op);
        drawer.MoveToSubpixel(TwPointDouble{0, 0});
        drawer.LineToSubpixel(TwPointDouble{9, 9}, red, op);
        drawer.PatBlt(TwRect{0, 0, 9, 9}, source, TwRect{0, 0, 3, 3}, 255, op);
        drawer.BitBlt(TwRect{0, 0, 9, 9}, source, 0, 0, 255, op);
        drawer.StretchBlt(TwRect{0, 0, 9, 9}, source, TwRect{0, 0, 3, 3}, 255, op);
        drawer.StretchBltH(TwRect{0, 0, 9, 9}, source, TwRect{0, 0, 3, 3}, 255, op);
        drawer.StretchBltV(TwRect{0, 0, 9, 9}, source, TwRect{0, 0, 3, 3}, 255, op);
    }
    for (int y = 0; y < 20; ++y) {
        for (int x = 0; x < 20; ++x) {
            ASSERT_EQ(target.At(x, y), TwColor{}) << x << "," << y;
        }
    }
    EXPECT_EQ(target.Pen(), (TwPoint{0, 0}));
}

// Without a target, drawing calls return quietly and the getters give fixed answers: opaque black
// for a pixel and 0 for the width.
TEST(TwDrawerToTwBitmapTest, ADrawerWithoutATargetDoesNothing) {
    TwDrawerToTwBitmap drawer;
    TwBitmap source(TwSize{2, 2}, false);
    drawer.FillCircle(TwPoint{1, 1}, 3, red, TwColorOp::Copy);
    drawer.BitBlt(TwRect{0, 0, 1, 1}, source, 0, 0, 255, TwColorOp::Copy);
    drawer.LineTo(TwPoint{3, 3}, red, TwColorOp::Copy);
    EXPECT_EQ(drawer.GetPixel(TwPoint{0, 0}), (TwColor{0, 0, 0, 255}));
    EXPECT_EQ(drawer.GetWidth(), 0);
}

TEST(TwDrawBitmapFrameTest, PlacesAndScalesIntoTheFrame) {
    struct Case {
        TwSize bitmap;
        TwRect frame;
        std::int32_t flags;
        bool stretched;
        TwRect target;
    };
    // With no flags the bitmap is centred: (200 - 100) / 2 = 50 across and (200 - 50) / 2 = 75
    // down. A bitmap larger than its frame shrinks in proportion, so 400 x 200 becomes 100 x 50
    // and starts at row 25. The two fill flags together give up the proportions and cover the
    // frame.
    const Case cases[] = {
        {{100, 50}, {0, 0, 199, 199}, 0, false, {50, 75, 149, 124}},
        {{100, 50},
         {0, 0, 199, 199},
         TwBitmapFrameLeft | TwBitmapFrameBottom,
         false,
         {0, 150, 99, 199}},
        {{400, 200}, {0, 0, 99, 99}, 0, true, {0, 25, 99, 74}},
        {{400, 200},
         {0, 0, 99, 99},
         TwBitmapFrameFillWidth | TwBitmapFrameFillHeight,
         true,
         {0, 0, 99, 99}},
    };
    // Overrides the two blits that DrawBitmapFrame ends in, so the test sees the chosen call and
    // its rectangle without drawing. That is why the recorder needs no target.
    class Recorder : public TwDrawerToTwBitmap {
    public:
        void BitBlt(const TwRect& rect, const TwBitmap&, std::int32_t, std::int32_t, std::int32_t,
                    TwColorOp) override {
            calls.emplace_back(false, rect);
        }
        void StretchBlt(const TwRect& rect, const TwBitmap&, const TwRect&, std::int32_t,
                        TwColorOp) override {
            calls.emplace_back(true, rect);
        }
        std::vector<std::pair<bool, TwRect>> calls;
    };
    for (const Case& c : cases) {
        Recorder drawer;
        const TwBitmap bitmap(c.bitmap, false);
        const TwRect whole{0, 0, c.bitmap.width - 1, c.bitmap.height - 1};
        drawer.DrawBitmapFrame(c.frame, bitmap, whole, c.flags, 255, TwColorOp::Alphablend);
        ASSERT_EQ(drawer.calls.size(), 1u);
        EXPECT_EQ(drawer.calls[0], std::make_pair(c.stretched, c.target));
    }
    Recorder drawer;
    const TwBitmap bitmap(TwSize{10, 10}, false);
    // A source one column wide and a frame one row high each draw nothing. Edges are inclusive, so
    // equal edges mean one pixel, and that already counts as too thin.
    drawer.DrawBitmapFrame(TwRect{0, 0, 99, 99}, bitmap, TwRect{3, 0, 3, 9}, 0, 255,
                           TwColorOp::Copy);
    drawer.DrawBitmapFrame(TwRect{0, 5, 99, 5}, bitmap, TwRect{0, 0, 9, 9}, 0, 255,
                           TwColorOp::Copy);
    EXPECT_TRUE(drawer.calls.empty());
}

TEST(TwDrawerTest, TheOffsetViewShiftsTargetCoordinates) {
    TwBitmap target(TwSize{20, 20}, false);
    TwDrawerToTwBitmap drawer(&target);
    // The view forwards to the drawer with (5, 3) added, so its (1, 1) is the target's (6, 4).
    TwDrawer view(&drawer, 5, 3);
    view.SetPixel(TwPoint{1, 1}, red);
    EXPECT_EQ(target.At(6, 4), red);
    const std::vector<TwPoint> points{{0, 0}, {4, 0}};
    view.PolyLine(points, red, TwColorOp::Copy);
    EXPECT_EQ(target.At(9, 3), red);
    // The pen belongs to the target bitmap and is kept in target coordinates: the last point (4,
    // 0) plus the offset.
    EXPECT_EQ(target.Pen(), (TwPoint{9, 3}));
    EXPECT_EQ(view.GetWidth(), 15);
    TwRect clip;
    // Reading goes the other way and subtracts the offset: the target's 0..19 becomes -5..14
    // across and -3..16 down. The width reported above is what remains to the right of the offset,
    // 20 - 5 = 15.
    EXPECT_EQ(view.GetClipRect(clip), (TwRect{-5, -3, 14, 16}));
}
