// The game shell: the loading screen's steps of start-up, world creation and clearing, and shut-down in
// their order; each guarded operation runs once; the constants are read once per process; begin restarts.
#include "game/shell/game.h"

#include "data/living/name_table_res.h"
#include "data/park/terrain_res.h"
#include "engine/files/resource_set_list.h"
#include "game/career/player_data.h"
#include "game/media/photo_collection.h"
#include "game/media/video_array.h"
#include "game/shell/game_clock.h"
#include "game/shell/message_log.h"
#include "platform/d3d/null_adapter.h"
#include "render3d/states/device_object.h"
#include "render3d/textures/texture.h"
#include "render3d/textures/texture_manager.h"
#include "tests/support/gx2d/sprite_fixtures.h"
#include "tests/support/platform/test_env.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace test {
namespace {

// The labelled steps of start-up, in order.
const char* const init_labels[] = {
    "game_play_res.init()",
    "bone_name_res.init()",
    "animation_res.init()",
    "model_species_res.create_rare_models()",
    "model_res.init()",
    "particle_emitter_res.init()",
    "item_res.init()",
    "biome_res.init()",
    "country_res.init()",
    "unit_name_res.init()",
    "dynamic_grass_res.init()",
    "terrain_res.init()",
    "mix_terrain_res.init()",
    "species_res.init()",
    "model_species_res.init()",
    "human_res.init()",
    "model_human_res.init()",
    "road_res.init()",
    "order_res.init()",
    "texture_effect_res.init()",
    "task_res.init()",
    "decor_res.init()",
    "environment_sys_res.init()",
    "award_res.init()",
    "message_res.init()",
    "tips_res.init()",
    "respond_res.init()",
    "opinion_res.init()",
    "animal_name_res.init()",
    "disease_res.init()",
    "goods_res.init()",
    "media_res.init()",
    "education_res.init()",
    "scenario_res.init()",
    "sound_res.init()",
    "thought_bubble_res.init()",
    "zoo_name_res.init()",
    "advice_res.init()",
    "task_desc_res.init()",
    "music_res.init()",
    "order_desc_res.init()",
    "sub_order_desc_res.init()",
    "bounding_sphere_res.init()",
    "player_data.init()",
    "sound_man.init()",
    "player_profile.init()",
    "player_profile_array.init()",
    "photo_collection.init()",
    "game_file_array.init()",
    "zoo_file_array.init()",
    "cage_file_array.init()",
    "video_array.init()",
    "zoo_view.init()",
    "zoo_edit_menu.init()",
    "popup_box.init()",
    "fade_io_box.init()",
    "input_box.init()",
    "bot_menu_bar.init()",
    "terrain_editor.init()",
    "option_menu.init()",
    "animal_panel.init()",
    "main_menu.init()",
    "game_option_menu.init()",
    "save_load_panel.init()",
    "save_load_exhibit_panel.init()",
    "mini_map.init()",
    "report_panel.init()",
    "report_goal_panel.init()",
    "report_list_panel.init()",
    "report_management_panel.init()",
    "report_report_panel.init()",
    "report_research_panel.init()",
    "message_panel.init()",
    "photo_album.init()",
    "visitor_panel.init()",
    "item_detail_panel.init()",
    "touring_facility_panel.init()",
    "animal_show_panel.init()",
    "research_panel.init()",
    "goods_panel.init()",
    "action_cost_display.init()",
    "end_of_month_report.init()",
    "free_game_panel.init()",
    "win_lose_screen.init()",
    "staff_panel.init()",
    "visitor_panel2.init()",
    "add_item_visitor_panel.init()",
    "adopt_animal_panel.init()",
    "transfer_animal_panel.init()",
    "career_panel.init()",
    "edu_center_panel.init()",
    "animal_enrichment_panel.init()",
    "scenario_panel.init()",
    "scenario_path_panel.init()",
    "character_creation_panel.init()",
    "character_select_panel.init()",
    "rename_panel.init()",
    "tutorial_panel.init()",
    "note_preference_panel.init()",
    "note_consultant_panel.init()",
    "note_goal_panel.init()",
    "tips_panel.init()",
    "video_capture_panel.init()",
    "photo_capture_panel.init()",
    "zoo_open_panel.init()",
    "ending_screen.init()",
    "staff_info_panel.init()",
    "demo_screen.init()",
};

// Runs the real game object against a private copy of the data folder and a null graphics device,
// collecting each progress step in call order. The game, the managers and the screen are globals
// shared by all tests in the process, so what SetUp starts TearDown has to stop again.
class GameShell : public ::testing::Test {
protected:
    void SetUp() override {
        // A copy of the built game folder: start-up writes into it (the rare animals' models).
        std::filesystem::copy(game_data_dir(), dir.path(), std::filesystem::copy_options::recursive);
        // The catalogues load their textures onto the null device.
        d3d::reset_null_device_knobs();
        // The previous backend is read before it is replaced, so that TearDown can hand it back to
        // later tests.
        old_backend = d3d::current_backend();
        d3d::set_backend(d3d::Backend::null);
        // The device comes up before the texture manager and the resource sets, which build on it;
        // TearDown takes the three down in the reverse order.
        device_object.init();
        texture_manager.init();
        resource_set_list.init();
        // The callback captures nothing and gets the fixture back through the context pointer. A
        // blank step is kept as an empty string, so that steps without a label can be counted too.
        progress_screen.on_step = [](void* context, const char* label) {
            static_cast<GameShell*>(context)->steps.emplace_back(label);
        };
        progress_screen.on_step_context = this;
    }
    void TearDown() override {
        // A test may already have cleared the world or shut the game down itself; both calls are
        // guarded and do nothing the second time. The world goes before the objects it was built
        // from.
        game.clear_world();
        game.deinit();
        game.end();
        resource_set_list.deinit();
        texture_manager.deinit();
        device_object.deinit();
        d3d::set_backend(old_backend);
        d3d::reset_null_device_knobs();
    }

    // Drops the blank steps but keeps the order of the rest, so the result can be compared
    // directly with init_labels.
    std::vector<std::string> labelled() const {
        std::vector<std::string> out;
        for (const std::string& s : steps)
            if (!s.empty()) out.push_back(s);
        return out;
    }
    size_t blank() const { return steps.size() - labelled().size(); }

    TempGameDir dir;
    // One entry for each step shown, the empty string standing for a blank one. Tests clear it
    // between phases to judge each phase alone.
    std::vector<std::string> steps;
    d3d::Backend old_backend = d3d::Backend::null;
};

TEST_F(GameShell, InitShowsEveryLabelInOrderOnce) {
    game.init();
    // Comparing whole lists catches a missing, doubled or swapped label at once.
    EXPECT_EQ(labelled(), std::vector<std::string>(std::begin(init_labels), std::end(init_labels)));
    // One blank step after each sprite set but the last, and the closing one.
    EXPECT_EQ(blank(), 92u);
    EXPECT_EQ(game.initialised, 1);
    EXPECT_EQ(game.sprites_loaded, 1);
    EXPECT_EQ(game.constants_read, 1);
    EXPECT_EQ(player_data.next_profile_serial(), 1u) << "no PLAYER.DAT: the defaults";
    // The catalogues a new animal's name comes from.
    EXPECT_GT(animal_name_res.count, 0);
    ASSERT_NE(animal_name_res.get(1), nullptr);
    // With the list emptied, any step from the second init would show that the guard on
    // initialised had let it through.
    steps.clear();
    game.init();
    EXPECT_TRUE(steps.empty());
}

TEST_F(GameShell, WorldIsCreatedAndClearedOnceEach) {
    game.clear_world(); // nothing to clear yet
    EXPECT_TRUE(steps.empty());
    game.init();
    // Start-up's own steps are dropped here, so the 15 below belong to the world's creation alone.
    steps.clear();
    game.create_world();
    // Compares the number of steps and their blankness together: a labelled step among the 15
    // would fail as well.
    EXPECT_EQ(steps, std::vector<std::string>(15, ""));
    EXPECT_EQ(game.world_created, 1);
    // The world already exists, so the list stays at 15 instead of growing to 30.
    game.create_world();
    EXPECT_EQ(steps.size(), 15u);
    steps.clear();
    game.clear_world();
    EXPECT_EQ(steps, std::vector<std::string>(17, ""));
    EXPECT_EQ(game.world_created, 0);
    game.clear_world();
    EXPECT_EQ(steps.size(), 17u);
}

TEST_F(GameShell, ShutDownKeepsOnlyTheConstantsRead) {
    game.begin();
    game.init();
    game.create_world();
    game.clear_world();
    // Only the steps of the shut-down are to be counted, not those of the three calls before it.
    steps.clear();
    game.deinit();
    // The panels (with one extra step after the fade box), the objects, the closing step.
    EXPECT_EQ(steps, std::vector<std::string>(111, ""));
    game.deinit();
    EXPECT_EQ(steps.size(), 111u);
    // The name that start-up made available under number 1 is gone once the catalogues are
    // released.
    EXPECT_EQ(animal_name_res.get(1), nullptr);
    game.end();
    EXPECT_EQ(game.begun, 0);
    EXPECT_EQ(game.initialised, 0);
    EXPECT_EQ(game.sprites_loaded, 0);
    EXPECT_EQ(game.world_created, 0);
    // This flag alone survives the end of the game, which is what makes the next init skip the
    // reading of the constants.
    EXPECT_EQ(game.constants_read, 1);

    // A second start-up loads everything anew but leaves the constants as they are.
    clock_constants.minutes_per_ms = 123.0f;
    steps.clear();
    game.init();
    // The labels are all shown again, so the catalogues do load a second time.
    EXPECT_EQ(labelled().size(), std::size(init_labels));
    // A fresh read would have replaced the planted 123 with the value from the data.
    EXPECT_EQ(clock_constants.minutes_per_ms, 123.0f);
}

TEST_F(GameShell, StartUpLoadsEveryInterfaceTableIntoItsSetAndHoldsTheCommonTexture) {
    // Each table holds one sprite named after the table.
    std::vector<tools::PackEntryData> tables;
    // Two sets may name the same table, while the pack holds one entry for each name; a table
    // already listed is therefore skipped.
    for (const InterfaceSpriteTable& t : interface_sprite_tables) {
        bool listed = false;
        for (const tools::PackEntryData& e : tables) listed |= e.name == t.table;
        if (!listed)
            tables.push_back({t.table, dbf_image(std::string(sprite_columns) + t.table +
                                                 " | COMMONIN | 0 | 0 | -1 | -1 | 0 | 8 | 8\n")});
    }
    // The shared table makes the tables one fewer than the sets: 92 sets give 91 tables.
    ASSERT_EQ(tables.size(), 91u); // "MSGIN" serves two sets
    // Written into the test's copy before init, so start-up reads this small pack in place of the
    // installed one.
    dir.write("RESOURCE/INTERFAC.SET", set_image("INTERFAC", "Interface", tables));
    write_plain_texture(dir, "COMMONIN", 8, 8);
    game.init();
    for (const InterfaceSpriteTable& t : interface_sprite_tables) {
        // The pack gave each table exactly one row, so any other count means rows were lost or
        // loaded twice.
        EXPECT_EQ(t.set->count, 1) << t.table;
        EXPECT_NE(t.set->find(t.table), nullptr) << t.table;
    }
    // Spot checks that the sets known by name are tied to the right tables; the loop above would
    // not notice two sets exchanged in the list.
    const std::pair<const SpriteSet*, const char*> named[] = {
        {&progress_sprites, "PROGRESS"},  {&flare_sprites, "LFLARE"},      {&terrain_a_sprites, "TERRAINA"},
        {&terrain_b_sprites, "TERRAINB"}, {&road_sprites, "ROADALL"},      {&dirt_sprites, "DIRTROAD"},
        {&mask_sprites, "MASKALL"},       {&msgin_sprites, "MSGIN"},       {&msgin_second_sprites, "MSGIN"},
        {&commonin_sprites, "COMMONIN"},  {&commonis_sprites, "COMMONIS"}, {&terrain7_sprites, "TERRAIN7"}};
    for (const auto& [set, table] : named) EXPECT_NE(set->find(table), nullptr) << table;
    // Both load the same table but must stay separate objects, each with its own sprites.
    EXPECT_NE(&msgin_sprites, &msgin_second_sprites);
    Texture* common = texture_manager.find("COMMONIN");
    ASSERT_NE(common, nullptr);
    EXPECT_EQ(game.common_texture, common);
    // Without this extra reference the texture could be freed by the shut-down, and its count
    // could not be read afterwards.
    texture_manager.add_ref(common); // the test's own, which outlives the game's
    // One reference is the game's and one the test's; the 91 sprites that name the texture add
    // none.
    ASSERT_EQ(common->reference_count, 2);
    game.deinit();
    for (const InterfaceSpriteTable& t : interface_sprite_tables) EXPECT_FALSE(t.set->loaded) << t.table;
    EXPECT_EQ(game.common_texture, nullptr);
    // The game gave back exactly its one reference, 2 down to 1; the test's own is released next.
    EXPECT_EQ(common->reference_count, 1);
    texture_manager.release(common);
}

// The interface pack without one of its tables is a broken installation: start-up stops, naming it.
TEST_F(GameShell, AMissingInterfaceTableIsFatalByName) {
    std::vector<tools::PackEntryData> tables;
    for (const InterfaceSpriteTable& t : interface_sprite_tables) {
        // Starting out as listed keeps NOTEIN from ever being added to the pack.
        bool listed = std::strcmp(t.table, "NOTEIN") == 0;
        for (const tools::PackEntryData& e : tables) listed |= e.name == t.table;
        // A table with its columns and no rows is enough to load, so the absent one is the only
        // reason to stop.
        if (!listed) tables.push_back({t.table, dbf_image(std::string(sprite_columns))});
    }
    dir.write("RESOURCE/INTERFAC.SET", set_image("INTERFAC", "Interface", tables));
    // The call runs in a child process, where it ends the program with code 254. The parent's game
    // stays unstarted, and TearDown finds nothing to shut down.
    EXPECT_EXIT(game.init(), ::testing::ExitedWithCode(254), "INTERFAC.SET has no sprite set NOTEIN");
}

TEST_F(GameShell, StartUpGivesTheTerrainsTheirGroundTiles) {
    game.init();
    int with_tiles = 0;
    // Terrain numbers start at 1, so the count itself is the last valid number.
    for (int16_t i = 1; i <= terrain_res.terrain_count(); ++i) {
        TerrainInfo* t = terrain_res.get_terrain(i);
        // A terrain without a tile name has no ground tile to look up.
        if (!t->tile_name[0]) continue;
        ++with_tiles;
        EXPECT_NE(t->get_sprite(), nullptr) << t->tile_name;
    }
    // Keeps the loop from passing merely because no terrain named a tile.
    EXPECT_GT(with_tiles, 0);
}

TEST_F(GameShell, StartUpLoadsTheKeptPhotosAndTheVideos) {
    dir.write("PHOTO/COLLECT/PHOTO000.JPG", "photo");
    // The length is given because the text holds zero bytes and would otherwise end after the
    // first one. Read as a little-endian number, the four bytes 02 00 00 00 give the flags value 2
    // checked below.
    dir.write("PHOTO/COLLECT/PHOTO000.PHF", std::string("\x02\0\0\0", 4));
    dir.write("VIDEO/TWD00.WMV", "video");
    game.init();
    ASSERT_EQ(photo_collection.count(), 1);
    EXPECT_EQ(photo_collection.photo(1)->flags, 2u);
    EXPECT_EQ(video_array.count(), 1);
    game.deinit();
    EXPECT_EQ(video_array.count(), 0);
    EXPECT_EQ(photo_collection.count(), 1); // kept until the program ends
    // The shut-down leaves the photos in place, so the test empties the global collection for
    // those that follow.
    photo_collection.clear();
}

TEST(GameBegin, BeginWhileBegunEmptiesTheResearchedSpecies) {
    game.begin();
    const uint16_t species[] = {4, 9};
    game.researched_species.add(&species[0]);
    game.researched_species.add(&species[1]);
    // There is no end in between: the second begin itself has to empty the list, 2 species down to
    // 0.
    game.begin();
    EXPECT_EQ(game.begun, 1);
    EXPECT_EQ(game.researched_species.count, 0);
    game.end();
    EXPECT_EQ(game.begun, 0);
}

TEST(GameBegin, TheProgramsEndFreesTheMessageLog) {
    game.begin();
    // An id of 0 means that nothing was recorded, and the check after end would then prove
    // nothing.
    ASSERT_NE(message_log.add(3, 0, "left over", 1), 0);
    game.end();
    EXPECT_EQ(message_log.slot_count(), 0);
    // Id 1 shows that the numbering restarts too, not just that the old record is gone.
    EXPECT_EQ(message_log.add(3, 0, "again", 1), 1) << "the log starts anew";
    message_log.clear();
}

} // namespace
} // namespace test
