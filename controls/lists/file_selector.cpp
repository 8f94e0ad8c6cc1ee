/*
 * A panel that joins a directory tree with a list of the files in the folder selected there. The
 * tree alone holds the current folder: GetDirectory asks it each time, and UpdateFileList refills
 * the list from the answer. A selection notified by the tree refills the list and then posts the
 * events, while SetPath moves the tree without notification and refills the list itself. The
 * filters are borrowed and handed to the list at each refill.
 */
#include "controls/lists/file_selector.h"

#include "controls/containers/splitter.h"
#include "foundation/core/report.h"
#include "streams/file_operations.h"
#include "streams/path.h"
#include "xml/values/name_table_gui.h"
#include "xml/xml_item.h"

namespace {

constexpr std::int32_t MinimalVisibleRows = 4;

} // namespace

TwFileSelector::TwFileSelector(TwControl* parent, const TwString& name, const TwString& rootPath,
                               const TwFileFilterList* filters, std::uint16_t options)
    : TwPanel(parent, name, false), filter(filters) {
    // The tree and the list become children of the splitter when there is one, otherwise of the
    // panel itself.
    TwControl* partsParent = this;
    if ((options & NoSplitter) == 0) {
        splitter = new TwSplitter(this, "splitter", false); // owned by the tree of controls
        splitter->SetGrid(2, 1);
        splitter->GetFlags().SetUseParentHelp(true);
        SetClientControl(splitter);
        partsParent = splitter;
    }

    tree = new TwDirectoryTreeControl(partsParent, "DirectoryTree", rootPath, false,
                                      (options & TreeIcons) != 0);
    if ((options & Captions) != 0) {
        tree->SetCaption(TranslateText(TwString(u"Directory tree")), TwCaptionType::Small);
    }
    tree->SelectEvent.AddHandler(this, &TwFileSelector::OnDirectoryChanged);
    tree->GetFlags().SetUseParentHelp(true);
    tree->SetMinVisibleRows(MinimalVisibleRows);
    if ((options & TreeButtons) != 0) {
        tree->AddButtons(nullptr, false);
    }

    bool listIcons = (options & ListIcons) != 0;
    // One extension in the filters, such as "wav" alone, overrides ListIcons; "wav" with "mp3"
    // does not. This is settled here for good, since SetFilter does not change the list's icons.
    if ((options & NoIconsForOneExtension) != 0 && filters != nullptr &&
        !TwFileListBox::GetSingleExtension(filters).IsEmpty()) {
        listIcons = false;
    }
    list = new TwFileListBox(partsParent, "FileList", false, listIcons);
    if ((options & Captions) != 0) {
        list->SetCaption(TranslateText(TwString(u"Available files")), TwCaptionType::Small);
    }
    list->GetFlags().SetUseParentHelp(true);
    list->SetMinVisibleRows(MinimalVisibleRows);
    list->GetLeftDoubleClickEvent().AddHandler(this, &TwFileSelector::OnItemActivated);
    if ((options & ListButtons) != 0) {
        list->AddButtons(nullptr, false);
    }
    list->SelectEvent.AddHandler(this, &TwFileSelector::OnListSelect);
    list->GetLeftClickEvent().AddHandler(this, &TwFileSelector::OnListClick);

    // Without a splitter the tree is hidden but still needed: the current folder is kept in it,
    // and SetPath and GetDirectory work through it.
    if (splitter == nullptr) {
        tree->SetVisible(false);
        SetClientControl(list);
    } else {
        splitter->SetCell(0, 0, tree);
        splitter->SetCell(1, 0, list);
    }
    // An empty root path is the computer's roots: nothing to make.
    if (!rootPath.IsEmpty()) {
        // The tree can be built before this folder exists because its root starts unlisted. The
        // list is not filled here; it stays empty until UpdateFileList first runs.
        CreatePath(rootPath);
    }
}

TwFileSelector::~TwFileSelector() = default;

TwString TwFileSelector::GetDirectory() const {
    return tree->GetSelectedPath();
}

TwString TwFileSelector::GetRelativeDirectory() const {
    return tree->GetRelativeSelectedPath();
}

TwString TwFileSelector::GetRootPath() const {
    return tree->GetRootPath();
}

TwString TwFileSelector::GetFileName() const {
    return list->GetSelectedName();
}

void TwFileSelector::SetPath(const TwString& relativeFolder, const TwString& fileName) {
    TwAssertGuiThread(*this);
    // The tree selects the nearest node it can reach: if "Drums/Old" is gone, "Drums" is selected
    // and its files are listed. Without notification OnDirectoryChanged stays out, so the list is
    // not first refilled without the file name.
    tree->SelectPath(relativeFolder, false);
    UpdateFileList(fileName);
}

void TwFileSelector::SetFilter(const TwFileFilterList* filters) {
    TwAssertGuiThread(*this);
    // Read before the refill replaces the items. If the new filters leave this file out,
    // SelectFile does not find it and changes nothing.
    const TwString current = GetFileName();
    filter = filters;
    UpdateFileList(current);
}

void TwFileSelector::SelectFile(const TwString& name) {
    TwAssertGuiThread(*this);
    const std::int32_t index = list->FindItem(name);
    if (index < 0) {
        return;
    }
    list->SetCurrentItem(index, false);
    // With multiple selection the marks are separate from the current item, so the others are
    // cleared before this one is marked.
    if (list->HasOption(TwFileListBox::MultiSelect)) {
        list->SelectAll(false, false);
        list->SetItemSelected(index, true, false);
    }
}

void TwFileSelector::UpdateFileList(const TwString& fileName) {
    TwAssertGuiThread(*this);
    const TwString folder = GetDirectory();
    if (DirectoryExists(folder)) {
        list->SetEnabled(true);
        list->SetDirectory(folder, filter);
        if (!fileName.IsEmpty()) {
            SelectFile(fileName);
        }
    } else {
        // A folder that no longer exists leaves the list empty and disabled; the next refill from
        // an existing folder enables it again.
        list->SetEnabled(false);
        list->Clear();
    }
}

void TwFileSelector::OnDirectoryChanged(const TwOnNotifyParams& /*params*/) {
    // The list is refilled before the events go out, so a handler that asks for the file name gets
    // an answer from the new folder. No file name is carried over from the old one.
    UpdateFileList(TwString());
    DirectoryChangedEvent.Post(GetWindows(), TwOnNotifyParams{nullptr, this});
    PostNotify();
}

void TwFileSelector::OnListSelect(const TwOnNotifyParams& /*params*/) {
    PostNotify();
}

void TwFileSelector::OnListClick(const TwOnClickParams& /*params*/) {
    ListClickEvent.Post(GetWindows(), TwOnNotifyParams{nullptr, this});
}

void TwFileSelector::OnItemActivated(const TwOnClickParams& /*params*/) {
    const TwFileListBoxItem* item = list->GetCurrentItem();
    if (item == nullptr) {
        return;
    }
    if (item->isFolder) {
        SetPath(CombinePath(GetRelativeDirectory(), item->name), TwString());
    } else {
        FileChosenEvent.Post(GetWindows(), TwOnNotifyParams{nullptr, this});
    }
}

void TwFileSelector::WriteHelpInfo(TwXMLItem& element) {
    TwControl::WriteHelpInfo(element);
    element.SetAttribute("controlname", TranslateText(TwString(u"File selector")));
    element.SetAttribute(
        "control",
        TranslateText(TwString(
            u"File selector contains a directory tree you use to move across the file system. "
            u"In many cases the range is limited to a subtree to maintain better organisation. "
            u"Next to the tree you can see list of files present in selected directory. There "
            u"is a splitter between both of them you can use to change size of both of the "
            u"lists.")));
}

void TwFileSelector::LoadState(TwXMLItem& element) {
    TwAssertGuiThread(*this);
    // The state is loaded twice because a stored file selection can apply only once the list holds
    // the files of the restored folder. The first pass leaves the list out and brings back the
    // tree, and UpdateFileList then fills the list from it.
    list->GetFlags().SetEnableSaveState(false);
    TwControl::LoadState(element);
    list->GetFlags().SetEnableSaveState(true);
    UpdateFileList(TwString());
    // The tree sits out the second pass, as loading would list its root afresh after the list was
    // already filled from its selection. Both flags end up on, whatever they were before.
    tree->GetFlags().SetEnableSaveState(false);
    TwControl::LoadState(element);
    tree->GetFlags().SetEnableSaveState(true);
}
