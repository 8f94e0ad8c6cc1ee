// The editor snapshot: readers beside a publishing writer never see a value half written, and a
// request is taken once per raising.
#include "dsp/editor_snapshot.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

// Three words that only belong together: b = 3 a and c = -a, 20 bytes so that the last word is
// half used.
struct Reading {
    double a = 0.0;
    double b = 0.0;
    float c = 0.0f;
};

TEST(TwEditorSnapshotTest, ReadersBesideAWriterSeeWholeValuesInOrder) {
    TwEditorSnapshotT<Reading> snapshot;
    EXPECT_EQ(snapshot.Get().a, 0.0);
    constexpr int Writes = 200000;
    std::atomic<bool> done{false};
    std::thread writer([&] {
        for (int i = 1; i <= Writes; ++i) {
            snapshot.Publish({double(i), 3.0 * i, -float(i)});
        }
        done.store(true);
    });
    double last = 0.0;
    int torn = 0;
    int backwards = 0;
    while (!done.load()) {
        Reading reading;
        if (!snapshot.Read(reading)) {
            continue;
        }
        torn += reading.b != 3.0 * reading.a || reading.c != -float(reading.a);
        backwards += reading.a < last;
        last = reading.a;
    }
    writer.join();
    EXPECT_EQ(torn, 0);
    EXPECT_EQ(backwards, 0);
    EXPECT_EQ(snapshot.Get().a, double(Writes));
    EXPECT_EQ(snapshot.GetVersion(), 2u * Writes);
}

TEST(TwEditorSnapshotTest, RequestIsTakenOncePerRaising) {
    TwEditorRequest request;
    EXPECT_FALSE(request.Take());
    request.Raise();
    request.Raise();
    EXPECT_TRUE(request.IsRaised());
    EXPECT_TRUE(request.Take());
    EXPECT_FALSE(request.Take());
    EXPECT_FALSE(request.IsRaised());
}

} // namespace
