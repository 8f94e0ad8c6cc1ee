// The preset menu.
#include "controls/presets/preset_menu.h"

#include "controls/core/control.h"
#include "controls/lists/menu.h"
#include "controls/lists/menu_item.h"
#include "controls/lists/menu_presenters.h"
#include "presets/preset_manager.h"
#include "xml/values/name_table_gui.h"
#include "xml/xml_item.h"

#include <memory>

// The list receives pointers into the document, not copies, so the document must outlive it and
// keep those items in place for as long as a choice may still be applied.
void TwFillPresetMenu(TwMenu& menu, TwPresetAccess& access, const TwXMLItem& document,
                      TwControl* anchor, const TwString& editDescription,
                      const TwString& closeDescription, std::vector<TwXMLItem*>& listed) {
    for (TwXMLItem* preset : document.GetSubItems()) {
        // A skipped item uses up no value: for a preset, another element and a second preset, the
        // two entries get 0 and 1.
        if (TwString::Compare(preset->name, "preset") != 0) {
            continue;
        }
        // Listed even when the content stays empty: choosing it loads the preset.
        TwContentRef content;
        access.GetPresetContent(*preset, content, anchor);
        // The size before the push is the position the preset is about to take, so the entry must
        // be added first.
        menu.AddItem(new TwMenuItem(content, static_cast<std::int32_t>(listed.size())));
        listed.push_back(preset);
    }
    menu.AddItem(new TwMenuItem(TwString("Edit"), editDescription, TwStdIcon::Process,
                                TwPresetMenuEditValue));
    menu.AddItem(new TwMenuItem(TwString("Close"), closeDescription, TwStdIcon::Close,
                                TwPresetMenuCloseValue));
}

// Works for both the kept and the modal menu. The result says only whether the caller must open an
// editor, not whether a preset was loaded.
bool TwApplyPresetMenuChoice(TwPresetAccess& access, const std::vector<TwXMLItem*>& listed,
                             std::int32_t value, TwControl* anchor) {
    if (value == TwPresetMenuEditValue) {
        return true;
    }
    // With three presets, 0 to 2 go on to load; the -1 of "Close" and anything from 3 up stop
    // here, before the list is indexed.
    if (value < 0 || static_cast<std::size_t>(value) >= listed.size()) {
        return false;
    }
    access.LoadPresetData(*listed[static_cast<std::size_t>(value)], anchor);
    return false;
}

namespace {

// The manager's presets file, read anew; false when it is missing or cannot be read.
bool ReadPresetsDocument(TwPresetAccess& access, TwXMLItem& document) {
    // A missing file, an unreadable one and a failure to find its path all come out as the same
    // false, which callers answer by turning to the editor.
    try {
        return LoadPresetsFile(access.GetManager().GetPresetsFilePath(), document) ==
               TwDocumentFileState::Loaded;
    } catch (const TwException&) {
        return false; // no application-data folder
    }
}

} // namespace

bool TwShowPresetMenu(TwPresetAccess& access, TwControl* anchor, const TwString& editDescription,
                      const TwString& closeDescription) {
    // A kept menu needs a control to hold it, so without an anchor the caller is sent to the
    // window.
    if (anchor == nullptr) {
        return true;
    }
    // The records stay with the menu until it is replaced or its anchor goes.
    auto document = std::make_shared<TwXMLItem>();
    if (!ReadPresetsDocument(access, *document)) {
        return true;
    }
    auto listed = std::make_shared<std::vector<TwXMLItem*>>();
    // The filling lambda refers to this call's locals and is good only while the call runs. The
    // choice lambda can run later, so it shares ownership of the document and the list; the
    // manager's access object is held by reference and must still exist then.
    TwShowKeptMenu(
        *anchor, TwPresetMenuTag,
        [&](TwMenu& menu) {
            TwFillPresetMenu(menu, access, *document, anchor, editDescription, closeDescription,
                             *listed);
        },
        [&access, document, listed, anchor](std::int32_t value) {
            if (TwApplyPresetMenuChoice(access, *listed, value, anchor)) {
                access.OpenPresetWindow(anchor);
            }
        });
    return false;
}

bool TwRunPresetMenu(TwPresetAccess& access, TwControl* anchor, const TwString& editDescription,
                     const TwString& closeDescription) {
    // Plain locals are enough here: ShowModal returns before the choice is applied, so the listed
    // pointers are still good.
    TwXMLItem document;
    if (!ReadPresetsDocument(access, document)) {
        return true;
    }
    TwMenu menu;
    std::vector<TwXMLItem*> listed;
    TwFillPresetMenu(menu, access, document, anchor, editDescription, closeDescription, listed);
    constexpr std::int32_t Chosen = 1;
    // The result value is read only after a real choice. Any other outcome becomes the "Close"
    // value, which loads nothing and returns false.
    const std::int32_t value =
        menu.ShowModal(anchor) == Chosen ? menu.GetResultValue() : TwPresetMenuCloseValue;
    return TwApplyPresetMenuChoice(access, listed, value, anchor);
}
