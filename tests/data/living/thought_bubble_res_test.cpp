// Thought-bubble pictures: categories and their numbered icon textures from the table, the player's own
// textures, a set without the table, the timeline's sizes and the constants.
#include "data/game_play_res.h"
#include "data/living/thought_bubble_res.h"
#include "render3d/mesh/model_handle.h"
#include "tests/data/catalogue_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The catalogue under test is a global, so the fixture carries the order it needs: a set goes into
// a temporary game directory, init() reads it there, the test looks at the result, and TearDown
// empties the catalogue before the next test.
class BubblePictures : public ::testing::Test {
protected:
    void TearDown() override { thought_bubble_res.deinit(); }
    void load(const std::vector<test::TableRow>& rows) {
        // The set must be on disk before init() runs, because init() reads the table from it. The
        // 3 handed to init() is the icon count the tests below expect in a category.
        test::write_std_set(dir, {{"TBUBBLE", test::table_image(tbubble_columns, rows)}});
        test::with_std_set([] { thought_bubble_res.init(3); });
    }
    static test::TableRow row(const char* kind, const char* name, const char* texture, const char* short_name) {
        return {{"KIND", kind}, {"NAME", name}, {"TEXTURE", texture}, {"SHORTNAME", short_name}};
    }
    test::TempGameDir dir;
};

TEST_F(BubblePictures, RowsBecomeCategoriesWithThreeNumberedIcons) {
    // The last row has a kind letter that is none of A, V and I. It still becomes a category, and
    // its icons get the kind for everything else.
    load({row("A", "TB-A-HUNGRY-MEAT", "TbMeat", "Meat"), row("V", "TB-V-THIRSTY", "TbDrink", "Drink"),
          row("I", "TB-I-TIRED", "TbTired", "Tired"), row("x", "TB-X", "TbX", "X")});
    ASSERT_EQ(thought_bubble_res.category_count, 4);
    const BubbleCategory& meat = *thought_bubble_res.category(1);
    EXPECT_EQ(meat.index, 1);
    EXPECT_STREQ(meat.name, "TB-A-HUNGRY-MEAT");
    ASSERT_EQ(meat.icon_count, 3);
    for (int j = 1; j <= 3; ++j) {
        const BubbleIcon& icon = *meat.icon(j);
        EXPECT_EQ(icon.category, 1);
        EXPECT_EQ(icon.number, j);
        EXPECT_EQ(icon.kind, bubble_kind_animal);
        EXPECT_STREQ(icon.short_name, "Meat");
        // The table holds the common stem and the icon number is appended: TbMeat gives TbMeat1,
        // TbMeat2 and TbMeat3.
        EXPECT_EQ(std::string(icon.texture), "TbMeat" + std::to_string(j));
    }
    // Icons count from 1, so 0 and 4 lie just outside the three and must give null.
    EXPECT_EQ(meat.icon(0), nullptr);
    EXPECT_EQ(meat.icon(4), nullptr);
    EXPECT_EQ(thought_bubble_res.icon(2, 1)->kind, bubble_kind_visitor);
    EXPECT_EQ(thought_bubble_res.icon(3, 1)->kind, bubble_kind_third);
    EXPECT_EQ(thought_bubble_res.icon(4, 1)->kind, bubble_kind_other);
    EXPECT_EQ(thought_bubble_res.icon(5, 1), nullptr);

    // Names match in any case but as a whole: TB-V is the start of a name and finds nothing. As
    // categories count from 1, 0 is free to mean "not found".
    EXPECT_EQ(thought_bubble_res.find_category("tb-v-thirsty"), 2);
    EXPECT_EQ(thought_bubble_res.find_category("TB-V"), 0);
    thought_bubble_res.deinit();
    EXPECT_EQ(thought_bubble_res.find_category("TB-V-THIRSTY"), 0);
}

TEST_F(BubblePictures, ASetWithoutTheTableHasNoCategories) {
    test::write_std_set(dir, {});
    test::with_std_set([] { thought_bubble_res.init(3); });
    EXPECT_EQ(thought_bubble_res.category_count, 0);
    EXPECT_EQ(thought_bubble_res.category(1), nullptr);
    EXPECT_EQ(thought_bubble_res.find_category("TB-A-HUNGRY-MEAT"), 0);
}

struct UserFileCase {
    const char* label;
    std::vector<std::string> files;
    const char* first_icon; // the texture of icon 1 of the first category afterwards
    const char* second_icon;
};

class BubbleUserFiles : public BubblePictures, public ::testing::WithParamInterface<UserFileCase> {};

TEST_P(BubbleUserFiles, ReplaceTheFirstIconTheirNameBeginsWith) {
    // The files have to exist before load(), whose init() looks for them. Their content is no real
    // picture, so the expected results rest on file names alone.
    for (const std::string& f : GetParam().files) dir.write("USERDATA/TBUBBLE/" + f, "tga");
    load({row("A", "TB-A-ONE", "X", "One"), row("A", "TB-A-TWO", "Y", "Two")});
    EXPECT_STREQ(thought_bubble_res.icon(1, 1)->texture, GetParam().first_icon);
    EXPECT_STREQ(thought_bubble_res.icon(1, 2)->texture, GetParam().second_icon);
}

// A file counts when its name without .tga begins with the icon's texture name, in any case of
// letters; X.tga is shorter than X1 and matches nothing. X10 sorts before X1_mine because '0'
// precedes '_', so X1_mine is the last. X1 with 31 more letters has 33 characters, one over the
// limit, and is passed over.
INSTANTIATE_TEST_SUITE_P(
    Files, BubbleUserFiles,
    ::testing::Values(UserFileCase{"OwnVariant", {"X1_mine.tga"}, "X1_mine", "X2"},
                      UserFileCase{"SameNameOtherCase", {"x1.tga"}, "x1", "X2"},
                      UserFileCase{"LongerNumberStartsWithIt", {"X10.tga"}, "X10", "X2"},
                      // The last file in name order comes first and takes the icon.
                      UserFileCase{"LastInNameOrderWins", {"X10.tga", "X1_mine.tga"}, "X1_mine", "X2"},
                      UserFileCase{"SecondIcon", {"X2blue.TGA"}, "X1", "X2blue"},
                      UserFileCase{"NoIconPrefix", {"Z1.tga", "X.tga"}, "X1", "X2"},
                      UserFileCase{"NameOver32", {"X1" + std::string(31, 'a') + ".tga"}, "X1", "X2"},
                      UserFileCase{"OtherExtension", {"X1_mine.bmp"}, "X1", "X2"}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(BubblePictures, IconModelIsMadeOnceAtFullSize) {
    load({row("A", "TB-A-ONE", "X", "One")});
    // Set before the first billboard_model(), the call that makes the model, so that width and
    // height below can be compared with it.
    tbubble_constants.size = 20.0f;
    BubbleIcon& icon = *thought_bubble_res.icon(1, 1);
    ModelHandle* model = icon.billboard_model();
    ASSERT_NE(model, nullptr);
    // A second call must return the same handle; a new one would mean a model built per call.
    EXPECT_EQ(icon.billboard_model(), model);
    EXPECT_EQ(icon.billboard.mesh(), nullptr); // the quad is the model's
    EXPECT_EQ(icon.billboard.width, 20.0f);
    EXPECT_EQ(icon.billboard.height, 20.0f);
    EXPECT_EQ(icon.billboard.facing_mode, 2);
}

struct SizeCase {
    const char* label;
    uint32_t fade_in, stay, fade_out, at;
    float size;
};

class BubbleTimeline : public ::testing::TestWithParam<SizeCase> {};

TEST_P(BubbleTimeline, SizeAt) {
    // A local set of constants keeps the timeline apart from the global one that other tests
    // change.
    TBubbleConstants c;
    c.size = 20.0f;
    c.fade_in = GetParam().fade_in;
    c.stay = GetParam().stay;
    c.fade_out = GetParam().fade_out;
    EXPECT_NEAR(c.size_at(GetParam().at), GetParam().size, 1e-5f);
}

// Halfway through growing, 250 of 500, the size is 0.625, which equals 20 * 0.5^5, so growth is
// far from linear. Shrinking mirrors it: at 2750, 250 of 500 are left. Full size holds from 500 up
// to and including 2500, which is 500 + 2000. A fade of zero length must jump straight to its end
// value.
INSTANTIATE_TEST_SUITE_P(
    Times, BubbleTimeline,
    ::testing::Values(SizeCase{"Start", 500, 2000, 500, 0, 0.0f}, SizeCase{"Growing", 500, 2000, 500, 250, 0.625f},
                      SizeCase{"Grown", 500, 2000, 500, 500, 20.0f}, SizeCase{"Held", 500, 2000, 500, 1000, 20.0f},
                      SizeCase{"LastHeld", 500, 2000, 500, 2500, 20.0f},
                      SizeCase{"Shrinking", 500, 2000, 500, 2750, 0.625f}, SizeCase{"Over", 500, 2000, 500, 3000, 0.0f},
                      SizeCase{"NoFadeInIsFullAtOnce", 0, 2000, 500, 0, 20.0f},
                      SizeCase{"NoFadeOutEndsAtOnce", 500, 2000, 0, 2501, 0.0f}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(BubbleConstants, ReadFromTheirGroup) {
    test::TempGameDir dir;
    dir.write("RESOURCE/GAMEPLAY.RES",
              test::pack_image({{"TBUBBLE", test::crlf("{TBUBBLE}\n[BubbSize] 20.0\n[TimeFadI] 500\n[TimeStay] 2000\n"
                                                       "[TimeFadO] 500\n[TimeDisa] 10000\n")}}));
    // load_tbubble_constants() reads from this open resource, so it has to come between init() and
    // release(). The values are checked after the release and must not depend on it.
    game_play_res.init("RESOURCE\\GAMEPLAY.RES", 0);
    load_tbubble_constants();
    game_play_res.release();
    EXPECT_EQ(tbubble_constants.size, 20.0f);
    EXPECT_EQ(tbubble_constants.fade_in, 500u);
    EXPECT_EQ(tbubble_constants.stay, 2000u);
    EXPECT_EQ(tbubble_constants.fade_out, 500u);
    EXPECT_EQ(tbubble_constants.pause, 10000u);
    // The total covers one showing, 500 + 2000 + 500; the pause of 10000 is not part of it.
    EXPECT_EQ(tbubble_constants.total(), 3000u);
}

} // namespace
