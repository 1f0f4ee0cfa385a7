// The sky box: the cube form's eight corners and the six faces' quads with their materials, and on GL both
// forms showing the same sky in every direction.
#include "platform/d3d/d3dx9.h"
#include "render3d/scene/sky_box.h"
#include "render3d/textures/texture_manager.h"
#include "tests/render3d/states/device_object_fixture.h"
#include "tests/support/platform/image_compare.h"
#include "tools/image_writer.h"
#include "tools/sky_gen.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

using namespace d3d;

namespace {

// Mirrors the memory layout of one sky vertex so that the raw vertex data can be read through it.
// Three floats, a 32-bit colour and three floats make 12 + 4 + 12 = 28 bytes; padding or a changed
// field would shift each vertex after the first, which the assertion below catches at compile
// time.
struct UvwVertex {
    float x, y, z;
    uint32_t diffuse;
    float u, v, w;
};
static_assert(sizeof(UvwVertex) == 28);

// Views the untyped vertex buffer as an array of UvwVertex. It makes no range check, so the tests
// assert the vertex count before they read. It fits only once build has run, since create(false)
// alone leaves another vertex kind.
const UvwVertex& vertex_of(SkyBox& sky, int32_t i) { return static_cast<const UvwVertex*>(sky.get_vertices())[i]; }

// Compares floats exactly, which works because the expected values are plus or minus the radius, 0
// or 1 and are stored without rounding. The colour must be opaque white in each vertex, so that it
// leaves the texture's colour as it is.
void expect_vertex(SkyBox& sky, int32_t i, const float p[3], const float t[3]) {
    const UvwVertex& v = vertex_of(sky, i);
    EXPECT_EQ(v.x, p[0]) << "vertex " << i;
    EXPECT_EQ(v.y, p[1]) << "vertex " << i;
    EXPECT_EQ(v.z, p[2]) << "vertex " << i;
    EXPECT_EQ(v.u, t[0]) << "vertex " << i;
    EXPECT_EQ(v.v, t[1]) << "vertex " << i;
    EXPECT_EQ(v.w, t[2]) << "vertex " << i;
    EXPECT_EQ(v.diffuse, 0xFFFFFFFFu) << "vertex " << i;
}

TEST(SkyBoxMesh, CubeFormCornersAndTriangles) {
    SkyBox sky;
    EXPECT_EQ(sky.radius, 0.0f);
    sky.create(true);
    EXPECT_EQ(sky.vertex_kind, VERTEX_UVW);
    EXPECT_EQ(sky.frame_count, 1);
    // The arguments are the radius, which is half the cube's edge, the material number and the
    // mask of faces to build.
    sky.build(500.0f, 3, SkyBox::all_faces);
    EXPECT_EQ(sky.radius, 500.0f);
    ASSERT_EQ(sky.get_vertex_count(), 8);
    const float r = 500.0f;
    const float positions[8][3] = {{-r, r, r}, {r, r, r},   {-r, -r, r}, {r, -r, r},
                                   {r, r, -r}, {-r, r, -r}, {r, -r, -r}, {-r, -r, -r}};
    // Each coordinate is (-y, z, x) of the corner's position: corner 1 at (r, r, r) reads (-r, r,
    // r), and corner 4 at (r, r, -r) reads (-r, -r, r). A cube map is looked up by direction
    // alone, so the values need not be scaled to unit length.
    const float coordinates[8][3] = {{-r, r, -r}, {-r, r, r},   {r, r, -r}, {r, r, r},
                                     {-r, -r, r}, {-r, -r, -r}, {r, -r, r}, {r, -r, -r}};
    for (int i = 0; i < 8; ++i) expect_vertex(sky, i, positions[i], coordinates[i]);
    // Two triangles for each side, in the order +x, +y, -x, -y, top, bottom. The sides can share
    // eight corners because a cube-map coordinate depends only on the position. The order of the
    // three indices sets the winding, and with it which side gets culled.
    const uint16_t triangles[12][3] = {{1, 4, 3}, {3, 4, 6}, {0, 5, 1}, {1, 5, 4}, {2, 7, 0}, {0, 7, 5},
                                       {3, 6, 2}, {2, 6, 7}, {0, 1, 2}, {2, 1, 3}, {4, 5, 6}, {6, 5, 7}};
    ASSERT_EQ(sky.get_triangle_count(), 12);
    for (int t = 0; t < 12; ++t) {
        // One cube texture covers the whole box, so all twelve triangles carry the same given
        // material.
        EXPECT_EQ(sky.get_triangle_materials()[t], 3);
        for (int k = 0; k < 3; ++k) EXPECT_EQ(sky.get_triangles()[t * 3 + k], triangles[t][k]) << "triangle " << t;
    }
}

TEST(SkyBoxMesh, SixFaceFormQuadsTakeOneMaterialEach) {
    SkyBox sky;
    sky.create(false);
    // For this form create alone leaves the standard vertex kind, and build changes it, so the
    // vertices can be read as UvwVertex only after build.
    EXPECT_EQ(sky.vertex_kind, VERTEX_STANDARD);
    sky.build(2.0f, 1, SkyBox::all_faces);
    EXPECT_EQ(sky.vertex_kind, VERTEX_UVW);
    // Here corners cannot be shared: a corner needs different texture coordinates in each of the
    // three faces it touches, which gives 6 * 4 = 24 vertices.
    ASSERT_EQ(sky.get_vertex_count(), 24);
    ASSERT_EQ(sky.get_triangle_count(), 12);
    const float r = 2.0f;
    // The faces come in the order -y, +x, +y, -x, top, bottom, the same order as the face colours
    // and texture numbers further down.
    const float corners[6][4][3] = {
        {{r, -r, r}, {r, -r, -r}, {-r, -r, r}, {-r, -r, -r}}, {{r, r, r}, {r, r, -r}, {r, -r, r}, {r, -r, -r}},
        {{-r, r, r}, {-r, r, -r}, {r, r, r}, {r, r, -r}},     {{-r, -r, r}, {-r, -r, -r}, {-r, r, r}, {-r, r, -r}},
        {{-r, r, r}, {r, r, r}, {-r, -r, r}, {r, -r, r}},     {{r, r, -r}, {-r, r, -r}, {r, -r, -r}, {-r, -r, -r}},
    };
    // The same four coordinates serve each face: v grows from corner 0 to corner 1, and u from
    // corner 0 to corner 2. The third coordinate stays at 1.
    const float uv[4][3] = {{0, 0, 1}, {0, 1, 1}, {1, 0, 1}, {1, 1, 1}};
    for (int f = 0; f < 6; ++f) {
        for (int i = 0; i < 4; ++i) expect_vertex(sky, f * 4 + i, corners[f][i], uv[i]);
        // Four vertices and six indices per face give the two strides. For face 2 the base is 8,
        // and its indices, starting at 12, are 8, 9, 10 and 10, 9, 11.
        const uint16_t b = uint16_t(f * 4);
        const uint16_t* t = sky.get_triangles() + f * 6;
        EXPECT_EQ(std::vector<uint16_t>(t, t + 6),
                  (std::vector<uint16_t>{b, uint16_t(b + 1), uint16_t(b + 2), uint16_t(b + 2), uint16_t(b + 1),
                                         uint16_t(b + 3)}));
        // The material number goes up by one per face from the given 1, so the six faces take
        // materials 1 to 6, with both triangles of a face sharing one.
        EXPECT_EQ(sky.get_triangle_materials()[f * 2], 1 + f);
        EXPECT_EQ(sky.get_triangle_materials()[f * 2 + 1], 1 + f);
    }
}

// One face mask and what it should build. Bit n of the mask stands for face n in the six-face
// order, so 0x10 is face 4, the top, and 0x20 is face 5, the bottom.
struct MaskCase {
    const char* name;
    uint32_t mask;
    int32_t vertices;
    int32_t first_face; // the face the first quad shows, -1 for none
};

class SkyBoxMask : public ::testing::TestWithParam<MaskCase> {};

TEST_P(SkyBoxMask, BuildsTheFacesOfTheMask) {
    const MaskCase& c = GetParam();
    SkyBox sky;
    sky.create(false);
    sky.build(10.0f, 5, c.mask);
    ASSERT_EQ(sky.get_vertex_count(), c.vertices);
    // Each quad has four vertices and two triangles, so the triangle count is half the vertex
    // count, also for the empty mask.
    EXPECT_EQ(sky.get_triangle_count(), c.vertices / 2);
    // The empty mask builds no vertex or triangle, so the reads below would run past the end of
    // empty arrays.
    if (c.first_face < 0) return;
    // The first face built takes the given material, whichever face it is.
    EXPECT_EQ(sky.get_triangle_materials()[0], 5);
    // The height of the first vertex tells the two faces apart: the whole top quad lies at z = 10
    // and the whole bottom quad at z = -10.
    EXPECT_EQ(vertex_of(sky, 0).z, c.first_face == 4 ? 10.0f : -10.0f);
}

INSTANTIATE_TEST_SUITE_P(Masks, SkyBoxMask,
                         ::testing::Values(MaskCase{"None", 0, 0, -1}, MaskCase{"TopOnly", 0x10, 4, 4},
                                           MaskCase{"BottomOnly", 0x20, 4, 5}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SkyBoxMesh, ASecondBuildAppendsASecondBox) {
    SkyBox sky;
    sky.create(true);
    sky.build(1.0f, 0, SkyBox::all_faces);
    sky.build(2.0f, 0, SkyBox::all_faces);
    ASSERT_EQ(sky.get_vertex_count(), 16);
    ASSERT_EQ(sky.get_triangle_count(), 24);
    // The first box fills 12 triangles and 8 vertices, so the second one starts at index 12 * 3 =
    // 36 and its corner numbers move up by 8: corner 1 becomes 9.
    EXPECT_EQ(sky.get_triangles()[12 * 3], 9); // (1, 4, 3) of the second box
    EXPECT_EQ(vertex_of(sky, 9).x, 2.0f);
    // The radius is that of the latest build, not of the first or of both together.
    EXPECT_EQ(sky.radius, 2.0f);
    sky.create(true); // a rebuild starts again from create
    EXPECT_EQ(sky.get_vertex_count(), 0);
}

// The sky description: straight up is the zenith, the horizon wears its haze, below it lies the ground.
TEST(SkyDescription, ColoursByElevation) {
    tools::SkyDescription sky;
    std::string error;
    // A line starting with a semicolon is a comment. Colours are written as six hex digits without
    // alpha, and come back as opaque ARGB, so 102080 turns into 0xFF102080.
    ASSERT_TRUE(tools::generate_sky("; clear\nsize 16\nzenith 102080\nhorizon 80a0c0\nhaze f0f0f0 0.2\n"
                                    "ground 406040\nformat 8888\n",
                                    sky, error))
        << error;
    EXPECT_EQ(sky.size, 16u);
    EXPECT_EQ(sky.format, tools::DdsFormat::argb8888);
    EXPECT_EQ(sky.colour({0, 0, 1}), 0xFF102080u);
    // A level direction shows the haze colour f0f0f0 in full, not the horizon colour 80a0c0.
    EXPECT_EQ(sky.colour({1, 0, 0}), 0xFFF0F0F0u);
    // The direction is slightly off vertical and not of unit length; below the horizon the plain
    // ground colour is still expected.
    EXPECT_EQ(sky.colour({0, 0.1f, -1}), 0xFF406040u);
}

struct BadSky {
    const char* name;
    const char* text;
    const char* error;
};

class SkyDescriptionError : public ::testing::TestWithParam<BadSky> {};

TEST_P(SkyDescriptionError, NamesTheLine) {
    tools::SkyDescription sky;
    std::string error;
    EXPECT_FALSE(tools::generate_sky(GetParam().text, sky, error));
    EXPECT_EQ(error, GetParam().error);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, SkyDescriptionError,
    ::testing::Values(BadSky{"SizeTooSmall", "size 4", "line 1: size must be 8 to 1024"},
                      BadSky{"BadColour", "; sky\nzenith blue", "line 2: zenith needs a colour RRGGBB"},
                      BadSky{"CoverAboveOne", "clouds ffffff 1.5 2",
                             "line 1: clouds needs a colour, a cover of 0 to 1 and a size above 0"},
                      BadSky{"UnknownKey", "\nstars 100", "line 2: unknown key stars"}),
    [](const auto& info) { return std::string(info.param.name); });

// ----- on GL -----

// The colour seen along each world axis: -y, +x, +y, -x, up, down (the six-texture form's face order).
constexpr uint32_t face_colours[6] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFF00, 0xFF00FFFF, 0xFFFF00FF};
// The cube-map face (+X, -X, +Y, -Y, +Z, -Z) that each of those directions reads: the texture coordinate is
// (-y, z, x) of the direction.
constexpr int cube_face_of[6] = {0, 4, 1, 5, 2, 3};

// Fills an 8 by 8 picture, hence 64 pixels, with one colour. With a single colour per face,
// filtering inside the face cannot change what a test reads.
tools::Picture solid(uint32_t argb) {
    tools::Picture p;
    p.width = p.height = 8;
    p.argb.assign(64, argb);
    return p;
}

class SkyBoxScene : public test::DeviceObjectFixture {
protected:
    void SetUp() override {
        DeviceObjectFixture::SetUp();
        dir.write("VIDEO.DAT", test::video_record(800, 600, 60));
        std::vector<tools::Picture> cube(6);
        for (int f = 0; f < 6; ++f) {
            // Puts each direction's colour in the cube slot which that direction reads. For -y,
            // the direction (0, -1, 0) gives the coordinate (1, 0, 0), which is +X, slot 0; for
            // up, (0, 0, 1) gives (0, 1, 0), which is +Y, slot 2. The numbered TGA files need no
            // such mapping, as they follow the face order directly.
            cube[size_t(cube_face_of[f])] = solid(face_colours[f]);
            dir.write("TEXTURE/TESTSKY" + std::to_string(f + 1) + ".TGA", tools::tga_file(solid(face_colours[f]), 24));
        }
        std::string dds, error;
        ASSERT_TRUE(tools::dds_file(cube, tools::DdsFormat::argb8888, 1, dds, error)) << error;
        dir.write("TEXTURE/TESTSKY.DDS", dds);
        // The backend has to be chosen before the device is initialised, since these tests read
        // back pixels that were really drawn.
        d3d::set_backend(Backend::gl);
        if (!device_object.init()) GTEST_SKIP() << "no OpenGL 3.3 here";
        texture_manager.init();
    }
    void TearDown() override {
        cube_sky.free_all(); // their textures go back before the manager ends
        face_sky.free_all();
        texture_manager.deinit();
        DeviceObjectFixture::TearDown();
    }

    static void set_material(Material& m, Texture* texture) {
        // White material colours leave the texture's colour unscaled, so the pixels read back can
        // be compared with the colours written to the files.
        m.diffuse = m.ambient = m.emissive = {255, 255, 255, 255};
        m.raster_flags = 2; // seen from inside
        m.pass = 1;
        m.set_texture(0, texture);
    }

    // The view from the box's centre along a world axis (90 degrees across and down).
    struct View {
        Vec3 forward, right, top;
        // The world direction through a pixel.
        Vec3 through(const test::Image& image, uint32_t x, uint32_t y) const {
            // Maps the pixel's centre to -1..1 on both axes, with y flipped because image rows run
            // downwards. In an 800 by 600 image, pixel (200, 150) gives sx = 200.5 / 800 * 2 - 1,
            // about -0.499, and sy about 0.498.
            float sx = (float(x) + 0.5f) / float(image.width) * 2 - 1,
                  sy = 1 - (float(y) + 0.5f) / float(image.height) * 2;
            // The result is not of unit length. That is enough for octant_colour, which looks only
            // at the signs.
            return {forward.x + sx * right.x + sy * top.x, forward.y + sx * right.y + sy * top.y,
                    forward.z + sx * right.z + sy * top.z};
        }
    };
    static View view_along(const Vec3& forward) {
        View v{forward, {}, {}};
        // The helper up vector must not be parallel to the view direction, or the cross product
        // would be zero and leave no right axis. Views along z therefore use +y in place of +z.
        const Vec3 up = forward.z != 0 ? Vec3{0, 1, 0} : Vec3{0, 0, 1};
        cross_product(v.right, up, forward); // left-handed: right = up × forward
        cross_product(v.top, forward, v.right);
        return v;
    }

    // Draws one sky with a camera at the box's centre and reads the picture back. The same camera
    // serves both forms, so their images can be compared pixel by pixel.
    test::Image look(SkyBox& sky, const View& v) {
        IDirect3DDevice9* d = device_object.device;
        D3DMATRIX view = matrix_identity();
        const Vec3* axes[3] = {&v.right, &v.top, &v.forward};
        for (int c = 0; c < 3; ++c) {
            // The axes go into the columns because Direct3D multiplies row vectors by the matrix.
            // The translation row stays zero, as the camera sits at the origin.
            view.m[0][c] = axes[c]->x;
            view.m[1][c] = axes[c]->y;
            view.m[2][c] = axes[c]->z;
        }
        D3DMATRIX projection{};
        const float zn = 1.0f, zf = 2000.0f;
        // A scale of 1 on both axes gives 90 degrees across and down, whatever the shape of the
        // image, so each axis view shows exactly one face of the box.
        projection._11 = projection._22 = 1.0f;
        projection._33 = zf / (zf - zn);
        projection._34 = 1.0f;
        // Together with _33 this maps depth 1 to 0 and depth 2000 to 1. The faces of the 500-unit
        // box lie at depth 500, well between the two planes.
        projection._43 = -zn * zf / (zf - zn);
        d->SetTransform(D3DTS_VIEW, &view);
        d->SetTransform(D3DTS_PROJECTION, &projection);
        // The grey background matches no face or octant colour, so an area the sky fails to cover
        // shows up as a wrong pixel.
        d->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF808080, 1.0f, 0);
        d->BeginScene();
        sky.draw(nullptr, 1);
        d->EndScene();
        test::Image image;
        // An EXPECT is used because googletest's ASSERT macros cannot leave a function that
        // returns a value. The callers check for an empty image instead.
        EXPECT_TRUE(test::read_back(d, image));
        return image;
    }

    // Both forms of the sky with the textures written as TEXTURE\<name>.DDS and <name>1.TGA ... <name>6.TGA.
    void make_skies(const std::string& name) {
        cube_sky.create(true);
        cube_sky.add_materials(1);
        Texture* cube_texture = texture_manager.load(name.c_str(), Texture::kind_cube);
        ASSERT_NE(cube_texture, nullptr);
        set_material(cube_sky.materials[0], cube_texture);
        // Gives back the reference taken by load, but only after the material has been given the
        // texture. The material still draws with it later, until free_all in TearDown.
        texture_manager.release(cube_texture);
        cube_sky.build(500.0f, 0, SkyBox::all_faces);
        face_sky.create(false);
        face_sky.add_materials(6);
        for (int f = 0; f < 6; ++f) {
            Texture* t = texture_manager.load((name + std::to_string(f + 1)).c_str(), Texture::kind_2d);
            ASSERT_NE(t, nullptr);
            set_material(face_sky.materials[size_t(f)], t);
            texture_manager.release(t);
        }
        // The first material is 0 and each face takes the next one, which matches materials 0 to 5
        // filled by the loop above.
        face_sky.build(500.0f, 0, SkyBox::all_faces);
    }

    SkyBox cube_sky, face_sky;
};

// Follows the order of face_colours, so one index picks both the view and the colour expected in
// it.
const Vec3 world_axes[6] = {{0, -1, 0}, {1, 0, 0}, {0, 1, 0}, {-1, 0, 0}, {0, 0, 1}, {0, 0, -1}};

TEST_F(SkyBoxScene, CubeAndSixFacesShowTheSameColourAlongEachAxis) {
    make_skies("TESTSKY");
    for (int f = 0; f < 6; ++f) {
        View v = view_along(world_axes[f]);
        test::Image from_cube = look(cube_sky, v), from_faces = look(face_sky, v);
        ASSERT_FALSE(from_cube.pixels.empty());
        ASSERT_FALSE(from_faces.pixels.empty());
        // The centre pixel looks straight along the axis, far from the face's edges. The tolerance
        // of 2 leaves room for rounding.
        EXPECT_TRUE(test::pixel_near(from_cube, from_cube.width / 2, from_cube.height / 2, face_colours[f], 2))
            << "cube form, axis " << f;
        EXPECT_TRUE(test::pixel_near(from_faces, from_faces.width / 2, from_faces.height / 2, face_colours[f], 2))
            << "six faces, axis " << f;
    }
}

// A sky coloured by the octant of each direction, drawn into both forms by the content tools: each view
// shows the octants where they lie, the same in both forms.
uint32_t octant_colour(const Vec3& d) {
    // Each axis sets one channel, x red, y green and z blue: 0xC0 on the positive side, 0x40
    // otherwise, zero included. The direction (1, -1, 1) gives 0xFFC040C0.
    return 0xFF000000u | (d.x > 0 ? 0xC0u : 0x40u) << 16 | (d.y > 0 ? 0xC0u : 0x40u) << 8 | (d.z > 0 ? 0xC0u : 0x40u);
}

TEST_F(SkyBoxScene, BothFormsOfAGeneratedSkyAgreeEverywhere) {
    std::vector<tools::Picture> faces = tools::sky_face_pictures(octant_colour, 128);
    for (int f = 0; f < 6; ++f)
        dir.write("TEXTURE/OCTANT" + std::to_string(f + 1) + ".TGA", tools::tga_file(faces[size_t(f)], 24));
    std::string dds, error;
    ASSERT_TRUE(
        tools::dds_file(tools::sky_cube_pictures(octant_colour, 128), tools::DdsFormat::argb8888, 1, dds, error))
        << error;
    dir.write("TEXTURE/OCTANT.DDS", dds);
    make_skies("OCTANT");
    for (int f = 0; f < 6; ++f) {
        View v = view_along(world_axes[f]);
        test::Image from_cube = look(cube_sky, v), from_faces = look(face_sky, v);
        ASSERT_FALSE(from_cube.pixels.empty());
        // The middles of the image's four quarters at 800 by 600, well away from the seams that
        // cross at the centre. Looking along +x, right is +y and top is +z, so (200, 150) sees
        // about (1, -0.5, 0.5) and expects 0xFFC040C0.
        const uint32_t probes[4][2] = {{200, 150}, {600, 150}, {200, 450}, {600, 450}};
        for (const auto& p : probes) {
            uint32_t expected = octant_colour(v.through(from_cube, p[0], p[1]));
            EXPECT_TRUE(test::pixel_near(from_cube, p[0], p[1], expected, 2)) << "cube form, axis " << f;
            EXPECT_TRUE(test::pixel_near(from_faces, p[0], p[1], expected, 2)) << "six faces, axis " << f;
        }
        // Only the filtered seams between octants may differ.
        EXPECT_TRUE(test::images_near(from_cube, from_faces, 8, from_cube.width * from_cube.height / 20))
            << "axis " << f;
    }
}

// The demo sky of the game folder: the cube map SKY1 and the faces SKY11 ... SKY16 on the null device.
class SkyContent : public test::DeviceObjectFixture {
protected:
    void SetUp() override {
        DeviceObjectFixture::SetUp();
        dir.write("VIDEO.DAT", test::video_record(800, 600, 60));
        ASSERT_EQ(device_object.init(), 1u);
        // Held by pointer so that it can be made here, after the device has started, and be
        // dropped in TearDown once the texture manager has ended but before the base fixture does.
        root = std::make_unique<test::GameDataRoot>();
        texture_manager.init();
    }
    void TearDown() override {
        texture_manager.deinit();
        root.reset();
        DeviceObjectFixture::TearDown();
    }
    std::unique_ptr<test::GameDataRoot> root;
};

TEST_F(SkyContent, BothFormsLoadFromTheGameFolder) {
    Texture* cube = texture_manager.load("SKY1", Texture::kind_cube);
    ASSERT_NE(cube, nullptr);
    // The cast relies on the kind passed to load: a texture asked for as kind_cube is a
    // CubeTexture, just as kind_2d gives the Texture2D used below.
    auto* c = static_cast<CubeTexture*>(cube);
    ASSERT_NE(c->cube, nullptr);
    D3DSURFACE_DESC d{};
    c->cube->GetLevelDesc(0, &d);
    EXPECT_EQ(d.Format, D3DFMT_DXT1);
    EXPECT_EQ(cube->width, 128u);
    // A full mip chain: 128, 64, 32, 16, 8, 4, 2 and 1 make eight levels.
    EXPECT_EQ(cube->levels, 8u);
    texture_manager.release(cube);
    for (int f = 1; f <= 6; ++f) {
        // The face number is appended to the cube map's name, so SKY1 gives SKY11 to SKY16.
        const std::string name = "SKY1" + std::to_string(f);
        Texture* face = texture_manager.load(name.c_str(), Texture::kind_2d);
        ASSERT_NE(face, nullptr) << name;
        EXPECT_EQ(face->width, 128u) << name;
        EXPECT_EQ(face->height, 128u) << name;
        D3DSURFACE_DESC fd{};
        static_cast<Texture2D*>(face)->texture->GetLevelDesc(0, &fd);
        EXPECT_EQ(fd.Format, D3DFMT_X8R8G8B8) << name; // 24-bit TGA
        texture_manager.release(face);
    }
}

} // namespace
