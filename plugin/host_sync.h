// TwAudioPluginHostSync: the four parameter records with which an effect or a modulator follows
// the host's tempo (sync switch, note length, note type, phase).
#pragma once

#include "foundation/event/event.h"
#include "plugin/parameter_description.h"

#include <cstdint>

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
    TwEvent<TwOnNotifyParams>& GetChangeEvent() noexcept { return changeEvent; }

private:
    TwParameterDescription* records[RecordCount];
    TwParameterDescription embedded[RecordCount];
    std::uint8_t syncOnOff = 0;
    TwEvent<TwOnNotifyParams> changeEvent;
};
