// The visitor window over the demo park on Mesa's GL, drawn by the application's frame: the visitor list
// with four visitors of different looks, satisfaction and complaints at 800 x 600 and at 1024 x 768, one
// visitor's profile, and the complaints page at 800 x 600. Each frame, reduced by four, is compared with its
// committed reference image in tests/ui/data/, which is only rewritten on purpose (TW_UPDATE_GOLDEN=1) and
// reviewed as an image (TW_FRAME_IMAGE=<prefix> writes the full frames).
#include "data/living/human_res.h"
#include "data/living/model_human_res.h"
#include "data/living/name_table_res.h"
#include "data/living/opinion_res.h"
#include "engine/files/resource_set_list.h"
#include "engine/misc.h"
#include "engine/text/game_text.h"
#include "engine/text/text_res.h"
#include "gx2d/sprite_set.h"
#include "people/visitors/visitor.h"
#include "tests/support/engine/pack_fixtures.h"
#include "tests/view/park_frame_fixture.h"
#include "ui/guests/visitor_panel.h"
#include "ui/ui_install.h"
#include "units/unit_array.h"
#include "units/unit_constants.h"
#include "units/zoo_units.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

namespace {

// Renders the visitor window over the demo park once for each case and compares the frame with a
// stored picture. SetUp sets the screen size and loads the data, sprites and texts; the test then
// adds four visitors with fixed values, gives them complaints, opens the page the case asks for
// and draws. The seed and the clocks are fixed so that runs can be compared. Visitors, opinions
// and panels live in globals, which TearDown empties before it releases the resources loaded for
// them.
enum class Shown { list, profile, complaints };

// One picture to take: name serves as the test's suffix, the reference's file name and the end of
// the full frame's file name.
struct VisitorFrameCase {
    const char* name;
    uint32_t width, height;
    Shown shown;
};

class VisitorFrame : public test::ParkFrameGl, public ::testing::WithParamInterface<VisitorFrameCase> {
protected:
    void SetUp() override {
        // The size has to be in place before the base SetUp runs; the test later checks that the
        // frame read back has this width.
        video_width = GetParam().width;
        video_height = GetParam().height;
        ParkFrameGl::SetUp();
        if (IsSkipped()) return;
        resource_set_list.select(resource_set_list.find("STD"));
        human_res.init();
        model_human_res.init();
        country_res.init();
        unit_name_res.init();
        resource_set_list.close_set();
        resource_set_list.select(resource_set_list.find("INTERFAC"));
        stafhire_sprites.load("STAFHIRE");
        commonis_sprites.load("COMMONIS");
        vpanel2_sprites.load("VPANEL2");
        resource_set_list.close_set();
        // The game's constants, the visitors' experience cap among them, as the start reads them.
        load_unit_constants();
        load_game_texts();
        install_ui();
    }
    void TearDown() override {
        // GoogleTest calls TearDown after a skipped SetUp too, and then there is nothing here to
        // take down. The panels are asked one by one because a failed ASSERT can end the test
        // before their init.
        if (app_started) {
            if (visitor_panel2.initialised) visitor_panel2.deinit();
            if (visitor_panel.initialised) visitor_panel.deinit();
            uninstall_ui();
            opinion_list.clear();
            opinion_res.deinit();
            unit_array.clear();
            for (SpriteSet* s : {&stafhire_sprites, &commonis_sprites, &vpanel2_sprites}) s->free();
            free_game_texts();
            text_pool::free_all();
            clear_unit_constants();
            unit_name_res.deinit();
            country_res.deinit();
            model_human_res.deinit();
            human_res.deinit();
        }
        ParkFrameGl::TearDown();
    }
    // Runs one step of the application by hand: the view's tick, the window's processing, the
    // drawing, then the read-back into out. It returns false when the read-back fails.
    bool frame(test::Image& out) {
        // Both clocks stand at the same fixed time in every call, so nothing that depends on them
        // differs from run to run.
        app_game_time_ms = app_real_time_ms = fixed_time_ms;
        park_view_shell().tick();
        visitor_panel2.run_process();
        game_app.draw_frame();
        return test::read_back(device_object.device, out);
    }
};

TEST_P(VisitorFrame, MatchesItsReference) {
    const VisitorFrameCase& c = GetParam();
    Zoo* zoo = show_demo_park();
    ASSERT_NE(zoo, nullptr);
    // Seeded before the visitors are added, so that random numbers drawn from here on repeat in
    // each run.
    misc.set_seed(2468);
    // With a cap of zero every exp_point below would be zero, and the four visitors would no
    // longer differ in satisfaction.
    ASSERT_GT(uvisitor_maxexp, 0.0f) << "the experience cap the satisfaction bars are measured by";
    opinion_res.load_kinds({
        {"UNHAPPYA", test::crlf("CLASS ANIMAL\nREQ_FREQ 1\nSTR The animals look bored.\nSERIOUS 3\nCRITICISM 3\n"
                                "COND 1\nSTR The tiger paces all day long.\nSERIOUS 7\nCRITICISM 3\nCOND 1\n")},
        {"FEE", test::crlf("CLASS PRICE\nREQ_FREQ 1\nSTR The admission fee is far too high.\nSERIOUS 9\nCRITICISM 3\n"
                           "COND 1\n")},
    });
    const struct {
        const char* name;
        uint16_t model, head;
        float satisfaction, money, minute;
    } guests[4] = {{"Ada Quay", 3, 1, 92, 40, 480},
                   {"Ben Marsh", 2, 2, 55, 12, 600},
                   {"Cleo Tide", 6, 1, 20, 5, 700},
                   {"Dov Reef", 7, 3, 71, 28, 540}};
    // Keeps the visitors in the order of guests, so that the complaints and the profile can refer
    // to them by index.
    UVisitor* made[4] = {};
    // The visitors stand side by side, at 45 to 48 in the first coordinate, and alternate between
    // F and M, beginning with F.
    for (int i = 0; i < 4; ++i) {
        HumanAppearance look;
        look.model = guests[i].model;
        look.head_texture = guests[i].head;
        UVisitor* v = as_UVisitor(zoo_add_visitor(*zoo, 45 + i, 55, i % 2 ? 'M' : 'F', &look, nullptr));
        ASSERT_NE(v, nullptr);
        v->set_name(guests[i].name);
        // Satisfaction is given in percent and stored as a share of the cap: 92 becomes 0.92 times
        // uvisitor_maxexp.
        v->exp_point = guests[i].satisfaction * 0.01f * uvisitor_maxexp;
        v->money_spent = guests[i].money;
        v->created_minute = guests[i].minute;
        // Hunger rises along the list as 20, 35, 50, 65 while thirst falls as 60, 50, 40, 30, so
        // each visitor has a different pair.
        v->hungry_level = 20.0f + 15.0f * float(i);
        v->thirsty_level = 60.0f - 10.0f * float(i);
        v->tired_level = 35.0f;
        v->shopping_desire = 50.0f;
        made[i] = v;
    }
    // guest is an index into made: visitor 0 has no complaint, 1 and 3 have one each, and 2 has
    // two.
    const struct {
        int guest;
        const char* kind;
        uint8_t level;
    } complaints[] = {{1, "FEE", 1}, {2, "UNHAPPYA", 2}, {2, "FEE", 1}, {3, "UNHAPPYA", 1}};
    for (const auto& k : complaints) {
        VisitorOpinions answers(*made[k.guest]);
        // Each opinion is recorded as FEE, whatever kind is wanted; the kind and level from the
        // table are written over it afterwards.
        Opinion* o = opinion_list.record_opinion(opinion_kind_id("FEE"), answers, nullptr);
        ASSERT_NE(o, nullptr);
        o->kind = uint16_t(opinion_kind_id(k.kind));
        o->level = k.level;
        // Moves the opinion's id from the visitor's list 0 to list 1. The erase takes out every
        // copy, and the search before push_back keeps the id from being entered twice.
        auto& felt = made[k.guest]->opinion_ids(0);
        felt.erase(std::remove(felt.begin(), felt.end(), o->id), felt.end());
        auto& held = made[k.guest]->opinion_ids(1);
        if (std::find(held.begin(), held.end(), o->id) == held.end()) held.push_back(o->id);
    }
    ASSERT_EQ(visitor_panel.init(-1, -1, 0, 0, 0, 0, 0, 0, 1, 0), 1);
    ASSERT_EQ(visitor_panel2.init(-1, -1, 0, 0, 0, 1, 0, 0, 1, 0), 1);
    if (c.shown == Shown::complaints) {
        visitor_panel2.open_complaints();
        visitor_panel2.complaint_filter = 3;
    } else if (c.shown == Shown::profile) {
        // Visitor 2 has the lowest satisfaction, 20, and is the one with two complaints.
        visitor_panel2.show_visitor(int16_t(made[2]->id), 0, 0);
    } else {
        visitor_panel2.open();
    }
    ASSERT_TRUE(visitor_panel2.is_open);

    test::Image image;
    ASSERT_TRUE(frame(image));
    // The second call draws at the same fixed time and reads into the same image, so the checks
    // below judge the second frame.
    ASSERT_TRUE(frame(image));
    ASSERT_EQ(image.width, c.width);
    if (const char* out = std::getenv("TW_FRAME_IMAGE")) image.save_ppm(std::string(out) + c.name + ".ppm");
    // Reduced by four, 800 x 600 becomes 200 x 150 and 1024 x 768 becomes 256 x 192, so the
    // references differ in size with the case.
    EXPECT_TRUE(test::matches_golden(test::reduced(image, 4), std::string("tests/ui/data/") + c.name + ".ppm"));
}

// GoogleTest needs these names to be unique and made of letters, digits and underscores. A new
// case also needs a reference image under its name.
INSTANTIATE_TEST_SUITE_P(Frames, VisitorFrame,
                         ::testing::Values(VisitorFrameCase{"visitor_list_800", 800, 600, Shown::list},
                                           VisitorFrameCase{"visitor_profile_800", 800, 600, Shown::profile},
                                           VisitorFrameCase{"visitor_complaints_800", 800, 600, Shown::complaints},
                                           VisitorFrameCase{"visitor_list_1024", 1024, 768, Shown::list}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
