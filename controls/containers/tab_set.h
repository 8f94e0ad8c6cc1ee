// TwTabSet: a row of tabs with one selected tab; each tab shows a shared content and may own a
// page control shown only while the tab is selected.
#pragma once

#include "controls/basic/state_ref.h"
#include "controls/core/control.h"
#include "xml/values/content.h"

#include <cstdint>
#include <vector>

class TwRepeaterButton;
class TwTabSet;

// Either fits all tabs into its width (fit all buttons) or keeps them at their natural widths
// and scrolls them with the repeater buttons "Down" (left end) and "Up" (right end); there a
// right click asks for the menu of all tabs. The selected index lives in the tab set's own cell
// or in an external cell that outlives the binding. GUI thread.
class TwTabSet : public TwControl {
public:
    struct Tab {
        TwControl* page = nullptr; // not owned
        TwContentRef content;
        std::int32_t width = 0; // natural content width in pixels
    };

    TwTabSet(TwControl* parent, const TwString& name, bool fitAllButtons = false);
    ~TwTabSet() override;

    // "fitallbuttons", then every "item" of the "items" child becomes a tab (its content
    // attributes, its width from "size", 0 measuring it); no page controls.
    void LoadFromXml(TwXMLItem& element) override;
    void GetContentSize(std::int32_t& x, std::int32_t& y) override;
    // None in the fit-all mode, x and y otherwise.
    std::uint8_t GetStretchFlags() override;
    void UpdateClipRect() override;
    void DrawContents(TwDrawer& drawer) override;
    // Shows only the selected tab's page, scrolls the selected tab into view.
    void Refresh() override;
    void WriteHelpInfo(TwXMLItem& element) override;
    // Keys go to the shortcuts of the selected tab's page control, when it has one.
    std::int32_t PreviewEvent(TwControl* child, const TwSystemEvent& event) override;
    std::int32_t OnEvent(const TwSystemEvent& event) override;
    // "link" over a tab.
    std::int32_t HitTest(std::int32_t x, std::int32_t y, TwCursor*& cursorOverride) override;
    // The control state and "selected".
    bool SaveState(TwXMLItem& element) override;
    void LoadState(TwXMLItem& element) override;

    // Draws the content of a tab into its inner rectangle.
    virtual void DrawTabContent(TwDrawer& drawer, std::int32_t index, const TwRect& inner,
                                std::uint8_t drawState);
    // In the scrolling mode: the kept popup menu of all tabs (TwTabMenuTag); a choice comes back
    // through OnListMenuChoice.
    virtual void ShowTabMenu();

    // A width of 0 is replaced by the content's natural width.
    void AddItem(const TwContentRef& content, TwControl* page = nullptr, std::int32_t width = 0);
    // A value, a cell to bind to, or back to the own cell (TwStateRef); after a change the index is
    // limited to the tabs, the layout of the window is updated and, with notify, the notify event
    // posted.
    void SetSelectedRef(const TwStateRef<std::int32_t>& selection, bool notify);
    void SetFitAllButtons(bool on);
    // A choice of the menu of all tabs: -1 (none) changes nothing; an index selects that tab
    // and posts the notify event once.
    void OnListMenuChoice(std::int32_t index);

    // In tab-set coordinates, inclusive; the client rectangle when there are no tabs.
    TwRect GetTabRect(std::int32_t index);
    // The first tab whose rectangle holds the point; -1 for none.
    std::int32_t GetTabAt(std::int32_t x, std::int32_t y);
    // Scrolling mode: the row moves so that the tab is wholly visible where it fits.
    void ScrollToTab(std::int32_t index);
    // Hidden in the fit-all mode and without tabs; "Down" enabled while a tab lies left of the
    // view, "Up" while one lies right of it.
    void UpdateScrollButtons();
    // The buttons' clicks.
    void ScrollLeft();
    void ScrollRight();

    std::int32_t GetSelected() const noexcept { return *cell; }
    std::int32_t GetCount() const noexcept { return static_cast<std::int32_t>(tabs.size()); }
    const std::vector<Tab>& GetTabs() const noexcept { return tabs; }
    std::int32_t GetHovered() const noexcept { return hovered; }
    std::int32_t GetOffset() const noexcept { return offset; }
    bool IsFitAllButtons() const noexcept { return fitAllButtons; }
    TwRepeaterButton* GetDownButton() const noexcept { return downButton; }
    TwRepeaterButton* GetUpButton() const noexcept { return upButton; }

    // Selects the equal-width variant of the fit-all geometry (set on construction).
    void SetEqualWidths(bool on) noexcept { equalWidths = on; }

private:
    struct Metrics {
        std::int32_t left = 0;    // L: padding before a tab's content
        std::int32_t right = 0;   // R: padding after it
        std::int32_t overlap = 0; // O: overlap of neighbours
        std::int32_t Advance() const noexcept { return left + right - overlap; }
    };
    Metrics GetMetrics();
    std::int32_t MeasureWidth(const TwContentRef& content);
    void OnScrollLeftClick(const TwOnClickParams& params);
    void OnScrollRightClick(const TwOnClickParams& params);
    void SetHovered(std::int32_t index);
    void LimitSelection();

    std::vector<Tab> tabs;
    std::int32_t ownCell = 0;
    std::int32_t* cell = &ownCell;
    bool changed = true;
    bool equalWidths = true;
    std::int32_t hovered = -1;
    std::int32_t offset = 0;
    bool fitAllButtons = false;
    TwRepeaterButton* downButton = nullptr; // owned as a child
    TwRepeaterButton* upButton = nullptr;   // owned as a child
};
