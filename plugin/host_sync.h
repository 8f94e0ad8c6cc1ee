// TwAudioPluginHostSync: the four parameter records with which an effect or a modulator follows
// the host's tempo (sync switch, note length, note type, phase).
#pragma once

#include "foundation/event/event.h"
#include "plugin/parameter_description.h"

#include <cstdint>

struct TwHostSyncInfo;
class TwXMLItem;

class TwAudioPluginHostSync : public TwEventTarget {
public:
    // Positions in GetRecords().
    static constexpr int SyncRecord = 0;
    static constexpr int LengthRecord = 1;
    static constexpr int TypeRecord = 2;
    static constexpr int PhaseRecord = 3;
    static constexpr int RecordCount = 4;
    // Item counts of the length and type enumerations.
    static constexpr int LengthCount = 15;
    static constexpr int TypeCount = 3;
    // Initial values.
    static constexpr int DefaultLengthIndex = 9;
    static constexpr int DefaultTypeIndex = 0;
    static constexpr double DefaultPhase = 0.25;

    // The pointers point at the embedded records, which hold the record defaults plus length
    // index 9, type index 0 and phase 0.25.
    TwAudioPluginHostSync();
    ~TwAudioPluginHostSync() override;
    TwAudioPluginHostSync(const TwAudioPluginHostSync&) = delete;
    TwAudioPluginHostSync& operator=(const TwAudioPluginHostSync&) = delete;

    // The records in use (sync switch, length, type, phase); the synchronisation panel's set-up
    // may point them at records of the effect's own table so that they become host parameters.
    TwParameterDescription* GetRecord(int position) const noexcept {
        return position >= 0 && position < RecordCount ? records[position] : nullptr;
    }
    void SetRecord(int position, TwParameterDescription* record) noexcept;
    TwParameterDescription& GetEmbeddedRecord(int position) noexcept {
        return embedded[position < 0 || position >= RecordCount ? 0 : position];
    }

    // Fills the records in use: the switch as the group "Synchronization" (key "sync" + suffix,
    // switched by GetSyncOnOff), "Length" an enumeration of the 15 names (default and value 9,
    // key "synclength__" + suffix), "Type" an enumeration of the 3 names (key "synctype" +
    // suffix), "Phase" a float 0 to 1 (key "syncphase" + suffix). The name tables belong to the
    // caller and must outlive the records.
    void DescribeRecords(const TwString& suffix, const char* const* lengthNames,
                         const char* const* typeNames);

    // The sync on/off byte the group record switches.
    std::uint8_t& GetSyncOnOff() noexcept { return syncOnOff; }
    bool IsSynchronized() const noexcept { return syncOnOff != 0; }

    // Recomputes the speed factor from "Length" and "Type": 2^(index - 7) for the lengths "128"
    // (1/128) to "1 / 128" (128), times 1.5 for "Triplets" and 4/3 for "Dotted" (the factor
    // stored songs rely on). Indices outside their lists are held inside them. Any thread that
    // may write the records (the owner's processing lock).
    void UpdateFactor() noexcept;
    double GetFactor() const noexcept { return factor; }

    // Audio thread: while synchronised and the host tempo is known (finite and above 0),
    // increment = tempo / (sampleRate x 240) x factor, and while the position is known too
    // (finite, at least 0), phase = fraction of (position x factor / 4 + "Phase"). Otherwise
    // both stay as they are (a tempo of 0 counts as unknown). A null record or a sample rate
    // below 1 changes nothing. True when the phase was set.
    bool Apply(const TwHostSyncInfo* info, double sampleRate, double& phase,
               double& increment) const noexcept;

    // Older settings: "parametersynclength" sets the Length index to its number + 4 and
    // "parametersynclength_" to its number + 3 (held inside the list). True when either was
    // present.
    bool LoadOlderLengthAttributes(const TwXMLItem& item);
    TwEvent<TwOnNotifyParams>& GetChangeEvent() noexcept { return changeEvent; }

private:
    TwParameterDescription* records[RecordCount];
    TwParameterDescription embedded[RecordCount];
    std::uint8_t syncOnOff = 0;
    double factor = 4.0; // "1 / 4", "Straight": four cycles per whole note
    TwEvent<TwOnNotifyParams> changeEvent;
};
