// The tree template's shared base (geometry, scroll-bar strip, control XML, help) and the
// general tree over TwTreeControlItem.
#include "controls/lists/tree_control.h"

#include "controls/lists/wheel_rule.h"

#include "controls/containers/scroll_bar.h"
#include "controls/core/control_state.h"
#include "controls/core/identifier_table.h"
#include "controls/core/layout.h"
#include "foundation/core/report.h"
#include "xml/xml_item.h"

#include <algorithm>
#include <climits>

// Supplies the parts of the tree that do not depend on the item type, and the general tree built
// on them. The base constructor takes row sizes from the style and puts the scroll bar into a
// layout strip, which shrinks the area left for rows. Bar notifications pass through the base to
// the virtual OnScrollBarChanged, where the template picks the new top row. The row height
// computed here feeds the page size and the content size, while columns turn an item's level into
// x positions. Loading the general tree replaces its root, refreshes the page and only then
// applies the marked selection.
template class TwTreeControlT<TwTreeControlItem>;

namespace {

// The usage lines of the built-in help, in the rich-text markup of help pages.
constexpr const char* HelpLines[] = {
    "<control>Left mouse button</control> selects an item. If you click on a check-box, the item "
    "will be checked/unchecked.",
    "<control>Mouse-wheel</control>, <control>up</control> and <control>down</control> arrow "
    "keys, <control>page-up</control> and <control>page-down</control> move the selection.",
    "<control>Enter</control> opens/closes selected item.",
    "<control>Space</control> checks or unchecks selected item.",
    "<control>Home</control> key selects the topmost item, <control>End</control> selects the "
    "last one.",
};

} // namespace

// The scroll bar in a strip of its own width along the right edge of the area, over its full
// height; the rest of the area is what the tree's rows fill. A hidden bar takes no room.
class TwTreeControlBase::ScrollBarStrip final : public TwLayout {
public:
    explicit ScrollBarStrip(TwControl* owner) : TwLayout(owner) {}

    TwRect Arrange(TwControl&, const TwRect& area) override {
        TwControl* bar = Bar();
        if (bar == nullptr) {
            return area;
        }
        // Rectangle edges are inclusive, hence the + 1: for an area from x 0 to 99 and a bar 16
        // wide, the bar gets 84 to 99 and the rows keep 0 to 83.
        const std::int32_t width = bar->GetEffectiveSize().x;
        bar->SetLayoutRect(TwRect{area.right - width + 1, area.top, area.right, area.bottom});
        return TwRect{area.left, area.top, area.right - width, area.bottom};
    }

    // The bar stands beside the rows, so its width is added, while its height only sets a minimum.
    // Without a visible bar the extents stay as they came in.
    void ComputeSize(TwControl&, Extents& extents, const SizeComputer& computer) override {
        if (TwControl* bar = Bar()) {
            extents.usedWidth += computer.GetSizeX(*bar);
            extents.neededHeight = std::max(extents.neededHeight, computer.GetSizeY(*bar));
        }
    }

private:
    TwControl* Bar() const {
        if (controls.empty() || !controls.front()->GetFlags().IsVisible()) {
            return nullptr;
        }
        return controls.front();
    }
};

TwTreeControlBase::TwTreeControlBase(TwControl* parent, const TwString& name)
    : TwControl(parent, name) {
    SetControlTypeValue(TwControlType::TreeControl);
    // Without a style both sizes stay 0, and GetRowHeight then still yields one pixel per row.
    if (TwStyle* style = GetStyle()) {
        itemHeight = style->GetSize(TwStyleSizeDefaultTreeItemHeight);
        checkBoxSize = style->GetSize(TwStyleSizeTreeItemCheckBoxSize);
    }
    scrollBar = new TwScrollBar(this, "VScrollBar", TwScrollBar::Vertical, 0, 100, 0, 10, 1);
    scrollBar->SetDefaultSize();
    scrollBar->SetLayoutPlacement(TwAlignmentLeft);
    scrollBar->GetNotifyEvent().AddHandler(this, &TwTreeControlBase::OnScrollBarNotify);
    auto* strip = new ScrollBarStrip(this);
    strip->AddControl(scrollBar);
    SetDefaultSize();
}

TwTreeControlBase::~TwTreeControlBase() = default;

void TwTreeControlBase::OnScrollBarNotify(const TwOnNotifyParams&) {
    OnScrollBarChanged();
}

void TwTreeControlBase::LoadFromXml(TwXMLItem& element) {
    TwControl::LoadFromXml(element);
    // The current value is the fallback, so an absent attribute leaves its setting alone, and a
    // later load changes just what it names.
    const auto read = [&element](const char* name, std::int32_t current) {
        return TwReadStateInt(element, TwString(name), current, INT_MIN, INT_MAX);
    };
    showRoot = read("showroot", showRoot ? 1 : 0) != 0;
    itemChecks = read("itemchecks", itemChecks ? 1 : 0) != 0;
    itemHeight = read("itemheight", itemHeight);
    minVisibleRows = read("minvisiblerows", minVisibleRows);
}

void TwTreeControlBase::GetContentSize(std::int32_t& x, std::int32_t& y) {
    x = 0;
    y = GetRowHeight() * minVisibleRows;
}

std::uint8_t TwTreeControlBase::GetStretchFlags() {
    return 3;
}

void TwTreeControlBase::WriteHelpInfo(TwXMLItem& element) {
    TwControl::WriteHelpInfo(element);
    element.SetAttribute("controlname", TranslateText("Tree-control"));
    for (const char* line : HelpLines) {
        element.AddSubItem("controlitem")->text = TranslateText(line);
    }
}

bool TwTreeControlBase::HasBuiltInHelp() {
    return true;
}

std::int32_t TwTreeControlBase::GetRowHeight() const {
    // An item height of 0 (or one that scales to 0) would divide by zero in every row lookup.
    return std::max(1, ScaleY(itemHeight));
}

std::int32_t TwTreeControlBase::GetPageRows() const {
    // Only whole rows count. A client from 0 to 104 is 105 pixels high, so rows of 20 give 5 and
    // the last 5 pixels are ignored.
    const TwRect& client = GetClientRect();
    return std::max(0, (client.bottom - client.top + 1) / GetRowHeight());
}

std::int32_t TwTreeControlBase::GetColumn(std::int32_t level) const noexcept {
    // Hiding the root moves the whole tree one indent left: an item of level 1 is in column 2 with
    // the root shown and in column 1 without it.
    return showRoot ? level + 1 : level;
}

std::int32_t TwTreeControlBase::GetContentLeft(std::int32_t column) const noexcept {
    return GetClientRect().left + LeftMargin + Indent * column;
}

std::int32_t TwTreeControlBase::GetLineX(std::int32_t column) const noexcept {
    // The line belongs to the indent before the content. In column 1 it lies at 2 + 0 + 5 = 7 from
    // the client's left edge and the content at 2 + 14 = 16, so the two are 9 pixels apart in each
    // column.
    return GetClientRect().left + LeftMargin + Indent * (column - 1) + LineOffset;
}

void TwTreeControlBase::PostSelectEvent() {
    TwOnNotifyParams params;
    params.sender = this;
    // The parameters carry just the sender. A handler has to ask the tree for its selection, and
    // since it runs later, it sees the selection of that moment.
    SelectEvent.Post(GetWindows(), params);
}

void TwTreeControlBase::PostScrollEvent() {
    TwOnNotifyParams params;
    params.sender = this;
    ScrollEvent.Post(GetWindows(), params);
}

// ---------------------------------------------------------------------------------------------
// TwTreeControl

TwTreeControlItem* TwTreeControl::CreateRootItem() {
    auto* item = new TwTreeControlItem();
    // Installed while the old ownership flag still holds, so a borrowed previous root is not
    // deleted. Setting the flag first would make the tree delete items it does not own.
    SetRoot(item);
    // A tree that borrowed its root would leak the one made here.
    SetOwnsItems(true);
    return item;
}

void TwTreeControl::LoadFromXml(TwXMLItem& element) {
    TwTreeControlT<TwTreeControlItem>::LoadFromXml(element);
    TwTreeControlItem* item = CreateRootItem();
    TwTreeControlItem* marked =
        TwTreeControlItem::LoadFromXml(*item, *element.GetOrAddSubItem("item"));
    // The refresh comes before the selection because it may fill an empty selection with the first
    // item, which the marked item then replaces.
    Refresh();
    if (marked != nullptr) {
        SetSelectedItem(marked, false);
    }
}

bool TwTreeControl::WheelMovesSelection() const {
    return TwWheelMovesSelection();
}
