// TwProgressWindow: the window through which a long operation on the GUI thread shows its
// progress (up to four lines of a text above a bar, elapsed and estimated times, an optional
// "Cancel") and keeps the user interface alive.
#pragma once

#include "controls/core/control.h"
#include "foundation/string/string.h"
#include "xml/values/content.h"

#include <array>
#include <cstdint>

class TwButton;
class TwProgressBar;
class TwStatic;

// The operation builds the window (usually on its stack), shows it with ShowNonModal and calls
// the operations below between its steps. Every operation first checks for cancellation: once
// the user has confirmed "Cancel" (or closed the window), the next call throws TwException
// "Processing has been cancelled.", which leaves the operation's code; the window is destroyed
// by its owner. Reports repaint and process the pending window messages at most every 100 ms,
// so that fine-grained reports cost little and a click on "Cancel" is noticed.
//
// GUI thread only. A worker thread does not call in: it posts its progress (TwEvent::Post) and
// a handler on the GUI thread reports it here.
class TwProgressWindow : public TwControl {
public:
    static constexpr int MaxLines = 4;

    // The message is the text of line 0; every line's bar has the range minimum .. maximum and
    // line 0 starts at position. Without cancellable there is no "Cancel" button and the
    // window never throws. The line count is clamped to 1 .. 4; an empty caption becomes "Wait
    // please...". Throws TwException when no native window can be made.
    TwProgressWindow(const TwContentRef& message, TwControl* owner, double minimum, double maximum,
                     double position, bool cancellable, int lineCount, const TwString& caption);
    ~TwProgressWindow() override;

    // ---- reports (index: a line below the line count) ----

    using TwControl::SetCaption;
    // Replaces the text of the line, paints the window now and processes the pending messages.
    void SetCaption(const TwContentRef& text, int index);
    // Clamps the value into the line's range; a value at the minimum restarts the time
    // measurement. A changed position resets the lines below it to their minimum and refreshes.
    void SetPosition(double value, int index);
    // SetPosition with the line's position plus delta.
    void AddPosition(double delta, int index);
    // Clamps the count to 1 .. 4, shows the lines below it, hides the others and has the window
    // recompute its minimal size.
    void SetLineCount(int count);
    // Throws the cancellation exception when the user cancelled and throwing is on.
    void CheckCancelled() const;
    // Sets the bars from the finest line upwards (each line advances with the runs of the lines
    // below it), rewrites the statistics and, at most every 100 ms, paints and processes the
    // pending window messages (named apart from TwControl::Refresh, which only invalidates).
    void RefreshProgress();
    // Rewrites "Statistics" (elapsed, estimated, remaining) and "CustomStatistics" while
    // statistics are on.
    void UpdateStatistics();

    // ---- installer additions ----

    // New range of a line; its position is clamped into it. Line 0 restarts the time.
    void SetRange(double minimum, double maximum, int index);
    // The estimate counts only the progress made from now on.
    void RestartStatistics();

    // ---- options and state ----

    // The user confirmed "Cancel", or the window of a cancellable operation was closed (a close
    // request of the window system or its owner closing ends its run with cancel).
    bool IsCancelled() const noexcept;
    bool ThrowsWhenCancelled() const noexcept { return throwWhenCancelled; }
    void SetThrowWhenCancelled(bool value) noexcept { throwWhenCancelled = value; }
    bool HasStatistics() const noexcept { return statistics; }
    void SetStatistics(bool value) noexcept { statistics = value; }
    // Shown beside the statistics when not empty.
    void SetCustomStatistics(const TwString& text) { customStatisticsText = text; }
    int GetLineCount() const noexcept { return lineCount; }
    double GetLinePosition(int index) const { return positions.at(Index(index)); }
    TwProgressBar* GetBar(int index) const { return bars.at(Index(index)); }
    TwStatic* GetInfo(int index) const { return infos.at(Index(index)); }
    TwButton* GetCancelButton() const noexcept { return cancelButton; }
    TwStatic* GetStatisticsStatic() const noexcept { return statisticsStatic; }
    TwStatic* GetCustomStatisticsStatic() const noexcept { return customStatisticsStatic; }

    // "{0} days, {1} hours", "{0} hours, {1} min" or "{0} min, {1} sec", translated.
    static TwString FormatDuration(std::int64_t seconds);
    // The text of "Statistics" after elapsed seconds with the done share (0 .. 1): the
    // estimate and the remaining time are empty until more than 1e-8 is done.
    static TwString FormatStatistics(std::int64_t elapsedSeconds, double done);

    // ---- overrides ----

    // The base, then the statistics timer (1 s while statistics are on), the bars and the
    // statistics. Neither throws on cancellation nor processes messages: it runs inside
    // layout passes.
    void UpdateClipRect() override;
    // The statistics timer: the elapsed time advances while the operation reports nothing.
    void OnTimer() override;
    // A close request counts as "Cancel" of a cancellable window (without the question); the
    // window stays open until the operation ends. False: the operation closes the window.
    bool QueryClose() override;

private:
    static std::size_t Index(int index) { return static_cast<std::size_t>(index); }
    void OnCancelClick(const TwOnClickParams& params);
    void UpdateBars();

    int lineCount = 1;
    std::array<TwProgressBar*, MaxLines> bars{}; // children, owned by the tree
    std::array<TwStatic*, MaxLines> infos{};     // children, owned by the tree
    TwButton* cancelButton = nullptr;
    TwControl* statisticsContainer = nullptr;
    TwStatic* imageStatic = nullptr;
    TwStatic* statisticsStatic = nullptr;
    TwStatic* customStatisticsStatic = nullptr;
    std::int64_t startTime = 0; // seconds of the local time
    double startFraction = 0.0;
    // Scale i: the share of line i that a full run of line i + 1 stands for.
    std::array<double, MaxLines> scales{1.0, 1.0, 1.0, 1.0};
    std::array<double, MaxLines> positions{};
    bool cancellable = false;
    bool cancelled = false; // only goes from false to true
    TwString customStatisticsText;
    std::uint32_t lastRefresh = 0; // millisecond clock of the last paint
    bool throwWhenCancelled = true;
    bool statistics = true;
};
