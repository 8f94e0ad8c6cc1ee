/*
 * Keeps one flag, off from constant initialisation, that a release store sets and an acquire load
 * reads.
 */
#include "controls/lists/wheel_rule.h"

#include <atomic>

namespace {

constinit std::atomic<bool> wheelMovesSelection{false};

} // namespace

void TwSetWheelMovesSelection(bool on) noexcept {
    wheelMovesSelection.store(on, std::memory_order_release);
}

bool TwWheelMovesSelection() noexcept {
    return wheelMovesSelection.load(std::memory_order_acquire);
}
