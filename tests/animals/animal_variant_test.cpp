// A model's texture variant on an animal's actor: every textured material of all five detail levels shows
// the variant, through the texture manager; anything else leaves the model's own paint.
#include "animals/animal.h"

#include "data/living/model_species_res.h"
#include "render3d/scene/actor.h"
#include "render3d/scene/plane.h"
#include "render3d/textures/texture.h"
#include "render3d/textures/texture_manager.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

// The variant counts from 1 into the model's skins, and 0 stands for its own paint. With one skin
// listed, 2 is already past the end.
struct AnimalVariantCase {
    const char* name;
    std::string skin;
    int16_t variant;
    const char* shown; // on every textured material of every level
};

// Builds a mesh painted ZEBRA at each detail level, next to a second loaded texture, ZEBRA2, that
// a variant can switch to.
class AnimalVariant : public ::testing::TestWithParam<AnimalVariantCase> {
protected:
    void SetUp() override {
        texture_manager.init();
        texture_manager.keep_cache = 0;
        for (const char* name : {"ZEBRA", "ZEBRA2"}) {
            Texture* t = texture_manager.new_texture2d();
            t->set_name(name);
            textures[name] = t;
        }
        model_species_res.init_records(1);
        model_species_res.get(1)->skins = {GetParam().skin};
        // Only the first material gets a texture; the second stays bare to show that a variant
        // does not paint untextured materials. The textures must be in the map by now, since
        // looking up a missing name would insert a null.
        auto dress = [&](plane& p) {
            p.create(0, 0, 2, 1);
            p.materials[0].set_texture(0, textures["ZEBRA"]);
        };
        auto* p = new plane(VERTEX_STANDARD, 1);
        dress(*p);
        for (int n = 1; n <= plane::lod_levels; ++n) dress(*p->set_lod(n, plane::plane_like(*p)));
        actor.mesh = p;
    }
    // Undoes the setup from the user down: the actor with its mesh, then the textures it showed,
    // then their manager.
    void TearDown() override {
        actor.deinit();
        for (auto& [name, t] : textures) texture_manager.release(t);
        texture_manager.deinit();
        model_species_res.deinit();
    }
    // Level 0 is the mesh itself, and level n is entry n - 1 of its lods.
    plane* level(int n) { return n == 0 ? actor.mesh : actor.mesh->lods[n - 1]; }

    std::map<std::string, Texture*> textures;
    Actor actor;
};

TEST_P(AnimalVariant, EveryLevelOrNone) {
    UAnimal zebra;
    zebra.block.model = 1;
    zebra.block.model_variant = GetParam().variant;
    zebra.apply_model_variant(&actor);
    for (int n = 0; n <= plane::lod_levels; ++n) {
        SCOPED_TRACE(n);
        ASSERT_TRUE(level(n));
        EXPECT_STREQ(level(n)->materials[0].textures[0]->name, GetParam().shown);
        EXPECT_EQ(level(n)->materials[1].textures[0], nullptr);
    }
}

// Only second_coat changes the paint. A skin name with a path in front is not matched to the
// loaded ZEBRA2, and a name with no texture behind it keeps ZEBRA instead of leaving the material
// empty.
INSTANTIATE_TEST_SUITE_P(Table, AnimalVariant,
                         ::testing::Values(AnimalVariantCase{"second_coat", "ZEBRA2", 1, "ZEBRA2"},
                                           AnimalVariantCase{"own_coat", "ZEBRA2", 0, "ZEBRA"},
                                           AnimalVariantCase{"past_the_list", "ZEBRA2", 2, "ZEBRA"},
                                           AnimalVariantCase{"name_with_a_path", "..\\ZEBRA2", 1, "ZEBRA"},
                                           AnimalVariantCase{"missing_texture", "NOSUCHCOAT", 1, "ZEBRA"}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
