// The preset window of a preset manager, as far as the manager itself needs it: until the window
// system exists it is an invisible placeholder that is created, owned and deleted like the real
// window but shows nothing.
#pragma once

#include "foundation/core/object.h"
#include "presets/preset_manager.h"

// Window-system seam: the modeless preset window of the preset window Part replaces this
// definition (it derives from TwWindow, reads the presets file itself and shows the folder tree
// and the preset list). The manager relies on the constructor (manager, owner), the deleting
// destructor and Show (owner).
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
