// The control invalidator: recording on any thread, posting on the invalidator thread, repainting
// on the GUI thread.
#include "controls/core/control_invalidator.h"

#include "controls/core/control.h"

#include "controls/core/top_window.h"
#include "foundation/core/report.h"
#include "windows/module.h"
#include "windows/windows.h"

#include <algorithm>

namespace {

constexpr TwRect EmptyRect{0, 0, -1, -1};

bool IsEmpty(const TwRect& rect) noexcept {
    return rect.right < rect.left || rect.bottom < rect.top;
}

} // namespace

// ---- TwControlInvalidator ----

TwControlInvalidator::TwControlInvalidator(TwControl* boundControl) : control(boundControl) {
    TwGuardEntry("TwControlInvalidator::TwControlInvalidator", [this] {
        // Connected before the worker can see it; should the worker fail to start, the
        // invalidator stays registered and the next start serves it.
        notify.AddHandler(this, &TwControlInvalidator::OnInvalidateHandler);
        TwControlInvalidatorThread::GetInstance().Register(this);
    });
}

TwControlInvalidator::~TwControlInvalidator() {
    TwGuardEntry("TwControlInvalidator::~TwControlInvalidator", [this] {
        TwControlInvalidatorThread::GetInstance().RemoveInvalidator(this);
        // A handler running on the GUI thread while another thread destroys this object is
        // waited for here, before the lock and the rectangle go.
        DisconnectEvents();
        notify.CancelPending();
    });
}

void TwControlInvalidator::InvalidateAll() noexcept {
    if (control == nullptr || TwGetWindows() == nullptr) {
        return;
    }
    // TwLock never allocates; the hold is as long as the four stores.
    lock.Lock(-1);
    pending = TwRect{0, 0, FarEdge, FarEdge};
    lock.Unlock();
}

TwRect TwControlInvalidator::GetPendingRect() {
    TwLocker locker(lock);
    return pending;
}

void TwControlInvalidator::Process() noexcept {
    TwGuardEntry("TwControlInvalidator::Process", [this] {
        if (IsEmpty(GetPendingRect())) {
            return;
        }
        // Posting asks the window system to keep the GUI thread's event processing awake until
        // the call ran (TwWindows::RequestWakeUp).
        TwWindows* windows = TwGetWindows();
        notify.Post(windows, TwOnNotifyParams{windows, this});
    });
}

void TwControlInvalidator::OnInvalidateHandler(const TwOnNotifyParams&) {
    TwGuardEntry("TwControlInvalidator::OnInvalidateHandler", [this] {
        if (control == nullptr) {
            return;
        }
        TwRect taken;
        {
            TwLocker locker(lock);
            taken = pending;
            pending = EmptyRect;
        }
        if (IsEmpty(taken)) {
            return;
        }
        // The size is read here, on the GUI thread that writes it.
        const TwPoint size = control->GetEffectiveSize();
        taken.right = std::min(taken.right, size.x - 1);
        taken.bottom = std::min(taken.bottom, size.y - 1);
        if (!IsEmpty(taken)) {
            control->InvalidateRect(taken);
        }
    });
}

// ---- TwControlInvalidatorThread ----

TwControlInvalidatorThread::TwControlInvalidatorThread() = default;

TwControlInvalidatorThread::~TwControlInvalidatorThread() {
    // The body reads the list: stop it before the list goes.
    Stop();
}

TwControlInvalidatorThread& TwControlInvalidatorThread::GetInstance() {
    // Made on first use (no static constructor at load); destroyed at module unload.
    static TwControlInvalidatorThread instance;
    return instance;
}

void TwControlInvalidatorThread::Register(TwControlInvalidator* invalidator) {
    TwLocker locker(listLock);
    invalidators.push_back(invalidator);
    StartOnce();
}

void TwControlInvalidatorThread::RemoveInvalidator(TwControlInvalidator* invalidator) noexcept {
    TwLocker locker(listLock);
    const auto found = std::find(invalidators.begin(), invalidators.end(), invalidator);
    if (found != invalidators.end()) {
        invalidators.erase(found);
    }
}

int TwControlInvalidatorThread::GetRegisteredCount() {
    TwLocker locker(listLock);
    return static_cast<int>(invalidators.size());
}

void TwControlInvalidatorThread::StartOnce() {
    if (started) {
        return;
    }
    try {
        // Lowering a thread's priority needs no privilege; should the system refuse even
        // that, the thread runs at the default priority rather than not at all.
        SetPriority(Idle);
    } catch (const TwException&) {
    }
    Start();
    started = true;
}

void TwControlInvalidatorThread::ProcessInvalidators() {
    TwLocker locker(listLock);
    for (TwControlInvalidator* invalidator : invalidators) {
        invalidator->Process();
    }
}

int TwControlInvalidatorThread::Thread() {
    while (!IsStopRequested()) {
        // A failed pass is reported and the next one runs: the requests of every other
        // invalidator must keep reaching the GUI thread for the module's lifetime.
        try {
            ProcessInvalidators();
        } catch (const TwException& exception) {
            ReportException(exception.GetMessage());
        } catch (...) {
            ReportSystemException("TwControlInvalidatorThread::Thread");
        }
        WaitForWakeUp(PeriodMs);
    }
    return 0;
}
