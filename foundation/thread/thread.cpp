// Worker threads over POSIX threads: suspended creation, nice-value priorities, stop and wait.
#include "foundation/thread/thread.h"

#include "foundation/core/exception.h"
#include "foundation/core/report.h"
#include "foundation/thread/process_detaching.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <sys/resource.h>
#include <thread>
#include <unistd.h>

namespace {

// Nice values for the priorities, in the order of TwThread::Priority: idle, lowest, below normal,
// normal, above normal, highest, time critical.
constexpr int NiceForPriority[] = {19, 10, 5, 0, -5, -10, -20};
constexpr int HighestNice = -20;
constexpr int LowestNice = 19;

// Sets the nice value of one thread. A raise the user may not make goes as high as the
// RLIMIT_NICE ceiling allows, or nowhere; that is not an error. A thread that has already
// ended has nothing to set. Returns false on any other failure.
bool SetThreadNice(pid_t threadId, int nice) noexcept {
    if (setpriority(PRIO_PROCESS, static_cast<id_t>(threadId), nice) == 0 || errno == ESRCH)
        return true;
    if (errno != EACCES && errno != EPERM)
        return false;
    // The kernel lets an unprivileged thread go down to nice 20 - RLIMIT_NICE.
    int ceiling = HighestNice;
    rlimit limit{};
    if (getrlimit(RLIMIT_NICE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY)
        ceiling = 20 - static_cast<int>(std::min<rlim_t>(limit.rlim_cur, 40));
    const int clamped = std::clamp(std::max(nice, ceiling), HighestNice, LowestNice);
    errno = 0;
    const int current = getpriority(PRIO_PROCESS, static_cast<id_t>(threadId));
    if (errno == 0 && clamped < current)
        setpriority(PRIO_PROCESS, static_cast<id_t>(threadId), clamped);
    return true;
}

} // namespace

// What the system thread and its object share. The system thread keeps its own reference, so a
// thread that was let go (see `Terminate`) never touches freed memory of the framework.
struct TwThread::Control {
    std::mutex guard;
    std::condition_variable changed;
    // All guarded by guard.
    bool resumed = false;      // the owner let the thread run
    bool ended = false;        // ThreadProc has finished; joining is immediate
    bool touchesObject = true; // the thread is using the object outside the body
    bool abandoned = false;    // the owner let the thread go; it must not touch the object
    pid_t threadId = 0;        // 0 until the thread has started
    std::optional<int> pendingNice;
    int systemExitCode = 0;
};

struct TwThread::StartRecord {
    TwThread* thread;
    std::shared_ptr<Control> control;
};

TwThread::TwThread() = default;

TwThread::~TwThread() {
    try {
        Stop();
    } catch (...) {
        // Stop only fails when the control mutex cannot be had; nothing can be done here.
    }
}

int TwThread::Thread() {
    return 0;
}

void TwThread::OnThreadEnd() {}

void TwThread::CreateSystemThread() {
    TwLocker hold(controlMutex);
    if (control)
        return;
    auto shared = std::make_shared<Control>();
    auto record = std::make_unique<StartRecord>(StartRecord{this, shared});
    pthread_t created;
    if (pthread_create(&created, nullptr, &TwThread::ThreadProc, record.get()) != 0)
        TwThrowTranslated("Could not create system thread.");
    record.release(); // the new thread owns it now
    handle = created;
    control = std::move(shared);
}

void TwThread::Resume() {
    {
        std::lock_guard<std::mutex> hold(control->guard);
        control->resumed = true;
    }
    control->changed.notify_all();
}

void TwThread::Start() {
    TwLocker hold(controlMutex);
    {
        TwLocker stop(stopLock);
        stopRequested = false;
    }
    CreateSystemThread();
    Resume();
}

void TwThread::SetPriority(Priority priority) {
    TwLocker hold(controlMutex);
    CreateSystemThread();
    const int index = std::clamp(static_cast<int>(priority), 0, static_cast<int>(Critical));
    const int nice = NiceForPriority[index];
    std::lock_guard<std::mutex> shared(control->guard);
    if (control->threadId == 0) {
        control->pendingNice = nice; // the thread sets it itself before it waits to be resumed
        return;
    }
    if (!control->ended && !SetThreadNice(control->threadId, nice))
        TwThrowTranslated("Could not set thread priority.");
}

void TwThread::RequestStop() {
    {
        TwLocker hold(stopLock);
        stopRequested = true;
    }
    wakeUp.Unlock();
}

bool TwThread::IsStopRequested() {
    TwLocker hold(stopLock);
    return stopRequested;
}

void TwThread::WaitForWakeUp(int timeoutMs) {
    wakeUp.Lock(timeoutMs);
}

void TwThread::WakeUp() {
    wakeUp.Unlock();
}

bool TwThread::WaitForEnd(int timeoutMs) {
    std::unique_lock<std::mutex> shared(control->guard);
    const auto hasEnded = [this] { return control->ended; };
    if (timeoutMs < 0) {
        control->changed.wait(shared, hasEnded);
        return true;
    }
    return control->changed.wait_for(shared, std::chrono::milliseconds(timeoutMs), hasEnded);
}

void TwThread::ResetAfterEnd() {
    control.reset();
    exitCode.store(NoExitCode, std::memory_order_release);
    {
        TwLocker hold(stopLock);
        stopRequested = false;
    }
    // Wake-ups left over from the stop would cut the next run's first sleep short.
    while (wakeUp.Lock(0) == 0) {
    }
}

void TwThread::JoinAndReset() {
    pthread_join(handle, nullptr);
    ResetAfterEnd();
}

bool TwThread::Wait(int timeoutMs) {
    TwLocker hold(controlMutex);
    if (!control)
        return true;
    if (IsProcessDetaching()) {
        Terminate();
        return true;
    }
    if (!WaitForEnd(timeoutMs))
        return false;
    JoinAndReset();
    return true;
}

void TwThread::Terminate() {
    TwLocker hold(controlMutex);
    if (!control)
        return;
    RequestStop();
    Resume(); // a thread still suspended runs, sees the stop request and returns at once
    if (WaitForEnd(TerminateWaitMs)) {
        JoinAndReset();
        return;
    }
    {
        std::unique_lock<std::mutex> shared(control->guard);
        // The thread may be between its body and its end, running `OnThreadEnd` or posting the
        // finished event; that is short, and it must finish before the object may go.
        control->changed.wait(shared, [this] { return control->ended || !control->touchesObject; });
        if (!control->ended) {
            // The body ignores the stop request. Threads are not killed here (that would leave
            // locks held and memory half-written); instead the thread is detached and told not
            // to touch this object once its body returns. If the object is destroyed meanwhile,
            // a body that still uses its members after this point reads freed memory, and a
            // body still running when the library is unmapped crashes: bodies must honour the
            // stop request within the bounded wait above.
            control->abandoned = true;
            pthread_detach(handle);
            shared.unlock();
            ResetAfterEnd();
            return;
        }
    }
    JoinAndReset();
}

void TwThread::Stop() {
    TwLocker hold(controlMutex);
    if (!control)
        return;
    if (IsProcessDetaching()) {
        Terminate();
        return;
    }
    RequestStop();
    // A thread that was created (by `SetPriority`) but never started runs now and returns at
    // once; waiting for it while suspended would never end.
    Resume();
    WaitForEnd(-1);
    JoinAndReset();
}

std::optional<int> TwThread::GetSystemExitCode() {
    TwLocker hold(controlMutex);
    if (!control)
        return std::nullopt;
    std::lock_guard<std::mutex> shared(control->guard);
    if (!control->ended)
        return std::nullopt;
    return control->systemExitCode;
}

bool TwThread::HasSystemThread() {
    TwLocker hold(controlMutex);
    return control != nullptr;
}

void* TwThread::ThreadProc(void* argument) {
    std::unique_ptr<StartRecord> record(static_cast<StartRecord*>(argument));
    Control& shared = *record->control;
    TwThread* const thread = record->thread;
    {
        std::unique_lock<std::mutex> hold(shared.guard);
        shared.threadId = gettid();
        if (shared.pendingNice)
            SetThreadNice(shared.threadId, *shared.pendingNice);
        shared.changed.wait(hold, [&] { return shared.resumed; });
    }

    // Marks the end of the body: afterwards the object may be used only when the owner has not
    // let this thread go.
    const auto mayTouchObjectAgain = [&] {
        std::lock_guard<std::mutex> hold(shared.guard);
        if (shared.abandoned)
            return false;
        shared.touchesObject = true;
        return true;
    };

    int result = -1;
    try {
        if (thread->IsStopRequested()) {
            result = 0;
        } else {
            {
                std::lock_guard<std::mutex> hold(shared.guard);
                shared.touchesObject = false;
            }
            shared.changed.notify_all();
            bool bodyFailed = false;
            try {
                result = thread->Thread();
            } catch (const TwException&) {
                bodyFailed = true;
                result = -1;
            }
            if (mayTouchObjectAgain()) {
                if (!bodyFailed)
                    thread->exitCode.store(result, std::memory_order_release);
                try {
                    thread->OnThreadEnd();
                    if (TwEventProcessor* windows = thread->GetNotifyWindows()) {
                        // Post wakes the processor's GUI thread itself.
                        thread->finished.Post(windows, TwOnThreadNotifyParams{windows, thread});
                    }
                } catch (const TwException&) {
                    result = -1;
                }
            }
        }
    } catch (const TwException&) {
        result = -1;
    } catch (...) {
        ReportSystemException("TwThreadProc");
        result = -1;
    }

    {
        std::lock_guard<std::mutex> hold(shared.guard);
        shared.systemExitCode = result;
        shared.ended = true;
    }
    shared.changed.notify_all();
    return nullptr;
}

void SleepMilliseconds(int ms) {
    if (ms > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}
