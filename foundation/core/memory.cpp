// The memory function table and the three heap functions it starts with.
#include "foundation/core/memory.h"

#include "foundation/core/exception.h"

#include <cstdlib>

namespace {

void DoNothing() {}

constexpr TwMemoryFunctions InitialMemoryFunctions = {&MemoryAllocate, &MemoryRelease,
                                                      &MemoryReallocate, &DoNothing, &DoNothing};

// Constant-initialised: no static constructor runs for it.
constinit TwMemoryFunctions MemoryFunctions = InitialMemoryFunctions;

} // namespace

void* MemoryAllocate(int size) {
    if (size < 0) {
        TwThrowOutOfMemory();
    }
    // malloc(0) may legally return null; one byte keeps "never null" true.
    void* block = std::malloc(size > 0 ? static_cast<std::size_t>(size) : 1);
    if (block == nullptr) {
        TwThrowOutOfMemory();
    }
    return block;
}

void MemoryRelease(void* pointer) {
    if (pointer == nullptr) {
        TwThrow("NULL cannot be released.");
    }
    std::free(pointer);
}

void* MemoryReallocate(void* pointer, int size) {
    if (size == 0) {
        if (pointer != nullptr) {
            MemoryFunctions.Release(pointer);
        }
        return nullptr;
    }
    if (pointer == nullptr) {
        return MemoryFunctions.Allocate(size);
    }
    if (size < 0) {
        TwThrowOutOfMemory();
    }
    void* block = std::realloc(pointer, static_cast<std::size_t>(size));
    if (block == nullptr) {
        TwThrowOutOfMemory();
    }
    return block;
}

const TwMemoryFunctions& GetMemoryFunctions() noexcept {
    return MemoryFunctions;
}

void SetMemoryFunctions(const TwMemoryFunctions& table) noexcept {
    MemoryFunctions = table;
}

const TwMemoryFunctions& GetInitialMemoryFunctions() noexcept {
    return InitialMemoryFunctions;
}
