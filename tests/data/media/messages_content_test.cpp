// The demo message types, media, music tracks, tips and name tables in the built game folder.
#include "data/career/scenario_res.h"
#include "data/game_play_res.h"
#include "data/living/human_res.h"
#include "data/living/name_table_res.h"
#include "data/media/media_res.h"
#include "data/media/message_res.h"
#include "data/media/music_res.h"
#include "data/media/tips_res.h"
#include "engine/misc.h"
#include "engine/text/format_text.h"
#include "tests/data/catalogue_fixture.h"
#include "tests/support/units/expression_fixtures.h"

#include <gtest/gtest.h>

#include <strings.h>

#include <set>

namespace {

class DemoMessages : public ::testing::Test {
protected:
    void SetUp() override {
        game_play_res.init("RESOURCE\\GAMEPLAY.RES", 0);
        tip_queue.read_constants();
        test::with_std_set([this] {
            human_res.init();
            scenario_res.init();
            message_res.init();
            media_res.init();
            music_res.init(&scenario_park_slots());
            tips_res.init();
            country_res.init();
            unit_name_res.init();
            animal_name_res.init();
        });
    }
    void TearDown() override {
        tip_queue.deinit();
        animal_name_res.deinit();
        unit_name_res.deinit();
        country_res.deinit();
        tips_res.deinit();
        music_res.deinit();
        media_res.deinit();
        message_res.deinit();
        scenario_res.deinit();
        human_res.deinit();
        game_play_res.release();
    }

    test::GameDataRoot root;
    UnitScriptsInstalled expressions;
};

TEST_F(DemoMessages, MessageTypes) {
    ASSERT_EQ(message_res.count(), 62);
    // The types the message system checks on a schedule have a period; every other one is SKIP.
    const std::set<int> checked = {6,  9,  12, 18, 19, 20, 21, 22, 24, 25, 26, 27, 28, 29, 30, 31,
                                   38, 39, 40, 41, 43, 44, 45, 46, 47, 48, 49, 50, 51, 52, 53};
    for (int t = 1; t <= 62; ++t) {
        const MessageType& m = *message_res.get(t);
        EXPECT_NE(m.kind, 0) << t;
        EXPECT_NE(m.level, 0) << t;
        EXPECT_NE(m.title[0], 0) << t;
        if (checked.count(t)) EXPECT_TRUE(m.repeat >= repeat_half_hour && m.repeat <= repeat_month) << t;
        else EXPECT_EQ(m.repeat, repeat_skip) << t;
    }
    EXPECT_EQ(message_res.get(24)->kind, message_global); // posted to every firm
    EXPECT_EQ(message_res.get(9)->human_type, human_res.find_human_type("VET"));
    EXPECT_GT(message_res.get(12)->high, message_res.get(12)->low);
    EXPECT_STREQ(message_res.get(42)->name, "NODOCK");
    // A polar bear's theft names the bear, then the stand it robbed.
    EXPECT_EQ(message_res.get(58)->kind, message_animal);
    EXPECT_STREQ(format_text(message_res.get(58)->text, "Polar Bear 2", "Cola Stand"),
                 "Polar Bear 2 has stolen a drink from Cola Stand!");
}

TEST_F(DemoMessages, MediaAndMusic) {
    // The four media of the management page's icons, each with the most a firm may spend on it a month.
    ASSERT_EQ(media_res.count, 4);
    EXPECT_STREQ(media_res.get(1)->name, "Television");
    EXPECT_FLOAT_EQ(media_res.get(1)->value, 1000.0f);
    ASSERT_EQ(music_res.count, 4);
    for (int i = 1; i <= music_res.count; ++i) EXPECT_TRUE(Misc::file_exists(music_res[i].path)) << i;
    EXPECT_EQ(music_res.pick(theme_main_menu, 0, 0), 1);
    // The won scenario's fanfare and the lost one's theme belong to no scenario.
    EXPECT_EQ(music_res.pick(theme_win, 0, 0), 3);
    EXPECT_EQ(music_res.pick(theme_lose, 0, 0), 4);
    // The background track is bound to no park: Harbour Park's tutorials, its career scenario and a free game
    // all play it.
    ASSERT_EQ(scenario_res.count(), 21);
    EXPECT_EQ(music_res[2].scenarios[0], 0);
    for (int scenario : {0, 4, 19}) EXPECT_EQ(music_res.pick(theme_background, scenario, 0), 2) << scenario;
}

TEST_F(DemoMessages, TipsAndNames) {
    EXPECT_EQ(tip_queue.tip_range, 300);
    for (const TipInfo& t : tips_res.tips) EXPECT_NE(t.type, 0) << t.index;
    tip_queue.fill(); // a free game
    EXPECT_NE(tip_queue.find(4), 0);
    EXPECT_EQ(tip_queue.find(3), 0);
    EXPECT_EQ(tip_queue.find(5), 0);

    for (int i = 1; i <= unit_name_res.count; ++i) EXPECT_NE(unit_name_res.get(i)->country, 0) << i;
    EXPECT_STREQ(unit_name_res.get(7)->display_name, "M\xFCller");
    EXPECT_EQ(country_res.find_country("fr"), 3);
    EXPECT_GT(animal_name_res.count, 0);
}

} // namespace
