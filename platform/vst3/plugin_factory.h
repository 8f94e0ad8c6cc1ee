// The standard plug-in factory: factory information, registered classes (widened to the class
// records 2 and W), instance creation and the host context.
#pragma once

#include "platform/vst3/plugin_interfaces.h"
#include "platform/vst3/view_interfaces.h"

#include <vector>

// Makes a new object of a class (reference count 1, the creator's reference) or null.
using TwVst3CreateFunction = Vst::FUnknown* (*)(void* context);

// IPluginFactory, 2 and 3 with the standard answers. Hosts call it from their GUI thread.
class TwVst3PluginFactory : public Vst::IPluginFactory3 {
public:
    // Texts are cut to their fields; the flags always include kUnicode.
    TwVst3PluginFactory(const char* vendor, const char* url, const char* email,
                        Vst::int32 flags = Vst::PFactoryInfo::kUnicode);
    TwVst3PluginFactory(const TwVst3PluginFactory&) = delete;
    TwVst3PluginFactory& operator=(const TwVst3PluginFactory&) = delete;
    // Runs the destroy hook first (so a process-wide pointer can forget the factory).
    virtual ~TwVst3PluginFactory();

    // FUnknown: IPluginFactory, 2, 3 and FUnknown.
    Vst::tresult queryInterface(const Vst::TUID iid, void** obj) override;
    Vst::uint32 addRef() override { return references.Increment(); }
    Vst::uint32 release() override;

    // kInvalidArgument for null, else the copy and kResultOk.
    Vst::tresult getFactoryInfo(Vst::PFactoryInfo* info) override;
    Vst::int32 countClasses() override { return static_cast<Vst::int32>(classes.size()); }
    // kInvalidArgument out of range or for null, else the copy and kResultOk.
    Vst::tresult getClassInfo(Vst::int32 index, Vst::PClassInfo* info) override;
    Vst::tresult getClassInfo2(Vst::int32 index, Vst::PClassInfo2* info) override;
    Vst::tresult getClassInfoUnicode(Vst::int32 index, Vst::PClassInfoW* info) override;
    // Finds the class by its 16 bytes, creates it, asks it for iid and drops the creator's
    // reference: kResultOk with *obj set; kNoInterface with *obj = null when no class matches or
    // the object lacks the interface; kInternalError when creation failed or threw (an exception
    // other than TwException is reported as "SYSTEM EXCEPTION! {0}").
    Vst::tresult createInstance(Vst::FIDString cid, Vst::FIDString iid, void** obj) override;
    // Keeps the context and its IRunLoop when it has one; kResultTrue.
    Vst::tresult setHostContext(Vst::FUnknown* context) override;

    // Registers a class; the record 2 gets empty subcategories, vendor, version and sdkVersion.
    void registerClass(const Vst::PClassInfo& info, TwVst3CreateFunction create,
                       void* context = nullptr);
    void registerClass(const Vst::PClassInfo2& info, TwVst3CreateFunction create,
                       void* context = nullptr);

    Vst::FUnknown* getHostContext() const noexcept { return hostContext.Get(); }
    Vst::Linux::IRunLoop* getRunLoop() const noexcept { return runLoop.Get(); }
    Vst::uint32 getReferenceCount() const noexcept { return references.Get(); }

    using DestroyHook = void (*)(TwVst3PluginFactory* factory);
    void setDestroyHook(DestroyHook hook) noexcept { destroyHook = hook; }

private:
    struct ClassEntry {
        Vst::PClassInfo2 info2;
        Vst::PClassInfoW infoW;
        TwVst3CreateFunction create;
        void* context;
    };

    TwVst3ReferenceCount references;
    Vst::PFactoryInfo factoryInfo;
    std::vector<ClassEntry> classes;
    TwVst3Ptr<Vst::FUnknown> hostContext;
    TwVst3Ptr<Vst::Linux::IRunLoop> runLoop;
    DestroyHook destroyHook = nullptr;
};
