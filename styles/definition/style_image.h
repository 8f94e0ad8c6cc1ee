// The records a textured style draws a control part from: texture and image parameters,
// textures, state images, state image sets and caption records, read from a style definition.
#pragma once

#include "foundation/string/string.h"
#include "styles/base/image_filters.h"
#include "windows/bitmap.h"
#include "windows/color.h"
#include "windows/color_op.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

class TwBaseStyle;
class TwXMLItem;

// How the edges and the middle of a texture frame are filled.
enum class TwBitmapFill : std::uint8_t { Stretch = 0, HPattern = 1, VPattern = 2, Pattern = 3 };

// Empty text gives Stretch; otherwise the fill whose name equals the text (letter case ignored).
// Throws TwException "Invalid TwBitmapFill identifier to parse ({0})." for any other text.
[[nodiscard]] TwBitmapFill ParseBitmapFill(const TwString& text);
// Empty text gives Alphablend; otherwise the named operation (letter case ignored). Throws
// "Invalid TwColorOp identifier to parse ({0})." for any other text.
[[nodiscard]] TwColorOp ParseColorOp(const TwString& text);

// How one texture is fitted to a target: minimal target size, unscaled corners, fills, tints.
struct TwTextureParams {
    // Smallest target width and height for which the texture is used.
    std::int32_t minWidth = 0;
    std::int32_t minHeight = 0;
    // Width of the left and right corners, height of the top and bottom ones.
    std::int32_t horizontalCorner = 0;
    std::int32_t verticalCorner = 0;
    TwBitmapFill horizontalFill = TwBitmapFill::Stretch;
    TwBitmapFill verticalFill = TwBitmapFill::Stretch;
    TwBitmapFill fill = TwBitmapFill::Stretch;
    // Amounts towards main colours 0 to 3 and the tint method.
    TwMainColorTints tints;

    // "minw", "minh", "hcorner", "vcorner", "hfill", "vfill", "fill", "changecolortomain0" to
    // "changecolortomain3", "colorizewithsaturation"; an absent key (an empty fill name too)
    // keeps the default's value.
    [[nodiscard]] static TwTextureParams Read(const TwXMLItem& item,
                                              const TwTextureParams& defaults);
};

// The drawing parameters of one state image.
struct TwImageParams {
    // Nominal size; the first texture's bitmap size when the image has textures.
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::uint8_t minimalSizeByCorners = 0;
    std::int32_t cornerSize = 0;
    TwColorOp op = TwColorOp::Alphablend;
    std::uint8_t alpha = 255;
    TwColor color;
    TwColor rectangleColor;
    std::int32_t rectangleBorderX = 0;
    std::int32_t rectangleBorderY = 0;
    std::int32_t gradient = DefaultGradient;

    // Gradient strength of an image that does not give its own.
    static constexpr std::int32_t DefaultGradient = 16;

    // "width", "height", "minimalsizebycorners", "cornersize", "op", "alpha", "color",
    // "rectanglecolor", "rectangleborderx", "rectanglebordery" default to the default's values
    // (an empty "op" or colour text too); "Gradient" defaults to 16 whatever the default holds.
    [[nodiscard]] static TwImageParams Read(const TwXMLItem& item, const TwImageParams& defaults);
};

// One bitmap of the pack with the rules for fitting it.
struct TwTexture {
    TwTextureParams params;
    TwBitmap bitmap;

    TwTexture() = default;
    TwTexture(const TwTexture& other);
    TwTexture& operator=(const TwTexture& other);

    // A number no other texture of the process had: a copy, an assignment and Read each take a
    // new one, so that what is kept of the bitmap under it (the style's stretched frames) is never
    // taken for another texture's, even one at the same address.
    std::uint64_t GetSerial() const noexcept { return serial; }

    // Reads the parameters (defaults as given), widens minWidth and minHeight to 2 * corner + 1
    // when the corners leave no middle, loads the bitmap "id" (required) unscaled from the
    // style's pack (a missing id gives a transparent 1 x 1 bitmap) and applies the filters
    // "changecontrast", "changebrightness", "changesaturation", "multiplysaturation" and the
    // main-colour tints. Throws "Could not find required attribute (id)." without "id".
    void Read(const TwXMLItem& item, TwBaseStyle& style, const TwTextureParams& defaults);

private:
    static std::uint64_t NextSerial() noexcept;

    std::uint64_t serial = NextSerial();
};

// One image of a state image set. Copies are deep (every texture with its bitmap).
struct TwStateImage {
    TwImageParams params;
    // 1 when the image exists.
    std::int32_t present = 0;
    std::vector<std::unique_ptr<TwTexture>> textures;

    TwStateImage() = default;
    TwStateImage(const TwStateImage& other);
    TwStateImage& operator=(const TwStateImage& other);
    TwStateImage(TwStateImage&&) noexcept = default;
    TwStateImage& operator=(TwStateImage&&) noexcept = default;

    // Drawing parameters with defaults D, texture parameters with defaults T; every "image"
    // child in document order becomes a texture. With textures, width and height are those of
    // the first texture's bitmap. Sets present and tints the two colours as the textures are.
    void Read(const TwXMLItem& item, TwBaseStyle& style, const TwImageParams& drawingDefaults,
              const TwTextureParams& textureDefaults);
    // No textures, present 0; the parameters stay.
    void Clear() noexcept;
};

// The look of one control part in up to seven draw states.
struct TwStateImageSet {
    // Index of each state's image and alpha.
    enum State : int {
        Normal,
        Focused,
        Highlighted,
        FocusedHighlighted,
        Pressed,
        PressedHighlighted,
        Disabled,
        StateCount
    };

    std::array<TwStateImage, StateCount> images;
    std::array<std::uint8_t, StateCount> alphas{255, 255, 255, 255, 255, 255, 255};
    std::int32_t borderX = 0;
    std::int32_t borderY = 0;
    std::int32_t contentOffsetX = 0;
    std::int32_t contentOffsetY = 0;

    // The set's own parameters are the defaults of its images (but for "Gradient"). "normal" is
    // required (throws "Could not find required subitem (normal)."); a missing other state is
    // left without an image. Then the seven alphas (default 255), the borders and the content
    // offsets (default 0).
    void Read(const TwXMLItem& item, TwBaseStyle& style);

    // The image for a draw state (1 enabled, 2 focused, 4 highlighted, 8 pressed), falling
    // back to the nearest state that has one; never null.
    [[nodiscard]] const TwStateImage& ChooseImage(std::uint8_t drawState) const noexcept;
    // The alpha of the draw state itself, without fallbacks.
    [[nodiscard]] std::uint8_t ChooseAlpha(std::uint8_t drawState) const noexcept;
    // The bitmap size of the normal image's first texture, or 0 x 0 without one.
    [[nodiscard]] TwSize GetFirstTextureSize() const noexcept;
};

// The look of one caption size of a captioned element.
struct TwCaptionRecord {
    TwStateImageSet bar;
    TwColor textColor{255, 255, 255, 255};
    TwColorOp textOp = TwColorOp::Alphablend;
    // A TwStdFont index.
    std::int32_t font = 0;
    // Scaled by the vertical factor.
    std::int32_t captionHeight = 0;
    std::int32_t topBorder = 0;
    // Scaled by the vertical factor; the caption height when the definition does not give it.
    std::int32_t captionImageHeight = 0;
    std::int32_t contentTopBorder = 0;
    std::int32_t contentBottomBorder = 0;
    std::int32_t contentLeftBorder = 0;
    std::int32_t contentRightBorder = 0;
    std::int32_t captionTextOffset = 0;
    std::int32_t backgroundUnderCaption = 0;
    std::int32_t centerText = 1;

    // The bar set from the item itself, then the caption attributes. "captionheight" is
    // required. An unknown "captionfont" gives the normal font; an unknown "captiontextop"
    // throws as ParseColorOp.
    void Read(const TwXMLItem& item, TwBaseStyle& style);
};
