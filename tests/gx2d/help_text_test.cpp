// Hover help areas: registered with copies of their texts, found by the point under the mouse.
#include "gx2d/help_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(HelpText, AreasKeepCopiesAndTheLatestOnTopWins) {
    help_text.init();
    std::string title = "Harbour Park";
    help_text.hover_text(10, 10, 50, 20, title.c_str(), nullptr);
    help_text.hover_text(40, 15, 80, 30, "Dolphin pool", "Open from nine");
    title = "changed";
    ASSERT_EQ(help_text.areas.size(), 2u);
    EXPECT_EQ(help_text.areas[0].title, "Harbour Park");
    EXPECT_EQ(help_text.areas[0].text, "");
    EXPECT_EQ(help_text.areas[0].x3, -1);
    ASSERT_NE(help_text.area_at(45, 18), nullptr);
    EXPECT_EQ(help_text.area_at(45, 18)->title, "Dolphin pool");
    EXPECT_EQ(help_text.area_at(10, 10)->title, "Harbour Park");
    EXPECT_EQ(help_text.area_at(50, 21)->title, "Dolphin pool");
    EXPECT_EQ(help_text.area_at(9, 10), nullptr);
    help_text.clear_areas();
    EXPECT_EQ(help_text.area_at(45, 18), nullptr);
    help_text.deinit();
}

} // namespace
