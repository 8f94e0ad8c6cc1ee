// What a deliverable settles once at start-up: the built-in resource block registration and the
// foundation's part of the library's load and unload steps, in their fixed order.
#pragma once

#include <cstdint>

// The deliverable's built-in resource block: bytes linked into it (the resource library header,
// its XML directory and its data). Borrowed: the block lives as long as the library.
struct TwBuiltInResourceBlock {
    const std::uint8_t* data = nullptr;
    std::int32_t size = 0;

    bool IsPresent() const noexcept { return data != nullptr && size > 0; }
};

// Records the block for the module's resource loading. A deliverable registers it once at
// start-up, before any other thread exists; a later call replaces the registration, and null
// data or a size <= 0 clears it. The registration itself is constant-initialised: without a
// call there is no block. Never allocates.
void TwRegisterBuiltInResources(const void* data, std::int32_t size) noexcept;
// The registered block; IsPresent() is false when none was registered.
TwBuiltInResourceBlock TwGetBuiltInResources() noexcept;

// The foundation's load step, run by the library entry when the library is loaded (and by the
// installer first thing in its program entry), before any other thread of the deliverable
// exists:
//   1. the process-wide objects of the foundation come to life, in this order: the default
//      framework lock (constant-initialised, so nothing runs for it), the text codecs (constant
//      objects), the reverse tables of the code pages, then the codec name index. The last two
//      would otherwise be built on their first use, which may be on a thread that must not
//      allocate;
//   2. DetectCPUFeatures sets the processor feature flags; the vector kernels dispatch on them
//      at every call, so nothing more starts them.
// Running it again changes nothing. Throws std::bad_alloc when memory runs out.
void TwStartFoundationGlobals();

// The foundation's unload step, run by the library entry when the library is unloaded: sets the
// process-detaching flag, so that threads still running are no longer awaited without limit, and
// then runs destroyModule (null: no module to destroy), which stops the module's threads and
// frees the module. Exceptions of destroyModule pass through, for the entry to report; the flag
// is set in any case. Afterwards the static objects go in the reverse order of their start: the
// codec name index, the code-page tables; the default framework lock is never destroyed, so
// that static destructors elsewhere may still take it while the library unloads.
void TwStopFoundationGlobals(void (*destroyModule)());
