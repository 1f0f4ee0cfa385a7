// The free game's set-up screen on the null device over a small catalogue: a FREEGAME section with three
// terrains and one missing key, two entrances and two walls with their posts, one decor per surroundings
// letter, three zoo names and a recording start in place of the game's. The settings the arrows step, the
// lists and their modes, Play's request field by field, Cancel and Escape back to the menu with the pause
// and the shadow detail put back, and the preview's scene as each choice rebuilds it.
#include "ui/front/free_game_panel.h"

#include "data/game_play_res.h"
#include "data/park/decor_res.h"
#include "data/park/terrain_res.h"
#include "engine/app_globals.h"
#include "engine/input/input.h"
#include "engine/text/game_text.h"
#include "game/app/config_record.h"
#include "game/app/game_app.h"
#include "game/zoomap/zoo_file_array.h"
#include "game/zoomap/zoo_name_res.h"
#include "gx2d/sprite_set.h"
#include "gx2d/text_field.h"
#include "render3d/mesh/model_handle.h"
#include "render3d/scene/actor.h"
#include "tests/support/data/item_catalogue.h"
#include "tests/support/engine/pack_fixtures.h"
#include "tests/support/gx2d/panel_click.h"
#include "tests/support/gx2d/scripted_input.h"
#include "tests/support/gx2d/sprite_fixtures.h"
#include "tests/support/render3d/plain_meshes.h"
#include "ui/front/main_menu.h"
#include "world/world_object.h"

#include "data/media/model_res.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace {

// Items of the catalogue: two entrances (footprints 4 and 6), the entrance piece, two walls and their posts.
enum CatalogueItem : int16_t { gate_a = 1, gate_b, entrance_piece, timber_wall, timber_post, stone_wall, stone_post };
// Equals the last enumerator, stone_post. SetUp sizes the catalogue with it and names items 1 to
// item_count, so an item added to the enum needs this raised too.
constexpr int item_count = 7;
constexpr uint16_t entrance_type = 56, wall_type = 37;
// Terrains of the table; the FREEGAME section names them as buttons 1, 3 and 4 (key 2 is missing).
constexpr int terrain_rows = 3;

// Four parallel lists with one entry per recorded start; index 0 in each describes the same
// request.
std::vector<GameRequest> started;
std::vector<FreeGameSettings> started_settings;
std::vector<std::string> started_names;
std::vector<std::string> started_landscapes;
// Copies what the request points at as well as the request itself. Its settings pointer leads to
// the panel's own settings and firm_name to the name field's text, so both could change after the
// start. A null string is recorded as "(null)", because std::string cannot be built from a null
// pointer.
bool record_start(const GameRequest& request) {
    started.push_back(request);
    started_settings.push_back(*request.settings);
    started_names.push_back(request.settings->firm_name ? request.settings->firm_name : "(null)");
    started_landscapes.push_back(request.settings->landscape ? request.settings->landscape : "(null)");
    return true;
}

std::string sprite_rows() {
    std::string rows;
    // The right and bottom edges are inclusive, hence the minus one: a sprite of 20 by 20 gets the
    // edges 19 and 19, followed by its full width and height.
    auto add = [&rows](const std::string& name, int w, int h) {
        rows += name + " | FGTEST | 0 | 0 | " + std::to_string(w - 1) + " | " + std::to_string(h - 1) + " | 0 | " +
                std::to_string(w) + " | " + std::to_string(h) + "\n";
    };
    // Each stem is joined with each of the four state suffixes, so these three stems give twelve
    // rows.
    for (const char* stem : {"left", "right", "bkm"})
        for (const char* s : {"_ou", "_do", "_ov", "_di"}) add(std::string(stem) + s, 20, 20);
    for (const char* stem : {"can", "con"})
        for (const char* s : {"_ou", "_do", "_ov", "_di"}) add(std::string(stem) + s, 34, 34);
    for (const char* stem : {"tnor", "tstar"})
        for (const char* s : {"_ou", "_do", "_ov", "_di"}) add(std::string(stem) + s, 28, 28);
    for (const char* stem : {"ent1", "ent2", "ent3", "ent4", "wall1", "wall2", "wall3", "wall4"})
        for (const char* s : {"_ou", "_do", "_ov", "_di"}) add(std::string(stem) + s, 66, 66);
    for (const char* s : {"sco_ou", "sco_do", "sco_ov", "sco_di"}) add(s, 20, 20);
    for (const char* s : {"scrollhl", "scrollhc", "scrollhr"}) add(s, 8, 10);
    for (const char* s : {"titbar", "selbar", "sky", "scnshot"}) add(s, 40, 40);
    return rows;
}

// Six surroundings buttons in four states make 24 rows, each 66 pixels square with inclusive edges
// at 65.
std::string surround_rows() {
    std::string rows;
    for (int n = 1; n <= 6; ++n)
        for (const char* s : {"_ou", "_do", "_ov", "_di"})
            rows += "out" + std::to_string(n) + s + " | FGTEST | 0 | 0 | 65 | 65 | 0 | 66 | 66\n";
    return rows;
}

class FreeGameScreen : public test::OverlayBench {
protected:
    void SetUp() override {
        OverlayBench::SetUp();
        // The tables have to be on disk before load_sprite_sets reads them, and both sets are
        // loaded before the panel's init() further down.
        test::write_sprite_tables(dir, {{"FREEGAME", sprite_rows()}, {"SURROUND", surround_rows()}});
        test::load_sprite_sets({{&freegame_sprites, "FREEGAME"}, {&surround_sprites, "SURROUND"}});
        // The section mixes good and bad values on purpose: NO_SUCH_GATE is not in the catalogue,
        // ..\GATE_A holds a path, TERRA2 is left out and LAVA is missing from the terrain table.
        // The lists test expects a hidden button for each of them.
        dir.write("RESOURCE/GAMEPLAY.RES",
                  test::pack_image({{"FREEGAME", "{FREEGAME}\r\n[ENTRANC1] GATE_A\r\n[ENTRANC2] GATE_B\r\n"
                                                 "[ENTRANC3] NO_SUCH_GATE\r\n[ENTRANC4] ..\\GATE_A\r\n"
                                                 "[WALL1] TIMBERWT\r\n[WALL2] STONEWAS\r\n[TERRA1] GRASS\r\n"
                                                 "[TERRA3] SAND\r\n[TERRA4] ICE\r\n[TERRA5] LAVA\r\n"}}));
        game_play_res.init("RESOURCE\\GAMEPLAY.RES", 0);
        // Rows 1101 to 1103 give the display names of the first three special maps, which the name
        // field shows in special mode.
        dir.write("RESOURCE/T_FREEG.TXR", "Free game\r\n5\r\n# id|section|number|text\r\n23|TXT|0|Unlimited\r\n"
                                          "1000|FREEGAME|7|%1d%%\r\n1101|SPECIAL|1|Tutorial map\r\n"
                                          "1102|SPECIAL|2|Second map\r\n1103|SPECIAL|3|Third map\r\n");
        ASSERT_NE(t_freeg.load("RESOURCE\\T_FREEG.TXR"), 0);

        test::ItemCatalogueBuilder catalogue(60, item_count);
        // The two entrances differ in their first footprint number, 4 against 6, so the preview
        // test can tell from the heights of the pieces which entrance they were placed for.
        catalogue.item(gate_a, "GATE_A", 0, entrance_type, 4, 4).model = 1;
        catalogue.item(gate_b, "GATE_B", 0, entrance_type, 6, 3).model = 1;
        catalogue.item(entrance_piece, "EntranceM", 0, 0, 1, 1).model = 2;
        // The section names a wall by its stem, TIMBERWT. The catalogue holds the wall itself
        // under the ending -8 and its post under -P; without the -P item the preview has no posts.
        catalogue.item(timber_wall, "TIMBERWT-8", 0, wall_type, 1, 1).model = 3;
        catalogue.item(timber_post, "TIMBERWT-P", 0, wall_type, 1, 1).model = 4;
        catalogue.item(stone_wall, "STONEWAS-8", 0, wall_type, 1, 1).model = 3;
        catalogue.item(stone_post, "STONEWAS-P", 0, wall_type, 1, 1).model = 4;
        for (int k = 1; k <= item_count; ++k) std::snprintf(item_res.items.get(k)->display_name, 65, "Item %d", k);

        // Five static models of one box each; the decor record of each surroundings letter names model 5.
        model_res.init_records(5);
        // Model numbers start at 1 while the records start at 0, so records[4] is model 5, the one
        // the decor records use.
        for (int m = 0; m < 5; ++m) {
            ModelInfo& info = model_res.records[size_t(m)];
            info.index = int16_t(m + 1);
            std::snprintf(info.name, sizeof info.name, "BOX%d", m + 1);
            info.engine_model = new ModelHandle;
            info.engine_model->create_from_mesh(test::box({0, 0, 0}, {32, 32, 32}, 0xFF808080u, 1), nullptr);
        }
        // The order follows the surroundings buttons: the first entry belongs to letter b, the
        // default, the second to f and the sixth to w.
        const char* decor[] = {"bgbuilding01_small", "Forest1",       "Green_mountain_small",
                               "Snowmountain1",      "village_small", "Western_2_small"};
        decor_res.records.assign(6, DecorInfo());
        for (int k = 0; k < 6; ++k) {
            DecorInfo& d = decor_res.records[size_t(k)];
            d.index = uint16_t(k + 1);
            std::strcpy(d.name, decor[k]);
            d.model = 5;
        }
        decor_res.count = 6;
        decor_res.loaded = 1;

        // Terrain numbers also start at 1: GRASS is 1, SAND 2 and ICE 3. These are the values the
        // terrain buttons carry, whatever the number in their key.
        terrain_res.terrains.assign(terrain_rows, TerrainInfo());
        const char* codes[terrain_rows] = {"GRASS", "SAND", "ICE"};
        for (int k = 0; k < terrain_rows; ++k) {
            TerrainInfo& t = terrain_res.terrains[size_t(k)];
            t.index = uint8_t(k + 1);
            std::strcpy(t.code, codes[k]);
            std::strcpy(t.name, codes[k]);
            t.span_x = t.span_y = 4;
        }

        zoo_name_res.entries = new ZooName[3];
        zoo_name_res.count = 3;
        const char* names[] = {"Bayside Zoo", "Harbour Park", "Coral Gardens"};
        for (int k = 0; k < 3; ++k) std::strcpy(zoo_name_res.entries[k].text, names[k]);

        // The values differ from what the open screen forces, which is shadow detail 3 and a
        // stopped game at speed 0. A test can therefore tell a restored setting from one that was
        // left alone.
        config.shadow_detail = 1;
        game_app.running = 1;
        game_app.speed = 2.0f;
        // The records are shared by the whole file, so a start from an earlier test would
        // otherwise be counted in this one.
        started.clear(), started_settings.clear(), started_names.clear(), started_landscapes.clear();
        // init() comes after the catalogue, terrains, names and texts because it fills the lists
        // from them; the lists test reads the buttons without ever opening the screen.
        ASSERT_EQ(panel.init(-1, -1, 0, 0, 0, 1, 0, 0, 1, 0), 1);
        // Set after init() and before any click, so that Play calls the recorder and no real game
        // is started.
        panel.start_game = record_start;
    }
    void TearDown() override {
        // The panel goes first, while the tables and sprites it was built from still exist. Cancel
        // and Escape leave the main menu open, so it is closed before the resources are released.
        panel.deinit();
        if (main_menu.is_open) main_menu.close();
        zoo_file_array.clear();
        zoo_name_res.deinit();
        terrain_res.terrains.clear();
        decor_res.deinit();
        model_res.deinit();
        item_res.deinit();
        t_freeg.free();
        game_play_res.release();
        freegame_sprites.free();
        surround_sprites.free();
        progress_screen.set_mode(ProgressScreen::mode_off);
        // Input, speed, pause state and shadow detail are globals; left as they are, they would
        // become the starting state of the next test.
        input = Input();
        game_app.running = 0;
        game_app.speed = game_app.kept_speed = 0;
        config.shadow_detail = 0;
        OverlayBench::TearDown();
    }

    void click(const Button& b) { test::click_button(panel, b); }
    // Presses and lets go of the right button at the middle of the control, with a detect pass for
    // each half. The last call leaves the scripted button up for whatever follows.
    void right_click(const Button& b) {
        const int32_t x = (b.x1 + b.x2) / 2, y = (b.y1 + b.y2) / 2;
        panel.run_draw();
        test::press_mouse(BUTTON_RIGHT, x, y);
        panel.run_detect(0);
        test::release_mouse(BUTTON_RIGHT, x, y);
        panel.run_detect(0);
        test::hold_mouse(BUTTON_RIGHT, x, y, false);
    }
    // A key pressed in one frame and let go in the next.
    void key(uint16_t value) {
        panel.run_draw();
        test::press_key(value);
        panel.run_detect(0);
        // The second frame runs with no key down, so a run of the same key, such as the eighty b's
        // in the capacity test, is made of separate presses.
        test::hold_key(0);
        panel.run_draw();
        panel.run_detect(0);
    }
    // The actors of the preview's sector and where each stands.
    std::vector<Actor*> preview_actors() const {
        // Walks the sector from its oldest actor to its newest. Without a sector, before opening
        // or after closing, the list is simply empty, so tests can ask for its size at any time.
        std::vector<Actor*> out;
        if (!panel.preview_sector) return out;
        for (Actor* a = panel.preview_sector->get_oldest_actor(); a; a = Sector::newer_actor(a)) out.push_back(a);
        return out;
    }
    // NAN equals nothing, not even itself, so a piece that is missing or has no actor fails the
    // height comparison instead of crashing the test.
    static float y_of(const WorldObject* o) { return o && o->actor ? o->actor->get_position().y : NAN; }

    FreeGamePanel panel;
};

// Set up, the lists hold the items and terrains their keys name; a missing key, an unknown name and a name
// that is not bare give no button.
TEST_F(FreeGameScreen, ListsTakeTheirValuesFromTheFreeGameSection) {
    EXPECT_EQ(panel.entrance_buttons[0].user_value, gate_a);
    EXPECT_EQ(panel.entrance_buttons[1].user_value, gate_b);
    EXPECT_FALSE(panel.entrance_buttons[2].visible); // unknown item
    EXPECT_FALSE(panel.entrance_buttons[3].visible); // not a bare name
    EXPECT_EQ(panel.wall_buttons[0].user_value, timber_wall);
    EXPECT_EQ(panel.wall_buttons[1].user_value, stone_wall);
    EXPECT_FALSE(panel.wall_buttons[2].visible);
    EXPECT_FALSE(panel.wall_buttons[3].visible);
    EXPECT_EQ(panel.terrain_buttons[0].user_value, 1);
    EXPECT_FALSE(panel.terrain_buttons[1].visible); // TERRA2 missing
    // The button's place follows the number in its key, its value the terrain table: TERRA3 is
    // button index 2 and carries terrain 2, SAND.
    EXPECT_EQ(panel.terrain_buttons[2].user_value, 2);
    EXPECT_EQ(panel.terrain_buttons[3].user_value, 3);
    EXPECT_FALSE(panel.terrain_buttons[4].visible); // LAVA is no terrain
    // The label is the terrain code behind an underscore; terrain_button_texture() appends a state
    // letter to such a label, as in _Grass and O giving _GrassO.
    EXPECT_STREQ(panel.terrain_buttons[2].label, "_SAND");
    // The first of each list and the defaults.
    EXPECT_STREQ(panel.name_field.text(), "Bayside Zoo");
    // Compares addresses, not characters: the settings point at the field's own text, so an edited
    // name reaches the game without being copied over.
    EXPECT_EQ(panel.settings.firm_name, panel.name_field.text());
    EXPECT_EQ(panel.settings.cash, 50000);
    EXPECT_EQ(panel.settings.species_share, 50);
    EXPECT_EQ(panel.settings.entrance_item, gate_a);
    EXPECT_EQ(panel.settings.wall_item, timber_wall);
    EXPECT_EQ(panel.settings.terrain, 1);
    EXPECT_STREQ(panel.settings.landscape, "b");
    // A null map file means no special map is chosen; special mode puts a name such as TUT01 here.
    EXPECT_EQ(panel.settings.map_file, nullptr);
}

TEST_F(FreeGameScreen, BareNamesOnly) {
    struct Row {
        const char* name;
        bool bare;
    } rows[] = {{"Grass", true},      {"", false},           {nullptr, false},   {"..", false},         {"a..b", false},
                {"dir/Grass", false}, {"dir\\Grass", false}, {"C:Grass", false}, {"ZOO_ENTRANCE", true}};
    // A bare name cannot lead out of its folder: separators, a drive colon and two dots in a row
    // are refused, even in the middle as in a..b, and so are empty and null names.
    for (const Row& r : rows) EXPECT_EQ(FreeGamePanel::bare_name(r.name), r.bare) << (r.name ? r.name : "(null)");
    char out[16];
    EXPECT_TRUE(FreeGamePanel::terrain_button_texture("_Grass", 'O', out, sizeof out));
    EXPECT_STREQ(out, "_GrassO");
    EXPECT_FALSE(FreeGamePanel::terrain_button_texture("+Grass", 'O', out, sizeof out));
    EXPECT_FALSE(FreeGamePanel::terrain_button_texture("_../x", 'U', out, sizeof out));
    // The name, its state letter and the closing zero do not fit in 8 bytes, so the call has to
    // report failure. _GrassO would just fit, with seven characters and the zero.
    EXPECT_FALSE(FreeGamePanel::terrain_button_texture("_AVeryLongTextureName", 'U', out, 8));
}

// Opening pauses the game and forces the shadow detail; Cancel, and Escape, put both back and open the menu.
TEST_F(FreeGameScreen, CancelAndEscapeGoBackToTheMenuWithPauseAndShadowsRestored) {
    // Both ways out run on the same panel, so the second round also shows that the screen opens
    // again properly after being closed.
    for (bool escape : {false, true}) {
        panel.open();
        EXPECT_EQ(config.shadow_detail, 3);
        EXPECT_EQ(game_app.running, 0);
        EXPECT_EQ(game_app.speed, 0.0f);
        if (escape) key(27);
        else click(panel.cancel_button);
        EXPECT_FALSE(panel.is_open) << escape;
        EXPECT_EQ(game_app.running, 1) << escape; // resumed (the menu then runs the park at speed 1)
        EXPECT_TRUE(main_menu.is_open) << escape;
        main_menu.close(); // the menu forced its own settings; closing puts back the player's
        EXPECT_EQ(config.shadow_detail, 1) << escape;
        EXPECT_TRUE(started.empty());
        EXPECT_TRUE(preview_actors().empty());
    }
}

// One click on a money button: the cash before it, which arrow, which mouse button, and the cash
// expected afterwards.
struct MoneyCase {
    const char* name;
    int32_t from;
    bool more, right;
    int32_t to;
};

class MoneySteps : public FreeGameScreen, public ::testing::WithParamInterface<MoneyCase> {};

TEST_P(MoneySteps, StepsStayInRange) {
    const MoneyCase& c = GetParam();
    panel.open();
    // Written after open(), so that the click starts from the case's amount and not from the
    // default of 50000.
    panel.settings.cash = c.from;
    Button& b = c.more ? panel.more_money : panel.less_money;
    if (c.right) right_click(b);
    else click(b);
    EXPECT_EQ(panel.settings.cash, c.to);
}

// A left click moves by 10000 between 10000 and 1000001, the top value standing for unlimited.
// From 1000000 a step up stops at 1000001, and a step down from there returns to 1000000, not to
// 990001. A right click jumps straight to the end of the range.
INSTANTIATE_TEST_SUITE_P(FreeGame, MoneySteps,
                         ::testing::Values(MoneyCase{"LessAtLeast", 10000, false, false, 10000},
                                           MoneyCase{"Less", 50000, false, false, 40000},
                                           MoneyCase{"MoreAtMost", 1000000, true, false, 1000001},
                                           MoneyCase{"MoreUnlimitedStays", 1000001, true, false, 1000001},
                                           MoneyCase{"LessFromUnlimited", 1000001, false, false, 1000000},
                                           MoneyCase{"RightMore", 20000, true, true, 1000001},
                                           MoneyCase{"RightLess", 900000, false, true, 10000}),
                         [](const auto& info) { return info.param.name; });

// Holding a money button steps again after the delay.
TEST_F(FreeGameScreen, HoldingMoreMoneyRepeats) {
    panel.open();
    const Button& b = panel.more_money;
    const int32_t x = (b.x1 + b.x2) / 2, y = (b.y1 + b.y2) / 2;
    // The clock is driven by hand, because the repeat depends on how long the button has been
    // down.
    app_real_time_ms = 1000;
    panel.run_draw();
    test::press_left(x, y);
    panel.run_detect(0);
    // The press has already made the first step, from 50000 to 60000. The loop holds the button
    // past the delay and three repeat intervals in frames of 50 ms, so an amount above 60000 can
    // only come from a repeat.
    for (uint32_t t = 1000; t <= 1000 + Button::repeat_delay_ms + 3 * Button::repeat_step_ms; t += 50) {
        app_real_time_ms = t;
        panel.run_draw();
        test::hold_left_at(x, y);
        panel.run_detect(0);
    }
    EXPECT_GT(panel.settings.cash, 60000);
    // Letting go of the button and zeroing the clock keeps the hold from reaching into the next
    // test.
    test::hold_mouse(BUTTON_LEFT, x, y, false);
    app_real_time_ms = 0;
}

struct StepCase {
    const char* name;
    int what; // 0 zoo size, 1 animals, 2 zoo name
    bool up;
    int from, to;
};

class ArrowSteps : public FreeGameScreen, public ::testing::WithParamInterface<StepCase> {};

TEST_P(ArrowSteps, WrapOrStop) {
    const StepCase& c = GetParam();
    panel.open();
    if (c.what == 0) panel.settings.size = uint8_t(c.from);
    if (c.what == 1) panel.settings.species_share = int16_t(c.from);
    if (c.what == 2) panel.zoo_name_index = int16_t(c.from);
    // The row is the setting under test and the column the direction, so what 1 with up false
    // picks fewer_animals.
    Button* buttons[3][2] = {{&panel.smaller_zoo, &panel.larger_zoo},
                             {&panel.fewer_animals, &panel.more_animals},
                             {&panel.previous_name, &panel.next_name}};
    click(*buttons[c.what][c.up ? 1 : 0]);
    const int now = c.what == 0   ? panel.settings.size
                    : c.what == 1 ? panel.settings.species_share
                                  : panel.zoo_name_index;
    EXPECT_EQ(now, c.to);
    if (c.what == 2) {
        // The index alone is not enough: the field must show the new name too. Zoo names are
        // numbered from 1, so index 3 is Coral Gardens.
        EXPECT_STREQ(panel.name_field.text(), zoo_name_res.name(c.to)->text);
    }
}

// Size and name wrap: size runs from 0 to 3, so one step below 0 gives 3, and names run from 1 to
// 3. The animals' share moves by 10 and stops at 10 and at 100.
INSTANTIATE_TEST_SUITE_P(
    FreeGame, ArrowSteps,
    ::testing::Values(StepCase{"SmallerWraps", 0, false, 0, 3}, StepCase{"LargerWraps", 0, true, 3, 0},
                      StepCase{"Larger", 0, true, 1, 2}, StepCase{"FewestAnimals", 1, false, 10, 10},
                      StepCase{"FewerAnimals", 1, false, 50, 40}, StepCase{"MostAnimals", 1, true, 100, 100},
                      StepCase{"MoreAnimals", 1, true, 90, 100}, StepCase{"PreviousNameWraps", 2, false, 1, 3},
                      StepCase{"NextNameWraps", 2, true, 3, 1}, StepCase{"NextName", 2, true, 1, 2}),
    [](const auto& info) { return info.param.name; });

// Play closes the screen and hands the game a free-game request whose settings carry every choice.
TEST_F(FreeGameScreen, PlayStartsAFreeGameWithEveryChoice) {
    // Each click moves a setting off its default, so a choice lost on the way to the request shows
    // up: size 0 becomes 2, cash 50000 becomes 60000, the share 50 becomes 40 and the name goes
    // from the first to the second.
    panel.open();
    click(panel.larger_zoo);
    click(panel.larger_zoo);
    click(panel.more_money);
    click(panel.fewer_animals);
    click(panel.next_name);
    click(panel.entrance_buttons[1]);
    click(panel.wall_buttons[1]);
    panel.run_draw();
    click(panel.terrain_buttons[3]);
    // The sixth surroundings button is brought into the list's window first. The draw after moving
    // the slider puts the buttons in their new places, where the click then has to land.
    panel.surroundings_slider.set_position(2);
    panel.run_draw();
    click(panel.surroundings_buttons[5]);
    click(panel.play_button);

    // Stops the test here if nothing was started, since the lines below read entry 0 of each list.
    ASSERT_EQ(started.size(), 1u);
    const GameRequest& r = started[0];
    EXPECT_EQ(r.mode, 0);
    EXPECT_EQ(r.level, 0);
    EXPECT_EQ(r.variant, 0);
    EXPECT_EQ(r.restart, 0);
    EXPECT_EQ(r.load, 0);
    EXPECT_EQ(r.file, nullptr);
    // The request refers to the panel's own settings, which is why the checks below use the copy
    // taken at the moment of the start.
    EXPECT_EQ(r.settings, &panel.settings);
    const FreeGameSettings& s = started_settings[0];
    EXPECT_EQ(started_names[0], "Harbour Park");
    EXPECT_EQ(s.cash, 60000);
    EXPECT_EQ(s.species_share, 40);
    EXPECT_EQ(s.entrance_item, gate_b);
    EXPECT_EQ(s.wall_item, stone_wall);
    EXPECT_EQ(s.size, 2);
    EXPECT_EQ(s.map_file, nullptr);
    EXPECT_EQ(s.terrain, 3);
    EXPECT_EQ(started_landscapes[0], "w");
    EXPECT_FALSE(s.keep_map_units);
    EXPECT_FALSE(panel.is_open);
    EXPECT_EQ(config.shadow_detail, 1);
    EXPECT_EQ(game_app.running, 1);
    // Opening set the speed to 0, so the 2 from SetUp must have been kept and put back.
    EXPECT_EQ(game_app.speed, 2.0f) << "the speed before the screen";
    EXPECT_EQ(progress_screen.mode, ProgressScreen::mode_off) << "the loading screen was finished";
}

// An empty name disables Play at the next tick; a typed character enables it again. While the name is
// edited, other controls do not answer.
TEST_F(FreeGameScreen, EmptyNameBlocksPlayAndEditingHoldsTheInput) {
    panel.open();
    click(panel.edit_name);
    EXPECT_TRUE(panel.name_field.focused);
    key(TextField::key_backspace); // the whole name was selected
    EXPECT_STREQ(panel.name_field.text(), "");
    // Play's state is worked out in the tick, not while typing, so a tick is needed before its
    // enabled flag can be checked, here and after the new name.
    panel.run_process();
    EXPECT_EQ(panel.play_button.enabled, 0);
    EXPECT_STREQ(panel.play_button.disabled_help_key, "FreeBNam");
    click(panel.more_money); // ends the editing, changes nothing
    EXPECT_EQ(panel.settings.cash, 50000);
    EXPECT_FALSE(panel.name_field.focused);
    // A disabled Play takes no click, so no request with an empty name is recorded.
    click(panel.play_button);
    EXPECT_TRUE(started.empty());
    click(panel.edit_name);
    key('Z');
    key(TextField::key_enter);
    EXPECT_FALSE(panel.name_field.focused);
    panel.run_process();
    EXPECT_EQ(panel.play_button.enabled, 1);
    click(panel.play_button);
    // Exactly one start, which also confirms that the earlier click on the disabled button left
    // nothing behind.
    ASSERT_EQ(started_names.size(), 1u);
    EXPECT_EQ(started_names[0], "Z");
}

// The name field holds a zoo name of at most its capacity.
TEST_F(FreeGameScreen, NameFieldHoldsAZooName) {
    panel.open();
    panel.name_field.set_text(std::string(80, 'a').c_str());
    // Text set from code is cut to exactly the capacity. Typing, tested below, takes another path
    // through the field and must not get past the same limit.
    EXPECT_EQ(std::strlen(panel.name_field.text()), size_t(FreeGamePanel::name_capacity));
    click(panel.edit_name);
    for (int k = 0; k < 80; ++k) key('b');
    EXPECT_LE(std::strlen(panel.name_field.text()), size_t(FreeGamePanel::name_capacity));
}

// Special mode picks map 1 and its display name, disables the name and size arrows and the surroundings;
// the maps are locked until the debug unlock and only shipped maps can be chosen then.
TEST_F(FreeGameScreen, SpecialMapsAreLockedUntilUnlockedAndNormalModeRestores) {
    panel.open();
    // Moves to the second name first. When normal mode comes back, Harbour Park shows that the
    // player's choice was restored and not merely the default name.
    click(panel.next_name);
    click(panel.special_switch);
    EXPECT_EQ(panel.special_mode, 1);
    EXPECT_STREQ(panel.settings.map_file, "TUT01");
    EXPECT_STREQ(panel.name_field.text(), "Tutorial map");
    for (const Button* b : {&panel.previous_name, &panel.next_name, &panel.smaller_zoo, &panel.larger_zoo})
        EXPECT_EQ(b->enabled, 0);
    panel.run_process();
    EXPECT_EQ(panel.surroundings_buttons[0].enabled, 0);

    // The list of zoo files decides which maps count as shipped. With TUT03.ZOO alone in it,
    // button index 2 can be unlocked while index 1, for TUT02, stays disabled.
    ZooFileRecord* shipped = zoo_file_array.add(nullptr);
    ASSERT_NE(shipped, nullptr);
    shipped->set_path("TUT03.ZOO");
    panel.run_process();
    // Map 3 is shipped by now but still locked, so this click separates the lock from the missing
    // file: the index stays at 0, the first map.
    click(panel.special_buttons[2]);
    EXPECT_EQ(panel.special_index, 0) << "a locked map takes no click";
    panel.unlock_special_maps();
    panel.run_process();
    EXPECT_EQ(panel.special_buttons[1].enabled, 0) << "not shipped";
    EXPECT_EQ(panel.special_buttons[2].enabled, 1);
    click(panel.special_buttons[2]);
    EXPECT_EQ(panel.special_index, 2);
    EXPECT_STREQ(panel.settings.map_file, "TUT03");
    EXPECT_STREQ(panel.name_field.text(), "Third map");

    // Going back clears the map file, which would otherwise make Play start the special map, and
    // brings back the name, its arrows, the landscape and the terrain.
    click(panel.normal_switch);
    EXPECT_EQ(panel.special_mode, 0);
    EXPECT_EQ(panel.settings.map_file, nullptr);
    EXPECT_STREQ(panel.name_field.text(), "Harbour Park");
    EXPECT_STREQ(panel.settings.landscape, "b");
    EXPECT_EQ(panel.settings.terrain, 1);
    EXPECT_EQ(panel.previous_name.enabled, 1);
}

// Numbers 1 to 6 are the TUT maps; from 7 on the SC maps count again from 1, so 7 is SC01 and 27
// is SC21, six less each time. The rows sit on both sides of that change and of the step from one
// digit to two. The sprite name is the same number without its prefix.
TEST_F(FreeGameScreen, SpecialMapNames) {
    struct Row {
        int n;
        const char* map;
        const char* sprite;
    } rows[] = {{1, "TUT01", "01"}, {6, "TUT06", "06"}, {7, "SC01", "01"},
                {15, "SC09", "09"}, {16, "SC10", "10"}, {27, "SC21", "21"}};
    for (const Row& r : rows) {
        char map[8], sprite[4];
        FreeGamePanel::special_map_name(r.n, map);
        FreeGamePanel::special_sprite_name(r.n, sprite);
        EXPECT_STREQ(map, r.map) << r.n;
        EXPECT_STREQ(sprite, r.sprite) << r.n;
    }
}

// The terrain list's window: the slider's last position shows the last ten buttons; hidden buttons take no
// click.
TEST_F(FreeGameScreen, TerrainWindowFollowsTheSlider) {
    panel.open();
    // The section names terrains near the start of the list only, so a window moved to the end has
    // no button to draw, and none from the previous position may stay marked as drawn.
    panel.terrain_slider.set_position(15);
    panel.run_draw();
    for (int n = 0; n < FreeGamePanel::terrain_count; ++n) EXPECT_EQ(panel.terrain_buttons[n].is_drawn, 0) << n;
    panel.terrain_slider.set_position(0);
    panel.run_draw();
    EXPECT_EQ(panel.terrain_buttons[0].is_drawn, 1);
    EXPECT_EQ(panel.terrain_buttons[2].x1, 487);
    EXPECT_EQ(panel.terrain_buttons[3].x1, 557);
    EXPECT_EQ(panel.terrain_buttons[3].y1, 328);
}

// The preview: one entrance with its four pieces, six posts and four walls, one surroundings model; the
// pieces stand by the entrance's footprint; an entrance change rebuilds only the entrance; the ground is
// built once per terrain; everything goes when the screen closes.
TEST_F(FreeGameScreen, PreviewHoldsTheChoiceAndIsReleasedOnClose) {
    panel.open();
    // The sum is one entrance, its four pieces, ten posts and walls and one surroundings model, 16
    // in all; the later checks rely on that total.
    EXPECT_EQ(preview_actors().size(), 1u + 4u + 10u + 1u);
    EXPECT_EQ(panel.wall_object_count, 10);
    // The first piece stands at 64 - 16 * S for an entrance footprint S, with 64 between pieces: S
    // = 4 starts at 0 and S = 6, further down, at -32.
    const float pieces_s4[] = {0, 64, 128, 192};
    for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(y_of(panel.entrance_pieces[i]), pieces_s4[i]) << i;
    // The first six are posts and the last four walls, in pairs mirrored about 0. The first post
    // stands at 16 * S + 16, which is 80 for S = 4, and the next ones 288 further out; each wall
    // is halfway between two posts, as 224 is between 80 and 368.
    const float walls[] = {80, -80, 368, -368, 656, -656, -224, 224, -512, 512};
    for (int i = 0; i < 10; ++i) EXPECT_FLOAT_EQ(y_of(panel.wall_objects[i]), walls[i]) << i;
    // Collecting the kinds in a set drops the repeats, so the check says that both of these kinds
    // occur among the actors and no other.
    std::set<uint32_t> kinds;
    for (Actor* a : preview_actors()) kinds.insert(a->kind);
    EXPECT_EQ(kinds, (std::set<uint32_t>{4, 18}));
    EXPECT_EQ(panel.ground_builds, 1u);
    ASSERT_NE(panel.preview_sector->mesh, nullptr);

    // The address is kept to show that choosing another entrance leaves the wall objects alone.
    // They get places for the new footprint when a wall is chosen, even though the entrance has
    // already changed.
    WorldObject* first_wall = panel.wall_objects[0];
    click(panel.entrance_buttons[1]);
    const float pieces_s6[] = {-32, 32, 96, 160};
    for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(y_of(panel.entrance_pieces[i]), pieces_s6[i]) << i;
    EXPECT_EQ(panel.wall_objects[0], first_wall) << "the walls keep their places";
    click(panel.wall_buttons[1]);
    EXPECT_EQ(panel.wall_object_count, 10);
    EXPECT_FLOAT_EQ(y_of(panel.wall_objects[0]), 112.0f); // S = 6 now

    panel.run_draw();
    click(panel.terrain_buttons[0]); // the same terrain: no new ground
    EXPECT_EQ(panel.ground_builds, 1u);
    click(panel.terrain_buttons[2]);
    EXPECT_EQ(panel.ground_builds, 2u);
    EXPECT_EQ(panel.preview_sector->mesh->get_vertex_count(), 9 * 9 * 4);

    WorldObject* town = panel.surroundings_object;
    ASSERT_NE(town, nullptr);
    EXPECT_FLOAT_EQ(town->actor->get_position().x, 2500.0f);
    click(panel.surroundings_buttons[1]);
    EXPECT_NE(panel.surroundings_object, nullptr);
    EXPECT_STREQ(panel.settings.landscape, "f");
    // Still 16, so the old surroundings model was removed when the new one was made; an actor left
    // behind would give 17.
    EXPECT_EQ(preview_actors().size(), 16u);

    // Counted before the click, over every live actor and not just the sector's, since the sector
    // is gone afterwards. A drop of exactly 16 means that nothing from the preview outlives the
    // screen.
    const int32_t live = actor_list.live_count();
    click(panel.cancel_button);
    EXPECT_EQ(actor_list.live_count(), live - 16);
    // The pointers are cleared along with the objects, so a closed screen keeps no address of a
    // deleted one.
    EXPECT_EQ(panel.preview_sector, nullptr);
    EXPECT_EQ(panel.entrance_object, nullptr);
    EXPECT_EQ(panel.surroundings_object, nullptr);
    EXPECT_EQ(panel.wall_object_count, 0);
}

// Pieces whose model cannot be made are left out: no posts without a post item, no surroundings without
// its decor.
TEST_F(FreeGameScreen, MissingPreviewModelsLeaveThePieceOut) {
    // Both changes come before open(), which builds the preview. With the post renamed, the lookup
    // for -P finds nothing, and model 0 leaves the default surroundings without a model.
    std::strcpy(item_res.items.get(timber_post)->name, "TIMBERWT-Q");
    decor_res.records[0].model = 0;
    panel.open();
    EXPECT_EQ(panel.wall_object_count, 4);
    EXPECT_EQ(panel.surroundings_object, nullptr);
    // What remains is the entrance, its four pieces and the four walls: 9 actors in place of 16.
    EXPECT_EQ(preview_actors().size(), 1u + 4u + 4u);
}

// Ten seconds after closing the held textures go.
TEST_F(FreeGameScreen, TexturesAreReleasedTenSecondsAfterClosing) {
    // The texture must exist before the screen is drawn. If it could not be loaded, the slot would
    // be null from the start and its release would prove nothing.
    test::write_plain_texture(dir, "SPREVIEW", 4, 4);
    app_real_time_ms = 5000;
    panel.open();
    panel.run_draw();
    ASSERT_NE(panel.held[FreeGamePanel::preview_one], nullptr);
    panel.close();
    // Checks both sides of the limit: when the time since closing equals texture_keep_ms the
    // texture is still held, and one millisecond later it goes. The release happens in
    // run_process(), which therefore has to go on being called on a closed panel.
    app_real_time_ms = 5000 + Panel::texture_keep_ms;
    panel.run_process();
    EXPECT_NE(panel.held[FreeGamePanel::preview_one], nullptr);
    app_real_time_ms = 5000 + Panel::texture_keep_ms + 1;
    panel.run_process();
    EXPECT_EQ(panel.held[FreeGamePanel::preview_one], nullptr);
    app_real_time_ms = 0;
}

} // namespace
