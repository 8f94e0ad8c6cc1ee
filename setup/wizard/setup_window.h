// TwSetupWindow: the installer's wizard window: the title band, one page at a time (welcome,
// licence, configuration, components, folders, progress, closing page) and the button row.
#pragma once

#include "controls/core/top_window.h"
#include "foundation/string/string.h"
#include "setup/path_macros.h"

#include <memory>
#include <vector>

class TwBitmap;
class TwButton;
class TwLargeResourceLibrary;
class TwSetupPage;
class TwInfoSetupPage;
class TwXMLItem;

// What one wizard run installs from and where; the definition and library are borrowed.
struct TwSetupWindowSource {
    // The definition root ("install"); the pages write the user's choices into it.
    TwXMLItem* definition = nullptr;
    // The payload the files, licence and images come from.
    TwLargeResourceLibrary* library = nullptr;
    // The running setup program (its image becomes the installed copy).
    TwString programPath;
    TwInstallScope scope;
    // The key store of the uninstall entry and of older installations.
    TwString keyStoreFolder;
    // The maker's web address (may be empty).
    TwString webAddress;
};

// Built once per run, shown modally, destroyed afterwards. Construction offers to remove the
// older installations the definition names, builds the pages the definition calls for and
// activates the first one (which may start the installation at once when no page comes before
// the processing page). The run ends with 1 past the last page, 2 through Exit on a closing page.
// GUI thread.
class TwSetupWindow : public TwWindow {
public:
    // Framework errors of the definition (missing required attributes, unreadable images or
    // licence) leave the constructor. The "topimage" and "leftimage" items are TGA images of the
    // payload shown in the title band and at the left side; without a payload they are not shown.
    explicit TwSetupWindow(const TwSetupWindowSource& source);
    ~TwSetupWindow() override;

    // Ends the modal run with the result and keeps it (GetRunResult), also when the window is
    // not shown yet: a first page may end the run while the window is being built.
    void EndRun(std::int32_t result);
    // 0 until a page ended the run.
    std::int32_t GetRunResult() const noexcept { return runResult; }

    // The run's result at once when a page ended it during construction.
    std::int32_t ShowModal(TwControl* owner) override;
    // A close request of the window system is the Exit button of the current page.
    bool QueryClose() override;

    TwXMLItem& GetDefinition() const noexcept { return definition; }
    TwLargeResourceLibrary* GetLibrary() const noexcept { return source.library; }
    const TwSetupWindowSource& GetSource() const noexcept { return source; }
    const TwString& GetProductName() const noexcept { return productName; }

    // The pages in creation order: the linked pages, then the abort and the error page.
    const std::vector<TwSetupPage*>& GetPages() const noexcept { return pages; }
    // Null when no page of that control name exists.
    TwSetupPage* FindPage(const TwString& name) const;
    TwSetupPage* GetCurrentPage() const noexcept { return currentPage; }
    void SetCurrentPage(TwSetupPage* page) noexcept { currentPage = page; }
    TwInfoSetupPage* GetErrorPage() const noexcept { return errorPage; }
    TwInfoSetupPage* GetAbortPage() const noexcept { return abortPage; }
    TwButton* GetNextButton() const noexcept { return nextButton; }
    TwButton* GetPreviousButton() const noexcept { return previousButton; }
    TwButton* GetExitButton() const noexcept { return exitButton; }
    // The labels of the older installations found for the removal question (name, program).
    const std::vector<std::pair<TwString, TwString>>& GetOlderInstallations() const noexcept {
        return olderInstallations;
    }

    // ---- choices of the pages ----

    const TwString& GetConfigurationId() const noexcept { return configurationId; }
    void SetConfigurationId(const TwString& id) { configurationId = id; }
    // Whether the component page is offered.
    bool GetSetupFlag() const noexcept { return setupFlag; }
    void SetSetupFlag(bool value) noexcept { setupFlag = value; }
    bool Is64Bit() const noexcept { return x64; }
    void Set64Bit(bool value) noexcept { x64 = value; }
    // The installed setup program, once the installation has run.
    const TwString& GetInstalledProgramPath() const noexcept { return installedProgramPath; }
    void SetInstalledProgramPath(const TwString& path) { installedProgramPath = path; }

    // ---- path macros ----

    // The system folders (and this platform's plug-in folders), adjusted by the 64-bit flag.
    void CreatePathMacros();
    void AddPathMacro(const TwString& name, const TwString& value);
    [[nodiscard]] TwString ExpandPathMacros(const TwString& text) const;
    const TwPathMacros& GetMacros() const noexcept { return macros; }

    // Null unless the definition has that image.
    TwBitmap* GetTopImage() const noexcept { return topImage.get(); }
    TwBitmap* GetLeftImage() const noexcept { return leftImage.get(); }

private:
    void FindOlderInstallations();
    void RemoveOlderInstallations();
    void AddPage(TwSetupPage* page);
    void OnPrevious(const TwOnClickParams& params);
    void OnNext(const TwOnClickParams& params);
    void OnExitClick(const TwOnClickParams& params);

    TwSetupWindowSource source;
    TwXMLItem& definition;
    std::vector<TwSetupPage*> pages; // children, owned by the tree
    std::vector<std::pair<TwString, TwString>> olderInstallations;
    TwButton* exitButton = nullptr;
    TwButton* nextButton = nullptr;
    TwButton* previousButton = nullptr;
    TwInfoSetupPage* errorPage = nullptr;
    TwInfoSetupPage* abortPage = nullptr;
    TwSetupPage* currentPage = nullptr;
    TwString productName;
    TwPathMacros macros;
    std::unique_ptr<TwBitmap> topImage; // shown by the band; outlives the children
    std::unique_ptr<TwBitmap> leftImage;
    TwString configurationId;
    TwString installedProgramPath;
    bool setupFlag = true;
    bool x64 = false;
    std::int32_t runResult = 0;
};
