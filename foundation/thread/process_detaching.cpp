// The process-detaching flag.
#include "foundation/thread/process_detaching.h"

#include <atomic>

namespace {

constinit std::atomic<bool> processDetaching{false};

} // namespace

void SetProcessDetaching() noexcept {
    // Release pairs with the acquire load below: a thread that sees true also sees writes made
    // before this store.
    processDetaching.store(true, std::memory_order_release);
}

bool IsProcessDetaching() noexcept {
    return processDetaching.load(std::memory_order_acquire);
}
