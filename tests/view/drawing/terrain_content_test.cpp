// The demo data of the terrain tools in the built game folder: every refusal and cash text of the ground
// tools worded and each its own, and the pond's mix of seabed in sand.
#include "data/park/terrain_res.h"
#include "engine/files/resource_set_list.h"
#include "engine/text/text_res.h"
#include "tests/support/platform/test_env.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

namespace {

TEST(TerrainContent, EachRefusalOfTheGroundToolsHasItsOwnWording) {
    test::GameDataRoot root;
    TextRes texts;
    ASSERT_TRUE(texts.load("RESOURCE\\T_INTER.TXR"));
    std::set<std::string> seen;
    for (int id : {60, 61, 62, 63, 64, 65, 66, 67, 68, 69, 99, 119, 120, 121, 125, 126, 157, 173}) {
        const TextRes::Entry* e = texts.find_entry(id);
        ASSERT_TRUE(e && e->text[0]) << id;
        EXPECT_NE(std::strncmp(e->text, "Park text", 9), 0) << id << " is not worded";
        EXPECT_TRUE(seen.insert(e->text).second) << id << " repeats \"" << e->text << "\"";
    }
    texts.free();
}

TEST(TerrainContent, ThePondMixLaysSeabedInASandRim) {
    test::GameDataRoot root;
    resource_set_list.init();
    resource_set_list.select(resource_set_list.find("STD"));
    terrain_res.init();
    mix_terrain_res.init();
    resource_set_list.close_set();
    resource_set_list.deinit();
    const TerrainMix* pond = nullptr;
    for (int i = 1; i <= mix_terrain_res.count(); ++i)
        if (const TerrainMix* mix = mix_terrain_res.get(i); mix && std::strcmp(mix->code, "POND") == 0) pond = mix;
    ASSERT_NE(pond, nullptr);
    EXPECT_EQ(pond->terrains[0], terrain_res.find_terrain("SEABED"));
    EXPECT_EQ(pond->terrains[1], terrain_res.find_terrain("SAND"));
    EXPECT_NE(pond->terrains[0], 0);
    mix_terrain_res.deinit();
    terrain_res.deinit();
}

} // namespace
