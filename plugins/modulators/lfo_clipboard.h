// One modulator on the system clipboard: the XML text of an element "Modulator" under the format
// registered as "TarvelworkModulator".
#pragma once

#include <cstdint>

class TwClipboard;
class TwLFO;

inline constexpr const char* TwModulatorClipboardFormatName = "TarvelworkModulator";
inline constexpr const char* TwModulatorClipboardRoot = "Modulator";

// GUI thread. Copy writes the modulator (TwLFO::Store) as UTF-8 XML under the format. Paste
// reads the format's text, parses it and loads the modulator from its root element; the
// clipboard's and the parser's errors pass through as TwException before the modulator is
// touched. The caller holds the plug-in's processing lock while pasting.
void TwCopyModulatorToClipboard(TwClipboard& clipboard, std::uint32_t format, TwLFO& modulator);
void TwPasteModulatorFromClipboard(TwClipboard& clipboard, std::uint32_t format, TwLFO& modulator);
