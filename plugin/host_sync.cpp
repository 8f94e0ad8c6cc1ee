/*
 * Turns the host's tempo and song position into the phase and per-sample increment of a cycle
 * locked to note lengths. The settings are read through four record pointers, which start at the
 * embedded records and can be redirected with SetRecord. UpdateFactor condenses Length and Type
 * into one cached factor, and Apply uses only that cache, while it reads Phase from its record on
 * every call. UpdateFactor therefore has to run after a change of Length or Type, including one
 * made by SetRecord or LoadOlderLengthAttributes, which leave the factor alone.
 */
#include "plugin/host_sync.h"

#include "foundation/string/conversion.h"
#include "plugin/plugin_description.h"
#include "xml/xml_item.h"

#include <algorithm>
#include <cmath>

namespace {

// The length list runs from "128" (index 0, 1/128 of a note per whole note) to "1 / 128" (index
// 14); index 7 is "1", one cycle per whole note.
constexpr int WholeNoteIndex = 7;
constexpr double TripletsFactor = 1.5;
constexpr double DottedFactor = 4.0 / 3.0;
// Seconds per minute times the four beats of a whole note.
constexpr double SecondsPerWholeNoteAtOneBeat = 240.0;
constexpr double QuarterNotesPerWholeNote = 4.0;
// Offsets of the older length attributes onto today's list.
constexpr int OlderLengthOffset = 4;
constexpr int OlderLengthOffset2 = 3;

} // namespace

// The default Length index 9 with Type 0 gives 2^(9 - 7) = 4, the value the factor member starts
// with, so the two agree before the first UpdateFactor.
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

// Null returns the position to its embedded record. The pointer is borrowed, so a record passed in
// must stay alive while it is in use here.
void TwAudioPluginHostSync::SetRecord(int position, TwParameterDescription* record) noexcept {
    if (position >= 0 && position < RecordCount) {
        records[position] = record != nullptr ? record : &embedded[position];
    }
}

// Writes through the current pointers, so redirected records must be set before this call to be
// described.
void TwAudioPluginHostSync::DescribeRecords(const TwString& suffix, const char* const* lengthNames,
                                            const char* const* typeNames) {
    records[SyncRecord]->SetGroup(
        "Synchronization", ConcatLiteral("sync", suffix),
        "<name>Synchronization panel</name> contains parameters for to-host synchronization.",
        &syncOnOff);
    // This key has two underscores before the suffix; the older attributes read in
    // LoadOlderLengthAttributes have none or one.
    records[LengthRecord]->SetEnumeration("Length", ConcatLiteral("synclength__", suffix),
                                          TwString(), lengthNames, LengthCount, DefaultLengthIndex);
    records[TypeRecord]->SetEnumeration("Type", ConcatLiteral("synctype", suffix), TwString(),
                                        typeNames, TypeCount, DefaultTypeIndex);
    records[PhaseRecord]->SetFloat("Phase", ConcatLiteral("syncphase", suffix), TwString(), 0.0,
                                   1.0, DefaultPhase);
}

void TwAudioPluginHostSync::UpdateFactor() noexcept {
    const int length = std::clamp(static_cast<int>(records[LengthRecord]->enumeration.valueIndex),
                                  0, LengthCount - 1);
    const int type =
        std::clamp(static_cast<int>(records[TypeRecord]->enumeration.valueIndex), 0, TypeCount - 1);
    // Index 0 gives 1/128, 7 gives 1 and 14 gives 128. At index 9 the factor is 4 straight, 6 for
    // type 1 and about 5.33 for type 2.
    double result = std::ldexp(1.0, length - WholeNoteIndex);
    if (type == 1) {
        result *= TripletsFactor;
    } else if (type == 2) {
        result *= DottedFactor;
    }
    factor = result;
}

bool TwAudioPluginHostSync::Apply(const TwHostSyncInfo* info, double sampleRate, double& phase,
                                  double& increment) const noexcept {
    // The negated comparison also refuses a sample rate that is not a number.
    if (info == nullptr || syncOnOff == 0 || !(sampleRate >= 1.0)) {
        return false;
    }
    const double tempo = info->tempo;
    if (!std::isfinite(tempo) || tempo <= 0.0) {
        return false;
    }
    // Set before the position is checked, so a false answer can still come with a new increment.
    // At tempo 120, 48000 Hz and factor 4 it is 1/24000: one cycle per quarter note.
    increment = tempo / (sampleRate * SecondsPerWholeNoteAtOneBeat) * factor;
    const double position = info->position;
    if (!std::isfinite(position) || position < 0.0) {
        return false;
    }
    const double cycles =
        position * factor / QuarterNotesPerWholeNote + records[PhaseRecord]->FloatInEffect();
    // Dropping the whole cycles leaves the fraction: position 5.5 with factor 4 and Phase 0.25
    // gives 5.75 cycles, so phase 0.75.
    phase = cycles - std::floor(cycles);
    return true;
}

bool TwAudioPluginHostSync::LoadOlderLengthAttributes(const TwXMLItem& item) {
    bool found = false;
    const struct {
        const char* name;
        int offset;
    } older[] = {{"parametersynclength", OlderLengthOffset},
                 {"parametersynclength_", OlderLengthOffset2}};
    // When both attributes are present, the later table entry overwrites the index set by the
    // first.
    for (const auto& attribute : older) {
        const TwAttribute* stored = item.FindAttribute(TwString(attribute.name));
        if (stored == nullptr) {
            continue;
        }
        double number = 0.0;
        ParseFiniteDouble(stored->value, number);
        // Clamping while still a double keeps a huge number from overflowing the integer
        // conversion. For the first attribute, 2.7 becomes 2 + 4 = 6, and 20 is held at 14.
        const double index = std::clamp(std::trunc(number) + attribute.offset, 0.0,
                                        static_cast<double>(LengthCount - 1));
        records[LengthRecord]->enumeration.valueIndex = static_cast<std::int32_t>(index);
        found = true;
    }
    return found;
}
