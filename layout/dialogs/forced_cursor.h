// TwForcedCursorPause: lifts the cursor a running operation forces on every window while a
// dialog is open, and puts it back afterwards.
#pragma once

// On construction saves the forced cursor of the process's TwWindows, sets it to none (-1) and
// refreshes the cursor of the active top window, so that a busy cursor does not hide the arrow;
// the destructor restores the saved cursor and refreshes again, also when an exception leaves
// the scope. Without a TwWindows it does nothing. GUI thread.
class TwForcedCursorPause {
public:
    TwForcedCursorPause();
    ~TwForcedCursorPause();
    TwForcedCursorPause(const TwForcedCursorPause&) = delete;
    TwForcedCursorPause& operator=(const TwForcedCursorPause&) = delete;

private:
    int savedCursor = -1;
};
