// The base behaviour of the value interface: display texts, converter, contents and items.
#include "xml/values/value.h"

#include "xml/xml_item.h"

// Routes display texts through the converter when one is set, and through FormatText and ParseText
// otherwise. Setting a text or loading ends in Validate, which restores the range. List items are
// mapped to evenly spaced positions and handled as positions.
TwValue::~TwValue() = default;

TwString TwValue::GetText() const {
    return GetDisplayText();
}

void TwValue::SetText(const TwString& text) {
    SetDisplayText(text);
}

void TwValue::Load(TwXMLItem& item) {
    TwStorable::Load(item);
    Validate();
}

void TwValue::LoadAttributes(TwXMLItem& item) {
    if (item.HasAttribute("id")) {
        name = item.GetCachedAttribute();
    }
}

TwString TwValue::GetDisplayText() const {
    if (converter != nullptr) {
        // Asked for the text only: the converter does not change the value.
        return converter(const_cast<TwValue&>(*this), TwString());
    }
    return FormatText();
}

TwContentRef TwValue::GetContent() const {
    return TwContentRef::FromText(GetDisplayText(), ContentLayout);
}

bool TwValue::SetDisplayText(const TwString& text) {
    if (converter != nullptr) {
        (void)converter(*this, text);
        Validate();
        // The converter's result says nothing about a change, so true is returned even if the
        // value stayed the same.
        return true;
    }
    const bool changed = ParseText(text);
    Validate();
    return changed;
}

// Five items lie at 0, 0.25, 0.5, 0.75 and 1; a single item would otherwise divide by zero.
double TwValue::ItemPosition(int index, int count) noexcept {
    return count > 1 ? static_cast<double>(index) / (count - 1) : 0.0;
}

TwContentRef TwValue::GetItemContent(int index) const {
    return GetContentAt(ItemPosition(index, GetItemCount()));
}

int TwValue::GetMenuColumns() const {
    return 0;
}

bool TwValue::SetItemIndex(int index) {
    return SetPosition(ItemPosition(index, GetItemCount()));
}
