// Fuzz target: arbitrary bytes pasted as a modulator's clipboard text. Reading may fail with
// TwException only; a text that loads must give a modulator that copies and pastes back to the
// same text (paste, copy, paste gives the same modulator).
#include "foundation/core/exception.h"
#include "plugins/modulators/lfo.h"
#include "plugins/modulators/lfo_clipboard.h"
#include "streams/memory_stream.h"
#include "xml/xml_item.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

std::string TextOf(TwLFO& modulator) {
    TwXMLItem root;
    TwStoreModulatorElement(modulator, root);
    TwMemoryStream stream;
    root.Save(stream, false, "utf-8");
    return std::string(reinterpret_cast<const char*>(stream.GetData()),
                       static_cast<std::size_t>(stream.GetSize()));
}

bool Paste(const void* data, std::size_t size, TwLFO& modulator) {
    try {
        TwMemoryStream stream;
        stream.AttachBuffer(data, static_cast<std::int32_t>(size));
        TwXMLItem root;
        static_cast<void>(root.Load(stream));
        TwLoadModulatorElement(root, modulator);
        return true;
    } catch (const TwException&) {
        return false;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    TwLFO pasted;
    if (!Paste(data, size, pasted)) {
        return 0;
    }
    const std::string copied = TextOf(pasted);
    TwLFO again;
    if (!Paste(copied.data(), copied.size(), again) || TextOf(again) != copied) {
        std::abort();
    }
    return 0;
}
