// The XML form of a signal generator: shape, envelope, steps and operations in Normal mode, the
// partials in Harmonics mode.
#include "envelopes/signal_generator.h"

#include "foundation/string/conversion.h"
#include "xml/store_context.h"
#include "xml/xml_item.h"

#include <algorithm>
#include <cmath>

namespace {

// A setting below this magnitude counts as zero and is not written.
constexpr double Zero = 1e-50;

TwString NumberedName(const char* base, int number) {
    TwString name(base);
    name.Append(Int64ToString(number));
    return name;
}

// A finite number read from the whole of a text; false for a damaged or empty text.
bool ParseStoredDouble(const TwString& text, double& value) {
    double parsed = 0.0;
    const int used = ParseFiniteDouble(text, parsed);
    if (used == 0) {
        return false;
    }
    value = parsed;
    return true;
}

// A decimal integer at the start of the text; false when no digit starts it.
bool ParseStoredInt(const TwString& text, int& value) {
    int count = 0;
    const std::int64_t parsed = ParseInteger(text, 10, &count);
    if (count == 0 || (count == 1 && text.GetAt(0) == u'-')) {
        return false;
    }
    value = static_cast<int>(std::clamp<std::int64_t>(parsed, INT32_MIN, INT32_MAX));
    return true;
}

// The attribute as a double: absent gives false and leaves value alone, a damaged number gives
// true and leaves value alone.
bool ReadDouble(const TwXMLItem& item, const char* name, double& value) {
    const TwAttribute* attribute = item.FindAttribute(TwString(name));
    if (attribute == nullptr) {
        return false;
    }
    ParseStoredDouble(attribute->value, value);
    return true;
}

bool ReadInt(const TwXMLItem& item, const char* name, int& value) {
    const TwAttribute* attribute = item.FindAttribute(TwString(name));
    if (attribute == nullptr) {
        return false;
    }
    ParseStoredInt(attribute->value, value);
    return true;
}

// Writes the double when it is non-zero, else removes the attribute.
void WriteOptionalDouble(TwXMLItem& item, const TwString& name, double value) {
    if (std::fabs(value) >= Zero) {
        item.SetAttributeExactDouble(name, value);
    } else {
        item.RemoveAttribute(name);
    }
}

// Reads an optional double: absent gives 0, damaged keeps the value.
void ReadOptionalDouble(const TwXMLItem& item, const TwString& name, double& value) {
    const TwAttribute* attribute = item.FindAttribute(name);
    if (attribute == nullptr) {
        value = 0.0;
        return;
    }
    ParseStoredDouble(attribute->value, value);
}

// A flag stored as the integer 1 and removed when off; loading takes any non-zero integer as
// on and a missing attribute as off.
void WriteFlag(TwXMLItem& item, const char* name, bool on) {
    if (on) {
        item.SetAttributeInt(TwString(name), 1);
    } else {
        item.RemoveAttribute(TwString(name));
    }
}

void ReadFlag(const TwXMLItem& item, const char* name, bool& on) {
    const TwAttribute* attribute = item.FindAttribute(TwString(name));
    if (attribute == nullptr) {
        on = false;
        return;
    }
    int value = 0;
    if (ParseStoredInt(attribute->value, value)) {
        on = value != 0;
    }
}

// The numbered floats base + 0 .. base + (count - 1). Storing writes attributes; loading reads a
// sub-item of that name (its "value") when there is one, else the attribute; a missing element
// loads as 0 and a damaged one keeps its value.
void StoreNumberedFloats(TwXMLItem& item, bool storing, const char* base, float* values,
                         int count) {
    for (int i = 0; i < count; ++i) {
        const TwString name = NumberedName(base, i);
        if (storing) {
            item.SetAttributeFloat(name, values[i]);
            continue;
        }
        const TwAttribute* attribute = nullptr;
        if (const TwXMLItem* element = item.FindSubItem(name)) {
            attribute = element->FindAttribute(TwString("value"));
            if (attribute == nullptr) {
                // An element without its value is damaged: the value stays.
                continue;
            }
        } else {
            attribute = item.FindAttribute(name);
        }
        if (attribute == nullptr) {
            values[i] = 0.0f;
            continue;
        }
        double number = values[i];
        if (ParseStoredDouble(attribute->value, number) && std::fabs(number) <= 3.4e38) {
            values[i] = static_cast<float>(number);
        }
    }
}

void ClearSubItems(TwXMLItem& item) {
    while (item.GetSubItemCount() > 0) {
        // A copy: the name must outlive the item it belongs to.
        const TwString name = item.GetSubItem(0)->name;
        item.RemoveSubItems(name);
    }
}

void StoreEnvelope(TwEnvelope& envelope, TwXMLItem& item) {
    TwStoreContext context(true, &item);
    envelope.StoreSettings(context);
}

void LoadEnvelope(TwEnvelope& envelope, TwXMLItem& item) {
    TwStoreContext context(false, &item);
    envelope.StoreSettings(context);
}

// A count read from the item, limited to 0 .. maximum; a negative or damaged count keeps the
// current one.
void ReadCount(const TwXMLItem& item, const char* name, int maximum, int& count) {
    int value = count;
    if (ReadInt(item, name, value) && value >= 0) {
        count = std::min(value, maximum);
    }
}

} // namespace

bool TwSignalGenerator::SaveToXml(TwXMLItem& item) {
    TwLocker locker(lock);
    item.SetAttribute(TwString("Mode"), GetModeName(mode));
    if (mode == TwSignalGeneratorModeHarmonics) {
        TwXMLItem* harmonics = item.GetOrAddSubItem(TwString("Harmonics"));
        const int count = std::clamp(harmonicCount, 0, MaxHarmonics);
        harmonics->SetAttributeInt(TwString("Count"), count);
        StoreNumberedFloats(*harmonics, true, "X", harmonicMagnitudes, count);
        StoreNumberedFloats(*harmonics, true, "Y", harmonicPhases, count);
        return true;
    }
    item.SetAttributeExactDouble(TwString("value"), shapePosition);
    item.SetAttributeExactDouble(TwString("Smoothness"), smoothness);
    item.SetAttributeExactDouble(TwString("EnvelopeDepth"), envelopeDepth);

    TwXMLItem* envelopeItem = item.GetOrAddSubItem(TwString("Envelope"));
    ClearSubItems(*envelopeItem);
    StoreEnvelope(envelope, *envelopeItem);

    TwXMLItem* stepItem = item.GetOrAddSubItem(TwString("Step"));
    ClearSubItems(*stepItem);
    const int count = std::clamp(stepCount, 0, MaxSteps);
    stepItem->SetAttributeInt(TwString("StepItemCount"), count);
    stepItem->SetAttributeExactDouble(TwString("StepDepth"), stepDepth);
    StoreNumberedFloats(*stepItem, true, "Item", steps, count);

    TwXMLItem* operationsItem = item.GetOrAddSubItem(TwString("Operations"));
    WriteOptionalDouble(*operationsItem, TwString("Skew"), operations.skew);
    WriteOptionalDouble(*operationsItem, TwString("FullSkew"), operations.fullSkew);
    WriteOptionalDouble(*operationsItem, TwString("Halve"), operations.halve);
    for (int h = 0; h < TwSignalGeneratorOperations::HarmonicCount; ++h) {
        WriteOptionalDouble(*operationsItem, NumberedName("Harmonic", h + 2),
                            operations.harmonicAmplitudes[h]);
        WriteOptionalDouble(*operationsItem, NumberedName("HarmonicPhase", h + 2),
                            operations.harmonicPhases[h]);
    }
    WriteFlag(*operationsItem, "TransformEnable", operations.shapeTransformEnabled);
    WriteFlag(*operationsItem, "AmplitudeTransformEnable", operations.amplitudeTransformEnabled);
    StoreEnvelope(operations.shapeTransform,
                  *operationsItem->GetOrAddSubItem(TwString("Transform")));
    StoreEnvelope(operations.amplitudeTransform,
                  *operationsItem->GetOrAddSubItem(TwString("AmplitudeTransform")));
    return true;
}

void TwSignalGenerator::LoadFromXml(TwXMLItem& item) {
    TwLocker locker(lock);
    const TwString modeName = item.GetAttribute(TwString("Mode"), TwString("Normal"));
    mode = TwString::Compare(modeName, GetModeName(TwSignalGeneratorModeHarmonics)) == 0
               ? TwSignalGeneratorModeHarmonics
               : TwSignalGeneratorModeNormal;

    if (mode == TwSignalGeneratorModeHarmonics) {
        // The Normal-mode settings stay as they are. Without a "Harmonics" item the partials
        // read as missing elements, that is 0.
        TwXMLItem emptyHarmonics;
        TwXMLItem* found = item.FindSubItem(TwString("Harmonics"));
        TwXMLItem& harmonics = found != nullptr ? *found : emptyHarmonics;
        ReadCount(harmonics, "Count", MaxHarmonics, harmonicCount);
        const int count = std::clamp(harmonicCount, 0, MaxHarmonics);
        StoreNumberedFloats(harmonics, false, "X", harmonicMagnitudes, count);
        StoreNumberedFloats(harmonics, false, "Y", harmonicPhases, count);
        Update();
        return;
    }

    // The partials stay as they are.
    double value = smoothness;
    if (ReadDouble(item, "Smoothness", value)) {
        smoothness = std::clamp(value, 0.0, 1.0);
    }
    ReadDouble(item, "value", shapePosition);
    if (!ReadDouble(item, "EnvelopeDepth", envelopeDepth)) {
        envelopeDepth = 0.0;
    }
    if (TwXMLItem* envelopeItem = item.FindSubItem(TwString("Envelope"))) {
        LoadEnvelope(envelope, *envelopeItem);
    }
    if (TwXMLItem* stepItem = item.FindSubItem(TwString("Step"))) {
        ReadCount(*stepItem, "StepItemCount", MaxSteps, stepCount);
        ReadDouble(*stepItem, "StepDepth", stepDepth);
        StoreNumberedFloats(*stepItem, false, "Item", steps, std::clamp(stepCount, 0, MaxSteps));
    }

    // Absent operation settings are off, so reading an "Operations" item is the same as reading
    // an empty one when there is none.
    TwXMLItem emptyOperations;
    TwXMLItem* operationsItem = item.FindSubItem(TwString("Operations"));
    const TwXMLItem& ops = operationsItem != nullptr ? *operationsItem : emptyOperations;
    ReadOptionalDouble(ops, TwString("Skew"), operations.skew);
    ReadOptionalDouble(ops, TwString("FullSkew"), operations.fullSkew);
    ReadOptionalDouble(ops, TwString("Halve"), operations.halve);
    for (int h = 0; h < TwSignalGeneratorOperations::HarmonicCount; ++h) {
        ReadOptionalDouble(ops, NumberedName("Harmonic", h + 2), operations.harmonicAmplitudes[h]);
        ReadOptionalDouble(ops, NumberedName("HarmonicPhase", h + 2), operations.harmonicPhases[h]);
    }
    ReadFlag(ops, "TransformEnable", operations.shapeTransformEnabled);
    ReadFlag(ops, "AmplitudeTransformEnable", operations.amplitudeTransformEnabled);
    if (operationsItem != nullptr) {
        if (TwXMLItem* transform = operationsItem->FindSubItem(TwString("Transform"))) {
            LoadEnvelope(operations.shapeTransform, *transform);
        }
        if (TwXMLItem* transform = operationsItem->FindSubItem(TwString("AmplitudeTransform"))) {
            LoadEnvelope(operations.amplitudeTransform, *transform);
        }
    }
    Update();
}
