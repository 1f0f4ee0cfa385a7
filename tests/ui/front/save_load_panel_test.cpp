// The save and load screen over the demo park and a scratch save folder of generated headers (free,
// tutorial and career games; player, quick and auto saves of different dates): the rows it lists and their
// order, the scroll range, saving into new numbered files and over old ones through the name box, loading
// after the question or at once over the title screen, deleting with the thumbnail and photo folder, the
// pending leaving step of the pause menu, failed saves leaving everything as it was, thumbnails read from
// their file, and the park view's keys.
#include "engine/app_globals.h"
#include "engine/text/game_text.h"
#include "engine/text/text_res.h"
#include "game/career/player_profile.h"
#include "game/economy/firm.h"
#include "game/save/game_file_array.h"
#include "game/save/save_header.h"
#include "game/shell/game.h"
#include "platform/fs.h"
#include "platform/jpeg_encoder.h"
#include "render3d/textures/texture.h"
#include "tests/support/gx2d/panel_click.h"
#include "tests/support/platform/test_env.h"
#include "tests/support/ui/ui_game.h"
#include "ui/fade_io_box.h"
#include "ui/front/front_calls.h"
#include "ui/front/front_screens.h"
#include "ui/park_view_calls.h"
#include "ui/popup_box.h"
#include "world/zoo_list.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

namespace {

using Screen = SaveLoadPanel;

struct FakeSave {
    const char* file; // under SAVE\ .
    const char* name;
    uint8_t game_kind;
    uint16_t level, variant;
    uint8_t save_kind;
    uint64_t saved; // local file time; the UTC one is the same
    bool mine;      // saved by the current profile
};

class SaveScreen : public test::UiGame {
protected:
    void SetUp() override {
        UiGame::SetUp();
        if (HasFatalFailure()) return;
        load_game_texts(); // the messages and notices the screen shows
        std::filesystem::remove_all(dir.path() + "/SAVE");
        std::filesystem::create_directories(dir.path() + "/SAVE");
        std::filesystem::create_directories(dir.path() + "/PHOTO/CURRENT");
        write_file("PHOTO\\CURRENT\\SNAP1.JPG", "first photo");
        write_file("PHOTO\\CURRENT\\SNAP2.JPG", "second photo");
        const int number = player_profile_array.create("Tester");
        ASSERT_GT(number, 0);
        player_profile_array.select(number);
        ASSERT_NE(player_profile_array.current(), nullptr);
        my_serial = player_profile_array.current()->serial;
    }
    void TearDown() override {
        platform::fs_fail_next_writes(0);
        if (save_load_panel.is_open) save_load_panel.close();
        if (scenario_panel.is_open) scenario_panel.close();
        if (main_menu.is_open) main_menu.close();
        main_menu.settings_saved = 0;
        popup_box.close();
        input_box.close();
        fade_io_box.hide();
        free_game_texts();
        text_pool::free_all();
        UiGame::TearDown();
    }

    static void write_file(const char* game_path, const std::string& bytes) {
        const int h = platform::fs_create(game_path);
        ASSERT_GE(h, 0) << game_path;
        platform::fs_write(h, bytes.data(), uint32_t(bytes.size()));
        platform::fs_close(h);
    }
    std::string read(const std::string& game_relative) const {
        std::ifstream in(dir.path() + "/" + game_relative, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    bool exists(const std::string& game_relative) const {
        return std::filesystem::exists(dir.path() + "/" + game_relative);
    }

    // A save file of a few stream bytes closed by the header, its length and the version tag.
    void fake(const FakeSave& s) const {
        SaveHeader h;
        h.saved_utc = h.saved_local = s.saved;
        h.day = 2460000;
        h.base_year = 2024;
        h.set_save_name(s.name);
        h.game_kind = s.game_kind;
        h.scenario_level = s.level;
        h.scenario_variant = s.variant;
        h.save_kind = s.save_kind;
        h.profile_serial = s.mine ? my_serial : my_serial + 77;
        uint8_t bytes[SaveHeader::size];
        h.to_bytes(bytes);
        std::string file = "stream";
        file.append(reinterpret_cast<const char*>(bytes), sizeof bytes);
        for (uint32_t v : {SaveHeader::size, save_tag_current})
            for (int k = 0; k < 4; ++k) file.push_back(char((v >> (8 * k)) & 0xFF));
        write_file((std::string("SAVE\\") + s.file).c_str(), file);
    }
    void fake_all(std::initializer_list<FakeSave> saves) const {
        for (const FakeSave& s : saves) fake(s);
        game_file_array.scan("SAVE\\", 0);
    }

    // The rows' save names in order ("+" for the new-save row).
    static std::vector<std::string> listed() {
        std::vector<std::string> names;
        for (const auto& row : save_load_panel.rows) {
            const GameFileRecord* r = game_file_array.record(row->user_value);
            names.push_back(row->user_value == 0 ? "+" : r ? r->header.save_name : "?");
        }
        return names;
    }
    // Selects the row of that save name as a click does.
    static void select(const std::string& name) {
        save_load_panel.run_draw();
        for (size_t k = 0; k < save_load_panel.rows.size(); ++k) {
            const GameFileRecord* r = game_file_array.record(save_load_panel.rows[k]->user_value);
            if ((name == "+" && !r) || (r && name == r->header.save_name)) {
                if (int32_t(k) >= save_load_panel.list_bar.position - 1 + Screen::visible_rows)
                    save_load_panel.list_bar.set_position(int32_t(k) + 1);
                save_load_panel.run_draw();
                test::click_button(save_load_panel, *save_load_panel.rows[k]);
                return;
            }
        }
        ADD_FAILURE() << "no row " << name;
    }
    // The name box's answer with the typed name.
    static void type_name(const char* name, uint8_t answer = 1) {
        ASSERT_TRUE(input_box.is_open);
        input_box.field.set_text(name);
        ASSERT_NE(input_box.answer_callback, nullptr);
        input_box.answer_callback(answer);
    }

    uint32_t my_serial = 0;
    // Local file times: one day is 864e9 steps.
    static constexpr uint64_t day = 864000000000ull;
    static constexpr uint64_t today = 133500000000000000ull;
};

// Every kind of save in one folder: the normal list hides the career, the career list shows only the
// player's own career saves; auto saves, then quick saves, then the player's, each newest first.
TEST_F(SaveScreen, ListsByGameKindAndPlayerInOrder) {
    fake_all({
        {"TWD0000.SAV", "Free old", 0, 0, 0, 0, today - 3 * day, false},
        {"TWD0001.SAV", "Free new", 0, 0, 0, 0, today, false},
        {"AUTOSAV.SAV", "Auto", 0, 0, 0, 2, today - day, false},
        {"QUICKSAV.SAV", "Quick", 0, 0, 0, 1, today - 2 * day, false},
        {"TWD0002.SAV", "Tutorial", 1, 3, 1, 0, today - 2 * day, false},
        {"TWD0003.SAV", "Career mine", 1, 7, 1, 0, today - day, true},
        {"TWD0004.SAV", "Career other", 1, 8, 1, 0, today, false},
        {"TWD0005.SAV", "Career mine later", 1, 9, 2, 0, today, true},
    });
    struct Case {
        const char* name;
        int32_t mode;
        uint8_t career;
        std::vector<std::string> rows;
    };
    const Case cases[] = {
        {"load", Screen::load_mode, 0, {"Auto", "Quick", "Free new", "Tutorial", "Free old"}},
        {"save", Screen::save_mode, 0, {"+", "Auto", "Quick", "Free new", "Tutorial", "Free old"}},
        {"career load", Screen::load_mode, 1, {"Career mine later", "Career mine"}},
        {"career save", Screen::save_mode, 1, {"+", "Career mine later", "Career mine"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        save_load_panel.open(c.mode, c.career, Screen::no_action);
        EXPECT_EQ(listed(), c.rows);
        EXPECT_EQ(save_load_panel.selected, -1);
        EXPECT_EQ(save_load_panel.list_bar.range, 1) << "eight rows or fewer: no scrolling";
        save_load_panel.run_draw();
        EXPECT_EQ(save_load_panel.ok_button.enabled, 0) << "nothing selected";
        save_load_panel.close();
    }
}

TEST_F(SaveScreen, ScrollsPastEightRows) {
    struct Case {
        int files;
        int32_t mode;
        int32_t range;
    };
    for (const Case c : {Case{0, Screen::save_mode, 1}, Case{0, Screen::load_mode, 1}, Case{7, Screen::save_mode, 1},
                         Case{8, Screen::save_mode, 2}, Case{12, Screen::load_mode, 5}}) {
        SCOPED_TRACE(std::to_string(c.files) + " files, mode " + std::to_string(c.mode));
        std::filesystem::remove_all(dir.path() + "/SAVE");
        std::filesystem::create_directories(dir.path() + "/SAVE");
        for (int k = 0; k < c.files; ++k) {
            const std::string file = "TWD00" + std::to_string(10 + k) + ".SAV";
            fake({file.c_str(), "Zoo", 0, 0, 0, 0, today + uint64_t(k), false});
        }
        game_file_array.scan("SAVE\\", 0);
        save_load_panel.open(c.mode, 0, Screen::no_action);
        EXPECT_EQ(int(save_load_panel.rows.size()), c.files + (c.mode == Screen::save_mode ? 1 : 0));
        EXPECT_EQ(save_load_panel.list_bar.range, c.range);
        save_load_panel.close();
    }
}

// Two saves through the new-save row take the numbers 0000 and 0001, each selected after its save, with
// the photos of the running game beside it and the notice that it was saved.
TEST_F(SaveScreen, NewSavesTakeTheNextNumbers) {
    game_file_array.scan("SAVE\\", 0);
    for (const char* name : {"Spring", "Summer"}) {
        SCOPED_TRACE(name);
        save_load_panel.open(Screen::save_mode, 0, Screen::no_action);
        select("+");
        EXPECT_EQ(save_load_panel.delete_button.enabled, 0) << "the new-save row cannot be deleted";
        save_load_panel.row_action();
        type_name(name);
        EXPECT_FALSE(save_load_panel.is_open);
        const GameFileRecord* r = save_load_panel.selected_record();
        ASSERT_NE(r, nullptr);
        EXPECT_STREQ(r->header.save_name, name);
        EXPECT_EQ(fade_io_box.message(), std::string(t_gameop.get(61)));
    }
    ASSERT_NE(game_file_array.find("SAVE\\TWD0000.SAV"), nullptr);
    EXPECT_STREQ(game_file_array.find("SAVE\\TWD0000.SAV")->header.save_name, "Spring");
    EXPECT_STREQ(game_file_array.find("SAVE\\TWD0001.SAV")->header.save_name, "Summer");
    EXPECT_EQ(read("PHOTO/TWD0001/SNAP1.JPG"), "first photo");
    EXPECT_EQ(read("PHOTO/TWD0001/SNAP2.JPG"), "second photo");
}

// The typed name is cut to the header's field, terminator included.
TEST_F(SaveScreen, ALongNameIsCutToTheHeader) {
    game_file_array.scan("SAVE\\", 0);
    save_load_panel.open(Screen::save_mode, 0, Screen::no_action);
    const std::string long_name(180, 'n');
    ASSERT_TRUE(save_load_panel.save_game(nullptr, long_name.c_str()));
    game_file_array.scan("SAVE\\", 0);
    const GameFileRecord* r = game_file_array.find("SAVE\\TWD0000.SAV");
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(std::string(r->header.save_name), long_name.substr(0, SaveHeader::save_name_size - 1));
}

// Saving over a row asks for the name with the old one and writes into the same file.
TEST_F(SaveScreen, OverwriteKeepsTheFileAndTakesTheNewName) {
    fake_all({{"TWD0004.SAV", "Old name", 0, 0, 0, 0, today, false}});
    save_load_panel.open(Screen::save_mode, 0, Screen::no_action);
    select("Old name");
    save_load_panel.row_action();
    EXPECT_STREQ(input_box.field.text(), "Old name");
    type_name("New name");
    game_file_array.scan("SAVE\\", 0);
    EXPECT_EQ(game_file_array.count(), 1);
    ASSERT_NE(game_file_array.find("SAVE\\TWD0004.SAV"), nullptr);
    EXPECT_STREQ(game_file_array.find("SAVE\\TWD0004.SAV")->header.save_name, "New name");
}

// A save that cannot be written shows only the error: the old file stays byte for byte, no notice, no
// photo copy, the screen stays open and the leaving step waits.
TEST_F(SaveScreen, AFailedSaveChangesNothing) {
    fake_all({{"TWD0004.SAV", "Old name", 0, 0, 0, 0, today, false}});
    const std::string before = read("SAVE/TWD0004.SAV");
    for (const char* row : {"+", "Old name"}) {
        SCOPED_TRACE(row);
        test::ScriptedDialogs dialogs;
        save_load_panel.open(Screen::save_mode, 0, OptionMenu::leave_quit);
        select(row);
        save_load_panel.row_action();
        platform::fs_fail_next_writes(100000);
        type_name("Never written");
        platform::fs_fail_next_writes(0);
        EXPECT_STREQ(game_file_array.message, t_error.get(save_text_write_failed));
        EXPECT_EQ(dialogs.shown_count(), 1u) << "the error and nothing else";
        EXPECT_TRUE(save_load_panel.is_open);
        EXPECT_EQ(app_quit_requested, 0) << "the unsaved game is not left";
        EXPECT_EQ(save_load_panel.close_action, OptionMenu::leave_quit);
        EXPECT_EQ(read("SAVE/TWD0004.SAV"), before);
        EXPECT_FALSE(exists("SAVE/TWD0000.SAV"));
        EXPECT_FALSE(exists("PHOTO/TWD0000"));
        EXPECT_FALSE(exists("PHOTO/TWD0004"));
        EXPECT_FALSE(fade_io_box.showing || fade_io_box.is_open) << "no notice that it was saved";
        save_load_panel.close();
    }
}

// With every number taken the save says so and writes nothing.
TEST_F(SaveScreen, NoFreeNumberIsReported) {
    const uint8_t quiet = game_file_array.quiet;
    test::ScriptedDialogs dialogs;
    save_load_panel.open(Screen::save_mode, 0, Screen::no_action);
    for (int n = 0; n <= GameFileArray::last_number; ++n) {
        char name[32];
        std::snprintf(name, sizeof name, "SAVE\\TWD%04d.SAV", n);
        write_file(name, "");
    }
    EXPECT_FALSE(save_load_panel.save_game(nullptr, "Full"));
    ASSERT_EQ(dialogs.shown_count(), 1u);
    EXPECT_NE(dialogs.text(0).find(t_error.get(save_text_names_taken)), std::string::npos);
    EXPECT_TRUE(save_load_panel.is_open);
    game_file_array.quiet = quiet;
}

struct PendingCase {
    const char* name;
    uint8_t action;
    enum Way { saved, cancelled, closed_by_view, failed } way;
    bool runs;
};

class PendingStep : public SaveScreen, public ::testing::WithParamInterface<PendingCase> {};

// The leaving step runs after a save that succeeded or when the player leaves by cancel, never when
// another screen closes this one or the save failed.
TEST_P(PendingStep, RunsOnlyWhenThePlayerLeaves) {
    const PendingCase& c = GetParam();
    game_file_array.scan("SAVE\\", 0);
    save_load_panel.open(Screen::save_mode, 0, c.action);
    switch (c.way) {
    case PendingCase::saved: ASSERT_TRUE(save_load_panel.save_game(nullptr, "Before leaving")); break;
    case PendingCase::cancelled: test::click_button(save_load_panel, save_load_panel.cancel_button); break;
    case PendingCase::closed_by_view: close_view_panels(0, 0); break;
    case PendingCase::failed:
        platform::fs_fail_next_writes(100000);
        EXPECT_FALSE(save_load_panel.save_game(nullptr, "Never"));
        platform::fs_fail_next_writes(0);
        break;
    }
    const bool quit = app_quit_requested != 0;
    const bool at_menu = main_menu.is_open;
    EXPECT_EQ(quit, c.runs && c.action == OptionMenu::leave_quit);
    EXPECT_EQ(at_menu, c.runs && c.action == OptionMenu::leave_main_menu);
    if (c.way != PendingCase::failed) {
        EXPECT_FALSE(save_load_panel.is_open);
        EXPECT_EQ(save_load_panel.close_action, Screen::no_action) << "forgotten once closed";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Leaving, PendingStep,
    ::testing::Values(PendingCase{"quit_after_save", OptionMenu::leave_quit, PendingCase::saved, true},
                      PendingCase{"quit_on_cancel", OptionMenu::leave_quit, PendingCase::cancelled, true},
                      PendingCase{"quit_closed_by_view", OptionMenu::leave_quit, PendingCase::closed_by_view, false},
                      PendingCase{"quit_failed_save", OptionMenu::leave_quit, PendingCase::failed, false},
                      PendingCase{"menu_after_save", OptionMenu::leave_main_menu, PendingCase::saved, true},
                      PendingCase{"menu_closed_by_view", OptionMenu::leave_main_menu, PendingCase::closed_by_view,
                                  false},
                      PendingCase{"menu_failed_save", OptionMenu::leave_main_menu, PendingCase::failed, false}),
    [](const auto& info) { return std::string(info.param.name); });

// The pause menu's "save first" answer opens the save screen with the step; its save and load buttons
// open the screen in their mode.
TEST_F(SaveScreen, ThePauseMenuHandsItsStepOver) {
    game_file_array.scan("SAVE\\", 0);
    option_menu.open();
    test::click_button(option_menu, *option_menu.button(OptionMenu::quit_id));
    ASSERT_EQ(question.asked, 1);
    question.answer(1);
    EXPECT_EQ(app_quit_requested, 0) << "not before the game is saved";
    ASSERT_TRUE(save_load_panel.is_open);
    EXPECT_EQ(save_load_panel.mode, Screen::save_mode);
    EXPECT_EQ(save_load_panel.close_action, OptionMenu::leave_quit);
    ASSERT_TRUE(save_load_panel.save_game(nullptr, "Goodbye"));
    EXPECT_EQ(app_quit_requested, 1);

    for (auto [id, mode] :
         {std::pair{OptionMenu::save_id, Screen::save_mode}, {OptionMenu::load_id, Screen::load_mode}}) {
        option_menu.open();
        test::click_button(option_menu, *option_menu.button(id));
        EXPECT_TRUE(save_load_panel.is_open);
        EXPECT_EQ(save_load_panel.mode, mode);
        EXPECT_EQ(save_load_panel.close_action, Screen::no_action);
        save_load_panel.close();
    }
}

// A save made by the screen loads back after the question; the running game is replaced by it. Asked from
// the career's scenario selection, the loaded game also replaces the career flow, which would otherwise stay
// open over it.
TEST_F(SaveScreen, LoadsAfterTheQuestion) {
    game_file_array.scan("SAVE\\", 0);
    for (const bool from_selection : {false, true}) {
        SCOPED_TRACE(from_selection ? "from the scenario selection" : "in the game");
        const char* name = from_selection ? "From the selection" : "In the game";
        Firm* firm = firm_array.get(1);
        ASSERT_NE(firm, nullptr);
        const float fee = firm->fee;
        save_load_panel.open(Screen::save_mode, 0, Screen::no_action);
        ASSERT_TRUE(save_load_panel.save_game(nullptr, name));
        firm->fee = fee + 7.0f;
        if (from_selection) {
            scenario_panel.open(ScenarioPanel::selection_step);
            ASSERT_TRUE(scenario_path_panel.is_open);
        }

        save_load_panel.open(Screen::load_mode, 0, Screen::no_action);
        select(name);
        const int asked = question.asked;
        test::click_button(save_load_panel, save_load_panel.ok_button);
        ASSERT_EQ(question.asked, asked + 1);
        EXPECT_EQ(question.text, t_gameop.get(37));
        EXPECT_FLOAT_EQ(firm_array.get(1)->fee, fee + 7.0f) << "nothing before the answer";
        question.answer(1);
        ASSERT_NE(firm_array.get(1), nullptr);
        EXPECT_FLOAT_EQ(firm_array.get(1)->fee, fee);
        EXPECT_FALSE(save_load_panel.is_open);
        EXPECT_FALSE(scenario_path_panel.is_open);
        EXPECT_FALSE(scenario_panel.is_open);
    }
}

// Over the title screen a double click loads at once and the title screen closes.
TEST_F(SaveScreen, OverTheTitleScreenADoubleClickLoads) {
    game_file_array.scan("SAVE\\", 0);
    save_load_panel.open(Screen::save_mode, 0, Screen::no_action);
    ASSERT_TRUE(save_load_panel.save_game(nullptr, "From the menu"));
    main_menu.open();
    test::click_button(main_menu, main_menu.buttons[MainMenu::load_button]);
    ASSERT_TRUE(save_load_panel.is_open);
    EXPECT_EQ(save_load_panel.mode, Screen::load_mode);
    save_load_panel.run_draw();
    Button& row = *save_load_panel.rows[0];
    const int32_t x = (row.x1 + row.x2) / 2, y = (row.y1 + row.y2) / 2;
    test::click_panel_at(save_load_panel, x, y);
    test::press_left(x, y, 2);
    save_load_panel.run_detect(0);
    test::release_left(x, y);
    save_load_panel.run_detect(0);
    EXPECT_EQ(question.asked, 0) << "no question over the title screen";
    EXPECT_FALSE(main_menu.is_open);
    EXPECT_FALSE(save_load_panel.is_open);
    EXPECT_EQ(main_menu.settings_saved, 0);
}

// A header naming a scenario outside the table is refused before anything is read.
TEST_F(SaveScreen, AHeaderOutsideTheScenariosIsRefused) {
    fake_all({{"TWD0001.SAV", "Level 99", 1, 99, 1, 0, today, true},
              {"TWD0002.SAV", "Variant 0", 1, 3, 0, 0, today - day, true}});
    const int16_t zoos = int16_t(zoo_list.count());
    for (const char* name : {"Level 99", "Variant 0"}) {
        SCOPED_TRACE(name);
        test::ScriptedDialogs dialogs;
        save_load_panel.open(Screen::load_mode, 1, Screen::no_action);
        select(name);
        save_load_panel.run_draw(); // the details name no scenario
        EXPECT_FALSE(save_load_panel.load_selected());
        EXPECT_EQ(dialogs.shown_count(), 1u);
        EXPECT_EQ(game.scenario_level, 0) << "the running game stays";
        EXPECT_EQ(zoo_list.count(), zoos);
        save_load_panel.close();
    }
}

// Deleting asks first, then takes the save, its thumbnail and its photo folder; only numbered saves of
// the save folder are ever deleted.
TEST_F(SaveScreen, DeletesASaveWithItsThumbnailAndPhotos) {
    fake_all({{"TWD0002.SAV", "Doomed", 0, 0, 0, 0, today, false}, {"KEEP.SAV", "Kept", 0, 0, 0, 0, today, false}});
    write_file("SAVE\\TWD0002.JPG", "thumb");
    std::filesystem::create_directories(dir.path() + "/PHOTO/TWD0002");
    write_file("PHOTO\\TWD0002\\SNAP1.JPG", "photo");
    game_file_array.scan("SAVE\\", 0);

    save_load_panel.open(Screen::load_mode, 0, Screen::no_action);
    select("Doomed");
    test::click_button(save_load_panel, save_load_panel.delete_button);
    ASSERT_EQ(question.asked, 1);
    EXPECT_EQ(question.text, t_gameop.get(36));
    EXPECT_TRUE(exists("SAVE/TWD0002.SAV")) << "not before the answer";
    question.answer(1);
    EXPECT_FALSE(exists("SAVE/TWD0002.SAV"));
    EXPECT_FALSE(exists("SAVE/TWD0002.JPG"));
    EXPECT_FALSE(exists("PHOTO/TWD0002"));
    EXPECT_EQ(listed(), std::vector<std::string>{"Kept"});
    EXPECT_EQ(save_load_panel.selected, -1);

    select("Kept");
    EXPECT_FALSE(save_load_panel.delete_selected());
    EXPECT_TRUE(exists("SAVE/KEEP.SAV"));
}

TEST(SaveScreenNames, OnlyNumberedSavesOfTheSaveFolder) {
    struct Case {
        const char* file;
        bool numbered;
    };
    for (const Case c :
         {Case{"SAVE\\TWD0000.SAV", true}, Case{"save\\twd9999.sav", true}, Case{"SAVE\\QUICKSAV.SAV", false},
          Case{"SAVE\\TWD000.SAV", false}, Case{"SAVE\\TWD00001.SAV", false}, Case{"SAVE\\TWDABCD.SAV", false},
          Case{"SAVE\\SUB\\TWD0001.SAV", false}, Case{"..\\TWD0001.SAV", false}, Case{"PHOTO\\TWD0001.SAV", false},
          Case{"SAVE\\TWD0001.JPG", false}}) {
        EXPECT_EQ(Screen::numbered_save(c.file), c.numbered) << c.file;
    }
    EXPECT_FALSE(Screen::numbered_save(nullptr));
}

// The thumbnail is read from its file each time: a thumbnail written again shows the new picture.
TEST_F(SaveScreen, ThumbnailsComeFromTheirFile) {
    fake_all({{"TWD0003.SAV", "Pictured", 0, 0, 0, 0, today, false},
              {"TWD0004.SAV", "Bare", 0, 0, 0, 0, today - day, false}});
    auto jpeg = [](uint32_t side) {
        const int h = platform::fs_create("SAVE\\TWD0003.JPG");
        ASSERT_GE(h, 0);
        platform::JpegEncoder encoder;
        ASSERT_TRUE(encoder.start(h, side, side, 80));
        std::vector<uint8_t> row(side * 3, 0x80);
        for (uint32_t y = 0; y < side; ++y) ASSERT_TRUE(encoder.write_row(row.data()));
        ASSERT_TRUE(encoder.finish());
        platform::fs_close(h);
    };
    jpeg(16);
    save_load_panel.open(Screen::load_mode, 0, Screen::no_action);
    select("Pictured");
    ASSERT_NE(save_load_panel.thumbnail, nullptr);
    EXPECT_EQ(save_load_panel.thumbnail->width, 16u);
    select("Bare");
    EXPECT_EQ(save_load_panel.thumbnail, nullptr) << "a save without a thumbnail shows none";
    jpeg(32);
    select("Pictured");
    ASSERT_NE(save_load_panel.thumbnail, nullptr);
    EXPECT_EQ(save_load_panel.thumbnail->width, 32u);
    save_load_panel.close();
    save_load_panel.deinit();
    EXPECT_EQ(save_load_panel.thumbnail, nullptr);
    save_load_panel.init(-1, -1, 0, 0, 0, 1, 0, 0, 1, 0);
}

// The park view's keys open the screen in their mode (4 added: career saves), read its mode back, and a
// quick save refills an open screen with the quick save selected.
TEST_F(SaveScreen, TheParkViewsKeysAndTheQuickSave) {
    fake_all({{"TWD0001.SAV", "Mine", 1, 7, 1, 0, today, true}});
    open_save_screen(2 + 4);
    EXPECT_EQ(save_screen_value(), 2);
    EXPECT_EQ(listed(), std::vector<std::string>{"Mine"}) << "the career's saves";
    open_save_screen(1);
    EXPECT_EQ(save_screen_value(), 1);
    EXPECT_EQ(save_load_panel.career_only, 0);

    game.quick_save();
    const GameFileRecord* r = save_load_panel.selected_record();
    ASSERT_NE(r, nullptr);
    EXPECT_STREQ(r->file_name, "SAVE\\QUICKSAV.SAV");
    close_view_panels(0, 0);
    EXPECT_FALSE(save_load_panel.is_open);
    EXPECT_EQ(save_screen_value(), 0);
}

} // namespace
