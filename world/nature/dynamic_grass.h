#pragma once
// Grass and small plants around the camera: the ground is planted in blocks of 3 × 3 cells, each block one
// merged mesh of the grass set of its dominant terrain. Tufts fade out with distance and sway in a wind of
// a spring and random gusts; they are made and removed as the camera moves, and terrain edits drop the
// blocks they touch until the next rescan.
#include "engine/math3d.h"
#include "engine/misc.h"
#include "engine/slot_list.h"

#include <cstdint>

struct Actor;
class ModelHandle;
class Sector;
class View3D;
class Zoo;

struct GrassTuft {
    static constexpr uint16_t merged = 1;
    static constexpr int max_actors = 36;

    GrassTuft() = default;
    ~GrassTuft();
    GrassTuft(const GrassTuft&) = delete;
    GrassTuft& operator=(const GrassTuft&) = delete;

    int16_t x = 0, y = 0; // the block's first cell
    uint16_t flags = 0;
    Actor* actors[max_actors] = {};
    int16_t actor_count = 0;
    Sector* sector = nullptr;
    ModelHandle* model = nullptr; // the merged mesh's model (owned)
};

class DynamicGrass {
public:
    static constexpr int block = 3;
    static constexpr float max_camera_height = 448.0f; // above distance + this, no grass
    static constexpr float block_radius = 96.0f;

    // Distance and switch from the settings; W = 10 along x, no velocity, no gust.
    void init();
    // Clears and returns to the start state.
    void deinit();
    // One pass of the park view: rescan when asked or the view changed, then the wind, fading and sway.
    // frame_ms is the frame's time.
    void process(uint32_t frame_ms);
    // Every tuft, then the grass sector.
    void clear();
    // Drops the tufts whose block overlaps the cell rectangle; the next rescan plants them again.
    void invalidate_area(int x1, int y1, int x2, int y2);
    // The ground of the rectangle changed: its tufts go and the next pass rescans, planting the grass the
    // new ground takes.
    void remove_in_area(int x1, int y1, int x2, int y2);

    // One wind step of dt seconds (dt > 0).
    void wind_step(float dt);
    // The terrain most corners of the block carry; ties keep the scan order (x, then y, from the far corner).
    static int dominant_terrain(const Zoo& zoo, int x, int y);
    // Whether a point of cell (cx, cy) may take grass of the terrain.
    static bool cell_takes_grass(const Zoo& zoo, int cx, int cy, int terrain);
    // Alpha of a tuft at that distance for grass distance d: opaque to 0.75 d, none from d.
    static uint8_t fade_alpha(float distance, float d);
    // Sway weight of a vertex at height z of a copy whose heights run from lo over h.
    static float sway_weight(float z, float lo, float h);

    float distance = 768.0f;
    uint8_t enabled = 1;
    int16_t rescan = 0;
    Zoo* zoo = nullptr;
    Sector* sector = nullptr;
    Vec3 wind{10.0f, 0, 0};
    Vec3 wind_velocity{0, 0, 0};
    Vec3 gust{0, 0, 0};
    float gust_timer = 0;
    SlotList<GrassTuft> tufts{30};
    // The grass draws its tufts and gusts from a generator of its own: what the camera sees must not change
    // the park's random draws.
    Misc grass_random;

private:
    void remove_tuft(uint32_t id);
    void remove_all();
    void make_tuft(int x, int y);
    void fade_and_sway(bool refade, const Vec3& camera);
};

extern DynamicGrass dynamic_grass;
