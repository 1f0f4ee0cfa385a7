// Interaction points: a unit picks a free point of an item by its name, holds the point's group while it
// uses it and gives it back.
#include "data/park/item_res.h"
#include "engine/misc.h"
#include "units/unit.h"
#include "world/items/item.h"
#include "world/items/item_array.h"

#include <algorithm>
#include <strings.h>

namespace {

constexpr int max_point_candidates = 20;

struct PointCandidate {
    int16_t group;
    int16_t point;
};

} // namespace

// Gathers the points of free groups whose size and name fit, case ignored, and draws one at
// random. Without item info or a name it returns false and leaves the outputs alone; with no match
// it returns false but still writes them.
bool Unit::find_interact_point(const Item& item, int16_t* out_group, int16_t* out_point, const char* name) const {
    const ItemInfo* info = item.info();
    if (!info || !name) return false;
    PointCandidate found[max_point_candidates];
    int count = 0;
    int16_t last_group = 0, last_point = 0;
    const int groups = std::min<int>(info->group_count, ItemInfo::max_groups);
    for (int16_t g = 1; g <= groups; ++g) {
        // An occupant holds the whole group, so one unit at one point closes the group's other
        // points too.
        if (item.occupant(g) != 0) continue;
        const InteractGroup& group = info->groups[g - 1];
        for (int16_t p = 1; p <= group.count && group.points; ++p) {
            last_group = g;
            last_point = p;
            const InteractPoint& point = group.points[p - 1];
            if (point.size != size || ::strcasecmp(point.name, name) != 0) continue;
            if (count < max_point_candidates) found[count++] = PointCandidate{g, p};
        }
    }
    // With no match the pick is the last point looked at in a free group, or 0, 0 when there was
    // none; real numbers start at 1.
    const PointCandidate pick =
        count ? found[misc.random(static_cast<uint32_t>(count))] : PointCandidate{last_group, last_point};
    if (out_group) *out_group = pick.group;
    if (out_point) *out_point = pick.point;
    return count > 0;
}

// Takes the group as given, so the caller has to pass a free one. A full list returns false before
// the item is touched.
bool Unit::reserve_interact_point(Item& item, int16_t group, int16_t point) {
    if (reservation_count >= max_reservations) return false;
    reservations[reservation_count++] =
        InteractReservation{item.id, static_cast<uint16_t>(group), static_cast<uint16_t>(point)};
    item.set_occupant(group, static_cast<uint16_t>(id), true);
    return true;
}

void Unit::release_interact_point(Item& item) {
    if (reservation_count > max_reservations) reservation_count = max_reservations;
    for (int16_t k = reservation_count; k-- > 0;) {
        if (reservations[k].item != item.id) continue;
        // Cleared only while the item still names this unit, so a group that another unit has
        // taken since stays held.
        if (item.occupant(reservations[k].group) == static_cast<uint16_t>(id))
            item.set_occupant(reservations[k].group, static_cast<uint16_t>(id), false);
        // Closes the gap in order: with three entries and k = 0, entries 1 and 2 move to 0 and 1
        // and slot 2 is emptied.
        for (int16_t j = k + 1; j < reservation_count; ++j) reservations[j - 1] = reservations[j];
        reservations[--reservation_count] = InteractReservation();
        return;
    }
}

void Unit::release_interact_points() {
    if (reservation_count > max_reservations) reservation_count = max_reservations;
    while (reservation_count > 0) {
        const int16_t before = reservation_count;
        const InteractReservation last = reservations[reservation_count - 1];
        if (Item* it = last.item ? item_array.item(last.item) : nullptr) release_interact_point(*it);
        // The item is gone, or does not carry the id the reservation holds: nothing holds the group any more.
        if (reservation_count == before) reservations[--reservation_count] = InteractReservation();
    }
}
