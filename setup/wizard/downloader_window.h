// TwDownloaderWindowView: the downloader's progress window (the current activity, a bar over
// the whole download, speed and amounts, Cancel) and its closing boxes.
#pragma once

#include "setup/downloader.h"

#include <memory>

class TwProgressWindow;

// The window is made and shown without a modal loop by the first report; the downloader calls
// in on the GUI thread between its blocking requests, and each report paints the window and
// handles its pending messages, so a Cancel click is noticed after the part in progress.
class TwDownloaderWindowView : public TwDownloaderView {
public:
    // caption: the window's title (the product ID and " downloader").
    explicit TwDownloaderWindowView(const TwString& caption);
    ~TwDownloaderWindowView() override;

    void SetActivity(const TwString& text) override;
    void SetProgress(std::int64_t maximum, std::int64_t position) override;
    void SetStatistics(const TwString& text) override;
    bool IsCancelled() override;
    // Both boxes have no owner; the progress window is hidden first.
    void ShowError(const TwString& text) override;
    void ShowInformation(const TwString& text) override;

    // Null before the first report.
    TwProgressWindow* GetWindow() const noexcept { return window.get(); }

private:
    TwProgressWindow& Window(const TwString& text);
    void Hide();

    TwString caption;
    std::unique_ptr<TwProgressWindow> window;
};

// The downloader with its window: the title comes from the description's ID; a description that
// cannot be read shows its error box (no owner) and nothing else.
void TwRunDownloaderWindow(TwStream& description, const TwDownloaderOptions& options);
