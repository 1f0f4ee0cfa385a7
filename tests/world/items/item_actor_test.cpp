// What an item tells its actor: animation keys, the action to play and texture variants.
#include "data/living/animation_res.h"
#include "data/media/model_res.h"
#include "data/park/item_res.h"
#include "render3d/scene/actor.h"
#include "render3d/scene/plane.h"
#include "render3d/textures/texture_manager.h"
#include "tests/render3d/textures/texture_fixture.h"
#include "tests/support/data/item_catalogue.h"
#include "tests/support/platform/image_fixtures.h"
#include "world/items/item.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Checks how an Item turns its own state into what its actor shows: a condition code for the
// animation lookup, the action to play and the texture to wear. Tests fill global tables such as
// item_res, model_res, animation_res and texture_manager, point a bare Item at record 1 through
// info_index, and read back the answer. The tables outlive a single test, so each fixture empties
// the ones it filled in TearDown.
struct VariantCase {
    const char* label;
    uint16_t item_type;
    uint16_t stage_position;
    uint16_t figure_variant;
    int16_t code;
};

class ItemAnimVariant : public ::testing::TestWithParam<VariantCase> {
protected:
    void TearDown() override { item_res.deinit(); }
};

TEST_P(ItemAnimVariant, ConditionCodeOfTheKind) {
    const VariantCase& c = GetParam();
    test::make_catalogue({{0, 0}}, {{2, c.item_type, 1, 1}});
    Item it;
    it.info_index = 1;
    // Both fields are set in every case because the item type decides which one counts; "Other"
    // has 3 in both and still expects 0.
    it.stage_position = c.stage_position;
    it.figure_variant = c.figure_variant;
    EXPECT_EQ(it.anim_variant(), c.code);
}

// Type 297 answers 32 + stage_position, so 1 gives 33 and 5 gives 37, while 6 is past its range
// and gives 0. Type 109 goes by figure_variant, counted from 0: 4 gives 51 + 4 = 55, but 5 gives
// -1, not 0.
INSTANTIATE_TEST_SUITE_P(Kinds, ItemAnimVariant,
                         ::testing::Values(VariantCase{"Dolphin1", 297, 1, 0, 33},
                                           VariantCase{"Dolphin5", 297, 5, 0, 37},
                                           VariantCase{"Dolphin6", 297, 6, 0, 0}, VariantCase{"Seal8", 298, 8, 0, 45},
                                           VariantCase{"Seal0", 298, 0, 0, 0}, VariantCase{"Lion1", 299, 1, 0, 46},
                                           VariantCase{"Lion5", 299, 5, 0, 50}, VariantCase{"Visitor0", 109, 0, 0, 51},
                                           VariantCase{"Visitor4", 109, 0, 4, 55},
                                           VariantCase{"VisitorBad", 109, 0, 5, -1}, VariantCase{"Other", 12, 3, 3, 0}),
                         [](const auto& info) { return std::string(info.param.label); });

// An animated model of group 1 whose mapping for (action 5, condition 0) has a blend time.
class ItemAction : public ::testing::Test {
protected:
    void SetUp() override {
        test::make_catalogue({{0, 0}}, {{2, 12, 1, 1}});
        model_res.init_records(1);
        // Item, model and group are joined by index numbers that count from 1, although this
        // record sits in slot 0: item 1 names model 1, whose anim_group 1 is the index of the
        // group added below.
        model_res.records[0].index = 1;
        model_res.records[0].kind = 1;
        model_res.records[0].anim_group = 1;
        item_res.get_item_info(1)->model = 1;
        AnimationGroup g;
        g.index = 1;
        AnimationMapping m;
        m.group = 1;
        m.position = 1;
        m.action = 5;
        m.blend_time = 250;
        g.mappings.push_back(m);
        animation_res.groups.push_back(g);
    }
    void TearDown() override {
        item_res.deinit();
        model_res.deinit();
        animation_res.deinit();
    }
};

TEST_F(ItemAction, StaticModelsPlayNothing) {
    // Overrides the fixture's kind 1. The group stays linked, yet choose_action must still answer
    // false.
    model_res.records[0].kind = 0;
    Item it;
    it.info_index = 1;
    Item::ActionChoice c;
    EXPECT_FALSE(it.choose_action(c));
}

TEST_F(ItemAction, GroupMappingWithoutAnimationFilePlaysNothing) {
    Item it;
    it.info_index = 1;
    // Action 5 matches the mapping, and item type 12 yields condition code 0, so the lookup gets
    // as far as the mapping itself.
    it.set_action(5, true);
    EXPECT_EQ(it.anim_group(), 1);
    EXPECT_EQ(it.action_flags & 1, 1);
    Item::ActionChoice c;
    EXPECT_FALSE(it.choose_action(c)); // the mapping names no animation file
}

TEST_F(ItemAction, SetActionStampsTheGameClock) {
    app_game_time_ms = 4200;
    Item it;
    // Bit 0 starts set so that the false passed to set_action can be seen to clear it.
    it.action_flags = 1;
    it.set_action(7, false);
    EXPECT_EQ(it.action, 7);
    EXPECT_EQ(it.action_start, 4200u);
    EXPECT_EQ(it.action_flags & 1, 0);
    // The clock is a global, so it goes back to 0 for the tests that follow.
    app_game_time_ms = 0;
}

// Variant textures on the first textured material of the mesh and of its detail levels.
class ItemTextureVariant : public test::TextureFixture {
protected:
    void SetUp() override {
        TextureFixture::SetUp();
        // A fatal assertion inside a helper only leaves the helper; this wrapper stops SetUp as
        // well, before textures that failed to start are used.
        ASSERT_NO_FATAL_FAILURE(start_textures({"Timber", "BENCH_RED", "BENCH_BLUE"}));
        test::make_catalogue({{0, 0}}, {{2, 12, 1, 1}});
        item_res.get_item_info(1)->add_texture_variant("BENCH_RED");
        item_res.get_item_info(1)->add_texture_variant("BENCH_BLUE");

        actor.mesh = new plane(5, 1);
        actor.mesh->create(0, 0, 3, 1);
        timber = texture_manager.load("Timber", 1);
        // The texture goes into slot 2 and slot 0 stays empty, so a material counts as textured
        // whichever of these slots is filled. Material 0 has none and must be passed over.
        actor.mesh->materials[1].set_texture(2, timber);
        actor.mesh->materials[2].set_texture(0, timber);
        plane* lod = actor.mesh->set_lod(2, nullptr);
        lod->add_materials(1);
        lod->materials[0].set_texture(0, timber);
        // Building the meshes may raise change flags; clearing them lets the tests see only what
        // the variant call sets.
        actor.mesh->changed = lod->changed = 0;
    }
    void TearDown() override {
        // The actor goes first, while the textures its materials point to still exist.
        actor.deinit();
        texture_manager.release(timber);
        texture_manager.deinit();
        item_res.deinit();
        DeviceObjectFixture::TearDown();
    }
    // Reads slot 0 only, so material 1 has the name "" until a variant is put there.
    static const char* name(const Material& m) { return m.textures[0] ? m.textures[0]->name : ""; }

    Actor actor;
    Texture* timber = nullptr;
};

TEST_F(ItemTextureVariant, FirstTexturedMaterialOfEachLevelTakesIt) {
    Item it;
    it.info_index = 1;
    // Variants count from 1 in the order they were added, so 2 means BENCH_BLUE.
    it.texture_variant = 2;
    it.show_texture_variant(&actor);
    EXPECT_STREQ(name(actor.mesh->materials[0]), "");
    EXPECT_STREQ(name(actor.mesh->materials[1]), "BENCH_BLUE");
    EXPECT_STREQ(name(actor.mesh->materials[2]), "Timber");
    EXPECT_TRUE(actor.mesh->changed & plane::changed_materials);
    int32_t level = 2;
    plane* lod = actor.mesh->get_lod(level, false);
    EXPECT_STREQ(name(lod->materials[0]), "BENCH_BLUE");
}

TEST_F(ItemTextureVariant, OutsideTheVariantsNothingChanges) {
    // With two variants the valid numbers are 1 and 2; these values lie just below, just above and
    // on the negative side.
    for (int k : {0, 3, -1}) {
        Item::apply_texture_variant(&actor, 1, k);
        EXPECT_STREQ(name(actor.mesh->materials[1]), "") << k;
        EXPECT_EQ(actor.mesh->changed, 0u) << k;
    }
}

} // namespace
