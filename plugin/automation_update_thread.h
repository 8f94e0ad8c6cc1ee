// TwAudioPlugin::AutomationUpdateRequestThread: the worker that hands a plug-in's pending editor
// updates to the GUI thread.
#pragma once

#include "foundation/event/event.h"
#include "foundation/thread/thread.h"
#include "plugin/audio_plugin.h"

#include <atomic>

// Every 100 ms the body looks whether the owner has pending editor updates and, when it has, posts
// its notify event to the window system. The event's handler, `OnAutomationUpdate`, runs on the
// GUI thread: it runs a pass of the owner's change route, which takes every pending update and
// then, without any lock, lets each adapter set its controls. Appending to the list does not wake
// the body.
//
// The body takes no plug-in lock: it reads the "updates requested" flag, which
// `TwAudioPlugin::NeedUpdateEditor` raises under the update lock after appending and the body
// lowers when it posts; the handler lowers it again when it takes the list. While a posted call
// still waits for the GUI thread no second one is posted: that call takes everything queued until
// it runs.
class TwAudioPlugin::AutomationUpdateRequestThread : public TwThread, public TwEventTarget {
public:
    // Interval of the body's passes in milliseconds.
    static constexpr int PassIntervalMs = 100;

    AutomationUpdateRequestThread();
    // Disconnects the handler (waiting for a running one), then stops the body; never throws.
    ~AutomationUpdateRequestThread() override;

    // Binds the thread to its plug-in and the window system its event goes to (GUI thread, while
    // the body is not running). A null window system: passes post nothing.
    void Bind(TwAudioPlugin* plugin, TwEventProcessor* windows) noexcept;
    TwAudioPlugin* GetOwner() const noexcept { return owner.load(std::memory_order_acquire); }
    TwEventProcessor* GetWindowSystem() const noexcept {
        return windowSystem.load(std::memory_order_acquire);
    }

    // Any thread: the owner's pending list became non-empty (raised under the update lock).
    void NoteUpdatesRequested() noexcept {
        updatesRequested.store(true, std::memory_order_release);
    }
    bool AreUpdatesRequested() const noexcept {
        return updatesRequested.load(std::memory_order_acquire);
    }

    // Drops a notify call that is posted and not yet run (the adapters it was for may be gone);
    // what the owner's list still holds is posted by a later pass.
    void CancelPendingUpdate() noexcept;

    // GUI thread: the handler of the notify event (public so that a window system without a
    // posted-event queue can call it directly).
    void OnAutomationUpdate(const TwOnNotifyParams& params);

    // Posted to the window system by the body; its handler is OnAutomationUpdate.
    TwEvent<TwOnNotifyParams> notify;

protected:
    int Thread() override;

private:
    // One pass: posts the notify event when updates are requested and no call is waiting yet.
    void PostWhenRequested();

    std::atomic<TwAudioPlugin*> owner{nullptr};
    std::atomic<TwEventProcessor*> windowSystem{nullptr};
    std::atomic<bool> updatesRequested{false};
};
