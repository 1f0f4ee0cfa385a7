// The device layer on both backends: clears, a triangle through a dynamic buffer, read-back, resources,
// state checks and the conventions kept at the interface.
#include "platform/d3d/d3dx9.h"
#include "platform/d3d/device_state.h"
#include "platform/d3d/null_adapter.h"
#include "platform/d3d/window_image.h"
#include "tests/support/platform/image_compare.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace {

using namespace d3d;

// Copied raw into vertex buffers, so the members must keep the order and size that screen_fvf
// describes: four floats and a packed ARGB colour, 20 bytes. Positions are in pixels and skip the
// transforms.
struct ScreenVertex {
    float x, y, z, rhw;
    uint32_t colour;
};
constexpr uint32_t screen_fvf = D3DFVF_XYZRHW | D3DFVF_DIFFUSE;

// The untransformed counterpart, 16 bytes in the order of vertex_fvf. The tests set identity
// matrices, so x, y and z are clip-space coordinates.
struct Vertex {
    float x, y, z;
    uint32_t colour;
};
constexpr uint32_t vertex_fvf = D3DFVF_XYZ | D3DFVF_DIFFUSE;

// A device of the given backend with the layer's built-in program (no fixed-function pipeline installed).
class DeviceTest : public ::testing::TestWithParam<Backend> {
protected:
    // The pixel positions in the tests are worked out for this size, so changing it means
    // reworking them.
    static constexpr uint32_t width = 64, height = 48;

    // Only the GL backend may be missing on a machine, which skips the test; a null device that
    // cannot be made is a failure.
    void SetUp() override {
        reset_null_device_knobs();
        dev = std::make_unique<test::TestDevice>(GetParam(), width, height);
        if (!*dev && GetParam() == Backend::gl) GTEST_SKIP() << "no OpenGL 3.3 here";
        ASSERT_TRUE(*dev);
    }
    // Some tests drop or replace the device themselves; resetting an empty pointer does nothing,
    // so this holds for them too.
    void TearDown() override { dev.reset(); }
    IDirect3DDevice9* d() { return dev->get(); }
    // True where draws leave pixels. Clears, surface copies and read-back are checked on both
    // backends, so only expectations about drawn pixels need to ask.
    bool pixels() const { return GetParam() == Backend::gl; }

    // A failed read-back is reported but does not stop the test, so the pixel checks after it may
    // fail as well.
    test::Image frame() {
        test::Image image;
        EXPECT_TRUE(test::read_back(d(), image));
        return image;
    }

    // Fills a dynamic vertex buffer the way the device object does and draws from it.
    void draw_screen_triangle(const ScreenVertex (&v)[3]) {
        // Room for four triangles, 12 vertices or 240 bytes, of which the first two slots are
        // used.
        IDirect3DVertexBuffer9* vb = nullptr;
        ASSERT_EQ(d()->CreateVertexBuffer(sizeof v * 4, D3DUSAGE_DYNAMIC | D3DUSAGE_WRITEONLY, screen_fvf,
                                          D3DPOOL_DEFAULT, &vb, nullptr),
                  D3D_OK);
        void* p = nullptr;
        // Something else first, then the triangle appended without overwriting it.
        ASSERT_EQ(vb->Lock(0, sizeof v, &p, D3DLOCK_DISCARD), D3D_OK);
        // Zeroed vertices fill slot 0, so a draw that ignored its start vertex would show no
        // triangle.
        std::memset(p, 0, sizeof v);
        vb->Unlock();
        // D3DLOCK_NOOVERWRITE promises not to touch data already handed over. The lock starts at
        // byte 60, right behind the first three vertices.
        ASSERT_EQ(vb->Lock(sizeof v, sizeof v, &p, D3DLOCK_NOOVERWRITE), D3D_OK);
        std::memcpy(p, v, sizeof v);
        vb->Unlock();
        d()->SetStreamSource(0, vb, 0, sizeof(ScreenVertex));
        d()->SetFVF(screen_fvf);
        d()->SetRenderState(D3DRS_LIGHTING, 0);
        ASSERT_EQ(d()->BeginScene(), D3D_OK);
        // Start vertex 3 matches the append offset: 60 bytes divided by a stride of 20.
        EXPECT_EQ(d()->DrawPrimitive(D3DPT_TRIANGLELIST, 3, 1), D3D_OK);
        EXPECT_EQ(d()->EndScene(), D3D_OK);
        // The stream binding still holds the buffer, so the device can go on using it after this
        // reference is gone.
        vb->Release();
    }

    std::unique_ptr<test::TestDevice> dev;
};

// What only the GL backend shows: pixels of draws.
class PixelTest : public DeviceTest {};

// The viewport spans columns 8 to 23 and rows 4 to 11, since 8 + 16 and 4 + 8 are the first ones
// outside. The checks sit on both sides of these edges, and a clear without rectangles must stop
// there.
TEST_P(DeviceTest, ClearFillsTheTargetInsideTheViewport) {
    ASSERT_EQ(d()->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF204060, 1.0f, 0), D3D_OK);
    D3DVIEWPORT9 vp{8, 4, 16, 8, 0.0f, 1.0f};
    ASSERT_EQ(d()->SetViewport(&vp), D3D_OK);
    ASSERT_EQ(d()->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFFFF0000, 1.0f, 0), D3D_OK);
    test::Image image = frame();
    EXPECT_TRUE(test::pixel_near(image, 8, 4, 0xFFFF0000, 0));
    EXPECT_TRUE(test::pixel_near(image, 23, 11, 0xFFFF0000, 0));
    EXPECT_TRUE(test::pixel_near(image, 7, 4, 0xFF204060, 0));
    EXPECT_TRUE(test::pixel_near(image, 24, 11, 0xFF204060, 0));
    EXPECT_TRUE(test::pixel_near(image, 8, 12, 0xFF204060, 0));
}

// The long edge runs where x/64 + y/48 = 1. Pixel (60, 1) gives about 0.96 and is inside, while
// (62, 46) gives about 1.93 and is outside. Culling is left at its default, which keeps clockwise
// triangles.
TEST_P(DeviceTest, TriangleFromADynamicBufferCoversItsPixels) {
    d()->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
    // Clockwise on the screen: the top-left half of the target.
    draw_screen_triangle({{0, 0, 0.5f, 1, 0xFF00FF00}, {64, 0, 0.5f, 1, 0xFF00FF00}, {0, 48, 0.5f, 1, 0xFF00FF00}});
    test::Image image = frame();
    uint32_t inside = pixels() ? 0xFF00FF00 : 0xFF000000; // the null device ignores draws
    EXPECT_TRUE(test::pixel_near(image, 2, 2, inside, 0));
    EXPECT_TRUE(test::pixel_near(image, 60, 1, inside, 0));
    EXPECT_TRUE(test::pixel_near(image, 62, 46, 0xFF000000, 0));
}

// Direct3D 9 puts pixel centres on whole coordinates, OpenGL on halves, so the backend has to make
// up half a pixel. The square's left and top edges run through the centre of (10, 20), which
// counts as inside; its right and bottom edges meet the next centres, which do not.
TEST_P(PixelTest, ScreenPixelCentresSitOnIntegerCoordinates) {
    d()->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
    // A one-pixel square from (10, 20) to (11, 21) covers exactly pixel (10, 20).
    ScreenVertex quad[4] = {
        {10, 20, 0, 1, 0xFFFFFFFF}, {11, 20, 0, 1, 0xFFFFFFFF}, {10, 21, 0, 1, 0xFFFFFFFF}, {11, 21, 0, 1, 0xFFFFFFFF}};
    d()->SetFVF(screen_fvf);
    d()->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    d()->BeginScene();
    EXPECT_EQ(d()->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(ScreenVertex)), D3D_OK);
    d()->EndScene();
    test::Image image = frame();
    EXPECT_TRUE(test::pixel_near(image, 10, 20, 0xFFFFFFFF, 0));
    // The left, right, upper and lower neighbours; a shift in any direction would light one of
    // them or miss the pixel itself.
    for (auto [x, y] : {std::pair{9, 20}, {11, 20}, {10, 19}, {10, 21}})
        EXPECT_TRUE(test::pixel_near(image, uint32_t(x), uint32_t(y), 0xFF000000, 0));
}

// OpenGL's own clip depth runs from -1 to 1 and its window rows count from the bottom, so both
// conventions have to be converted for this to pass.
TEST_P(PixelTest, ClipSpaceKeepsYUpAndDepthZeroToOne) {
    d()->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
    D3DMATRIX identity = matrix_identity();
    d()->SetTransform(D3DTS_WORLD, &identity);
    d()->SetTransform(D3DTS_VIEW, &identity);
    d()->SetTransform(D3DTS_PROJECTION, &identity);
    d()->SetFVF(vertex_fvf);
    d()->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    d()->SetRenderState(D3DRS_LIGHTING, 0); // the vertex colours as they are
    // The upper half of clip space (y > 0) at depth 0.25 in red, then the whole target at 0.75 in blue:
    // the red stays in front and on top.
    Vertex top[4] = {
        {-1, 1, 0.25f, 0xFFFF0000}, {1, 1, 0.25f, 0xFFFF0000}, {-1, 0, 0.25f, 0xFFFF0000}, {1, 0, 0.25f, 0xFFFF0000}};
    Vertex all[4] = {
        {-1, 1, 0.75f, 0xFF0000FF}, {1, 1, 0.75f, 0xFF0000FF}, {-1, -1, 0.75f, 0xFF0000FF}, {1, -1, 0.75f, 0xFF0000FF}};
    d()->BeginScene();
    // Red is drawn first on purpose: without a working depth test the later, farther blue would
    // cover it.
    d()->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, top, sizeof(Vertex));
    d()->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, all, sizeof(Vertex));
    d()->EndScene();
    test::Image image = frame();
    // Row 5 of 48 lies at a clip y of about 0.8, in the red half; row 40 lies at about -0.7, where
    // only blue was drawn.
    EXPECT_TRUE(test::pixel_near(image, 32, 5, 0xFFFF0000, 0));
    EXPECT_TRUE(test::pixel_near(image, 32, 40, 0xFF0000FF, 0));
}

// Culling by the winding seen on the screen (y down), the same for pre-transformed and clip-space
// vertices: CULL_CW removes clockwise triangles, CULL_CCW counter-clockwise ones.
TEST_P(PixelTest, CullModesFollowTheWindingOnTheScreen) {
    D3DMATRIX identity = matrix_identity();
    d()->SetTransform(D3DTS_WORLD, &identity);
    d()->SetTransform(D3DTS_VIEW, &identity);
    d()->SetTransform(D3DTS_PROJECTION, &identity);
    d()->SetRenderState(D3DRS_LIGHTING, 0);
    // Left half: clockwise on the screen; right half: counter-clockwise.
    const ScreenVertex screen_cw[3] = {
        {0, 0, 0.5f, 1, 0xFFFFFFFF}, {32, 0, 0.5f, 1, 0xFFFFFFFF}, {0, 48, 0.5f, 1, 0xFFFFFFFF}};
    const ScreenVertex screen_ccw[3] = {
        {32, 0, 0.5f, 1, 0xFFFFFFFF}, {32, 48, 0.5f, 1, 0xFFFFFFFF}, {64, 0, 0.5f, 1, 0xFFFFFFFF}};
    // The same two triangles in clip space (y up).
    const Vertex clip_cw[3] = {{-1, 1, 0.5f, 0xFFFFFFFF}, {0, 1, 0.5f, 0xFFFFFFFF}, {-1, -1, 0.5f, 0xFFFFFFFF}};
    const Vertex clip_ccw[3] = {{0, 1, 0.5f, 0xFFFFFFFF}, {0, -1, 0.5f, 0xFFFFFFFF}, {1, 1, 0.5f, 0xFFFFFFFF}};
    // Three modes on two vertex paths make six frames, each cleared first so that no triangle is
    // left over from the one before.
    for (uint32_t cull : {uint32_t(D3DCULL_NONE), uint32_t(D3DCULL_CW), uint32_t(D3DCULL_CCW)}) {
        for (bool pretransformed : {true, false}) {
            d()->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
            d()->SetRenderState(D3DRS_CULLMODE, cull);
            d()->BeginScene();
            if (pretransformed) {
                d()->SetFVF(screen_fvf);
                d()->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, screen_cw, sizeof(ScreenVertex));
                d()->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, screen_ccw, sizeof(ScreenVertex));
            } else {
                d()->SetFVF(vertex_fvf);
                d()->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, clip_cw, sizeof(Vertex));
                d()->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, clip_ccw, sizeof(Vertex));
            }
            d()->EndScene();
            test::Image image = frame();
            // Each triangle is missing under exactly one mode and white under the other two, so
            // swapped modes fail as surely as ignored ones.
            const uint32_t cw = cull == D3DCULL_CW ? 0xFF000000 : 0xFFFFFFFF;
            const uint32_t ccw = cull == D3DCULL_CCW ? 0xFF000000 : 0xFFFFFFFF;
            // Both probes lie well inside their triangle: (4, 4) in the left one, and (60, 4) in
            // the right one, where 28/32 + 4/48 is about 0.96. The message names the mode and the
            // vertex path that failed.
            EXPECT_TRUE(test::pixel_near(image, 4, 4, cw, 0)) << cull << " " << pretransformed;
            EXPECT_TRUE(test::pixel_near(image, 60, 4, ccw, 0)) << cull << " " << pretransformed;
        }
    }
}

TEST_P(PixelTest, TextureUploadIsSampledRowZeroAtTheTop) {
    IDirect3DTexture9* t = nullptr;
    ASSERT_EQ(d()->CreateTexture(2, 2, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &t, nullptr), D3D_OK);
    D3DLOCKED_RECT locked{};
    ASSERT_EQ(t->LockRect(0, &locked, nullptr, 0), D3D_OK);
    auto* row0 = static_cast<uint32_t*>(locked.pBits);
    // Rows are Pitch bytes apart, which may be more than the two texels take, so the step is made
    // in bytes before the cast.
    auto* row1 = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(locked.pBits) + locked.Pitch);
    row0[0] = row0[1] = 0xFFFF0000;
    row1[0] = row1[1] = 0xFF0000FF;
    t->UnlockRect(0);
    // screen_fvf with one pair of texture coordinates behind the colour, 28 bytes. The white
    // vertex colour leaves the texel unchanged when the two are multiplied.
    struct TexturedVertex {
        float x, y, z, rhw;
        uint32_t colour;
        float u, v;
    } quad[4] = {{0, 0, 0, 1, 0xFFFFFFFF, 0, 0},
                 {64, 0, 0, 1, 0xFFFFFFFF, 1, 0},
                 {0, 48, 0, 1, 0xFFFFFFFF, 0, 1},
                 {64, 48, 0, 1, 0xFFFFFFFF, 1, 1}};
    d()->SetTexture(0, t);
    d()->SetFVF(screen_fvf | D3DFVF_TEX1);
    d()->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    d()->BeginScene();
    d()->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(TexturedVertex));
    d()->EndScene();
    // The binding holds the texture too; clearing it first leaves the reference released below as
    // the last one the test knows of.
    d()->SetTexture(0, nullptr);
    t->Release();
    test::Image image = frame();
    // Row 5 samples at v of about 0.1, in the red texel row, and row 42 at about 0.9, in the blue
    // one. An upload turned upside down would swap them.
    EXPECT_TRUE(test::pixel_near(image, 32, 5, 0xFFFF0000, 0));
    EXPECT_TRUE(test::pixel_near(image, 32, 42, 0xFF0000FF, 0));
}

TEST_P(DeviceTest, SurfaceCopiesAndFillsWorkInMemoryAndOnTheTarget) {
    IDirect3DSurface9* plain = nullptr;
    ASSERT_EQ(d()->CreateOffscreenPlainSurface(4, 4, D3DFMT_X8R8G8B8, D3DPOOL_SYSTEMMEM, &plain, nullptr), D3D_OK);
    D3DLOCKED_RECT locked{};
    // Every pixel gets its own value, x * 16 + y in the blue byte, so a copy that is shifted or
    // transposed shows up.
    ASSERT_EQ(plain->LockRect(&locked, nullptr, 0), D3D_OK);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(locked.pBits) + y * locked.Pitch)[x] =
                0xFF000000u | uint32_t(x * 16 + y);
    plain->UnlockRect();
    IDirect3DSurface9* target = nullptr;
    // GetRenderTarget hands out a reference of its own, which is released at the end of the test.
    ASSERT_EQ(d()->GetRenderTarget(0, &target), D3D_OK);
    d()->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
    // Where the source's top-left corner lands in the target; without a source rectangle the whole
    // 4 × 4 surface is copied.
    POINT at{10, 6};
    EXPECT_EQ(d()->UpdateSurface(plain, nullptr, target, &at), D3D_OK);
    // Right and bottom are exclusive: columns 30 to 33 and rows 30 to 31 are filled, and (34, 31)
    // keeps the clear colour.
    RECT fill{30, 30, 34, 32};
    EXPECT_EQ(d()->ColorFill(target, &fill, 0xFF123456), D3D_OK);
    // A system-memory surface is no target of a fill, and a rectangle outside the target is refused.
    EXPECT_EQ(d()->ColorFill(plain, nullptr, 0), D3DERR_INVALIDCALL);
    // It starts inside the 64 × 48 target but runs over the right and bottom edges; it is refused
    // as a whole, not clipped.
    RECT outside{60, 40, 70, 50};
    EXPECT_EQ(d()->ColorFill(target, &outside, 0), D3DERR_INVALIDCALL);
    test::Image image = frame();
    EXPECT_TRUE(test::pixel_near(image, 10, 6, 0xFF000000, 0));
    // Target pixel (13, 8) is source pixel (3, 2), which holds 3 * 16 + 2 = 50, or 0x32.
    EXPECT_TRUE(test::pixel_near(image, 13, 8, 0xFF000032, 0));
    EXPECT_TRUE(test::pixel_near(image, 31, 31, 0xFF123456, 0));
    EXPECT_TRUE(test::pixel_near(image, 34, 31, 0xFF000000, 0));
    target->Release();
    plain->Release();
}

TEST_P(DeviceTest, FrontBufferHoldsThePresentedFrame) {
    d()->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF336699, 1.0f, 0);
    ASSERT_EQ(d()->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
    // The back buffer turns black after the present, so a read that took it for the front buffer
    // would return black.
    d()->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
    IDirect3DSurface9* copy = nullptr;
    ASSERT_EQ(d()->CreateOffscreenPlainSurface(width, height, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, &copy, nullptr),
              D3D_OK);
    ASSERT_EQ(d()->GetFrontBufferData(0, copy), D3D_OK);
    D3DLOCKED_RECT locked{};
    ASSERT_EQ(copy->LockRect(&locked, nullptr, D3DLOCK_READONLY), D3D_OK);
    // The alpha byte is forced on, as only the colour of a presented frame is of interest.
    EXPECT_EQ(static_cast<uint32_t*>(locked.pBits)[5] | 0xFF000000u, 0xFF336699u);
    copy->UnlockRect();
    copy->Release();
}

TEST_P(DeviceTest, GammaRampReadsBackWhatWasSet) {
    D3DGAMMARAMP ramp{};
    // An inverted ramp: entry 0 is 65535 and entry 255 is 65535 - 255 * 257 = 0. It differs from
    // the identity, so an answer that ignored the set ramp would be noticed.
    for (int i = 0; i < 256; ++i) ramp.red[i] = ramp.green[i] = ramp.blue[i] = uint16_t(65535 - i * 257);
    d()->SetGammaRamp(0, D3DSGR_CALIBRATE, &ramp);
    D3DGAMMARAMP back{};
    d()->GetGammaRamp(0, &back);
    EXPECT_EQ(std::memcmp(&ramp, &back, sizeof ramp), 0);
    // The frame still presents through the inverted ramp.
    d()->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
    EXPECT_EQ(d()->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
}

// The width would allow a factor of 2 and the height 2.67; the whole factor 2 gives a 64 × 48
// picture. The 16 rows left over make bars of 8, so the frame fills window rows 8 to 55.
TEST_P(DeviceTest, GammaRampShapesTheScaledWindowImage) {
    // A 32 × 24 frame in the layer's own 64 × 64 window: scaled twice, with bars above and below.
    dev.reset();
    dev = std::make_unique<test::TestDevice>(GetParam(), 32, 24);
    ASSERT_TRUE(*dev);
    // The window image can be fetched only while keeping is switched on; the end of the test
    // checks that it is refused again afterwards.
    keep_window_image(d(), true);
    // Draws a frame with a blue left half and a grey right half, presents it and fetches what the
    // window shows. The result tells whether there was an image. Frame columns 0 to 15 become
    // window columns 0 to 31, so x = 8 probes the left half and x = 56 the right.
    auto present = [&](test::Image& shown) {
        d()->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF808080, 1.0f, 0);
        D3DRECT left{0, 0, 16, 24};
        d()->Clear(1, &left, D3DCLEAR_TARGET, 0xFF2040C0, 1.0f, 0);
        EXPECT_EQ(d()->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
        return window_image(d(), shown.width, shown.height, shown.pixels);
    };
    test::Image shown;
    if (!pixels()) {
        EXPECT_FALSE(present(shown)); // the null backend shows nothing
        return;
    }
    ASSERT_TRUE(present(shown));
    ASSERT_EQ(shown.width, 64u);
    ASSERT_EQ(shown.height, 64u);
    EXPECT_TRUE(test::pixel_near(shown, 8, 30, 0xFF2040C0, 1));
    EXPECT_TRUE(test::pixel_near(shown, 56, 30, 0xFF808080, 1));
    EXPECT_TRUE(test::pixel_near(shown, 40, 9, 0xFF808080, 1));  // the frame's first row
    EXPECT_TRUE(test::pixel_near(shown, 40, 6, 0xFF000000, 0));  // the bar above it
    EXPECT_TRUE(test::pixel_near(shown, 40, 57, 0xFF000000, 0)); // and below

    // Red inverted, green halved, blue squared.
    D3DGAMMARAMP ramp{};
    // Each channel gets a different curve, so mixed-up channels cannot pass. The factor 257
    // spreads 0 to 255 over 0 to 65535, and the blue product peaks at 255 * 255 * 257, about 16.7
    // million, which fits an int.
    for (int i = 0; i < 256; ++i) {
        ramp.red[i] = uint16_t(65535 - i * 257);
        ramp.green[i] = uint16_t(i * 257 / 2);
        ramp.blue[i] = uint16_t(i * i * 257 / 255);
    }
    d()->SetGammaRamp(0, D3DSGR_CALIBRATE, &ramp);
    ASSERT_TRUE(present(shown));
    // From 0x2040C0: red 32 becomes 255 - 32 = 223 (0xDF), green 64 becomes 32 (0x20), and blue
    // 192 becomes 192 * 192 / 255, about 144 (0x90). The tolerance of 2 takes up rounding.
    EXPECT_TRUE(test::pixel_near(shown, 8, 30, 0xFFDF2090, 2));
    // Grey 128 gives 127, 64 and about 64 in the three channels.
    EXPECT_TRUE(test::pixel_near(shown, 56, 30, 0xFF7F4040, 2));
    // The inverted red curve would turn black into full red, so a black bar shows that the ramp
    // applies to the frame and not to the bars.
    EXPECT_TRUE(test::pixel_near(shown, 40, 6, 0xFF000000, 0));

    // Back to the identity ramp: the colours as drawn.
    for (int i = 0; i < 256; ++i) ramp.red[i] = ramp.green[i] = ramp.blue[i] = uint16_t(i * 257);
    d()->SetGammaRamp(0, D3DSGR_CALIBRATE, &ramp);
    ASSERT_TRUE(present(shown));
    EXPECT_TRUE(test::pixel_near(shown, 8, 30, 0xFF2040C0, 1));
    keep_window_image(d(), false);
    // The present itself still succeeds inside the lambda; only the image is no longer available.
    EXPECT_FALSE(present(shown));
}

// A light index is unknown until SetLight or LightEnable touches it, and queries for an unknown
// one fail rather than return defaults.
TEST_P(DeviceTest, LightsAnswerOnlyForIndicesThatWereSet) {
    D3DLIGHT9 light{};
    BOOL on = 1;
    EXPECT_EQ(d()->GetLight(3, &light), D3DERR_INVALIDCALL);
    EXPECT_EQ(d()->GetLightEnable(3, &on), D3DERR_INVALIDCALL);
    // Enabling a light never set makes a white directional light along +z.
    ASSERT_EQ(d()->LightEnable(3, 1), D3D_OK);
    ASSERT_EQ(d()->GetLight(3, &light), D3D_OK);
    EXPECT_EQ(light.Type, D3DLIGHT_DIRECTIONAL);
    EXPECT_EQ(light.Direction.z, 1.0f);
    ASSERT_EQ(d()->GetLightEnable(3, &on), D3D_OK);
    EXPECT_EQ(on, 1);
    // The light types are 1 to 3, so 7 names none of them and the whole light is refused.
    light.Type = 7;
    EXPECT_EQ(d()->SetLight(0, &light), D3DERR_INVALIDCALL);
}

TEST_P(DeviceTest, StatesAreKeptAndCheckedAgainstTheirRanges) {
    uint32_t v = 0;
    // The first three reads come before any write to these states, so they check the defaults of a
    // new device: counter-clockwise culling, depth testing on, and each stage using the coordinate
    // set of its own number, here 1 for stage 1.
    ASSERT_EQ(d()->GetRenderState(D3DRS_CULLMODE, &v), D3D_OK);
    EXPECT_EQ(v, D3DCULL_CCW);
    ASSERT_EQ(d()->GetRenderState(D3DRS_ZENABLE, &v), D3D_OK);
    EXPECT_EQ(v, D3DZB_TRUE);
    ASSERT_EQ(d()->GetTextureStageState(1, D3DTSS_TEXCOORDINDEX, &v), D3D_OK);
    EXPECT_EQ(v, 1u);
    EXPECT_EQ(d()->SetRenderState(D3DRS_ALPHAREF, 8), D3D_OK);
    ASSERT_EQ(d()->GetRenderState(D3DRS_ALPHAREF, &v), D3D_OK);
    EXPECT_EQ(v, 8u);
    // States and stages count from zero, so each count is the first number out of range.
    EXPECT_EQ(d()->SetRenderState(render_state_count, 0), D3DERR_INVALIDCALL);
    EXPECT_EQ(d()->SetTextureStageState(max_texture_stages, D3DTSS_COLOROP, 0), D3DERR_INVALIDCALL);
    EXPECT_EQ(d()->SetSamplerState(0, sampler_state_count, 0), D3DERR_INVALIDCALL);
    // There are six clip planes, bits 0 to 5, which makes bit 6 the first invalid one.
    EXPECT_EQ(d()->SetRenderState(D3DRS_CLIPPLANEENABLE, 1u << 6), D3DERR_INVALIDCALL);
    D3DMATRIX m = matrix_identity();
    // World matrices are numbered 0 to 255; both sides of the limit are tried.
    EXPECT_EQ(d()->SetTransform(D3DTS_WORLDMATRIX(255), &m), D3D_OK);
    EXPECT_EQ(d()->SetTransform(D3DTS_WORLDMATRIX(256), &m), D3DERR_INVALIDCALL);
}

TEST_P(DeviceTest, DrawsAreRefusedOutsideASceneOrBeyondTheirBuffers) {
    IDirect3DVertexBuffer9* vb = nullptr;
    // Three vertices of 20 bytes, 60 in all: exactly one triangle, so any shift of the start runs
    // past the end.
    ASSERT_EQ(d()->CreateVertexBuffer(3 * sizeof(ScreenVertex), 0, screen_fvf, D3DPOOL_MANAGED, &vb, nullptr), D3D_OK);
    d()->SetStreamSource(0, vb, 0, sizeof(ScreenVertex));
    d()->SetFVF(screen_fvf);
    // Stream and format are already valid, so the missing BeginScene is the only reason left to
    // refuse.
    EXPECT_EQ(d()->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 1), D3DERR_INVALIDCALL); // no scene
    d()->BeginScene();
    EXPECT_EQ(d()->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 1), D3D_OK);
    // Starting at vertex 1 the triangle would need vertex 3, but the last one is 2.
    EXPECT_EQ(d()->DrawPrimitive(D3DPT_TRIANGLELIST, 1, 1), D3DERR_INVALIDCALL);
    // An index that addresses no vertex of the stream.
    IDirect3DIndexBuffer9* ib = nullptr;
    ASSERT_EQ(d()->CreateIndexBuffer(6, 0, D3DFMT_INDEX16, D3DPOOL_MANAGED, &ib, nullptr), D3D_OK);
    void* p = nullptr;
    // A size of zero locks the whole buffer, here the six bytes of three 16-bit indices.
    ib->Lock(0, 0, &p, 0);
    const uint16_t indices[3] = {0, 1, 3};
    std::memcpy(p, indices, sizeof indices);
    ib->Unlock();
    d()->SetIndices(ib);
    EXPECT_EQ(d()->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 3, 0, 1), D3DERR_INVALIDCALL);
    // The base is added to each index: with -1, index 3 becomes a valid 2, but index 0 becomes -1.
    // Both ends of the range have to be checked.
    EXPECT_EQ(d()->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, -1, 0, 3, 0, 1), D3DERR_INVALIDCALL);
    d()->EndScene();
    // Locks stay inside the buffer.
    EXPECT_EQ(vb->Lock(40, 60, &p, 0), D3DERR_INVALIDCALL);
    // Unbinding first gives up the device's hold on both buffers before the test releases its own.
    d()->SetStreamSource(0, nullptr, 0, 0);
    d()->SetIndices(nullptr);
    ib->Release();
    vb->Release();
}

// Default-pool resources do not survive a reset, so Reset refuses while the application still
// holds one. A binding alone does not block it, and the failed attempt must leave the device fit
// for a second try.
TEST_P(DeviceTest, ResetWaitsForDefaultPoolResourcesToGo) {
    IDirect3DVertexBuffer9* vb = nullptr;
    ASSERT_EQ(d()->CreateVertexBuffer(64, D3DUSAGE_DYNAMIC, 0, D3DPOOL_DEFAULT, &vb, nullptr), D3D_OK);
    // From here the buffer has two holders, the test and the stream binding.
    d()->SetStreamSource(0, vb, 0, 16);
    D3DPRESENT_PARAMETERS p{};
    p.BackBufferWidth = 32;
    p.BackBufferHeight = 16;
    p.BackBufferFormat = D3DFMT_X8R8G8B8;
    p.Windowed = 1;
    p.EnableAutoDepthStencil = 1;
    p.AutoDepthStencilFormat = D3DFMT_D24S8;
    EXPECT_EQ(d()->Reset(&p), D3DERR_INVALIDCALL);
    vb->Release(); // only the device's binding holds it now, which a reset drops
    ASSERT_EQ(d()->Reset(&p), D3D_OK);
    IDirect3DSurface9* back = nullptr;
    ASSERT_EQ(d()->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &back), D3D_OK);
    D3DSURFACE_DESC desc{};
    back->GetDesc(&desc);
    // The width changed from 64 to 32, which shows that the back buffer was really made anew.
    EXPECT_EQ(desc.Width, 32u);
    back->Release();
    // Set to null beforehand, and it must still be null after the query because the reset cleared
    // stream 0.
    IDirect3DVertexBuffer9* bound = nullptr;
    uint32_t offset = 0, stride = 0;
    d()->GetStreamSource(0, &bound, &offset, &stride);
    EXPECT_EQ(bound, nullptr);
}

// A managed texture keeps its contents in memory, so locking must go on working once the device is
// destroyed. Only the way back to the device is cut, and the texture must not reach for it on its
// last release.
TEST_P(DeviceTest, ObjectsOutliveTheirDeviceAsMemory) {
    IDirect3DTexture9* t = nullptr;
    ASSERT_EQ(d()->CreateTexture(8, 8, 0, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &t, nullptr), D3D_OK);
    // Asking for 0 levels builds the full chain: 8, 4, 2 and 1 texels wide, four levels.
    EXPECT_EQ(t->GetLevelCount(), 4u);
    dev.reset();
    D3DLOCKED_RECT locked{};
    ASSERT_EQ(t->LockRect(1, &locked, nullptr, 0), D3D_OK);
    static_cast<uint32_t*>(locked.pBits)[0] = 1;
    EXPECT_EQ(t->UnlockRect(1), D3D_OK);
    IDirect3DDevice9* owner = nullptr;
    EXPECT_EQ(t->GetDevice(&owner), D3DERR_INVALIDCALL);
    // Release returns the references left; 0 means the test held the last one and nothing else
    // kept the texture alive.
    EXPECT_EQ(t->Release(), 0u);
}

// The tests of DeviceTest run once per backend. PixelTest derives from it for the fixture alone
// and has a suite of its own below, limited to GL because its checks look at drawn pixels.
INSTANTIATE_TEST_SUITE_P(Backends, DeviceTest, ::testing::Values(Backend::gl, Backend::null),
                         [](const ::testing::TestParamInfo<Backend>& info) {
                             return info.param == Backend::gl ? "gl" : "null";
                         });

INSTANTIATE_TEST_SUITE_P(Backends, PixelTest, ::testing::Values(Backend::gl),
                         [](const ::testing::TestParamInfo<Backend>&) { return "gl"; });

// ---- Without a device ----

struct LayoutCase {
    // Becomes part of the test's name, so it must be unique in the table and use only letters,
    // digits and underscores.
    const char* name;
    uint32_t fvf;
    uint32_t stride;
    // One bit per vertex attribute the format contains, built with bit().
    uint32_t present;
    bool pretransformed;
    uint8_t texcoord_count;
};

class FvfLayouts : public ::testing::TestWithParam<LayoutCase> {};

// Compares the decoded layout as a whole: a wrong stride would misplace every vertex after the
// first, and a wrong mask would feed the wrong attributes.
TEST_P(FvfLayouts, GiveStrideAndAttributes) {
    const LayoutCase& c = GetParam();
    VertexLayout l = layout_from_fvf(c.fvf);
    EXPECT_EQ(l.stride, c.stride);
    EXPECT_EQ(l.present, c.present);
    EXPECT_EQ(l.pretransformed, c.pretransformed);
    EXPECT_EQ(l.texcoord_count, c.texcoord_count);
}

// Turns an attribute number into its place in the mask.
constexpr uint32_t bit(uint32_t a) { return 1u << a; }

// The strides add up from the parts. "screen" is 16 + 4 + 8 = 28; "uvw" has three floats of
// texture coordinates, 12 + 4 + 12 = 28. "blend" adds one weight of 4 bytes: 12 + 4 + 12 + 4 + 8 =
// 40. In "indexed_blend" the last of the four blend values holds four byte indices instead of a
// weight: 12 + 16 + 12 = 40.
INSTANTIATE_TEST_SUITE_P(
    Table, FvfLayouts,
    ::testing::Values(
        LayoutCase{"screen", D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1, 28,
                   bit(attr_position) | bit(attr_diffuse) | bit(attr_texcoord0), true, 1},
        LayoutCase{"standard", D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_DIFFUSE | D3DFVF_TEX1, 36,
                   bit(attr_position) | bit(attr_normal) | bit(attr_diffuse) | bit(attr_texcoord0), false, 1},
        LayoutCase{"point", D3DFVF_XYZ | D3DFVF_PSIZE | D3DFVF_DIFFUSE, 20,
                   bit(attr_position) | bit(attr_point_size) | bit(attr_diffuse), false, 0},
        LayoutCase{"uvw", D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_TEX1 | D3DFVF_TEXCOORDSIZE3(0), 28,
                   bit(attr_position) | bit(attr_diffuse) | bit(attr_texcoord0), false, 1},
        LayoutCase{"blend", D3DFVF_XYZB1 | D3DFVF_NORMAL | D3DFVF_DIFFUSE | D3DFVF_TEX1, 40,
                   bit(attr_position) | bit(attr_blend_weight) | bit(attr_normal) | bit(attr_diffuse) |
                       bit(attr_texcoord0),
                   false, 1},
        LayoutCase{"indexed_blend", D3DFVF_XYZB4 | D3DFVF_LASTBETA_UBYTE4 | D3DFVF_NORMAL, 40,
                   bit(attr_position) | bit(attr_blend_weight) | bit(attr_blend_indices) | bit(attr_normal), false, 0}),
    [](const ::testing::TestParamInfo<LayoutCase>& info) { return info.param.name; });

TEST(D3dxErrors, NameKnownCodesAndNothingElse) {
    EXPECT_STREQ(DXGetErrorString9(D3DERR_INVALIDCALL), "D3DERR_INVALIDCALL");
    EXPECT_STREQ(DXGetErrorString9(D3DERR_DEVICENOTRESET), "D3DERR_DEVICENOTRESET");
    // An unknown code gives a null pointer, not an empty or generic text, so a caller has to test
    // for it before printing.
    EXPECT_EQ(DXGetErrorString9(0x12345), nullptr);
}

TEST(D3dxMatrixStack, PushDuplicatesAndMultipliesOnTheRight) {
    ID3DXMatrixStack* stack = nullptr;
    ASSERT_EQ(D3DXCreateMatrixStack(0, &stack), D3D_OK);
    D3DMATRIX move = matrix_identity();
    // Vectors are rows here, so a translation sits in the fourth row.
    move._41 = 5.0f;
    D3DMATRIX scale = matrix_identity();
    scale._11 = 2.0f;
    stack->LoadMatrix(&scale);
    stack->Push();
    stack->MultMatrix(&move); // scale then move: x' = 2x + 5
    // The order shows in this element: scale times move keeps 5, while move times scale would
    // double it to 10.
    EXPECT_EQ(stack->GetTop()->_41, 5.0f);
    EXPECT_EQ(stack->GetTop()->_11, 2.0f);
    stack->Pop();
    // Push had saved a copy, so the pop brings back the plain scale with no translation.
    EXPECT_EQ(stack->GetTop()->_41, 0.0f);
    EXPECT_EQ(stack->Pop(), D3DERR_INVALIDCALL); // the last matrix stays
    stack->Release();
}

} // namespace
