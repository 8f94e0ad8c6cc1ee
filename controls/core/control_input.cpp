// Control input: routing of system events, focus, capture, hover, cursor, timers, window drags.
#include "controls/core/control.h"

std::int32_t TwControl::PreviewEvent(TwControl*, const TwSystemEvent&) {
    return 0;
}
std::int32_t TwControl::OnUnhandledEvent(const TwSystemEvent&) {
    return 0;
}
std::int32_t TwControl::OnEvent(const TwSystemEvent&) {
    return 0;
}
void TwControl::ResetHover() {}
void TwControl::OnMouseEnter() {}
void TwControl::OnMouseLeave() {}
std::int32_t TwControl::HitTest(std::int32_t, std::int32_t, TwCursor*& cursorOverride) {
    cursorOverride = nullptr;
    return 0;
}
void TwControl::BeginWindowResize(std::int32_t, std::int32_t, std::uint8_t) {}
void TwControl::BeginWindowMove(std::int32_t, std::int32_t) {}
std::uint8_t TwControl::GetResizeEdges(std::uint8_t& edges, std::int32_t, std::int32_t) {
    edges = 0;
    return edges;
}
bool TwControl::OnDropFiles(const std::vector<TwString>&) {
    return false;
}
void TwControl::OnTimer() {}
bool TwControl::HitTestContent(std::int32_t, std::int32_t) {
    return false;
}
void TwControl::KillTimer() {
    timerRunning = false;
}
void TwControl::ReleaseMouse() {}
