// The memory function table a deliverable can share with a host built on the same framework.
#pragma once

// Five slots, in this order; a loading application copies its own table over the library's
// (SetMemoryFunctions) right after loading it. The reserved slots are never called.
struct TwMemoryFunctions {
    void* (*Allocate)(int size);
    void (*Release)(void* pointer);
    void* (*Reallocate)(void* pointer, int size);
    void (*Reserved1)();
    void (*Reserved2)();
};

// Allocates size bytes from the process heap; never returns null: throws the out-of-memory
// TwException when the heap has nothing (also for a negative size).
void* MemoryAllocate(int size);

// Returns a block to the process heap; a null pointer throws "NULL cannot be released.".
void MemoryRelease(void* pointer);

// size 0: releases a non-null pointer through the table's Release slot and returns null.
// Null pointer: returns the table's Allocate(size). Otherwise reallocates on the process heap;
// on failure throws the out-of-memory TwException and leaves the block as it was.
void* MemoryReallocate(void* pointer, int size);

// The deliverable's table. Read without a lock from any thread; written only by
// SetMemoryFunctions before the library is otherwise used.
const TwMemoryFunctions& GetMemoryFunctions() noexcept;

// Copies all five slots of the given table over the deliverable's table.
void SetMemoryFunctions(const TwMemoryFunctions& table) noexcept;

// The table the deliverable starts with: MemoryAllocate, MemoryRelease, MemoryReallocate and two
// functions that do nothing.
const TwMemoryFunctions& GetInitialMemoryFunctions() noexcept;
