// TwLFOEffectPlugin: the LFO pattern the modulation effects share: the shape as the special
// parameter "Shape", host synchronisation, the LFO phase, the stored "shape" item with its older
// forms, the sinc choice of the effect adapter and the signal editor's slot.
#pragma once

#include "dsp/delay.h"
#include "dsp/editor_snapshot.h"
#include "envelopes/signal_generator.h"
#include "plugin/host_sync.h"
#include "plugin/parameter_description.h"
#include "plugin/plugin.h"
#include "plugins/modulation/editor_link.h"

#include <cstdint>

class TwXMLItem;
struct TwOnNotifyParams;

// Effects keep per-channel state for this many channels (the adapter's buses have 8 slots).
inline constexpr int TwModulationMaxChannels = 8;

// The sync record names: the 15 note lengths from "128" to "1 / 128" and the three types.
extern const char* const TwModulationSyncLengthNames[TwAudioPluginHostSync::LengthCount];
extern const char* const TwModulationSyncTypeNames[TwAudioPluginHostSync::TypeCount];

// The phase offset of channel k (0-based) for a phase difference pd: k pd when pd >= 0, else
// (8 - k) |pd|, so that the offsets stay non-negative and channel k runs k pd cycles from
// channel 0 either way.
double TwModulationChannelOffset(int channel, double phaseDifference) noexcept;

// True when every sample of the line is below 1e-20 in magnitude (an empty line is silent).
bool TwIsDelayLineSilent(const TwAudioFilters::Delay<float>& line) noexcept;

// Stores the generator into the sub-item `subItem` of the item (found or added).
void TwStoreGeneratorSettings(TwSignalGenerator& generator, TwXMLItem& item, const char* subItem);
// Loads the generator from the sub-item; without it (older settings) its envelope depth becomes
// 0 and its shape position the number in the attribute `olderAttribute` (missing or no number:
// the current position), then it updates; a null attribute name keeps the generator as it is.
// Off the audio thread.
void TwLoadGeneratorSettings(TwSignalGenerator& generator, const TwXMLItem& item,
                             const char* subItem, const char* olderAttribute);

// The base the modulation effects derive from. It owns the shape and the host synchronisation;
// the derived effect owns its parameter table and hands it over with PublishTable.
//
// Threads: everything that changes the sync records or the LFO phase runs under the processing
// lock the runtime holds (the shape's special parameter, settings loads, the recompute); Process
// and Advance run on the audio thread under it. The shape guards its own table; the editor (GUI
// thread) takes no processing lock: an edit in the signal editor is handed to the next block,
// which runs the effect's follow-up (TakeShapeEdit), and the shape record's editor slot holds a
// fixed link whose editor control only the GUI thread changes.
class TwLFOEffectPlugin : public TwAudioEffectPlugin {
public:
    // Table flags of the modulation effects: host time information (0x40), editor layout bit
    // 0x04 and 0x100.
    static constexpr std::uint32_t TableFlags = 0x44 | 0x100;

    TwLFOEffectPlugin();
    ~TwLFOEffectPlugin() override;

    TwSignalGenerator& GetShape() noexcept { return shape; }
    TwAudioPluginHostSync& GetSync() noexcept { return sync; }
    TwSpecialParameterDescription& GetShapeRecord() noexcept { return shapeRecord; }
    double GetLFOPhase() const noexcept { return lfoPhase; }
    double GetLFOIncrement() const noexcept { return lfoIncrement; }
    void SetLFOPhase(double phase) noexcept { lfoPhase = phase; }
    // The effect adapter's "Sinc" setting (false without the adapter).
    bool IsSincOn() const noexcept;

    // ---- TwPlugin ----
    // The parameters, then the shape into the shape item. Answers 0.
    int StoreSettings(TwXMLItem& item) override;
    // The shape (sub-item or older attribute), then the parameters, the older sync lengths (with
    // a recompute when present) and LoadOlderSettings. Answers 0.
    int LoadSettings(TwXMLItem& item) override;
    // GUI thread: the signal editor on the shape inside the container `parent` (a TwControl;
    // null builds nothing), linked from the shape's cell and laid out at the container's left,
    // ahead of its other layouts.
    void CreateEditorContents(TwControl* parent) override;
    // GUI thread: forgets the signal editor control.
    void OnEditorClosed(TwControl* parent) override;
    // GUI thread, the signal editor's change handler: host message 1, and the shape edit is
    // handed to the next block (TakeShapeEdit).
    void OnShapeEdited(const TwOnNotifyParams& params);
    // The open signal editor (null while the editor is closed). GUI thread.
    TwObject* GetSignalEditor() const noexcept { return signalEditor.GetTarget(); }

    // ---- TwAudioEffectPlugin ----
    // Every preparation (a loaded state, a resume) restarts the LFO at phase 0, as a new
    // instance starts it. Derived effects call this in their own.
    int SetChannelsAndSampleRate(int channels, double sampleRate) override;
    // audio thread: the LFO phase moves on by `frames` of silence, wrapped into the shape's
    // period.
    void Advance(int frames) override;

protected:
    // Points the sync object at the effect's records (3 or 4 of them: the phase may be left
    // out) and describes them with the shared name lists, the help texts of Length, Type and
    // Phase, and the phase in degrees.
    void DescribeSyncRecords(TwParameterDescription* records, int count);
    // The LFO rate record: "Rate" with the key, log10 of minHz .. maxHz (default defaultHz),
    // shown as a frequency.
    static void DescribeRate(TwParameterDescription& record, const char* key, const char* help,
                             double minHz, double maxHz, double defaultHz);
    // "Phase difference" (key "phasediff"), -1 .. 1 cycles shown in degrees, smoothed.
    static void DescribePhaseDifference(TwParameterDescription& record, double defaultValue);
    // The table header: the records, the special parameter "Shape" and the table flags.
    void PublishTable(TwParameterDescription* records, int count);
    // Names the stored item of the shape and its older attribute ("shape" and "shape" by
    // default; a null attribute: no older form).
    void SetShapeItemNames(const char* subItem, const char* olderAttribute) noexcept {
        shapeItem = subItem;
        olderShapeAttribute = olderAttribute;
    }
    // Names the signal editor control and its help text ("signaleditor" and the low frequency
    // oscillator's "Signal graph" text by default).
    void SetSignalEditorNames(const char* name, const char* help) noexcept {
        signalEditorName = name;
        signalEditorHelp = help;
    }
    // After the parameters were loaded: the effect's own older attributes. Base: nothing.
    virtual void LoadOlderSettings(TwXMLItem& item) { (void)item; }

    // The sync factor again; `rate` (may be null) is enabled while not synchronised, and a
    // change of that flag tells the host (all parameters changed).
    void UpdateSync(TwParameterDescription* rate);
    // audio thread: host synchronisation of the LFO phase and increment.
    void ApplyHostSync(const TwHostSyncInfo* info) noexcept;
    void SetLFOIncrement(double increment) noexcept { lfoIncrement = increment; }
    // audio thread: phase += frames x increment, wrapped into the shape's period.
    void AdvanceLFO(int frames) noexcept;
    // audio thread, first in every block: after an edit in the signal editor the effect follows
    // the shape (OnParameterChanged(-1)) and recomputes, as a change of the shape's special
    // parameter does; nothing otherwise.
    void TakeShapeEdit();

private:
    TwSignalGenerator shape;
    TwAudioPluginHostSync sync;
    TwSpecialParameterDescription shapeRecord;
    TwEditorLink signalEditor;   // in the shape's editor slot; its control is the open editor's
    TwEditorRequest shapeEdited; // raised by the editor, taken by the next block
    const char* signalEditorName = "signaleditor";
    const char* signalEditorHelp =
        "<name>Signal graph</name> defines low frequency oscillator shape.";
    const char* shapeItem = "shape";
    const char* olderShapeAttribute = "shape";
    double lfoPhase = 0.0;     // cycles
    double lfoIncrement = 0.0; // cycles per sample
};
