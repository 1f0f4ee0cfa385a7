/*
 * Lets a test load one demo model from the built game folder and look at its vertices in a pose.
 * The fixture brings up the device, the data root, the texture manager and the bone names; the
 * test then picks a ModelCase row and passes it to Model::load. For a skinned model, pose moves
 * the frames and deforms the mesh, and position, top_of and bottom_of read the result from that
 * same mesh. The vertices keep the last pose asked for, so the order of calls decides what is
 * read. The managers are globals shared by the whole test program, which is why TearDown has to
 * undo SetUp.
 */
#pragma once
// The demo models of the built game folder as the model tests read them: a table of the models with their
// folders and footprints, a model read back from its files with its bones and animation (posed by action and
// time), the fixture that opens the device on a scratch game folder over the built one, and the checks of a
// pose against the model's bounds.
#include "engine/files/file.h"
#include "render3d/mesh/anim_template.h"
#include "render3d/mesh/bone_name_res.h"
#include "render3d/mesh/bone_table.h"
#include "render3d/mesh/skin_data.h"
#include "render3d/scene/plane.h"
#include "render3d/textures/texture_manager.h"
#include "tests/render3d/states/device_object_fixture.h"
#include "tests/support/platform/test_env.h"

#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <memory>
#include <string>

namespace test {

struct ModelCase {
    const char* name;   // file name without extension
    const char* folder; // game folder of the model
    bool skinned;
    int cells_x, cells_y;            // footprint (0: an animal)
    const char* pose;                // action posed before looking at a skinned model
    const char* animation = nullptr; // animation file (ANIM\\<name>.AM2 when not given)
    float top = 80.0f;               // highest point of an item
};

// Each folder ends in a backslash because load joins folder and name with nothing between them.
// Rows that are not skinned have a null pose, so a test must look at skinned before it passes pose
// on as an action. The first row is also what model_case returns for an unknown name.
inline constexpr ModelCase model_cases[] = {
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
    // Held in a visitor's hand (about 15 above the ground, the head's top about 30): the canopy just over
    // the head, a third of the visitor's height across.
    {"UMBRELLA", "MODEL\\ITEM\\", false, 1, 1, nullptr, nullptr, 22.0f},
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
    {"SEA_GRASS", "MODEL\\ITEM\\", false, 1, 1, nullptr},
    {"REEF_PIECE", "MODEL\\ITEM\\", false, 2, 2, nullptr},
    {"SEA_ROCK", "MODEL\\ITEM\\", false, 1, 1, nullptr},
    {"TOY_SHOP", "MODEL\\ITEM\\", false, 2, 2, nullptr, nullptr, 90.0f},
    {"SHADE_SHELTER", "MODEL\\ITEM\\", false, 2, 2, nullptr},
    {"SALT_LICK", "MODEL\\ITEM\\", false, 1, 1, nullptr},
    {"HAY_RACK", "MODEL\\ITEM\\", false, 1, 1, nullptr},
    {"FLOATING_BALL", "MODEL\\ITEM\\", false, 1, 1, nullptr},
    {"ROCK_PILE", "MODEL\\ITEM\\", false, 2, 2, nullptr},
    {"STONE_ARCH", "MODEL\\ITEM\\", false, 4, 2, nullptr, nullptr, 101.0f},
    {"BAMBOO_GATE", "MODEL\\ITEM\\", false, 4, 2, nullptr, nullptr, 101.0f},
    {"HARBOUR_GATE", "MODEL\\ITEM\\", false, 4, 2, nullptr, nullptr, 101.0f},
    {"ZOOWALLT-8", "MODEL\\ITEM\\", false, 9, 1, nullptr},
    {"ZOOWALLT-P", "MODEL\\ITEM\\", false, 1, 1, nullptr},
    {"ZOOWALLH-8", "MODEL\\ITEM\\", false, 9, 1, nullptr},
    {"ZOOWALLH-P", "MODEL\\ITEM\\", false, 1, 1, nullptr},
    {"ZOOWALLS-8", "MODEL\\ITEM\\", false, 9, 1, nullptr},
    {"ZOOWALLS-P", "MODEL\\ITEM\\", false, 1, 1, nullptr, nullptr, 90.0f},
    {"ZOOWALLI-8", "MODEL\\ITEM\\", false, 9, 1, nullptr},
    {"ZOOWALLI-P", "MODEL\\ITEM\\", false, 1, 1, nullptr},
};

// A model's row by name: rows are appended as content grows, so tests name the model they load.
inline const ModelCase& model_case(const char* name) {
    // The comparison minds case, so "Zebra" does not find the row "zebra", and the first match
    // wins if a name is there twice. Only model_cases is searched; the people in person_cases have
    // to be reached through their own table.
    for (const ModelCase& c : model_cases)
        if (std::strcmp(c.name, name) == 0) return c;
    // Marks the test as failed but does not leave it, as the function must still return a
    // reference. The test goes on with the first row, FOOD_STAND, so later failures in the same
    // test may only follow from this one.
    ADD_FAILURE() << "no model case " << name;
    return model_cases[0];
}

// The park's visitors and managers, held to the same bar: attachment bones, poses inside their bounds, striding legs;
// each stands within the one cell a visitor takes.
inline constexpr ModelCase person_cases[] = {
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

// Owns everything read for one model. The unique_ptr and the written destructor together mean that
// a Model can be neither copied nor moved, so tests hold it by pointer or pass it by reference.
// The frames point at one another inside the mesh once load has linked them.
struct Model {
    std::unique_ptr<plane> mesh = std::make_unique<plane>(VERTEX_STANDARD, 0);
    SkinData skin;
    BoneTable bones;
    AnimTemplate animation;

    // This body runs before the members are destroyed, so the mesh is still there to be emptied.
    // It also runs for a model that was never loaded or whose load stopped half-way, so both calls
    // have to accept that state.
    ~Model() {
        mesh->free_all();
        skin.deinit();
    }

    // Reads the mesh file, and for a skinned model its bones (linking the frames) and its animation.
    bool load(const ModelCase& c) {
        // For zebra this gives MODEL\ANIMAL\zebra, from which .AM1 and .AM3 are read, and then
        // ANIM\zebra.AM2, since the row names no animation. For FOOD_STAND the only file is
        // MODEL\ITEM\FOOD_STAND.SMO.
        std::string base = std::string(c.folder) + c.name;
        MemFile file;
        if (!file.open((base + (c.skinned ? ".AM1" : ".SMO")).c_str(), 0)) return false;
        // The skinned reader fills skin along with the mesh, which pose needs later. The file is
        // closed before the result is looked at, so a failed read does not leave it open; only a
        // result of 1 counts as success.
        int32_t read = c.skinned ? mesh->read_skinned_mesh_file(file, skin, false) : mesh->read_mesh_file(file);
        file.close();
        if (read != 1) return false;
        if (!c.skinned) return true;
        MemFile bone_file;
        if (!bone_file.open((base + ".AM3").c_str(), 0) || !bones.read_am3(bone_file)) return false;
        bone_file.close();
        // Bones and frames are paired by index, so the counts must agree before the loop below.
        // With 20 bones and 19 frames, bone 19 would ask for a frame past the last one.
        if (bones.bone_count != mesh->frame_count) return false;
        // A bone with a negative parent is a root and gets no link here. If bone 3 has parent 1,
        // frame 3 is linked to frame 1 of the same mesh, so the frames must stay where they are
        // for as long as the links are used.
        for (int32_t b = 0; b < bones.bone_count; ++b)
            if (bones.parent(b) >= 0) mesh->get_frame(b).set_parent(&mesh->get_frame(bones.parent(b)));
        // A missing animation fails the whole load, so for a skinned model true means that mesh,
        // bones and animation are all present.
        return animation.load("ANIM\\", c.animation ? c.animation : c.name);
    }

    // Poses an action at a time and deforms the vertices.
    void pose(const char* action, float elapsed) {
        // The action must be one that the animation has; expect_actions_inside_bounds makes sure
        // of it with find_action before posing. The frames are set first and the vertices deformed
        // from them second. The other way round, the vertices would show the pose before this one.
        animation.apply(*mesh, animation.find_action(action), elapsed, true);
        skin.deform(*mesh);
    }

    // The index must lie between 0 and the vertex count less one. The result is a copy, so a
    // position kept from one pose is not changed by the next; the movement check relies on that.
    Vec3 position(int32_t i) {
        uint32_t stride = 0;
        auto* base = static_cast<uint8_t*>(mesh->get_vertices(&stride));
        // The step is the stride the mesh reports and not the size of BaseVertex, as a vertex may
        // carry more than that. With a stride of 36, vertex 2 starts at byte 72.
        return reinterpret_cast<BaseVertex*>(base + size_t(i) * stride)->position;
    }
};

// Takes a ModelCase as its test parameter, which a TEST_P body reads with GetParam(). Nothing here
// loads a model: the body calls model->load itself and must check the result before it poses or
// measures.
class ModelContent : public DeviceObjectFixture, public ::testing::WithParamInterface<ModelCase> {
protected:
    void SetUp() override {
        DeviceObjectFixture::SetUp();
        dir.write("VIDEO.DAT", video_record(800, 600, 60));
        // The backend has to be chosen before the device is opened on it. With gl false, the one
        // that the base set-up left stays in use.
        if (gl) d3d::set_backend(d3d::Backend::gl);
        // The skip returns from this SetUp, so the test body is not run, but TearDown still is. It
        // then meets a null root and managers that were not brought up here. A derived SetUp
        // should look at IsSkipped() before it goes on.
        if (!device_object.init()) GTEST_SKIP() << "no device";
        root = std::make_unique<GameDataRoot>();
        texture_manager.init();
        // Seeded before any test body can load a model. TearDown empties the table again; names
        // left in it would be reported by the "bone names" row of render3d_globals.
        bone_name_res.init(bone_name_seeds, bone_name_seed_count);
    }
    // Undoes SetUp in reverse. The model goes first, while the texture manager and the device it
    // was loaded under are still up, and the base class goes last. Something added to SetUp
    // belongs at the mirrored place here.
    void TearDown() override {
        model.reset();
        bone_name_res.deinit();
        texture_manager.deinit();
        root.reset();
        DeviceObjectFixture::TearDown();
    }

    // Must be set before this SetUp runs, for example in a derived class's constructor; a change
    // made in the test body comes too late to alter the backend.
    bool gl = false;
    // Held by pointer so that its life runs from the middle of SetUp to TearDown and not for as
    // long as the fixture object.
    std::unique_ptr<GameDataRoot> root;
    // Made along with the fixture, before the device is open, and empty until load. Without the
    // reset in TearDown it would be destroyed with the fixture, after the managers had gone. A
    // second Model local to a test body is gone before TearDown starts.
    std::unique_ptr<Model> model = std::make_unique<Model>();
};

// Poses each action over its first two seconds: every vertex stays inside the model's bounds, and each
// action but the held ones moves some vertex by more than 2 units.
void expect_actions_inside_bounds(Model& m, std::initializer_list<const char*> actions,
                                  std::initializer_list<const char*> held = {});

// The highest point of the model in an action's pose at a time.
float top_of(Model& m, const char* action, float time = 0.0f);

// The lowest point of the model in an action's pose at a time.
float bottom_of(Model& m, const char* action, float time = 0.0f);

// The names above for the model tests' files, taken in with one `using namespace test::model_content_names;`.
namespace model_content_names {
using test::bottom_of;
using test::expect_actions_inside_bounds;
using test::Model;
using test::model_case;
using test::model_cases;
using test::ModelCase;
using test::ModelContent;
using test::person_cases;
using test::top_of;
} // namespace model_content_names

} // namespace test
