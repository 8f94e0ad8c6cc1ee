// The equalizer's graphs in the open editor: the help of the band points, the cursor and hit
// radius of the points and their stored state.
#include "graphs/tests/help_page.h"
#include "plugins/equalizer/equalizer_graphs.h"
#include "plugins/equalizer/tests/equalizer_editor_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST_F(EqualizerEditorTest, HelpPageShowsTheBandPointLines) {
    ASSERT_NE(contents, nullptr);
    const std::vector<std::string> bullets = HelpPageBullets(Editor());
    ASSERT_FALSE(bullets.empty());
    for (const std::string& bullet : bullets) {
        EXPECT_FALSE(bullet.empty()) << "the help window shows the line's text";
    }
    EXPECT_EQ(bullets.back(), "<control>Right mouse button</control> can be used to change filter "
                              "type of a band.");
}

} // namespace
