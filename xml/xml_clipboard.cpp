// XML items to and from the system clipboard.
#include "xml/xml_clipboard.h"

#include "streams/clipboard.h"
#include "streams/memory_stream.h"
#include "xml/xml_item.h"

namespace {

// Both save functions write through here, so the layout and encoding are the same with either
// overload.
void WriteItem(const TwXMLItem& item, TwMemoryStream& stream) {
    item.Save(stream, false, TwString("utf-8"));
}

} // namespace

// The item is written to memory in full first; if the writer fails, the clipboard has not been
// touched.
void SaveXMLToClipboard(std::uint32_t format, const TwXMLItem& item) {
    TwMemoryStream stream;
    WriteItem(item, stream);
    CopyStreamToClipboard(format, stream);
}

void SaveXMLToClipboard(TwClipboard& clipboard, std::uint32_t format, const TwXMLItem& item) {
    TwMemoryStream stream;
    WriteItem(item, stream);
    CopyStreamToClipboard(clipboard, format, stream);
}

// The clipboard is read before the item is loaded, so a clipboard error leaves the item as it was.
void LoadXMLFromClipboard(std::uint32_t format, TwXMLItem& item) {
    TwMemoryStream stream;
    ReadClipboardToStream(format, stream);
    static_cast<void>(item.Load(stream));
}

void LoadXMLFromClipboard(TwClipboard& clipboard, std::uint32_t format, TwXMLItem& item) {
    TwMemoryStream stream;
    ReadClipboardToStream(clipboard, format, stream);
    static_cast<void>(item.Load(stream));
}
