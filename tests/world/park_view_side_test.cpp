// The park view's message line as the world uses it: texts reach the installed view, and a mute keeps it
// quiet for its scope, nested mutes until the outer one ends.
#include "world/park_view_side.h"

#include "tests/support/engine/installed.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct MessageLine : ParkViewSide {
    void show_message(int32_t id) override { shown.push_back(id); }
    std::vector<int32_t> shown;
};

TEST(ParkMessages, AMuteSilencesTheLineForItsScope) {
    MessageLine line;
    test::Installed<ParkViewSide> scope(line);
    show_park_message(8);
    {
        ParkMessageMute outer;
        show_park_message(43);
        {
            ParkMessageMute inner;
            show_park_message(44);
        }
        show_park_message(45); // the outer mute still holds
        EXPECT_TRUE(ParkMessageMute::active());
    }
    EXPECT_FALSE(ParkMessageMute::active());
    show_park_message(2);
    EXPECT_EQ(line.shown, (std::vector<int32_t>{8, 2}));
}

} // namespace
