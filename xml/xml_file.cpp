// Loading an item tree from a file and saving it to one atomically.
#include "xml/xml_item.h"

#include "streams/std_file_stream.h"
#include "xml/detail/atomic_file.h"

void TwXMLItem::LoadFromFile(const TwString& path) {
    TwStdFileStream file(path, TwStdFileStream::Mode::Read);
    Load(file);
}

void SaveXmlToFile(const TwXMLItem& item, const TwString& path, bool compact,
                   const TwString& encoding) {
    TwReplaceFileAtomically(path, [&](TwStream& file) { item.Save(file, compact, encoding); });
}
