// The value menu of value controls and the menu of all tabs, shown as popup menus.
#include "controls/lists/menu_presenters.h"

#include "controls/basic/control_value.h"
#include "controls/containers/tab_set.h"
#include "controls/lists/menu.h"
#include "controls/value/value_entry.h"
#include "xml/values/value.h"

#include <functional>
#include <memory>
#include <utility>

namespace {

// The attachment tags of the menu a control keeps ("TwVM", "TwTM").
constexpr std::int32_t ValueMenuTag = 0x54775644;
constexpr std::int32_t TabMenuTag = 0x5477544d;

// A menu that hands its result value to the control that opened it when it closes.
class ChoiceMenu final : public TwMenu {
public:
    ChoiceMenu(TwControl* owner, std::function<void(std::int32_t)> onChoice)
        : TwMenu(owner, TwString()), choice(std::move(onChoice)) {
        GetClosedCallback().AddHandler(this, &ChoiceMenu::OnMenuClosed);
    }

private:
    void OnMenuClosed(const TwOnNotifyParams&) {
        if (GetResultValue() >= 0) {
            choice(GetResultValue());
        }
    }

    std::function<void(std::int32_t)> choice;
};

// Fills a new menu kept by the control (the previous one is deleted) and shows it.
template <typename Fill>
void ShowKeptMenu(TwControl& control, std::int32_t tag, std::function<void(std::int32_t)> onChoice,
                  Fill fill) {
    auto menu = std::make_unique<ChoiceMenu>(&control, std::move(onChoice));
    ChoiceMenu& shown = *menu;
    fill(shown);
    control.SetAttachment(tag, std::move(menu));
    shown.Show(&control);
}

} // namespace

void TwShowValueMenu(TwControlValue& control) {
    TwAssertGuiThread(control);
    const std::vector<TwValueMenuEntry> entries = TwGetValueMenuEntries(control);
    ShowKeptMenu(
        control, ValueMenuTag, [&control](std::int32_t index) { control.OnValueMenuChoice(index); },
        [&entries, &control](TwMenu& menu) {
            std::int32_t current = -1;
            for (std::size_t index = 0; index < entries.size(); ++index) {
                const auto value = static_cast<std::int32_t>(index);
                menu.AddItem(new TwMenuItem(entries[index].content, value));
                current = entries[index].current ? value : current;
            }
            menu.SetCurrentItem(current, false);
            if (const std::int32_t columns = control.GetValue()->GetMenuColumns(); columns > 0) {
                menu.SetColumnCount(columns);
            }
        });
}

void TwShowTabMenu(TwTabSet& tabSet) {
    TwAssertGuiThread(tabSet);
    ShowKeptMenu(
        tabSet, TabMenuTag, [&tabSet](std::int32_t index) { tabSet.OnListMenuChoice(index); },
        [&tabSet](TwMenu& menu) {
            const std::vector<TwTabSet::Tab>& tabs = tabSet.GetTabs();
            for (std::size_t index = 0; index < tabs.size(); ++index) {
                menu.AddItem(new TwMenuItem(tabs[index].content, static_cast<std::int32_t>(index)));
            }
            menu.SetCurrentItem(tabSet.GetSelected(), false);
        });
}

void TwInstallMenuPresenters() noexcept {
    TwControlValue::SetValueMenuPresenter(&TwShowValueMenu);
    TwTabSet::SetMenuPresenter(&TwShowTabMenu);
}
