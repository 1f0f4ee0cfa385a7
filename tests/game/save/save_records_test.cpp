#include "tests/game/save/save_fixture.h"

#include "engine/app_globals.h"
#include "engine/misc.h"
#include "game/app/start_up.h"
#include "game/economy/staff_applicant.h"
#include "game/shell/message_system.h"

namespace {

using test::SaveGame;

// The animals' choices draw from the main loop's pass counter: a loaded game goes on counting where it was
// saved. The counter shares the game time's piece; a file whose piece holds the time alone reads 0 passes.
TEST_F(SaveGame, TheMainLoopsPassCounterComesBackWithTheGameTime) {
    app_frame_counter = 4321;
    std::string stream = write_stream("passes.bin");
    app_frame_counter = 17;
    game_app.game_time = 1;
    ASSERT_TRUE(read_stream("passes.bin"));
    EXPECT_EQ(app_frame_counter, 4321u);
    EXPECT_EQ(game_app.game_time, 123456u);

    // The application record: its marker, two 4-byte pieces and a 1-byte one, then the time's piece.
    const size_t time_piece = marker_at(stream, 3) + 4 + 6 + 6 + 3;
    ASSERT_EQ(stream[time_piece], 8);
    stream[time_piece] = 4;
    stream.erase(time_piece + 2 + 4, 4);
    dir.write("SAVE/older.bin", stream);
    app_frame_counter = 17;
    ASSERT_TRUE(read_stream("older.bin"));
    EXPECT_EQ(app_frame_counter, 0u);
    EXPECT_EQ(game_app.game_time, 123456u);
}

TEST_F(SaveGame, AReadMessageComesBackUnreadWithItsDateMinuteAndId) {
    // Slot 1 freed: the second message keeps id 2 and the gap stays free.
    const uint16_t later = firm->post_message(9, 0, "The zebras are hungry");
    MessageRecord* m = message_log.get(later);
    ASSERT_NE(m, nullptr);
    m->read = 1;
    m->ticker_state = 3;
    m->day = 731000;
    m->minute = 845;
    m->stamp = 4242;
    message_log.remove(1);
    write_stream("messages.bin");
    message_log.clear();
    ASSERT_TRUE(read_stream("messages.bin"));
    EXPECT_EQ(message_log.get(1), nullptr);
    const MessageRecord* back = message_log.get(later);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->id, later);
    EXPECT_EQ(back->read, 0u);
    EXPECT_EQ(back->ticker_state, 0);
    EXPECT_EQ(back->day, 731000u);
    EXPECT_EQ(back->minute, 845);
    EXPECT_EQ(back->stamp, 4242u);
    EXPECT_EQ(back->text, "The zebras are hungry");
    EXPECT_EQ(back->firm, 1);
    // The freed slot is handed out first again.
    EXPECT_EQ(firm_array.get(1)->post_message(5, 0, "again"), 1);
}

TEST_F(SaveGame, AKeptFastModeStartMovesToTheCurrentRealTime) {
    game_app.kept_fast_since = 500;
    game_app.running = 0;
    misc.set_seed(77);
    second_misc.set_seed(88);
    write_stream("app.bin");
    game_app.real_time = 9000;
    misc.set_seed(1);
    second_misc.set_seed(2);
    ASSERT_TRUE(read_stream("app.bin"));
    EXPECT_EQ(game_app.kept_fast_since, 9000u);
    EXPECT_EQ(game_app.running, 0);
    EXPECT_EQ(misc.get_seed(), 77u);
    EXPECT_EQ(second_misc.get_seed(), 88u);
}

TEST_F(SaveGame, PlayTimeLeavesOutTheTimeBetweenSavingAndLoading) {
    game_clock.play_start = now - 600;
    game_clock.played_seconds = 100;
    write_stream("clock.bin");
    EXPECT_EQ(game_clock.play_time(now), 700u);
    now += 5 * 3600;
    ASSERT_TRUE(read_stream("clock.bin"));
    EXPECT_EQ(game_clock.play_time(now), 700u);
    EXPECT_EQ(game_clock.play_time(now + 60), 760u);
}

TEST_F(SaveGame, TheGameKeepsItsOwnRunFlags) {
    game.scenario_level = 8;
    game.scenario_variant = 2;
    game.first_attempt = 1;
    game.begun = 0;
    game.sprites_loaded = 1;
    write_stream("game.bin");
    game.scenario_level = 0;
    game.first_attempt = 0;
    game.begun = 1;
    game.sprites_loaded = 0;
    game.constants_read = 1;
    ASSERT_TRUE(read_stream("game.bin"));
    EXPECT_EQ(game.scenario_level, 8);
    EXPECT_EQ(game.scenario_variant, 2);
    EXPECT_EQ(game.first_attempt, 1);
    EXPECT_EQ(game.begun, 1);
    EXPECT_EQ(game.sprites_loaded, 0);
    EXPECT_EQ(game.constants_read, 1);
    game.begun = 0;
    game.constants_read = 0;
}

TEST_F(SaveGame, AnApplicantsVariantsAreClampedToItsModel) {
    // No model of that id: neither variant can be kept.
    StaffApplicantList& list = *firm->applicants(2);
    StaffApplicant* a = list.get(1);
    ASSERT_NE(a, nullptr);
    a->model = 900;
    a->variant1 = 9;
    a->variant2 = 3;
    a->research = {{1, 4}, {2, 7}};
    a->wage = 1800.0f;
    firm->applicant_table = true;
    write_stream("applicants.bin");
    ASSERT_TRUE(read_stream("applicants.bin"));
    StaffApplicant* back = firm_array.get(1)->applicants(2)->get(1);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->variant1, 0);
    EXPECT_EQ(back->variant2, 0);
    EXPECT_FLOAT_EQ(back->wage, 1800.0f);
    ASSERT_EQ(back->research.size(), 2u);
    EXPECT_EQ(back->research[1].id, 7u);
}

TEST_F(SaveGame, FirmsFindTheirParksOnlyOnceEveryRecordIsRead) {
    // The firms come before the parks in the stream: a firm of the saved park reads back.
    write_stream("firms.bin");
    ASSERT_TRUE(read_stream("firms.bin"));
    ASSERT_NE(firm_array.get(1)->zoo(), nullptr);
    EXPECT_EQ(firm_array.get(1)->zoo(), zoo_list.zoo(1));
    // A firm of a park the stream does not hold fails the read.
    firm_array.get(1)->zoo_index = 2;
    write_stream("lost.bin");
    EXPECT_FALSE(read_stream("lost.bin"));
    EXPECT_EQ(game.loading, 0);
}

TEST_F(SaveGame, TheMessageSystemStateComesBack) {
    message_system.state[0] = 1;
    message_system.state[4] = 1;
    write_stream("system.bin");
    message_system.init();
    ASSERT_TRUE(read_stream("system.bin"));
    EXPECT_EQ(message_system.state[0], 1);
    EXPECT_EQ(message_system.state[4], 1);
}

} // namespace
