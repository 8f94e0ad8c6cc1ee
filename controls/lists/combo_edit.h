// TwComboEdit: a single-line edit with a drop-down button at its right end whose menu offers
// predefined texts; choosing one replaces the edit's text.
#pragma once

#include "controls/lists/menu.h"
#include "controls/text/edit.h"

#include <cstdint>

class TwButton;
class TwStringList;
class TwXMLItem;

// Typing and the menu are independent: the menu neither filters nor completes the typed text,
// typing never opens it, and the typed text does not move the menu's current row. The button
// and the Up and Down keys show the menu; every other input is the edit's. GUI thread.
class TwComboEdit : public TwEdit {
public:
    // One predefined text: shown as plain text, value 0. The item keeps its own copy of the
    // text, which is what choosing it writes, whatever its content shows.
    class MenuItem : public TwMenuItem {
    public:
        explicit MenuItem(const TwString& text);
        const TwString& GetText() const noexcept { return text; }

    private:
        TwString text;
    };
    using Menu = TwMenuT<MenuItem>;

    // The edit with the text, the embedded menu (no owner, no name) and the button "Menu" with
    // the down icon in a right-side layout, using the combo edit's help.
    TwComboEdit(TwControl* parent, const TwString& name, const TwString& text = TwString());
    // The menu with its items goes first, then the edit.
    ~TwComboEdit() override;

    // The edit's attributes, then the texts of the "item" elements of the child "items" (added
    // when missing), in document order. An "item" without "text" throws "Could not find
    // required attribute ({0})." before the menu changes.
    void LoadFromXml(TwXMLItem& element) override;
    // The edit's help, then the combo edit's name, description and the line on the menu keys.
    void WriteHelpInfo(TwXMLItem& element) override;
    // Up or Down pressed shows the menu; their releases are consumed; the rest is the edit's.
    std::int32_t OnEvent(const TwSystemEvent& event) override;

    // Replaces every item of the menu by one per text, in order; an empty list empties it.
    void SetItems(const TwStringList& texts);
    // Shows the menu at the mouse cursor with the combo edit as owner, without a modal run.
    void ShowMenu();

    Menu& GetMenu() noexcept { return menu; }
    TwButton* GetMenuButton() const noexcept { return button; }

private:
    void CreateMenuButton();
    void OnButtonClick(const TwOnClickParams& params);
    // The menu's closed callback: a chosen item (result 0 or more) becomes the text.
    void OnItemChosen(const TwOnNotifyParams& params);

    Menu menu;
    TwButton* button = nullptr; // a child of the combo edit
};
