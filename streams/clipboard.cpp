// Memory streams to and from the clipboard interface the window system installs.
#include "streams/clipboard.h"

#include "foundation/core/exception.h"
#include "streams/memory_stream.h"

#include <atomic>

namespace {

// Constant-initialised: no constructor runs when the library loads.
std::atomic<TwClipboard*> installedClipboard{nullptr};

} // namespace

TwClipboard::~TwClipboard() = default;

// The exchange is one atomic step, so the pointer returned is exactly the one this call replaced.
// Nothing is deleted here: an installed object has to outlive its use, and passing null uninstalls
// it.
TwClipboard* SetClipboardService(TwClipboard* clipboard) noexcept {
    return installedClipboard.exchange(clipboard);
}

TwClipboard* GetClipboardService() noexcept {
    return installedClipboard.load();
}

void CopyStreamToClipboard(TwClipboard& clipboard, std::uint32_t format, TwMemoryStream& stream) {
    // The block is passed on without a separate length, so compacting has to come before the
    // buffer is taken.
    stream.Compact();
    clipboard.SetClipboardData(format, stream.GetSharedBuffer());
}

void CopyStreamToClipboard(std::uint32_t format, TwMemoryStream& stream) {
    // Loaded once into a local, so the null test and the use see the same pointer.
    TwClipboard* clipboard = GetClipboardService();
    if (clipboard == nullptr) {
        TwThrowTranslated("Error opening system clipboard. ");
    }
    CopyStreamToClipboard(*clipboard, format, stream);
}

void ReadClipboardToStream(TwClipboard& clipboard, std::uint32_t format, TwMemoryStream& stream) {
    // The clipboard fills a local block first; when it throws, SetSharedBuffer is not reached and
    // the stream keeps its old contents.
    TwCharBuffer block;
    clipboard.ReadClipboardData(format, block);
    stream.SetSharedBuffer(block);
}

void ReadClipboardToStream(std::uint32_t format, TwMemoryStream& stream) {
    TwClipboard* clipboard = GetClipboardService();
    if (clipboard == nullptr) {
        TwThrowTranslated("Error accessing clipboard. ");
    }
    ReadClipboardToStream(*clipboard, format, stream);
}
