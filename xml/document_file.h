// Whole-file reading and writing of the XML documents that presets and configuration keep: a
// damaged file is never replaced by what was partly read from it.
#pragma once

#include "foundation/string/string.h"

class TwXMLItem;

// What reading a document file found.
enum class TwDocumentFileState {
    Loaded,  // the file held an XML element; the item now holds it
    Missing, // there is no file at the path; the item is unchanged
    Damaged, // the file exists but could not be opened or read as XML; the item is unchanged
};

// Suffix of the name under which a damaged file is kept when a new one is written in its place.
inline constexpr const char* TwDamagedFileSuffix = ".damaged";

// Reads the whole file into a temporary tree and, only when that succeeds, replaces the item's
// name, text, attributes and sub-items with it. A file without any element (empty, or comments
// only) counts as damaged. A document that ends before its root element is closed (a file cut
// short) counts as damaged as well. A damaged file is reported through ReportException and, when
// given, its failure message is stored in `failure`. Never throws a TwException of the file or the
// parser; allocation failure passes.
TwDocumentFileState LoadDocumentFile(const TwString& path, TwXMLItem& item,
                                     TwString* failure = nullptr);

// Writes the item as an indented "utf-8" document at the path, atomically (a temporary file
// renamed over the target). The folder is created when missing. When a file at the path exists
// and does not read as a whole document (see LoadDocumentFile), it is first renamed to path +
// ".damaged" (or ".damaged2",
// ".damaged3" ... when that name is taken), so it is kept beside the new file instead of being
// overwritten. Failures (folder, rename, write) throw the file system's TwException and leave the
// existing file in place.
void SaveDocumentFile(const TwXMLItem& item, const TwString& path);
