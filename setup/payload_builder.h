// The payload builder: lays out what the installer carries and writes the setup program with its
// payload from a definition template.
#pragma once

#include "foundation/string/string.h"
#include "foundation/text/string_list.h"

class TwPayloadWriter;
class TwXMLItem;

// Where the installer's contents come from: the build's plug-in bundle folder (with "vst3/" and
// "vst/" inside), the plug-ins to carry, the licence text, and the style library and the preset
// folder (empty: none is carried; a path given must hold its files).
struct TwPayloadSources {
    TwString bundleFolder;
    TwStringList plugins;
    TwString licenceFile;
    TwString styleFile;
    TwString presetFolder;
    // A program that removes debug information ("strip"), run on every staged plug-in library;
    // empty: the libraries are carried as built.
    TwString stripProgram;
};

// Copies the contents into staging, in the folders the Linux definition's sections name:
// "general/LICENCE.TXT"; "vst/<plug-in>.so" and "vst3/<plug-in>.vst3/..." with "twstyle.twrf"
// beside every plug-in library; "presets/<plug-in>/<plug-in>presets.xml" for every preset file
// of the preset folder named after a carried plug-in, and "styles/twstyle.twrf". A missing
// plug-in throws "The plug-in \"{0}\" has not been built."; a missing licence, style library or
// preset file of a carried plug-in throws "The payload file \"{0}\" does not exist."; a strip
// program that fails throws "Could not strip \"{0}\".".
void StagePayload(const TwPayloadSources& sources, const TwString& staging);

// A copy of the program in staging ("program", outside the sections' folders), stripped of debug
// information when the sources name a strip program. Returns its path.
TwString StageProgram(const TwPayloadSources& sources, const TwString& program,
                      const TwString& staging);

// Replaces the "file" and "dir" children of every "files" section that has a "path" with the
// tree of staging/path (names sorted; every element with op "create"), packing each file into
// the writer, and points the "licence" element's entry at staging/<its name>. A section whose
// folder is missing from staging throws "The payload folder \"{0}\" does not exist.".
// "{webaddress}" in a shortcut's destination becomes webAddress when that is not empty.
void FillDefinition(TwXMLItem& root, const TwString& staging, const TwString& webAddress,
                    TwPayloadWriter& writer);

// Loads the template, fills it from staging and writes output: the bare program followed by the
// payload.
void BuildSetupProgram(const TwString& program, const TwString& definitionTemplate,
                       const TwString& staging, const TwString& webAddress, const TwString& output);
