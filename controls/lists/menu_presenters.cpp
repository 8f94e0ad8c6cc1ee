// The kept popup menus of controls and the value menu of value controls.
#include "controls/lists/menu_presenters.h"

#include "controls/basic/control_value.h"
#include "controls/lists/menu.h"
#include "controls/value/value_entry.h"
#include "xml/values/value.h"

#include <memory>
#include <utility>
#include <vector>

namespace {

// A menu that hands its result value to the control that opened it when it closes.
class ChoiceMenu final : public TwMenu {
public:
    ChoiceMenu(TwControl* owner, std::function<void(std::int32_t)> onChoice)
        : TwMenu(owner, TwString()), choice(std::move(onChoice)) {
        // The handler is a member of the menu itself, so the choice function it calls lives
        // exactly as long as the menu does.
        GetClosedCallback().AddHandler(this, &ChoiceMenu::OnMenuClosed);
    }

private:
    void OnMenuClosed(const TwOnNotifyParams&) {
        // 0 is a valid choice, the first entry of a value menu, so the test must include it.
        if (GetResultValue() >= 0) {
            choice(GetResultValue());
        }
    }

    std::function<void(std::int32_t)> choice;
};

} // namespace

void TwShowKeptMenu(TwControl& control, std::int32_t tag, const std::function<void(TwMenu&)>& fill,
                    std::function<void(std::int32_t)> onChoice) {
    TwAssertGuiThread(control);
    auto menu = std::make_unique<ChoiceMenu>(&control, std::move(onChoice));
    // The reference stays valid after the move below, because only the pointer changes hands, not
    // the menu. The control must own the menu before Show, which returns while the menu is still
    // open. An exception from fill deletes the new menu and leaves the kept one in place.
    ChoiceMenu& shown = *menu;
    fill(shown);
    control.SetAttachment(tag, std::move(menu));
    if (shown.GetItemCount() > 0) {
        shown.Show(&control);
    }
}

TwMenu* TwGetKeptMenu(const TwControl& control, std::int32_t tag) {
    // The result is also null when the tag holds an object that is not a TwMenu.
    return dynamic_cast<TwMenu*>(control.GetAttachment(tag));
}

// The fill function may capture the local entries by reference because it runs before
// TwShowKeptMenu returns. The choice function runs later, so it captures only the control, which
// owns the menu.
void TwShowValueMenu(TwControlValue& control) {
    const std::vector<TwValueMenuEntry> entries = TwGetValueMenuEntries(control);
    TwShowKeptMenu(
        control, TwValueMenuTag,
        [&entries, &control](TwMenu& menu) {
            std::int32_t current = -1;
            for (std::size_t index = 0; index < entries.size(); ++index) {
                const auto value = static_cast<std::int32_t>(index);
                menu.AddItem(new TwMenuItem(entries[index].content, value));
                // If several entries are marked current, the last one wins; if none is, current
                // stays -1.
                current = entries[index].current ? value : current;
            }
            menu.SetCurrentItem(current, false);
            if (const std::int32_t columns = control.GetValue()->GetMenuColumns(); columns > 0) {
                menu.SetColumnCount(columns);
            }
        },
        [&control](std::int32_t index) { TwChooseValueMenuEntry(control, index); });
}
