// The facility detail panel of a snack stand, and of the train station with its ride settings beside it,
// over the demo park on Mesa's GL at 800 x 600, drawn by the application's frame. Each frame, halved, is
// compared with its committed reference image in tests/ui/data/, which is only rewritten on purpose
// (TW_UPDATE_GOLDEN=1) and reviewed as an image (TW_FRAME_IMAGE=<prefix> writes the full frames).
#include "data/park/item_res.h"
#include "engine/files/resource_set_list.h"
#include "gx2d/sprite_set.h"
#include "tests/view/park_frame_fixture.h"
#include "ui/park/park_panels.h"
#include "ui/ui_install.h"
#include "world/items/item.h"
#include "world/items/item_array.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

struct DetailFrameCase {
    const char* name;
    const char* item;
    bool touring;
};

class FacilityDetailFrame : public test::ParkFrameGl, public ::testing::WithParamInterface<DetailFrameCase> {
protected:
    void SetUp() override {
        video_width = 800;
        video_height = 600;
        ParkFrameGl::SetUp();
        if (IsSkipped()) return;
        resource_set_list.select(resource_set_list.find("INTERFAC"));
        for (auto [set, table] : {std::pair{&commonis_sprites, "COMMONIS"}, std::pair{&idetail_sprites, "IDETAIL"},
                                  std::pair{&touring_sprites, "TOURING"}})
            set->load(table);
        resource_set_list.close_set();
        install_ui();
    }
    void TearDown() override {
        for (Panel* p : {static_cast<Panel*>(&item_detail_panel), static_cast<Panel*>(&touring_facility_panel)})
            if (p->initialised) p->deinit();
        item_detail_panel.item_id = 0;
        touring_facility_panel.facility_id = 0;
        uninstall_ui();
        for (SpriteSet* s : {&commonis_sprites, &idetail_sprites, &touring_sprites}) s->free();
        ParkFrameGl::TearDown();
    }
    bool frame(test::Image& out) {
        app_game_time_ms = app_real_time_ms = fixed_time_ms;
        park_view_shell().tick();
        game_app.draw_frame();
        return test::read_back(device_object.device, out);
    }
};

TEST_P(FacilityDetailFrame, MatchesItsReference) {
    const DetailFrameCase& c = GetParam();
    Zoo* zoo = show_demo_park();
    ASSERT_NE(zoo, nullptr);
    Item* item = first_item(c.item, int16_t(zoo->zoo_id));
    ASSERT_NE(item, nullptr);
    ASSERT_EQ(item_detail_panel.init(-1, -1, 0, 0, 0, 1, 0, 0, 1, 0), 1);
    ASSERT_EQ(touring_facility_panel.init(-1, -1, 0, 0, 0, 1, 0, 0, 1, 0), 1);
    item_detail_panel.open(item->id);
    if (c.touring) touring_facility_panel.open(*item);
    item_detail_panel.run_process();

    test::Image image;
    ASSERT_TRUE(frame(image));
    ASSERT_TRUE(frame(image));
    ASSERT_EQ(image.width, 800u);
    if (const char* out = std::getenv("TW_FRAME_IMAGE")) image.save_ppm(std::string(out) + c.name + ".ppm");

    EXPECT_TRUE(test::matches_golden(test::reduced(image, 2), std::string("tests/ui/data/") + c.name + ".ppm"));
}

INSTANTIATE_TEST_SUITE_P(Frames, FacilityDetailFrame,
                         ::testing::Values(DetailFrameCase{"detail_stand", "FOOD_STAND", false},
                                           DetailFrameCase{"detail_station", "RAIL_STATION", true}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
