// The pause of the forced cursor around dialogs.
#include "layout/dialogs/forced_cursor.h"
#include "controls/core/top_window.h"

#include "controls/core/control.h"
#include "foundation/core/report.h"
#include "windows/windows.h"

namespace {

constexpr int NoForcedCursor = -1;

// The cursor of the top window that has the keyboard focus follows the forced cursor now.
void RefreshActiveWindowCursor(TwWindows& windows) {
    for (TwControl* window : windows.GetTopWindows()) {
        if (window->GetWindowState().IsActive()) {
            window->RefreshCursor();
            return;
        }
    }
}

} // namespace

TwForcedCursorPause::TwForcedCursorPause() {
    TwWindows* windows = TwControl::GetWindows();
    if (windows == nullptr) {
        return;
    }
    savedCursor = windows->GetCursorId();
    windows->SetCursorId(NoForcedCursor);
    RefreshActiveWindowCursor(*windows);
}

TwForcedCursorPause::~TwForcedCursorPause() {
    TwWindows* windows = TwControl::GetWindows();
    if (windows == nullptr) {
        return;
    }
    windows->SetCursorId(savedCursor);
    // A destructor may run while an exception travels: a failed refresh is dropped.
    TwGuardEntry("TwForcedCursorPause::~TwForcedCursorPause",
                 [&] { RefreshActiveWindowCursor(*windows); });
}
