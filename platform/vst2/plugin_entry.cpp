// The VST 2.4 entry sequence of a plug-in library and the macro that exports its two entries.
#include "platform/vst2/plugin_entry.h"

#include "foundation/core/report.h"

AEffect* TwVst2PluginEntry(audioMasterCallback audioMaster,
                           TwVst2CreateEffectFunction create) noexcept {
    if (audioMaster == nullptr || create == nullptr)
        return nullptr;
    if (audioMaster(nullptr, audioMasterVersion, 0, 0, nullptr, 0.0f) == 0)
        return nullptr;
    return TwGuardEntry(
        "VSTPluginMain",
        [&]() -> AEffect* {
            TwVst2AudioEffect* object = create(audioMaster);
            return object != nullptr ? object->getAeffect() : nullptr;
        },
        static_cast<AEffect*>(nullptr));
}
