// The online preset exchange: answer reading, merge, marks, the run and its worker.
#include "presets/exchange/preset_exchange.h"

#include "foundation/core/exception.h"
#include "foundation/core/report.h"
#include "foundation/datetime/datetime.h"
#include "foundation/string/conversion.h"
#include "presets/configuration.h"
#include "presets/exchange/exchange_transport.h"
#include "presets/preset_manager.h"
#include "streams/memory_stream.h"
#include "streams/zlib_stream.h"
#include "xml/document_file.h"
#include "xml/xml_item.h"

#include <algorithm>
#include <climits>
#include <utility>
#include <vector>

namespace {

// Runs one exchange of presets with a server and keeps the result in the local presets file.
// TwRunPresetExchange loads the file, receives the server's presets, checks and cleans them, drops
// those already taken, merges the rest, sends the local presets not yet exchanged and saves. The
// "ExchangeIndex" attribute links the steps: on the root it tells what has been taken, on a preset
// that it needs no sending. The tree walks mark unwanted sub-items by renaming them and delete
// them once a level is done. TwPresetExchangeJob does a run on its own thread and shares progress
// and result through flags.
const char* const ServerFailure = "Could not access the preset exchange server.";

// Name given to sub-items that a walk drops; RemoveMarked deletes them when the level is done.
const char* const RemovedName = "\x01removed";

// Called after the loop over a level, so that the loop's positions stay valid while it marks.
void RemoveMarked(TwXMLItem& item) {
    item.RemoveSubItems(RemovedName);
}

bool IsNamed(const TwXMLItem& item, const char* name) {
    return TwString::Compare(item.name, name) == 0;
}

int HexDigit(char c) noexcept {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

bool IsBlank(char c) noexcept {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// Hexadecimal text to bytes; false on an odd count or a character that is no digit.
bool DecodeHex(std::string_view text, std::string& bytes) {
    // Blanks are dropped at the two ends only; one between digits makes the decoding fail.
    while (!text.empty() && IsBlank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && IsBlank(text.back())) {
        text.remove_suffix(1);
    }
    // Empty text passes and gives no bytes, so a caller that needs data has to test for that
    // itself.
    if (text.size() % 2 != 0) {
        return false;
    }
    bytes.clear();
    bytes.reserve(text.size() / 2);
    for (std::size_t i = 0; i < text.size(); i += 2) {
        const int high = HexDigit(text[i]);
        const int low = HexDigit(text[i + 1]);
        // On failure bytes may already hold the part decoded so far; callers use it only after
        // true.
        if (high < 0 || low < 0) {
            return false;
        }
        // "1F" gives 1 * 16 + 15 = 31.
        bytes.push_back(static_cast<char>(high * 16 + low));
    }
    return true;
}

bool LooksLikeZlib(const std::string& bytes) noexcept {
    if (bytes.size() < 2) {
        return false;
    }
    const auto first = static_cast<unsigned char>(bytes[0]);
    const auto second = static_cast<unsigned char>(bytes[1]);
    // A zlib header has 8 (deflate) in the low four bits of its first byte, and its two bytes read
    // as one number divide by 31: 0x78 0x9C is 30876 = 31 * 996. XML text starting with "<" (0x3C)
    // fails the first test.
    return (first & 0x0F) == 8 && (first * 256 + second) % 31 == 0;
}

// TooLarge is kept apart from NotCompressed, as DecodeDocument refuses the first and tries the
// second as plain XML.
enum class Inflation { Inflated, NotCompressed, TooLarge };

// Inflates at most limit bytes; a stream that is not zlib data counts as not compressed.
Inflation InflateBounded(const std::string& bytes, std::size_t limit, std::string& out) {
    if (!LooksLikeZlib(bytes)) {
        return Inflation::NotCompressed;
    }
    try {
        TwMemoryStream source;
        source.Write(bytes.data(), static_cast<std::int32_t>(bytes.size()));
        // Writing leaves the position at the end, and the inflater has to read from the start.
        source.Seek(0, TwStream::FromStart);
        TwZLibStream inflater(&source, false, TwZLibStream::BestLevel);
        out.clear();
        char buffer[16384];
        for (;;) {
            const std::int32_t count = inflater.Read(buffer, sizeof buffer);
            if (count <= 0) {
                break;
            }
            // Tested before the append, so out never exceeds the limit and a small input that
            // inflates to a huge one stops within one buffer.
            if (out.size() + static_cast<std::size_t>(count) > limit) {
                return Inflation::TooLarge;
            }
            out.append(buffer, static_cast<std::size_t>(count));
        }
    } catch (const TwException&) {
        // Damaged data ends here too. What out holds by then is ignored, since DecodeDocument uses
        // it only for Inflated.
        return Inflation::NotCompressed;
    }
    return out.empty() ? Inflation::NotCompressed : Inflation::Inflated;
}

// Parses XML bytes into the item; false when they hold no element or do not parse.
bool ParseDocument(const std::string& bytes, TwXMLItem& item) {
    try {
        TwMemoryStream stream;
        stream.Write(bytes.data(), static_cast<std::int32_t>(bytes.size()));
        stream.Seek(0, TwStream::FromStart);
        // Parsed into a local first, so that item stays untouched when the parsing fails.
        TwXMLItem parsed;
        if (!parsed.Load(stream) || parsed.name.IsEmpty()) {
            return false;
        }
        item.Assign(parsed);
        return true;
    } catch (const TwException&) {
        return false;
    }
}

// TwReadExchangeReply treats NotXml as no answer and TooLarge as a malformed one, so the two must
// stay apart.
enum class Decoding { Decoded, NotXml, TooLarge };

// Bytes (zlib or plain) to a document within the size limit.
Decoding DecodeDocument(std::string bytes, TwXMLItem& item) {
    // Limits the bytes as received; InflateBounded applies the same limit again to the inflated
    // ones.
    if (bytes.size() > TwExchangeMaxDocumentBytes) {
        return Decoding::TooLarge;
    }
    std::string inflated;
    switch (InflateBounded(bytes, TwExchangeMaxDocumentBytes, inflated)) {
    case Inflation::Inflated:
        bytes.swap(inflated);
        break;
    case Inflation::TooLarge:
        return Decoding::TooLarge;
    case Inflation::NotCompressed:
        break;
    }
    return ParseDocument(bytes, item) ? Decoding::Decoded : Decoding::NotXml;
}

// Counts the item itself and everything below it, but stops once the limit is passed, so the
// result is at most limit + 1. With limit 3, a root with five childless sub-items goes 2, 3, 4 and
// returns 4. Callers may only compare the result with the limit.
int CountElements(const TwXMLItem& item, int limit) {
    int count = 1;
    for (int i = 0; i < item.GetSubItemCount() && count <= limit; ++i) {
        count += CountElements(*item.GetSubItem(i), limit - count);
    }
    return count;
}

// Whether a received compressed preset decodes to an element within the limits.
bool CompressedPresetDecodes(const TwXMLItem& preset) {
    const TwCharBuffer text = preset.text.ToChars(false);
    std::string bytes;
    if (!DecodeHex(
            text.GetChars() == nullptr
                ? std::string_view()
                : std::string_view(text.GetChars(), static_cast<std::size_t>(text.GetSize())),
            bytes)) {
        return false;
    }
    // The decoded document is thrown away; the preset keeps its compressed text, and only the
    // outcome matters.
    TwXMLItem decoded;
    return DecodeDocument(std::move(bytes), decoded) == Decoding::Decoded;
}

// Nameless stands for a preset without "name", Malformed for a folder without "Name". Either one
// ends the cleaning of the whole reply.
enum class Cleaning { Clean, Nameless, Malformed };

// Cleans names below item and drops what cannot be kept.
Cleaning CleanLevel(TwXMLItem& item) {
    for (int i = 0; i < item.GetSubItemCount();) {
        TwXMLItem& child = *item.GetSubItem(i);
        bool keep = true;
        if (IsNamed(child, "preset")) {
            const TwAttribute* name = child.FindAttribute("name");
            // Returning early leaves marked sub-items in the tree, which does no harm because
            // TwReadExchangeReply then discards the document.
            if (name == nullptr) {
                return Cleaning::Nameless;
            }
            const TwString cleaned = TwCleanPresetName(name->value);
            // The name is tested first, so that a preset dropped for its name is not decoded as
            // well.
            keep = !cleaned.IsEmpty() &&
                   (child.FindAttribute("compressed") == nullptr || CompressedPresetDecodes(child));
            child.SetAttribute("name", cleaned);
        } else if (IsNamed(child, "Directory")) {
            const TwAttribute* name = child.FindAttribute("Name");
            if (name == nullptr) {
                return Cleaning::Malformed;
            }
            const TwString cleaned = TwCleanPresetName(name->value);
            keep = !cleaned.IsEmpty();
            child.SetAttribute("Name", cleaned);
            // A dropped folder is not entered; its contents go with it.
            if (keep) {
                const Cleaning inner = CleanLevel(child);
                if (inner != Cleaning::Clean) {
                    return inner;
                }
            }
        }
        if (!keep) {
            child.name = RemovedName;
        }
        ++i;
    }
    RemoveMarked(item);
    return Cleaning::Clean;
}

// "ExchangeIndex" as an integer within [-1, INT_MAX - 1], so that index + 1 never overflows.
int ReadExchangeIndex(const TwXMLItem& item, const char* fallback) {
    // The limits are applied to the 64-bit value before the cast: 99999999999 becomes 2147483646,
    // and adding 1 still fits an int.
    const std::int64_t value = ParseInteger(item.GetAttribute("ExchangeIndex", fallback), 10);
    if (value < -1) {
        return -1;
    }
    return value > INT_MAX - 1 ? INT_MAX - 1 : static_cast<int>(value);
}

// Drops received presets below the known index; returns the highest index met (at least 0).
int DropTakenPresets(TwXMLItem& item, int known, int highest) {
    for (int i = 0; i < item.GetSubItemCount();) {
        TwXMLItem& child = *item.GetSubItem(i);
        if (IsNamed(child, "preset")) {
            // A received preset without the attribute reads as -1 and is dropped whenever known is
            // 0 or more.
            const int index = ReadExchangeIndex(child, "-1");
            // Dropped presets count towards the highest index too. With known = 5 and the indexes
            // 3, 5 and 7, the preset with 3 goes and 7 is returned.
            highest = index > highest ? index : highest;
            if (index < known) {
                child.name = RemovedName;
            }
        } else {
            // The running maximum is handed down and back, so one value covers the whole tree.
            highest = DropTakenPresets(child, known, highest);
        }
        ++i;
    }
    RemoveMarked(item);
    return highest;
}

// Removes from the outgoing tree what is not sent; returns the presets left.
int PruneOutgoing(TwXMLItem& item) {
    int count = 0;
    for (int i = 0; i < item.GetSubItemCount();) {
        TwXMLItem& child = *item.GetSubItem(i);
        if (IsNamed(child, "preset")) {
            // The attribute is there once a preset was received or marked after an earlier
            // sending, so neither kind is sent again.
            const bool exchanged = child.FindAttribute("ExchangeIndex") != nullptr;
            if (exchanged ||
                TwString::Compare(child.GetRequiredAttribute("name"), 0, "Preset", 0, 6) == 0) {
                child.name = RemovedName;
            } else {
                ++count;
            }
        } else {
            count += PruneOutgoing(child);
        }
        ++i;
    }
    RemoveMarked(item);
    return count;
}

void RemoveEmptyFolders(TwXMLItem& item) {
    for (int i = 0; i < item.GetSubItemCount();) {
        TwXMLItem& child = *item.GetSubItem(i);
        // Goes down first, so that a folder is judged after its own sub-items have been removed.
        RemoveEmptyFolders(child);
        if (IsNamed(child, "Directory") && child.GetAttributeCount() == 0 &&
            child.GetSubItemCount() == 0) {
            child.name = RemovedName;
        }
        ++i;
    }
    RemoveMarked(item);
}

// Called between the stages of a run; a cancel is noticed only here and does not interrupt a Post
// under way. A null progress means that nobody watches the run.
void Step(TwPresetExchangeProgress* progress) {
    if (progress == nullptr) {
        return;
    }
    if (progress->cancel.load()) {
        TwThrowTranslated("Processing has been cancelled.");
    }
    // Load and store are separate steps, which is enough as long as one thread advances the
    // position; Start resets it before the worker exists.
    const int next = progress->position.load() + 1;
    progress->position = next > TwPresetExchangeSteps ? TwPresetExchangeSteps : next;
}

std::string HexText(const std::string& bytes) {
    static const char digits[] = "0123456789ABCDEF";
    std::string text;
    text.reserve(bytes.size() * 2);
    for (const char c : bytes) {
        // A negative char would index outside digits, so the byte is made unsigned first.
        const auto byte = static_cast<unsigned char>(c);
        text.push_back(digits[byte >> 4]);
        text.push_back(digits[byte & 15]);
    }
    return text;
}

std::string FirstLineTrimmed(const std::string& body) {
    // Without a line feed end is npos and substr takes the whole body. " OK\r\nmore" comes out as
    // "OK".
    const std::size_t end = body.find_first_of("\n");
    std::string line = body.substr(0, end);
    while (!line.empty() && static_cast<unsigned char>(line.back()) <= ' ') {
        line.pop_back();
    }
    std::size_t start = 0;
    while (start < line.size() && static_cast<unsigned char>(line[start]) <= ' ') {
        ++start;
    }
    return line.substr(start);
}

} // namespace

// An empty address means that no exchange is set up; TwPresetExchangeDueNow answers false for it.
TwString TwPresetExchangeAddress(const TwString& host) {
    if (host.Trimmed().IsEmpty()) {
        return TwString();
    }
    return TwString("https://").Concat(host.Trimmed()).Concat(TwPresetExchangePath);
}

TwString TwConfiguredPresetExchangeAddress(const TwXMLItem& pluginConfiguration) {
    // The flag is read with false as its default, so a configuration without the key gives an
    // empty address.
    if (!ReadUntrimmedConfigurationFlag(pluginConfiguration, TwOnlinePresetExchangeKey, false)) {
        return TwString();
    }
    return TwPresetExchangeAddress(pluginConfiguration.GetAttribute(TwServiceHostKey));
}

TwString TwLoadConfiguredPresetExchangeAddress() {
    TwXMLItem configuration;
    LoadPluginConfiguration(configuration);
    // A missing flag is written as false and saved, so that the key can be found in the
    // configuration; an existing one is left alone.
    if (configuration.FindAttribute(TwOnlinePresetExchangeKey) == nullptr) {
        WriteConfigurationFlag(configuration, TwString(TwOnlinePresetExchangeKey), false);
        SavePluginConfiguration(configuration);
    }
    return TwConfiguredPresetExchangeAddress(configuration);
}

// Unlike the function above this ignores the exchange flag, so it gives an address even when the
// flag is off.
TwString TwConfiguredServiceHostExchangeAddress() {
    TwXMLItem configuration;
    LoadPluginConfiguration(configuration);
    return TwPresetExchangeAddress(configuration.GetAttribute(TwServiceHostKey));
}

// Collects what a run needs, since TwRunPresetExchange is given the request and not the manager.
TwPresetExchangeRequest TwMakePresetExchangeRequest(const TwPresetManagerBase& manager,
                                                    const TwString& address) {
    return {manager.name, address, manager.GetPresetsFilePath()};
}

bool TwPresetExchangeDueNow(const TwPresetManagerBase& manager, const TwString& address,
                            int intervalDays) {
    if (address.IsEmpty()) {
        return false;
    }
    TwXMLItem document("presets");
    try {
        // The load state is not looked at: a document without a stamp counts as due.
        LoadDocumentFile(manager.GetPresetsFilePath(), document);
    } catch (const TwException&) {
        return false; // no application-data folder: nowhere to keep the exchange
    }
    return TwPresetExchangeIsDue(document, intervalDays, TwDateTime::Now().ToSeconds());
}

TwString TwCleanPresetName(const TwString& name) {
    TwString cleaned = name;
    cleaned.RemoveControlCharacters();
    cleaned.NormalizeBlanks(); // tabs and line feeds become blanks
    TwString kept;
    for (int i = 0; i < cleaned.GetLength(); ++i) {
        // U+007F is filtered here by hand, after the two calls above.
        if (cleaned[i] != u'\x7F') {
            kept = kept.Concat(TwString::FromChar(cleaned[i]));
        }
    }
    kept.Trim();
    if (kept.GetLength() > TwPresetNameMaxLength) {
        kept = kept.Substring(0, TwPresetNameMaxLength);
        // The cut may fall just behind a blank, which would then end the name. The result can be
        // empty, and CleanLevel drops such entries.
        kept.TrimRight();
    }
    return kept;
}

TwExchangeReplyState TwReadExchangeReply(const std::string& body, TwXMLItem& reply) {
    if (body.size() > TwExchangeMaxReplyBytes) {
        return TwExchangeReplyState::Malformed;
    }
    // A body that is no hexadecimal text of a document (an error page of the web server, say)
    // is no answer at all.
    std::string bytes;
    // Both cases mean that no usable answer came, which lets the run save its stamp and wait for
    // the next interval.
    if (!DecodeHex(body, bytes) || bytes.empty()) {
        return TwExchangeReplyState::Empty;
    }
    TwXMLItem document;
    switch (DecodeDocument(std::move(bytes), document)) {
    case Decoding::NotXml:
        return TwExchangeReplyState::Empty;
    case Decoding::TooLarge:
        return TwExchangeReplyState::Malformed;
    case Decoding::Decoded:
        break;
    }
    // The depth is tested first, so the recursive CountElements is not run on a tree that is too
    // deep.
    if (document.CountLevels() > TwExchangeMaxLevels ||
        CountElements(document, TwExchangeMaxElements) > TwExchangeMaxElements) {
        return TwExchangeReplyState::Malformed;
    }
    if (document.GetAttributeCount() == 0 && document.GetSubItemCount() == 0) {
        return TwExchangeReplyState::Empty;
    }
    switch (CleanLevel(document)) {
    case Cleaning::Nameless:
        return TwExchangeReplyState::Nameless;
    case Cleaning::Malformed:
        return TwExchangeReplyState::Malformed;
    case Cleaning::Clean:
        break;
    }
    // reply is written only here, so for any other state the caller's item is unchanged.
    reply.Assign(document);
    return TwExchangeReplyState::Presets;
}

// Takes presets whose names are new on their level and returns how many were added. If local holds
// "A" and a folder "F" with "B", and "A", "C", "F" with "B" and "D", and a new folder "G" with "E"
// arrive, then "C", "D" and "E" are added and the result is 3. Existing presets are never
// replaced.
int TwMergeReceivedPresets(TwXMLItem& local, const TwXMLItem& received, int index) {
    // Names of the level before the merge, looked up by binary search under TwString::Compare;
    // received names are not added, so two received presets of one new name are both taken.
    const auto less = [](const TwString& a, const TwString& b) {
        return TwString::Compare(a, b) < 0;
    };
    std::vector<TwString> presetNames;
    // The pointers are still used after AddSubItem has added to local, so the merge relies on
    // existing sub-items staying where they are.
    std::vector<std::pair<TwString, TwXMLItem*>> folders;
    for (int i = 0; i < local.GetSubItemCount(); ++i) {
        TwXMLItem* child = local.GetSubItem(i);
        if (IsNamed(*child, "preset")) {
            presetNames.push_back(child->GetRequiredAttribute("name"));
        } else if (IsNamed(*child, "Directory")) {
            folders.emplace_back(child->GetRequiredAttribute("Name"), child);
        }
    }
    // Sorting and searching have to use the same comparison, or the binary search may miss names.
    std::sort(presetNames.begin(), presetNames.end(), less);
    // The first folder of a name wins, as in document order.
    std::stable_sort(folders.begin(), folders.end(),
                     [&](const auto& a, const auto& b) { return less(a.first, b.first); });
    int count = 0;
    for (int i = 0; i < received.GetSubItemCount(); ++i) {
        const TwXMLItem& child = *received.GetSubItem(i);
        if (!IsNamed(child, "preset") ||
            std::binary_search(presetNames.begin(), presetNames.end(),
                               child.GetRequiredAttribute("name"), less)) {
            continue;
        }
        TwXMLItem* added = local.AddSubItem(child.name);
        added->Assign(child);
        // Replaces the index that the server sent. Having the attribute also keeps PruneOutgoing
        // from sending the preset back.
        added->SetAttributeInt("ExchangeIndex", index);
        ++count;
    }
    for (int i = 0; i < received.GetSubItemCount(); ++i) {
        const TwXMLItem& child = *received.GetSubItem(i);
        if (!IsNamed(child, "Directory")) {
            continue;
        }
        const TwString name = child.GetRequiredAttribute("Name");
        const auto match = std::lower_bound(
            folders.begin(), folders.end(), name,
            [&](const auto& entry, const TwString& key) { return less(entry.first, key); });
        // lower_bound gives the first entry not less than the name, which may be a different one,
        // so equality is tested separately.
        if (match != folders.end() && TwString::Compare(match->first, name) == 0) {
            count += TwMergeReceivedPresets(*match->second, child, index);
        } else {
            TwXMLItem* added = local.AddSubItem(child.name);
            added->Assign(child);
            // A new folder is copied whole, so the presets inside get the new index in a walk of
            // their own, which also counts them.
            count += TwMarkExchangedPresets(*added, true, Int64ToString(index));
        }
    }
    return count;
}

// With overwrite each preset gets the value; without it only those that have no "ExchangeIndex"
// do. The result is the number of presets written.
int TwMarkExchangedPresets(TwXMLItem& item, bool overwrite, const TwString& value) {
    int count = 0;
    for (int i = 0; i < item.GetSubItemCount(); ++i) {
        TwXMLItem& child = *item.GetSubItem(i);
        if (IsNamed(child, "preset")) {
            if (overwrite || child.FindAttribute("ExchangeIndex") == nullptr) {
                child.SetAttribute("ExchangeIndex", value);
                ++count;
            }
        } else if (IsNamed(child, "Directory")) {
            count += TwMarkExchangedPresets(child, overwrite, value);
        }
    }
    return count;
}

bool TwPresetExchangeIsDue(const TwXMLItem& document, int intervalDays, std::int64_t nowSeconds) {
    const TwAttribute* stamp = document.FindAttribute("LastOnlineExchange");
    if (stamp == nullptr) {
        return true;
    }
    try {
        const std::int64_t last = TwDateTime::Parse(stamp->value).ToSeconds();
        // The interval has to be exceeded: with 7 days, 604800 seconds are not yet due and 604801
        // are. The product is formed in 64 bits because from 24856 days on it would overflow an
        // int.
        return nowSeconds - last > std::int64_t{intervalDays} * 86400;
    } catch (const TwException&) {
        // A stamp that cannot be read counts as due, and the next saved run replaces it.
        return true;
    }
}

int TwRunPresetExchange(const TwPresetExchangeRequest& request, TwFormTransport& transport,
                        TwPresetExchangeProgress* progress) {
    TwXMLItem local("presets");
    if (LoadDocumentFile(request.presetsFilePath, local) != TwDocumentFileState::Loaded) {
        // Clears whatever an unsuccessful load left behind, so the run starts from an empty
        // document.
        local.ClearContent();
        local.name = "presets";
    }
    // Set in memory only; it reaches the file at one of the saves below.
    local.SetAttribute("LastOnlineExchange", TwDateTime::Now().ToString());

    // Receive. A failure to get any answer saves the stamp, so the automatic run waits.
    TwXMLItem reply;
    TwExchangeReplyState state = TwExchangeReplyState::Empty;
    try {
        Step(progress);
        const std::string body =
            transport.Post(request.address, {{"id", request.managerName}, {"cmd", "receive"}},
                           TwExchangeMaxReplyBytes);
        state = TwReadExchangeReply(body, reply);
    } catch (const TwException& exception) {
        // An answer too large to read is hostile, not missing: it leaves the file as it was.
        state = exception.GetCode() == TwReplyTooLargeCode ? TwExchangeReplyState::Malformed
                                                           : TwExchangeReplyState::Empty;
    }
    switch (state) {
    case TwExchangeReplyState::Empty:
        // local holds nothing new but the stamp at this point, so this save changes no presets.
        SaveDocumentFile(local, request.presetsFilePath);
        TwThrowTranslated(ServerFailure);
    case TwExchangeReplyState::Malformed:
        // These cases have no break and rely on TwThrowTranslated not returning.
        TwThrowTranslated(ServerFailure);
    case TwExchangeReplyState::Nameless:
        // Returns without saving, so the stamp in the file stays old and the exchange remains due.
        return 0;
    case TwExchangeReplyState::Presets:
        break;
    }
    Step(progress);

    const int known = ReadExchangeIndex(local, "0");
    const int highest = DropTakenPresets(reply, known, 0);
    // Presets with the indexes 3, 5 and 7 and known = 5 give newIndex = 8. It is stored on the
    // root below, and the next run drops everything under 8.
    const int newIndex = highest + 1;
    const int added = TwMergeReceivedPresets(local, reply, newIndex);
    Step(progress);

    TwXMLItem outgoing;
    // Pruning works on a copy, as local has to keep the presets that are not sent. Presets merged
    // just now carry an index and are pruned.
    outgoing.Assign(local);
    const int toSend = PruneOutgoing(outgoing);
    RemoveEmptyFolders(outgoing);
    Step(progress);

    if (toSend > 0) {
        // Has to come after the copy was pruned: marked earlier, the presets would count as
        // exchanged and nothing would be sent.
        TwMarkExchangedPresets(local, false, "0");
        TwMemoryStream compressed;
        outgoing.SaveCompressed(compressed, "utf-8");
        const std::string bytes(reinterpret_cast<const char*>(compressed.GetData()),
                                static_cast<std::size_t>(compressed.GetSize()));
        const std::string hex = HexText(bytes);
        bool accepted = false;
        try {
            const std::string answer = transport.Post(request.address,
                                                      {{"id", request.managerName},
                                                       {"cmd", "send"},
                                                       {"data", TwString::FromChars(hex.c_str())}},
                                                      4096);
            accepted =
                TwString::Compare(TwString::FromChars(FirstLineTrimmed(answer).c_str()), "OK") == 0;
        } catch (const TwException&) {
            accepted = false;
        }
        if (!accepted) {
            // Thrown before the save, so the file keeps its old stamp, index and marks, and
            // received presets are not stored either.
            TwThrowTranslated(ServerFailure);
        }
    }
    Step(progress);
    // Stored together with the merged presets. Saved without them, the index would make the next
    // run skip presets that were never kept.
    local.SetAttributeInt("ExchangeIndex", newIndex);
    SaveDocumentFile(local, request.presetsFilePath);
    Step(progress);
    return added;
}

int TwRunPresetExchange(const TwPresetExchangeRequest& request,
                        TwPresetExchangeProgress* progress) {
    // Throws for a refused address before the presets file is read or written.
    const std::unique_ptr<TwFormTransport> transport = TwMakeFormTransport(request.address);
    return TwRunPresetExchange(request, *transport, progress);
}

// The worker uses members of this object, so it has to end first; destroying a joinable
// std::thread would also terminate the program. This can block while a Post is waiting.
TwPresetExchangeJob::~TwPresetExchangeJob() {
    Cancel();
    Join();
}

void TwPresetExchangeJob::Join() noexcept {
    // False before the first start and after a join, so Join can be called repeatedly.
    if (worker.joinable()) {
        worker.join();
    }
}

bool TwPresetExchangeJob::Start(const TwPresetExchangeRequest& request,
                                TwEventProcessor* windowSystem) {
    if (running.load()) {
        return false;
    }
    // The last worker may have finished without being joined, and assigning to a joinable
    // std::thread terminates the program.
    Join();
    progress.position = 0;
    progress.cancel = false;
    resultReady = false;
    // Set before the thread starts, so that a second Start is refused at once and the worker's own
    // reset cannot be overwritten.
    running = true;
    // The request is captured by copy because the caller's may be gone before the worker ends.
    // windowSystem is a bare pointer and has to stay valid until the worker has posted.
    worker = std::thread([this, request, windowSystem] {
        TwOnPresetExchangeParams outcome;
        try {
            outcome.added = TwRunPresetExchange(request, &progress);
            outcome.succeeded = true;
        } catch (const TwException& exception) {
            outcome.message = exception.GetMessage();
        } catch (const std::exception&) {
            outcome.message = TranslateText("Out of memory.", "");
        }
        result = outcome;
        // The order matters: result is complete before resultReady lets GetResult read it, and
        // running drops last, so whoever sees the job stopped finds the result ready.
        resultReady = true;
        running = false;
        // Without a window system no event is posted, and the caller learns the outcome from
        // GetResult.
        if (windowSystem != nullptr) {
            OnFinished.Post(windowSystem, outcome);
        }
    });
    return true;
}

TwOnPresetExchangeParams TwPresetExchangeJob::GetResult() const {
    // Until the worker has finished this gives a default outcome. Start clears the flag, so the
    // result of an earlier run is not returned during a new one.
    return resultReady.load() ? result : TwOnPresetExchangeParams{};
}
