// TwWakeSemaphore: the semaphore through which the audio thread wakes a worker.
#pragma once

#include <semaphore.h>

// A POSIX semaphore: Post neither locks nor allocates (nor throws), so the audio thread may make
// it; Wait blocks the worker until a post. The count is the poster's to bound.
class TwWakeSemaphore {
public:
    TwWakeSemaphore() noexcept { sem_init(&semaphore, 0, 0); }
    ~TwWakeSemaphore() { sem_destroy(&semaphore); }
    TwWakeSemaphore(const TwWakeSemaphore&) = delete;
    TwWakeSemaphore& operator=(const TwWakeSemaphore&) = delete;

    void Post() noexcept { sem_post(&semaphore); }
    // Waits for a post; an interrupted wait goes on waiting.
    void Wait() noexcept {
        while (sem_wait(&semaphore) != 0) {
        }
    }

private:
    sem_t semaphore;
};
