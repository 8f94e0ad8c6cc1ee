// The records in which an effect describes its parameters and special parameters. The table of
// them is the first part of the plug-in description (plugin/plugin_description.h).
#pragma once

#include "foundation/core/object.h"
#include "foundation/string/string.h"

#include <cstdint>

// Flags of TwParameterDescription (bit 0 is the least significant bit).
inline constexpr std::uint32_t TwParameterAutomatable = 0x0001;  // gets an automation adapter
inline constexpr std::uint32_t TwParameterEmphasised = 0x0002;   // editor: label emphasised
inline constexpr std::uint32_t TwParameterHidden = 0x0004;       // editor: not shown
inline constexpr std::uint32_t TwParameterSmoothed = 0x0008;     // interpolated across sub-blocks
inline constexpr std::uint32_t TwParameterSmoothing = 0x0010;    // smoothed value in effect now
inline constexpr std::uint32_t TwParameterNeedsUpdate = 0x0020;  // a change needs the update pass
inline constexpr std::uint32_t TwParameterRandomizable = 0x0040; // takes part in randomisation
inline constexpr std::uint32_t TwParameterGroupInMain = 0x0080;  // group in the main container
inline constexpr std::uint32_t TwParameterGroupPanel = 0x0100;   // group drawn as a panel
inline constexpr std::uint32_t TwParameterReserved9 = 0x0200;    // read by nothing
inline constexpr std::uint32_t TwParameterEnabled = 0x0400;      // editor: control enabled
inline constexpr std::uint32_t TwParameterEndsGroup = 0x0800;    // ends the current group
inline constexpr std::uint32_t TwParameterCollapsible = 0x1000;  // group panel collapsible
inline constexpr std::uint32_t TwParameterReserved13 = 0x2000;   // read by nothing
// Flags of a new record: automatable, update pass, randomisable, panel look, enabled.
inline constexpr std::uint32_t TwParameterDefaultFlags = 0x0561;

// Types of TwParameterDescription::type.
enum TwParameterType : std::int32_t {
    TwParameterTypeNone = 0,
    TwParameterTypeFloat = 1,
    TwParameterTypeInteger = 2,
    TwParameterTypeEnumeration = 3,
    TwParameterTypeSwitch = 4,
    TwParameterTypeGroup = 5,
    TwParameterTypeButton = 6,
    TwParameterTypeText = 7,
};

// Curves of a float record: the value is min + curve(x) * (max - min) for a normalised x.
enum TwParameterCurve : std::int32_t {
    TwParameterCurveLinear = 0,
    TwParameterCurveSquare = 1,
    TwParameterCurveFourthPower = 2,
};

// One parameter of an effect, holding its live value. The effect owns the record; its audio code
// reads the value in effect straight from it (FloatInEffect, IntegerInEffect), the adapters write
// it. Copies copy every field; strings share their buffers.
class TwParameterDescription {
public:
    // Value text callback. With a non-empty input it parses the input into the record's value
    // field (float value, integer value or enumeration index) and leaves the output empty; with
    // an empty input it writes the text of the record's value into the output. The adapters call
    // it on copies of the record, so it must not keep the record's address.
    using Formatter = void (*)(TwString& output, TwParameterDescription& record,
                               const TwString& input);

    struct FloatValues {
        double min;
        double max;
        double defaultValue;
        double value;
        double smoothedValue;
        double initialValue;
    };
    struct IntegerValues {
        std::int32_t min;
        std::int32_t max;
        std::int32_t defaultValue;
        std::int32_t value;
        std::int32_t smoothedValue;
    };
    struct EnumerationValues {
        const char* const* itemNames; // count 8-bit names, owned by the effect
        std::int32_t count;
        std::int32_t defaultIndex;
        std::int32_t valueIndex;
        std::uint8_t loadedByName; // set by the settings loader when the item name matched
    };
    struct SwitchValues {
        std::uint8_t defaultValue;
        std::uint8_t value;
    };
    struct GroupValues {
        std::uint8_t* onOff; // the group's on/off byte, owned by the effect; null: not automatable
        std::uint8_t onOffDefault;
        const void* icon; // icon content for the automatic editor; null: none
    };

    TwParameterDescription() noexcept : floating{} {}
    TwParameterDescription(const TwParameterDescription&) = default;
    TwParameterDescription& operator=(const TwParameterDescription&) = default;
    ~TwParameterDescription() = default;

    // Setters used by the effects. Each sets the type and the named fields; value (and for
    // floats the initial value) start at the default. Flags stay as they are.
    void SetFloat(const TwString& name, const TwString& key, const TwString& help, double min,
                  double max, double defaultValue, const TwString& format = TwString(),
                  Formatter formatter = nullptr);
    void SetInteger(const TwString& name, const TwString& key, const TwString& help,
                    std::int32_t min, std::int32_t max, std::int32_t defaultValue,
                    const TwString& format = TwString(), Formatter formatter = nullptr);
    void SetEnumeration(const TwString& name, const TwString& key, const TwString& help,
                        const char* const* itemNames, std::int32_t count,
                        std::int32_t defaultIndex);
    void SetSwitch(const TwString& name, const TwString& key, const TwString& help,
                   bool defaultValue);
    // onOff null opens a group that is not automatable itself.
    void SetGroup(const TwString& name, const TwString& key, const TwString& help,
                  std::uint8_t* onOff);

    bool HasFlag(std::uint32_t flag) const noexcept { return (flags & flag) != 0; }
    // The value the effect's audio code uses: the smoothed value while smoothing is on.
    double FloatInEffect() const noexcept {
        return HasFlag(TwParameterSmoothing) ? floating.smoothedValue : floating.value;
    }
    std::int32_t IntegerInEffect() const noexcept {
        return HasFlag(TwParameterSmoothing) ? integer.smoothedValue : integer.value;
    }

    std::uint32_t flags = TwParameterDefaultFlags;
    std::int32_t type = TwParameterTypeNone;
    TwString name;
    TwString key;     // the settings attribute is "parameter" + key
    TwString help;    // may carry <name>...</name> markup
    TwString section; // a band, a channel; usually empty
    std::uint8_t reserved = 0;
    void* formatterContext = nullptr; // an object the formatter may use
    Formatter formatter = nullptr;
    TwString format; // TwFormat pattern of the value text; empty: default text
    std::int32_t category = 0;
    // The value block; the member in use follows type.
    union {
        FloatValues floating;
        IntegerValues integer;
        EnumerationValues enumeration;
        SwitchValues switchValues;
        GroupValues group;
    };
    std::int32_t curve = TwParameterCurveLinear; // floats only
    // Automatic editor layout hints: grid columns from this record on (0 keeps), places to move
    // the record (0 stays); the second of each pair is for the knob layout.
    std::int32_t columns = 0;
    std::int32_t columns2 = 0;
    std::int32_t move = 0;
    std::int32_t move2 = 0;
    std::uint8_t moved = 0;      // scratch mark of the automatic editor
    TwString text;               // value of a text record
    TwObject* control = nullptr; // the control the automatic editor built; not owned
};

// Kinds of TwSpecialParameterDescription::kind; other kinds are ignored.
enum TwSpecialParameterKind : std::int32_t {
    TwSpecialSignalGenerator = 0, // object is a TwSignalGenerator
    TwSpecialADSR = 1,            // object is a TwADSR
    TwSpecialCustom = 3,          // object is a ready-made automation adapter owned by the effect
};

// An object of the effect that several parameters drive at once.
class TwSpecialParameterDescription {
public:
    std::int32_t kind = TwSpecialSignalGenerator;
    TwString name;
    TwString section;
    std::uint32_t reserved = 0;
    void* object = nullptr;
    // Where the effect keeps the object's editor control; the pointer it holds may be null.
    TwObject** editorSlot = nullptr;
    std::int32_t category = 0;
};
