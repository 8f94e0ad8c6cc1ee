// The preset window of a preset manager, as far as the manager itself needs it: created, owned,
// shown and deleted by the manager. This form shows nothing.
#pragma once

#include "foundation/core/object.h"
#include "presets/preset_manager.h"

// Window-system seam: the manager's whole view of its preset window, the constructor (manager,
// owner), the deleting destructor and Show (owner), so that the manager and its presets work
// without a window system (hosts scanning plug-ins, tests). The window a user sees behind this
// seam is a modeless TwWindow that reads the presets file itself and shows the folder tree and
// the preset list; this form shows nothing.
template <typename X>
class TwPresetManagerT<X>::PresetWindow : public TwObject {
public:
    PresetWindow(TwPresetManagerT<X>* manager, TwControl* owner) noexcept
        : manager(manager), owner(owner) {}

    // Shows the window modelessly with the owner; false: nothing was shown (no window system).
    bool Show(TwControl* /*owner*/) { return false; }

    TwPresetManagerT<X>* GetManager() const noexcept { return manager; }
    TwControl* GetOwner() const noexcept { return owner; }

private:
    TwPresetManagerT<X>* manager;
    TwControl* owner;
};
