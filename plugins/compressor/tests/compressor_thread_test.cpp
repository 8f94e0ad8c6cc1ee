// The compressor's GUI-side operations beside running blocks: state loads (under the processing
// lock, as the adapter runs them), and side-chain changes, shape edits, editor opening and
// closing and the periodic update, which take no processing lock.
#include "plugins/compressor/tests/compressor_fixture.h"
#include "testing/bounded_wait.h"
#include "xml/xml_item.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>
#include <vector>

namespace {

using Plugin = TwCompressorAudioEffectPlugin;

TEST(TwCompressorThreadTest, GuiChangesBesideRunningBlocksKeepTheOutputFinite) {
    TwCompressorFixture fixture(2);
    TwXMLItem soft("Settings");
    fixture.SetKneeMode(TwCompressorCurve::Soft);
    fixture.SetFloat(Plugin::RatioIndex, 8.0);
    fixture.effect.StoreSettings(soft);
    TwXMLItem custom("Settings");
    fixture.SetSwitch(Plugin::CustomShapeIndex, true);
    fixture.SetSwitch(Plugin::LinkChannelsIndex, false);
    fixture.effect.StoreSettings(custom);

    std::atomic<bool> finite{true};
    std::thread audio([&] {
        std::vector<float> left(128), right(128);
        float* pointers[2] = {left.data(), right.data()};
        for (int block = 0; block < 400; ++block) {
            for (int i = 0; i < 128; ++i) {
                left[i] = static_cast<float>(0.9 * std::sin(0.07 * (block * 128 + i)));
                right[i] = static_cast<float>(0.4 * std::sin(0.05 * (block * 128 + i)));
            }
            {
                // The runtime runs every block under the processing lock.
                TwLocker locker(fixture.effect.GetLock());
                fixture.effect.Process(nullptr,
                                       TwAudioBlock(pointers, pointers, 128, {1, 1, 2, 8}));
            }
            for (int i = 0; i < 128; ++i) {
                if (!std::isfinite(left[i]) || !std::isfinite(right[i])) {
                    finite = false;
                }
            }
        }
    });
    for (int round = 0; round < 20; ++round) {
        {
            // The adapter loads states under the processing lock.
            TwLocker locker(fixture.effect.GetLock());
            fixture.effect.LoadSettings(round % 2 == 0 ? soft : custom);
        }
        fixture.effect.SetSideChain({round % 3 != 0, 50.0 + round * 10.0, 8000.0, false});
        fixture.effect.CreateEditorContents(nullptr);
        fixture.effect.ProcessUpdate();
        fixture.effect.EditCustomShape();
        fixture.effect.OnEditorClosed(nullptr);
    }
    TwJoin(audio);
    EXPECT_TRUE(finite);
}

} // namespace
