// The fixture of the tree-control tests: a window holding a tree over a style with the default
// tree metrics that records the tree parts it is asked to draw, a compact builder of item trees
// and a recorder of the tree's posted events.
#pragma once

#include "controls/core/drawer_using_style.h"
#include "controls/lists/tree_control.h"
#include "controls/tests/control_test_fixture.h"
#include "testing/string_text.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

// The fake style with the tree sizes of a default style (item height 14, check box 8), a
// 16-pixel vertical scroll bar, a tree of 116 x 70 (client 100 x 70: five rows) and a record of
// the tree parts drawn.
class TwTreeTestStyle : public TwFakeStyle {
public:
    static constexpr int ItemHeight = 14;
    static constexpr int CheckBoxSize = 8;
    static constexpr int BarWidth = 16;
    static constexpr TwSize TreeSize{116, 70};

    struct Line {
        int x1, y1, x2, y2;
    };
    struct Expander {
        TwRect box;
        int x, y;
        bool open;
    };
    struct Background {
        TwRect rect;
        int flags;
        bool selected;
        std::uint8_t drawState;
    };
    struct Check {
        TwRect rect;
        int state;
    };

    std::int32_t GetSize(TwStyleSize id) override {
        if (id == TwStyleSizeDefaultTreeItemHeight) {
            return ItemHeight;
        }
        if (id == TwStyleSizeTreeItemCheckBoxSize) {
            return CheckBoxSize;
        }
        return TwFakeStyle::GetSize(id);
    }
    void GetDefaultSize(TwControl& control, std::int32_t& width, std::int32_t& height) override {
        if (control.GetControlType() == TwControlType::VScrollBar) {
            width = BarWidth;
            height = 20;
        } else if (control.GetControlType() == TwControlType::TreeControl) {
            width = TreeSize.width;
            height = TreeSize.height;
        } else {
            TwFakeStyle::GetDefaultSize(control, width, height);
        }
    }
    void DrawTreeLine(TwControl&, TwDrawer&, std::int32_t x1, std::int32_t y1, std::int32_t x2,
                      std::int32_t y2) override {
        lines.push_back({x1, y1, x2, y2});
    }
    void DrawTreeExpander(TwControl&, TwDrawer&, const TwRect& box, std::int32_t x, std::int32_t y,
                          bool open) override {
        expanders.push_back({box, x, y, open});
    }
    void DrawListItem(TwControl&, TwDrawer& drawer, const TwRect& rect, std::int32_t flags,
                      bool selected) override {
        auto* stateDrawer = dynamic_cast<TwDrawerUsingStyle*>(&drawer);
        backgrounds.push_back({rect, flags, selected,
                               static_cast<std::uint8_t>(
                                   stateDrawer != nullptr ? stateDrawer->GetDrawState() : 0xFF)});
    }
    void DrawCheckMark(TwControl&, TwDrawer&, TwCheckBoxState::Value state,
                       const TwRect& rect) override {
        checks.push_back({rect, state});
    }
    void ClearRecord() {
        lines.clear();
        expanders.clear();
        backgrounds.clear();
        checks.clear();
    }

    std::vector<Line> lines;
    std::vector<Expander> expanders;
    std::vector<Background> backgrounds;
    std::vector<Check> checks;
};

// Counts the tree's posted events (delivered by RunPostedEvents).
class TwTreeEventRecorder : public TwEventTarget {
public:
    void Connect(TwTreeControl& tree) {
        tree.SelectEvent.AddHandler(this, &TwTreeEventRecorder::OnSelect);
        tree.ScrollEvent.AddHandler(this, &TwTreeEventRecorder::OnScroll);
        tree.CheckEvent.AddHandler(this, &TwTreeEventRecorder::OnCheck);
        tree.OpenEvent.AddHandler(this, &TwTreeEventRecorder::OnOpen);
    }
    void OnSelect(const TwOnNotifyParams&) { ++selects; }
    void OnScroll(const TwOnNotifyParams&) { ++scrolls; }
    void OnCheck(const TwOnItemParams<TwTreeControlItem*>& params) {
        checked.push_back(params.item);
    }
    void OnOpen(const TwOnItemParams<TwTreeControlItem*>& params) { opened.push_back(params.item); }
    void Clear() {
        selects = scrolls = 0;
        checked.clear();
        opened.clear();
    }

    int selects = 0;
    int scrolls = 0;
    std::vector<TwTreeControlItem*> checked;
    std::vector<TwTreeControlItem*> opened;
};

class TwTreeControlTest : public TwControlTest {
protected:
    TwTreeControlTest() {
        auto made = std::make_unique<TwTreeTestStyle>();
        treeStyle = made.get();
        windows->SetDefaultStyle(std::move(made));
        treeStyle->Initialize(windows.get());
        style = treeStyle;
        window = std::make_unique<TwControl>(nullptr, TwString("Window"));
        window->SetSizeValue({200, 100});
        tree = new TwTreeControl(window.get(), TwString("Tree"));
        events.Connect(*tree);
    }
    ~TwTreeControlTest() override {
        window.reset();
        TwSetWindows(nullptr);
    }

    // Makes the window realized: the tree's areas and its page are computed.
    void Realize() { MakeWindow(*window); }

    // A new root whose children are given as "A(A1,A2(A21)),B": names, with each item's
    // children in parentheses. Items are open (TwTreeControlItem's default).
    TwTreeControlItem* Build(const std::string& spec, bool showRoot = false) {
        tree->SetShowRoot(showRoot);
        TwTreeControlItem* root = tree->CreateRootItem();
        root->content.SetText(TwString("Root"));
        std::size_t at = 0;
        AddChildren(*root, spec, at);
        tree->Refresh();
        return root;
    }

    // The item with the text anywhere in the tree; null when none.
    TwTreeControlItem* Find(const char* text) const { return FindIn(tree->GetRootItem(), text); }
    // The same for an item the test relies on: a missing one fails the test and gives a spare
    // item that belongs to no tree.
    TwTreeControlItem* Item(const char* text) {
        if (TwTreeControlItem* found = Find(text)) {
            return found;
        }
        ADD_FAILURE() << "no item " << text;
        return &spare;
    }

    // The texts in display order, joined with ",".
    std::string Shown() const {
        std::string texts;
        for (TwTreeControlItem* item = tree->GetFirstItem(); item != nullptr;
             item = tree->GetNextItem(item)) {
            texts += (texts.empty() ? "" : ",") + Text(item);
        }
        return texts;
    }

    static std::string Text(const TwTreeControlItem* item) {
        return item == nullptr ? std::string("-") : Utf8(item->GetText());
    }

    // A window event at the point of the tree's own coordinates.
    TwSystemEvent At(int type, int x, int y) const {
        return Mouse(type, x + tree->GetWindowOrigin().x, y + tree->GetWindowOrigin().y);
    }

    TwTreeTestStyle* treeStyle = nullptr;
    std::unique_ptr<TwControl> window;
    TwTreeControl* tree = nullptr;
    TwTreeEventRecorder events;

private:
    TwTreeControlItem spare;
    static void AddChildren(TwTreeControlItem& parent, const std::string& spec, std::size_t& at) {
        while (at < spec.size() && spec[at] != ')') {
            std::size_t end = at;
            while (end < spec.size() && spec[end] != ',' && spec[end] != '(' && spec[end] != ')') {
                ++end;
            }
            auto* child = parent.AppendChild(std::make_unique<TwTreeControlItem>());
            child->content.SetText(TwString::FromChars(spec.substr(at, end - at).c_str()));
            at = end;
            if (at < spec.size() && spec[at] == '(') {
                ++at;
                AddChildren(*child, spec, at);
                ++at; // ')'
            }
            if (at < spec.size() && spec[at] == ',') {
                ++at;
            }
        }
    }

    static TwTreeControlItem* FindIn(TwTreeControlItem* item, const char* text) {
        if (item == nullptr) {
            return nullptr;
        }
        if (item->GetText() == TwString(text)) {
            return item;
        }
        for (std::int32_t index = 0; index < item->GetChildCount(); ++index) {
            if (TwTreeControlItem* found = FindIn(item->GetChild(index), text)) {
                return found;
            }
        }
        return nullptr;
    }
};
