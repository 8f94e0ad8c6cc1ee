// The downloader: a setup program shipped small fetches the product's files from mirrors, in
// checked parts, with a resume file so that an interrupted download continues where it stopped.
#pragma once

#include "foundation/string/string.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class TwStream;
class TwXMLItem;

// Bounds of the untrusted description, index and resume file.
inline constexpr std::int64_t TwMaxDownloadIndexBytes = std::int64_t{8} * 1024 * 1024;
inline constexpr std::int64_t TwMaxDownloadPartBytes = std::int64_t{64} * 1024 * 1024;
inline constexpr int TwMaxDownloadMirrors = 64;
inline constexpr int TwMaxDownloadFiles = 10000;
inline constexpr int TwMaxDownloadParts = 1000000;
// Attempts of one part, each on the next mirror.
inline constexpr int TwDownloadPartAttempts = 10;

// What the downloader's progress window shows. Called on the downloader's thread.
class TwDownloaderView {
public:
    virtual ~TwDownloaderView();
    // Line 0: the current activity.
    virtual void SetActivity(const TwString& text) = 0;
    virtual void SetProgress(std::int64_t maximum, std::int64_t position) = 0;
    // Speed and amounts.
    virtual void SetStatistics(const TwString& text) = 0;
    // Whether Cancel was pressed; asked after each stored part.
    virtual bool IsCancelled() = 0;
    virtual void ShowError(const TwString& text) = 0;
    virtual void ShowInformation(const TwString& text) = 0;
};

// The description: the product folder name "ID" and the mirror bases ("Mirror" texts, each with
// "/", the ID and "/" appended). Mirrors that are not https (or plain http to a loopback host)
// are left out; none left throws "No mirrors are available. Please check your internet
// connection.". An ID that is not one safe name throws the unsafe-name message.
struct TwDownloaderDescription {
    TwString id;
    std::vector<TwString> mirrors;
};
TwDownloaderDescription LoadDownloaderDescription(TwStream& stream);

// Checks an index (or a resume file) before anything is fetched or written: names of folders
// and files safe below the download folder, IDs and part names usable in an address, digests
// of the right form, counts and sizes within their bounds, progress attributes in range.
// Throws "The download index is damaged." (translated) otherwise.
void CheckDownloadIndex(const TwXMLItem& index);

struct TwDownloaderOptions {
    // Everything is downloaded below this folder (created when missing).
    TwString folder;
    // The millisecond tick count (speed statistics, the first mirror).
    std::function<std::uint32_t()> ticks;
    // The first mirror; negative: chosen from the tick count.
    int startMirror = -1;
    // Bounds connecting to a mirror and every wait for more of a reply.
    int timeoutMilliseconds = 30000;
};

struct TwDownloadResult {
    bool cancelled = false;
    // The first downloaded file whose name contains "setup" (empty when none). It is not started:
    // the user runs it.
    TwString setupProgram;
};

// The whole download; throws the messages of the steps (see RunDownloader).
TwDownloadResult DownloadFiles(TwStream& description, const TwDownloaderOptions& options,
                               TwDownloaderView& view);

// DownloadFiles with its end shown: an error in an error box, success in an information box
// naming the downloaded installer; a cancelled run ends silently.
void RunDownloader(TwStream& description, const TwDownloaderOptions& options,
                   TwDownloaderView& view);

// The download folder of a program: its path without extension, or with "-download" appended
// when it has none.
TwString GetDownloadFolder(const TwString& programPath);
