// The framework's worker thread: an object whose body runs on a system thread it creates and stops.
#pragma once

#include "foundation/core/object.h"
#include "foundation/event/event.h"
#include "foundation/sync/lock.h"

#include <atomic>
#include <memory>
#include <optional>
#include <pthread.h>

// Subclasses write the body (`Thread`). The usual body: return at once when `IsStopRequested`;
// otherwise loop { one round of work; `WaitForWakeUp(period)`; } until `IsStopRequested`.
//
// The system thread is created suspended (`SetPriority` or `Start`), runs after `Start`, and is
// gone again after `Stop`, a successful `Wait` or `Terminate`; `Start` then makes a new one.
//
// A thread object is controlled and destroyed by its owner, never from its own thread. A subclass
// whose body uses the subclass's own members calls `Stop` in its own destructor: the base
// destructor stops the thread only after those members are gone.
class TwThread : public TwObject {
public:
    // Scheduling priorities; each maps to a nice value of the system thread.
    enum Priority {
        Idle = 0,
        Lowest = 1,
        Low = 2,
        Normal = 3,
        High = 4,
        Highest = 5,
        Critical = 6
    };

    // The body's result before any body has returned, and after every reset.
    static constexpr int NoExitCode = -2;
    // How long `Terminate` waits for a stopped thread before it lets it go.
    static constexpr int TerminateWaitMs = 250;

    TwThread();
    // Stops the thread (see `Stop`). Never throws.
    ~TwThread() override;
    TwThread(const TwThread&) = delete;
    TwThread& operator=(const TwThread&) = delete;

    // Clears an earlier stop request, creates the system thread when there is none and lets it
    // run. Throws "Could not create system thread." when the system refuses a thread.
    void Start();
    // Creates the system thread when there is none (it stays suspended until `Start`) and sets
    // its priority. Lowering always works; a raise the user may not make is clamped to the
    // highest priority allowed, silently. Throws "Could not set thread priority." on other errors.
    void SetPriority(Priority priority);
    // Sets the stop flag and wakes the body's `WaitForWakeUp` once.
    void RequestStop();
    // The stop flag; the body polls it.
    bool IsStopRequested();
    // The body's sleep: waits at most timeoutMs (negative: without limit); a `RequestStop` or
    // any other wake-up made during or before the wait ends it early and is consumed.
    void WaitForWakeUp(int timeoutMs);
    // Wakes the body's `WaitForWakeUp` once without asking it to stop.
    void WakeUp();
    // True when there is no system thread or it ended within timeoutMs (negative: without
    // limit); the object is then reset (no system thread, exit code `NoExitCode`, no stop
    // request). False when the time-out passed first; the thread keeps running (a thread made by
    // `SetPriority` and never started does not end by itself: use `Stop`). While the process is
    // detaching it terminates the thread instead and returns true.
    bool Wait(int timeoutMs);
    // Asks the thread to stop and waits at most `TerminateWaitMs` for it, then resets the object.
    // A thread is never killed: one that does not end in time is detached and left to finish on
    // its own (see the comment in the implementation).
    void Terminate();
    // Requests a stop, wakes the body and waits for the thread to end without limit (while the
    // process is detaching: `Terminate`); then resets the object. Nothing when there is no thread.
    void Stop();

    // The last body's result, or `NoExitCode`.
    int GetExitCode() const noexcept { return exitCode.load(std::memory_order_acquire); }
    // The system thread's own result once it has ended and before the object is reset: the
    // body's result, 0 when it stopped before the body ran, -1 when the body failed.
    std::optional<int> GetSystemExitCode();
    bool HasSystemThread();

    // Where the finished event is posted when a body has ended (null, the default: nowhere).
    // The finished handlers then run on that processor's GUI thread, never on the worker.
    void SetNotifyWindows(TwEventProcessor* windows) noexcept {
        notifyWindows.store(windows, std::memory_order_release);
    }
    TwEventProcessor* GetNotifyWindows() const noexcept {
        return notifyWindows.load(std::memory_order_acquire);
    }

    // Posted with {notifyWindows, this thread} after `OnThreadEnd`.
    TwOnThreadNotify finished;

protected:
    // The body; runs on the system thread. A `TwException` ends the thread with result -1.
    virtual int Thread();
    // Runs on the system thread after the body, unless the thread stopped before the body ran.
    virtual void OnThreadEnd();

private:
    struct Control;
    struct StartRecord;

    void CreateSystemThread();
    void Resume();
    bool WaitForEnd(int timeoutMs);
    void ResetAfterEnd();
    void JoinAndReset();
    static void* ThreadProc(void* argument);

    std::atomic<TwEventProcessor*> notifyWindows{nullptr};
    std::atomic<int> exitCode{NoExitCode};
    bool stopRequested = false; // guarded by stopLock
    TwLock stopLock;
    TwSemaphore wakeUp{0, TwSemaphore::DefaultMaximumCount};
    TwMutex controlMutex;
    // The system thread and the state it shares with this object; guarded by controlMutex.
    pthread_t handle{};
    std::shared_ptr<Control> control; // null while there is no system thread
};

// The calling thread sleeps for ms milliseconds (nothing when ms <= 0).
void SleepMilliseconds(int ms);
