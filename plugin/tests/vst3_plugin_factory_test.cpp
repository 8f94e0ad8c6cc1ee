// Tests of the process-wide VST 3 factory: one shared object, its class record, and instances
// made through it.
#include "plugin/tests/vst3_adapter_fakes.h"

#include "foundation/core/report.h"
#include "plugin/host_instances.h"
#include "plugin/vst3/vst3_plugin_factory.h"
#include "testing/bounded_wait.h"
#include "windows/module.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>

namespace {

constexpr std::uint32_t TestUniqueId = 0x516A3032; // "Qj02"

enum class PluginKind { Normal, Missing, Throwing };
PluginKind pluginKind = PluginKind::Normal;

TwAudioPlugin* CreateTestPlugin() {
    switch (pluginKind) {
    case PluginKind::Missing:
        return nullptr;
    case PluginKind::Throwing:
        throw std::runtime_error("broken plug-in");
    default:
        return new TwVst3TestPlugin();
    }
}

const TwDeliverableEntry testDeliverable{
    nullptr, nullptr, 0, &CreateTestPlugin,
    TwHostAdapterIdentity{"TwTestDeliverable", TestUniqueId, 8, "Fx|Tools"}};

int reports = 0;
void CountReport(const TwString&) {
    ++reports;
}

TEST(TwVst3PluginFactoryTest, OneFactoryWhileItLives) {
    ASSERT_EQ(TwGetExistingVst3PluginFactory(), nullptr);
    Vst::IPluginFactory* first = TwGetVst3PluginFactory(testDeliverable);
    Vst::IPluginFactory* second = TwGetVst3PluginFactory(testDeliverable);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first, second);
    EXPECT_EQ(TwGetExistingVst3PluginFactory()->getReferenceCount(), 2u);
    second->release();
    EXPECT_EQ(first->release(), 0u);
    // Finally released: forgotten, and the next call makes a new one.
    EXPECT_EQ(TwGetExistingVst3PluginFactory(), nullptr);
    Vst::IPluginFactory* third = TwGetVst3PluginFactory(testDeliverable);
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(TwGetExistingVst3PluginFactory()->getReferenceCount(), 1u);
    third->release();
    EXPECT_EQ(TwGetExistingVst3PluginFactory(), nullptr);
}

TEST(TwVst3PluginFactoryTest, FactoryAndClassRecords) {
    Vst::IPluginFactory* factory = TwGetVst3PluginFactory(testDeliverable);
    ASSERT_NE(factory, nullptr);
    Vst::PFactoryInfo info{};
    ASSERT_EQ(factory->getFactoryInfo(&info), Vst::kResultOk);
    EXPECT_STREQ(info.vendor, "Tarvelwork");
    EXPECT_STREQ(info.url, "");
    EXPECT_STREQ(info.email, "");
    EXPECT_EQ(info.flags, Vst::PFactoryInfo::kUnicode);

    ASSERT_EQ(factory->countClasses(), 1);
    Vst::PClassInfo classInfo{};
    ASSERT_EQ(factory->getClassInfo(0, &classInfo), Vst::kResultOk);
    // The words 'Tarv' 'elwo' and the unique ID twice, each big-endian.
    EXPECT_EQ(std::memcmp(classInfo.cid, "TarvelwoQj02Qj02", 16), 0);
    EXPECT_EQ(classInfo.cardinality, 0x7FFFFFFF);
    EXPECT_STREQ(classInfo.category, "Audio Module Class");
    EXPECT_STREQ(classInfo.name, "TwTestDeliverable");
    char text[33];
    TwVst3ClassId(TestUniqueId).ToString(text);
    EXPECT_STREQ(text, "54617276656C776F516A3032516A3032");

    Vst::IPluginFactory3* factory3 = nullptr;
    ASSERT_EQ(
        factory->queryInterface(Vst::IPluginFactory3::iid, reinterpret_cast<void**>(&factory3)),
        Vst::kResultOk);
    Vst::PClassInfoW wide{};
    ASSERT_EQ(factory3->getClassInfoUnicode(0, &wide), Vst::kResultOk);
    EXPECT_EQ(std::u16string(wide.name), u"TwTestDeliverable");
    // Hosts file the class by its sub-categories and show its version.
    EXPECT_STREQ(wide.subCategories, "Fx|Tools");
    EXPECT_EQ(std::u16string(wide.version), u"" TW_PROJECT_VERSION);
    EXPECT_EQ(std::u16string(wide.vendor), u"Tarvelwork");
    Vst::PClassInfo2 info2{};
    ASSERT_EQ(factory3->getClassInfo2(0, &info2), Vst::kResultOk);
    EXPECT_STREQ(info2.subCategories, "Fx|Tools");
    EXPECT_STREQ(info2.version, TW_PROJECT_VERSION);
    EXPECT_STREQ(info2.sdkVersion, Vst::kVstVersionString);
    factory3->release();
    factory->release();
}

TEST(TwVst3PluginFactoryTest, InstancesAreAdaptersAroundNewPlugins) {
    Vst::IPluginFactory* factory = TwGetVst3PluginFactory(testDeliverable);
    ASSERT_NE(factory, nullptr);
    const int before = TwGetHostInstanceCount(TwHostInterface::Vst3);
    const TwVst3Uid classId = TwVst3ClassId(TestUniqueId);

    Vst::IComponent* component = nullptr;
    ASSERT_EQ(factory->createInstance(classId, Vst::IComponent::iid,
                                      reinterpret_cast<void**>(&component)),
              Vst::kResultOk);
    ASSERT_NE(component, nullptr);
    EXPECT_EQ(component->initialize(nullptr), Vst::kResultOk);
    EXPECT_EQ(component->getBusCount(Vst::kAudio, Vst::kOutput), 1);
    Vst::IEditController* controller = nullptr;
    ASSERT_EQ(
        component->queryInterface(Vst::IEditController::iid, reinterpret_cast<void**>(&controller)),
        Vst::kResultOk);
    EXPECT_EQ(TwGetHostInstanceCount(TwHostInterface::Vst3), before + 1);
    controller->release();
    component->terminate();
    component->release();
    EXPECT_EQ(TwGetHostInstanceCount(TwHostInterface::Vst3), before);

    void* object = reinterpret_cast<void*>(1);
    const TwVst3Uid otherClass = TwVst3ClassId(0x41424344);
    EXPECT_EQ(factory->createInstance(otherClass, Vst::IComponent::iid, &object),
              Vst::kNoInterface);
    EXPECT_EQ(object, nullptr);

    // A plug-in that cannot be made gives no instance; a foreign exception is reported.
    const TwReportExceptionObserver previous = SetReportExceptionObserver(&CountReport);
    reports = 0;
    for (PluginKind kind : {PluginKind::Missing, PluginKind::Throwing}) {
        pluginKind = kind;
        object = reinterpret_cast<void*>(1);
        EXPECT_NE(factory->createInstance(classId, Vst::IComponent::iid, &object), Vst::kResultOk);
        EXPECT_EQ(object, nullptr);
    }
    pluginKind = PluginKind::Normal;
    SetReportExceptionObserver(previous);
    EXPECT_EQ(reports, 1);
    EXPECT_EQ(TwCreateVst3Plugin(nullptr), nullptr);
    factory->release();
}

// A module without resources or files of its own.
class QuietModule : public TwModule {
public:
    void Initialize() override {}
};
std::unique_ptr<TwModule> MakeQuietModule() {
    return std::make_unique<QuietModule>();
}

// An instance counts from its creation: a host that makes the next instance before it closes
// the last initialised one keeps the module for it.
TEST(TwVst3PluginFactoryTest, TheModuleLivesWhileAnyInstanceDoes) {
    TwSetModuleEntry(&MakeQuietModule, nullptr);
    Vst::IPluginFactory* factory = TwGetVst3PluginFactory(testDeliverable);
    ASSERT_NE(factory, nullptr);
    const TwVst3Uid classId = TwVst3ClassId(TestUniqueId);
    auto create = [&] {
        Vst::IComponent* component = nullptr;
        EXPECT_EQ(factory->createInstance(classId, Vst::IComponent::iid,
                                          reinterpret_cast<void**>(&component)),
                  Vst::kResultOk);
        return component;
    };
    Vst::IComponent* first = create();
    ASSERT_NE(first, nullptr);
    ASSERT_EQ(first->initialize(nullptr), Vst::kResultOk);
    TwModule* module = TwGetModule();
    ASSERT_NE(module, nullptr);

    Vst::IComponent* second = create();
    ASSERT_NE(second, nullptr);
    first->terminate();
    first->release();
    EXPECT_EQ(TwGetModule(), module);
    EXPECT_EQ(second->initialize(nullptr), Vst::kResultOk);
    second->terminate();
    second->release();
    EXPECT_EQ(TwGetModule(), nullptr);

    // One that is released without ever being initialised leaves no module behind either.
    Vst::IComponent* scanned = create();
    ASSERT_NE(scanned, nullptr);
    EXPECT_NE(TwGetModule(), nullptr);
    scanned->release();
    EXPECT_EQ(TwGetModule(), nullptr);
    factory->release();
    TwSetModuleEntry(nullptr, nullptr);
}

// Hosts may ask for the factory on one thread while another drops the last reference: a factory
// on its way out is never handed out again.
TEST(TwVst3PluginFactoryThreadTest, FactoryRequestsBesideTheFinalRelease) {
    constexpr int Rounds = 2000;
    auto cycle = [] {
        for (int i = 0; i < Rounds; ++i) {
            Vst::IPluginFactory* factory = TwGetVst3PluginFactory(testDeliverable);
            ASSERT_NE(factory, nullptr);
            EXPECT_EQ(factory->countClasses(), 1);
            factory->release();
        }
    };
    std::thread other(cycle);
    cycle();
    TwJoin(other);
    EXPECT_EQ(TwGetExistingVst3PluginFactory(), nullptr);
}

// The last instance closes on another thread while the factory makes a new one: the closing
// waits until the new instance is counted, so the module it would destroy stays.
TEST(TwVst3PluginFactoryThreadTest, TheLastInstanceClosingDuringACreation) {
    TwSetModuleEntry(&MakeQuietModule, nullptr);
    Vst::IPluginFactory* factory = TwGetVst3PluginFactory(testDeliverable);
    ASSERT_NE(factory, nullptr);
    static Vst::IComponent* closing = nullptr;
    static std::mutex mutex;
    static std::condition_variable closed;
    static bool closeDone = false;
    static std::thread closer;
    const TwVst3Uid classId = TwVst3ClassId(TestUniqueId);
    ASSERT_EQ(
        factory->createInstance(classId, Vst::IComponent::iid, reinterpret_cast<void**>(&closing)),
        Vst::kResultOk);
    TwModule* module = TwGetModule();
    ASSERT_NE(module, nullptr);
    closeDone = false;
    TwDeliverableEntry entry = testDeliverable;
    entry.createPlugin = []() -> TwAudioPlugin* {
        closer = std::thread([] {
            closing->release();
            const std::lock_guard<std::mutex> lock(mutex);
            closeDone = true;
            closed.notify_all();
        });
        // Long enough for an unhindered close to finish; a held-back one times out.
        std::unique_lock<std::mutex> lock(mutex);
        closed.wait_for(lock, std::chrono::milliseconds(100), [] { return closeDone; });
        return new TwVst3TestPlugin();
    };
    Vst::FUnknown* made = TwCreateVst3Plugin(&entry);
    TwJoin(closer);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(TwGetModule(), module);
    made->release();
    EXPECT_EQ(TwGetModule(), nullptr);
    factory->release();
    TwSetModuleEntry(nullptr, nullptr);
}

} // namespace
