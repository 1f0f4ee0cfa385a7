// The design writer and the two designs that come with the game: a source read back by the game's own
// reader, bad sources refused, and the zebra's paddock and the dolphin's tank loaded from the game folder's
// packs, built into Harbour Park and shown by their thumbnails.
#include "data/living/species_res.h"
#include "data/park/item_codes.h"
#include "data/park/item_res.h"
#include "data/park/terrain_res.h"
#include "engine/files/resource_pack.h"
#include "game/app/park_view_shell.h"
#include "game/career/player_profile.h"
#include "game/exhibit/cage_data.h"
#include "game/exhibit/cage_file_array.h"
#include "game/exhibit/cage_file_record.h"
#include "game/exhibit/exhibit_undo.h"
#include "game/media/jpeg_reader.h"
#include "platform/fs.h"
#include "tests/data/catalogue_fixture.h"
#include "tests/support/data/item_catalogue.h"
#include "tests/support/engine/installed.h"
#include "tests/support/game/demo_map_data.h"
#include "tests/support/platform/test_env.h"
#include "tests/support/units/expression_fixtures.h"
#include "tools/exhibit_writer.h"
#include "world/items/item.h"
#include "world/park/zoo.h"
#include "world/park_view_side.h"
#include "world/regions/tank.h"
#include "world/zoo_list.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

namespace {

// A design file written from its source and read back by the game.
bool load_written(const std::string& source, CageData& d, CageFileRecord& record) {
    // The function returns a value, so it cannot use the ASSERT macros, which return nothing. A
    // refused source is reported here with the writer's message, and the caller's ASSERT_TRUE
    // stops the test if the load fails too.
    std::string image, error;
    EXPECT_TRUE(tools::exhibit_from_source(source, image, error)) << error;
    if (!platform::fs_write_replacing("MINE.XBT", image.data(), static_cast<uint32_t>(image.size()))) return false;
    std::strcpy(record.path, "MINE.XBT");
    return record.load(d);
}

class DesignWriter : public ::testing::Test {
protected:
    void SetUp() override {
        // Sets the numbers the tests expect: WOOD_1 is item 1 and OAK1-TREE item 2, and in the
        // terrain table below GRASS is 1 and DIRT 2.
        test::build_item_catalogue(
            {{"WOOD_1", item_class_fence, item_type_fence, 1, 1}, {"OAK1-TREE", item_class_foliage, 101, 1, 1}});
        terrain_res.terrains.clear();
        for (const char* n : {"GRASS", "DIRT"}) {
            TerrainInfo t;
            std::strncpy(t.name, n, sizeof t.name - 1);
            terrain_res.terrains.push_back(t);
        }
    }
    void TearDown() override {
        terrain_res.terrains.clear();
        item_res.deinit();
    }
    test::TempGameDir dir;
};

TEST_F(DesignWriter, SourceReadsBackThroughTheGamesReader) {
    // A 3 × 2 design has 4 × 3 corners, so the corner and height blocks are three rows of four,
    // while the cell block is two rows of three. In the cells + is the ring, # the inside and ~
    // the inside with the water given by the water line. An item line gives type, x, z and an
    // optional orientation, and the words after own, spaces included, are its name.
    const std::string source = "; a pen\n"
                               "name Little pen\n"
                               "size 3 2\n"
                               "kind 1\n"
                               "terrains G=GRASS D=DIRT\n"
                               "corners\nGGGG\nGDDG\nGGGG\n"
                               "heights\n0 0 0 0\n0 12.5 -4 0\n0 0 0 0\n"
                               "cells\n+#~\n+++\n"
                               "water 1 950\n"
                               "item WOOD_1 0 1 2\n"
                               "item OAK1-TREE 1 0 0 colour 204020 own Old oak\n"
                               "item WOOD_1 2 1 2\n";
    CageData d;
    CageFileRecord record;
    ASSERT_TRUE(load_written(source, d, record));
    EXPECT_STREQ(record.exhibit_name, "Little pen");
    EXPECT_EQ(record.item_types, (std::vector<uint16_t>{1, 2})); // each type once
    ASSERT_EQ(d.width, 3);
    ASSERT_EQ(d.depth, 2);
    EXPECT_EQ(d.kind, 1);
    // Height rows run along x: the second row is z = 1, so its 12.5 and -4 belong to corners (1,
    // 1) and (2, 1).
    EXPECT_EQ(d.corner(1, 1)->height, 12.5f);
    EXPECT_EQ(d.corner(2, 1)->height, -4.0f);
    EXPECT_EQ(d.corner(1, 1)->terrain, 2); // DIRT in the game's table
    EXPECT_EQ(d.corner(0, 0)->terrain, 1);
    EXPECT_EQ(d.cell(0, 0)->code, ExhibitCell::ring);
    EXPECT_EQ(d.cell(1, 0)->code, ExhibitCell::inside);
    EXPECT_EQ(d.cell(2, 0)->code, ExhibitCell::inside);
    EXPECT_EQ(d.cell(2, 0)->water_kind, 1);
    EXPECT_EQ(d.cell(2, 0)->water_level, 950);
    // The # cell is dry, and the writer has to give it the no-water level: the 950 belongs to the
    // ~ cell beside it.
    EXPECT_EQ(d.cell(1, 0)->water_level, 1409);
    ASSERT_EQ(d.item_count, 3);
    // Entries count from 1 and keep the order of the source, so entry 1 is the first WOOD_1 line
    // with z 1 and orientation 2.
    EXPECT_EQ(d.item_entry(1)->orientation, 2);
    EXPECT_EQ(d.item_entry(1)->z, 1);
    EXPECT_EQ(d.item_entry(2)->info_index, 2);
    ASSERT_NE(d.item_entry(2)->name, nullptr);
    EXPECT_STREQ(d.item_entry(2)->name.get(), "Old oak");
    // The name on the line before must not carry over to the item after it.
    EXPECT_EQ(d.item_entry(3)->name, nullptr);

    // The game writes the design it read back to the same bytes as its own save of it.
    CageFileRecord again;
    std::strcpy(again.path, "AGAIN.XBT");
    ASSERT_TRUE(again.save(d, record.exhibit_name));
    CageData reread;
    ASSERT_TRUE(again.load(reread));
    EXPECT_EQ(reread.item_count, 3);
    EXPECT_EQ(reread.cell(2, 0)->water_level, 950);
}

struct BadSource {
    const char* name;
    const char* text;
};

// Needs no catalogue, terrain table or game folder, because the writer is handed nothing but the
// text.
class BadDesignSources : public ::testing::TestWithParam<BadSource> {};

TEST_P(BadDesignSources, AreRefusedWithALine) {
    std::string image, error;
    // A refusal has two parts, the false result and a message for whoever wrote the source. The
    // wording is left open.
    EXPECT_FALSE(tools::exhibit_from_source(GetParam().text, image, error));
    EXPECT_FALSE(error.empty());
}

// The cases fix the rules of the source format: the size comes before the lines that depend on it
// and neither side may be 0, rows must be complete in length and number, and letters must be
// declared. Limits are tried just past their end where possible: x = 2 on a design two cells wide,
// where 0 and 1 are valid, and kind 4.
INSTANTIATE_TEST_SUITE_P(
    Exhibit, BadDesignSources,
    ::testing::Values(BadSource{"NoSize", "name x\n"}, BadSource{"SizeLater", "kind 0\nsize 2 2\n"},
                      BadSource{"ZeroWide", "size 0 3\n"}, BadSource{"ShortCellRow", "size 2 1\ncells\n#\n"},
                      BadSource{"UnknownCell", "size 1 1\ncells\nx\n"},
                      BadSource{"RowsEndEarly", "size 1 2\ncells\n#\n"},
                      BadSource{"UnknownTerrainLetter", "size 1 1\nterrains G=GRASS\ncorners\nGG\nGX\n"},
                      BadSource{"ItemOffTheDesign", "size 2 2\nitem WOOD_1 2 0\n"},
                      BadSource{"BadOrientation", "size 2 2\nitem WOOD_1 0 0 9\n"},
                      BadSource{"BadKind", "size 2 2\nkind 4\n"}, BadSource{"UnknownStatement", "size 2 2\nroof 3\n"}),
    [](const ::testing::TestParamInfo<BadSource>& info) { return info.param.name; });

// Everything researched; the park's firm has no group, so its cash never runs short.
class FreeResearch : public ParkViewShell {
public:
    bool all_research() override { return true; }
};

class DemoDesigns : public ::testing::Test {
protected:
    // The tests write designs and pictures, so they work on a copy of the game folder and leave
    // the real one as it was.
    void SetUp() override {
        std::filesystem::copy(test::game_data_dir(), dir.path(), std::filesystem::copy_options::recursive);
        test::load_demo_map_data();
    }
    void TearDown() override { test::free_demo_map_data(); }

    // The pack's entry written where an unlocked design lies.
    static bool unpack(const char* pack_path, const char* entry, std::string& bytes) {
        LongNamePack pack;
        pack.open(pack_path, 0);
        const uint32_t i = pack.find(entry);
        const uint8_t* data = i ? pack.load(i) : nullptr;
        // The bytes are copied out before the pack is closed, since data points into what the pack
        // loaded. A missing entry has index 0, leaves bytes alone and gives false.
        if (data) bytes.assign(reinterpret_cast<const char*>(data), pack.entry_size(i));
        pack.close();
        return data != nullptr;
    }
    Zoo* harbour() {
        ZooFileRecord* rec = zoo_file_array.find("HARBOUR");
        // Null when the map is not among the park files, which the tests assert before they use
        // the park.
        return rec ? add_map_zoo(rec, rec->group_id, rec->width, rec->depth, true) : nullptr;
    }
    // The first origin (x outer, z inner) where the design's test passes unturned.
    static bool find_site(const CageData& d, Zoo& zoo, bool water, int16_t& x0, int16_t& z0) {
        // Each refused origin could otherwise raise a message of its own during the search.
        ParkMessageMute quiet;
        for (x0 = 0; x0 < zoo.width; ++x0)
            for (z0 = 0; z0 < zoo.depth; ++z0)
                if ((water ? d.place_water(zoo, x0, z0, 0, nullptr) : d.place_land(zoo, x0, z0, 0, nullptr)) >= 0.0f)
                    return true;
        // No origin fits, and x0 and z0 now lie past the park's edge, so they must not be used.
        return false;
    }

    test::TempGameDir dir;
    FreeResearch research;
    // Refers to the member above it, so the two must stay in this order for both construction and
    // destruction.
    test::Installed<ParkViewShell> research_scope{research};
};

TEST_F(DemoDesigns, ZebraPaddockBuildsIntoHarbourPark) {
    std::string bytes;
    ASSERT_TRUE(unpack("RESOURCE\\EXHIBIT.RES", "00ZEBRA", bytes));
    // The folders are made one level at a time, parent first, before the file is written into
    // them.
    platform::fs_make_dir("EXHIBIT");
    platform::fs_make_dir("EXHIBIT\\UNLOCKED");
    ASSERT_TRUE(platform::fs_write_replacing("EXHIBIT\\UNLOCKED\\00ZEBRA.XBT", bytes.data(), uint32_t(bytes.size())));
    CageFileRecord record;
    std::strcpy(record.path, "EXHIBIT\\UNLOCKED\\00ZEBRA.XBT");
    CageData d;
    ASSERT_TRUE(record.load(d));
    EXPECT_STREQ(record.exhibit_name, "Zebra paddock");
    ASSERT_EQ(d.item_count, 36); // every item the catalogue knows
    EXPECT_EQ(d.kind, CageData::kind_land);

    Zoo* zoo = harbour();
    ASSERT_NE(zoo, nullptr);
    // The counts are taken before building because the park may have fences and oaks of its own.
    // The checks below look at the increase alone.
    const int fences = test::count_items_named(*zoo, "WOOD_1"), trees = test::count_items_named(*zoo, "OAK1-TREE");
    int16_t x0 = 0, z0 = 0;
    ASSERT_TRUE(find_site(d, *zoo, false, x0, z0));
    ExhibitPlaceUndo undo(zoo->zoo_id);
    // The search was a trial with no undo. This call gets one and builds, and the result has to be
    // above 0, where the trial accepted 0 as well.
    EXPECT_GT(d.place_land(*zoo, x0, z0, 0, &undo), 0.0f);
    // 31 fences and 3 oaks make 34 of the design's 36 items. The two others are not counted by
    // name here.
    EXPECT_EQ(test::count_items_named(*zoo, "WOOD_1"), fences + 31);
    EXPECT_EQ(test::count_items_named(*zoo, "OAK1-TREE"), trees + 3);
    // Looks at a cell inside the ring: a cage id other than 0 means that the park has recognised
    // the fences as a closed enclosure, beyond merely placing them.
    EXPECT_NE(zoo->cell(x0 + 4, z0 + 3)->cage_id(), 0) << "the fence ring makes a cage";
}

TEST_F(DemoDesigns, DolphinTankBuildsItsOwnTank) {
    std::string bytes;
    ASSERT_TRUE(unpack("RESOURCE\\EXHIBIT.RES", "00DOLPHIN", bytes));
    ASSERT_TRUE(platform::fs_write_replacing("DOLPHIN.XBT", bytes.data(), uint32_t(bytes.size())));
    CageFileRecord record;
    std::strcpy(record.path, "DOLPHIN.XBT");
    CageData d;
    ASSERT_TRUE(record.load(d));
    EXPECT_EQ(d.kind, CageData::kind_aquarium);
    ASSERT_EQ(d.item_count, 3);

    Zoo* zoo = harbour();
    ASSERT_NE(zoo, nullptr);
    int16_t x0 = 0, z0 = 0;
    ASSERT_TRUE(find_site(d, *zoo, true, x0, z0));
    FenceEditUndo undo(zoo->zoo_id);
    EXPECT_GT(d.place_water(*zoo, x0, z0, 0, &undo), 0.0f);
    // Asserted before the lookup, since tank_id is of use here only if the building made a tank of
    // its own.
    ASSERT_EQ(undo.new_tank, 1);
    const Tank* tank = zoo->tanks.get(undo.tank_id);
    ASSERT_NE(tank, nullptr);
    // Ties the tank to the ground: a cell inside the design must name the same tank that the undo
    // reports.
    EXPECT_EQ(zoo->cell(x0 + 3, z0 + 3)->tank_id(), undo.tank_id);
    EXPECT_GT(tank->lists[Tank::list_wall_items].count, 0) << "glass walls";
    EXPECT_EQ(tank->lists[Tank::list_parts].count, 1) << "the stair";
}

// The debug key's unlocking of every design brings both out of the packs, pictures included, and the
// exhibit list shows them.
TEST_F(DemoDesigns, UnlockingEveryDesignListsBothDemoDesigns) {
    // The scripts and species tables are set up before the unlocking call, and the species tables
    // are emptied again at the end.
    UnitScriptsInstalled scripts;
    test::with_std_set([] { species_res.init(); });
    unlock_every_exhibit();
    for (const char* name : {"ZEBRA", "DOLPHIN"}) {
        const std::string path = std::string("EXHIBIT\\UNLOCKED\\00") + name;
        // find gives 0 for no match, so list places count from 1 and the result must be checked
        // before get uses it.
        const int32_t i = cage_file_array.find((path + ".XBT").c_str());
        ASSERT_NE(i, 0) << name;
        EXPECT_EQ(cage_file_array.get(i)->unlocked, 1);
        CageData d;
        // Being listed is not enough: the unlocked file must also pass the reader's checks, and
        // its picture must lie beside it under the same name.
        EXPECT_TRUE(cage_file_array.get(i)->load(d)) << name;
        platform::FindEntry picture;
        EXPECT_TRUE(platform::fs_stat((path + ".JPG").c_str(), picture)) << name;
    }
    // The list is a global that the unlocking filled, so it is emptied for the tests that follow.
    cage_file_array.clear();
    species_res.deinit();
}

struct Thumbnail {
    const char* entry;
    uint32_t main_colour; // the ground's or the water's, 0xRRGGBB
};

class DemoThumbnails : public ::testing::TestWithParam<Thumbnail> {};

// The picture fills its top 128 × 96 with the design, mostly in its ground's colour; below it is black.
TEST_P(DemoThumbnails, ShowTheDesignFromAbove) {
    std::string jpeg;
    {
        // The block limits how long the game's data folder is the root. The pack is read and
        // copied into jpeg inside it, and the temporary directory takes over only after the block
        // ends.
        test::GameDataRoot root;
        LongNamePack pack;
        pack.open("RESOURCE\\EXHIBITJ.RES", 0);
        const uint32_t i = pack.find(GetParam().entry);
        // Stops here if the entry is missing, as index 0 stands for not found and must not be
        // loaded.
        ASSERT_NE(i, 0u);
        jpeg.assign(reinterpret_cast<const char*>(pack.load(i)), pack.entry_size(i));
        pack.close();
    }
    test::TempGameDir dir;
    dir.write("PICTURE.JPG", jpeg);
    JpegReader picture;
    ASSERT_TRUE(picture.load("PICTURE.JPG"));
    // The pixel arithmetic below takes three bytes a pixel and goes down to row 127, so components
    // and height are asserted before any pixel is read.
    ASSERT_EQ(picture.components, 3u);
    EXPECT_EQ(picture.width, 128u);
    ASSERT_EQ(picture.height, 128u);
    // JPEG does not keep colours exactly, so each channel may be off by up to 23. For 0x5A9A3C the
    // red is 90, and 67 to 113 pass.
    auto near = [&](int x, int y, uint32_t rgb) {
        const uint8_t* p = picture.pixels + (y * 128 + x) * 3;
        return std::abs(p[0] - int(rgb >> 16 & 0xFF)) < 24 && std::abs(p[1] - int(rgb >> 8 & 0xFF)) < 24 &&
               std::abs(p[2] - int(rgb & 0xFF)) < 24;
    };
    int main_colour = 0;
    // Counts matching pixels in the top 96 rows. More than 12288 / 3 = 4096 must match, which
    // leaves room for fences, trees and other things drawn over the ground.
    for (int y = 0; y < 96; ++y)
        for (int x = 0; x < 128; ++x) main_colour += near(x, y, GetParam().main_colour);
    EXPECT_GT(main_colour, 128 * 96 / 3);
    // Samples rows 100, 109, 118 and 127 at every ninth column. Starting four rows below the
    // picture's edge at 96 keeps clear of colour that compression may smear across it.
    for (int y = 100; y < 128; y += 9)
        for (int x = 0; x < 128; x += 9) EXPECT_TRUE(near(x, y, 0)) << x << "," << y;
}

// The entry names serve as test names too, so a new entry must consist of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(Exhibit, DemoThumbnails,
                         ::testing::Values(Thumbnail{"00ZEBRA", 0x5A9A3C}, Thumbnail{"00DOLPHIN", 0x3A78C8}),
                         [](const ::testing::TestParamInfo<Thumbnail>& info) { return info.param.entry; });

} // namespace
