// One modulator on the system clipboard: the XML text of an element "Modulator" under the format
// registered as "TarvelworkModulator".
#pragma once

#include <cstdint>

class TwClipboard;
class TwLFO;
class TwXMLItem;

inline constexpr const char* TwModulatorClipboardFormatName = "TarvelworkModulator";
inline constexpr const char* TwModulatorClipboardRoot = "Modulator";

// GUI thread. Copy writes the modulator (TwLFO::Store) as UTF-8 XML under the format. Paste
// reads the format's text, parses it and loads the modulator from its root element; the
// clipboard's and the parser's errors pass through as TwException before the modulator is
// touched. The caller holds the plug-in's processing lock while pasting.
void TwCopyModulatorToClipboard(TwClipboard& clipboard, std::uint32_t format, TwLFO& modulator);
void TwPasteModulatorFromClipboard(TwClipboard& clipboard, std::uint32_t format, TwLFO& modulator);

// The modulator's part of each, so that a caller can use the clipboard (which may wait for
// another client) outside the locks the audio thread takes: the element "Modulator" made from
// the modulator, and the modulator loaded from a pasted element whatever its name.
void TwStoreModulatorElement(TwLFO& modulator, TwXMLItem& root);
void TwLoadModulatorElement(TwXMLItem& root, TwLFO& modulator);
