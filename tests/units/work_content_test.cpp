// The demo catalogue of the built game folder holds a record with a model for every prop the staff's and
// visitors' orders put in a hand (the camera raised and flashing, the video camera, the tranquilliser gun
// and the toolbox), and its park bench is a seat of item type 66 with bench places.
#include "data/item_res.h"
#include "engine/misc.h"
#include "tests/data/catalogue_fixture.h"
#include "tests/support/test_env.h"

#include <gtest/gtest.h>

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

INSTANTIATE_TEST_SUITE_P(Props, DemoProps,
                         testing::Values(PropCase{"CameraRaised", 72, "CAMERA_UP"},
                                         PropCase{"CameraFlash", 73, "CAMERA_FLASH"},
                                         PropCase{"TranquilliserGun", 80, "TRANQ_GUN"},
                                         PropCase{"Toolbox", 169, "TOOLBOX"},
                                         PropCase{"VideoCamera", 310, "VIDEO_CAMERA"}),
                         [](const auto& info) { return std::string(info.param.name); });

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
