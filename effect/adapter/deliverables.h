// The eighteen deliverables of the plug-in family as one constant table: each row holds a
// deliverable's host identity (name, unique ID, bus slots, categories), its editor size, its
// adapter build and the features that build carries.
#pragma once

#include "effect/adapter/feature_build.h"
#include "plugin/host_instances.h"
#include "plugin/module.h"

#include <cstdint>
#include <iterator>
#include <string_view>

// The four characters of a constant such as "Qj02" as one big-endian word ('Q' in the top byte).
constexpr std::uint32_t TwFourCharConstant(const char (&text)[5]) noexcept {
    return (static_cast<std::uint32_t>(static_cast<unsigned char>(text[0])) << 24) |
           (static_cast<std::uint32_t>(static_cast<unsigned char>(text[1])) << 16) |
           (static_cast<std::uint32_t>(static_cast<unsigned char>(text[2])) << 8) |
           static_cast<std::uint32_t>(static_cast<unsigned char>(text[3]));
}

// The maker's two words that open every VST 3 class ID.
inline constexpr std::uint32_t TwClassIdMakerWord1 = TwFourCharConstant("Tarv");
inline constexpr std::uint32_t TwClassIdMakerWord2 = TwFourCharConstant("elwo");

// One deliverable. Everything here is fixed at build time; nothing is read from files.
struct TwDeliverableInfo {
    // The plug-in name: the VST 3 class name; names the presets files and the default-size
    // attribute as well.
    const char* name;
    // The VST 2 unique ID, as text and as the four-character constant; hosts have stored both
    // (the constant is also words 3 and 4 of the VST 3 class ID).
    char uniqueIdText[5];
    std::uint32_t uniqueId;
    // Channel-pointer slots per bus in the arrays the host adapters hand to the block loop.
    int busSlotCount;
    // The VST 3 class's sub-categories ("Fx|EQ") and the VST 2.4 plug-in category
    // (effGetPlugCategory).
    const char* subCategories;
    std::int32_t vst2Category;
    // The editor size when no stored default applies (pixels; the limiter's height is 0).
    int editorWidth;
    int editorHeight;
    // The effect adapter's build.
    TwEffectAdapterBuild build;
    // The developer documentation the deliverable's module carries.
    TwDocumentationSet documentation;
    // The upsampling selector and the state attributes "upsampling" and "hqupsampling".
    bool upsampling;
    // The eight program slots and the state's "PresetIndex" and "Preset0" to "Preset7".
    bool programSlots;
    // A generator: modulators and MIDI note generation on top of the full build.
    bool generator;
    // The four channel-count queries never answer less (2 only in the stereo expander).
    int minimumChannelCount;
    // Channels the meter group shows and holds at construction.
    int meterChannelCount;
    // The state stores the shared block's sinc flag as "Sinc".
    bool storesSinc;
    // The editor's top bar has the "Random" button.
    bool randomButton;
    // Changing the surround setting shows the restart message.
    bool surroundRestartMessage;
    // The modulator settings accept the older names "parametersynclength" and
    // "parametersynclength_" of the synchronisation length.
    bool olderSyncLengthNames;
};

namespace tw_deliverable_rows {

// VST 2.4 plug-in categories.
inline constexpr std::int32_t Effect = 1;
inline constexpr std::int32_t Analysis = 3;
inline constexpr std::int32_t Spatial = 5;
inline constexpr std::int32_t Generator = 11;

using Build = TwEffectAdapterBuild;
using Documentation = TwDocumentationSet;

// What a deliverable carries beyond its build's defaults, combined with |.
enum Flag : unsigned {
    None = 0,
    Upsampling = 1u << 0,
    ProgramSlots = 1u << 1,
    GeneratorBuild = 1u << 2,
    RandomButton = 1u << 3,
    StoresSinc = 1u << 4,
    OlderSyncNames = 1u << 5,
    NoRestartMessage = 1u << 6,
    // At least two channels, and two meters.
    StereoMinimum = 1u << 7,
};
// Most deliverables have both.
inline constexpr unsigned Standard = Upsampling | ProgramSlots;

consteval TwDeliverableInfo Row(const char* name, const char (&id)[5], int slots,
                                const char* subCategories, std::int32_t vst2Category, int width,
                                int height, Build build, Documentation documentation,
                                unsigned flags) {
    const bool stereo = (flags & StereoMinimum) != 0;
    return TwDeliverableInfo{name,
                             {id[0], id[1], id[2], id[3], 0},
                             TwFourCharConstant(id),
                             slots,
                             subCategories,
                             vst2Category,
                             width,
                             height,
                             build,
                             documentation,
                             (flags & Upsampling) != 0,
                             (flags & ProgramSlots) != 0,
                             (flags & GeneratorBuild) != 0,
                             stereo ? 2 : 1,
                             stereo ? 2 : 8,
                             (flags & StoresSinc) != 0,
                             (flags & RandomButton) != 0,
                             (flags & NoRestartMessage) == 0,
                             (flags & OlderSyncNames) != 0};
}

// One row per deliverable, in the order of the VST 2 unique IDs ("Qj02" to "Qj19"): name,
// unique ID, bus slots, VST 3 sub-categories, VST 2.4 category, editor width and height, adapter
// build, documentation, flags. Hosts have stored names, IDs and categories: they never change.
inline constexpr TwDeliverableInfo Table[] = {
    Row("TwEqualizer", "Qj02", 8, "Fx|EQ", Effect, 500, 480, Build::Full, Documentation::Equalizer,
        Standard),
    Row("TwAnalyzer", "Qj03", 2, "Fx|Analyzer", Analysis, 700, 560, Build::WithoutMultiParameters,
        Documentation::MIDI, ProgramSlots | NoRestartMessage),
    Row("TwOscillator", "Qj04", 8, "Fx|Generator", Generator, 500, 100, Build::Full,
        Documentation::MIDI, Standard | GeneratorBuild | RandomButton),
    Row("TwNoiseGenerator", "Qj05", 8, "Fx|Generator", Generator, 500, 100, Build::Full,
        Documentation::MIDI, Standard | GeneratorBuild),
    Row("TwFlanger", "Qj06", 8, "Fx|Modulation", Effect, 500, 100, Build::Full,
        Documentation::MultiparameterAndMIDI,
        Standard | RandomButton | StoresSinc | OlderSyncNames),
    Row("TwCompressor", "Qj07", 8, "Fx|Dynamics", Effect, 500, 500, Build::Full,
        Documentation::MultiparameterAndMIDI, Standard),
    Row("TwVibrato", "Qj08", 8, "Fx|Modulation", Effect, 500, 100, Build::Full,
        Documentation::MultiparameterAndMIDI,
        Standard | RandomButton | StoresSinc | OlderSyncNames),
    Row("TwPhaser", "Qj09", 8, "Fx|Modulation", Effect, 500, 100, Build::Full,
        Documentation::MultiparameterAndMIDI, Standard | RandomButton | OlderSyncNames),
    Row("TwFreqShifter", "Qj10", 8, "Fx|Modulation", Effect, 500, 100, Build::Full,
        Documentation::MultiparameterAndMIDI, ProgramSlots | RandomButton),
    Row("TwRingModulator", "Qj11", 8, "Fx|Modulation", Effect, 550, 100, Build::Full,
        Documentation::MultiparameterAndMIDI, Standard | RandomButton),
    Row("TwTremolo", "Qj12", 8, "Fx|Modulation", Effect, 500, 100, Build::Full,
        Documentation::MultiparameterAndMIDI, ProgramSlots | RandomButton | OlderSyncNames),
    Row("TwAutopan", "Qj13", 8, "Fx|Modulation", Effect, 500, 100, Build::Full,
        Documentation::MultiparameterAndMIDI, ProgramSlots | RandomButton | OlderSyncNames),
    Row("TwStereoExpander", "Qj14", 2, "Fx|Spatial", Spatial, 550, 100, Build::Full,
        Documentation::MultiparameterAndMIDI,
        Standard | RandomButton | NoRestartMessage | StereoMinimum),
    Row("TwAutoPitch", "Qj15", 8, "Fx|Pitch Shift", Effect, 410, 100, Build::WithoutMultiParameters,
        Documentation::MIDI, ProgramSlots),
    Row("TwUtility", "Qj16", 8, "Fx|Tools", Effect, 520, 100, Build::WithoutMultiParameters,
        Documentation::MIDI, ProgramSlots),
    Row("TwLimiter", "Qj17", 8, "Fx|Dynamics", Effect, 500, 0, Build::WithoutMultiParameters,
        Documentation::MIDI, Standard | RandomButton),
    Row("TwWaveShaper", "Qj18", 8, "Fx|Distortion", Effect, 480, 420, Build::WithoutMultiParameters,
        Documentation::MIDI, Standard),
    Row("TwTuner", "Qj19", 8, "Fx|Analyzer", Analysis, 410, 100, Build::Older, Documentation::MIDI,
        None),
};

} // namespace tw_deliverable_rows

// The table of every deliverable; the records live for the whole process.
inline constexpr auto& TwDeliverables = tw_deliverable_rows::Table;
inline constexpr int TwDeliverableCount = static_cast<int>(std::size(TwDeliverables));

// The row of the deliverable called name; a name without a row does not compile.
consteval const TwDeliverableInfo& TwDeliverableRow(std::string_view name) {
    for (const TwDeliverableInfo& row : TwDeliverables) {
        if (std::string_view(row.name) == name) {
            return row;
        }
    }
    throw "a deliverable without a row in the deliverable table";
}

// The record whose plug-in name equals the text exactly; null for any other text.
const TwDeliverableInfo* TwFindDeliverable(const char* name) noexcept;
// What the host adapters announce of the deliverable: name, unique ID, bus slots, categories.
constexpr TwHostAdapterIdentity TwGetHostIdentity(const TwDeliverableInfo& info) noexcept {
    return TwHostAdapterIdentity{info.name, info.uniqueId, info.busSlotCount, info.subCategories,
                                 info.vst2Category};
}
// The adapter features of the deliverable: its build's defaults with its own additions.
TwEffectAdapterFeatures TwMakeDeliverableFeatures(const TwDeliverableInfo& info) noexcept;

// The four 32-bit words of the deliverable's VST 3 class ID: "Tarv", "elwo", then the VST 2
// unique ID twice. The byte order of the identifier is the VST 3 adapter's.
struct TwClassIdWords {
    std::uint32_t words[4];
};
TwClassIdWords TwGetDeliverableClassIdWords(const TwDeliverableInfo& info) noexcept;
