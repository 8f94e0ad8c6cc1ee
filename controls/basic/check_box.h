// TwCheckBox: a content beside a check mark the style draws, with two or three states, its own
// state or an external cell; TwCheckBoxGroup keeps exactly one box of a set on.
#pragma once

#include "controls/basic/control_content.h"
#include "controls/basic/state_ref.h"
#include "xml/values/name_table_gui.h"

#include <cstdint>
#include <vector>

class TwCheckBoxGroup;

// States 0 off, 1 on, 2 grayed (three-state boxes only). Toggles on the left press inside its
// content and on the Enter press; every user change posts the notify event. GUI thread only.
class TwCheckBox : public TwControlContent {
public:
    static constexpr std::uint8_t ThreeStateFlag = 1; // in classFlags; XML "threestate"
    static constexpr std::int32_t Off = TwCheckBoxState::Off;
    static constexpr std::int32_t On = TwCheckBoxState::On;
    static constexpr std::int32_t Grayed = TwCheckBoxState::Grayed;

    // The state found in the cell after binding is limited to 0..2 and becomes the default.
    TwCheckBox(TwControl* parent, const TwString& name,
               const TwContentRef& content = TwContentRef(),
               const TwStateRef<std::int32_t>& state = TwStateRef<std::int32_t>::Value(Off));
    ~TwCheckBox() override;

    // ---- TwControl and TwControlContent operations ----

    void LoadFromXml(TwXMLItem& element) override;
    // The content size widened by the style's check-box icon size.
    void GetContentSize(std::int32_t& x, std::int32_t& y) override;
    // Leaves the check-box icon size free at the left of both areas for the mark.
    void AdjustLayoutAreas() override;
    std::int32_t OnEvent(const TwSystemEvent& event) override;
    std::int32_t HitTest(std::int32_t x, std::int32_t y, TwCursor*& cursorOverride) override;
    bool SaveState(TwXMLItem& element) override;
    void LoadState(TwXMLItem& element) override;

    // ---- state ----

    // Binds or writes the state; when anything changed, repaints and lets the group select it.
    void SetCheckRef(const TwStateRef<std::int32_t>& state);
    // off -> on -> (grayed ->) off, then the notify event. Window coordinates.
    void Toggle(std::int32_t x, std::int32_t y);
    // The state as stored in the cell.
    std::int32_t GetCheckState() const noexcept { return *stateCell; }
    // The state limited to 0..2, as the drawing uses it (a damaged stored state reads safely).
    std::int32_t GetDrawnCheckState() const noexcept;
    // The image (borrowed, may be null) and its alpha for a state; another state throws
    // TwException "Invalid checkbox state to get image to.".
    TwBitmap* GetStateImage(std::int32_t state, std::uint8_t& alpha);
    void SetStateImage(std::int32_t state, TwBitmap* image, std::uint8_t alpha);
    bool IsThreeState() const noexcept { return (GetClassFlags() & ThreeStateFlag) != 0; }
    void SetThreeState(bool on);
    TwCheckBoxGroup* GetGroup() const noexcept { return group; }
    std::int32_t GetDefaultState() const noexcept { return defaultState; }
    bool HasStateChanged() const noexcept { return stateChanged != 0; }

private:
    friend class TwCheckBoxGroup;
    // Writes the state into the cell for the group; true when it changed.
    bool SetStateFromGroup(std::int32_t state);

    std::int32_t defaultState = Off;
    std::int32_t ownState = Off;
    std::int32_t* stateCell = &ownState;
    std::uint8_t stateChanged = 1;
    TwCheckBoxGroup* group = nullptr;
    TwBitmap* images[3] = {nullptr, nullptr, nullptr};
    std::uint8_t imageAlphas[3] = {255, 255, 255};
};

// Boxes (borrowed) of which exactly the selected one is on. A box leaves the group when it is
// deleted; the group's destruction makes its boxes forget it.
class TwCheckBoxGroup {
public:
    TwCheckBoxGroup() = default;
    ~TwCheckBoxGroup() { Clear(); }
    TwCheckBoxGroup(const TwCheckBoxGroup&) = delete;
    TwCheckBoxGroup& operator=(const TwCheckBoxGroup&) = delete;

    // A box added while another is selected is switched off; else an added box that is on
    // becomes the selected one.
    void Add(TwCheckBox* box);
    // The box on, every other off; changed boxes repaint.
    void Select(TwCheckBox* box);
    void Remove(TwCheckBox* box) noexcept;
    void Clear() noexcept;
    TwCheckBox* GetSelected() const noexcept { return selected; }
    const std::vector<TwCheckBox*>& GetBoxes() const noexcept { return boxes; }

private:
    std::vector<TwCheckBox*> boxes;
    TwCheckBox* selected = nullptr;
};

// A check box whose caption is a bold title and an explanation as rich text, aligned left.
class TwCheckBoxWithInfo : public TwCheckBox {
public:
    TwCheckBoxWithInfo(TwControl* parent, const TwString& name, const TwString& title,
                       const TwString& info,
                       const TwStateRef<std::int32_t>& state = TwStateRef<std::int32_t>::Value(0));
};
