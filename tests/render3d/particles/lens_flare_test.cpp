// Lens flares: fading by distance off the screen, where each sprite lands, the shared texture's uses, and
// on Mesa's GL the pixels the sprites light.
#include "engine/display_preset.h"
#include "render3d/overlay_2d.h"
#include "render3d/particles/lens_flare.h"
#include "render3d/scene/plane.h"
#include "render3d/textures/sprite_lookup.h"
#include "render3d/textures/surface.h"
#include "render3d/textures/texture.h"
#include "render3d/textures/texture_manager.h"
#include "tests/render3d/states/device_object_fixture.h"
#include "tests/support/platform/image_compare.h"
#include "tests/support/platform/image_fixtures.h"

#include <gtest/gtest.h>

#include <strings.h>

#include <string>
#include <vector>

namespace {

// Mirrors one batch vertex byte for byte, 24 bytes in all, because vertex() casts the raw vertex
// memory to it. The fields have to stay in this order and size. The tests read alpha as the top
// byte of diffuse.
struct Vertex {
    float x, y, z;
    uint32_t diffuse;
    float u, v;
};

// Two sprites on the flare texture: "sun" its left half, "ring" its whole.
class TwoSprites : public SpriteLookup {
public:
    // Names match in any case, so an element added as "SUN" finds "sun". The edges given for "sun"
    // are inclusive: columns 0 to 7 of the 16-pixel picture. Returning false is how an unknown
    // name is reported, and the flare then leaves that element out.
    bool find_sprite(const char* name, SpriteRect& out) const override {
        if (::strcasecmp(name, "sun") == 0) {
            out = SpriteRect{"LFlare", 0, 0, 7, 15, 0};
            return true;
        }
        if (::strcasecmp(name, "ring") == 0) {
            out = SpriteRect{"LFlare", 0, 0, 65535, 65535, 0};
            return true;
        }
        return false;
    }
};

// A 16 x 16 opaque white picture as TEXTURE\LFlare.TGA.
std::string white_tga() {
    // Four bytes for each of the 256 pixels, all 0xFF, so a drawn sprite shows just the colour of
    // its element whatever the channel order.
    test::Bytes pixels(16 * 16 * 4, 0xFF);
    return test::tga_file(2, 16, 16, 32, 0x28, pixels);
}

class LensFlareBatch : public test::DeviceObjectFixture {
protected:
    void SetUp() override {
        DeviceObjectFixture::SetUp();
        start(false);
    }
    // Brings up what a flare draws through. VIDEO.DAT and the backend choice come before
    // device_object.init(), and the surfaces are attached after it because they take the device's
    // buffers. GTEST_SKIP leaves only this function, so callers run it as their last step; the
    // test body is then skipped but TearDown still runs.
    void start(bool gl) {
        dir.write("VIDEO.DAT", test::video_record(800, 600, 60));
        dir.write("TEXTURE/LFlare.TGA", white_tga());
        use_display_preset(0);
        if (gl) d3d::set_backend(d3d::Backend::gl);
        if (!device_object.init()) GTEST_SKIP() << "no OpenGL 3.3 here";
        screen_surface.attach(device_object.back_buffer);
        depth_surface.attach(device_object.depth_surface);
        texture_manager.init();
        overlay_2d.init();
        lens_flare_sprites = &sprites;
    }
    // The flare goes before the texture manager, since its deinit gives back its use of the shared
    // texture that the manager holds. The sprite set is uninstalled first, as the global pointer
    // would otherwise outlive this fixture's member.
    void TearDown() override {
        lens_flare_sprites = nullptr;
        flare.deinit();
        overlay_2d.deinit();
        texture_manager.deinit();
        screen_surface.deinit();
        depth_surface.deinit();
        DeviceObjectFixture::TearDown();
    }
    // A flare over the whole 800 x 600 screen (centre (400, 300)) with one element.
    void one_element(float factor, int16_t size = 20, const char* sprite = "ring", uint8_t alpha = 255) {
        // The first argument is the fade distance in pixels, so a light up to 100 pixels off the
        // screen still shows.
        flare.init(100, 0.0f, 1.0f);
        flare.set_screen(0, 0, 799, 599);
        flare.add_element(Colour{255, 255, 255, alpha}, size, factor, sprite);
    }
    plane& batch() { return *overlay_2d.batch(); }
    const Vertex& vertex(int32_t i) { return static_cast<const Vertex*>(batch().get_vertices())[i]; }
    // The drawn square of quad q in screen pixels (inclusive).
    void square(int32_t q, int32_t& left, int32_t& top, int32_t& right, int32_t& bottom) {
        // Batch positions count from the screen centre and are shifted by half a pixel. A 20-pixel
        // square starting at x 89.5 has left = 89.5 + 0.5 + 400 = 490. Its opposite corner, vertex
        // 2, is at 109.5 and gives right = 109.5 - 0.5 + 400 = 509, the last pixel covered.
        left = int32_t(vertex(4 * q).x + 0.5f + 400.0f);
        top = int32_t(vertex(4 * q).y + 0.5f + 300.0f);
        right = int32_t(vertex(4 * q + 2).x - 0.5f + 400.0f);
        bottom = int32_t(vertex(4 * q + 2).y - 0.5f + 300.0f);
    }

    TwoSprites sprites;
    LensFlare flare;
};

TEST_F(LensFlareBatch, TheScreenCentreRoundsUp) {
    // The edges are inclusive, so the middle of 0 to 799 is 399.5, which becomes 400, and 299.5
    // becomes 300. The second screen has whole middles, 15 and 25, and they stay as they are.
    flare.set_screen(0, 0, 799, 599);
    EXPECT_EQ(flare.cx, 400);
    EXPECT_EQ(flare.cy, 300);
    flare.set_screen(10, 20, 20, 30);
    EXPECT_EQ(flare.cx, 15);
    EXPECT_EQ(flare.cy, 25);
}

struct FadeCase {
    const char* name;
    int16_t fade_distance;
    float x, y;
    uint32_t alpha;
};

class LensFlareFade : public LensFlareBatch, public ::testing::WithParamInterface<FadeCase> {};

// Alpha is 255 * (1 - distance / fade distance), cut to a whole number, where distance is the
// larger of the two axis distances off the screen. For (-20, 675) these are 20 and 675 - 599 = 76,
// so 255 * 0.24 = 61.2 gives 61. With a fade distance of 0 a single pixel off gives 0. The draw
// count stays 1 even at alpha 0, so the quad can still be read.
TEST_P(LensFlareFade, AlphaFallsWithTheDistanceOffTheScreen) {
    const FadeCase& c = GetParam();
    flare.init(c.fade_distance, 0.0f, 1.0f);
    flare.set_screen(0, 0, 799, 599);
    flare.add_element(Colour{255, 255, 255, 255}, 2000, 0.0f, "ring"); // centred: always on the screen
    ASSERT_EQ(flare.draw(c.x, c.y, 1.0f), 1);
    EXPECT_EQ(vertex(0).diffuse >> 24, c.alpha);
}

INSTANTIATE_TEST_SUITE_P(
    Distances, LensFlareFade,
    ::testing::Values(FadeCase{"inside", 100, 400, 300, 255}, FadeCase{"on_the_left_edge", 100, 0, 300, 255},
                      FadeCase{"fifty_left", 100, -50, 300, 127}, FadeCase{"hundred_left", 100, -100, 300, 0},
                      FadeCase{"far_below", 100, 400, 900, 0}, FadeCase{"larger_of_both_distances", 100, -20, 675, 61},
                      FadeCase{"no_fade_distance_inside", 0, 799, 599, 255},
                      FadeCase{"no_fade_distance_one_off", 0, 800, 300, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// The light sits on the screen centre, so no distance fade mixes in: 200 * 0.5 = 100.
TEST_F(LensFlareBatch, TheAlphaScaleMultipliesEveryElement) {
    one_element(0.0f, 20, "ring", 200);
    ASSERT_EQ(flare.draw(400, 300, 0.5f), 1);
    EXPECT_EQ(vertex(0).diffuse >> 24, 100u);
}

struct PlaceCase {
    const char* name;
    float factor;
    int32_t left, top; // of a 20-pixel square for a light at (500, 350)
};

class LensFlarePlace : public LensFlareBatch, public ::testing::WithParamInterface<PlaceCase> {};

// The sprite's centre is the screen centre plus factor times the vector from there to the light,
// here (100, 50). Factor 0.5 gives (450, 325), and half the size of 20 taken off puts the corner
// at (440, 315). Factor -1 lands on the far side at (300, 250), with its corner at (290, 240).
TEST_P(LensFlarePlace, TheSpriteLiesOnTheLineThroughTheCentre) {
    one_element(GetParam().factor);
    ASSERT_EQ(flare.draw(500, 350, 1.0f), 1);
    int32_t l, t, r, b;
    square(0, l, t, r, b);
    EXPECT_EQ(l, GetParam().left);
    EXPECT_EQ(t, GetParam().top);
    EXPECT_EQ(r, GetParam().left + 19);
    EXPECT_EQ(b, GetParam().top + 19);
}

INSTANTIATE_TEST_SUITE_P(Factors, LensFlarePlace,
                         ::testing::Values(PlaceCase{"at_the_light", 1.0f, 490, 340},
                                           PlaceCase{"centred", 0.0f, 390, 290}, PlaceCase{"mirrored", -1.0f, 290, 240},
                                           PlaceCase{"half_way", 0.5f, 440, 315}),
                         [](const auto& info) { return std::string(info.param.name); });

// Three elements go in and one comes out. The light is 430 left of the centre, so factor -0.5 puts
// the sun at 400 + 215 = 615 and its left edge at 605. At 30 pixels off the screen the light is
// still within the fade distance of 100.
TEST_F(LensFlareBatch, SpritesOffTheScreenOrNotInTheSetAreLeftOut) {
    one_element(1.0f);
    flare.add_element(Colour{255, 255, 255, 255}, 20, 0.0f, "nosuch");
    flare.add_element(Colour{255, 255, 255, 255}, 20, -0.5f, "SUN"); // any case
    // The light at (-30, 300): its own sprite spans -40..-21 and misses the screen.
    ASSERT_EQ(flare.draw(-30, 300, 1.0f), 1);
    int32_t l, t, r, b;
    square(0, l, t, r, b);
    EXPECT_EQ(l, 605);
    // The sun sprite is the texture's left half.
    EXPECT_NEAR(vertex(0).u, 0.0f, 1e-6f);
    // The last column of the half is 7, and u stops at its middle: 7.5 / 16 = 0.46875.
    EXPECT_NEAR(vertex(2).u, 0.5f - 0.5f / 16.0f, 1e-6f);
}

TEST_F(LensFlareBatch, WithoutAnInstalledSpriteSetNothingIsDrawn) {
    one_element(1.0f);
    // The set is taken away after the element was added, which shows that draw() needs the pointer
    // at the time of drawing.
    lens_flare_sprites = nullptr;
    EXPECT_EQ(flare.draw(400, 300, 1.0f), 0);
    EXPECT_EQ(batch().get_vertex_count(), 0);
}

// The texture and its user count belong to the class, not to one flare: the count goes 2, 1, 0,
// and the pointer is cleared only at 0. The manager is asked again after purge(0), which drops the
// texture nobody uses any more.
TEST_F(LensFlareBatch, TheSharedTextureLoadsOnceForTwoFlaresAndGoesWithTheSecond) {
    LensFlare second;
    flare.init(100, 0.0f, 1.0f);
    Texture* t = LensFlare::shared_texture();
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(texture_manager.find("LFlare"), t);
    second.init(50, 0.0f, 1.0f);
    EXPECT_EQ(LensFlare::shared_texture(), t);
    EXPECT_EQ(LensFlare::shared_users(), 2);
    flare.deinit();
    EXPECT_EQ(LensFlare::shared_texture(), t);
    EXPECT_EQ(texture_manager.find("LFlare"), t);
    flare.deinit(); // a second deinit gives back nothing more
    EXPECT_EQ(LensFlare::shared_users(), 1);
    second.deinit();
    EXPECT_EQ(LensFlare::shared_users(), 0);
    EXPECT_EQ(LensFlare::shared_texture(), nullptr);
    texture_manager.purge(0);
    EXPECT_EQ(texture_manager.find("LFlare"), nullptr);
}

TEST_F(LensFlareBatch, DeinitFreesTheElements) {
    one_element(1.0f);
    flare.add_element(Colour{1, 2, 3, 4}, 8, 0.25f, "sun");
    ASSERT_EQ(flare.element_count, 2);
    EXPECT_STREQ(flare.elements[1].sprite, "sun");
    flare.deinit();
    EXPECT_EQ(flare.element_count, 0);
    EXPECT_EQ(flare.elements, nullptr);
}

// ---- On GL ----

class LensFlarePixels : public LensFlareBatch {
protected:
    // Calls the base fixture directly and passes over LensFlareBatch::SetUp, which would already
    // have started the device without choosing GL.
    void SetUp() override {
        DeviceObjectFixture::SetUp();
        start(true);
    }
    static constexpr uint32_t frame = 0xFF102040;
};

TEST_F(LensFlarePixels, SpritesLightTheSquaresTheFormulaGives) {
    one_element(1.0f, 10);
    flare.add_element(Colour{255, 0, 0, 255}, 10, -1.0f, "ring");
    ASSERT_EQ(flare.draw(600, 400, 1.0f), 2);
    // draw() has only filled the batch, so the target is cleared first and overlay_2d.render()
    // then puts the quads on it.
    device_object.device->Clear(0, nullptr, d3d::D3DCLEAR_TARGET | d3d::D3DCLEAR_ZBUFFER, frame, 1.0f, 0);
    overlay_2d.render();
    test::Image image;
    ASSERT_TRUE(test::read_back(device_object.device, image));
    // At the light: (595, 395)-(604, 404); mirrored: (195, 195)-(204, 204), both opaque.
    for (auto [x, y] : std::vector<std::pair<uint32_t, uint32_t>>{{595, 395}, {604, 404}, {600, 400}})
        EXPECT_TRUE(test::pixel_near(image, x, y, 0xFFFFFFFF, 3)) << x << "," << y;
    for (auto [x, y] : std::vector<std::pair<uint32_t, uint32_t>>{{195, 195}, {204, 204}})
        EXPECT_TRUE(test::pixel_near(image, x, y, 0xFFFF0000, 3)) << x << "," << y;
    // One pixel beyond the left and right edges the clear colour must remain, so a square that is
    // shifted or widened by a pixel fails here.
    for (auto [x, y] : std::vector<std::pair<uint32_t, uint32_t>>{{594, 395}, {605, 404}, {194, 195}, {205, 204}})
        EXPECT_TRUE(test::pixel_near(image, x, y, frame, 3)) << x << "," << y;
}

} // namespace
