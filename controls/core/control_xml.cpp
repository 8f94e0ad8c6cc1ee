// TwControl::LoadFromXml: the attributes every control description understands, then the
// creation of the children through the XML control loader (CreateXmlChildren).
#include "controls/core/control.h"

#include "controls/core/top_window.h"

#include "controls/core/identifier_table.h"
#include "foundation/string/conversion.h"
#include "xml/xml_item.h"

#include <array>

namespace {

// Identifier texts; the position is the value.
constexpr std::array<const char*, TwControlType::Count> ControlTypeNames{
    "empty",       "nobackground",  "window",   "panel",    "control",     "static",
    "button",      "captionbutton", "checkbox", "tracker",  "rotator",     "knob",
    "hscrollbar",  "vscrollbar",    "edit",     "switcher", "progressbar", "listbox",
    "treecontrol", "tabset",        "menu",     "menubar"};
constexpr std::array<const char*, 4> CaptionTypeNames{"none", "small", "normal", "large"};
constexpr std::array<const char*, 8> FontNames{"normal", "bold",   "italic", "small",
                                               "large1", "large2", "large3", "large4"};

// The table is made on the first call and then lives until the program ends. It borrows
// ControlTypeNames, which has static storage and so outlives it. The hash index inside is built
// later still, by the first Parse.
const TwIdentifierTable& ControlTypeIdentifiers() {
    static const TwIdentifierTable table{ControlTypeNames};
    return table;
}
const TwIdentifierTable& CaptionTypeIdentifiers() {
    static const TwIdentifierTable table{CaptionTypeNames};
    return table;
}
const TwIdentifierTable& FontIdentifiers() {
    static const TwIdentifierTable table{FontNames};
    return table;
}

// Readers of one attribute: each calls `apply` with the value only when the attribute exists.
// Integers are the leading decimal digits of the text (none: 0); yes/no is an integer not 0.
class AttributeReader {
public:
    // Keeps only a reference, so the element must outlive the reader. In LoadFromXml both last for
    // the whole call.
    explicit AttributeReader(const TwXMLItem& element) : element(element) {}

    template <typename Apply>
    void Text(const char* name, Apply&& apply) const {
        // Integer, YesNo and Pair all come through this lookup, so an absent attribute leaves the
        // control untouched. An attribute that is present but empty still calls apply: as an
        // integer it gives 0, as a yes/no false.
        if (const TwAttribute* attribute = element.FindAttribute(name)) {
            apply(attribute->value);
        }
    }
    template <typename Apply>
    void Integer(const char* name, Apply&& apply) const {
        Text(name, [&](const TwString& text) { apply(ReadInteger(text)); });
    }
    template <typename Apply>
    void YesNo(const char* name, Apply&& apply) const {
        // Only digits count: "1" and "25" are true, while "0", "yes" and "true" are all false,
        // because the last two have no leading digits and read as 0.
        Text(name, [&](const TwString& text) { apply(ReadInteger(text) != 0); });
    }
    // Two integers into a pair; an absent one keeps its coordinate.
    void Pair(const char* nameX, const char* nameY, TwPoint& pair) const {
        Integer(nameX, [&](std::int32_t value) { pair.x = value; });
        Integer(nameY, [&](std::int32_t value) { pair.y = value; });
    }
    // A yes/no value with a default for the absent attribute.
    bool YesNoOr(const char* name, bool defaultValue) const {
        // Looks the attribute up directly instead of through Text, because the caller needs a
        // result for the absent case too. The default replaces only a missing attribute; an empty
        // or non-numeric value reads as 0 and gives false.
        const TwAttribute* attribute = element.FindAttribute(name);
        return attribute != nullptr ? ReadInteger(attribute->value) != 0 : defaultValue;
    }

private:
    static std::int32_t ReadInteger(const TwString& text) {
        return static_cast<std::int32_t>(ParseInteger(text, 10));
    }

    const TwXMLItem& element;
};

} // namespace

void TwControl::LoadFromXml(TwXMLItem& element) {
    const AttributeReader read(element);
    // In this order: a later attribute may override the effect of an earlier one.
    read.Text("id", [&](const TwString& text) { name = text; });
    read.YesNo("visible", [&](bool value) { SetVisible(value); });
    // Names must match exactly: "button" gives 6, while "Button" or any unknown text falls back to
    // 0, "empty", without an error.
    read.Text("controltype",
              [&](const TwString& text) { SetControlType(ControlTypeIdentifiers().Parse(text)); });
    read.YesNo("enabled", [&](bool value) { SetEnabled(value); });
    read.YesNo("tabstop", [&](bool value) { GetFlags().SetTabStop(value); });
    read.Text("font", [&](const TwString& text) { SetFont(FontIdentifiers().Parse(text)); });
    // Position, size and the layout pairs are written straight into their fields, so no setter
    // runs for them here. With only "posx"="10" on a control at (3, 4) the result is (10, 4).
    read.Pair("posx", "posy", position);
    read.Pair("sizex", "sizey", size);
    read.Pair("minclientsizex", "minclientsizey", layoutAttributes.minClientSize);
    read.YesNo("autodetectminimalsize",
               [&](bool value) { GetFlags().SetAutoDetectMinimalSize(value); });
    read.YesNo("overlaycontrol", [&](bool value) { GetFlags().SetOverlayControl(value); });
    read.YesNo("adaptsize", [&](bool value) { GetFlags().SetAdaptSize(value); });
    read.YesNo("plastic", [&](bool value) { GetFlags().SetPlastic(value); });
    read.YesNo("plasticadaptsize", [&](bool value) { GetFlags().SetPlasticAdaptSize(value); });
    read.YesNo("collapsable", [&](bool value) { GetFlags().SetCollapsable(value); });
    read.YesNo("collapsed", [&](bool value) { SetCollapsed(value); });
    read.Pair("layoutratiox", "layoutratioy", layoutAttributes.ratio);
    read.Pair("layoutborderx", "layoutbordery", layoutAttributes.border);
    // Needs the parent to be set before loading; a control without one ignores the attribute. An
    // absent or zero value does nothing, so it does not withdraw a client control that the parent
    // already has.
    if (read.YesNoOr("clientlayout", false) && parent != nullptr) {
        parent->SetClientControl(this);
    }
    // Unlike the other named values, an unknown placement throws. Loading then stops here: the
    // attributes above are already applied, those below are not, and no children are created.
    // "left,top" gives 5, the left bit 1 plus the top bit 4.
    read.Text("layoutplacement",
              [&](const TwString& text) { layoutAttributes.placement = TwParseAlignment(text); });
    read.YesNo("layoutsaveratio", [&](bool value) { GetFlags().SetLayoutSaveRatio(value); });
    // The caption is set with the type Normal, so "captiontype" has to be read after it to have
    // the last word. An unknown caption type gives 0, "none".
    read.Text("caption", [&](const TwString& text) { SetCaption(text, TwCaptionType::Normal); });
    read.Text("captiontype",
              [&](const TwString& text) { SetCaptionType(CaptionTypeIdentifiers().Parse(text)); });
    // Only a true value acts: "showhelp"="0" leaves the help bit as it is.
    constexpr std::uint8_t HelpButtonBit = 8;
    // The default is true, so a description without "showhelp" also gets the help bit. The bit is
    // added to the mask and the others stay: a mask of 3 becomes 3 | 8 = 11.
    if (read.YesNoOr("showhelp", true)) {
        SetShowHelp(static_cast<std::uint8_t>(captionButtonMask | HelpButtonBit));
    }
    read.Text("help", [&](const TwString& text) { SetHelp(text); });
    read.YesNo("useparenthelp", [&](bool value) { GetFlags().SetUseParentHelp(value); });
    read.YesNo("closeonescape", [&](bool value) { GetFlags().SetCloseOnEscape(value); });
    read.YesNo("movetoscreencenter", [&](bool value) { GetFlags().SetMoveToScreenCenter(value); });
    read.YesNo("autosavestate", [&](bool value) { GetFlags().SetAutoSaveState(value); });
    read.YesNo("savewindowpossize", [&](bool value) { GetFlags().SetSaveWindowPosSize(value); });
    read.YesNo("enablesavestate", [&](bool value) { GetFlags().SetEnableSaveState(value); });
    read.YesNo("savesubcontrolstate",
               [&](bool value) { GetFlags().SetSaveSubControlState(value); });

    // Children come last, when this control already has its own type, size and layout values.
    CreateXmlChildren(element);
}
