#pragma once
// The drawn side of the park's water surfaces: for each surface record of the park world (by its id) the
// mesh of merged quads over its wet cells, the model and actor that show it in the zoo's water sector, the
// animated "lake" frame and the texture fade. update_water builds them for the surfaces that overlap a
// changed rectangle; the water setting of the player's settings picks how they look.
//
/// water_drawings owns every record; a record owns its model (which owns the mesh) and its actor.
#include "render3d/textures/animated_water.h"
#include "world/cell_rect.h"

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

class ModelHandle;
class Sector;
class View3D;
class Zoo;
class plane;
struct Actor;
struct WaterSurface;

// Surface labels of a cell: wet, drawn on the cell's own edges (else half a cell toward lower x and z),
// salt water (no red in the vertex colour).
constexpr uint32_t water_label_wet = 1;
constexpr uint32_t water_label_exact = 2;
constexpr uint32_t water_label_salt = 4;

class WaterSurfaceDrawing : public AnimatedWater {
public:
    static constexpr uint16_t lake_frames = 65;
    static constexpr int name_size = 10;

    WaterSurfaceDrawing(uint16_t surface_id, Zoo& owner);
    ~WaterSurfaceDrawing() override { release(); }
    WaterSurfaceDrawing(const WaterSurfaceDrawing&) = delete;
    WaterSurfaceDrawing& operator=(const WaterSurfaceDrawing&) = delete;

    // Twenty frames a second of game time, 1 to frame_count.
    int32_t frame_now() override;
    // Gives back the actor, the model and its mesh.
    void release();
    // Ends a fade: the next texture becomes the texture, and the first material shows the current lake
    // frame over it.
    void swap_texture();

    uint16_t id = 0;
    Zoo* zoo = nullptr;
    char texture[name_size] = "spheremap";
    char next_texture[name_size] = {};
    uint8_t fading = 0;
    uint32_t fade_time = 0;
    Sector* sector = nullptr;
    Actor* actor = nullptr;
    ModelHandle* model = nullptr;
    plane* mesh = nullptr;
    uint16_t frame_count = lake_frames;
};

class WaterDrawings {
public:
    // The record of a surface id, made for the zoo when it has none.
    WaterSurfaceDrawing& of(uint16_t id, Zoo& zoo);
    WaterSurfaceDrawing* find(uint16_t id) const;
    void remove(uint16_t id);
    // Drops the zoo's records whose surface id is not among `ids`.
    void keep_only(const Zoo& zoo, const std::vector<uint16_t>& ids);
    // Every record of the zoo (its scene goes).
    void release(const Zoo& zoo);
    void clear() { records.clear(); }
    int32_t count() const { return static_cast<int32_t>(records.size()); }

private:
    std::map<uint16_t, std::unique_ptr<WaterSurfaceDrawing>> records;
};

extern WaterDrawings water_drawings;

// Rebuilds the drawn water of the zoo's surfaces that overlap the rectangle (vertical ones left alone with
// skip_vertical). Records whose surface is gone are dropped; so is a glass face whose tank is gone.
void update_water(Zoo& zoo, CellRect area, bool skip_vertical);
// The packed ARGB tint of tank water at a dirt level.
uint32_t water_dirt_colour(float dirt);
// The actor of a water surface: kind 23, in the zoo's water sector, calling water_actor_callback.
Actor* create_water_actor(ModelHandle& model, WaterSurfaceDrawing& surface);
// Pass 1: the fade to the next texture, else the lake frame of the moment.
void water_actor_callback(Actor* actor, View3D& view, uint32_t pass);
