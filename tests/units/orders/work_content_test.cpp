// The demo catalogue of the built game folder holds a record with a model for every prop the staff's and
// visitors' orders put in a hand or set down (the camera raised and flashing, the video camera, the
// tranquilliser gun, the field car with its gun and rack, the parked car and the work sign), a transport
// crate for every animal size, and its park bench is a seat of item type 66 with bench places.
#include "data/park/item_res.h"
#include "engine/misc.h"
#include "tests/data/catalogue_fixture.h"
#include "tests/support/platform/test_env.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

struct PropCase {
    const char* name;
    int item_type;
    const char* record;
};

class DemoProps : public ::testing::TestWithParam<PropCase> {
protected:
    void SetUp() override {
        test::with_std_set([] { item_res.init(); });
    }
    void TearDown() override { item_res.deinit(); }
    test::GameDataRoot root;
};

TEST_P(DemoProps, EachPropHasARecordAndAModel) {
    const PropCase& c = GetParam();
    const ItemInfo* info = item_res.random_item_info(c.item_type);
    ASSERT_NE(info, nullptr);
    EXPECT_STREQ(info->name, c.record);
    EXPECT_TRUE(Misc::file_exists((std::string("MODEL\\ITEM\\") + c.record + ".SMO").c_str()));
}

INSTANTIATE_TEST_SUITE_P(
    Props, DemoProps,
    testing::Values(PropCase{"CameraRaised", 72, "CAMERA_UP"}, PropCase{"CameraFlash", 73, "CAMERA_FLASH"},
                    PropCase{"TranquilliserGun", 80, "TRANQ_GUN"}, PropCase{"WorkSign", 169, "WORK_SIGN"},
                    PropCase{"GunOnTheCar", 81, "CAR_GUN"}, PropCase{"FieldCar", 82, "FIELD_CAR"},
                    PropCase{"GunRackOfTheParkedCar", 170, "CAR_RACK"}, PropCase{"ParkedCar", 171, "PARKED_CAR"},
                    PropCase{"VideoCamera", 310, "VIDEO_CAMERA"}),
    [](const auto& info) { return std::string(info.param.name); });

// The driver takes the parked car's width as its size and the car's cells as its own, so the car is square
// and its rack stands on the same cells.
TEST_F(DemoProps, TheParkedCarIsSquareAndItsRackCoversIt) {
    const ItemInfo* car = item_res.random_item_info(171);
    const ItemInfo* rack = item_res.random_item_info(170);
    ASSERT_NE(car, nullptr);
    ASSERT_NE(rack, nullptr);
    for (int o = 0; o < 8; o += 2) {
        EXPECT_EQ(car->get_width(o), car->get_height(o)) << o;
        EXPECT_EQ(rack->get_width(o), car->get_width(o)) << o;
        EXPECT_EQ(rack->get_height(o), car->get_height(o)) << o;
    }
    EXPECT_GE(car->width, 2) << "a car is wider than the person driving it";
}

// A tranquillised animal is crated in the widest crate no wider than itself: every size has one, it holds
// the animal, and the player can move it back into an exhibit.
TEST_F(DemoProps, EveryAnimalSizeHasACrateThePlayerCanMove) {
    for (int size = 1; size <= 4; ++size) {
        const ItemInfo* chosen = nullptr;
        for (int i = 1; i <= item_res.items.count(); ++i)
            if (const ItemInfo* c = item_res.get_item_info(i);
                c && c->item_type == 87 && c->width <= size && (!chosen || c->width > chosen->width))
                chosen = c;
        ASSERT_NE(chosen, nullptr) << "no crate for size " << size;
        EXPECT_EQ(chosen->width, std::min(size, 2)) << size;
        EXPECT_GE(chosen->max_inside_count, 1) << chosen->name;
        EXPECT_TRUE(chosen->flags & item_player_adjust) << chosen->name;
        EXPECT_TRUE(Misc::file_exists((std::string("MODEL\\ITEM\\") + chosen->name + ".SMO").c_str()));
    }
}

TEST_F(DemoProps, TheParkBenchIsASeatWithBenchPlaces) {
    const int k = item_res.find_item_info("PARK_BENCH");
    const ItemInfo* bench = item_res.get_item_info(k);
    ASSERT_NE(bench, nullptr);
    EXPECT_EQ(bench->item_type, 66);
    ASSERT_GE(bench->group_count, 1);
    // Seats, and the place an elephant reaches for it from.
    int seats = 0;
    for (int g = 0; g < bench->group_count; ++g)
        for (int p = 0; p < bench->groups[g].count; ++p) {
            const std::string name = bench->groups[g].points[p].name;
            seats += name == "USE_RESTING";
            EXPECT_TRUE(name == "USE_RESTING" || name == "ELEPHANT_PICK_UP") << name;
        }
    EXPECT_GE(seats, 1);
}

} // namespace
