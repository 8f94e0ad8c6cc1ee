// The progress window: construction, the reports and the time estimates.
#include "layout/dialogs/progress_window.h"
#include "controls/core/top_window.h"

#include "controls/basic/button.h"
#include "controls/basic/progress_bar.h"
#include "controls/basic/static_controls.h"
#include "controls/layouts/client_layout.h"
#include "controls/layouts/side_layout.h"
#include "foundation/core/exception.h"
#include "foundation/core/report.h"
#include "foundation/datetime/datetime.h"
#include "foundation/datetime/millisecond_clock.h"
#include "foundation/format/format.h"
#include "layout/dialogs/message_dialog.h"
#include "layout/occupy_border_layout.h"
#include "windows/text_layout.h"
#include "xml/values/name_table_gui.h"

#include <algorithm>
#include <cassert>
#include <cmath>

namespace {

// The only caption button; without a title bar it is not shown.
constexpr std::uint8_t MinimizeButtonOnly = 4;
// Free pixels around the window's contents.
constexpr int WindowMargin = 8;
// A line text takes the free space, 10 pixels from its neighbours, at least 40 pixels high;
// its bar keeps 3 pixels.
constexpr std::int32_t InfoShare = 100;
constexpr std::int32_t InfoBorder = 10;
constexpr std::int32_t InfoMinimalHeight = 40;
constexpr std::int32_t BarBorder = 3;
constexpr std::int32_t StatisticsMinimalWidth = 250;
// Painting and message processing happen at most this often.
constexpr std::uint32_t RefreshIntervalMs = 100;
constexpr std::int32_t StatisticsTimerMs = 1000;
// Positions closer than this count as equal; shares below DoneEpsilon as no progress yet.
constexpr double PositionEpsilon = 1e-50;
constexpr double DoneEpsilon = 1e-8;

constexpr std::int64_t SecondsPerDay = 86400;
constexpr std::int64_t SecondsPerHour = 3600;
constexpr std::int64_t SecondsPerMinute = 60;

TwString Translated(const char* text) {
    return TranslateText(text, TwString());
}

std::int64_t NowSeconds() {
    return TwDateTime::Now().ToSeconds();
}

} // namespace

TwProgressWindow::TwProgressWindow(const TwContentRef& message, TwControl* owner, double minimum,
                                   double maximum, double position, bool cancellable, int lineCount,
                                   const TwString& caption)
    : TwControl(nullptr, TwString()), cancellable(cancellable) {
    SetCaptionButtonMask(MinimizeButtonOnly);
    // The lower lines start at their minimum: a position outside the range would carry a
    // negative share into the line above at the first refresh.
    positions.fill(minimum);
    positions[0] = position;
    const TwString shownCaption = caption.IsEmpty() ? Translated("Wait please...") : caption;
    InitWindow(owner, shownCaption, AppWindowFlag, TwPoint{0, 0}, TwSize{1, 1}, 0);
    if (TwNativeWindow* native = GetNativeWindow()) {
        native->SetWindowKind(TwWindowKind::Dialog);
    }

    GetFlags().SetResizableX(false);
    GetFlags().SetResizableY(false);
    GetFlags().SetAutoSaveState(false);
    GetFlags().SetCloseOnEscape(false);
    GetFlags().SetAutoDetectMinimalSize(true);
    GetFlags().SetMovable(true);
    GetFlags().SetDocumented(true);
    SetCaptionType(TwCaptionType::NoCaption);

    auto* title = new TwPanelGradientBlack(
        this, "gradient", TwContentRef::FromText(shownCaption, TwTextAlignMiddleLine));
    title->SetFont(TwStdFont::Large3);
    (new TwLayoutTop(this))->AddControl(title); // layouts are owned by the stack they join

    new TwLayoutOccupyBorder(this, WindowMargin, WindowMargin, WindowMargin, WindowMargin);

    cancelButton = new TwButton(
        this, "cancel",
        TwContentRef::FromTextWithIcon(Translated("Cancel"), TwStdIcon::Cancel, TwContentImageLeft),
        this, &TwProgressWindow::OnCancelClick);
    cancelButton->SetVisible(cancellable);
    (new TwLayoutBottom(this))->AddControl(cancelButton);

    statisticsContainer = new TwPanel(this, "StatisticsContainer");
    statisticsContainer->GetFlags().SetDocumented(true);
    // The bottom strip lays the container out at its current height (the style's default size
    // of its statics, room for three statistics lines): without a vertical ratio the window's
    // minimal size counts that height too, and the line texts above keep theirs.
    statisticsContainer->SetLayoutRatio({statisticsContainer->GetLayoutRatio().x, 0});
    (new TwLayoutBottom(this))->AddControl(statisticsContainer);
    TwContentRef notice;
    notice.MakeUnique().SetStdBitmap(TwStdBitmap::Notice);
    imageStatic = new TwStatic(statisticsContainer, "image", notice);
    (new TwLayoutLeft(statisticsContainer))->AddControl(imageStatic);
    statisticsStatic =
        new TwStatic(statisticsContainer, "Statistics",
                     TwContentRef::FromText(TwString(), TwTextAlignMiddleLine), true);
    statisticsStatic->SetMinClientSize(
        {StatisticsMinimalWidth, statisticsStatic->GetMinClientSize().y});
    customStatisticsStatic =
        new TwStatic(statisticsContainer, "CustomStatistics",
                     TwContentRef::FromText(TwString(), TwTextAlignMiddleLine), true);
    auto* statisticsRow = new TwLayoutHorizontal(statisticsContainer);
    statisticsRow->AddControl(statisticsStatic);
    statisticsRow->AddControl(customStatisticsStatic);

    auto* column = new TwLayoutVertical(this);
    for (std::size_t line = 0; line < MaxLines; ++line) {
        TwStatic* info = new TwStatic(
            this, "info",
            line == 0 ? message : TwContentRef::FromText(TwString(), TwTextAlignMiddleLine));
        info->SetLayoutRatio({InfoShare, InfoShare});
        info->SetLayoutBorder({InfoBorder, InfoBorder});
        info->SetMinClientSize({info->GetMinClientSize().x, InfoMinimalHeight});
        auto* bar = new TwProgressBar(this, "progress", minimum, maximum);
        bar->SetPosition(positions[line]);
        bar->SetLayoutBorder({BarBorder, BarBorder});
        column->AddControl(info);
        column->AddControl(bar);
        infos[line] = info;
        bars[line] = bar;
    }

    SetLineCount(lineCount);
    statisticsContainer->SetVisible(true);
    startTime = NowSeconds();
}

TwProgressWindow::~TwProgressWindow() = default;

bool TwProgressWindow::IsCancelled() const noexcept {
    return cancelled || (cancellable && GetWindowState().GetModalResult() == TwModalValue::Cancel);
}

void TwProgressWindow::CheckCancelled() const {
    if (IsCancelled() && throwWhenCancelled) {
        throw TwException(TwString(), Translated("Processing has been cancelled."), 0);
    }
}

void TwProgressWindow::SetCaption(const TwContentRef& text, int index) {
    CheckCancelled();
    assert(index >= 0 && index < lineCount && "line index out of range");
    infos[Index(index)]->SetContent(text);
    UpdateWindow();
    ProcessEvents();
}

void TwProgressWindow::SetPosition(double value, int index) {
    CheckCancelled();
    assert(index >= 0 && index < lineCount && "line index out of range");
    const std::size_t line = Index(index);
    const TwProgressBar& bar = *bars[line];
    const double clamped =
        std::clamp(value, bar.GetMinimum(), std::max(bar.GetMinimum(), bar.GetMaximum()));
    if (clamped == bar.GetMinimum() && statistics) {
        startTime = NowSeconds(); // a line set back to its start restarts the measurement
    }
    if (std::fabs(clamped - positions[line]) < PositionEpsilon) {
        return;
    }
    positions[line] = clamped;
    for (std::size_t below = line + 1; below < Index(lineCount); ++below) {
        positions[below] = bars[below]->GetMinimum();
    }
    RefreshProgress();
}

void TwProgressWindow::AddPosition(double delta, int index) {
    CheckCancelled();
    assert(index >= 0 && index < lineCount && "line index out of range");
    SetPosition(positions[Index(index)] + delta, index);
}

void TwProgressWindow::SetLineCount(int count) {
    lineCount = std::clamp(count, 1, MaxLines);
    for (std::size_t line = 0; line < MaxLines; ++line) {
        const bool shown = line < Index(lineCount);
        infos[line]->SetVisible(shown);
        bars[line]->SetVisible(shown);
    }
    InvalidateMinimalSize();
}

void TwProgressWindow::UpdateBars() {
    double carry = 0.0;
    for (int line = lineCount - 1; line >= 0; --line) {
        TwProgressBar& bar = *bars[Index(line)];
        bar.SetPosition(positions[Index(line)] + carry * scales[Index(line)]);
        carry = bar.GetFraction();
    }
}

void TwProgressWindow::RefreshProgress() {
    CheckCancelled();
    UpdateBars();
    UpdateStatistics();
    const std::uint32_t now = TwGetMillisecondClock();
    if (now - lastRefresh < RefreshIntervalMs) {
        return;
    }
    lastRefresh = now;
    UpdateWindow();
    ProcessEvents();
}

TwString TwProgressWindow::FormatDuration(std::int64_t seconds) {
    const std::int64_t days = seconds / SecondsPerDay;
    std::int64_t rest = seconds % SecondsPerDay;
    const std::int64_t hours = rest / SecondsPerHour;
    rest %= SecondsPerHour;
    const std::int64_t minutes = rest / SecondsPerMinute;
    rest %= SecondsPerMinute;
    if (days >= 1) {
        return TwFormat::Format(Translated("{0} days, {1} hours"), days, hours);
    }
    if (hours >= 1) {
        return TwFormat::Format(Translated("{0} hours, {1} min"), hours, minutes);
    }
    return TwFormat::Format(Translated("{0} min, {1} sec"), minutes, rest);
}

TwString TwProgressWindow::FormatStatistics(std::int64_t elapsedSeconds, double done) {
    TwString estimatedText;
    TwString remainingText;
    if (done > DoneEpsilon) {
        const auto estimated =
            static_cast<std::int64_t>(static_cast<double>(elapsedSeconds) / done);
        estimatedText = FormatDuration(estimated);
        remainingText = FormatDuration(estimated - elapsedSeconds);
    }
    return TwFormat::Format(Translated("Elapsed: {0}\nEstimated: {1}\nRemaining: {2}"),
                            FormatDuration(elapsedSeconds), estimatedText, remainingText);
}

void TwProgressWindow::UpdateStatistics() {
    if (!statistics) {
        return;
    }
    const double fraction = bars[0]->GetFraction();
    double done = fraction;
    if (std::fabs(startFraction - 1.0) >= PositionEpsilon) {
        done = std::clamp((fraction - startFraction) / (1.0 - startFraction), 0.0, 1.0);
    }
    // Local time may step back (a clock or daylight-saving change): no negative elapsed time.
    const std::int64_t elapsed = std::max<std::int64_t>(NowSeconds() - startTime, 0);
    const TwString text = FormatStatistics(elapsed, done);
    statisticsStatic->SetContent(TwContentRef::FromText(text, TwTextAlignMiddleLine));
    if (!customStatisticsText.IsEmpty()) {
        customStatisticsStatic->SetContent(
            TwContentRef::FromText(customStatisticsText, TwTextAlignMiddleLine));
    }
}

void TwProgressWindow::SetRange(double minimum, double maximum, int index) {
    CheckCancelled();
    assert(index >= 0 && index < lineCount && "line index out of range");
    const std::size_t line = Index(index);
    if (line == 0 && statistics) {
        startTime = NowSeconds();
    }
    positions[line] = std::clamp(positions[line], minimum, std::max(minimum, maximum));
    bars[line]->SetRange(minimum, maximum, positions[line]);
    RefreshProgress();
}

void TwProgressWindow::RestartStatistics() {
    RefreshProgress();
    startFraction = bars[0]->GetFraction();
}

void TwProgressWindow::UpdateClipRect() {
    TwControl::UpdateClipRect();
    if (statistics) {
        SetTimer(StatisticsTimerMs);
    } else {
        KillTimer();
    }
    UpdateBars();
    UpdateStatistics();
}

void TwProgressWindow::OnTimer() {
    UpdateStatistics();
}

bool TwProgressWindow::QueryClose() {
    if (cancellable) {
        cancelled = true;
    }
    return false;
}

void TwProgressWindow::OnCancelClick(const TwOnClickParams&) {
    if (TwMessageDialogWindow::AskQuestion(
            TwContentRef::FromText(Translated("Are you sure you want to cancel the operation?"),
                                   TwTextAlignMiddleLine),
            this, false, TwString())) {
        cancelled = true;
    }
}
