// TwUpdateInstallerWindow: the update installer's window over its engine (TwUpdateInstaller): the
// offered updates and packages with a summary, then the progress of their installation; and the
// front end through which the maintenance modes and the uninstall window reach it.
#pragma once

#include "controls/core/top_window.h"
#include "controls/lists/list_box.h"
#include "foundation/event/event.h"
#include "setup/update_installer.h"
#include "setup/wizard/posted_report.h"

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>

class TwButton;
class TwContainer;
class TwProgressBar;
class TwStatic;
class TwStaticMultiLine;
struct TwOnThreadNotifyParams;

// Built over an engine that outlives it; shown modally. The run ends with 1 after processing
// (success or error shown) or when Exit is confirmed before it. GUI thread; the processing
// thread reports through the view, whose calls post to the GUI thread; its information boxes are
// shown by the GUI thread while the processing thread waits for them to close.
class TwUpdateInstallerWindow : public TwWindow, public TwUpdateInstallerView {
public:
    explicit TwUpdateInstallerWindow(TwUpdateInstaller& installer);
    ~TwUpdateInstallerWindow() override;

    // Rows of the offered updates and packages (packages unticked), then UpdateSummary. Without
    // effect in the update package mode.
    void FillLists();
    // The engine's counts from the ticked package rows: the summary text and Process.
    void UpdateSummary();

    void OnProcess(const TwOnClickParams& params);
    void OnExit(const TwOnClickParams& params);
    // A close request of the window system is the Exit button.
    bool QueryClose() override;

    TwButton* GetProcessButton() const noexcept { return processButton; }
    TwButton* GetExitButton() const noexcept { return exitButton; }
    TwContainer* GetSettingsPanel() const noexcept { return settingsPanel; }
    TwContainer* GetProcessingPanel() const noexcept { return processingPanel; }
    // Null in the update package mode.
    TwListBox* GetUpdatesList() const noexcept { return updatesList; }
    TwListBox* GetPackagesList() const noexcept { return packagesList; }
    // The summary's rich text (empty in the update package mode).
    const TwString& GetSummaryText() const noexcept { return summaryText; }
    bool IsProcessing() const noexcept { return thread != nullptr; }

    // ---- TwUpdateInstallerView (the processing thread) ----
    void SetStatus(const TwString& text) override;
    void SetOperation(const TwString& text) override;
    void SetFileProgress(std::int64_t maximum, std::int64_t position) override;
    void SetTotalProgress(std::int64_t maximum, std::int64_t position) override;
    void SetProcessingText(const TwString& richText) override;
    // Waits until the GUI thread's box has been closed (or the window goes).
    void ShowInformation(const TwString& richText) override;

private:
    struct Report {
        TwString processingText;
        TwString fileText;
        std::int64_t fileMaximum = 0;
        std::int64_t filePosition = 0;
        std::int64_t totalMaximum = 0;
        std::int64_t totalPosition = 0;
    };

    void BuildSettings();
    void BuildProcessing();
    void OnPackageChecked(const TwOnItemParams<TwListBoxItem*>& params);
    void OnProcessingFinished(const TwOnThreadNotifyParams& params);
    // Worker thread: applies change to the report and posts the refresh.
    template <class Change>
    void PostReport(Change change);
    void OnRefresh(const TwOnClickParams& params);
    void OnShowInformation(const TwOnClickParams& params);

    TwUpdateInstaller& installer;
    TwButton* processButton = nullptr;
    TwButton* exitButton = nullptr;
    TwContainer* settingsPanel = nullptr;
    TwContainer* processingPanel = nullptr;
    TwStaticMultiLine* summary = nullptr;
    TwStaticMultiLine* processingInfo = nullptr;
    TwStatic* fileInfo = nullptr;
    TwProgressBar* totalBar = nullptr;
    TwProgressBar* fileBar = nullptr;
    TwListBox* updatesList = nullptr;
    TwListBox* packagesList = nullptr;
    TwString summaryText;
    bool packageMode = false;

    TwPostedReport<Report> reports;

    // The information box the processing thread waits for.
    std::mutex boxLock;
    std::condition_variable boxClosed;
    TwString boxText;
    bool boxOpen = false;
    bool closing = false;
    TwOnClick showBox;

    std::unique_ptr<TwUpdateProcessingThread> thread; // last: stopped before the rest goes
};

// The front end of the maintenance modes with a display: the window is made and shown by Show,
// filled and run by RunModal, and owns the boxes while it exists.
class TwUpdateInstallerWindowFrontEnd : public TwUpdateInstallerFrontEnd {
public:
    TwUpdateInstallerWindowFrontEnd();
    ~TwUpdateInstallerWindowFrontEnd() override;

    void Show(TwUpdateInstaller& installer) override;
    void RunModal(TwUpdateInstaller& installer) override;
    void ShowInformation(const TwString& text) override;
    void ShowError(const TwString& text) override;

    // Null before Show.
    TwUpdateInstallerWindow* GetWindow() const noexcept { return window.get(); }

private:
    std::unique_ptr<TwUpdateInstallerWindow> window;
};
