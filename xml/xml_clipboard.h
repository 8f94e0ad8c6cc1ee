// XML items to and from the system clipboard, under a format registered by name.
#pragma once

#include <cstdint>

class TwClipboard;
class TwXMLItem;

// Writes the item in the indented layout as "utf-8" and puts the bytes on the clipboard under the
// format. The clipboard's and the writer's errors pass through.
void SaveXMLToClipboard(std::uint32_t format, const TwXMLItem& item);
void SaveXMLToClipboard(TwClipboard& clipboard, std::uint32_t format, const TwXMLItem& item);

// Reads the clipboard's bytes of the format and loads the item from them; whether the load found
// an element is not passed on. The clipboard's errors pass through, and so do the reader's.
void LoadXMLFromClipboard(std::uint32_t format, TwXMLItem& item);
void LoadXMLFromClipboard(TwClipboard& clipboard, std::uint32_t format, TwXMLItem& item);
