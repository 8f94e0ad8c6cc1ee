// A plug-in's first creation copies its shipped presets into the user's presets file; a file the
// user has is never replaced.
#include "effect/tests/test_effect.h"
#include "testing/read_file.h"
#include "testing/test_data_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

TEST(TwFactoryPresetSeedTest, FirstCreationCopiesTheShippedPresetsOnce) {
    TwTestDataFolder folder;
    const std::filesystem::path share = folder.GetPath() + "/.local/share";
    std::filesystem::create_directories(share / "Tarvelwork" / "TwTestEffect");
    std::ofstream(share / "Tarvelwork" / "TwTestEffect" / "TwTestEffectpresets.xml")
        << R"(<presets><preset name="Shipped" parametergain="-3"/></presets>)";
    const std::filesystem::path user = share / "TwTestEffectpresets.xml";
    {
        TwTestAdapter plugin;
        ASSERT_TRUE(plugin.Create());
    }
    ASSERT_TRUE(std::filesystem::exists(user));
    EXPECT_NE(ReadFile(user).find("Shipped"), std::string::npos);

    std::ofstream(user, std::ios::trunc) << R"(<presets><preset name="Mine"/></presets>)";
    TwTestAdapter again;
    ASSERT_TRUE(again.Create());
    EXPECT_EQ(ReadFile(user), R"(<presets><preset name="Mine"/></presets>)");
}

} // namespace
