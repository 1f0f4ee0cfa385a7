#include "tests/game/save/save_fixture.h"

#include "game/app/config_record.h"
#include "game/app/panel_steps.h"

#include <vector>

namespace {

using test::SaveGame;

// The interface's answers the saves ask for, recorded; and the loading screen's mode at each step drawn.
class SavePanels : public PanelSteps {
public:
    SavePanels() {
        install_panel_steps(this);
        // The hook is a plain function pointer, which a lambda can become only without captures;
        // the object therefore travels through the context pointer.
        progress_screen.on_step = [](void* context, const char*) {
            static_cast<SavePanels*>(context)->drawn_modes.push_back(progress_screen.mode);
        };
        progress_screen.on_step_context = this;
    }
    ~SavePanels() override {
        // Both the panel steps and the hook point at this object, so they must be cleared before
        // it goes away.
        install_panel_steps(nullptr);
        progress_screen.on_step = nullptr;
        progress_screen.on_step_context = nullptr;
    }
    // A null selection is recorded as "(none)", so that a refill without a slot can be told from
    // one with an empty name.
    void refill_save_list(const char* selected) override { refills.emplace_back(selected ? selected : "(none)"); }
    void rebuild_staff_lists() override { ++staff_rebuilds; }
    void finish_progress() override { ++finishes; }

    std::vector<std::string> refills;
    std::vector<int> drawn_modes;
    int staff_rebuilds = 0;
    int finishes = 0;
};

TEST_F(SaveGame, TheAutosaveWritesItsSlotAndTheFastModeRunsOn) {
    game_app.real_time = 5000;
    game_app.set_speed(4, 1);
    // Makes sure that the fast mode is really on before the save; otherwise the checks after it
    // would prove nothing.
    ASSERT_NE(game_app.fast_since, 0u);
    game.autosave();
    GameFileRecord* slot = game_file_array.find("SAVE\\AUTOSAV.SAV");
    ASSERT_NE(slot, nullptr);
    EXPECT_EQ(slot->header.save_kind, save_kind_auto);
    EXPECT_EQ(std::string(slot->header.save_name), std::string(t_basic.get(57, "")));
    EXPECT_FLOAT_EQ(game_app.speed, 4.0f);
    EXPECT_NE(game_app.fast_since, 0u);
    EXPECT_EQ(game_app.running, 1);
    // Back to normal speed, as game_app is global.
    game_app.set_speed(1, 0);
}

TEST_F(SaveGame, APausedGameStaysPausedAcrossTheAutosave) {
    game_app.set_speed(2, 0);
    game_app.pause_game();
    game.autosave();
    EXPECT_NE(game_file_array.find("SAVE\\AUTOSAV.SAV"), nullptr);
    EXPECT_EQ(game_app.running, 0);
    // The speed chosen before the pause must survive the save too, so that the game can go on at
    // 2.
    EXPECT_FLOAT_EQ(game_app.kept_speed, 2.0f);
}

TEST_F(SaveGame, AFailedAutosaveIsShownAndThePreviousOneStays) {
    // A first good autosave gives the failing one something to spoil; its bytes are compared
    // afterwards.
    game.autosave();
    const std::string before = dir.read("SAVE/AUTOSAV.SAV");
    test::ScriptedDialogs boxes;
    platform::fs_fail_next_writes(1, 3);
    game.autosave();
    platform::fs_fail_next_writes(0);
    // The result -1 means that no byte differs.
    EXPECT_EQ(first_difference(dir.read("SAVE/AUTOSAV.SAV"), before), -1);
    ASSERT_EQ(boxes.shown_count(), 1u);
    EXPECT_EQ(boxes.text(0), text(save_text_write_failed));
}

TEST_F(SaveGame, QuickSaveAndQuickLoadUseTheirSlot) {
    // Nothing has been saved yet, so the load has to refuse.
    EXPECT_FALSE(game.quick_load());
    game.quick_save();
    GameFileRecord* slot = game_file_array.find("save\\quicksav.sav");
    ASSERT_NE(slot, nullptr);
    EXPECT_EQ(slot->header.save_kind, save_kind_quick);
    EXPECT_STREQ(slot->header.save_name, "Quick save");
}

// The loading screen is turned off before the fixed saves, so their records draw no frames; the save
// screen's list is refilled with the slot just written selected.
TEST_F(SaveGame, TheFixedSavesRunWithTheLoadingScreenOffAndRefillTheSaveList) {
    SavePanels panels;
    // Switches the loading screen on first, so that mode_off below shows that the saves turned it
    // off.
    progress_screen.init();
    game.autosave();
    game.quick_save();
    EXPECT_TRUE(panels.drawn_modes.empty());
    EXPECT_EQ(progress_screen.mode, ProgressScreen::mode_off);
    EXPECT_EQ(panels.refills, (std::vector<std::string>{"SAVE\\AUTOSAV.SAV", "SAVE\\QUICKSAV.SAV"}));
}

TEST_F(SaveGame, AFailedAutosaveRefillsTheListWithoutASlot) {
    SavePanels panels;
    test::ScriptedDialogs boxes;
    platform::fs_fail_next_writes(1, 1);
    game.autosave();
    platform::fs_fail_next_writes(0);
    EXPECT_EQ(panels.refills, std::vector<std::string>{"(none)"});
}

// A quick load shows the loading screen at once in the mode of the saved game's kind, ends it afterwards
// and has the staff panel rebuild its lists; a refused file rebuilds nothing.
TEST_F(SaveGame, AQuickLoadShowsTheLoadingScreenAndRebuildsTheStaffLists) {
    // Saved before the recorder exists, so that only the steps of the load are recorded.
    game.quick_save();
    SavePanels panels;
    ASSERT_TRUE(game.quick_load());
    ASSERT_GE(panels.drawn_modes.size(), 2u);
    EXPECT_EQ(panels.drawn_modes[0], ProgressScreen::mode_load_free);
    EXPECT_EQ(panels.drawn_modes[1], ProgressScreen::mode_load_free);
    EXPECT_EQ(panels.finishes, 1);
    EXPECT_EQ(progress_screen.mode, ProgressScreen::mode_off);
    EXPECT_EQ(panels.staff_rebuilds, 1);

    std::string bytes = dir.read("SAVE/QUICKSAV.SAV");
    bytes[bytes.size() - 1] ^= 0x40; // a tag of neither version
    dir.write("SAVE/QUICKSAV.SAV", bytes);
    test::ScriptedDialogs boxes;
    EXPECT_FALSE(game.quick_load());
    EXPECT_EQ(panels.staff_rebuilds, 1);
    // The refused load ends the loading screen too, so the count goes from 1 to 2 while the staff
    // lists stay as they were.
    EXPECT_EQ(panels.finishes, 2);
    // The first load succeeded and left a world behind, which is removed here.
    game.clear_world();
}

TEST(LoadProgress, TheModeFollowsTheSavedGamesKind) {
    GameFileRecord record;
    for (const auto& [kind, mode] :
         {std::pair{0, ProgressScreen::mode_load_free}, std::pair{1, ProgressScreen::mode_load_scenario}}) {
        record.header.game_kind = static_cast<uint8_t>(kind);
        Game::show_load_progress(record);
        EXPECT_EQ(progress_screen.mode, mode) << kind;
        EXPECT_EQ(progress_screen.steps, 2u) << kind;
    }
    // This test has no fixture to tidy up after it, so the global screen is reset by hand.
    progress_screen = ProgressScreen();
}

class MonthCloseAutosave : public SaveGame, public ::testing::WithParamInterface<uint8_t> {};

TEST_P(MonthCloseAutosave, FollowsTheSetting) {
    // The shell is installed only around the month's end, the step that triggers the autosave, and
    // is removed again before the check.
    install_game_shell();
    config.autosave = GetParam();
    game_clock.next_month(false);
    uninstall_game_shell();
    // The slot must exist exactly when the setting is not zero, so one line covers both cases.
    EXPECT_EQ(game_file_array.find("SAVE\\AUTOSAV.SAV") != nullptr, GetParam() != 0);
}

INSTANTIATE_TEST_SUITE_P(Settings, MonthCloseAutosave, ::testing::Values(uint8_t(0), uint8_t(1)));

} // namespace
