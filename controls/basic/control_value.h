// TwControlValue: the content control that shows and edits a TwValue (and, for an interval, a
// second value as its upper end).
#pragma once

#include "controls/basic/control_content.h"

#include <cstdint>
#include <memory>

class TwValue;
class TwXMLItem;

// Every operation that changes a value ends in Refresh, so the content always shows the values;
// user changes (StepValue, ResetValue, SetNormalizedValue) post the notification, programmatic
// ones do not. GUI thread. Without a main value every value operation does nothing and the content
// is empty.
class TwControlValue : public TwControlContent {
public:
    // Bits of classFlags; subclasses use the higher ones.
    static constexpr std::uint8_t OwnsMainValueFlag = 0x01;
    static constexpr std::uint8_t OwnsSecondValueFlag = 0x02;
    static constexpr std::uint8_t ValueMenuFlag = 0x04;

    // Makes a value from a value element (its "type" names the value class); null for an
    // unknown type. The XML control loader, which knows the value types, installs it when it
    // fills its registry; without one, value elements are not read.
    using ValueMaker = std::unique_ptr<TwValue> (*)(TwXMLItem& element);
    // Returns the maker installed before.
    static ValueMaker SetValueMaker(ValueMaker maker) noexcept;

    // A new empty content; both values with their ownership; the value-menu flag set. Refresh
    // runs at once when a main value is given. A second value needs a main value to be shown.
    TwControlValue(TwControl* parent, const TwString& name, TwValue* value, bool ownsValue,
                   TwValue* second = nullptr, bool ownsSecond = false);
    // Deletes the owned values, the owned value-entry dialog and the owned value menu.
    ~TwControlValue() override;

    // The control and content reading; then owned values are dropped and the child elements
    // "value" and "maxvalue" make new owned ones; Refresh.
    void LoadFromXml(TwXMLItem& element) override;
    // The TwControl behaviour, then Refresh.
    void UpdateClipRect() override;
    // The content follows the values (an interval shows "lower .. upper", the lower value taken
    // first), then the control is invalidated.
    void Refresh() override;
    // Refresh of every value control in the tree of `root` (root included): after values changed
    // behind the controls' backs.
    static void RefreshTree(TwControl& root);
    // The control state; the main value into the item, the second into its child "MaxValue".
    bool SaveState(TwXMLItem& element) override;
    // The control state and both values (their defaults where absent), Refresh, then the closed
    // callbacks with the control as sender.
    void LoadState(TwXMLItem& element) override;

    // Moves the main (or second) value by steps plain steps; nothing for 0 steps or when the
    // chosen value is missing.
    void StepValue(std::int32_t steps, bool second);
    // Both values back to their defaults.
    void ResetValue();
    // The main (or second) value at x, limited to 0 to 1.
    void SetNormalizedValue(double x, bool second);

    // The menu of the value's entries: there is a main value, no second value, and the value
    // offers at least one item.
    bool HasValueMenu() const;
    // With HasValueMenu and the value-menu flag, pops up one menu item per entry
    // (TwShowValueMenu: item value = the entry index); a pick comes back through
    // OnValueMenuChoice.
    void ShowValueMenu();
    // A picked entry (-1 or an index outside the items: none) is set on the main value, then
    // Refresh, PostNotify and UpdateLayout (TwChooseValueMenuEntry).
    void OnValueMenuChoice(std::int32_t index);

    TwValue* GetValue() const noexcept { return mainValue; }
    // Replaces the main value (deleting the previous one when it was owned) and refreshes; null
    // leaves the control without a value.
    void SetValue(TwValue* value, bool owned);
    TwValue* GetSecondValue() const noexcept { return secondValue; }

    // The value-entry dialog opened last for this control (null: none). Setting one deletes the
    // owned one before it; the control owns the new one and deletes it with itself.
    TwControl* GetValueEntryDialog() const noexcept { return valueEntryDialog; }
    void SetValueEntryDialog(std::unique_ptr<TwControl> dialog);

private:
    void DropOwnedValues() noexcept;
    // Refresh and PostNotify after a change a user made.
    void Changed();

    TwValue* mainValue = nullptr;
    TwValue* secondValue = nullptr;
    // The value-entry dialog, made on demand by the operation that shows it (the value menu is
    // kept as an attachment, TwShowKeptMenu).
    TwControl* valueEntryDialog = nullptr;
    bool ownsValueEntryDialog = true;
};
