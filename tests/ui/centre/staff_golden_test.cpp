// The staff window over the demo park on Mesa's GL, drawn by the application's frame: the staff list with a
// keeper, a marine specialist, a groundskeeper and a curator at 800 x 600 and at 1024 x 768, the hire tab
// with its first applicant shown at both sizes and the facilities tab at 800 x 600, and the keeper's employee page on
// each sub-page at 800 x 600 (its skills also at 1024 x 768 and with the staff-type box open). Each frame, reduced by
// four, is compared with its committed reference image in tests/ui/data/, which is only rewritten on purpose
// (TW_UPDATE_GOLDEN=1) and reviewed as an image (TW_FRAME_IMAGE=<prefix> writes the full frames).
#include "data/living/human_res.h"
#include "data/living/model_human_res.h"
#include "data/living/name_table_res.h"
#include "engine/files/resource_set_list.h"
#include "engine/misc.h"
#include "game/economy/firm.h"
#include "game/economy/group.h"
#include "gx2d/sprite_set.h"
#include "people/staff/staff.h"
#include "tests/support/ui/centre_state.h"
#include "tests/view/park_frame_fixture.h"
#include "ui/centre/centre_panels.h"
#include "ui/ui_install.h"
#include "units/unit_array.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

struct StaffFrameCase {
    const char* name;
    uint32_t width, height;
    int page;
    int employee_page = -1; // the keeper's page on that sub-page
    bool info = false;      // with the staff-type box open
};

class StaffFrame : public test::ParkFrameGl, public ::testing::WithParamInterface<StaffFrameCase> {
protected:
    void SetUp() override {
        video_width = GetParam().width;
        video_height = GetParam().height;
        ParkFrameGl::SetUp();
        if (IsSkipped()) return;
        // The staff kinds, their looks and the applicants' names and countries, as the game's start reads them.
        resource_set_list.select(resource_set_list.find("STD"));
        human_res.init();
        model_human_res.init();
        country_res.init();
        unit_name_res.init();
        resource_set_list.close_set();
        resource_set_list.select(resource_set_list.find("INTERFAC"));
        stafhire_sprites.load("STAFHIRE");
        commonis_sprites.load("COMMONIS");
        stafinfo_sprites.load("STAFINFO");
        stafdesc_sprites.load("STAFDESC");
        resource_set_list.close_set();
        install_ui();
    }
    void TearDown() override {
        if (app_started) {
            if (staff_info_panel.initialised) staff_info_panel.deinit();
            if (staff_panel.initialised) staff_panel.deinit();
            test::forget_staff_choices(); // the window keeps its filter and choices over a new set-up
            uninstall_ui();
            unit_array.clear(); // the hired staff and the map's residents, before their zoo goes
            firm_array.clear();
            group_array.clear();
            for (SpriteSet* s : {&stafhire_sprites, &commonis_sprites, &stafinfo_sprites, &stafdesc_sprites}) s->free();
            unit_name_res.deinit();
            country_res.deinit();
            model_human_res.deinit();
            human_res.deinit();
        }
        ParkFrameGl::TearDown();
    }
    bool frame(test::Image& out) {
        app_game_time_ms = app_real_time_ms = fixed_time_ms;
        park_view_shell().tick();
        staff_panel.run_process();
        game_app.draw_frame();
        return test::read_back(device_object.device, out);
    }
};

TEST_P(StaffFrame, MatchesItsReference) {
    const StaffFrameCase& c = GetParam();
    Zoo* zoo = show_demo_park();
    ASSERT_NE(zoo, nullptr);
    ASSERT_GT(human_res.count(), 11) << "the staff kinds";
    firm_array.clear();
    group_array.clear();
    zoo->group_id = group_array.add(48250.0f);
    Firm* firm = firm_array.add(int16_t(zoo->zoo_id), "Harbour Zoo");
    ASSERT_NE(firm, nullptr);
    misc.set_seed(2468);
    int hired = 0;
    for (int type : {2, 3, 4, 7})
        for (int z = 6; z < 80 && hired < 4; z += 3) {
            bool done = false;
            for (int x = 6; x < 80 && !done; x += 3)
                if (Unit* u = firm->hire_staff(type, x, z, 1)) {
                    UStaff* s = as_UStaff(u);
                    s->diligence = 30.0f + 15.0f * float(hired);
                    s->morale = 80.0f - 10.0f * float(hired);
                    ++hired, done = true;
                }
            if (done) break;
        }
    ASSERT_EQ(hired, 4);
    ASSERT_EQ(staff_panel.init(-1, -1, 0, 0, 0, 1, 0, 0, 1, 0), 1);
    staff_panel.open_docked(c.page);
    ASSERT_TRUE(staff_panel.is_open);
    if (c.employee_page >= 0) {
        const UStaff* keeper = nullptr;
        for (int i = 1; i <= int(zoo->list(list_staff).count) && !keeper; ++i)
            if (const UStaff* s = zoo->staff_member(int16_t(i)); s && s->type == 2) keeper = s;
        ASSERT_NE(keeper, nullptr);
        staff_panel.show_employee(int16_t(keeper->id), 0, 0);
        staff_panel.employee_page = uint8_t(c.employee_page);
        if (c.employee_page == StaffPanel::task_page) staff_panel.build_task_rows();
        if (c.employee_page == StaffPanel::exhibit_page) staff_panel.assign_exhibit();
    }
    if (c.info) {
        ASSERT_EQ(staff_info_panel.init(-1, -1, 0, 0, 0, 1, 0, 0, 1, 0), 1);
        staff_info_panel.open(2);
    }

    test::Image image;
    ASSERT_TRUE(frame(image));
    ASSERT_TRUE(frame(image));
    ASSERT_EQ(image.width, c.width);
    if (const char* out = std::getenv("TW_FRAME_IMAGE")) image.save_ppm(std::string(out) + c.name + ".ppm");
    EXPECT_TRUE(test::matches_golden(test::reduced(image, 4), std::string("tests/ui/data/") + c.name + ".ppm"));
}

INSTANTIATE_TEST_SUITE_P(Frames, StaffFrame,
                         ::testing::Values(StaffFrameCase{"staff_list_800", 800, 600, StaffPanel::list_tab},
                                           StaffFrameCase{"staff_hire_800", 800, 600, StaffPanel::hire_tab},
                                           StaffFrameCase{"staff_list_1024", 1024, 768, StaffPanel::list_tab},
                                           StaffFrameCase{"staff_skills_800", 800, 600, 0, StaffPanel::skills_page},
                                           StaffFrameCase{"staff_salary_800", 800, 600, 0, StaffPanel::salary_page},
                                           StaffFrameCase{"staff_training_800", 800, 600, 0, StaffPanel::training_page},
                                           StaffFrameCase{"staff_tasks_800", 800, 600, 0, StaffPanel::task_page},
                                           StaffFrameCase{"staff_exhibits_800", 800, 600, 0, StaffPanel::exhibit_page},
                                           StaffFrameCase{"staff_info_800", 800, 600, 0, StaffPanel::skills_page, true},
                                           StaffFrameCase{"staff_facilities_800", 800, 600, StaffPanel::facilities_tab},
                                           StaffFrameCase{"staff_skills_1024", 1024, 768, 0, StaffPanel::skills_page},
                                           StaffFrameCase{"staff_hire_1024", 1024, 768, StaffPanel::hire_tab}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
