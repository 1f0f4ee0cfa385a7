// The demo models of the game folder: every item of the item table, the animals and the visitors read back
// from the files the build compiled and fit their footprints; the bones carry the attachment names and their
// IDLE and WALK poses stay inside their bounds. The shadow meshes are closed and cast volumes, the tree's far
// level is coarser, the sky dome is round, the zebra blinks, the fence door swings, the sky tower's ring and
// the coin ride move, the tank fish come large and small and the bucket tips to pour.
#include "engine/app_globals.h"
#include "engine/files/file.h"
#include "render3d/mesh/anim_template.h"
#include "render3d/mesh/bone_name_res.h"
#include "render3d/mesh/bone_table.h"
#include "render3d/mesh/model_catalogue.h"
#include "render3d/mesh/model_handle.h"
#include "render3d/mesh/morph.h"
#include "render3d/mesh/skin_data.h"
#include "render3d/scene/actor.h"
#include "render3d/scene/light.h"
#include "render3d/scene/plane.h"
#include "render3d/scene/sky_box.h"
#include "render3d/scene/view3d.h"
#include "render3d/states/d3d_values.h"
#include "render3d/textures/surface.h"
#include "render3d/textures/texture_manager.h"
#include "tests/render3d/closed_mesh.h"
#include "tests/support/platform/image_compare.h"
#include "tests/support/render3d/model_content.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <initializer_list>

namespace {

using namespace d3d;
using namespace test::model_content_names;

TEST_P(ModelContent, ReadsBackAndFitsItsFootprint) {
    const ModelCase& c = GetParam();
    ASSERT_TRUE(model->load(c)) << c.name;
    plane& mesh = *model->mesh;
    ASSERT_GT(mesh.get_vertex_count(), 0);
    ASSERT_GT(mesh.get_triangle_count(), 0);
    EXPECT_EQ(mesh.strips_on, 1);
    if (c.skinned) model->pose(c.pose, 0.0f);
    if (c.cells_x == 0) return; // animals: their bounds below
    float hx = 16.0f * float(c.cells_x) + 0.01f, hy = 16.0f * float(c.cells_y) + 0.01f;
    for (int32_t i = 0; i < mesh.get_vertex_count(); ++i) {
        Vec3 p = model->position(i);
        ASSERT_LE(std::fabs(p.x), hx) << c.name << " vertex " << i;
        ASSERT_LE(std::fabs(p.y), hy) << c.name << " vertex " << i;
        ASSERT_GT(p.z, -48.0f) << c.name << " vertex " << i;
        ASSERT_LT(p.z, c.top) << c.name << " vertex " << i;
    }
}

TEST_P(ModelContent, TexturesComeFromTheTextureFolders) {
    const ModelCase& c = GetParam();
    ASSERT_TRUE(model->load(c)) << c.name;
    int textured = 0;
    for (int32_t m = 0; m < model->mesh->material_count(); ++m)
        if (model->mesh->materials[size_t(m)].textures[0]) ++textured;
    EXPECT_GT(textured, 0) << "every demo model has a textured material, and every texture exists";
}

INSTANTIATE_TEST_SUITE_P(Game, ModelContent, ::testing::ValuesIn(model_cases), [](const auto& info) {
    std::string n = info.param.name;
    for (char& ch : n)
        if (ch == '-') ch = '_';
    return n;
});

class AnimalContent : public ModelContent {};

TEST_P(AnimalContent, SkeletonCarriesTheAttachmentNames) {
    const ModelCase& c = GetParam();
    ASSERT_TRUE(model->load(c));
    EXPECT_LE(model->bones.bone_count, 24);
    // "bip01 head", "bip01 L Hand", "bip01 R Hand", "bip01 spine1", "bip01 L Foot", "bip01" (ids 1-5, 7).
    for (int32_t id : {1, 2, 3, 4, 5, 7}) EXPECT_NE(model->bones.find_bone(id), bone_none) << c.name << " id " << id;
    EXPECT_GE(model->animation.find_action("IDLE"), 1);
    EXPECT_GE(model->animation.find_action("walk"), 1);
}

TEST_P(AnimalContent, PosesStayInsideTheBoundsAndTheWalkMovesItsLimbs) {
    const ModelCase& c = GetParam();
    ASSERT_TRUE(model->load(c));
    const float* s = model->skin.sphere;
    ASSERT_GT(s[3], 10.0f);
    int32_t n = model->mesh->get_vertex_count();
    std::vector<Vec3> first;
    float moved = 0.0f;
    for (const char* action : {"IDLE", "WALK"})
        for (float t : {0.0f, 130.0f, 250.0f, 500.0f, 620.0f, 750.0f, 900.0f}) {
            model->pose(action, t);
            for (int32_t i = 0; i < n; ++i) {
                Vec3 p = model->position(i);
                Vec3 d = {p.x - s[0], p.y - s[1], p.z - s[2]};
                ASSERT_LE(length(d), s[3] * 1.02f) << c.name << " " << action << " at " << t << " vertex " << i;
                if (std::string(action) == "WALK") {
                    if (first.size() < size_t(n)) first.push_back(p);
                    else
                        moved = std::max(moved, length({p.x - first[size_t(i)].x, p.y - first[size_t(i)].y,
                                                        p.z - first[size_t(i)].z}));
                }
            }
        }
    EXPECT_GT(moved, 4.0f) << "a hoof or the tail swings by more than 4 units over a stride";
}

const ModelCase animal_cases[] = {
    model_cases[12],        model_cases[13],       model_cases[19],        model_case("orca"),
    model_case("panda"),    model_case("tiger"),   model_case("rhino"),    model_case("elephant"),
    model_case("giraffe"),  model_case("hshark"),  model_case("mantaray"), model_case("gorilla"),
    model_case("hippo"),    model_case("penguin"), model_case("sealion"),  model_case("turtle"),
    model_case("walrus"),   model_case("wshark"),  model_case("seaotter"), model_case("gtortoise"),
    model_case("sailfish"), model_case("sawfish")};

INSTANTIATE_TEST_SUITE_P(Game, AnimalContent, ::testing::ValuesIn(animal_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// The spotted cats and the anteater on the lion's skeleton, the mandrill on the gorilla's, the Komodo dragon on
// the crocodile's, the deer on the zebra's and the ostrich on its own.
const ModelCase land_species_cases[] = {model_case("leopard"),  model_case("cheetah"), model_case("mandrill"),
                                        model_case("anteater"), model_case("komodo"),  model_case("deer"),
                                        model_case("ostrich")};

INSTANTIATE_TEST_SUITE_P(LandSpecies, AnimalContent, ::testing::ValuesIn(land_species_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// The sky tower's cabin ring waits at the base, rises up the column, turns up there and comes back down; the
// coin ride's dolphin rocks on its base while a child rides and settles level again.
TEST_F(ModelContent, TheSkyTowersRingRidesUpAndDownAndTheCoinRideRocks) {
    ASSERT_TRUE(model->load(model_case("SKY_TOWER")));
    // Ring vertices: away from the column (radius 7) and above the base and the booth.
    auto ring_up = [&](const char* action, float t) {
        model->pose(action, t);
        int n = 0;
        for (int32_t i = 0; i < model->mesh->get_vertex_count(); ++i) {
            const Vec3 p = model->position(i);
            n += p.z > 150.0f && std::hypot(p.x, p.y) > 20.0f ? 1 : 0;
        }
        return n;
    };
    EXPECT_EQ(ring_up("IDLE", 0.0f), 0);
    EXPECT_GT(ring_up("SKYTOWER_GO_UP", 5900.0f), 0) << "the ring is up the column";
    EXPECT_GT(ring_up("SKYTOWER_SPIN", 3000.0f), 0) << "and turns up there";
    EXPECT_EQ(ring_up("SKYTOWER_GO_DOWN", 5900.0f), 0) << "then it is back down";

    auto ride = std::make_unique<Model>();
    ASSERT_TRUE(ride->load(model_case("MECHANICALRIDE1")));
    auto highest_front = [&](const char* action, float t) {
        ride->pose(action, t);
        float top = -1000.0f;
        for (int32_t i = 0; i < ride->mesh->get_vertex_count(); ++i)
            if (const Vec3 p = ride->position(i); p.x > 6.0f) top = std::max(top, p.z);
        return top;
    };
    const float level = highest_front("IDLE", 0.0f);
    EXPECT_GT(std::fabs(highest_front("MECHANICAL_RIDE1_MOVE", 250.0f) - level), 0.5f) << "the dolphin rocks";
    EXPECT_NEAR(highest_front("MECHANICAL_RIDE1_STOP", 450.0f), level, 0.01f) << "and settles level";
}

// The fish a marine specialist scatters into a tank come in three kinds, each large ("_L") and small ("_S"):
// the large one is much the longer, and both fit their cell.
TEST_F(ModelContent, TheTankFishComeLargeAndSmall) {
    for (const char* kind : {"FISH_1", "FISH_2", "FISH_3"}) {
        float length[2] = {};
        for (int s = 0; s < 2; ++s) {
            const std::string name = std::string(kind) + (s == 0 ? "_L" : "_S");
            Model fish;
            ASSERT_TRUE(fish.load(model_case(name.c_str()))) << name;
            float lo = 1e9f, hi = -1e9f;
            for (int32_t i = 0; i < fish.mesh->get_vertex_count(); ++i) {
                lo = std::min(lo, fish.position(i).x);
                hi = std::max(hi, fish.position(i).x);
            }
            length[s] = hi - lo;
            EXPECT_LT(length[s], 32.0f) << name;
        }
        EXPECT_GT(length[0], 1.3f * length[1]) << kind;
    }
}

// The marine specialist's bucket tips over its front rim toward the water to pour and rights itself, staying
// inside its bounds.
TEST_F(ModelContent, TheBucketTipsToPour) {
    ASSERT_TRUE(model->load(model_case("BUCKET")));
    expect_actions_inside_bounds(*model, {"TIP"});
    auto front = [&](const char* action, float time) {
        model->pose(action, time);
        float x = -1e9f;
        for (int32_t i = 0; i < model->mesh->get_vertex_count(); ++i) x = std::max(x, model->position(i).x);
        return x;
    };
    EXPECT_GT(front("TIP", 1000.0f), front("REST", 0.0f) + 4.0f) << "its mouth over the water's side";
    EXPECT_NEAR(top_of(*model, "TIP", 2000.0f), top_of(*model, "REST"), 0.01f) << "upright again";
}

INSTANTIATE_TEST_SUITE_P(People, AnimalContent, ::testing::ValuesIn(person_cases),
                         [](const auto& info) { return std::string(info.param.name); });
INSTANTIATE_TEST_SUITE_P(People, ModelContent, ::testing::ValuesIn(person_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// The shadow meshes that the model catalogue's SIMPLE_SHADOW and DETAIL_SHADOW keys name: the animals'
// detailed ones are skinned on the animal's bones and posed with its animation.
const ModelCase shadow_cases[] = {
    {"FOOD_STAND_S", "MODEL\\SHADOW\\", false, 0, 0, nullptr},
    {"FOOD_STAND_D", "MODEL\\SHADOW\\", false, 0, 0, nullptr},
    {"DRINK_STAND_S", "MODEL\\SHADOW\\", false, 0, 0, nullptr},
    {"DRINK_STAND_D", "MODEL\\SHADOW\\", false, 0, 0, nullptr},
    {"OAK1-TREE_S", "MODEL\\SHADOW\\", false, 0, 0, nullptr},
    {"OAK1-TREE_D", "MODEL\\SHADOW\\", false, 0, 0, nullptr},
    {"zebra_S", "MODEL\\SHADOW\\", false, 0, 0, nullptr},
    {"zebra_D", "MODEL\\SHADOW\\", true, 0, 0, "WALK", "zebra"},
    {"dolphin_S", "MODEL\\SHADOW\\", false, 0, 0, nullptr},
    {"dolphin_D", "MODEL\\SHADOW\\", true, 0, 0, "WALK", "dolphin"},
    {"orca_S", "MODEL\\SHADOW\\", false, 0, 0, nullptr},
    {"orca_D", "MODEL\\SHADOW\\", true, 0, 0, "WALK", "orca"},
    {"elephant_S", "MODEL\\SHADOW\\", false, 0, 0, nullptr},
    {"elephant_D", "MODEL\\SHADOW\\", true, 0, 0, "WALK", "elephant"},
    {"giraffe_S", "MODEL\\SHADOW\\", false, 0, 0, nullptr},
    {"giraffe_D", "MODEL\\SHADOW\\", true, 0, 0, "WALK", "giraffe"},
    {"hshark_S", "MODEL\\SHADOW\\", false, 0, 0, nullptr},
    {"hshark_D", "MODEL\\SHADOW\\", true, 0, 0, "WALK", "hshark"},
    {"mantaray_S", "MODEL\\SHADOW\\", false, 0, 0, nullptr},
    {"mantaray_D", "MODEL\\SHADOW\\", true, 0, 0, "WALK", "mantaray"},
    {"kangaroo_S", "MODEL\\SHADOW\\", false, 0, 0, nullptr},
    {"kangaroo_D", "MODEL\\SHADOW\\", true, 0, 0, "WALK", "kangaroo"},
    {"crocodile_S", "MODEL\\SHADOW\\", false, 0, 0, nullptr},
    {"crocodile_D", "MODEL\\SHADOW\\", true, 0, 0, "WALK", "crocodile"},
    {"penguin_S", "MODEL\\SHADOW\\", false, 0, 0, nullptr},
    {"penguin_D", "MODEL\\SHADOW\\", true, 0, 0, "WALK", "penguin"},
    {"sealion_S", "MODEL\\SHADOW\\", false, 0, 0, nullptr},
    {"sealion_D", "MODEL\\SHADOW\\", true, 0, 0, "WALK", "sealion"},
    {"turtle_S", "MODEL\\SHADOW\\", false, 0, 0, nullptr},
    {"turtle_D", "MODEL\\SHADOW\\", true, 0, 0, "WALK", "turtle"},
    {"walrus_S", "MODEL\\SHADOW\\", false, 0, 0, nullptr},
    {"walrus_D", "MODEL\\SHADOW\\", true, 0, 0, "WALK", "walrus"},
    {"wshark_S", "MODEL\\SHADOW\\", false, 0, 0, nullptr},
    {"wshark_D", "MODEL\\SHADOW\\", true, 0, 0, "WALK", "wshark"},
    {"seaotter_S", "MODEL\\SHADOW\\", false, 0, 0, nullptr},
    {"seaotter_D", "MODEL\\SHADOW\\", true, 0, 0, "WALK", "seaotter"},
    {"gtortoise_S", "MODEL\\SHADOW\\", false, 0, 0, nullptr},
    {"gtortoise_D", "MODEL\\SHADOW\\", true, 0, 0, "WALK", "gtortoise"},
    {"sailfish_S", "MODEL\\SHADOW\\", false, 0, 0, nullptr},
    {"sailfish_D", "MODEL\\SHADOW\\", true, 0, 0, "WALK", "sailfish"},
    {"sawfish_S", "MODEL\\SHADOW\\", false, 0, 0, nullptr},
    {"sawfish_D", "MODEL\\SHADOW\\", true, 0, 0, "WALK", "sawfish"},
};

class ShadowContent : public ModelContent {};

TEST_P(ShadowContent, IsOneClosedMaterialThatBuildsAShadowVolume) {
    const ModelCase& c = GetParam();
    ASSERT_TRUE(model->load(c)) << c.name;
    plane& mesh = *model->mesh;
    EXPECT_EQ(mesh.material_count(), 1);
    if (c.skinned) model->pose(c.pose, 250.0f); // mid-stride: welded points move together
    std::vector<Vec3> positions;
    for (int32_t i = 0; i < mesh.get_vertex_count(); ++i) positions.push_back(model->position(i));
    std::vector<std::array<uint32_t, 3>> triangles;
    const uint16_t* t = mesh.get_triangles();
    for (int32_t i = 0; i < mesh.get_triangle_count(); ++i) triangles.push_back({t[3 * i], t[3 * i + 1], t[3 * i + 2]});
    ASSERT_FALSE(triangles.empty());
    EXPECT_EQ(test::open_edges(positions, triangles), "") << c.name;

    View3D view;
    view.far_plane = 2000.0f;
    Light sun;
    sun.set_kind(Light::directional);
    sun.yaw = 0.7f;
    sun.pitch = 2.4f;
    const void* vertices = nullptr;
    const uint16_t* indices = nullptr;
    int32_t vertex_count = 0, triangle_count = 0;
    uint32_t flag = 1;
    Matrix44 world;
    mesh.build_shadow_volume(view, sun, vertices, vertex_count, indices, triangle_count, flag, world);
    // Caps toward the light and a quad per silhouette edge: more than the caps alone.
    EXPECT_GT(triangle_count, mesh.get_triangle_count() / 4) << c.name;
    EXPECT_GT(vertex_count, 0);
    EXPECT_EQ(flag, 0u);
}

INSTANTIATE_TEST_SUITE_P(Game, ShadowContent, ::testing::ValuesIn(shadow_cases), [](const auto& info) {
    std::string n = info.param.name;
    for (char& ch : n)
        if (ch == '-') ch = '_';
    return n;
});

// The tree seen from afar: "OAK1-TREE#2.SMO" beside the model, the same materials with fewer triangles.
TEST_F(ModelContent, TheTreesFarLevelIsCoarserWithTheSameMaterials) {
    ASSERT_TRUE(model->load(model_cases[4]));
    auto far = std::make_unique<Model>();
    ModelCase level = model_cases[4];
    level.name = "OAK1-TREE#2";
    ASSERT_TRUE(far->load(level));
    EXPECT_EQ(far->mesh->material_count(), model->mesh->material_count());
    EXPECT_LT(far->mesh->get_triangle_count(), model->mesh->get_triangle_count() * 6 / 10);
    for (int32_t m = 0; m < far->mesh->material_count(); ++m)
        EXPECT_TRUE(far->mesh->materials[size_t(m)].textures[0]) << "material " << m;
    float top[2] = {};
    for (int k = 0; k < 2; ++k) {
        Model& x = k == 0 ? *model : *far;
        for (int32_t i = 0; i < x.mesh->get_vertex_count(); ++i) top[k] = std::max(top[k], x.position(i).z);
    }
    EXPECT_NEAR(top[1], top[0], 2.0f) << "the far tree is as tall";
}

// The sky mesh of the vertex-shader sky: a round dome of radius 500 read into a sky box.
TEST_F(ModelContent, TheSkyDomeReadsIntoASkyBox) {
    SkyBox sky;
    MemFile file;
    ASSERT_TRUE(file.open("MODEL\\SKY\\SKYDOME.SMO", 0));
    ASSERT_EQ(sky.read_mesh_file(file), 1);
    file.close();
    EXPECT_EQ(sky.material_count(), 1);
    ASSERT_GT(sky.get_triangle_count(), 100);
    uint32_t stride = 0;
    auto* base = static_cast<uint8_t*>(sky.get_vertices(&stride));
    float low = 1e9f, high = 0.0f, bottom = 0.0f, top = 0.0f;
    for (int32_t i = 0; i < sky.get_vertex_count(); ++i) {
        Vec3 p = reinterpret_cast<BaseVertex*>(base + size_t(i) * stride)->position;
        low = std::min(low, length(p));
        high = std::max(high, length(p));
        bottom = std::min(bottom, p.z);
        top = std::max(top, p.z);
    }
    EXPECT_NEAR(low, 500.0f, 0.1f);
    EXPECT_NEAR(high, 500.0f, 0.1f);
    EXPECT_NEAR(top, 500.0f, 0.1f);
    EXPECT_NEAR(bottom, -500.0f, 0.1f) << "the dome closes below the horizon";
}

// The zebra's blink: "ANIM\\zebra_blink.MDA" moves the eye vertices of the zebra's mesh in the head bone's
// space, and "ANIM\\zebra_blink.MA" shuts them once every four seconds.
TEST_F(ModelContent, TheZebrasBlinkShutsItsEyes) {
    ASSERT_TRUE(model->load(model_cases[12]));
    Morph blink;
    blink.load("zebra_blink", "ANIM\\", "zebra_blink");
    ASSERT_EQ(blink.loaded, 1);
    EXPECT_EQ(blink.find_target("OPEN"), 1);
    EXPECT_EQ(blink.find_target("shut"), 2);
    ASSERT_GT(blink.vertex_count, 20);
    for (int32_t k = 0; k < blink.vertex_count; ++k) {
        uint32_t i = blink.vertex_indices[size_t(k)];
        ASSERT_LT(i, uint32_t(model->skin.count));
        const SkinInfluence& head = model->skin.vertices[i].influences[0];
        EXPECT_EQ(model->skin.vertices[i].count, 1);
        EXPECT_NEAR(length({head.position.x - blink.base_positions[size_t(k)].x,
                            head.position.y - blink.base_positions[size_t(k)].y,
                            head.position.z - blink.base_positions[size_t(k)].z}),
                    0.0f, 1e-4f)
            << "morphed vertex " << k << " is the eye vertex " << i;
    }
    MorphAnimation animation;
    animation.load("ANIM\\", "zebra_blink", blink);
    ASSERT_EQ(animation.loaded, 1u);
    auto height = [&] {
        float lo = 1e9f, hi = -1e9f;
        for (const Vec3& p : blink.shape_positions) {
            lo = std::min(lo, p.z);
            hi = std::max(hi, p.z);
        }
        return hi - lo;
    };
    app_game_time_ms = 1;
    animation.evaluate(blink, 1000.0f, true);
    float open = height();
    app_game_time_ms = 2;
    animation.evaluate(blink, 3750.0f, true);
    float shut = height();
    app_game_time_ms = 0;
    EXPECT_GT(open, 1.2f) << "both eyes open, each 1.4 units tall";
    EXPECT_LT(shut, open * 0.2f);
    animation.release();
    blink.deinit();
}

TEST_F(ModelContent, TheFenceDoorSwingsOpenOnItsHinge) {
    const ModelCase door = model_cases[7];
    ASSERT_TRUE(model->load(door));
    model->pose("CLOSED", 0.0f);
    float closed_y = 0.0f, open_y = 0.0f;
    for (int32_t i = 0; i < model->mesh->get_vertex_count(); ++i) closed_y = std::min(closed_y, model->position(i).y);
    model->animation.apply(*model->mesh, model->animation.find_action("OPEN"), 5000.0f, false); // held open
    model->skin.deform(*model->mesh);
    for (int32_t i = 0; i < model->mesh->get_vertex_count(); ++i) open_y = std::min(open_y, model->position(i).y);
    EXPECT_GT(closed_y, -2.0f);
    EXPECT_LT(open_y, -24.0f) << "the gate's far end swings out a quarter turn";
}

} // namespace
