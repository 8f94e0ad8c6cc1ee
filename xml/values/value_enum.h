// TwValueEnum: the value that presents a variable of an enumeration to controls, menus, layout
// XML and settings, shown and stored as the name of its constant.
#pragma once

#include "xml/values/name_table.h"
#include "xml/values/value.h"
#include "xml/xml_item.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <memory>

// E is an enumeration reached through TwEnumTraits<E> (its count N, the name of a constant, the
// constant of a name). The constant lives in the value's own storage or in an int variable of
// its owner. Its display text and its stored text (without a converter) are the constant's
// name; its items are the N constants, item i at position i / (N - 1).
//
// Every operation except SetItemIndex leaves 0 <= value <= N - 1. A name that is not one of the
// enumeration's (and the empty name) parses to the enumeration's fallback, constant 0 for the
// framework's own enumerations. Texts are never read outside the names: a constant outside the
// range (one given to SetItemIndex or written directly into a bound variable) shows the empty
// text, and positions beyond the ends show the nearest end.
template <typename E>
class TwValueEnum : public TwValue {
public:
    using Traits = TwEnumTraits<E>;
    static constexpr int Count = Traits::Count;
    static_assert(Count >= 1, "an enumeration has at least one constant");

    // Binds the storage, brings the bound constant into 0 to N - 1 (an external variable is
    // written only when the constant moves), sets `defined` and takes the constant as default.
    explicit TwValueEnum(const TwValueStorage<int>& given) : storage(given) {
        int& value = storage.Get();
        if (value < 0) {
            value = 0;
        } else if (value > Count - 1) {
            value = Count - 1;
        }
        storage.defined = true;
        defaultValue = value;
    }
    ~TwValueEnum() override = default;

    // The default; true when it differed from the constant before.
    bool Reset() override {
        const int before = GetValue();
        storage.Get() = defaultValue;
        storage.defined = true;
        Validate();
        return defaultValue != before;
    }

    // "id", then "default" (the default and the constant), then "value" (the constant, and the
    // default when "default" is absent), each parsed as a name; then Validate.
    void LoadAttributes(TwXMLItem& item) override {
        TwValue::LoadAttributes(item);
        const bool hasDefault = item.HasAttribute("default");
        if (hasDefault) {
            defaultValue = Traits::ParseName(item.GetCachedAttribute());
            SetValue(defaultValue);
        }
        if (item.HasAttribute("value")) {
            SetValue(Traits::ParseName(item.GetCachedAttribute()));
            if (!hasDefault) {
                defaultValue = GetValue();
            }
        }
        Validate();
    }

    TwString FormatText() const override { return Traits::GetName(GetValue()); }

    // The name of the constant nearest to p x (N - 1), halves up; the nearest end outside 0 to 1.
    TwContentRef GetContentAt(double position) const override {
        const int index = std::clamp(IndexAtPosition(position), 0, Count - 1);
        return TwContentRef::FromText(Traits::GetName(index), ContentLayout);
    }

    // The constant of the name (the fallback when it names none); true when it differs.
    bool ParseText(const TwString& text) override {
        const int before = GetValue();
        const int value = Traits::ParseName(text);
        SetValue(value);
        return value != before;
    }

    // Below 0 becomes 0, N or more becomes N - 1; `defined` is set only when the constant moves.
    void Validate() override {
        int& value = storage.Get();
        if (value < 0) {
            value = 0;
            storage.defined = true;
        } else if (value > Count - 1) {
            value = Count - 1;
            storage.defined = true;
        }
    }

    // Moves by count constants; the level is ignored.
    bool Increment(int count, int /*level*/) override { return Step(count); }

    bool Step(int count) override {
        const int before = GetValue();
        const long long moved = static_cast<long long>(before) + count;
        SetValue(static_cast<int>(std::clamp<long long>(moved, INT_MIN, INT_MAX)));
        Validate();
        return GetValue() != before;
    }

    // value / (N - 1); 0 for an enumeration of one constant.
    double GetPosition() const override {
        return Count > 1 ? static_cast<double>(GetValue()) / (Count - 1) : 0.0;
    }

    // The constant trunc(p x (N - 1) + 0.5), then Validate; true when that constant differs
    // from the one before (also when Validate then moves it back). A NaN position changes
    // nothing and gives false.
    bool SetPosition(double position) override {
        if (std::isnan(position)) {
            return false;
        }
        const int before = GetValue();
        const int value = IndexAtPosition(position);
        SetValue(value);
        Validate();
        return value != before;
    }

    int GetItemCount() const override { return Count; }

    // The name of constant i (empty outside 0 to N - 1).
    TwContentRef GetItemContent(int index) const override {
        return TwContentRef::FromText(Traits::GetName(index), ContentLayout);
    }

    // Assigns the constant without Validate; callers pass 0 <= index < N.
    bool SetItemIndex(int index) override {
        const int before = GetValue();
        SetValue(index);
        return index != before;
    }

    // The bound constant.
    int GetValue() const noexcept { return storage.Get(); }
    // Assigns the constant and sets `defined`; nothing is validated.
    void SetValue(int value) noexcept {
        storage.Get() = value;
        storage.defined = true;
    }
    bool IsDefined() const noexcept { return storage.defined; }

    TwValueStorage<int> storage;
    // What Reset restores.
    int defaultValue = 0;

private:
    // trunc(p x (N - 1) + 0.5), saturated to the int range (NaN gives 0).
    static int IndexAtPosition(double position) noexcept {
        const double index = std::trunc(position * (Count - 1) + 0.5);
        if (!(index > INT_MIN)) {
            return std::isnan(index) ? 0 : INT_MIN;
        }
        return index < INT_MAX ? static_cast<int>(index) : INT_MAX;
    }
};

// The enumeration value a layout element of that type name declares ("stdicon", "stdbitmap",
// "stdcursor", "stdfont", "stdcolor", "horizontalobjectlayout", "verticalobjectlayout",
// "language", "country", "threadpriority", "controltype", "captiontype", "modalvalue",
// "checkboxstate"), over its own storage holding 0; the caller then calls LoadAttributes with
// the element. Names compare by TwString::Compare; null for a name that is no enumeration's.
std::unique_ptr<TwValue> TwCreateLayoutValueEnum(const TwString& typeName);
