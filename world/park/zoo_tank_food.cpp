// Food scattered into a tank by a marine specialist.
#include "data/park/item_res.h"
#include "engine/misc.h"
#include "world/items/item.h"
#include "world/items/item_constants.h"
#include "world/park/placement/placement_check.h"
#include "world/park/zoo.h"
#include "world/park_view_side.h"
#include "world/regions/tank.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

constexpr int tank_food_gives_up = 300;
constexpr int tank_food_sizes = 3; // a large try, then two small ones
constexpr float tank_food_margin = 32.0f;

// The catalogue index of the food's variant and size; the full name's when the catalogue lacks it.
uint16_t tank_food_item(const std::string& base, const char* full, int variant, bool large) {
    char name[96];
    std::snprintf(name, sizeof name, large ? "%s_%d_L" : "%s_%d_S", base.c_str(), variant);
    const uint16_t found = item_res.find_item_info(name);
    return found ? found : item_res.find_item_info(full);
}

// Swimming food between the ground under it and the top, floating food at the top, others where placed.
void tank_food_height(const Zoo& zoo, Item& it, float top, Misc& rng) {
    const ItemInfo* info = it.info();
    if (!info) return;
    const uint16_t type = info->item_type;
    if (type == 279 || type == 280 || (type >= 283 && type <= 285)) {
        const float ground = zoo.max_corner_height({it.x, it.y, it.x2, it.y2}) + tank_food_margin;
        it.set_elevation(rng.random_float(ground, std::max(ground, top - tank_food_margin)));
    } else if (type == 281 || type == 282) {
        it.set_elevation(top - tank_food_margin);
    }
}

} // namespace

void Zoo::scatter_food(const char* name, CellRect area, float floor, float top, int count, Tank* tank) {
    (void)floor;
    const int added = count / 2;
    int placed_count = 0;
    if (name) {
        Misc rng;
        rng.set_seed(static_cast<uint32_t>(zoo_id) * 74661u + static_cast<uint32_t>(area.z1) * 323u +
                     static_cast<uint32_t>(area.x1) * 13u);
        const char* cut = std::strchr(name, '_');
        const std::string base = cut ? std::string(name, static_cast<size_t>(cut - name)) : std::string(name);
        ParkMessageMute quiet;
        int x = rng.random_range(area.x1, area.x2), z = rng.random_range(area.z1, area.z2);
        int variant = misc.random_range(1, 3), size_try = 0, failures = 0;
        while (count > 0) {
            const ItemInfo* info = item_res.get_item_info(tank_food_item(base, name, variant, size_try == 0));
            const auto orientation = static_cast<uint8_t>(misc.random_range(0, 3) * 2);
            Item* placed = info && PlacementCheck(*this, *info, orientation, x, z, false, nullptr).allowed()
                               ? add_item(static_cast<int16_t>(info->index), orientation, x, z, false, false)
                               : nullptr;
            if (placed) {
                // Poured food is eaten like food put down: without servings the swimmers would pass it by.
                placed->portions = item_constants.food_servings;
                tank_food_height(*this, *placed, top, rng);
                ++placed_count;
                --count;
            } else if (++size_try < tank_food_sizes) {
                continue;
            } else if (++failures > tank_food_gives_up) {
                failures = 0;
                --count;
            }
            size_try = 0;
            x = rng.random_range(area.x1, area.x2);
            z = rng.random_range(area.z1, area.z2);
            variant = misc.random_range(1, 3);
        }
    }
    // Sound: a pour that found no spot at all leaves the count alone. Raised, it would tell the specialists the
    // tank holds food that nobody can eat, and with no bite to lower it they would never feed the tank again.
    if (tank && placed_count > 0 && tank->food_count < added)
        tank->food_count = static_cast<int16_t>(tank->food_count + added);
}
