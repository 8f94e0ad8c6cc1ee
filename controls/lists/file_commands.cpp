/*
 * Helpers shared by the file commands: the installed prompts, the checks on a typed name and the
 * building of command buttons. A command fetches the prompts, trims the typed text, drops an empty
 * result and only then asks AcceptEntryName. FileCommandLayout picks the row once, and
 * AddFileCommandButton is called with it for each button.
 */
#include "controls/lists/file_commands.h"

#include "controls/basic/button.h"
#include "controls/layouts/side_layout.h"
#include "foundation/core/report.h"
#include "windows/text_layout.h"
#include "xml/values/name_table_gui.h"

#include "streams/file_operations.h"
#include "streams/path.h"

#include <sys/stat.h>

namespace {

const TwFileCommandPrompts* installed = nullptr;

} // namespace

void TwSetFileCommandPrompts(const TwFileCommandPrompts* prompts) noexcept {
    installed = prompts;
}

const TwFileCommandPrompts* TwGetFileCommandPrompts() noexcept {
    return installed;
}

// "Drums" followed by a space and a tab has length 7 and is cut to 5. Text of blanks alone shrinks
// to an empty string, which callers test for afterwards.
TwString TrimTrailingBlanks(const TwString& text) {
    int length = text.GetLength();
    while (length > 0 && text[length - 1] <= u' ') {
        --length;
    }
    return length == text.GetLength() ? text : text.Substring(0, length);
}

bool AcceptEntryName(TwControl& owner, const TwString& name) {
    // An empty name passes this test, so callers rule it out first. "..." passes too.
    if (name.IndexOf(u'/') < 0 && !(name == TwString(u".")) && !(name == TwString(u".."))) {
        return true;
    }
    if (const TwFileCommandPrompts* prompts = installed;
        prompts != nullptr && prompts->showError != nullptr) {
        prompts->showError(
            owner, TranslateText(TwString(u"A name cannot contain \"/\" or be \".\" or \"..\".")));
    }
    return false;
}

void DeleteFileOrFolder(const TwString& path) {
    struct stat status {};
    // lstat reads a link itself, so a link to a folder is not S_ISDIR and goes to RemoveFile, as
    // does a path lstat cannot read.
    if (lstat(ToNativePath(path).GetChars(), &status) == 0 && S_ISDIR(status.st_mode)) {
        ScanDirectory(path, false);
    } else {
        RemoveFile(path);
    }
}

TwLayout& FileCommandLayout(TwControl& owner, TwLayout* layout) {
    if (layout != nullptr) {
        return *layout;
    }
    return *new TwLayoutBottom(&owner); // owned by the owner's layout stack
}

TwButton* AddFileCommandButton(TwControl& owner, TwLayout& layout, const char* name,
                               const char* caption, bool withoutBackground) {
    auto* button = new TwButton(
        &owner, name, // owned by the tree of controls
        TwContentRef::FromText(TranslateText(TwString(caption)), TwTextAlignMiddleLine));
    button->SetControlType(withoutBackground ? TwControlType::NoBackground : TwControlType::Button);
    button->GetFlags().SetTabStop(false);
    layout.AddControl(button);
    return button;
}
