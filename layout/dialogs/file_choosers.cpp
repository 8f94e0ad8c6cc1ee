// File questions answered with the file dialog.
#include "layout/dialogs/file_choosers.h"

#include "controls/lists/file_selector.h"
#include "foundation/core/report.h"
#include "layout/dialogs/file_dialog.h"
#include "layout/documentation_export.h"
#include "streams/directory.h"

namespace {
// The modal result of an accepted file dialog.
constexpr std::int32_t AcceptedValue = 1;

// Serves as the hook installed below: the asking window becomes the dialog's owner, and the answer
// and path go back unchanged.
bool ChooseDocumentationPage(TwControl& window, TwString& path) {
    return TwChooseFileWithDialog(window, "generatedocumentation", true, "Generate documentation",
                                  "HTM files", "htm", path);
}
} // namespace

bool TwChooseFileWithDialog(TwControl& owner, const char* name, bool saving, const char* caption,
                            const char* filterDescription, const char* extension, TwString& path) {
    TwFileFilter filter;
    filter.description = TranslateText(TwString(filterDescription));
    filter.extensions.Add(TwString(extension));
    TwFileFilterList filters;
    // The list takes the filter's address and the dialog gets the list's address, so both locals
    // are declared before the dialog and outlive it.
    filters.Add(&filter);
    TwFileDialog dialog(TwString(name), saving, TranslateText(TwString(caption)), &filters,
                        TwString(), TwFileSelector::DefaultOptions);
    if (dialog.ShowModal(&owner) != AcceptedValue) {
        return false;
    }
    const TwString chosen = dialog.GetFilePath();
    // An accepted dialog can still yield an empty path; that counts as no choice, and the caller's
    // path stays as it was.
    if (chosen.IsEmpty()) {
        return false;
    }
    path = chosen;
    return true;
}

void TwInstallFileChoosers() noexcept {
    TwSetDocumentationPageChooser(&ChooseDocumentationPage);
}

void TwRemoveFileChoosers() noexcept {
    // The setter hands back the chooser it replaces, so swapping in null reveals which one was
    // installed. A different one is put back at once.
    if (TwDocumentationPageChooser installed = TwSetDocumentationPageChooser(nullptr);
        installed != &ChooseDocumentationPage) {
        TwSetDocumentationPageChooser(installed);
    }
}
