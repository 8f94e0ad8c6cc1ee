/*
 * Builds and keeps a coloured, numbered disc for each equalizer band, in an on and an off look,
 * from one image of the control's style. LoadBandPointImages fills the shared set and rebuilds it
 * when the size of the style's image changes. The getters hand out references into that set, so
 * the load has to come first; without it, or after a failure, they refer to empty bitmaps.
 */
#include "plugins/equalizer/band_point_images.h"

#include "controls/core/control.h"
#include "controls/core/style.h"
#include "foundation/core/report.h"
#include "foundation/string/conversion.h"
#include "plugins/equalizer/equalizer_base.h"
#include "raster/drawer_to_bitmap.h"
#include "windows/text_layout.h"
#include "xml/values/name_table_gui.h"

#include <algorithm>
#include <array>

namespace {

constexpr int BandCount = TwEqualizerBase::BandCount;

// Bands 1 to 6: red, orange, yellow, green, blue, magenta.
constexpr TwColor BandColours[BandCount] = {{70, 70, 230, 255},  {40, 170, 240, 255},
                                            {50, 210, 200, 255}, {90, 200, 70, 255},
                                            {240, 150, 60, 255}, {230, 90, 190, 255}};
// The number over the disc.
constexpr TwColor NumberColour{0, 0, 0, 150};
// The off look keeps this share of the disc's opacity.
constexpr int OffOpacity = 110;

struct PointImages {
    std::array<TwBitmap, BandCount> on;
    std::array<TwBitmap, BandCount> off;
    // Means that a build was tried at the size below, not that it succeeded.
    bool built = false;
    // The size of the style image they were built from (0 x 0: none).
    std::int32_t sourceWidth = 0;
    std::int32_t sourceHeight = 0;
};

PointImages& Images() {
    // One set for the whole process, created on first use and shared by the controls that load or
    // draw it.
    static PointImages images;
    return images;
}

int BandIndex(int band) noexcept {
    // A band number out of range selects the nearest band, so 7 gives index 5.
    return std::clamp(band, 0, BandCount - 1);
}

// The style's disc at the style's current scale; null without the image.
const TwBitmap* FindDisc(TwControl& control) {
    TwStyle* style = control.GetStyle();
    const TwBitmap* disc =
        style != nullptr ? style->GetNamedImage(TwString(BandPointImageName), &control) : nullptr;
    // An image without pixels is treated like a missing one.
    return disc != nullptr && disc->GetWidth() > 0 && disc->GetHeight() > 0 ? disc : nullptr;
}

void FreeImages(PointImages& images) noexcept {
    for (int band = 0; band < BandCount; ++band) {
        images.on[static_cast<std::size_t>(band)].Free();
        images.off[static_cast<std::size_t>(band)].Free();
    }
}

void Build(TwControl& control, const TwBitmap& disc, PointImages& images) {
    // The style needs no null check here: the disc came from it through FindDisc.
    TwFont* font = control.GetStyle()->GetFont(TwStdFont::Bold, &control, control.GetDrawState());
    for (int band = 0; band < BandCount; ++band) {
        TwBitmap& image = images.on[static_cast<std::size_t>(band)];
        image.Assign(disc);
        image.Colorize(BandColours[band]);
        TwDrawerToTwBitmap drawer(&image);
        // The remainder keeps the label to one digit.
        drawer.AlignedTextOut(font, 0, 0, image.GetWidth() - 1, image.GetHeight() - 1,
                              Int32ToString((band + 1) % 10), TwTextAlignCentre | TwTextAlignMiddle,
                              NumberColour, TwColorOp::Alphablend);
        TwBitmap& off = images.off[static_cast<std::size_t>(band)];
        // Copied after the number is drawn, so the off look carries it too.
        off.Assign(image);
        off.AdjustSaturation(0, 0.0f);
        for (int y = 0; y < off.GetHeight(); ++y) {
            for (TwColor* pixel = off.GetRow(y); pixel != off.GetRow(y) + off.GetWidth(); ++pixel) {
                // Scales each pixel's own alpha, which keeps soft edges soft: 255 becomes 110 and
                // 128 becomes 55. The product is computed as int, so it does not overflow the
                // byte.
                pixel->alpha = static_cast<std::uint8_t>(pixel->alpha * OffOpacity / 255);
            }
        }
    }
}

} // namespace

TwColor GetBandColour(int band) noexcept {
    return BandColours[BandIndex(band)];
}

void LoadBandPointImages(TwControl& control) {
    PointImages& images = Images();
    const TwBitmap* disc = FindDisc(control);
    const std::int32_t width = disc != nullptr ? disc->GetWidth() : 0;
    const std::int32_t height = disc != nullptr ? disc->GetHeight() : 0;
    // A missing disc counts as 0 x 0, so its absence is remembered as well. A change of scale that
    // alters the size, say from 40 x 40 to 80 x 80, leads to a rebuild.
    if (images.built && images.sourceWidth == width && images.sourceHeight == height) {
        return;
    }
    // Marked first: a failure leaves the fallbacks and is not tried again at this size.
    images.built = true;
    images.sourceWidth = width;
    images.sourceHeight = height;
    // The old images go before the disc is tested, so a style without one does not keep showing
    // the previous set.
    FreeImages(images);
    if (disc == nullptr) {
        return;
    }
    TwGuardEntry("Load point image", [&] {
        try {
            Build(control, *disc, images);
        } catch (...) {
            // Drops a half-built set, so that a failure does not leave some bands with images and
            // others without; the error then goes on to TwGuardEntry.
            FreeImages(images);
            throw;
        }
    });
}

// The reference stays valid, but a later load at another size replaces the bitmap's content.
TwBitmap& GetBandPointImage(int band) {
    return Images().on[static_cast<std::size_t>(BandIndex(band))];
}

TwBitmap& GetBandPointOffImage(int band) {
    return Images().off[static_cast<std::size_t>(BandIndex(band))];
}
