// The texture manager: finding pictures by name in the quality folders, sharing and retaining textures,
// the alpha answers, bump maps, render targets across a reset, pictures it refuses and the media streams'
// video textures.
#include "engine/config_options.h"
#include "engine/video_texture.h"
#include "render3d/textures/texture_manager.h"
#include "tests/render3d/textures/texture_fixture.h"
#include "tests/support/platform/image_fixtures.h"

#include <filesystem>
#include <string>

namespace {

using namespace d3d;
using test::Bytes;

// A 24-bit TGA of w × h texels of one colour (blue, green, red bytes).
std::string tga24(uint16_t w, uint16_t h, uint8_t blue = 0x40) {
    // The texel bytes run blue, green, red. Green and red are fixed, so the blue argument is the
    // one channel a test can choose.
    return test::tga_file(2, w, h, 24, 0, test::repeated_texel({blue, 0x80, 0xC0}, size_t(w) * h));
}

// A 32-bit BMP of w × h texels with the given alpha bytes (one per texel, rows from the bottom).
std::string bmp32(uint16_t w, uint16_t h, const Bytes& alpha) {
    Bytes rows;
    // Every texel takes four bytes, so a row of any width already ends on the four-byte boundary a
    // BMP asks for, and no padding has to be added.
    for (uint8_t a : alpha) rows.insert(rows.end(), {0x10, 0x20, 0x30, a});
    return test::bmp_file(w, h, 32, {}, rows);
}

// A block-compressed DDS whose texels are all zero bytes. The size rounds each side up to whole 4
// × 4 blocks and counts 16 bytes a block, so a 4 × 4 picture gets 1 × 1 × 16 = 16 bytes. DXT5
// needs exactly that; DXT1 needs 8 bytes a block and so has bytes to spare.
std::string dds(const char* fourcc, uint32_t w, uint32_t h) {
    return test::dds_file(test::dds_fourcc(w, h, fourcc), Bytes(size_t((w + 3) / 4) * ((h + 3) / 4) * 16, 0));
}

// Starts the manager with no pictures at all. Each test writes its own files afterwards, which
// works because a load looks on the disk when it is asked, not when the manager starts.
class TextureManagerTest : public test::TextureFixture {
protected:
    void SetUp() override {
        TextureFixture::SetUp();
        // The asserts in start_textures only leave that function. This wrapper makes SetUp stop as
        // well when the device does not start.
        ASSERT_NO_FATAL_FAILURE(start_textures());
    }
    void TearDown() override {
        // The manager goes before the device, so that its textures are let go while the device
        // they came from is still there. Some tests have already called deinit themselves, so it
        // must bear a second call.
        texture_manager.deinit();
        // The quality is a global that the folder tests change. Left alone, it would alter which
        // folder later tests find their pictures in.
        texture_quality = 1;
        DeviceObjectFixture::TearDown();
    }
};

// The two pictures have the same size, so only the name can explain the 4 levels of one and the 6
// of the other (32, 16, 8, 4, 2, 1).
TEST_F(TextureManagerTest, TerrainPagesGetFourLevelsAndALoadedNameIsShared) {
    dir.write("TEXTURE/Terrain3.TGA", tga24(32, 32));
    dir.write("TEXTURE/Other.TGA", tga24(32, 32));
    Texture* terrain = texture_manager.load("Terrain3", Texture::kind_2d);
    ASSERT_NE(terrain, nullptr);
    EXPECT_EQ(terrain->levels, 4u);
    EXPECT_EQ(terrain->device_texture->GetLevelCount(), 4u);
    EXPECT_STREQ(terrain->name, "Terrain3");
    // Names are matched without regard to case. The second load gives the same object with one
    // more reference, and so two releases are needed below.
    Texture* again = texture_manager.load("TERRAIN3", Texture::kind_2d);
    EXPECT_EQ(again, terrain);
    EXPECT_EQ(terrain->reference_count, 2);
    Texture* other = texture_manager.load("Other", Texture::kind_2d);
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(other->levels, 6u); // the full chain of 32 × 32
    EXPECT_EQ(texture_manager.find("other"), other);
    texture_manager.release(terrain);
    texture_manager.release(terrain);
    texture_manager.release(other);
}

// One quality setting and the width it should lead to. The same name is stored in four folders at
// four widths, so the width of the loaded texture tells which folder it came from.
struct FolderCase {
    const char* name;
    int8_t quality;
    uint32_t expected_width; // TEXTUREH holds 8 wide, TEXTURE 4, TEXTUREL 2, USERDATA 1
};

class TextureFolders : public TextureManagerTest, public ::testing::WithParamInterface<FolderCase> {};

TEST_P(TextureFolders, TheQualitySettingPicksTheFirstFolderSearched) {
    dir.write("TEXTUREH/Bark.TGA", tga24(8, 1));
    dir.write("TEXTURE/Bark.TGA", tga24(4, 1));
    dir.write("TEXTUREL/Bark.TGA", tga24(2, 1));
    dir.write("USERDATA/Bark.TGA", tga24(1, 1));
    // Set after the manager has started: the setting is read at each load, not at init.
    texture_quality = GetParam().quality;
    Texture* t = texture_manager.load("Bark", Texture::kind_2d);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->width, GetParam().expected_width);
    texture_manager.release(t);
}

// Values outside 0 to 2 are allowed. 3 behaves like 2 and starts at TEXTUREH, while -3 passes over
// all three TEXTURE folders and is left with USERDATA.
INSTANTIATE_TEST_SUITE_P(Settings, TextureFolders,
                         ::testing::Values(FolderCase{"high", 2, 8}, FolderCase{"normal", 1, 4},
                                           FolderCase{"low", 0, 2}, FolderCase{"above_high", 3, 8},
                                           FolderCase{"below_every_game_folder", -3, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TextureManagerTest, SubFoldersAreSearchedButNotDottedOnesOrLinks) {
    dir.write("TEXTURE/ANIMALS/Bear.TGA", tga24(2, 2));
    // The dot in the folder's name is what keeps it out of the search; the picture inside is as
    // good as the one in ANIMALS.
    dir.write("TEXTURE/OLD.SET/Old.TGA", tga24(2, 2));
    dir.write("ELSEWHERE/Linked.TGA", tga24(2, 2));
    // ELSEWHERE lies outside the texture folders, so Linked.TGA could be reached only by following
    // this link.
    std::filesystem::create_directory_symlink(dir.path() + "/ELSEWHERE", dir.path() + "/TEXTURE/LINKED");
    Texture* bear = texture_manager.load("Bear", Texture::kind_2d);
    ASSERT_NE(bear, nullptr);
    EXPECT_EQ(texture_manager.load("Old", Texture::kind_2d), nullptr);
    EXPECT_EQ(texture_manager.load("Linked", Texture::kind_2d), nullptr);
    texture_manager.release(bear);
}

// A name must be a bare file name. Both files exist, one in a sub-folder and one above TEXTURE, so
// a null answer means the name was turned down and not that the file was absent.
TEST_F(TextureManagerTest, NamesWithAPathPartFindNothing) {
    dir.write("TEXTURE/SUB/Hidden.TGA", tga24(2, 2));
    dir.write("Outside.TGA", tga24(2, 2));
    for (const char* name : {"SUB\\Hidden", "SUB/Hidden", "..\\Outside", "..", "C:Outside"})
        EXPECT_EQ(texture_manager.load(name, Texture::kind_2d), nullptr) << name;
    // A name that finds nothing is an ordinary miss, told by the null result alone and without a
    // message box.
    EXPECT_EQ(boxes.shown_count(), 0u);
}

TEST_F(TextureManagerTest, DdsComesBeforeTgaAndItsHeaderDecidesTheAlpha) {
    // The DDS texels are all opaque, but its header says alpha: the answer is the header's.
    Bytes opaque;
    for (int i = 0; i < 4; ++i) test::put32(opaque, 0xFF102030);
    // The two files differ in size, so a width of 2 shows the DDS was taken and a width of 4 would
    // show the TGA.
    dir.write("TEXTURE/Glass.DDS", test::dds_file(test::dds_8888(2, 2), opaque));
    dir.write("TEXTURE/Glass.TGA", tga24(4, 4));
    Texture* t = texture_manager.load("Glass", Texture::kind_2d);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->width, 2u);
    EXPECT_EQ(t->has_alpha(), 1);
    texture_manager.release(t);
}

// A file and the two answers expected of its texture. has_alpha is 1 for alpha, 0 for none and -2
// where the texels give no answer, here for DXT1; alpha_bits is -1 for DXT5.
struct AlphaCase {
    const char* name;
    const char* file;
    std::string bytes;
    int32_t has_alpha;
    int32_t alpha_bits;
};

class AlphaAnswers : public TextureManagerTest, public ::testing::WithParamInterface<AlphaCase> {};

TEST_P(AlphaAnswers, FollowTheFileAndTheTexels) {
    dir.write(std::string("TEXTURE/") + GetParam().file, GetParam().bytes);
    std::string name = GetParam().file;
    // Load wants the name without its extension, so "Roof.DDS" is cut at the dot to "Roof".
    name.resize(name.find('.'));
    Texture* t = texture_manager.load(name.c_str(), Texture::kind_2d);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->has_alpha(), GetParam().has_alpha);
    EXPECT_EQ(t->alpha_bits(), GetParam().alpha_bits);
    EXPECT_EQ(t->has_alpha(), GetParam().has_alpha); // the kept answer
    texture_manager.release(t);
}

// The two BMP cases sit on either side of the scan's limit: a lowest alpha of 0xFC still counts as
// opaque, while a single texel of 0xFB makes the texture one with alpha. The 24-bit TGA answers 1
// although it has no alpha bits, because it is not scanned.
INSTANTIATE_TEST_SUITE_P(
    Files, AlphaAnswers,
    ::testing::Values(AlphaCase{"tga24_says_alpha_unscanned", "Awning.TGA", tga24(2, 2), 1, 0},
                      AlphaCase{"dxt1", "Roof.DDS", dds("DXT1", 4, 4), -2, 1},
                      AlphaCase{"dxt5", "Leaves.DDS", dds("DXT5", 4, 4), 1, -1},
                      AlphaCase{"bmp8888_nearly_opaque", "Counter.BMP", bmp32(2, 1, {0xFC, 0xFF}), 0, 8},
                      AlphaCase{"bmp8888_one_clear_texel", "Fence.BMP", bmp32(2, 1, {0xFF, 0xFB}), 1, 8}),
    [](const auto& info) { return std::string(info.param.name); });

// A last release does not free the texture but stamps it with an age and retains it. The counts
// fit a purge that frees what is older than its limit and otherwise adds one to the age: with a
// limit of 2, age 1 becomes 2, then 3, and the third purge frees it.
TEST_F(TextureManagerTest, AReleasedTextureIsKeptForTwoPurgesAndGoesAtTheThird) {
    dir.write("TEXTURE/Timber.TGA", tga24(2, 2));
    Texture* t = texture_manager.load("Timber", Texture::kind_2d);
    ASSERT_NE(t, nullptr);
    texture_manager.release(t);
    EXPECT_EQ(texture_manager.find("Timber"), t);
    EXPECT_EQ(texture_manager.retained.count, 1);
    texture_manager.purge(2);
    texture_manager.purge(2);
    EXPECT_EQ(texture_manager.find("Timber"), t);
    texture_manager.purge(2);
    EXPECT_EQ(texture_manager.find("Timber"), nullptr);
    EXPECT_EQ(texture_manager.retained.count, 0);

    // Asked for again while retained: the caller's reference keeps it past the purges.
    t = texture_manager.load("Timber", Texture::kind_2d);
    texture_manager.release(t);
    // Loading a retained texture revives the same object instead of reading the file again.
    EXPECT_EQ(texture_manager.load("Timber", Texture::kind_2d), t);
    for (int i = 0; i < 3; ++i) texture_manager.purge(2);
    EXPECT_EQ(texture_manager.find("Timber"), t);
    // Still 1 after the find above: find hands out the pointer without taking a reference, so its
    // result must not be released.
    EXPECT_EQ(t->reference_count, 1);
    // Without the keep-cache flag the last release frees at once.
    texture_manager.keep_cache = 0;
    texture_manager.release(t);
    EXPECT_EQ(texture_manager.find("Timber"), nullptr);
}

// By the same count an age of -5000 reaches 3 after 5003 purges, and the next one frees the
// texture.
TEST_F(TextureManagerTest, ASwapStampOfMinus5000KeepsATextureFor5003Purges) {
    dir.write("TEXTURE/Paving.TGA", tga24(2, 2));
    Texture* t = texture_manager.load("Paving", Texture::kind_2d);
    texture_manager.initial_age = -5000;
    texture_manager.release(t);
    // The age was copied into the texture at its release, so putting the manager's value back does
    // not touch it.
    texture_manager.initial_age = 1;
    EXPECT_EQ(t->age, -5000);
    for (int i = 0; i < 5003; ++i) texture_manager.purge(2);
    EXPECT_EQ(texture_manager.find("Paving"), t);
    texture_manager.purge(2);
    EXPECT_EQ(texture_manager.find("Paving"), nullptr);
}

TEST_F(TextureManagerTest, AUseStampHoldsForItsScopeOnly) {
    dir.write("TEXTURE/Gravel.TGA", tga24(2, 2));
    // 3 is neither the usual 1 nor the stamp's -5000, so the check after the scope can tell a
    // restored value from a reset one.
    texture_manager.initial_age = 3;
    Texture* t = nullptr;
    {
        const TextureUseStamp stamp(TextureUseStamp::frame_use_stamp);
        t = texture_manager.load("Gravel", Texture::kind_2d);
        texture_manager.release(t);
        EXPECT_EQ(t->age, -5000) << "let go under the stamp";
    }
    EXPECT_EQ(texture_manager.initial_age, 3) << "the stamp before comes back";
    texture_manager.initial_age = 1;
    // A hundred purges only bring the age from -5000 to -4900, far below the limit, whereas a
    // texture released with age 1 would go at the third.
    for (int i = 0; i < 100; ++i) texture_manager.purge(2);
    EXPECT_EQ(texture_manager.find("Gravel"), t);
}

// Deinit gives up one reference of each texture and empties the lists. The load and add_ref make
// two references here, so one is left and the texture lives on with the outside holder.
TEST_F(TextureManagerTest, DeinitLeavesATextureHeldElsewhereAliveAndInNoList) {
    dir.write("TEXTURE/Sand.TGA", tga24(2, 2));
    Texture* held = texture_manager.load("Sand", Texture::kind_2d);
    texture_manager.add_ref(held); // the outside holder
    Texture2D* loose = texture_manager.new_texture2d();
    loose->create(4, 4, 1, 11);
    texture_manager.deinit();
    EXPECT_EQ(held->reference_count, 1);
    EXPECT_TRUE(held->is_ready());
    EXPECT_EQ(texture_manager.named.count, 0);
    EXPECT_EQ(texture_manager.unnamed.count, 0);
    EXPECT_EQ(texture_manager.keep_cache, 1); // back to the start state
    texture_manager.init();
    EXPECT_EQ(texture_manager.find("Sand"), nullptr);
    texture_manager.release(held); // the holder lets go: retained like any last release, unfindable
    EXPECT_EQ(texture_manager.retained.count, 1);
    EXPECT_EQ(texture_manager.find("Sand"), nullptr);
    texture_manager.purge(0); // and freed by the next purge that ends retention
    EXPECT_EQ(texture_manager.retained.count, 0);
}

// The first two loads fail for their kind although the file is there; the third has a kind that
// loads but no file. All three end in a quiet null.
TEST_F(TextureManagerTest, KindsWithoutALoaderGiveNull) {
    dir.write("TEXTURE/Target.TGA", tga24(2, 2));
    EXPECT_EQ(texture_manager.load("Target", Texture::kind_render_target), nullptr);
    EXPECT_EQ(texture_manager.load("Target", 6), nullptr);
    EXPECT_EQ(texture_manager.load("Missing", Texture::kind_2d), nullptr);
    EXPECT_EQ(boxes.shown_count(), 0u);
}

// The texel data must match the headers: six faces of 2 × 2 × 4 = 16 bytes for the cube, four
// slices of 16 bytes for the volume.
TEST_F(TextureManagerTest, CubeAndVolumeKindsLoadTheirFiles) {
    test::DdsHeader cube = test::dds_8888(2, 2);
    cube.caps2 = test::dds_cube_all_faces;
    dir.write("TEXTURE/SKY1.DDS", test::dds_file(cube, Bytes(6 * 16, 0xFF)));
    test::DdsHeader volume = test::dds_8888(2, 2);
    volume.depth = 4;
    volume.caps2 = test::dds_volume;
    dir.write("TEXTURE/caustic01.DDS", test::dds_file(volume, Bytes(4 * 16, 0x80)));
    Texture* sky = texture_manager.load("SKY1", Texture::kind_cube);
    ASSERT_NE(sky, nullptr);
    EXPECT_EQ(sky->device_texture->GetType(), D3DRTYPE_CUBETEXTURE);
    // The same kind of header made a 2D texture answer 1 in the Glass test, so the 0 comes from
    // the texture being a cube.
    EXPECT_EQ(sky->has_alpha(), 0); // by kind, not by scanning
    auto* caustic = static_cast<VolumeTexture*>(texture_manager.load("caustic01", Texture::kind_volume));
    ASSERT_NE(caustic, nullptr);
    EXPECT_EQ(caustic->depth, 4u);
    // The longest side sets the number of levels, and here that is the depth: 4, 2, 1.
    EXPECT_EQ(caustic->levels, 3u);
    texture_manager.release(sky);
    texture_manager.release(caustic);
}

// A converted texture turns a height picture into signed differences between neighbours, and the
// first and last rows and columns take their neighbours from the opposite edge so that the map can
// be tiled.
TEST_F(TextureManagerTest, BumpMapDifferencesWrapAroundTheEdges) {
    // Heights (the blue byte) of a 4 × 3 picture, rows from the top.
    const uint8_t h[3][4] = {{10, 20, 40, 80}, {5, 0, 0, 100}, {60, 60, 30, 30}};
    Bytes texels;
    for (int y = 2; y >= 0; --y) // TGA rows from the bottom
        for (int x = 0; x < 4; ++x) texels.insert(texels.end(), {h[y][x], 0x11, 0x22});
    dir.write("TEXTURE/lake1.TGA", test::tga_file(2, 4, 3, 24, 0, texels));
    Texture* t = texture_manager.load("lake1", Texture::kind_converted);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->kind, Texture::kind_converted);
    auto* bump = static_cast<ConvertedTexture*>(t)->texture;
    D3DSURFACE_DESC d{};
    bump->GetLevelDesc(0, &d);
    ASSERT_EQ(d.Format, D3DFMT_V8U8);
    // U = h(x-1, y) - h(x+1, y), V = h(x, y-1) - h(x, y+1), worked out by hand with wrapping.
    const int8_t expected_u[3][4] = {
        {80 - 20, 10 - 40, 20 - 80, 40 - 10}, {100 - 0, 5 - 0, 0 - 100, 0 - 5}, {30 - 60, 60 - 30, 60 - 30, 30 - 60}};
    // For the texel at (0, 0), U is h(3, 0) - h(1, 0) = 80 - 20 = 60 and V is h(0, 2) - h(0, 1) =
    // 60 - 5 = 55. The heights are chosen so that each difference fits in a signed byte.
    const int8_t expected_v[3][4] = {
        {60 - 5, 60 - 0, 30 - 0, 30 - 100}, {10 - 60, 20 - 60, 40 - 30, 80 - 30}, {5 - 10, 0 - 20, 0 - 40, 100 - 80}};
    D3DLOCKED_RECT locked{};
    ASSERT_EQ(bump->LockRect(0, &locked, nullptr, D3DLOCK_READONLY), D3D_OK);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x) {
            // Rows are stepped by the pitch, which may be more than 4 × 2 bytes. In each texel U
            // is the first byte and V the second.
            const int8_t* p = static_cast<const int8_t*>(locked.pBits) + y * locked.Pitch + x * 2;
            EXPECT_EQ(p[0], expected_u[y][x]) << x << "," << y;
            EXPECT_EQ(p[1], expected_v[y][x]) << x << "," << y;
        }
    bump->UnlockRect(0);
    texture_manager.release(t);
}

// Direct3D 9 refuses a reset while a render target exists, so the target has to be dropped before
// it and created again with the same size afterwards, while the RenderTargetTexture object itself
// stays valid.
TEST_F(TextureManagerTest, ARenderTargetIsMadeAgainAfterAReset) {
    RenderTargetTexture* target = texture_manager.new_render_target();
    ASSERT_TRUE(target->create(64, 32, 1));
    ASSERT_TRUE(target->is_ready());
    D3DSURFACE_DESC d{};
    target->texture->GetLevelDesc(0, &d);
    EXPECT_EQ(d.Usage, D3DUSAGE_RENDERTARGET);
    EXPECT_EQ(d.Format, device_object.present_parameters.BackBufferFormat);
    null_device_knobs().cooperative_level = D3DERR_DEVICENOTRESET;
    device_object.reset(); // refused by the device if the target were still there
    null_device_knobs().cooperative_level = D3D_OK;
    EXPECT_EQ(null_device_knobs().resets, 1u);
    EXPECT_EQ(device_object.check_lost(), 0);
    ASSERT_TRUE(target->is_ready());
    // The device texture is read from the target again, since the one used before the reset is
    // gone.
    target->texture->GetLevelDesc(0, &d);
    EXPECT_EQ(d.Width, 64u);
    EXPECT_EQ(d.Height, 32u);
    EXPECT_EQ(target->has_alpha(), -2); // an A8R8G8B8 target cannot be locked for the scan
    texture_manager.release(target);
}

// A texture is in the unnamed list while its name is empty and in the named list otherwise;
// set_name moves it across, and an empty name set on an unnamed texture must not count it twice.
TEST_F(TextureManagerTest, RenamingMovesBetweenTheLists) {
    Texture2D* t = texture_manager.new_texture2d();
    EXPECT_EQ(texture_manager.unnamed.count, 1);
    t->set_name("");
    EXPECT_EQ(texture_manager.unnamed.count, 1);
    t->set_name("Thumbnail");
    EXPECT_EQ(texture_manager.unnamed.count, 0);
    EXPECT_EQ(texture_manager.find("thumbnail"), t);
    Texture2D* twin = texture_manager.new_texture2d();
    twin->set_name("Thumbnail"); // equal names may both be held
    EXPECT_EQ(texture_manager.named.count, 2);
    t->set_name("");
    EXPECT_EQ(texture_manager.find("Thumbnail"), twin);
    EXPECT_EQ(texture_manager.unnamed.count, 1);
    // Without this the last releases would only retain the two textures, and the counts below
    // would not reach 0.
    texture_manager.keep_cache = 0;
    texture_manager.release(t);
    texture_manager.release(twin);
    EXPECT_EQ(texture_manager.named.count + texture_manager.unnamed.count, 0);
}

// The folder decides how a damaged file is treated: in SAVE it counts as missing and leaves no
// entry behind, in TEXTURE it ends the program.
TEST_F(TextureManagerTest, AnUnreadablePlayerPictureIsMissingButTheGamesOwnIsFatal) {
    dir.write("SAVE/Broken.TGA", std::string("not a picture at all"));
    EXPECT_EQ(texture_manager.load("Broken", Texture::kind_2d), nullptr);
    EXPECT_EQ(texture_manager.load("Broken", Texture::kind_converted), nullptr);
    EXPECT_EQ(texture_manager.named.count, 0);
    EXPECT_EQ(boxes.shown_count(), 0u);
    dir.write("TEXTURE/Broken.TGA", std::string("not a picture at all"));
    // The load runs in a child process, so this one carries on after the exit. The unescaped dot
    // in TEXTURE.Broken matches either path separator.
    EXPECT_EXIT(texture_manager.load("Broken", Texture::kind_2d), ::testing::ExitedWithCode(254),
                "Cannot read texture TEXTURE.Broken\\.TGA: the file is damaged or not a picture the game reads\\.");
}

TEST_F(TextureManagerTest, AVideoTextureIsASixteenBitTextureOfTheManagerWhileItRuns) {
    VideoTextures& factory = video_textures();
    EXPECT_FALSE(factory.needs_power_of_two()); // the device takes any size
    VideoTexture* video = factory.create(40, 24);
    ASSERT_NE(video, nullptr);
    EXPECT_EQ(video->width(), 40u);
    EXPECT_EQ(video->height(), 24u);
    Texture2D* texture = managed_texture_of(video);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->owner, &texture_manager);
    EXPECT_EQ(texture->levels, 1u);
    D3DSURFACE_DESC desc{};
    ASSERT_EQ(texture->texture->GetLevelDesc(0, &desc), D3D_OK);
    EXPECT_EQ(desc.Format, D3DFMT_R5G6B5);
    EXPECT_EQ(texture_manager.unnamed.count, 1);
    // A picture row written through the lock is the texture's.
    uint32_t pitch = 0;
    uint8_t* bits = video->lock(&pitch);
    ASSERT_NE(bits, nullptr);
    // A row of 40 texels of two bytes takes 80 bytes; the device may make the pitch larger.
    EXPECT_GE(pitch, 80u);
    bits[0] = 0x1F;
    video->unlock();
    factory.release(video);
    texture_manager.purge(0); // released textures are kept a while
    EXPECT_EQ(texture_manager.unnamed.count, 0);

    texture_manager.deinit();
    // The factory is asked for again, because deinit puts another one in the manager's place and
    // the reference taken at the start is the old one.
    EXPECT_EQ(video_textures().create(40, 24), nullptr); // the neutral factory makes none
}

} // namespace
