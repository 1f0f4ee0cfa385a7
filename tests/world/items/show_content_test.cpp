// The demo game's animal show and education centre: catalogue rows of the two item types, their item
// classes, the programmes the centre offers, their models and the hot-area constants.
#include "data/career/education_res.h"
#include "data/game_play_res.h"
#include "data/park/item_res.h"
#include "engine/files/resource_set_list.h"
#include "engine/misc.h"
#include "tests/support/platform/test_env.h"
#include "world/items/attractions/animal_theater.h"
#include "world/items/attractions/education_center.h"
#include "world/items/item_factory.h"
#include "world/park/hot_area_analyzer.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Both catalogues are read while the STD set is selected. The set is closed before the lookups, so
// these must work from what was loaded.
TEST(ShowContent, ShowAndCentreAreCataloguedWithTheirClassesAndModels) {
    test::GameDataRoot root;
    resource_set_list.init();
    resource_set_list.select(resource_set_list.find("STD"));
    item_res.init();
    education_res.init();
    resource_set_list.close_set();
    resource_set_list.deinit();

    const int16_t show = static_cast<int16_t>(item_res.find_item_info("ANIMAL_SHOW"));
    const int16_t centre = static_cast<int16_t>(item_res.find_item_info("EDUCATION_CENTRE"));
    // Index 0 means the name was not found. Stopping here keeps the lookups below from using it.
    ASSERT_NE(show, 0);
    ASSERT_NE(centre, 0);
    EXPECT_EQ(item_res.get_item_info(show)->item_type, 92);
    EXPECT_EQ(item_res.get_item_info(centre)->item_type, 127);
    // Room for the ten performers and an audience.
    EXPECT_GT(item_res.get_item_info(show)->max_inside_count, AnimalTheater::max_animals);
    EXPECT_GT(item_res.get_item_info(centre)->max_inside_count, 0);
    std::unique_ptr<Item> a(create_item(show));
    std::unique_ptr<Item> b(create_item(centre));
    EXPECT_NE(a->as_animal_theater(), nullptr);
    EXPECT_NE(b->as_education_center(), nullptr);
    EXPECT_EQ(education_res.programmes.count(), 2);
    // Programmes are numbered from 1, so the loop runs to 2 inclusive.
    for (int k = 1; k <= 2; ++k) EXPECT_GT(education_res.get_programme(k)->enjoyment, 0) << k;
    EXPECT_TRUE(Misc::file_exists("MODEL\\ITEM\\ANIMAL_SHOW.SMO"));
    EXPECT_TRUE(Misc::file_exists("MODEL\\ITEM\\EDUCATION_CENTRE.SMO"));
    // The items are destroyed by hand because the unique_ptrs would otherwise outlive the
    // catalogue released below.
    a.reset();
    b.reset();
    education_res.deinit();
    item_res.deinit();
}

// The facility and animal bases must come out above zero once the gameplay resource is loaded.
TEST(ShowContent, HotAreaConstantsLoad) {
    test::GameDataRoot root;
    game_play_res.init("RESOURCE\\GAMEPLAY.RES", 0);
    const HotAreaConstants& c = hot_area_settings();
    EXPECT_GT(c.facility_base, 0.0f);
    EXPECT_GT(c.animal_base, 0.0f);
    game_play_res.release();
    // The constants are global and outlast this test, so they go back to their defaults for
    // whichever test runs next in the process.
    hot_area_constants = HotAreaConstants();
}

} // namespace
