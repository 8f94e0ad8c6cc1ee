// The built-in resource block registration and the foundation's load and unload steps.
#include "foundation/records/startup_globals.h"

#include "foundation/cpu/cpu_features.h"
#include "foundation/encoding/encoding.h"
#include "foundation/sync/lock.h"
#include "foundation/thread/process_detaching.h"

#include <atomic>

namespace {

// Constant-initialised: no static constructor runs for the registration. Written at start-up
// only; atomics so that a late reader on another thread still sees a whole pair.
constinit std::atomic<const std::uint8_t*> builtInData{nullptr};
constinit std::atomic<std::int32_t> builtInSize{0};

// A character outside ASCII, so that looking its byte up builds the code pages' reverse tables.
constexpr char16_t EuroSign = 0x20AC;

} // namespace

void TwRegisterBuiltInResources(const void* data, std::int32_t size) noexcept {
    if (data == nullptr || size <= 0) {
        builtInData.store(nullptr, std::memory_order_release);
        builtInSize.store(0, std::memory_order_release);
        return;
    }
    // Clear first so that a reader never pairs the new pointer with the old size.
    builtInData.store(nullptr, std::memory_order_release);
    builtInSize.store(size, std::memory_order_release);
    builtInData.store(static_cast<const std::uint8_t*>(data), std::memory_order_release);
}

TwBuiltInResourceBlock TwGetBuiltInResources() noexcept {
    TwBuiltInResourceBlock block;
    block.data = builtInData.load(std::memory_order_acquire);
    block.size = block.data != nullptr ? builtInSize.load(std::memory_order_acquire) : 0;
    return block;
}

void TwStartFoundationGlobals() {
    // The default framework lock and the codecs are constant-initialised; touching them here
    // documents the order and costs nothing.
    (void)GetGlobalLock();
    (void)TwEncoding::GetASCIICodec();
    // The code pages' reverse tables, then the name index: function-local statics are destroyed
    // in the reverse order of their construction, so the index goes before the tables.
    const auto& tableCodec =
        static_cast<const TwEncoding::TableCodec&>(TwEncoding::GetTableCodec(0));
    (void)tableCodec.FindByte(EuroSign);
    (void)TwEncoding::GetCodec(TwString(TwEncoding::GetCodePageTable(0).names[0]));

    DetectCPUFeatures();
}

void TwStopFoundationGlobals(void (*destroyModule)()) {
    SetProcessDetaching();
    if (destroyModule != nullptr) {
        destroyModule();
    }
}
