/*
 * Turns pixel coordinates into vertices of one batch mesh and shows that mesh through an
 * orthographic view. A draw first checks for room, then picks a material, reserves and fills
 * vertices, reserves the records that index them and marks both as changed. init() has to come
 * first: without a batch has_room() fails and the draws return 0. render() passes the batch to the
 * view and empties it for the next frame.
 */
#include "render3d/overlay_2d.h"

#include "engine/display_preset.h"
#include "render3d/mesh/material.h"
#include "render3d/scene/plane.h"
#include "render3d/textures/surface.h"
#include "render3d/textures/texture.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

Overlay2D overlay_2d;

namespace {

// The batch's vertex memory is cast to this struct, so its layout has to match the VERTEX_UNLIT
// format the mesh is made with: 12 bytes of position, 4 of colour, 8 of texture coordinates.
struct BatchVertex {
    float x, y, z;
    uint32_t diffuse;
    float u, v;
};

static_assert(sizeof(BatchVertex) == 24);

uint32_t packed(Colour c) {
    uint32_t argb = 0;
    c.to_argb(argb);
    return argb;
}

// Combine codes of the textured quad's colour and alpha selectors; out of range counts as 0.
constexpr uint32_t colour_codes[5] = {2, 1, 0, 3, 4};
// These codes use the bits above the low four and the colour codes use the low ones, so the two
// can be ORed. Both selectors at 0 give 0x10000 | 2 | 0x20 = 0x10022.
constexpr uint32_t alpha_codes[5] = {0x20, 0x10, 0x00, 0x30, 0x40};
// Set for textured quads too, as the base onto which the selector codes are ORed.
constexpr uint32_t untextured_mode = 0x10000;

int32_t in_range(int32_t selector, int32_t last) { return selector >= 0 && selector <= last ? selector : 0; }

// The camera looks at the origin, so draws subtract half the screen size: on a display 640 wide,
// pixel 0 lands at x = -320.
float half_width() { return float(current_display.width) * 0.5f; }
float half_height() { return float(current_display.height) * 0.5f; }

} // namespace

// ---- Scene ----

OverlayScene::~OverlayScene() { free_batch(); }

// Clearing the pointer lets init() and the destructor both call this, and render() tests it.
void OverlayScene::free_batch() {
    delete batch;
    batch = nullptr;
}

// Points and lines are stored as records as well, so the triangle count is zero just when nothing
// at all was added.
void OverlayScene::render(View3D& view) {
    if (!batch || batch->get_triangle_count() == 0) return;
    batch->draw(&view, 1);
    batch->draw(&view, 2);
}

// ---- Life cycle ----

int32_t Overlay2D::init() {
    View3D::init();
    Camera camera;
    camera.mode = Camera::orthographic;
    camera.centre = {0.0f, 0.0f, 0.0f};
    camera.yaw = std::numbers::pi_v<float> / 2.0f;
    camera.pitch = -std::numbers::pi_v<float> / 2.0f;
    camera.roll = 0.0f;
    // Vertices are written with z = 0, level with the camera's centre; the distance exceeds
    // near_plane so that this plane is not clipped.
    camera.distance = near_plane + 2.0f;
    camera.ortho_scale = 1.0f;
    set_camera(camera);
    set_viewport(&screen_surface, &depth_surface, 0, 0, screen_surface.width - 1, screen_surface.height - 1);
    set_clear(0, 0, clear_colour);
    invalidate();
    if (!overlay_scene) {
        overlay_scene = new OverlayScene;
        overlay_scene->clear();
        set_scene(overlay_scene);
    }
    float w = float(current_display.width), h = float(current_display.height);
    overlay_scene->clear();
    // Visible x runs from -w/2 to w/2, so these bounds leave half a screen of margin on each side.
    overlay_scene->bounds = Box{{-w, -h, 0.0f}, {w, h, ortho_far}};
    // Each init() replaces the mesh, so a pointer obtained from batch() earlier is no longer valid
    // afterwards.
    overlay_scene->free_batch();
    overlay_scene->batch = new plane(VERTEX_UNLIT, 1);
    overlay_scene->batch->create(0, 0, 0, 1);
    overlay_scene->batch->set_owner(plane::owner_overlay, nullptr);
    return 1;
}

// The base class is shut down while its scene still exists. Deleting the scene frees the batch
// through its destructor, and the inherited scene pointer is cleared because it referred to the
// same object. The destructor calls this again, which the null pointers allow.
int32_t Overlay2D::deinit() {
    View3D::deinit();
    delete overlay_scene;
    overlay_scene = nullptr;
    scene = nullptr;
    target = depth_target = nullptr;
    return 1;
}

int32_t Overlay2D::render() {
    View3D::render();
    // Done whatever View3D::render() returned, so primitives of a frame that was not drawn do not
    // pile up in the next.
    reset_batch();
    return 1;
}

int32_t Overlay2D::reset_batch() {
    if (plane* mesh = batch()) mesh->clear();
    return 1;
}

plane* Overlay2D::batch() const { return overlay_scene ? overlay_scene->batch : nullptr; }

// ---- Adding primitives ----

bool Overlay2D::has_room(int32_t vertices, int32_t records) const {
    plane* mesh = batch();
    if (!mesh) return false;
    // Both limits are tested before anything is reserved, so no primitive is added in part. Quads
    // take 4 vertices and 2 records, so 4096 of them fill the vertices with 8192 records used. The
    // vertex limit also keeps each index within uint16_t.
    return mesh->get_vertex_count() + vertices <= max_vertices && mesh->get_triangle_count() + records <= max_records;
}

uint16_t Overlay2D::material_for(Texture* texture, uint32_t blend_mode, uint32_t texture_mode, uint32_t filter_mode) {
    // Not tested for null: the callers have passed has_room(), which fails without a batch.
    plane* mesh = batch();
    Material m;
    m.pass = 2;
    m.blend_mode = blend_mode;
    m.raster_flags = 0;
    m.texture_mode = texture_mode;
    m.filter_mode = filter_mode;
    m.textures[0] = texture; // compared only: the batch's copy takes the reference
    int32_t n = mesh->material_count();
    // Just the last material is compared, so a run of like primitives shares one entry, while
    // textures A, B, A in turn make three.
    if (n > 0 && mesh->materials[size_t(n - 1)].equals(m)) return uint16_t(n - 1);
    int32_t index = mesh->add_materials(1);
    // The pointer is taken out before assign() copies m, and set_texture() then gives it to the
    // added entry, which is where the reference is held.
    m.textures[0] = nullptr;
    Material& added = mesh->materials[size_t(index)];
    added.assign(m);
    added.set_texture(0, texture);
    mesh->set_changed(plane::changed_materials);
    return uint16_t(index);
}

int32_t Overlay2D::draw_point(int32_t x, int32_t y, Colour colour) {
    if (!has_room(1, 1)) return 0;
    plane* mesh = batch();
    uint16_t material = material_for(nullptr, standard_blend_mode, untextured_mode, 1);
    int32_t first = mesh->add_vertices(1);
    // Fetched after add_vertices(), so the pointer does not date from before the batch grew.
    auto* v = static_cast<BatchVertex*>(mesh->get_vertices()) + first;
    *v = {float(x) - half_width(), float(y) - half_height(), 0.0f, packed(colour), 0.0f, 0.0f};
    int32_t record = mesh->add_triangles(1);
    mesh->set_point(record, material, uint16_t(first));
    mesh->set_changed(plane::changed_vertices | plane::changed_records);
    return 1;
}

int32_t Overlay2D::draw_line(int32_t x1, int32_t y1, int32_t x2, int32_t y2, Colour colour1, Colour colour2) {
    // A line leaves its end pixel out: the point lights it, whether the line fits or not.
    draw_point(x2, y2, colour2);
    // Tested after the point has taken its share: a whole line costs 3 vertices and 2 records.
    // With one vertex left, the point is added and the line returns 0.
    if (!has_room(2, 1)) return 0;
    plane* mesh = batch();
    uint16_t material = material_for(nullptr, standard_blend_mode, untextured_mode, 1);
    int32_t first = mesh->add_vertices(2);
    auto* v = static_cast<BatchVertex*>(mesh->get_vertices()) + first;
    float hw = half_width(), hh = half_height();
    v[0] = {float(x1) - hw, float(y1) - hh, 0.0f, packed(colour1), 0.0f, 0.0f};
    v[1] = {float(x2) - hw, float(y2) - hh, 0.0f, packed(colour2), 1.0f, 0.0f};
    int32_t record = mesh->add_triangles(1);
    mesh->set_line(record, material, uint16_t(first), uint16_t(first + 1));
    mesh->set_changed(plane::changed_vertices | plane::changed_records);
    return 1;
}

int32_t Overlay2D::draw_triangle(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3, int32_t y3, Colour colour1,
                                 Colour colour2, Colour colour3) {
    if (!has_room(3, 1)) return 0;
    plane* mesh = batch();
    uint16_t material = material_for(nullptr, standard_blend_mode, untextured_mode, 1);
    float hw = half_width(), hh = half_height();
    float xs[3] = {float(x1) - hw, float(x2) - hw, float(x3) - hw};
    float ys[3] = {float(y1) - hh, float(y2) - hh, float(y3) - hh};
    // Widen by half a pixel on each side so that the triangle covers whole pixels.
    auto widen = [](float* c) {
        // Works on one axis at a time; a value between the extremes stays put. 0, 5, 10 becomes
        // -0.5, 5, 10.5, and 10, 20, 20 becomes 9.5, 20.5, 20.5.
        float low = std::min({c[0], c[1], c[2]}), high = std::max({c[0], c[1], c[2]});
        bool moved[3] = {};
        for (int i = 0; i < 3; ++i)
            if (c[i] == low) {
                c[i] -= 0.5f;
                moved[i] = true;
            }
        for (int i = 0; i < 3; ++i)
            if (!moved[i] && c[i] == high) c[i] += 0.5f;
    };
    widen(xs);
    widen(ys);
    const Colour colours[3] = {colour1, colour2, colour3};
    const float us[3] = {0.0f, 1.0f, 1.0f}, vs[3] = {0.0f, 0.0f, 1.0f};
    int32_t first = mesh->add_vertices(3);
    auto* v = static_cast<BatchVertex*>(mesh->get_vertices()) + first;
    for (int i = 0; i < 3; ++i) v[i] = {xs[i], ys[i], 0.0f, packed(colours[i]), us[i], vs[i]};
    int32_t record = mesh->add_triangles(1);
    // The last two corners are swapped, which reverses the winding of the arguments just as the
    // quad's records do.
    mesh->set_triangle(record, material, uint16_t(first), uint16_t(first + 2), uint16_t(first + 1));
    mesh->set_changed(plane::changed_vertices | plane::changed_records);
    return 1;
}

int32_t Overlay2D::draw_quad(int32_t x1, int32_t y1, int32_t x2, int32_t y2, Colour colour, Texture* texture,
                             int32_t colour_selector, int32_t alpha_selector, int32_t filter_selector,
                             int32_t source_left, int32_t source_top, int32_t source_right, int32_t source_bottom,
                             int32_t rotation, int32_t x3, int32_t y3, int32_t x4, int32_t y4) {
    return add_quad(x1, y1, x2, y2, colour, texture, standard_blend_mode, colour_selector, alpha_selector,
                    filter_selector, source_left, source_top, source_right, source_bottom, rotation, x3, y3, x4, y4);
}

int32_t Overlay2D::draw_quad_blend(int32_t x1, int32_t y1, int32_t x2, int32_t y2, Colour colour, Texture* texture,
                                   int32_t blend_mode, int32_t colour_selector, int32_t alpha_selector,
                                   int32_t filter_selector, int32_t source_left, int32_t source_top,
                                   int32_t source_right, int32_t source_bottom, int32_t rotation, int32_t x3,
                                   int32_t y3, int32_t x4, int32_t y4) {
    return add_quad(x1, y1, x2, y2, colour, texture, blend_mode, colour_selector, alpha_selector, filter_selector,
                    source_left, source_top, source_right, source_bottom, rotation, x3, y3, x4, y4);
}

int32_t Overlay2D::add_quad(int32_t x1, int32_t y1, int32_t x2, int32_t y2, Colour colour, Texture* texture,
                            int32_t blend_mode, int32_t colour_selector, int32_t alpha_selector,
                            int32_t filter_selector, int32_t source_left, int32_t source_top, int32_t source_right,
                            int32_t source_bottom, int32_t rotation, int32_t x3, int32_t y3, int32_t x4, int32_t y4) {
    if (!has_room(4, 2)) return 0;
    // A null texture is accepted and gives a plain coloured quad.
    if (texture && !texture->is_ready()) return 0;
    // Coordinates and source values travel as 16-bit numbers.
    auto s16 = [](int32_t v) { return int32_t(int16_t(v)); };
    // Has to come before the tests for -1, since narrowing can produce that value: 65535 becomes
    // -1 and so counts as not given.
    x1 = s16(x1), y1 = s16(y1), x2 = s16(x2), y2 = s16(y2), x3 = s16(x3), y3 = s16(y3), x4 = s16(x4), y4 = s16(y4);
    source_left = s16(source_left), source_top = s16(source_top);
    source_right = s16(source_right), source_bottom = s16(source_bottom);

    plane* mesh = batch();
    uint32_t texture_mode = untextured_mode;
    uint32_t filter_mode = 1;
    if (texture) {
        texture_mode =
            untextured_mode | colour_codes[in_range(colour_selector, 4)] | alpha_codes[in_range(alpha_selector, 4)];
        // Selector 1 gives mode 0; other values give 1, the same as an untextured quad.
        filter_mode = in_range(filter_selector, 1) == 1 ? 0 : 1;
    }
    uint16_t material = material_for(texture, uint32_t(blend_mode), texture_mode, filter_mode);

    float hw = half_width(), hh = half_height();
    float px[4], py[4];
    // One -1 among the four is enough to select the rectangle, so a free quad cannot have its
    // third or fourth corner at coordinate -1.
    if (x3 == -1 || y3 == -1 || x4 == -1 || y4 == -1) {
        // Both end pixels are covered: x1 = 10 and x2 = 19 span 9.5 to 19.5, ten pixels.
        float l = float(x1) - 0.5f - hw, r = float(x2) + 0.5f - hw;
        float t = float(y1) - 0.5f - hh, b = float(y2) + 0.5f - hh;
        px[0] = l, py[0] = t, px[1] = r, py[1] = t, px[2] = r, py[2] = b, px[3] = l, py[3] = b;
    } else {
        // The half-pixel shifts follow the order of the corners and not their position: the first
        // and third move by -0.5 on both axes, the second and fourth by +0.5.
        px[0] = float(x1) - 0.5f - hw, py[0] = float(y1) - 0.5f - hh;
        px[1] = float(x2) + 0.5f - hw, py[1] = float(y2) + 0.5f - hh;
        px[2] = float(x3) - 0.5f - hw, py[2] = float(y3) - 0.5f - hh;
        px[3] = float(x4) + 0.5f - hw, py[3] = float(y4) + 0.5f - hh;
    }

    float cu[4] = {}, cv[4] = {};
    if (texture) {
        float tw = float(texture->width), th = float(texture->height);
        float ul = source_left == -1 ? 0.0f : float(source_left) / tw;
        float vt = source_top == -1 ? 0.0f : float(source_top) / th;
        // source_right is inclusive, hence the + 1, and the edge is then drawn in by half a texel.
        // For a texture 64 wide, source 0 to 31 gives u from 0 to 0.4921875; the left and top
        // edges are not drawn in.
        float ur = (source_right == -1 ? 1.0f : float(source_right + 1) / tw) - 0.5f / tw;
        float vb = (source_bottom == -1 ? 1.0f : float(source_bottom + 1) / th) - 0.5f / th;
        cu[0] = ul, cv[0] = vt, cu[1] = ur, cv[1] = vt, cu[2] = ur, cv[2] = vb, cu[3] = ul, cv[3] = vb;
    }

    int32_t first = mesh->add_vertices(4);
    auto* v = static_cast<BatchVertex*>(mesh->get_vertices()) + first;
    uint32_t argb = packed(colour);
    for (int k = 0; k < 4; ++k) {
        // C++ keeps the sign in %, so 4 is added to bring negative rotations into 0 to 3: rotation
        // -1 gives vertex 0 source corner 3, and rotation 1 gives it corner 1.
        int c = ((rotation + k) % 4 + 4) % 4;
        v[k] = {px[k], py[k], 0.0f, argb, cu[c], cv[c]};
    }
    int32_t record = mesh->add_triangles(2);
    uint16_t f = uint16_t(first);
    // The two triangles share the diagonal between corners 1 and 3 and have the same winding.
    mesh->set_triangle(record, material, f, uint16_t(f + 3), uint16_t(f + 1));
    mesh->set_triangle(record + 1, material, uint16_t(f + 1), uint16_t(f + 3), uint16_t(f + 2));
    mesh->set_changed(plane::changed_vertices | plane::changed_records);
    return 1;
}
