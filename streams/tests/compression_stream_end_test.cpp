// Tests of the end-of-stream test of compressing zlib and bzip2 streams, where the two differ.
#include "streams/bzip_stream.h"
#include "streams/zlib_stream.h"

#include "streams/memory_stream.h"

#include <gtest/gtest.h>

namespace {

TEST(TwCompressionStreamEndTest, CompressingZLibFollowsTheTargetAndBZIPNever) {
    TwMemoryStream zlibTarget;
    TwMemoryStream bzipTarget;
    zlibTarget.Write("x", 1);
    bzipTarget.Write("x", 1);
    TwZLibStream zlib(&zlibTarget, true);
    TwBZIPStream bzip(&bzipTarget, true);
    EXPECT_TRUE(zlib.IsEOF());
    EXPECT_FALSE(bzip.IsEOF());

    zlibTarget.Seek(0, TwStream::FromStart);
    bzipTarget.Seek(0, TwStream::FromStart);
    EXPECT_FALSE(zlib.IsEOF());
    EXPECT_FALSE(bzip.IsEOF());

    zlib.Finish();
    bzip.Finish();
    EXPECT_FALSE(bzip.IsEOF());
}

} // namespace
