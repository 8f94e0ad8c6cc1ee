// Setters of the parameter records.
#include "plugin/parameter_description.h"

// The value block is a union, so the type and the block have to change together: the type tells
// readers which member is in use. The default fills four fields, so with a default of 440
// FloatInEffect answers 440 whether smoothing is on or off.
void TwParameterDescription::SetFloat(const TwString& name, const TwString& key,
                                      const TwString& help, double min, double max,
                                      double defaultValue, const TwString& format,
                                      Formatter formatter) {
    type = TwParameterTypeFloat;
    this->name = name;
    this->key = key;
    this->help = help;
    floating = FloatValues{min, max, defaultValue, defaultValue, defaultValue, defaultValue};
    this->format = format;
    this->formatter = formatter;
}

void TwParameterDescription::SetInteger(const TwString& name, const TwString& key,
                                        const TwString& help, std::int32_t min, std::int32_t max,
                                        std::int32_t defaultValue, const TwString& format,
                                        Formatter formatter) {
    type = TwParameterTypeInteger;
    this->name = name;
    this->key = key;
    this->help = help;
    integer = IntegerValues{min, max, defaultValue, defaultValue, defaultValue};
    this->format = format;
    this->formatter = formatter;
}

// The array of names is kept as a pointer, not copied, so it must outlive the record and its
// copies. The format and formatter are not touched; a record used before keeps its old ones.
void TwParameterDescription::SetEnumeration(const TwString& name, const TwString& key,
                                            const TwString& help, const char* const* itemNames,
                                            std::int32_t count, std::int32_t defaultIndex) {
    type = TwParameterTypeEnumeration;
    this->name = name;
    this->key = key;
    this->help = help;
    enumeration = EnumerationValues{itemNames, count, defaultIndex, defaultIndex, 0};
}

void TwParameterDescription::SetSwitch(const TwString& name, const TwString& key,
                                       const TwString& help, bool defaultValue) {
    type = TwParameterTypeSwitch;
    this->name = name;
    this->key = key;
    this->help = help;
    const auto byte = static_cast<std::uint8_t>(defaultValue ? 1 : 0);
    switchValues = SwitchValues{byte, byte};
}

// The on/off state lives in the effect's byte, not in the record. What the byte holds at this call
// becomes the default, so it must be initialised first; a null pointer gives 0. The icon is reset
// to null, so set it afterwards.
void TwParameterDescription::SetGroup(const TwString& name, const TwString& key,
                                      const TwString& help, std::uint8_t* onOff) {
    type = TwParameterTypeGroup;
    this->name = name;
    this->key = key;
    this->help = help;
    group = GroupValues{onOff, static_cast<std::uint8_t>(onOff != nullptr ? *onOff : 0), nullptr};
}
