// Export and import of preset folders as "twpresets" files: the folder element of a presets
// document with everything below it, as an XML file.
#pragma once

#include "foundation/string/string.h"

class TwXMLItem;

// Extension and filter description of exported folder files.
inline constexpr const char* TwPresetFolderExtension = "twpresets";
inline constexpr const char* TwPresetFolderFilterDescription = "Preset directories";

// Bounds of an imported file: its size, its levels and its elements.
inline constexpr long long TwPresetFolderMaxFileBytes = 64LL * 1024 * 1024;
inline constexpr int TwPresetFolderMaxLevels = 34;
inline constexpr int TwPresetFolderMaxElements = 50000;

// Writes the folder element (a "Directory", or a document's root for the whole library) with
// its attributes, text and subtree to the path as an indented "utf-8" document, atomically.
// Throws the file system's TwException; the document is never changed.
void TwExportPresetFolder(const TwXMLItem& folder, const TwString& path);

// Reads an exported folder file into loaded, checked and cleaned for import. Throws TwException
// with the reason, leaving loaded empty, when the file is missing, larger than the bound, not
// a whole XML document, nested deeper or holding more elements than the bounds. Cleaning, level
// by level: preset and folder names lose control characters and are cut to the name length
// (TwCleanPresetName); a folder name gets "_" for "/" and "\", and "." or ".." become "_"; a
// folder without a name is called "Folder"; a preset or folder whose name equals (without case
// and accents) one before it on its level becomes "name (2)", "name (3)" ...
void TwReadPresetFolderFile(const TwString& path, TwXMLItem& loaded);

// Replaces every sub-element of the folder (an element of document) with copies of the
// sub-elements of loaded, in order, and writes document to presetsFilePath (SavePresetsFile:
// presets compressed, damage-keeping save). When the write fails the folder gets its former
// content back and the TwException passes on, so the document and the file agree.
void TwImportPresetFolder(TwXMLItem& folder, const TwXMLItem& loaded, TwXMLItem& document,
                          const TwString& presetsFilePath);
