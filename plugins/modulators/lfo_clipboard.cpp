// Copy and paste of one modulator through the clipboard interface.
#include "plugins/modulators/lfo_clipboard.h"

#include "plugins/modulators/lfo.h"
#include "xml/store_context.h"
#include "xml/xml_clipboard.h"
#include "xml/xml_item.h"

void TwStoreModulatorElement(TwLFO& modulator, TwXMLItem& root) {
    root.name = TwString(TwModulatorClipboardRoot);
    // The flag true makes the context a writing one; the same TwLFO::Store serves both directions.
    TwStoreContext context(true, &root);
    modulator.Store(context);
}

void TwLoadModulatorElement(TwXMLItem& root, TwLFO& modulator) {
    TwStoreContext context(false, &root);
    // With a reading context Store fills the modulator from the element.
    modulator.Store(context);
}

void TwCopyModulatorToClipboard(TwClipboard& clipboard, std::uint32_t format, TwLFO& modulator) {
    // The element is complete before the clipboard is used.
    TwXMLItem root;
    TwStoreModulatorElement(modulator, root);
    SaveXMLToClipboard(clipboard, format, root);
}

void TwPasteModulatorFromClipboard(TwClipboard& clipboard, std::uint32_t format, TwLFO& modulator) {
    TwXMLItem root;
    // If this throws, the load below is not reached and the modulator keeps its settings.
    LoadXMLFromClipboard(clipboard, format, root);
    TwLoadModulatorElement(root, modulator);
}
