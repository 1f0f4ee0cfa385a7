// The road surfaces: the ROAD table, then the player's bitmaps; look-up by texture name.
#include "data/park/road_res.h"

#include "tests/data/catalogue_fixture.h"
#include "tests/support/platform/test_env.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Writes a ROAD table of two rows into a temporary game folder before each test. The catalogue is
// global, so it is emptied after each one.
class RoadCatalogue : public ::testing::Test {
protected:
    void SetUp() override {
        test::write_std_set(
            dir,
            {{"ROAD", test::table_image(road_columns,
                                        {
                                            {{"CODE", "PAVED"}, {"TEXTURE", "RoadAll"}, {"DISPNAME", "Paved path"}},
                                            {{"CODE", "DIRT"}, {"TEXTURE", "DirtRoad"}, {"DISPNAME", "Dirt track"}},
                                        })}});
    }
    void TearDown() override { road_res.deinit(); }
    // Kept apart from SetUp so that a test can add bitmaps to the folder before the catalogue
    // reads it.
    void load() {
        test::with_std_set([] { road_res.init(); });
    }
    test::TempGameDir dir;
};

// Records are numbered from 1 in table order; find returns 0 for an unknown texture, and get
// returns null past the last record.
TEST_F(RoadCatalogue, TableRecordsFoundInAnyCase) {
    load();
    ASSERT_EQ(road_res.count(), 2);
    const RoadType* dirt = road_res.get(2);
    EXPECT_EQ(dirt->index, 2);
    EXPECT_STREQ(dirt->code, "DIRT");
    EXPECT_STREQ(dirt->display_name, "Dirt track");
    EXPECT_EQ(road_res.find("dirtroad"), 2);
    EXPECT_EQ(road_res.find("ROADALL"), 1);
    EXPECT_EQ(road_res.find("Gravel"), 0);
    EXPECT_EQ(road_res.get(3), nullptr);
}

// Two table rows plus Cobbles and the 33-character name make 4; the 34-character name and the text
// file are left out. The texture name keeps all 33 characters, while the display name is cut to
// 32. Bitmaps have an empty code.
TEST_F(RoadCatalogue, PlayerBitmapsUpToThirtyThreeCharacters) {
    const std::string name33(33, 'g');
    const std::string name34(34, 'h');
    dir.write("USERDATA/PATH/" + name33 + ".bmp", "x");
    dir.write("USERDATA/PATH/" + name34 + ".bmp", "x");
    dir.write("USERDATA/PATH/Cobbles.bmp", "x");
    dir.write("USERDATA/PATH/notes.txt", "x");
    load();
    ASSERT_EQ(road_res.count(), 4);
    uint16_t cobbles = road_res.find("COBBLES");
    ASSERT_NE(cobbles, 0);
    EXPECT_STREQ(road_res.get(cobbles)->code, "");
    EXPECT_STREQ(road_res.get(cobbles)->display_name, "Cobbles");
    uint16_t long_one = road_res.find(name33.c_str());
    ASSERT_NE(long_one, 0);
    EXPECT_EQ(road_res.get(long_one)->texture_name, name33);
    EXPECT_EQ(std::string(road_res.get(long_one)->display_name), name33.substr(0, 32));
    EXPECT_EQ(road_res.find(name34.c_str()), 0);
    EXPECT_EQ(road_res.find("notes"), 0);
}

} // namespace
