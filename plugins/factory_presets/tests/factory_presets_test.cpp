// The factory presets shipped with every plug-in: each file reads through the presets reader,
// and every preset applies to its plug-in and sets the parameters it names.
#include "effect/adapter/deliverables.h"
#include "effect/adapter/tarvelwork_audio_effect_plugin.h"
#include "plugin/parameter_description.h"
#include "plugin/plugin.h"
#include "plugins/deliverable_effects.h"
#include "presets/preset_files.h"
#include "testing/hosts/test_home.h"
#include "testing/string_text.h"
#include "xml/document_file.h"
#include "xml/store_context.h"
#include "xml/xml_item.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <memory>
#include <string>

namespace {

struct Deliverable {
    const char* name;
    TwPluginInterfaceFunction function;
};

#define TW_FACTORY_DELIVERABLE(name, effect) {#name, &TwPluginInterface<effect>},
const Deliverable Deliverables[] = {TW_DELIVERABLE_EFFECTS(TW_FACTORY_DELIVERABLE)};
#undef TW_FACTORY_DELIVERABLE

const TwDeliverableInfo* FindRow(const char* name) {
    for (const TwDeliverableInfo& row : TwDeliverables) {
        if (row.name == std::string_view(name)) {
            return &row;
        }
    }
    return nullptr;
}

std::unique_ptr<TwTarvelworkAudioEffectPlugin> Create(const Deliverable& deliverable) {
    const TwDeliverableInfo* row = FindRow(deliverable.name);
    if (row == nullptr) {
        return nullptr;
    }
    TwAudioPlugin* plugin = row->generator
                                ? TwCreateGeneratorPluginInstance(*row, deliverable.function)
                                : TwCreateDeliverablePluginInstance(*row, deliverable.function);
    return std::unique_ptr<TwTarvelworkAudioEffectPlugin>(
        dynamic_cast<TwTarvelworkAudioEffectPlugin*>(plugin));
}

// The record's value as the settings store it (a number, or the index of an item).
double RecordValue(const TwParameterDescription& record) {
    switch (record.type) {
    case TwParameterTypeFloat:
        return record.floating.value;
    case TwParameterTypeInteger:
        return record.integer.value;
    case TwParameterTypeEnumeration:
        return record.enumeration.valueIndex;
    case TwParameterTypeSwitch:
        return record.switchValues.value;
    case TwParameterTypeGroup:
        return record.group.onOff != nullptr ? *record.group.onOff : 0;
    default:
        return 0;
    }
}

const TwParameterDescription* FindRecord(TwPluginDescription& description, const TwString& key) {
    for (int i = 0; i < description.recordCount; ++i) {
        if (description.records[i].key == key) {
            return &description.records[i];
        }
    }
    return nullptr;
}

// Every deliverable of the table has its row here, so every one of them has its file read below.
TEST(FactoryPresets, EveryDeliverableIsCovered) {
    EXPECT_EQ(std::size(Deliverables), std::size(TwDeliverables));
    for (const TwDeliverableInfo& row : TwDeliverables) {
        const bool listed = std::any_of(std::begin(Deliverables), std::end(Deliverables),
                                        [&](const Deliverable& deliverable) {
                                            return std::string_view(deliverable.name) == row.name;
                                        });
        EXPECT_TRUE(listed) << row.name;
    }
}

// Every shipped file reads as a presets document, and each preset applied to a fresh plug-in
// sets every parameter it names: numbers to their value, items by their name.
TEST(FactoryPresets, EveryShippedPresetApplies) {
    TwUseTemporaryTestHome();
    for (const Deliverable& deliverable : Deliverables) {
        SCOPED_TRACE(deliverable.name);
        const TwString path = TwString::FromChars(
            (std::string(TW_FACTORY_PRESETS_DIR) + "/" + deliverable.name + "presets.xml").c_str());
        TwXMLItem document;
        ASSERT_EQ(LoadPresetsFile(path, document), TwDocumentFileState::Loaded);
        TwList<TwXMLItem*> presets;
        CollectPresetItems(document, presets);
        // The tuner stores no settings: its file holds the one preset of its defaults.
        EXPECT_GE(presets.Count(), std::string_view(deliverable.name) == "TwTuner" ? 1 : 3);
        for (TwXMLItem* preset : presets) {
            SCOPED_TRACE(Utf8(preset->GetAttribute("name")));
            EXPECT_FALSE(preset->GetAttribute("name").IsEmpty());
            auto plugin = Create(deliverable);
            ASSERT_NE(plugin, nullptr);
            ASSERT_TRUE(plugin->LoadPresetSettings(*preset));
            TwPluginDescription& description = plugin->GetEffect()->GetDescription();
            for (int a = 0; a < preset->GetAttributeCount(); ++a) {
                const TwAttribute& attribute = preset->GetAttributeAt(a);
                const std::string name = Utf8(attribute.name);
                if (name.rfind("parameter", 0) != 0) {
                    continue;
                }
                std::string key = name.substr(9);
                const bool byName = key.size() > 4 && key.substr(key.size() - 4) == "Enum";
                if (byName) {
                    key.resize(key.size() - 4);
                }
                const TwParameterDescription* record =
                    FindRecord(description, TwString::FromChars(key.c_str()));
                ASSERT_NE(record, nullptr) << key;
                if (byName) {
                    ASSERT_EQ(record->type, TwParameterTypeEnumeration) << key;
                    EXPECT_EQ(record->enumeration.itemNames[record->enumeration.valueIndex],
                              Utf8(attribute.value))
                        << key;
                } else {
                    EXPECT_NEAR(RecordValue(*record), std::stod(Utf8(attribute.value)), 1e-6)
                        << key;
                }
            }
            // Curves and bands: the state stored after the load holds each of them with as many
            // points as the preset gave.
            TwXMLItem state("preset");
            TwStoreContext context(true, &state);
            plugin->StoreSettings(context);
            for (int i = 0; i < preset->GetSubItemCount(); ++i) {
                const TwXMLItem& part = *preset->GetSubItem(i);
                if (part.GetSubItemCount() == 0) {
                    continue; // an element the load itself added
                }
                const TwXMLItem* stored = state.FindSubItem(part.name);
                ASSERT_NE(stored, nullptr) << Utf8(part.name);
                EXPECT_EQ(stored->GetSubItemCount(), part.GetSubItemCount()) << Utf8(part.name);
                for (int k = 0; k < part.GetSubItemCount() && k < stored->GetSubItemCount(); ++k) {
                    EXPECT_NEAR(std::stod(Utf8(stored->GetSubItem(k)->GetAttribute("x", "0"))),
                                std::stod(Utf8(part.GetSubItem(k)->GetAttribute("x", "0"))), 1e-6);
                }
            }
        }
    }
}

} // namespace
