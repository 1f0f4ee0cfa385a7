// Decor types and grass sets from their scripts: kinds, model look-ups, grass keys, the warning and the
// player's grass textures.
#include "data/media/model_res.h"
#include "data/park/decor_res.h"
#include "data/park/dynamic_grass_res.h"
#include "tests/support/data/data_fixtures.h"
#include "tests/support/platform/test_env.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// Models: animated "SHOREWAVE", static "GRASS_TUFT", "ROCK1".
class DecorScripts : public ::testing::Test {
protected:
    void SetUp() override {
        model_res.init_records(3);
        set(0, "SHOREWAVE", 1);
        set(1, "GRASS_TUFT", 0);
        set(2, "ROCK1", 0);
        // The counts have to agree with the kinds set above, one animated record followed by two
        // static ones, since models are looked up within their group.
        model_res.animated_count = 1;
        model_res.static_count = 2;
    }
    void TearDown() override {
        decor_res.deinit();
        dynamic_grass_res.deinit();
        model_res.deinit();
    }
    // Fills one record by hand. Its index counts from 1, so ROCK1 in place 2 has number 3, and
    // that is the number the decor and grass records are expected to hold.
    static void set(int i, const char* name, uint8_t kind) {
        ModelInfo& m = model_res.records[i];
        m.index = int16_t(i + 1);
        std::strcpy(m.name, name);
        m.kind = kind;
    }
    // Loads a single script under the given entry name and returns its record. The reference
    // points into the global catalogue, so it must not be used after another load or after
    // TearDown.
    const DecorInfo& decor(const char* name, const std::string& text) {
        decor_res.load({{name, test::crlf(text)}});
        return decor_res.records.at(0);
    }
    // The same for a grass set. The entry name is fixed as MEADOW, which the warning test looks
    // for in the dialog's text.
    const GrassSet& grass(const std::string& text) {
        dynamic_grass_res.load({{"MEADOW", test::crlf(text)}});
        return dynamic_grass_res.sets.at(0);
    }
};

struct KindCase {
    const char* word;
    uint16_t kind;
};

class DecorKinds : public DecorScripts, public ::testing::WithParamInterface<KindCase> {};

// The words are matched with case: "Road" is 4 while "road" is 0, the same as a word that is not
// known.
TEST_P(DecorKinds, TypeWordGivesKind) {
    EXPECT_EQ(decor("D", std::string("VERSION 2\nTYPE ") + GetParam().word + "\n").kind, GetParam().kind);
}

INSTANTIATE_TEST_SUITE_P(Words, DecorKinds,
                         ::testing::Values(KindCase{"WaterWave", 1}, KindCase{"PE", 2}, KindCase{"OutsideWall", 3},
                                           KindCase{"Road", 4}, KindCase{"Building", 5}, KindCase{"Sky", 6},
                                           KindCase{"road", 0}, KindCase{"Rock", 0}));

struct ModelCase {
    const char* name;
    const char* entry;
    const char* model_type;
    uint16_t model;
};

class DecorModels : public DecorScripts, public ::testing::WithParamInterface<ModelCase> {};

// The script names no model. The record's own name is looked up, and MODELTYPE picks the group to
// search: AMO the animated models, SMO the static ones. A name that exists only in the other group
// gives 0, as does any other word.
TEST_P(DecorModels, ModelOfTheRecordsNameInItsGroup) {
    EXPECT_EQ(decor(GetParam().entry, std::string("MODELTYPE ") + GetParam().model_type + "\n").model,
              GetParam().model);
}

INSTANTIATE_TEST_SUITE_P(Groups, DecorModels,
                         ::testing::Values(ModelCase{"Animated", "SHOREWAVE", "AMO", 1},
                                           ModelCase{"Static", "ROCK1", "SMO", 3},
                                           ModelCase{"AnimatedNotStatic", "ROCK1", "AMO", 0},
                                           ModelCase{"StaticNotAnimated", "SHOREWAVE", "SMO", 0},
                                           ModelCase{"OtherWord", "ROCK1", "MDL", 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DecorScripts, CommentsAreSkippedAndLookUpsAreExact) {
    // The second entry shows two things: an empty script still makes a record, and the extension
    // is cut from the name, so ROCK1.TXT is found as ROCK1.
    decor_res.load({{"ROAD1", test::crlf("// TYPE Sky\n#TYPE Sky\nTYPE Road\n")}, {"ROCK1.TXT", ""}});
    EXPECT_EQ(decor_res.records[0].kind, 4);
    EXPECT_EQ(decor_res.find_decor("ROCK1"), 2);
    EXPECT_EQ(decor_res.find_decor("rock1"), 0);
    EXPECT_EQ(decor_res.get(3), nullptr);
    EXPECT_EQ(decor_res.get_model(decor_res.records[0]), nullptr); // no model: none
}

TEST_F(DecorScripts, GrassModelsTakeTheirKeys) {
    // A quantity belongs to the Model line before it. The first Min_Quantity 5 has no model yet
    // and leaves no trace in the models. MISSING is not a known model, but still takes a place in
    // the list with model 0 and receives its keys.
    const GrassSet& s = grass("ActorCount 8\nMin_Quantity 5\nModel GRASS_TUFT\nMin_Quantity 4\nMax_Quantity 12\n"
                              "Direction -1\n~\nModel MISSING\nMax_Quantity 300\nDirection 90\n");
    EXPECT_EQ(s.actor_count, 8);
    ASSERT_EQ(s.models.size(), 2u);
    EXPECT_EQ(s.models[0].model, 2);
    EXPECT_EQ(s.models[0].min_quantity, 4);
    EXPECT_EQ(s.models[0].max_quantity, 12);
    EXPECT_EQ(s.models[0].direction, -1);
    EXPECT_EQ(s.models[1].model, 0);
    // The quantity is kept in a signed byte: 300 is 256 + 44, so 44 remains.
    EXPECT_EQ(s.models[1].max_quantity, int8_t(44)); // 8 bits of 300
    EXPECT_EQ(s.models[1].direction, 90);
}

TEST_F(DecorScripts, OnlyABareCommentTokenSkipsAGrassLine) {
    // With a space after the slashes the whole line is dropped, as is the one with the bare "#".
    // In "//note" the slashes are part of a longer token, so only that token is passed over and
    // the Max_Quantity 7 behind it counts.
    const GrassSet& s = grass("Model GRASS_TUFT\n// Max_Quantity 9\n//note Max_Quantity 7\n# Min_Quantity 3\n");
    ASSERT_EQ(s.models.size(), 1u);
    EXPECT_EQ(s.models[0].max_quantity, 7); // "//note" is read as a key and ignored
    EXPECT_EQ(s.models[0].min_quantity, 0);
}

TEST_F(DecorScripts, ManyGrassModelsWarnOnceAndLoad) {
    // Has to exist before the load, as the warning is raised while the script is read.
    test::ScriptedDialogs dialogs;
    // Neither quantity is above the limit alone. Their sum of 40 is, so the warning is about the
    // set as a whole and comes once, and both models are kept.
    const GrassSet& s = grass("Model GRASS_TUFT\nMax_Quantity 20\nModel ROCK1\nMax_Quantity 20\n");
    EXPECT_EQ(s.models.size(), 2u);
    ASSERT_EQ(dialogs.shown_count(), 1u);
    EXPECT_NE(dialogs.text(0).find("Script name: MEADOW\n"), std::string::npos);
    EXPECT_NE(dialogs.text(0).find("under 36"), std::string::npos);
}

TEST_F(DecorScripts, ThirtySixGrassModelsDoNotWarn) {
    test::ScriptedDialogs dialogs;
    // Exactly 36 is still accepted, although the warning's text says "under 36"; the warning
    // starts above it.
    grass("Model GRASS_TUFT\nMax_Quantity 36\n");
    EXPECT_EQ(dialogs.shown_count(), 0u);
}

TEST_F(DecorScripts, WarningShowsAnEntryNameWithPercentSigns) {
    test::ScriptedDialogs dialogs;
    // The entry name comes from the pack and must reach the dialog as plain text. Used as part of
    // a format string, its percent signs would fetch arguments that were not passed.
    dynamic_grass_res.load({{"%s%n", test::crlf("Model GRASS_TUFT\nMax_Quantity 40\n")}});
    ASSERT_EQ(dialogs.shown_count(), 1u);
    EXPECT_NE(dialogs.text(0).find("Script name: %s%n\n"), std::string::npos);
}

struct UserTextureCase {
    const char* name;
    std::vector<std::string> files;
    const char* texture;
};

class UserTextures : public DecorScripts, public ::testing::WithParamInterface<UserTextureCase> {};

// ROCK1 is in the set but in none of the file lists, so its texture must stay empty whatever
// happens to the first model.
TEST_P(UserTextures, WholeModelNameAnyCase) {
    grass("Model GRASS_TUFT\nModel ROCK1\n");
    dynamic_grass_res.apply_user_textures(GetParam().files);
    EXPECT_STREQ(dynamic_grass_res.sets[0].models[0].texture, GetParam().texture);
    EXPECT_STREQ(dynamic_grass_res.sets[0].models[1].texture, "");
}

// The texture keeps the spelling of the file, not of the model. Part of a name or a longer one
// does not match, and of two files that differ in case the first in the list is used.
INSTANTIATE_TEST_SUITE_P(
    Files, UserTextures,
    ::testing::Values(UserTextureCase{"Exact", {"GRASS_TUFT"}, "GRASS_TUFT"},
                      UserTextureCase{"OtherCase", {"grass_tuft"}, "grass_tuft"},
                      UserTextureCase{"Prefix", {"GRASS"}, ""}, UserTextureCase{"Longer", {"GRASS_TUFT2"}, ""},
                      UserTextureCase{"FirstOfTwoWins", {"Grass_Tuft", "GRASS_TUFT"}, "Grass_Tuft"},
                      UserTextureCase{"Empty", {""}, ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DecorScripts, GrassSetsByExactName) {
    dynamic_grass_res.load({{"MEADOW", ""}, {"REEDS", ""}});
    EXPECT_EQ(dynamic_grass_res.count, 2);
    EXPECT_EQ(dynamic_grass_res.find_set("REEDS"), 2);
    EXPECT_EQ(dynamic_grass_res.find_set("reeds"), 0);
    // Look-ups after the release must find nothing, not a set left over from before.
    dynamic_grass_res.deinit();
    EXPECT_EQ(dynamic_grass_res.find_set("REEDS"), 0);
}

TEST_F(DecorScripts, UserFolderTexturesApplyAtInit) {
    test::TempGameDir dir;
    dir.write("RESOURCE/DYNGRASS.RES",
              test::pack_image({{"MEADOW", test::crlf("Model GRASS_TUFT\n")}}, tools::PackKind::long_names));
    dir.write("USERDATA/DYNGRASS/grass_tuft.tga", "x");
    // No model of this set is called ROCK1, so this file finds nothing to apply to.
    dir.write("USERDATA/DYNGRASS/ROCK1.bmp", "x");
    dynamic_grass_res.init();
    ASSERT_EQ(dynamic_grass_res.count, 1);
    // The file's extension is dropped before the comparison, and the rest is stored in the file's
    // own lower case.
    EXPECT_STREQ(dynamic_grass_res.sets[0].models[0].texture, "grass_tuft");
}

} // namespace
