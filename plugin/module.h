// Module: the module class of every plug-in deliverable, and the process-wide settings its
// initialisation makes for the window controls and the documentation generator.
#pragma once

#include "foundation/text/string_list.h"
#include "windows/module.h"

#include <span>

// The developer documentation texts a deliverable's feature build describes.
enum class TwDocumentationSet {
    Equalizer,             // the equalizer: its own text, multiparameters, MIDI
    MultiparameterAndMIDI, // effects and generators with multiparameters
    MIDI,                  // the analyzer, pitch correction, utility, limiter, shaper, tuner
};

// The texts of the set, in the order they are included ("GENDOC_MIDI.txt" and so on), for
// TwGetDocumentationIncludeFiles (windows/module.h).
std::span<const char* const> TwGetDocumentationPaths(TwDocumentationSet documentation) noexcept;

// A plug-in deliverable's module: TwWindowsModule with its own initialisation.
class Module : public TwWindowsModule {
public:
    explicit Module(TwDocumentationSet documentation) noexcept : documentation(documentation) {}

    // Turns on the controls' keep-focus default, runs TwWindowsModule's initialisation, appends
    // the set's documentation texts that the generator's include list lacks (a module made again
    // in the same process adds none) and makes the data folder and resources of this process's
    // module reachable for the audio plug-ins.
    void Initialize() override;

    TwDocumentationSet GetDocumentationSet() const noexcept { return documentation; }

private:
    TwDocumentationSet documentation;
};

// The process-wide default of the controls' keep-focus option: a control made while it is on
// takes the keyboard focus back when its window loses it to a host mixer window. Off until a
// plug-in module is initialised.
bool TwGetControlKeepFocusDefault() noexcept;
void TwSetControlKeepFocusDefault(bool keepFocus) noexcept;
