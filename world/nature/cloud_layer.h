#pragma once
// A ring of soft clouds around the camera for the scattering sky. Each cloud is two textured puffs from a
// 4 × 4 atlas; positions are in the layer's own space, whose origin follows the camera, so the ring stays
// on the horizon. Clouds turn slowly about the vertical axis through that origin (faster when nearer) and
// a twentieth of the puffs drift a little each frame. All puffs are one mesh, rebuilt every frame.
//
/// The layer owns its mesh (and through it the texture reference) and its arrays.
#include "render3d/geometry.h"

#include <cstdint>
#include <vector>

class View3D;
class plane;

struct Cloud {
    uint32_t index = 0;
    Vec3 centre{};
    float turn_speed = 0; // radians per millisecond
    float depth = 0;
    float size[3] = {}; // x, y, height
    uint32_t puff_count = 0;
};

struct CloudPuff {
    uint32_t index = 0;
    uint32_t cloud = 0;
    Vec3 offset{};   // within the cloud's size
    Vec3 position{}; // layer space
    float width = 0, height = 0;
    float depth = 0;
};

class CloudLayer {
public:
    static constexpr int puffs_per_cloud = 2;
    static constexpr int redraw_limit = 64; // draws of a point that must lie outside the inner box

    CloudLayer() = default;
    ~CloudLayer() { release(); }
    CloudLayer(const CloudLayer&) = delete;
    CloudLayer& operator=(const CloudLayer&) = delete;

    // Scatters n clouds between the inner and the outer box; nothing on a device without the scattering
    // sky. Releases the layer first; false when nothing was built.
    bool build(int32_t n, const Box& inner_box, const Box& outer_box, const char* texture_name, uint8_t number);
    void release();
    // Per frame before drawing: turn, drift and rebuild the quads of the puffs in front of the camera.
    void update(View3D& view);
    // Draws the mesh in phase 3.
    void draw(View3D& view, uint32_t phase);

    // The turn speed of a cloud at distance r from the origin.
    static float turn_speed_at(float r);

    uint8_t built = 0;
    uint8_t layer = 0;
    std::vector<Cloud> clouds;
    std::vector<CloudPuff> puffs;
    std::vector<CloudPuff*> order; // draw order
    plane* mesh = nullptr;
    Box outer{};
    Box inner{};
    float rects[16][8] = {}; // the four corners' u, v of each atlas cell
    int32_t drawn = 0;       // puffs in the mesh this frame
};
