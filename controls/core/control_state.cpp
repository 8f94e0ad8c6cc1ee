// The stored state of controls: SaveState and LoadState of TwControl and its caption buttons,
// the ".winstate" file of a top window, and the placement of a stored window rectangle.
#include "controls/core/control_state.h"

#include "controls/core/caption_button.h"
#include "controls/core/control.h"

#include "controls/core/top_window.h"
#include "foundation/format/format.h"
#include "foundation/string/conversion.h"
#include "windows/module.h"
#include "windows/windows.h"
#include "xml/document_file.h"
#include "xml/xml_item.h"

#include <algorithm>
#include <climits>
#include <cstdint>

namespace {

// "windowposx" read with this default means the attribute is absent.
constexpr int AbsentPosition = INT_MAX;

} // namespace

// ---------------------------------------------------------------------------------------------
// Placement and reading helpers

TwRect TwSaneWorkArea(const TwRect& area) noexcept {
    // Widths are computed in 64 bits, because right - left + 1 can overflow 32 bits for extreme
    // edges. The empty (0, 0, -1, -1) has width 0 and gives the default area.
    const std::int64_t width = std::int64_t{area.right} - area.left + 1;
    const std::int64_t height = std::int64_t{area.bottom} - area.top + 1;
    if (width < 1 || height < 1) {
        return TwDefaultWorkArea;
    }
    return area;
}

std::optional<TwRect> TwPlaceStoredWindowRect(const TwStoredWindowRect& stored,
                                              const TwRect& workArea, TwSize minimum) {
    const TwRect area = TwSaneWorkArea(workArea);
    const std::int64_t areaWidth = std::int64_t{area.right} - area.left + 1;
    const std::int64_t areaHeight = std::int64_t{area.bottom} - area.top + 1;
    std::int64_t x = stored.x;
    std::int64_t y = stored.y;
    const std::int64_t width = std::max<std::int64_t>({stored.width, minimum.width, 1});
    const std::int64_t height = std::max<std::int64_t>({stored.height, minimum.height, 1});
    std::int64_t right = x + width - 1;
    std::int64_t bottom = y + height - 1;
    // The limits are taken from the area's own corner, so that a window on a monitor away from
    // the screen's origin is judged against that monitor as one at the origin would be.
    if (x < area.left - areaWidth || y < area.top - areaHeight ||
        right >= area.left + 2 * areaWidth || bottom >= area.top + 2 * areaHeight) {
        // For an area from 0 to 1919 this refuses x below -1920 and right edges from 3840 on: the
        // window lies about a screen away, and `LoadWindowRectState` then leaves the window where
        // it is.
        return std::nullopt;
    }
    // Moved, not resized: first against the right and bottom edges, then the left and top.
    if (right > area.right) {
        // With the area 0 to 1919, x 1800 and width 400, right is 2199, so x moves back by 280 to
        // 1520. A window wider than the area gets a left edge outside it here; the next step
        // brings it back, so the left and top edges win.
        x -= right - area.right;
        right = area.right;
    }
    if (x < area.left) {
        right += area.left - x;
        x = area.left;
    }
    if (bottom > area.bottom) {
        y -= bottom - area.bottom;
        bottom = area.bottom;
    }
    if (y < area.top) {
        bottom += area.top - y;
        y = area.top;
    }
    // Only a window larger than the area is cut, even below its minimum. The result lies inside
    // the area, so the casts to 32 bits lose nothing.
    const std::int64_t placedWidth = std::min(right - x + 1, areaWidth);
    const std::int64_t placedHeight = std::min(bottom - y + 1, areaHeight);
    return TwRect{static_cast<std::int32_t>(x), static_cast<std::int32_t>(y),
                  static_cast<std::int32_t>(x + placedWidth - 1),
                  static_cast<std::int32_t>(y + placedHeight - 1)};
}

int TwReadStateInt(const TwXMLItem& element, const TwString& name, int defaultValue, int minimum,
                   int maximum) {
    const TwAttribute* attribute = element.FindAttribute(name);
    // Read as 64 bits and clamped afterwards, so 5000 with a maximum of 100 gives 100 rather than
    // a truncated number. The default passes through the same clamp.
    const std::int64_t value =
        attribute == nullptr ? defaultValue : ParseInteger(attribute->value, 10);
    return static_cast<int>(std::clamp<std::int64_t>(value, minimum, maximum));
}

bool TwReadStateFlag(const TwXMLItem& element, const TwString& name, bool defaultValue) {
    const TwAttribute* attribute = element.FindAttribute(name);
    return attribute == nullptr ? defaultValue : ParseInteger(attribute->value, 10) != 0;
}

// ---------------------------------------------------------------------------------------------
// Caption buttons

void TwCaptionButton::LoadState(TwXMLItem& element) {
    if ((flags & Switchable) == 0 || toggle == nullptr) {
        return;
    }
    // Marked even when the attribute is absent; the toggle then keeps its value as on or off.
    stateGiven = 1;
    // A toggle is on or off: 1 or 0, whatever number the file holds.
    *toggle = TwReadStateFlag(element, name, *toggle != 0) ? 1 : 0;
}

// ---------------------------------------------------------------------------------------------
// SaveState and LoadState

namespace {

// Step 3 of LoadState for a top window with saveWindowPosSize; true when the stored rectangle
// (or the maximized state) was applied.
bool LoadWindowRectState(TwControl& window, TwXMLItem& element) {
    const TwPoint& position = window.GetPositionValue();
    const TwPoint& size = window.GetSizeValue();
    // Tested first, so a maximized state wins over a rectangle stored in the same element, which
    // is then not read.
    if (TwReadStateFlag(element, "maximized", false)) {
        window.Maximize();
        return true;
    }
    const int storedX = TwReadStateInt(element, "windowposx", AbsentPosition, INT_MIN, INT_MAX);
    // The x position decides whether a rectangle is stored at all; a missing y, width or height
    // falls back to the window's current value. A number of INT_MAX or above is clamped to the
    // marker and counts as absent too.
    if (storedX == AbsentPosition) {
        return false;
    }
    TwStoredWindowRect stored;
    stored.x = storedX;
    stored.y = TwReadStateInt(element, "windowposy", position.y, INT_MIN, INT_MAX);
    stored.width = TwReadStateInt(element, "windowsizex", size.x, INT_MIN, INT_MAX);
    stored.height = TwReadStateInt(element, "windowsizey", size.y, INT_MIN, INT_MAX);
    // The work area of the monitor the stored position falls on, or the nearest one (an empty
    // one is replaced by a sane default in the placement).
    const TwRect workArea = TwControl::GetWorkAreaAt(TwPoint{stored.x, stored.y});
    const std::optional<TwRect> placed = TwPlaceStoredWindowRect(
        stored, workArea,
        TwSize{std::max(window.GetMinimalSize().x, 1), std::max(window.GetMinimalSize().y, 1)});
    if (!placed) {
        return false;
    }
    window.SetPositionValue(TwPoint{placed->left, placed->top});
    window.SetSizeValue(
        TwPoint{placed->right - placed->left + 1, placed->bottom - placed->top + 1});
    // The window's own size stays the expanded one; just the native rectangle shrinks. A collapsed
    // extent of 0 means that axis is not collapsed: 400 x 300 with a collapsed size of 0 x 24 is
    // shown as 400 x 24.
    TwPoint shownSize = size;
    if (window.GetFlags().IsCollapsed()) {
        if (TwStyle* currentStyle = window.GetStyle()) {
            std::int32_t width = 0;
            std::int32_t height = 0;
            currentStyle->GetCollapsedSize(window, width, height);
            window.SetCollapsedSize(TwPoint{width, height});
            if (width != 0) {
                shownSize.x = width;
            }
            if (height != 0) {
                shownSize.y = height;
            }
        }
    }
    if (TwNativeWindow* native = window.GetNativeWindow()) {
        native->SetRect(TwRect{position.x, position.y, position.x + shownSize.x - 1,
                               position.y + shownSize.y - 1});
    }
    return true;
}

} // namespace

bool TwControl::SaveState(TwXMLItem& element) {
    TwAssertGuiThread(*this);
    bool stored = false;
    if (GetFlags().IsCollapsable()) {
        element.SetAttributeInt("collapsed", GetFlags().IsCollapsed() ? 1 : 0);
        stored = true;
    }
    for (const TwCaptionButton* button : captionButtons) {
        if ((button->flags & TwCaptionButton::Switchable) != 0 && button->toggle != nullptr) {
            element.SetAttributeInt(button->name, *button->toggle != 0 ? 1 : 0);
        }
    }
    if (IsTopWindow() && GetFlags().IsSaveWindowPosSize()) {
        stored = true;
        if (IsWindowMaximized()) {
            element.SetAttributeInt("maximized", 1);
        } else {
            // `LoadState` looks at this attribute before the position, so one left in a reused
            // element would hide the rectangle written here.
            element.RemoveAttribute("maximized");
            element.SetAttributeInt("windowposx", position.x);
            element.SetAttributeInt("windowposy", position.y);
            element.SetAttributeInt("windowsizex", size.x);
            element.SetAttributeInt("windowsizey", size.y);
        }
    }
    if (GetFlags().IsSaveSubControlState()) {
        for (TwControl* child : children) {
            if (!child->GetFlags().IsEnableSaveState()) {
                continue;
            }
            // The item is made before the child has said whether it stores anything, and taken out
            // again when it did not. The name is the key for loading too, so a renamed child does
            // not find its old state.
            TwXMLItem* sub = element.GetOrAddSubItem(child->GetName());
            if (child->SaveState(*sub)) {
                stored = true;
            } else {
                element.RemoveSubItems(child->GetName());
            }
        }
    }
    return stored;
}

void TwControl::LoadState(TwXMLItem& element) {
    TwAssertGuiThread(*this);
    // Every number is clamped to what the control can show: a damaged or edited file must
    // never reach a draw with an impossible state.
    if (GetFlags().IsCollapsable()) {
        // A missing attribute expands the control. This comes before the window rectangle, whose
        // native size depends on the collapsed flag.
        SetCollapsed(TwReadStateFlag(element, "collapsed", false));
    }
    if (GetFlags().IsSaveSubControlState()) {
        for (TwCaptionButton* button : captionButtons) {
            button->LoadState(element);
        }
    }
    if (IsTopWindow() && GetFlags().IsSaveWindowPosSize()) {
        if (LoadWindowRectState(*this, element)) {
            // Tells `RealizeWindow` not to centre the window over the restored place.
            WindowPart().SetWindowRectRestored(true);
        }
    }
    if (GetFlags().IsSaveSubControlState()) {
        // A copy, so that a child's `LoadState` can change the list of children without breaking
        // this loop; it holds bare pointers, so no child may be destroyed meanwhile.
        const std::vector<TwControl*> current = children;
        for (TwControl* child : current) {
            if (!child->GetFlags().IsEnableSaveState()) {
                continue;
            }
            if (TwXMLItem* sub = element.FindSubItem(child->GetName())) {
                child->LoadState(*sub);
            }
        }
    }
}

// ---------------------------------------------------------------------------------------------
// The window's state file

TwString TwControl::GetStateFilePath() const {
    // The window system's own module is preferred to the general one. With neither the path is
    // empty, which saving and loading treat as a failure.
    TwWindows* windows = GetWindows();
    TwModule* module = windows != nullptr && windows->GetModule() != nullptr ? windows->GetModule()
                                                                             : TwGetModule();
    if (module == nullptr) {
        return TwString();
    }
    TwString path = module->GetDataPath();
    path.AppendLiteral("/");
    path.Append(TwFormat::Format("{0}.winstate", root->GetName()));
    return path;
}

// Returns true on failure and false on success. A missing folder is thrown so that it takes the
// same way out as a failed write; the result of `SaveState` is not used, so an element with
// nothing stored is written as well.
bool TwControl::SaveStateToFile() {
    try {
        TwAssertGuiThread(*this);
        const TwString path = GetStateFilePath();
        if (path.IsEmpty()) {
            TwThrow("There is no folder for window states.");
        }
        TwXMLItem element("ControlState");
        root->SaveState(element);
        SaveXmlToFile(element, path, false, "utf-8");
    } catch (const TwException&) {
        return true;
    }
    return false;
}

// Returns 0 when the state was applied and 1 otherwise. Works on the root, whichever control is
// called. What was applied before an exception stays applied.
std::int32_t TwControl::LoadStateFromFile() {
    try {
        TwAssertGuiThread(*this);
        const TwString path = GetStateFilePath();
        if (path.IsEmpty()) {
            return 1;
        }
        TwXMLItem element;
        if (LoadDocumentFile(path, element) != TwDocumentFileState::Loaded) {
            return 1;
        }
        root->LoadState(element);
    } catch (const TwException&) {
        return 1;
    }
    return 0;
}
