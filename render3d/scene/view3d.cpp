/*
 * Turns a camera record and a viewport rectangle into matrices, a world-space frustum and detail
 * distances, and answers culling, picking and projection questions from them. Setters that affect
 * the matrices only mark the view dirty; the queries call update_matrices, which rebuilds
 * everything in one go when needed. init has to come first, since it creates the camera frame that
 * the rebuild works on. During a render the rebuild is blocked, so the scene's culling questions
 * and its draws see the same camera.
 */
#include "render3d/scene/view3d.h"

#include "engine/app_globals.h"
#include "platform/d3d/d3d9.h"
#include "render3d/scene/fog_block.h"
#include "render3d/scene/render_order.h"
#include "render3d/scene/scene.h"
#include "render3d/states/d3d_values.h"
#include "render3d/states/device_object.h"
#include "render3d/textures/surface.h"

#include <algorithm>
#include <cmath>
#include <cstring>

using namespace d3d;

namespace {

constexpr float default_near = 1.0f;
constexpr float default_perspective_far = 8193.0f;
constexpr float default_ortho_far = 16385.0f;

// Clip space to viewport pixels and depth.
Matrix44 clip_to_viewport(const D3DVIEWPORT9& vp) {
    // Points are row vectors, so the translation sits in row 3. With Width 640, clip x of -1, 0
    // and 1 becomes 0, 320 and 640. Y is not flipped: clip y of -1 lands on pixel row 0. The
    // viewport's X and Y are left out, which keeps the results relative to its origin.
    Matrix44 t = Matrix44::identity();
    t.m[0][0] = float(vp.Width) * 0.5f;
    t.m[1][1] = float(vp.Height) * 0.5f;
    t.m[2][2] = vp.MaxZ - vp.MinZ;
    t.m[3][0] = float(vp.Width) * 0.5f;
    t.m[3][1] = float(vp.Height) * 0.5f;
    t.m[3][2] = vp.MinZ;
    return t;
}

// The clamp keeps huge quotients inside the int32_t range, where the conversion is defined.
// Rounding is towards zero, so 3.9 becomes 3.
int32_t truncate_pixel(float v) { return int32_t(std::clamp(v, -2.0e9f, 2.0e9f)); }

} // namespace

View3D::~View3D() { deinit(); }

// Callback given to the camera frame in init; the context is the view itself, so a moved frame
// makes the matrices stale.
void View3D::frame_changed(void* context) { static_cast<View3D*>(context)->invalidate(); }

void View3D::init() {
    // Calling init again is allowed: the old frame is replaced, while an existing fog block is
    // kept and only initialised anew.
    delete frame;
    frame = new TransformFrame(this, frame_changed);
    current_camera = Camera{};
    setting = 0;
    near_plane = default_near;
    perspective_far = default_perspective_far;
    ortho_far = default_ortho_far;
    far_plane = current_camera.mode == Camera::orthographic ? ortho_far : perspective_far;
    clear_target = 1;
    clear_depth = 1;
    clear_colour = {0, 0, 0, 255};
    invalidate();
    set_white_material();
    fog_mode_value = 0;
    fog_on = 0;
    fog_start = 0.0f;
    fog_end = 10000.0f;
    fog_density = 0.005f;
    fog_p2 = fog_p3 = 0.0f;
    fog_colour = clear_colour;
    if (!fog) fog = new FogBlock;
    fog->init();
}

// Each pointer is null after its delete, so the destructor can run this again after an explicit
// call.
void View3D::deinit() {
    enable_render_order(false);
    delete frame;
    frame = nullptr;
    if (fog) fog->deinit();
    delete fog;
    fog = nullptr;
}

void View3D::set_white_material() {
    if (!device_object.device) return;
    D3DMATERIAL9 material{};
    material.Diffuse = {1.0f, 1.0f, 1.0f, 1.0f};
    material.Ambient = {1.0f, 1.0f, 1.0f, 1.0f};
    device_object.device->SetMaterial(&material);
}

// ---- Settings ----

void View3D::set_viewport(Surface* new_target, Surface* new_depth, int32_t nx0, int32_t ny0, int32_t nx1, int32_t ny1) {
    // Both surfaces are borrowed, so the one being replaced is not released here.
    if (new_target) target = new_target;
    if (new_depth) depth_target = new_depth;
    x0 = nx0;
    y0 = ny0;
    x1 = nx1;
    y1 = ny1;
    // The corners are inclusive: x0 = 0 and x1 = 639 give a width of 640.
    width = x1 - x0 + 1;
    height = y1 - y0 + 1;
    invalidate();
}

void View3D::set_clip_planes(float near_z, float perspective_z, float ortho_z) {
    if (near_z > 0.0f) near_plane = near_z;
    if (perspective_z > 0.0f) perspective_far = perspective_z;
    if (ortho_z > 0.0f) ortho_far = ortho_z;
    invalidate();
}

void View3D::set_clear(uint8_t target_on, uint8_t depth_on, Colour colour) {
    clear_target = target_on;
    clear_depth = depth_on;
    clear_colour = colour;
}

void View3D::set_bounds(int32_t a, int32_t b, int32_t c, int32_t d, int32_t e, int32_t f) {
    const int32_t v[6] = {a, b, c, d, e, f};
    for (int i = 0; i < 6; ++i) bounds[i] = float(v[i]);
}

void View3D::enable_render_order(bool on) {
    // Repeating the current state does nothing, so existing batches survive a second enable.
    if (on && !order) {
        order = new RenderOrder;
        order->init();
    } else if (!on && order) {
        order->deinit();
        delete order;
        order = nullptr;
    }
}

void View3D::set_camera(const Camera& camera) {
    previous_camera = current_camera;
    current_camera = camera;
    invalidate();
}

void View3D::invalidate() {
    // update_matrices tests and clears dirty; it leaves changed alone.
    changed = 1;
    dirty = 1;
}

// ---- Fog ----

const float* View3D::scene_bounds() const { return scene ? &scene->bounds.min.x : nullptr; }

void View3D::set_fog_range(float start, float end) {
    fog_start = start;
    fog_end = end;
    // The values are stored even without a fog block, and set_fog_colour passes them on again
    // later.
    if (fog) fog->set_linear(fog_colour, start, end);
}

void View3D::set_fog_density(float density, float p2, float p3) {
    fog_density = density;
    fog_p2 = p2;
    fog_p3 = p3;
    // The block takes p3 before p2, the reverse of this method's own parameters.
    if (fog) fog->set_density(fog_colour, density, p3, p2, scene_bounds());
}

void View3D::set_fog_colour(uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    fog_colour = {r, g, b, a};
    if (!fog) return;
    // The block takes colour and range together, so a new colour has to be sent with the stored
    // range.
    fog->set_linear(fog_colour, fog_start, fog_end);
    if (scene) fog->set_density(fog_colour, fog_density, fog_p3, fog_p2, scene_bounds());
}

void View3D::apply_fog(float argument) {
    if (!fog) return;
    // All three conditions are needed: the switch, a mode other than 0 and device support.
    // Otherwise fog is turned off explicitly, so that none stays on from an earlier draw.
    if (fog_on && fog_mode_value && device_object.fog_supported) {
        fog->apply(uint32_t(fog_mode_value), int32_t(argument), current_camera.centre.z);
    } else {
        fog->disable();
    }
}

// Mode 2 with mirrors on gives 0x22. The mirror bit stays separate from the mode only while the
// mode is below 0x20.
uint32_t View3D::render_flags() const { return (fog_on ? uint32_t(fog_mode_value) : 0u) + (mirrors ? 0x20u : 0u); }

// ---- Matrices ----

bool View3D::update_matrices() {
    // Returns true only when something was rebuilt. While rendering is set a pending change stays
    // in dirty and takes effect after the render.
    if (rendering || !frame) return false;
    // Asked for before the dirty test, so that a change the frame reports through its callback
    // here still counts for this call.
    frame->world_matrix();
    if (!dirty) return false;

    // The device viewport is unsigned, so a negative origin or size is raised to 0 instead of
    // wrapping to a huge number.
    viewport = {uint32_t(std::max(x0, 0)),
                uint32_t(std::max(y0, 0)),
                uint32_t(std::max(width, 0)),
                uint32_t(std::max(height, 0)),
                0.0f,
                1.0f};

    const Camera& c = current_camera;
    camera_matrix(frame->local, c.yaw, c.pitch, c.roll, c.distance);
    matrix_multiply_translation(frame->local, c.centre);
    // local was written directly, so the frame must be told before its world matrix is read.
    frame->set_dirty();
    const Matrix44& w = frame->world_matrix();
    // view is the inverse of the camera's world matrix. The device gets the inverse of a matrix
    // mirrored in y instead, while picking, projecting and culling use the unmirrored one.
    matrix_inverse(view, w);
    Matrix44 mirrored;
    matrix_inverse(device_view, matrix_mirror_y(mirrored, w));

    // A viewport without area has no aspect: the last projection stays.
    bool has_area = width > 0 && height > 0;
    // A mode other than these two leaves both the projection and far_plane as they were.
    if (c.mode == Camera::perspective) {
        far_plane = perspective_far;
        if (has_area)
            matrix_perspective_fov_lh(projection, std::atan(c.fov_tangent), float(width) / float(height), near_plane,
                                      far_plane);
    } else if (c.mode == Camera::orthographic) {
        far_plane = ortho_far;
        if (has_area)
            matrix_ortho_lh(projection, float(width) * c.ortho_scale, float(height) * c.ortho_scale, near_plane,
                            far_plane);
    }
    device_projection = projection;

    matrix_multiply(device_view_projection, device_view, device_projection);
    matrix_multiply(screen, view, projection);
    // Gives view, projection and viewport in that order, so project needs one matrix and one
    // division.
    matrix_multiply(screen, clip_to_viewport(viewport));

    // Both calls read far_plane, and the frustum also needs the new projection and world matrix,
    // so they follow all of the above.
    update_frustum();
    update_lod_distances();
    // Cleared last, because a frame callback during the rebuild would set it again.
    dirty = 0;
    return true;
}

void View3D::update_frustum() {
    const Matrix44& p = projection;
    const float n = near_plane, f = far_plane;
    float ax, by;
    Vec3 local[8];
    // A perspective projection takes w from z, so this element is nonzero; an orthographic one
    // leaves it 0.
    if (p.m[2][3] != 0.0f) {
        // Half the width seen at depth z is z * ax. With m[2][3] = 1 and m[0][0] = 0.75, ax is
        // 1.333 and a near plane at 3 reaches from x = -4 to 4.
        ax = p.m[2][3] / p.m[0][0];
        by = p.m[2][3] / p.m[1][1];
        const float sx[4] = {-1, 1, 1, -1}, sy[4] = {-1, -1, 1, 1};
        for (int i = 0; i < 4; ++i) {
            local[i] = {sx[i] * n * ax, sy[i] * n * by, n};
            local[i + 4] = {sx[i] * f * ax, sy[i] * f * by, f};
        }
    } else {
        // Without perspective the half sizes are the same at both depths.
        ax = 1.0f / p.m[0][0];
        by = 1.0f / p.m[1][1];
        const float sx[4] = {-1, 1, 1, -1}, sy[4] = {-1, -1, 1, 1};
        for (int i = 0; i < 4; ++i) {
            local[i] = {sx[i] * ax, sy[i] * by, n};
            local[i + 4] = {sx[i] * ax, sy[i] * by, f};
        }
    }
    // Reads the stored matrix without refreshing it, which is why update_matrices brings it up to
    // date first.
    const Matrix44& w = frame->world;
    frustum_box = Box::empty();
    for (int i = 0; i < 8; ++i) {
        point_transform(corners[i], local[i], w);
        frustum_box.extend(corners[i]);
    }
    const Vec3* c = corners;
    // Corners 0 to 3 go round the near face and 4 to 7 lie behind them in the same order. The
    // point orders make each plane positive towards the inside, the sign the culling tests rely
    // on; swapping two points would turn a plane inside out.
    plane_from_points(planes[0], c[0], c[1], c[2]); // near
    plane_from_points(planes[1], c[4], c[7], c[6]); // far
    plane_from_points(planes[2], c[1], c[0], c[4]); // bottom
    plane_from_points(planes[3], c[2], c[1], c[5]); // right
    plane_from_points(planes[4], c[3], c[2], c[6]); // top
    plane_from_points(planes[5], c[0], c[3], c[7]); // left
}

void View3D::update_lod_distances() {
    // The global setting counts in thousandths of the depth range: near 1, far 8193 and a setting
    // of 500 give far_lod 4096 and near_lod 2867.2.
    far_lod = (far_plane - near_plane) * float(view_detail_distance) * 0.001f;
    near_lod = 0.7f * far_lod;
}

TransformFrame* View3D::camera_frame() {
    update_matrices();
    return frame;
}

const Matrix44& View3D::camera_world_matrix() {
    // The reference is to the frame's own matrix, so it changes with the next rebuild and is gone
    // after deinit.
    update_matrices();
    return frame->world;
}

const Matrix44& View3D::view_matrix() {
    update_matrices();
    return view;
}

const Matrix44& View3D::device_view_matrix() {
    update_matrices();
    return device_view;
}

bool View3D::project(const Vec3& point, int32_t& x, int32_t& y, float* depth) {
    update_matrices();
    const Matrix44& s = screen;
    float hx = point.x * s.m[0][0] + point.y * s.m[1][0] + point.z * s.m[2][0] + s.m[3][0];
    float hy = point.x * s.m[0][1] + point.y * s.m[1][1] + point.z * s.m[2][1] + s.m[3][1];
    float hz = point.x * s.m[0][2] + point.y * s.m[1][2] + point.z * s.m[2][2] + s.m[3][2];
    float hw = point.x * s.m[0][3] + point.y * s.m[1][3] + point.z * s.m[2][3] + s.m[3][3];
    // There is no pixel for such a point; x, y and depth are then left unwritten.
    if (hw == 0.0f || !std::isfinite(hw)) return false;
    float d = hz / hw;
    x = truncate_pixel(hx / hw);
    y = truncate_pixel(hy / hw);
    if (depth) *depth = d;
    // x and y are written even when the answer is false, so a caller can still use a position off
    // the viewport.
    return x >= 0 && x < width && y >= 0 && y < height && d < 1.0f;
}

Segment& View3D::pick_ray(float x, float y, Segment& out) {
    update_matrices();
    const Matrix44& p = projection;
    float hw = float(width) * 0.5f, hh = float(height) * 0.5f;
    // Maps pixels to -1..1: with a width of 640, x = 480 gives 0.5. An empty viewport gives 0, the
    // middle, instead of a division by zero.
    float u = hw > 0.0f ? (x - hw) / hw : 0.0f;
    float v = hh > 0.0f ? (y - hh) / hh : 0.0f;
    Vec3 a, b;
    if (p.m[2][3] != 0.0f) {
        // The same unprojection as in update_frustum, so u and v of -1 or 1 give the frustum's
        // corners.
        float ka = u * p.m[2][3] / p.m[0][0], kb = v * p.m[2][3] / p.m[1][1];
        a = {near_plane * ka, near_plane * kb, near_plane};
        b = {far_plane * ka, far_plane * kb, far_plane};
    } else {
        float ka = u / p.m[0][0], kb = v / p.m[1][1];
        a = {ka, kb, near_plane};
        b = {ka, kb, far_plane};
    }
    point_transform(out.p0, a, frame->world);
    point_transform(out.p1, b, frame->world);
    return out;
}

bool View3D::from_screen(int32_t sx, int32_t sy, int32_t& vx, int32_t& vy) const {
    // The offsets are filled in whatever the result; x1 and y1 count as inside.
    vx = sx - x0;
    vy = sy - y0;
    return sx >= x0 && sx <= x1 && sy >= y0 && sy <= y1;
}

bool View3D::to_screen(int32_t vx, int32_t vy, int32_t& sx, int32_t& sy) const {
    sx = vx + x0;
    sy = vy + y0;
    return vx >= 0 && vx < width && vy >= 0 && vy < height;
}

bool View3D::can_render() const {
    if (!frame || !scene || !target || !depth_target) return false;
    // x1 and y1 are inclusive, so the largest that fits is the target's size less one.
    if (x0 < 0 || y0 < 0 || x1 >= target->width || y1 >= target->height) return false;
    return device_object.check_lost() == 0;
}

// ---- Culling ----

int32_t View3D::classify_box(const Box& box) {
    update_matrices();
    // A cheap test of two world-aligned boxes that spares the plane loop for boxes far away.
    if (!frustum_box.overlaps(box)) return 0;
    int32_t result = 2;
    // User planes come first, then the six of the frustum. Being wholly behind one plane is enough
    // for 0. A box near a frustum corner can be outside without that and still gets 1, so 1 means
    // it may be visible.
    for (int32_t i = 0; i < user_plane_count + 6; ++i) {
        const Plane& p = i < user_plane_count ? user_planes[i] : planes[i - user_plane_count];
        float low, high;
        plane_box_range(p, box, low, high);
        if (high < 0.0f) return 0;
        if (low < 0.0f) result = 1;
    }
    return result;
}

int32_t View3D::classify_box_beyond_near(const Box& box) {
    update_matrices();
    int32_t result = 2;
    // Starts at planes[1] to leave out the near plane: with two user planes, i = 2 reads planes[1]
    // and i = 6 reads planes[5]. frustum_box is not tested, since it begins at the near plane and
    // would reject what this method has to keep.
    for (int32_t i = 0; i < user_plane_count + 5; ++i) {
        const Plane& p = i < user_plane_count ? user_planes[i] : planes[i - user_plane_count + 1];
        float low, high;
        plane_box_range(p, box, low, high);
        if (high < 0.0f) return 0;
        if (low < 0.0f) result = 1;
    }
    return result;
}

int32_t View3D::classify_point(const Vec3& point, float radius) {
    update_matrices();
    int32_t result = 2;
    for (int32_t i = 0; i < user_plane_count + 6; ++i) {
        const Plane& p = i < user_plane_count ? user_planes[i] : planes[i - user_plane_count];
        float d = plane_value(p, point);
        // Plane values are compared with a radius, so user planes need normals of length 1. For
        // radius 5, a value of -6 is outside, 3 is partly inside and 8 is inside.
        if (d < -radius) return 0;
        if (d < radius) result = 1;
    }
    return result;
}

int32_t View3D::classify_sphere(const Sphere& sphere, float margin) {
    return classify_point(sphere.centre, sphere.radius + margin);
}

bool View3D::polygon_visible(int32_t count, const Vec3* points) {
    update_matrices();
    for (const Plane& p : planes) {
        bool all_outside = true;
        // Stops at the first point that is not outside this plane. With a count of 0 the flag
        // stays true and the polygon is invisible.
        for (int32_t i = 0; i < count && all_outside; ++i) all_outside = plane_value(p, points[i]) < 0.0f;
        if (all_outside) return false;
    }
    if (count < 3) return true;
    Plane q;
    plane_from_points(q, points[0], points[1], points[2]);
    // If all eight frustum corners lie strictly on one side of the polygon's plane, the polygon
    // cannot cut the frustum. The first three points stand for the whole polygon, so it has to be
    // flat.
    int below = 0, above = 0;
    for (const Vec3& c : corners) {
        float v = plane_value(q, c);
        below += v < 0.0f;
        above += v > 0.0f;
    }
    return below != 8 && above != 8;
}

float View3D::near_plane_distance(const Vec3& point) {
    update_matrices();
    return plane_value(planes[0], point);
}

float View3D::lod_margin(const Sphere& sphere, int32_t index) {
    // Distance to the nearest point of the sphere. With far_lod 4096, a centre at 1000 and radius
    // 50, d is 950 and 3146 is left; at or past the limit the result is 0.
    float d = near_plane_distance(sphere.centre) - sphere.radius;
    float limit = index == 0 ? near_lod : index == 1 ? far_lod : index == 2 ? far_plane : 0.0f;
    return d < limit ? limit - d : 0.0f;
}

float View3D::lod_margin_box(const Box& box, int32_t index) {
    return lod_margin({box.centre(), length(vec3_sub(box.max, box.min)) * 0.5f}, index);
}

bool View3D::build_occluder(Occluder& o) {
    update_matrices();
    const Vec3* q = o.corners;
    Vec3 eye = matrix_get_translation(frame->world);
    Plane quad;
    plane_from_points(quad, q[0], q[1], q[2]);
    float e = plane_value(quad, eye);
    // Seen exactly edge-on, the quad hides nothing. Both early returns leave the occluder
    // untouched.
    if (e == 0.0f) return false;
    if (!polygon_visible(4, q)) return false;
    bool backwards = e > 0.0f;
    // The eye has to be on the negative side, so that positive means behind the quad as seen from
    // the camera. If it is not, the quad's plane is turned round.
    if (backwards) {
        plane_from_points(quad, q[0], q[2], q[1]);
        e = plane_value(quad, eye);
    }
    // An eye almost in the quad's plane would give badly defined side planes, so it is moved back
    // by the quad's normal: from -0.2 to -1.2 for a normal of length 1.
    if (e > -1.0f) vec3_sub_from(eye, {quad.a, quad.b, quad.c});
    o.planes[0] = quad;
    o.plane_count = 1;
    static const int forwards_edges[4][2] = {{0, 1}, {1, 2}, {2, 3}, {3, 0}};
    static const int backwards_edges[4][2] = {{0, 3}, {1, 0}, {2, 1}, {3, 2}};
    // The turned quad needs its edges reversed too, so that the side planes still face into the
    // hidden volume.
    const int(*edges)[2] = backwards ? backwards_edges : forwards_edges;
    for (int k = 0; k < 4; ++k) {
        Plane p;
        plane_from_points(p, eye, q[edges[k][0]], q[edges[k][1]]);
        bool cuts = false;
        // A side plane with every frustum corner in front of it could not exclude anything inside
        // the frustum, so it is dropped to shorten the later tests.
        for (const Vec3& c : corners) cuts = cuts || plane_value(p, c) <= 0.0f;
        if (cuts) o.planes[o.plane_count++] = p;
    }
    return true;
}

bool View3D::sphere_occluded(const Sphere& sphere, float margin) {
    if (!scene) return false;
    float r = sphere.radius + margin;
    for (int32_t k = 0; k < scene->occluder_count(); ++k) {
        const Occluder& o = scene->occluder(k);
        // With no planes the loop below would leave hidden true, and the occluder would hide
        // everything.
        if (o.plane_count <= 0) continue;
        bool hidden = true;
        // The whole sphere has to lie in front of every plane of one occluder; being hidden by two
        // of them jointly does not count.
        for (int32_t i = 0; i < o.plane_count && hidden; ++i) hidden = plane_value(o.planes[i], sphere.centre) >= r;
        if (hidden) return true;
    }
    return false;
}

bool View3D::box_occluded(const Box& box) {
    if (!scene) return false;
    for (int32_t k = 0; k < scene->occluder_count(); ++k) {
        const Occluder& o = scene->occluder(k);
        if (o.plane_count <= 0) continue;
        bool hidden = true;
        // The box's lowest value has to reach 0 on each plane, which puts the entire box in the
        // hidden volume.
        for (int32_t i = 0; i < o.plane_count && hidden; ++i) hidden = plane_box_low(o.planes[i], box, nullptr) >= 0.0f;
        if (hidden) return true;
    }
    return false;
}

void View3D::add_clip_plane(const Plane& plane) {
    // Further planes are dropped without notice once max_clip_planes are stored.
    if (user_plane_count >= max_clip_planes) return;
    user_planes[user_plane_count++] = plane;
    invalidate();
}

void View3D::apply_device_clip_planes() {
    IDirect3DDevice9* d = device_object.device;
    // device_planes_applied holds 0 for none, 1 for world-space planes and 2 for clip-space
    // planes, so the index into device_planes is one less.
    int32_t wanted = device_object.vertex_shader_active ? 2 : 1;
    if (!d || device_planes_applied == wanted) return;
    for (int i = 0; i < max_clip_planes; ++i)
        if (device_plane_mask & (1u << i)) d->SetClipPlane(uint32_t(i), &device_planes[wanted - 1][i].a);
    d->SetRenderState(D3DRS_CLIPPLANEENABLE, device_plane_mask);
    device_planes_applied = wanted;
}

void View3D::disable_device_clip_planes() {
    // Keeps device_plane_mask, so a later apply_device_clip_planes can switch the same planes on
    // again.
    if (!device_planes_applied) return;
    if (device_object.device) device_object.device->SetRenderState(D3DRS_CLIPPLANEENABLE, 0);
    device_planes_applied = 0;
}

void View3D::apply_user_clip_planes() {
    device_plane_mask = 0;
    IDirect3DDevice9* d = device_object.device;
    if (!d) return;
    D3DMATRIX v{}, p{};
    // Read from the device and not from this view's members, so the transforms of the pass about
    // to be drawn must already be set.
    d->GetTransform(D3DTS_VIEW, &v);
    d->GetTransform(D3DTS_PROJECTION, &p);
    Matrix44 view_m, projection_m, to_clip;
    std::memcpy(&view_m, &v, sizeof v);
    std::memcpy(&projection_m, &p, sizeof p);
    matrix_multiply(to_clip, view_m, projection_m);
    // A world plane q meets clip points c = w × M where (M⁻¹ q) does.
    Matrix44 inverse;
    bool invertible = matrix_inverse(inverse, to_clip);
    for (int32_t i = 0; i < user_plane_count; ++i) {
        const Plane& q = user_planes[i];
        device_planes[0][i] = q;
        const float in[4] = {q.a, q.b, q.c, q.d};
        // If the matrix cannot be inverted this stays zero, a plane that every point satisfies and
        // that therefore clips nothing.
        float out[4] = {};
        for (int r = 0; r < 4 && invertible; ++r)
            for (int c = 0; c < 4; ++c) out[r] += inverse.m[r][c] * in[c];
        device_planes[1][i] = {out[0], out[1], out[2], out[3]};
        device_plane_mask |= 1u << i;
    }
    device_planes_applied = 0; // the next draw sets them
}

void View3D::remove_user_clip_planes() {
    if (device_object.device) device_object.device->SetRenderState(D3DRS_CLIPPLANEENABLE, 0);
    device_planes_applied = 0;
    // With the mask empty, later draws enable no planes until apply_user_clip_planes fills it
    // again.
    device_plane_mask = 0;
}

// ---- Rendering ----

void View3D::render() {
    IDirect3DDevice9* d = device_object.device;
    if (!d) return;
    device_object.vertex_shader_set = -1;
    device_object.render_state_cache[0] = -1;
    device_object.render_state_cache[1] = -1;
    if (fog) fog->apply_cached();
    update_matrices();
    // Repeated although update_matrices may have done it, because the global detail setting can
    // change without making the matrices dirty.
    update_lod_distances();

    D3DMATRIX m = to_d3d(device_view);
    d->SetTransform(D3DTS_VIEW, &m);
    m = to_d3d(device_projection);
    d->SetTransform(D3DTS_PROJECTION, &m);
    // Has to come before Clear, which without rectangles covers just the current viewport.
    d->SetViewport(&viewport);

    if (clear_target || clear_depth) {
        uint32_t flags = (clear_target ? D3DCLEAR_TARGET : 0u) | (clear_depth ? D3DCLEAR_ZBUFFER : 0u);
        uint32_t argb = 0;
        if (clear_target) clear_colour.to_argb(argb);
        d->Clear(0, nullptr, flags, argb, 1.0f, 0);
    }

    // Without a scene the view is still cleared, but nothing is drawn and previous_camera stays.
    if (!scene || FAILED(d->BeginScene())) return;
    // Freezes the matrices until the mirrors are done as well, so that both passes cull with the
    // same frustum.
    rendering = 1;
    scene->render(*this);
    set_white_material();
    d->EndScene();
    // Mirrors are drawn after EndScene and need at least one stencil bit.
    if (mirrors && device_object.stencil_bits >= 1) scene->render_mirrors(*this);
    rendering = 0;
    previous_camera = current_camera;
}

void View3D::render_ordered() {
    update_matrices();
    update_lod_distances();
    // The matrices are updated even when ordered rendering is off.
    if (!order) return;
    order->reset();
    if (scene) scene->collect_ordered(*order, *this);
    // Also called without a scene, so each reset is paired with an end.
    order->end();
}
