#pragma once
// A textured quad at a point of the world that turns toward the camera before each frame: the sun, lamp
// glows, thought bubbles. Facing modes: 0 faces the camera fully, 1 lies flat in the ground plane turning
// with the camera's heading, 2 stands upright facing the camera's heading, 3 stands upright facing the
// camera's position.
//
/// Owns its mesh unless deinit is asked to keep it; the mesh's material holds the texture's reference.
#include "render3d/geometry.h"

#include <cstdint>

class plane;
class View3D;

class Billboard {
public:
    Billboard() = default;
    virtual ~Billboard() { deinit(false); }
    Billboard(const Billboard&) = delete;
    Billboard& operator=(const Billboard&) = delete;

    // Builds the quad once (nothing when already made). A texture name that is empty or not found gives
    // a quad without texture. The last five values go to the material's blend, stage-operation,
    // drawing-mode, filter and flag words, in that order.
    void create(const Vec3& at, float new_width, float new_height, const char* texture_name, int32_t mode, uint8_t r,
                uint8_t g, uint8_t b, uint8_t a, float toward_camera, float follow_x, float follow_y, float follow_z,
                uint32_t blend_mode, uint32_t texture_mode, uint32_t pass, uint32_t filter_mode, uint32_t raster_flags);
    // With keep_mesh the mesh is left to whoever holds it and only forgotten here.
    void deinit(bool keep_mesh);
    // Turns the quad toward the view's camera (nothing without a mesh).
    void update(View3D& view);
    // Where the quad is placed for this view: the position moved toward the camera by the offset and
    // along with the camera by the follow factors.
    Vec3& effective_position(Vec3& out, View3D& view) const;
    void set_position(const Vec3& at) { position = at; }
    void set_width(float w) { width = w; }
    void set_height(float h) { height = h; }
    plane* mesh() const { return quad; }
    // Hands the billboard another mesh to turn (the old one, when owned, is freed).
    void set_mesh(plane* new_mesh);

    // The local matrix of the quad's frame for an eye point and a camera: the step of update.
    Matrix44 placement(const Vec3& eye, const Matrix44& camera_world, float yaw, float roll);

    uint8_t created = 0;
    plane* quad = nullptr;
    Vec3 position{};
    float width = 0.0f;
    float height = 0.0f;
    int32_t facing_mode = 0;
    float toward_camera = 0.0f;
    Vec3 follow{}; // camera-follow factors

private:
    float upright_turn = 0.0f; // mode 3's last turn, kept while the eye stands straight above
};
