// TwValue: the abstract typed value that value controls show and edit, and TwValueStorage, the
// record that binds a value to its own number or to a variable of its owner.
#pragma once

#include "xml/values/content.h"
#include "xml/values/storable.h"

#include <type_traits>

class TwValue;

// Replaces a value's built-in texts. Called with an empty text it returns the text to display
// for the value's current state; called with a non-empty text it interprets and applies that
// text, and its result is ignored.
using TwValueConverter = TwString (*)(TwValue& value, const TwString& text);

// Where a value's datum lives: in the record itself (`target` points at `value`) or in an
// external variable of the owner, which must outlive the value and which the value never frees.
// `defined` tells whether the datum has been given or assigned.
template <typename T>
class TwValueStorage {
public:
    // The record holds v itself; defined. Any number converts (a literal 0 is a number here,
    // never a null pointer).
    template <typename U>
    requires(std::is_convertible_v<U, T> && !std::is_pointer_v<U> && !std::is_null_pointer_v<U>)
        TwValueStorage(U v)
        : value(static_cast<T>(v)), target(&value), defined(true) {}
    // Bound to the external variable; a null pointer gives the record's own (undefined) value.
    TwValueStorage(T* variable)
        : value(), target(variable != nullptr ? variable : &value), defined(variable != nullptr) {}
    // A record that held its own value keeps holding its own (copied only when defined); one
    // bound to an external variable shares it.
    TwValueStorage(const TwValueStorage& other)
        : value(other.HoldsOwnValue() && other.defined ? other.value : T()),
          target(other.HoldsOwnValue() ? &value : other.target), defined(other.defined) {}
    TwValueStorage& operator=(const TwValueStorage& other) {
        if (this != &other) {
            const bool own = other.HoldsOwnValue();
            value = own && other.defined ? other.value : T();
            target = own ? &value : other.target;
            defined = other.defined;
        }
        return *this;
    }

    bool HoldsOwnValue() const noexcept { return target == &value; }
    // The datum, wherever it lives.
    T& Get() const noexcept { return *target; }

    // Used when the record holds the datum itself.
    T value;
    // Where the datum lives.
    T* target;
    bool defined;
};

// A typed value (number, enumeration, choice from a list, or an adaptor around another value).
// The virtual operations are in this order: those of TwStorable, then LoadAttributes up to
// SetItemIndex as declared below.
//
// Operations that report a change return true when they moved the value. Reset, SetPosition and
// SetItemIndex compare the value they are about to assign with the current one (before
// Validate); Step, Increment and ParseText compare the value after Validate with the one before.
//
// GUI thread: values take no locks; the value controls call them under their window tree's
// exclusive lock.
class TwValue : public TwStorable {
public:
    // Layout value of every content a value builds (TwContentRef::FromText).
    static constexpr int ContentLayout = 24;

    TwValue() = default;
    ~TwValue() override;

    // GetDisplayText and SetDisplayText; numbers and lists store their plain forms instead.
    TwString GetText() const override;
    void SetText(const TwString& text) override;
    // TwStorable::Load, then Validate.
    void Load(TwXMLItem& item) override;

    // Reads the configuration from the attributes of a layout element: "id" becomes `name`.
    // Every override calls this first.
    virtual void LoadAttributes(TwXMLItem& item);
    // The converter's text for an empty argument when a converter is set, else FormatText.
    virtual TwString GetDisplayText() const;
    // The class's own text for the current value, without the converter.
    virtual TwString FormatText() const = 0;
    // A content showing the display text (layout ContentLayout).
    virtual TwContentRef GetContent() const;
    // A content showing the text the value would have at the position (0 to 1), without
    // changing the value.
    virtual TwContentRef GetContentAt(double position) const = 0;
    // With a converter: calls it, drops its result, Validate, true. Otherwise ParseText, then
    // Validate, and the result of ParseText.
    virtual bool SetDisplayText(const TwString& text);
    // The class's own parse of a display text; true when the value changed.
    virtual bool ParseText(const TwString& text) = 0;
    // Brings the value back into its valid range.
    virtual void Validate() = 0;
    // Moves the value by count accelerated steps; level selects the acceleration.
    virtual bool Increment(int count, int level) = 0;
    // Moves the value by count plain steps.
    virtual bool Step(int count) = 0;
    // Where the value lies between its two ends, 0 to 1.
    virtual double GetPosition() const = 0;
    virtual bool SetPosition(double position) = 0;
    // Items offered when the value is shown as a list (menu entries, switcher states).
    virtual int GetItemCount() const = 0;
    // GetContentAt at index / (n - 1) for n = GetItemCount() > 1, else at 0.
    virtual TwContentRef GetItemContent(int index) const;
    // Columns of the pop-up menu listing the items; 0 leaves the choice to the menu.
    virtual int GetMenuColumns() const;
    // SetPosition with index / (n - 1) for n = GetItemCount() > 1, else with 0.
    virtual bool SetItemIndex(int index);

    // Null by default; see TwValueConverter.
    TwValueConverter converter = nullptr;

protected:
    // The position of item index among count items (0 when count is 1 or less).
    static double ItemPosition(int index, int count) noexcept;
};
