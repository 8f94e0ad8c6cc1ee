// The file dialog behind the framework's file questions that lower parts ask through hooks.
#pragma once

#include "foundation/string/string.h"

#include <cstdint>

class TwControl;

// Runs a TwFileDialog named name (save or open mode, the caption translated) with one filter
// of the description (translated) for the extension, over the computer's roots, owned by the
// owner; true and the chosen path when it was accepted. GUI thread; TwException when no
// window can be made.
bool TwChooseFileWithDialog(TwControl& owner, const char* name, bool saving, const char* caption,
                            const char* filterDescription, const char* extension, TwString& path);

// Installs the documentation page chooser (the save dialog "generatedocumentation" for "htm"
// pages); the XML control loader does on its first use. Remove takes it away when it is the
// one installed.
void TwInstallFileChoosers() noexcept;
void TwRemoveFileChoosers() noexcept;
