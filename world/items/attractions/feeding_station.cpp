/*
 * Manages the food items a station holds, one per slot, stored as ids into item_array rather than
 * as pointers. food_item turns an id into an item when it is needed, so an id whose item is gone
 * reads as an empty slot. Replacing food or releasing its models also lowers the feeder count of
 * the cage at the station's first cell. The placement helpers pair 0-based slot k with the
 * record's interaction group k + 1.
 */
#include "world/items/attractions/feeding_station.h"

#include "data/park/item_res.h"
#include "engine/files/file.h"
#include "platform/byte_stream.h"
#include "world/items/item_array.h"
#include "world/park/zoo_grid.h"
#include "world/regions/cage.h"

FeedingStation::~FeedingStation() { FeedingStation::release(); }

void FeedingStation::leave_feeder_count() {
    ZooGrid* zz = grid_of(zoo());
    Cage* cage = zz ? zz->cage_at(x, y) : nullptr;
    // Stops at 0, and does nothing when the station stands in no cage.
    if (cage && cage->feeder_count > 0) --cage->feeder_count;
}

Item* FeedingStation::food_item(int slot) const {
    if (slot < 0 || slot >= slot_count || !food[slot]) return nullptr;
    return item_array.item(food[slot]);
}

void FeedingStation::set_food(int slot, int16_t new_info) {
    if (slot < 0 || slot >= slot_count) return;
    Item* old = food_item(slot);
    // The same food already in the slot is kept, along with its wear.
    if (old && old->info_index == new_info) return;
    if (old) {
        leave_feeder_count();
        // Models go before the removal, because the list owns the item and old must not be used
        // after it.
        old->release_models(true);
        item_array.remove(food[slot]);
    }
    food[slot] = 0; // a stale id reads as an empty slot
    // A new_info of 0 means no food, so the call just empties the slot.
    if (new_info != 0) food[slot] = item_array.add(zoo_id, new_info, orientation, 0, 0);
}

void FeedingStation::hourly() {
    for (int k = 0; k < slot_count; ++k) {
        const Item* f = food_item(k);
        // Condemned food stays while any group of the station is occupied, so it is not taken from
        // under a user; a later hour tries again.
        if (f && occupant(0) == 0 && f->condemned()) set_food(k, 0);
    }
    Item::hourly();
}

void FeedingStation::release_models(bool fade) {
    for (int k = 0; k < slot_count; ++k)
        if (Item* f = food_item(k)) {
            leave_feeder_count();
            f->release_models(fade);
        }
    Item::release_models(fade);
}

void FeedingStation::release() {
    for (int k = 0; k < slot_count; ++k) {
        const uint32_t fid = food[k];
        // The id is cleared before the item goes, so a second release, as from the destructor,
        // finds nothing to remove.
        food[k] = 0;
        if (fid && item_array.item(fid)) item_array.remove(fid);
    }
    Item::release();
}

// Finds the slot's first interaction point of the wanted size and moves it by that size along one
// axis. If nothing fits, the outputs stay unchanged, so the caller must set them beforehand.
void FeedingStation::food_cell(uint16_t& out_x, uint16_t& out_z, int slot, uint16_t size) const {
    const ItemInfo* record = info();
    if (!record || slot < 0 || slot >= slot_count || slot + 1 > record->group_count) return;
    const InteractGroup& g = record->groups[slot];
    for (int p = 1; p <= g.count; ++p) {
        InteractPoint pt;
        if (!record->get_interact_point(&pt, slot + 1, p, x, y, orientation) || pt.size != size) continue;
        int cx = pt.x, cz = pt.z;
        // The side turns with the orientation and by a further quarter turn per slot: orientation
        // 6 with slot 1 gives 8 % 8 = 0, so a point at x 12 of size 2 yields x 10.
        switch ((orientation + 2 * slot) % 8) {
        case 0: cx -= size; break;
        case 2: cz -= size; break;
        case 4: cx += size; break;
        case 6: cz += size; break;
        default: break;
        }
        out_x = static_cast<uint16_t>(cx);
        out_z = static_cast<uint16_t>(cz);
        return;
    }
}

bool FeedingStation::is_slot_blocked(int slot) const {
    const ItemInfo* record = info();
    // Whatever cannot be checked counts as blocked: a missing record or zoo, or a slot without a
    // group.
    if (!record || slot < 0 || slot >= slot_count || slot + 1 > record->group_count) return true;
    ZooGrid* zz = grid_of(const_cast<FeedingStation*>(this)->zoo());
    if (!zz) return true;
    const ItemType* t = type();
    const bool cage_only = t && (t->flags & item_type_cell_flag2);
    const ZooCell* corner = zz->cell(x, y);
    const bool in_cage = corner && corner->cage_id() != 0;
    const InteractGroup& g = record->groups[slot];
    for (int p = 1; p <= g.count; ++p) {
        InteractPoint pt;
        if (!record->get_interact_point(&pt, slot + 1, p, x, y, orientation) || pt.free_for_overlap) continue;
        // For a type with this flag outside a cage, the points are passed over and do not block
        // the slot.
        if (cage_only && !in_cage) continue;
        const int s = pt.size;
        // Must precede the cell loop, which uses cell() without a null test. On a map 64 wide, a
        // point of size 2 fits at x 62, but at 63 it reaches 65 and blocks.
        if (pt.x < 0 || pt.z < 0 || pt.x + s > zz->width || pt.z + s > zz->depth) return true;
        for (int cx = pt.x; cx < pt.x + s; ++cx)
            for (int cz = pt.z; cz < pt.z + s; ++cz)
                if (zz->cell(cx, cz)->kind() == cell_blocked) return true;
    }
    return false;
}

int FeedingStation::write(File& file) {
    if (!Item::write(file)) return 0;
    uint8_t block[4 * slot_count];
    ByteWriter w(block, sizeof block);
    // Writes just the ids, so they are of use only if the item list comes back with the same
    // slots.
    for (uint32_t f : food) w.u32(f);
    return file.write(block, sizeof block);
}

int FeedingStation::read(File& file) {
    if (!Item::read(file)) return 0;
    uint8_t block[4 * slot_count];
    if (!file.read(block, sizeof block)) return 0;
    ByteReader r(block, sizeof block);
    // The ids are not looked up here, so the food items need not exist yet when the station is
    // read.
    for (uint32_t& f : food) f = r.u32();
    return r.ok() ? 1 : 0;
}
