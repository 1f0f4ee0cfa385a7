// The demo's bucket, which a marine specialist sets down beside a tank to feed it: the feed order its
// feeding starts on the bucket is in the data, tips the bucket over through its own animation group and ends
// with it upright again, so that the specialist's pour can finish and the bucket be taken away. The medicine
// bottle it sets down to treat an animal from a care tank's stair is in the item table, and the pour it plays
// there is an order both specialists' animation groups play. A tank built from the care tank's corner is a care
// tank, and its straight pieces are found by the corner's name.
#include "data/living/action_names.h"
#include "data/living/animation_res.h"
#include "data/living/order_res.h"
#include "data/media/model_res.h"
#include "data/park/item_res.h"
#include "engine/app_globals.h"
#include "people/staff/marine_spec.h"
#include "render3d/mesh/bone_name_res.h"
#include "tests/support/animals/animal_world.h"
#include "tests/support/animals/demo_animal_content.h"
#include "tests/support/platform/test_env.h"
#include "world/items/item.h"
#include "world/items/item_orders.h"
#include "world/park/zoo.h"
#include "world/regions/tank.h"
#include "world/regions/water_surface.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// The marine specialist's bucket (item type 261) and medicine bottle (300).
constexpr uint16_t marine_bucket_type = 261, marine_bottle_type = 300;

class DemoBucket : public ::testing::Test {
protected:
    DemoBucket() {
        model_res.init();
        app_game_time_ms = 1000;
    }
    ~DemoBucket() override {
        bone_name_res.deinit(); // the bones of the animation it played
        model_res.deinit();
        app_game_time_ms = 0;
    }

    test::GameDataRoot root;
    test::AnimalWorld world{24, 24};
    test::DemoAnimalContent content;
};

TEST_F(DemoBucket, TheFeedOrderTipsItOverAndRightsIt) {
    ItemInfo* info = item_res.random_item_info(marine_bucket_type);
    ASSERT_NE(info, nullptr) << "an ITEM record of the bucket's type";
    EXPECT_STREQ(info->name, "BUCKET");
    // The catalogue was read before the models: name its model now.
    info->model = static_cast<int16_t>(model_res.find_model("BUCKET", 1));
    Item* bucket = world.park.zoo.add_item(static_cast<int16_t>(info->index), 0, 3, 3, false, false);
    ASSERT_NE(bucket, nullptr);
    ASSERT_GT(bucket->anim_group(), 0);

    ASSERT_EQ(bucket->start_order("ORDER_ITEM_BUCKET_FEED", 0, -1, 0), 1);
    std::vector<std::string> shown;
    for (int step = 0; step < 100 && bucket->order_count > 0; ++step) {
        const ItemOrder* o = bucket->order(1);
        ASSERT_NE(o->mapping, nullptr);
        if (shown.empty() || shown.back() != o->mapping->anim_name) shown.push_back(o->mapping->anim_name);
        app_game_time_ms += 100;
        bucket->process_orders();
    }
    EXPECT_EQ(shown, std::vector<std::string>{"TIP"});
    EXPECT_EQ(bucket->order_count, 0) << "the pour ends within its two seconds";
}

TEST_F(DemoBucket, TheMedicineBottleAndThePourAreInTheData) {
    const ItemInfo* bottle = item_res.random_item_info(marine_bottle_type);
    ASSERT_NE(bottle, nullptr) << "an ITEM record of the bottle's type";
    EXPECT_STREQ(bottle->name, "MED_BOTTLE");
}

// The specialists' own work in both animation groups: the bucket's pour and the bottle's pour play clips of their
// own (not the keeper's feeding), the stab has one too, and the pour from the bucket lasts as long as the bucket
// takes to tip over and right itself, so that the bucket is not taken away in the middle of it.
TEST_F(DemoBucket, TheSpecialistsPlayTheirOwnClipsForTheBucketTheStabAndTheBottle) {
    const struct {
        const char* order;
        std::vector<const char*> actions;
    } rows[] = {
        {"ORDER_MARINE_FEED_WITH_BUCKET", {"MARINE_FEED_WITH_BUCKET"}},
        {"ORDER_MARINE_CURE_WITH_POUR", {"MARINE_CURE_WITH_POUR1", "MARINE_CURE_WITH_POUR2"}},
        {nullptr, {"MARINE_CURE_STAB"}},
    };
    const AnimationMapping* tip =
        animation_res.find_mapping(animation_res.find_group("AGBucket"), find_action_code("ITEM_BUCKET_FEED"), 0, 0);
    ASSERT_NE(tip, nullptr);
    for (const char* group_name : {"AGMarM", "AGMarW"}) {
        SCOPED_TRACE(group_name);
        const int16_t group = animation_res.find_group(group_name);
        ASSERT_GT(group, 0);
        for (const auto& row : rows) {
            std::vector<int16_t> played;
            if (row.order) {
                const uint16_t order = order_res.find_order(row.order);
                ASSERT_GT(order, 0) << row.order;
                for (const SubOrderDef& sub : order_res.get(order)->sub_orders) played.push_back(sub.action);
            } else {
                played.push_back(find_action_code(row.actions[0]));
            }
            ASSERT_EQ(played.size(), row.actions.size()) << (row.order ? row.order : row.actions[0]);
            for (size_t k = 0; k < played.size(); ++k) {
                EXPECT_EQ(played[k], find_action_code(row.actions[k])) << row.actions[k];
                const AnimationMapping* m = animation_res.find_mapping(group, played[k], 0, 0);
                ASSERT_NE(m, nullptr) << row.actions[k];
                EXPECT_EQ(m->action, played[k]) << row.actions[k];
                EXPECT_STREQ(m->anim_name, row.actions[k]) << "its own clip";
            }
        }
        const AnimationMapping* feed =
            animation_res.find_mapping(group, find_action_code("MARINE_FEED_WITH_BUCKET"), 0, 0);
        ASSERT_NE(feed, nullptr);
        EXPECT_GE(mapping_length(feed), mapping_length(tip));
        EXPECT_GT(mapping_length(tip), 0);
    }
}

// A tank's look is its corner piece; its walls are named after the look up to its last '_' and their length.
TEST_F(DemoBucket, ATankBuiltFromTheCareCornerIsACareTank) {
    Tank& tank = *world.park.zoo.tanks.get(world.tank);
    const uint16_t look = tank.look;
    tank.look = item_res.find_item_info("GLASS_C");
    ASSERT_GT(tank.look, 0);
    EXPECT_FALSE(UMarineSpec::is_care_tank(tank)) << "visitors watch a glass tank's animals";
    tank.look = item_res.find_item_info("CARE_C");
    ASSERT_GT(tank.look, 0);
    EXPECT_TRUE(UMarineSpec::is_care_tank(tank));
    const int corner_type = item_res.get_item_info(tank.look)->item_type;
    tank.look = look;
    for (int length = 1; length <= 4; ++length) {
        const std::string name = "CARE_" + std::to_string(length);
        const ItemInfo* wall = item_res.get_item_info(item_res.find_item_info(name.c_str()));
        ASSERT_NE(wall, nullptr) << name;
        EXPECT_EQ(wall->width, length) << name;
        EXPECT_EQ(static_cast<int>(wall->item_type), corner_type - 1) << name << ": the care tank's wall type";
    }
}

// The care tank built with the tank tool over a pool: its corners and walls are the care tank's pieces, a water
// line stands over each of them at the tank's water, and the tank is a care tank to the specialists.
TEST_F(DemoBucket, ACareTankBuiltOverAPoolHasItsWallsAndAWaterLineOverEach) {
    Zoo& zoo = world.park.zoo;
    world.park.heights(14, 9, 21, 16, -100.0f);
    world.park.water(14, 9, 21, 16, 0.0f);
    const uint16_t look = item_res.find_item_info("CARE_C");
    ASSERT_GT(look, 0);
    zoo.build_tank(look, 1, 14, 9, 21, 16, false);
    Tank* tank = zoo.tanks.get(zoo.cell(17, 12)->tank_id());
    ASSERT_NE(tank, nullptr);
    EXPECT_NE(tank->id, world.tank);
    EXPECT_TRUE(UMarineSpec::is_care_tank(*tank));

    const int corner_type = item_res.get_item_info(look)->item_type;
    std::vector<const Item*> walls, lines;
    for (int32_t k = 1; k <= tank->lists[Tank::list_wall_items].count; ++k) {
        const Item* it = tank->item(k);
        ASSERT_NE(it, nullptr);
        const int type = it->info()->item_type;
        if (type == corner_type || type == corner_type - 1) walls.push_back(it);
        else if (type == corner_type + 1) lines.push_back(it);
        else ADD_FAILURE() << it->info()->name << " of type " << type;
    }
    ASSERT_GE(walls.size(), 4u) << "four corners at least";
    ASSERT_EQ(lines.size(), walls.size()) << "a water line over every corner and wall";
    const float surface = Zoo::level_to_height(zoo.cell(17, 12)->water_level());
    for (const Item* wall : walls) {
        SCOPED_TRACE(wall->info()->name);
        const auto over = std::find_if(lines.begin(), lines.end(), [&](const Item* l) {
            return l->x == wall->x && l->y == wall->y && l->orientation == wall->orientation;
        });
        ASSERT_NE(over, lines.end());
        EXPECT_EQ(std::string((*over)->info()->name), std::string(wall->info()->name) + "t");
        EXPECT_EQ((*over)->footprint().x2 - (*over)->x, wall->footprint().x2 - wall->x);
        EXPECT_NEAR((*over)->z, surface - 80.0f, 1.0f) << "80 below the water's surface";
    }
    water_surface_list.clear(); // the walls' water surfaces, which the park's list keeps
}

} // namespace
