// The eighteen deliverables of the plug-in family as constant records: names, identifiers,
// editor sizes, bus layout and the features each one's build carries.
#pragma once

#include "effect/adapter/feature_build.h"

#include <cstdint>

// The deliverables in the order of their VST 2 unique IDs ("Qj02" to "Qj19").
enum class TwDeliverable : int {
    Equalizer,
    Analyzer,
    Oscillator,
    NoiseGenerator,
    Flanger,
    Compressor,
    Vibrato,
    Phaser,
    FreqShifter,
    RingModulator,
    Tremolo,
    Autopan,
    StereoExpander,
    AutoPitch,
    Utility,
    Limiter,
    WaveShaper,
    Tuner,
    Count
};

inline constexpr int TwDeliverableCount = static_cast<int>(TwDeliverable::Count);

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
    TwDeliverable deliverable;
    // The plug-in name: names the presets files and the default-size attribute as well.
    const char* name;
    // The effect interface function the deliverable exports.
    const char* interfaceFunctionName;
    // The editor size when no stored default applies (pixels; the limiter's height is 0).
    int editorWidth;
    int editorHeight;
    // The VST 2 unique ID, as text and as the four-character constant.
    char uniqueIdText[5];
    std::uint32_t uniqueId;
    // Channel-pointer slots per bus in the arrays the host adapters hand to the block loop.
    int busSlotCount;
    // The effect adapter's build.
    TwEffectAdapterBuild build;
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

// The table, in TwDeliverable order.
extern const TwDeliverableInfo TwDeliverables[TwDeliverableCount];

// The record of a deliverable; a value outside the enumeration gives the equalizer's.
const TwDeliverableInfo& TwGetDeliverableInfo(TwDeliverable deliverable) noexcept;
// The record whose plug-in name equals the text exactly; null for any other text.
const TwDeliverableInfo* TwFindDeliverable(const char* name) noexcept;
// The adapter features of the deliverable: its build's defaults with its own additions.
TwEffectAdapterFeatures TwMakeDeliverableFeatures(const TwDeliverableInfo& info) noexcept;

// The four 32-bit words of the deliverable's VST 3 class ID: "Tarv", "elwo", then the VST 2
// unique ID twice. The byte order of the identifier is the VST 3 adapter's.
struct TwClassIdWords {
    std::uint32_t words[4];
};
TwClassIdWords TwGetDeliverableClassIdWords(const TwDeliverableInfo& info) noexcept;
