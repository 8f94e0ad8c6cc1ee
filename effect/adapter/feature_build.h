// The feature builds of the effect adapter: which of the shared features a deliverable's adapter
// offers, chosen when the adapter is constructed.
#pragma once

// The three builds of the adapter.
enum class TwEffectAdapterBuild : int {
    // Multiparameters, meters and active presets: the equalizer and most effects.
    Full = 0,
    // No multiparameters, no meter group, no active presets; stereo channel naming only.
    WithoutMultiParameters = 1,
    // In addition no MIDI handling (no controller assignments, note controllers or item event);
    // the automatic parameter editor is the whole editor.
    Older = 2,
};

// What one deliverable's adapter offers. The build fixes the first group; the deliverable sets
// the second on top (TwMakeAdapterFeatures gives the build's defaults).
struct TwEffectAdapterFeatures {
    TwEffectAdapterBuild build = TwEffectAdapterBuild::Full;

    // ---- fixed by the build ----
    bool multiParameters = true;  // four multiparameters and their recording of host automation
    bool meters = true;           // the meter group, fed by the pre- and post-block steps
    bool activePresets = true;    // the active preset list with its current index and edited flag
    bool midiHandling = true;     // the four MIDI overrides, controllers and note controllers
    bool dryWetAssignment = true; // the creation step binds controller 0 to "Dry/wet"
    bool surroundNaming = true;   // NameChannels reads the "Surround" configuration setting
    bool postBlockStep = true;    // meters fed and gain-reduction factors reset after a block

    // ---- deliverable-specific ----
    // The four channel-count queries never answer less (1; 2 in the stereo expander).
    int minimumChannelCount = 1;
    // Channels the meter group shows and holds at construction (8; 2 in the stereo expander).
    int meterChannelCount = 8;
    // The state stores the shared block's sinc flag as the root attribute "Sinc" (flanger and
    // vibrato).
    bool storesSinc = false;
    // The editor's top bar has the "Random" button.
    bool randomButton = false;
    // Changing the surround setting shows the restart message (all but the analyzer and the
    // stereo expander).
    bool surroundRestartMessage = true;
};

// The defaults of a build: Full offers everything; WithoutMultiParameters drops multiparameters,
// meters, active presets, the post-block step and surround naming; Older drops in addition the
// MIDI handling and the "Dry/wet" assignment, but names surround channels as the full build does.
// An unknown build value gives the full build.
TwEffectAdapterFeatures TwMakeAdapterFeatures(TwEffectAdapterBuild build) noexcept;

// The entries of the settings window's block-size selector, in order; the selected entry becomes
// MaxLFOBlockSize.
inline constexpr int TwBlockSizeSelectorEntries[] = {2048, 256, 32, 8, 1};
inline constexpr int TwBlockSizeSelectorEntryCount = 5;
// MaxLFOBlockSize for a selector index; an index outside the list (nothing selected) gives the
// construction value 32.
int TwBlockSizeForSelectorIndex(int index) noexcept;
// The selector index showing a block size; a size that is not an entry shows the nearest entry
// (ties to the larger), so the selector always shows one of its five entries.
int TwSelectorIndexForBlockSize(int blockSize) noexcept;
