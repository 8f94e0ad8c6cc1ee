// Reading the root-level parts of a style definition into a base style.
#include "styles/definition/base_style_reader.h"

#include "foundation/core/exception.h"
#include "foundation/core/report.h"
#include "foundation/format/format.h"
#include "streams/memory_stream.h"
#include "styles/base/base_style.h"
#include "styles/base/image_filters.h"
#include "styles/definition/definition_values.h"
#include "xml/resource_library.h"
#include "xml/values/name_table_gui.h"
#include "xml/xml_item.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace {

// Fallback of the per-type control sizes, in design units.
constexpr std::int32_t DefaultControlSize = 12;
// Glyph height of a font child without "height", before its size factor.
constexpr double DefaultFontHeight = 12.0;
// A "large4" slot without its own element is "large3" this many times larger.
constexpr double Large4SizeFactor = 3.0;
// Each refused font size is retried at this fraction of the height ...
constexpr float FontRetryFactor = 0.9f;
// ... at most this many times (0.9^64 takes a height of 100 below 1).
constexpr int MaxFontSizeAttempts = 64;
// Minimal alpha of a cursor entry without "minalpha".
constexpr std::int32_t DefaultCursorMinAlpha = 50;

// Attribute names of the style sizes in TwStyleSize order, with the factor each is scaled by.
enum class Scaling { None, Horizontal, Vertical };
struct StyleSizeKey {
    const char* name;
    Scaling scaling;
};
constexpr std::array<StyleSizeKey, TwStyleSizeCount> StyleSizeKeys = {{
    {"deflayoutspace", Scaling::None},
    {"scrollerlayoutspace", Scaling::None},
    {"xspaceintwcontent", Scaling::Horizontal},
    {"yspaceintwcontent", Scaling::Vertical},
    {"xborderintwcontent", Scaling::Horizontal},
    {"yborderintwcontent", Scaling::Vertical},
    // The list and tree scale their item heights themselves (an "itemheight" given in a
    // description is in design units too), so their defaults stay in design units here.
    {"defaultlistboxitemheight", Scaling::None},
    {"listboxitemcheckboxsize", Scaling::Horizontal},
    {"defaulttreeitemheight", Scaling::None},
    {"treeitemcheckboxsize", Scaling::Horizontal},
    {"alphaenabled", Scaling::None},
    {"alphadisabled", Scaling::None},
    {"tabsetleftsize", Scaling::None},
    {"tabsetrightsize", Scaling::None},
    {"tabsetoverlapsize", Scaling::None},
    {"menubarleftsize", Scaling::None},
    {"menubarrightsize", Scaling::None},
    {"menubaroverlapsize", Scaling::None},
    {"checkboxiconsize", Scaling::Horizontal},
    {"maxstdiconsizex", Scaling::Horizontal},
    {"maxstdiconsizey", Scaling::Vertical},
    {"maxstdbitmapsizex", Scaling::Horizontal},
    {"maxstdbitmapsizey", Scaling::Vertical},
    {"hsplittersize", Scaling::Vertical},
    {"vsplittersize", Scaling::Horizontal},
    {"windowbordersizex", Scaling::Horizontal},
    {"windowbordersizey", Scaling::Vertical},
}};

std::string Narrow(const TwString& text) {
    return text.ToChars(true).GetChars();
}

std::int32_t ReadNamedInt(const TwXMLItem& item, const TwString& name, std::int32_t fallback) {
    return TwReadDefinitionInt(item, Narrow(name).c_str(), fallback);
}

void ReadMainColors(TwBaseStyle& style, const TwXMLItem& root) {
    static constexpr const char* keys[] = {"maincolor0", "maincolor1", "maincolor2", "maincolor3"};
    for (int index = 0; index < TwBaseStyle::MainColorCount; ++index) {
        style.SetMainColor(index,
                           TwReadDefinitionColor(root, keys[index], TwColor{255, 255, 255, 255}));
    }
}

void ReadControlSizes(TwBaseStyle& style, const TwXMLItem& root) {
    const TwXMLItem& defaults = *root.GetRequiredSubItem(TwString("defaultcontrolsizes"));
    const TwXMLItem& minimals = *root.GetRequiredSubItem(TwString("minimalcontrolsizes"));
    for (int type = TwControlType::Empty; type <= TwControlType::Window; ++type) {
        style.SetTypeDefaultSize(type, TwSize{});
        style.SetTypeMinimalSize(type, TwSize{});
    }
    const std::int32_t defaultX = TwReadDefinitionInt(defaults, "x", DefaultControlSize);
    const std::int32_t defaultY = TwReadDefinitionInt(defaults, "y", DefaultControlSize);
    const std::int32_t minimalX = TwReadDefinitionInt(minimals, "x", DefaultControlSize);
    const std::int32_t minimalY = TwReadDefinitionInt(minimals, "y", DefaultControlSize);
    for (int type = TwControlType::Panel; type < TwControlType::Count; ++type) {
        const TwString name = TwControlType::GetName(type);
        const TwString keyX = name.Concat(TwString("x"));
        const TwString keyY = name.Concat(TwString("y"));
        const TwSize minimal{ReadNamedInt(minimals, keyX, defaultX),
                             ReadNamedInt(minimals, keyY, defaultY)};
        const std::int32_t width = ReadNamedInt(defaults, keyX, std::max(minimalX, minimal.width));
        const std::int32_t height =
            ReadNamedInt(defaults, keyY, std::max(minimalY, minimal.height));
        style.SetTypeMinimalSize(type, minimal);
        style.SetTypeDefaultSize(type,
                                 TwSize{TwScaleDefinitionValue(width, style.GetResizeFactorX()),
                                        TwScaleDefinitionValue(height, style.GetResizeFactorY())});
    }
}

void ReadStyleSizes(TwBaseStyle& style, const TwXMLItem& root) {
    std::array<std::int32_t, TwStyleSizeCount> sizes{};
    for (std::size_t index = 0; index < sizes.size(); ++index) {
        sizes[index] = TwReadDefinitionInt(root, StyleSizeKeys[index].name, 0);
    }
    // A check box is at least as wide as its icon, scaled as the box's width is.
    const std::int32_t iconSize =
        TwScaleDefinitionValue(sizes[TwStyleSizeCheckBoxIconSize], style.GetResizeFactorX());
    for (bool minimal : {false, true}) {
        TwSize size = minimal ? style.GetTypeMinimalSize(TwControlType::CheckBox)
                              : style.GetTypeDefaultSize(TwControlType::CheckBox);
        size.width = std::max(size.width, iconSize);
        size.height = std::max(size.height, 0);
        if (minimal) {
            style.SetTypeMinimalSize(TwControlType::CheckBox, size);
        } else {
            style.SetTypeDefaultSize(TwControlType::CheckBox, size);
        }
    }
    for (std::size_t index = 0; index < sizes.size(); ++index) {
        std::int32_t value = sizes[index];
        if (StyleSizeKeys[index].scaling == Scaling::Horizontal) {
            value = TwScaleDefinitionValue(value, style.GetResizeFactorX());
        } else if (StyleSizeKeys[index].scaling == Scaling::Vertical) {
            value = TwScaleDefinitionValue(value, style.GetResizeFactorY());
        }
        style.SetSize(static_cast<TwStyleSize>(index), value);
    }
}

void ReadIconsAndBitmaps(TwBaseStyle& style, const TwXMLItem& root) {
    const bool invertIcons = TwReadDefinitionInt(root, "inverticons", 0) != 0;
    for (int icon = 0; icon < TwStdIcon::Count; ++icon) {
        TwBitmap& bitmap = *style.GetIcon(static_cast<TwStdIcon::Value>(icon), nullptr, 0);
        style.LoadStyleBitmap(bitmap, TwString("icon").Concat(TwStdIcon::GetName(icon)), true);
        if (invertIcons) {
            TwInvertColors(bitmap);
        }
    }
    const bool invertBitmaps = TwReadDefinitionInt(root, "invertbitmaps", 0) != 0;
    for (int id = 0; id < TwStdBitmap::Count; ++id) {
        TwBitmap& bitmap = *style.GetStdBitmap(static_cast<TwStdBitmap::Value>(id), nullptr, 0);
        style.LoadStyleBitmap(bitmap, TwString("bitmap").Concat(TwStdBitmap::GetName(id)), true);
        if (invertBitmaps) {
            TwInvertColors(bitmap);
        }
    }
}

// Opens the first face child that names an installed font; false when none did.
bool OpenFace(TwFont& font, const TwXMLItem& element, double factor, const TwBaseStyle& style,
              float& height, float& width) {
    const TwString faceName("face");
    for (const TwXMLItem* face : element.GetSubItems()) {
        if (TwString::Compare(face->name, faceName) != 0) {
            continue;
        }
        const TwString name = face->GetAttribute(TwString("name"));
        if (name.IsEmpty()) {
            continue;
        }
        const bool italic = TwReadDefinitionInt(*face, "italic", 0) != 0;
        const bool bold = TwReadDefinitionInt(*face, "bold", 0) != 0;
        try {
            font.Open(name, bold, italic, true);
        } catch (const TwException&) {
            continue;
        }
        // A face's own size is scaled like the font child's; without one the child's size,
        // already scaled, stands.
        if (face->FindAttribute(TwString("height")) != nullptr) {
            height = static_cast<float>(TwReadDefinitionReal(*face, "height", 0.0) * factor *
                                        style.GetResizeFactorY());
        }
        if (face->FindAttribute(TwString("width")) != nullptr) {
            width = static_cast<float>(TwReadDefinitionReal(*face, "width", 0.0) * factor *
                                       style.GetResizeFactorX());
        }
        return true;
    }
    return false;
}

// Sets the pixel size, shrinking the height by a tenth for every size the font refuses.
void SetFontSize(TwFont& font, float height, float width, const TwString& slotName) {
    for (int attempt = 0; attempt < MaxFontSizeAttempts; ++attempt) {
        if (height < 1.0f && width < 1.0f) {
            return;
        }
        try {
            font.SetCharSize(-static_cast<double>(height), -static_cast<double>(width));
            return;
        } catch (const TwException&) {
            height *= FontRetryFactor;
        }
    }
    TwThrow(TwFormat::Format(TranslateText("Style font {0} accepts no size."), slotName));
}

void ReadFonts(TwBaseStyle& style, TwXMLItem& root) {
    const TwXMLItem& fonts = *root.GetRequiredSubItem(TwString("fonts"));
    for (int slot = 0; slot < TwStdFont::Count; ++slot) {
        double factor = 1.0;
        const TwXMLItem* element = nullptr;
        if (slot == TwStdFont::Large4) {
            element = fonts.FindSubItem(TwStdFont::GetName(slot));
            if (element == nullptr) {
                factor = Large4SizeFactor;
                element = fonts.GetRequiredSubItem(TwStdFont::GetName(TwStdFont::Large3));
            }
        } else {
            element = fonts.GetRequiredSubItem(TwStdFont::GetName(slot));
        }
        TwBaseStyle::FontSlot& fontSlot = style.GetFontSlot(static_cast<TwStdFont::Value>(slot));
        TwFont& font = fontSlot.font;
        float height = static_cast<float>(
            TwReadDefinitionReal(*element, "height", DefaultFontHeight * factor) * factor *
            style.GetResizeFactorY());
        float width = static_cast<float>(TwReadDefinitionReal(*element, "width", 0.0) * factor *
                                         style.GetResizeFactorX());
        if (!OpenFace(font, *element, factor, style, height, width)) {
            TwMemoryStream& stream =
                style.GetResourceMemoryStream(element->GetRequiredAttribute(TwString("id")));
            font.LoadFromMemory(stream.GetData(), static_cast<std::int32_t>(stream.GetSize()));
            font.SetSyntheticStyle(TwReadDefinitionInt(*element, "bold", 0) != 0,
                                   TwReadDefinitionInt(*element, "italic", 0) != 0);
        }
        SetFontSize(font, height, width, TwStdFont::GetName(slot));
        fontSlot.extraSpacing = TwReadDefinitionInt(*element, "spacebetweenchars", 0);
        font.SetExtraSpacing(fontSlot.extraSpacing);
    }
}

void ReadCursors(TwBaseStyle& style) {
    TwResourceLibrary& pack = style.GetResources();
    for (int id = 0; id < TwStdCursor::Count; ++id) {
        TwResourceLibrary::Resource& resource =
            pack.GetResource(TwString("cursor").Concat(TwStdCursor::GetName(id)));
        TwXMLItem empty;
        const TwXMLItem& entry = resource.element != nullptr ? *resource.element : empty;
        const std::int32_t hotX = TwReadDefinitionInt(entry, "hotx", 0);
        const std::int32_t hotY = TwReadDefinitionInt(entry, "hoty", 0);
        const std::int32_t minAlpha = TwReadDefinitionInt(entry, "minalpha", DefaultCursorMinAlpha);
        TwBitmap image;
        image.LoadTGAResource(resource, true);
        TwCursor& cursor = *style.GetCursor(static_cast<TwStdCursor::Value>(id), nullptr, 0);
        cursor.Reset();
        cursor.Create(image,
                      TwPoint{static_cast<std::int16_t>(hotX), static_cast<std::int16_t>(hotY)},
                      static_cast<std::uint8_t>(minAlpha));
    }
}

void ReadColors(TwBaseStyle& style, TwXMLItem& root) {
    const TwXMLItem& colors = *root.GetOrAddSubItem(TwString("colors"));
    for (int id = 0; id < TwStdColor::Count; ++id) {
        style.SetColor(static_cast<TwStdColor::Value>(id),
                       TwReadRequiredColor(colors, Narrow(TwStdColor::GetName(id)).c_str()));
    }
    TwBaseStyle::StateAlphaFactors factors;
    factors.disabled = static_cast<float>(TwReadDefinitionReal(colors, "disabledalpha", 1.0));
    factors.focused = static_cast<float>(TwReadDefinitionReal(colors, "focusedalpha", 1.0));
    factors.highlighted = static_cast<float>(TwReadDefinitionReal(colors, "highlightedalpha", 1.0));
    factors.pressed = static_cast<float>(TwReadDefinitionReal(colors, "clickedalpha", 1.0));
    style.SetStateAlphaFactors(factors);
}

void ReadContentRendering(TwBaseStyle& style, TwXMLItem& root) {
    TwXMLItem& rendering = *root.GetOrAddSubItem(TwString("contentrendering"));
    for (int type = 0; type < TwControlType::Count; ++type) {
        const TwXMLItem& entry = *rendering.GetOrAddSubItem(TwControlType::GetName(type));
        TwBaseStyle::ContentRendering value;
        value.inversion = static_cast<std::int8_t>(TwReadDefinitionInt(entry, "invert", -1));
        value.textShadowAlpha =
            static_cast<std::uint8_t>(TwReadDefinitionInt(entry, "textshadowalpha", 100));
        style.SetContentRendering(type, value);
    }
}

} // namespace

void TwBaseStyle::Initialize(TwWindows* owner) {
    TwStyle::Initialize(owner);
    if (!HasResources()) {
        LoadDefaultResources();
    }
    TwReadBaseStyleDefinition(*this);
}

void TwBaseStyle::LoadDefaultResources() {
    TwThrow("Style resources have not been loaded.");
}

void TwReadBaseStyleDefinition(TwBaseStyle& style) {
    TwXMLItem& root = style.GetResources().GetDirectory();
    ReadMainColors(style, root);
    style.SetIconColor(TwReadRequiredColor(root, "iconcolor"));
    style.SetResizeFactors(TwReadDefinitionReal(root, "ResizeX", 1.0) * style.GetContentScale(),
                           TwReadDefinitionReal(root, "ResizeY", 1.0) * style.GetContentScale());
    ReadControlSizes(style, root);
    ReadStyleSizes(style, root);
    ReadIconsAndBitmaps(style, root);
    ReadFonts(style, root);
    ReadCursors(style);
    ReadColors(style, root);
    ReadContentRendering(style, root);
}
