#include "plugin/host_sync.h"

TwAudioPluginHostSync::TwAudioPluginHostSync() {
    for (int position = 0; position < RecordCount; ++position) {
        records[position] = &embedded[position];
    }
    embedded[LengthRecord].enumeration.valueIndex = DefaultLengthIndex;
    embedded[TypeRecord].enumeration.valueIndex = DefaultTypeIndex;
    embedded[PhaseRecord].floating.value = DefaultPhase;
}

TwAudioPluginHostSync::~TwAudioPluginHostSync() {
    DisconnectEvents();
}

void TwAudioPluginHostSync::SetRecord(int position, TwParameterDescription* record) noexcept {
    if (position >= 0 && position < RecordCount) {
        records[position] = record != nullptr ? record : &embedded[position];
    }
}

void TwAudioPluginHostSync::DescribeRecords(const TwString& suffix, const char* const* lengthNames,
                                            const char* const* typeNames) {
    records[SyncRecord]->SetGroup(
        "Synchronization", ConcatLiteral("sync", suffix),
        "<name>Synchronization panel</name> contains parameters for to-host synchronization.",
        &syncOnOff);
    records[LengthRecord]->SetEnumeration("Length", ConcatLiteral("synclength__", suffix),
                                          TwString(), lengthNames, LengthCount, DefaultLengthIndex);
    records[TypeRecord]->SetEnumeration("Type", ConcatLiteral("synctype", suffix), TwString(),
                                        typeNames, TypeCount, DefaultTypeIndex);
    records[PhaseRecord]->SetFloat("Phase", ConcatLiteral("syncphase", suffix), TwString(), 0.0,
                                   1.0, DefaultPhase);
}
