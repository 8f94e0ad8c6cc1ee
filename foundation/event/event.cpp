// Event targets and the keyboard-shortcut event.
#include "foundation/event/event.h"

TwEventTarget::~TwEventTarget() {
    DisconnectEvents();
}

void TwEventTarget::RegisterEvent(TwEventBase* event) {
    TwEventLock lock;
    if (connections.FindIf([event](TwEventBase* connected) { return connected == event; }) < 0) {
        connections.Append(event);
    }
}

void TwEventTarget::UnregisterEvent(TwEventBase* event) noexcept {
    TwEventLock lock;
    const int index =
        connections.FindIf([event](TwEventBase* connected) { return connected == event; });
    if (index >= 0) {
        connections.RemoveAt(index);
    }
}

void TwEventTarget::DisconnectEvents() noexcept {
    TwEventLock lock;
    while (!connections.IsEmpty()) {
        TwEventBase* event = connections[0];
        event->RemoveTarget(this);
        // RemoveTarget unregisters the event; should it not, drop it here so the loop ends.
        if (!connections.IsEmpty() && connections[0] == event) {
            connections.RemoveAt(0);
        }
    }
    connections.Clear();
    TwWaitForTargetCalls(this, lock);
}

int TwEventTarget::GetConnectionCount() const {
    TwEventLock lock;
    return connections.Count();
}

bool TwOnKeyboardShortcut::PostShortcut(TwEventProcessor* windowSystem, TwObject* control,
                                        const TwShortcutKeyEvent& key, std::uint8_t kind) {
    if (windowSystem == nullptr) {
        return false;
    }
    TwOnKeyboardShortcutParams call;
    call.control = control;
    call.keyCode = key.keyCode;
    call.modifiers = static_cast<std::uint8_t>(key.modifiers & ~TwShortcutIgnoredModifiers);
    call.keyWord1 = key.word1;
    call.keyWord2 = key.word2;
    call.kind = kind;
    {
        TwEventLock lock;
        bool matched = false;
        for (const Entry& entry : GetHandlers()) {
            if (entry.kind == kind && entry.MatchesKey(call.keyCode, call.modifiers)) {
                matched = true;
                break;
            }
        }
        if (!matched) {
            return false;
        }
        QueueCall(windowSystem, call);
    }
    windowSystem->RequestWakeUp();
    return true;
}

bool TwOnKeyboardShortcut::HasShortcut(int keyCode, std::uint8_t modifiers) const {
    return HasMatch(keyCode, modifiers, false);
}

bool TwOnKeyboardShortcut::HasShortcutOfKind0(int keyCode, std::uint8_t modifiers) const {
    return HasMatch(keyCode, modifiers, true);
}

bool TwOnKeyboardShortcut::HasMatch(int keyCode, std::uint8_t modifiers, bool kindZero) const {
    TwEventLock lock;
    for (const Entry& entry : GetHandlers()) {
        if ((entry.kind == 0) == kindZero && entry.MatchesKey(keyCode, modifiers)) {
            return true;
        }
    }
    return false;
}
