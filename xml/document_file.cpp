// Whole-file reading and writing of presets and configuration documents.
#include "xml/document_file.h"

#include "foundation/core/exception.h"
#include "foundation/core/report.h"
#include "foundation/encoding/codec_reader.h"
#include "foundation/string/conversion.h"
#include "streams/file_operations.h"
#include "streams/memory_stream.h"
#include "streams/path.h"
#include "streams/std_file_stream.h"
#include "xml/ml_parser.h"
#include "xml/text_tokenizer.h"
#include "xml/xml_item.h"

// Highest number tried for the name a damaged file is moved to (".damaged2" ... ".damaged999").
constexpr int MaxDamagedNumber = 999;

// Follows the tags of a document and tells whether its root element was closed. The item reader
// forgives a document that ends inside an element (it keeps what it read), so a file cut short
// would otherwise load as if it were whole.
class TwRootClosedCheck : public TwMLParser {
public:
    bool OnElement(const TwString& /*name*/, TwAttributeList* /*attributes*/,
                   bool closing) override {
        if (!closing) {
            ++openElements;
            return false;
        }
        --openElements;
        rootClosed = openElements == 0;
        return rootClosed;
    }

    bool rootClosed = false;

private:
    int openElements = 0;
};

// Reads the file into the item, which is emptied first. Throws the file's or the parser's
// TwException, "The XML does not contain any elements." when the file holds no element and
// "The XML ends before its root element is closed." when it was cut short.
static void ReadWholeDocument(const TwString& path, TwXMLItem& item) {
    TwMemoryStream bytes;
    {
        TwStdFileStream file(path, TwStdFileStream::Mode::Read);
        file.CopyStream(bytes);
    }
    bytes.Seek(0, TwStream::FromStart);
    if (!item.Load(bytes) || item.name.IsEmpty()) {
        TwThrowTranslated("The XML does not contain any elements.");
    }
    bytes.Seek(0, TwStream::FromStart);
    TwCodecReader reader(bytes, "utf-8");
    TwTextTokenizer tokenizer(&reader);
    TwRootClosedCheck check;
    check.Parse(tokenizer);
    if (!check.rootClosed) {
        TwThrowTranslated("The XML ends before its root element is closed.");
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
