// Tests of the standard plug-in factory: records, instance creation and the host context.
#include "platform/vst3/plugin_factory.h"

#include "foundation/core/report.h"
#include "foundation/string/string.h"
#include "platform/vst3/controller_interfaces.h"
#include "platform/vst3/string128.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// The id under which the tests register a class and later ask for it.
constexpr TwVst3Uid kClassId{0x54617276, 0x656C776F, 0x516A3032, 0x516A3032};

// Raised by the constructor of Mapping and lowered by its destructor, so 0 proves that a release
// really destroyed the object. The tests count on it being 0 between them.
int liveObjects = 0;

// A created class: offers IMidiMapping only.
class Mapping : public TwVst3Implements<Vst::IMidiMapping> {
public:
    Mapping() { ++liveObjects; }
    ~Mapping() override { --liveObjects; }
    Vst::tresult getMidiControllerAssignment(Vst::int32, Vst::int16, Vst::CtrlNumber,
                                             Vst::ParamID& id) override {
        id = 1;
        return Vst::kResultTrue;
    }
};

// The context is optional: when given, it points to an int that counts the creations. The new
// object's first reference passes to the caller.
Vst::FUnknown* CreateMapping(void* context) {
    if (context != nullptr) {
        ++*static_cast<int*>(context);
    }
    return static_cast<Vst::IMidiMapping*>(new Mapping);
}

Vst::FUnknown* CreateNothing(void*) {
    return nullptr;
}

// Throws an int, so a handler for std::exception alone would not catch it.
Vst::FUnknown* CreateThrowing(void*) {
    throw 42;
}

// Starts from a zeroed record, so fields not set here are empty. The id is copied as bytes,
// because the record holds a plain array.
Vst::PClassInfo MakeClassInfo(const TwVst3Uid& cid, const char* name) {
    Vst::PClassInfo info{};
    cid.CopyTo(info.cid);
    info.cardinality = Vst::PClassInfo::kManyInstances;
    TwVst3CopyString(info.category, Vst::kVstAudioEffectClass);
    TwVst3CopyString(info.name, name);
    return info;
}

// A run loop that does nothing. The test needs just its identity and its reference count.
class RunLoop : public TwVst3Implements<Vst::Linux::IRunLoop> {
public:
    Vst::tresult registerEventHandler(Vst::Linux::IEventHandler*, int) override {
        return Vst::kNotImplemented;
    }
    Vst::tresult unregisterEventHandler(Vst::Linux::IEventHandler*) override {
        return Vst::kNotImplemented;
    }
    Vst::tresult registerTimer(Vst::Linux::ITimerHandler*, Vst::uint64) override {
        return Vst::kNotImplemented;
    }
    Vst::tresult unregisterTimer(Vst::Linux::ITimerHandler*) override {
        return Vst::kNotImplemented;
    }
};

TEST(TwVst3PluginFactoryTest, FactoryAndClassRecords) {
    auto* factory =
        new TwVst3PluginFactory("Tarvelwork", "https://example.invalid", "mail@example.invalid", 0);
    factory->registerClass(MakeClassInfo(kClassId, "TwEqualizer"), CreateMapping);

    Vst::PFactoryInfo info;
    ASSERT_EQ(factory->getFactoryInfo(&info), Vst::kResultOk);
    EXPECT_STREQ(info.vendor, "Tarvelwork");
    EXPECT_STREQ(info.email, "mail@example.invalid");
    // The flag is reported although 0 was passed as the last constructor argument.
    EXPECT_EQ(info.flags, Vst::PFactoryInfo::kUnicode);
    EXPECT_EQ(factory->getFactoryInfo(nullptr), Vst::kInvalidArgument);

    EXPECT_EQ(factory->countClasses(), 1);
    Vst::PClassInfo info1;
    ASSERT_EQ(factory->getClassInfo(0, &info1), Vst::kResultOk);
    EXPECT_TRUE(kClassId.Matches(info1.cid));
    // The number behind kManyInstances, written out, as is the category text below, so that a
    // changed constant is noticed.
    EXPECT_EQ(info1.cardinality, 0x7FFFFFFF);
    EXPECT_STREQ(info1.category, "Audio Module Class");
    EXPECT_STREQ(info1.name, "TwEqualizer");

    // Widened records: empty subcategories, vendor, version and sdkVersion; UTF-16 copies.
    Vst::PClassInfo2 info2;
    // The class was registered with the short record, so the fields that exist only in the longer
    // ones have to come back empty and not undefined.
    ASSERT_EQ(factory->getClassInfo2(0, &info2), Vst::kResultOk);
    EXPECT_STREQ(info2.name, "TwEqualizer");
    EXPECT_STREQ(info2.subCategories, "");
    EXPECT_STREQ(info2.sdkVersion, "");
    Vst::PClassInfoW infoW;
    ASSERT_EQ(factory->getClassInfoUnicode(0, &infoW), Vst::kResultOk);
    EXPECT_EQ(std::u16string(infoW.name), u"TwEqualizer");
    // In this record the version is UTF-16, so its first unit is checked for the terminator. The
    // category stays 8-bit text and can be compared as such.
    EXPECT_EQ(infoW.sdkVersion[0], 0);
    EXPECT_STREQ(infoW.category, "Audio Module Class");

    // The neighbours of the single valid index 0, tried on all three record types.
    for (Vst::int32 index : {-1, 1}) {
        EXPECT_EQ(factory->getClassInfo(index, &info1), Vst::kInvalidArgument);
        EXPECT_EQ(factory->getClassInfo2(index, &info2), Vst::kInvalidArgument);
        EXPECT_EQ(factory->getClassInfoUnicode(index, &infoW), Vst::kInvalidArgument);
    }
    factory->release();
}

TEST(TwVst3PluginFactoryTest, CreateInstanceHandsOverOneReference) {
    auto* factory = new TwVst3PluginFactory("V", "", "");
    int created = 0;
    // The creator receives the address of created on each call, so the variable has to live as
    // long as the factory can create objects.
    factory->registerClass(MakeClassInfo(kClassId, "A"), CreateMapping, &created);

    // Not a usable address, just something other than null. In the failing calls below it shows
    // that the factory itself writes null.
    void* object = reinterpret_cast<void*>(1);
    ASSERT_EQ(factory->createInstance(kClassId, Vst::IMidiMapping::iid, &object), Vst::kResultOk);
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(created, 1);
    // The void pointer holds an IMidiMapping, so it must be cast back to exactly that type before
    // going on to Mapping.
    auto* mapping = static_cast<Vst::IMidiMapping*>(object);
    // Creating the object and querying it for the interface must leave a single reference, which
    // now belongs to the caller.
    EXPECT_EQ(static_cast<Mapping*>(mapping)->GetReferenceCount(), 1u);
    mapping->release();
    EXPECT_EQ(liveObjects, 0);

    // A missing interface: null, and the new object is gone again.
    object = reinterpret_cast<void*>(1);
    // The class is known, so the object is created before the interface turns out to be missing.
    // The factory then has to release it, or liveObjects would stay at 1.
    EXPECT_EQ(factory->createInstance(kClassId, Vst::IComponent::iid, &object), Vst::kNoInterface);
    EXPECT_EQ(object, nullptr);
    EXPECT_EQ(liveObjects, 0);

    // An unknown class creates nothing.
    constexpr TwVst3Uid other{1, 2, 3, 4};
    object = reinterpret_cast<void*>(1);
    EXPECT_EQ(factory->createInstance(other, Vst::IMidiMapping::iid, &object), Vst::kNoInterface);
    EXPECT_EQ(object, nullptr);
    // Two creations: the successful one and the one with the missing interface. The unknown id
    // never reached the creator.
    EXPECT_EQ(created, 2);
    EXPECT_EQ(factory->createInstance(kClassId, Vst::IMidiMapping::iid, nullptr),
              Vst::kInvalidArgument);
    factory->release();
}

// Global because the observer below is a lambda without captures.
int reports = 0;

TEST(TwVst3PluginFactoryTest, FailedCreationIsReported) {
    auto* factory = new TwVst3PluginFactory("V", "", "");
    constexpr TwVst3Uid throwingId{5, 6, 7, 8};
    factory->registerClass(MakeClassInfo(kClassId, "Null"), CreateNothing);
    factory->registerClass(MakeClassInfo(throwingId, "Throwing"), CreateThrowing);
    void* object = reinterpret_cast<void*>(1);
    // A creator that returns null is an internal error, different from the kNoInterface of an
    // unknown class.
    EXPECT_EQ(factory->createInstance(kClassId, Vst::FUnknown::iid, &object), Vst::kInternalError);
    EXPECT_EQ(object, nullptr);
    // The observer is shared state outside this test, so the previous one is kept and put back. It
    // is set after the first failure, so the count covers just the throwing creator.
    const TwReportExceptionObserver previous =
        SetReportExceptionObserver([](const TwString&) { ++reports; });
    // The exception must end inside the factory: the caller gets a result code and the observer
    // one report.
    EXPECT_EQ(factory->createInstance(throwingId, Vst::FUnknown::iid, &object),
              Vst::kInternalError);
    SetReportExceptionObserver(previous);
    EXPECT_EQ(object, nullptr);
    EXPECT_EQ(reports, 1);
    factory->release();
}

// Set by the destroy hook, which captures nothing and so needs a global to write to.
TwVst3PluginFactory* destroyedFactory = nullptr;

TEST(TwVst3PluginFactoryTest, InterfacesHostContextAndDestroyHook) {
    auto* factory = new TwVst3PluginFactory("V", "", "");
    for (const TwVst3Uid* iid : {&Vst::FUnknown::iid, &Vst::IPluginFactory::iid,
                                 &Vst::IPluginFactory2::iid, &Vst::IPluginFactory3::iid}) {
        void* found = nullptr;
        EXPECT_EQ(factory->queryInterface(*iid, &found), Vst::kResultOk);
        // The factory interfaces extend one another, so one pointer serves all four ids.
        EXPECT_EQ(found, static_cast<Vst::IPluginFactory3*>(factory));
        // Gives back the reference added by the query. Without it the counts checked further down
        // would be too high.
        factory->release();
    }
    void* found = reinterpret_cast<void*>(1);
    EXPECT_EQ(factory->queryInterface(Vst::IComponent::iid, &found), Vst::kNoInterface);
    EXPECT_EQ(found, nullptr);

    auto* runLoop = new RunLoop;
    // The context is passed as FUnknown; the factory finds the run loop by querying it. It holds a
    // reference for each of the two roles.
    EXPECT_EQ(factory->setHostContext(static_cast<Vst::Linux::IRunLoop*>(runLoop)),
              Vst::kResultTrue);
    EXPECT_EQ(factory->getRunLoop(), runLoop);
    EXPECT_EQ(runLoop->GetReferenceCount(), 3u); // ours, the context's and the run loop's

    factory->setDestroyHook([](TwVst3PluginFactory* gone) { destroyedFactory = gone; });
    EXPECT_EQ(factory->addRef(), 2u);
    EXPECT_EQ(factory->release(), 1u);
    // One reference is left after the first release, so the hook must not have run yet.
    EXPECT_EQ(destroyedFactory, nullptr);
    EXPECT_EQ(factory->release(), 0u);
    // Compares the address only. The factory is gone by now and must not be used.
    EXPECT_EQ(destroyedFactory, factory);
    // Destroying the factory gave back both of its references, 3 to 1.
    EXPECT_EQ(runLoop->GetReferenceCount(), 1u);
    runLoop->release();
}

} // namespace
