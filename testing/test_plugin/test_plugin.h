// What the host tests know of the test plug-in library TwTestPlugin: its identity, its effect's
// parameters and the behaviour they can observe from outside.
#pragma once

#include <cstdint>

// The library is a stereo pass-through effect: output = input x gain (dB), negated while "Invert"
// is on, routed by "Route" (Stereo: L->L, R->R; Swap: L->R, R->L; Mono: both (L + R) / 2). It
// takes MIDI: each note-on raises "Notes" by one (up to its maximum) and sends one MIDI note-on
// out at the offset, channel and note it arrived with and velocity byte round(velocity x 127) of
// the velocity the runtime decoded (a VST 2 byte v arrives as (v - 1) / 127). Everything it stores
// comes with the effect adapter (the parameters as attributes "parameter" + key of the state).
struct TwTestPluginInfo {
    static constexpr const char* Name = "TwTestPlugin";
    static constexpr const char* InterfaceFunction = "TwTestPluginAudioEffectPluginInterface";
    // VST 2 unique ID "QjT1" ('Q' in the top byte); also words 3 and 4 of the VST 3 class ID.
    static constexpr std::uint32_t UniqueId = (std::uint32_t{'Q'} << 24) |
                                              (std::uint32_t{'j'} << 16) |
                                              (std::uint32_t{'T'} << 8) | std::uint32_t{'1'};
    static constexpr int BusSlotCount = 8;
    static constexpr int EditorWidth = 400;
    static constexpr int EditorHeight = 100;

    // The effect's parameter records, in order (the effect adapter may add parameters after
    // them, such as the multiparameters of its build).
    static constexpr int GainIndex = 0;   // float -24..24 dB, default 0: "Gain", key "gain"
    static constexpr int InvertIndex = 1; // switch, default off: "Invert", key "invert"
    static constexpr int RouteIndex = 2;  // enumeration, default "Stereo": "Route", key "route"
    static constexpr int NotesIndex = 3;  // integer 0..NotesMaximum, default 0: "Notes", "notes"
    static constexpr int RecordCount = 4;

    static constexpr double GainMinimumDb = -24.0;
    static constexpr double GainMaximumDb = 24.0;
    static constexpr int RouteStereo = 0;
    static constexpr int RouteSwap = 1;
    static constexpr int RouteMono = 2;
    static constexpr int RouteCount = 3;
    static constexpr const char* RouteNames[RouteCount] = {"Stereo", "Swap", "Mono"};
    // The note-on count as a normalised parameter value is count / NotesMaximum.
    static constexpr int NotesMaximum = 1000;

    // The editor (drawn without text): a background with a frame, and a button that a left click
    // inside switches between its two colours. Colours as 0xAARRGGBB; rectangles inclusive.
    static constexpr std::uint32_t EditorBackground = 0xFF1C2430;
    static constexpr std::uint32_t EditorFrame = 0xFF5A6A80;
    static constexpr std::uint32_t EditorButtonOff = 0xFF3C64A0;
    static constexpr std::uint32_t EditorButtonOn = 0xFFE0A020;
    static constexpr int ButtonLeft = 20;
    static constexpr int ButtonTop = 20;
    static constexpr int ButtonRight = 99;
    static constexpr int ButtonBottom = 69;

    // When set, names a file to which the library appends "module deleted\n" as its module goes
    // (at the latest when the library unloads).
    static constexpr const char* MarkerVariable = "TW_TEST_PLUGIN_MARKER";
};
