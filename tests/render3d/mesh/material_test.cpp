// Materials: the defaults, comparison field by field, texture references through assign and set_texture,
// and the device material block.
#include "render3d/mesh/material.h"
#include "render3d/textures/texture.h"
#include "render3d/textures/texture_effect.h"
#include "render3d/textures/texture_manager.h"
#include "tests/render3d/textures/texture_fixture.h"
#include "tests/support/platform/image_fixtures.h"

#include <cstring>
#include <string>

#include <gtest/gtest.h>

namespace {

// The fixture keeps one reference to its texture for the whole test, so the counts below start
// from 1 and a material that holds the texture adds one.
class MaterialTest : public ::testing::Test {
protected:
    void SetUp() override {
        texture_manager.init();
        texture_manager.keep_cache = 0;
        texture = texture_manager.new_texture2d();
    }
    void TearDown() override {
        // The fixture's own reference goes back first, while the manager that release works
        // through is still running.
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
    // to_d3d turns byte channels into fractions of 255, so a diffuse red of 240 becomes about
    // 0.941 and a specular red of 255 becomes 1; the power passes through unchanged.
    m.to_d3d(block);
    EXPECT_FLOAT_EQ(block.Diffuse.r, 240.0f / 255.0f);
    EXPECT_FLOAT_EQ(block.Specular.r, 1.0f);
    EXPECT_FLOAT_EQ(block.Power, 8.0f);
}

// Each row changes one field of an otherwise default material. Negative zero equals zero under a
// plain float comparison, so that row holds only if the power is compared by its bits. The frame
// times count here although assign leaves them alone.
TEST_F(MaterialTest, EveryFieldTakesPartInTheComparison) {
    struct Change {
        const char* name;
        void (*apply)(Material&);
    };
    const Change changes[] = {
        {"frame time", [](Material& m) { m.frame_times[3] = 1; }},
        {"reserved", [](Material& m) { m.reserved = 1; }},
        {"negative zero power", [](Material& m) { m.power = -0.0f; }},
        {"colour alpha", [](Material& m) { m.colour.a = 0; }},
        {"raster", [](Material& m) { m.raster_flags = 2; }},
        {"pass", [](Material& m) { m.pass = 2; }},
    };
    for (const Change& c : changes) {
        // A fresh pair for each row keeps one change from hiding whether the next one is noticed.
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
    // The material is both source and target here, so the reference must neither be lost nor
    // counted twice: the fixture and m still make 2.
    m.assign(m);
    EXPECT_EQ(m.textures[1], texture);
    EXPECT_EQ(texture->reference_count, 2);
    Material other;
    other.frame_times[0] = 5;
    other.assign(m);
    EXPECT_EQ(other.frame_times[0], 5u);
    EXPECT_EQ(texture->reference_count, 3);
    other.release_textures();
    m.release_textures();
    EXPECT_EQ(texture->reference_count, 1);
    EXPECT_EQ(m.textures[1], nullptr);
}

// 4 and -1 lie just beyond either end of the four stages. A count that stays at 1 shows that the
// ignored call takes no reference either.
TEST_F(MaterialTest, StagesOutsideZeroToThreeAreIgnored) {
    Material m;
    m.set_texture(4, texture);
    m.set_texture(-1, texture);
    EXPECT_EQ(texture->reference_count, 1);
    for (Texture* t : m.textures) EXPECT_EQ(t, nullptr);
}

} // namespace

namespace {

// The number after the prefix picks the next frame: wave1 gives 2 and wave2 gives 3. The last
// frame wraps to 1, and so does a name with another prefix or with no number.
TEST(MaterialEffect, NextFrameCyclesAndAForeignNameRestarts) {
    const struct {
        const char* current;
        int32_t next;
    } rows[] = {{"wave1", 2}, {"wave2", 3}, {"WAVE3", 1}, {"ripple2", 1}, {"wave", 1}};
    for (const auto& r : rows) EXPECT_EQ(Material::next_effect_frame(r.current, "wave", 3), r.next) << r.current;
}

class MaterialEffectTest : public test::TextureFixture {
protected:
    void SetUp() override {
        TextureFixture::SetUp();
        ASSERT_NO_FATAL_FAILURE(start_textures({"wave1", "wave2", "wave3", "still"}));
        auto* effects = new TextureEffect[1];
        effects[0].index = 1;
        effects[0].variant_count = 1;
        effects[0].variants[0].stage_count = 6; // more than a material has: cut to four
        effects[0].variants[0].stages[0] = {};
        effects[0].variants[0].stages[0].frame_count = 3;
        effects[0].variants[0].stages[0].frame_period_ms = 100;
        std::strcpy(effects[0].variants[0].stages[0].texture_name, "wave");
        effects[0].variants[0].stages[1].frame_count = 1;
        std::strcpy(effects[0].variants[0].stages[1].texture_name, "still");
        texture_effect_res.adopt(effects, 1);
    }
    void TearDown() override {
        // The material lets go of its textures before the manager shuts down, and the device part
        // of the fixture goes last.
        material.release_textures();
        texture_effect_res.clear();
        texture_manager.deinit();
        DeviceObjectFixture::TearDown();
    }
    // An empty stage reads as an empty string, so the string comparisons never receive a null
    // pointer.
    const char* name(int stage) { return material.textures[stage] ? material.textures[stage]->name : ""; }
    Material material;
};

TEST_F(MaterialEffectTest, FramesCycleOnePeriodApartAndOneFrameStagesStayEmpty) {
    material.texture_mode = 0x01000001u;
    Texture* first = texture_manager.load("wave1", Texture::kind_2d);
    material.set_texture(0, first);
    // The material took its own reference in set_texture, so the one returned by load is given up
    // here.
    texture_manager.release(first);
    uint32_t now = 1000;
    EXPECT_EQ(material.animate_texture_effect(now, 0), 1u);
    EXPECT_STREQ(name(0), "wave2");
    EXPECT_STREQ(name(1), ""); // one frame and no texture: nothing to show
    EXPECT_EQ(material.animate_texture_effect(now + 50, 0), 1u);
    EXPECT_STREQ(name(0), "wave2"); // within the period
    const char* expected[] = {"wave3", "wave1", "wave2"};
    for (const char* e : expected) {
        // 600 ms spans six periods of 100 ms, yet a call moves on by one frame only: wave2, wave3,
        // wave1, wave2.
        now += 600; // past the period and past the wait for a texture not held yet
        material.animate_texture_effect(now, 0);
        EXPECT_STREQ(name(0), e);
    }
    // With this mode the call returns 0 and leaves the stage as it was, however much time has
    // passed.
    material.texture_mode = 1;
    EXPECT_EQ(material.animate_texture_effect(now + 1000, 0), 0u);
    EXPECT_STREQ(name(0), "wave2");
}

} // namespace
