// Helpers of the XML tests: byte texts in and out of memory streams and a compact tree dump.
#pragma once

#include "foundation/encoding/encoding.h"
#include "streams/memory_stream.h"
#include "testing/exception_message.h"
#include "testing/xml_dump.h"
#include "xml/xml_item.h"

#include <string>

// A buffer-form string holding the UTF-8 text decoded.
inline TwString FromUtf8(const std::string& text) {
    TwCharBuffer bytes;
    bytes.BorrowData(text.data(), static_cast<int>(text.size()));
    return TwEncoding::GetUTF8Codec().Decode(bytes);
}

inline void WriteBytes(TwMemoryStream& stream, const std::string& bytes) {
    stream.Write(bytes.data(), static_cast<std::int32_t>(bytes.size()));
    stream.Seek(0, TwStream::FromStart);
}

// The stream's whole content.
inline std::string ContentOf(TwMemoryStream& stream) {
    return std::string(reinterpret_cast<const char*>(stream.GetData()),
                       static_cast<size_t>(stream.GetSize()));
}

inline bool LoadBytes(TwXMLItem& item, const std::string& bytes) {
    TwMemoryStream stream;
    WriteBytes(stream, bytes);
    return item.Load(stream);
}

inline std::string SaveToBytes(const TwXMLItem& item, bool compact,
                               const TwString& encoding = "utf-8") {
    TwMemoryStream stream;
    item.Save(stream, compact, encoding);
    return ContentOf(stream);
}
