// Presets files: compression of named presets, the flat preset order, reading and writing.
#include "presets/preset_files.h"

#include "streams/memory_stream.h"
#include "xml/xml_item.h"

// Element and attribute names of a presets document.
static constexpr const char* PresetElementName = "preset";
static constexpr const char* PresetNameAttribute = "name";
static constexpr const char* CompressedAttribute = "compressed";
static constexpr const char* ExchangeIndexAttribute = "ExchangeIndex";

// Replaces a plain preset by its compressed form: "name", "compressed" = "1" and the hexadecimal
// text of the deflated document holding the element as it was. "ExchangeIndex" stays on the
// element as well: the online exchange reads it there to tell sent and received presets from the
// user's own, which it would otherwise send again.
static void CompressPreset(TwXMLItem& preset, const TwString& presetName) {
    TwMemoryStream compressed;
    preset.SaveCompressed(compressed, "utf-8");
    const TwString hexText = compressed.ReadStreamAsHexText(true);
    const TwAttribute* exchangeIndex = preset.FindAttribute(ExchangeIndexAttribute);
    const bool hasExchangeIndex = exchangeIndex != nullptr;
    const TwString exchangeIndexValue = hasExchangeIndex ? exchangeIndex->value : TwString();
    preset.ClearContent();
    preset.SetAttribute(PresetNameAttribute, presetName);
    preset.SetAttribute(CompressedAttribute, "1");
    if (hasExchangeIndex) {
        preset.SetAttribute(ExchangeIndexAttribute, exchangeIndexValue);
    }
    preset.text = hexText;
}

int CompressPresets(TwXMLItem& root) {
    int converted = 0;
    TwXMLItemWalker walker;
    walker.Start(&root);
    for (TwXMLItem* item = walker.Next(); item != nullptr; item = walker.Next()) {
        if (TwString::Compare(item->name, PresetElementName) != 0) {
            continue;
        }
        const TwAttribute* presetName = item->FindAttribute(PresetNameAttribute);
        if (presetName == nullptr) {
            return 0;
        }
        if (item->FindAttribute(CompressedAttribute) != nullptr) {
            continue;
        }
        // Copied: the attribute goes with the element's old content.
        CompressPreset(*item, TwString(presetName->value));
        ++converted;
    }
    return converted;
}

void CollectPresetItems(const TwXMLItem& root, TwList<TwXMLItem*>& list) {
    root.CollectSubItems(PresetElementName, list);
}

TwDocumentFileState LoadPresetsFile(const TwString& path, TwXMLItem& document, TwString* failure) {
    return LoadDocumentFile(path, document, failure);
}

void SavePresetsFile(TwXMLItem& document, const TwString& path) {
    CompressPresets(document);
    SaveDocumentFile(document, path);
}
