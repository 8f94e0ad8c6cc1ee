// TwPlugin's parameter settings: storing and loading every parameter as XML attributes, the copy
// of float values into their second value, and random settings.
#include "plugin/plugin.h"

#include "foundation/string/conversion.h"
#include "plugin/parameter_description.h"
#include "xml/xml_item.h"

#include <cmath>
#include <cstdint>

namespace {

// Decimals of the default text a float attribute falls back on.
constexpr int DefaultFloatDecimals = 6;
// Guards the 0.5 threshold of booleans against the amount's rounding.
constexpr double BooleanAmountEpsilon = 1e-50;

// Storing and loading both take the attribute name from here, which keeps the two sides in step.
// States saved earlier are found by this spelling, so a different prefix would make them load as
// defaults.
TwString ParameterAttribute(const TwParameterDescription& record) {
    return ConcatLiteral("parameter", record.key);
}

// The suffix keeps an item name apart from an item index stored under the plain attribute;
// LoadEnumeration tells the two forms apart by it.
TwString EnumerationAttribute(const TwParameterDescription& record) {
    TwString name = ParameterAttribute(record);
    name.AppendLiteral("Enum");
    return name;
}

// Limits value to [minimum, maximum]; the minimum wins when the range is inverted.
template <typename T>
T Limit(T value, T minimum, T maximum) noexcept {
    // The minimum is tested last and so has the final word: 5 in the inverted range [10, 0] first
    // becomes 0, then 10. A NaN fails both comparisons and comes back unchanged, so float callers
    // check for finite values first.
    if (value > maximum) {
        value = maximum;
    }
    if (value < minimum) {
        value = minimum;
    }
    return value;
}

// Halves round up: floor, then +1 when the fraction is at least 0.5.
double RoundHalfUp(double value) noexcept {
    // Negative halves go up as well: -2.5 has floor -3 and fraction 0.5, giving -2, while 2.5
    // gives 3.
    const double floor = std::floor(value);
    return value - floor >= 0.5 ? floor + 1.0 : floor;
}

// An integer attribute read in decimal, the default when it is missing.
std::int64_t ReadInteger(const TwXMLItem& item, const TwString& name, std::int64_t defaultValue) {
    const TwString text = item.GetAttribute(name, Int64ToString(defaultValue));
    int count = 0;
    const std::int64_t value = ParseInteger(text, 10, &count);
    // A count of 0, or a lone minus sign, is no number, so such text yields the default just as a
    // missing attribute does.
    return count > 0 && !(count == 1 && text.GetAt(0) == u'-') ? value : defaultValue;
}

std::uint8_t ReadByte(const TwXMLItem& item, const TwString& name, std::uint8_t defaultValue) {
    // The limit works on 64 bits before the cast narrows the value. A stored 256 becomes 1 here,
    // while casting first would wrap it to 0.
    return static_cast<std::uint8_t>(
        Limit<std::int64_t>(ReadInteger(item, name, defaultValue), 0, 1));
}

const char* ItemName(const TwParameterDescription& record, int index) noexcept {
    const auto& values = record.enumeration;
    if (values.itemNames == nullptr || index < 0 || index >= values.count) {
        return nullptr;
    }
    return values.itemNames[index];
}

void LoadEnumeration(TwParameterDescription& record, TwXMLItem& item) {
    auto& values = record.enumeration;
    const TwString byName = EnumerationAttribute(record);
    // The name form wins when both attributes are present. loadedByName records which form
    // supplied the value.
    if (item.HasAttribute(byName)) {
        values.loadedByName = 1;
        const TwString stored = item.GetAttribute(byName);
        // A stored name that matches no item leaves the default index in place. With duplicate
        // item names the first match is taken, because the loop stops there.
        int index = values.defaultIndex;
        for (int candidate = 0; candidate < values.count; ++candidate) {
            const char* name = ItemName(record, candidate);
            if (name != nullptr && TwString(name) == stored) {
                index = candidate;
                break;
            }
        }
        values.valueIndex = index;
        return;
    }
    values.loadedByName = 0;
    const std::int64_t index = ReadInteger(item, ParameterAttribute(record), values.defaultIndex);
    // An index past the end lands on the last item: 9 with 4 items becomes 3. An empty enumeration
    // gets index 0, which ItemName answers with null.
    values.valueIndex = static_cast<std::int32_t>(
        Limit<std::int64_t>(index, 0, values.count > 0 ? values.count - 1 : 0));
}

} // namespace

void TwPlugin::CopyParameterValues() {
    const TwPluginDescription& table = GetDescription();
    for (int index = 0; index < table.GetRecordCount(); ++index) {
        TwParameterDescription* record = table.GetRecord(index);
        if (record != nullptr && record->type == TwParameterTypeFloat) {
            // LoadSettings and Randomize call this after OnParametersChanged, so a value that the
            // hook adjusts is carried into smoothedValue as well.
            record->floating.smoothedValue = record->floating.value;
        }
    }
}

int TwPlugin::StoreSettings(TwXMLItem& item) {
    const TwPluginDescription& table = GetDescription();
    for (int index = 0; index < table.GetRecordCount(); ++index) {
        const TwParameterDescription* record = table.GetRecord(index);
        if (record == nullptr) {
            continue;
        }
        switch (record->type) {
        case TwParameterTypeFloat:
            // The value itself is stored, not smoothedValue, which LoadSettings sets again from
            // the loaded value through CopyParameterValues.
            item.SetAttributeDouble(ParameterAttribute(*record), record->floating.value);
            break;
        case TwParameterTypeInteger:
            item.SetAttributeInt(ParameterAttribute(*record), record->integer.value);
            break;
        case TwParameterTypeEnumeration: {
            // Stored by name only, so that a state survives a change of the item order. An
            // index outside the items has no name and is not stored.
            const char* name = ItemName(*record, record->enumeration.valueIndex);
            if (name != nullptr) {
                item.SetAttribute(EnumerationAttribute(*record), TwString(name));
            }
            break;
        }
        case TwParameterTypeSwitch:
            item.SetAttributeInt(ParameterAttribute(*record), record->switchValues.value);
            break;
        case TwParameterTypeGroup:
            // A group without an on/off byte has no state of its own and leaves no attribute.
            if (record->group.onOff != nullptr) {
                item.SetAttributeInt(ParameterAttribute(*record), *record->group.onOff);
            }
            break;
        case TwParameterTypeText:
            item.SetAttribute(ParameterAttribute(*record), record->text);
            break;
        default:
            break;
        }
    }
    // The same hook serves both directions: true in the access record means storing, and
    // LoadSettings passes false. It runs after the loop, so the item already holds the parameter
    // attributes.
    TwPluginSettingsAccess access{true, &item};
    StoreOrLoadCustomSettings(access);
    return 0;
}

int TwPlugin::LoadSettings(TwXMLItem& item) {
    const TwPluginDescription& table = GetDescription();
    for (int index = 0; index < table.GetRecordCount(); ++index) {
        TwParameterDescription* record = table.GetRecord(index);
        if (record == nullptr) {
            continue;
        }
        const TwString name = ParameterAttribute(*record);
        switch (record->type) {
        case TwParameterTypeFloat: {
            auto& values = record->floating;
            const TwString text =
                item.GetAttribute(name, DoubleToString(values.defaultValue, DefaultFloatDecimals));
            double value = values.defaultValue;
            // Text that is no finite number ("nan", "inf", garbage) keeps the default.
            if (ParseFiniteDouble(text, value) == 0 || !std::isfinite(value)) {
                value = values.defaultValue;
            }
            // The limit comes after the finite check because NaN would slip through it. The
            // default passes through the limit too, so it ends up inside the range like any loaded
            // value.
            values.value = Limit(value, values.min, values.max);
            break;
        }
        case TwParameterTypeInteger: {
            auto& values = record->integer;
            // Reading and limiting happen in 64 bits, so a stored number too large for 32 bits
            // ends at the maximum instead of wrapping into the range.
            values.value = static_cast<std::int32_t>(Limit<std::int64_t>(
                ReadInteger(item, name, values.defaultValue), values.min, values.max));
            break;
        }
        case TwParameterTypeEnumeration:
            LoadEnumeration(*record, item);
            break;
        case TwParameterTypeSwitch:
            record->switchValues.value = ReadByte(item, name, record->switchValues.defaultValue);
            break;
        case TwParameterTypeGroup:
            if (record->group.onOff != nullptr) {
                *record->group.onOff = ReadByte(item, name, record->group.onOffDefault);
            }
            break;
        case TwParameterTypeText:
            record->text = item.GetAttribute(name);
            break;
        default:
            break;
        }
    }
    TwPluginSettingsAccess access{false, &item};
    StoreOrLoadCustomSettings(access);
    // The hooks run once every record and the custom settings are loaded, so they see the complete
    // state rather than a mixture of old and new values.
    OnSettingsLoaded();
    OnParametersChanged();
    CopyParameterValues();
    return 0;
}

int TwPlugin::Randomize(double amount) {
    // A non-finite amount would turn every value into NaN: nothing moves then.
    const bool usable = std::isfinite(amount);
    const TwPluginDescription& table = GetDescription();
    // With a non-finite amount the loop is skipped, yet the notification and the copy below still
    // run and the answer is still 0.
    for (int index = 0; usable && index < table.GetRecordCount(); ++index) {
        TwParameterDescription* record = table.GetRecord(index);
        if (record == nullptr || !record->HasFlag(TwParameterRandomizable)) {
            continue;
        }
        switch (record->type) {
        case TwParameterTypeFloat: {
            auto& values = record->floating;
            const double range = amount * (values.max - values.min);
            const double draw = TwRandomDraw() / static_cast<double>(TwRandomMaximum);
            // The draw picks a point between value - range and value + range. With value 0.5,
            // limits 0 to 1, amount 0.2 and draw 0.75 this gives 0.5 - 0.2 + 0.3 = 0.6.
            const double moved = values.value - range + 2.0 * range * draw;
            // A finite but huge amount can still overflow the arithmetic to infinity or NaN; the
            // parameter then keeps its value.
            if (std::isfinite(moved)) {
                values.value = Limit(moved, values.min, values.max);
            }
            break;
        }
        case TwParameterTypeInteger: {
            auto& values = record->integer;
            // One side is converted to double before the subtraction, because the span of two
            // 32-bit limits may not fit into 32 bits. With limits 0 to 100, amount 0.1 and draw
            // 0.25 the value 50 moves by -10 + 5 = -5 to 45.
            const double range = amount * (static_cast<double>(values.max) - values.min);
            const double draw = TwRandomDraw() / static_cast<double>(TwRandomMaximum);
            const double moved = values.value + RoundHalfUp(-range + 2.0 * range * draw);
            values.value = static_cast<std::int32_t>(Limit<double>(moved, values.min, values.max));
            break;
        }
        case TwParameterTypeEnumeration: {
            auto& values = record->enumeration;
            // The reach is measured in items: 4 items at amount 0.5 allow a move of up to 2 either
            // way. Results beyond the ends stick to the first or last item, so index 3 moved to 5
            // stays 3.
            const double range = amount * values.count;
            const double draw = TwRandomDraw() / static_cast<double>(TwRandomMaximum);
            const double moved = values.valueIndex + RoundHalfUp(-range + 2.0 * range * draw);
            values.valueIndex = static_cast<std::int32_t>(
                Limit<double>(moved, 0.0, values.count > 0 ? values.count - 1.0 : 0.0));
            break;
        }
        case TwParameterTypeSwitch:
            // Below one half a switch keeps its state. From one half on it is drawn anew rather
            // than inverted, so it may come out unchanged.
            if (amount + BooleanAmountEpsilon >= 0.5) {
                record->switchValues.value = static_cast<std::uint8_t>(TwRandomDraw() & 1);
            }
            break;
        case TwParameterTypeGroup:
            if (record->group.onOff != nullptr && amount + BooleanAmountEpsilon >= 0.5) {
                *record->group.onOff = static_cast<std::uint8_t>(TwRandomDraw() & 1);
            }
            break;
        // Text has no case here, so a text parameter keeps its content even when it is flagged as
        // randomizable.
        default:
            break;
        }
    }
    OnParametersChanged();
    CopyParameterValues();
    return 0;
}
