// Bounds for the waits of tests that cannot take a time-out themselves: joining a thread, a wait
// without limit that is the operation under test, spinning until another thread got somewhere.
// Past the bound the test program says which wait it was and aborts (the waited-for thread may
// still use the test's objects, so the test cannot go on) instead of hanging until CTest's
// time-out stops it.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <utility>

// Where a wait stands in a test: file and line of the call, taken as default arguments (the
// fuzzing compiler's library has no std::source_location).
struct TwWaitPlace {
    const char* file;
    unsigned line;

    static TwWaitPlace Here(const char* file = __builtin_FILE(),
                            unsigned line = __builtin_LINE()) noexcept {
        return TwWaitPlace{file, line};
    }
};

// How long a test waits for one of its threads, far beyond what a loaded machine needs.
inline constexpr std::chrono::seconds TwTestWaitBound{60};

// Aborts the program when it has not gone within the bound; its scope is the wait it bounds. A
// watcher thread of its own sleeps meanwhile.
class TwWaitBound {
public:
    explicit TwWaitBound(const char* what, std::chrono::milliseconds bound = TwTestWaitBound,
                         TwWaitPlace where = TwWaitPlace::Here())
        : watcher([this, what, bound, where] { Watch(what, bound, where); }) {}
    ~TwWaitBound() {
        {
            std::lock_guard<std::mutex> lock(mutex);
            done = true;
        }
        ended.notify_all();
        watcher.join();
    }
    TwWaitBound(const TwWaitBound&) = delete;
    TwWaitBound& operator=(const TwWaitBound&) = delete;

private:
    void Watch(const char* what, std::chrono::milliseconds bound, TwWaitPlace where) {
        std::unique_lock<std::mutex> lock(mutex);
        if (!ended.wait_for(lock, bound, [this] { return done; })) {
            std::fprintf(stderr,
                         "%s:%u: %s did not end within %lld ms; aborting the test program\n",
                         where.file, where.line, what, static_cast<long long>(bound.count()));
            std::fflush(stderr);
            std::abort();
        }
    }

    std::mutex mutex;
    std::condition_variable ended;
    bool done = false; // guarded by mutex
    std::thread watcher;
};

// Joins a test's thread within the bound.
inline void TwJoin(std::thread& thread, std::chrono::milliseconds bound = TwTestWaitBound,
                   TwWaitPlace where = TwWaitPlace::Here()) {
    TwWaitBound waiting("joining a test thread", bound, where);
    thread.join();
}

inline void TwJoin(std::thread&& thread, std::chrono::milliseconds bound = TwTestWaitBound,
                   TwWaitPlace where = TwWaitPlace::Here()) {
    TwJoin(thread, bound, where);
}

// Yields until the condition holds, within the bound (another thread of the test reaching a
// point it announces through an atomic).
template <typename Condition>
void TwSpinUntil(Condition reached, std::chrono::milliseconds bound = TwTestWaitBound,
                 TwWaitPlace where = TwWaitPlace::Here()) {
    const auto deadline = std::chrono::steady_clock::now() + bound;
    while (!reached()) {
        if (std::chrono::steady_clock::now() >= deadline) {
            std::fprintf(stderr,
                         "%s:%u: a test thread did not get there within %lld ms; aborting "
                         "the test program\n",
                         where.file, where.line, static_cast<long long>(bound.count()));
            std::fflush(stderr);
            std::abort();
        }
        std::this_thread::yield();
    }
}
