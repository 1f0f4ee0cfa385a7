// Materials: the defaults, comparison field by field, texture references through assign and set_texture,
// and the device material block.
#include "render3d/material.h"
#include "render3d/texture.h"
#include "render3d/texture_manager.h"

#include <gtest/gtest.h>

namespace {

class MaterialTest : public ::testing::Test {
protected:
    void SetUp() override {
        texture_manager.init();
        texture_manager.keep_cache = 0;
        // The fixture holds one reference of its own, so the counts in the tests start from 1 and
        // the texture outlives each material's release.
        texture = texture_manager.new_texture2d();
    }
    void TearDown() override {
        // Gives back the fixture's reference while the manager is still running.
        texture_manager.release(texture);
        texture_manager.deinit();
    }
    Texture* texture = nullptr;
};

TEST_F(MaterialTest, DefaultsAreTheLightColourAndPassOne) {
    Material m;
    EXPECT_EQ(m.diffuse.r, 240);
    EXPECT_EQ(m.ambient.a, 255);
    EXPECT_EQ(m.specular.a, 0);
    EXPECT_EQ(m.colour.g, 255);
    EXPECT_EQ(m.texture_mode, 1u);
    EXPECT_EQ(m.pass, 1u);
    d3d::D3DMATERIAL9 block{};
    m.set_specular({255, 0, 0, 255}, 8.0f);
    m.to_d3d(block);
    EXPECT_FLOAT_EQ(block.Diffuse.r, 240.0f / 255.0f);
    EXPECT_FLOAT_EQ(block.Specular.r, 1.0f);
    EXPECT_FLOAT_EQ(block.Power, 8.0f);
}

TEST_F(MaterialTest, EveryFieldTakesPartInTheComparison) {
    struct Change {
        const char* name;
        void (*apply)(Material&);
    };
    // Negative zero equals zero in a float comparison, so with a default power of 0 that case
    // passes only if the power is compared by its bits.
    const Change changes[] = {
        {"frame time", [](Material& m) { m.frame_times[3] = 1; }},
        {"reserved", [](Material& m) { m.reserved = 1; }},
        {"negative zero power", [](Material& m) { m.power = -0.0f; }},
        {"colour alpha", [](Material& m) { m.colour.a = 0; }},
        {"raster", [](Material& m) { m.raster_flags = 2; }},
        {"pass", [](Material& m) { m.pass = 2; }},
    };
    for (const Change& c : changes) {
        // A fresh pair for each change, so that one difference cannot hide a field that the
        // comparison skips.
        Material a, b;
        EXPECT_TRUE(a.equals(b));
        c.apply(b);
        EXPECT_TRUE(a.differs(b)) << c.name;
    }
}

TEST_F(MaterialTest, SelfAssignKeepsTheTextureAndAssignSkipsFrameTimes) {
    Material m;
    m.set_texture(1, texture);
    EXPECT_EQ(texture->reference_count, 2);
    // The count is 2 for the fixture and m. Assigning a material to itself must neither drop a
    // reference nor add one.
    m.assign(m);
    EXPECT_EQ(m.textures[1], texture);
    EXPECT_EQ(texture->reference_count, 2);
    Material other;
    other.frame_times[0] = 5;
    // Takes a third reference for the copied slot, while the frame time of 5 stays as it was.
    other.assign(m);
    EXPECT_EQ(other.frame_times[0], 5u);
    EXPECT_EQ(texture->reference_count, 3);
    other.release_textures();
    m.release_textures();
    EXPECT_EQ(texture->reference_count, 1);
    EXPECT_EQ(m.textures[1], nullptr);
}

TEST_F(MaterialTest, StagesOutsideZeroToThreeAreIgnored) {
    Material m;
    // Tries the nearest stage on either side of the valid range; neither may take a reference or
    // write a slot.
    m.set_texture(4, texture);
    m.set_texture(-1, texture);
    EXPECT_EQ(texture->reference_count, 1);
    for (Texture* t : m.textures) EXPECT_EQ(t, nullptr);
}

} // namespace
