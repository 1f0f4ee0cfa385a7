// The message inbox's two views, the goal note and the research-complete popup over the demo park on
// Mesa's GL at 800 x 600, drawn by the application's frame. Each panel's part of the frame is compared at
// full size with its committed reference image in tests/ui/data/, which is only rewritten on purpose
// (TW_UPDATE_GOLDEN=1) and reviewed as an image (TW_FRAME_IMAGE=<prefix> writes the full frames).
#include "data/career/scenario_res.h"
#include "data/living/disease_res.h"
#include "data/living/human_res.h"
#include "data/media/message_res.h"
#include "engine/calendar.h"
#include "engine/files/resource_set_list.h"
#include "engine/misc.h"
#include "game/economy/economy_constants.h"
#include "game/economy/firm.h"
#include "game/economy/group.h"
#include "game/shell/game.h"
#include "game/shell/game_clock.h"
#include "game/shell/message_log.h"
#include "gx2d/sprite_set.h"
#include "people/staff/manager.h"
#include "platform/clock.h"
#include "tests/view/park_frame_fixture.h"
#include "ui/panel_roster.h"
#include "ui/park/news/research_popup.h"
#include "ui/park/park_panels.h"
#include "ui/popup_box.h"
#include "ui/ui_install.h"
#include "units/unit_array.h"
#include "world/park_view_side.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace {

// One picture to check: which scene to set up and which rectangle of the 800 x 600 frame to
// compare.
struct PanelFrameCase {
    // The name does three jobs: MatchesItsReference chooses the scene by it, it is the stem of the
    // reference image's file name, and it is the test's suffix in gtest, so it may hold only
    // letters, digits and underscores.
    const char* name;
    int x, y, width, height; // the part of the frame compared
};

// Saves the shared globals a scene changes, such as the game clock and the time limit, and puts
// them back in TearDown, so that the cases can run in any order within one process.
class PanelFrame : public test::ParkFrameGl, public ::testing::WithParamInterface<PanelFrameCase> {
protected:
    void SetUp() override {
        ParkFrameGl::SetUp();
        // A skip or fatal failure in the base SetUp only returns from that function, so it has to
        // be checked here before anything is loaded.
        if (IsSkipped() || HasFatalFailure()) return;
        resource_set_list.select(resource_set_list.find("INTERFAC"));
        // The sprite tables are loaded while INTERFAC is the selected set; the set is closed
        // before STD is selected for the three record tables.
        for (auto [set, table] : sets) set->load(table);
        resource_set_list.close_set();
        resource_set_list.select(resource_set_list.find("STD"));
        human_res.init();
        message_res.init();
        disease_res.init();
        resource_set_list.close_set();
        install_ui();
        saved_time_limit = game.time_limit;
        saved_clock = game_clock;
        // The goal note shows the time played: a clock of fixed seconds.
        platform::set_clock_source(&fixed_clock);
    }
    void TearDown() override {
        // Only the research case initialises the popup box, so the other cases pass over this.
        if (popup_box.initialised) {
            popup_box.close();
            popup_box.deinit();
        }
        // A case initialises at most one of these panels, hence the check on each.
        for (Panel* p : std::initializer_list<Panel*>{&message_panel, &note_goal_panel})
            if (p->initialised) p->deinit();
        uninstall_ui();
        firm_array.clear();
        group_array.clear();
        message_log.clear();
        unit_array.clear();
        disease_res.deinit();
        message_res.deinit();
        human_res.deinit();
        game_clock = saved_clock;
        // The clock source points at a member of this fixture, so it must be dropped before the
        // fixture is destroyed.
        platform::set_clock_source(nullptr);
        std::swap(saved_scenarios, scenario_res.scenarios);
        game.scenario_level = game.scenario_variant = 0;
        game.time_limit = saved_time_limit;
        for (auto [set, table] : sets) set->free();
        ParkFrameGl::TearDown();
    }
    bool frame(test::Image& out) {
        // Both application times are pinned to the same value before the tick, so anything
        // animated by them stands at the same phase in every run.
        app_game_time_ms = app_real_time_ms = fixed_time_ms;
        park_view_shell().tick();
        game_app.draw_frame();
        return test::read_back(device_object.device, out);
    }
    // Finds the first message type with this kind and level. Ids count from 1, null records are
    // passed over, and type 1 is the fallback when nothing matches.
    uint16_t type_for(int16_t kind, int16_t level) {
        for (int k = 1; k <= message_res.count(); ++k)
            if (const MessageType* t = message_res.get(k); t && t->kind == kind && t->level == level)
                return uint16_t(k);
        return 1;
    }

    // MSGIN appears twice because two separate sprite sets are loaded from the same table.
    const std::vector<std::pair<SpriteSet*, const char*>> sets = {
        {&msgin_sprites, "MSGIN"},       {&msgin_second_sprites, "MSGIN"}, {&nnotein_sprites, "NNOTEIN"},
        {&notein_sprites, "NOTEIN"},     {&reporese_sprites, "REPORESE"},  {&reseprev_sprites, "RESEPREV"},
        {&commonis_sprites, "COMMONIS"}, {&popup_sprites, "POPUP"},
    };
    // Empty until the goal case swaps the loaded scenarios into it.
    std::vector<ScenarioInfo> saved_scenarios;
    uint32_t saved_time_limit = 0;
    GameClock saved_clock;
    // Static and constexpr, so the captureless lambda below can return it.
    static constexpr int64_t fixed_seconds = 1700000000;
    const platform::ClockSource fixed_clock{[] { return fixed_time_ms; }, [] { return fixed_seconds; }};
};

TEST_P(PanelFrame, MatchesItsReference) {
    const PanelFrameCase& c = GetParam();
    Zoo* zoo = show_demo_park();
    ASSERT_NE(zoo, nullptr);
    firm_constants.max_messages = 20;
    group_array.add(48250.0f);
    Firm* firm = firm_array.add(0, "Harbour Zoo");
    ASSERT_NE(firm, nullptr);
    zoo->firm_id = firm->id;
    // The clock and the draws of every case the same, whatever ran before.
    misc.set_seed(2468);
    game_clock.base_year = game_clock.start_year = 2005;
    game_clock.start_day = uint32_t(calendar.day_number(2005, 3, 1));
    game_clock.day = game_clock.start_day + 200;
    game_clock.minutes = 615;
    const std::string name = c.name;

    // A prefix test, so inbox_list and inbox_message share this setup. A name that matches neither
    // this nor goal_note falls through to the research popup, so a new scene needs its own branch.
    if (name.rfind("inbox", 0) == 0) {
        firm->post_message(type_for(message_animal, message_normal), 0, "A _sea otter_ was born in the harbour pool.");
        firm->post_message(type_for(message_visitor, message_urgent), 0, "Visitors are queueing at the gate.");
        firm->post_message(type_for(message_business, message_normal), 0, "The snack stand sold out of pretzels.");
        firm->post_message(type_for(message_staff, message_minor), 0, "A keeper asked for a day off.");
        firm->post_message(type_for(message_environ, message_urgent), 0,
                           "A storm is coming in from the sea. Bring the _dolphins_ in.");
        // One message is marked read, so the list holds both read and unread ones.
        message_log.get(firm->message_ids[2])->read = 1;
        ASSERT_EQ(message_panel.init(-1, -1, 0, 0, 0, 1, 0, 0, 1, 0), 1);
        message_panel.view = name == "inbox_message" ? MessagePanel::message_view : MessagePanel::list_view;
        message_panel.open();
        // The opened message's state is set directly instead of by clicks: the advice box gets the
        // second text of the message's type and the consult button is held down.
        if (name == "inbox_message") {
            message_panel.current = 1;
            message_panel.advice_box.show_text(
                message_res.get(message_log.get(firm->message_ids[4])->type)->second_text, 1);
            message_panel.consult_button.pressed = 1;
        }
    } else if (name == "goal_note") {
        // After the swap the live list is empty, so the resize leaves exactly one blank scenario,
        // which level 1 and variant 1 then select.
        std::swap(saved_scenarios, scenario_res.scenarios);
        scenario_res.scenarios.resize(1);
        ScenarioInfo& s = scenario_res.scenarios[0];
        std::strcpy(s.name, "Harbour Challenge");
        // The mix covers main and secondary goals, with the yes-or-no and health flags each used
        // once.
        const std::pair<uint8_t, const char*> goals[] = {
            {ScenarioGoal::main_goal, "Reach a park rating of 60"},
            {ScenarioGoal::main_goal | ScenarioGoal::yes_or_no, "Keep a dolphin show running"},
            {0, "Welcome 500 visitors"},
            {ScenarioGoal::health_format, "Keep the animals healthy"},
            {0, "Earn 20,000 in a month"},
        };
        for (auto [flags, text] : goals) {
            ScenarioGoal& g = s.goals.emplace_back();
            g.flags = flags;
            g.target = 60;
            std::strcpy(g.text, text);
        }
        game.scenario_level = game.scenario_variant = 1;
        game.time_limit = 24;
        game_clock.played_seconds = 0;
        // With no earlier seconds counted, the session starts 2 * 3600 + 5 * 60 = 7500 seconds
        // before the fixed clock, which gives 2 hours 5 minutes played.
        game_clock.play_start = uint32_t(fixed_seconds - (2 * 3600 + 5 * 60));
        ASSERT_EQ(note_goal_panel.init(102, 129, 565, 322, 0, 1, 0, 1, 0, 0), 1);
        note_goal_panel.note_open_for_message(NotePanel::kind_goals, 0);
        note_goal_panel.run_process();
    } else {
        Unit* u = unit_array.add_staff(1, 20, 20, 6, 'M', nullptr);
        ASSERT_NE(u, nullptr);
        UManager* manager = as_UStaff(u)->as_UManager();
        ASSERT_NE(manager, nullptr);
        ResearchSlot& slot = manager->research_slots.emplace_back();
        slot.topic.kind = 1;
        slot.topic.index = 1;
        slot.progress = 100.0f;
        popup_box.init();
        ResearchBox box;
        // Centres a 388 x 200 box with inclusive edges: left 206, right 593, top 200, bottom 399.
        // The compared rectangle, 190 to 609 by 180 to 419, leaves a margin of 16 pixels at the
        // sides and 20 above and below.
        box.left = (800 - 388) / 2, box.top = (600 - 200) / 2;
        box.right = box.left + 387, box.bottom = box.top + 199;
        box.news.researcher = uint16_t(u->id);
        box.news.entry = 1;
        open_research_popup(box);
    }

    test::Image image;
    // Two frames are drawn into the same image, so the one compared follows a complete tick and
    // draw with the panel already open.
    ASSERT_TRUE(frame(image));
    ASSERT_TRUE(frame(image));
    // The crop rectangles are in pixels of an 800-wide frame and would cut out the wrong part at
    // another size.
    ASSERT_EQ(image.width, 800u);
    if (const char* out = std::getenv("TW_FRAME_IMAGE")) image.save_ppm(std::string(out) + c.name + ".ppm");
    const test::Image part = test::cropped(image, uint32_t(c.x), uint32_t(c.y), uint32_t(c.width), uint32_t(c.height));
    EXPECT_TRUE(test::matches_golden(part, std::string("tests/ui/data/") + c.name + ".ppm"));
}

// Both inbox cases use one rectangle, since they show the same panel opened at the same place in
// two views.
INSTANTIATE_TEST_SUITE_P(Frames, PanelFrame,
                         ::testing::Values(PanelFrameCase{"inbox_list", 480, 300, 310, 270},
                                           PanelFrameCase{"inbox_message", 480, 300, 310, 270},
                                           PanelFrameCase{"goal_note", 90, 120, 620, 360},
                                           PanelFrameCase{"research_popup", 190, 180, 420, 240}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
