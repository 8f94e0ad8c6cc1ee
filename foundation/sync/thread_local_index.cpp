// Thread-local slots over POSIX thread keys.
#include "foundation/sync/thread_local_index.h"

#include "foundation/core/exception.h"

#include <pthread.h>

// Wraps POSIX thread keys as plain int slot numbers; keys above INT32_MAX are refused, so a
// negative number never names a slot.
void AllocateThreadLocalIndex(int& index) {
    pthread_key_t key;
    // The null destructor means nothing is released when a thread exits: memory a slot points to
    // stays its owner's to free.
    if (pthread_key_create(&key, nullptr) != 0 || key > static_cast<pthread_key_t>(INT32_MAX))
        TwThrowTranslated("Could not create thread local storage.");
    index = static_cast<int>(key);
}

void FreeThreadLocalIndex(int index) noexcept {
    if (index >= 0)
        pthread_key_delete(static_cast<pthread_key_t>(index));
}

std::uintptr_t GetThreadLocalValue(int index) noexcept {
    return reinterpret_cast<std::uintptr_t>(pthread_getspecific(static_cast<pthread_key_t>(index)));
}

void SetThreadLocalValue(int index, std::uintptr_t value) {
    if (pthread_setspecific(static_cast<pthread_key_t>(index), reinterpret_cast<void*>(value)) != 0)
        TwThrowTranslated("Could not create thread local storage.");
}
