// Models: detail levels from their sibling files, detail distances, shadow meshes from the catalogue and
// bones; model handles: loads, bone maps and instance batches on the null device.
#include "render3d/mesh/anim_template.h"
#include "render3d/mesh/bone_name_res.h"
#include "render3d/mesh/bone_table.h"
#include "render3d/mesh/model3d.h"
#include "render3d/mesh/skin_data.h"
#include "tests/render3d/mesh/model_fixture.h"
#include "tests/render3d/recording_device.h"
#include "tools/skeleton_writer.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using namespace tools;
using test::square_file;

class ModelTest : public test::ModelFixture {};

// ---- Models ----

struct ModelCase {
    // Also the gtest name suffix, so it must be unique and hold no spaces or dashes.
    const char* name;
    std::function<void(ModelTest&)> write;
    const char* path; // the model file loaded
    // 0 for a static .SMO model, 1 for an animated .AM1 model.
    uint16_t kind;
    std::function<void(Model3D&)> check;
};

// The file gives twice the radius the skin keeps.
MeshFile skinned_file(uint32_t bones, float radius) {
    // One square of four vertices and two triangles. Each vertex gets a single influence whose
    // offset is its own position; bone and weight keep the defaults of MeshInfluence. The bone
    // count becomes the loaded mesh's frame count, which the bone tests rely on.
    MeshFile f = square_file(500);
    f.skinned = true;
    f.bone_count = bones;
    f.radius = radius;
    for (MeshVertex& v : f.materials[0].geometry.vertices) {
        MeshInfluence in;
        in.offset = v.position;
        v.influences.push_back(in);
    }
    return f;
}

// Each case writes its files, loads one path and checks the result. Detail level n comes from the
// sibling file with "#n" in its name and lands in lods[n - 2], so "#2" fills slot 0 and "#4" slot
// 2.
const ModelCase model_cases[] = {
    {"LevelsTwoAndFourOnly",
     [](ModelTest& t) {
         t.write("MODEL\\TREE.SMO", square_file(500));
         t.write("MODEL\\TREE#2.SMO", square_file(500, 1, 0.5f));
         t.write("MODEL\\TREE#4.SMO", square_file(500, 1, 0.25f));
     },
     "MODEL\\TREE.SMO", 0,
     [](Model3D& m) {
         // Counts the level files found, not the highest level: levels 2 and 4 give 2, and the gap
         // at level 3 stays null.
         EXPECT_EQ(m.mesh->lod_enabled, 2);
         ASSERT_NE(m.mesh->lods[0], nullptr);
         EXPECT_EQ(m.mesh->lods[1], nullptr);
         ASSERT_NE(m.mesh->lods[2], nullptr);
         EXPECT_EQ(m.mesh->lods[3], nullptr);
         EXPECT_EQ(m.mesh->lods[2]->frames, m.mesh->frames); // the levels use the model's frames
         EXPECT_GT(m.mesh->lods[0]->get_triangle_count(), 0);
         EXPECT_EQ(m.is_static, 1u);
         EXPECT_STREQ(m.name, "TREE");
     }},
    {"StaticDistanceIsTwelveAndAHalfRadii",
     [](ModelTest& t) { t.write("MODEL\\BENCH.SMO", square_file(500, 1, 4.0f)); }, "MODEL\\BENCH.SMO", 0,
     [](Model3D& m) {
         EXPECT_GT(m.sphere[3], 0.0f);
         // The distance is compared with the radius the loader worked out, so the case holds
         // however the bounding sphere is fitted around the square.
         EXPECT_FLOAT_EQ(m.mesh->lod_distance, 12.5f * m.sphere[3]);
     }},
    {"AnimatedRadiusEightGivesEighty", [](ModelTest& t) { t.write("MODEL\\ZEBRA.AM1", skinned_file(2, 16.0f)); },
     "MODEL\\ZEBRA.AM1", 1,
     [](Model3D& m) {
         // The file says 16, the skin keeps 8, and an animated model gets 10 radii: 8 × 10 = 80. A
         // static model of that radius would get 100.
         EXPECT_FLOAT_EQ(m.sphere[3], 8.0f);
         EXPECT_FLOAT_EQ(m.mesh->lod_distance, 80.0f);
         EXPECT_EQ(m.is_static, 0u);
         ASSERT_NE(m.skin, nullptr);
         EXPECT_EQ(m.skin->level_count, 0);
     }},
    {"AnimatedRadiusZeroGivesFourHundred", [](ModelTest& t) { t.write("MODEL\\ZEBRA.AM1", skinned_file(2, 0.0f)); },
     "MODEL\\ZEBRA.AM1", 1, [](Model3D& m) { EXPECT_FLOAT_EQ(m.mesh->lod_distance, 400.0f); }},
    {"EmbeddedLevelsWithoutLevelFilesStayOff",
     [](ModelTest& t) {
         // The coarse level sits inside the model file itself. It fills lods[0], but only sibling
         // level files switch detail levels on, so lod_enabled stays 0.
         MeshFile f = square_file(500);
         MeshPart coarse = f.materials[0].geometry;
         f.levels.push_back({coarse});
         t.write("MODEL\\ROCK.SMO", f);
     },
     "MODEL\\ROCK.SMO", 0,
     [](Model3D& m) {
         EXPECT_NE(m.mesh->lods[0], nullptr);
         EXPECT_EQ(m.mesh->lod_enabled, 0);
     }},
    {"ADotInAFolderCutsTheLevelNamesThere",
     [](ModelTest& t) {
         // Level names are cut at the first dot of the whole path, here the one in "V1.0". The
         // loader therefore looks for MODEL\V1#2.SMO, which is not there, and MODEL\V1#3.SMO,
         // which is; the TREE#2 file inside the folder is not found. The model's own name is still
         // taken from the file name.
         t.write("MODEL\\V1.0\\TREE.SMO", square_file(500));
         t.write("MODEL\\V1.0\\TREE#2.SMO", square_file(500, 1, 0.5f));
         t.write("MODEL\\V1#3.SMO", square_file(500, 1, 0.5f));
     },
     "MODEL\\V1.0\\TREE.SMO", 0,
     [](Model3D& m) {
         EXPECT_EQ(m.mesh->lod_enabled, 1);
         EXPECT_EQ(m.mesh->lods[0], nullptr);
         EXPECT_NE(m.mesh->lods[1], nullptr);
         EXPECT_STREQ(m.name, "TREE");
     }},
    {"AnimatedLevelsGetSkinLevels",
     [](ModelTest& t) {
         t.write("MODEL\\ZEBRA.AM1", skinned_file(2, 3.0f));
         t.write("MODEL\\ZEBRA#3.AM1", skinned_file(2, 3.0f));
     },
     "MODEL\\ZEBRA.AM1", 1,
     [](Model3D& m) {
         EXPECT_EQ(m.mesh->lod_enabled, 1);
         ASSERT_NE(m.mesh->lods[1], nullptr);
         // The "#3" file fills mesh slot 1 but skin level 2, so the skin's index is one higher
         // than the mesh's. level_count is 1 because it counts the levels present.
         EXPECT_NE(m.skin->get_level(2), nullptr);
         EXPECT_EQ(m.skin->level_count, 1);
     }},
};

// Deriving from ModelTest lets a case's write function receive the running test and save files
// through its public write.
class ModelLoad : public ModelTest, public ::testing::WithParamInterface<ModelCase> {};

// The common assertions come first, so a case's check may use the mesh without testing it for
// null.
TEST_P(ModelLoad, Loads) {
    GetParam().write(*this);
    Model3D m;
    m.load(GetParam().path, GetParam().kind, false);
    ASSERT_EQ(m.loaded, 1);
    ASSERT_NE(m.mesh, nullptr);
    GetParam().check(m);
}

INSTANTIATE_TEST_SUITE_P(Models, ModelLoad, ::testing::ValuesIn(model_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// A radius of 0 gives no scale to work from, so both kinds fall back to 400. Otherwise the
// distance is 12.5 radii for a static model and 10 for an animated one: 8 gives 100 or 80.
TEST(ModelDetailDistance, ByRadiusAndKind) {
    EXPECT_FLOAT_EQ(Model3D::detail_distance(0.0f, false), 400.0f);
    EXPECT_FLOAT_EQ(Model3D::detail_distance(0.0f, true), 400.0f);
    EXPECT_FLOAT_EQ(Model3D::detail_distance(8.0f, false), 100.0f);
    EXPECT_FLOAT_EQ(Model3D::detail_distance(8.0f, true), 80.0f);
}

TEST_F(ModelTest, ASecondLoadLeavesTheFirstUntouched) {
    write("MODEL\\TREE.SMO", square_file(500));
    Model3D m;
    m.load("MODEL\\TREE.SMO", 0, false);
    // The second file has two materials, so both a replaced mesh and one refilled in place would
    // show: the first through the pointer, the second through the material count.
    plane* first = m.mesh;
    write("MODEL\\OTHER.SMO", square_file(500, 2));
    m.load("MODEL\\OTHER.SMO", 0, false);
    EXPECT_EQ(m.mesh, first);
    EXPECT_STREQ(m.name, "TREE");
    EXPECT_EQ(m.mesh->material_count(), 1);
}

// A bone table is accepted only if it has as many bones as the mesh has frames. The table one bone
// short is tried first, to show that a refusal returns 0 and leaves the model without bones rather
// than with a partial set.
TEST_F(ModelTest, BonesAreKeptOnlyWhenTheCountsMatch) {
    write("MODEL\\ZEBRA.AM1", skinned_file(21, 1.0f));
    Model3D m;
    m.load("MODEL\\ZEBRA.AM1", 1, false);
    ASSERT_EQ(m.mesh->frame_count, 21);
    BoneTable twenty, twenty_one;
    twenty.create(20);
    twenty_one.create(21);
    EXPECT_EQ(m.set_bones(twenty), 0);
    EXPECT_EQ(m.bones, nullptr);
    EXPECT_EQ(m.set_bones(twenty_one), 1);
    ASSERT_NE(m.bones, nullptr);
    EXPECT_EQ(m.bones->bone_count, 21);
}

// Each bone's frame hangs under its parent bone's frame, once; a root bone and a bone whose parent was
// not found stay roots.
TEST_F(ModelTest, BoneFramesHangUnderTheirParentsOnce) {
    write("MODEL\\ZEBRA.AM1", skinned_file(4, 1.0f));
    Model3D m;
    m.load("MODEL\\ZEBRA.AM1", 1, false);
    BoneTable table;
    table.create(4);
    // Bones 0, 1 and 2 form a chain, and bone 3 is marked as having no parent found.
    table.set_parent(1, 0);
    table.set_parent(2, 1);
    table.set_parent(3, bone_none);
    ASSERT_EQ(m.set_bones(table), 1);
    EXPECT_EQ(m.link_bone_frames(), 1);
    EXPECT_EQ(m.bones_linked, 1u);
    EXPECT_EQ(m.mesh->get_frame(0).parent, nullptr);
    EXPECT_EQ(m.mesh->get_frame(1).parent, &m.mesh->get_frame(0));
    EXPECT_EQ(m.mesh->get_frame(2).parent, &m.mesh->get_frame(1));
    EXPECT_EQ(m.mesh->get_frame(3).parent, nullptr);

    // Cutting frame 2 loose by hand makes a second linking visible: if the call ran again, the
    // frame would be back under frame 1. The call still returns 1, since the bones count as
    // linked.
    m.mesh->get_frame(2).set_parent(nullptr);
    EXPECT_EQ(m.link_bone_frames(), 1); // already linked: nothing changes
    EXPECT_EQ(m.mesh->get_frame(2).parent, nullptr);
}

// An animated model's detail shadow is the shadow entry's own skinned file, read into a mesh of its own
// that moves with the model's frames and whose skin the model's skin keeps.
TEST_F(ModelTest, AnAnimatedDetailShadowIsItsOwnSkinnedMeshOnTheModelsFrames) {
    write("MODEL\\ANIMAL\\ZEBRA.AM1", skinned_file(2, 1.0f));
    MeshFile shadow_file = skinned_file(2, 1.0f);
    // The doubled material tells the shadow apart from the model: 2 materials of 2 triangles and 4
    // vertices give the 4 triangles and the skin count of 8 checked below, where the model's own
    // mesh has half of each.
    shadow_file.materials.push_back(shadow_file.materials[0]);
    write("MODEL\\SHADOW\\ZEBRA_D.AM1", shadow_file);
    // The 2 is the index ZEBRA_D gets on the next line. That order works because nothing is loaded
    // until get_model is called.
    int32_t zebra = catalogue.add("MODEL\\ANIMAL\\", "ZEBRA", true, 0, 2);
    catalogue.add("MODEL\\SHADOW\\", "ZEBRA_D", true);
    Model3D& m = *catalogue.get_model(zebra)->model;
    plane* attached = m.mesh->get_attached_mesh();
    ASSERT_NE(attached, nullptr);
    EXPECT_EQ(attached->frames, m.mesh->frames);
    EXPECT_EQ(attached->material_count(), 2);
    EXPECT_EQ(attached->get_triangle_count(), 4);
    EXPECT_EQ(attached->buffer_mode, 1);
    // The catalogue loads its models with hardware skinning asked for, yet the shadow mesh has
    // standard vertices.
    EXPECT_EQ(attached->vertex_kind, VERTEX_STANDARD);
    ASSERT_NE(m.skin->detail_shadow(), nullptr);
    EXPECT_EQ(m.skin->detail_shadow()->count, 8);
    EXPECT_EQ(boxes.shown_count(), 0u);
}

TEST_F(ModelTest, ATwoMaterialSimpleShadowIsReportedAndUsed) {
    write("MODEL\\ITEM\\TREE.SMO", square_file(500));
    write("MODEL\\ITEM\\TREE_S.SMO", square_file(500, 2));
    int32_t tree = catalogue.add("MODEL\\ITEM\\", "TREE", false, 2);
    catalogue.add("MODEL\\ITEM\\", "TREE_S", false);
    ModelHandle* h = catalogue.get_model(tree);
    ASSERT_TRUE(h->loaded());
    // The message box is a report, not a failure: the model counts as loaded and its shadow mesh
    // is still attached with both materials.
    ASSERT_EQ(boxes.shown_count(), 1u);
    EXPECT_NE(boxes.text(0).find("Shadow volume model MODEL\\ITEM\\TREE_S.SMO does not have exactly 1 material"),
              std::string::npos)
        << boxes.text(0);
    plane* shadow = h->model->mesh->get_shadow_mesh();
    ASSERT_NE(shadow, nullptr);
    ASSERT_EQ(shadow->material_count(), 2);
    // Shadow materials lose their own look: each one gets the same blend and texture modes and
    // holds no textures, whatever the shadow file said.
    for (const Material& m : shadow->materials) {
        EXPECT_EQ(m.blend_mode, 12u);
        EXPECT_EQ(m.texture_mode, 1u);
        for (Texture* t : m.textures) EXPECT_EQ(t, nullptr);
    }
    EXPECT_EQ(shadow->get_triangle_count(), catalogue.get_model(2)->model->mesh->get_triangle_count());
}

TEST_F(ModelTest, AStaticDetailShadowIsAFullCopyOnTheModelsFrames) {
    write("MODEL\\TREE.SMO", square_file(500));
    write("MODEL\\TREE_D.SMO", square_file(500, 1, 0.5f));
    int32_t tree = catalogue.add("MODEL\\", "TREE", false, 0, 2);
    catalogue.add("MODEL\\", "TREE_D", false);
    plane* mesh = catalogue.get_model(tree)->model->mesh;
    plane* attached = mesh->get_attached_mesh();
    ASSERT_NE(attached, nullptr);
    // Frames are shared, so moving the model moves its shadow, while shared being 0 shows that the
    // geometry is the shadow's own.
    EXPECT_EQ(attached->frames, mesh->frames);
    EXPECT_EQ(attached->shared, 0);
    EXPECT_EQ(boxes.shown_count(), 0u);
}

TEST_F(ModelTest, AModelThatIsItsOwnShadowGetsNoShadowMesh) {
    write("MODEL\\TREE.SMO", square_file(500));
    // Index 1 is the entry being added, so the model names itself as both simple and detail
    // shadow. Following that would load it again from within its own load; instead both slots stay
    // empty, and the idle check shows that no load is left marked as running.
    int32_t tree = catalogue.add("MODEL\\", "TREE", false, 1, 1);
    ModelHandle* h = catalogue.get_model(tree);
    ASSERT_TRUE(h->loaded());
    EXPECT_EQ(h->model->mesh->get_shadow_mesh(), nullptr);
    EXPECT_EQ(h->model->mesh->get_attached_mesh(), nullptr);
    EXPECT_TRUE(model3d_loads_idle());
}

TEST_F(ModelTest, ShadowsThatLoopThroughAModelBeingLoadedStop) {
    write("MODEL\\A.SMO", square_file(500));
    write("MODEL\\B.SMO", square_file(500));
    // A names entry 2 and B names entry 1, which makes a loop of two: loading A loads B, and B
    // then finds A still loading and stops there.
    int32_t a = catalogue.add("MODEL\\", "A", false, 2);
    catalogue.add("MODEL\\", "B", false, 1);
    ModelHandle* h = catalogue.get_model(a);
    // A takes B as its shadow; B, loaded while A was, gets none.
    ASSERT_NE(h->model->mesh->get_shadow_mesh(), nullptr);
    // The catalogue hands back the handle made during A's load, so B keeps no shadow even when it
    // is asked for after A has finished.
    EXPECT_EQ(catalogue.get_model(2)->model->mesh->get_shadow_mesh(), nullptr);
    EXPECT_TRUE(model3d_loads_idle());
}

TEST_F(ModelTest, AMissingModelFileEndsTheProgramWithItsPath) {
    // The block runs in a child process, so the exit does not end the test program. The text is a
    // regular expression: four backslashes in the source become two in the pattern, which match
    // one in the printed path. Kind 0 is what gives the name its .SMO extension.
    EXPECT_EXIT(
        {
            ModelHandle h;
            h.load("MODEL\\ANIMAL\\", "NONE", 1, 0, nullptr);
        },
        ::testing::ExitedWithCode(254), "Error loading 3D Model : MODEL\\\\ANIMAL\\\\NONE.SMO");
}

TEST_F(ModelTest, ANameThatWouldLeaveTheFolderIsNeverRead) {
    // The file exists at the place the name points to, so the exit comes from refusing the name
    // and not from a missing file.
    write("SAVE\\X.SMO", square_file(500));
    EXPECT_EXIT(
        {
            ModelHandle h;
            h.load("MODEL\\", "..\\SAVE\\X", 1, 0, nullptr);
        },
        ::testing::ExitedWithCode(254), "Error loading 3D Model : ");
}

// ---- Bones ----

class ModelBones : public ModelTest {
protected:
    // Bones are matched by the ids of their interned names, so the name table must be ready before
    // a template is made or a bone file is read.
    void SetUp() override {
        ModelTest::SetUp();
        bone_name_res.init(bone_name_seeds, bone_name_seed_count);
    }
    void TearDown() override {
        bone_name_res.deinit();
        ModelTest::TearDown();
    }
    // A template with relative keys over bones of these names, and `tracks` tracks.
    void make_template(const std::vector<const char*>& names, int32_t tracks) {
        anim.bones = std::make_unique<BoneTable>();
        anim.bones->create(int32_t(names.size()));
        // The storage has one entry ahead of bone 0, so bone i is kept at i + 1.
        for (size_t i = 0; i < names.size(); ++i)
            anim.bones->storage[i + 1].name_id = int32_t(bone_name_res.intern(names[i]));
        anim.keys_relative = 1;
        anim.track_count = tracks;
    }
    AnimTemplate anim;
};

TEST_F(ModelBones, AreReadFromTheirFileAndAMissingOrBrokenFileKeepsThem) {
    write("MODEL\\ZEBRA.AM1", skinned_file(3, 1.0f));
    dir.write("MODEL/ZEBRA.AM3",
              build_am3_records({{0, "Bip01", {1}}, {1, "Bip01 Spine", {2}}, {2, "Bip01 Head", {}}}));
    // The length is given because the second byte is zero; without it the string would end after
    // the first byte.
    dir.write("MODEL/BROKEN.AM3", std::string("\x03\x00", 2));
    Model3D m;
    m.load("MODEL\\ZEBRA.AM1", 1, false);
    // Each record lists a bone's children, and reading turns that around into parents: bone 0
    // lists 1 and bone 1 lists 2, so the parents of 1 and 2 are 0 and 1.
    ASSERT_EQ(m.load_bones("MODEL\\ZEBRA.AM3"), 1);
    ASSERT_NE(m.bones, nullptr);
    ASSERT_EQ(m.bones->bone_count, 3);
    EXPECT_EQ(m.bones->parent(1), 0);
    EXPECT_EQ(m.bones->parent(2), 1);
    const BoneTable* read = m.bones;
    EXPECT_EQ(m.load_bones("MODEL\\NONE.AM3"), 0);
    EXPECT_EQ(m.load_bones("MODEL\\BROKEN.AM3"), 0);
    EXPECT_EQ(m.load_bones(nullptr), 0);
    // Comparing the pointer shows that the three failed loads did not swap the table for an equal
    // or empty one.
    EXPECT_EQ(m.bones, read);
}

TEST_F(ModelBones, MatchingBoneNamesGiveNoMap) {
    write("MODEL\\ZEBRA.AM1", skinned_file(3, 1.0f));
    // No .AM3 file is written, so the bones come from the template and the names agree by
    // construction. A null map means track i drives bone i directly.
    make_template({"Bip01", "Bip01 Spine", "Bip01 Head"}, 3);
    ModelHandle h;
    h.load("MODEL\\", "ZEBRA", 1, 1, &anim);
    ASSERT_NE(h.model->bones, nullptr); // a copy of the template's
    EXPECT_EQ(h.model->bones->bone_count, 3);
    EXPECT_EQ(h.bone_map, nullptr);
    EXPECT_EQ(h.model->bones_linked, 1u);
}

TEST_F(ModelBones, OtherBoneNamesAreMappedAndTracksBeyondTheBonesDriveNothing) {
    write("MODEL\\ZEBRA.AM1", skinned_file(3, 1.0f));
    // The model has Head as bone 1 and Spine as bone 2, while the template has Spine as bone 1 and
    // no Head. Both have three bones, so the mismatch can be told only by name.
    std::string am3 = build_am3_records({{0, "Bip01", {1, 2}}, {1, "Bip01 Head", {}}, {2, "Bip01 Spine", {}}});
    dir.write("MODEL/ZEBRA.AM3", am3);
    make_template({"Bip01", "Bip01 Spine", "Tail"}, 5);
    ModelHandle h;
    h.load("MODEL\\", "ZEBRA", 1, 1, &anim);
    ASSERT_NE(h.bone_map, nullptr);
    // The map has one entry per track, not per bone, and gives the model bone that the track
    // drives. Track 1 is Spine, found at model bone 2; track 2 is Tail, which the model lacks;
    // tracks 3 and 4 lie beyond the template's three bones.
    ASSERT_EQ(h.bone_map_count, 5);
    EXPECT_EQ(h.bone_map[0], 0);
    EXPECT_EQ(h.bone_map[1], 2);
    EXPECT_EQ(h.bone_map[2], bone_none);
    EXPECT_EQ(h.bone_map[3], bone_none);
    EXPECT_EQ(h.bone_map[4], bone_none);
}

TEST_F(ModelBones, AGroupTakesTheBonesOfItsFirstAnimation) {
    struct Groups : test::TestCatalogue {
        AnimTemplate* group_template(uint32_t group) override { return group == 4 ? first : nullptr; }
        AnimTemplate* first = nullptr;
    } groups;
    groups.first = &anim;
    install_model_catalogue(&groups);
    write("MODEL\\ZEBRA.AM1", skinned_file(2, 1.0f));
    make_template({"Bip01", "Bip01 Spine"}, 2);
    ModelHandle h;
    h.load_grouped("MODEL\\", "ZEBRA", 4, 1);
    EXPECT_EQ(h.animation_group, 4u);
    ASSERT_NE(h.model->bones, nullptr);
    EXPECT_EQ(h.model->bones->bone_count, 2);
    // The local catalogue ends with this test, before TearDown runs, so the fixture's own one is
    // installed again first.
    install_model_catalogue(&catalogue);
}

// ---- Batches ----

class ModelBatch : public ModelTest {
protected:
    void SetUp() override {
        ModelTest::SetUp();
        write("MODEL\\BENCH.SMO", square_file(500, 2));
        handle.load("MODEL\\", "BENCH", 1, 0, nullptr);
        // Instance i stands at x = i, so a matrix seen later tells which instance it came from.
        // There are 17, one more than a batch holds. The handle must be loaded first, because each
        // instance copies its mesh.
        for (int i = 0; i < 17; ++i) instances.push_back(std::make_unique<test::TestInstance>(handle, float(i), 0.0f));
        // The scene stays open for the whole test, because adding an instance can itself draw when
        // it fills the batch.
        device_object.device->BeginScene();
    }
    void TearDown() override {
        device_object.device->EndScene();
        // The handle is a member and would otherwise outlive TearDown; it is emptied here, after
        // the copies made from it, while the device still exists.
        instances.clear();
        handle.deinit();
        ModelTest::TearDown();
    }
    ModelHandle handle;
    std::vector<std::unique_ptr<test::TestInstance>> instances;
    ModelBatchList list;
};

TEST_F(ModelBatch, TheSeventeenthInstanceFlushesTheFirstSixteen) {
    for (int i = 0; i < 16; ++i) {
        ASSERT_EQ(handle.add_instance(instances[size_t(i)].get(), nullptr, 1, &list), 1);
        if (i < 15) {
            // Entry 0 counts the instances waiting in pass 1: 1 to 15 here, with no draw yet.
            EXPECT_EQ(handle.batch_pending[0], i + 1);
        }
    }
    // The sixteenth filled the batch, which drew at once.
    EXPECT_EQ(handle.batch_pending[0], 0);
    uint32_t draws = d3d::null_device_knobs().draws;
    EXPECT_EQ(draws, 32u); // 2 materials × 16 instances
    ASSERT_EQ(handle.add_instance(instances[16].get(), nullptr, 1, &list), 1);
    // The handle left the list when the full batch drew, so this instance starts a new batch, puts
    // the handle back in the list and takes matrix slot 0 again, now with x = 16.
    EXPECT_EQ(handle.batch_pending[0], 1);
    EXPECT_EQ(list.first, &handle);
    EXPECT_EQ(list.last, &handle);
    // The instance is told its drawn mesh when it is added, before the flush below.
    EXPECT_EQ(instances[16]->last_drawn, instances[16]->mesh.get());
    EXPECT_FLOAT_EQ(handle.instance_matrices[0].m[3][0], 16.0f);
    handle.flush(nullptr, 1, -1);
    EXPECT_EQ(handle.batch_pending[0], 0);
    // One instance of two materials adds two draws, and the emptied handle leaves the list.
    EXPECT_EQ(d3d::null_device_knobs().draws, draws + 2);
    EXPECT_EQ(list.first, nullptr);
    EXPECT_EQ(handle.batch_list, nullptr);
}

TEST_F(ModelBatch, MaterialStatesAreSetOncePerMaterialAndBatch) {
    // The batch mesh's buffers come from the real device on the first flush.
    handle.add_instance(instances[16].get(), nullptr, 1, &list);
    handle.flush(nullptr, 1, -1);
    test::RecordingDevice recording;
    d3d::IDirect3DDevice9* real = device_object.device;
    device_object.device = &recording;
    // No flush is called: the sixteenth instance fills the batch and draws it on the recording
    // device. States are set once for each of the 2 materials, while each material is still drawn
    // 16 times, which makes 32 draws.
    for (int i = 0; i < 16; ++i) handle.add_instance(instances[size_t(i)].get(), nullptr, 1, &list);
    // The real device goes back before the checks, since TearDown ends the scene on it and the
    // recording one is local to this test.
    device_object.device = real;
    EXPECT_EQ(recording.materials_set, 2u);
    EXPECT_EQ(recording.indexed_draws, 32u);
    // Each instance's placement reaches the world matrix: the last drawn is the sixteenth's.
    EXPECT_FLOAT_EQ(recording.transforms[d3d::D3DTS_WORLD]._41, 15.0f);
}

TEST_F(ModelBatch, MorphingAndTranslucentInstancesAreRefused) {
    // Each instance has exactly one reason to be refused: a morph, translucency, or a mesh marked
    // as changed. The result 0 leaves the drawing to the caller, and a refused instance must not
    // put the handle in the list.
    instances[0]->morphs = 1;
    instances[1]->translucency = 2;
    instances[2]->mesh->changed = 1;
    for (int i = 0; i < 3; ++i) EXPECT_EQ(handle.add_instance(instances[size_t(i)].get(), nullptr, 1, &list), 0) << i;
    EXPECT_EQ(handle.batch_pending[0], 0);
    EXPECT_EQ(list.first, nullptr);
}

TEST_F(ModelBatch, AnInstanceWithNothingInThePassIsTakenWithoutDrawing) {
    // The model has nothing to draw in pass 2. The result is still 1, so the caller does not draw
    // the instance on its own, but nothing waits and the handle stays out of the list.
    EXPECT_EQ(handle.add_instance(instances[0].get(), nullptr, 2, &list), 1);
    EXPECT_EQ(handle.batch_pending[0], 0);
    EXPECT_EQ(list.first, nullptr);
}

TEST_F(ModelBatch, HandlesJoinTheListOnceInOrderAndLeaveWhenFlushed) {
    write("MODEL\\SIGN.SMO", square_file(500));
    ModelHandle other;
    other.load("MODEL\\", "SIGN", 1, 0, nullptr);
    test::TestInstance sign(other, 0.0f, 0.0f);
    handle.add_instance(instances[0].get(), nullptr, 1, &list);
    other.add_instance(&sign, nullptr, 1, &list);
    // The handle is in the list already, so a second instance neither adds it again nor moves it
    // behind the other handle.
    handle.add_instance(instances[1].get(), nullptr, 1, &list);
    EXPECT_EQ(list.first, &handle);
    EXPECT_EQ(list.last, &other);
    EXPECT_EQ(handle.next, &other);
    handle.flush(nullptr, 1, -1);
    EXPECT_EQ(list.first, &other);
    EXPECT_EQ(other.previous, nullptr);
    // This handle still has an instance waiting. Unlinking it here matters because the list
    // belongs to the fixture and outlives this local handle.
    other.deinit(); // leaves the list too
    EXPECT_EQ(list.first, nullptr);
    EXPECT_EQ(list.last, nullptr);
}

TEST_F(ModelTest, SoftwareSkinnedModelsAreAlwaysDrawnOneByOne) {
    write("MODEL\\ZEBRA.AM1", skinned_file(2, 1.0f));
    ModelHandle h;
    h.load("MODEL\\", "ZEBRA", 0, 1, nullptr);
    // The third argument 0 asks for software skinning; this confirms the load honoured it, as the
    // refusal below would otherwise say nothing about software skins.
    ASSERT_NE(h.model->mesh->vertex_kind, VERTEX_SKIN);
    test::TestInstance zebra(h, 0.0f, 0.0f);
    ModelBatchList list;
    EXPECT_EQ(h.add_instance(&zebra, nullptr, 1, &list), 0);
    EXPECT_EQ(h.model->mesh->buffer_mode, 1);
}

TEST_F(ModelTest, AWrappedMeshIsAStaticModelWithItsSphere) {
    auto* mesh = new plane(VERTEX_STANDARD, 0);
    mesh->create(0, 0, 0, 1);
    // Marked as changed on purpose, so the 0 checked below shows that wrapping clears the mark,
    // which would keep instances out of batches.
    mesh->changed = 1;
    // Centre x, y and z, then the radius; the four values differ, so a swapped one would show.
    const float sphere[4] = {1.0f, 2.0f, 3.0f, 4.0f};
    ModelHandle h;
    h.create_from_mesh(mesh, sphere);
    ASSERT_TRUE(h.loaded());
    EXPECT_TRUE(h.is_static());
    EXPECT_EQ(mesh->changed, 0);
    EXPECT_FLOAT_EQ(h.bounding_radius, 4.0f);
    EXPECT_FLOAT_EQ(h.bounding_centre[1], 2.0f);
    EXPECT_STREQ(h.model->name, "");
}

} // namespace
