/*
 * Keeps lists of ids of records that live elsewhere, and builds on them the goods of a shop and
 * the surfaces of a water attraction. Shop::set_up() has the economy create the entries and stores
 * only their ids; goods() looks an entry up again at each use, so callers must expect null. On
 * release the entries leave the economy before the id list is freed. Places in these lists count
 * from 1, and 0 means none.
 */
#include "world/items/shop.h"

#include "data/career/scenario_res.h"
#include "data/game_side.h"
#include "data/park/goods_res.h"
#include "data/park/item_res.h"
#include "engine/files/file.h"
#include "world/animal_profile_side.h"
#include "world/economy_side.h"
#include "world/items/attractions/water_attraction.h"
#include "world/park/zoo_grid.h"
#include "world/regions/water_surface.h"
#include "world/unit_side.h"

#include <cstring>

namespace {
constexpr int research_goods = 3;
constexpr float researched_at = 100.0f;
} // namespace

// Id lists

IdListItem::IdListItem() { ids.init(2, grow_step, 0); }

IdListItem::~IdListItem() { ids.free(); }

void IdListItem::release() {
    ids.free();
    // With the count at 0, a later walk over the list does nothing, such as the one in
    // Shop::release().
    ids.capacity = 0;
    ids.count = 0;
    ids.current = 0;
    Item::release();
}

uint16_t IdListItem::id_at(int64_t k) const {
    const void* e = ids.get(k);
    if (!e) return 0;
    uint16_t v;
    // The list hands out untyped bytes, so the id is copied out and not read through a cast
    // pointer.
    std::memcpy(&v, e, sizeof v);
    return v;
}

// The list's current index means nothing here: it stays on the first entry, where a read leaves it.
void IdListItem::add_id(uint16_t id) {
    ids.add(&id);
    ids.current = 1;
}

void IdListItem::remove_id(uint16_t id) {
    for (int32_t k = ids.count; k >= 1; --k)
        if (id_at(k) == id) {
            ids.remove(k);
            // An emptied list goes back to 0, since there is no first entry to stand on.
            ids.current = ids.count < 1 ? 0 : 1;
            return;
        }
}

int IdListItem::write(File& file) {
    if (!Item::write(file)) return 0;
    const uint8_t none = 0;
    if (!file.write(&none, 0)) return 0;
    return ids.write(file);
}

int IdListItem::read(File& file) {
    if (!Item::read(file)) return 0;
    uint8_t none = 0;
    if (!file.read(&none, 0)) return 0;
    return ids.read(file);
}

// Shops

int Shop::set_up(uint16_t zoo_index, int16_t info_i, uint8_t orient, int16_t cell_x, int16_t cell_y) {
    Item::set_up(zoo_index, info_i, orient, cell_x, cell_y);
    const ItemInfo* record = info();
    // Without a record there is no item type to match, so the shop stays without goods.
    if (!record) return 0;
    const int type = record->item_type;
    const uint16_t level = game_side().scenario_level(), variant = game_side().scenario_variant();
    // Level 0 means no scenario, and the minimum level below is then not tested.
    const ScenarioInfo* scenario = level > 0 ? scenario_res.get_scenario(level, variant) : nullptr;
    const int16_t toy = goods_res.get_stuffed_toy_index();
    Zoo* zz = zoo();
    for (int16_t g = 1; g <= goods_res.count(); ++g) {
        const GoodsInfo* record_g = goods_res.get_goods(g);
        if (!record_g || record_g->item_type != type) continue;
        // With a scenario of level 2, a goods record of minimum level 3 is left out.
        if (scenario && scenario->level < record_g->min_level) continue;
        // The stuffed toy is not sold as a plain type; the toy shop part below makes one entry per
        // animal.
        if (g == toy) continue;
        Goods* entry = economy_side().add_goods(id, g, 0);
        if (!entry) continue;
        // Goods below full research still get their entry, only without the mark.
        if (zz && economy_side().research_progress(*zz, research_goods, g) >= researched_at) entry->researched = 1;
        add_goods(*entry);
    }
    if (type == toy_shop_type && zz) {
        const DynArray& animals = grid_of(zz)->id_lists[list_animals];
        for (int32_t k = 1; k <= animals.count; ++k) {
            uint16_t unit_id;
            std::memcpy(&unit_id, animals.get(k), sizeof unit_id);
            const UnitBody* animal = unit_side().get(unit_id);
            if (!animal || !animal_profile_side().own_merchandise(animal)) continue;
            // Goods type 0 with the animal's unit id marks a toy entry, and find_goods() needs
            // both values to find it again.
            if (Goods* entry = economy_side().add_goods(id, 0, unit_id)) add_goods(*entry);
        }
    }
    return 0;
}

void Shop::daily() {
    for (int32_t k = ids.count; k >= 1; --k)
        if (Goods* g = goods(k)) g->daily[0] = g->daily[1] = g->daily[2] = 0;
}

void Shop::release() {
    // This must run before IdListItem::release(), which frees the ids needed here.
    for (int32_t k = ids.count; k >= 1; --k)
        if (const uint16_t gid = id_at(k)) economy_side().remove_goods(gid);
    IdListItem::release();
}

Goods* Shop::goods(int64_t k) const {
    const uint16_t gid = id_at(k);
    return gid ? economy_side().goods(gid) : nullptr;
}

int32_t Shop::find_goods(uint16_t animal, int16_t goods_type) const {
    for (int32_t k = ids.count; k >= 1; --k) {
        const Goods* g = goods(k);
        // The entry must also name this shop, so an id whose entry belongs to another shop is not
        // matched.
        if (g && g->shop_item == id && g->animal == animal && g->goods_type == goods_type) return k;
    }
    return 0;
}

// Water attractions

void WaterAttraction::add_surface(const WaterSurface& surface) { add_id(surface.id); }

void WaterAttraction::remove_surface(const WaterSurface& surface) { remove_id(surface.id); }

WaterSurface* WaterAttraction::surface(int64_t k) const {
    const uint16_t sid = id_at(k);
    return sid ? water_surface_list.get(sid) : nullptr;
}

int WaterAttraction::read(File& file) {
    if (!IdListItem::read(file)) return 0;
    // The stored list is read so that the file moves past it, but its ids are not kept;
    // add_surface() fills the list.
    ids.clear(1);
    return 1;
}
