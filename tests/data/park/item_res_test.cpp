// The item catalogue loaded from its three tables and the script pack: columns, look-ups, derived prices,
// flags and counts, texture variants, and the errors of broken data.
#include "data/park/item_res.h"

#include "data/media/model_res.h"
#include "engine/dyn_array.h"
#include "engine/misc.h"
#include "platform/fs.h"
#include "render3d/mesh/model_handle.h"
#include "render3d/scene/plane.h"
#include "tests/data/park/item_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Loads one catalogue that covers the special cases of the item loader, checks the resulting
// records, and then breaks that catalogue piece by piece to check the error messages.
// base_catalogue() supplies the data; ItemCatalogueTest writes it to a folder and loads it before
// each test, while the death tests alter a copy and load it in a child process that must exit with
// code 254. Expected values rest on record numbers, so the order of the items and the numbers of
// the types matter. The last test stands apart and measures a model's height range from a mesh
// built by hand.
test::ItemCatalogue base_catalogue() {
    test::ItemCatalogue c;
    // The numbers are record positions, and the gaps are filled with RESV rows, so class 41 makes
    // a table of 41 records. PLANTS must stay at 4, the class whose items are counted by size.
    c.classes = {{3, "FOLIAGE"}, {4, "PLANTS"}, {5, "FENCES"}, {6, "OTHER"}, {41, "TANKS"}};
    // The loader treats several types by number, for instance 43 as fence posts and 53 and 54 as
    // lake and shore plants, so a type cannot be renumbered freely. Lower-case "y", the unknown
    // class NOCLASS and the unknown word MELT are there on purpose.
    c.types = {
        {1, "OTHER", "STAND", "Y", "Y", "N", "DARKEN", 9},
        {2, "OTHER", "BENCH", "y", "N", "Y", "DELETE", 7},
        {3, "NOCLASS", "ODDBREAK", "N", "N", "N", "MELT"},
        {53, "OTHER", "BIN"},
        {54, "OTHER", "LAMP", "Y", "N", "N", "NONE"},
        {42, "FENCES", "FENCE"},
        {43, "FENCES", "FENCEPST"},
        {44, "FENCES", "FENCEDOR"},
        {125, "OTHER", "FACE"},
        {126, "OTHER", "FACE2"},
        {193, "TANKS", "TANKWALL"},
        {194, "TANKS", "TANKCORN"},
        {208, "TANKS", "TANKSTR"},
        {294, "TANKS", "TANKWL2"},
        {295, "TANKS", "TANKCRN2"},
    };
    // An item's record number is its place in this list plus one, and tests use some of them
    // directly, such as 18 for GLASS_4. Add new items at the end. WOOD_2 stands before its post
    // and STAIR_2 before TANK_STAIR, so prices cannot be derived while the rows are still being
    // read one by one.
    c.items = {
        // 1: every column with its own value.
        {{"CLASS", "OTHER"},
         {"TYPE", "STAND"},
         {"NAME", "Stand_a"},
         {"DISPNAME", "Caf\xC3\xA9 Stand"},
         {"DESC", "Cr\xC3\xA8me br\xC3\xBBl\xC3\xA9\x65 and tea"},
         {"PRICE", "100.50"},
         {"RESALE", "20.25"},
         {"USEFEE", "1.50"},
         {"EXP", "4.75"},
         {"DECORATE", "12"},
         {"WIDTH", "3"},
         {"HEIGHT", "2"},
         {"MINWATER", "16"},
         {"TANK", "y"},
         {"AIRRES", "81"},
         {"WATERRES", "82"},
         {"PHYSRES", "83"},
         {"MINZ", "-100.5"},
         {"MAXZ", "200.0"},
         {"SLOPE", "12.5"},
         {"MAXINSIDE", "6"},
         {"MODELTYPE", "XYZ"},
         {"MAXDIST", "14"},
         {"RSPEED", "1.5"},
         {"RMINCOST", "1000"},
         {"RMAXCOST", "5000.5"},
         {"FLOCKSCR", "BIRDS_A"},
         {"IFACE", "SNACK"},
         {"IFSHOW", "N"},
         {"PADD", "y"},
         {"PADJUST", "N"},
         {"PDELETE", "Y"},
         {"ADDWATER", "Y"},
         {"ONLYWATER", "y"},
         {"WALKON", "Y"}},
        // 2..5
        {{"CLASS", "OTHER"}, {"TYPE", "STAND"}, {"NAME", "STAND_B"}, {"PRICE", "300"}},
        {{"CLASS", "OTHER"}, {"TYPE", "BIN"}, {"NAME", "BIN1"}},
        {{"CLASS", "OTHER"}, {"TYPE", "BIN"}, {"NAME", "BIN2"}},
        {{"CLASS", "OTHER"}, {"TYPE", "LAMP"}, {"NAME", "LAMP"}},
        // 6..10: sized plants
        {{"CLASS", "PLANTS"}, {"TYPE", "BIN"}, {"NAME", "OAK1-A"}},
        {{"CLASS", "PLANTS"}, {"TYPE", "BENCH"}, {"NAME", "PINE2-B"}},
        {{"CLASS", "PLANTS"}, {"TYPE", "BENCH"}, {"NAME", "ELM3-C"}},
        {{"CLASS", "PLANTS"}, {"TYPE", "BENCH"}, {"NAME", "ASH-3-D"}},
        {{"CLASS", "PLANTS"}, {"TYPE", "BENCH"}, {"NAME", "FERN-E"}},
        // 11..16: fences
        {{"CLASS", "FENCES"}, {"TYPE", "FENCE"}, {"NAME", "WOOD_2"}, {"WIDTH", "2"}, {"PRICE", "999"}, {"AIRRES", "1"}},
        {{"CLASS", "FENCES"},
         {"TYPE", "FENCEPST"},
         {"NAME", "WOOD_P"},
         {"PRICE", "40"},
         {"DESC", "Post"},
         {"AIRRES", "50"},
         {"WATERRES", "60"},
         {"PHYSRES", "70"}},
        {{"CLASS", "FENCES"}, {"TYPE", "FENCE"}, {"NAME", "WOOD_1"}, {"PRICE", "5"}},
        {{"CLASS", "FENCES"},
         {"TYPE", "FENCEDOR"},
         {"NAME", "WOOD_D"},
         {"WIDTH", "1"},
         {"HEIGHT", "2"},
         {"PRICE", "1"}},
        {{"CLASS", "FENCES"}, {"TYPE", "FENCE"}, {"NAME", "hedge_1"}},
        {{"CLASS", "FENCES"}, {"TYPE", "FENCEPST"}, {"NAME", "hedge_P"}, {"PRICE", "10"}},
        // 17..21: tank pieces
        {{"CLASS", "TANKS"},
         {"TYPE", "TANKWALL"},
         {"NAME", "GLASS_P"},
         {"PRICE", "200"},
         {"DESC", "Glass"},
         {"AIRRES", "11"},
         {"WATERRES", "22"},
         {"PHYSRES", "33"}},
        {{"CLASS", "TANKS"}, {"TYPE", "TANKWALL"}, {"NAME", "GLASS_4"}, {"WIDTH", "4"}, {"PRICE", "1"}},
        {{"CLASS", "TANKS"}, {"TYPE", "TANKCORN"}, {"NAME", "GLASS_C"}, {"PRICE", "77"}},
        {{"CLASS", "TANKS"}, {"TYPE", "TANKSTR"}, {"NAME", "STAIR_2"}, {"HEIGHT", "2"}},
        {{"CLASS", "TANKS"}, {"TYPE", "TANKSTR"}, {"NAME", "TANK_STAIR"}, {"PRICE", "600"}},
        // 22..23: props with faces
        {{"CLASS", "OTHER"}, {"TYPE", "FACE"}, {"NAME", "FACE_MAN"}},
        {{"CLASS", "OTHER"}, {"TYPE", "FACE2"}, {"NAME", "DOLL"}},
        // 24: unknown class and type
        {{"CLASS", "NOSUCH"}, {"TYPE", "NOSUCH"}, {"NAME", "ORPHAN"}},
        // 25: class and type given again by its section
        {{"CLASS", "OTHER"}, {"TYPE", "STAND"}, {"NAME", "CHANGED"}},
    };
    // A section is matched to an item by name, and its values replace those of the table: STAND_B
    // goes from price 300 to 500 and from the default width 1 to 4.
    c.scripts = {{"STAND_B", test::crlf("PRICE 500\nWIDTH 4\n")}, {"CHANGED", test::crlf("CLASS plants\nTYPE lamp\n")}};
    return c;
}

class ItemCatalogueTest : public ::testing::Test {
protected:
    // The texture files have to exist before the load, because the tests read the variant lists
    // straight from the loaded records.
    void SetUp() override {
        dir.write("USERDATA/ITEM/FACE_MAN_red.bmp", "x");
        dir.write("USERDATA/ITEM/FACE_MAN_blue.bmp", "x");
        dir.write("USERDATA/ITEM/face_man_big.png", "x"); // not a texture kind the catalogue lists
        dir.write("USERDATA/FENCE/wood_1_painted.tga", "x");
        dir.write("USERDATA/FENCE/WOOD_1_a_name_longer_than_thirty_two.bmp", "x");
        base_catalogue().write(dir);
        test::load_item_res();
    }
    void TearDown() override { item_res.deinit(); }

    // Looks an item up by name in either case. A name that is not found gives index 0 and a null
    // record; the test is then marked as failed, but gets a zeroed record to read instead of a
    // null pointer.
    const ItemInfo& item(const char* name) {
        const ItemInfo* i = item_res.get_item_info(item_res.find_item_info(name));
        // EXPECT rather than ASSERT, because a GoogleTest ASSERT can only be used in a function
        // that returns void.
        EXPECT_NE(i, nullptr) << name;
        static ItemInfo none{};
        return i ? *i : none;
    }

    test::TempGameDir dir;
};

TEST_F(ItemCatalogueTest, CountsAndRecordNumbers) {
    EXPECT_EQ(item_res.loaded, 1);
    // Placeholder rows count too, so the counts of classes and types equal their highest record
    // numbers, 41 and 295.
    EXPECT_EQ(item_res.classes.count(), 41);
    EXPECT_EQ(item_res.types.count(), 295);
    EXPECT_EQ(item_res.items.count(), 25);
    EXPECT_EQ(item_res.find_item_class("FENCES"), 5);
    EXPECT_EQ(item_res.find_item_class("tanks"), 41);
    EXPECT_EQ(item_res.find_item_type("TankStr"), 208);
    EXPECT_EQ(item_res.find_item_type("FENCEDOR"), 44);
    EXPECT_EQ(item_res.find_item_info("glass_4"), 18);
    EXPECT_EQ(item_res.get_item_info(18)->index, 18);
    EXPECT_EQ(item_res.get_item_type(208)->index, 208);
}

TEST_F(ItemCatalogueTest, UnknownNamesAndIndexZeroAreNotFound) {
    // "FENCE " with a trailing space and the bare beginning "WOOD_" show that a name must match in
    // full.
    for (const char* name : {"", "NOSUCH", "FENCE ", "WOOD_"}) {
        EXPECT_EQ(item_res.find_item_class(name), 0) << name;
        EXPECT_EQ(item_res.find_item_info(name), 0) << name;
    }
    EXPECT_EQ(item_res.find_item_type(""), 0);
    // 296, 42 and 26 are each one past the last record of their table.
    for (int i : {0, -1, 296}) EXPECT_EQ(item_res.get_item_type(i), nullptr) << i;
    for (int i : {0, -3, 42}) EXPECT_EQ(item_res.get_item_class(i), nullptr) << i;
    for (int i : {0, 26}) EXPECT_EQ(item_res.get_item_info(i), nullptr) << i;
    // The item itself is kept and can be found; only its references fall back to 0.
    const ItemInfo& orphan = item("ORPHAN");
    EXPECT_EQ(orphan.item_class, 0);
    EXPECT_EQ(orphan.item_type, 0);
    EXPECT_FALSE(item_res.needs_research(0));
}

TEST_F(ItemCatalogueTest, ClassAndTypeRecords) {
    const ItemClass* c = item_res.get_item_class(6);
    EXPECT_EQ(c->name, "OTHER");
    EXPECT_EQ(c->title, "Title of OTHER");
    EXPECT_EQ(c->menu_code, "M6");
    // A placeholder is an ordinary record that can be fetched by number.
    EXPECT_EQ(item_res.get_item_class(7)->name, "RESV7");

    // The flags are compared whole, so a bit set by mistake fails as well. The breakage number
    // sits above the three lowest bits: DARKEN is 1, stored as 1 << 3 = 8, and DELETE is 2, stored
    // as 16. NONE and the unknown MELT both leave it at 0.
    struct Case {
        int type;
        uint16_t item_class;
        uint8_t weight;
        uint8_t flags;
    } cases[] = {
        {1, 6, 9, item_type_ground | item_type_facility | (1u << 3)},
        {2, 6, 7, item_type_ground | item_type_cell_flag2 | (2u << 3)}, // 'y' counts as yes
        {3, 0, 5, 0},                                                   // unknown class, unknown breakage word
        {54, 6, 5, item_type_ground},
        {100, 0, 0, 0}, // a placeholder row
    };
    for (const Case& k : cases) {
        const ItemType* t = item_res.get_item_type(k.type);
        EXPECT_EQ(t->item_class, k.item_class) << k.type;
        EXPECT_EQ(t->weight, k.weight) << k.type;
        EXPECT_EQ(t->flags, k.flags) << k.type;
    }
    EXPECT_EQ(item_res.get_item_type(1)->breakage(), 1);
    EXPECT_EQ(item_res.get_item_type(2)->breakage(), 2);
    EXPECT_EQ(item_res.get_item_type(1)->menu_code, "T1");
}

TEST_F(ItemCatalogueTest, ItemColumns) {
    const ItemInfo& a = item("STAND_A");
    EXPECT_STREQ(a.name, "Stand_a"); // no script section: the table's spelling stays
    EXPECT_EQ(a.item_class, 6);
    EXPECT_EQ(a.item_type, 1);
    EXPECT_STREQ(a.display_name, "Caf\xE9 Stand"); // stored in code page 850, read as Windows-1252
    ASSERT_NE(a.description, nullptr);
    // The last e of the word is written \x65 because a hex escape takes in all hex digits that
    // follow; \xE9e would be read as one escape too large for a char.
    EXPECT_STREQ(a.description, "Cr\xE8me br\xFBl\xE9\x65 and tea");
    EXPECT_FLOAT_EQ(a.price, 100.5f);
    EXPECT_FLOAT_EQ(a.resale_deduction, 20.25f);
    EXPECT_FLOAT_EQ(a.use_fee, 1.5f);
    EXPECT_FLOAT_EQ(a.experience, 4.75f);
    EXPECT_EQ(a.decoration, 12);
    EXPECT_EQ(a.width, 3);
    EXPECT_EQ(a.height, 2);
    EXPECT_FLOAT_EQ(a.min_water_depth, 16.0f);
    EXPECT_EQ(a.tank_flag, 1);
    EXPECT_EQ(a.air_resistance, 81);
    EXPECT_EQ(a.water_resistance, 82);
    EXPECT_EQ(a.physical_resistance, 83);
    EXPECT_FLOAT_EQ(a.min_ground_height, -100.5f);
    EXPECT_FLOAT_EQ(a.max_ground_height, 200.0f);
    EXPECT_FLOAT_EQ(a.slope_limit, 12.5f);
    EXPECT_EQ(a.max_inside_count, 6);
    EXPECT_EQ(a.model, 0); // neither AMO nor SMO
    EXPECT_EQ(a.max_distance, 14);
    EXPECT_FLOAT_EQ(a.research_speed, 1.5f);
    EXPECT_FLOAT_EQ(a.research_min_cost, 1000.0f);
    EXPECT_FLOAT_EQ(a.research_max_cost, 5000.5f);
    EXPECT_STREQ(a.flock_script, "BIRDS_A");
    EXPECT_STREQ(a.interface_name, "SNACK");
    // The Y/N columns are spread over two flag words. PADD, PDELETE and WALKON are yes here, while
    // PADJUST and IFSHOW are N and must leave their bits clear.
    EXPECT_EQ(a.flags, item_player_add | item_player_delete | item_walk_on);
    EXPECT_EQ(a.more_flags, item_add_in_water | item_only_in_water);
    EXPECT_TRUE(item_res.needs_research(1));

    const ItemInfo& bin = item("BIN1");
    EXPECT_EQ(bin.description, nullptr); // blank description: none
    // BIN1 gives only class, type and name, so these four flags come from the "Y" defaults that
    // the fixture fills in.
    EXPECT_EQ(bin.flags, item_player_add | item_player_adjust | item_player_delete | item_interface_show);
    EXPECT_FALSE(item_res.needs_research(bin.index));
}

TEST_F(ItemCatalogueTest, ScriptSectionsOverrideAndUpperCaseTheName) {
    const ItemInfo& b = item("stand_b");
    EXPECT_STREQ(b.name, "STAND_B");
    EXPECT_FLOAT_EQ(b.price, 500.0f);
    EXPECT_EQ(b.width, 4);
    const ItemInfo& changed = item("CHANGED");
    // The section's "plants" and "lamp" are resolved to record numbers as the table's own
    // references are, in either case.
    EXPECT_EQ(changed.item_class, 4);
    EXPECT_EQ(changed.item_type, 54);
    // Counted in its new type only; as a plant it does not count under type 54.
    EXPECT_EQ(item_res.get_item_type(54)->item_count, 2);
    EXPECT_EQ(item_res.shore_plant_count, 1);
}

TEST_F(ItemCatalogueTest, FootprintByOrientation) {
    const ItemInfo& a = item("STAND_A");
    // The item is 3 wide and 2 high. Only orientations 2 and 6 swap the sides; the odd values
    // tested, 1 and 7, keep them as they are.
    struct Case {
        int orientation, width, height;
    } cases[] = {{0, 3, 2}, {2, 2, 3}, {4, 3, 2}, {6, 2, 3}, {1, 3, 2}, {7, 3, 2}};
    for (const Case& c : cases) {
        EXPECT_EQ(a.get_width(c.orientation), c.width) << c.orientation;
        EXPECT_EQ(a.get_height(c.orientation), c.height) << c.orientation;
    }
}

TEST_F(ItemCatalogueTest, TypeStatisticsAndNameCounters) {
    const ItemType* stand = item_res.get_item_type(1);
    EXPECT_EQ(stand->item_count, 2);
    // The mean uses the price after the script section: (100.5 + 500) / 2 = 300.25, not the
    // table's 300 for STAND_B. CHANGED began as a STAND but is no longer counted here.
    EXPECT_FLOAT_EQ(stand->average_price, (100.5f + 500.0f) / 2);
    EXPECT_EQ(item_res.get_item_type(3)->item_count, 0);
    // A type without items gets an average of 0 rather than the result of a division by zero.
    EXPECT_EQ(item_res.get_item_type(3)->average_price, 0.0f);
    // OAK1-A, PINE2-B, ELM3-C; ASH-3-D has '3' before its last '-' too; FERN-E has 'N'.
    EXPECT_EQ(item_res.size_counts[0], 1);
    EXPECT_EQ(item_res.size_counts[1], 1);
    EXPECT_EQ(item_res.size_counts[2], 2);
    // Lake plants (type 53) and shore plants (type 54) outside class 4: BIN1, BIN2 and LAMP (OAK1-A of
    // type 53 is a sized plant).
    EXPECT_EQ(item_res.lake_plant_count, 2);
    EXPECT_EQ(item_res.shore_plant_count, 1);
}

TEST_F(ItemCatalogueTest, FencePieces) {
    const ItemInfo& post = item("WOOD_P");
    EXPECT_FLOAT_EQ(post.price, 40.0f); // type 43 keeps its table price
    // A section costs width times height times the price of its post, which is the item with P
    // after the underscore. WOOD_2 gives 2 * 1 * 40 = 80, and its own 999 is ignored.
    EXPECT_FLOAT_EQ(item("WOOD_2").price, 2 * 1 * 40.0f);
    EXPECT_FLOAT_EQ(item("WOOD_1").price, 40.0f);
    EXPECT_FLOAT_EQ(item("WOOD_D").price, 1 * 2 * 40.0f); // the door is priced from the post too
    EXPECT_FLOAT_EQ(item("hedge_1").price, 10.0f);
    ASSERT_NE(item("WOOD_2").description, nullptr);
    // WOOD_2 has no description in the table; the text is taken over from WOOD_P.
    EXPECT_STREQ(item("WOOD_2").description, "Post");
    EXPECT_EQ(item("hedge_1").description, nullptr); // the post has none
    EXPECT_EQ(item_res.widest_fence, 2);
    // Cage barrier on every fence piece except those beginning with H or h.
    for (const char* name : {"WOOD_2", "WOOD_P", "WOOD_1", "WOOD_D"})
        EXPECT_TRUE(item(name).flags & item_cage_barrier) << name;
    EXPECT_FALSE(item("hedge_1").flags & item_cage_barrier);
    EXPECT_FALSE(item("hedge_P").flags & item_cage_barrier);
    EXPECT_FALSE(item("STAND_A").flags & item_cage_barrier);
    // Sections take the post's resistances; the post and the door keep theirs.
    EXPECT_EQ(item("WOOD_2").air_resistance, 50);
    EXPECT_EQ(item("WOOD_2").physical_resistance, 70);
    // The door takes only its price from the post: its resistance is still the default 100, not
    // the post's 50.
    EXPECT_EQ(item("WOOD_D").air_resistance, 100);
    // Without a model a section is not solid and takes its height range from the post's.
    const ItemInfo& section = item("WOOD_2");
    EXPECT_FALSE(section.flags & item_solid_fence);
    EXPECT_TRUE(section.more_flags & item_height_range_known);
    // The post has no model either, so its own range is 0 to 0, and the section ends up with -30
    // to -10.
    EXPECT_FLOAT_EQ(section.model_min_z, -30.0f);
    EXPECT_FLOAT_EQ(section.model_max_z, -10.0f);
}

TEST_F(ItemCatalogueTest, TankPieces) {
    EXPECT_FLOAT_EQ(item("GLASS_P").price, 200.0f);
    // GLASS_P serves as the price base for its walls as a post does for fences: 4 wide * 200 = 800
    // in place of the 1 in the table.
    EXPECT_FLOAT_EQ(item("GLASS_4").price, 4 * 200.0f);
    EXPECT_FLOAT_EQ(item("GLASS_C").price, 77.0f); // corners keep their price
    EXPECT_FLOAT_EQ(item("TANK_STAIR").price, 600.0f);
    // Stairs are priced from the one item named TANK_STAIR, not from a piece sharing their own
    // prefix: height 2 * 600 = 1200.
    EXPECT_FLOAT_EQ(item("STAIR_2").price, 2 * 600.0f);
    EXPECT_EQ(item_res.widest_tank_wall, 4);
    for (const char* name : {"GLASS_P", "GLASS_4", "GLASS_C"}) EXPECT_TRUE(item(name).flags & item_tank_wall) << name;
    EXPECT_FALSE(item("TANK_STAIR").flags & item_tank_wall);
    EXPECT_FALSE(item("STAIR_2").flags & item_tank_wall);
    ASSERT_NE(item("GLASS_4").description, nullptr);
    EXPECT_STREQ(item("GLASS_4").description, "Glass");
    // The wall takes the resistances 11 and 22 from GLASS_P, while the corner keeps the default
    // 100 just as it keeps its price.
    EXPECT_EQ(item("GLASS_4").air_resistance, 11);
    EXPECT_EQ(item("GLASS_4").water_resistance, 22);
    EXPECT_EQ(item("GLASS_C").air_resistance, 100);
}

TEST_F(ItemCatalogueTest, TextureVariants) {
    const ItemInfo& face = item("FACE_MAN");
    // Copied into strings so that the comparison looks at the text and not at pointers.
    std::vector<std::string> v(face.texture_variants, face.texture_variants + face.texture_variant_count);
    EXPECT_EQ(
        v, (std::vector<std::string>{"face", "face_Angry", "face_Fear", "face_sad", "FACE_MAN_red", "FACE_MAN_blue"}));
    // Type 126 brings four names of its own, different from those of type 125, and no file in the
    // folder begins with DOLL, so nothing is added.
    const ItemInfo& doll = item("DOLL");
    ASSERT_EQ(doll.texture_variant_count, 4);
    EXPECT_STREQ(doll.texture_variants[0], "DSF_face");
    EXPECT_STREQ(doll.texture_variants[3], "DS_sad");
    const ItemInfo& wood = item("WOOD_1");
    // Fence textures come from USERDATA/FENCE. The file is found although its name is in lower
    // case, and the one with a 36-character name is left out.
    ASSERT_EQ(wood.texture_variant_count, 1);
    EXPECT_STREQ(wood.texture_variants[0], "wood_1_painted");
    EXPECT_EQ(item("WOOD_P").texture_variant_count, 0);
}

TEST_F(ItemCatalogueTest, CollectAndRandomByType) {
    DynArray list;
    // The list holds pointers to records, not copies of them. It is numbered from 1, and get()
    // gives the address of the entry, hence the memcpy.
    list.init(sizeof(ItemInfo*), 4, 0);
    item_res.collect_item_infos(53, list);
    ASSERT_EQ(list.count, 3);
    std::vector<std::string> names;
    for (int32_t k = 1; k <= list.count; ++k) {
        ItemInfo* p;
        std::memcpy(&p, list.get(k), sizeof p);
        names.push_back(p->name);
    }
    // Collecting goes by type alone, so OAK1-A is included although lake_plant_count leaves it out
    // as a plant of class 4.
    EXPECT_EQ(names, (std::vector<std::string>{"BIN1", "BIN2", "OAK1-A"}));
    list.free();

    // A fixed seed makes the draws repeatable. With even odds, the chance that 60 draws miss one
    // of the three items is below one in a billion.
    misc.set_seed(1234);
    bool seen[3] = {};
    for (int k = 0; k < 60; ++k) {
        ItemInfo* r = item_res.random_item_info(53);
        ASSERT_NE(r, nullptr);
        ASSERT_EQ(r->item_type, 53);
        // Records 3 and 4 are BIN1 and BIN2; the only other item of type 53 is OAK1-A, record 6.
        seen[r->index == 3 ? 0 : r->index == 4 ? 1 : 2] = true;
        // The draw works through the shared scratch_list and must leave it empty for its next
        // user.
        EXPECT_EQ(scratch_list.count, 0);
    }
    EXPECT_TRUE(seen[0] && seen[1] && seen[2]);
    EXPECT_EQ(item_res.random_item_info(3), nullptr);
    // ORPHAN has item type 0, yet 0 means no type and must not yield an item.
    EXPECT_EQ(item_res.random_item_info(0), nullptr);
    EXPECT_EQ(scratch_list.count, 0);
    // An entry left in the shared list by another caller is not picked.
    uint32_t stale = 1;
    scratch_list.add(&stale);
    EXPECT_EQ(item_res.random_item_info(3), nullptr);
    EXPECT_EQ(scratch_list.count, 0);
}

TEST_F(ItemCatalogueTest, DeinitAndLoadAgain) {
    item_res.deinit();
    EXPECT_EQ(item_res.loaded, 0);
    EXPECT_EQ(item_res.items.count(), 0);
    EXPECT_EQ(item_res.get_item_info(1), nullptr);
    EXPECT_EQ(item_res.find_item_info("WOOD_1"), 0);
    // A second deinit() on the empty catalogue must do no harm; TearDown() relies on this when a
    // test has already shut it down.
    item_res.deinit();
    test::load_item_res();
    EXPECT_EQ(item_res.items.count(), 25);
    // The derived price is worked out afresh from the table, again 2 * 1 * 40, and does not build
    // on the earlier result.
    EXPECT_FLOAT_EQ(item("WOOD_2").price, 80.0f);
    EXPECT_EQ(item_res.widest_fence, 2);
}

// Broken data

class ItemCatalogueDeathTest : public ::testing::Test {
protected:
    // Nothing is written or loaded in advance. EXPECT_EXIT runs the load in a child process, so
    // item_res stays empty in this one and needs no TearDown().
    test::TempGameDir dir;
};

TEST_F(ItemCatalogueDeathTest, MissingTableOrPack) {
    test::ItemCatalogue c = base_catalogue();
    // The set holds only ITEMCLAS, so the load gets past that table and stops at ITEMTYPE.
    dir.write("RESOURCE/STD.SET", test::set_image("STD", "Test set", {{"ITEMCLAS", c.class_table()}}));
    EXPECT_EXIT(test::load_item_res(), ::testing::ExitedWithCode(254), "Error Loading ITEMTYPE");
    // The whole catalogue is put back first, so that the missing pack is the only fault left.
    c.write(dir);
    platform::fs_remove("RESOURCE\\ITEM.RES");
    EXPECT_EXIT(test::load_item_res(), ::testing::ExitedWithCode(254), "ITEM.RES");
}

// A catalogue table whose columns differ from the declaration is refused, naming the table and the column.
struct ColumnFault {
    // Also becomes part of the test's name, so it must be unique and made of letters, digits and
    // underscores only.
    const char* name;
    const char* table; // ITEMCLAS, ITEMTYPE or ITEM
    // A plain function pointer, so the lambdas in the table cannot capture anything. It changes a
    // copy of the declared columns.
    void (*change)(std::vector<ColumnField>& columns);
    // A regular expression searched for in the error output, which is why the parentheses in the
    // messages are escaped.
    const char* message;
};

// Returns the first column of that name. If there is none, the test fails but still gets a valid
// reference, which requires a list that is not empty.
ColumnField& column_named(std::vector<ColumnField>& columns, const char* name) {
    for (ColumnField& c : columns)
        if (std::strcmp(c.name, name) == 0) return c;
    ADD_FAILURE() << "no column " << name;
    return columns.front();
}

const ColumnFault column_faults[] = {
    {"LastColumnMissing", "ITEMCLAS", [](std::vector<ColumnField>& c) { c.pop_back(); },
     "Table ITEMCLAS: column MENU is missing"},
    {"MiddleColumnMissing", "ITEM", [](std::vector<ColumnField>& c) { c.erase(c.begin() + 4); }, // DESC
     "Table ITEM: column DESC is missing \\(PRICE in its place\\)"},
    {"Renamed", "ITEMTYPE", [](std::vector<ColumnField>& c) { column_named(c, "WEIGHT").name = "WEIGHTS"; },
     "Table ITEMTYPE: column WEIGHT is missing \\(WEIGHTS in its place\\)"},
    {"Widened", "ITEM", [](std::vector<ColumnField>& c) { column_named(c, "PRICE").width = 9; },
     "Table ITEM: column PRICE is 9 wide, 8 expected"},
    {"Narrowed", "ITEMTYPE", [](std::vector<ColumnField>& c) { column_named(c, "TITLE").width = 31; },
     "Table ITEMTYPE: column TITLE is 31 wide, 32 expected"},
    {"TextForNumber", "ITEM", [](std::vector<ColumnField>& c) { column_named(c, "WIDTH").type = 'C'; },
     "Table ITEM: column WIDTH has type C, N expected"},
};

class ItemColumnDeathTest : public ::testing::TestWithParam<ColumnFault> {
protected:
    test::TempGameDir dir;
};

TEST_P(ItemColumnDeathTest, TableIsRefusedNamingTheColumn) {
    const ColumnFault& f = GetParam();
    test::ItemCatalogue c = base_catalogue();
    // Writes a complete catalogue so that ITEM.RES is in place; only STD.SET is replaced further
    // down.
    c.write(dir);
    std::string table = f.table;
    std::vector<ColumnField> columns = table == "ITEMCLAS"   ? item_class_columns.fields()
                                       : table == "ITEMTYPE" ? item_type_columns.fields()
                                                             : item_info_columns.fields();
    std::vector<test::TableRow> rows = table == "ITEMCLAS"   ? c.class_rows()
                                       : table == "ITEMTYPE" ? c.type_rows()
                                                             : c.item_rows();
    f.change(columns);
    for (test::TableRow& row : rows) // values stay only in the columns that are still there
        std::erase_if(row, [&](const auto& value) {
            return std::none_of(columns.begin(), columns.end(),
                                [&](const ColumnField& k) { return value.first == k.name; });
        });
    // Only the table under test is built from the altered columns; the other two stay correct, so
    // the message can only concern this one.
    dir.write("RESOURCE/STD.SET",
              test::set_image("STD", "Test set",
                              {{"ITEMCLAS", table == "ITEMCLAS" ? test::table_image(columns, rows) : c.class_table()},
                               {"ITEMTYPE", table == "ITEMTYPE" ? test::table_image(columns, rows) : c.type_table()},
                               {"ITEM", table == "ITEM" ? test::table_image(columns, rows) : c.item_table()}}));
    EXPECT_EXIT(test::load_item_res(), ::testing::ExitedWithCode(254), f.message);
}

INSTANTIATE_TEST_SUITE_P(Faults, ItemColumnDeathTest, ::testing::ValuesIn(column_faults),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ItemCatalogueDeathTest, RecordsShorterThanTheColumns) {
    // The descriptors are right but the header's record size leaves the last column out.
    test::ItemCatalogue c = base_catalogue();
    c.write(dir);
    std::string classes = c.class_table();
    // The record size is two bytes at offset 10 of the header. 1 + 8 + 32 = 41 covers the leading
    // byte, NAME and TITLE; MENU needs 6 more, which makes the 47 in the message.
    classes.replace(10, 2, test::le16(1 + 8 + 32));
    dir.write("RESOURCE/STD.SET",
              test::set_image("STD", "Test set",
                              {{"ITEMCLAS", classes}, {"ITEMTYPE", c.type_table()}, {"ITEM", c.item_table()}}));
    EXPECT_EXIT(test::load_item_res(), ::testing::ExitedWithCode(254),
                "Table ITEMCLAS: records of 41 bytes, at least 47 needed");
}

TEST_F(ItemCatalogueDeathTest, FencePieceWithoutItsPost) {
    test::ItemCatalogue c = base_catalogue();
    // Added at the end so that the other items keep their record numbers.
    c.items.push_back({{"CLASS", "FENCES"}, {"TYPE", "FENCE"}, {"NAME", "STONE_1"}});
    c.write(dir);
    EXPECT_EXIT(test::load_item_res(), ::testing::ExitedWithCode(254), "STONE_1 needs the item STONE_P");
    // Without an underscore no post name can be formed, which is reported differently from a post
    // that does not exist.
    c.items.back()["NAME"] = "STONE";
    c.write(dir);
    EXPECT_EXIT(test::load_item_res(), ::testing::ExitedWithCode(254), "Item STONE: a fence or tank piece");
}

TEST_F(ItemCatalogueDeathTest, TankStairWithoutTheReferenceStair) {
    test::ItemCatalogue c = base_catalogue();
    // Offset 20 is record 21. STAIR_2 stays in the list and has nothing left to take its price
    // from.
    c.items.erase(c.items.begin() + 20); // TANK_STAIR
    c.write(dir);
    EXPECT_EXIT(test::load_item_res(), ::testing::ExitedWithCode(254), "STAIR_2 needs the item TANK_STAIR");
}

} // namespace

TEST(ItemHeightRange, IsTheVertexRangeOfTheModelsFirstLevel) {
    model_res.init_records(2);
    auto* mesh = new plane(VERTEX_STANDARD, 0);
    mesh->create(0, 0, 0, 1);
    mesh->add_vertices(3);
    auto* v = static_cast<float*>(mesh->get_vertices());
    const float heights[3] = {5.0f, -2.0f, 9.0f};
    // A vertex is 9 floats, so the heights land in v[2], v[11] and v[20]. The lowest is in the
    // middle and the highest at the end, so taking just the first vertex would fail.
    for (int k = 0; k < 3; ++k) v[k * 9 + 2] = heights[k]; // 36-byte vertices: x, z, height first
    model_res.records[0].engine_model = new ModelHandle;
    model_res.records[0].engine_model->create_from_mesh(mesh, nullptr);
    model_res.records[1].engine_model = new ModelHandle; // a model without vertices

    // Model numbers start at 1: model 1 is records[0]. A model without vertices and model 0,
    // meaning none, both give the range 0 to 0.
    struct Row {
        uint16_t model;
        float low, high;
    } rows[] = {{1, -2.0f, 9.0f}, {2, 0.0f, 0.0f}, {0, 0.0f, 0.0f}};
    for (const Row& r : rows) {
        ItemInfo info{};
        info.model = r.model;
        // Starting from 1 shows that the zeros are really written and not just left over.
        float low = 1.0f, high = 1.0f;
        info.get_height_range(&low, &high);
        EXPECT_FLOAT_EQ(low, r.low) << r.model;
        EXPECT_FLOAT_EQ(high, r.high) << r.model;
        // The flag starts clear in the zeroed record and must be set even when the range is 0 to
        // 0.
        EXPECT_TRUE(info.more_flags & item_height_range_known);
    }
    // model_res is a global, so the hand-made records are removed before another test can see
    // them.
    model_res.deinit();
}
