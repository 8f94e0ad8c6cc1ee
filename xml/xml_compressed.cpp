// Compressed XML and binary data kept as hexadecimal text inside an item.
#include "xml/xml_item.h"

#include "foundation/core/exception.h"
#include "streams/hexa_stream.h"
#include "streams/memory_stream.h"
#include "streams/zlib_stream.h"
#include "xml/detail/atomic_file.h"

// Writes an item tree through a deflating stream and reads it back, and keeps binary data as
// hexadecimal text in an item's text field. Streams are stacked for this: storing runs from the
// source through the deflater and the hexadecimal stream into memory, and reading runs the other
// way. A deflater has to be finished before its output is used. The compress choice made when
// storing must be given again when reading, since the text carries no separate mark of it.
void TwXMLItem::SaveCompressed(TwStream& stream, const TwString& encoding) const {
    TwZLibStream deflater(&stream, true, TwZLibStream::BestLevel);
    Save(deflater, true, encoding);
    deflater.Finish();
}

void TwXMLItem::SaveCompressedToFile(const TwString& path, const TwString& encoding) const {
    TwReplaceFileAtomically(path, [&](TwStream& file) { SaveCompressed(file, encoding); });
}

void TwXMLItem::LoadCompressedOrPlain(TwStream& stream) {
    const std::int64_t start = stream.GetPosition();
    // Both a TwException and a Load that returns false lead to the plain reading below; other
    // exceptions pass through.
    try {
        TwZLibStream inflater(&stream, false, TwZLibStream::BestLevel);
        inflater.SetDecompressedLimit(TwMaxInflatedDocumentBytes);
        if (Load(inflater)) {
            return;
        }
    } catch (const TwException&) {
        // Not compressed (or not readable as such): read the plain text below.
    }
    // The attempt above has consumed input, so the stream must be able to seek back to where it
    // stood on entry.
    stream.Seek(start, TwStream::FromStart);
    Load(stream);
}

void TwXMLItem::StoreDataAsText(TwStream& source, bool compress) {
    if (!compress) {
        text = source.ReadStreamAsHexText(true);
        return;
    }
    TwMemoryStream hexText;
    {
        // The inner block destroys the deflater and then the hexadecimal stream before hexText is
        // read.
        TwHexaStream hexadecimal(hexText);
        TwZLibStream deflater(&hexadecimal, true, TwZLibStream::BestLevel);
        source.Seek(0, TwStream::FromStart);
        source.CopyStream(deflater);
        deflater.Finish();
    }
    TwCharBuffer bytes;
    bytes.BorrowData(hexText.GetData(), static_cast<int>(hexText.GetSize()));
    text.AssignChars(bytes);
}

// The other item is written out completely before the text changes, so it may be this very item.
void TwXMLItem::StoreItemAsText(const TwXMLItem& other, bool compress) {
    TwMemoryStream xml;
    other.Save(xml, false, "utf-8");
    StoreDataAsText(xml, compress);
}

void TwXMLItem::ReadTextAsData(TwStream& target, bool compressed) const {
    const std::int64_t start = target.GetPosition();
    if (compressed) {
        // Declared before hexText, and so destroyed after it: the memory stream is attached to
        // these bytes.
        const TwCharBuffer bytes = text.ToChars(false);
        TwMemoryStream hexText;
        hexText.AttachBuffer(bytes.GetData(), bytes.GetSize());
        TwHexaStream hexadecimal(hexText);
        TwZLibStream inflater(&hexadecimal, false, TwZLibStream::BestLevel);
        inflater.SetDecompressedLimit(TwMaxInflatedDocumentBytes);
        inflater.CopyStream(target);
    } else {
        target.WriteHexText(text);
    }
    // Leaves the target at the start of the data just written, ready for reading.
    target.Seek(start, TwStream::FromStart);
}
