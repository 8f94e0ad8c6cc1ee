// Stand-in bodies of the XML, window and state operations until their own files exist.
#include "controls/core/control.h"

void TwControl::LoadFromXml(TwXMLItem&) {}

bool TwControl::QueryClose() {
    return !confirmClose;
}

std::int32_t TwControl::ShowModal(TwControl*) {
    return modalResult;
}

void TwControl::Show(TwControl*) {}

bool TwControl::SaveState(TwXMLItem&) {
    return false;
}

void TwControl::LoadState(TwXMLItem&) {}

// Stores the result before clearing openModal; ShowModal returns this same modalResult.
void TwControl::EndModal(std::int32_t result) {
    modalResult = result;
    openModal = false;
}

void TwControl::Close() {
    openModal = false;
}

void TwControl::HideWindow() {
    openModal = false;
    shown = false;
}

void TwControl::CloseWindowTree() {
    // A copy is walked, so the loop stays valid even if closing a window changes ownedWindows.
    // Owned windows close before their owner, at every depth.
    const std::vector<TwControl*> owned = ownedWindows;
    for (TwControl* window : owned) {
        window->CloseWindowTree();
    }
    // Result 2 replaces modalResult only for an open modal window; Close leaves it as it was.
    if (openModal) {
        EndModal(2);
    } else {
        Close();
    }
}
