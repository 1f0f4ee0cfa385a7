// The terrain catalogue: classes with their biomes, types, terrains with their tiles, the player's own
// bitmaps, and the mixes of the mixing brush.
#include "data/park/terrain_res.h"

#include "data/living/biome_res.h"
#include "engine/config_options.h"
#include "gx2d/sprite_set.h"
#include "tests/data/catalogue_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A row's position gives its index, counted from 1: SAVANNA 1, DESERT 2, OCEAN 3, COAST 4. The
// class test expects these numbers, so reordering the rows breaks it.
const std::vector<test::TableRow> biome_rows = {
    {{"NAME", "SAVANNA"}, {"TITLE", "Savanna"}},
    {{"NAME", "DESERT"}, {"TITLE", "Desert"}},
    {{"NAME", "OCEAN"}, {"TITLE", "Ocean"}},
    {{"NAME", "COAST"}, {"TITLE", "Coast"}},
};

// Indexes again follow the order: LAND 1, WET 2, ALL 3, NONE 4. LAND leaves gaps between its biome
// columns and spells one in lower case, WET names a biome that does not exist, ALL fills all eight
// columns with repeats, and NONE fills none.
const std::vector<test::TableRow> class_rows = {
    {{"CODE", "LAND"}, {"DISPNAME", "Dry land"}, {"BIOME1", "SAVANNA"}, {"BIOME3", "desert"}, {"BIOME8", "COAST"}},
    {{"CODE", "WET"}, {"DISPNAME", "Sea floor"}, {"BIOME1", "OCEAN"}, {"BIOME2", "NOSUCH"}},
    {{"CODE", "ALL"},
     {"BIOME1", "OCEAN"},
     {"BIOME2", "OCEAN"},
     {"BIOME3", "OCEAN"},
     {"BIOME4", "OCEAN"},
     {"BIOME5", "OCEAN"},
     {"BIOME6", "OCEAN"},
     {"BIOME7", "OCEAN"},
     {"BIOME8", "COAST"}},
    {{"CODE", "NONE"}},
};

// NATURAL becomes type 1 and MADE type 2. Type 1 is also what the player's bitmaps are expected to
// get.
const std::vector<test::TableRow> type_rows = {
    {{"CODE", "NATURAL"}, {"DISPNAME", "Natural"}, {"TEXT", "GROUND"}},
    {{"CODE", "MADE"}, {"DISPNAME", "Made"}},
};

// Builds a plain row that tests then adjust. It sets no flag, panel, grass, variant or display
// name columns, so those read as blank unless the caller adds them.
test::TableRow terrain_row(const std::string& klass, const std::string& code, const std::string& tile,
                           const std::string& name) {
    return {{"CLASS", klass},  {"TYPE", "NATURAL"}, {"CODE", code}, {"TILE", tile}, {"NAME", name}, {"NUMBER16", "0"},
            {"NUMBER8", "80"}, {"SPANX", "4"},      {"SPANY", "4"}, {"RED", "1"},   {"GREEN", "2"}, {"BLUE", "3"}};
}

// The order fixes the indexes used throughout the tests: GRASS 1, DIRT 2, SEABED 3, ROCK 4. ROCK
// carries a lower-case class code and a tile that no sprite set has, to exercise both failed
// look-ups.
std::vector<test::TableRow> terrain_rows() {
    test::TableRow grass = terrain_row("LAND", "GRASS", "GRASS_T", "Grass");
    // Only the second variant column is filled, so the value must land in variants[1] and leave
    // variants[0] empty instead of moving up.
    grass["VARIANT2"] = "Grass_dry";
    // The table holds UTF-8, while the loaded record is expected in a single-byte encoding: the
    // two bytes C3 BC become the one byte FC.
    grass["DISPNAME"] = "Gr\xC3\xBCn";
    grass["DESC"] = "Short grass";
    grass["NUMBER16"] = "1234";
    grass["NUMBER8"] = "200";
    grass["SPANX"] = "8";
    grass["SPANY"] = "2";
    // A blank does not mean the same for each flag. A blank FLAG0 or PANEL counts as set, a blank
    // FLAG1 as clear; this row and the dirt row together cover both the written and the blank
    // forms.
    grass["FLAG0"] = "N";
    grass["FLAG1"] = "y";
    grass["PANEL"] = "";
    test::TableRow dirt = terrain_row("LAND", "DIRT", "DIRT_T", "Dirt");
    dirt["TYPE"] = "MADE";
    dirt["PANEL"] = "n";
    dirt["GRASS"] = "MEADOW"; // no grass sets are loaded: none
    return {grass, dirt, terrain_row("WET", "SEABED", "", "Seabed"), terrain_row("land", "ROCK", "NOSUCH", "Rock")};
}

// The rows appended to this header must give nine values in this order. Right and bottom are
// inclusive: left 64 and right 127 make a width of 64.
const char* const sprite_fields =
    "NAME:C:8 | TEXTURE:C:32 | LEFT:N:4 | TOP:N:4 | RIGHT:N:4 | BOTTOM:N:4 | ROT:N:1 | WIDTH:N:4 | HEIGHT:N:4\n";

class TerrainCatalogue : public ::testing::Test {
protected:
    // Only writes the tables. Nothing is read until a test calls load(), which leaves it time to
    // replace the tables or add bitmap files first.
    void SetUp() override { write(terrain_rows()); }
    // Releases the catalogues in the reverse of their load order and puts the global image setting
    // back to 0, so a test that changed it cannot affect the next one.
    void TearDown() override {
        mix_terrain_res.deinit();
        terrain_res.deinit();
        biome_res.deinit();
        terrain_a_sprites.free();
        terrain_b_sprites.free();
        config_terrain_images_off = 0;
    }

    // Writes the whole set, with only the terrain table chosen by the caller. MIX1 skips its
    // second terrain column; MIX2 has an unknown type and gives a terrain's name where a code
    // belongs. The two sprite sets hold one tile each, so a look-up has to try both.
    void write(const std::vector<test::TableRow>& terrains) {
        test::write_std_set(
            dir, {
                     {"BIOME", test::table_image(biome_columns, biome_rows)},
                     {"TERRCLAS", test::table_image(terrain_class_columns, class_rows)},
                     {"TERRTYPE", test::table_image(terrain_type_columns, type_rows)},
                     {"TERRAIN", test::table_image(terrain_columns, terrains)},
                     {"TERRAINM", test::table_image(terrain_mix_columns,
                                                    {
                                                        {{"CODE", "MIX1"},
                                                         {"TYPE", "MADE"},
                                                         {"NAME", "Wiese"},
                                                         {"TERRAIN1", "DIRT"},
                                                         {"TERRAIN3", "SEABED"}},
                                                        {{"CODE", "MIX2"},
                                                         {"TYPE", "nosuch"},
                                                         {"DESC", "Bits"},
                                                         {"TERRAIN1", "Grass"},
                                                         {"TERRAIN2", "ROCK"}},
                                                    })},
                     {"TERRAINA", test::dbf_image(std::string(sprite_fields) +
                                                  "DIRT_T | TERRAIN1 | 64 | 0 | 127 | 63 | 0 | 64 | 64\n")},
                     {"TERRAINB", test::dbf_image(std::string(sprite_fields) +
                                                  "grass_t | TERRAIN2 | 0 | 128 | 63 | 191 | 0 | 64 | 64\n")},
                 });
    }
    // The order matters: classes store biome indexes found by name, and mixes store terrain
    // indexes found by code, so each catalogue comes after the one it refers to.
    void load() {
        test::with_std_set([] {
            biome_res.init();
            terrain_res.init();
            mix_terrain_res.init();
        });
    }
    // Kept apart from load() because only the tile test needs sprites; the other tests check the
    // catalogue without any.
    void load_sprites() {
        test::with_std_set([] {
            terrain_a_sprites.load("TERRAINA");
            terrain_b_sprites.load("TERRAINB");
        });
    }

    test::TempGameDir dir;
};

TEST_F(TerrainCatalogue, ClassesKeepTheirNonBlankBiomes) {
    load();
    struct Case {
        const char* code;
        std::vector<int16_t> biomes;
    } cases[] = {
        {"LAND", {1, 2, 4}}, // three of eight, any case, wherever they stand
        {"WET", {3, 0}},     // an unknown name takes its place as 0
        {"ALL", {3, 3, 3, 3, 3, 3, 3, 4}},
        {"NONE", {}},
    };
    for (const Case& c : cases) {
        const TerrainClass* k = terrain_res.get_terrain_class(terrain_res.find_class(c.code));
        ASSERT_NE(k, nullptr) << c.code;
        // Stops on a wrong count, since the loop below compares only as many entries as the case
        // lists and would miss extra ones.
        ASSERT_EQ(k->biome_count, c.biomes.size()) << c.code;
        for (size_t i = 0; i < c.biomes.size(); ++i) EXPECT_EQ(k->biomes[i], c.biomes[i]) << c.code << " " << i;
    }
    EXPECT_STREQ(terrain_res.get_terrain_type(1)->text, "GROUND");
}

TEST_F(TerrainCatalogue, TerrainColumns) {
    load();
    ASSERT_EQ(terrain_res.terrain_count(), 4);
    TerrainInfo& g = *terrain_res.get_terrain(1);
    EXPECT_EQ(g.index, 1);
    EXPECT_EQ(g.terrain_class, 1);
    EXPECT_EQ(g.terrain_type, 1);
    EXPECT_STREQ(g.code, "GRASS");
    EXPECT_STREQ(g.tile_name, "GRASS_T");
    EXPECT_STREQ(g.name, "Grass");
    EXPECT_STREQ(g.variants[0], "");
    EXPECT_STREQ(g.variants[1], "Grass_dry");
    EXPECT_STREQ(g.display_name, "Gr\xFCn");
    EXPECT_EQ(g.description, "Short grass");
    EXPECT_EQ(g.number16, 1234);
    EXPECT_EQ(g.number8, 200);
    EXPECT_EQ(g.span_x, 8);
    EXPECT_EQ(g.span_y, 2);
    EXPECT_EQ(g.flags, terrain_flag1 | terrain_in_panel); // 'N' clears bit 0, 'y' sets bit 1, blank sets bit 2
    EXPECT_EQ(g.grass_set, 0);                            // a blank grass set: bare
    // Adding 0 hands the check a plain int instead of the stored channel type.
    EXPECT_EQ(g.red + 0, 1);
    EXPECT_EQ(g.green + 0, 2);
    EXPECT_EQ(g.blue + 0, 3);
    // The row has no alpha column, so 255 is the default.
    EXPECT_EQ(g.alpha + 0, 255);

    const TerrainInfo& d = *terrain_res.get_terrain(2);
    EXPECT_EQ(d.terrain_type, 2);
    EXPECT_EQ(d.flags, terrain_flag0); // blank bit 1, 'n' clears the panel bit
    EXPECT_EQ(d.grass_set, 0);
    EXPECT_TRUE(d.description.empty());
    EXPECT_EQ(terrain_res.get_terrain(4)->terrain_class, 0); // class codes are matched exactly
}

// Codes and names are separate keys, and both are case-sensitive. Indexes start at 1 and 0 means
// not found; the getters answer null for 0, so a failed look-up can be passed straight to them.
TEST_F(TerrainCatalogue, LookUpsAreExactAndIndexesChecked) {
    load();
    EXPECT_EQ(terrain_res.find_terrain("SEABED"), 3);
    EXPECT_EQ(terrain_res.find_terrain("seabed"), 0);
    EXPECT_EQ(terrain_res.find_terrain_by_name("Rock"), 4);
    EXPECT_EQ(terrain_res.find_terrain_by_name("ROCK"), 0);
    EXPECT_EQ(terrain_res.find_class("land"), 0);
    EXPECT_EQ(terrain_res.find_type("MADE"), 2);
    // With four terrains loaded, 5 is the first index past the end. The same bound is probed below
    // with 5 for the four classes and 3 for the two types and the two mixes.
    for (int i : {0, -1, 5}) EXPECT_EQ(terrain_res.get_terrain(i), nullptr) << i;
    for (int i : {0, 5}) EXPECT_EQ(terrain_res.get_terrain_class(i), nullptr) << i;
    for (int i : {0, 3}) EXPECT_EQ(terrain_res.get_terrain_type(i), nullptr) << i;
    EXPECT_EQ(mix_terrain_res.get(0), nullptr);
    EXPECT_EQ(mix_terrain_res.get(3), nullptr);
}

// Unlike a class's biomes, which close up over blank columns, a mix keeps its terrains in their
// column positions: MIX1 fills columns 1 and 3 and gives 2, 0, 3.
TEST_F(TerrainCatalogue, MixesNameTheirTerrainsByCode) {
    load();
    ASSERT_EQ(mix_terrain_res.count(), 2);
    const TerrainMix& a = *mix_terrain_res.get(1);
    EXPECT_EQ(a.terrain_type, 2);
    EXPECT_STREQ(a.name, "Wiese");
    EXPECT_EQ(a.terrains[0], 2);
    EXPECT_EQ(a.terrains[1], 0); // empty
    EXPECT_EQ(a.terrains[2], 3);
    const TerrainMix& b = *mix_terrain_res.get(2);
    // An unknown type becomes 0 and does not drop the mix.
    EXPECT_EQ(b.terrain_type, 0);
    EXPECT_EQ(b.description, "Bits");
    EXPECT_EQ(b.terrains[0], 0); // a name, not a code
    EXPECT_EQ(b.terrains[1], 4);
}

TEST_F(TerrainCatalogue, TilesComeFromEitherSetAndStayOnceFound) {
    load();
    load_sprites();
    TerrainInfo& grass = *terrain_res.get_terrain(1);
    TerrainInfo& dirt = *terrain_res.get_terrain(2);
    TerrainInfo& seabed = *terrain_res.get_terrain(3);
    TerrainInfo& rock = *terrain_res.get_terrain(4);

    // Dirt is looked up before the setting is switched on and grass is not, so the two can be told
    // apart below.
    const SpriteEntry* d = dirt.get_sprite();
    ASSERT_NE(d, nullptr);
    EXPECT_STREQ(d->texture_name, "TERRAIN1");
    EXPECT_EQ(d->left, 64);
    EXPECT_EQ(seabed.get_sprite(), nullptr); // no tile name: its own texture
    EXPECT_EQ(rock.get_sprite(), nullptr);   // a tile no set has

    // The detail setting stops new look-ups; a tile found before is still answered.
    config_terrain_images_off = 1;
    // This null must not be remembered: the same terrain has to find its tile once the setting is
    // back at 0.
    EXPECT_EQ(grass.get_sprite(), nullptr);
    EXPECT_EQ(dirt.get_sprite(), d);
    config_terrain_images_off = 0;
    const SpriteEntry* g = grass.get_sprite();
    ASSERT_NE(g, nullptr); // the second set, names in any case
    EXPECT_STREQ(g->texture_name, "TERRAIN2");
    EXPECT_EQ(g->top, 128);
}

// What one file in the player's folder should lead to: whether it becomes a terrain, and with
// which code. The code is null for refused files because it is never compared.
struct UserCase {
    const char* file;
    bool added;
    const char* code;
};

// The file name without its extension becomes the terrain's name. It is split at its first two
// dashes into class, grass set and code, so WET-MEADOW-kelp-bed gives the code kelp-bed. The
// length limit applies to the whole name: the long case has 37 characters, though its code part
// has only 27.
TEST_F(TerrainCatalogue, PlayerBitmapsNamedByClassAndGrassSet) {
    const UserCase cases[] = {
        {"LAND-NONE-mossy.bmp", true, "mossy"},
        {"WET-MEADOW-kelp-bed.bmp", true, "kelp-bed"}, // an unknown grass set: none; the rest keeps its dashes
        {"LAND-justonedash.bmp", false, nullptr},
        {"SWAMP-NONE-mud.bmp", false, nullptr},  // unknown class
        {"land-NONE-lower.bmp", false, nullptr}, // class codes are exact
        {"LAND-NONE-a_name_longer_than_32_chars.bmp", false, nullptr},
        {"LAND-NONE-pic.png", false, nullptr}, // not a bitmap
        {"LAND-NONE-c:x.bmp", false, nullptr}, // a texture name must be a bare name
    };
    // The files must exist before load(). Their content is a single letter, so acceptance rests on
    // the name and not on a readable picture.
    for (const UserCase& c : cases) dir.write(std::string("USERDATA/TERRAIN/") + c.file, "x");
    load();
    int added = 0;
    for (const UserCase& c : cases) {
        std::string name = c.file;
        name.resize(name.rfind('.'));
        uint16_t i = terrain_res.find_terrain_by_name(name.c_str());
        EXPECT_EQ(i != 0, c.added) << c.file;
        if (!i) continue;
        ++added;
        const TerrainInfo& t = *terrain_res.get_terrain(i);
        EXPECT_EQ(t.index, i);
        // Only the LAND and WET files are accepted, so the first letter is enough to tell class 1
        // from class 2.
        EXPECT_EQ(t.terrain_class, name[0] == 'L' ? 1 : 2) << c.file;
        EXPECT_EQ(t.terrain_type, 1);
        EXPECT_STREQ(t.code, c.code);
        EXPECT_STREQ(t.display_name, name.c_str());
        EXPECT_EQ(t.description, name);
        EXPECT_STREQ(t.tile_name, "");
        EXPECT_EQ(t.number16, 0);
        EXPECT_EQ(t.number8, 80);
        EXPECT_EQ(t.span_x, 32);
        EXPECT_EQ(t.span_y, 32);
        EXPECT_EQ(t.flags, terrain_flag0 | terrain_in_panel);
        EXPECT_EQ(t.grass_set, 0);
        EXPECT_EQ(t.red + t.green + t.blue + t.alpha, 4 * 255);
    }
    // The total also catches a refused file that was added under some other name, which the
    // look-ups above would miss: four table rows and two bitmaps make 6.
    EXPECT_EQ(terrain_res.terrain_count(), 4 + added);
}

// The 62 table rows leave a single free place below the limit of 63, so of the two bitmaps one
// gets index 63 and the other is left out without disturbing the rest.
TEST_F(TerrainCatalogue, PlayerBitmapsStopAtWhatACornerCanHold) {
    std::vector<test::TableRow> rows;
    for (int i = 1; i <= 62; ++i) {
        std::string code = std::to_string(i);
        code.insert(code.begin(), 'T');
        rows.push_back(terrain_row("LAND", code, "", code));
    }
    // Replaces the tables that SetUp wrote, which works because nothing has been loaded yet.
    write(rows);
    dir.write("USERDATA/TERRAIN/LAND-NONE-a.bmp", "x");
    dir.write("USERDATA/TERRAIN/LAND-NONE-b.bmp", "x");
    load();
    EXPECT_EQ(terrain_res.terrain_count(), TerrainRes::max_terrains);
    EXPECT_EQ(terrain_res.find_terrain_by_name("LAND-NONE-b"), 63); // the last file first
    EXPECT_EQ(terrain_res.find_terrain_by_name("LAND-NONE-a"), 0);
}

} // namespace
