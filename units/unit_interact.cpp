// What a unit stands on, and the free interaction points of an item that fit it.
#include "data/item_res.h"
#include "engine/misc.h"
#include "units/unit.h"
#include "world/items/item.h"

#include <strings.h>

#include <algorithm>

void Unit::stand_on_item(const Item* item) {
    if (!item) {
        stand_on_ground();
        return;
    }
    floor_item = item->id;
    floor_unit = 0;
    update_height();
}

bool Unit::find_interact_point(const Item& item, int16_t* group, int16_t* point, const char* name) const {
    constexpr int max_candidates = 20;
    struct Candidate {
        int16_t group, point;
    };
    Candidate found[max_candidates];
    int count = 0;
    const ItemInfo* info = item.info();
    const int groups = info && name ? std::min<int>(info->group_count, ItemInfo::max_groups) : 0;
    for (int g = 1; g <= groups && count < max_candidates; ++g) {
        if (item.occupant(g) != 0) continue;
        const InteractGroup& list = info->groups[g - 1];
        for (int p = 1; p <= list.count && count < max_candidates; ++p) {
            const InteractPoint& ip = list.points[p - 1];
            if (ip.size == size && strcasecmp(ip.name, name) == 0)
                found[count++] = {static_cast<int16_t>(g), static_cast<int16_t>(p)};
        }
    }
    if (count == 0) return false;
    const Candidate& c = found[misc.random(static_cast<uint32_t>(count))];
    if (group) *group = c.group;
    if (point) *point = c.point;
    return true;
}
