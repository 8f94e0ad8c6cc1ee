// The preset bar.
#include "controls/presets/preset_bar.h"

#include "controls/core/caption_button.h"
#include "controls/core/control.h"
#include "controls/presets/preset_menu.h"
#include "foundation/core/report.h"
#include "presets/preset_window.h"
#include "windows/module.h"
#include "windows/windows.h"
#include "xml/values/name_table_gui.h"

#include <memory>

namespace {
// The icon stands beside the text.
constexpr std::int32_t IconBesideText = 1;

using ClickHandler = void (TwPresetManagerBase::*)(const TwOnItemParams<TwCaptionButton*>&);

// Builds one caption button whose click calls the given member function on the manager. The name
// and help arrive as plain literals, and the help is translated here.
TwCaptionButton* AddButton(TwPresetManagerBase& manager, TwControl& control, const char* name,
                           const TwContentRef& content, ClickHandler handler, const char* help) {
    auto button = std::make_unique<TwCaptionButton>(TwString(name), content, false);
    button->clickEvent.AddHandler(&manager, handler);
    button->help = TranslateText(TwString(help));
    // Taken before the move, which leaves button null. The control receives the ownership, so
    // callers use the returned pointer for access only and must not delete it.
    TwCaptionButton* added = button.get();
    control.AddCaptionButton(std::move(button));
    return added;
}
TwEventProcessor* ModuleWindowSystem() {
    return TwGetWindows();
}

void UpdateLayoutOf(TwControl& control) {
    control.UpdateLayout();
}
} // namespace

// Both hooks are plain functions without state of their own, so every call passes the same pair,
// whichever manager or bar prompted it.
void TwInstallPresetLoadHooks() noexcept {
    TwSetPresetLoadHooks({&ModuleWindowSystem, &UpdateLayoutOf});
}

void TwCreatePresetBar(TwPresetAccess& access, TwControl* control, bool showCaption, bool useMenu) {
    // The presenter and the hooks are set through the class, not through this manager, and before
    // any button exists, so no click on this bar can come ahead of them.
    TwPresetManagerBase::SetPresetMenuPresenter(&TwShowPresetMenu);
    TwInstallPresetLoadHooks();
    TwPresetManagerBase& manager = access.GetManager();
    const TwContentRef presetsContent =
        showCaption ? TwContentRef::FromTextWithIcon(TranslateText(TwString("Presets")),
                                                     TwStdIcon::Process, IconBesideText)
                    : TwContentRef::FromIcon(TwStdIcon::Process, 0);
    // useMenu is read only here: it picks which member function the click is bound to, so the
    // choice is fixed when the bar is built. The control is dereferenced and must not be null.
    manager.presetButton = AddButton(
        manager, *control, "presetbutton", presetsContent,
        useMenu ? &TwPresetManagerBase::OnPresetMenuButtonClick
                : &TwPresetManagerBase::OnPresetButtonClick,
        "<name>Presets button</name> displays a window where you can load and manage available "
        "presets.");
    manager.presetBarControl = control;
    AddButton(manager, *control, "presetprevious", TwContentRef::FromIcon(TwStdIcon::Left, 0),
              &TwPresetManagerBase::OnPreviousPresetClick,
              "<name><img icon=left> button</name> loads previous preset.");
    // Kept, unlike the pointer to "presetprevious", because a flag still has to be set on it.
    TwCaptionButton* next =
        AddButton(manager, *control, "presetnext", TwContentRef::FromIcon(TwStdIcon::Right, 0),
                  &TwPresetManagerBase::OnNextPresetClick,
                  "<name><img icon=right> button</name> loads next preset.");
    // Caption buttons are placed from the last: the gap sits between "presetnext" and those
    // added after the bar.
    next->flags |= TwCaptionButton::GapBefore;
}
