// TwUninstallWindow: asks whether the installation recorded in "setup.state" shall be removed,
// collects the reasons and comments of the feedback note, runs the removal with a progress bar
// and reports the result.
#pragma once

#include "controls/core/top_window.h"
#include "foundation/event/event.h"
#include "setup/setup_progress.h"
#include "setup/wizard/posted_report.h"
#include "xml/xml_item.h"

#include <array>
#include <functional>
#include <memory>

class TwButton;
class TwCheckBox;
class TwMultiLineEdit;
class TwProgressBar;
class TwStatic;
class UninstallThread;
struct TwOnThreadNotifyParams;

struct TwUninstallWindowSource {
    // The installation record.
    TwString statePath;
    // Where the feedback note goes ("https://host/submitnoteprog.php"); empty: no note is sent.
    TwString noteAddress;
    // Runs the update installer after the window has closed; without one there is no Update
    // button.
    std::function<void()> runUpdate;
};

// Built on the stack, run modally, destroyed afterwards. The run ends with 1 after the removal
// (or Update), 2 through Cancel; when the record cannot be read the error box is shown during
// construction and the run ends with 1 at once. GUI thread; the removal runs on its own thread,
// which sends the note first (its failures are not shown) and whose reports reach the controls
// on the GUI thread.
class TwUninstallWindow : public TwWindow, public TwSetupProgress {
public:
    static constexpr int ReasonCount = 7;
    // The reasons as sent (untranslated, markup included).
    static const char* const Reasons[ReasonCount];

    // A record without "name" or "mainpath" throws the missing attribute's message.
    explicit TwUninstallWindow(const TwUninstallWindowSource& source);
    ~TwUninstallWindow() override;

    // Ends at once when the record could not be read.
    std::int32_t ShowModal(TwControl* owner) override;

    void OnUninstall(const TwOnClickParams& params);
    void OnUpdate(const TwOnClickParams& params);

    // The note text: each ticked reason and a line feed, two line feeds, the trimmed comments;
    // empty when both parts are empty.
    static TwString MakeNoteText(const std::array<bool, ReasonCount>& ticked,
                                 const TwString& comments);

    bool IsRecordLoaded() const noexcept { return recordLoaded; }
    const TwXMLItem& GetRecord() const noexcept { return record; }
    TwCheckBox* GetReasonBox(int index) const {
        return reasons.at(static_cast<std::size_t>(index));
    }
    TwMultiLineEdit* GetDetails() const noexcept { return details; }
    TwButton* GetUninstallButton() const noexcept { return uninstallButton; }
    TwButton* GetUpdateButton() const noexcept { return updateButton; }
    TwButton* GetCancelButton() const noexcept { return cancelButton; }
    TwStatic* GetInfoStatic() const noexcept { return info; }
    TwProgressBar* GetProgressBar() const noexcept { return progress; }
    // The note sent with the last removal (empty when none was due).
    const TwString& GetSentNoteText() const noexcept { return noteText; }

    // ---- TwSetupProgress (the removal thread) ----
    void SetStatus(const TwString& text) override;
    void SetOperation(const TwString& text) override;
    void SetFileProgress(std::int64_t maximum, std::int64_t position) override;
    void SetTotalProgress(std::int64_t maximum, std::int64_t position) override;

private:
    class RemovalThread;
    struct Report {
        TwString status;
        std::int64_t maximum = 0;
        std::int64_t position = 0;
    };

    void OnFinished(const TwOnThreadNotifyParams& params);
    void OnRefresh(const TwOnClickParams& params);
    // Worker thread: applies change to the report and posts the refresh.
    template <class Change>
    void PostReport(Change change);

    TwUninstallWindowSource source;
    TwStatic* info = nullptr;
    TwProgressBar* progress = nullptr;
    TwMultiLineEdit* details = nullptr;
    TwButton* uninstallButton = nullptr;
    TwButton* updateButton = nullptr;
    TwButton* cancelButton = nullptr;
    std::array<TwCheckBox*, ReasonCount> reasons{};
    TwString mainPath;
    TwString productName;
    TwXMLItem record;
    bool recordLoaded = false;
    TwString noteText;
    std::unique_ptr<RemovalThread> thread;
    TwPostedReport<Report> reports;
};
