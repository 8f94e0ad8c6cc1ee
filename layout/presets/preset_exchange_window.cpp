// The online preset exchange behind a progress window.
#include "layout/presets/preset_exchange_window.h"

#include "foundation/core/exception.h"
#include "foundation/core/report.h"
#include "layout/dialogs/progress_window.h"
#include "presets/exchange/preset_exchange.h"
#include "presets/preset_manager.h"
#include "windows/text_layout.h"

#include <chrono>
#include <thread>

namespace {
// How long the GUI thread sleeps between two looks at the running exchange.
constexpr std::chrono::milliseconds PollInterval{10};
// Set while a run pumps the window messages: a second run started from them (another preset
// window opening) would write the same presets file at the same time.
bool exchangeRunning = false;

class RunningMark {
public:
    RunningMark() noexcept { exchangeRunning = true; }
    ~RunningMark() { exchangeRunning = false; }
    RunningMark(const RunningMark&) = delete;
    RunningMark& operator=(const RunningMark&) = delete;
};
} // namespace

int TwRunPresetExchangeWithProgress(const TwPresetManagerBase& manager, const TwString& address,
                                    TwControl* owner) {
    if (exchangeRunning) {
        TwThrowTranslated(TwString("An online preset exchange is running already."));
    }
    const TwPresetExchangeRequest request = TwMakePresetExchangeRequest(manager, address);
    TwProgressWindow progress(
        TwContentRef::FromText(
            TranslateText(TwString("Searching for internet connection for online preset exchange")),
            TwTextAlignLeft),
        owner, 0.0, TwPresetExchangeSteps, 0.0, true, 1, TwString());
    // The window reports the cancel; the run ends at its next step and says so itself.
    progress.SetThrowWhenCancelled(false);
    progress.ShowNonModal();
    const RunningMark running;
    TwPresetExchangeJob job;
    job.Start(request, nullptr);
    bool connected = false;
    while (job.IsRunning()) {
        const int position = job.GetPosition();
        if (position > 0 && !connected) {
            connected = true;
            progress.SetCaption(
                TwContentRef::FromText(TranslateText(TwString("Performing online preset exchange")),
                                       TwTextAlignLeft),
                0);
        }
        progress.SetPosition(position, 0);
        progress.RefreshProgress();
        if (progress.IsCancelled()) {
            job.Cancel();
        }
        std::this_thread::sleep_for(PollInterval);
    }
    progress.HideWindow();
    const TwOnPresetExchangeParams result = job.GetResult();
    if (!result.succeeded) {
        TwThrow(result.message);
    }
    return result.added;
}
