// The demo animation, model, bounding-sphere and order catalogues in the built game folder, loaded in
// start-up order.
#include "data/catalogue_constants.h"
#include "data/data_install.h"
#include "data/game_play_res.h"
#include "data/living/action_names.h"
#include "data/living/animation_res.h"
#include "data/living/bounding_sphere_res.h"
#include "data/living/human_res.h"
#include "data/living/model_human_res.h"
#include "data/living/model_species_res.h"
#include "data/living/order_desc_res.h"
#include "data/living/order_res.h"
#include "data/living/species_res.h"
#include "data/media/model_res.h"
#include "data/park/item_res.h"
#include "platform/fs.h"
#include "tests/data/catalogue_fixture.h"

#include "render3d/mesh/model_handle.h"
#include "render3d/mesh/morph.h"
#include "tests/support/data/null_drawing.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace {

// Loads the whole chain of catalogues anew for each test, because they are global objects. Names
// are turned into numbers through the catalogues themselves, so the tests do not depend on the
// order of rows in the game's tables.
class DemoAnimation : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure here leaves SetUp at once and keeps the test's body from running.
        ASSERT_TRUE(drawing.ready);
        game_play_res.init("RESOURCE\\GAMEPLAY.RES", 0);
        catalogue_constants.init();
        install_data(); // the engine's models find their entries in the catalogues
        // Animations and models come before the tables below, whose rows refer to them: a species
        // or human model row holds an index into model_res, and bounding spheres are looked up by
        // animation group.
        animation_res.init();
        model_res.init();
        // These catalogues are read while the standard set is open. The lambda captures nothing
        // because they are all globals.
        test::with_std_set([] {
            item_res.init();
            species_res.init();
            model_species_res.init();
            human_res.init();
            model_human_res.init();
            order_res.init();
            order_desc_res.init();
            sub_order_desc_res.init();
            bounding_sphere_res.init();
        });
    }
    // Exactly the reverse of SetUp, so a catalogue goes before those it was loaded on top of. A
    // catalogue added there needs its deinit() at the mirrored place here.
    void TearDown() override {
        bounding_sphere_res.deinit();
        sub_order_desc_res.deinit();
        order_desc_res.deinit();
        order_res.deinit();
        model_human_res.deinit();
        human_res.deinit();
        model_species_res.deinit();
        species_res.deinit();
        item_res.deinit();
        model_res.deinit();
        animation_res.deinit();
        uninstall_data();
        catalogue_constants.deinit();
        game_play_res.release();
    }
    // Turns the three names into the numbers that find_mapping() takes. The result can be null, so
    // tests either assert it first or pass it to file_of().
    static const AnimationMapping* mapping(const char* group, const char* action,
                                           const char* condition = "COND_DEFAULT") {
        return animation_res.find_mapping(animation_res.find_group(group), find_action_code(action),
                                          find_condition_index(condition), 0);
    }
    // A null mapping or an unknown file gives "", which makes a comparison with a file name fail
    // with a readable message instead of crashing.
    static std::string file_of(const AnimationMapping* m) {
        const AnimationEntry* e = m ? animation_res.entry(m->file) : nullptr;
        return e ? e->name : "";
    }

    // Declared ahead of drawing, so it is constructed first and destroyed last.
    test::GameDataRoot root;
    test::NullDrawing drawing; // tank walls load their models with the item catalogue
};

TEST_F(DemoAnimation, GroupsMapTheAnimalsAndTheDoor) {
    ASSERT_GE(animation_res.group_count(), 3);
    // The zebra's IDLE and WALK play the actions of those names in its animation file.
    for (const char* action : {"IDLE", "WALK"}) {
        const AnimationMapping* m = mapping("AGZebra", action);
        ASSERT_NE(m, nullptr) << action;
        EXPECT_EQ(m->action, find_action_code(action));
        EXPECT_STREQ(m->anim_name, action);
        EXPECT_EQ(file_of(m), "zebra");
    }
    // Compares the condition of the row found, so that a row for another condition would not pass.
    EXPECT_EQ(mapping("AGZebra", "WALK", "COND_SICK")->condition, find_condition_index("COND_SICK"));
    // An action and the clip it plays may have different names: EAT_EAT plays GRAZE.
    EXPECT_STREQ(mapping("AGZebra", "EAT_EAT")->anim_name, "GRAZE");
    // The dolphin swims.
    const AnimationMapping* swim = mapping("AGDolph", "WALK", "COND_SWIM");
    EXPECT_EQ(swim->condition, find_condition_index("COND_SWIM"));
    EXPECT_STREQ(swim->anim_name, "WALK");
    EXPECT_EQ(file_of(swim), "dolphin");
    // The group, the clip and the file are three separate names: AGFDoor, OPEN and WOOD_D.
    EXPECT_STREQ(mapping("AGFDoor", "FENCE_DOOR_OPEN1")->anim_name, "OPEN");
    EXPECT_EQ(file_of(mapping("AGFDoor", "FENCE_DOOR_OPEN2")), "WOOD_D");
}

// Follows names through the tables to the loaded models. The total of human models checked below
// is made up of 8 visitors, 5 * 2 managers, 4 * 2 keepers and marine specialists, and 3 * 2 for
// the remaining trades: 8 + 10 + 8 + 6 = 32.
TEST_F(DemoAnimation, ModelsOfTheAnimalsAndPeople) {
    const uint16_t zebra = species_res.find_subspecies("ZEBRA"), dolphin = species_res.find_subspecies("DOLPHIN");
    // Arguments are the subspecies, the gender and the variant. An index of 0 means that no model
    // was found, as the check of the 'F', 'B' model below relies on.
    const SpeciesModelInfo* z = model_species_res.get(model_species_res.find_model(zebra, 'M', 'A'));
    ASSERT_NE(z, nullptr);
    EXPECT_STREQ(z->model_name, "zebra");
    EXPECT_EQ(z->marine, 0);
    EXPECT_NE(model_species_res.find_model(zebra, 'F', 'B'), 0);
    const SpeciesModelInfo* d = model_species_res.get(model_species_res.find_model(dolphin, 'F', 'A'));
    ASSERT_NE(d, nullptr);
    EXPECT_STREQ(d->model_name, "dolphin");
    EXPECT_EQ(d->marine, 1);
    // The visitors, below; the five manager types, two each; keepers and marine specialists, hired and the
    // player's own, two each; groundskeepers, maintenance workers and tour guides, two each.
    EXPECT_EQ(model_human_res.count(), 32);

    // The settings apply to the models that the game folder holds, shadows found among them.
    ModelInfo* m = model_res.get(model_res.find_model("zebra", 1));
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->anim_group, animation_res.find_group("AGZebra"));
    // The species row stores the model's index, which ties the two catalogues together.
    EXPECT_EQ(z->model, m->index);
    // The simple shadow is a model of kind 0 with the suffix _S, the detailed one of kind 1 with
    // _D. The kind is the second argument: 1 finds the .AM1 files, 0 the .SMO files.
    EXPECT_EQ(m->simple_shadow, model_res.find_model("zebra_S", 0));
    EXPECT_EQ(m->detail_shadow, model_res.find_model("zebra_D", 1));
    // Needed beside the two comparisons above, which would also hold if both sides were 0.
    EXPECT_NE(m->simple_shadow, 0);
    EXPECT_NE(m->detail_shadow, 0);
    // Asserted because the next lines index the first morph.
    ASSERT_EQ(m->morph_count(), 1);
    EXPECT_STREQ(m->morphs[0].file, "zebra_blink");
    EXPECT_STREQ(m->morphs[0].anim_file, "zebra_blink");
    ModelInfo* door = model_res.get(model_res.find_model("WOOD_D", 1));
    ASSERT_NE(door, nullptr);
    EXPECT_EQ(door->anim_group, animation_res.find_group("AGFDoor"));
    // A model without a shadow holds 0 here.
    EXPECT_EQ(door->simple_shadow, 0);
    ModelInfo* tree = model_res.get(model_res.find_model("OAK1-TREE", 0));
    ASSERT_NE(tree, nullptr);
    // Compares the whole field, so any further flag on the tree makes this fail.
    EXPECT_EQ(tree->flags, model_season_effect);
    EXPECT_EQ(tree->simple_shadow, model_res.find_model("OAK1-TREE_S", 0));
    EXPECT_NE(tree->simple_shadow, 0);
}

// Follows one model from its record to its engine objects and back: get_model() creates them, a
// second call returns the same handle, and release_model() drops them while the record remains.
TEST_F(DemoAnimation, EngineModelsLoadOnFirstUseFromTheirFolders) {
    ModelInfo* zebra = model_res.get(model_res.find_model("zebra", 1));
    ASSERT_NE(zebra, nullptr);
    ModelHandle* handle = zebra->get_model();
    ASSERT_NE(handle, nullptr);
    EXPECT_TRUE(handle->loaded());
    EXPECT_EQ(handle->path(), "MODEL\\ANIMAL\\zebra.AM1");
    // The group number reaches the handle from the model record; the cast only matches the
    // handle's unsigned field.
    EXPECT_EQ(handle->animation_group, static_cast<uint32_t>(animation_res.find_group("AGZebra")));
    EXPECT_EQ(zebra->get_model(), handle); // made once
    ASSERT_EQ(zebra->morph_count(), 1);
    // The morph is loaded along with the model: nothing but get_model() was called before this
    // point.
    ASSERT_NE(zebra->morphs[0].morph, nullptr);
    EXPECT_TRUE(zebra->morphs[0].morph->loaded);
    EXPECT_NE(zebra->morphs[0].morph->animation, nullptr);

    ModelInfo* tree = model_res.get(model_res.find_model("OAK1-TREE", 0));
    ASSERT_NE(tree, nullptr);
    ASSERT_NE(tree->get_model(), nullptr);
    // A model of the other kind gets a different folder and extension from the same call.
    EXPECT_EQ(tree->get_model()->path(), "MODEL\\ITEM\\OAK1-TREE.SMO");

    // Clears the engine pointers of the model and of its morph. From here on the test looks at the
    // record alone and no longer at handle.
    zebra->release_model();
    EXPECT_EQ(zebra->engine_model, nullptr);
    EXPECT_EQ(zebra->morphs[0].morph, nullptr);
    EXPECT_EQ(zebra->morph_count(), 1); // the record stays
}

TEST_F(DemoAnimation, BoundingSpheresOfTheZebra) {
    const int16_t g = animation_res.find_group("AGZebra");
    // Looks a sphere up for the sick walk through the variant of find() that can fall back on a
    // default row.
    const BoundingSphereInfo* walk =
        bounding_sphere_res.find_with_default(g, find_action_code("WALK"), find_condition_index("COND_SICK"));
    ASSERT_NE(walk, nullptr);
    EXPECT_FLOAT_EQ(walk->radius_factor, 1.1f);
    // Asks for condition 0 through plain find(), without that fallback.
    EXPECT_NE(bounding_sphere_res.find(g, find_action_code("EAT_EAT"), 0), nullptr);
}

TEST_F(DemoAnimation, OrdersAndTheirTexts) {
    const OrderDef* eat = order_res.get(order_res.find_order("ORDER_EAT"));
    ASSERT_NE(eat, nullptr);
    // Asserted so that the three indexes below stay in range.
    ASSERT_EQ(eat->sub_order_count(), 3);
    // Eating is framed by two moves: head down, the eating itself, head up. The effect and the
    // carried thing belong to the middle step.
    EXPECT_EQ(eat->sub_orders[0].action, find_action_code("EAT_HEAD_DOWN"));
    EXPECT_EQ(eat->sub_orders[1].action, find_action_code("EAT_EAT"));
    EXPECT_EQ(eat->sub_orders[2].action, find_action_code("EAT_HEAD_UP"));
    EXPECT_EQ(eat->sub_orders[1].effect_count, 1);
    EXPECT_STREQ(eat->sub_orders[1].effects[0].bone_name, "bip01");
    ASSERT_EQ(eat->sub_orders[1].carried.size(), 1u);
    EXPECT_EQ(eat->sub_orders[1].carried[0].carry_point, 4);
    EXPECT_FALSE(order_res.get(order_res.find_order("ORDER_DOOR_OPEN"))->flags & order_can_interrupt);
    // Keepers passing a fence door toward side 1 or 2: open, through, shut, never stopped halfway.
    for (const char* name : {"USE_FENCE_D1", "USE_FENCE_D2"}) {
        // Each pass has three steps with the walk through the door in the middle. Without the
        // interrupt flag the keeper cannot be drawn off between opening and shutting.
        const OrderDef* pass = order_res.get(order_res.find_order(name));
        ASSERT_NE(pass, nullptr) << name;
        EXPECT_FALSE(pass->flags & order_can_interrupt) << name;
        ASSERT_EQ(pass->sub_orders.size(), 3u) << name;
        EXPECT_EQ(pass->sub_orders[1].action, find_action_code("PASS_DOOR_WALK")) << name;
    }

    EXPECT_STREQ(order_desc_res.find(order_res.find_order("ORDER_EAT"), 0)->text(), "Eating");
    EXPECT_STREQ(order_desc_res.find(order_res.find_order("ORDER_DRINK"), 0)->text(), "Drinking");
    EXPECT_STREQ(sub_order_desc_res.text(find_action_code("EAT_EAT")), "Eating");
    EXPECT_STREQ(sub_order_desc_res.text(find_action_code("SLEEPING")), "Sleeping");
    // An action without a text gives null, not an empty string, so a caller has to check before
    // using it.
    EXPECT_EQ(sub_order_desc_res.text(find_action_code("ATTACK")), nullptr);
}

// The visitors' models: a row of the human model table each, with five clothes and three heads (the second
// and third from the visitors' folder of player pictures), their own animation group and shadows.
struct VisitorModelCase {
    // Also the stem of the picture and shadow names: "VisBoy" leads to VisBoyBody, VisBoyHead,
    // VisBoySwim1 and VisBoy_S.
    const char* model;
    // The gender is 'M' or 'F'. The kind is 'K', 'A' or 'S', the same letters that pick_model()
    // takes.
    char gender, kind;
    const char* group;
};

// Adds a parameter to the fixture, so each case loads and unloads all catalogues and sees nothing
// that another case left behind.
class DemoVisitorModels : public DemoAnimation, public ::testing::WithParamInterface<VisitorModelCase> {};

// True for an existing file but not for a folder of that name. Paths are relative to the game
// folder, so the fixture's root must be alive.
bool game_file(const std::string& path) {
    platform::FindEntry e;
    return platform::fs_stat(path.c_str(), e) && !e.is_dir;
}

TEST_P(DemoVisitorModels, RowPaintsActionsAndShadows) {
    const VisitorModelCase& c = GetParam();
    // Starts from the model's name and reaches the model through the index in the row, so a row
    // that points to another model fails at the name check below.
    const HumanModelInfo* row = model_human_res.get(model_human_res.find_by_model_name(c.model));
    ASSERT_NE(row, nullptr) << c.model;
    EXPECT_EQ(row->human_type, human_res.find_human_type("VISITOR"));
    EXPECT_EQ(row->gender, c.gender);
    EXPECT_EQ(row->kind, c.kind);
    const ModelInfo* model = model_res.get(row->model);
    ASSERT_NE(model, nullptr) << "the row's model is in the game folder";
    EXPECT_STREQ(model->name, c.model);
    // Equal ends are allowed for the scale, whereas value1 must lie strictly below value2.
    EXPECT_LE(row->min_scale, row->max_scale);
    EXPECT_GT(row->min_scale, 0.8f);
    EXPECT_LT(row->max_scale, 1.2f);
    EXPECT_LT(row->value1, row->value2);
    // A range of kind 'K' ends at 14 or lower and one of kind 'S' starts at 60 or higher, so these
    // two kinds cannot overlap.
    if (c.kind == 'K') {
        EXPECT_LE(row->value2, 14);
    }
    if (c.kind == 'S') {
        EXPECT_GE(row->value1, 60);
    }

    // The first names are the ones the model's materials show; every name is a picture of the game folder.
    ASSERT_EQ(row->bodies.size(), 5u);
    // The sizes are asserted before the indexing below, which would otherwise read past a short
    // list.
    ASSERT_EQ(row->heads.size(), 3u);
    EXPECT_EQ(row->bodies[0], std::string(c.model) + "Body");
    EXPECT_EQ(row->heads[0], std::string(c.model) + "Head");
    for (const std::string& body : row->bodies) EXPECT_TRUE(game_file("TEXTURE\\PEOPLE\\" + body + ".DDS")) << body;
    EXPECT_TRUE(game_file("TEXTURE\\PEOPLE\\" + row->heads[0] + ".DDS"));
    // The reader walks the folder's pictures from the last to the first.
    EXPECT_EQ(row->heads[1], std::string(c.model) + "-HEAD-3");
    EXPECT_EQ(row->heads[2], std::string(c.model) + "-HEAD-2");
    // Starts at 1 because the first head is a .DDS of the people's textures, checked above, while
    // the others are .BMP files from the visitors' folder.
    for (size_t k = 1; k < row->heads.size(); ++k)
        EXPECT_TRUE(game_file("USERDATA\\VISITOR\\" + row->heads[k] + ".BMP")) << row->heads[k];
    // The swimwear: three bodies of the second list, pictures of the game folder; the head stays.
    ASSERT_EQ(row->bodies2.size(), 3u);
    // The list counts from 0 and the file names from 1: index 0 is Swim1, index 2 is Swim3.
    for (size_t k = 0; k < row->bodies2.size(); ++k) {
        EXPECT_EQ(row->bodies2[k], std::string(c.model) + "Swim" + std::to_string(k + 1));
        EXPECT_TRUE(game_file("TEXTURE\\PEOPLE\\" + row->bodies2[k] + ".DDS")) << row->bodies2[k];
    }
    EXPECT_TRUE(row->heads2.empty());

    EXPECT_EQ(model->anim_group, animation_res.find_group(c.group));
    // For these actions the model has clips of its own, so the clip's name must equal the action's
    // name. An action added to the list needs a clip of that name in every one of the eight
    // visitor models.
    for (const char* action : {"IDLE",
                               "WALK",
                               "TALK",
                               "VISITOR_STRETCH_ARMS",
                               "VISITOR_YAWN",
                               "USE_ATM",
                               "USE_RUBBISH_BIN",
                               "USE_ZOO_MAP",
                               "VISITOR_EAT_SNACK",
                               "VISITOR_CHEW",
                               "VISITOR_DRINK",
                               "SIT_BENCH_DOWN",
                               "SIT_IDLE",
                               "SIT_BENCH_UP",
                               "SIT_PICNIC_TABLE_DOWN_L",
                               "SIT_PICNIC_TABLE_UP_L",
                               "SIT_PICNIC_TABLE_DOWN_R",
                               "SIT_PICNIC_TABLE_UP_R",
                               "SEE_ANIMAL",
                               "SEE_ANIMAL_WAVE_HAND",
                               "SEE_ANIMAL_CLAP_HAND",
                               "SEE_ANIMAL_EXCITED",
                               "TAKE_PHOTO1",
                               "TAKE_PHOTO2",
                               "TAKE_PHOTO3",
                               "TAKE_PHOTO4",
                               "TAKE_PHOTO5",
                               "VISITOR_CLAP_HANDS",
                               "VISITOR_FILM_VIDEO",
                               "VISITOR_JUMP_UP_AND_DOWN",
                               "VISITOR_PENSIVE_THOUGHTS",
                               "VISITOR_POINT_AT_ANIMAL",
                               "VISITOR_WAVE_HANDS",
                               "VISITOR_CLAP_HANDS_SIT",
                               "VISITOR_PENSIVE_THOUGHTS_SIT",
                               "VISITOR_POINT_AT_ANIMAL_SIT",
                               "VISITOR_STRETCH_ARMS_SIT",
                               "VISITOR_WAVE_HANDS_SIT",
                               "VISITOR_YAWN_SIT"}) {
        const AnimationMapping* m = mapping(c.group, action);
        ASSERT_NE(m, nullptr) << action;
        // Makes sure that the row found belongs to the action asked for.
        EXPECT_EQ(m->action, find_action_code(action)) << action;
        EXPECT_STREQ(m->anim_name, action);
        EXPECT_EQ(file_of(m), c.model) << action;
    }
    // The stands', the boxes', the umbrella's, the misbehaving and the knocking actions play standing clips of the
    // model.
    for (const char* action : {"VISITOR_KNOCK_TANK_WALL",
                               "VISITOR_USE_BSTAND_START1",
                               "VISITOR_USE_BSTAND_START2",
                               "VISITOR_USE_BSTAND_START3",
                               "VISITOR_USE_BSTAND_MOVE",
                               "VISITOR_USE_BSTAND_END",
                               "VISITOR_MAKE_DONATIONS1",
                               "VISITOR_MAKE_DONATIONS2",
                               "VISITOR_MAKE_DONATIONS3",
                               "VISITOR_BREAK_MACHINE1",
                               "VISITOR_BREAK_MACHINE2",
                               "VISITOR_BREAK_MACHINE3",
                               "VISITOR_STEAL",
                               "VISITOR_THROW_RUBBISH_1_A",
                               "VISITOR_THROW_RUBBISH_1_B",
                               "VISITOR_THROW_RUBBISH_2_A",
                               "VISITOR_THROW_RUBBISH_2_B",
                               "VISITOR_THROW_RUBBISH_C",
                               "VISITOR_THROW_RUBBISH_D",
                               "VISITOR_UMBRELLA_PICK_UP",
                               "VISITOR_UMBRELLA_PICK_DOWN"}) {
        // Unlike in the list above, the clip's name is not compared, since these actions borrow
        // other clips. That the clip comes from the model's own file is still required.
        const AnimationMapping* m = mapping(c.group, action);
        ASSERT_NE(m, nullptr) << action;
        EXPECT_EQ(m->action, find_action_code(action)) << action;
        EXPECT_EQ(file_of(m), c.model) << action;
    }
    // A walk's speed (world units a second) takes a visitor across a 32-unit cell within a second or so: a
    // crawl keeps arriving groups at the gate.
    const AnimationMapping* walk = mapping(c.group, "WALK");
    ASSERT_NE(walk, nullptr);
    // Across a 32-unit cell, 24 units a second take about 1.3 seconds and 64 take half a second.
    EXPECT_GE(walk->para1, 24.0f) << c.group;
    EXPECT_LE(walk->para1, 64.0f) << c.group;
    // Running from a water shot or with stolen money: twice the walking pace.
    for (const char* condition : {"COND_RUN", "COND_RUN_STEAL"}) {
        // Would also fail if the lookup returned the ordinary walk, whose speed is not twice
        // itself. Anyone who changes a group's walking speed must change both running rows with
        // it.
        const AnimationMapping* run = mapping(c.group, "WALK", condition);
        ASSERT_NE(run, nullptr) << condition;
        EXPECT_FLOAT_EQ(run->para1, 2 * walk->para1) << condition;
    }
    // The joined name is a temporary that lives until the end of the whole expression, so the
    // pointer from c_str() stays valid during the lookup.
    EXPECT_EQ(model->simple_shadow, model_res.find_model((std::string(c.model) + "_S").c_str(), 0));
    EXPECT_EQ(model->detail_shadow, model_res.find_model((std::string(c.model) + "_D").c_str(), 1));
    // Rules out that the comparisons above hold merely because neither shadow exists.
    EXPECT_NE(model->simple_shadow, 0);
    EXPECT_NE(model->detail_shadow, 0);
}

// Two builds for adults and one each for kinds K and S, in both genders: (2 + 1 + 1) * 2 = 8
// cases.
const VisitorModelCase visitor_model_cases[] = {
    {"VisManSlim", 'M', 'A', "AGVMSlim"},  {"VisManStout", 'M', 'A', "AGVMStou"}, {"VisWomSlim", 'F', 'A', "AGVWSlim"},
    {"VisWomStout", 'F', 'A', "AGVWStou"}, {"VisBoy", 'M', 'K', "AGVBoy"},        {"VisGirl", 'F', 'K', "AGVGirl"},
    {"VisSenMan", 'M', 'S', "AGVSenM"},    {"VisSenWom", 'F', 'S', "AGVSenW"},
};

// Names each case after its model, so that a failure shows which visitor it concerns. GoogleTest
// wants these names unique and made of letters, digits or underscores, which a new model's name
// has to respect.
INSTANTIATE_TEST_SUITE_P(Demo, DemoVisitorModels, ::testing::ValuesIn(visitor_model_cases),
                         [](const auto& info) { return std::string(info.param.model); });

// A new visitor of either gender and any age finds a model of its own.
TEST_F(DemoAnimation, EveryGenderAndAgeOfVisitorHasAModel) {
    const int visitor = human_res.find_human_type("VISITOR");
    for (char gender : {'M', 'F'})
        for (char kind : {'K', 'A', 'S'}) {
            // Goes through the choice made by type, gender and kind, not through a model name as
            // the parameterised test does. Six combinations are tried.
            const HumanModelInfo* row = model_human_res.pick_model(visitor, gender, kind, false, 1, 1);
            ASSERT_NE(row, nullptr) << gender << kind;
            // Gender and kind are compared again, so a substitute row of another gender or kind
            // would be noticed.
            EXPECT_EQ(row->gender, gender);
            EXPECT_EQ(row->kind, kind);
        }
}

TEST_F(DemoAnimation, PeopleTalkAndStretch) {
    const OrderDef* talk = order_res.get(order_res.find_order("ORDER_TALK"));
    ASSERT_NE(talk, nullptr);
    ASSERT_EQ(talk->sub_order_count(), 1);
    EXPECT_EQ(talk->sub_orders[0].action, find_action_code("TALK"));
    // A talk may be broken off, in contrast to the door and facility orders.
    EXPECT_TRUE(talk->flags & order_can_interrupt);
    const OrderDef* idle = order_res.get(order_res.find_order("ORDER_IDLE_SPECIAL"));
    ASSERT_NE(idle, nullptr);
    // Two steps played one after the other: stretching the arms, then yawning.
    ASSERT_EQ(idle->sub_order_count(), 2);
    EXPECT_EQ(idle->sub_orders[0].action, find_action_code("VISITOR_STRETCH_ARMS"));
    EXPECT_EQ(idle->sub_orders[1].action, find_action_code("VISITOR_YAWN"));
}

// The visitors' facility, eating, drinking, bench and seated-audience orders play their actions; a bite and a sip are
// the steps the order layer counts ("..._CHEWING").
TEST_F(DemoAnimation, VisitorsUseFacilitiesEatDrinkAndGetUp) {
    struct Row {
        const char* order;
        // The name and the action are kept apart because they can differ: the step
        // VISITOR_EAT_SNACK_CHEWING plays VISITOR_CHEW, which the drinking order shares.
        std::vector<std::pair<const char*, const char*>> steps; // sub-order name, action
    };
    // Each row lists all steps of its order in sequence. The two counter orders have the same four
    // steps, the first talking and the other three idling.
    const Row rows[] = {
        {"ORDER_USE_ATM", {{"USE_ATM", "USE_ATM"}}},
        {"ORDER_USE_RUBBISH_BIN", {{"USE_RUBBISH_BIN", "USE_RUBBISH_BIN"}}},
        {"ORDER_USE_ZOO_MAP", {{"USE_ZOO_MAP", "USE_ZOO_MAP"}}},
        {"ORDER_VISITOR_EAT_SNACK",
         {{"VISITOR_EAT_SNACK", "VISITOR_EAT_SNACK"}, {"VISITOR_EAT_SNACK_CHEWING", "VISITOR_CHEW"}}},
        {"ORDER_VISITOR_DRINK", {{"VISITOR_DRINK", "VISITOR_DRINK"}, {"VISITOR_DRINK_CHEWING", "VISITOR_CHEW"}}},
        {"ORDER_VISITOR_UP_BENCH", {{"SIT_BENCH_UP", "SIT_BENCH_UP"}}},
        {"ORDER_VISITOR_UP_TABLE_L", {{"SIT_PICNIC_TABLE_UP_L", "SIT_PICNIC_TABLE_UP_L"}}},
        {"ORDER_VISITOR_UP_TABLE_R", {{"SIT_PICNIC_TABLE_UP_R", "SIT_PICNIC_TABLE_UP_R"}}},
        {"ORDER_VISITOR_SIT_CLAP_HANDS", {{"VISITOR_CLAP_HANDS_SIT", "VISITOR_CLAP_HANDS_SIT"}}},
        {"ORDER_VISITOR_SIT_PENSIVE", {{"VISITOR_PENSIVE_THOUGHTS_SIT", "VISITOR_PENSIVE_THOUGHTS_SIT"}}},
        {"ORDER_VISITOR_SIT_POINT", {{"VISITOR_POINT_AT_ANIMAL_SIT", "VISITOR_POINT_AT_ANIMAL_SIT"}}},
        {"ORDER_VISITOR_SIT_STRETCH_ARMS", {{"VISITOR_STRETCH_ARMS_SIT", "VISITOR_STRETCH_ARMS_SIT"}}},
        {"ORDER_VISITOR_SIT_WAVE_HANDS", {{"VISITOR_WAVE_HANDS_SIT", "VISITOR_WAVE_HANDS_SIT"}}},
        {"ORDER_VISITOR_SIT_YAWN", {{"VISITOR_YAWN_SIT", "VISITOR_YAWN_SIT"}}},
        {"ORDER_VISITOR_STDSVR_SNACKSTA",
         {{"VISITOR_STDSVR_CASHIER_W_PICKUP1", "TALK"},
          {"VISITOR_STDSVR_CASHIER_W_PICKUP2", "IDLE"},
          {"VISITOR_STDSVR_CASHIER_W_PICKUP3", "IDLE"},
          {"VISITOR_STDSVR_CASHIER_W_PICKUP4", "IDLE"}}},
        {"ORDER_VISITOR_STDSVR_DRINKSTA",
         {{"VISITOR_STDSVR_CASHIER_W_PICKUP1", "TALK"},
          {"VISITOR_STDSVR_CASHIER_W_PICKUP2", "IDLE"},
          {"VISITOR_STDSVR_CASHIER_W_PICKUP3", "IDLE"},
          {"VISITOR_STDSVR_CASHIER_W_PICKUP4", "IDLE"}}},
    };
    // A bite, a sip and a hand-over at the counter happen in their step's program: a step that ends by its
    // play time alone would never count them.
    auto counted = [](const char* name) {
        // Tests the step's name, not its action. In the table above it picks the two chewing steps
        // and the four pick-up steps of each counter order: 2 + 2 * 4 = 10.
        return std::strstr(name, "_CHEWING") || std::strstr(name, "CASHIER_W_PICKUP");
    };
    for (const Row& r : rows) {
        const OrderDef* order = order_res.get(order_res.find_order(r.order));
        ASSERT_NE(order, nullptr) << r.order;
        // The count must match exactly: an extra step in the game's table fails as well, and the
        // loop below can index the order by the row's length.
        ASSERT_EQ(order->sub_order_count(), static_cast<int>(r.steps.size())) << r.order;
        for (size_t k = 0; k < r.steps.size(); ++k) {
            EXPECT_STREQ(order->sub_orders[k].name, r.steps[k].first) << r.order;
            EXPECT_EQ(order->sub_orders[k].action, find_action_code(r.steps[k].second)) << r.order;
            if (counted(r.steps[k].first)) {
                // The message names the order and the step, since several orders share step names.
                EXPECT_EQ(order->sub_orders[k].end_condition, sub_order_program) << r.order << " " << r.steps[k].first;
            }
        }
        // Once begun, a use is played through.
        EXPECT_FALSE(order->flags & order_can_interrupt) << r.order;
    }
}

// Every manager type finds a suited model of each gender whose animation group plays every action of the
// managers' note and inspection orders; a veterinarian's paints include the white coat.
TEST_F(DemoAnimation, ManagersHaveSuitedModelsThatPlayTheirOrders) {
    // A model's animation group has to cover every step of these five orders, whichever manager
    // type uses it.
    const char* orders[] = {"ORDER_MANAGER_JOT_NOTE", "ORDER_INSPECT_ITEM", "ORDER_INSPECT_EDUCATION_CENTER",
                            "ORDER_INSPECT_FENCE", "ORDER_INSPECT_ROAD"};
    for (const char* type : {"FACIMAN", "CURATOR", "VET", "VISSERV", "EDUCDIR"})
        for (char gender : {'M', 'F'}) {
            // The kind is passed as 0 here, not as one of the visitors' letters.
            const HumanModelInfo* row =
                model_human_res.pick_model(human_res.find_human_type(type), gender, 0, false, 1, 1);
            ASSERT_NE(row, nullptr) << type << gender;
            // All five types share one model per gender and differ in their paints, so the ten
            // combinations lead to two models.
            const std::string model = gender == 'M' ? "MgrMan" : "MgrWom";
            EXPECT_EQ(row->model_name, model) << type;
            ASSERT_FALSE(row->bodies.empty());
            EXPECT_EQ(row->bodies[0], model + "Body") << "the paint the model's material shows comes first";
            const bool white_coat =
                std::find(row->bodies.begin(), row->bodies.end(), model + "Body5") != row->bodies.end();
            // Checked both ways: the veterinarian must have the fifth body, and the other four
            // types must not.
            EXPECT_EQ(white_coat, std::string(type) == "VET") << type;
            for (const std::string& body : row->bodies)
                EXPECT_TRUE(game_file("TEXTURE\\PEOPLE\\" + body + ".DDS")) << body;
            const ModelInfo* m = model_res.get(model_res.find_model(model.c_str(), 1));
            ASSERT_NE(m, nullptr);
            const std::string group = gender == 'M' ? "AGMgrMan" : "AGMgrWom";
            EXPECT_EQ(m->anim_group, animation_res.find_group(group.c_str()));
            for (const char* name : orders) {
                const OrderDef* order = order_res.get(order_res.find_order(name));
                ASSERT_NE(order, nullptr) << name;
                // Without this an order that has no steps would pass, because the loop below would
                // not run at all.
                ASSERT_GE(order->sub_order_count(), 1) << name;
                for (int k = 0; k < order->sub_order_count(); ++k) {
                    const int16_t action = order->sub_orders[static_cast<size_t>(k)].action;
                    // The step stores a number, while mapping() takes names, so the action is
                    // turned back into its name first.
                    const AnimationMapping* mapped = mapping(group.c_str(), action_name(action));
                    ASSERT_NE(mapped, nullptr) << name << " " << k;
                    // The clip must come from the manager's own model file.
                    EXPECT_EQ(file_of(mapped), model);
                }
            }
        }
}

// The rare zebra and the horse are adult zebras of both sexes with their own model, so the adoption grid
// offers them; the plain zebra stays the first zebra row, the one births and the maps ask for.
TEST_F(DemoAnimation, TheRareZebraAndHorseAreAdoptableZebras) {
    const int zebra = species_res.find_subspecies("ZEBRA");
    // 0 means not found; going on with it would search for models of no subspecies.
    ASSERT_GT(zebra, 0);
    // The ordinary search by subspecies still has to give the plain zebra, although the rare rows
    // carry the same subspecies, gender and variant.
    const SpeciesModelInfo* plain = model_species_res.get(model_species_res.find_model(zebra, 'M', 'A'));
    ASSERT_NE(plain, nullptr);
    EXPECT_STREQ(plain->model_name, "zebra");
    for (const char* rare : {"RareZebra", "RareHorse"})
        for (char gender : {'M', 'F'}) {
            SCOPED_TRACE(std::string(rare) + ' ' + gender);
            // Finds the rare row by its model name, since the search above stops at the plain
            // zebra.
            const SpeciesModelInfo* m = model_species_res.get(model_species_res.find_by_model_name(rare, gender));
            ASSERT_NE(m, nullptr);
            EXPECT_EQ(m->subspecies, zebra);
            EXPECT_EQ(m->variant, 'A');
            EXPECT_GT(m->model, 0) << "its model file is in the game folder";
            // Compared with the plain zebra's value so that both stay in step.
            EXPECT_EQ(m->marine, plain->marine);
        }
}

// Copies the real zebra model into an empty game folder, has the rare models made there, and
// inspects their bytes. The built game folder is only read, not changed.
TEST(DemoRareModels, ZebraSkinReplaced) {
    // Lives outside the block so that the bytes outlast the real game folder's root.
    std::string zebra;
    {
        // The block ends this root before the temporary folder is set up, so the two do not
        // overlap.
        test::GameDataRoot root;
        int h = platform::fs_open_read("MODEL\\ANIMAL\\zebra.AM1");
        // A build without the demo models skips this test instead of failing it.
        if (h < 0) GTEST_SKIP() << "no zebra model in the game folder";
        zebra.resize(static_cast<size_t>(platform::fs_size(h)));
        uint32_t got = 0;
        platform::fs_read(h, zebra.data(), static_cast<uint32_t>(zebra.size()), &got);
        platform::fs_close(h);
    }
    // Confirms that the skin's name is in the source; otherwise its absence from the copies would
    // prove nothing.
    ASSERT_NE(zebra.find("zebra.bmp"), std::string::npos);
    test::TempGameDir dir;
    dir.write("MODEL/ANIMAL/zebra.AM1", zebra);
    // Reads and writes relative to the current game folder, which is the temporary one by now.
    ModelSpeciesRes::create_rare_models();
    for (const char* rare : {"RareZebra", "RareHorse"}) {
        std::string bytes = dir.read(std::string("MODEL/ANIMAL/") + rare + ".AM1");
        // An equal size shows that the new name is written over the old one without moving the
        // bytes behind it. Both fit: "zebra.bmp", "RareZebra" and "RareHorse" have nine characters
        // each.
        EXPECT_EQ(bytes.size(), zebra.size());
        // Holds only if every occurrence was replaced, not just the first.
        EXPECT_EQ(bytes.find("zebra.bmp"), std::string::npos);
        // The added zero byte is part of the search, so the new name must end right there, with
        // nothing of the old one behind it.
        EXPECT_NE(bytes.find(std::string(rare) + '\0'), std::string::npos);
    }
}

} // namespace
