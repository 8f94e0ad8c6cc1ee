// Bases with the standard behaviour of a VST 3 edit controller: parameters and their container,
// the edit controller (with host edit forwarding) and the controller with unit information.
#pragma once

#include "platform/vst3/component.h"
#include "platform/vst3/controller_interfaces.h"

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// One parameter, made from its ParameterInfo; the value starts at the default. The conversions
// to and from plain values are the identity.
class TwVst3Parameter {
public:
    explicit TwVst3Parameter(const Vst::ParameterInfo& info);
    virtual ~TwVst3Parameter();

    const Vst::ParameterInfo& getInfo() const noexcept { return info; }
    Vst::ParameterInfo& getInfo() noexcept { return info; }

    Vst::ParamValue getNormalized() const noexcept { return valueNormalized; }
    // Stores the value clamped to 0..1; true when it changed.
    virtual bool setNormalized(Vst::ParamValue value) noexcept;

    // A step count of 1 shows "On" above 0.5, else "Off"; otherwise the number with 4 decimals.
    virtual void toString(Vst::ParamValue valueNormalized, Vst::String128 text) const noexcept;
    // Parses a number (leading blanks and "+" allowed; "nan" and "inf" refused); false when the
    // text holds none.
    virtual bool fromString(const Vst::TChar* text,
                            Vst::ParamValue& valueNormalized) const noexcept;
    virtual Vst::ParamValue toPlain(Vst::ParamValue valueNormalized) const noexcept;
    virtual Vst::ParamValue toNormalized(Vst::ParamValue plainValue) const noexcept;

private:
    Vst::ParameterInfo info;
    Vst::ParamValue valueNormalized;
};

// The parameter list: appended in order and found by id. A second parameter with an id already
// present takes over the id but the first stays in the list.
class TwVst3ParameterContainer {
public:
    TwVst3ParameterContainer();
    ~TwVst3ParameterContainer();
    TwVst3ParameterContainer(const TwVst3ParameterContainer&) = delete;
    TwVst3ParameterContainer& operator=(const TwVst3ParameterContainer&) = delete;

    TwVst3Parameter* addParameter(const Vst::ParameterInfo& info);
    // Takes over a parameter of a derived type; null is ignored (and gives null).
    TwVst3Parameter* addParameter(std::unique_ptr<TwVst3Parameter> parameter);
    // Builds the info from the fields (texts cut to 127 units).
    TwVst3Parameter* addParameter(std::u16string_view title, std::u16string_view units,
                                  Vst::int32 stepCount, Vst::ParamValue defaultNormalized,
                                  Vst::int32 flags, Vst::ParamID id,
                                  Vst::UnitID unitId = Vst::kRootUnitId,
                                  std::u16string_view shortTitle = {});

    // Null when unknown. Neither allocates nor locks.
    TwVst3Parameter* getParameter(Vst::ParamID id) const noexcept;
    TwVst3Parameter* getParameterByIndex(Vst::int32 index) const noexcept;
    Vst::int32 getParameterCount() const noexcept {
        return static_cast<Vst::int32>(parameters.size());
    }
    void removeAll() noexcept;

private:
    std::vector<std::unique_ptr<TwVst3Parameter>> parameters;
    std::unordered_map<Vst::ParamID, std::size_t> indexById;
};

// ComponentBase + IEditController + IEditController2 with the standard answers over a parameter
// container, and the host edit calls. GUI thread.
class TwVst3EditController : public TwVst3ComponentBase,
                             public Vst::IEditController,
                             public Vst::IEditController2 {
public:
    TwVst3EditController();
    ~TwVst3EditController() override;

    // FUnknown: IEditController, IEditController2 and the component base's interfaces.
    Vst::tresult queryInterface(const Vst::TUID iid, void** obj) override;
    Vst::uint32 addRef() override { return TwVst3ComponentBase::addRef(); }
    Vst::uint32 release() override { return TwVst3ComponentBase::release(); }

    Vst::tresult initialize(Vst::FUnknown* context) override;
    // Removes all parameters, drops the component handlers, then terminates the component base.
    Vst::tresult terminate() override;

    // kNotImplemented.
    Vst::tresult setComponentState(Vst::IBStream* state) override;
    Vst::tresult setState(Vst::IBStream* state) override;
    Vst::tresult getState(Vst::IBStream* state) override;
    Vst::int32 getParameterCount() override;
    // kResultTrue with a copy, kResultFalse for a bad index.
    Vst::tresult getParameterInfo(Vst::int32 paramIndex, Vst::ParameterInfo& info) override;
    // kResultTrue with the parameter's text; kResultFalse for an unknown id, kInvalidArgument for
    // a null buffer.
    Vst::tresult getParamStringByValue(Vst::ParamID id, Vst::ParamValue valueNormalized,
                                       Vst::String128 string) override;
    // kResultTrue when the parameter parsed the text, else kResultFalse.
    Vst::tresult getParamValueByString(Vst::ParamID id, Vst::TChar* string,
                                       Vst::ParamValue& valueNormalized) override;
    // The parameter's conversions; the identity for an unknown id.
    Vst::ParamValue normalizedParamToPlain(Vst::ParamID id,
                                           Vst::ParamValue valueNormalized) override;
    Vst::ParamValue plainParamToNormalized(Vst::ParamID id, Vst::ParamValue plainValue) override;
    // The stored value, 0 for an unknown id.
    Vst::ParamValue getParamNormalized(Vst::ParamID id) override;
    // Stores the value clamped to 0..1: kResultTrue; kResultFalse for an unknown id.
    Vst::tresult setParamNormalized(Vst::ParamID id, Vst::ParamValue value) override;
    // Keeps handler with a reference (null drops it) and its IComponentHandler2; kResultTrue.
    Vst::tresult setComponentHandler(Vst::IComponentHandler* handler) override;
    // Null: no editor.
    Vst::IPlugView* createView(Vst::FIDString name) override;

    // kResultTrue (the mode is kept); help and about box: kResultFalse.
    Vst::tresult setKnobMode(Vst::KnobMode mode) override;
    Vst::tresult openHelp(Vst::TBool onlyCheck) override;
    Vst::tresult openAboutBox(Vst::TBool onlyCheck) override;

    // Edits towards the host: the handler's answer, kResultFalse without a handler.
    Vst::tresult beginEdit(Vst::ParamID id);
    Vst::tresult performEdit(Vst::ParamID id, Vst::ParamValue valueNormalized);
    Vst::tresult endEdit(Vst::ParamID id);
    // Through IComponentHandler2: its answer, kNotImplemented without it.
    Vst::tresult setDirty(bool state);
    Vst::tresult requestOpenEditor(Vst::FIDString name = Vst::ViewType::kEditor);
    Vst::tresult startGroupEdit();
    Vst::tresult finishGroupEdit();

    Vst::IComponentHandler* getComponentHandler() const noexcept { return componentHandler.Get(); }
    Vst::KnobMode getKnobMode() const noexcept { return knobMode; }

protected:
    TwVst3ParameterContainer parameters;

private:
    TwVst3Ptr<Vst::IComponentHandler> componentHandler;
    TwVst3Ptr<Vst::IComponentHandler2> componentHandler2;
    Vst::KnobMode knobMode = Vst::kCircularMode;
};

// Edit controller + IUnitInfo: units and program lists added by the plug-in (none at first; the
// host then sees the root unit only).
class TwVst3EditControllerEx1 : public TwVst3EditController, public Vst::IUnitInfo {
public:
    TwVst3EditControllerEx1();
    ~TwVst3EditControllerEx1() override;

    // FUnknown: IUnitInfo and the edit controller's interfaces.
    Vst::tresult queryInterface(const Vst::TUID iid, void** obj) override;
    Vst::uint32 addRef() override { return TwVst3ComponentBase::addRef(); }
    Vst::uint32 release() override { return TwVst3ComponentBase::release(); }

    // Also clears the units and program lists.
    Vst::tresult terminate() override;

    void addUnit(const Vst::UnitInfo& unit);
    // A program list with its program names (the info's count is set from names).
    void addProgramList(const Vst::ProgramListInfo& list, std::vector<std::u16string> names);

    Vst::int32 getUnitCount() override;
    // kResultFalse out of range.
    Vst::tresult getUnitInfo(Vst::int32 unitIndex, Vst::UnitInfo& info) override;
    Vst::int32 getProgramListCount() override;
    // kResultFalse out of range.
    Vst::tresult getProgramListInfo(Vst::int32 listIndex, Vst::ProgramListInfo& info) override;
    // kResultTrue with the name; kResultFalse for an unknown list or program.
    Vst::tresult getProgramName(Vst::ProgramListID listId, Vst::int32 programIndex,
                                Vst::String128 name) override;
    // kResultFalse (no attributes, no pitch names).
    Vst::tresult getProgramInfo(Vst::ProgramListID listId, Vst::int32 programIndex,
                                Vst::CString attributeId, Vst::String128 attributeValue) override;
    Vst::tresult hasProgramPitchNames(Vst::ProgramListID listId, Vst::int32 programIndex) override;
    Vst::tresult getProgramPitchName(Vst::ProgramListID listId, Vst::int32 programIndex,
                                     Vst::int16 midiPitch, Vst::String128 name) override;
    // kRootUnitId at first; selectUnit keeps the unit and answers kResultTrue.
    Vst::UnitID getSelectedUnit() override { return selectedUnit; }
    Vst::tresult selectUnit(Vst::UnitID unitId) override;
    // kResultFalse.
    Vst::tresult getUnitByBus(Vst::MediaType type, Vst::BusDirection dir, Vst::int32 busIndex,
                              Vst::int32 channel, Vst::UnitID& unitId) override;
    Vst::tresult setUnitProgramData(Vst::int32 listOrUnitId, Vst::int32 programIndex,
                                    Vst::IBStream* data) override;

private:
    struct ProgramList {
        Vst::ProgramListInfo info;
        std::vector<std::u16string> names;
    };

    std::vector<Vst::UnitInfo> units;
    std::vector<ProgramList> programLists;
    Vst::UnitID selectedUnit = Vst::kRootUnitId;
};
