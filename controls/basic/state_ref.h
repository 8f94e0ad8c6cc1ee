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
