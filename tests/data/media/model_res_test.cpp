// The model catalogue: files listed under MODEL\, sorted, with the settings of MODEL.RES and the engine
// model made on first use.
#include "data/data_install.h"
#include "data/living/animation_res.h"
#include "data/media/model_res.h"
#include "render3d/mesh/model_handle.h"
#include "render3d/mesh/morph.h"

#include "tests/support/data/data_fixtures.h"
#include "tests/support/platform/test_env.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Builds a small MODEL folder of one-byte files and checks the list model_res makes of it, the
// settings it reads and the engine models it hands out. A test first writes MODEL.RES with
// write_settings() and then calls model_res.init(), which reads both the folder and the settings.
// The animation group is read in SetUp, before any init(), because a section may name it. The
// derived fixtures run the same steps once for each row of their case tables.
class ModelCatalogue : public ::testing::Test {
protected:
    void SetUp() override {
        dir.write("MODEL/ANIMAL/zebra.AM1", "x");
        dir.write("MODEL/ANIMAL/Dolphin.AM1", "x");
        dir.write("MODEL/ITEM/bench.SMO", "x");
        dir.write("MODEL/ITEM/Fence_Door.AM1", "x");
        dir.write("MODEL/SHADOW/zebra.SMO", "x"); // the same name as an animated model, in another folder
        dir.write("MODEL/SHADOW/zebra_detail.AM1", "x");
        // A name of 40 letters, longer than a record keeps; the listing test expects its first 32.
        dir.write("MODEL/" + std::string(40, 'L') + ".SMO", "x");
        // Neither .AM1 nor .SMO, so it must not be listed: the folder gives seven models, four
        // animated and three static.
        dir.write("MODEL/ITEM/notes.txt", "x");
        // The group takes number 1 and its file zebra_idle is animation entry 1, which is why a
        // newly added file is expected as entry 2.
        animation_res.read_groups({{"AGZebra", test::crlf("CODE IDLE\nAM2_NAME zebra_idle\n")}});
        install_data(); // the engine's models find their entries in the catalogue
    }
    void TearDown() override {
        uninstall_data();
        model_res.deinit();
        animation_res.deinit();
    }
    // Must run before model_res.init(). The sections are written with plain line feeds in the
    // tests and converted to CRLF here.
    void write_settings(const std::vector<tools::PackEntryData>& sections) {
        std::vector<tools::PackEntryData> crlf_sections;
        for (const auto& s : sections) crlf_sections.push_back({s.name, test::crlf(s.bytes)});
        dir.write("RESOURCE/MODEL.RES", test::pack_image(crlf_sections, tools::PackKind::long_names));
    }
    // Kind 1 asks for an animated model and kind 0 for a static one; the name is matched in any
    // case.
    ModelInfo* model(const char* name, int kind) { return model_res.get(model_res.find_model(name, kind)); }

    test::TempGameDir dir;
};

TEST_F(ModelCatalogue, ListsAnimatedThenStaticSortedByName) {
    write_settings({});
    model_res.init();
    ASSERT_EQ(model_res.count, 7);
    EXPECT_EQ(model_res.animated_count, 4);
    EXPECT_EQ(model_res.static_count, 3);
    std::vector<std::string> names;
    for (int i = 1; i <= model_res.count; ++i) {
        EXPECT_EQ(model_res.get(i)->index, i);
        names.push_back(model_res.get(i)->name);
    }
    const std::string cut(32, 'L');
    // Each kind is sorted by itself, without regard to case: by plain byte order the capital L
    // name would come before "bench".
    EXPECT_EQ(names,
              (std::vector<std::string>{"Dolphin", "Fence_Door", "zebra", "zebra_detail", "bench", cut, "zebra"}));

    // One name, two kinds in two folders: two records.
    ModelInfo* animated = model("ZEBRA", 1);
    ModelInfo* shadow = model("zebra", 0);
    ASSERT_TRUE(animated && shadow);
    EXPECT_NE(animated, shadow);
    EXPECT_EQ(animated->kind, 1);
    EXPECT_EQ(animated->folder, "MODEL\\ANIMAL\\");
    EXPECT_EQ(shadow->kind, 0);
    EXPECT_EQ(shadow->folder, "MODEL\\SHADOW\\");
    // bench exists only as a static model, so asking for an animated one finds nothing.
    EXPECT_EQ(model_res.find_model("bench", 1), 0);

    // Any other kind checks that one record only; outside the table it is 0.
    EXPECT_EQ(model_res.find_model("bench", 5), 5);
    // Record 4 is zebra_detail, the last animated model, while bench is record 5.
    EXPECT_EQ(model_res.find_model("bench", 4), 0);
    EXPECT_EQ(model_res.find_model("bench", 8), 0);
    EXPECT_EQ(model_res.find_model("bench", -2), 0);
    EXPECT_EQ(model_res.find_model("bench", 32767), 0);
}

struct SettingsCase {
    const char* name;
    // Lines take effect from top to bottom, so a later one can undo an earlier one: SEASON_EFFECT
    // Y followed by "yes" ends with the flag clear. Reading stops at the 1A byte, so in the last
    // case SCALE 2 stands and SCALE 6 is not seen.
    const char* section; // the zebra's
    void (*check)(const ModelInfo& zebra);
};

class ModelSettings : public ModelCatalogue, public ::testing::WithParamInterface<SettingsCase> {};

TEST_P(ModelSettings, ReadsTheKey) {
    // The second section names a model that is not in the folder; init() has to pass over it
    // without failing.
    write_settings({{"zebra", GetParam().section}, {"no_such_model", "SCALE 3\n"}});
    model_res.init();
    GetParam().check(*model("zebra", 0));
}

// The zebra's section applies to the static zebra (static models are looked for first).
INSTANTIATE_TEST_SUITE_P(
    ModelRes, ModelSettings,
    ::testing::Values(
        SettingsCase{"Defaults", "// nothing\n",
                     [](const ModelInfo& m) {
                         // A section holding nothing but a comment leaves the defaults in place.
                         EXPECT_EQ(m.scale, 1.0f);
                         EXPECT_EQ(m.hardware_skinning, 1);
                         EXPECT_EQ(m.anim_group, 0);
                         EXPECT_EQ(m.morph_count(), 0);
                         EXPECT_EQ(m.flags, 0);
                     }},
        SettingsCase{"AnimationGroup", "ANIM_GROUP agzebra\n", [](const ModelInfo& m) { EXPECT_EQ(m.anim_group, 1); }},
        SettingsCase{"AnimationFileAddedToTheCatalogue", "AM2 zebra_graze\n",
                     [](const ModelInfo& m) {
                         // zebra_graze was not known before, so reading the line appends it after
                         // zebra_idle and stores the new number.
                         EXPECT_EQ(m.anim_file, 2);
                         EXPECT_EQ(animation_res.find_entry("zebra_graze"), 2);
                     }},
        SettingsCase{"AnimationFileOutsideItsFolder", "AM2 ..\\zebra_graze\n",
                     [](const ModelInfo& m) { EXPECT_EQ(m.anim_file, 0); }},
        SettingsCase{"ShadowsByExtension", "SIMPLE_SHADOW zebra.SMO\nDETAIL_SHADOW zebra_detail.am1\n",
                     [](const ModelInfo& m) {
                         // The extension chooses the kind to search, in any case: .SMO a static
                         // model, .am1 an animated one.
                         EXPECT_EQ(m.simple_shadow, model_res.find_model("zebra", 0));
                         EXPECT_EQ(m.detail_shadow, model_res.find_model("zebra_detail", 1));
                     }},
        SettingsCase{"ShadowOfTheOtherKindNotListed", "SIMPLE_SHADOW zebra_detail.SMO\nDETAIL_SHADOW bench.TGA\n",
                     [](const ModelInfo& m) {
                         // zebra_detail exists only as an animated model, so .SMO does not find
                         // it; bench exists, but .TGA is no model extension.
                         EXPECT_EQ(m.simple_shadow, 0);
                         EXPECT_EQ(m.detail_shadow, 0);
                     }},
        SettingsCase{"NoShadowClearsBoth",
                     "DETAIL_SHADOW zebra_detail.AM1\nSIMPLE_SHADOW zebra.SMO\nSIMPLE_SHADOW NO SHADOW\n",
                     [](const ModelInfo& m) {
                         // NO SHADOW under SIMPLE_SHADOW also drops the detail shadow that was set
                         // two lines earlier.
                         EXPECT_EQ(m.simple_shadow, 0);
                         EXPECT_EQ(m.detail_shadow, 0);
                     }},
        SettingsCase{"Morphs",
                     "MORPH_FILE early\nMORPH_NAME Blink eyes\nMORPH_FILE zebra_blink\nMORPH_ANIM zebra_blink_a\n"
                     "MORPH_NAME 0123456789012345678901234567890123456\nMORPH_FILE ..\\outside\n",
                     [](const ModelInfo& m) {
                         ASSERT_EQ(m.morph_count(), 2); // the file before any name had no morph to set
                         EXPECT_STREQ(m.morphs[0].name, "Blink eyes");
                         EXPECT_STREQ(m.morphs[0].file, "zebra_blink");
                         EXPECT_STREQ(m.morphs[0].anim_file, "zebra_blink_a");
                         // The name given has 37 characters and is cut to 32.
                         EXPECT_STREQ(m.morphs[1].name, "01234567890123456789012345678901");
                         // A file name that leads out of its folder is refused, and the morph
                         // stays listed without a file.
                         EXPECT_STREQ(m.morphs[1].file, "");
                     }},
        SettingsCase{"SeasonEffect", "SEASON_EFFECT y\n", [](const ModelInfo& m) { EXPECT_EQ(m.flags, 1); }},
        SettingsCase{"SeasonEffectCleared", "SEASON_EFFECT Y\nSEASON_EFFECT yes\n",
                     [](const ModelInfo& m) { EXPECT_EQ(m.flags, 0); }},
        SettingsCase{"Scale", "SCALE 2.5\n", [](const ModelInfo& m) { EXPECT_FLOAT_EQ(m.scale, 2.5f); }},
        SettingsCase{"SkinningForbidden", "ALLOW_HARDWARE_SKINNING 0\n",
                     [](const ModelInfo& m) { EXPECT_EQ(m.hardware_skinning, 0); }},
        SettingsCase{"SkinningAllowed", "ALLOW_HARDWARE_SKINNING 0\nALLOW_HARDWARE_SKINNING 7\n",
                     [](const ModelInfo& m) { EXPECT_EQ(m.hardware_skinning, 1); }},
        SettingsCase{"CommentsAndTheEndMark", "# SCALE 4\n// SCALE 5\nSCALE 2\n\x1A\nSCALE 6\n",
                     [](const ModelInfo& m) { EXPECT_EQ(m.scale, 2.0f); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ModelCatalogue, UnknownAnimationGroupIsFatal) {
    write_settings({{"Dolphin", "ANIM_GROUP AGNoSuch\n"}});
    // init() runs and exits in a child process, so in the test's own process model_res is still
    // unloaded when TearDown runs.
    EXPECT_EXIT(model_res.init(), ::testing::ExitedWithCode(254),
                "No such animation group:\n\nAnimation group name: AGNoSuch");
}

struct ScaleCase {
    const char* name;
    const char* scale;
    // The scale expected on the engine model: 0 and 1 both leave it at 1, and 2 gives 2.
    float applied;
};

class ModelScale : public ModelCatalogue, public ::testing::WithParamInterface<ScaleCase> {};

TEST_P(ModelScale, ScalesTheGeometryOnlyForOtherValues) {
    write_settings({{"bench", std::string("SCALE ") + GetParam().scale + "\n"}});
    model_res.init();
    ModelHandle* h = model("bench", 0)->get_model();
    // A handle is returned although bench.SMO holds a single byte, so this test needs no real
    // geometry.
    ASSERT_NE(h, nullptr);
    EXPECT_FLOAT_EQ(h->geometry_scale, GetParam().applied);
    EXPECT_EQ(model("bench", 0)->get_model(), h); // made once
    // The second call must not scale again, or a factor of 2 would grow to 4.
    EXPECT_FLOAT_EQ(h->geometry_scale, GetParam().applied);
}

INSTANTIATE_TEST_SUITE_P(ModelRes, ModelScale,
                         ::testing::Values(ScaleCase{"Zero", "0", 1.0f}, ScaleCase{"One", "1.0", 1.0f},
                                           ScaleCase{"Two", "2", 2.0f}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
