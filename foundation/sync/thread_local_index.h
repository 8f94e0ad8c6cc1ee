// Thread-local slots holding one pointer-sized word per thread.
#pragma once

#include <cstdint>

// Allocates a thread-local slot into index. Throws `TwException` "Could not create thread local
// storage." when the system has no free slot. Slots are few and shared with the host process:
// allocate one only for a long-lived purpose and free it with `FreeThreadLocalIndex`.
void AllocateThreadLocalIndex(int& index);
// Frees a slot made by `AllocateThreadLocalIndex`; a negative index is ignored.
void FreeThreadLocalIndex(int index) noexcept;

// The calling thread's word in the slot (0 when the thread never set it), and its replacement.
std::uintptr_t GetThreadLocalValue(int index) noexcept;
void SetThreadLocalValue(int index, std::uintptr_t value);
