// The edit controller interfaces (controller, MIDI mapping, unit information and the optional
// controller extensions) and the host's component handler.
#pragma once

#include "platform/vst3/processor_interfaces.h"
#include "platform/vst3/view_interfaces.h"

namespace Vst {

// The host's handler of controller-side edits.
class IComponentHandler : public FUnknown {
public:
    // The numbers at the line ends are virtual table slots, counted from 0. FUnknown takes 0 to 2
    // with queryInterface, addRef and release, so the first method here is slot 3. Host and
    // plug-in are built separately and meet only through these slots: reordering, inserting or
    // removing a method makes calls land in the wrong function.
    virtual tresult beginEdit(ParamID id) = 0;                               // 3
    // A gesture is reported as beginEdit, then performEdit for each change, then endEdit, all with
    // the same id. The value is normalised, from 0 to 1, whatever the parameter's plain range.
    virtual tresult performEdit(ParamID id, ParamValue valueNormalized) = 0; // 4
    virtual tresult endEdit(ParamID id) = 0;                                 // 5
    virtual tresult restartComponent(int32 flags) = 0;                       // 6

    // Four 32-bit words that name the interface in queryInterface. The whole id is compared, so a
    // single changed digit makes the interface impossible to find.
    static constexpr TwVst3Uid iid{0x93A0BEA3, 0x0BD045DB, 0x8E890B0C, 0xC1E46AC6};

protected:
    // A virtual destructor would add entries to the table and break the slot numbers. Being
    // protected, this one also stops code from deleting through an interface pointer; objects end
    // through release.
    ~IComponentHandler() = default;
};

// Not derived from IComponentHandler: a controller asks the handler for it with queryInterface and
// must cope with a host that lacks it.
class IComponentHandler2 : public FUnknown {
public:
    virtual tresult setDirty(TBool state) = 0;             // 3
    virtual tresult requestOpenEditor(FIDString name) = 0; // 4
    // Edits made between startGroupEdit and finishGroupEdit are treated by the host as happening
    // at the same time, so each start needs its finish.
    virtual tresult startGroupEdit() = 0;                  // 5
    virtual tresult finishGroupEdit() = 0;                 // 6

    static constexpr TwVst3Uid iid{0xF040B4B3, 0xA36045EC, 0xABCDC045, 0xB4D5A2CC};

protected:
    ~IComponentHandler2() = default;
};

class IEditController : public IPluginBase {
public:
    // Slots 3 and 4 belong to initialize and terminate of IPluginBase, hence the start at 5. The
    // stream holds the state of the processing component, from which the controller brings its own
    // parameter values into line.
    virtual tresult setComponentState(IBStream* state) = 0;                      // 5
    // IComponent declares setState and getState with the same signatures. In a class that derives
    // from both interfaces, one override answers for both, so it has to cope with calls from
    // either side.
    virtual tresult setState(IBStream* state) = 0;                               // 6
    virtual tresult getState(IBStream* state) = 0;                               // 7
    virtual int32 getParameterCount() = 0;                                       // 8
    virtual tresult getParameterInfo(int32 paramIndex, ParameterInfo& info) = 0; // 9
    // An array parameter is really a pointer, so the compiler checks no length: the implementation
    // must keep to 128 units, terminator included.
    virtual tresult getParamStringByValue(ParamID id, ParamValue valueNormalized,
                                          String128 string) = 0; // 10
    virtual tresult getParamValueByString(ParamID id, TChar* string,
                                          ParamValue& valueNormalized) = 0;                // 11
    // This and plainParamToNormalized must be inverses of each other, or a value drifts when it is
    // converted back and forth.
    virtual ParamValue normalizedParamToPlain(ParamID id, ParamValue valueNormalized) = 0; // 12
    virtual ParamValue plainParamToNormalized(ParamID id, ParamValue plainValue) = 0;      // 13
    virtual ParamValue getParamNormalized(ParamID id) = 0;                                 // 14
    // Updates the controller's own value, for example while the host plays automation. It should
    // not answer with performEdit, which would report the host's own change back as a new edit.
    virtual tresult setParamNormalized(ParamID id, ParamValue value) = 0;                  // 15
    virtual tresult setComponentHandler(IComponentHandler* handler) = 0;                   // 16
    // The caller receives a reference to the new view and has to release it; null means there is
    // no view of that name.
    virtual IPlugView* createView(FIDString name) = 0;                                     // 17

    static constexpr TwVst3Uid iid{0xDCD7BBE3, 0x7742448D, 0xA874AACC, 0x979C759E};

protected:
    ~IEditController() = default;
};

class IEditController2 : public FUnknown {
public:
    virtual tresult setKnobMode(KnobMode mode) = 0;    // 3
    // With onlyCheck set, the call only asks whether help exists and must not open anything; the
    // same goes for openAboutBox.
    virtual tresult openHelp(TBool onlyCheck) = 0;     // 4
    virtual tresult openAboutBox(TBool onlyCheck) = 0; // 5

    static constexpr TwVst3Uid iid{0x7F4EFE59, 0xF3204967, 0xAC27A3AE, 0xAFB63038};

protected:
    ~IEditController2() = default;
};

// VST 3 delivers incoming MIDI controllers as parameter changes, not as events. The host asks here
// which parameter stands for a controller on a given bus and channel.
class IMidiMapping : public FUnknown {
public:
    // Slot 3: kResultTrue with id set when the controller is mapped.
    virtual tresult getMidiControllerAssignment(int32 busIndex, int16 channel,
                                                CtrlNumber midiControllerNumber, ParamID& id) = 0;

    static constexpr TwVst3Uid iid{0xDF0FF9F7, 0x49B74669, 0xB63AB732, 0x7ADBF5E5};

protected:
    ~IMidiMapping() = default;
};

class IEditControllerHostEditing : public FUnknown {
public:
    // Brackets an edit that starts in the host, the opposite direction to
    // IComponentHandler::beginEdit; each begin is matched by an end with the same id.
    virtual tresult beginEditFromHost(ParamID paramID) = 0; // 3
    virtual tresult endEditFromHost(ParamID paramID) = 0;   // 4

    static constexpr TwVst3Uid iid{0xC1271208, 0x70594098, 0xB9DD34B3, 0x6BB0195E};

protected:
    ~IEditControllerHostEditing() = default;
};

class IMidiLearn : public FUnknown {
public:
    virtual tresult onLiveMIDIControllerInput(int32 busIndex, int16 channel,
                                              CtrlNumber midiCC) = 0; // 3

    static constexpr TwVst3Uid iid{0x6B2449CC, 0x419740B5, 0xAB3C79DA, 0xC5FE5C86};

protected:
    ~IMidiLearn() = default;
};

class IUnitInfo : public FUnknown {
public:
    virtual int32 getUnitCount() = 0;                                               // 3
    // Units and program lists are enumerated by index, from 0 to the count minus 1. The later
    // calls take the ids found in those records, and an id need not equal its index.
    virtual tresult getUnitInfo(int32 unitIndex, UnitInfo& info) = 0;               // 4
    virtual int32 getProgramListCount() = 0;                                        // 5
    virtual tresult getProgramListInfo(int32 listIndex, ProgramListInfo& info) = 0; // 6
    virtual tresult getProgramName(ProgramListID listId, int32 programIndex,
                                   String128 name) = 0; // 7
    virtual tresult getProgramInfo(ProgramListID listId, int32 programIndex, CString attributeId,
                                   String128 attributeValue) = 0;                       // 8
    // Answers by result code: kResultTrue means that getProgramPitchName has names to give for
    // this program.
    virtual tresult hasProgramPitchNames(ProgramListID listId, int32 programIndex) = 0; // 9
    virtual tresult getProgramPitchName(ProgramListID listId, int32 programIndex, int16 midiPitch,
                                        String128 name) = 0; // 10
    virtual UnitID getSelectedUnit() = 0;                    // 11
    virtual tresult selectUnit(UnitID unitId) = 0;           // 12
    virtual tresult getUnitByBus(MediaType type, BusDirection dir, int32 busIndex, int32 channel,
                                 UnitID& unitId) = 0; // 13
    // The first argument is either a program list id or a unit id, so both kinds share one int32
    // parameter.
    virtual tresult setUnitProgramData(int32 listOrUnitId, int32 programIndex,
                                       IBStream* data) = 0; // 14

    static constexpr TwVst3Uid iid{0x3D4BD6B5, 0x913A4FD2, 0xA886E768, 0xA5EB92C1};

protected:
    ~IUnitInfo() = default;
};

// Identifiers of further interfaces hosts ask for; this layer declares no methods for them and
// a plug-in answers them with kNoInterface.
namespace OtherIid {
// These names are id values, not types: OtherIid::INoteExpressionController is used where a
// declared interface would give its iid member.
inline constexpr TwVst3Uid INoteExpressionController{0xB7F8F859, 0x41234872, 0x91169581,
                                                     0x4F3721A3};
inline constexpr TwVst3Uid IKeyswitchController{0x1F2F76D3, 0xBFFB4B96, 0xB99527A5, 0x5EBCCEF4};
inline constexpr TwVst3Uid IXmlRepresentationController{0xA81A0471, 0x48C34DC4, 0xAC30C9E1,
                                                        0x3C8393D5};
inline constexpr TwVst3Uid IInfoListener{0x0F194781, 0x8D984ADA, 0xBBA0C1EF, 0xC011D8D0};
inline constexpr TwVst3Uid IPrefetchableSupport{0x8AE54FDA, 0xE93046B9, 0xA28555BC, 0xDC98E21E};
inline constexpr TwVst3Uid IAutomationState{0xB4E8287F, 0x1BB346AA, 0x83A46667, 0x68937BAB};
inline constexpr TwVst3Uid IParameterFunctionName{0x6D21E1DC, 0x91199D4B, 0xA2A02FEF, 0x6C1AE55C};
inline constexpr TwVst3Uid IProgramListData{0x8683B01F, 0x7B354F70, 0xA2651DEC, 0x353AF4FF};
inline constexpr TwVst3Uid IUnitData{0x6C389611, 0xD391455D, 0xB870B833, 0x94A0EFDD};
inline constexpr TwVst3Uid INoteExpressionPhysicalUIMapping{0xB03078FF, 0x94D24AC8, 0x90CCD303,
                                                            0xD4133324};
inline constexpr TwVst3Uid IDataExchangeReceiver{0x45A759DC, 0x84FA4907, 0xABCB6175, 0x2FC786B6};
inline constexpr TwVst3Uid IRemapParamID{0x2B88021E, 0x6286B646, 0xB49DF76A, 0x5663061C};
inline constexpr TwVst3Uid IPluginCompatibility{0x4AFD4B6A, 0x35D7C240, 0xA5C31414, 0xFB7D15E6};
inline constexpr TwVst3Uid IVst3WrapperMPESupport{0x44149067, 0x42CF4BF9, 0x8800B750, 0xF7359FE3};
inline constexpr TwVst3Uid IDependent{0xF52B7AAE, 0xDE72416D, 0x8AF18ACE, 0x9DD7BD5E};
// Host side.
inline constexpr TwVst3Uid IComponentHandler3{0x69F11617, 0xD26B400D, 0xA4B6B964, 0x7B6EBBAB};
// Host interfaces are looked up on the host's objects, so these ids serve for asking the host,
// while the group above serves for recognising what a host asks of the plug-in.
inline constexpr TwVst3Uid IComponentHandlerBusActivation{0x067D02C1, 0x5B4E274D, 0xA92D90FD,
                                                          0x6EAF7240};
inline constexpr TwVst3Uid IComponentHandlerSystemTime{0xF9E53056, 0xD1554CD5, 0xB7695E1B,
                                                       0x7B0F7745};
inline constexpr TwVst3Uid IProgress{0x00C9DC5B, 0x9D904254, 0x91A388C8, 0xB4E91B69};
inline constexpr TwVst3Uid IUnitHandler{0x4B5147F8, 0x4654486B, 0x8DAB30BA, 0x163A3C56};
// An id stands for exactly one interface: finding IUnitHandler says nothing about IUnitHandler2,
// which needs a query of its own.
inline constexpr TwVst3Uid IUnitHandler2{0xF89F8CDF, 0x699E4BA5, 0x96AAC9A4, 0x81452B01};
inline constexpr TwVst3Uid IStreamAttributes{0xD6CE2FFC, 0xEFAF4B8C, 0x9E74F1BB, 0x12DA44B4};
inline constexpr TwVst3Uid IVst3ToVst2Wrapper{0x29633AEC, 0x1D1C47E2, 0xBB85B97B, 0xD36EAC61};
} // namespace OtherIid

} // namespace Vst
