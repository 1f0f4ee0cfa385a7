#pragma once
// What the map asks when it changes a cell's water: the kind of a tank (the tank list), the water surface
// that covers a cell, and the surface height drawn by the park view. Their owners install an implementation
// in each zoo; until then no tank is known, no surface is found and nothing is drawn.
#include <cstdint>

class Zoo;

class ZooWaterServices {
public:
    virtual ~ZooWaterServices() = default;
    // True, with the tank's kind (0 walled, 1 or 2 a terrain tank), when the zoo has a tank of that id.
    virtual bool tank_kind(const Zoo& zoo, uint16_t tank_id, uint8_t& kind) const = 0;
    // True, with its height, when one of the zoo's water surfaces covers cell (x, z) at that level.
    virtual bool water_surface_height(const Zoo& zoo, int x, int z, int level, float& height) const = 0;
    // The park view draws the water surface over cell (x, z) at that height.
    virtual void set_surface_height(Zoo& zoo, int x, int z, float height) = 0;
};
