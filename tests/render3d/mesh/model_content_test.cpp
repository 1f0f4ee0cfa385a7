// The demo models of the game folder: every item of the item table, both animals and the visitors read back
// from the files the build compiled, fit their footprints, and cover pixels when drawn on GL; the bones
// carry the attachment names and their IDLE and WALK poses stay inside their bounds. The shadow meshes
// are closed and cast volumes, the tree's far level is coarser, the sky dome is round and the zebra blinks.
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
#include "tests/render3d/states/device_object_fixture.h"
#include "tests/support/image_compare.h"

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

struct ModelCase {
    const char* name;   // file name without extension
    const char* folder; // game folder of the model
    bool skinned;
    int cells_x, cells_y;            // footprint (0: an animal)
    const char* pose;                // action posed before looking at a skinned model
    const char* animation = nullptr; // animation file (ANIM\\<name>.AM2 when not given)
    float top = 80.0f;               // highest point of an item
};

const ModelCase model_cases[] = {
    {"FOOD_STAND", "MODEL\\ITEM\\", false, 2, 2, nullptr},
    {"DRINK_STAND", "MODEL\\ITEM\\", false, 2, 2, nullptr},
    {"PARK_BENCH", "MODEL\\ITEM\\", false, 2, 1, nullptr},
    {"REST_ROOM", "MODEL\\ITEM\\", false, 3, 2, nullptr},
    {"OAK1-TREE", "MODEL\\ITEM\\", false, 1, 1, nullptr},
    {"WOOD_1", "MODEL\\ITEM\\", false, 1, 1, nullptr},
    {"WOOD_P", "MODEL\\ITEM\\", false, 1, 1, nullptr},
    {"WOOD_D", "MODEL\\ITEM\\", true, 1, 1, "CLOSED"},
    {"PAVE_1", "MODEL\\ITEM\\", false, 1, 1, nullptr},
    {"GLASS_P", "MODEL\\ITEM\\", false, 1, 1, nullptr},
    {"GLASS_4", "MODEL\\ITEM\\", false, 4, 1, nullptr},
    {"TANK_STAIR", "MODEL\\ITEM\\", false, 1, 1, nullptr},
    {"zebra", "MODEL\\ANIMAL\\", true, 0, 0, "IDLE"},
    {"dolphin", "MODEL\\ANIMAL\\", true, 0, 0, "IDLE"},
    {"GLASS_C", "MODEL\\ITEM\\", false, 1, 1, nullptr},
    {"GLASS_1", "MODEL\\ITEM\\", false, 1, 1, nullptr},
    {"GLASS_2", "MODEL\\ITEM\\", false, 2, 1, nullptr},
    {"GLASS_3", "MODEL\\ITEM\\", false, 3, 1, nullptr},
    {"TANK_FILTER", "MODEL\\ITEM\\", false, 1, 1, nullptr},
    {"camel", "MODEL\\ANIMAL\\", true, 0, 0, "IDLE"},
    {"CLIMB-TREE", "MODEL\\ITEM\\", false, 1, 1, nullptr},
    {"SWINGING_LOG", "MODEL\\ITEM\\", false, 2, 2, nullptr},
    {"AREA_SIGN", "MODEL\\ITEM\\", false, 1, 1, nullptr},
    {"DROPPINGS", "MODEL\\ITEM\\", false, 1, 1, nullptr},
    {"WATER_TROUGH", "MODEL\\ITEM\\", false, 2, 1, nullptr},
    {"ANIMAL_HUT", "MODEL\\ITEM\\", false, 2, 2, nullptr},
    {"FISH", "MODEL\\ITEM\\", false, 1, 1, nullptr},
    {"RUBBISH_BIN", "MODEL\\ITEM\\", false, 1, 1, nullptr},
    {"TOOL_CASE", "MODEL\\ITEM\\", false, 1, 1, nullptr},
    {"orca", "MODEL\\ANIMAL\\", true, 0, 0, "IDLE"},
    {"WOOD_2", "MODEL\\ITEM\\", false, 2, 1, nullptr},
    {"WOOD_3", "MODEL\\ITEM\\", false, 3, 1, nullptr},
    {"WOOD_4", "MODEL\\ITEM\\", false, 4, 1, nullptr},
    {"IRON_P", "MODEL\\ITEM\\", false, 1, 1, nullptr},
    {"IRON_1", "MODEL\\ITEM\\", false, 1, 1, nullptr},
    {"IRON_2", "MODEL\\ITEM\\", false, 2, 1, nullptr},
    {"IRON_3", "MODEL\\ITEM\\", false, 3, 1, nullptr},
    {"IRON_4", "MODEL\\ITEM\\", false, 4, 1, nullptr},
    {"IRON_D", "MODEL\\ITEM\\", true, 1, 1, "CLOSED"},
    {"panda", "MODEL\\ANIMAL\\", true, 0, 0, "IDLE"},
    {"tiger", "MODEL\\ANIMAL\\", true, 0, 0, "IDLE"},
    {"BAMBOO", "MODEL\\ITEM\\", false, 1, 1, nullptr},
    {"CAT_ROCK", "MODEL\\ITEM\\", false, 2, 2, nullptr},
    {"rhino", "MODEL\\ANIMAL\\", true, 0, 0, "IDLE"},
    {"BUCKET", "MODEL\\ITEM\\", true, 1, 1, "REST"},
    {"TREATMENT_BOX", "MODEL\\ITEM\\", false, 2, 2, nullptr},
    {"elephant", "MODEL\\ANIMAL\\", true, 0, 0, "IDLE"},
    {"giraffe", "MODEL\\ANIMAL\\", true, 0, 0, "IDLE"},
    {"DOLPHIN_STAND", "MODEL\\ITEM\\", false, 3, 2, nullptr},
    {"bear", "MODEL\\ANIMAL\\", true, 0, 0, "IDLE"},
    {"polar_bear", "MODEL\\ANIMAL\\", true, 0, 0, "IDLE"},
    {"hshark", "MODEL\\ANIMAL\\", true, 0, 0, "IDLE"},
    {"mantaray", "MODEL\\ANIMAL\\", true, 0, 0, "IDLE"},
    {"gorilla", "MODEL\\ANIMAL\\", true, 0, 0, "IDLE"},
    {"BALLOON_STAND", "MODEL\\ITEM\\", false, 2, 2, nullptr},
    {"SOUVENIR_STAND", "MODEL\\ITEM\\", false, 2, 2, nullptr},
    {"DONATION_BOX", "MODEL\\ITEM\\", false, 1, 1, nullptr},
    {"BINOCULAR_STAND", "MODEL\\ITEM\\", true, 1, 1, "IDLE"},
    {"BALLOON_RED", "MODEL\\ITEM\\", false, 1, 1, nullptr},
    {"BALLOON_YELLOW", "MODEL\\ITEM\\", false, 1, 1, nullptr},
    {"BALLOON_BLUE", "MODEL\\ITEM\\", false, 1, 1, nullptr},
    {"kangaroo", "MODEL\\ANIMAL\\", true, 0, 0, "IDLE"},
    {"crocodile", "MODEL\\ANIMAL\\", true, 0, 0, "IDLE"},
    {"zebfoal", "MODEL\\ANIMAL\\", true, 0, 0, "IDLE"},
    {"arrow", "MODEL\\ITEM\\", false, 1, 1, nullptr},
    {"lion", "MODEL\\ANIMAL\\", true, 0, 0, "IDLE"},
    {"TRANQ_GUN", "MODEL\\ITEM\\", false, 1, 1, nullptr},
    {"CAR_GUN", "MODEL\\ITEM\\", false, 1, 1, nullptr},
    {"FIELD_CAR", "MODEL\\ITEM\\", false, 2, 2, nullptr},
    {"CAR_RACK", "MODEL\\ITEM\\", false, 2, 2, nullptr},
    {"PARKED_CAR", "MODEL\\ITEM\\", false, 2, 2, nullptr},
    {"CRATE_SMALL", "MODEL\\ITEM\\", false, 1, 1, nullptr},
    {"CRATE_LARGE", "MODEL\\ITEM\\", false, 2, 2, nullptr},
    {"WORK_SIGN", "MODEL\\ITEM\\", false, 1, 1, nullptr},
    {"hippo", "MODEL\\ANIMAL\\", true, 0, 0, "IDLE"},
    {"CASH_MACHINE", "MODEL\\ITEM\\", false, 1, 1, nullptr},
    {"PICNIC_TABLE", "MODEL\\ITEM\\", false, 3, 3, nullptr},
    {"ZOO_MAP_BOARD", "MODEL\\ITEM\\", false, 1, 1, nullptr},
    {"PHONE_POST", "MODEL\\ITEM\\", false, 1, 1, nullptr},
    {"FISHING_SPOT", "MODEL\\ITEM\\", false, 1, 1, nullptr},
    {"LOG", "MODEL\\ITEM\\", false, 2, 1, nullptr},
    {"BRANCHES", "MODEL\\ITEM\\", false, 1, 1, nullptr},
    {"POLAR_BEAR_ROCK", "MODEL\\ITEM\\", false, 2, 2, nullptr},
    {"AnimalDroppings03", "MODEL\\ITEM\\", false, 1, 1, nullptr},
    {"leopard", "MODEL\\ANIMAL\\", true, 0, 0, "IDLE"},
    {"cheetah", "MODEL\\ANIMAL\\", true, 0, 0, "IDLE"},
    {"mandrill", "MODEL\\ANIMAL\\", true, 0, 0, "IDLE"},
    {"anteater", "MODEL\\ANIMAL\\", true, 0, 0, "IDLE"},
    {"komodo", "MODEL\\ANIMAL\\", true, 0, 0, "IDLE"},
    {"deer", "MODEL\\ANIMAL\\", true, 0, 0, "IDLE"},
    {"ostrich", "MODEL\\ANIMAL\\", true, 0, 0, "IDLE"},
    {"penguin", "MODEL\\ANIMAL\\", true, 0, 0, "IDLE"},
    {"sealion", "MODEL\\ANIMAL\\", true, 0, 0, "IDLE"},
    {"turtle", "MODEL\\ANIMAL\\", true, 0, 0, "IDLE"},
    {"walrus", "MODEL\\ANIMAL\\", true, 0, 0, "IDLE"},
    {"FISH_1_L", "MODEL\\ITEM\\", false, 1, 1, nullptr},
    {"FISH_1_S", "MODEL\\ITEM\\", false, 1, 1, nullptr},
    {"FISH_2_L", "MODEL\\ITEM\\", false, 1, 1, nullptr},
    {"FISH_2_S", "MODEL\\ITEM\\", false, 1, 1, nullptr},
    {"FISH_3_L", "MODEL\\ITEM\\", false, 1, 1, nullptr},
    {"FISH_3_S", "MODEL\\ITEM\\", false, 1, 1, nullptr},
    {"MED_BOTTLE", "MODEL\\ITEM\\", false, 1, 1, nullptr},
    {"CARE_C", "MODEL\\ITEM\\", false, 1, 1, nullptr},
    {"CARE_1", "MODEL\\ITEM\\", false, 1, 1, nullptr},
    {"CARE_2", "MODEL\\ITEM\\", false, 2, 1, nullptr},
    {"CARE_3", "MODEL\\ITEM\\", false, 3, 1, nullptr},
    {"CARE_4", "MODEL\\ITEM\\", false, 4, 1, nullptr},
    {"CARE_P", "MODEL\\ITEM\\", false, 1, 1, nullptr},
    {"CARE_Ct", "MODEL\\ITEM\\", false, 1, 1, nullptr},
    {"CARE_1t", "MODEL\\ITEM\\", false, 1, 1, nullptr},
    {"CARE_2t", "MODEL\\ITEM\\", false, 2, 1, nullptr},
    {"CARE_3t", "MODEL\\ITEM\\", false, 3, 1, nullptr},
    {"CARE_4t", "MODEL\\ITEM\\", false, 4, 1, nullptr},
    {"CARE_Pt", "MODEL\\ITEM\\", false, 1, 1, nullptr},
    {"ARTIFICIAL_ANIMAL", "MODEL\\ITEM\\", false, 1, 1, nullptr},
    {"HOLLOW_LOG", "MODEL\\ITEM\\", false, 2, 1, nullptr},
    {"BEAR_FISH", "MODEL\\ITEM\\", false, 1, 1, nullptr},
    {"wshark", "MODEL\\ANIMAL\\", true, 0, 0, "IDLE"},
    {"seaotter", "MODEL\\ANIMAL\\", true, 0, 0, "IDLE"},
    {"gtortoise", "MODEL\\ANIMAL\\", true, 0, 0, "IDLE"},
    {"sailfish", "MODEL\\ANIMAL\\", true, 0, 0, "IDLE"},
    {"sawfish", "MODEL\\ANIMAL\\", true, 0, 0, "IDLE"},
    {"PIZZA_STAND", "MODEL\\ITEM\\", false, 2, 2, nullptr},
    {"WISHING_FOUNTAIN", "MODEL\\ITEM\\", false, 2, 2, nullptr},
    {"SHARK_CATCH", "MODEL\\ITEM\\", false, 2, 2, nullptr},
    {"ANIMAL_DISPLAY", "MODEL\\ITEM\\", false, 2, 1, nullptr},
    {"LITTORAL", "MODEL\\ITEM\\", false, 2, 2, nullptr},
    {"PETTING_POOL", "MODEL\\ITEM\\", false, 3, 3, nullptr},
    {"AQUARIUM_TUNNEL", "MODEL\\ITEM\\", false, 3, 6, nullptr},
    {"SKY_TOWER", "MODEL\\ITEM\\", true, 3, 3, "IDLE", nullptr, 300.0f},
    {"MECHANICALRIDE1", "MODEL\\ITEM\\", true, 1, 1, "IDLE"},
    {"WATERLILY-1", "MODEL\\ITEM\\", false, 1, 1, nullptr},
    {"WATERLILY-2", "MODEL\\ITEM\\", false, 1, 1, nullptr},
    {"WATERLILY-3", "MODEL\\ITEM\\", false, 1, 1, nullptr},
    {"REED-1", "MODEL\\ITEM\\", false, 1, 1, nullptr},
    {"REED-2", "MODEL\\ITEM\\", false, 1, 1, nullptr},
    {"SHORE_GRASS_b1", "MODEL\\ITEM\\", false, 1, 1, nullptr},
    {"SHORE_GRASS_b2", "MODEL\\ITEM\\", false, 1, 1, nullptr},
    {"SCUBA_SHOP", "MODEL\\ITEM\\", false, 2, 2, nullptr},
};

// A model's row by name: rows are appended as content grows, so tests name the model they load.
const ModelCase& model_case(const char* name) {
    for (const ModelCase& c : model_cases)
        if (std::strcmp(c.name, name) == 0) return c;
    ADD_FAILURE() << "no model case " << name;
    return model_cases[0];
}

struct Model {
    std::unique_ptr<plane> mesh = std::make_unique<plane>(VERTEX_STANDARD, 0);
    SkinData skin;
    BoneTable bones;
    AnimTemplate animation;

    ~Model() {
        mesh->free_all();
        skin.deinit();
    }

    // Reads the mesh file, and for a skinned model its bones (linking the frames) and its animation.
    bool load(const ModelCase& c) {
        std::string base = std::string(c.folder) + c.name;
        MemFile file;
        if (!file.open((base + (c.skinned ? ".AM1" : ".SMO")).c_str(), 0)) return false;
        int32_t read = c.skinned ? mesh->read_skinned_mesh_file(file, skin, false) : mesh->read_mesh_file(file);
        file.close();
        if (read != 1) return false;
        if (!c.skinned) return true;
        MemFile bone_file;
        if (!bone_file.open((base + ".AM3").c_str(), 0) || !bones.read_am3(bone_file)) return false;
        bone_file.close();
        if (bones.bone_count != mesh->frame_count) return false;
        for (int32_t b = 0; b < bones.bone_count; ++b)
            if (bones.parent(b) >= 0) mesh->get_frame(b).set_parent(&mesh->get_frame(bones.parent(b)));
        return animation.load("ANIM\\", c.animation ? c.animation : c.name);
    }

    // Poses an action at a time and deforms the vertices.
    void pose(const char* action, float elapsed) {
        animation.apply(*mesh, animation.find_action(action), elapsed, true);
        skin.deform(*mesh);
    }

    Vec3 position(int32_t i) {
        uint32_t stride = 0;
        auto* base = static_cast<uint8_t*>(mesh->get_vertices(&stride));
        return reinterpret_cast<BaseVertex*>(base + size_t(i) * stride)->position;
    }
};

class ModelContent : public test::DeviceObjectFixture, public ::testing::WithParamInterface<ModelCase> {
protected:
    void SetUp() override {
        DeviceObjectFixture::SetUp();
        dir.write("VIDEO.DAT", test::video_record(800, 600, 60));
        if (gl) d3d::set_backend(Backend::gl);
        if (!device_object.init()) GTEST_SKIP() << "no device";
        root = std::make_unique<test::GameDataRoot>();
        texture_manager.init();
        bone_name_res.init(bone_name_seeds, bone_name_seed_count);
    }
    void TearDown() override {
        model.reset();
        bone_name_res.deinit();
        texture_manager.deinit();
        root.reset();
        DeviceObjectFixture::TearDown();
    }

    bool gl = false;
    std::unique_ptr<test::GameDataRoot> root;
    std::unique_ptr<Model> model = std::make_unique<Model>();
};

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

// Poses each action over its first two seconds: every vertex stays inside the model's bounds, and each
// action but the held ones moves some vertex by more than 2 units.
void expect_actions_inside_bounds(Model& m, std::initializer_list<const char*> actions,
                                  std::initializer_list<const char*> held = {}) {
    const float* s = m.skin.sphere;
    const int32_t n = m.mesh->get_vertex_count();
    for (const char* action : actions) {
        ASSERT_GE(m.animation.find_action(action), 1) << action;
        std::vector<Vec3> first;
        float moved = 0.0f;
        for (float time : {0.0f, 150.0f, 300.0f, 450.0f, 700.0f, 1000.0f, 1400.0f, 1900.0f}) {
            m.pose(action, time);
            for (int32_t i = 0; i < n; ++i) {
                Vec3 p = m.position(i);
                Vec3 d = {p.x - s[0], p.y - s[1], p.z - s[2]};
                ASSERT_LE(length(d), s[3] * 1.02f) << action << " at " << time << " vertex " << i;
                if (first.size() < size_t(n)) first.push_back(p);
                else
                    moved = std::max(
                        moved, length({p.x - first[size_t(i)].x, p.y - first[size_t(i)].y, p.z - first[size_t(i)].z}));
            }
        }
        bool is_held = false;
        for (const char* h : held) is_held = is_held || std::string(action) == h;
        if (!is_held) {
            EXPECT_GT(moved, 2.0f) << action;
        }
    }
}

// The highest point of the model in an action's pose at a time.
float top_of(Model& m, const char* action, float time = 0.0f) {
    m.pose(action, time);
    float z = -1e9f;
    for (int32_t i = 0; i < m.mesh->get_vertex_count(); ++i) z = std::max(z, m.position(i).z);
    return z;
}

// The lowest point of the model in an action's pose at a time.
float bottom_of(Model& m, const char* action, float time = 0.0f) {
    m.pose(action, time);
    float z = 1e9f;
    for (int32_t i = 0; i < m.mesh->get_vertex_count(); ++i) z = std::min(z, m.position(i).z);
    return z;
}

// Every action the panda's, the tiger's and the rhinoceros's animation groups play stays inside its bounds and moves
// something (the tiger's lying is held still but for its tail); sitting and lying bring the panda's back down, roaring
// lifts the tiger's head.
TEST_F(ModelContent, ThePandasTheTigersAndTheRhinosActionsStayInsideTheirBounds) {
    ASSERT_TRUE(model->load(model_case("panda")));
    expect_actions_inside_bounds(*model, {"TURN_LEFT", "TURN_RIGHT", "PICK_UP", "SIT_DOWN", "SIT_EAT", "SIT_UP", "ROLL",
                                          "LIE_DOWN", "LIE", "GET_UP", "LIE_EAT"});
    EXPECT_GT(top_of(*model, "IDLE") - top_of(*model, "LIE"), 4.0f);
    auto tiger = std::make_unique<Model>();
    ASSERT_TRUE(tiger->load(model_case("tiger")));
    expect_actions_inside_bounds(*tiger, {"RUN", "TURN_LEFT", "TURN_RIGHT", "LIE_DOWN", "LIE", "GET_UP", "LIE_YAWN",
                                          "LIE_LICK", "ROAR", "YAWN", "SLEEP", "SWIM", "HEAD_DOWN", "EAT", "HEAD_UP"});
    EXPECT_GT(top_of(*tiger, "IDLE") - top_of(*tiger, "SLEEP"), 8.0f);
    EXPECT_GT(top_of(*tiger, "ROAR", 800.0f) - top_of(*tiger, "IDLE"), 2.0f);
    auto rhino = std::make_unique<Model>();
    ASSERT_TRUE(rhino->load(model_case("rhino")));
    expect_actions_inside_bounds(*rhino, {"RUN", "TURN_LEFT", "TURN_RIGHT", "LIE_DOWN", "LIE", "GET_UP", "HEAD_DOWN",
                                          "GRAZE", "HEAD_UP", "STOMP", "ROLL", "FIGHT"});
    EXPECT_GT(top_of(*rhino, "IDLE") - top_of(*rhino, "LIE"), 8.0f);
}

// Every action the gorilla's animation group plays stays inside its bounds and moves something; sitting,
// lying and riding hold still. Sitting and lying bring it down: the top of the head sinks; rearing up to beat
// its chest lifts it.
TEST_F(ModelContent, TheGorillasActionsStayInsideItsBounds) {
    ASSERT_TRUE(model->load(model_case("gorilla")));
    expect_actions_inside_bounds(*model, {"RUN",        "TURN_LEFT",  "TURN_RIGHT",  "SIT_DOWN", "SIT",      "SIT_UP",
                                          "SIT_HEAD_L", "SIT_HEAD_R", "SIT_SCRATCH", "HEAD_L",   "HEAD_R",   "SCRATCH",
                                          "ROAR",       "HOOT",       "JUMP",        "GROOM1",   "GROOM2",   "FIGHT1",
                                          "FIGHT2",     "FEED",       "SUCKLE",      "CARRY",    "PUT_DOWN", "RIDE",
                                          "CLIMB_ON",   "CLIMB_OFF",  "STEAL",       "THROW",    "POUND",    "SWING",
                                          "LIE_DOWN",   "SLEEP",      "GET_UP",      "DIE"},
                                 {"SIT", "SLEEP", "RIDE"});
    EXPECT_GT(top_of(*model, "IDLE") - top_of(*model, "SLEEP"), 8.0f);
    EXPECT_GT(top_of(*model, "ROAR", 900.0f) - top_of(*model, "IDLE"), 2.0f);
}

// Every action the hippo's animation group plays stays inside its bounds and moves something; the baby's
// ride is held still. Lying, the barrel of its body sinks by more than 4 units.
TEST_F(ModelContent, TheHipposActionsStayInsideItsBounds) {
    ASSERT_TRUE(model->load(model_case("hippo")));
    expect_actions_inside_bounds(
        *model,
        {"RUN",      "TURN_LEFT",  "TURN_RIGHT", "LIE_DOWN",   "LIE",    "GET_UP", "HEAD_DOWN", "GRAZE",  "HEAD_UP",
         "ROLL",     "PLAY_FIGHT", "YAWN",       "MOUTH_OPEN", "TUSK_L", "TUSK_R", "FEED",      "SUCKLE", "CARRY",
         "PUT_DOWN", "RIDE",       "CLIMB_ON",   "CLIMB_OFF",  "SWIM",   "NUDGE",  "DIE"},
        {"LIE", "RIDE"});
    EXPECT_GT(top_of(*model, "IDLE") - top_of(*model, "LIE"), 4.0f);
}

// Every action the camel's animation group plays (lying down and getting up, looking about, pushing a log,
// running) stays inside its bounds and moves something.
TEST_F(ModelContent, TheCamelsActionsStayInsideItsBounds) {
    ASSERT_TRUE(model->load(model_cases[19]));
    expect_actions_inside_bounds(*model,
                                 {"RUN", "TURN_LEFT", "TURN_RIGHT", "LIE_DOWN", "LIE", "GET_UP", "LIE_LOOK",
                                  "LOOK_AROUND", "PUSH_START", "PUSH", "PUSH_END"},
                                 {"LIE"});
    // Lying, the body rests low: the highest point of the hump sinks by more than 10 units.
    EXPECT_GT(top_of(*model, "IDLE") - top_of(*model, "LIE"), 10.0f);
}

// Every action the elephant's animation group plays stays inside its bounds and moves something. Its trunk
// is a chain: the tip ("Box06", where a prop hangs and the spray leaves) and the lower trunk ("Object03",
// where bathing water leaves) are bones of their own; the tip rises high above its rest when the trunk is
// raised and sinks to the ground to feed; the ears flap out from the head.
TEST_F(ModelContent, TheElephantsActionsStayInsideItsBoundsAndMoveItsTrunk) {
    ASSERT_TRUE(model->load(model_case("elephant")));
    expect_actions_inside_bounds(
        *model, {"RUN",         "TURN_LEFT",  "TURN_RIGHT",  "TRUNK_DOWN",  "TRUNK_FEED",   "TRUNK_UP",  "GRAZE",
                 "DOZE",        "EAR_FLAP",   "TRUNK_N_EAR", "FLAP_RAISE",  "SPLASH_START", "SPLASH",    "SPLASH_END",
                 "TOUCH_START", "TOUCH",      "TOUCH_END",   "SHOVE_START", "SHOVE",        "SHOVE_END", "STROKE_START",
                 "STROKE",      "STROKE_END", "SWING",       "PICK_REACH",  "PICK_GRIP",    "PICK_LIFT", "PICK_DROP",
                 "SPRAY_START", "SPRAY",      "SPRAY_END",   "DIE"});
    const int32_t tip = model->bones.find_bone(10), lower = model->bones.find_bone(11);
    ASSERT_NE(tip, bone_none);
    ASSERT_NE(lower, bone_none);
    auto tip_height = [&](const char* action, float t) {
        model->pose(action, t);
        return model->mesh->get_frame(tip).world_matrix().m[3][2];
    };
    const float rest = tip_height("IDLE", 0.0f);
    EXPECT_GT(tip_height("FLAP_RAISE", 1000.0f) - rest, 25.0f);
    EXPECT_GT(tip_height("SPRAY", 0.0f) - rest, 15.0f);
    EXPECT_LT(tip_height("TRUNK_DOWN", 800.0f), rest + 1.0f);
}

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

// Every action the giraffe's animation group plays stays inside its bounds and moves something; browsing
// lifts its head above its rest and grazing brings it near the ground.
TEST_F(ModelContent, TheGiraffesActionsStayInsideItsBoundsAndMoveItsNeck) {
    ASSERT_TRUE(model->load(model_case("giraffe")));
    expect_actions_inside_bounds(
        *model, {"RUN",    "TURN_LEFT",  "TURN_RIGHT",       "HEAD_DOWN",  "GRAZE",          "HEAD_UP", "BROWSE",
                 "FAN",    "KICK",       "NECK_SWING_START", "NECK_SWING", "NECK_SWING_END", "NURSE",   "SUCKLE_START",
                 "SUCKLE", "SUCKLE_END", "NECK_MOVE",        "JUMP",       "LOOK_AROUND",    "DOZE",    "DIE"});
    EXPECT_GT(top_of(*model, "BROWSE", 1000.0f) - top_of(*model, "IDLE"), 3.0f);
    EXPECT_GT(top_of(*model, "IDLE") - top_of(*model, "GRAZE"), 30.0f);
}

// Both bears roar with the muzzle raised; drinking they bring it down near the ground, lap there and raise it
// back to where it stands. The muzzle is the vertex furthest forward at rest.
static void expect_bear_head_actions(Model& model) {
    model.pose("IDLE", 0.0f);
    int32_t muzzle = 0;
    for (int32_t i = 1; i < model.mesh->get_vertex_count(); ++i)
        if (model.position(i).x > model.position(muzzle).x) muzzle = i;
    auto height = [&](const char* action, float time) {
        model.pose(action, time);
        return model.position(muzzle).z;
    };
    const float rest = height("IDLE", 0.0f);
    EXPECT_GT(height("ROAR", 1000.0f) - rest, 4.0f);
    EXPECT_LT(height("HEAD_DOWN", 990.0f), rest - 8.0f);
    EXPECT_LT(height("LAP", 500.0f), rest - 8.0f);
    EXPECT_NEAR(height("HEAD_DOWN", 990.0f), height("HEAD_UP", 0.0f), 0.5f);
    EXPECT_NEAR(height("HEAD_UP", 990.0f), rest, 0.5f);
}

// Every action of the brown bear's orders stays inside its bounds and moves something; lying, the body rests
// low, and rearing against a tree lifts the head well above its standing height.
TEST_F(ModelContent, TheBearsActionsStayInsideItsBounds) {
    ASSERT_TRUE(model->load(model_case("bear")));
    expect_actions_inside_bounds(*model, {"IDLE",       "WALK",   "RUN",         "TURN_LEFT", "TURN_RIGHT", "LIE_DOWN",
                                          "LIE",        "GET_UP", "SCRATCH_EAR", "PLAY_TOE",  "ROLL",       "SCARED",
                                          "SWING_HEAD", "DIG",    "CLAW",        "BITE",      "FISH",       "PICK_UP",
                                          "EAT",        "ROAR",   "HEAD_DOWN",   "LAP",       "HEAD_UP"},
                                 {"LIE"});
    EXPECT_GT(top_of(*model, "IDLE") - top_of(*model, "LIE"), 6.0f);
    EXPECT_GT(top_of(*model, "CLAW", 700.0f) - top_of(*model, "IDLE"), 6.0f);
    expect_bear_head_actions(*model);
}

// Every action of the kangaroo's animation group stays inside its bounds and moves something; lying, it rests
// low, and a hop lifts it off the ground.
TEST_F(ModelContent, TheKangaroosActionsStayInsideItsBounds) {
    ASSERT_TRUE(model->load(model_case("kangaroo")));
    expect_actions_inside_bounds(*model, {"IDLE",         "WALK",        "TURN_LEFT", "TURN_RIGHT", "SLEEP_DOWN",
                                          "SLEEPING",     "SLEEP_UP",    "HEAD_DOWN", "GRAZE",      "HEAD_UP",
                                          "DRINK",        "LOOK_AROUND", "PEER",      "DIE",        "SCRATCH_STOMACH",
                                          "SCRATCH_BACK", "DIG",         "LICK",      "FIGHT1",     "FIGHT2",
                                          "FEED_CHILD",   "DRINK_MILK",  "BALL",      "BALL_JOEY"});
    EXPECT_GT(top_of(*model, "IDLE") - top_of(*model, "SLEEP_DOWN", 1900.0f), 3.0f);
    EXPECT_GT(top_of(*model, "WALK", 400.0f) - top_of(*model, "IDLE"), 3.0f);
    // Sitting it settles a little but stays upright, well above its lying height, and its feet stay on the
    // ground.
    const float sitting = top_of(*model, "SIT");
    EXPECT_GT(top_of(*model, "IDLE") - sitting, 1.0f);
    EXPECT_GT(sitting - top_of(*model, "SLEEPING"), 3.0f);
    EXPECT_NEAR(bottom_of(*model, "SIT"), bottom_of(*model, "IDLE"), 1.0f);
}

// Every action of the crocodile's animation group stays inside its bounds and moves something (lying on the
// bottom only a little); it lies low, and dying rolls it onto its side.
TEST_F(ModelContent, TheCrocodilesActionsStayInsideItsBounds) {
    ASSERT_TRUE(model->load(model_case("crocodile")));
    expect_actions_inside_bounds(*model, {"IDLE", "WALK", "TURN_LEFT", "TURN_RIGHT", "SWIM", "FLOAT", "LIE",
                                          "SLEEP_DOWN", "SLEEPING", "SLEEP_UP", "HEAD_DOWN", "EAT", "HEAD_UP", "DRINK",
                                          "PICK_UP", "FIGHT_A", "FIGHT_B", "DIE"});
    EXPECT_LT(top_of(*model, "IDLE"), 12.0f);
    EXPECT_GT(top_of(*model, "DIE", 1900.0f) - top_of(*model, "IDLE"), 2.0f);
}

// Every action of the lion's animation group stays inside its bounds and moves something; lying brings its back
// down, clawing the post it rears up, and ahead of the forelegs the mane makes it wider than the tiger's head.
TEST_F(ModelContent, TheLionsActionsStayInsideItsBounds) {
    ASSERT_TRUE(model->load(model_case("lion")));
    expect_actions_inside_bounds(*model, {"IDLE",     "WALK",     "RUN",       "TURN_LEFT", "TURN_RIGHT", "LIE_DOWN",
                                          "LIE",      "GET_UP",   "LIE_YAWN",  "LIE_LICK",  "ROAR",       "YAWN",
                                          "SLEEP",    "SWIM",     "HEAD_DOWN", "EAT",       "HEAD_UP",    "LIE_SHAKE",
                                          "SCRATCH1", "SCRATCH2", "SCRATCH3",  "SHAKE",     "GROOM",      "GROOMED",
                                          "RUB",      "PLAY1",    "PLAY2",     "FEED",      "SUCKLE"});
    EXPECT_GT(top_of(*model, "IDLE") - top_of(*model, "LIE"), 6.0f);
    EXPECT_GT(top_of(*model, "SCRATCH2") - top_of(*model, "IDLE"), 2.0f);
    auto head_width = [](Model& m) {
        m.pose("IDLE", 0.0f);
        float y = 0.0f;
        for (int32_t i = 0; i < m.mesh->get_vertex_count(); ++i)
            if (m.position(i).x > 14.0f) y = std::max(y, std::abs(m.position(i).y));
        return y;
    };
    auto tiger = std::make_unique<Model>();
    ASSERT_TRUE(tiger->load(model_case("tiger")));
    EXPECT_GT(head_width(*model), head_width(*tiger) + 1.5f);
}

// Every action of the leopard's and the cheetah's animation groups stays inside its bounds and moves something;
// lying brings the back down. Both are slighter than the maned lion at the head and trail a longer
// tail, and the cheetah is the slenderest of the three.
TEST_F(ModelContent, TheLeopardsAndTheCheetahsActionsStayInsideTheirBounds) {
    // The widest point ahead of the forelegs (the head, or the lion's mane), the body's half width and the
    // tail's reach behind.
    struct Shape {
        float head = 0.0f, body = 0.0f, tail = 0.0f;
    };
    auto shape_of = [](Model& m) {
        m.pose("IDLE", 0.0f);
        Shape s;
        for (int32_t i = 0; i < m.mesh->get_vertex_count(); ++i) {
            const Vec3 p = m.position(i);
            if (p.x > 14.0f) s.head = std::max(s.head, std::abs(p.y));
            if (std::abs(p.x) < 4.0f && p.z > 14.0f) s.body = std::max(s.body, std::abs(p.y));
            s.tail = std::min(s.tail, p.x);
        }
        return s;
    };
    Model lion;
    ASSERT_TRUE(lion.load(model_case("lion")));
    const Shape maned = shape_of(lion);
    Shape shapes[2];
    int k = 0;
    for (const char* name : {"leopard", "cheetah"}) {
        SCOPED_TRACE(name);
        model = std::make_unique<Model>();
        ASSERT_TRUE(model->load(model_case(name)));
        expect_actions_inside_bounds(
            *model, {"IDLE",     "WALK",     "RUN",      "TURN_LEFT", "TURN_RIGHT", "LIE_DOWN",  "LIE",       "GET_UP",
                     "LIE_YAWN", "LIE_LICK", "ROAR",     "YAWN",      "SLEEP",      "SWIM",      "HEAD_DOWN", "EAT",
                     "HEAD_UP",  "SCRATCH1", "SCRATCH2", "SCRATCH3",  "GROOM",      "GROOMED",   "RUB",       "PLAY1",
                     "PLAY2",    "FEED",     "SUCKLE",   "WRAP_TAIL", "DIG",        "SIT_DOWN",  "SIT",       "SIT_UP",
                     "LOOK",     "STRETCH",  "PICK_UP",  "PUT_DOWN",  "PAW_TAIL",   "FLICK_TAIL"});
        EXPECT_GT(top_of(*model, "IDLE") - top_of(*model, "LIE"), 6.0f);
        shapes[k++] = shape_of(*model);
    }
    for (const Shape& s : shapes) {
        EXPECT_LT(s.head + 1.5f, maned.head);
        EXPECT_LT(s.tail + 2.0f, maned.tail);
    }
    EXPECT_LT(shapes[1].body + 0.4f, shapes[0].body);
}

// The mandrill plays every action of the gorilla's skeleton inside its bounds (sitting and sleeping held
// nearly still). Lower than the gorilla at the shoulders, its long muzzle reaches further ahead and its
// short tail sticks up behind the hips.
TEST_F(ModelContent, TheMandrillsActionsStayInsideItsBounds) {
    ASSERT_TRUE(model->load(model_case("mandrill")));
    expect_actions_inside_bounds(*model, {"IDLE",   "WALK",    "RUN",        "TURN_LEFT",  "TURN_RIGHT",  "SIT_DOWN",
                                          "SIT",    "SIT_UP",  "SIT_HEAD_L", "SIT_HEAD_R", "SIT_SCRATCH", "HEAD_L",
                                          "HEAD_R", "SCRATCH", "JUMP",       "FEED",       "SUCKLE",      "STEAL",
                                          "THROW",  "POUND",   "LIE_DOWN",   "SLEEP",      "GET_UP",      "DIE"},
                                 {"SIT", "SLEEP"});
    struct Shape {
        float shoulders = -1e9f, snout = -1e9f, tail_top = -1e9f;
    };
    auto shape_of = [](Model& m) {
        m.pose("IDLE", 0.0f);
        Shape s;
        for (int32_t i = 0; i < m.mesh->get_vertex_count(); ++i) {
            const Vec3 p = m.position(i);
            if (p.x > 0.0f && p.x < 11.0f) s.shoulders = std::max(s.shoulders, p.z);
            s.snout = std::max(s.snout, p.x);
            if (p.x < -9.0f) s.tail_top = std::max(s.tail_top, p.z);
        }
        return s;
    };
    Model gorilla;
    ASSERT_TRUE(gorilla.load(model_case("gorilla")));
    const Shape ape = shape_of(gorilla), monkey = shape_of(*model);
    EXPECT_LT(monkey.shoulders + 1.0f, ape.shoulders);
    EXPECT_GT(monkey.snout, ape.snout + 1.5f);
    EXPECT_GT(monkey.tail_top, ape.tail_top + 2.0f);
}

// The anteater plays the lion's actions and its own inside its bounds (riding held nearly still); a baby's
// climb ends lying flat. Its snout reaches far ahead of the lion's head, and its tail is a tall plume.
TEST_F(ModelContent, TheAnteatersActionsStayInsideItsBounds) {
    ASSERT_TRUE(model->load(model_case("anteater")));
    expect_actions_inside_bounds(*model, {"IDLE",    "WALK",     "RUN",      "TURN_LEFT", "TURN_RIGHT", "LIE_DOWN",
                                          "LIE",     "GET_UP",   "SLEEP",    "SWIM",      "HEAD_DOWN",  "EAT",
                                          "HEAD_UP", "SCRATCH1", "SCRATCH2", "SCRATCH3",  "GROOMED",    "FEED",
                                          "SUCKLE",  "CROUCH",   "CLIMB_ON", "CLIMB_OFF", "RIDE",       "LICK"},
                                 {"RIDE"});
    EXPECT_GT(top_of(*model, "IDLE") - top_of(*model, "CLIMB_ON", 1150.0f), 4.0f);
    auto reach = [](Model& m, float& ahead, float& plume) {
        m.pose("IDLE", 0.0f);
        float low = 1e9f, high = -1e9f;
        ahead = -1e9f;
        for (int32_t i = 0; i < m.mesh->get_vertex_count(); ++i) {
            const Vec3 p = m.position(i);
            ahead = std::max(ahead, p.x);
            if (p.x < -20.0f) low = std::min(low, p.z), high = std::max(high, p.z);
        }
        plume = high > low ? high - low : 0.0f;
    };
    Model lion;
    ASSERT_TRUE(lion.load(model_case("lion")));
    float lion_ahead = 0.0f, lion_plume = 0.0f, ahead = 0.0f, plume = 0.0f;
    reach(lion, lion_ahead, lion_plume);
    reach(*model, ahead, plume);
    EXPECT_GT(ahead, lion_ahead + 3.0f);
    EXPECT_GT(plume, lion_plume + 4.0f);
}

// The Komodo dragon plays the crocodile's actions and its own inside its bounds (lying on the bottom held nearly
// still); it stands higher than the crocodile and its blunt head reaches less far ahead, for all its tongue.
TEST_F(ModelContent, TheKomodoDragonsActionsStayInsideItsBounds) {
    ASSERT_TRUE(model->load(model_case("komodo")));
    expect_actions_inside_bounds(*model,
                                 {"IDLE", "WALK", "TURN_LEFT", "TURN_RIGHT", "SWIM", "LIE", "SLEEP_DOWN", "SLEEPING",
                                  "SLEEP_UP", "HEAD_DOWN", "EAT", "HEAD_UP", "DRINK", "PICK_UP", "DIE", "TONGUE",
                                  "LOOK", "CLIMB"},
                                 {"LIE", "TONGUE"});
    EXPECT_GT(top_of(*model, "CLIMB", 1150.0f) - top_of(*model, "IDLE"), 1.0f);
    auto ahead_of = [](Model& m) {
        m.pose("IDLE", 0.0f);
        float x = -1e9f;
        for (int32_t i = 0; i < m.mesh->get_vertex_count(); ++i) x = std::max(x, m.position(i).x);
        return x;
    };
    Model crocodile;
    ASSERT_TRUE(crocodile.load(model_case("crocodile")));
    EXPECT_GT(top_of(*model, "IDLE"), top_of(crocodile, "IDLE") + 1.0f);
    EXPECT_LT(ahead_of(*model), ahead_of(crocodile) - 1.5f);
}

// The deer plays the zebra's actions and its own inside its bounds; a leap lifts it clear of the ground and
// licking a leg brings its head low. It is slimmer than the zebra.
TEST_F(ModelContent, TheDeersActionsStayInsideItsBounds) {
    ASSERT_TRUE(model->load(model_case("deer")));
    expect_actions_inside_bounds(*model,
                                 {"IDLE",          "WALK",       "TURN_LEFT", "TURN_RIGHT", "SLEEP_DOWN", "SLEEPING",
                                  "SLEEP_SPECIAL", "SLEEP_UP",   "HEAD_DOWN", "GRAZE",      "HEAD_UP",    "DRINK",
                                  "LOOK_AROUND",   "DIE",        "LICK_FOAL", "LICKED",     "KICK",       "RUB",
                                  "EARS_TURN",     "SHAKE_HEAD", "LEAP",      "LICK_LEG",   "LICK_BODY",  "BUTT"},
                                 {"SLEEPING"});
    EXPECT_GT(bottom_of(*model, "LEAP", 600.0f), bottom_of(*model, "IDLE") + 5.0f);
    EXPECT_GT(top_of(*model, "IDLE") - top_of(*model, "LICK_LEG", 800.0f), 8.0f);
    auto body_width = [](Model& m) {
        m.pose("IDLE", 0.0f);
        float y = 0.0f;
        for (int32_t i = 0; i < m.mesh->get_vertex_count(); ++i)
            if (std::abs(m.position(i).x) < 5.0f && m.position(i).z > 18.0f) y = std::max(y, std::abs(m.position(i).y));
        return y;
    };
    Model zebra;
    ASSERT_TRUE(zebra.load(model_case("zebra")));
    EXPECT_LT(body_width(*model) + 1.0f, body_width(zebra));
}

// The ostrich plays every action of its own skeleton inside its bounds (sitting and sleeping held nearly
// still); it stands tall on its long neck, sitting brings it down, and keeping cool spreads its wings.
TEST_F(ModelContent, TheOstrichsActionsStayInsideItsBounds) {
    ASSERT_TRUE(model->load(model_case("ostrich")));
    expect_actions_inside_bounds(*model, {"IDLE",  "WALK",    "RUN",     "TURN_LEFT", "TURN_RIGHT", "SIT_DOWN",
                                          "SIT",   "SIT_UP",  "SLEEP",   "REST_DOWN", "REST_UP",    "HEAD_DOWN",
                                          "PECK",  "HEAD_UP", "DRINK",   "LOOK",      "COOL",       "WARM",
                                          "BATHE", "FLAP",    "DISPLAY", "DIE"},
                                 {"SIT", "SLEEP"});
    EXPECT_GT(top_of(*model, "IDLE"), 38.0f);
    EXPECT_GT(top_of(*model, "IDLE") - top_of(*model, "SIT", 0.0f), 10.0f);
    auto span = [](Model& m, const char* action, float time) {
        m.pose(action, time);
        float y = 0.0f;
        for (int32_t i = 0; i < m.mesh->get_vertex_count(); ++i) y = std::max(y, std::abs(m.position(i).y));
        return y;
    };
    EXPECT_GT(span(*model, "COOL", 1000.0f), span(*model, "IDLE", 0.0f) + 3.0f);
}

// The polar bear plays the brown bear's actions and its own on ice: sliding flat, lying on its back, shaking
// its head and drinking; sliding it lies lower than standing.
TEST_F(ModelContent, ThePolarBearsActionsStayInsideItsBounds) {
    ASSERT_TRUE(model->load(model_case("polar_bear")));
    expect_actions_inside_bounds(
        *model,
        {"IDLE",     "WALK",  "RUN",     "TURN_LEFT",  "TURN_RIGHT", "LIE_DOWN", "LIE",       "GET_UP", "SCRATCH_EAR",
         "PLAY_TOE", "ROLL",  "SCARED",  "SWING_HEAD", "DIG",        "CLAW",     "BITE",      "FISH",   "PICK_UP",
         "EAT",      "SLIDE", "ON_BACK", "SHAKE_HEAD", "DRINK",      "ROAR",     "HEAD_DOWN", "LAP",    "HEAD_UP"},
        {"LIE"});
    EXPECT_GT(top_of(*model, "IDLE") - top_of(*model, "SLIDE", 900.0f), 6.0f);
    expect_bear_head_actions(*model);
}

// The zebra's looking about and its death stay inside its bounds; dead, it lies low.
TEST_F(ModelContent, TheZebrasLookAndDeathStayInsideItsBounds) {
    ASSERT_TRUE(model->load(model_cases[12]));
    expect_actions_inside_bounds(*model, {"LOOK_AROUND", "DIE"}, {});
    EXPECT_GT(top_of(*model, "IDLE") - top_of(*model, "DIE", 1900.0f), 8.0f);
}

// The zebra's eating and drinking actions stay inside its bounds and bring its head down: the highest
// point of the model (the ears) sinks by more than 8 units.
TEST_F(ModelContent, TheZebrasEatingAndDrinkingStayInsideItsBounds) {
    ASSERT_TRUE(model->load(model_cases[12]));
    expect_actions_inside_bounds(*model, {"HEAD_DOWN", "GRAZE", "DRINK", "HEAD_UP"});
    EXPECT_GT(top_of(*model, "IDLE") - top_of(*model, "GRAZE"), 8.0f);
    EXPECT_GT(top_of(*model, "IDLE") - top_of(*model, "DRINK"), 8.0f);
}

// The foal plays the zebra's actions and its own (getting up newborn, bucking) on its own skeleton inside its
// bounds, and stands well below the zebra.
TEST_F(ModelContent, TheZebraFoalsActionsStayInsideItsBoundsAndItIsSmall) {
    Model adult;
    ASSERT_TRUE(adult.load(model_case("zebra")));
    const float adult_top = top_of(adult, "IDLE");
    ASSERT_TRUE(model->load(model_case("zebfoal")));
    // Drinking, the small head moves less than 2 units in the first two seconds.
    expect_actions_inside_bounds(*model,
                                 {"IDLE", "WALK", "TURN_LEFT", "TURN_RIGHT", "HEAD_DOWN", "GRAZE", "DRINK", "HEAD_UP",
                                  "LOOK_AROUND", "DIE", "NEW_BORN", "BUCK"},
                                 {"DRINK"});
    EXPECT_LT(top_of(*model, "IDLE"), adult_top * 0.8f);
    EXPECT_GT(top_of(*model, "IDLE") - top_of(*model, "GRAZE"), 4.0f);
    // Newborn, it lies low and ends standing as tall as at rest.
    EXPECT_GT(top_of(*model, "IDLE") - top_of(*model, "NEW_BORN"), 4.0f);
    EXPECT_NEAR(top_of(*model, "NEW_BORN", 2950.0f), top_of(*model, "IDLE"), 0.5f);
}

// Every action of the zebra's own tasks, its mating and its idles stays inside its bounds and moves something;
// rolling in the mud it lies low, and turning its ears at lightning it swings its head out to the side.
TEST_F(ModelContent, TheZebrasOwnActionsStayInsideItsBounds) {
    ASSERT_TRUE(model->load(model_case("zebra")));
    expect_actions_inside_bounds(*model, {"LICK_OTHER", "LICKED", "HEAD_ON_BACK", "LICK_FOAL", "REAR", "KICK",
                                          "MUD_ROLL", "SHAKE_START", "SHAKE", "SHAKE_HEAD", "EARS_TURN", "RUB", "MATE",
                                          "YAWN", "GROOM", "DUNG"});
    EXPECT_GT(top_of(*model, "IDLE") - top_of(*model, "MUD_ROLL", 1200.0f), 8.0f);
    auto widest = [&](float time) {
        model->pose("EARS_TURN", time);
        float y = 0.0f;
        for (int32_t i = 0; i < model->mesh->get_vertex_count(); ++i) y = std::max(y, std::fabs(model->position(i).y));
        return y;
    };
    EXPECT_GT(widest(1000.0f) - widest(0.0f), 4.0f);
}

// The life cycle's actions of the grown animals' models stay inside their bounds and move: mating, a newborn
// getting to its feet (lying low at first, standing at the end) and, where the model had none, the death.
TEST_F(ModelContent, TheLifeCycleActionsStayInsideTheirModelsBounds) {
    const struct {
        const char* model;
        bool own_death; // the model's death was there before
    } rows[] = {{"camel", false},   {"rhino", false},    {"tiger", false},   {"panda", false},  {"bear", false},
                {"lion", false},    {"giraffe", true},   {"elephant", true}, {"gorilla", true}, {"hippo", true},
                {"kangaroo", true}, {"crocodile", true}, {"orca", false}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.model);
        model = std::make_unique<Model>();
        ASSERT_TRUE(model->load(model_case(row.model)));
        expect_actions_inside_bounds(*model, {"MATE", "NEW_BORN", "DIE"});
        const float standing = top_of(*model, "IDLE");
        EXPECT_GT(standing - top_of(*model, "NEW_BORN"), 3.0f);
        EXPECT_NEAR(top_of(*model, "NEW_BORN", 2950.0f), standing, 1.0f);
        if (!row.own_death) {
            EXPECT_GT(standing - top_of(*model, "DIE", 1900.0f), 3.0f);
        }
    }
}

// The idles: the panda's plain sit, and the panting of the runners when they are tired out, its head hanging
// lower than it stands.
TEST_F(ModelContent, TheSitAndThePantStayInsideTheirModelsBounds) {
    const struct {
        const char* model;
        const char* action;
    } rows[] = {{"panda", "SIT"},         {"camel", "PANT"},   {"cheetah", "PANT"},
                {"tiger", "PANT"},        {"zebra", "PANT"},   {"zebfoal", "PANT"},
                {"kangaroo", "SIT_DOWN"}, {"kangaroo", "SIT"}, {"kangaroo", "SIT_UP"}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.model);
        model = std::make_unique<Model>();
        ASSERT_TRUE(model->load(model_case(row.model)));
        expect_actions_inside_bounds(*model, {row.action});
    }
}

// The dolphin's fish snap and its death roll move it and, like its gentle rest at the surface, stay inside its
// bounds.
TEST_F(ModelContent, TheDolphinsSnapAndFloatStayInsideItsBounds) {
    ASSERT_TRUE(model->load(model_cases[13]));
    expect_actions_inside_bounds(*model, {"SNAP", "FLOAT", "DIE"}, {"FLOAT"});
}

// Every show trick, the pair plays and the play of mother and calf stay inside the dolphin's bounds and move.
TEST_F(ModelContent, TheDolphinsTricksAndPlaysStayInsideItsBounds) {
    ASSERT_TRUE(model->load(model_cases[13]));
    expect_actions_inside_bounds(*model,
                                 {"AERIAL_SCAN", "BACK_DIVE",   "BELLY_FLOP", "BREACH",          "FLUKE_LIFT",
                                  "FLUKE_WAVE",  "HALF_BREACH", "ROLL",       "SPY_HOP_START",   "SPY_HOP_LOOP",
                                  "SPY_HOP_END", "TAIL_LOB",    "TAIL_TRASH", "PECTORAL_WAVE",   "PLAY_FIGHT1",
                                  "PLAY_FIGHT2", "FIGHT1",      "FIGHT2",     "PLAY_WITH_CHILD", "PLAY_WITH_MOTHER"});
    // Upright in the spy hop, the beak rises well above the back's height at rest.
    EXPECT_GT(top_of(*model, "SPY_HOP_LOOP") - top_of(*model, "IDLE"), 10.0f);
}

// The orca: its seventeen tricks, the play fight and the play of mother and calf stay inside its bounds and
// move; its fin stands tall over its back, where the dolphin's is a low curve.
TEST_F(ModelContent, TheOrcasTricksAndPlaysStayInsideItsBounds) {
    ASSERT_TRUE(model->load(model_case("orca")));
    expect_actions_inside_bounds(*model,
                                 {"AERIAL_SCAN",
                                  "BACK_DIVE",
                                  "BELLY_FLOP",
                                  "BREACH",
                                  "CART_WHEEL",
                                  "FLUKE_LIFT",
                                  "FLUKE_WAVE",
                                  "HALF_BREACH",
                                  "INVERT_PECTORAL_SLAP",
                                  "INVERT_TAIL_LOB",
                                  "PORPOISING",
                                  "SPY_HOP_START",
                                  "SPY_HOP_LOOP",
                                  "SPY_HOP_END",
                                  "TAIL_LOB",
                                  "TAIL_TRASH",
                                  "PECTORAL_WAVE",
                                  "DORSAL_FIN_SLAP",
                                  "ROLL",
                                  "PLAY_FIGHT1",
                                  "PLAY_FIGHT2",
                                  "PLAY_WITH_CHILD",
                                  "PLAY_WITH_MOTHER",
                                  "SNAP",
                                  "FLOAT"},
                                 {"FLOAT"});
    const float orca_top = top_of(*model, "IDLE");
    auto dolphin = std::make_unique<Model>();
    ASSERT_TRUE(dolphin->load(model_cases[13]));
    const float dolphin_top = top_of(*dolphin, "IDLE");
    EXPECT_GT(orca_top, 2.4f * dolphin_top + 10.0f) << "the fin is no taller than a dolphin's, scaled";
}

// The hammerhead's and the manta's tricks stay inside their bounds and move; the shark's breach lifts its
// hammer above its resting height and the manta's wings beat up and down as it swims.
TEST_F(ModelContent, TheSharksAndTheMantasTricksStayInsideTheirBounds) {
    ASSERT_TRUE(model->load(model_case("hshark")));
    expect_actions_inside_bounds(*model, {"AERIAL_SCAN", "ATTACK", "BREACH", "ROLL", "TAIL_SLAP", "PLAY_FIGHT1",
                                          "PLAY_FIGHT2", "SNAP", "SEARCH", "TURN_LEFT", "TURN_RIGHT"});
    EXPECT_GT(top_of(*model, "BREACH", 500.0f) - top_of(*model, "IDLE"), 10.0f);
    auto manta = std::make_unique<Model>();
    ASSERT_TRUE(manta->load(model_case("mantaray")));
    expect_actions_inside_bounds(*manta, {"BREACH_HEAD", "BREACH_FLIP", "BREACH_TAIL", "HALF_ROLL", "ROLL_RETURN",
                                          "TURN_AROUND", "SNAP", "JET", "TURN_LEFT", "TURN_RIGHT"});
    EXPECT_GT(top_of(*manta, "WALK", 300.0f) - top_of(*manta, "WALK", 900.0f), 8.0f);
}

// Every action of the penguin stays inside its bounds and moves (its sleep is held still); lying, sliding and
// swimming lay it flat, and calling raises its bill above its standing height.
TEST_F(ModelContent, ThePenguinsActionsStayInsideItsBounds) {
    ASSERT_TRUE(model->load(model_case("penguin")));
    expect_actions_inside_bounds(*model, {"RUN",
                                          "TURN_LEFT",
                                          "TURN_RIGHT",
                                          "SWIM",
                                          "FLOAT",
                                          "DIVE",
                                          "LOOK_AROUND",
                                          "LICK_FLIPPER1",
                                          "LICK_FLIPPER2",
                                          "LICK_FLIPPER3",
                                          "SWING_HEAD1",
                                          "SWING_HEAD2",
                                          "SWING_HEAD3",
                                          "SWING_FLIPPER1",
                                          "SWING_FLIPPER2",
                                          "SWING_FLIPPER3",
                                          "ASK_FEED",
                                          "ASKED_FEED",
                                          "LIE_DOWN",
                                          "LIE",
                                          "SLIDE",
                                          "LIE_UP",
                                          "HEAD_DOWN",
                                          "EAT",
                                          "HEAD_UP",
                                          "SLEEP_DOWN",
                                          "SLEEP_UP",
                                          "HOP",
                                          "DIE"});
    const float standing = top_of(*model, "IDLE");
    for (const char* lying : {"LIE", "SLIDE", "SWIM"})
        EXPECT_LT(top_of(*model, lying, 200.0f), standing * 0.6f) << lying;
    EXPECT_GT(top_of(*model, "SWING_HEAD2", 1000.0f), standing) << "the bill raised to the sky";
}

// Every action of the sea lion stays inside its bounds and moves; swimming lays it flat, barking raises its
// head.
TEST_F(ModelContent, TheSeaLionsActionsStayInsideItsBounds) {
    ASSERT_TRUE(model->load(model_case("sealion")));
    expect_actions_inside_bounds(*model, {"RUN",
                                          "TURN_LEFT",
                                          "TURN_RIGHT",
                                          "SWIM",
                                          "FLOAT",
                                          "DIVE",
                                          "ROLL",
                                          "SLEEP_START",
                                          "SLEEP_END",
                                          "SCRATCH_START",
                                          "SCRATCH",
                                          "SCRATCH_END",
                                          "ROLL_LAND_START",
                                          "ROLL_LAND",
                                          "ROLL_LAND_END",
                                          "SNIFF_START",
                                          "SNIFF",
                                          "SNIFF_END",
                                          "BARK",
                                          "LUNGE_1",
                                          "LUNGE_2",
                                          "PLAY_FIGHT",
                                          "LIE_DOWN",
                                          "GET_UP",
                                          "HEAD_DOWN",
                                          "EAT",
                                          "HEAD_UP",
                                          "DIE"});
    const float standing = top_of(*model, "IDLE");
    EXPECT_LT(top_of(*model, "SWIM", 200.0f), standing - 6.0f);
    EXPECT_GT(top_of(*model, "BARK", 300.0f), standing);
}

// Every action of the sea turtle stays inside its bounds and moves (its sleep is held still); breathing
// lifts its head above the shell, the roll turns the shell over.
TEST_F(ModelContent, TheTurtlesActionsStayInsideItsBounds) {
    ASSERT_TRUE(model->load(model_case("turtle")));
    expect_actions_inside_bounds(*model, {"RUN", "TURN_LEFT", "TURN_RIGHT", "SWIM", "FLOAT", "BREATHE", "ROLL",
                                          "SLEEP_START", "SLEEP_END", "HEAD_DOWN", "EAT", "HEAD_UP", "DIE"});
    const float resting = top_of(*model, "IDLE");
    EXPECT_GT(top_of(*model, "BREATHE", 1000.0f), resting + 2.0f);
    EXPECT_GT(top_of(*model, "ROLL", 500.0f), resting + 4.0f) << "on its side the flippers stand up";
}

// Every action of the walrus stays inside its bounds and moves; its tusks hang below its chin and the tusk
// fight jabs them down.
TEST_F(ModelContent, TheWalrussActionsStayInsideItsBounds) {
    ASSERT_TRUE(model->load(model_case("walrus")));
    expect_actions_inside_bounds(*model, {"RUN",           "TURN_LEFT", "TURN_RIGHT",  "SWIM",       "FLOAT",
                                          "DIVE",          "ROLL",      "RUB_START",   "RUB",        "RUB_END",
                                          "SCRATCH_START", "SCRATCH",   "SCRATCH_END", "TUSK_FIGHT", "LIE_DOWN",
                                          "GET_UP",        "HEAD_DOWN", "EAT",         "HEAD_UP",    "DIE"});
    EXPECT_GT(top_of(*model, "TUSK_FIGHT", 400.0f), top_of(*model, "IDLE") + 2.0f) << "it rears up";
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

// The park's visitors and managers, held to the same bar: attachment bones, poses inside their bounds, striding legs;
// each stands within the one cell a visitor takes.
const ModelCase person_cases[] = {
    {"VisManSlim", "MODEL\\PEOPLE\\", true, 1, 1, "IDLE"}, {"VisManStout", "MODEL\\PEOPLE\\", true, 1, 1, "IDLE"},
    {"VisWomSlim", "MODEL\\PEOPLE\\", true, 1, 1, "IDLE"}, {"VisWomStout", "MODEL\\PEOPLE\\", true, 1, 1, "IDLE"},
    {"VisBoy", "MODEL\\PEOPLE\\", true, 1, 1, "IDLE"},     {"VisGirl", "MODEL\\PEOPLE\\", true, 1, 1, "IDLE"},
    {"VisSenMan", "MODEL\\PEOPLE\\", true, 1, 1, "IDLE"},  {"VisSenWom", "MODEL\\PEOPLE\\", true, 1, 1, "IDLE"},
    {"MgrMan", "MODEL\\PEOPLE\\", true, 1, 1, "IDLE"},     {"MgrWom", "MODEL\\PEOPLE\\", true, 1, 1, "IDLE"},
    {"KeeperMan", "MODEL\\PEOPLE\\", true, 1, 1, "IDLE"},  {"KeeperWom", "MODEL\\PEOPLE\\", true, 1, 1, "IDLE"},
    {"MarineMan", "MODEL\\PEOPLE\\", true, 1, 1, "IDLE"},  {"MarineWom", "MODEL\\PEOPLE\\", true, 1, 1, "IDLE"},
    {"MaintMan", "MODEL\\PEOPLE\\", true, 1, 1, "IDLE"},   {"MaintWom", "MODEL\\PEOPLE\\", true, 1, 1, "IDLE"},
    {"GroundsMan", "MODEL\\PEOPLE\\", true, 1, 1, "IDLE"}, {"GroundsWom", "MODEL\\PEOPLE\\", true, 1, 1, "IDLE"},
    {"GuideMan", "MODEL\\PEOPLE\\", true, 1, 1, "IDLE"},   {"GuideWom", "MODEL\\PEOPLE\\", true, 1, 1, "IDLE"},
};
// The keepers', marine specialists', maintenance workers' and groundskeepers' work (the carers' with the
// tranquilliser gun and the field car too): every action of their orders is there, stays inside the bounds
// and moves something.
struct WorkActions {
    const ModelCase* model;
    std::vector<const char*> actions;
};

class WorkerContent : public ModelContent {
protected:
    // Every action of the row is in the model, stays inside its bounds and moves something.
    void expect_actions_move_inside_bounds(const WorkActions& row) {
        model = std::make_unique<Model>();
        ASSERT_TRUE(model->load(*row.model)) << row.model->name;
        const float* s = model->skin.sphere;
        const int32_t n = model->mesh->get_vertex_count();
        for (const char* action : row.actions) {
            ASSERT_GE(model->animation.find_action(action), 1) << row.model->name << " " << action;
            std::vector<Vec3> first;
            float moved = 0.0f;
            for (float t : {0.0f, 200.0f, 400.0f, 600.0f, 800.0f, 1000.0f}) {
                model->pose(action, t);
                for (int32_t i = 0; i < n; ++i) {
                    Vec3 p = model->position(i);
                    Vec3 d = {p.x - s[0], p.y - s[1], p.z - s[2]};
                    ASSERT_LE(length(d), s[3] * 1.02f) << row.model->name << " " << action << " at " << t;
                    if (first.size() < size_t(n)) first.push_back(p);
                    else
                        moved = std::max(moved, length({p.x - first[size_t(i)].x, p.y - first[size_t(i)].y,
                                                        p.z - first[size_t(i)].z}));
                }
            }
            EXPECT_GT(moved, 2.0f) << row.model->name << " " << action;
        }
    }
};

const char* const repair_item[] = {"REPAIR_ITEM1", "REPAIR_ITEM2", "REPAIR_ITEM3", "REPAIR_ITEM4",
                                   "REPAIR_ITEM5", "REPAIR_ITEM6", "REPAIR_ITEM7"};
const char* const repair_fence[] = {"REPAIR_FENCE1", "REPAIR_FENCE2", "REPAIR_FENCE3", "REPAIR_FENCE4",
                                    "REPAIR_FENCE5", "REPAIR_FENCE6", "REPAIR_FENCE7"};

TEST_F(WorkerContent, EveryWorkActionStaysInsideItsBoundsAndMoves) {
    const std::vector<const char*> feeding = {"ADD_FOOD1", "ADD_FOOD2", "ADD_FOOD3"};
    std::vector<const char*> keeper = feeding, marine = feeding;
    for (const char* a : {"SWEEP_WITH_BROOM1", "SWEEP_WITH_BROOM2", "SWEEP_WITH_BROOM3"}) keeper.push_back(a);
    for (const char* a : {"MARINE_CLIMB_UP", "MARINE_CLIMB_DOWN", "SWIM", "SWIM_IDLE", "MARINE_FEED_WITH_BUCKET",
                          "MARINE_CURE_STAB", "MARINE_CURE_WITH_POUR1", "MARINE_CURE_WITH_POUR2"})
        marine.push_back(a);
    for (const char* a :
         {"PICK_UP_GUN1", "PICK_UP_GUN2", "PICK_DOWN_GUN1", "PICK_DOWN_GUN2", "SHOOT_ANIMAL1", "SHOOT_ANIMAL2",
          "SHOOT_ANIMAL3", "SHOOT_ANIMAL_ON_CAR", "GET_ON_CAR_L1", "GET_ON_CAR_L2", "GET_ON_CAR_R1", "GET_ON_CAR_R2",
          "GET_OFF_CAR_L1", "GET_OFF_CAR_L2", "GET_OFF_CAR_R1", "GET_OFF_CAR_R2"}) {
        keeper.push_back(a);
        marine.push_back(a);
    }
    std::vector<const char*> maintenance(std::begin(repair_item), std::end(repair_item)),
        grounds = {"PICK_UP_RUBBISH1", "PICK_UP_RUBBISH2"};
    maintenance.insert(maintenance.end(), std::begin(repair_fence), std::end(repair_fence));
    for (const char* a : {"SWEEP_WITH_BROOM1", "SWEEP_WITH_BROOM2", "SWEEP_WITH_BROOM3"}) grounds.push_back(a);
    const WorkActions rows[] = {{&person_cases[10], keeper},      {&person_cases[11], keeper},
                                {&person_cases[12], marine},      {&person_cases[13], marine},
                                {&person_cases[14], maintenance}, {&person_cases[15], maintenance},
                                {&person_cases[16], grounds},     {&person_cases[17], grounds}};
    for (const WorkActions& row : rows) expect_actions_move_inside_bounds(row);
}

// The visitors at the stands and small attractions have clips of their own: the wish at the fountain, the shark
// catch, the animal display, the petting pool, the vending machine, the pizza and the coin ride.
const std::vector<const char*> visitor_stand_actions = {"VISITOR_MAKE_WISH1",
                                                        "VISITOR_MAKE_WISH2",
                                                        "VISITOR_MAKE_WISH3",
                                                        "VISITOR_SHARK_CATCH1",
                                                        "VISITOR_SHARK_CATCH2",
                                                        "VISITOR_SHARK_CATCH3",
                                                        "VISITOR_SHARK_CATCH4",
                                                        "VISITOR_SHARK_CATCH5",
                                                        "VISITOR_USE_ANIMAL_DISPLAY",
                                                        "VISITOR_FEED_AT_PETTING_POOL",
                                                        "USE_VENDING_MACHINE1",
                                                        "USE_VENDING_MACHINE2",
                                                        "USE_VENDING_MACHINE3",
                                                        "USE_VENDING_MACHINE4",
                                                        "VISITOR_EAT_PIZZA",
                                                        "USE_MECHANICAL_RIDE_BEGIN",
                                                        "USE_MECHANICAL_RIDE_INSERT_COIN",
                                                        "USE_MECHANICAL_RIDE_RIDE",
                                                        "USE_MECHANICAL_RIDE_END"};

class VisitorContent : public WorkerContent {};

TEST_F(VisitorContent, EveryStandActionStaysInsideItsBoundsAndMoves) {
    for (int k = 0; k < 8; ++k) expect_actions_move_inside_bounds({&person_cases[k], visitor_stand_actions});
}

// On the coin ride the visitor sits astride at the seated height all through the ride, and stands again at the end.
TEST_F(ModelContent, TheVisitorsRideTheCoinRideSeated) {
    for (int k = 0; k < 8; ++k) {
        model = std::make_unique<Model>();
        ASSERT_TRUE(model->load(person_cases[k])) << person_cases[k].name;
        SCOPED_TRACE(person_cases[k].name);
        const float seated = top_of(*model, "SIT_IDLE"), standing = top_of(*model, "IDLE");
        const float slack = 0.15f * (standing - seated) + 1.0f;
        for (float t : {0.0f, 500.0f, 1000.0f, 1500.0f})
            EXPECT_NEAR(top_of(*model, "USE_MECHANICAL_RIDE_RIDE", t), seated, slack) << t;
        EXPECT_NEAR(top_of(*model, "USE_MECHANICAL_RIDE_BEGIN", 1300.0f), seated, slack);
        EXPECT_NEAR(top_of(*model, "USE_MECHANICAL_RIDE_END", 1300.0f), standing, 0.5f);
    }
}

// The eight visitors seated on a ride or a bench: talking, listening, looking around and the photos to either
// side stay inside their bounds, move (but the aim, the shot and the held camera), and keep the seated height.
TEST_F(ModelContent, TheVisitorsSeatedActionsStayInsideTheirBoundsAndSitLow) {
    for (int k = 0; k < 8; ++k) {
        model = std::make_unique<Model>();
        ASSERT_TRUE(model->load(person_cases[k])) << person_cases[k].name;
        SCOPED_TRACE(person_cases[k].name);
        expect_actions_inside_bounds(
            *model,
            {"SIT_TALK_LISTEN", "SIT_LISTEN_TALK", "SIT_SEE_AROUND1", "SIT_SEE_AROUND2", "SIT_TAKE_PHOTO_L1",
             "SIT_TAKE_PHOTO_L2", "SIT_TAKE_PHOTO_L3", "SIT_TAKE_PHOTO_L4", "SIT_TAKE_PHOTO_L5", "SIT_TAKE_PHOTO_R1",
             "SIT_TAKE_PHOTO_R2", "SIT_TAKE_PHOTO_R3", "SIT_TAKE_PHOTO_R4", "SIT_TAKE_PHOTO_R5"},
            {"SIT_TAKE_PHOTO_L2", "SIT_TAKE_PHOTO_L3", "SIT_TAKE_PHOTO_L4", "SIT_TAKE_PHOTO_R2", "SIT_TAKE_PHOTO_R3",
             "SIT_TAKE_PHOTO_R4"});
        const float seated = top_of(*model, "SIT_IDLE");
        for (const char* action :
             {"SIT_TALK_LISTEN", "SIT_LISTEN_TALK", "SIT_SEE_AROUND1", "SIT_TAKE_PHOTO_L1", "SIT_TAKE_PHOTO_R1"})
            EXPECT_NEAR(top_of(*model, action), seated, 0.15f * (top_of(*model, "IDLE") - seated) + 1.0f) << action;
    }
}

INSTANTIATE_TEST_SUITE_P(People, AnimalContent, ::testing::ValuesIn(person_cases),
                         [](const auto& info) { return std::string(info.param.name); });
INSTANTIATE_TEST_SUITE_P(People, ModelContent, ::testing::ValuesIn(person_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- Shadow meshes, the tree's far level, the sky dome and the zebra's blink ----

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

// ---- On GL ----

class ModelDraw : public ModelContent {
protected:
    void SetUp() override {
        gl = true;
        ModelContent::SetUp();
        if (IsSkipped()) return;
        screen.attach(device_object.back_buffer);
        depth.attach(device_object.depth_surface);
        view.init();
        view.set_viewport(&screen, &depth, 0, 0, 799, 599);
        view.set_clip_planes(1.0f, 4000.0f, 4000.0f);
    }
    void TearDown() override {
        view.deinit();
        screen.deinit();
        depth.deinit();
        ModelContent::TearDown();
    }

    // Pixels that differ from the clear colour, with an orthographic camera aimed at a point; the model's
    // mesh is drawn unless a drawing is given.
    int covered(const Vec3& centre, float yaw, float pitch, float span, const std::function<void()>& drawing = {}) {
        Camera camera;
        camera.mode = Camera::orthographic;
        camera.centre = centre;
        camera.yaw = yaw;
        camera.pitch = pitch;
        camera.distance = 1000.0f;
        camera.ortho_scale = span / 500.0f;
        view.set_camera(camera);
        view.update_matrices();
        IDirect3DDevice9* d = device_object.device;
        D3DMATRIX m = to_d3d(view.device_view_matrix());
        d->SetTransform(D3DTS_VIEW, &m);
        m = to_d3d(view.device_projection);
        d->SetTransform(D3DTS_PROJECTION, &m);
        d->SetRenderState(D3DRS_AMBIENT, 0xFF606060); // and a sun from above and behind the eye
        D3DLIGHT9 sun{};
        sun.Type = D3DLIGHT_DIRECTIONAL;
        sun.Diffuse = {1, 1, 1, 1};
        sun.Direction = {0.3f, 0.5f, -0.8f};
        d->SetLight(0, &sun);
        d->LightEnable(0, 1);
        d->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, clear, 1.0f, 0);
        d->BeginScene();
        if (drawing) {
            drawing();
        } else {
            model->mesh->draw(nullptr, 1);
            model->mesh->draw(nullptr, 2);
        }
        d->EndScene();
        test::Image image;
        if (!test::read_back(d, image)) return -1;
        int count = 0;
        for (uint32_t p : image.pixels)
            if ((p & 0xFFFFFF) != (clear & 0xFFFFFF)) ++count;
        return count;
    }

    static constexpr uint32_t clear = 0xFF204060;
    Surface screen, depth;
    View3D view;
};

TEST_P(ModelDraw, CoversPixels) {
    const ModelCase& c = GetParam();
    ASSERT_TRUE(model->load(c));
    if (c.skinned) model->pose(c.pose, 0.0f);
    const float pi = std::numbers::pi_v<float>;
    float span = c.cells_x ? 32.0f * float(std::max(c.cells_x, c.cells_y)) * 1.5f : 80.0f;
    int n = covered({0.0f, 0.0f, 16.0f}, pi / 4, 0.5f, span);
    // A model of a cell's size seen across 1.5 cells still covers a good part of the 800 × 600 view.
    EXPECT_GT(n, 4000) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Game, ModelDraw, ::testing::ValuesIn(model_cases), [](const auto& info) {
    std::string n = info.param.name;
    for (char& ch : n)
        if (ch == '-') ch = '_';
    return n;
});
INSTANTIATE_TEST_SUITE_P(People, ModelDraw, ::testing::ValuesIn(person_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// A placed animal whose owner has started no action yet draws its model's rest pose (the first frame of
// IDLE) through its actor, in software and in hardware skinning: it covers as much of the view as the
// model posed by hand, not the speck of a skin that was never deformed.
TEST_F(ModelDraw, AnActorWithoutActionDrawsTheRestPose) {
    const ModelCase& c = model_cases[13]; // the dolphin
    ASSERT_TRUE(model->load(c));
    model->pose("IDLE", 0.0f);
    const float pi = std::numbers::pi_v<float>;
    const int posed = covered({0.0f, 0.0f, 16.0f}, pi / 4, 0.5f, 80.0f);
    ASSERT_GT(posed, 4000);
    constexpr uint32_t group = 77;
    static AnimTemplate* rest_source = nullptr;
    rest_source = &model->animation;
    struct GroupCatalogue : ModelCatalogue {
        AnimTemplate* group_template(uint32_t g) override { return g == group ? rest_source : nullptr; }
    } catalogue;
    install_model_catalogue(&catalogue);
    for (int hardware : {0, 1}) {
        ModelHandle handle;
        handle.load("MODEL\\ANIMAL\\", c.name, hardware, 1, &model->animation);
        ASSERT_TRUE(handle.loaded());
        handle.animation_group = group;
        ActorCreateInfo info;
        info.model = &handle;
        info.kind = 7;
        Actor* actor = actor_list.create_actor(info);
        ASSERT_NE(actor, nullptr);
        EXPECT_EQ(actor->anim_template, nullptr);
        const int drawn = covered({0.0f, 0.0f, 16.0f}, pi / 4, 0.5f, 80.0f, [&] {
            actor->draw(view, 1);
            actor->draw(view, 2);
        });
        EXPECT_GT(drawn, posed * 9 / 10) << "hardware " << hardware;
        EXPECT_LT(drawn, posed * 11 / 10) << "hardware " << hardware;
        actor_list.destroy_all();
    }
    install_model_catalogue(nullptr);
}

// The paving's one face points up: seen from above it is drawn, from below it is culled as a back face.
TEST_F(ModelDraw, FacesAreWoundToFaceOutward) {
    ASSERT_TRUE(model->load(model_cases[8]));
    EXPECT_GT(covered({0, 0, 0}, 0.0f, 1.4f, 64.0f), 30000);
    EXPECT_EQ(covered({0, 0, 0}, 0.0f, -1.4f, 64.0f), 0);
}

} // namespace
