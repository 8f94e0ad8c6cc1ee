// Tests of the XML form of envelopes: round trips, defaults of missing attributes, older files,
// damaged numbers and the invariants after loading.
#include "envelopes/envelope.h"

#include "xml/store_context.h"
#include "xml/xml_item.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <utility>
#include <vector>

namespace {

using Attributes = std::vector<std::pair<const char*, const char*>>;

// Appends one "Point" item to root and sets its attributes in the order given, so the order of the
// calls is the order of the points in the list. The pointer returned leads into root, and the
// callers use it only while root exists.
TwXMLItem* AddPointItem(TwXMLItem& root, const Attributes& attributes) {
    TwXMLItem* item = root.AddSubItem(TwString("Point"));
    for (const auto& [name, value] : attributes) {
        item->SetAttribute(TwString(name), TwString(value));
    }
    return item;
}

// Loads one point straight through its own StoreSettings, with no envelope around it, so nothing
// is sorted or moved afterwards and the tests see the bare result of parsing. The point starts at
// 0, 0 with LoadFlags and "Mode 2", which are the values a missing attribute is expected to leave.
TwEnvelopePoint LoadPoint(const Attributes& attributes) {
    TwXMLItem root(TwString("Envelope"));
    TwXMLItem* item = AddPointItem(root, attributes);
    TwEnvelopePoint point(0.0, 0.0, TwEnvelopePoint::LoadFlags, TwEnvelopePointType::Mode2);
    // The flag false selects loading and true selects storing; StoreSettings is the same method
    // for both directions.
    TwStoreContext context(false, item);
    point.StoreSettings(context);
    return point;
}

// The envelope is not const because storing may change it: a point with locked sides gets its
// smoothX2 overwritten by smoothX1.
void Store(TwEnvelope& envelope, TwXMLItem& item) {
    TwStoreContext context(true, &item);
    envelope.StoreSettings(context);
}

// Replaces the envelope's points by those of the item. The range has to be set before this call,
// since loaded points are fitted into the range the envelope has at that moment.
void Load(TwEnvelope& envelope, TwXMLItem& item) {
    TwStoreContext context(false, &item);
    envelope.StoreSettings(context);
}

// Stored doubles carry 12 decimals, so a loaded one lies within a unit of the 12th.
constexpr double StoredDoubleTolerance = 1e-12;

// Doubles went through decimal text and are compared with a tolerance, while flags and types are
// whole numbers or names and must come back exactly.
void ExpectSamePoint(const TwEnvelopePoint& a, const TwEnvelopePoint& b) {
    EXPECT_NEAR(a.x, b.x, StoredDoubleTolerance);
    EXPECT_NEAR(a.y, b.y, StoredDoubleTolerance);
    EXPECT_EQ(a.flags, b.flags);
    EXPECT_NEAR(a.curvature, b.curvature, StoredDoubleTolerance);
    EXPECT_NEAR(a.curvatureX, b.curvatureX, StoredDoubleTolerance);
    EXPECT_NEAR(a.smoothX1, b.smoothX1, StoredDoubleTolerance);
    EXPECT_NEAR(a.smoothX2, b.smoothX2, StoredDoubleTolerance);
    EXPECT_EQ(a.type, b.type);
    EXPECT_EQ(a.smoothingType, b.smoothingType);
}

} // namespace

TEST(TwEnvelopeStorageTest, RoundTripKeepsEveryField) {
    TwEnvelope envelope;
    envelope.minimumX = -2.0;
    envelope.maximumX = 3.0;
    envelope.drawingMode = true;
    envelope.snapToGridY = true;
    // One point for each type. x runs from about -1.67 to 2.73 and y from 0 to 0.8, inside the
    // range set above and already ascending, so loading has no reason to move or reorder a point
    // and the lists can be compared index by index.
    for (int type = 0; type < TwEnvelopePointType::Count; ++type) {
        // The third in x and the 1e-13 in y need more than 12 decimals, so the stored text cannot
        // hold them exactly. The mask turns type * 7 into varied flags: type 1 gives 7 & 0x5B = 3,
        // type 4 gives 28 & 0x5B = 24.
        TwEnvelopePoint point(-2.0 + type * 0.55 + 1.0 / 3.0, 0.1 * type + 1e-13,
                              static_cast<std::uint32_t>(type * 7) & 0x5B, type);
        // Runs from -1 to about 0.877 and so stays within -1 to 1, the limits to which loading
        // clamps a curvature.
        point.curvature = -1.0 + type * 0.2345678901234567;
        point.curvatureX = 0.123456789012345678 * (type % 3);
        point.smoothX1 = 0.05 * type;
        // Points with locked sides have one length for both sides once stored, so they are given
        // equal lengths from the start; the others get a second length that differs from the
        // first.
        point.smoothX2 = point.IsLockSides() ? point.smoothX1 : 0.9 - 0.01 * type;
        point.smoothingType = type % 2;
        envelope.AddPoint(point);
    }
    TwXMLItem item(TwString("Envelope"));
    Store(envelope, item);

    TwEnvelope loaded;
    // With the default range of 0 to 1, the first point at about -1.67 would be clamped to 0 and
    // the comparison below would fail.
    loaded.minimumX = -2.0;
    loaded.maximumX = 3.0;
    Load(loaded, item);
    EXPECT_TRUE(loaded.drawingMode);
    // This setting was never switched on, so its attribute is missing, and a missing setting loads
    // as off.
    EXPECT_FALSE(loaded.snapToGridX);
    EXPECT_TRUE(loaded.snapToGridY);
    // Stops the test on a mismatch, as the loop below would otherwise ask for points that the
    // loaded envelope does not have.
    ASSERT_EQ(loaded.GetPointCount(), envelope.GetPointCount());
    for (int i = 0; i < envelope.GetPointCount(); ++i) {
        SCOPED_TRACE(i);
        ExpectSamePoint(*loaded.GetPoint(i), *envelope.GetPoint(i));
    }

    // Storing again into the same item replaces the points instead of adding to them, and
    // settings switched off lose their attributes.
    envelope.drawingMode = false;
    envelope.RemovePoint(0);
    Store(envelope, item);
    // Nine points were stored first and eight now. Appending instead of replacing would give 17
    // items.
    EXPECT_EQ(item.GetSubItemCount(), envelope.GetPointCount());
    EXPECT_EQ(item.FindAttribute(TwString("DrawingMode")), nullptr);
    EXPECT_EQ(item.GetAttribute(TwString("SnapToGridY")), TwString("1"));
}

// A value of 0 is left out of the item, and loading has to bring it back as 0. Omission is
// therefore correct only as long as the load default of these attributes is 0.
TEST(TwEnvelopeStorageTest, ZeroValuesAreNotWritten) {
    TwEnvelope envelope;
    TwEnvelopePoint point(0.0, 0.0, TwEnvelopePoint::LoadFlags, TwEnvelopePointType::Mode2);
    envelope.AddPoint(point);
    TwXMLItem item(TwString("Envelope"));
    Store(envelope, item);
    ASSERT_EQ(item.GetSubItemCount(), 1);
    const TwXMLItem& stored = *item.GetSubItem(0);
    EXPECT_EQ(stored.GetName(), TwString("Point"));
    for (const char* name : {"x", "y", "c", "cx", "SmoothX1", "SmoothX2"}) {
        EXPECT_EQ(stored.FindAttribute(TwString(name)), nullptr) << name;
    }
    EXPECT_EQ(stored.GetAttribute(TwString("Type")), TwString("Mode 2"));
    // The flags are written although a missing attribute would load as 12 too; they are not
    // subject to the rule that leaves out zeros.
    EXPECT_EQ(stored.GetAttribute(TwString("Flags")), TwString("12"));
    // Types are stored by name, not by index: smoothing type 0 is written as "Mode 1".
    EXPECT_EQ(stored.GetAttribute(TwString("SmoothingType")), TwString("Mode 1"));

    TwEnvelope loaded;
    Load(loaded, item);
    ASSERT_EQ(loaded.GetPointCount(), 1);
    ExpectSamePoint(*loaded.GetPoint(0), point);
}

TEST(TwEnvelopeStorageTest, LockedSidesStoreOneSmoothingLength) {
    TwEnvelope envelope;
    // AddPoint returns the envelope's own point, so the lengths set through this reference are the
    // ones that get stored. The two-argument constructor gives flags that lock the sides.
    TwEnvelopePoint& point = *envelope.AddPoint(TwEnvelopePoint(0.5, 0.5));
    point.smoothX1 = 0.1;
    point.smoothX2 = 0.3;
    TwXMLItem item(TwString("Envelope"));
    Store(envelope, item);
    EXPECT_EQ(item.GetSubItem(0)->FindAttribute(TwString("SmoothX2")), nullptr);
    // Storing also changes the point in memory: its 0.3 has become 0.1, so memory and file agree
    // afterwards.
    EXPECT_EQ(point.smoothX2, 0.1);

    // Loading ignores a SmoothX2 of a point with locked sides.
    const TwEnvelopePoint loaded = LoadPoint({{"SmoothX1", "0.2"}, {"SmoothX2", "0.7"}});
    // No Flags attribute is given, so the default flags apply and lock the sides: smoothX2 takes
    // the 0.2 of SmoothX1 and not its own 0.7.
    EXPECT_EQ(loaded.smoothX1, 0.2);
    EXPECT_EQ(loaded.smoothX2, 0.2);
    const TwEnvelopePoint free =
        LoadPoint({{"Flags", "0"}, {"SmoothX1", "0.2"}, {"SmoothX2", "0.7"}});
    EXPECT_EQ(free.smoothX2, 0.7);
}

TEST(TwEnvelopeStorageTest, PointDefaultsAndOlderFiles) {
    // Each row lists attributes and the type, flags and curvature expected. Without a Type, a
    // curvature other than 0 means "Mode 3" and no curvature means "Mode 2", while an unknown name
    // gives "Mode 1". "fixed" is the older form of the flags: 1 added to the default 12 gives 13,
    // but it is ignored as soon as Flags is present. A curvature of 3 is clamped to 1, and flags
    // of 511 come out as 255.
    const struct {
        Attributes attributes;
        int type;
        std::uint32_t flags;
        double curvature;
    } cases[] = {
        {{}, TwEnvelopePointType::Mode2, 12, 0.0},
        {{{"c", "0.5"}}, TwEnvelopePointType::Mode3, 12, 0.5},
        {{{"c", "3"}}, TwEnvelopePointType::Mode3, 12, 1.0},
        {{{"c", "-2"}, {"Type", "Stairs"}}, TwEnvelopePointType::Stairs, 12, -1.0},
        {{{"Type", "Wobble"}}, TwEnvelopePointType::Mode1, 12, 0.0},
        {{{"fixed", "1"}}, TwEnvelopePointType::Mode2, 13, 0.0},
        {{{"fixed", "3"}, {"Flags", "16"}}, TwEnvelopePointType::Mode2, 16, 0.0},
        {{{"Flags", "511"}}, TwEnvelopePointType::Mode2, 255, 0.0},
    };
    for (const auto& c : cases) {
        const TwEnvelopePoint point = LoadPoint(c.attributes);
        // The first attribute name labels the row; the row without attributes needs its own label
        // because its vector has no element 0.
        SCOPED_TRACE(c.attributes.empty() ? "none" : c.attributes[0].first);
        EXPECT_EQ(point.type, c.type);
        EXPECT_EQ(point.flags, c.flags);
        EXPECT_EQ(point.curvature, c.curvature);
        EXPECT_EQ(point.smoothingType, 0);
    }
    // The horizontal curvature is clamped to -1 to 1 like the vertical one.
    EXPECT_EQ(LoadPoint({{"cx", "-7"}}).curvatureX, -1.0);
    EXPECT_EQ(LoadPoint({{"SmoothingType", "Mode 2"}}).smoothingType, 1);
    // An unknown smoothing name falls back to index 0 and is not an error.
    EXPECT_EQ(LoadPoint({{"SmoothingType", "Mode 9"}}).smoothingType, 0);
}

TEST(TwEnvelopeStorageTest, DamagedNumbersKeepTheirDefaults) {
    // Several of these would pass a plain strtod: it reads "nan", "inf" and hexadecimal, and stops
    // quietly before the q of "0.5q". 1e999 is beyond the largest double, about 1.8e308. The
    // loader has to refuse them all so that no infinite or undefined coordinate gets into the
    // list.
    for (const char* damaged : {"abc", "nan", "inf", "-infinity", "1e999", "0x10", "0.5q", ""}) {
        SCOPED_TRACE(damaged);
        const TwEnvelopePoint point = LoadPoint({{"x", damaged},
                                                 {"y", damaged},
                                                 {"c", damaged},
                                                 {"SmoothX1", damaged},
                                                 {"Flags", damaged}});
        EXPECT_EQ(point.x, 0.0);
        EXPECT_EQ(point.y, 0.0);
        EXPECT_EQ(point.curvature, 0.0);
        EXPECT_EQ(point.smoothX1, 0.0);
        EXPECT_EQ(point.flags, 12u);
    }
    // Blanks around a number are accepted.
    EXPECT_EQ(LoadPoint({{"x", " 0.25 "}}).x, 0.25);

    // A damaged setting keeps its value; a missing one is off.
    TwEnvelope envelope;
    // Both settings start as on, which tells the two cases apart: "yes" is damaged and leaves
    // drawingMode on, while the missing SnapToGridX switches its setting off.
    envelope.drawingMode = true;
    envelope.snapToGridX = true;
    TwXMLItem item(TwString("Envelope"));
    item.SetAttribute(TwString("DrawingMode"), TwString("yes"));
    // A number other than 0 or 1 counts as on.
    item.SetAttribute(TwString("SnapToGridY"), TwString("5"));
    Load(envelope, item);
    EXPECT_TRUE(envelope.drawingMode);
    EXPECT_FALSE(envelope.snapToGridX);
    EXPECT_TRUE(envelope.snapToGridY);
}

TEST(TwEnvelopeStorageTest, LoadingLeavesTheEnvelopeSortedAndInsideItsRange) {
    TwXMLItem item(TwString("Envelope"));
    // The points are out of order and partly outside the range of 0 to 1. Flags of 1 fix a point
    // in x, so the two at 0.5 must not be moved apart. The damaged x loads as 0, where the point
    // from -4 is clamped as well, so free points collide at the edge.
    AddPointItem(item, {{"x", "0.9"}, {"y", "3"}});
    AddPointItem(item, {{"x", "0.5"}, {"y", "0.5"}, {"Flags", "1"}});
    AddPointItem(item, {{"x", "-4"}, {"y", "-1"}});
    AddPointItem(item, {{"x", "0.5"}, {"y", "0.25"}, {"Flags", "1"}});
    AddPointItem(item, {{"x", "bad"}, {"y", "0.75"}});
    AddPointItem(item, {{"x", "12"}});
    item.AddSubItem(TwString("Other"))->SetAttribute(TwString("x"), TwString("0.3"));

    TwEnvelope envelope;
    envelope.AddPoint(TwEnvelopePoint(0.1, 0.1)); // replaced by the loaded points
    Load(envelope, item);
    // No exact count is expected, because normalising may delete a free point that it would have
    // to push out of the range.
    ASSERT_GE(envelope.GetPointCount(), 1);
    for (int i = 0; i < envelope.GetPointCount(); ++i) {
        const TwEnvelopePoint& point = *envelope.GetPoint(i);
        EXPECT_GE(point.x, 0.0);
        EXPECT_LE(point.x, 1.0);
        EXPECT_GE(point.y, 0.0);
        EXPECT_LE(point.y, 1.0);
        if (i > 0) {
            EXPECT_LE(envelope.GetPoint(i - 1)->x, point.x) << i;
        }
    }
    // The two points fixed at 0.5 survive in their order.
    int fixedCount = 0;
    double lastFixedY = 0.0;
    for (const TwEnvelopePoint* point : envelope.GetPoints()) {
        if (point->IsFixedX()) {
            EXPECT_EQ(point->x, 0.5);
            if (fixedCount++ == 0) {
                EXPECT_EQ(point->y, 0.5);
            }
            // Holds the y of the last fixed point met. The file has 0.5 before 0.25, so a sort
            // that also ordered by y would be noticed.
            lastFixedY = point->y;
        }
    }
    EXPECT_EQ(fixedCount, 2);
    EXPECT_EQ(lastFixedY, 0.25);

    // An item without points loads an empty envelope.
    TwXMLItem empty(TwString("Envelope"));
    // The envelope still holds points from the load above; an item with no points clears them,
    // unlike the null item below.
    Load(envelope, empty);
    EXPECT_EQ(envelope.GetPointCount(), 0);

    // A null item changes nothing.
    envelope.AddPoint(TwEnvelopePoint(0.5, 0.5));
    TwStoreContext none(false, nullptr);
    envelope.StoreSettings(none);
    EXPECT_EQ(envelope.GetPointCount(), 1);
}
