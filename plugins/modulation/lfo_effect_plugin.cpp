// The shared LFO pattern of the modulation effects.
#include "plugins/modulation/lfo_effect_plugin.h"

#include "controls/layouts/side_layout.h"
#include "effect/adapter/audio_effect_plugin_adapter.h"
#include "effect/adapter/parameter_formatters.h"
#include "foundation/core/report.h"
#include "foundation/string/conversion.h"
#include "foundation/sync/lock.h"
#include "plugin/plugin_host.h"
#include "plugins/modulation/shape_editor.h"
#include "xml/xml_item.h"

#include <algorithm>
#include <cmath>

// Gives modulation effects one LFO built from a generator shape, a host sync object and a phase
// with its increment. A derived effect describes its records here and publishes them as a table,
// then each block follows pending shape edits and moves the phase on by frames times increment.
// Edits from the GUI thread only raise a request, which the next block takes, so the recompute
// stays out of the editor's handler. Loading accepts both the current shape item and older
// attributes.
const char* const TwModulationSyncLengthNames[TwAudioPluginHostSync::LengthCount] = {
    "128",   "64",    "32",    "16",     "8",      "4",      "2",      "1",
    "1 / 2", "1 / 4", "1 / 8", "1 / 16", "1 / 32", "1 / 64", "1 / 128"};
const char* const TwModulationSyncTypeNames[TwAudioPluginHostSync::TypeCount] = {
    "Straight", "Triplets", "Dotted"};

namespace {

// The older shape attribute is written with this many decimals.
constexpr int ShapeDecimals = 6;

} // namespace

double TwModulationChannelOffset(int channel, double phaseDifference) noexcept {
    if (phaseDifference >= 0.0) {
        return channel * phaseDifference;
    }
    // With a difference of -0.25, channel 0 gets 8 x 0.25 = 2.0 and channel 1 gets 7 x 0.25 =
    // 1.75, so channel 1 still runs a quarter cycle behind. This holds for channels 0 to 7.
    return (TwModulationMaxChannels - channel) * -phaseDifference;
}

bool TwIsDelayLineSilent(const TwAudioFilters::Delay<float>& line) noexcept {
    constexpr float Silence = 1e-20f;
    for (int i = 0; i < line.GetLength(); ++i) {
        if (std::fabs(line.GetSample(i)) >= Silence) {
            return false;
        }
    }
    return true;
}

void TwStoreGeneratorSettings(TwSignalGenerator& generator, TwXMLItem& item, const char* subItem) {
    generator.SaveToXml(*item.GetOrAddSubItem(TwString(subItem)));
}

void TwLoadGeneratorSettings(TwSignalGenerator& generator, const TwXMLItem& item,
                             const char* subItem, const char* olderAttribute) {
    // A stored sub-item wins: the older attribute is not even looked at when both are present.
    if (TwXMLItem* stored = item.FindSubItem(TwString(subItem))) {
        generator.LoadFromXml(*stored);
        return;
    }
    if (olderAttribute == nullptr) {
        return;
    }
    {
        // Both fields change under one hold of the generator's lock, and the scope ends before
        // Update, so this function no longer holds the lock while the generator updates.
        TwLocker locker(generator.GetLock());
        generator.envelopeDepth = 0.0;
        const TwString text = item.GetAttribute(
            TwString(olderAttribute), DoubleToString(generator.shapePosition, ShapeDecimals));
        double position = generator.shapePosition;
        ParseFiniteDouble(text, position);
        generator.shapePosition = position;
    }
    generator.Update();
}

// The record keeps pointers to this object's own shape, so it is valid only while the effect stays
// alive at the same address.
TwLFOEffectPlugin::TwLFOEffectPlugin() {
    shapeRecord.kind = TwSpecialSignalGenerator;
    shapeRecord.name = TwString("Shape");
    shapeRecord.object = &shape;
    shapeRecord.editorSlot = signalEditor.GetSlot();
}

TwLFOEffectPlugin::~TwLFOEffectPlugin() = default;

void TwLFOEffectPlugin::DescribeSyncRecords(TwParameterDescription* records, int count) {
    // A larger count would pass more records than the sync object has positions for; a negative
    // one attaches nothing.
    count = std::clamp(count, 0, TwAudioPluginHostSync::RecordCount);
    for (int position = 0; position < count; ++position) {
        sync.SetRecord(position, &records[position]);
    }
    sync.DescribeRecords(TwString(), TwModulationSyncLengthNames, TwModulationSyncTypeNames);
    using Sync = TwAudioPluginHostSync;
    sync.GetRecord(Sync::LengthRecord)->help =
        TwString("<name>Length</name> defines note length, therefore speed.");
    sync.GetRecord(Sync::TypeRecord)->help =
        TwString("<name>Type</name> defines note type, such as straight notes or triplets.");
    // The phase shows in degrees (value x 360) and takes typed degrees (divided by 360).
    TwParameterDescription& phase = *sync.GetRecord(Sync::PhaseRecord);
    phase.help =
        TwString("<name>Phase</name> defines phase offset of the to-host synchronization.");
    phase.formatter = &FormatDegreesValue;
    // The group's panel lays its parameters out in three columns in both editor modes.
    constexpr std::int32_t GroupColumns = 3;
    TwParameterDescription& group = *sync.GetRecord(Sync::SyncRecord);
    group.columns = GroupColumns;
    group.columns2 = GroupColumns;
    // Names and help texts in the user's language.
    for (int position = 0; position < Sync::RecordCount; ++position) {
        // Translation comes last so that the help texts assigned above are covered too; done
        // earlier, those assignments would put the untranslated text back.
        TwParameterDescription& record = *sync.GetRecord(position);
        record.name = TranslateText(record.name);
        record.help = TranslateText(record.help);
    }
    sync.UpdateFactor();
}

void TwLFOEffectPlugin::DescribeRate(TwParameterDescription& record, const char* key,
                                     const char* help, double minHz, double maxHz,
                                     double defaultHz) {
    // The record holds the exponent, not the frequency: a range of 0.01 to 10 Hz with default 1 Hz
    // becomes -2 to 1 with default 0. All three frequencies must be above zero for the logarithm
    // to be finite.
    record.SetFloat("Rate", key, help, std::log10(minHz), std::log10(maxHz), std::log10(defaultHz),
                    TwString(), &FormatLogFrequencyValue);
}

void TwLFOEffectPlugin::DescribePhaseDifference(TwParameterDescription& record,
                                                double defaultValue) {
    record.SetFloat("Phase difference", "phasediff",
                    "<name>Phase difference</name> defines the phase offset of the oscillator "
                    "between channels.",
                    -1.0, 1.0, defaultValue, TwString(), &FormatDegreesValue);
    record.flags |= TwParameterSmoothed;
}

void TwLFOEffectPlugin::PublishTable(TwParameterDescription* records, int count) {
    TwPluginDescription& description = GetDescription();
    // The table is handed over by pointer, so the derived effect must keep its records in place
    // while the description is in use.
    description.records = records;
    description.recordCount = count;
    description.specials = &shapeRecord;
    description.specialCount = 1;
    // The flags are merged in atomically, which keeps bits that were set before.
    description.flags.fetch_or(TableFlags);
}

bool TwLFOEffectPlugin::IsSincOn() const noexcept {
    const TwEffectHostData* shared = GetHostData();
    return shared != nullptr && shared->sinc;
}

void TwLFOEffectPlugin::UpdateSync(TwParameterDescription* rate) {
    sync.UpdateFactor();
    if (rate == nullptr) {
        return;
    }
    const bool enabled = !sync.IsSynchronized();
    // The host hears only about a real change. Switching sync on clears the flag and sends one
    // message; further calls in the same state send none.
    if (rate->HasFlag(TwParameterEnabled) != enabled) {
        if (enabled) {
            rate->flags |= TwParameterEnabled;
        } else {
            rate->flags &= ~TwParameterEnabled;
        }
        SendHostMessage(TwHostNotifyAllParametersChanged);
    }
}

void TwLFOEffectPlugin::ApplyHostSync(const TwHostSyncInfo* info) noexcept {
    // The sync object works directly on the phase and increment members, so a later AdvanceLFO
    // continues from what it leaves there.
    sync.Apply(info, static_cast<double>(GetSampleRate()), lfoPhase, lfoIncrement);
}

void TwLFOEffectPlugin::AdvanceLFO(int frames) noexcept {
    if (frames <= 0) {
        return;
    }
    // At 48000 samples per second a 1 Hz LFO has an increment of 1/48000, so 480 frames add 0.01
    // cycles.
    lfoPhase += frames * lfoIncrement;
    shape.WrapPhase(lfoPhase);
    // A phase that left the numbers (a non-finite increment) starts the cycle again.
    if (!std::isfinite(lfoPhase) || lfoPhase < 0.0) {
        lfoPhase = 0.0;
    }
}

int TwLFOEffectPlugin::SetChannelsAndSampleRate(int channels, double sampleRate) {
    lfoPhase = 0.0;
    return TwAudioEffectPlugin::SetChannelsAndSampleRate(channels, sampleRate);
}

void TwLFOEffectPlugin::Advance(int frames) {
    // A pending edit goes first because its recompute may change the increment that AdvanceLFO
    // then uses.
    TakeShapeEdit();
    AdvanceLFO(frames);
}

int TwLFOEffectPlugin::StoreSettings(TwXMLItem& item) {
    TwPlugin::StoreSettings(item);
    TwStoreGeneratorSettings(shape, item, shapeItem);
    return 0;
}

int TwLFOEffectPlugin::LoadSettings(TwXMLItem& item) {
    // The shape is loaded before the parameters, so a recompute during or after the parameter load
    // finds the new shape in place.
    TwLoadGeneratorSettings(shape, item, shapeItem, olderShapeAttribute);
    TwPlugin::LoadSettings(item);
    // Older lengths are read after the regular parameters, and they need their own recompute
    // because they change sync settings once that load is done.
    if (sync.LoadOlderLengthAttributes(item)) {
        OnParametersChanged();
    }
    LoadOlderSettings(item);
    return 0;
}

void TwLFOEffectPlugin::CreateEditorContents(TwControl* parent) {
    TwAudioEffectPlugin::CreateEditorContents(parent);
    if (parent == nullptr) {
        return;
    }
    TwSignalGeneratorEditor* editor =
        TwCreateShapeEditor(*parent, TwString(signalEditorName), shape, TwString(signalEditorHelp),
                            this, &TwLFOEffectPlugin::OnShapeEdited);
    // The link is set only after the editor exists; GetSignalEditor answers from it until
    // OnEditorClosed clears it.
    signalEditor.SetTarget(editor);
    // Beside the shell's parameter column, which fills the container: the editor's side layout
    // goes first so that the column takes what is left.
    (new TwLayoutLeft(parent))->AddControl(editor);
    // This moves the most recently added layout, so no other layout may be added between the line
    // above and this call.
    parent->MoveLastLayoutFirst();
}

void TwLFOEffectPlugin::OnShapeEdited(const TwOnNotifyParams& params) {
    (void)params;
    // The editor swapped the rebuilt table in whole already (a block reads the old or the new
    // one); the effect's own copies follow in the next block.
    shapeEdited.Raise();
    SendHostMessage(TwHostNotifyUnused);
}

void TwLFOEffectPlugin::TakeShapeEdit() {
    if (shapeEdited.Take()) {
        // Index -1 stands for the shape rather than a table record. This call comes first so that
        // the recompute below works from what the effect took over from the new shape.
        OnParameterChanged(-1);
        OnParametersChanged();
    }
}

void TwLFOEffectPlugin::OnEditorClosed(TwControl* parent) {
    TwAudioEffectPlugin::OnEditorClosed(parent);
    // Without this the link would keep pointing at a control that belongs to the closed editor.
    signalEditor.SetTarget(nullptr);
}
