// TwStateRef: the value-or-cell argument of the controls that edit a state: a value to store,
// an external cell to bind to, or nothing (bind back to the control's own state).
#pragma once

// `cell` non-null: bind to that external cell (borrowed; it must outlive the binding). Null
// with `given`: store `value` in the control's current cell. Null without `given`: a control
// bound to an external cell binds back to its own state.
template <typename T>
struct TwStateRef {
    T value{};
    T* cell = nullptr;
    bool given = false;

    static TwStateRef Value(T newValue) noexcept { return {newValue, nullptr, true}; }
    static TwStateRef Cell(T* external) noexcept { return {T{}, external, false}; }
    static TwStateRef Own() noexcept { return {}; }
};

// Applies a reference to a control's binding: `cell` is the cell the control is bound to, `own`
// the control's own state. True when the binding or the bound value changed.
template <typename T>
bool TwApplyStateRef(const TwStateRef<T>& reference, T*& cell, T& own) noexcept {
    if (reference.cell != nullptr) {
        if (cell == reference.cell) {
            return false;
        }
        cell = reference.cell;
        return true;
    }
    if (reference.given) {
        if (*cell == reference.value) {
            return false;
        }
        *cell = reference.value;
        return true;
    }
    if (cell == &own) {
        return false;
    }
    cell = &own;
    return true;
}
