// The online preset exchange of one preset manager: a "receive" request, the merge of the
// received presets into the presets file, a "send" request with the user's presets that were
// never sent, and the exchange state stored in the presets file ("LastOnlineExchange" and
// "ExchangeIndex" on the root, "ExchangeIndex" on presets).
#pragma once

#include "foundation/event/event.h"
#include "foundation/string/string.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>

class TwFormTransport;
class TwPresetManagerBase;
class TwXMLItem;

// Path of the exchange page on the service host.
inline constexpr const char* TwPresetExchangePath = "/twonlinepresetexchange.php";

// Bounds of an answer: its hexadecimal body, the bytes it inflates to, the elements it holds and
// the folders nested in it. An answer beyond any of them adds nothing.
inline constexpr std::size_t TwExchangeMaxReplyBytes = std::size_t{8} * 1024 * 1024;
inline constexpr std::size_t TwExchangeMaxDocumentBytes = std::size_t{16} * 1024 * 1024;
inline constexpr int TwExchangeMaxElements = 20000;
inline constexpr int TwExchangeMaxLevels = 34;
// Longest preset or folder name kept; longer names are cut.
inline constexpr int TwPresetNameMaxLength = 128;

// The exchange address on a service host ("https://" + host + the exchange path); empty when the
// host is empty, which keeps the exchange off.
TwString TwPresetExchangeAddress(const TwString& host);

// Attribute of "TwPluginConfiguration.xml" that names the host of the maker's services; missing
// or empty keeps every service off.
inline constexpr const char* TwServiceHostKey = "ServiceHost";

// The exchange address the configuration allows: the address on the configured service host
// when "OnlinePresetExchange" begins with a non-zero decimal integer (" 1" does not), else empty
// (no request is made).
TwString TwConfiguredPresetExchangeAddress(const TwXMLItem& pluginConfiguration);

// The same for "TwPluginConfiguration.xml" as it is stored; a configuration without
// "OnlinePresetExchange" gets it as 0 and is saved. Write failures throw.
TwString TwLoadConfiguredPresetExchangeAddress();

// The exchange address on the stored configuration's service host, whether the exchange is
// switched on or not; empty without a host.
TwString TwConfiguredServiceHostExchangeAddress();

// What reading an answer of the "receive" request found.
enum class TwExchangeReplyState {
    Presets,   // the item holds the cleaned received document
    Empty,     // no document: not hexadecimal text of XML, or a root with neither attributes
               // nor sub-items
    Malformed, // too large, too deep, too many elements, a nameless folder
    Nameless,  // a received "preset" has no "name"
};

// Reads the answer body: hexadecimal text (either case, white space at the ends ignored) of a
// zlib stream or of plain "utf-8" XML. Bounded by the limits above; the result is cleaned:
// preset and folder names as TwCleanPresetName makes them (an element whose name is empty after
// cleaning is dropped), and a compressed preset whose data does not decode within the limits is
// dropped. Only Presets leaves anything in the item. Never throws a parser's TwException.
TwExchangeReplyState TwReadExchangeReply(const std::string& body, TwXMLItem& reply);

// A received preset or folder name made safe to keep: control characters removed, blanks at the
// ends trimmed, at most TwPresetNameMaxLength units.
TwString TwCleanPresetName(const TwString& name);

// Merges one folder level of a received document into the local one, and the levels below it:
// received presets whose name no local preset of that level has are appended with
// "ExchangeIndex" = index; received folders whose name no local folder has are appended whole
// with every preset in them marked; folders of equal names are merged. Names compare without
// case and accents. Returns the number of presets added. A missing "name" or "Name" throws the
// required-attribute TwException.
int TwMergeReceivedPresets(TwXMLItem& local, const TwXMLItem& received, int index);

// Sets "ExchangeIndex" = value on the "preset" items of the level and of its "Directory" items,
// on all when overwrite is set, else only on those without one; returns how many it set.
int TwMarkExchangedPresets(TwXMLItem& item, bool overwrite, const TwString& value);

// Whether an automatic exchange is due for a presets document: it has no "LastOnlineExchange",
// or more than intervalDays * 86400 seconds passed since it (to nowSeconds, TwDateTime seconds).
// An unreadable stamp counts as due.
bool TwPresetExchangeIsDue(const TwXMLItem& document, int intervalDays, std::int64_t nowSeconds);

// What one exchange needs.
struct TwPresetExchangeRequest {
    TwString managerName;     // the form field "id"
    TwString address;         // the exchange address
    TwString presetsFilePath; // the manager's presets file
};

// The request of a preset manager: its name, the address and its presets file (which throws
// "Could not retrieve system path." when there is no application-data folder).
TwPresetExchangeRequest TwMakePresetExchangeRequest(const TwPresetManagerBase& manager,
                                                    const TwString& address);

// Whether the automatic exchange of the preset window is due for the manager: its address is
// not empty and its presets file (missing or damaged: no stamp) is due by TwPresetExchangeIsDue
// at the current local time.
bool TwPresetExchangeDueNow(const TwPresetManagerBase& manager, const TwString& address,
                            int intervalDays);

// Progress of a running exchange, shared with the thread that shows it. The run advances
// position from 0 to TwPresetExchangeSteps and checks cancel before every advance.
struct TwPresetExchangeProgress {
    std::atomic<int> position{0};
    std::atomic<bool> cancel{false};
};
inline constexpr int TwPresetExchangeSteps = 6;

// Runs one exchange, blocking the calling thread (a worker, or a test): returns the number of
// presets added to the presets file. Failures throw TwException:
// - the server cannot be reached or does not answer, or the answer holds no document (also an
//   answer that is not hexadecimal text of XML, such as an error page): the file is saved with the
//   new "LastOnlineExchange" (the automatic run waits another interval) and "Could not access the
//   preset exchange server." is thrown;
// - a malformed or oversized answer: the same message, and the file stays as it was;
// - a received preset without a name: returns 0 and saves nothing;
// - the send request fails or its answer's first line is not "OK": the same message, nothing
//   saved, so the next run sends again;
// - cancel set: "Processing has been cancelled.", nothing saved after the receive step.
// Every write of the presets file goes through the damage-keeping save.
int TwRunPresetExchange(const TwPresetExchangeRequest& request, TwFormTransport& transport,
                        TwPresetExchangeProgress* progress = nullptr);

// The same with the transport of the address (TwMakeFormTransport).
int TwRunPresetExchange(const TwPresetExchangeRequest& request,
                        TwPresetExchangeProgress* progress = nullptr);

// Result of an exchange run by a job, posted to the GUI thread.
struct TwOnPresetExchangeParams {
    TwEventProcessor* windowSystem = nullptr;
    bool succeeded = false;
    int added = 0;    // presets added (succeeded)
    TwString message; // the failure's message (not succeeded)
};

// One exchange on a worker thread. Start runs it; when it ends, OnFinished is posted to the
// window system given to Start (its handlers run on the GUI thread). The GUI thread keeps the
// job alive until then; destroying it cancels the run and joins the worker, which ends within the
// transport's time-outs.
class TwPresetExchangeJob {
public:
    TwPresetExchangeJob() = default;
    TwPresetExchangeJob(const TwPresetExchangeJob&) = delete;
    TwPresetExchangeJob& operator=(const TwPresetExchangeJob&) = delete;
    ~TwPresetExchangeJob();

    // Starts the run; false (nothing started) while a run is going on.
    bool Start(const TwPresetExchangeRequest& request, TwEventProcessor* windowSystem);
    // Asks the run to stop at its next step.
    void Cancel() noexcept { progress.cancel = true; }
    bool IsRunning() const noexcept { return running.load(); }
    // Steps done so far, 0 to TwPresetExchangeSteps.
    int GetPosition() const noexcept { return progress.position.load(); }
    // The result of the last finished run (also posted).
    TwOnPresetExchangeParams GetResult() const;

    TwEvent<TwOnPresetExchangeParams> OnFinished;

private:
    void Join() noexcept;

    TwPresetExchangeProgress progress;
    std::atomic<bool> running{false};
    mutable std::atomic<bool> resultReady{false};
    TwOnPresetExchangeParams result; // written by the worker before resultReady
    std::thread worker;
};
