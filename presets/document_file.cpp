// Whole-file reading and writing of presets and configuration documents.
#include "presets/document_file.h"

#include "foundation/core/exception.h"
#include "foundation/core/report.h"
#include "foundation/string/conversion.h"
#include "streams/file_operations.h"
#include "streams/path.h"
#include "streams/std_file_stream.h"
#include "xml/xml_item.h"

// Highest number tried for the name a damaged file is moved to (".damaged2" ... ".damaged999").
constexpr int MaxDamagedNumber = 999;

// Reads the file into the item, which is emptied first; throws the file's or the parser's
// TwException, and "The XML does not contain any elements." when the file holds no element.
static void ReadWholeDocument(const TwString& path, TwXMLItem& item) {
    TwStdFileStream file(path, TwStdFileStream::Mode::Read);
    if (!item.Load(file) || item.name.IsEmpty()) {
        TwThrowTranslated("The XML does not contain any elements.");
    }
}

TwDocumentFileState LoadDocumentFile(const TwString& path, TwXMLItem& item, TwString* failure) {
    TwXMLItem loaded;
    try {
        ReadWholeDocument(path, loaded);
    } catch (const TwException& exception) {
        if (!PathExists(path)) {
            return TwDocumentFileState::Missing;
        }
        if (failure != nullptr) {
            *failure = exception.GetMessage();
        }
        TwString report("Could not read \"");
        report.Append(path);
        report.AppendLiteral("\": ");
        report.Append(exception.GetMessage());
        ReportException(report);
        return TwDocumentFileState::Damaged;
    }
    item.Assign(loaded);
    return TwDocumentFileState::Loaded;
}

// True when the file opens and holds an XML element.
static bool ReadsAsDocument(const TwString& path) {
    try {
        TwXMLItem probe;
        ReadWholeDocument(path, probe);
        return true;
    } catch (const TwException&) {
        return false;
    }
}

// Renames the damaged file at path to the first free name path + ".damaged", ".damaged2", ...
static void KeepDamagedFile(const TwString& path) {
    TwString target = path.Concat(TwDamagedFileSuffix);
    for (int number = 2; PathExists(target); ++number) {
        if (number > MaxDamagedNumber) {
            ThrowFileSystemError("Could not rename file \"{0}\" to \"{1}\".", 0, path, target);
        }
        target = path.Concat(TwDamagedFileSuffix).Concat(Int32ToString(number));
    }
    RenameFile(path, target);
}

void SaveDocumentFile(const TwXMLItem& item, const TwString& path) {
    const TwString folder = GetPathDirectory(path);
    if (!folder.IsEmpty() && !DirectoryExists(folder)) {
        CreatePath(folder);
    }
    if (PathExists(path) && !DirectoryExists(path) && !ReadsAsDocument(path)) {
        KeepDamagedFile(path);
    }
    SaveXmlToFile(item, path, false, "utf-8");
}
