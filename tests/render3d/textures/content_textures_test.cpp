// The demo textures of the game folder load through the texture manager with the formats, levels and
// alpha their descriptions give.
#include "engine/app_globals.h"
#include "render3d/textures/texture_manager.h"
#include "tests/render3d/states/device_object_fixture.h"

#include <string>

namespace {

using namespace d3d;

struct ContentTexture {
    const char* name;
    D3DFORMAT format;
    uint32_t width, height, levels;
    int32_t has_alpha;
};

class ContentTextures : public test::DeviceObjectFixture, public ::testing::WithParamInterface<ContentTexture> {
protected:
    void SetUp() override {
        DeviceObjectFixture::SetUp();
        dir.write("VIDEO.DAT", test::video_record(800, 600, 60));
        ASSERT_EQ(device_object.init(), 1u);
        root = std::make_unique<test::GameDataRoot>(); // the device is made; the textures come from the game
        texture_manager.init();
    }
    // Undoes SetUp in reverse: the manager lets go of its textures before the data root and the
    // base fixture go.
    void TearDown() override {
        texture_manager.deinit();
        root.reset();
        DeviceObjectFixture::TearDown();
    }
    std::unique_ptr<test::GameDataRoot> root;
};

TEST_P(ContentTextures, LoadFromTheGameFolder) {
    const ContentTexture& c = GetParam();
    Texture* t = texture_manager.load(c.name, Texture::kind_2d);
    ASSERT_NE(t, nullptr) << c.name;
    // Zeroed, so a failed GetLevelDesc leaves format 0 (D3DFMT_UNKNOWN), which no row expects.
    D3DSURFACE_DESC d{};
    // The cast relies on the load above having asked for kind_2d.
    static_cast<Texture2D*>(t)->texture->GetLevelDesc(0, &d);
    EXPECT_EQ(d.Format, c.format);
    EXPECT_EQ(t->width, c.width);
    EXPECT_EQ(t->height, c.height);
    EXPECT_EQ(t->levels, c.levels);
    // The answer does not follow from the format alone: Counter and RESTMAP are both X8R8G8B8, yet
    // expect 0 and 1. The DXT1 rows expect -2.
    EXPECT_EQ(t->has_alpha(), c.has_alpha);
    texture_manager.release(t);
}

// A full chain halves down to 1 × 1: 128 gives 8 levels, 256 gives 9. TerrainA stops after 4, at
// 128 × 128. Names must be distinct, as they become the test names.
INSTANTIATE_TEST_SUITE_P(
    Demo, ContentTextures,
    ::testing::Values(
        ContentTexture{"Timber", D3DFMT_DXT1, 128, 128, 8, -2}, ContentTexture{"Paving", D3DFMT_DXT1, 128, 128, 8, -2},
        ContentTexture{"Awning", D3DFMT_A8R8G8B8, 128, 64, 8, 1}, // 32-bit TGA: alpha by its kind
        ContentTexture{"Counter", D3DFMT_X8R8G8B8, 64, 64, 7, 0}, // 24-bit BMP
        ContentTexture{"Roof", D3DFMT_DXT1, 128, 128, 8, -2}, ContentTexture{"Bark", D3DFMT_DXT1, 128, 128, 8, -2},
        ContentTexture{"Leaves", D3DFMT_DXT5, 128, 128, 8, 1}, ContentTexture{"Glass", D3DFMT_DXT5, 64, 64, 7, 1},
        ContentTexture{"Grass", D3DFMT_DXT1, 256, 256, 9, -2}, ContentTexture{"Dirt", D3DFMT_DXT1, 256, 256, 9, -2},
        ContentTexture{"Sand", D3DFMT_DXT1, 256, 256, 9, -2}, ContentTexture{"Rock", D3DFMT_DXT1, 256, 256, 9, -2},
        ContentTexture{"Seabed", D3DFMT_DXT1, 256, 256, 9, -2},
        ContentTexture{"TerrainA", D3DFMT_DXT1, 1024, 1024, 4, -2},
        ContentTexture{"MaskAll", D3DFMT_DXT5, 512, 512, 4, 1},
        ContentTexture{"RoadAtlas", D3DFMT_DXT1, 1024, 1024, 11, -2}, // the loader completes the chain
        ContentTexture{"DirtyAtlas", D3DFMT_DXT5, 512, 512, 10, 1},
        ContentTexture{"DirtRoad", D3DFMT_DXT1, 256, 256, 4, -2},
        ContentTexture{"RoadAll", D3DFMT_DXT1, 256, 256, 4, -2},
        ContentTexture{"DirtTrack", D3DFMT_DXT1, 128, 256, 9, -2}, ContentTexture{"MASK1", D3DFMT_DXT5, 128, 128, 8, 1},
        ContentTexture{"Dirty", D3DFMT_DXT5, 128, 128, 8, 1}, ContentTexture{"caustf00", D3DFMT_DXT5, 128, 128, 8, 1},
        ContentTexture{"sun01", D3DFMT_DXT5, 128, 128, 8, 1},
        ContentTexture{"RESTMAP", D3DFMT_X8R8G8B8, 3, 2, 2, 1}, // 24-bit TGA
        ContentTexture{"Droplet", D3DFMT_DXT5, 32, 32, 6, 1}, ContentTexture{"Ripple", D3DFMT_DXT5, 64, 64, 7, 1},
        ContentTexture{"Smoke", D3DFMT_DXT5, 256, 64, 9, 1}, ContentTexture{"LFlare", D3DFMT_A8R8G8B8, 128, 128, 8, 1},
        ContentTexture{"IconHap", D3DFMT_DXT1, 64, 64, 7, -2}, ContentTexture{"IconUnh", D3DFMT_DXT1, 64, 64, 7, -2}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
