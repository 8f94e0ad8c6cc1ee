// The XML form of envelopes and their points.
//
// Loading never fails: a missing attribute gives its default, and a damaged one (a text that is
// not wholly a finite number, or not a known name where a name is expected) keeps the value the
// field had, which for a freshly loaded point is its default.
#include "envelopes/envelope.h"

#include "foundation/string/conversion.h"
#include "xml/store_context.h"
#include "xml/xml_item.h"

#include <cmath>

namespace {

// Doubles closer than this to zero are not written.
constexpr double ZeroTolerance = 1e-50;
// Only the low byte of the flags is stored.
constexpr std::uint32_t StoredFlagsMask = 0xFF;

constexpr const char* PointItemName = "Point";

// The attribute's text without surrounding blanks, or false when there is none.
bool ReadAttribute(const TwXMLItem& item, const char* name, TwString& text) {
    const TwAttribute* attribute = item.FindAttribute(TwString(name));
    if (attribute == nullptr) {
        return false;
    }
    text = attribute->value;
    text.Trim();
    return true;
}

// True and the value when the whole text is one finite number.
bool ParseWholeDouble(const TwString& text, double& value) {
    double parsed = 0.0;
    if (text.IsEmpty() || ParseFiniteDouble(text, parsed) != text.GetLength() ||
        !std::isfinite(parsed)) {
        return false;
    }
    value = parsed;
    return true;
}

// True and the value when the whole text is one decimal integer.
bool ParseWholeInteger(const TwString& text, std::int64_t& value) {
    int count = 0;
    const std::int64_t parsed = ParseInteger(text, 10, &count);
    if (count == 0 || count != text.GetLength() || (count == 1 && text[0] == u'-')) {
        return false;
    }
    value = parsed;
    return true;
}

void StoreDouble(TwXMLItem& item, const char* name, double value) {
    if (std::fabs(value) < ZeroTolerance) {
        item.RemoveAttribute(TwString(name));
    } else {
        // 12 decimals where they read back exactly, whatever the C locale.
        item.SetAttributeExactDouble(TwString(name), value);
    }
}

// Missing: 0. Damaged: the value stays.
void LoadDouble(const TwXMLItem& item, const char* name, double& value) {
    TwString text;
    if (!ReadAttribute(item, name, text)) {
        value = 0.0;
        return;
    }
    ParseWholeDouble(text, value);
}

double Clamp(double value, double low, double high) {
    return value < low ? low : (value > high ? high : value);
}

void StoreFlag(TwXMLItem& item, const char* name, bool on) {
    if (on) {
        item.SetAttributeInt(TwString(name), 1);
    } else {
        item.RemoveAttribute(TwString(name));
    }
}

// Missing: off. Any whole non-zero integer: on. Damaged: the setting stays.
void LoadFlag(const TwXMLItem& item, const char* name, bool& on) {
    TwString text;
    if (!ReadAttribute(item, name, text)) {
        on = false;
        return;
    }
    std::int64_t value = 0;
    if (ParseWholeInteger(text, value)) {
        on = value != 0;
    }
}

void StoreName(TwXMLItem& item, const char* name, const char* value) {
    if (value != nullptr) {
        item.SetAttribute(TwString(name), TwString(value));
    } else {
        item.RemoveAttribute(TwString(name));
    }
}

} // namespace

void TwEnvelopePoint::StoreSettings(TwStoreContext& context) {
    if (context.item == nullptr) {
        return;
    }
    TwXMLItem& item = *context.item;
    if (context.storing) {
        if (IsLockSides()) {
            smoothX2 = smoothX1;
        }
        StoreDouble(item, "x", x);
        StoreDouble(item, "y", y);
        StoreDouble(item, "c", curvature);
        StoreDouble(item, "cx", curvatureX);
        StoreName(item, "Type", TwEnvelopePointType::GetName(type));
        item.SetAttributeInt(TwString("Flags"), static_cast<int>(flags & StoredFlagsMask));
        const char* smoothingName = TwEnvelopeSmoothingType::GetName(smoothingType);
        StoreName(item, "SmoothingType",
                  smoothingName != nullptr
                      ? smoothingName
                      : TwEnvelopeSmoothingType::GetName(TwEnvelopeSmoothingType::Mode1));
        StoreDouble(item, "SmoothX1", smoothX1);
        if (IsLockSides()) {
            item.RemoveAttribute(TwString("SmoothX2"));
        } else {
            StoreDouble(item, "SmoothX2", smoothX2);
        }
        return;
    }

    LoadDouble(item, "x", x);
    LoadDouble(item, "y", y);
    LoadDouble(item, "c", curvature);
    curvature = Clamp(curvature, -1.0, 1.0);
    LoadDouble(item, "cx", curvatureX);
    curvatureX = Clamp(curvatureX, -1.0, 1.0);

    TwString text;
    if (ReadAttribute(item, "Type", text)) {
        const int found = TwEnvelopePointType::FindByName(text);
        type = found >= 0 ? found : TwEnvelopePointType::Mode1;
    } else {
        type = curvature == 0.0 ? TwEnvelopePointType::Mode2 : TwEnvelopePointType::Mode3;
    }

    std::int64_t number = 0;
    if (ReadAttribute(item, "Flags", text)) {
        if (ParseWholeInteger(text, number)) {
            flags = static_cast<std::uint32_t>(number) & StoredFlagsMask;
        }
    } else {
        // Files of older versions carry only the fixed bits, under "fixed".
        std::uint32_t fixedBits = 0;
        if (ReadAttribute(item, "fixed", text)) {
            fixedBits = ParseWholeInteger(text, number) ? static_cast<std::uint32_t>(number)
                                                        : (flags & (FixedX | FixedY));
        }
        flags = (fixedBits & StoredFlagsMask) | LockSides | Proportional;
    }

    smoothingType = TwEnvelopeSmoothingType::Mode1;
    if (ReadAttribute(item, "SmoothingType", text)) {
        const int found = TwEnvelopeSmoothingType::FindByName(text);
        smoothingType = found >= 0 ? found : TwEnvelopeSmoothingType::Mode1;
    }

    LoadDouble(item, "SmoothX1", smoothX1);
    smoothX1 = Clamp(smoothX1, 0.0, 1.0);
    if (IsLockSides()) {
        smoothX2 = smoothX1;
    } else {
        LoadDouble(item, "SmoothX2", smoothX2);
        smoothX2 = Clamp(smoothX2, 0.0, 1.0);
    }
}

void TwEnvelope::StorePoints(TwStoreContext& context) {
    if (context.item == nullptr) {
        return;
    }
    TwXMLItem& item = *context.item;
    if (context.storing) {
        item.RemoveSubItems(TwString(PointItemName));
        for (TwEnvelopePoint* point : points) {
            TwStoreContext pointContext(true, item.AddSubItem(TwString(PointItemName)));
            point->StoreSettings(pointContext);
        }
        return;
    }
    // Read into a new list, so that a failure (memory) leaves the points as they were.
    TwOwningList<TwEnvelopePoint> loaded;
    TwXMLItemIterator iterator(&item, TwString(PointItemName));
    while (TwXMLItem* pointItem = iterator.Next()) {
        auto point = std::make_unique<TwEnvelopePoint>(0.0, 0.0, TwEnvelopePoint::LoadFlags,
                                                       TwEnvelopePointType::Mode2);
        TwStoreContext pointContext(false, pointItem);
        point->StoreSettings(pointContext);
        loaded.Append(std::move(point));
    }
    points = std::move(loaded);
}

void TwEnvelope::StoreSettings(TwStoreContext& context) {
    if (context.item == nullptr) {
        return;
    }
    TwXMLItem& item = *context.item;
    if (context.storing) {
        StoreFlag(item, "DrawingMode", drawingMode);
        StoreFlag(item, "SnapToGridX", snapToGridX);
        StoreFlag(item, "SnapToGridY", snapToGridY);
        StorePoints(context);
        return;
    }
    LoadFlag(item, "DrawingMode", drawingMode);
    LoadFlag(item, "SnapToGridX", snapToGridX);
    LoadFlag(item, "SnapToGridY", snapToGridY);
    StorePoints(context);
    Normalize();
}
