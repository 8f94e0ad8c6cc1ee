// Tests that the bases combine into a single-component effect (component, processor, controller
// and MIDI mapping in one object) with one reference count, as the plug-in adapter builds it.
#include "platform/vst3/component.h"
#include "platform/vst3/edit_controller.h"

#include <gtest/gtest.h>

namespace {

int liveInstances = 0;

class SingleComponent : public TwVst3AudioEffect,
                        public TwVst3EditControllerEx1,
                        public Vst::IMidiMapping {
public:
    SingleComponent() { ++liveInstances; }
    ~SingleComponent() override { --liveInstances; }

    // One count and one interface table for every sub-object; IUnitInfo is not offered.
    Vst::tresult queryInterface(const Vst::TUID iid, void** obj) override {
        if (obj == nullptr) {
            return Vst::kInvalidArgument;
        }
        if (TwVst3TryInterface<Vst::IEditController>(this, iid, obj) ||
            TwVst3TryInterface<Vst::IMidiMapping>(this, iid, obj)) {
            return Vst::kResultOk;
        }
        return TwVst3AudioEffect::queryInterface(iid, obj);
    }
    Vst::uint32 addRef() override { return TwVst3AudioEffect::addRef(); }
    Vst::uint32 release() override { return TwVst3AudioEffect::release(); }

    // Reached through the component, the controller and both component bases alike.
    Vst::tresult initialize(Vst::FUnknown* context) override {
        if (TwVst3AudioEffect::initialize(context) != Vst::kResultOk) {
            return Vst::kResultFalse;
        }
        TwVst3EditControllerEx1::initialize(context);
        addAudioInput(u"Stereo In", Vst::SpeakerArr::kStereo);
        addAudioOutput(u"Stereo Out", Vst::SpeakerArr::kStereo);
        parameters.addParameter(u"Gain", u"", 0, 0.5, Vst::ParameterInfo::kCanAutomate, 0);
        ++initializeCount;
        return Vst::kResultOk;
    }
    // Undoes everything initialize built: buses, parameters, contexts.
    Vst::tresult terminate() override {
        TwVst3EditControllerEx1::terminate();
        return TwVst3AudioEffect::terminate();
    }
    // setState / getState of IComponent and IEditController share one overrider.
    Vst::tresult setState(Vst::IBStream*) override { return Vst::kResultOk; }
    Vst::tresult getState(Vst::IBStream*) override { return Vst::kResultOk; }

    Vst::tresult getMidiControllerAssignment(Vst::int32, Vst::int16, Vst::CtrlNumber number,
                                             Vst::ParamID& id) override {
        if (number >= Vst::kCountCtrlNumber) {
            return Vst::kResultFalse;
        }
        id = 10000 + static_cast<Vst::ParamID>(number);
        return Vst::kResultTrue;
    }

    int initializeCount = 0;
};

TEST(TwVst3SingleComponentTest, OneCountOverAllInterfaces) {
    auto* instance = new SingleComponent;
    Vst::IComponent* component = instance;
    for (const TwVst3Uid* iid :
         {&Vst::IComponent::iid, &Vst::IAudioProcessor::iid, &Vst::IEditController::iid,
          &Vst::IMidiMapping::iid, &Vst::IConnectionPoint::iid, &Vst::IPluginBase::iid,
          &Vst::FUnknown::iid}) {
        void* found = nullptr;
        ASSERT_EQ(component->queryInterface(*iid, &found), Vst::kResultOk);
        EXPECT_EQ(instance->TwVst3AudioEffect::getReferenceCount(), 2u);
        // Releasing through the handed-out sub-object reaches the shared count.
        static_cast<Vst::FUnknown*>(found)->release();
        EXPECT_EQ(instance->TwVst3AudioEffect::getReferenceCount(), 1u);
    }
    void* found = reinterpret_cast<void*>(1);
    EXPECT_EQ(component->queryInterface(Vst::IUnitInfo::iid, &found), Vst::kNoInterface);
    EXPECT_EQ(found, nullptr);

    // The host finds the controller on the component.
    Vst::IEditController* controller = nullptr;
    ASSERT_EQ(
        component->queryInterface(Vst::IEditController::iid, reinterpret_cast<void**>(&controller)),
        Vst::kResultOk);
    EXPECT_EQ(controller, static_cast<Vst::IEditController*>(instance));
    controller->release();

    Vst::ParamID id = 0;
    Vst::IMidiMapping* mapping = instance;
    EXPECT_EQ(mapping->getMidiControllerAssignment(0, 0, Vst::kPitchBend, id), Vst::kResultTrue);
    EXPECT_EQ(id, 10129u);
    EXPECT_EQ(mapping->getMidiControllerAssignment(0, 0, Vst::kCtrlProgramChange, id),
              Vst::kResultFalse);

    component->release();
    EXPECT_EQ(liveInstances, 0);
}

TEST(TwVst3SingleComponentTest, TerminateInitializeCyclesRebuildWithoutDuplicates) {
    auto* instance = new SingleComponent;
    Vst::IComponent* component = instance;
    Vst::IEditController* controller = instance;
    for (int round = 0; round < 5; ++round) {
        ASSERT_EQ(component->initialize(nullptr), Vst::kResultOk) << round;
        EXPECT_EQ(controller->getParameterCount(), 1);
        EXPECT_EQ(component->getBusCount(Vst::kAudio, Vst::kInput), 1);
        // A second initialize without terminate is refused and builds nothing.
        EXPECT_EQ(controller->initialize(nullptr), Vst::kResultFalse);
        EXPECT_EQ(controller->getParameterCount(), 1);
        ASSERT_EQ(component->terminate(), Vst::kResultOk);
        EXPECT_EQ(controller->getParameterCount(), 0);
        EXPECT_EQ(component->getBusCount(Vst::kAudio, Vst::kOutput), 0);
    }
    EXPECT_EQ(instance->initializeCount, 5);
    static_cast<Vst::IPluginBase*>(static_cast<Vst::IEditController*>(instance))->release();
    EXPECT_EQ(liveInstances, 0);
}

} // namespace
