// The clipboard as the streams see it: a small interface the window system implements, and the
// transfer of memory-stream contents to and from it.
#pragma once

#include "foundation/string/char_buffer.h"

#include <cstdint>

class TwMemoryStream;

// The system clipboard under formats registered by name (a format id per name). The window
// system provides the implementation; tests use a fake. Used on the GUI thread.
class TwClipboard {
public:
    virtual ~TwClipboard();
    // Places a copy of the block's bytes under the format; an empty block does nothing. Throws
    // "Error opening system clipboard. ", "Error accessing clipboard. " or "System memory error
    // occured. " (each followed by the system's error text).
    virtual void SetClipboardData(std::uint32_t format, const TwCharBuffer& block) = 0;
    // Replaces the block's contents (made private first when shared) with all the bytes of the
    // format. Throws "Error accessing clipboard. ", "No data present in clipboard. " or "System
    // memory error occured. ".
    virtual void ReadClipboardData(std::uint32_t format, TwCharBuffer& block) = 0;
};

// The process's clipboard, installed by the window system when it starts (null: none). Returns
// the previous one; the caller keeps ownership.
TwClipboard* SetClipboardService(TwClipboard* clipboard) noexcept;
TwClipboard* GetClipboardService() noexcept;

// Compacts the stream and puts its bytes on the clipboard under the format; the stream keeps its
// contents. Without an installed clipboard throws "Error opening system clipboard. ".
void CopyStreamToClipboard(std::uint32_t format, TwMemoryStream& stream);
void CopyStreamToClipboard(TwClipboard& clipboard, std::uint32_t format, TwMemoryStream& stream);

// Makes the stream hold the clipboard's bytes of the format, position 0. The clipboard's errors
// pass through; without an installed clipboard throws "Error accessing clipboard. ".
void ReadClipboardToStream(std::uint32_t format, TwMemoryStream& stream);
void ReadClipboardToStream(TwClipboard& clipboard, std::uint32_t format, TwMemoryStream& stream);
