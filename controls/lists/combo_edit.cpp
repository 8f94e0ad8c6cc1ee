// The combo edit: its drop-down button and menu, the keys that show the menu, XML and help.
#include "controls/lists/combo_edit.h"

#include "controls/basic/button.h"
#include "controls/layouts/side_layout.h"
#include "foundation/core/report.h"
#include "foundation/text/string_list.h"
#include "windows/text_layout.h"
#include "windows/virtual_keys.h"
#include "windows/window_system.h"
#include "xml/xml_item.h"

#include <memory>
#include <vector>

namespace {

constexpr const char* ComboEditName = "Combo-edit";
// Stored as the help window and the translation tables expect it, trailing blank included.
constexpr const char* ComboEditDescription =
    "Combo-edit control is editable like normal editor, however you can use button located on "
    "the right side to show a menu containing predefined values ";
constexpr const char* ComboEditMenuLine =
    "<control>Up, Down or Space key</control> or a click on the button shows the menu.";

TwString Translated(const char* text) {
    return TranslateText(TwString(text), TwString());
}

bool IsMenuKey(const TwSystemEvent& event) noexcept {
    return (event.type == TwSystemEvent::KeyDown || event.type == TwSystemEvent::KeyUp) &&
           (event.key == TwVirtualKey::Up || event.key == TwVirtualKey::Down);
}

} // namespace

TwComboEdit::MenuItem::MenuItem(const TwString& text)
    : TwMenuItem(TwContentRef::FromText(text, TwTextAlignMiddleLine), 0), text(text) {}

TwComboEdit::TwComboEdit(TwControl* parent, const TwString& name, const TwString& text)
    : TwEdit(parent, name, text), menu(nullptr, TwString()) {
    CreateMenuButton();
}

TwComboEdit::~TwComboEdit() = default;

void TwComboEdit::CreateMenuButton() {
    button = new TwButton(this, TwString("Menu"), TwContentRef::FromIcon(TwStdIcon::Down, 0));
    button->clickEvent.AddHandler(this, &TwComboEdit::OnButtonClick);
    button->GetFlags().SetUseParentHelp(true);
    // As wide as its icon needs: a default button's width would crowd the text.
    button->GetFlags().SetPlastic(true);
    menu.GetClosedCallback().AddHandler(this, &TwComboEdit::OnItemChosen);
    (new TwLayoutRight(this))->AddControl(button);
}

void TwComboEdit::SetItems(const TwStringList& texts) {
    TwAssertGuiThread(*this);
    auto items = std::make_unique<std::vector<MenuItem*>>();
    items->reserve(static_cast<std::size_t>(texts.Count()));
    try {
        for (int index = 0; index < texts.Count(); ++index) {
            items->push_back(new MenuItem(texts[index]));
        }
    } catch (...) {
        for (MenuItem* item : *items) {
            delete item;
        }
        throw;
    }
    menu.SetItems(std::move(items));
}

void TwComboEdit::ShowMenu() {
    menu.Show(this);
}

void TwComboEdit::OnButtonClick(const TwOnClickParams& /*params*/) {
    ShowMenu();
}

void TwComboEdit::OnItemChosen(const TwOnNotifyParams& /*params*/) {
    if (menu.GetResultValue() < 0) {
        return;
    }
    if (const MenuItem* chosen = menu.GetChosenItem()) {
        SetText(chosen->GetText());
    }
}

std::int32_t TwComboEdit::OnEvent(const TwSystemEvent& event) {
    if (IsMenuKey(event)) {
        if (event.type == TwSystemEvent::KeyDown) {
            ShowMenu();
        }
        return 1;
    }
    return TwEdit::OnEvent(event);
}

void TwComboEdit::LoadFromXml(TwXMLItem& element) {
    TwEdit::LoadFromXml(element);
    TwStringList texts;
    for (TwXMLItem* child : element.GetOrAddSubItem("items")->GetSubItems()) {
        if (TwString::Compare(child->GetName(), "item") == 0) {
            texts.Add(child->GetRequiredAttribute("text"));
        }
    }
    SetItems(texts);
}

void TwComboEdit::WriteHelpInfo(TwXMLItem& element) {
    TwEdit::WriteHelpInfo(element);
    element.SetAttribute("controlname", Translated(ComboEditName));
    element.SetAttribute("control", Translated(ComboEditDescription));
    element.AddSubItem("controlitem")->text = Translated(ComboEditMenuLine);
}
