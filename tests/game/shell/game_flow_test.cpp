// The game's states: a new free game on a named, generated or blank map; a new scenario game with its
// clock, groups, parks and history rewound; the scenario's goal and deadline tests and the rating stars.
#include "game/shell/game.h"

#include "data/career/scenario_res.h"
#include "data/game_play_res.h"
#include "data/game_side.h"
#include "data/living/human_res.h"
#include "data/living/model_species_res.h"
#include "data/living/species_res.h"
#include "data/media/model_res.h"
#include "data/media/tips_res.h"
#include "data/park/item_res.h"
#include "engine/calendar.h"
#include "engine/files/resource_set_list.h"
#include "engine/misc.h"
#include "game/app/game_app.h"
#include "game/career/animal_record.h"
#include "game/career/player_profile.h"
#include "game/economy/economy_install.h"
#include "game/economy/firm.h"
#include "game/economy/group.h"
#include "game/economy/ledger.h"
#include "game/shell/flow_screens.h"
#include "game/shell/game_clock.h"
#include "game/zoomap/zoo_file_array.h"
#include "game/zoomap/zoo_file_record.h"
#include "people/people_install.h"
#include "people/staff/staff.h"
#include "people/visitors/visitor_game_side.h"
#include "platform/d3d/null_adapter.h"
#include "render3d/mesh/bone_name_res.h"
#include "render3d/states/device_object.h"
#include "render3d/textures/texture_manager.h"
#include "tests/support/engine/installed.h"
#include "tests/support/game/demo_map_data.h"
#include "tests/support/platform/test_env.h"
#include "tests/support/units/unit_fixtures.h"
#include "units/animal_state.h"
#include "units/unit_array.h"
#include "units/zoo_units.h"
#include "world/items/item.h"
#include "world/park/zoo.h"
#include "world/zoo_list.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace test {
namespace {

// Stands in for the shell's screens and writes down what the game asks of them. The vectors keep
// the arguments in call order, so comparing a whole vector, as in {3}, also fails when a screen
// was asked for twice.
class RecordedScreens : public FlowScreens {
public:
    void open_scenario_panel(int step) override { panel_steps.push_back(step); }
    void start_tutorial(int n) override { tutorials.push_back(n); }
    void open_main_menu() override { ++main_menus; }
    void set_camera_distance(float d) override { camera_distances.push_back(d); }
    std::vector<int> panel_steps, tutorials;
    std::vector<float> camera_distances;
    int main_menus = 0;
};

// The demo data: catalogues, the map list, subspecies and the clock's constants, and a world to build in.
class GameFlow : public ::testing::Test {
protected:
    // The order matters: the set list comes first, the species and scenario tables are read while
    // the set STD is selected, and the world is made once the catalogues are loaded. The fixed
    // seed gives each test the same generator state to start from.
    void SetUp() override {
        resource_set_list.init();
        load_demo_map_data(false);
        resource_set_list.select(resource_set_list.find("STD"));
        species_res.init();
        scenario_res.init();
        resource_set_list.close_set();
        // Every subspecies needs research, so that a share has several to choose from.
        for (int i = 1; i <= species_res.subspecies_count(); ++i) species_res.get_subspecies(i)->research_speed = 1;
        read_info_constants();
        misc.set_seed(1234);
        game.create_world();
    }
    // The world goes first, while the catalogues its parks and units were built from are still
    // loaded, and the resource set list goes last.
    void TearDown() override {
        game.clear_world();
        species_res.deinit();
        scenario_res.deinit();
        free_demo_map_data();
        resource_set_list.deinit();
    }

    // Gives null for two or more parks as well as for none, so a non-null answer also proves that
    // no second park was left standing. Parks are counted from 1.
    static Zoo* only_zoo() { return zoo_list.count() == 1 ? zoo_list.zoo(1) : nullptr; }
    static Firm* firm_of(const Zoo& zoo) { return firm_array.get(zoo.firm_id); }
    // Searches both of the park's item lists, chosen by 1 and 0, with positions from 1 up to and
    // including the count. Empty positions and items without catalogue info are passed over. The
    // pointers are borrowed and must not be used after the world is cleared.
    static std::vector<const Item*> items_of_type(const Zoo& zoo, uint16_t type) {
        std::vector<const Item*> found;
        for (int which : {1, 0})
            for (int32_t k = 1; k <= zoo.item_count(which); ++k)
                if (const Item* it = zoo.item(k, which); it && it->info() && it->info()->item_type == type)
                    found.push_back(it);
        return found;
    }
    // Copies the ids out, so that a test can keep the list across clear_world and compare it with
    // a later game's. Positions in the game's list start at 1, in the returned vector at 0.
    static std::vector<uint16_t> researched() {
        std::vector<uint16_t> ids;
        for (int i = 1; i <= game.researched_species.count; ++i) {
            uint16_t id = 0;
            // The list hands out the address of a raw entry; copying its two bytes makes no demand
            // on the entry's type or alignment.
            std::memcpy(&id, game.researched_species.get(i), sizeof id);
            ids.push_back(id);
        }
        return ids;
    }
    // Uses the same condition, a research speed above 0, that a share is measured against. SetUp
    // gives every subspecies the speed 1, so here it equals the whole subspecies count.
    static int researchable_count() {
        int n = 0;
        for (int i = 1; i <= species_res.subspecies_count(); ++i)
            if (species_res.get_subspecies(i)->research_speed > 0) ++n;
        return n;
    }

    GameDataRoot root;
    RecordedScreens screens;
    // Must stay below screens: members are built in this order and destroyed in reverse, so the
    // recorder exists for as long as it is installed.
    Installed<FlowScreens> installed{screens};
};

// Covers the fallback: the landscape name matches no listed map, so the park is built blank from
// the size and the terrain alone. Size 2 gives 200 x 200 cells.
TEST_F(GameFlow, AFreeGameWithoutAMapGetsABlankZooOfItsSizeInTheChosenTerrain) {
    FreeGameSettings s;
    s.cash = 25000;
    s.size = 2;
    s.landscape = "coast"; // no map "free-l-coast" is listed
    s.terrain = 5;
    ASSERT_TRUE(game.start_free_game(s));
    Zoo* zoo = only_zoo();
    ASSERT_NE(zoo, nullptr);
    EXPECT_EQ(zoo->width, 200);
    EXPECT_EQ(zoo->depth, 200);
    EXPECT_EQ(zoo->corner(0, 0)->terrain_id(), 5);
    // Corners run one further than cells: 200 cells in a row have corners 0 to 200, so this is the
    // far end of the park.
    EXPECT_EQ(zoo->corner(200, 200)->terrain_id(), 5);
    // Only the low six bits (values 0 to 63) are compared with the terrain; whatever is stored
    // above them does not matter here.
    EXPECT_EQ(zoo->outside_terrain & 0x3F, 5);
    EXPECT_EQ(zoo->open_flag, 0) << "a free game starts with the zoo closed";
    EXPECT_EQ(game_app.speed, 1.0f);
    EXPECT_EQ(game.time_limit, 999999u);
    EXPECT_EQ(game_clock.year, 2004u);
    EXPECT_EQ(game_clock.month, 4u);
    EXPECT_FLOAT_EQ(group_array.get(1)->cash(), 25000.0f);
    // The settings carry cash for the player's group alone; the second group has its 1,000,000
    // without being asked for.
    EXPECT_FLOAT_EQ(group_array.get(2)->cash(), 1000000.0f);
}

TEST_F(GameFlow, AListedMapIsUsedAndKeepsTheChosenEntranceWhereItStood) {
    const uint16_t gate = item_res.find_item_info("ZOO_ENTRANCE");
    ASSERT_NE(gate, 0);
    FreeGameSettings s;
    s.map_file = "harbour";
    s.entrance_item = static_cast<int16_t>(gate);
    // Chosen only to be ignored: the map brings its own ground, and the check on the first corner
    // fails if the setting is laid over it.
    s.terrain = 9;
    ASSERT_TRUE(game.start_free_game(s));
    Zoo* zoo = only_zoo();
    ASSERT_NE(zoo, nullptr);
    EXPECT_EQ(zoo->width, 96);
    EXPECT_NE(zoo->corner(0, 0)->terrain_id(), 9) << "a named map keeps its own terrain";
    // Searches by the gate's item type and not by its index, so a different gate left over from
    // the map would be counted too. Exactly one hit means the chosen entrance took the place of
    // the map's and was not added beside it.
    const std::vector<const Item*> gates = items_of_type(*zoo, item_res.get_item_info(gate)->item_type);
    ASSERT_EQ(gates.size(), 1u);
    EXPECT_EQ(gates[0]->info_index, static_cast<int16_t>(gate));
    EXPECT_EQ(gates[0]->x, 44);
    EXPECT_EQ(gates[0]->y, 88);
}

TEST_F(GameFlow, TheFirmNameIsCutToItsFieldAndShownAsText) {
    // 205 characters, more than the name field holds, and starting with printf marks. If the name
    // were used as a format string, the marks would be replaced and the comparison with the plain
    // prefix would fail.
    const std::string long_name = "%s%d " + std::string(200, 'Z');
    FreeGameSettings s;
    s.firm_name = long_name.c_str();
    ASSERT_TRUE(game.start_free_game(s));
    const Firm* firm = firm_of(*only_zoo());
    ASSERT_NE(firm, nullptr);
    // The search stops at the end of the field. A name without a terminator gives a length equal
    // to the field's size, which the next check rejects before the name is read as a string.
    const size_t len = ::strnlen(firm->name, sizeof firm->name);
    ASSERT_LT(len, sizeof firm->name);
    EXPECT_EQ(std::string(firm->name), long_name.substr(0, len));
}

TEST_F(GameFlow, TheSpeciesShareFreesThatPartOfTheResearchableSubspecies) {
    const int all = researchable_count();
    // With a single candidate the shares 0 and 100 would say little about a choice among several.
    ASSERT_GT(all, 1) << species_res.subspecies_count();
    FreeGameSettings s;
    s.species_share = 0;
    ASSERT_TRUE(game.start_free_game(s));
    EXPECT_TRUE(researched().empty());

    // The second start gets a fresh world, so the full list cannot contain anything left from the
    // first game.
    game.clear_world();
    game.create_world();
    s.species_share = 100;
    ASSERT_TRUE(game.start_free_game(s));
    ASSERT_EQ(static_cast<int>(researched().size()), all);
    for (uint16_t id : researched()) {
        EXPECT_GT(species_res.get_subspecies(id)->research_speed, 0.0f);
        EXPECT_TRUE(game.is_researched_species(id));
    }
    // Positions here count from 1, so position 1 is the vector's element 0. One past the last
    // position gives null.
    EXPECT_EQ(game.researched_species_at(1), species_res.get_subspecies(researched()[0]));
    EXPECT_EQ(game.researched_species_at(all + 1), nullptr);
}

TEST_F(GameFlow, TheShuffleOfFreeSpeciesRepeatsForTheSameSeed) {
    FreeGameSettings s;
    s.species_share = 50;
    misc.set_seed(77);
    ASSERT_TRUE(game.start_free_game(s));
    const std::vector<uint16_t> first = researched();
    // The share is cut to a whole number: of 5 candidates, 50 per cent is 2.5, so 2 are freed. The
    // product is written in this order because floats multiplied in another order could land just
    // on the other side of a whole number.
    EXPECT_EQ(static_cast<int>(first.size()), static_cast<int>(50 * researchable_count() * 0.01f));
    game.clear_world();
    game.create_world();
    // Seeded after the world is made, as in the first run, so that nothing drawn while making it
    // can shift the shuffle.
    misc.set_seed(77);
    ASSERT_TRUE(game.start_free_game(s));
    EXPECT_EQ(researched(), first);
}

TEST_F(GameFlow, TheMainMenuShowsItsOwnLiveParkAfterTheGameGoes) {
    FreeGameSettings s;
    s.map_file = "harbour";
    ASSERT_TRUE(game.start_free_game(s));
    // Any value but 0 would do: it makes the 0 expected below a real reset and not the starting
    // state.
    game.scenario_level = 9;
    game.open_main_menu(true);
    ASSERT_EQ(zoo_list.count(), 1);
    EXPECT_STREQ(zoo_list.zoo(1)->name, "MAINMENU");
    EXPECT_EQ(game.game_kind, 0);
    EXPECT_EQ(game.scenario_level, 0);
    EXPECT_EQ(game.time_limit, 999999u);
    EXPECT_EQ(game_app.speed, 1.0f);
    EXPECT_EQ(screens.main_menus, 1);
    // The menu's park is seen from the menu's own camera distance.
    ASSERT_EQ(screens.camera_distances.size(), 1u);
    // The distance is compared with the data's own entry, and the next check makes sure that this
    // entry differs from the one for play; otherwise using the wrong key would go unnoticed.
    EXPECT_FLOAT_EQ(screens.camera_distances[0], game_play_res.get_float("DEF_CAM", "mcamdist"));
    EXPECT_GT(screens.camera_distances[0], game_play_res.get_float("DEF_CAM", "cam_dist"));
}

// The request leaves its mode at the default, which asks for a free game; the scenario case
// further down sets the mode to 1. The running level 7 moves into previous_level, and
// scenario_level drops to 0.
TEST_F(GameFlow, ARequestedFreeGameReplacesTheRunningOne) {
    game.scenario_level = 7;
    FreeGameSettings s;
    s.map_file = "harbour";
    GameRequest request;
    request.settings = &s;
    ASSERT_TRUE(game.start_game(request));
    ASSERT_EQ(zoo_list.count(), 1);
    EXPECT_STREQ(zoo_list.zoo(1)->name, "HARBOUR");
    EXPECT_EQ(game.previous_level, 7);
    EXPECT_EQ(game.scenario_level, 0);
    EXPECT_EQ(game.world_created, 1);
}

TEST_F(GameFlow, EveryStartLeavesDryCellsOutsideTanksWithoutWater) {
    FreeGameSettings s;
    s.map_file = "harbour";
    ASSERT_TRUE(game.start_free_game(s));
    Zoo& zoo = *only_zoo();
    // Five past the tank list's slot count, so the number cannot belong to a tank of this park.
    const uint16_t stale_tank = static_cast<uint16_t>(zoo.tanks.slot_count() + 5);
    ZooCell& dry = *zoo.cell(10, 10);    // grass
    ZooCell& orphan = *zoo.cell(12, 10); // grass naming a tank that is gone
    ZooCell& pond = *zoo.cell(90, 50);   // the sea
    ZooCell& tank = *zoo.cell(58, 56);   // the dolphin tank
    // These four checks tie the fixed coordinates to the demo map. If the map changes, the test
    // stops here instead of passing on cells of the wrong kind.
    ASSERT_EQ(dry.water_kind(), 0);
    ASSERT_NE(pond.water_kind(), 0);
    ASSERT_NE(tank.tank_id(), 0);
    ASSERT_NE(zoo.tanks.get(tank.tank_id()), nullptr);
    // Writes the packed word directly: level 1000 in the low bits with the top bit set beside it,
    // so that the test can tell clearing the level from overwriting the whole word.
    dry.words[2] = 0x8000 | 1000;
    orphan.set_water_level(1000);
    orphan.set_tank_id(stale_tank);
    // Read before the call, because water in the sea and in an existing tank has to come through
    // with the same level.
    const uint16_t pond_level = pond.water_level(), tank_level = tank.water_level();
    ASSERT_NE(tank_level, zoo_no_water_level);

    game.settle_dry_cells();
    EXPECT_EQ(dry.water_level(), zoo_no_water_level);
    EXPECT_EQ(dry.words[2] & 0x8000, 0x8000) << "the level's top bit stays";
    EXPECT_EQ(orphan.water_level(), zoo_no_water_level);
    EXPECT_EQ(pond.water_level(), pond_level);
    EXPECT_EQ(tank.water_level(), tank_level);
}

// The running game's level, as the tips ask for it.
class LevelAnswer : public GameSide {
public:
    // Reads the level at the moment of the question, so a level set after this object was
    // installed is seen as well.
    uint16_t scenario_level() override { return game.scenario_level; }
};

class TipsOfAGame : public GameFlow {
protected:
    // The base SetUp has closed the STD set again, so it is selected a second time for the tips
    // table.
    void SetUp() override {
        GameFlow::SetUp();
        resource_set_list.select(resource_set_list.find("STD"));
        tips_res.init();
        resource_set_list.close_set();
    }
    // The queue outlives a single test and its entries name tips by id, so it is emptied before
    // the table goes. The base comes last because it takes down the resource sets.
    void TearDown() override {
        tip_queue.clear();
        tips_res.deinit();
        GameFlow::TearDown();
    }
    // Slot ids run from 1 to the number of slots, and a free slot gives null. The result therefore
    // counts waiting tips and not slots.
    static std::vector<int> queued_types() {
        std::vector<int> types;
        for (int id = 1; id <= static_cast<int>(tip_queue.slots.size()); ++id)
            if (const PendingTip* p = tip_queue.get(id)) types.push_back(tips_res.get_tip(p->tip)->type);
        return types;
    }

    LevelAnswer level;
    Installed<GameSide> level_installed{level};
};

TEST_F(TipsOfAGame, AFreeGameQueuesTheGeneralAndFreeGameTipsOfLevel0) {
    FreeGameSettings s;
    s.map_file = "harbour";
    ASSERT_TRUE(game.start_free_game(s));
    const std::vector<int> types = queued_types();
    // The counts here and in the scenario test follow from the demo tips; adding a tip of a
    // fitting type and level to that data changes them.
    EXPECT_EQ(types.size(), 3u);
    for (int type : types) EXPECT_NE(type, tips_res.find_type("SCENARIO"));
}

TEST_F(TipsOfAGame, AScenarioQueuesTheGeneralAndScenarioTipsUpToItsLevel) {
    game.scenario_level = 7;
    game.scenario_variant = 1;
    // 19 is the row of level 7, variant 1, with three rows to a level: 6 x 3 + 1. The level is set
    // separately because the tips ask for game.scenario_level and not for the row.
    ASSERT_TRUE(game.start_scenario_game(19));
    const std::vector<int> types = queued_types();
    EXPECT_EQ(types.size(), 7u);
    for (int type : types) EXPECT_NE(type, tips_res.find_type("FREEGAME"));
}

struct CharacterCase {
    const char* name;
    uint8_t character;
    UnitClass cls;
};

// The player's two kinds of character are made as fixture units; the groups exist.
class CharacterSearch : public GameFlow {
protected:
    // Both character makers are replaced, so either profile letter can be tried without the real
    // unit classes. The groups come last and before any park, since the tests build their parks on
    // top of them.
    void SetUp() override {
        GameFlow::SetUp();
        unit_makers.human[12] = make_fixture_unit<UnitClass::player_zoo_keeper>;
        unit_makers.human[13] = make_fixture_unit<UnitClass::player_marine_specialist>;
        install_economy(); // the firms keep their entrances
        game.help_create_groups(1000, 1000);
    }
    // The economy stays installed until the base has cleared the world, the reverse of the order
    // in SetUp.
    void TearDown() override {
        unit_makers = UnitMakers();
        GameFlow::TearDown();
        uninstall_economy();
    }
};

class PlayerCharacter : public CharacterSearch, public ::testing::WithParamInterface<CharacterCase> {};

TEST_P(PlayerCharacter, StandsOnARoadNearTheEntranceFirst) {
    player_profile.character = GetParam().character;
    // With a map name the sizes can be 0, as the map brings its own; the blank parks in the tests
    // below pass an empty name and 16 x 16.
    Zoo* zoo = game.help_create_zoo("HARBOUR", 0, 0, false, nullptr);
    ASSERT_NE(zoo, nullptr);
    ASSERT_NE(zoo->entrance_item(), nullptr);
    ASSERT_NE(game.place_player_character(), nullptr);
    ASSERT_EQ(unit_array.live_count(), 1) << "one character, even before the park reports it as its own";
    const Unit& first = *unit_array.get(1);
    EXPECT_EQ(first.unit_class(), GetParam().cls);
    // The park lists its new member and takes it as the player's own.
    EXPECT_EQ(zoo->avatar_unit_id, static_cast<uint16_t>(first.id));
    EXPECT_EQ(zoo->list(list_staff).count, 1);
    CellRect near = zoo->entrance_item()->footprint();
    // Grows the entrance's footprint by 4 cells on each side: one from x 44 to 51 becomes 40 to
    // 55. Both bounds belong to the rectangle, so the character's single cell can be written with
    // equal corners.
    near = {near.x1 - 4, near.z1 - 4, near.x2 + 4, near.z2 + 4};
    EXPECT_TRUE(near.overlaps(CellRect{first.cell_x, first.cell_z, first.cell_x, first.cell_z}));
    const ZooCell& cell = *zoo->cell(first.cell_x, first.cell_z);
    EXPECT_NE(cell.road_tile_id(), 0);
    EXPECT_EQ(cell.flags() & cell_outside_area, 0);
}

INSTANTIATE_TEST_SUITE_P(Profiles, PlayerCharacter,
                         ::testing::Values(CharacterCase{"Keeper", 'Z', UnitClass::player_zoo_keeper},
                                           CharacterCase{"MarineSpecialist", 'M', UnitClass::player_marine_specialist}),
                         [](const ::testing::TestParamInfo<CharacterCase>& p) { return p.param.name; });

TEST_F(CharacterSearch, WithoutAnEntranceTheCharacterStandsAnywhere) {
    Zoo* zoo = game.help_create_zoo("", 16, 16, false, nullptr);
    ASSERT_NE(zoo, nullptr);
    ASSERT_EQ(zoo->entrance_item(), nullptr);
    player_profile.character = 'Z';
    const Unit* character = game.place_player_character();
    ASSERT_NE(character, nullptr);
    EXPECT_EQ(unit_array.live_count(), 1);
    // A park of 16 cells has cells 0 to 15 in each direction, hence the strict upper bound.
    EXPECT_GE(character->cell_x, 0);
    EXPECT_LT(character->cell_x, 16);
    EXPECT_GE(character->cell_z, 0);
    EXPECT_LT(character->cell_z, 16);
}

TEST_F(CharacterSearch, AParkWithoutRoomForTheCharacterStartsWithoutIt) {
    Zoo* zoo = game.help_create_zoo("", 16, 16, false, nullptr);
    ASSERT_NE(zoo, nullptr);
    zoo->set_water_level({0, 0, 15, 15}, 1000); // flooded everywhere
    player_profile.character = 'Z';
    EXPECT_EQ(game.place_player_character(), nullptr);
    // A failed search must not leave a unit behind: the array stays empty, not merely the returned
    // pointer null.
    EXPECT_EQ(unit_array.live_count(), 0);
}

// The animal model catalogue of the demo data: its four zebra rows share one model.
class ModelSync : public GameFlow {
protected:
    void SetUp() override {
        GameFlow::SetUp();
        // The models load their textures onto the null device.
        d3d::reset_null_device_knobs();
        // Kept before the switch to the null backend, so that TearDown can hand the former backend
        // on to the tests that follow.
        old_backend = d3d::current_backend();
        d3d::set_backend(d3d::Backend::null);
        device_object.init();
        texture_manager.init();
        resource_set_list.select(resource_set_list.find("STD"));
        model_species_res.init();
        resource_set_list.close_set();
        // Looks up the catalogue row for a subspecies, a sex and an age; 0 means that there is
        // none, which the tests rule out before using a row.
        zebra = model_species_res.find_model(species_res.find_subspecies("ZEBRA"), 'M', 'A');
        dolphin = model_species_res.find_model(species_res.find_subspecies("DOLPHIN"), 'M', 'A');
        game.help_create_groups(1000, 1000);
        park = game.help_create_zoo("", 16, 16, false, nullptr);
    }
    // The world is cleared here already, before the animal model table that its animals refer to
    // by row; the base clears it once more. Textures are released before the device they were made
    // on.
    void TearDown() override {
        game.clear_world();
        model_species_res.deinit();
        GameFlow::TearDown();
        bone_name_res.deinit(); // named by the models loaded
        texture_manager.deinit();
        device_object.deinit();
        d3d::set_backend(old_backend);
        d3d::reset_null_device_knobs();
    }
    // Goes from the catalogue row to the model it names. Several rows can lead to the same
    // ModelInfo, so a change seen through one row is seen through the others.
    ModelInfo& model_of(uint16_t row) { return *model_res.get(model_species_res.get(row)->model); }
    // Puts a living animal into both places that count: the unit array, which gives the id (0 when
    // it takes none), and the park's animal list, which stores 16-bit ids. A failed check leaves
    // only this helper, and the calling test goes on.
    void add_animal(uint16_t row) {
        auto* animal = new FixtureUnit(UnitClass::animal);
        AnimalState state;
        state.model = row;
        animal->state = state;
        const int16_t id = unit_array.add(animal);
        ASSERT_NE(id, 0);
        const uint16_t list_id = static_cast<uint16_t>(id);
        park->list(list_animals).add(&list_id);
    }

    uint16_t zebra = 0, dolphin = 0;
    Zoo* park = nullptr;
    d3d::Backend old_backend = d3d::Backend::null;
};

TEST_F(ModelSync, TheModelsOfAnimalsInTheParksStayAndTheOthersGo) {
    ASSERT_NE(zebra, 0);
    ASSERT_NE(dolphin, 0);
    ASSERT_NE(park, nullptr);
    // Loaded on purpose, so that the null pointer expected at the end means a release. The zebra
    // is not loaded first, so its model must come from sync_models.
    model_of(dolphin).get_model();
    add_animal(zebra);
    game.sync_models();
    EXPECT_NE(model_of(zebra).engine_model, nullptr);
    EXPECT_EQ(model_of(dolphin).engine_model, nullptr);
}

TEST_F(ModelSync, AModelSharedWithARowInUseIsNotReleased) {
    // The zebra's other rows (female, young) are unused, but their model is the adult male's.
    uint16_t female = model_species_res.find_model(species_res.find_subspecies("ZEBRA"), 'F', 'A');
    ASSERT_NE(female, 0);
    ASSERT_EQ(model_species_res.get(female)->model, model_species_res.get(zebra)->model);
    // Only the female row is in use. Releasing row by row would take the shared model away again
    // on reaching the male row, which no animal uses.
    add_animal(female);
    game.sync_models();
    EXPECT_NE(model_of(zebra).engine_model, nullptr);

    // Without animals it goes.
    game.clear_world();
    game.create_world();
    game.sync_models();
    EXPECT_EQ(model_of(zebra).engine_model, nullptr);
}

// A scenario of two parks: the player's harbour (open) and the main menu's front (closed).
ScenarioInfo two_park_scenario(int history) {
    ScenarioInfo info;
    info.level = 7;
    info.start_year = 2005;
    info.start_month = 6;
    info.start_day = 1;
    info.start_hour = 9;
    info.start_minute = 30;
    // Counted in months from the start date, as the deadline tests below show: a limit of 2 from 1
    // January ends on 1 March.
    info.time_limit = 24;
    info.virtual_start_year = 2001;
    info.simulated_months = static_cast<int16_t>(history);
    info.player_cash = 80000;
    info.rival_cash = 40000;
    info.game_speed = 4;
    info.zoo_count = 2;
    std::strcpy(info.zoos[0].zoo_file, "HARBOUR.ZOO");
    std::strcpy(info.zoos[0].name, "Bay Zoo");
    info.zoos[0].admission_fee = 8;
    std::strcpy(info.zoos[1].zoo_file, "MAINMENU.ZOO");
    std::strcpy(info.zoos[1].name, "Front Zoo");
    info.zoos[1].admission_fee = 5;
    // The first park keeps the default status and starts open; this one is expected to start
    // closed.
    info.zoos[1].status = 1;
    return info;
}

// Level 7 (index 19) and level 1 (index 1) hold the scenario.
void set_scenario(ScenarioInfo info, int index) {
    // Replaces the demo scenarios with 21 blank rows, seven levels of three, and fills one. Rows
    // are numbered from 1, so row 19 lies at element 18.
    scenario_res.scenarios.clear();
    scenario_res.scenarios.resize(21);
    scenario_res.scenarios[static_cast<size_t>(index - 1)] = std::move(info);
}

class ScenarioStart : public GameFlow, public ::testing::WithParamInterface<int> {};

TEST_P(ScenarioStart, SetsTheDateClockGroupsAndParksWithTheHistoryRewound) {
    const int history = GetParam();
    set_scenario(two_park_scenario(history), 19);
    game.scenario_level = 7;
    game.scenario_variant = 1;
    ASSERT_TRUE(game.start_scenario_game(19));

    // The clock is back at the scenario's start even though it has run through the past months to
    // get there.
    EXPECT_EQ(game_clock.year, 2005u);
    EXPECT_EQ(game_clock.month, 6u);
    EXPECT_EQ(game_clock.day_of_month, 1u);
    EXPECT_EQ(game_clock.base_year, 2001u);
    // Half past nine in minutes since midnight: 9 x 60 + 30 = 570.
    EXPECT_FLOAT_EQ(game_clock.minutes, 570.0f);
    EXPECT_EQ(game.time_limit, 24u);
    EXPECT_EQ(static_cast<int32_t>(game_clock.start_day), calendar.day_number(2005, 6, 1));
    // With a history of 3 this is 1 March 2005; with 0 it is the start day itself.
    EXPECT_EQ(static_cast<int32_t>(game_clock.history_day),
              calendar.add_months(calendar.day_number(2005, 6, 1), -history));

    ASSERT_EQ(zoo_list.count(), 2);
    const Zoo* harbour = zoo_list.zoo(1);
    const Zoo* front = zoo_list.zoo(2);
    EXPECT_STREQ(firm_of(*harbour)->name, "Bay Zoo");
    EXPECT_STREQ(firm_of(*front)->name, "Front Zoo");
    EXPECT_FLOAT_EQ(firm_of(*harbour)->fee, 8.0f);
    EXPECT_FLOAT_EQ(firm_of(*front)->fee, 5.0f);
    EXPECT_NE(harbour->open_flag, 0);
    EXPECT_EQ(front->open_flag, 0);

    EXPECT_FLOAT_EQ(group_array.get(1)->cash(), 80000.0f);
    EXPECT_FLOAT_EQ(group_array.get(2)->cash(), 40000.0f);
    EXPECT_EQ(game_app.speed, 4.0f);
    EXPECT_EQ(game.autosave_requested, 1);
    EXPECT_TRUE(screens.tutorials.empty()) << "the career starts no tutorial";
}

// 0 has no past at all, 1 has a single month that is both first and last, and 3 has a month in
// between.
INSTANTIATE_TEST_SUITE_P(HistoryMonths, ScenarioStart, ::testing::Values(0, 1, 3),
                         [](const ::testing::TestParamInfo<int>& p) {
                             std::string name = "H";
                             name += std::to_string(p.param);
                             return name;
                         });

TEST_F(GameFlow, ATutorialLevelStartsItsTutorial) {
    ScenarioInfo info = two_park_scenario(0);
    info.level = 1;
    set_scenario(std::move(info), 1);
    game.scenario_level = 1;
    ASSERT_TRUE(game.start_scenario_game(1));
    // The number handed over is the level's own; the row happens to be 1 as well, and the demo
    // tutorial below tells them apart with level 4 in row 11.
    EXPECT_EQ(screens.tutorials, std::vector<int>{1});
}

TEST_F(GameFlow, AScenarioWhoseMapsAreMissingGivesNoGame) {
    ScenarioInfo info = two_park_scenario(0);
    std::strcpy(info.zoos[0].zoo_file, "NOWHERE.ZOO");
    std::strcpy(info.zoos[1].zoo_file, "GONE.ZOO");
    set_scenario(std::move(info), 19);
    // Checks the bare start: false and no park. What start_game does with that answer is tested
    // further down.
    EXPECT_FALSE(game.start_scenario_game(19));
    EXPECT_EQ(zoo_list.count(), 0);
}

TEST_F(GameFlow, TheDemoScenarioStartsWithItsPastAndClosesItsFirstMonth) {
    const ScenarioInfo* demo = scenario_res.get_scenario(7, 1);
    ASSERT_NE(demo, nullptr);
    // The loop over the past below has its three months written out, so the demo data has to agree
    // with it.
    ASSERT_EQ(demo->simulated_months, 3);
    game.scenario_level = 7;
    game.scenario_variant = 1;
    ASSERT_TRUE(game.start_scenario_game(19));
    ASSERT_EQ(zoo_list.count(), 1);
    const Firm& firm = *firm_of(*zoo_list.zoo(1));
    EXPECT_STREQ(firm.name, demo->zoos[0].name);
    EXPECT_FLOAT_EQ(firm.fee, demo->zoos[0].admission_fee);
    EXPECT_EQ(static_cast<int32_t>(game_clock.year), demo->start_year);
    EXPECT_EQ(static_cast<int32_t>(game_clock.month), demo->start_month);
    const Group& player = *group_array.get(1);
    // Three months of income stand in the books, yet the player begins with exactly the scenario's
    // cash.
    EXPECT_FLOAT_EQ(player.cash(), demo->player_cash);
    // The three past months had visitors, the last within the last month's bounds.
    const ScenarioZoo& block = demo->zoos[0];
    // Books are indexed backwards from the running month: 0 is the current one, -1 the last closed
    // one, -3 the oldest of this past.
    for (int n = -3; n <= -1; ++n) EXPECT_GT(firm.admitted.at(n), 0) << n;
    EXPECT_GE(firm.admitted.at(-1), block.visitors_end[0]);
    EXPECT_LE(firm.admitted.at(-1), block.visitors_end[1]);

    // Closing the month shifts the index by one. From here on -1 is the month just closed, and the
    // last month of the past has moved to -2. The silent roll-over is enough, since only the books
    // are looked at.
    game_clock.next_month(true);
    EXPECT_EQ(static_cast<int32_t>(game_clock.month), demo->start_month + 1);
    EXPECT_FLOAT_EQ(player.cash(), demo->player_cash) << "a month without visitors or staff costs nothing";
    EXPECT_FLOAT_EQ(firm.income(-1), 0.0f) << "no visitor came in a month that did not run";
    EXPECT_GT(firm.income(-2), 0.0f) << "the past stays in the books";
    EXPECT_TRUE(screens.tutorials.empty()) << "the career starts no tutorial";
}

TEST_F(GameFlow, ADemoTutorialStartsItsOwnTutorialWithoutAPast) {
    game.scenario_level = 4;
    game.scenario_variant = 2;
    // Row 11 is level 4, variant 2: 3 x 3 + 2.
    ASSERT_TRUE(game.start_scenario_game(11));
    EXPECT_EQ(screens.tutorials, std::vector<int>{4});
    EXPECT_EQ(static_cast<int32_t>(game_clock.history_day), static_cast<int32_t>(game_clock.day));
    EXPECT_EQ(firm_of(*zoo_list.zoo(1))->admitted_total, 0u);
}

TEST_F(GameFlow, AScenarioWithoutAnyParkEndsInAMessageAndTheMainMenu) {
    ScenarioInfo info = two_park_scenario(0);
    std::strcpy(info.zoos[0].zoo_file, "NOWHERE.ZOO");
    // Leaves just the block whose map does not exist, so that the second park cannot save the
    // start.
    info.zoo_count = 1;
    set_scenario(std::move(info), 19);
    ScriptedDialogs dialogs;
    GameRequest request;
    // Mode 1 asks for a scenario, named here by level and variant and not by its row.
    request.mode = 1;
    request.level = 7;
    request.variant = 1;
    // The answer is false although a park stands afterwards, so callers must go by the result and
    // not by the number of parks.
    EXPECT_FALSE(game.start_game(request));
    EXPECT_EQ(dialogs.shown_count(), 1u);
    EXPECT_EQ(screens.main_menus, 1);
    ASSERT_EQ(zoo_list.count(), 1) << "the menu's park, not a game without one";
    EXPECT_STREQ(zoo_list.zoo(1)->name, "MAINMENU");
}

// A past of the scenario's months for the player's harbour (visitor bounds given) and a rival's front of
// the same scenario, drawn from the clock rewound by those months.
class History : public GameFlow {
protected:
    // Does by hand the steps that lead up to the past, so that a test can look at the books before
    // anything else happens. The months must stay below 6: the start month is reduced by plain
    // subtraction, without stepping into the year before. A failed check inside leaves only this
    // helper.
    void start(int months) {
        ScenarioInfo info = two_park_scenario(months);
        for (ScenarioZoo& block : info.zoos) {
            block.visitors_begin[0] = 100;
            block.visitors_begin[1] = 120;
            block.visitors_end[0] = 200;
            block.visitors_end[1] = 240;
        }
        set_scenario(std::move(info), 19);
        game.scenario_level = 7;
        // init comes first to fix the start day at 1 June; set_date then moves the current date
        // back, to March for 3 months, and the past rolls it forward again.
        game_clock.init(2005, 6, 1);
        game_clock.set_date(2005, 6 - months, 1);
        game.help_create_groups(1000, 1000);
        harbour = add_map_zoo(zoo_file_array.find("HARBOUR"), 1, 96, 96, false);
        front = add_map_zoo(zoo_file_array.find("MAINMENU"), 2, 256, 256, false);
        ASSERT_NE(harbour, nullptr);
        ASSERT_NE(front, nullptr);
        // A round fee makes the expected income easy to follow: 220 visitors bring 2200 before
        // fares.
        firm_of(*harbour)->fee = 10;
        firm_of(*front)->fee = 10;
        // Taken right before the past is drawn, because building the parks may use the generator
        // too.
        seed_before = misc.get_seed();
        game.sim_history(19);
    }
    // Everything the past booked for a firm, oldest month first.
    static std::vector<float> books(const Firm& firm) {
        // Each month gives 13 numbers: income, visitors and 11 ratings. The six months reach
        // beyond a past of three on both sides, so a booking in a wrong month changes the result
        // as well.
        std::vector<float> out;
        for (int n = -5; n <= 0; ++n) {
            out.push_back(firm.income(n));
            out.push_back(static_cast<float>(firm.admitted.at(n)));
            for (int r = 0; r < 11; ++r) out.push_back(firm.ratings[r].at(n));
        }
        return out;
    }

    Zoo* harbour = nullptr;
    Zoo* front = nullptr;
    uint32_t seed_before = 0;
};

TEST_F(History, TheSameLevelBooksTheSamePastAndTheGeneratorGoesOn) {
    misc.set_seed(4242);
    start(3);
    // The caller's generator must stand where it stood, so drawing a past does not disturb the
    // random numbers that follow it.
    EXPECT_EQ(misc.get_seed(), seed_before);
    EXPECT_EQ(game_clock.month, 6u) << "the roll-overs bring the clock back to the start";
    const std::vector<float> first = books(*firm_of(*harbour));
    EXPECT_GT(firm_of(*harbour)->admitted_total, 0u);
    EXPECT_EQ(firm_of(*front)->admitted_total, 0u) << "a rival's park gets no visitors";
    EXPECT_FLOAT_EQ(firm_of(*front)->income(-1), 0.0f);

    game.clear_world();
    game.create_world();
    // A different seed from the first run. The books can only agree if the past does not depend on
    // the state of the caller's generator.
    misc.set_seed(1);
    start(3);
    EXPECT_EQ(books(*firm_of(*harbour)), first);
}

TEST_F(History, VisitorsMoveFromTheFirstMonthsBoundsToTheLast) {
    start(3);
    const Firm& firm = *firm_of(*harbour);
    // The oldest month keeps to visitors_begin and the latest to visitors_end; the month between
    // is not pinned down here.
    EXPECT_GE(firm.admitted.at(-3), 100);
    EXPECT_LE(firm.admitted.at(-3), 120);
    EXPECT_GE(firm.admitted.at(-1), 200);
    EXPECT_LE(firm.admitted.at(-1), 240);
    // Fares are booked beside the entrance fees: 220 visitors at 10 give 2200, and the month's
    // boat and train fares come on top.
    EXPECT_FLOAT_EQ(firm.income(-1), 10.0f * static_cast<float>(firm.admitted.at(-1)) + firm.boat_fares.at(-1) +
                                         firm.train_fares.at(-1));
}

TEST_F(History, AOneMonthPastHasOnlyItsFirstMonthAndNoRatingNoise) {
    start(1);
    const Firm& firm = *firm_of(*harbour);
    // A single month is first and last at once, and the first month's bounds of 100 to 120 win
    // over 200 to 240. The ratings must be exactly 0, so even a small amount of noise would show.
    EXPECT_GE(firm.admitted.at(-1), 100);
    EXPECT_LE(firm.admitted.at(-1), 120);
    for (int r = 0; r < 11; ++r) EXPECT_EQ(firm.ratings[r].at(-1), 0.0f) << r;
}

// Every shop offers one line of each category (the line's goods id is its category); the sales are noted
// with the month they fell in.
class HistoryShops : public VisitorGameSide {
public:
    // Each shop gets the same three lines, all on sale. As goods id and category are equal, a
    // recorded sale tells which category was served.
    std::vector<ShopGoodsLine> shop_goods(const Item&) override {
        std::vector<ShopGoodsLine> lines;
        for (int c = 1; c <= 3; ++c) {
            ShopGoodsLine line;
            line.goods = static_cast<uint16_t>(c);
            line.category = c;
            line.on_sale = true;
            line.research_factor = 100;
            lines.push_back(line);
        }
        return lines;
    }
    // The month is read from the clock during the sale, which shows that the clock really moves
    // through the past. Returning 0 keeps shop income out of the books.
    float sell_goods(uint16_t goods) override {
        sales.push_back({static_cast<int>(game_clock.month), goods});
        return 0.0f;
    }
    std::vector<std::pair<int, int>> sales; // month, goods
};

class HistoryWorker : public UWorker {
public:
    HistoryWorker() : UWorker(UnitClass::groundskeeper) {}
    // A fixed answer, so that the worker's skill does not vary between runs.
    float get_skill() const override { return 50.0f; }
};

TEST_F(History, ShopsSellARoundForEveryServedVisitorAndTheStaffArePaidAWholeMonth) {
    // The park finds its staff through the people's answers; the salary is paid through the economy's.
    struct Services {
        // A local object undoes both installations in reverse order even when a failed check
        // leaves the test early.
        Services() { install_economy(), install_people(); }
        ~Services() { uninstall_people(), uninstall_economy(); }
    } services;
    HistoryShops shops;
    Installed<VisitorGameSide> shops_scope{shops};
    const int months = 3;
    ScenarioInfo info = two_park_scenario(months);
    for (ScenarioZoo& block : info.zoos) {
        // All bounds are equal, so every month has exactly 50 visitors and the limits on the
        // served ones can be worked out.
        block.visitors_begin[0] = block.visitors_begin[1] = 50;
        block.visitors_end[0] = block.visitors_end[1] = 50;
    }
    set_scenario(std::move(info), 19);
    game.scenario_level = 7;
    game_clock.init(2005, 6, 1);
    game_clock.set_date(2005, 6 - months, 1);
    game.help_create_groups(100000, 1000);
    harbour = add_map_zoo(zoo_file_array.find("HARBOUR"), 1, 96, 96, false);
    ASSERT_NE(harbour, nullptr);
    const int32_t shop_count = harbour->list(list_shops).count;
    ASSERT_GT(shop_count, 0);
    auto* worker = new HistoryWorker();
    // start() cannot be used here: the worker has to be in the park after it is built and before
    // its past is drawn. He enters the unit array first, is then initialised and is registered
    // with the park last.
    unit_array.add(worker);
    worker->init(harbour->zoo_id, 10, 10, human_groundskeeper, 'M', nullptr);
    zoo_register_unit(*harbour, *worker);
    // Set after init, so that the test's own figure is the one paid.
    worker->salary = 300.0f;
    game.sim_history(19);

    const Firm& firm = *firm_of(*harbour);
    for (int n = -months; n <= -1; ++n)
        EXPECT_FLOAT_EQ(firm.categories[UStaff::expense_salary].at(n), 300.0f) << "month " << n;
    // Per month: whole rounds of food, drink and gifts, as many per shop as visitors were served.
    for (int m = 0; m < months; ++m) {
        // Picks out one month's sales in the order they were made; for m = 0 that is month 6 - 3 +
        // 0 = 3, March.
        std::vector<int> goods;
        for (const auto& [month, g] : shops.sales)
            if (month == 6 - months + m) goods.push_back(g);
        // One served visitor means three sales in every shop. With 2 shops, 60 sales stand for 10
        // visitors, and a remainder would mean a round broken off.
        ASSERT_EQ(goods.size() % (3 * static_cast<size_t>(shop_count)), 0u) << m;
        // The goods must repeat as 1, 2, 3 from the first sale on, so rounds are not mixed with
        // one another.
        for (size_t k = 0; k < goods.size(); ++k) EXPECT_EQ(goods[k], static_cast<int>(k % 3) + 1);
        const int served = static_cast<int>(goods.size()) / (3 * shop_count);
        EXPECT_GE(served, 50 / 5) << m;
        // Between a fifth and four fifths of the 50 visitors are served, 10 to 40. The
        // multiplication has to come first, as 4 / 5 alone is 0 in whole numbers.
        EXPECT_LE(served, 50 * 4 / 5) << m;
    }
}

TEST_F(History, RatingsOfThePastAreRoughenedWithinBoundsAndTheGroupHoldsTheirMean) {
    start(3);
    const Firm& firm = *firm_of(*harbour);
    const Group& group = *group_array.get(1);
    // The first two of the three months; the last stays as its close recorded it.
    for (int n : {-3, -2}) {
        EXPECT_GT(firm.ratings[rating_profit].at(n), 0.0f) << "a profitable month rates above 0";
        for (int r = 0; r < 11; ++r) {
            EXPECT_GE(firm.ratings[r].at(n), 0.0f);
            EXPECT_LE(firm.ratings[r].at(n), 100.0f);
            // The rival's front belongs to group 2, so group 1 averages over the harbour alone and
            // has to match it exactly, noise included.
            EXPECT_FLOAT_EQ(group.ratings[r].at(n), firm.ratings[r].at(n)) << "one firm: the mean is its own";
        }
    }
}

} // namespace

// Goals and deadline need no park: a scenario level, a clock and a profile folder.
class ScenarioResult : public ::testing::Test {
protected:
    // Two months from 1 January 2005 put the deadline on 1 March 2005. Level and variant are
    // needed as well, because level 0 counts as a free game and is not judged.
    void SetUp() override {
        game.scenario_level = 8;
        game.scenario_variant = 2;
        game.time_limit = 2;
        game_clock.start_day = static_cast<uint32_t>(calendar.day_number(2005, 1, 1));
        set_day(2005, 1);
    }
    // Moves only the day number, which is what the deadline is compared with; the clock's month
    // and year fields stay as they were.
    static void set_day(int year, int month) {
        game_clock.day = static_cast<uint32_t>(calendar.day_number(year, month, 1));
    }

    TempGameDir dir;
    RecordedScreens screens;
    Installed<FlowScreens> installed{screens};
};

TEST_F(ScenarioResult, MetGoalsWinOnceAndRecordTheWin) {
    game.check_goals();
    EXPECT_EQ(game.scenario_result, 0) << "the fixture scenario is not in the table";
    game.all_goals_met = 1;
    game.check_goals();
    EXPECT_EQ(game.scenario_result, 1);
    EXPECT_NE(player_profile.find_scenario(8), 0);
    game.check_goals();
    // Far past the deadline, so the next call would turn the win into a loss if it did not stop at
    // an existing result.
    set_day(2006, 1);
    game.check_deadline();
    EXPECT_EQ(game.scenario_result, 1) << "neither test runs after a result";
    EXPECT_EQ(screens.panel_steps, std::vector<int>{3});
}

TEST_F(ScenarioResult, TheDeadlineDayItselfLoses) {
    // 1 January 2005 plus two months.
    EXPECT_EQ(game.deadline(), calendar.day_number(2005, 3, 1));
    set_day(2005, 2);
    game.check_deadline();
    EXPECT_EQ(game.scenario_result, 0);
    // The very day of the deadline: the comparison includes equality, while a month earlier
    // nothing happens.
    set_day(2005, 3);
    game.check_deadline();
    EXPECT_EQ(game.scenario_result, 255);
    EXPECT_NE(player_profile.find_scenario(8), 0);
    // Goals met after the loss come too late; 255 stands, and the panel is not opened a second
    // time.
    game.all_goals_met = 1;
    game.check_goals();
    EXPECT_EQ(game.scenario_result, 255);
    EXPECT_EQ(screens.panel_steps, std::vector<int>{3});
}

TEST_F(ScenarioResult, AFreeGameIsNeverLostAtAMonthsEnd) {
    game.scenario_level = 0;
    // 999999 months are more than 83,000 years, so this end date cannot be formed as a normal
    // calendar day. The level of 0 and a date as late as December 9999 must both give no loss.
    game.time_limit = 999999; // lies past the calendar's last year
    set_day(2005, 2);
    game.check_deadline();
    set_day(9999, 12);
    game.check_deadline();
    EXPECT_EQ(game.scenario_result, 0);
    EXPECT_TRUE(screens.panel_steps.empty());
}

TEST_F(ScenarioResult, AFreeGameHasNoGoals) {
    game.scenario_level = 0;
    // The flag alone would win a scenario, as the first test of this fixture shows; level 0 is
    // what holds it back.
    game.all_goals_met = 1;
    game.check_goals();
    EXPECT_EQ(game.scenario_result, 0);
    EXPECT_TRUE(screens.panel_steps.empty());
}

// A career start on profile 1 of a scratch folder: level 7 starts on 1 June 2005, level 8 on 1 January 2006;
// the profile last played level 7, has handed out animal serials up to 500 and stores one animal.
class CareerStart : public ::testing::Test {
protected:
    void SetUp() override {
        // 27 rows are nine levels of three, enough for levels 7 and 8. The rows must exist before
        // scenario_at is used, since it dereferences the lookup.
        scenario_res.scenarios.resize(27);
        scenario_at(7).start_year = 2005;
        scenario_at(7).start_month = 6;
        scenario_at(7).start_day = 1;
        scenario_at(8).start_year = 2006;
        scenario_at(8).start_month = 1;
        scenario_at(8).start_day = 1;
        player_profile_array.init(true);
        ASSERT_EQ(player_profile_array.create("Robin"), 1);
        player_profile_array.select(1);
        PlayerProfile& stored = *player_profile_array.current();
        stored.last_level = 7;
        stored.animal_serial = 500;
        AnimalRecord animal;
        animal.birth_day = static_cast<uint32_t>(calendar.day_number(2003, 2, 10));
        ASSERT_EQ(stored.animals.add_copy(animal), 1);
        game.scenario_level = 8;
        // Differs from the profile's last level 7 on purpose, so that the test can see which of
        // the two is taken.
        game.previous_level = 3;
    }
    void TearDown() override {
        scenario_res.scenarios.clear();
        player_profile_array.clear();
    }
    static ScenarioInfo& scenario_at(int level) { return *scenario_res.get_scenario(level, 1); }

    TempGameDir dir;
};

TEST_F(CareerStart, TheSelectedProfileCarriesItsAnimalsAndSerialsIntoTheNextLevel) {
    game.take_career_profile(false);
    EXPECT_EQ(game.previous_level, 7) << "the profile's last level wins";
    ASSERT_EQ(player_profile.animals.count(), 1);
    // From 1 June 2005 to 1 January 2006 is 214 days, so the birthday moves from 10 February to 12
    // September 2003. The animal is then as old at the new start as it was at the old one.
    const int32_t moved = calendar.day_number(2006, 1, 1) - calendar.day_number(2005, 6, 1);
    EXPECT_EQ(static_cast<int32_t>(player_profile.animals.get(1)->birth_day), calendar.day_number(2003, 2, 10) + moved);
    ASSERT_EQ(player_profile_backup.animals.count(), 1);
    EXPECT_EQ(static_cast<int32_t>(player_profile_backup.animals.get(1)->birth_day), calendar.day_number(2003, 2, 10))
        << "the start-of-scenario copy keeps the stored days";
    // The counter goes on from the profile's value, so serials already handed out are not given to
    // new animals.
    EXPECT_EQ(unit_array.serial, 500u);
    EXPECT_EQ(player_profile.animal_serial, 500u);
    EXPECT_EQ(player_profile_backup.animal_serial, 500u);
    EXPECT_EQ(game.first_attempt, 1);
}

TEST_F(CareerStart, ARestartTakesTheStartOfScenarioCopy) {
    game.take_career_profile(false);
    // Spoils the working profile as a played scenario would: other cash and no animals. Each of
    // these must come back from the copy.
    player_profile.cash = 12345;
    player_profile.animals.clear();
    // After a failed try the last level is 8 itself. Measured from there, the birthday would move
    // by 0 days, so the restart has to measure from the level kept in the copy.
    game.previous_level = 8;
    game.take_career_profile(true);
    EXPECT_FLOAT_EQ(player_profile.cash, player_profile_backup.cash);
    ASSERT_EQ(player_profile.animals.count(), 1);
    const int32_t moved = calendar.day_number(2006, 1, 1) - calendar.day_number(2005, 6, 1);
    EXPECT_EQ(static_cast<int32_t>(player_profile.animals.get(1)->birth_day), calendar.day_number(2003, 2, 10) + moved)
        << "moved once from the copy's level, as at the first start";
}

struct AttemptCase {
    const char* name;
    int entry_status; // -1: no entry for the level
    uint8_t first;
};

class FirstAttempt : public ::testing::TestWithParam<AttemptCase> {};

TEST_P(FirstAttempt, OnlyAWonLevelIsPlayedAgain) {
    PlayerProfile profile;
    // A won entry for another level, which must not count for level 8 whatever the case adds after
    // it.
    profile.progress.push_back({9, 2, 0.0f});
    if (GetParam().entry_status >= 0)
        profile.progress.push_back({8, static_cast<uint8_t>(GetParam().entry_status), 0.0f});
    EXPECT_EQ(Game::is_first_attempt(&profile, 8), GetParam().first);
}

// A level that was tried and not won still counts as a first attempt; status 1 and 2 both end
// that.
INSTANTIATE_TEST_SUITE_P(Progress, FirstAttempt,
                         ::testing::Values(AttemptCase{"NoEntry", -1, 1}, AttemptCase{"Tried", 0, 1},
                                           AttemptCase{"Won", 1, 0}, AttemptCase{"WonEveryGoal", 2, 0}),
                         [](const ::testing::TestParamInfo<AttemptCase>& p) { return p.param.name; });

struct StarsCase {
    const char* name;
    float rating;
    float stars;
    uint8_t half;
};

class RatingStars : public ::testing::TestWithParam<StarsCase> {};

TEST_P(RatingStars, HalfStepsOfTheTenths) {
    // Neither 0 nor 1, so the check below proves that the function writes the flag in each case,
    // also when there is no half star.
    uint8_t half = 9;
    EXPECT_FLOAT_EQ(rating_stars(GetParam().rating, half), GetParam().stars);
    EXPECT_EQ(half, GetParam().half);
}

// Only whole tenths count, and each is worth half a star: 75 gives 7 tenths, 3.5 stars and a half;
// 9 gives none; 100 gives ten tenths, which is 5 full stars.
INSTANTIATE_TEST_SUITE_P(Ratings, RatingStars,
                         ::testing::Values(StarsCase{"Nine", 9, 0, 0}, StarsCase{"SeventyFive", 75, 3.5f, 1},
                                           StarsCase{"Hundred", 100, 5, 0}),
                         [](const ::testing::TestParamInfo<StarsCase>& p) { return p.param.name; });

} // namespace test
