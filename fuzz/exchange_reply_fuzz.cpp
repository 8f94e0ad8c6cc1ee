// libFuzzer target: arbitrary bytes as the answer of the preset exchange's "receive" request,
// once as the body itself and once hexadecimal-encoded (so the XML and zlib paths are reached),
// then the merge of what was accepted into an empty presets document.
#include "presets/exchange/preset_exchange.h"
#include "xml/xml_item.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

void CheckNames(const TwXMLItem& item) {
    for (int i = 0; i < item.GetSubItemCount(); ++i) {
        const TwXMLItem& child = *item.GetSubItem(i);
        const TwAttribute* name = nullptr;
        if (TwString::Compare(child.name, "preset") == 0) {
            name = child.FindAttribute("name");
        } else if (TwString::Compare(child.name, "Directory") == 0) {
            name = child.FindAttribute("Name");
            CheckNames(child);
        } else {
            continue;
        }
        if (name == nullptr || name->value.IsEmpty() ||
            name->value.GetLength() > TwPresetNameMaxLength) {
            std::abort();
        }
    }
}

void Feed(const std::string& body) {
    TwXMLItem reply;
    if (TwReadExchangeReply(body, reply) != TwExchangeReplyState::Presets) {
        if (reply.GetSubItemCount() != 0 || reply.GetAttributeCount() != 0) {
            std::abort(); // only an accepted answer leaves anything
        }
        return;
    }
    CheckNames(reply);
    TwXMLItem local("presets");
    const int added = TwMergeReceivedPresets(local, reply, 1);
    if (added < 0 || TwMarkExchangedPresets(local, false, "0") != 0) {
        std::abort(); // every merged preset carries the index
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > 1 << 20) {
        return 0;
    }
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    Feed(bytes);
    static const char digits[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(size * 2);
    for (const char c : bytes) {
        hex += digits[static_cast<unsigned char>(c) >> 4];
        hex += digits[static_cast<unsigned char>(c) & 15];
    }
    Feed(hex);
    return 0;
}
