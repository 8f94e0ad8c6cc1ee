// Reading and choosing the image records of a textured style.
#include "styles/definition/style_image.h"

#include "controls/core/renderer.h"
#include "foundation/core/exception.h"
#include "foundation/core/report.h"
#include "foundation/format/format.h"
#include "styles/base/base_style.h"
#include "styles/definition/definition_values.h"
#include "xml/values/name_table_gui.h"
#include "xml/xml_item.h"

#include <atomic>

namespace {

// Reads the image records of a style in three nested levels and picks the one to draw. The
// attributes of a set become the defaults of its state images, and the texture attributes of a
// state image become the defaults of its textures, so a value is taken from the innermost level
// that gives it. Each texture then loads its bitmap through the style and is filtered and tinted
// with the style's main colours. After reading, a draw state selects an image with fallbacks and
// an alpha without them. Caption records add scaled heights, text settings and borders to such a
// set.
constexpr const char* BitmapFillNames[] = {"Stretch", "HPattern", "VPattern", "Pattern"};
// The position of a name is the value cast to TwColorOp, so the order here must follow that
// enumeration.
constexpr const char* ColorOpNames[] = {"None",
                                        "Alphablend",
                                        "Modulate",
                                        "Copy",
                                        "Overlay",
                                        "Color",
                                        "Invert",
                                        "Add",
                                        "Subtract",
                                        "Lighten",
                                        "Darken",
                                        "Difference",
                                        "IncContrast",
                                        "DecContrast",
                                        "LightenByContrast",
                                        "DarkenByContrast",
                                        "AddAndOverflow"};

std::uint8_t ReadByte(const TwXMLItem& item, const char* name, std::uint8_t defaultValue) {
    // The cast keeps the low eight bits: 255 stays 255, while 256 becomes 0.
    return static_cast<std::uint8_t>(TwReadDefinitionInt(item, name, defaultValue));
}

TwBitmapFill ReadFill(const TwXMLItem& item, const char* name, TwBitmapFill defaultValue) {
    const TwString text = item.GetAttribute(TwString(name));
    // The empty text is caught here because ParseBitmapFill would turn it into Stretch and lose an
    // inherited fill such as Pattern.
    return text.IsEmpty() ? defaultValue : ParseBitmapFill(text);
}

TwColorOp ReadColorOp(const TwXMLItem& item, const char* name, TwColorOp defaultValue) {
    const TwString text = item.GetAttribute(TwString(name));
    // As with fills, the inherited operation wins over the Alphablend that ParseColorOp gives for
    // an empty text.
    return text.IsEmpty() ? defaultValue : ParseColorOp(text);
}

// The renderer that caches system copies of the style's bitmaps, or null.
TwRenderer_TwBitmap* StyleRenderer(TwBaseStyle& style) {
    return style.GetRenderer(nullptr);
}

TwMainColors StyleMainColors(const TwBaseStyle& style) {
    TwMainColors colours;
    for (int index = 0; index < TwBaseStyle::MainColorCount; ++index) {
        // Slot i holds main colour i, the same numbering as the tint amounts.
        colours[static_cast<std::size_t>(index)] = style.GetMainColor(index);
    }
    return colours;
}

// State names in the definition and the keys of their alphas, in State order.
struct StateKeys {
    const char* child;
    const char* alpha;
};
// Indexed by State, so reordering that enumeration means reordering these rows. The alpha keys
// belong to the set's own item, the child names to its subitems.
constexpr StateKeys StateKeyTable[TwStateImageSet::StateCount] = {
    {"normal", "normalalpha"},       {"focused", "Focusedalpha"}, {"hl", "HLalpha"},
    {"focusedhl", "FocusedHLalpha"}, {"clicked", "Clickedalpha"}, {"clickedhl", "ClickedHLalpha"},
    {"disabled", "Disabledalpha"}};

} // namespace

TwBitmapFill ParseBitmapFill(const TwString& text) {
    if (text.IsEmpty()) {
        return TwBitmapFill::Stretch;
    }
    // The bound is the number of names and of TwBitmapFill values; a new fill needs a name, an
    // enumerator and a larger bound.
    for (int index = 0; index < 4; ++index) {
        if (TwString::Compare(text, TwString(BitmapFillNames[index])) == 0) {
            return static_cast<TwBitmapFill>(index);
        }
    }
    TwThrow(
        TwFormat::Format(TranslateText("Invalid TwBitmapFill identifier to parse ({0})."), text));
}

TwColorOp ParseColorOp(const TwString& text) {
    if (text.IsEmpty()) {
        return TwColorOp::Alphablend;
    }
    for (int index = 0; index < static_cast<int>(std::size(ColorOpNames)); ++index) {
        if (TwString::Compare(text, TwString(ColorOpNames[index])) == 0) {
            return static_cast<TwColorOp>(index);
        }
    }
    TwThrow(TwFormat::Format(TranslateText("Invalid TwColorOp identifier to parse ({0})."), text));
}

TwTextureParams TwTextureParams::Read(const TwXMLItem& item, const TwTextureParams& defaults) {
    TwTextureParams params;
    params.minWidth = TwReadDefinitionInt(item, "minw", defaults.minWidth);
    params.minHeight = TwReadDefinitionInt(item, "minh", defaults.minHeight);
    params.horizontalCorner = TwReadDefinitionInt(item, "hcorner", defaults.horizontalCorner);
    params.verticalCorner = TwReadDefinitionInt(item, "vcorner", defaults.verticalCorner);
    params.verticalFill = ReadFill(item, "vfill", defaults.verticalFill);
    params.horizontalFill = ReadFill(item, "hfill", defaults.horizontalFill);
    params.fill = ReadFill(item, "fill", defaults.fill);
    static constexpr const char* tintKeys[] = {"changecolortomain0", "changecolortomain1",
                                               "changecolortomain2", "changecolortomain3"};
    for (std::size_t index = 0; index < params.tints.amounts.size(); ++index) {
        // Each amount is inherited on its own: an item that gives only "changecolortomain1" keeps
        // the other three amounts of the defaults.
        params.tints.amounts[index] =
            ReadByte(item, tintKeys[index], defaults.tints.amounts[index]);
    }
    params.tints.withSaturation =
        ReadByte(item, "colorizewithsaturation", defaults.tints.withSaturation);
    return params;
}

TwImageParams TwImageParams::Read(const TwXMLItem& item, const TwImageParams& defaults) {
    TwImageParams params;
    params.width = TwReadDefinitionInt(item, "width", defaults.width);
    params.height = TwReadDefinitionInt(item, "height", defaults.height);
    params.minimalSizeByCorners =
        ReadByte(item, "minimalsizebycorners", defaults.minimalSizeByCorners);
    params.cornerSize = TwReadDefinitionInt(item, "cornersize", defaults.cornerSize);
    params.op = ReadColorOp(item, "op", defaults.op);
    params.alpha = ReadByte(item, "alpha", defaults.alpha);
    params.color = TwReadDefinitionColor(item, "color", defaults.color);
    params.rectangleColor = TwReadDefinitionColor(item, "rectanglecolor", defaults.rectangleColor);
    params.rectangleBorderX =
        TwReadDefinitionInt(item, "rectangleborderx", defaults.rectangleBorderX);
    params.rectangleBorderY =
        TwReadDefinitionInt(item, "rectanglebordery", defaults.rectangleBorderY);
    // Passes the constant and not defaults.gradient, so a "Gradient" on the set does not reach its
    // images; each state image has to give its own.
    params.gradient = TwReadDefinitionInt(item, "Gradient", DefaultGradient);
    return params;
}

// ---- textures ----

std::uint64_t TwTexture::NextSerial() noexcept {
    static std::atomic<std::uint64_t> next{1};
    // Relaxed order is enough, since only the uniqueness of the number matters and no other data
    // is published with it. Counting starts at 1, so 0 is not handed out first.
    return next.fetch_add(1, std::memory_order_relaxed);
}

// serial is not in the initializer list on purpose of its default initializer, which draws a new
// number for the copy.
TwTexture::TwTexture(const TwTexture& other) : params(other.params) {
    bitmap.CopyFrom(other.bitmap);
}

TwTexture& TwTexture::operator=(const TwTexture& other) {
    if (this != &other) {
        params = other.params;
        bitmap.Assign(other.bitmap);
        // The bitmap under this object has changed, so anything kept under the old serial must no
        // longer match. Self-assignment changes nothing and keeps the number.
        serial = NextSerial();
    }
    return *this;
}

void TwTexture::Read(const TwXMLItem& item, TwBaseStyle& style, const TwTextureParams& defaults) {
    // Taken before anything is changed, so a read that throws halfway does not leave altered
    // parameters under the old serial.
    serial = NextSerial();
    params = TwTextureParams::Read(item, defaults);
    // The corners must leave at least one column and row of middle.
    if (2 * params.horizontalCorner >= params.minWidth) {
        params.minWidth = 2 * params.horizontalCorner + 1;
    }
    if (2 * params.verticalCorner >= params.minHeight) {
        params.minHeight = 2 * params.verticalCorner + 1;
    }
    style.LoadStyleBitmap(bitmap, item.GetRequiredAttribute(TwString("id")), false);
    TwTextureFilter filter;
    filter.contrast = static_cast<float>(TwReadDefinitionReal(item, "changecontrast", 1.0));
    filter.brightness = static_cast<float>(TwReadDefinitionReal(item, "changebrightness", 0.0));
    filter.saturationOffset =
        static_cast<float>(TwReadDefinitionReal(item, "changesaturation", 0.0));
    filter.saturationFactor =
        static_cast<float>(TwReadDefinitionReal(item, "multiplysaturation", 1.0));
    // Works on the bitmap just loaded, so it must come last. The tints are the texture's own,
    // after inheritance from the state image and the set.
    TwFilterTexture(bitmap, filter, params.tints, StyleMainColors(style), StyleRenderer(style));
}

// ---- state images ----

TwStateImage::TwStateImage(const TwStateImage& other)
    : params(other.params), present(other.present) {
    // The vector owns its textures through unique_ptr, which cannot be copied, so each one is
    // cloned in order. The clones get serials of their own.
    textures.reserve(other.textures.size());
    for (const auto& texture : other.textures) {
        textures.push_back(std::make_unique<TwTexture>(*texture));
    }
}

TwStateImage& TwStateImage::operator=(const TwStateImage& other) {
    if (this != &other) {
        // Copies first and moves afterwards: if cloning a bitmap throws, this image still has its
        // old textures. The move assignment is the defaulted one, so this does not call itself
        // again.
        TwStateImage copy(other);
        *this = std::move(copy);
    }
    return *this;
}

void TwStateImage::Read(const TwXMLItem& item, TwBaseStyle& style,
                        const TwImageParams& drawingDefaults,
                        const TwTextureParams& textureDefaults) {
    params = TwImageParams::Read(item, drawingDefaults);
    // These values only serve as defaults for the textures below and as tints for the colours at
    // the end; they are not stored in the image.
    const TwTextureParams textureParams = TwTextureParams::Read(item, textureDefaults);
    textures.clear();
    const TwString imageName("image");
    for (TwXMLItem* child : item.GetSubItems()) {
        // Other children are skipped without an error. The comparison ignores letter case, as in
        // the name parsers.
        if (TwString::Compare(child->name, imageName) != 0) {
            continue;
        }
        auto texture = std::make_unique<TwTexture>();
        texture->Read(*child, style, textureParams);
        textures.push_back(std::move(texture));
    }
    // Overrides a "width" and "height" given in the definition; those count only for an image
    // without textures.
    if (!textures.empty()) {
        params.width = textures.front()->bitmap.GetWidth();
        params.height = textures.front()->bitmap.GetHeight();
    }
    // Does not depend on textures: a state element with no "image" child still counts as present
    // and can be chosen for its colours and parameters.
    present = 1;
    // Changes only this image's own colours. The defaults passed in stay untinted, so a colour
    // inherited by several states is tinted once in each.
    TwTintImageColors(params.color, params.rectangleColor, textureParams.tints,
                      StyleMainColors(style));
}

void TwStateImage::Clear() noexcept {
    textures.clear();
    present = 0;
}

// ---- state image sets ----

void TwStateImageSet::Read(const TwXMLItem& item, TwBaseStyle& style) {
    // Both sets of defaults start from the built-in values, not from what this set held before.
    // For example, "hcorner" 4 on the set and 6 on "hl" gives 6 for the textures of "hl" and 4 for
    // those of "normal", unless a texture has its own.
    const TwTextureParams textureDefaults = TwTextureParams::Read(item, TwTextureParams{});
    const TwImageParams drawingDefaults = TwImageParams::Read(item, TwImageParams{});
    for (int state = 0; state < StateCount; ++state) {
        const StateKeys& keys = StateKeyTable[state];
        TwStateImage& image = images[static_cast<std::size_t>(state)];
        // Normal is the last fallback of ChooseImage and therefore the one state that must exist.
        // It is also the first one read, so its absence throws before any image has changed.
        const TwXMLItem* child = state == Normal ? item.GetRequiredSubItem(TwString(keys.child))
                                                 : item.FindSubItem(TwString(keys.child));
        if (child != nullptr) {
            image.Read(*child, style, drawingDefaults, textureDefaults);
        } else {
            // Drops the image of an earlier read, which ChooseImage would otherwise still find.
            image.Clear();
        }
        // Read from the set's item even when the state has no image, because ChooseAlpha uses the
        // alpha of a state whose image is a fallback.
        alphas[static_cast<std::size_t>(state)] = ReadByte(item, keys.alpha, 255);
    }
    borderX = TwReadDefinitionInt(item, "borderx", 0);
    borderY = TwReadDefinitionInt(item, "bordery", 0);
    contentOffsetX = TwReadDefinitionInt(item, "contentoffsetx", 0);
    contentOffsetY = TwReadDefinitionInt(item, "contentoffsety", 0);
}

const TwStateImage& TwStateImageSet::ChooseImage(std::uint8_t drawState) const noexcept {
    auto has = [this](State state) { return images[state].present != 0; };
    // Disabled is settled first, so focus, highlight and press have no effect on a disabled part.
    if ((drawState & TwDrawStateEnabled) == 0) {
        return has(Disabled) ? images[Disabled] : images[Normal];
    }
    const bool highlighted = (drawState & TwDrawStateHighlighted) != 0;
    // Press comes before focus and focus before highlight; within each, the highlighted variant is
    // tried first. When neither pressed image exists, control falls through: state 15 with only
    // "normal" and "focused" present ends at Focused.
    if ((drawState & TwDrawStatePressed) != 0) {
        if (highlighted && has(PressedHighlighted)) {
            return images[PressedHighlighted];
        }
        if (has(Pressed)) {
            return images[Pressed];
        }
    }
    if ((drawState & TwDrawStateFocused) != 0) {
        if (highlighted && has(FocusedHighlighted)) {
            return images[FocusedHighlighted];
        }
        if (has(Focused)) {
            return images[Focused];
        }
    }
    if (highlighted && has(Highlighted)) {
        return images[Highlighted];
    }
    return images[Normal];
}

// Follows the same order of states as ChooseImage but does not ask which images exist. State 15
// gives the "ClickedHLalpha" value even when the image drawn is that of Focused.
std::uint8_t TwStateImageSet::ChooseAlpha(std::uint8_t drawState) const noexcept {
    const bool highlighted = (drawState & TwDrawStateHighlighted) != 0;
    if ((drawState & TwDrawStateEnabled) == 0) {
        return alphas[Disabled];
    }
    if ((drawState & TwDrawStatePressed) != 0) {
        return alphas[highlighted ? PressedHighlighted : Pressed];
    }
    if ((drawState & TwDrawStateFocused) != 0) {
        return alphas[highlighted ? FocusedHighlighted : Focused];
    }
    return alphas[highlighted ? Highlighted : Normal];
}

TwSize TwStateImageSet::GetFirstTextureSize() const noexcept {
    const TwStateImage& normal = images[Normal];
    // A normal image may consist of colours alone, and front() on an empty vector is undefined.
    if (normal.textures.empty()) {
        return TwSize{};
    }
    const TwBitmap& bitmap = normal.textures.front()->bitmap;
    return TwSize{bitmap.GetWidth(), bitmap.GetHeight()};
}

// ---- caption records ----

void TwCaptionRecord::Read(const TwXMLItem& item, TwBaseStyle& style) {
    // The bar has no subitem of its own: its states and set attributes stand in the same item as
    // the caption attributes read below.
    bar.Read(item, style);
    textColor = TwReadDefinitionColor(item, "captiontextcolor", TwColor{255, 255, 255, 255});
    // An empty text gives Alphablend here, since a caption record has no outer level to inherit
    // from.
    textOp = ParseColorOp(item.GetAttribute(TwString("captiontextop")));
    font = TwStdFont::ParseName(item.GetAttribute(TwString("captionfont")));
    const double factorY = style.GetResizeFactorY();
    const TwString heightText = item.GetRequiredAttribute(TwString("captionheight"));
    // "captionheight" 20 at factor 1.5 is stored as 30. The borders and offsets below are stored
    // unscaled.
    captionHeight =
        TwScaleDefinitionValue(static_cast<double>(TwParseDefinitionInt(heightText)), factorY);
    topBorder = TwReadDefinitionInt(item, "topborder", 0);
    // Scaled once: a missing value is the caption height already scaled above.
    const TwAttribute* imageHeight = item.FindAttribute(TwString("captionimageheight"));
    // Tests for the attribute itself and not for its text: a "captionimageheight" without digits
    // reads as 0 and does not fall back to the caption height. In the fallback, a second scaling
    // would turn the 30 above into 45.
    captionImageHeight =
        imageHeight == nullptr
            ? captionHeight
            : TwScaleDefinitionValue(static_cast<double>(TwParseDefinitionInt(imageHeight->value)),
                                     factorY);
    contentTopBorder = TwReadDefinitionInt(item, "contenttopborder", 0);
    contentBottomBorder = TwReadDefinitionInt(item, "contentbottomborder", 0);
    contentLeftBorder = TwReadDefinitionInt(item, "contentleftborder", 0);
    contentRightBorder = TwReadDefinitionInt(item, "contentrightborder", 0);
    captionTextOffset = TwReadDefinitionInt(item, "captiontextoffset", 0);
    backgroundUnderCaption = TwReadDefinitionInt(item, "backgroundundercaption", 0);
    centerText = TwReadDefinitionInt(item, "centertext", 1);
}
