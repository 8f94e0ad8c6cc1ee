// The dialogs through which the folder and file commands of the directory tree and the file list
// ask for a name, ask before deleting and show failures. The layout library installs its modal
// dialogs; without prompts the commands do nothing.
#pragma once

#include "foundation/string/string.h"

class TwButton;
class TwControl;
class TwLayout;

struct TwFileCommandPrompts {
    // Shows the message with an edit holding `text`; true and the typed text on OK, false on
    // Cancel.
    bool (*askText)(TwControl& owner, const TwString& message, TwString& text) = nullptr;
    // True only for Yes; No is the default answer.
    bool (*askYesNo)(TwControl& owner, const TwString& question) = nullptr;
    // An error box with the message of a failed file operation.
    void (*showError)(TwControl& owner, const TwString& message) = nullptr;
};

// The prompts stay borrowed until replaced; null removes them. GUI thread.
void TwSetFileCommandPrompts(const TwFileCommandPrompts* prompts) noexcept;
const TwFileCommandPrompts* TwGetFileCommandPrompts() noexcept;

// The text without trailing characters of code 32 or less (leading ones stay).
TwString TrimTrailingBlanks(const TwString& text);

// True when a typed name names an entry of the folder itself. A name with "/" (which would reach
// into another folder), "." or ".." is refused: the error prompt shows why and false returns.
bool AcceptEntryName(TwControl& owner, const TwString& name);

// Deletes a file, or a folder with everything in it. A symbolic link is removed itself, never
// what it points at, so that deleting a link to a folder (or a link loop) keeps the folder.
void DeleteFileOrFolder(const TwString& path);

// The layout command buttons go into: the given one, else a new bottom layout of the owner (a
// row along its bottom edge, owned by its layout stack).
TwLayout& FileCommandLayout(TwControl& owner, TwLayout* layout);

// A command button of a folder or file control: child of the owner, named `name`, showing the
// translated caption, in the layout, left out of the tab order, drawn without background
// ("nobackground") or as a button. The caller connects its click event.
TwButton* AddFileCommandButton(TwControl& owner, TwLayout& layout, const char* name,
                               const char* caption, bool withoutBackground);
