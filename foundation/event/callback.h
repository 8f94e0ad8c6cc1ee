// TwCallback: a handler list that is called at once and never posts.
#pragma once

#include "foundation/event/event.h"

#include <concepts>

// Unlike an event, a callback neither posts nor registers itself with its targets: whoever
// connects a target also removes it (RemoveTarget) before the target dies. The list is touched
// only under the global framework lock and no handler runs under it; a callback destroyed on
// another thread while it is being called waits for that call, and one destroyed by its own
// handler stops the call safely.
template <typename Params, typename Handler = TwHandlerNoAdditionals>
class TwCallback : public TwObject {
public:
    using Entry = TwHandlerEntry<Params, Handler>;

    TwCallback() noexcept = default;
    TwCallback(const TwCallback&) = delete;
    TwCallback& operator=(const TwCallback&) = delete;
    ~TwCallback() override {
        TwEventLock lock;
        TwRetireCallOwner(this, lock);
        entries.Clear();
    }

    // Connects `(target->*method)`; duplicates are called twice; a null target adds nothing.
    template <typename Target, typename Class>
    requires std::derived_from<Target, TwEventTarget> && std::derived_from<Target, Class>
    void AddHandler(Target* target, void (Class::*method)(const Params&),
                    const Handler& additionals = Handler{}) {
        if (target != nullptr) {
            AddHandlerEntry(Entry::Make(target, method, additionals));
        }
    }

    void AddHandlerEntry(const Entry& entry) {
        if (entry.target == nullptr) {
            return;
        }
        TwEventLock lock;
        entries.Append(entry);
    }

    // Calls every entry in order, as TwEvent::Fire does (the count is read before each call).
    void Call(const Params& params) {
        TwCallWalk walk;
        {
            TwEventLock lock;
            walk.Link(this);
        }
        for (int index = 0;; ++index) {
            Entry entry;
            {
                TwEventLock lock;
                if (walk.OwnerGone() || index >= entries.Count()) {
                    break;
                }
                entry = entries[index];
                walk.SetTarget(entry.target);
            }
            entry.Invoke(params);
        }
    }

    // Removes every entry of the target, keeping the order of the rest.
    virtual void RemoveTarget(TwEventTarget* target) {
        TwEventLock lock;
        int kept = 0;
        const int count = entries.Count();
        for (int index = 0; index < count; ++index) {
            if (entries[index].target != target) {
                if (kept != index) {
                    entries[kept] = entries[index];
                }
                ++kept;
            }
        }
        entries.Truncate(kept);
    }

    int GetHandlerCount() const {
        TwEventLock lock;
        return entries.Count();
    }

private:
    TwList<Entry> entries; // guarded by the global lock
};
