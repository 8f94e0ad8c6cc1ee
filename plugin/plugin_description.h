// TwPluginDescription: what an effect tells the runtime about itself (parameter table, channel
// counts, host synchronisation record, largest block), and the host synchronisation record.
#pragma once

#include "foundation/containers/list.h"

#include <atomic>
#include <climits>
#include <cstdint>

class TwParameterDescription;
class TwSpecialParameterDescription;

// An object of the effect that describes its editor to the effect adapter: the content is the
// effect's; the adapter keeps a list of these and stores in each the id its parameter callbacks
// were bound with (-1 at creation).
class TwParameterEditorDescription {
public:
    TwParameterEditorDescription() noexcept = default;
    virtual ~TwParameterEditorDescription() = default;
    TwParameterEditorDescription(const TwParameterEditorDescription&) = delete;
    TwParameterEditorDescription& operator=(const TwParameterEditorDescription&) = delete;

    std::int32_t id = -1;
};

// The host's tempo and position as the effect adapter hands them to the effect's Process. Tempo
// in beats per minute, positions in quarter notes. Position, bar start and the time signature
// are -1 while the host is not playing; all five are -1 until the first refresh.
struct TwHostSyncInfo {
    double tempo = -1.0;
    double position = -1.0;
    double barStart = -1.0;
    std::int32_t timeSignatureNumerator = -1;
    std::int32_t timeSignatureDenominator = -1;
};

// Filled by the effect in its constructor and handed out with message code 2; the runtime keeps
// a pointer to it for the effect's life. Its first part is the parameter table that the
// automation adapters are built from (TwParameterTable names the same record).
//
// The records and specials are the effect's: the description never deletes the arrays. With
// FlagDynamicParameters set the two pointer lists are used instead of the arrays; the lists own
// their entries and delete them with the description.
class TwPluginDescription {
public:
    // Table flags (bit 0 is the least significant bit of the first byte).
    static constexpr std::uint32_t FlagDefault = 0x22;           // bits 1 and 5
    static constexpr std::uint32_t FlagHostTimeInfo = 0x40;      // wants the host's tempo/position
    static constexpr std::uint32_t FlagDynamicParameters = 0x80; // records come as pointer lists
    static constexpr std::uint32_t FlagAdapterSetting = 0x200;   // copied into the effect adapter
    static constexpr std::uint32_t FlagUpdatePending = 0x400;    // an update pass is due
    // Bits 2 to 5 choose the layout of the automatic parameter editor.
    static constexpr std::uint32_t FlagEditorLayoutMask = 0x3C;

    TwPluginDescription() noexcept = default;
    // Deletes the entries of the two pointer lists (not the arrays).
    ~TwPluginDescription();
    TwPluginDescription(const TwPluginDescription&) = delete;
    TwPluginDescription& operator=(const TwPluginDescription&) = delete;

    // The records in use: the pointer list when FlagDynamicParameters is set, else the array.
    // GetRecord answers null for an index outside 0..count-1.
    int GetRecordCount() const noexcept;
    TwParameterDescription* GetRecord(int index) const noexcept;
    int GetSpecialCount() const noexcept;
    TwSpecialParameterDescription* GetSpecial(int index) const noexcept;
    bool IsDynamic() const noexcept { return (flags.load() & FlagDynamicParameters) != 0; }

    // Table flags. Atomic: the update-pending bit is set by parameter writes on the host's
    // threads and cleared by the effect adapter between blocks.
    std::atomic<std::uint32_t> flags{FlagDefault};

    // The parameter records as an array (borrowed from the effect) and their count.
    TwParameterDescription* records = nullptr;
    std::int32_t recordCount = 0;
    // The special-parameter records as an array (borrowed) and their count.
    TwSpecialParameterDescription* specials = nullptr;
    std::int32_t specialCount = 0;
    // Used instead of the arrays when FlagDynamicParameters is set; owned.
    TwPointerList<TwParameterDescription> recordList;
    TwPointerList<TwSpecialParameterDescription> specialList;

    // Channel counts, each 1 by default; the first is the effect's channel count that the
    // adapter names its channels from.
    std::int32_t channelCounts[3] = {1, 1, 1};

    // An object of the effect that the effect adapter keeps for its editor and registers with
    // its parameter callbacks; null when the effect has none. Borrowed.
    TwParameterEditorDescription* editorDescription = nullptr;

    // The host synchronisation record and the pointer through which the adapter fills it.
    TwHostSyncInfo hostSync;
    TwHostSyncInfo* hostSyncPointer = &hostSync;

    // Two words no operation reads (-1 and 0), and the largest block the effect processes in one
    // call, which bounds the sub-blocks of the block loop.
    std::int32_t reserved1 = -1;
    std::int32_t reserved2 = 0;
    std::int32_t maximumBlockLength = INT_MAX;

    // Eight bytes set to 1 that no operation of the runtime reads.
    std::uint8_t reservedBytes[8] = {1, 1, 1, 1, 1, 1, 1, 1};
};

// The parameter-table part of the description under the name the table builder uses.
using TwParameterTable = TwPluginDescription;
