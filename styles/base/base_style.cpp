// TwBaseStyle: table look-ups, colour state and inversion, border and size arithmetic.
#include "styles/base/base_style.h"

#include "controls/core/control.h"
#include "foundation/core/exception.h"
#include "foundation/string/conversion.h"
#include "styles/base/style_bitmap.h"
#include "xml/xml_item.h"

#include <algorithm>
#include <cmath>

namespace {

// What the style reads of a control; one place, so the arithmetic below reads as the rules do.
struct ControlView {
    // The raw value from the control; it may lie outside TwControlType, so table look-ups check it
    // first.
    std::int32_t type;
    TwCaptionType::Value captionType;
    bool thinBorder;
};

ControlView View(const TwControl& control) {
    return ControlView{control.GetControlType(),
                       static_cast<TwCaptionType::Value>(control.GetCaptionType()),
                       control.GetFlags().IsThinBorder()};
}

// While collapsed, each dimension of the collapsed size that is not 0 replaces the normal one.
TwPoint EffectiveSize(const TwControl& control) {
    TwPoint size = control.GetSizeValue();
    if (control.GetFlags().IsCollapsed()) {
        // The axes are decided separately: a normal size of 200 x 100 with a collapsed size of 0 x
        // 20 gives 200 x 20.
        size.x =
            control.GetCollapsedSizeValue().x != 0 ? control.GetCollapsedSizeValue().x : size.x;
        size.y =
            control.GetCollapsedSizeValue().y != 0 ? control.GetCollapsedSizeValue().y : size.y;
    }
    return size;
}

// The quiet counterpart of CheckIndex: getters use it to answer with zeros for a foreign type,
// while the setters throw.
bool IsKnownType(std::int32_t type) noexcept {
    return type >= 0 && type < TwControlType::Count;
}

// The index is taken as a signed value so that a negative one is caught here, before std::array
// would turn it into a huge unsigned index.
template <std::size_t Count>
void CheckIndex(std::int32_t index) {
    if (index < 0 || index >= static_cast<std::int32_t>(Count)) {
        TwThrow("Index out of range.");
    }
}

// v times the factor, truncated toward zero; a product outside 32 bits (a damaged factor)
// saturates instead of overflowing.
std::int32_t Scale(std::int32_t value, double factor) noexcept {
    // Truncation makes 7 times 1.5 give 10, and -7 times 1.5 give -10.
    const double scaled = std::trunc(static_cast<double>(value) * factor);
    // True just for NaN. This has to come before the clamp, which would let NaN through to a cast
    // with undefined behaviour.
    if (!(scaled == scaled)) {
        return 0;
    }
    // Both bounds are exact as doubles, so the cast after the clamp stays within 32 bits.
    constexpr double lowest = -2147483648.0;
    constexpr double highest = 2147483647.0;
    return static_cast<std::int32_t>(std::clamp(scaled, lowest, highest));
}

const TwString& NotLoadedMessage() {
    static const TwString message("Style resources have not been loaded.");
    return message;
}

// Index 2 gives "maincolor2". LoadSettings and StoreSettings use the same key on the settings item
// and on the definition root, which is what lets a stored colour be read back.
TwString MainColorKey(int index) {
    TwString key = TwString::FromChars("maincolor");
    key.Append(Int32ToString(index));
    return key;
}

} // namespace

TwBaseStyle::TwBaseStyle() = default;

TwBaseStyle::~TwBaseStyle() = default;

// ---- the pack ----

void TwBaseStyle::LoadResources(TwStream& stream) {
    auto pack = std::make_unique<TwResourceLibrary>();
    pack->LoadFromStream(stream);
    resources = std::move(pack);
    // The entries remember their pack by address, and a new pack could land on the address of a
    // deleted one and make old images look current. Clearing also ends the life of bitmaps that
    // GetNamedImage has handed out.
    namedImages.clear();
}

void TwBaseStyle::SaveResources(TwStream& stream) {
    GetResources().SaveToStream(stream);
}

TwResourceLibrary& TwBaseStyle::GetResources() {
    if (!resources) {
        TwThrow(NotLoadedMessage());
    }
    return *resources;
}

TwMemoryStream& TwBaseStyle::GetResourceMemoryStream(const TwString& id) {
    TwResourceLibrary::Resource& resource = GetResources().GetResource(id);
    if (resource.compressed) {
        TwThrow("Attempt to attach compressed resource using memory-stream.");
    }
    // The stream belongs to the pack and is shared: asking for the same id again rewinds it under
    // anyone still reading.
    resource.stream.Seek(0, TwStream::FromStart);
    return resource.stream;
}

void TwBaseStyle::LoadStyleBitmap(TwBitmap& bitmap, const TwString& id, bool scale) {
    TwResourceLibrary& pack = GetResources();
    TwResourceLibrary::Resource* found = nullptr;
    // Searched by hand because GetResource throws for a missing id, while here a missing image
    // must lead to the placeholder. The first match wins.
    for (int index = 0; index < pack.GetResources().Count(); ++index) {
        TwResourceLibrary::Resource& resource = *pack.GetResources()[index];
        if (TwString::Compare(resource.id, id) == 0) {
            found = &resource;
            break;
        }
    }
    if (found != nullptr) {
        bitmap.LoadTGAResource(*found, true);
    } else {
        bitmap.Free();
        bitmap.Create(TwSize{1, 1}, true);
        bitmap.Fill(TwColor{});
    }
    if (!scale) {
        return;
    }
    // Factors from 1.0 up to 1.5 keep images at their stored size; the metrics still scale.
    const double low = std::min(resizeX, resizeY);
    const double high = std::max(resizeX, resizeY);
    // One factor outside the range is enough to resample both axes: 1.0 and 1.5 turn a 32 x 32
    // image into 32 x 48, while 1.25 and 1.4 leave it alone.
    if (low < 1.0 || high >= 1.5) {
        const TwSize target{Scale(bitmap.GetWidth(), resizeX), Scale(bitmap.GetHeight(), resizeY)};
        TwResizeStyleBitmap(bitmap, target);
    }
}

// ---- settings ----

void TwBaseStyle::LoadSettings(TwXMLItem& item) {
    // The values go into the loaded pack's definition, not into the tables, so colours and factors
    // in use do not change here.
    TwXMLItem& root = GetResources().GetDirectory();
    for (int index = 0; index < MainColorCount; ++index) {
        const TwString key = MainColorKey(index);
        // A colour the item lacks keeps the pack's value. The factors below differ: they are
        // written in every case, so a missing one puts 1.0 over the pack's own.
        if (const TwAttribute* attribute = item.FindAttribute(key)) {
            root.SetAttribute(key, attribute->value);
        }
    }
    for (const char* key : {"ResizeX", "ResizeY"}) {
        // A factor that is no finite number (a damaged settings file) counts as absent.
        double factor = 1.0;
        if (ParseFiniteDouble(item.GetAttribute(TwString(key), TwString("1.000000")), factor) ==
            0) {
            // Set again so that the outcome does not depend on what a failed parse left in the
            // variable.
            factor = 1.0;
        }
        root.SetAttributeDouble(TwString(key), factor);
    }
}

void TwBaseStyle::StoreSettings(TwXMLItem& item) {
    const TwXMLItem& root = GetResources().GetDirectory();
    for (int index = 0; index < MainColorCount; ++index) {
        const TwString key = MainColorKey(index);
        // Taken from the definition root and not from mainColors, so a colour changed through
        // SetMainColor alone is not what gets stored.
        item.SetAttribute(key, root.GetRequiredAttribute(key));
    }
    // The user's factors: the display's scale is the host's, not a setting.
    item.SetAttributeDouble(TwString("ResizeX"), resizeX / contentScale);
    // A factor in use of 3.0 at a content scale of 2.0 is stored as 1.5. SetContentScale keeps the
    // divisor at 1.0 or more.
    item.SetAttributeDouble(TwString("ResizeY"), resizeY / contentScale);
}

// ---- owned objects ----

TwBitmap* TwBaseStyle::GetIcon(TwStdIcon::Value icon, TwControl*, std::uint8_t) {
    CheckIndex<TwStdIcon::Count>(icon);
    return &icons[icon];
}

TwBitmap* TwBaseStyle::GetNamedImage(const TwString& name, TwControl*) {
    // Unlike the other pack look-ups this one answers null without a pack instead of throwing, so
    // callers must test the result.
    if (!resources || name.IsEmpty()) {
        return nullptr;
    }
    std::u16string key;
    // The map tells upper from lower case, while the pack search does not: two spellings of one id
    // get an entry and a bitmap each.
    for (int index = 0; index < name.GetLength(); ++index) {
        key.push_back(name[index]);
    }
    // A first request creates an entry with a null pack, which never equals the loaded one and so
    // forces the load below. Map nodes do not move, so pointers handed out survive later
    // insertions.
    NamedImage& image = namedImages[key];
    // Exact comparison of the factors is enough, as the entry holds plain copies of them. After a
    // change the image is reloaded into the same bitmap, so earlier pointers show the new picture.
    if (image.pack != resources.get() || image.resizeX != resizeX || image.resizeY != resizeY) {
        image.found = false;
        // The id is looked up here first because LoadStyleBitmap hides a missing one behind its 1
        // x 1 placeholder.
        for (int index = 0; index < resources->GetResources().Count(); ++index) {
            if (TwString::Compare(resources->GetResources()[index]->id, name) == 0) {
                image.found = true;
                break;
            }
        }
        if (image.found) {
            LoadStyleBitmap(image.bitmap, name, true);
        } else {
            image.bitmap.Free();
        }
        // Recorded last: if loading throws, the entry still looks outdated and the next request
        // tries again. A missing name is recorded too, which spares a second search.
        image.pack = resources.get();
        image.resizeX = resizeX;
        image.resizeY = resizeY;
    }
    return image.found ? &image.bitmap : nullptr;
}

TwBitmap* TwBaseStyle::GetStdBitmap(TwStdBitmap::Value bitmap, TwControl*, std::uint8_t) {
    CheckIndex<TwStdBitmap::Count>(bitmap);
    return &stdBitmaps[bitmap];
}

TwFont* TwBaseStyle::GetFont(std::int32_t font, TwControl*, std::uint8_t) {
    CheckIndex<TwStdFont::Count>(font);
    return &fonts[font].font;
}

TwCursor* TwBaseStyle::GetCursor(TwStdCursor::Value cursor, TwControl*, std::uint8_t) {
    CheckIndex<TwStdCursor::Count>(cursor);
    return &cursors[cursor];
}

TwBaseStyle::FontSlot& TwBaseStyle::GetFontSlot(TwStdFont::Value font) {
    CheckIndex<TwStdFont::Count>(font);
    return fonts[font];
}

// ---- colours ----

float TwBaseStyle::GetStateFactor(std::uint8_t drawState) const noexcept {
    // The factors multiply, so states add up: a disabled, focused control with 0.5 and 1.2 gets
    // 0.6. With the tables unfilled each factor is 0, and any state that applies makes the result
    // 0.
    float factor = 1.0f;
    if ((drawState & TwDrawStateEnabled) == 0) {
        factor *= stateAlpha.disabled;
    }
    if ((drawState & TwDrawStateFocused) != 0) {
        factor *= stateAlpha.focused;
    }
    if ((drawState & TwDrawStateHighlighted) != 0) {
        factor *= stateAlpha.highlighted;
    }
    if ((drawState & TwDrawStatePressed) != 0) {
        factor *= stateAlpha.pressed;
    }
    return factor;
}

TwColor& TwBaseStyle::GetColor(TwColor& colour, TwStdColor::Value id, TwControl* control,
                               std::uint8_t drawState) {
    CheckIndex<TwStdColor::Count>(id);
    // Works on the caller's object, so the table entry keeps its unscaled alpha; the returned
    // reference is that same object.
    colour = colors[id];
    if (control == nullptr) {
        return colour;
    }
    // An alpha of 200 times 1.5 is clamped from 300 to 255, and 101 times 0.5 becomes 50. Without
    // the clamp the cast of a value beyond 255 would be undefined.
    const float alpha =
        std::clamp(GetStateFactor(drawState) * static_cast<float>(colour.alpha), 0.0f, 255.0f);
    colour.alpha = static_cast<std::uint8_t>(alpha);
    // Text to dark follow the inversion: the prepared flag and the control's own wish cancel.
    if (id <= TwStdColor::Dark &&
        control->GetFlags().IsStyleFlag() != control->GetFlags().IsInvertColors()) {
        std::uint8_t hue = 0;
        std::uint8_t saturation = 0;
        std::uint8_t value = 0;
        colour.ToHSV(hue, saturation, value);
        // Hue and saturation stay and the brightness is mirrored: a value of 40 becomes 215, so
        // dark text turns light.
        colour.FromHSV(hue, saturation, static_cast<std::uint8_t>(255 - value));
    }
    return colour;
}

void TwBaseStyle::SetColor(TwStdColor::Value id, TwColor colour) {
    CheckIndex<TwStdColor::Count>(id);
    colors[id] = colour;
}

TwColor TwBaseStyle::GetMainColor(int index) const {
    CheckIndex<MainColorCount>(index);
    return mainColors[index];
}

TwColor* TwBaseStyle::GetMainColorCell(int index) {
    CheckIndex<MainColorCount>(index);
    // Writes through this pointer change the table directly, without passing SetMainColor. It
    // points into the style and must not outlive it.
    return &mainColors[static_cast<std::size_t>(index)];
}

void TwBaseStyle::SetMainColor(int index, TwColor colour) {
    CheckIndex<MainColorCount>(index);
    mainColors[index] = colour;
}

// ---- metrics and per-type tables ----

std::int32_t TwBaseStyle::GetSize(TwStyleSize id) {
    return id >= 0 && id < TwStyleSizeCount ? sizes[id] : 0;
}

void TwBaseStyle::SetSize(TwStyleSize id, std::int32_t value) {
    CheckIndex<TwStyleSizeCount>(id);
    sizes[id] = value;
}

std::uint8_t TwBaseStyle::GetTextShadowAlpha(TwControl* control) {
    // Without a control there is no type to look up, so the interface's own answer is used.
    if (control == nullptr) {
        return TwStyle::GetTextShadowAlpha(control);
    }
    return GetContentRendering(control->GetControlType()).textShadowAlpha;
}

// ScaleX and ScaleY follow at once and named images at their next request; icons and standard
// bitmaps are not touched here.
void TwBaseStyle::SetResizeFactors(double horizontal, double vertical) noexcept {
    resizeX = horizontal;
    resizeY = vertical;
}

void TwBaseStyle::SetContentScale(double factor) noexcept {
    // NaN already fails the comparison; isfinite is needed to keep infinity out. The result is at
    // least 1.0, which the division in StoreSettings depends on.
    contentScale = std::isfinite(factor) && factor > 1.0 ? factor : 1.0;
}

TwSize TwBaseStyle::GetTypeDefaultSize(std::int32_t type) const noexcept {
    return IsKnownType(type) ? defaultSizes[type] : TwSize{};
}

void TwBaseStyle::SetTypeDefaultSize(std::int32_t type, TwSize size) {
    CheckIndex<TwControlType::Count>(type);
    defaultSizes[type] = size;
}

TwSize TwBaseStyle::GetTypeMinimalSize(std::int32_t type) const noexcept {
    return IsKnownType(type) ? minimalSizes[type] : TwSize{};
}

void TwBaseStyle::SetTypeMinimalSize(std::int32_t type, TwSize size) {
    CheckIndex<TwControlType::Count>(type);
    minimalSizes[type] = size;
}

// The -1 for an unknown type is not the same as an unfilled entry: that one holds 0, which
// PrepareControl takes as a firm "not inverted" and stops at.
TwBaseStyle::ContentRendering TwBaseStyle::GetContentRendering(std::int32_t type) const noexcept {
    // An unknown type neither shadows its text nor decides the inversion.
    return IsKnownType(type) ? contentRendering[type] : ContentRendering{-1, 0};
}

void TwBaseStyle::SetContentRendering(std::int32_t type, ContentRendering rendering) {
    CheckIndex<TwControlType::Count>(type);
    contentRendering[type] = rendering;
}

std::int32_t TwBaseStyle::ScaleX(std::int32_t value) {
    return Scale(value, resizeX);
}

std::int32_t TwBaseStyle::ScaleY(std::int32_t value) {
    return Scale(value, resizeY);
}

// ---- geometry ----

void TwBaseStyle::GetControlBorder(TwControl& control, bool inner, std::int32_t& borderX,
                                   std::int32_t& borderY) {
    const ControlView view = View(control);
    // The thin border wins over the type and is the same for inner and outer, so inner has no
    // effect for such a control.
    if (view.thinBorder) {
        borderX = sizes[TwStyleSizeWindowBorderSizeX];
        borderY = sizes[TwStyleSizeWindowBorderSizeY];
        return;
    }
    // The type is passed on unchecked, so an implementation of GetBorderSizes can receive a value
    // outside the enumeration.
    GetBorderSizes(static_cast<TwControlType::Value>(view.type), inner, borderX, borderY);
}

// The caption height replaces the top edge and is not added to it: with a border of 4 and a
// caption of 22, top becomes 22. Callers therefore set the border rectangle first.
void TwBaseStyle::AdjustForCaption(TwControl& control, TwRect& rect) {
    const ControlView view = View(control);
    if (view.captionType != TwCaptionType::NoCaption) {
        rect.top = GetCaptionHeight(static_cast<TwControlType::Value>(view.type), view.captionType,
                                    view.thinBorder);
    }
}

// Adds the outer border on both sides, so 100 with a border of 4 becomes 108. A caption is not
// counted, unlike in GetOuterSize.
std::int32_t TwBaseStyle::InnerToOuter(TwControl& control, bool vertical, std::int32_t size) {
    std::int32_t borderX = 0;
    std::int32_t borderY = 0;
    GetControlBorder(control, false, borderX, borderY);
    return size + 2 * (vertical ? borderY : borderX);
}

// The reverse of InnerToOuter: 108 with a border of 4 gives 100. The result is not clamped, so a
// size of 6 gives -2.
std::int32_t TwBaseStyle::OuterToInner(TwControl& control, bool vertical, std::int32_t size) {
    std::int32_t borderX = 0;
    std::int32_t borderY = 0;
    GetControlBorder(control, false, borderX, borderY);
    return size - 2 * (vertical ? borderY : borderX);
}

void TwBaseStyle::ComputeClientRects(TwControl& control, TwRect& clientRect, TwRect& layoutArea) {
    const TwPoint size = EffectiveSize(control);
    std::int32_t borderX = 0;
    std::int32_t borderY = 0;
    GetControlBorder(control, false, borderX, borderY);
    // Right and bottom are the last pixels inside: a 100 x 50 control with a border of 4 gets 4,
    // 4, 95, 45, which is 92 pixels wide.
    clientRect = TwRect{borderX, borderY, size.x - 1 - borderX, size.y - 1 - borderY};
    AdjustForCaption(control, clientRect);
    // Reuses the border variables for the inner border, so the client rectangle has to be complete
    // before this call.
    GetControlBorder(control, true, borderX, borderY);
    layoutArea = TwRect{borderX, borderY, size.x - 1 - borderX, size.y - 1 - borderY};
    AdjustForCaption(control, layoutArea);
}

bool TwBaseStyle::IsPointInside(TwControl& control, std::int32_t x, std::int32_t y) {
    const TwRect& visible = control.GetVisibleRect();
    // All four edges belong to the rectangle, in line with the inclusive right and bottom of
    // ComputeClientRects.
    return visible.left <= x && x <= visible.right && visible.top <= y && y <= visible.bottom;
}

// Just y decides, and a negative y counts as inside. Without a caption the top inner border serves
// as one: with a height of 4, y from 0 to 3 is in it.
bool TwBaseStyle::IsInCaption(TwControl& control, std::int32_t, std::int32_t y) {
    const ControlView view = View(control);
    const auto type = static_cast<TwControlType::Value>(view.type);
    if (view.captionType != TwCaptionType::NoCaption) {
        return y < GetCaptionHeight(type, view.captionType, false);
    }
    std::int32_t borderX = 0;
    std::int32_t borderY = 0;
    GetBorderSizes(type, true, borderX, borderY);
    return y < borderY;
}

void TwBaseStyle::GetMinimalInnerSize(TwControl& control, std::int32_t& width,
                                      std::int32_t& height) {
    const std::int32_t type = control.GetControlType();
    if (!IsKnownType(type)) {
        width = 0;
        height = 0;
        return;
    }
    std::int32_t borderX = 0;
    std::int32_t borderY = 0;
    GetControlBorder(control, false, borderX, borderY);
    // The table holds outer sizes, so both borders come off: a minimal width of 60 with a border
    // of 4 leaves 52.
    width = minimalSizes[type].width - 2 * borderX;
    height = minimalSizes[type].height - 2 * borderY;
}

void TwBaseStyle::GetDefaultSize(TwControl& control, std::int32_t& width, std::int32_t& height) {
    const std::int32_t type = control.GetControlType();
    if (!IsKnownType(type)) {
        width = 0;
        height = 0;
        return;
    }
    // The minimal size is a floor for each axis: a default of 80 x 10 with a minimum of 40 x 20
    // gives 80 x 20.
    width = std::max(defaultSizes[type].width, minimalSizes[type].width);
    height = std::max(defaultSizes[type].height, minimalSizes[type].height);
}

void TwBaseStyle::GetCollapsedSize(TwControl& control, std::int32_t& width, std::int32_t& height) {
    const ControlView view = View(control);
    const auto type = static_cast<TwControlType::Value>(view.type);
    // EffectiveSize reads a collapsed dimension of 0 as "keep the normal one", so 0 here stands
    // for an unchanged width.
    width = 0;
    if (view.captionType != TwCaptionType::NoCaption) {
        height = GetCaptionHeight(type, view.captionType, view.thinBorder);
        return;
    }
    std::int32_t borderX = 0;
    std::int32_t borderY = 0;
    GetBorderSizes(type, true, borderX, borderY);
    // With no caption to show, just the top and bottom inner borders remain.
    height = 2 * borderY;
}

void TwBaseStyle::GetOuterSize(TwControl& control, std::int32_t innerWidth,
                               std::int32_t innerHeight, std::int32_t& width, std::int32_t& height,
                               bool innerBorder) {
    const ControlView view = View(control);
    std::int32_t borderX = 0;
    std::int32_t borderY = 0;
    GetControlBorder(control, innerBorder, borderX, borderY);
    width = innerWidth + 2 * borderX;
    // The caption takes the place of the top border, as in AdjustForCaption. An inner size of 100
    // x 60 with a border of 4 gives 108 x 86 with a caption of 22, and 108 x 68 without one.
    if (view.captionType != TwCaptionType::NoCaption) {
        height = innerHeight +
                 GetCaptionHeight(static_cast<TwControlType::Value>(view.type), view.captionType,
                                  view.thinBorder) +
                 borderY;
    } else {
        height = innerHeight + 2 * borderY;
    }
}

void TwBaseStyle::PrepareControl(TwControl& control) {
    // The walk starts at the control itself, and the first type with a firm 0 or 1 decides. The
    // answer is stored on this control alone, for GetColor to compare with invertColors, so a new
    // parent or new tables show after another call.
    for (TwControl* walk = &control; walk != nullptr; walk = walk->GetParent()) {
        const std::int8_t inversion = GetContentRendering(walk->GetControlType()).inversion;
        if (inversion == 0 || inversion == 1) {
            control.GetFlags().SetStyleFlag(inversion == 1);
            return;
        }
    }
    // Nobody up to the root decided, so the control counts as not inverted.
    control.GetFlags().SetStyleFlag(false);
}

std::int32_t TwBaseStyle::PreviewEvent(TwControl&, const TwSystemEvent&) {
    return 0;
}

// PrepareControl keeps its result on the control and nothing in the style, so there is nothing to
// give back.
void TwBaseStyle::ReleaseControl(TwControl&) {}
