// The active preset list: reading "presets.active", loading its current entry into the live
// settings, and the "ActivePreset" element of the state document.
#include "effect/adapter/active_presets.h"

#include "effect/adapter/audio_effect_plugin_adapter.h"
#include "effect/adapter/state_document.h"
#include "foundation/core/exception.h"
#include "foundation/core/report.h"
#include "streams/hexa_stream.h"
#include "streams/memory_stream.h"
#include "streams/path.h"
#include "xml/store_context.h"
#include "xml/xml_item.h"

#include <string>

// Turns stored preset text into live settings. Entries read from the list file keep their state as
// undecoded text; only loading an entry decodes it into an XML item, which StoreSettings then
// reads. The current index and the edited flag tie the steps together: loading uses and resets
// them, and the state document carries them between sessions. Reading the list applies an entry
// only when no default settings were found, so otherwise a restored index keeps pointing into the
// new list.
bool TwDecodeActivePresetState(const TwString& text, TwXMLItem& item) {
    // The text is ASCII hexadecimal; blanks and line breaks of a hand-edited file are skipped.
    std::string digits;
    digits.reserve(static_cast<std::size_t>(text.GetLength()));
    for (int i = 0; i < text.GetLength(); ++i) {
        const char16_t unit = text.GetAt(i);
        if (unit <= 0x20) {
            continue;
        }
        // Checked before the narrowing below, which could otherwise turn a foreign character into
        // a digit: U+0141 cut to eight bits is 0x41, the letter A. ASCII characters that are not
        // hexadecimal digits pass here and are left to the decoder.
        if (unit > 0x7F) {
            throw TwException("TwDecodeActivePresetState",
                              "Invalid character to be converted to a number.", 0);
        }
        digits.push_back(static_cast<char>(unit));
    }
    TwMemoryStream hexText;
    hexText.Write(digits.data(), static_cast<std::int32_t>(digits.size()));
    // Writing left the position at the end, so the stream is rewound before decoding; the same
    // holds for the decoded bytes below.
    hexText.Seek(0, TwStream::FromStart);
    TwMemoryStream bytes;
    {
        TwHexaStream decoder(hexText);
        char block[1024];
        for (;;) {
            const std::int32_t read = decoder.Read(block, sizeof block);
            if (read <= 0) {
                break;
            }
            // Writes only the count just read, as the last block is usually shorter than the
            // buffer.
            bytes.Write(block, read);
        }
    }
    bytes.Seek(0, TwStream::FromStart);
    // Parsing goes into a local item, so an exception or a missing element leaves the caller's
    // item untouched.
    TwXMLItem parsed;
    parsed.LoadCompressedOrPlain(bytes);
    if (parsed.GetName().IsEmpty()) {
        return false;
    }
    item.Assign(parsed);
    return true;
}

int TwReadActivePresetsFile(const TwString& path, TwList<TwActivePreset>& list) {
    list.Clear();
    if (path.IsEmpty() || !PathExists(path)) {
        return 0;
    }
    TwXMLItem document;
    document.LoadFromFile(path);
    TwXMLItemIterator presets(&document, "preset");
    // Entries without a name or with a repeated one are kept too, because presets are addressed by
    // position, not by name.
    while (TwXMLItem* preset = presets.Next()) {
        TwActivePreset entry;
        entry.name = preset->GetAttribute("Name");
        entry.state = preset->GetText();
        list.Append(std::move(entry));
    }
    return list.Count();
}

void TwAudioEffectPluginToAudioPluginAdapter::LoadActivePresetList(bool defaultSettingsFound) {
    TwGuardEntry("TwAudioEffectPluginToAudioPluginAdapter::ReadActivePresets", [&] {
        if (!features.activePresets) {
            return;
        }
        // Read into a local list: if a broken file throws, the move is skipped and the adapter
        // keeps its previous entries.
        TwList<TwActivePreset> read;
        TwReadActivePresetsFile(TwGetStateEditorSeam().GetActivePresetsPath(*this), read);
        activePresets = std::move(read);
        if (!defaultSettingsFound) {
            activePresetEdited = false;
            // Must precede LoadActivePreset, which takes the entry to load from this index.
            currentActivePreset = 0;
            LoadActivePreset();
        }
        if (editor) {
            TwStateEditorSeam& seam = TwGetStateEditorSeam();
            seam.RefreshActivePresetDisplay(*this);
            seam.RefreshABCDDisplay(*this);
        }
    });
}

void TwAudioEffectPluginToAudioPluginAdapter::LoadActivePreset() {
    TwGuardEntry("LoadActivePreset", [&] {
        // An index outside the list (a document from a plug-in with a longer list) loads nothing.
        if (activePresets.Count() == 0 || currentActivePreset < 0 ||
            currentActivePreset >= activePresets.Count()) {
            return;
        }
        // Remembered because reading settings can change the member, as StoreActivePresets does;
        // it is put back after the load, along with a cleared edited flag.
        const int index = currentActivePreset;
        TwXMLItem item;
        // The whole text is decoded and parsed before the live settings change.
        if (!TwDecodeActivePresetState(activePresets[index].state, item)) {
            return;
        }
        TwStoreContext context(false, &item);
        StoreSettings(context);
        if (features.midiHandling) {
            AssignMultiParameterControllers();
        }
        currentActivePreset = index;
        activePresetEdited = false;
        if (editor) {
            TwGetStateEditorSeam().RefreshActivePresetDisplay(*this);
        }
    });
}

void TwAudioEffectPluginToAudioPluginAdapter::StoreActivePresets(TwStoreContext& context) {
    TwGuardEntry("TwAudioEffectPluginToAudioPluginAdapter::StoreActivePresets", [&] {
        if (context.item == nullptr) {
            return;
        }
        TwXMLItem& root = *context.item;
        if (context.storing) {
            // An existing element is reused, so default values must remove their attributes or
            // stale ones would survive. Unedited entry 3 leaves just CurrentActivePreset="3";
            // unedited entry 0 leaves neither attribute.
            TwXMLItem* element = root.GetOrAddSubItem("ActivePreset");
            if (activePresetEdited) {
                element->SetAttributeInt("Edit", 1);
            } else {
                element->RemoveAttribute("Edit");
            }
            if (currentActivePreset != 0) {
                element->SetAttributeInt("CurrentActivePreset", currentActivePreset);
            } else {
                element->RemoveAttribute("CurrentActivePreset");
            }
            return;
        }
        const TwXMLItem* element = root.FindSubItem("ActivePreset");
        if (element == nullptr) {
            // Without the element the settings count as edited and the current index stays as it
            // was, whereas an element lacking "Edit" means unedited.
            activePresetEdited = true;
            return;
        }
        std::int64_t number = 0;
        const TwAttribute* edit = element->FindAttribute("Edit");
        activePresetEdited =
            edit != nullptr && TwParseStateInteger(edit->value, number) && number != 0;
        // A negative or unreadable index is foreign: the first entry is current.
        const TwAttribute* current = element->FindAttribute("CurrentActivePreset");
        // The range test keeps the cast from overflowing, but the list length is not checked here:
        // 7 with four entries is stored as 7, and LoadActivePreset then loads nothing.
        currentActivePreset = current != nullptr && TwParseStateInteger(current->value, number) &&
                                      number >= 0 && number <= INT32_MAX
                                  ? static_cast<int>(number)
                                  : 0;
    });
}
