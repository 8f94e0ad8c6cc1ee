// TwButton: the push button (toggle and group member too), the repeating button and the button
// that shows an icon, a bold title and an explanation.
#pragma once

#include "controls/basic/control_content.h"
#include "controls/basic/state_ref.h"

#include <cstdint>

// Posts its click event on a left click released inside it or on the Enter key's release; can
// end its window's modal run with a modal value, act as a toggle ("switchable") or be one of a
// group of buttons sharing one value cell (a radio group). GUI thread only.
class TwButton : public TwControlContent {
public:
    // Bits of classFlags.
    static constexpr std::uint8_t SwitchableFlag = 1;
    static constexpr std::uint8_t UnswitchableFlag = 2; // a click deselects the selected one
    static constexpr std::uint8_t HasSwitchedContentFlag = 4;
    static constexpr std::uint8_t MousePressedFlag = 16;
    static constexpr std::uint8_t KeyPressedFlag = 32;
    static constexpr std::uint8_t FaintOverlayFlag = 64;
    static constexpr std::uint8_t NoOverlayFlag = 128;

    // Kinds of the standard buttons.
    enum StandardKind : int { OkKind, CancelKind, CloseKind, YesKind, NoKind, ProcessKind };

    // A handler, when given, is connected to the click event.
    TwButton(TwControl* parent, const TwString& name, const TwContentRef& content = TwContentRef());
    template <typename Target, typename Class>
    TwButton(TwControl* parent, const TwString& name, const TwContentRef& content, Target* target,
             void (Class::*handler)(const TwOnClickParams&))
        : TwButton(parent, name, content) {
        clickEvent.AddHandler(target, handler);
    }
    // A standard button: the kind's translated text, icon and modal value. A kind outside
    // OkKind..ProcessKind throws TwException.
    TwButton(TwControl* parent, const TwString& name, int standardKind);
    ~TwButton() override;

    // ---- TwControl and TwControlContent operations ----

    void LoadFromXml(TwXMLItem& element) override;
    std::uint8_t GetDrawState() override;
    void DrawDecoration(TwDrawer& drawer) override;
    std::int32_t OnUnhandledEvent(const TwSystemEvent& event) override;
    std::int32_t OnEvent(const TwSystemEvent& event) override;
    std::int32_t HitTest(std::int32_t x, std::int32_t y, TwCursor*& cursorOverride) override;
    bool SaveState(TwXMLItem& element) override;
    void LoadState(TwXMLItem& element) override;
    // Makes the handle unique and centres the content.
    void ContentChanged(TwContentRef* handle) override;
    // The switched content while switched on with one, else the content.
    TwContentRef GetContent() override;

    // ---- operations added behind TwControlContent's (window coordinates) ----

    // Toggles a switchable button (and notifies), posts the click event, ends a modal run.
    virtual void Click(std::int32_t x, std::int32_t y);
    virtual void OnPressed(std::int32_t x, std::int32_t y);
    virtual void ClickIfInside(std::int32_t x, std::int32_t y);
    virtual void OnKeyPressed(std::int32_t x, std::int32_t y);
    virtual void PerformClick(std::int32_t x, std::int32_t y);

    // ---- state ----

    // In a group: the group cell holds this button's switched value; else the state cell.
    bool IsSwitched();
    // In a group selects this button (or deselects it when selected and unswitchable); `on` is
    // used outside a group only.
    void SetSwitched(bool on);
    // The cell holds 0 (off) or not 0 (on); a caption button's toggle can be bound directly.
    void SetSwitchedRef(const TwStateRef<std::uint8_t>& state);
    void SetSwitchedValue(std::int32_t value);
    void SetUnswitchedValue(std::int32_t value);
    void SetSwitchedContent(const TwContentRef& newContent);
    void ClearSwitchedContent();
    // Makes the button a member of the group sharing `cell` (borrowed; outlives the buttons):
    // it joins the ring of `member` (null: starts a ring of its own).
    void JoinGroup(std::int32_t* cell, TwButton* member);
    bool HasStateChanged() const noexcept { return stateChanged != 0; }

    // A TwModalValue (XML "modalvalue"): a click ends the root's modal loop with it unless it is
    // TwModalValue::NoResult.
    std::int32_t GetModalValue() const noexcept { return modalValue; }
    void SetModalValue(std::int32_t value) noexcept { modalValue = value; }
    // A TwStdColor (shape).
    void SetOverlayColorId(std::int32_t colorId) noexcept { overlayColorId = colorId; }

    // Posted on every click with (nullptr, the button, x, y).
    TwOnClick clickEvent;

protected:
    bool HasFlag(std::uint8_t flag) const noexcept { return (GetClassFlags() & flag) != 0; }
    void SetFlag(std::uint8_t flag, bool on) noexcept;

private:
    void LeaveGroup() noexcept;

    std::int32_t modalValue = 0;
    std::int32_t overlayColorId = 1;

    TwContentRef switchedContent;
    std::uint8_t ownState = 0;
    std::uint8_t* stateCell = &ownState;
    std::uint8_t stateChanged = 1;
    std::int32_t* groupCell = nullptr;
    std::int32_t switchedValue = 0;
    std::int32_t unswitchedValue = -1;
    TwButton* nextInGroup = nullptr;
};

// Clicks on the press and then repeatedly while held, ever faster: after FirstDelay ms, each
// interval 0.9 times the last, down to MinimalInterval. Never clicks on the release.
class TwRepeaterButton : public TwButton {
public:
    static constexpr std::int32_t FirstDelay = 200;     // ms
    static constexpr std::int32_t MinimalInterval = 40; // ms

    TwRepeaterButton(TwControl* parent, const TwString& name,
                     const TwContentRef& content = TwContentRef());

    void OnTimer() override;
    void OnPressed(std::int32_t x, std::int32_t y) override;
    void OnKeyPressed(std::int32_t x, std::int32_t y) override;
    void ClickIfInside(std::int32_t x, std::int32_t y) override;
    void PerformClick(std::int32_t x, std::int32_t y) override;

    std::int32_t GetCurrentInterval() const noexcept { return currentInterval; }

private:
    void Start();
    void Stop();
    bool BothPressed() const noexcept;

    std::int32_t currentInterval = FirstDelay;
};

// A button showing an icon, a bold title and an explanation as rich text, aligned left.
class TwButtonWithInfo : public TwButton {
public:
    // Icon -1: none.
    TwButtonWithInfo(TwControl* parent, const TwString& name, const TwString& title,
                     const TwString& info, std::int32_t icon);
};
