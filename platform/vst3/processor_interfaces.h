// The component and audio processor interfaces with the host objects they use: streams, event
// lists, parameter changes, messages, attribute lists and the host application.
#pragma once

#include "platform/vst3/plugin_interfaces.h"
#include "platform/vst3/vst_types.h"

namespace Vst {

// The host's state stream. The count pointers may be null.
class IBStream : public FUnknown {
public:
    // The base that pos is counted from: kIBSeekEnd with pos -4 is four bytes before the end.
    enum IStreamSeekMode : int32 { kIBSeekSet = 0, kIBSeekCur = 1, kIBSeekEnd = 2 };

    // A read can deliver fewer bytes than asked, and only numBytesRead tells how many. A caller
    // that passes null cannot notice a short read.
    virtual tresult read(void* buffer, int32 numBytes, int32* numBytesRead) = 0;     // 3
    // buffer is not const although the stream only reads from it, so constant data needs a cast.
    // One call is limited to an int32 count, while positions are int64.
    virtual tresult write(void* buffer, int32 numBytes, int32* numBytesWritten) = 0; // 4
    virtual tresult seek(int64 pos, int32 mode, int64* result) = 0;                  // 5
    virtual tresult tell(int64* pos) = 0;                                            // 6

    static constexpr TwVst3Uid iid{0xC3BF6EA2, 0x30994752, 0x9B6BF990, 0x1EE33E9B};

protected:
    ~IBStream() = default;
};

// Does not derive from IBStream, so it is reached from a stream through queryInterface, and a
// stream may lack it.
class ISizeableStream : public FUnknown {
public:
    virtual tresult getStreamSize(int64& size) = 0; // 3
    virtual tresult setStreamSize(int64 size) = 0;  // 4

    static constexpr TwVst3Uid iid{0x04F9549E, 0xE02F4E6E, 0x87E86A87, 0x47F4E17F};

protected:
    ~ISizeableStream() = default;
};

// Serves both directions: a processor reads inputEvents with getEvent and adds to outputEvents
// with addEvent.
class IEventList : public FUnknown {
public:
    virtual int32 getEventCount() = 0;                   // 3
    // Copies the event into the caller's e. Valid indices run from 0 to getEventCount() - 1.
    virtual tresult getEvent(int32 index, Event& e) = 0; // 4
    virtual tresult addEvent(Event& e) = 0;              // 5

    static constexpr TwVst3Uid iid{0x3A2C4214, 0x346349FE, 0xB2C4F397, 0xB9695A44};

protected:
    ~IEventList() = default;
};

// The points of one parameter within a block.
class IParamValueQueue : public FUnknown {
public:
    // One ID for the whole queue, since all its points belong to the same parameter.
    virtual ParamID getParameterId() = 0;                                              // 3
    virtual int32 getPointCount() = 0;                                                 // 4
    // sampleOffset counts from the start of the current block, and value is normalized to 0 to 1
    // whatever the parameter's own unit is.
    virtual tresult getPoint(int32 index, int32& sampleOffset, ParamValue& value) = 0; // 5
    // index is an output here: it receives the position of the new point.
    virtual tresult addPoint(int32 sampleOffset, ParamValue value, int32& index) = 0;  // 6

    static constexpr TwVst3Uid iid{0x01263A18, 0xED074F6F, 0x98C9D356, 0x4686F9BA};

protected:
    ~IParamValueQueue() = default;
};

// Holds one queue for each parameter that changed in the block, not for each one that exists.
class IParameterChanges : public FUnknown {
public:
    virtual int32 getParameterCount() = 0;                                           // 3
    // index counts the changed parameters and is not a parameter ID; ask the queue for that. The
    // queue belongs to this list, so the caller does not release it.
    virtual IParamValueQueue* getParameterData(int32 index) = 0;                     // 4
    virtual IParamValueQueue* addParameterData(const ParamID& id, int32& index) = 0; // 5

    static constexpr TwVst3Uid iid{0xA4779663, 0x0BB64A56, 0xB44384A8, 0x466FEB9D};

protected:
    ~IParameterChanges() = default;
};

// One block. Every pointer may be null; numSamples may be 0 (a flush call).
struct ProcessData {
    // Mode and sample size come with each block. symbolicSampleSize decides whether the bus
    // buffers are read as 32-bit or 64-bit samples.
    int32 processMode;
    int32 symbolicSampleSize;
    int32 numSamples;
    // Counts buses, not channels. It is the length of the array at inputs, as numOutputs is for
    // outputs.
    int32 numInputs;
    int32 numOutputs;
    AudioBusBuffers* inputs;
    AudioBusBuffers* outputs;
    IParameterChanges* inputParameterChanges;
    IParameterChanges* outputParameterChanges;
    IEventList* inputEvents;
    IEventList* outputEvents;
    ProcessContext* processContext;
};

// Five int32 fields take 20 bytes, 4 bytes of padding align the first pointer at 24, and seven
// pointers of 8 bytes end at 80. The check therefore holds only where pointers have 8 bytes.
static_assert(sizeof(ProcessData) == 80 && alignof(ProcessData) == 8);
static_assert(offsetof(ProcessData, symbolicSampleSize) == 4 &&
              offsetof(ProcessData, numSamples) == 8 && offsetof(ProcessData, numInputs) == 12 &&
              offsetof(ProcessData, numOutputs) == 16 && offsetof(ProcessData, inputs) == 24 &&
              offsetof(ProcessData, outputs) == 32 &&
              offsetof(ProcessData, inputParameterChanges) == 40 &&
              offsetof(ProcessData, outputParameterChanges) == 48 &&
              offsetof(ProcessData, inputEvents) == 56 &&
              offsetof(ProcessData, outputEvents) == 64 &&
              offsetof(ProcessData, processContext) == 72);

// Slots start at 5 because IPluginBase already uses 3 and 4. Audio processing is a separate
// interface that does not derive from this one, so a host gets it through queryInterface.
class IComponent : public IPluginBase {
public:
    // classId is an output: the component writes the 16 bytes of its controller's class ID into
    // the caller's array.
    virtual tresult getControllerClassId(TUID classId) = 0;          // 5
    virtual tresult setIoMode(IoMode mode) = 0;                      // 6
    // Each pair of media type and direction has its own list of buses, and index counts within
    // that list. Index 0 of the audio inputs and index 0 of the event outputs are different buses.
    virtual int32 getBusCount(MediaType type, BusDirection dir) = 0; // 7
    virtual tresult getBusInfo(MediaType type, BusDirection dir, int32 index,
                               BusInfo& bus) = 0;                                  // 8
    virtual tresult getRoutingInfo(RoutingInfo& inInfo, RoutingInfo& outInfo) = 0; // 9
    virtual tresult activateBus(MediaType type, BusDirection dir, int32 index,
                                TBool state) = 0;  // 10
    virtual tresult setActive(TBool state) = 0;    // 11
    // setState reads from the stream and getState writes to it, so both must handle the same
    // fields in the same order.
    virtual tresult setState(IBStream* state) = 0; // 12
    virtual tresult getState(IBStream* state) = 0; // 13

    static constexpr TwVst3Uid iid{0xE831FF31, 0xF2D54301, 0x928EBBEE, 0x25697802};

protected:
    ~IComponent() = default;
};

// The host sets bus arrangements and calls setupProcessing while the component is inactive, then
// activates it, and only then calls process for each block.
class IAudioProcessor : public FUnknown {
public:
    // inputs and outputs are arrays with one arrangement per bus, numIns and numOuts long.
    virtual tresult setBusArrangements(SpeakerArrangement* inputs, int32 numIns,
                                       SpeakerArrangement* outputs, int32 numOuts) = 0; // 3
    virtual tresult getBusArrangement(BusDirection dir, int32 index,
                                      SpeakerArrangement& arr) = 0;     // 4
    // The answer is a result code, not a bool. kResultTrue is 0, so testing the value as a
    // condition turns the answer round.
    virtual tresult canProcessSampleSize(int32 symbolicSampleSize) = 0; // 5
    // Returns the number of samples itself, so there is no way to report an error; 0 means no
    // latency.
    virtual uint32 getLatencySamples() = 0;                             // 6
    virtual tresult setupProcessing(ProcessSetup& setup) = 0;           // 7
    virtual tresult setProcessing(TBool state) = 0;                     // 8
    virtual tresult process(ProcessData& data) = 0;                     // 9
    virtual uint32 getTailSamples() = 0;                                // 10

    static constexpr TwVst3Uid iid{0x42043F99, 0xB7DA453C, 0xA569E79D, 0x9AAEC33D};

protected:
    ~IAudioProcessor() = default;
};

class IProcessContextRequirements : public FUnknown {
public:
    // Bits of the answer: the ProcessContext fields the processor reads.
    static constexpr uint32 kNeedSystemTime = 1;
    // Each constant is one bit, so needs are joined with OR: tempo and time signature give 64 |
    // 128 = 192, and 0 asks for no field.
    static constexpr uint32 kNeedContinousTimeSamples = 2;
    static constexpr uint32 kNeedProjectTimeMusic = 4;
    static constexpr uint32 kNeedBarPositionMusic = 8;
    static constexpr uint32 kNeedCycleMusic = 16;
    static constexpr uint32 kNeedSamplesToNextClock = 32;
    static constexpr uint32 kNeedTempo = 64;
    static constexpr uint32 kNeedTimeSignature = 128;
    static constexpr uint32 kNeedChord = 256;
    static constexpr uint32 kNeedFrameRate = 512;
    static constexpr uint32 kNeedTransportState = 1024;

    virtual uint32 getProcessContextRequirements() = 0; // 3

    static constexpr TwVst3Uid iid{0x2A654303, 0xEF764E3D, 0x95B5FE83, 0x730EF6D0};

protected:
    ~IProcessContextRequirements() = default;
};

class IAudioPresentationLatency : public FUnknown {
public:
    // Reported for one bus at a time, which dir and busIndex pick out together.
    virtual tresult setAudioPresentationLatencySamples(BusDirection dir, int32 busIndex,
                                                       uint32 latencyInSamples) = 0; // 3

    static constexpr TwVst3Uid iid{0x309ECE78, 0xEB7D4FAE, 0x8B2225D9, 0x09FD08B6};

protected:
    ~IAudioPresentationLatency() = default;
};

// Keys of attribute lists are plain texts.
using AttrID = const char*;

// Values are stored under a text key and a type, and the reader must use the getter that fits the
// setter.
class IAttributeList : public FUnknown {
public:
    virtual tresult setInt(AttrID id, int64 value) = 0;                               // 3
    virtual tresult getInt(AttrID id, int64& value) = 0;                              // 4
    virtual tresult setFloat(AttrID id, double value) = 0;                            // 5
    virtual tresult getFloat(AttrID id, double& value) = 0;                           // 6
    virtual tresult setString(AttrID id, const TChar* string) = 0;                    // 7
    // The size is in bytes, not characters: a buffer of 128 UTF-16 units is passed as 256.
    virtual tresult getString(AttrID id, TChar* string, uint32 sizeInBytes) = 0;      // 8
    virtual tresult setBinary(AttrID id, const void* data, uint32 sizeInBytes) = 0;   // 9
    // Unlike getString, this hands out a pointer to the list's own data. The caller must not free
    // it and should copy what it needs beyond the life of the list.
    virtual tresult getBinary(AttrID id, const void*& data, uint32& sizeInBytes) = 0; // 10

    static constexpr TwVst3Uid iid{0x1E5F0AEB, 0xCC7F4533, 0xA2544011, 0x38AD5EE4};

protected:
    ~IAttributeList() = default;
};

class IMessage : public FUnknown {
public:
    // Here FIDString is ordinary text, unlike the class IDs given to a factory, which are raw
    // bytes.
    virtual FIDString getMessageID() = 0;        // 3
    virtual void setMessageID(FIDString id) = 0; // 4
    // The list belongs to the message, so the caller does not release it and must not use it after
    // the message is gone.
    virtual IAttributeList* getAttributes() = 0; // 5

    static constexpr TwVst3Uid iid{0x936F033B, 0xC6C047DB, 0xBB0882F8, 0x13C1E613};

protected:
    ~IMessage() = default;
};

// Links two objects, usually component and controller, so that they can exchange messages. The
// host may put an object of its own between them, so other must not be cast to a concrete class.
class IConnectionPoint : public FUnknown {
public:
    virtual tresult connect(IConnectionPoint* other) = 0;    // 3
    virtual tresult disconnect(IConnectionPoint* other) = 0; // 4
    // The receiver only borrows the message for the call; to keep it longer it needs its own
    // reference.
    virtual tresult notify(IMessage* message) = 0;           // 5

    static constexpr TwVst3Uid iid{0x70A4156F, 0x6E6E4026, 0x989148BF, 0xAA60D8D1};

protected:
    ~IConnectionPoint() = default;
};

// The host context given to initialize. A plug-in gets an IMessage (or IAttributeList) from
// createInstance by passing that interface's iid as both cid and iid.
class IHostApplication : public FUnknown {
public:
    // String128 is an array type, so the parameter is a plain pointer. An implementation must know
    // the limit of 128 units, as sizeof does not give it.
    virtual tresult getName(String128 name) = 0;                        // 3
    // The parameters are not const, so a constant iid must first be copied into a TUID. The object
    // in obj comes with a reference that the caller releases.
    virtual tresult createInstance(TUID cid, TUID iid, void** obj) = 0; // 4

    static constexpr TwVst3Uid iid{0x58E595CC, 0xDB2D4969, 0x8B6AAF8C, 0x36A664E5};

protected:
    ~IHostApplication() = default;
};

} // namespace Vst
