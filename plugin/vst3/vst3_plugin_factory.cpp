// The process-wide VST 3 factory and the create function of its one class.
#include "plugin/vst3/vst3_plugin_factory.h"

#include "foundation/core/report.h"
#include "foundation/sync/lock.h"
#include "platform/vst3/string128.h"
#include "plugin/audio_plugin.h"
#include "plugin/vst3/audio_plugin_vst3_adapter.h"
#include "windows/module.h"

#include <cstring>
#include <memory>
#include <mutex>

namespace {

// Constant-initialised: no static constructor runs for them.
std::mutex factoryMutex;
TwVst3PluginFactory* liveFactory = nullptr;

void ForgetFactory(TwVst3PluginFactory* factory) {
    const std::lock_guard<std::mutex> guard(factoryMutex);
    if (liveFactory == factory) {
        liveFactory = nullptr;
    }
}

} // namespace

Vst::FUnknown* TwCreateVst3Plugin(void* context) noexcept {
    return TwGuardEntry(
        "VST3 Plugin main",
        [&]() -> Vst::FUnknown* {
            const auto* deliverable = static_cast<const TwDeliverableEntry*>(context);
            if (deliverable == nullptr || deliverable->createPlugin == nullptr) {
                return nullptr;
            }
            // Held until the adapter has counted itself: the last instance closing on another
            // thread meanwhile would otherwise destroy the module under the new plug-in.
            TwLocker moduleLocker(TwGetModuleCreationLock());
            TwCreateModuleOnce();
            std::unique_ptr<TwAudioPlugin> plugin(deliverable->createPlugin());
            if (plugin == nullptr) {
                return nullptr;
            }
            auto* adapter =
                new TwAudioPluginVST3Adapter(std::move(plugin), deliverable->identity.busSlotCount);
            return static_cast<Vst::IComponent*>(adapter);
        },
        static_cast<Vst::FUnknown*>(nullptr));
}

Vst::IPluginFactory* TwGetVst3PluginFactory(const TwDeliverableEntry& deliverable) noexcept {
    return TwGuardEntry(
        "GetPluginFactory",
        [&]() -> Vst::IPluginFactory* {
            const std::lock_guard<std::mutex> guard(factoryMutex);
            if (liveFactory != nullptr) {
                // A count that was 0 belongs to a factory whose final release is under way on
                // another thread (its destructor waits for this lock to forget it): that one is
                // left to its end and a new factory is made.
                if (liveFactory->addRef() > 1) {
                    return liveFactory;
                }
                liveFactory = nullptr;
            }
            auto factory = std::make_unique<TwVst3PluginFactory>(
                TwVst3FactoryVendor, TwVst3FactoryURL, TwVst3FactoryEmail,
                Vst::PFactoryInfo::kUnicode);
            const TwHostAdapterIdentity& identity = deliverable.identity;
            Vst::PClassInfo2 info;
            std::memset(&info, 0, sizeof info);
            TwVst3ClassId(identity.uniqueId).CopyTo(info.cid);
            info.cardinality = Vst::PClassInfo::kManyInstances;
            TwVst3CopyString(info.category, Vst::kVstAudioEffectClass);
            TwVst3CopyString(info.name, identity.name != nullptr ? identity.name : "");
            TwVst3CopyString(info.subCategories,
                             identity.subCategories != nullptr ? identity.subCategories : "Fx");
            TwVst3CopyString(info.vendor, TwVst3FactoryVendor);
            TwVst3CopyString(info.version, TwVst3ClassVersion);
            TwVst3CopyString(info.sdkVersion, Vst::kVstVersionString);
            factory->registerClass(info, &TwCreateVst3Plugin,
                                   const_cast<TwDeliverableEntry*>(&deliverable));
            factory->setDestroyHook(&ForgetFactory);
            liveFactory = factory.release();
            return liveFactory;
        },
        static_cast<Vst::IPluginFactory*>(nullptr));
}

TwVst3PluginFactory* TwGetExistingVst3PluginFactory() noexcept {
    const std::lock_guard<std::mutex> guard(factoryMutex);
    return liveFactory;
}
