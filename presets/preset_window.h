// The preset window of a preset manager, as far as the manager itself needs it: created, owned,
// shown and deleted by the manager; the window a user sees comes from the installed hooks.
#pragma once

#include "foundation/core/object.h"
#include "presets/preset_manager.h"

#include <memory>

// Window-system seam: how a manager makes and shows the window a user sees. The preset window
// of layout/presets installs these hooks (on the XML control loader's first use); without them
// the manager and its presets work without a window system (hosts scanning plug-ins, tests) and
// the window shows nothing.
struct TwPresetWindowHooks {
    // Builds the window of the manager owned by the owner; may throw TwException, and then
    // nothing is built.
    TwObject* (*create)(TwPresetAccess& access, TwControl* owner) = nullptr;
    // Shows the window modelessly; false when nothing was shown.
    bool (*show)(TwObject& window, TwControl* owner) = nullptr;
};

// Installs the hooks and returns those installed before, so that tests put them back.
TwPresetWindowHooks TwSetPresetWindowHooks(const TwPresetWindowHooks& hooks) noexcept;
const TwPresetWindowHooks& TwGetPresetWindowHooks() noexcept;

// Window-system seam of a load: the window system that a manager posts OnPresetLoaded to (its
// handlers then run on the GUI thread; null: nothing is posted) and the layout pass and repaint
// of the manager's refresh control. Installed by the presets GUI (the preset bar and the preset
// window); without it a load notifies and refreshes nothing.
struct TwPresetLoadHooks {
    TwEventProcessor* (*windowSystem)() = nullptr;
    void (*updateLayout)(TwControl& control) = nullptr;
};

// Installs the hooks and returns those installed before.
TwPresetLoadHooks TwSetPresetLoadHooks(const TwPresetLoadHooks& hooks) noexcept;

// The text prompt of the naming step: shows the prompt over the owner with the text as the
// initial value; true and the edited text when accepted. Installed with the preset window.
using TwPresetTextPrompt = bool (*)(const TwString& prompt, TwString& text, TwControl* owner);
// Installs the prompt and returns the one installed before.
TwPresetTextPrompt TwSetPresetTextPrompt(TwPresetTextPrompt prompt) noexcept;

// The naming step of a new preset that edited types call from their StorePreset: replacing
// returns true at once; otherwise prompts "Enter name of the new preset" starting with "Preset "
// and presetCount + 1, again with an empty field while the text is empty; false when cancelled
// (or without a prompt), else sets "name" and returns true.
bool TwEnterPresetName(TwXMLItem& preset, int presetCount, TwControl* parent, bool replacing);

// The manager's holder of its window: the constructor (manager, owner) builds the window through
// the hooks (their exception leaves it), the destructor deletes it, Show (owner) shows it.
template <typename X>
class TwPresetManagerT<X>::PresetWindow : public TwObject {
public:
    PresetWindow(TwPresetManagerT<X>* manager, TwControl* owner) : manager(manager), owner(owner) {
        const TwPresetWindowHooks& hooks = TwGetPresetWindowHooks();
        if (hooks.create != nullptr) {
            window.reset(hooks.create(manager->GetAccess(), owner));
        }
    }

    // Shows the window modelessly with the owner; false: nothing was shown (no window system).
    bool Show(TwControl* showOwner) {
        const TwPresetWindowHooks& hooks = TwGetPresetWindowHooks();
        return window != nullptr && hooks.show != nullptr && hooks.show(*window, showOwner);
    }

    TwPresetManagerT<X>* GetManager() const noexcept { return manager; }
    TwControl* GetOwner() const noexcept { return owner; }
    // The window the hooks built; null without them.
    TwObject* GetWindow() const noexcept { return window.get(); }

private:
    TwPresetManagerT<X>* manager;
    TwControl* owner;
    std::unique_ptr<TwObject> window;
};
