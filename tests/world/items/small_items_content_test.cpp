// The demo street lamp, lawn sprinkler and turnstile in the built game folder.
#include "data/media/particle_emitter_res.h"
#include "data/park/item_res.h"
#include "engine/misc.h"
#include "tests/data/catalogue_fixture.h"
#include "tests/support/platform/test_env.h"
#include "world/items/attractions/sprinkler.h"
#include "world/items/item_array.h"
#include "world/items/item_factory.h"
#include "world/items/lamp.h"
#include "world/items/small_items.h"

#include <gtest/gtest.h>

namespace {

class DemoSmallItems : public ::testing::Test {
protected:
    void SetUp() override {
        // The item catalogue is read inside with_std_set, as its rows come from the STD set; the
        // particle emitters are loaded outside it.
        test::with_std_set([] { item_res.init(); });
        particle_emitter_res.init();
    }
    void TearDown() override {
        // Items are dropped before the emitters and catalogue rows they were built from.
        item_array.clear();
        particle_emitter_res.deinit();
        item_res.deinit();
    }
    // Places the named item unturned with its first cell at (2, 2). A missing name is reported
    // with the name itself.
    Item& make(const char* name) {
        const int16_t info = static_cast<int16_t>(item_res.find_item_info(name));
        EXPECT_GT(info, 0) << name;
        return *item_array.item(item_array.add(0, info, 0, 2, 2));
    }
    test::GameDataRoot root;
};

TEST_F(DemoSmallItems, StreetLampHangsItsGlowAtTheLantern) {
    Item& it = make("STREET_LAMP");
    EXPECT_EQ(it.info()->item_type, 115);
    Lamp* lamp = it.as_lamp();
    ASSERT_NE(lamp, nullptr);
    EXPECT_FLOAT_EQ(it.info()->lamp_light_pos[2], 86.0f);
    const Vec3 p = lamp->light_position();
    // Cell 2 starts at 64 and its middle is 80. The lantern hangs 10.5 to the side of the post
    // along y, giving 69.5.
    EXPECT_FLOAT_EQ(p.x, 2 * 32 + 16);
    EXPECT_FLOAT_EQ(p.y, 2 * 32 + 16 - 10.5f);
    EXPECT_TRUE(Misc::file_exists("TEXTURE\\EFFECTS\\StLp01Le.DDS"));
}

TEST_F(DemoSmallItems, SprinklerRunsItsSpray) {
    Item& it = make("SPRINKLER");
    EXPECT_EQ(it.info()->item_type, 157);
    ASSERT_NE(it.as_sprinkler(), nullptr);
    ASSERT_NE(it.emitter, nullptr);
    EXPECT_STREQ(it.particle_script, Sprinkler::script);
}

TEST_F(DemoSmallItems, TurnstileIsAnEntranceMachine) {
    Item& it = make("TURNSTILE");
    EXPECT_EQ(it.info()->item_type, 57);
    EXPECT_NE(it.as_entrance_machine(), nullptr);
    // x2 is the last cell covered, not one past it, so a difference of 1 means two cells wide.
    EXPECT_EQ(it.x2 - it.x, 1);
}

} // namespace
