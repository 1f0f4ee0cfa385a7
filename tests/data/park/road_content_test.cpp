// The demo game's road surfaces in the built game folder.
#include "data/park/road_res.h"
#include "tests/data/catalogue_fixture.h"
#include "tests/support/platform/test_env.h"

#include <gtest/gtest.h>

namespace {

// Surfaces are looked up by texture name, not by number, and the count is only a lower bound, so
// further surfaces can join the demo set without breaking this test.
TEST(DemoRoads, TwoSurfacesOnTheirTexturePages) {
    test::GameDataRoot root;
    test::with_std_set([] { road_res.init(); });
    EXPECT_GE(road_res.count(), 2);
    const RoadType* paved = road_res.get(road_res.find("RoadAll"));
    const RoadType* dirt = road_res.get(road_res.find("DirtRoad"));
    ASSERT_TRUE(paved && dirt);
    EXPECT_STREQ(paved->code, "PAVED");
    EXPECT_STREQ(dirt->code, "DIRT");
    EXPECT_STREQ(dirt->display_name, "Dirt track");
    road_res.deinit();
}

} // namespace
