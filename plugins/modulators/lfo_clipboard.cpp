// Copy and paste of one modulator through the clipboard interface.
#include "plugins/modulators/lfo_clipboard.h"

#include "plugins/modulators/lfo.h"
#include "xml/store_context.h"
#include "xml/xml_clipboard.h"
#include "xml/xml_item.h"

void TwCopyModulatorToClipboard(TwClipboard& clipboard, std::uint32_t format, TwLFO& modulator) {
    TwXMLItem root(TwModulatorClipboardRoot);
    TwStoreContext context(true, &root);
    modulator.Store(context);
    SaveXMLToClipboard(clipboard, format, root);
}

void TwPasteModulatorFromClipboard(TwClipboard& clipboard, std::uint32_t format, TwLFO& modulator) {
    TwXMLItem root;
    LoadXMLFromClipboard(clipboard, format, root);
    TwStoreContext context(false, &root);
    modulator.Store(context);
}
