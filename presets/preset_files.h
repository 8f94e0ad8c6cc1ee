// Presets files: their documents, the compressed form of named presets, the flat preset order and
// whole-file reading and writing.
#pragma once

#include "foundation/containers/list.h"
#include "foundation/string/string.h"
#include "xml/document_file.h"

class TwXMLItem;

// Converts every named preset of the document that is still plain into the compressed form, in
// place, walking all elements below the root depth-first in document order (folders included):
// the element is written as a compact "utf-8" document through a level-9 deflater, then keeps
// only "name", "compressed" = "1", its "ExchangeIndex" when it has one, and the upper-case
// hexadecimal text of those bytes. Presets
// that already carry "compressed" are left as they are. The walk stops at the first preset
// without "name" and returns 0 (presets converted before it stay converted); otherwise it returns
// the number of presets converted.
int CompressPresets(TwXMLItem& root);

// Appends every "preset" element below the root to the list in the flat preset order: depth
// first in document order over the whole document, so a folder's presets come where the folder
// stands among its siblings. Names compare without regard to case. The root itself is not tested.
void CollectPresetItems(const TwXMLItem& root, TwList<TwXMLItem*>& list);

// Reads a presets file (see LoadDocumentFile): only a complete document replaces the item; a
// missing or damaged file leaves it as it was. Readers treat both as a file without presets.
TwDocumentFileState LoadPresetsFile(const TwString& path, TwXMLItem& document,
                                    TwString* failure = nullptr);

// Compresses the document's named presets (CompressPresets), then writes the whole document to
// the path as an indented "utf-8" document (see SaveDocumentFile: atomic, a damaged file at the
// path is kept beside it). Writes even when nothing was converted. Throws the file system's
// TwException when the file cannot be written.
void SavePresetsFile(TwXMLItem& document, const TwString& path);
