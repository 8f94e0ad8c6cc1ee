/*
 * Answers a host's questions about the registered classes and builds objects from them.
 * registerClass stores each class as two finished records, one with 8-bit and one with UTF-16
 * texts, so the getClassInfo calls only check the index and copy. createInstance searches the same
 * list by class ID and calls the stored create function. Indices follow the order of registration.
 * The object lives by its reference count: the last release deletes it, and the destructor then
 * tells the destroy hook.
 */
#include "platform/vst3/plugin_factory.h"

#include "foundation/core/report.h"
#include "platform/vst3/string128.h"

#include <cstring>

TwVst3PluginFactory::TwVst3PluginFactory(const char* vendor, const char* url, const char* email,
                                         Vst::int32 flags)
    : factoryInfo{} {
    // The copy cuts between whole UTF-8 characters and leaves room for the terminator, so vendor
    // holds at most 63 bytes of text.
    TwVst3CopyString(factoryInfo.vendor, vendor);
    TwVst3CopyString(factoryInfo.url, url);
    TwVst3CopyString(factoryInfo.email, email);
    // kUnicode is added whatever the caller passes: flags of 8 become 24, and 0 becomes 16.
    factoryInfo.flags = flags | Vst::PFactoryInfo::kUnicode;
}

// The hook runs before the members are destroyed, so it can still read the host context or the
// reference count. Parts of a derived class are already gone by then.
TwVst3PluginFactory::~TwVst3PluginFactory() {
    if (destroyHook != nullptr) {
        destroyHook(this);
    }
}

// The chain stops at the first match, so one query fills obj through one interface at most.
Vst::tresult TwVst3PluginFactory::queryInterface(const Vst::TUID iid, void** obj) {
    if (obj == nullptr) {
        return Vst::kInvalidArgument;
    }
    if (TwVst3TryInterface<Vst::IPluginFactory3>(this, iid, obj) ||
        TwVst3TryInterface<Vst::IPluginFactory2>(this, iid, obj) ||
        TwVst3TryInterface<Vst::IPluginFactory>(this, iid, obj) ||
        TwVst3TryInterface<Vst::FUnknown>(this, iid, obj)) {
        return Vst::kResultOk;
    }
    return TwVst3NoInterface(obj);
}

Vst::uint32 TwVst3PluginFactory::release() {
    // The count is kept in a local because the members no longer exist after the delete.
    const Vst::uint32 remaining = references.Decrement();
    if (remaining == 0) {
        delete this;
    }
    return remaining;
}

Vst::tresult TwVst3PluginFactory::getFactoryInfo(Vst::PFactoryInfo* info) {
    if (info == nullptr) {
        return Vst::kInvalidArgument;
    }
    *info = factoryInfo;
    return Vst::kResultOk;
}

Vst::tresult TwVst3PluginFactory::getClassInfo(Vst::int32 index, Vst::PClassInfo* info) {
    // A negative index must be refused before the cast below, which would turn -1 into a huge
    // position.
    if (info == nullptr || index < 0 || index >= countClasses()) {
        return Vst::kInvalidArgument;
    }
    // PClassInfo is the short form of record 2, so only the four shared fields are copied. Their
    // sizes are equal in both records, which lets each memcpy use the size of the target.
    const Vst::PClassInfo2& source = classes[static_cast<std::size_t>(index)].info2;
    std::memcpy(info->cid, source.cid, sizeof info->cid);
    info->cardinality = source.cardinality;
    std::memcpy(info->category, source.category, sizeof info->category);
    std::memcpy(info->name, source.name, sizeof info->name);
    return Vst::kResultOk;
}

Vst::tresult TwVst3PluginFactory::getClassInfo2(Vst::int32 index, Vst::PClassInfo2* info) {
    if (info == nullptr || index < 0 || index >= countClasses()) {
        return Vst::kInvalidArgument;
    }
    *info = classes[static_cast<std::size_t>(index)].info2;
    return Vst::kResultOk;
}

Vst::tresult TwVst3PluginFactory::getClassInfoUnicode(Vst::int32 index, Vst::PClassInfoW* info) {
    if (info == nullptr || index < 0 || index >= countClasses()) {
        return Vst::kInvalidArgument;
    }
    *info = classes[static_cast<std::size_t>(index)].infoW;
    return Vst::kResultOk;
}

Vst::tresult TwVst3PluginFactory::createInstance(Vst::FIDString cid, Vst::FIDString iid,
                                                 void** obj) {
    if (obj == nullptr) {
        return Vst::kInvalidArgument;
    }
    *obj = nullptr;
    // obj was cleared first, so the host finds null there on each failure from here on.
    if (cid == nullptr || iid == nullptr) {
        return Vst::kInvalidArgument;
    }
    for (const ClassEntry& entry : classes) {
        // With two classes under one ID, the one registered first is created, since the loop
        // returns at its match.
        if (!TwVst3SameUid(entry.info2.cid, cid)) {
            continue;
        }
        Vst::FUnknown* instance = nullptr;
        // The host expects result codes, so no exception from the create function may leave this
        // call. Both handlers end in kInternalError.
        try {
            instance = entry.create(entry.context);
        } catch (const TwException&) {
            instance = nullptr;
        } catch (...) {
            ReportSystemException("TwVst3PluginFactory::createInstance");
            instance = nullptr;
        }
        if (instance == nullptr) {
            return Vst::kInternalError;
        }
        // The creator's reference keeps the object alive during the query. On success the count
        // goes from 1 to 2 and back to 1, the host's own; on failure the release drops the last
        // reference.
        const Vst::tresult result = instance->queryInterface(iid, obj);
        instance->release();
        // Every failure code of the object becomes kNoInterface, and obj is cleared again in case
        // the object wrote to it.
        if (result != Vst::kResultOk) {
            *obj = nullptr;
            return Vst::kNoInterface;
        }
        return Vst::kResultOk;
    }
    return Vst::kNoInterface;
}

Vst::tresult TwVst3PluginFactory::setHostContext(Vst::FUnknown* context) {
    // Both pointers are taken from the same context, so a later call replaces the pair together.
    hostContext.Share(context);
    runLoop = TwVst3Query<Vst::Linux::IRunLoop>(context);
    return Vst::kResultTrue;
}

void TwVst3PluginFactory::registerClass(const Vst::PClassInfo& info, TwVst3CreateFunction create,
                                        void* context) {
    // Zeroed first, so classFlags is 0 and the texts that PClassInfo lacks are empty.
    Vst::PClassInfo2 info2{};
    std::memcpy(info2.cid, info.cid, sizeof info2.cid);
    info2.cardinality = info.cardinality;
    std::memcpy(info2.category, info.category, sizeof info2.category);
    std::memcpy(info2.name, info.name, sizeof info2.name);
    // The caller's fields may lack terminators: keep them terminated.
    info2.category[sizeof info2.category - 1] = 0;
    info2.name[sizeof info2.name - 1] = 0;
    registerClass(info2, create, context);
}

void TwVst3PluginFactory::registerClass(const Vst::PClassInfo2& info, TwVst3CreateFunction create,
                                        void* context) {
    // The entry copies the record, so info may go after the call. The context is kept as a bare
    // pointer and passed to create each time, so it must stay valid as long as instances can be
    // created.
    ClassEntry entry{info, {}, create, context};
    Vst::PClassInfo2& info2 = entry.info2;
    // Terminated before the widening below, which reads up to a zero. A name filling all 64 bytes
    // loses its last one.
    info2.category[sizeof info2.category - 1] = 0;
    info2.name[sizeof info2.name - 1] = 0;
    info2.subCategories[sizeof info2.subCategories - 1] = 0;
    info2.vendor[sizeof info2.vendor - 1] = 0;
    info2.version[sizeof info2.version - 1] = 0;
    info2.sdkVersion[sizeof info2.sdkVersion - 1] = 0;

    Vst::PClassInfoW& infoW = entry.infoW;
    std::memcpy(infoW.cid, info2.cid, sizeof infoW.cid);
    infoW.cardinality = info2.cardinality;
    std::memcpy(infoW.category, info2.category, sizeof infoW.category);
    // The widening cuts nothing: a UTF-8 sequence never gives more UTF-16 units than it has bytes,
    // so 63 bytes fit in 63 units. Category and subcategories stay 8-bit in both records and are
    // copied raw.
    TwVst3CopyString(infoW.name, info2.name);
    infoW.classFlags = info2.classFlags;
    std::memcpy(infoW.subCategories, info2.subCategories, sizeof infoW.subCategories);
    TwVst3CopyString(infoW.vendor, info2.vendor);
    TwVst3CopyString(infoW.version, info2.version);
    TwVst3CopyString(infoW.sdkVersion, info2.sdkVersion);
    classes.push_back(entry);
}
