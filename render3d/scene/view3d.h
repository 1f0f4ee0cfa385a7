#pragma once
// One camera looking at one scene through one rectangle of a render target: the view, projection and
// screen matrices built from the camera record, the frustum for culling, level-of-detail and occluder
// questions, conversions between world points and viewport pixels, the view's fog, and the render.
// Matrices are rebuilt lazily after an invalidation; while the scene renders they stay as they are.
//
/// Owns its camera frame, fog block and render-order batches; the scene and both surfaces are borrowed.
#include "platform/d3d/d3d9_types.h"
#include "render3d/camera.h"
#include "render3d/colour.h"
#include "render3d/geometry.h"
#include "render3d/transform_frame.h"

#include <cstdint>

class Scene;
class Surface;
class FogBlock;
class RenderOrder;
struct Occluder;

class View3D {
public:
    static constexpr int max_clip_planes = 6;

    View3D() = default;
    ~View3D();
    View3D(const View3D&) = delete;
    View3D& operator=(const View3D&) = delete;

    void init();
    void deinit();

    // A null surface keeps the current one.
    void set_viewport(Surface* target, Surface* depth, int32_t x0, int32_t y0, int32_t x1, int32_t y1);
    // Values of 0 or less leave their plane unchanged.
    void set_clip_planes(float near_z, float perspective_far, float ortho_far);
    void set_clear(uint8_t clear_target, uint8_t clear_depth, Colour colour);
    void set_scene(Scene* new_scene) { scene = new_scene; }
    void set_distance_culling(uint8_t on) { distance_culling = on; }
    void set_bounds(int32_t a, int32_t b, int32_t c, int32_t d, int32_t e, int32_t f);
    void enable_render_order(bool on);
    void set_camera(const Camera& camera);
    void get_camera(Camera& out) const { out = current_camera; }
    void invalidate();

    // Fog.
    void set_fog_enabled(int32_t on) { fog_on = on; }
    void set_fog_mode(int32_t mode) { fog_mode_value = mode; }
    int32_t fog_enabled() const { return fog_on; }
    int32_t fog_mode() const { return fog_mode_value; }
    void set_fog_range(float start, float end);
    void set_fog_density(float density, float p2, float p3);
    void set_fog_colour(uint8_t r, uint8_t g, uint8_t b, uint8_t a);
    // Fog for a draw whose fog-texture stage is the argument (-1 none), through the fog block; off when
    // the view's fog is off or the device draws none.
    void apply_fog(float argument);
    uint32_t render_flags() const;

    // Matrices and geometry.
    bool update_matrices();
    void update_frustum();
    void update_lod_distances();
    TransformFrame* camera_frame();
    const Matrix44& camera_world_matrix();
    const Matrix44& view_matrix();
    const Matrix44& device_view_matrix();
    // Pixels relative to the viewport origin and depth 0..1; true when inside the viewport and before the
    // far plane.
    bool project(const Vec3& point, int32_t& x, int32_t& y, float* depth);
    // The world points on the near and the far plane under a viewport pixel.
    Segment& pick_ray(float x, float y, Segment& out);
    bool from_screen(int32_t sx, int32_t sy, int32_t& vx, int32_t& vy) const;
    bool to_screen(int32_t vx, int32_t vy, int32_t& sx, int32_t& sy) const;
    bool can_render() const;

    // Culling: 0 outside, 1 partly inside, 2 inside.
    int32_t classify_box(const Box& box);
    int32_t classify_box_beyond_near(const Box& box);
    int32_t classify_point(const Vec3& point, float radius);
    int32_t classify_sphere(const Sphere& sphere, float margin);
    bool polygon_visible(int32_t count, const Vec3* points);
    float near_plane_distance(const Vec3& point);
    float lod_margin(const Sphere& sphere, int32_t index);
    float lod_margin_box(const Box& box, int32_t index);
    // What is left of the distance limit of class 0, 1 or 2 for a sphere (a box: the sphere around it).
    float distance_left(const Sphere& sphere, int32_t distance_class) { return lod_margin(sphere, distance_class); }
    float distance_left_box(const Box& box, int32_t distance_class) { return lod_margin_box(box, distance_class); }
    bool build_occluder(Occluder& occluder);
    bool sphere_occluded(const Sphere& sphere, float margin);
    bool box_occluded(const Box& box);

    // User clip planes.
    void add_clip_plane(const Plane& plane);
    void clear_clip_planes() { user_plane_count = 0; }
    const Plane& clip_plane(int32_t i) const { return user_planes[i]; }
    int32_t clip_plane_count() const { return user_plane_count; }
    const Plane& frustum_plane(int32_t i) const { return planes[i]; }
    // Sets the planes of the vertex path in use (world space for the fixed-function path, clip space for
    // vertex shaders) when that path differs from the one they were last set for.
    void apply_device_clip_planes();
    void disable_device_clip_planes();
    // Around a scene render: the user clip planes become the device planes (clip space from the device's
    // view and projection at this call), and are switched off again.
    void apply_user_clip_planes();
    void remove_user_clip_planes();

    void render();
    void render_ordered();
    int32_t mirrors_enabled() const { return mirrors; }

    TransformFrame* frame = nullptr;
    Scene* scene = nullptr;
    Surface* target = nullptr;
    Surface* depth_target = nullptr;
    int32_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    int32_t width = 0, height = 0;
    int32_t setting = 0;
    float bounds[6] = {};
    float near_plane = 0.0f;
    float far_plane = 0.0f;
    float perspective_far = 0.0f;
    float ortho_far = 0.0f;
    FogBlock* fog = nullptr;
    int32_t fog_mode_value = 0;
    int32_t fog_on = 0;
    float fog_start = 0.0f;
    float fog_end = 0.0f;
    float fog_density = 0.0f;
    float fog_p2 = 0.0f;
    float fog_p3 = 0.0f;
    Colour fog_colour = {0, 0, 0, 0};
    Camera previous_camera;
    Camera current_camera;
    float near_lod = 0.0f;
    float far_lod = 0.0f;
    uint8_t distance_culling = 0;
    uint8_t clear_target = 0;
    uint8_t clear_depth = 0;
    Colour clear_colour = {0, 0, 0, 0};
    int32_t mirrors = 0;
    RenderOrder* order = nullptr;
    int32_t draw_count = 0; // draws of the current pass; the scene resets it before each pass
    uint8_t changed = 0;
    uint8_t rendering = 0;
    uint8_t dirty = 0;
    Matrix44 view{};
    Matrix44 projection{};
    Matrix44 screen{};
    Matrix44 device_view_projection{};
    Matrix44 device_view{};
    Matrix44 device_projection{};
    d3d::D3DVIEWPORT9 viewport{};
    Vec3 corners[8] = {};
    Plane planes[6] = {};
    Box frustum_box = Box::empty();
    Plane user_planes[max_clip_planes] = {};
    int32_t user_plane_count = 0;
    Plane device_planes[2][max_clip_planes] = {};
    uint32_t device_plane_mask = 0;
    int32_t device_planes_applied = 0;

private:
    static void frame_changed(void* context);
    void set_white_material();
    const float* scene_bounds() const;
};
