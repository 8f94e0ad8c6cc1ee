// Decoding library texts, which are UTF-8 on Linux.
#include "windows/detail/utf8_text.h"

#include "foundation/encoding/encoding.h"
#include "foundation/string/char_buffer.h"

#include <cstring>

TwString TwStringFromUTF8(const char* text) {
    if (text == nullptr) {
        return TwString();
    }
    TwCharBuffer bytes;
    bytes.BorrowData(text, static_cast<int>(std::strlen(text)) + 1);
    return TwEncoding::GetUTF8Codec().Decode(bytes);
}
