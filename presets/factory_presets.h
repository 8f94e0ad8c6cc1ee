// Factory presets: the presets file a plug-in ships, copied to the user's presets file the first
// time the plug-in runs, so that a fresh installation has presets to choose from.
#pragma once

#include "foundation/string/string.h"
#include "foundation/text/string_list.h"

// Where a shipped presets file of the manager may lie, in the order they are tried: beside the
// plug-in library (the install command puts it there), then in the module's data folder (the
// installer puts it there). libraryPath may be empty.
TwStringList TwFactoryPresetsPaths(const TwString& libraryPath, const TwString& managerName);

// When no file exists at presetsFilePath, copies the first candidate that reads as a whole
// presets document there (SavePresetsFile). Returns true when it copied one. A missing or damaged
// candidate is passed over; a user's file, even a damaged one, is never replaced. Never throws a
// TwException.
bool TwSeedFactoryPresets(const TwString& presetsFilePath, const TwStringList& candidates);
