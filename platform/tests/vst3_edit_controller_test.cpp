// Tests of the edit controller bases: parameters, the container, host edit forwarding and the
// unit information.
#include "platform/vst3/edit_controller.h"

#include "platform/vst3/string128.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Records the host calls; also a handler 2 when asked to be one.
class Handler : public TwVst3Implements<Vst::IComponentHandler, Vst::IComponentHandler2> {
public:
    // The id becomes part of the recorded text, so one comparison of calls later checks names, ids
    // and order together.
    Vst::tresult beginEdit(Vst::ParamID id) override { return Record("begin", id); }
    Vst::tresult performEdit(Vst::ParamID id, Vst::ParamValue value) override {
        // The text entry holds just the id, so the value is kept apart; a later performEdit
        // overwrites it.
        lastValue = value;
        return Record("perform", id);
    }
    Vst::tresult endEdit(Vst::ParamID id) override { return Record("end", id); }
    Vst::tresult restartComponent(Vst::int32) override { return Vst::kResultOk; }
    // The state takes the place of the id: true is recorded as "dirty 1".
    Vst::tresult setDirty(Vst::TBool state) override { return Record("dirty", state); }
    Vst::tresult requestOpenEditor(Vst::FIDString) override { return Record("open", 0); }
    Vst::tresult startGroupEdit() override { return Record("start", 0); }
    Vst::tresult finishGroupEdit() override { return Record("finish", 0); }

    // Joins name and number with one blank, so "begin" and 5 give "begin 5", and answers kResultOk
    // so that the controller sees an accepted call. Calls without an id pass 0.
    Vst::tresult Record(const char* what, Vst::uint32 id) {
        calls.push_back(std::string(what) + " " + std::to_string(id));
        return Vst::kResultOk;
    }

    std::vector<std::string> calls;
    // Starts outside the normalized range 0..1, so it cannot be mistaken for a value that an edit
    // delivered.
    double lastValue = -1;
};

// A handler without IComponentHandler2.
class PlainHandler : public TwVst3Implements<Vst::IComponentHandler> {
public:
    Vst::tresult beginEdit(Vst::ParamID) override { return Vst::kResultOk; }
    // Success here differs from the kResultFalse of a controller without a handler, which is how
    // the test sees that the edit got through.
    Vst::tresult performEdit(Vst::ParamID, Vst::ParamValue) override { return Vst::kResultOk; }
    Vst::tresult endEdit(Vst::ParamID) override { return Vst::kResultOk; }
    Vst::tresult restartComponent(Vst::int32) override { return Vst::kResultOk; }
};

// Gives the base class two parameters, one continuous and one with a single step. The list is
// filled in the constructor, so the tests can query it without calling initialize first.
class Controller : public TwVst3EditControllerEx1 {
public:
    Controller() { AddParameters(); }
    // Callable apart from the constructor because terminate empties the list and a test has to
    // fill it again.
    void AddParameters() {
        // The arguments are title, unit text, step count, default value, flags and id. Gain has
        // index 0 and id 0, but Bypass has index 1 and id 32767, so a mix-up of index and id shows
        // up in the queries.
        parameters.addParameter(u"Gain", u"dB", 0, 0.25, Vst::ParameterInfo::kCanAutomate, 0);
        parameters.addParameter(u"Bypass", u"", 1, 0.0,
                                Vst::ParameterInfo::kCanAutomate | Vst::ParameterInfo::kIsBypass,
                                32767);
    }
    TwVst3ParameterContainer& Parameters() { return parameters; }
};

class TwVst3EditControllerTest : public ::testing::Test {
protected:
    // Gives back the reference that came with the new controller. A test must have released its
    // own extra references by then, or the controller outlives the fixture.
    void TearDown() override { edit->release(); }

    // Reference counted, so it is ended by release and not by delete. GoogleTest builds a new
    // fixture for each test, so no parameter value or handler carries over.
    Controller* controller = new Controller;
    // The same object seen through the interface a host uses. It has to be declared after
    // controller, because members are initialized in the order of their declaration.
    Vst::IEditController* edit = &static_cast<Vst::IEditController&>(*controller);
};

TEST_F(TwVst3EditControllerTest, ParameterQueries) {
    EXPECT_EQ(edit->getParameterCount(), 2);
    Vst::ParameterInfo info;
    // Takes an index, not an id: index 1 is Bypass with id 32767. A failure ends the test here,
    // since info would hold nothing to compare.
    ASSERT_EQ(edit->getParameterInfo(1, info), Vst::kResultTrue);
    EXPECT_EQ(info.id, 32767u);
    EXPECT_EQ(std::u16string(info.title), u"Bypass");
    EXPECT_EQ(info.stepCount, 1);
    // Both flags given to addParameter: kCanAutomate is 0x1, kIsBypass is 0x10000.
    EXPECT_EQ(info.flags, 0x10001);
    EXPECT_EQ(info.unitId, Vst::kRootUnitId);
    // With two parameters, 2 is the first index past the end; the index is signed, so -1 has to be
    // refused as well.
    EXPECT_EQ(edit->getParameterInfo(2, info), Vst::kResultFalse);
    EXPECT_EQ(edit->getParameterInfo(-1, info), Vst::kResultFalse);

    // Values start at the default and are clamped.
    EXPECT_EQ(edit->getParamNormalized(0), 0.25);
    // A value out of range is not an error: 1.5 is stored as 1.0 and the call still succeeds.
    EXPECT_EQ(edit->setParamNormalized(0, 1.5), Vst::kResultTrue);
    EXPECT_EQ(edit->getParamNormalized(0), 1.0);
    EXPECT_EQ(edit->setParamNormalized(0, -2.0), Vst::kResultTrue);
    EXPECT_EQ(edit->getParamNormalized(0), 0.0);
    // An unknown id makes the setter fail. The getter returns a plain double and cannot report an
    // error, so it answers 0.0.
    EXPECT_EQ(edit->setParamNormalized(99, 0.5), Vst::kResultFalse);
    EXPECT_EQ(edit->getParamNormalized(99), 0.0);

    // Plain conversions are the identity, also for unknown ids.
    EXPECT_EQ(edit->normalizedParamToPlain(0, 0.3), 0.3);
    // 7.0 comes back as it is, so the 0..1 limit of setParamNormalized does not apply to the
    // conversion.
    EXPECT_EQ(edit->plainParamToNormalized(99, 7.0), 7.0);
}

TEST_F(TwVst3EditControllerTest, ParameterTexts) {
    struct Case {
        Vst::ParamID id;
        double value;
        const char16_t* text;
    };
    // A parameter with one step switches above the middle: exactly 0.5 is still "Off", 0.51 is
    // "On". A continuous one is written with four decimals and without its unit, so 1/3 gives
    // "0.3333" and not "0.3333 dB".
    const Case cases[] = {
        {32767, 0.5, u"Off"},
        {32767, 0.51, u"On"},
        {0, 0.5, u"0.5000"},
        {0, 1.0 / 3, u"0.3333"},
    };
    for (const Case& entry : cases) {
        Vst::String128 text;
        // The buffer is not initialized, so the comparison below may run only after a successful
        // call.
        ASSERT_EQ(edit->getParamStringByValue(entry.id, entry.value, text), Vst::kResultTrue);
        EXPECT_EQ(std::u16string(text), entry.text) << entry.value;
    }
    Vst::String128 text;
    // The two failures have different codes: kResultFalse for an unknown id, kInvalidArgument for
    // a missing buffer.
    EXPECT_EQ(edit->getParamStringByValue(99, 0.5, text), Vst::kResultFalse);
    EXPECT_EQ(edit->getParamStringByValue(0, 0.5, nullptr), Vst::kInvalidArgument);

    struct Parse {
        const char16_t* text;
        bool parsed;
        double value;
    };
    // Leading blanks, a plus sign and trailing text such as " dB" are accepted. "-1" is returned
    // unclamped, because parsing does not apply the parameter's range. "nan" and "inf" are refused
    // although common number parsers accept them, and so is text without a number.
    const Parse parses[] = {
        {u"0.75", true, 0.75}, {u"  +0.5 dB", true, 0.5}, {u"-1", true, -1.0}, {u"nan", false, 0.0},
        {u"inf", false, 0.0},  {u"loud", false, 0.0},     {u"", false, 0.0},
    };
    for (const Parse& entry : parses) {
        // A copy that can be written to, because the method takes a pointer to non-const
        // characters. The string's data ends with a terminator.
        std::u16string input(entry.text);
        Vst::ParamValue value = 0.0;
        EXPECT_EQ(edit->getParamValueByString(0, input.data(), value),
                  entry.parsed ? Vst::kResultTrue : Vst::kResultFalse)
            << std::string(input.begin(), input.end());
        // After a failed parse the output value is left unchecked, so callers should go by the
        // result code.
        if (entry.parsed) {
            EXPECT_EQ(value, entry.value);
        }
    }
    Vst::ParamValue value = 0.0;
    std::u16string input(u"0.5");
    EXPECT_EQ(edit->getParamValueByString(99, input.data(), value), Vst::kResultFalse);
    // Missing text gives kResultFalse here, unlike the missing buffer of getParamStringByValue
    // above.
    EXPECT_EQ(edit->getParamValueByString(0, nullptr, value), Vst::kResultFalse);
}

TEST_F(TwVst3EditControllerTest, EditsGoToTheHandler) {
    // Without a handler.
    EXPECT_EQ(controller->beginEdit(0), Vst::kResultFalse);
    EXPECT_EQ(controller->performEdit(0, 0.5), Vst::kResultFalse);
    EXPECT_EQ(controller->endEdit(0), Vst::kResultFalse);
    // These calls belong to the second handler interface. Without it the answer is
    // kNotImplemented, while the three edit calls above answer kResultFalse.
    EXPECT_EQ(controller->setDirty(true), Vst::kNotImplemented);
    EXPECT_EQ(controller->startGroupEdit(), Vst::kNotImplemented);

    auto* handler = new Handler;
    EXPECT_EQ(edit->setComponentHandler(handler), Vst::kResultTrue);
    EXPECT_EQ(handler->GetReferenceCount(), 3u); // ours, the handler's and the handler 2's
    // Setting the same handler again must neither add references nor drop the ones held, so the
    // count stays at 3.
    EXPECT_EQ(edit->setComponentHandler(handler), Vst::kResultTrue);
    EXPECT_EQ(handler->GetReferenceCount(), 3u);
    // No parameter has id 5; the controller passes edits on without looking the id up in its list.
    controller->beginEdit(5);
    controller->performEdit(5, 0.125);
    controller->endEdit(5);
    controller->setDirty(true);
    controller->requestOpenEditor();
    controller->startGroupEdit();
    controller->finishGroupEdit();
    // Comparing the whole list also proves that no call came twice and that none was added in
    // between.
    EXPECT_EQ(handler->calls, (std::vector<std::string>{"begin 5", "perform 5", "end 5", "dirty 1",
                                                        "open 0", "start 0", "finish 0"}));
    // 0.125 is exact in binary, so plain equality is enough.
    EXPECT_EQ(handler->lastValue, 0.125);

    // A handler without the second interface; then null drops it.
    auto* plain = new PlainHandler;
    EXPECT_EQ(edit->setComponentHandler(plain), Vst::kResultTrue);
    // Replacing the handler must release both interfaces held on the old one, which takes its
    // count from 3 to 1.
    EXPECT_EQ(handler->GetReferenceCount(), 1u);
    EXPECT_EQ(controller->performEdit(1, 0.5), Vst::kResultOk);
    // The second interface of the old handler must not linger: if it did, this call would still
    // reach it.
    EXPECT_EQ(controller->setDirty(true), Vst::kNotImplemented);
    // Null is a valid argument that detaches the handler; afterwards edits fail as they did at the
    // start.
    EXPECT_EQ(edit->setComponentHandler(nullptr), Vst::kResultTrue);
    EXPECT_EQ(plain->GetReferenceCount(), 1u);
    EXPECT_EQ(controller->performEdit(1, 0.5), Vst::kResultFalse);
    handler->release();
    plain->release();
}

TEST_F(TwVst3EditControllerTest, TerminateClearsParametersAndHandler) {
    auto* handler = new Handler;
    edit->setComponentHandler(handler);
    EXPECT_EQ(edit->initialize(nullptr), Vst::kResultOk);
    EXPECT_EQ(edit->terminate(), Vst::kResultOk);
    // The parameters came from the constructor, not from initialize, and terminate removes them
    // all the same.
    EXPECT_EQ(edit->getParameterCount(), 0);
    EXPECT_EQ(handler->GetReferenceCount(), 1u);
    EXPECT_EQ(controller->getComponentHandler(), nullptr);
    // A new cycle builds the list again without duplicates.
    EXPECT_EQ(edit->initialize(nullptr), Vst::kResultOk);
    // initialize does not bring the parameters back, so they are added by hand. A count of 2 and
    // not 4 shows that the old entries were gone.
    controller->AddParameters();
    EXPECT_EQ(edit->getParameterCount(), 2);
    handler->release();
}

TEST_F(TwVst3EditControllerTest, ControllerDefaults) {
    // Null streams do no harm here, as the base class answers kNotImplemented for all three state
    // calls.
    EXPECT_EQ(edit->setComponentState(nullptr), Vst::kNotImplemented);
    EXPECT_EQ(edit->setState(nullptr), Vst::kNotImplemented);
    EXPECT_EQ(edit->getState(nullptr), Vst::kNotImplemented);
    EXPECT_EQ(edit->createView("editor"), nullptr);
    Vst::IEditController2* edit2 = &static_cast<Vst::IEditController2&>(*controller);
    // The mode is set through the interface and read back from the object, which shows that both
    // reach the same state.
    EXPECT_EQ(edit2->setKnobMode(Vst::kLinearMode), Vst::kResultTrue);
    EXPECT_EQ(controller->getKnobMode(), Vst::kLinearMode);
    EXPECT_EQ(edit2->openHelp(1), Vst::kResultFalse);
    EXPECT_EQ(edit2->openAboutBox(0), Vst::kResultFalse);

    // Each successful query adds a reference that has to be released. The release goes through
    // FUnknown, which works for any of these pointers because the interfaces start with its
    // methods.
    for (const TwVst3Uid* iid :
         {&Vst::IEditController::iid, &Vst::IEditController2::iid, &Vst::IUnitInfo::iid,
          &Vst::IConnectionPoint::iid, &Vst::IPluginBase::iid, &Vst::FUnknown::iid}) {
        void* found = nullptr;
        EXPECT_EQ(controller->queryInterface(*iid, &found), Vst::kResultOk);
        ASSERT_NE(found, nullptr);
        static_cast<Vst::FUnknown*>(found)->release();
    }
    void* found = nullptr;
    EXPECT_EQ(controller->queryInterface(Vst::IComponent::iid, &found), Vst::kNoInterface);
    // Back at one reference: the successful queries were all paired with a release, and the
    // refused one added nothing.
    EXPECT_EQ(controller->getReferenceCount(), 1u);
}

TEST_F(TwVst3EditControllerTest, UnitInformation) {
    Vst::IUnitInfo* units = &static_cast<Vst::IUnitInfo&>(*controller);
    // The lists start out empty, and even the root unit has to be added. The selected unit is the
    // root unit nevertheless.
    EXPECT_EQ(units->getUnitCount(), 0);
    EXPECT_EQ(units->getProgramListCount(), 0);
    EXPECT_EQ(units->getSelectedUnit(), Vst::kRootUnitId);
    Vst::UnitInfo unit{};
    EXPECT_EQ(units->getUnitInfo(0, unit), Vst::kResultFalse);

    unit.id = Vst::kRootUnitId;
    unit.parentUnitId = Vst::kNoParentUnitId;
    TwVst3CopyString(unit.name, "Root");
    // Unit and program list are tied together by this number alone; the list with id 1 is added
    // afterwards.
    unit.programListId = 1;
    controller->addUnit(unit);
    Vst::ProgramListInfo list{};
    list.id = 1;
    TwVst3CopyString(list.name, "Factory");
    // list.programCount is still 0 here. The count of 2 read back below comes from the number of
    // names.
    controller->addProgramList(list, {u"Warm", u"Bright"});

    Vst::UnitInfo readUnit;
    ASSERT_EQ(units->getUnitInfo(0, readUnit), Vst::kResultTrue);
    EXPECT_EQ(std::u16string(readUnit.name), u"Root");
    Vst::ProgramListInfo readList;
    ASSERT_EQ(units->getProgramListInfo(0, readList), Vst::kResultTrue);
    EXPECT_EQ(readList.programCount, 2);
    EXPECT_EQ(units->getProgramListInfo(1, readList), Vst::kResultFalse);
    Vst::String128 name;
    // The first argument is the list's id, the second an index into its names: list 1, name 1 is
    // "Bright". getProgramListInfo above takes an index instead, so the same list is number 0
    // there.
    ASSERT_EQ(units->getProgramName(1, 1, name), Vst::kResultTrue);
    EXPECT_EQ(std::u16string(name), u"Bright");
    EXPECT_EQ(units->getProgramName(1, 2, name), Vst::kResultFalse);
    EXPECT_EQ(units->getProgramName(2, 0, name), Vst::kResultFalse);

    // No unit 3 was added; the selection is stored without a lookup.
    EXPECT_EQ(units->selectUnit(3), Vst::kResultTrue);
    EXPECT_EQ(units->getSelectedUnit(), 3);
    Vst::UnitID busUnit = 0;
    EXPECT_EQ(units->getUnitByBus(Vst::kAudio, Vst::kInput, 0, 0, busUnit), Vst::kResultFalse);
    EXPECT_EQ(units->setUnitProgramData(1, 0, nullptr), Vst::kResultFalse);

    // Works without a preceding initialize and resets units, program lists and the selection.
    EXPECT_EQ(edit->terminate(), Vst::kResultOk);
    EXPECT_EQ(units->getUnitCount(), 0);
    EXPECT_EQ(units->getProgramListCount(), 0);
    EXPECT_EQ(units->getSelectedUnit(), Vst::kRootUnitId);
}

TEST(TwVst3ParameterContainerTest, SecondParameterWithAnIdTakesItOver) {
    TwVst3ParameterContainer container;
    Vst::ParameterInfo info{};
    info.id = 4;
    info.defaultNormalizedValue = 0.1;
    // The container owns the parameter; the returned pointer is just for access and ends with the
    // container's entry.
    TwVst3Parameter* first = container.addParameter(info);
    info.defaultNormalizedValue = 0.9;
    TwVst3Parameter* second = container.addParameter(info);
    EXPECT_EQ(container.getParameterCount(), 2);
    // The lookup by id finds the newer parameter, while the older one keeps its place in the list.
    // That is why the count is 2 for a single id.
    EXPECT_EQ(container.getParameter(4), second);
    EXPECT_EQ(container.getParameterByIndex(0), first);
    EXPECT_EQ(container.getParameterByIndex(2), nullptr);
    EXPECT_EQ(container.getParameter(5), nullptr);
    // An empty pointer is refused with null instead of being stored.
    EXPECT_EQ(container.addParameter(std::unique_ptr<TwVst3Parameter>()), nullptr);

    // Titles longer than the field are cut with their terminator.
    TwVst3Parameter* titled = container.addParameter(std::u16string(300, u't'), u"", 0, 0.0, 0, 9);
    // The field holds 128 units, so 127 of the 300 letters remain beside the terminator.
    EXPECT_EQ(TwVst3StringLength(titled->getInfo().title, 128), 127);
    // The result tells whether the value changed: 0.0 to 0.5 is a change, 0.5 to 0.5 is not.
    EXPECT_TRUE(titled->setNormalized(0.5));
    EXPECT_FALSE(titled->setNormalized(0.5));
    // Ends the lifetime of first, second and titled. The lookup by id has to be emptied too, or it
    // would return a dangling pointer for id 4.
    container.removeAll();
    EXPECT_EQ(container.getParameterCount(), 0);
    EXPECT_EQ(container.getParameter(4), nullptr);
}

} // namespace
