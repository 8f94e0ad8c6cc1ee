// TwSelector: the entries of a list shown as a row (or column) of clickable items, with the index
// of the selected one kept in the selector or in an integer of another object.
#pragma once

#include "controls/basic/state_ref.h"
#include "controls/core/control.h"
#include "xml/values/content.h"

#include <cstdint>
#include <vector>

class TwValue;

// A source value, when given, supplies the items and follows the selection. Clicks and the Left
// and Right keys select and post the notify event. GUI thread.
class TwSelector : public TwControl {
public:
    TwSelector(TwControl* parent, const TwString& name, TwValue* source = nullptr,
               bool ownsSource = false);
    ~TwSelector() override;

    void GetContentSize(std::int32_t& x, std::int32_t& y) override;
    // Refresh, then the TwControl pass.
    void UpdateClipRect() override;
    void DrawContents(TwDrawer& drawer) override;
    // Invalidates; with a source, selects the source's entry without notification.
    void Refresh() override;
    std::int32_t OnEvent(const TwSystemEvent& event) override;
    // Always "link".
    std::int32_t HitTest(std::int32_t x, std::int32_t y, TwCursor*& cursorOverride) override;
    // The control state and "selected".
    bool SaveState(TwXMLItem& element) override;
    void LoadState(TwXMLItem& element) override;

    // The items become the source's entries; the old source is deleted when owned.
    void SetSource(TwValue* source, bool ownsSource);
    // Appends an unshared copy of the content, centred.
    void AddItem(const TwContentRef& content);
    // A value, a cell to bind to, or back to the own index; after a change the index is limited
    // to the items, the source follows, and with notify the notify event is posted.
    void SetSelectedRef(const TwStateRef<std::int32_t>& reference, bool notify);

    // Empty (0, 0, -1, -1) outside the items. The remainders of the division go to the items after.
    TwRect GetItemRect(std::int32_t index) const;
    // -1 when no item holds the point (selector coordinates).
    std::int32_t ItemAt(std::int32_t x, std::int32_t y) const;

    std::int32_t GetSelected() const noexcept { return *indexCell; }
    std::int32_t GetHovered() const noexcept { return hovered; }
    std::int32_t GetCount() const noexcept { return static_cast<std::int32_t>(items.size()); }
    const std::vector<TwContentRef>& GetItems() const noexcept { return items; }

    // Owners switch these on; no XML attribute reads them. Items stacked top to bottom, the
    // selected item drawn as a raised button, the faint background also without the focus.
    void SetVertical(bool on) noexcept { vertical = on; }
    void SetButtonLook(bool on) noexcept { buttonLook = on; }
    void SetBackground(bool on) noexcept { background = on; }
    bool IsVertical() const noexcept { return vertical; }

private:
    // The entry index of a value: its position x (count - 1), rounded half up.
    static std::int32_t EntryIndex(const TwValue& value);
    void SetHovered(std::int32_t index);

    std::vector<TwContentRef> items;
    TwValue* source = nullptr;
    bool ownsSource = false;
    std::int32_t ownIndex = 0;
    std::int32_t* indexCell = &ownIndex;
    std::int32_t hovered = -1;
    bool vertical = false;
    bool buttonLook = false;
    bool background = false;
};
