#include "tests/game/save/save_fixture.h"

#include "game/app/config_record.h"

namespace {

using test::SaveGame;

TEST_F(SaveGame, TheAutosaveWritesItsSlotAndTheFastModeRunsOn) {
    game_app.real_time = 5000;
    game_app.set_speed(4, 1);
    ASSERT_NE(game_app.fast_since, 0u);
    game.autosave();
    GameFileRecord* slot = game_file_array.find("SAVE\\AUTOSAV.SAV");
    ASSERT_NE(slot, nullptr);
    EXPECT_EQ(slot->header.save_kind, save_kind_auto);
    EXPECT_EQ(std::string(slot->header.save_name), std::string(t_basic.get(57, "")));
    EXPECT_FLOAT_EQ(game_app.speed, 4.0f);
    EXPECT_NE(game_app.fast_since, 0u);
    EXPECT_EQ(game_app.running, 1);
    game_app.set_speed(1, 0);
}

TEST_F(SaveGame, APausedGameStaysPausedAcrossTheAutosave) {
    game_app.set_speed(2, 0);
    game_app.pause_game();
    game.autosave();
    EXPECT_NE(game_file_array.find("SAVE\\AUTOSAV.SAV"), nullptr);
    EXPECT_EQ(game_app.running, 0);
    EXPECT_FLOAT_EQ(game_app.kept_speed, 2.0f);
}

TEST_F(SaveGame, AFailedAutosaveIsShownAndThePreviousOneStays) {
    game.autosave();
    const std::string before = dir.read("SAVE/AUTOSAV.SAV");
    test::ScriptedDialogs boxes;
    platform::fs_fail_next_writes(1, 3);
    game.autosave();
    platform::fs_fail_next_writes(0);
    EXPECT_EQ(first_difference(dir.read("SAVE/AUTOSAV.SAV"), before), -1);
    ASSERT_EQ(boxes.shown_count(), 1u);
    EXPECT_EQ(boxes.text(0), text(save_text_write_failed));
}

TEST_F(SaveGame, QuickSaveAndQuickLoadUseTheirSlot) {
    EXPECT_FALSE(game.quick_load());
    game.quick_save();
    GameFileRecord* slot = game_file_array.find("save\\quicksav.sav");
    ASSERT_NE(slot, nullptr);
    EXPECT_EQ(slot->header.save_kind, save_kind_quick);
    EXPECT_STREQ(slot->header.save_name, "Quick save");
}

class MonthCloseAutosave : public SaveGame, public ::testing::WithParamInterface<uint8_t> {};

TEST_P(MonthCloseAutosave, FollowsTheSetting) {
    install_game_shell();
    config.autosave = GetParam();
    game_clock.next_month(false);
    uninstall_game_shell();
    EXPECT_EQ(game_file_array.find("SAVE\\AUTOSAV.SAV") != nullptr, GetParam() != 0);
}

INSTANTIATE_TEST_SUITE_P(Settings, MonthCloseAutosave, ::testing::Values(uint8_t(0), uint8_t(1)));

} // namespace
