// The built style pack: its definition, every image and font it names, and readable text colours.
#include "styles/base/image_filters.h"
#include "windows/bitmap.h"
#include "xml/resource_library.h"
#include "xml/values/name_table_gui.h"
#include "xml/xml_item.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <set>
#include <string>

namespace {

// The character buffer is held in a named local so that the pointer from GetChars stays valid
// until the returned string has copied the text.
std::string ToStd(const TwString& text) {
    const TwCharBuffer chars = text.ToChars(true);
    return chars.GetChars();
}

// Eight hexadecimal digits red, green, blue, alpha (the definition's colour form).
TwColor ParseColour(const std::string& text) {
    // TwColor is filled in the order blue, green, red, alpha, so the shifts run 8, 16, 24, 0.
    // "102030FF" becomes blue 0x30, green 0x20, red 0x10, alpha 0xFF. All eight digits are needed:
    // a shorter text would shift the channels, as "ABCDEF" would give red 0 and alpha 0xEF.
    const auto value = static_cast<std::uint32_t>(std::strtoul(text.c_str(), nullptr, 16));
    return TwColor{static_cast<std::uint8_t>(value >> 8), static_cast<std::uint8_t>(value >> 16),
                   static_cast<std::uint8_t>(value >> 24), static_cast<std::uint8_t>(value)};
}

// Relative luminance of an sRGB colour, as contrast ratios use it.
double Luminance(TwColor colour) {
    // Undoes the sRGB transfer curve: channel values up to 10 (10 / 255 = 0.0392) take the
    // straight part, values from 11 up the power curve.
    auto linear = [](std::uint8_t channel) {
        const double c = channel / 255.0;
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    // The weights add up to 1, so white gives 1 and black 0. Alpha is ignored, which is why the
    // contrast test also checks that surfaces are opaque.
    return 0.2126 * linear(colour.red) + 0.7152 * linear(colour.green) +
           0.0722 * linear(colour.blue);
}

// The lighter colour goes on top whatever the argument order, so text and surface can be swapped.
// The result runs from 1 for equal luminances to 1.05 / 0.05 = 21 for black on white; the added
// 0.05 also keeps black from dividing by zero.
double ContrastRatio(TwColor a, TwColor b) {
    const double la = Luminance(a);
    const double lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// Every element the textured style reads; "radiobutton", "rotator" and "knob" are optional
// there, but the project's pack gives them all.
const char* const elements[] = {"defaultcontrolsizes",
                                "minimalcontrolsizes",
                                "colors",
                                "contentrendering",
                                "fonts",
                                "window",
                                "panel",
                                "control",
                                "edit",
                                "menu",
                                "button",
                                "captionbutton",
                                "checkbox",
                                "radiobutton",
                                "tracker",
                                "progressbar",
                                "rotator",
                                "knob",
                                "hscrollbar",
                                "vscrollbar",
                                "tabset",
                                "menubar",
                                "controlcheckbox",
                                "listcontrol",
                                "treecontrol",
                                "splitter"};

// Loads the built pack afresh for each test, as the framework makes a new fixture object every
// time. The root pointer refers to the library's own directory, so it is taken after loading and
// must not be used once the library is gone.
class TwStylePackTest : public testing::Test {
protected:
    void SetUp() override {
        library.LoadFromFile(TW_STYLE_PACK_FILE);
        root = &library.GetDirectory();
    }

    // The first texture element ("image" with an "id") of the id.
    const TwXMLItem* FindTexture(const TwXMLItem& item, const std::string& id) const {
        // The element name is tested as well as the id, because font entries carry an id too.
        if (ToStd(item.GetName()) == "image" && ToStd(item.GetAttribute("id")) == id) {
            return &item;
        }
        // Depth first, in document order. When several image elements share an id, the first one
        // found decides which parents Inherited reads the tints from.
        for (int i = 0; i < item.GetSubItemCount(); ++i) {
            if (const TwXMLItem* found = FindTexture(*item.GetSubItem(i), id)) {
                return found;
            }
        }
        return nullptr;
    }

    // Adds to the set without clearing it, and the set drops ids that several textures share.
    // Image elements without an id attribute are passed over, though their children are still
    // visited.
    void CollectTextureIds(const TwXMLItem& item, std::set<std::string>& ids) const {
        if (ToStd(item.GetName()) == "image" && item.FindAttribute("id") != nullptr) {
            ids.insert(ToStd(item.GetAttribute("id")));
        }
        for (int i = 0; i < item.GetSubItemCount(); ++i) {
            CollectTextureIds(*item.GetSubItem(i), ids);
        }
    }

    // A part parameter as the style reads it: the texture's own value, else its state image's,
    // else its state image set's.
    static std::string Inherited(const TwXMLItem* texture, const std::string& name,
                                 const std::string& fallback) {
        const TwString key = TwString::FromChars(name.c_str());
        const TwXMLItem* item = texture;
        // Looks at the item, its parent and its grandparent, and stops early at the top of the
        // tree. Presence decides, not the value: a "0" on the texture hides a "100" on its state
        // image set.
        for (int level = 0; level < 3 && item != nullptr; ++level, item = item->GetParent()) {
            if (item->FindAttribute(key) != nullptr) {
                return ToStd(item->GetAttribute(key));
            }
        }
        return fallback;
    }

    // The texture's centre pixel after the filters and tints the style applies to it.
    TwColor FilteredCentre(const std::string& id) {
        const TwXMLItem* texture = FindTexture(*root, id);
        if (texture == nullptr) {
            // ADD_FAILURE lets the function go on to return a value; the ASSERT macros can't be
            // used here because they return nothing.
            ADD_FAILURE() << "no texture " << id;
            return TwColor{};
        }
        TwBitmap bitmap;
        bitmap.LoadTGAResource(library.GetResource(TwString::FromChars(id.c_str())), false);
        TwMainColorTints tints;
        TwMainColors mains{};
        // Main colours come from the root element and fall back to opaque white, while the tint
        // amounts are looked up from the texture upwards and fall back to 0. Amounts are cut to 8
        // bits, so 300 would act as 44.
        for (int i = 0; i < 4; ++i) {
            const std::string index = std::to_string(i);
            mains[i] = ParseColour(ToStd(root->GetAttribute(
                TwString::FromChars(("maincolor" + index).c_str()), "FFFFFFFF")));
            tints.amounts[i] = static_cast<std::uint8_t>(
                std::atoi(Inherited(texture, "changecolortomain" + index, "0").c_str()));
        }
        // Unlike the tint amounts, this setting counts as 1 when no level gives it.
        tints.withSaturation = static_cast<std::uint8_t>(
            std::atoi(Inherited(texture, "colorizewithsaturation", "1").c_str()));
        (void)TwFilterTexture(bitmap, {}, tints, mains, nullptr);
        // One pixel stands for the whole surface, so borders and corners are not judged. Integer
        // division keeps it inside the image: (2, 2) for 4 x 4, (0, 0) for 1 x 1.
        return bitmap.At(bitmap.GetWidth() / 2, bitmap.GetHeight() / 2);
    }

    TwResourceLibrary library;
    TwXMLItem* root = nullptr;
};

} // namespace

TEST_F(TwStylePackTest, DefinitionHoldsEveryElement) {
    EXPECT_EQ(ToStd(root->GetName()), "twstyle");
    // EXPECT rather than ASSERT, so one run lists all missing elements.
    for (const char* element : elements) {
        EXPECT_NE(root->FindSubItem(element), nullptr) << element;
    }
    EXPECT_NE(root->FindAttribute("iconcolor"), nullptr);
    const TwXMLItem* fonts = root->GetRequiredSubItem("fonts");
    for (const char* slot :
         {"normal", "bold", "italic", "small", "large1", "large2", "large3", "large4"}) {
        // "large4" is demanded here although the reader can derive it from "large3".
        EXPECT_NE(fonts->FindSubItem(slot), nullptr) << slot;
    }
}

TEST_F(TwStylePackTest, EveryNamedImageLoads) {
    std::set<std::string> ids;
    CollectTextureIds(*root, ids);
    // These attributes hold resource ids directly, so the walk over the image elements doesn't
    // find them.
    const TwXMLItem* checkIcons = root->GetRequiredSubItem("controlcheckbox");
    for (const char* key : {"iconon", "iconoff", "icongrayed"}) {
        ids.insert(ToStd(checkIcons->GetRequiredAttribute(key)));
    }
    for (int icon = 0; icon < TwStdIcon::Count; ++icon) {
        ids.insert("icon" + ToStd(TwStdIcon::GetName(icon)));
    }
    for (int bitmap = 0; bitmap < TwStdBitmap::Count; ++bitmap) {
        ids.insert("bitmap" + ToStd(TwStdBitmap::GetName(bitmap)));
    }
    // The loop above follows Count by itself; the fixed number makes a change to the icon table
    // fail here.
    EXPECT_EQ(TwStdIcon::Count, 53);
    // The images plug-ins ask for by name.
    ids.insert("eqeqpoint");
    for (const std::string& id : ids) {
        TwBitmap image;
        ASSERT_NO_THROW(
            image.LoadTGAResource(library.GetResource(TwString::FromChars(id.c_str())), false))
            << id;
        EXPECT_GE(image.GetWidth(), 1) << id;
        EXPECT_GE(image.GetHeight(), 1) << id;
    }
}

TEST_F(TwStylePackTest, CursorsCarryHotSpotsInsideTheirImages) {
    for (int cursor = 0; cursor < TwStdCursor::Count; ++cursor) {
        const std::string id = "cursor" + ToStd(TwStdCursor::GetName(cursor));
        TwResourceLibrary::Resource& resource =
            library.GetResource(TwString::FromChars(id.c_str()));
        TwBitmap image;
        image.LoadTGAResource(resource, false);
        // The fallback of -1 makes a missing hot spot fail the range checks below, where 0 would
        // pass. Valid positions end one short of the size: 0 to 31 in an image 32 wide.
        const int hotX = std::atoi(ToStd(resource.element->GetAttribute("hotx", "-1")).c_str());
        const int hotY = std::atoi(ToStd(resource.element->GetAttribute("hoty", "-1")).c_str());
        EXPECT_TRUE(hotX >= 0 && hotX < image.GetWidth()) << id;
        EXPECT_TRUE(hotY >= 0 && hotY < image.GetHeight()) << id;
        // Reading a style works without this attribute, using a threshold of 50, so its absence
        // would show up nowhere but here.
        EXPECT_NE(resource.element->FindAttribute("minalpha"), nullptr) << id;
    }
}

TEST_F(TwStylePackTest, FontsAreEmbeddedUncompressedTrueType) {
    const TwXMLItem* fonts = root->GetRequiredSubItem("fonts");
    for (int i = 0; i < fonts->GetSubItemCount(); ++i) {
        const TwXMLItem* font = fonts->GetSubItem(i);
        TwResourceLibrary::Resource& resource =
            library.GetResource(font->GetRequiredAttribute("id"));
        EXPECT_FALSE(resource.compressed) << ToStd(font->GetName());
        std::uint8_t magic[4] = {};
        resource.stream.Seek(0, TwStream::FromStart);
        // Fatal on a short read, so that the signature check never judges the zeros the array
        // starts with.
        ASSERT_EQ(resource.stream.Read(magic, 4), 4);
        // The four bytes are joined with the first one highest: 00 01 00 00 marks TrueType
        // outlines, whereas a font with CFF outlines begins with "OTTO" and fails.
        EXPECT_EQ(magic[0] << 24 | magic[1] << 16 | magic[2] << 8 | magic[3], 0x00010000)
            << ToStd(font->GetName());
    }
}

TEST_F(TwStylePackTest, TextColoursReachFourAndAHalfToOne) {
    // The style's text colour over every surface that shows text, after the texture's tints.
    const TwColor text =
        ParseColour(ToStd(root->GetRequiredSubItem("colors")->GetRequiredAttribute("text")));
    for (const char* background :
         {"windowimage",        "panelimage",        "controlimage",  "editimage",
          "editimagefocused",   "editimagedisabled", "menuimage",     "buttonnormal",
          "buttonhl",           "buttonclicked",     "buttonfocused", "buttonfocusedhl",
          "trackervaluebutton", "tabitem",           "tabitemhl",     "tabselected",
          "listselected",       "menuselector",      "menuselected",  "menubaritemopen",
          "progressbar"}) {
        const TwColor surface = FilteredCentre(background);
        EXPECT_EQ(surface.alpha, 255) << background;
        // With black text the surface needs a luminance of at least 0.175, since (0.175 + 0.05) /
        // 0.05 = 4.5; with white text it may reach about 0.183.
        EXPECT_GE(ContrastRatio(text, surface), 4.5) << background;
    }
    // Each caption's own text colour over its band.
    for (const char* element : {"window", "panel", "control", "edit", "menu"}) {
        const TwXMLItem* block = root->GetRequiredSubItem(element);
        for (const char* caption : {"smallcaption", "normalcaption", "largecaption"}) {
            const TwXMLItem* record = block->GetRequiredSubItem(caption);
            const TwXMLItem* texture =
                record->GetRequiredSubItem("normal")->GetRequiredSubItem("image");
            // Only the id is passed on: FilteredCentre searches again from the root, so the tints
            // are those of the first image element with this id.
            const TwColor band = FilteredCentre(ToStd(texture->GetRequiredAttribute("id")));
            const TwColor captionText =
                ParseColour(ToStd(record->GetRequiredAttribute("captiontextcolor")));
            EXPECT_EQ(band.alpha, 255) << element << " " << caption;
            EXPECT_GE(ContrastRatio(captionText, band), 4.5) << element << " " << caption;
        }
    }
}
