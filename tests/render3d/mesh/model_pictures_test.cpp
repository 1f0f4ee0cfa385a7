// The model pictures of the interface: the list a content folder writes (its faults named by line), the
// three state cards made of a shot (the plain background becomes the card's ground, the model's pixels stay,
// each state its own border), and the adoption portraits drawn on software GL from the built game folder.
#include "render3d/mesh/bone_name_res.h"
#include "render3d/states/device_object.h"
#include "render3d/textures/texture_manager.h"
#include "tests/render3d/states/device_object_fixture.h"
#include "tests/support/platform/test_env.h"
#include "tools/image_writer.h"
#include "tools/model_sheet.h"
#include "tools/pack_writer.h"
#include "tools/texture_gen.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <utility>

namespace {

using tools::CardState;
using tools::Picture;
using tools::PictureList;

TEST(PictureList, ReadsTheSizeAndTheModelsWithTheirNames) {
    PictureList list;
    std::string error;
    ASSERT_TRUE(tools::parse_picture_list("; portraits\r\nsize 64\r\n"
                                          "picture MODEL\\ANIMAL\\zebra.AM1\r\n"
                                          "  picture MODEL\\ITEM\\stand.SMO  foodstand ; a stand\n"
                                          "picture MODEL\\ANIMAL\\RareZebra.AM1 anim=zebra\n"
                                          "picture MODEL\\ANIMAL\\RareHorse.AM1 horse anim=zebra\n",
                                          list, error))
        << error;
    EXPECT_EQ(list.size, 64u);
    ASSERT_EQ(list.entries.size(), 4u);
    // A model written from another one is posed by that one's animation; the others by their own.
    const std::pair<std::string, std::string> names_and_poses[] = {
        {"zebra", ""}, {"foodstand", ""}, {"RareZebra", "zebra"}, {"horse", "zebra"}};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(list.entries[i].name, names_and_poses[i].first) << i;
        EXPECT_EQ(list.entries[i].model.animation, names_and_poses[i].second) << i;
    }
    EXPECT_EQ(list.entries[3].model.name, "RareHorse");
    EXPECT_EQ(list.entries[0].model.folder, "MODEL\\ANIMAL\\");
    EXPECT_EQ(list.entries[0].model.name, "zebra");
    EXPECT_TRUE(list.entries[0].model.skinned);
    EXPECT_EQ(list.entries[0].name, "zebra");
    EXPECT_EQ(list.entries[1].model.folder, "MODEL\\ITEM\\");
    EXPECT_FALSE(list.entries[1].model.skinned);
    EXPECT_EQ(list.entries[1].name, "foodstand");
}

struct BadList {
    const char* name;
    const char* text;
    const char* error;
};

class PictureListFaults : public ::testing::TestWithParam<BadList> {};

TEST_P(PictureListFaults, AreNamedWithTheirLine) {
    PictureList list;
    std::string error;
    EXPECT_FALSE(tools::parse_picture_list(GetParam().text, list, error));
    EXPECT_EQ(error, GetParam().error);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PictureListFaults,
    ::testing::Values(
        BadList{"Empty", "; nothing\n", "no pictures"},
        BadList{"SizeTooSmall", "size 8\npicture MODEL\\A\\x.SMO\n", "line 1: the size is 16 to 256"},
        BadList{"SizeNotANumber", "size 7O\n", "line 1: the size is 16 to 256"},
        BadList{"SizeAfterPictures", "picture MODEL\\A\\x.SMO\nsize 64\n",
                "line 2: the size comes before the pictures"},
        BadList{"OutsideTheModels", "picture TEXTURE\\x.SMO\n",
                "line 1: \"TEXTURE\\x.SMO\" is no model file under MODEL\\"},
        BadList{"ClimbsOut", "picture MODEL\\..\\x.SMO\n",
                "line 1: \"MODEL\\..\\x.SMO\" is no model file under MODEL\\"},
        BadList{"NoModelFile", "picture MODEL\\A\\x.TGA\n",
                "line 1: \"MODEL\\A\\x.TGA\" is no model file under MODEL\\"},
        BadList{"NameWithSlash", "picture MODEL\\A\\x.SMO a/b\n", "line 1: \"a/b\" is no picture name"},
        BadList{"NameTwice", "picture MODEL\\A\\x.SMO\npicture MODEL\\B\\X.AM1\n", "line 2: \"X\" twice"},
        BadList{"UnknownWord", "colour red\n", "line 1: unknown word \"colour\""},
        BadList{"AnimationWithSlash", "picture MODEL\\A\\x.AM1 anim=a/b\n", "line 1: \"a/b\" is no animation name"},
        BadList{"AnimationAndTwoNames", "picture MODEL\\A\\x.AM1 a b anim=c\n",
                "line 1: picture takes a model, an optional name and an optional anim="},
        BadList{"GroundWithoutDescription", "ground Grass\n", "line 1: ground takes a name and a texture description"},
        BadList{"GroundNotADescription", "ground Grass ../TERRAIN/Grass.DDS\n",
                "line 1: \"../TERRAIN/Grass.DDS\" is no texture description below the list"},
        BadList{"GroundFromTheRoot", "ground Grass /TERRAIN/Grass.DDS.tex\n",
                "line 1: \"/TERRAIN/Grass.DDS.tex\" is no texture description below the list"},
        BadList{"GroundWithBackslash", "ground Grass ..\\TERRAIN\\Grass.DDS.tex\n",
                "line 1: \"..\\TERRAIN\\Grass.DDS.tex\" is no texture description below the list"},
        BadList{"GroundNameTwice", "picture MODEL\\A\\Sand.SMO\nground sand Sand.DDS.tex\n", "line 2: \"sand\" twice"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PictureList, AGroundEntryNamesItsDescriptionAndNoModel) {
    PictureList list;
    std::string error;
    ASSERT_TRUE(tools::parse_picture_list("size 66\npicture MODEL\\ITEM\\stand.SMO\n"
                                          "ground RedSand ../TERRAIN/Red-Sand_2.DDS.tex\n",
                                          list, error))
        << error;
    ASSERT_EQ(list.entries.size(), 2u);
    EXPECT_EQ(list.entries[0].ground, "");
    EXPECT_EQ(list.entries[1].name, "RedSand");
    EXPECT_EQ(list.entries[1].ground, "../TERRAIN/Red-Sand_2.DDS.tex");
    EXPECT_EQ(list.entries[1].model.name, "");
}

// The shot repeats a tile smaller than itself, and a texel of the backdrop's colour is kept as ground
// (the card would otherwise paint its shaded backdrop there).
TEST(GroundShot, RepeatsTheTileAndKeepsEveryTexel) {
    Picture tile;
    tile.width = 2;
    tile.height = 3;
    tile.argb = {0xFF102030u, 0xFF405060u, 0xFF708090u, tools::ModelShot::background, 0x80A0B0C0u, 0xFFD0E0F0u};
    const Picture shot = tools::ground_shot(tile, 6);
    ASSERT_EQ(shot.width, 6u);
    ASSERT_EQ(shot.argb.size(), 36u);
    EXPECT_EQ(shot.at(0, 0), 0xFF102030u);
    EXPECT_EQ(shot.at(5, 0), 0xFF405060u); // column 5 is the tile's column 1
    EXPECT_EQ(shot.at(0, 4), 0xFF708090u); // row 4 is the tile's row 1
    EXPECT_EQ(shot.at(4, 5), 0xFFA0B0C0u); // the tile's (0, 2), made opaque
    EXPECT_NE(shot.at(1, 1), tools::ModelShot::background);
    const Picture card = tools::picture_card(shot, 2, CardState::over);
    for (uint32_t p : card.argb) EXPECT_EQ(p >> 24, 0xFFu);
    // An empty tile gives the plain backdrop, which the card turns into its empty ground.
    const Picture empty = tools::ground_shot(Picture(), 6);
    EXPECT_EQ(empty.at(3, 3), tools::ModelShot::background);
}

// A ground list needs no device: its three cards are the description's picture in the state's frame, and
// a description that cannot be read is named.
TEST(GroundPictures, WritesTheThreeCardsOfADescription) {
    test::TempGameDir source;
    test::TempGameDir out;
    source.write("TERRAIN/Sand.DDS.tex", "size 32 32\npattern sand\ncolour d8c090\ncolour2 b09060\nseed 3\n");
    PictureList list;
    std::string error;
    ASSERT_TRUE(tools::parse_picture_list("size 20\nground Sand TERRAIN/Sand.DDS.tex\n", list, error)) << error;
    list.source_folder = source.path();
    ASSERT_TRUE(tools::write_model_pictures(list, out.path(), error)) << error;
    std::string up, down;
    ASSERT_TRUE(tools::read_host_file(out.path() + "/_SandU.TGA", up, error)) << error;
    ASSERT_TRUE(tools::read_host_file(out.path() + "/_SandO.TGA", down, error)) << error;
    ASSERT_TRUE(tools::read_host_file(out.path() + "/_SandD.TGA", down, error)) << error;
    EXPECT_GT(up.size(), 20u * 20u * 4u);
    EXPECT_NE(up, down);
    // The card's middle is sand, not the empty card's shaded ground.
    std::string text;
    ASSERT_TRUE(tools::read_host_file(source.path() + "/TERRAIN/Sand.DDS.tex", text, error));
    tools::TextureDescription tile;
    ASSERT_TRUE(tools::generate_texture(text, tile, error)) << error;
    const Picture card = tools::picture_card(tools::ground_shot(tile.picture, 60), 20, CardState::up);
    const Picture empty = tools::picture_card(Picture(), 20, CardState::up);
    int sandy = 0;
    for (uint32_t y = 3; y < 17; ++y)
        for (uint32_t x = 3; x < 17; ++x)
            sandy += ((card.at(x, y) >> 16) & 0xFF) > ((empty.at(x, y) >> 16) & 0xFF) + 40;
    EXPECT_EQ(sandy, 14 * 14);

    list.entries[0].ground = "TERRAIN/Mud.DDS.tex";
    EXPECT_FALSE(tools::write_model_pictures(list, out.path(), error));
    EXPECT_EQ(error.rfind("TERRAIN/Mud.DDS.tex: ", 0), 0u) << error;
}

// A 6 x 6 shot for cards of 2: the left half background, the right half a red model.
Picture half_red_shot() {
    Picture shot;
    shot.width = shot.height = 6;
    shot.argb.assign(36, tools::ModelShot::background);
    for (uint32_t y = 0; y < 6; ++y)
        for (uint32_t x = 3; x < 6; ++x) shot.at(x, y) = 0xFFFF0000u;
    return shot;
}

TEST(PictureCard, ReplacesTheBackgroundAndKeepsTheModel) {
    // A card of 24 from a shot of 72: the model fills the right half, the rest is background.
    Picture shot;
    shot.width = shot.height = 72;
    shot.argb.assign(72 * 72, tools::ModelShot::background);
    for (uint32_t y = 0; y < 72; ++y)
        for (uint32_t x = 36; x < 72; ++x) shot.at(x, y) = 0xFFFF0000u;
    const Picture card = tools::picture_card(shot, 24, CardState::up);
    ASSERT_EQ(card.width, 24u);
    ASSERT_EQ(card.argb.size(), 24u * 24u);
    EXPECT_EQ(card.at(18, 12), 0xFFFF0000u);                 // the model, averaged from whole blocks
    EXPECT_NE(card.at(6, 12), tools::ModelShot::background); // the ground, not the shot's background
    EXPECT_NE(card.at(6, 3), card.at(6, 20));                // shaded top to bottom
    for (uint32_t p : card.argb) EXPECT_EQ(p >> 24, 0xFFu);  // opaque
}

TEST(PictureCard, EachStateHasItsOwnBorderAndTheDownOneIsThicker) {
    Picture big;
    big.width = big.height = 60;
    big.argb.assign(3600, tools::ModelShot::background);
    const Picture up = tools::picture_card(big, 20, CardState::up);
    const Picture over = tools::picture_card(big, 20, CardState::over);
    const Picture down = tools::picture_card(big, 20, CardState::down);
    EXPECT_NE(up.at(0, 10), over.at(0, 10));
    EXPECT_NE(up.at(0, 10), down.at(0, 10));
    EXPECT_NE(over.at(0, 10), down.at(0, 10));
    // The down border runs three pixels in, the up one only one.
    EXPECT_EQ(down.at(2, 10), down.at(0, 10));
    EXPECT_NE(up.at(2, 10), up.at(0, 10));
    EXPECT_EQ(std::string(tools::card_letter(CardState::up)) + tools::card_letter(CardState::over) +
                  tools::card_letter(CardState::down),
              "UOD");
}

TEST(PictureCard, AShotOfAnotherSizeGivesAnEmptyCard) {
    const Picture card = tools::picture_card(half_red_shot(), 4, CardState::up); // 6 is no multiple of 4
    ASSERT_EQ(card.argb.size(), 16u);
    for (uint32_t p : card.argb) EXPECT_NE(p, 0xFFFF0000u);
}

class ModelPictures : public test::DeviceObjectFixture {
protected:
    void SetUp() override {
        DeviceObjectFixture::SetUp();
        dir.write("VIDEO.DAT", test::video_record(800, 600, 60));
        d3d::set_backend(d3d::Backend::gl);
        if (!device_object.init()) GTEST_SKIP() << "no OpenGL 3.3 here";
        root = std::make_unique<test::GameDataRoot>();
        texture_manager.init();
        bone_name_res.init(bone_name_seeds, bone_name_seed_count);
    }
    void TearDown() override {
        if (root) {
            bone_name_res.deinit();
            texture_manager.deinit();
        }
        root.reset();
        DeviceObjectFixture::TearDown();
    }
    std::unique_ptr<test::GameDataRoot> root;
    test::TempGameDir out;
};

// The zebra's three cards: written, read back at the list's size, the model on the ground, the states apart;
// a model the game folder lacks is named.
TEST_F(ModelPictures, DrawsTheZebrasCardsAndNamesAMissingModel) {
    PictureList list;
    std::string error;
    ASSERT_TRUE(tools::parse_picture_list("size 70\npicture MODEL\\ANIMAL\\zebra.AM1\n", list, error)) << error;
    ASSERT_TRUE(tools::write_model_pictures(list, out.path(), error)) << error;
    const char* letters[3] = {"U", "O", "D"};
    for (int i = 0; i < 3; ++i) {
        std::string bytes;
        ASSERT_TRUE(tools::read_host_file(out.path() + "/_zebra" + letters[i] + ".TGA", bytes, error)) << error;
        ASSERT_GT(bytes.size(), 70u * 70u * 4u) << letters[i];
    }
    // Drawn again in memory: the zebra covers a good part of the card's middle.
    tools::ModelShot shot;
    ASSERT_TRUE(shot.load(list.entries[0].model));
    shot.pose_mid_action();
    Picture picture;
    ASSERT_TRUE(shot.draw(210, picture));
    const Picture card = tools::picture_card(picture, 70, CardState::up);
    const Picture ground = tools::picture_card(Picture(), 70, CardState::up);
    int differ = 0;
    for (uint32_t y = 10; y < 60; ++y)
        for (uint32_t x = 10; x < 60; ++x) differ += card.at(x, y) != ground.at(x, y);
    EXPECT_GT(differ, 2500 / 10);

    ASSERT_TRUE(tools::parse_picture_list("picture MODEL\\ANIMAL\\unicorn.AM1\n", list, error));
    EXPECT_FALSE(tools::write_model_pictures(list, out.path(), error));
    EXPECT_EQ(error, "MODEL\\ANIMAL\\unicorn: cannot be read");
}

} // namespace
