// ITEM.RES sections read into an item record, and interaction points turned to the item's orientation.
#include "data/park/item_res.h"

#include "data/media/model_res.h"
#include "engine/text/text_reader.h"
#include "tests/support/data/data_fixtures.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// An item 3 wide and 2 deep read from one script section.
class Scripted {
public:
    // Width, height and index are set before the read, so a section that leaves out WIDTH or
    // HEIGHT keeps 3 by 2, and the index is there when a key depends on it. The reader works on
    // the local string's bytes, so it is closed before that string goes away.
    explicit Scripted(const std::string& text, const char* entry = "TEST_ITEM", uint16_t index = 1) {
        info.index = index;
        info.width = 3;
        info.height = 2;
        std::string bytes = test::crlf(text);
        TextReader reader;
        reader.open_buffer(bytes.data(), static_cast<uint32_t>(bytes.size()));
        info.read_script(reader, entry);
        reader.close();
    }
    // Releases what the script made the record own. Copying is deleted because two copies would
    // free the same pointers.
    ~Scripted() { info.clear(); }
    Scripted(const Scripted&) = delete;
    Scripted& operator=(const Scripted&) = delete;

    // Value-initialised, so a key the section never reaches leaves a known value behind; the
    // checks for 0.0f and nullptr depend on that.
    ItemInfo info{};
};

// Space, tab, comma and colon all separate a key from its value, also several in a row, and a key
// may be written in lower case.
TEST(ItemScript, ValuesFollowTheirKeyAfterAnySeparator) {
    Scripted s("WIDTH 4\nHEIGHT\t5\nPRICE,12.5\nEXP:3\nslopelimit   :  2.5\n");
    EXPECT_EQ(s.info.width, 4);
    EXPECT_EQ(s.info.height, 5);
    EXPECT_FLOAT_EQ(s.info.price, 12.5f);
    EXPECT_FLOAT_EQ(s.info.experience, 3.0f);
    EXPECT_FLOAT_EQ(s.info.slope_limit, 2.5f);
}

// The equals sign stops the whole read and not just its own line: PRICE stays 0, and so does EXP
// on the line after it.
TEST(ItemScript, AnEqualsSignEndsTheSection) {
    Scripted s("WIDTH 4\nPRICE = 9\nEXP 3\n");
    EXPECT_EQ(s.info.width, 4);
    EXPECT_EQ(s.info.price, 0.0f);
    EXPECT_EQ(s.info.experience, 0.0f);
}

// Unknown words are passed over one token at a time, so a key need not start its line: WIDTH 6
// after BOGUS 17 and DECORATE 2 after VERSION 3 still count.
TEST(ItemScript, CommentsAndUnknownTokensAreSkipped) {
    Scripted s("// PRICE 5\n#WIDTH 9\nBOGUS 17 WIDTH 6\nHEIGHT 7 // EXP 4\nVERSION 3 DECORATE 2\n");
    EXPECT_EQ(s.info.price, 0.0f);
    EXPECT_EQ(s.info.width, 6);
    EXPECT_EQ(s.info.height, 7);
    EXPECT_EQ(s.info.experience, 0.0f);
    EXPECT_EQ(s.info.decoration, 2);
}

// The folder and the extension are dropped from the entry, and the rest is cut to 32 characters:
// the 26 letters and the first six digits.
TEST(ItemScript, NameComesFromTheEntry) {
    {
        Scripted s("", "MODELS\\FOOD_STAND.RES");
        EXPECT_STREQ(s.info.name, "FOOD_STAND");
    }
    Scripted s("", "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789");
    EXPECT_STREQ(s.info.name, "ABCDEFGHIJKLMNOPQRSTUVWXYZ012345");
}

// Text values run to the end of the line, separators included, and a repeated key replaces the
// earlier value. Byte 0x82, an e acute in the DOS code page, is stored as the Windows 0xE9. Each
// field has its own limit: 64 characters for the display name, 20 for the flock script, 6 for the
// interface name. The second item is needed because the long DISPNAME overwrites the first one.
TEST(ItemScript, TextValues) {
    std::string long_name(80, 'n');
    Scripted s("DispName Caf\x82 de la Gare\nDESC First\nDESC A \x82t\x82 place, to: rest\nDISPNAME " + long_name +
               "\nFLOCKSCR GULLS_OVER_THE_HARBOUR_AT_DAWN\nINTERFACENAME SNACKBAR\n");
    EXPECT_EQ(std::string(s.info.display_name), std::string(64, 'n'));
    ASSERT_NE(s.info.description, nullptr);
    EXPECT_STREQ(s.info.description, "A \xE9t\xE9 place, to: rest");
    EXPECT_STREQ(s.info.flock_script, "GULLS_OVER_THE_HARBO");
    EXPECT_STREQ(s.info.interface_name, "SNACKB");
    Scripted t("DISPNAME Caf\x82 de la Gare\n");
    EXPECT_STREQ(t.info.display_name, "Caf\xE9 de la Gare");
}

// A yes/no key is switched off by n, No or no; Yes, Y and even an unrelated word switch it on.
// RAISED fills two fields, a marker of 1 and the height.
TEST(ItemScript, NumbersAndFlags) {
    Scripted s("MINZ -20.5\nMAXZ 100\nDECORATE 300\nAIR_RESISTANCE 7\nWATER_RESISTANCE 8\nPHYSICAL_RESISTANCE 9\n"
               "RESEARCH_SPEED 0.5\nRESEARCH_MIN$ 100\nRESEARCH_MAX$ 900\nMAXDISTANCE 20\nMAX_LIVE_INSIDE_COUNT 258\n"
               "LAMP_LIGHT_POS 1 2.5 -3\nPLAYERADD n\nPLAYERADJUST Yes\nINTERFACESHOW No\nPLAYERDELETE whatever\n"
               "ADDINWATER Y\nONLYINWATER no\nPARTICLE_EFFECT smoke_puff 30 60.5\nRAISED 64.5\n");
    EXPECT_FLOAT_EQ(s.info.min_ground_height, -20.5f);
    EXPECT_EQ(s.info.raised, 1);
    EXPECT_FLOAT_EQ(s.info.raised_height, 64.5f);
    EXPECT_FLOAT_EQ(s.info.max_ground_height, 100.0f);
    // Only the low eight bits are kept: 300 - 256 = 44.
    EXPECT_EQ(s.info.decoration, 300 & 255);
    EXPECT_EQ(s.info.air_resistance, 7);
    EXPECT_EQ(s.info.water_resistance, 8);
    EXPECT_EQ(s.info.physical_resistance, 9);
    EXPECT_FLOAT_EQ(s.info.research_speed, 0.5f);
    EXPECT_FLOAT_EQ(s.info.research_min_cost, 100.0f);
    EXPECT_FLOAT_EQ(s.info.research_max_cost, 900.0f);
    EXPECT_EQ(s.info.max_distance, 20);
    // Cut to a byte in the same way: 258 - 256 = 2.
    EXPECT_EQ(s.info.max_inside_count, 2);
    EXPECT_FLOAT_EQ(s.info.lamp_light_pos[1], 2.5f);
    EXPECT_FLOAT_EQ(s.info.lamp_light_pos[2], -3.0f);
    // Compared as a whole, so this also proves that PLAYERADD n and INTERFACESHOW No left no bit
    // behind.
    EXPECT_EQ(s.info.flags, item_player_adjust | item_player_delete);
    EXPECT_EQ(s.info.more_flags, item_add_in_water);
    EXPECT_STREQ(s.info.particle_effect, "SMOKE_PUFF");
    EXPECT_FLOAT_EQ(s.info.particle_on_time, 30.0f);
    EXPECT_FLOAT_EQ(s.info.particle_off_time, 60.5f);
}

// Height keeps its preset 2, so nothing in these values was taken for a HEIGHT. The picture path
// yields no map, and the last line relies on that: with a map in place, going from width 3 to 5
// would end the process.
TEST(ItemScript, IgnoredKeysConsumeTheirValues) {
    Scripted s("PHYSICALPATH C 1 0 0 0 1 1 1 2\nPHYSICALPATH S 1 0 0 0 1 1 1\nPHYSICALPATH X 77\nPATH 1 2 3\n"
               "ACTION WALK 1 2 0.5 0.5\nEXIT_NODE 4\nLOCFLAGMAP ..\\..\\WIDTH 9\nWIDTH 5\n");
    EXPECT_EQ(s.info.width, 5);
    EXPECT_EQ(s.info.height, 2);
    EXPECT_EQ(s.info.location_flags, nullptr);
}

// Model numbers count from 1 through the records, animated ones first: DOOR_A is 1, BENCH 2,
// FOOD_STAND 3, and 0 means none. MODELTYPE looks up the item's own name within the one kind it
// gives, while WALKABLEMODEL names its model and ignores case.
TEST(ItemScript, ModelNames) {
    // The model table is global, so the test fills it by hand and empties it at the end. The two
    // counts below must add up to the three records and follow their order.
    model_res.init_records(3);
    std::strcpy(model_res.records[0].name, "DOOR_A");
    std::strcpy(model_res.records[1].name, "BENCH");
    std::strcpy(model_res.records[2].name, "FOOD_STAND");
    model_res.animated_count = 1;
    model_res.static_count = 2;
    {
        // The inner block destroys these items before the model table is taken down.
        Scripted s("MODELTYPE SMO\nWALKABLEMODEL bench\n", "FOOD_STAND");
        EXPECT_EQ(s.info.model, 3);
        EXPECT_EQ(s.info.walkable_model, 2);
        Scripted a("MODELTYPE AMO\n", "FOOD_STAND"); // not an animated model
        EXPECT_EQ(a.info.model, 0);
        Scripted d("MODELTYPE AMO\n", "DOOR_A");
        EXPECT_EQ(d.info.model, 1);
        Scripted other("MODELTYPE smo\n", "FOOD_STAND"); // not a model-type word
        EXPECT_EQ(other.info.model, 0);
    }
    model_res.deinit();
}

// GROUP, in either case, opens a new group, and a line without it adds to the latest one, which
// gives groups of 3 and 1. Directions count clockwise in eighths from N = 0, so SE is 3, W is 6
// and NW is 7. The closing WIDTH shows that the optional overlap word does not throw the reader
// off.
TEST(ItemScript, InteractionGroups) {
    Scripted s("INTERACT GROUP USE_A 0 2 1 N\nINTERACT USE_B 1 2 2 SE (FREE_FOR_OVERLAP)\nINTERACT USE_C -1 0 1 W\n"
               "INTERACT group USE_D 3 1 1 NW (FREE_FOR_OVERLAP)\nWIDTH 4\n");
    ASSERT_EQ(s.info.group_count, 2);
    ASSERT_EQ(s.info.groups[0].count, 3);
    ASSERT_EQ(s.info.groups[1].count, 1);
    const InteractPoint& b = s.info.groups[0].points[1];
    EXPECT_STREQ(b.name, "USE_B");
    EXPECT_EQ(b.x, 1);
    EXPECT_EQ(b.z, 2);
    EXPECT_EQ(b.size, 2);
    EXPECT_EQ(b.direction, 3);
    EXPECT_EQ(b.free_for_overlap, 1);
    EXPECT_EQ(s.info.groups[0].points[0].free_for_overlap, 0);
    EXPECT_EQ(s.info.groups[0].points[2].x, -1);
    EXPECT_EQ(s.info.groups[0].points[2].direction, 6);
    EXPECT_STREQ(s.info.groups[1].points[0].name, "USE_D");
    EXPECT_EQ(s.info.groups[1].points[0].direction, 7);
    EXPECT_EQ(s.info.width, 4);
}

// One orientation, in eighths of a turn, with the position and direction expected for it.
struct TurnCase {
    int orientation;
    int x, z, direction;
};

class InteractTurn : public ::testing::TestWithParam<TurnCase> {};

// Group and point are numbered from 1, and the item stands at (10, 20). The direction becomes the
// point's own plus the orientation, while name and size pass through unchanged.
TEST_P(InteractTurn, PointOfSizeOneAtOneZero) {
    Scripted s("INTERACT GROUP USE 1 0 1 NE\n");
    const TurnCase& c = GetParam();
    InteractPoint p{};
    ASSERT_TRUE(s.info.get_interact_point(&p, 1, 1, 10, 20, c.orientation));
    EXPECT_EQ(p.x, c.x);
    EXPECT_EQ(p.z, c.z);
    EXPECT_EQ(p.direction, c.direction);
    EXPECT_STREQ(p.name, "USE");
    EXPECT_EQ(p.size, 1);
}

// For the point (1, 0), orientation 2 gives x = 10 + 2 - 0 - 1 = 11 and z = 20 + 1 = 21;
// orientation 6 gives x = 10 + 0 and z = 20 + 3 - 1 - 1 = 21. The odd orientation 3 turns only the
// direction, 1 + 3 = 4, and returns the point as scripted, without the item's position.
INSTANTIATE_TEST_SUITE_P(Orientations, InteractTurn,
                         ::testing::Values(TurnCase{0, 11, 20, 1}, TurnCase{2, 11, 21, 3}, TurnCase{4, 11, 21, 5},
                                           TurnCase{6, 10, 21, 7}, TurnCase{3, 1, 0, 4}));

TEST(ItemScript, InteractPointTurnedAQuarter) {
    // 3 wide, 2 deep at (10, 20), orientation 2: a point at (0, 0) of size 1 facing N ends at (11, 20) facing E.
    Scripted s("INTERACT GROUP USE 0 0 1 N\nINTERACT USE 1 1 2 S\n");
    InteractPoint p{};
    ASSERT_TRUE(s.info.get_interact_point(&p, 1, 1, 10, 20, 2));
    EXPECT_EQ(p.x, 11);
    EXPECT_EQ(p.z, 20);
    EXPECT_EQ(p.direction, 2);
    // A 2 × 2 point at (1, 1) turned half round: (10 + 3 - 1 - 2, 20 + 2 - 1 - 2).
    ASSERT_TRUE(s.info.get_interact_point(&p, 1, 2, 10, 20, 4));
    EXPECT_EQ(p.x, 10);
    // One row before the item's own z of 20, because a point of size 2 at z = 1 reaches past the
    // depth of 2.
    EXPECT_EQ(p.z, 19);
    // S is 4, and 4 + 4 wraps round from 8 to 0, which is N.
    EXPECT_EQ(p.direction, 0);
    // Numbers start at 1, so 0 and -1 are refused, as are a second group and a third point that
    // the script does not have.
    for (auto [group, point] : {std::pair{0, 1}, {2, 1}, {1, 0}, {1, 3}, {-1, 1}})
        EXPECT_FALSE(s.info.get_interact_point(&p, group, point, 0, 0, 0)) << group << "/" << point;
}

// The word [HAT] is replaced by a model chosen from the item's index, here four different ones for
// 4 to 7. The later STANDARD_SERVER line wins, which is why x is 1.5 and not 1.
TEST(ItemScript, StandardServer) {
    struct Case {
        uint16_t index;
        const char* model;
    } cases[] = {{4, "hat-eye"}, {5, "hat-0"}, {6, "hat-c"}, {7, "hat-p"}};
    for (const Case& c : cases) {
        Scripted s("STANDARD_SERVER 1 2 3 N first\nSTANDARD_SERVER 1.5 2 -3 SE [HAT]\n", "STAND", c.index);
        ASSERT_NE(s.info.standard_server, nullptr);
        EXPECT_STREQ(s.info.standard_server->model_name, c.model);
        EXPECT_FLOAT_EQ(s.info.standard_server->x, 1.5f);
        EXPECT_FLOAT_EQ(s.info.standard_server->z, -3.0f);
        EXPECT_EQ(s.info.standard_server->direction, 3);
    }
    Scripted s("STANDARD_SERVER 0 0 0 W a_model_name_of_twenty_letters\n");
    // Model names are cut to 16 characters.
    EXPECT_STREQ(s.info.standard_server->model_name, "a_model_name_of_");
}

// AUTODIG gives the cell count and level; the ranges then fill the cells in order, both ends
// included: 3 + 0 + 3 + 1 = 7. The range from 5 down to 3 runs backwards and adds nothing. Cell
// (9, 9) is kept although it lies outside the footprint, and WIDTH ends the list.
TEST(ItemScript, CellRanges) {
    Scripted s("AUTODIG 7 -16.5\nAUTODIG_COOR 2 1 TO 4 1\n5 5 TO 3 5\n0 0 TO 0 2\n9 9 TO 9 9\nWIDTH 4\n");
    ASSERT_EQ(s.info.dig_list.given, 1);
    ASSERT_EQ(s.info.dig_list.count, 7);
    EXPECT_FLOAT_EQ(s.info.dig_list.level, -16.5f);
    const float expected[7][2] = {{2, 1}, {3, 1}, {4, 1}, {0, 0}, {0, 1}, {0, 2}, {9, 9}};
    for (int k = 0; k < 7; ++k) {
        EXPECT_EQ(s.info.dig_list.cells[k].x, expected[k][0]) << k;
        EXPECT_EQ(s.info.dig_list.cells[k].z, expected[k][1]) << k;
        EXPECT_EQ(s.info.dig_list.cells[k].unused, 0.0f);
    }
    EXPECT_EQ(s.info.width, 4);
}

// The three lists share one range syntax but fill separate records, so dig_list stays untouched.
// AUTO_SET_PASSABLE takes a count and no level.
TEST(ItemScript, CellListsOfTheOtherKeys) {
    Scripted s("AUTO_ADD_WATER 2 944\nAUTO_ADD_WATER_COOR 0 0 TO 1 0\nAUTO_SET_PASSABLE 1\n"
               "AUTO_SET_PASSABLE_COOR 2 1 TO 2 1\n");
    EXPECT_EQ(s.info.water_list.given, 1);
    EXPECT_FLOAT_EQ(s.info.water_list.level, 944.0f);
    ASSERT_EQ(s.info.water_list.count, 2);
    EXPECT_EQ(s.info.water_list.cells[1].x, 1.0f);
    ASSERT_EQ(s.info.passable_list.count, 1);
    EXPECT_EQ(s.info.passable_list.cells[0].x, 2.0f);
    EXPECT_EQ(s.info.passable_list.cells[0].z, 1.0f);
    EXPECT_EQ(s.info.dig_list.given, 0);
}

// Ranges with no count before them are still read through, so the WIDTH after them is found.
TEST(ItemScript, RangesWithoutACountStoreNothing) {
    Scripted s("AUTODIG_COOR 0 0 TO 2 0\nWIDTH 4\n");
    EXPECT_EQ(s.info.dig_list.given, 0);
    EXPECT_EQ(s.info.dig_list.cells, nullptr);
    EXPECT_EQ(s.info.width, 4);
    Scripted cut("AUTODIG 4 0\nAUTODIG_COOR 0 0 TO 1 0\n"); // the section ends first
    EXPECT_EQ(cut.info.dig_list.cells[1].x, 1.0f);
    // Two of the four cells were given, and the rest stay zero.
    EXPECT_EQ(cut.info.dig_list.cells[3].x, 0.0f);
}

TEST(ItemScript, CellListsAlwaysHoldTheirCount) {
    // A count given again after its ranges, or never followed by ranges: as many zeroed cells as counted.
    Scripted again("AUTODIG 2 0\nAUTODIG_COOR 3 1 TO 4 1\nAUTODIG 6 -8\n");
    ASSERT_EQ(again.info.dig_list.count, 6);
    ASSERT_NE(again.info.dig_list.cells, nullptr);
    for (int k = 0; k < 6; ++k) EXPECT_EQ(again.info.dig_list.cells[k].x, 0.0f) << k;
    EXPECT_FLOAT_EQ(again.info.dig_list.level, -8.0f);
    Scripted alone("AUTO_SET_PASSABLE 3\nWIDTH 2\n");
    ASSERT_EQ(alone.info.passable_list.count, 3);
    ASSERT_NE(alone.info.passable_list.cells, nullptr);
    EXPECT_EQ(alone.info.passable_list.cells[2].z, 0.0f);
    // A count of 0 marks the list as given but allocates no cells, and the one-cell range after it
    // is passed over without the exit for too many cells.
    Scripted none("AUTO_ADD_WATER 0 944\nAUTO_ADD_WATER_COOR 0 0 TO 0 0\n");
    EXPECT_EQ(none.info.water_list.given, 1);
    EXPECT_EQ(none.info.water_list.cells, nullptr);
}

// The map holds one flag per footprint cell, so a later WIDTH or HEIGHT with another value would
// no longer match it, and the read ends the process with code 254. EXPECT_EXIT runs that in a
// child process, which keeps the test itself alive.
TEST(ItemScriptDeathTest, FootprintChangedAfterItsCellFlagMap) {
    // Builds its own record instead of using Scripted, because the map has to be set between the
    // footprint and the read.
    auto read_after_map = [](const char* text) {
        ItemInfo info{};
        info.width = 3;
        info.height = 2;
        const uint32_t pixels[6] = {};
        ASSERT_TRUE(info.set_location_flags(pixels, 3, 2, 3));
        std::string bytes = test::crlf(text);
        TextReader reader;
        reader.open_buffer(bytes.data(), static_cast<uint32_t>(bytes.size()));
        info.read_script(reader, "MAPPED");
        reader.close();
        EXPECT_EQ(info.width, 3); // the same footprint is allowed
        info.clear();
    };
    read_after_map("WIDTH 3\nHEIGHT 2\n");
    EXPECT_EXIT(read_after_map("WIDTH 4\n"), ::testing::ExitedWithCode(254),
                "ITEM.RES section MAPPED: footprint changed after its LOCFLAGMAP");
    EXPECT_EXIT(read_after_map("HEIGHT 1\n"), ::testing::ExitedWithCode(254), "footprint changed");
}

// The animal key takes a count and then that many names, the ball key a single name. The slot
// after the last animal stays null.
TEST(ItemScript, ShowAnimalsAndBall) {
    Scripted s("AUTO_ADD_SHOW_ANIMAL 2 SEAL_A SEAL_B\nAUTO_ADD_SHOW_BALL BALL_RED\nWIDTH 1\n");
    EXPECT_EQ(s.info.show_animals_given, 1);
    ASSERT_EQ(s.info.show_animal_count, 2);
    EXPECT_STREQ(s.info.show_animals[0], "SEAL_A");
    EXPECT_STREQ(s.info.show_animals[1], "SEAL_B");
    EXPECT_EQ(s.info.show_animals[2], nullptr);
    EXPECT_EQ(s.info.show_ball_given, 1);
    EXPECT_STREQ(s.info.show_ball, "BALL_RED");
    EXPECT_EQ(s.info.width, 1);
}

// Covers each kind of memory the record owns. Pointers are nulled as they are freed, which makes
// repeated calls harmless, but group_count stays 1: after a clear, a group's own count tells that
// it is empty.
TEST(ItemScript, ClearFreesEverythingOnce) {
    Scripted s("DESC words\nINTERACT GROUP A 0 0 1 N\nAUTODIG 1 0\nAUTODIG_COOR 0 0 TO 0 0\n"
               "STANDARD_SERVER 0 0 0 N m\nAUTO_ADD_SHOW_BALL B\n");
    s.info.add_texture_variant("a_texture_name_longer_than_thirty_two_characters");
    EXPECT_STREQ(s.info.texture_variants[0], "a_texture_name_longer_than_thirt");
    s.info.clear();
    EXPECT_EQ(s.info.description, nullptr);
    EXPECT_EQ(s.info.groups[0].points, nullptr);
    EXPECT_EQ(s.info.groups[0].count, 0);
    EXPECT_EQ(s.info.group_count, 1);
    EXPECT_EQ(s.info.dig_list.cells, nullptr);
    EXPECT_EQ(s.info.standard_server, nullptr);
    EXPECT_EQ(s.info.texture_variant_count, 0);
    EXPECT_EQ(s.info.show_ball, nullptr);
    s.info.clear(); // and again at the end of the test: nothing is freed twice
}

// Each text must stop the process with code 254 and a message naming the section. The water case
// covers 3 cells, 0 to 2, against a count of 2; the animal case fails on its count of 11 with just
// one name listed.
TEST(ItemScriptDeathTest, DataTheRecordCannotHold) {
    struct Case {
        const char* text;
        const char* message;
    } cases[] = {
        {"INTERACT USE 0 0 1 N\n", "an INTERACT line before the first GROUP"},
        {"INTERACT GROUP USE 0 0 1 UP\n", "unknown direction word"},
        {"STANDARD_SERVER 0 0 0 NORTH m\n", "unknown direction word on the standard server"},
        {"WIDTH 100\n", "footprint size outside"},
        {"HEIGHT -1\n", "footprint size outside"},
        {"AUTODIG -1 0\n", "AUTODIG count -1"},
        {"AUTO_SET_PASSABLE 5000\n", "AUTO_SET_PASSABLE count 5000"},
        {"AUTO_ADD_WATER 2 0\nAUTO_ADD_WATER_COOR 0 0 TO 2 0\n", "AUTO_ADD_WATER_COOR ranges hold more than the 2"},
        {"AUTO_ADD_SHOW_ANIMAL 11 A\n", "more than ten show animals"},
    };
    for (const Case& c : cases)
        EXPECT_EXIT(Scripted(c.text, "BROKEN"), ::testing::ExitedWithCode(254),
                    std::string("ITEM.RES section BROKEN: ") + c.message)
            << c.text;
    std::string nine = "";
    // Eight groups fit, so the ninth line is the one that fails.
    for (int g = 0; g < 9; ++g) nine += "INTERACT GROUP USE 0 0 1 N\n";
    EXPECT_EXIT(Scripted(nine, "BROKEN"), ::testing::ExitedWithCode(254), "more than eight interaction groups");
}

} // namespace
