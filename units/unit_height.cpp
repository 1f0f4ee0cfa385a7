// A unit's height on whatever carries it.
#include "engine/sound_man.h"
#include "render3d/actor.h"
#include "units/unit.h"
#include "units/unit_array.h"
#include "world/items/item.h"
#include "world/items/item_array.h"
#include "world/items/walkable_item.h"
#include "world/park/zoo.h"

namespace {
constexpr float splash_line = -20.0f;

// The surface of the last water item (in list order) over the point that reports one.
bool water_item_height(const Zoo& zoo, float x, float z, float& height) {
    const int cx = static_cast<int>(x / zoo_cell_size), cz = static_cast<int>(z / zoo_cell_size);
    for (int32_t k = zoo.list(list_walkable_items).count; k >= 1; --k) {
        const WalkableItem* w = zoo.water_item(k);
        if (w && w->footprint().contains(cx, cz) && w->height_at(x, z, height)) return true;
    }
    return false;
}
} // namespace

void Unit::update_height() {
    previous_height = height;
    const bool was_in_water = in_water != 0;
    const Zoo* park = zoo();
    const Item* floor = floor_item ? item_array.item(floor_item) : nullptr;
    const Unit* carrier = floor_unit ? unit_array.get(floor_unit) : nullptr;
    float surface = 0;
    if (floor) {
        height = floor->z;
    } else if (carrier) {
        height = carrier->height;
    } else if (park && water_item_height(*park, x, z, surface)) {
        height = surface;
    } else if (!park) {
        return;
    } else if (!is_animal() || !action_mapping || inside_item) {
        height = park->ground_height(x, z);
    } else if (species_model() == 0) {
        return;
    } else if (!(in_water && action_mapping)) {
        height = park->ground_height(x, z);
        // A unit that walked here stands level on the ground.
        if (!was_in_water) {
            heading.pitch = 0;
            heading.second_angle = 0;
        }
    }
    if (actor && previous_height > splash_line && height <= splash_line) {
        Sphere s = actor->get_bounding_sphere(true);
        float at[3] = {s.centre.x, s.centre.y, s.centre.z};
        sound_man.play("SPLASH", at);
    }
}
