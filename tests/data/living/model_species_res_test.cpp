// Human and animal models: their tables, the player's textures, the model choice and the rare animals'
// model files.
#include "data/living/human_res.h"
#include "data/living/model_human_res.h"
#include "data/living/model_species_res.h"
#include "data/living/species_res.h"
#include "data/media/model_res.h"
#include "engine/misc.h"
#include "render3d/mesh/model_handle.h"
#include "render3d/scene/plane.h"

#include "tests/data/catalogue_fixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace {

// Gives model_res bare records, so that a model name can be resolved without any model file. The
// names must be passed in sorted order and must fit the record's name array, as strcpy does not
// check. The array counts from 0 while get() counts from 1, so animated[0] is get(1).
void name_models(const std::vector<const char*>& animated) {
    model_res.init_records(static_cast<int16_t>(animated.size()));
    for (size_t i = 0; i < animated.size(); ++i) {
        std::strcpy(model_res.records[i].name, animated[i]);
        model_res.records[i].kind = 1;
        model_res.records[i].folder = "MODEL\\";
    }
    model_res.animated_count = static_cast<int16_t>(animated.size());
}

// model_species_res.init() turns subspecies and model names into indices, so SetUp fills
// species_res and model_res before it writes the table and calls init().
class SpeciesModels : public ::testing::Test {
protected:
    void SetUp() override {
        // Eight slots, so that LION lands on subspecies 7. The species is 10 plus the slot, which
        // makes ZEBRA 11, a value that can't be confused with its subspecies index 1.
        species_res.subspecies.reset(8);
        const char* names[] = {"ZEBRA", "DOLPHIN", "", "", "", "", "LION", "GRANT"};
        for (int i = 1; i <= 8; ++i) {
            std::strcpy(species_res.subspecies.get(i)->name, names[i - 1]);
            species_res.subspecies.get(i)->species = static_cast<uint16_t>(10 + i);
        }
        name_models({"dolphin", "lion", "zebra"}); // sorted by name
        // Rows 1 and 2 share a model but spell it "Zebra" and "zebra", which matters for the
        // skins. Row 5 names a subspecies and a model that don't exist.
        test::write_std_set(
            dir, {{"MSPECIES", test::table_image(
                                   model_species_columns,
                                   {
                                       {{"SUBSPEC", "ZEBRA"},
                                        {"GENDER", "m"},
                                        {"VARIANT", "A"},
                                        {"SIZE1", "2"},
                                        {"SIZE2", "3"},
                                        {"SIZE3", "4"},
                                        {"VALUE", "1200"},
                                        {"MODEL", "Zebra"},
                                        {"VALUE1", "1.5"},
                                        {"VALUE2", "-2"},
                                        {"VALUE3", "0.25"},
                                        {"FLAG1", "Y"},
                                        {"MARINE", "y"},
                                        {"AMPHIBIOUS", "N"},
                                        {"PREVIEW", "350.5"}},
                                       {{"SUBSPEC", "ZEBRA"}, {"GENDER", "F"}, {"VARIANT", "B"}, {"MODEL", "zebra"}},
                                       {{"SUBSPEC", "DOLPHIN"},
                                        {"GENDER", "M"},
                                        {"VARIANT", "A"},
                                        {"MODEL", "dolphin"},
                                        {"MARINE", "Y"}},
                                       {{"SUBSPEC", "LION"}, {"GENDER", "M"}, {"VARIANT", "A"}, {"MODEL", "lion"}},
                                       {{"SUBSPEC", "NOSUCH"}, {"GENDER", "M"}, {"VARIANT", "A"}, {"MODEL", "nomodel"}},
                                   })}});
        // Skins are matched to rows by the start of the file name. The upper-case .BMP further
        // down counts as a bitmap too.
        dir.write("USERDATA/ANIMAL/zebraStripes.bmp", "x");
        dir.write("USERDATA/ANIMAL/Zebra-other.bmp", "x");
        dir.write("USERDATA/ANIMAL/dolphinBlue.BMP", "x");
        // 5 + 28 = 33 characters without the extension, one more than the limit of 32.
        dir.write("USERDATA/ANIMAL/zebra" + std::string(28, 'x') + ".bmp", "x");
        dir.write("USERDATA/ANIMAL/lionPale.tga", "x");
        test::with_std_set([] { model_species_res.init(); });
    }
    // All three tables are globals shared with the other tests of the program, so each is emptied,
    // beginning with the one that holds indices into the other two.
    void TearDown() override {
        model_species_res.deinit();
        model_res.deinit();
        species_res.deinit();
    }
    test::TempGameDir dir;
};

TEST_F(SpeciesModels, ReadsTheRows) {
    // The row with the unknown subspecies is kept, so row numbers stay the same as in the table.
    ASSERT_EQ(model_species_res.count(), 5);
    const SpeciesModelInfo* z = model_species_res.get(1);
    EXPECT_EQ(z->subspecies, 1);
    EXPECT_EQ(z->species, 11);
    // The letter is stored as written; upper-casing happens during the look-up.
    EXPECT_EQ(z->gender, 'm');
    EXPECT_EQ(z->variant, 'A');
    EXPECT_EQ(z->sizes[0], 2);
    EXPECT_EQ(z->sizes[1], 3);
    EXPECT_EQ(z->sizes[2], 4);
    EXPECT_EQ(z->value, 1200.0f);
    EXPECT_FLOAT_EQ(z->values[0], 1.5f);
    EXPECT_FLOAT_EQ(z->values[1], -2.0f);
    EXPECT_FLOAT_EQ(z->values[2], 0.25f);
    EXPECT_EQ(z->first_flag, 1);
    EXPECT_EQ(z->marine, 0); // exactly 'Y'
    EXPECT_EQ(z->amphibious, 0);
    EXPECT_FLOAT_EQ(z->preview_distance, 350.5f);
    // "Zebra" resolves to the record named "zebra", while model_name keeps the table's spelling.
    EXPECT_EQ(z->model, model_res.find_model("zebra", 1));
    EXPECT_STREQ(z->model_name, "Zebra");
    EXPECT_EQ(model_species_res.get(3)->marine, 1);
    // Names that can't be resolved leave index 0, which stands for none.
    EXPECT_EQ(model_species_res.get(5)->subspecies, 0);
    EXPECT_EQ(model_species_res.get(5)->model, 0);
}

TEST_F(SpeciesModels, LookUps) {
    EXPECT_EQ(model_species_res.find_model(1, 'M', 'A'), 1); // the stored letter is upper-cased
    EXPECT_EQ(model_species_res.find_model(1, 'm', 'A'), 0); // the argument is not
    EXPECT_EQ(model_species_res.find_model(1, 'F', 'B'), 2);
    EXPECT_EQ(model_species_res.find_model(1, 'F', 'b'), 0);
    // Rows 1 and 2 both match the name in any case, so the gender decides. Unlike in find_model, a
    // lower-case gender argument works here.
    EXPECT_EQ(model_species_res.find_by_model_name("ZEBRA", 'm'), 1);
    EXPECT_EQ(model_species_res.find_by_model_name("zebra", 'f'), 2);
    // An unmatched gender gives 0 and does not fall back to a row of the other gender.
    EXPECT_EQ(model_species_res.find_by_model_name("zebra", 'X'), 0);
}

TEST_F(SpeciesModels, PlayerSkinsGoToEveryModelTheyStartWith) {
    // Prefixes compare in their case; names over 32 characters and other extensions are left out.
    const std::vector<std::string> zebra_a(model_species_res.get(1)->skins);
    // "Zebra-other" starts with row 1's "Zebra" but not with row 2's "zebra", and the reverse
    // holds for "zebraStripes".
    EXPECT_EQ(zebra_a, std::vector<std::string>{"Zebra-other"});
    EXPECT_EQ(model_species_res.get(2)->skins, std::vector<std::string>{"zebraStripes"});
    EXPECT_EQ(model_species_res.get(3)->skins, std::vector<std::string>{"dolphinBlue"});
    // The lion's one file is a .tga.
    EXPECT_TRUE(model_species_res.get(4)->skins.empty());
}

TEST_F(SpeciesModels, MaterialsSetForAnimalDrawingOnEveryCall) {
    // Gives records 1 (dolphin) and 2 (lion) a mesh built in memory, so get_model() has a handle
    // to work on and no model file is needed.
    for (int k : {1, 2}) {
        auto* mesh = new plane(VERTEX_STANDARD, 1);
        mesh->add_materials(2);
        // Stale bits in one material: the final values show that the flags are overwritten, not
        // merged. Merging 0xF12 with 0x101 would give 0xF13.
        mesh->materials[0].raster_flags = 0xF12;
        // A second detail level in slot 2, with slot 1 left unset; hence the check below looks at
        // levels 0 and 2.
        mesh->set_lod(2, nullptr)->add_materials(1);
        model_res.get(k)->engine_model = new ModelHandle;
        model_res.get(k)->engine_model->create_from_mesh(mesh, nullptr);
    }
    // Record 4 is the lion, subspecies 7; record 3 the dolphin.
    ModelHandle* lion = model_species_res.get(4)->get_model();
    ModelHandle* dolphin = model_species_res.get(3)->get_model();
    ASSERT_TRUE(lion && dolphin);
    for (int lod : {0, 2}) {
        for (const Material& m : lion->lod_mesh(lod)->materials) EXPECT_EQ(m.raster_flags, 0x101u);
        for (const Material& m : dolphin->lod_mesh(lod)->materials) EXPECT_EQ(m.raster_flags, 1u);
    }
    // Spoils a material after the first call. The next get_model() must restore 0x101, which a
    // set-up done once per model would not do.
    lion->lod_mesh(0)->materials[1].raster_flags = 0xE00;
    model_species_res.get(4)->get_model();
    EXPECT_EQ(lion->lod_mesh(0)->materials[1].raster_flags, 0x101u);
    // Row 5 has model index 0, so there is no handle to return.
    EXPECT_EQ(model_species_res.get(5)->get_model(), nullptr);
}

// Loads a small MHUMAN table together with the player's texture files. The rows' genders and
// kinds, M/A, F/A, M/B, F/B and M/A, are what the pick tests below rely on.
class HumanModels : public ::testing::Test {
protected:
    void SetUp() override {
        // Only the names are filled in, as the HUMAN column is resolved by name: VISITOR becomes
        // type 1 and KEEPER type 2.
        human_res.types.reset(2);
        std::strcpy(human_res.types.get(1)->name, "VISITOR");
        std::strcpy(human_res.types.get(2)->name, "KEEPER");
        // "manual" of row 5 is left out, so that row has no model record, yet it still counts as a
        // row and can be picked.
        name_models({"keeper", "man", "woman"});
        test::write_std_set(
            dir,
            {{"MHUMAN",
              test::table_image(
                  model_human_columns,
                  {
                      {{"HUMAN", "VISITOR"},
                       {"GENDER", "M"},
                       {"MODEL", "man"},
                       {"KIND", "A"},
                       {"FLAG", "y"},
                       {"HEAD", "manhead"},
                       {"BODY1", "manbody1"},
                       {"BODY3", "manbody3"},
                       {"MINSCALE", "0.9"},
                       {"MAXSCALE", "1.1"},
                       {"VALUE1", "3"},
                       {"VALUE2", "-4"},
                       {"MODEL2", "woman"},
                       {"HEAD2", "w2head"},
                       {"BODY2_2", "w2body"}}, // 1
                      {{"HUMAN", "VISITOR"},
                       {"GENDER", "F"},
                       {"MODEL", "woman"},
                       {"KIND", "A"},
                       {"BODY1", "womanbody"}},                                                                   // 2
                      {{"HUMAN", "KEEPER"}, {"GENDER", "M"}, {"MODEL", "keeper"}, {"KIND", "B"}, {"HEAD", "kh"}}, // 3
                      {{"HUMAN", "VISITOR"}, {"GENDER", "F"}, {"MODEL", "woman"}, {"KIND", "B"}, {"HEAD", "wh"}}, // 4
                      {{"HUMAN", "VISITOR"}, {"GENDER", "M"}, {"MODEL", "manual"}, {"KIND", "A"}},                // 5
                  })}});
        // A file name is the model's name, then -HEAD- or -BODY-, then free text. The visitor's
        // textures and the staff's lie in separate folders.
        dir.write("USERDATA/VISITOR/woman-HEAD-sunhat.bmp", "x"); // record 4 (the last woman) has heads
        dir.write("USERDATA/VISITOR/woman-BODY-dress.bmp", "x");  // record 4 has no bodies: ignored
        dir.write("USERDATA/VISITOR/man-HEAD-cap.bmp", "x");      // record 1 has heads
        dir.write("USERDATA/VISITOR/man-BODY-shirt.bmp", "x");
        dir.write("USERDATA/VISITOR/man-hat.bmp", "x");       // neither: ignored
        dir.write("USERDATA/VISITOR/manual-HEAD-x.bmp", "x"); // record 5 has no heads
        dir.write("USERDATA/STAFF/keeper-HEAD-beard.bmp", "x");
        dir.write("USERDATA/STAFF/sub/keeper-HEAD-deep.bmp", "x"); // no sub-folders
        test::with_std_set([] { model_human_res.init(); });
    }
    void TearDown() override {
        model_human_res.deinit();
        model_res.deinit();
        human_res.deinit();
    }
    test::TempGameDir dir;
};

TEST_F(HumanModels, ReadsTheRowsAndThePlayersTextures) {
    ASSERT_EQ(model_human_res.count(), 5);
    const HumanModelInfo* m = model_human_res.get(1);
    EXPECT_EQ(m->human_type, 1);
    EXPECT_EQ(m->gender, 'M');
    EXPECT_EQ(m->model, model_res.find_model("man", 1));
    EXPECT_EQ(m->kind, 'A');
    EXPECT_EQ(m->flag, 1);
    EXPECT_FLOAT_EQ(m->min_scale, 0.9f);
    EXPECT_FLOAT_EQ(m->max_scale, 1.1f);
    EXPECT_EQ(m->value1, 3);
    EXPECT_EQ(m->value2, -4);
    EXPECT_EQ(m->model2, model_res.find_model("woman", 1));
    EXPECT_STREQ(m->model2_name, "woman");
    // Empty texture fields are skipped; the player's textures follow the table's.
    EXPECT_EQ(m->heads, (std::vector<std::string>{"manhead", "man-HEAD-cap"}));
    // BODY2 is blank in the table, so the list closes up and manbody3 comes second.
    EXPECT_EQ(m->bodies, (std::vector<std::string>{"manbody1", "manbody3", "man-BODY-shirt"}));
    // The second model has lists of its own. The sunhat isn't added here although model2 is
    // "woman", because the player's textures go to the row's first model.
    EXPECT_EQ(m->heads2, std::vector<std::string>{"w2head"});
    EXPECT_EQ(m->bodies2, std::vector<std::string>{"w2body"});
    EXPECT_EQ(model_human_res.get(2)->heads.size(), 0u);
    // Row 2 uses "woman" and has bodies, yet doesn't get woman-BODY-dress: the file is offered to
    // row 4, the last with that model, and dropped there.
    EXPECT_EQ(model_human_res.get(2)->bodies, std::vector<std::string>{"womanbody"});
    EXPECT_EQ(model_human_res.get(4)->heads, (std::vector<std::string>{"wh", "woman-HEAD-sunhat"}));
    EXPECT_TRUE(model_human_res.get(4)->bodies.empty());
    EXPECT_EQ(model_human_res.get(3)->heads, (std::vector<std::string>{"kh", "keeper-HEAD-beard"}));
    // "manual" starts with "man" as well, but man-HEAD-cap isn't given to it, nor manual-HEAD-x to
    // row 1.
    EXPECT_TRUE(model_human_res.get(5)->heads.empty());

    // Rows 2 and 4 share this model; the first one is returned.
    EXPECT_EQ(model_human_res.find_by_model_name("WOMAN"), 2);
    EXPECT_EQ(model_human_res.find_by_model_name("nobody"), 0);
}

// One call of pick_model and the row it should return. A human type, gender or kind of 0 accepts
// any value.
struct PickCase {
    // Becomes part of the test's name, so it must be unique and consist of letters and digits.
    const char* name;
    int human_type;
    char gender, kind;
    // The first row looked at; 0 means the first row when stepping forward and the last when
    // stepping back.
    int start;
    int8_t step;
    int expected; // 0: none
};

// HumanModels is already a gtest Test, so the parameter is added through WithParamInterface;
// TestWithParam would bring in a second Test base. The tables are loaded anew for every case.
class PickModel : public HumanModels, public ::testing::WithParamInterface<PickCase> {};

TEST_P(PickModel, WalksFromTheStart) {
    const PickCase& c = GetParam();
    HumanModelInfo* m = model_human_res.pick_model(c.human_type, c.gender, c.kind, false, c.start, c.step);
    EXPECT_EQ(m ? m->index : 0, c.expected);
}

// BackwardWrapsAround visits 1, 5, 4, 3 and 2; row 4 has the right gender but kind B. StepOfTwo
// visits 1, 3, 5 and then 7, which wraps to 7 - 5 = 2; a wrap back to 1 would never reach a woman.
// NothingQualifies also shows that the walk ends.
INSTANTIATE_TEST_SUITE_P(ModelHumanRes, PickModel,
                         ::testing::Values(PickCase{"AnyFromOne", 0, 0, 0, 1, 1, 1},
                                           PickCase{"StartZeroStepBackStartsAtTheLast", 0, 0, 0, 0, -1, 5},
                                           PickCase{"StartZeroStepForwardStartsAtTheFirst", 0, 'F', 0, 0, 1, 2},
                                           PickCase{"BackwardWrapsAround", 1, 'F', 'A', 1, -1, 2},
                                           PickCase{"ForwardWrapsAround", 0, 'F', 0, 5, 1, 2},
                                           PickCase{"StepOfTwo", 0, 'F', 0, 1, 2, 2},
                                           PickCase{"TypeGenderAndKind", 1, 'F', 'B', 1, 1, 4},
                                           PickCase{"NothingQualifies", 2, 'F', 0, 1, 1, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(HumanModels, RandomPickDrawsAmongTheQualifyingOnes) {
    std::set<int> drawn;
    // The fixed seed makes the 200 draws repeatable, so the test can't fail by chance.
    misc.set_seed(77);
    for (int i = 0; i < 200; ++i) drawn.insert(model_human_res.pick_model(1, 'F', 0, true, 0, -1)->index);
    EXPECT_EQ(drawn, (std::set<int>{2, 4}));
    misc.set_seed(77);
    int first = model_human_res.pick_model(1, 'F', 0, true, 0, -1)->index;
    misc.set_seed(77);
    EXPECT_EQ(model_human_res.pick_model(1, 'F', 0, true, 0, -1)->index, first); // seeded: the same draw
    // A random pick with no qualifying row gives null as well, so callers have to check for it.
    EXPECT_EQ(model_human_res.pick_model(2, 'F', 0, true, 0, -1), nullptr);
}

} // namespace
