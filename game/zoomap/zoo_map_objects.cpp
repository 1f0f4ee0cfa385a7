// The object sections of a zoo map: items (old wall names replaced), decor, the train's track, the boat
// lakes' routes and the aquarium tanks; and the unit sections, which this game reads only when empty.
#include "data/media/model_res.h"
#include "data/park/decor_res.h"
#include "data/park/item_res.h"
#include "game/zoomap/zoo_map_reader.h"
#include "world/items/item.h"
#include "world/items/item_array.h"
#include "world/items/item_constants.h"
#include "world/park/zoo.h"
#include "world/rides/boat_lake.h"
#include "world/rides/train_station.h"
#include "world/rides/train_track_point.h"

#include <strings.h>

#include <algorithm>
#include <cstring>
#include <vector>

using S = ZooMapSection;

namespace {

// The match is exact, letter case included: "qx_wall2b" gives "qx_wall2-P". An unmatched name
// comes back as a pointer into the argument, so the string must outlive the result.
const char* current_wall_name(const std::string& name) {
    for (const zoo_map::ZooMapWallName& w : zoo_map::old_wall_names)
        if (name == w.old_name) return w.new_name;
    return name.c_str();
}

// Answers the record's own index field, not its position in the list; 0 means that no name
// matched.
uint16_t decor_named(const std::string& name) {
    for (const DecorInfo& d : decor_res.records)
        if (::strcasecmp(d.name, name.c_str()) == 0) return d.index;
    return 0;
}

// Every item of the zoo, the list the loader reads first (list 1), then the other; each from the first.
template <class Visit>
void each_item(const Zoo& zoo, Visit visit) {
    for (int which : {1, 0})
        for (int32_t k = 1; k <= zoo.item_count(which); ++k)
            if (Item* it = zoo.item(k, which)) visit(*it);
}

int item_type_of(const Item& item) {
    const ItemInfo* info = item.info();
    return info ? info->item_type : 0;
}

// The first item of an id list (stations, lakes) whose first cell is (x, z).
Item* listed_at(const Zoo& zoo, ZooIdList which, int x, int z) {
    // An id may no longer lead to an item, hence the null test. An item's y is compared with the
    // map's z.
    const DynArray& ids = zoo.list(which);
    for (int32_t k = 1; k <= ids.count; ++k)
        if (Item* it = item_array.item(ids.id_at(k)); it && it->x == x && it->y == z) return it;
    return nullptr;
}

} // namespace

// Each item follows a nonzero byte and a zero byte ends the section. A record is read whole before
// anything is judged, so one that is skipped leaves the reader at the next flag byte.
bool ZooMapReader::read_items(ZooMapSection variant) {
    const int food = item_constants.food_servings;
    while (true) {
        const uint8_t more = in.u8();
        if (!in_step()) return false;
        if (!more) return true;
        // The reads must stay in file order, with the display name ahead of the type name. Fields
        // the variant lacks take defaults without consuming bytes: after its flag byte a record is
        // 38 bytes in I1 and 82 in I6.
        const std::string shown = zoo_map::item_has_display_name(variant) ? name(zoo_map::item_name_size) : "";
        const std::string stored = name(zoo_map::item_name_size);
        const int8_t orientation = in.i8();
        const uint16_t x = in.u16(), z = in.u16();
        const float damage = zoo_map::item_has_damage(variant) ? in.f32() : 0.0f;
        const float elevation = zoo_map::item_has_elevation(variant) ? in.f32() : 0.0f;
        const int16_t texture_variant = zoo_map::item_has_texture_variant(variant) ? in.i16() : 0;
        const uint8_t open = zoo_map::item_has_open_flag(variant) ? in.u8() : 0;
        if (!in_step()) return false;

        const uint16_t index = item_res.find_item_info(current_wall_name(stored));
        const ItemInfo* info = item_res.get_item_info(index);
        if (!info) continue; // an item this game does not know
        // Checked before the orientation is used to pick the item's width and height.
        if (orientation < 0 || orientation > 7) return refuse("an item's orientation is not one of 0 to 7");
        // The first and the far cell of the footprint must both exist: an item 2 wide and 3 deep
        // at (10, 4) needs (10, 4) and (11, 6).
        if (!on_map(x, z) || !on_map(x + info->get_width(orientation) - 1, z + info->get_height(orientation) - 1))
            return refuse("an item stands outside the map");
        Item* item = zoo.add_item(static_cast<int16_t>(index), static_cast<uint8_t>(orientation), x, z, false, false);
        // An item the zoo does not accept is passed over without refusing the map.
        if (!item) continue;
        item->item_flags |= Item::flag_loaded;
        // The name the item has so far is freed even when the file's is empty, so an empty field
        // leaves no earlier name behind.
        if (zoo_map::item_has_display_name(variant)) {
            item->free_name();
            if (!shown.empty()) item->set_name(shown.c_str());
        }
        if (zoo_map::item_has_damage(variant)) item->damage = damage;
        if (zoo_map::item_has_elevation(variant)) item->set_elevation(elevation);
        // The stored number is limited to 0 up to the type's variant count: with a count of 3, -1
        // becomes 0 and 7 becomes 3.
        if (zoo_map::item_has_texture_variant(variant))
            item->texture_variant = static_cast<uint16_t>(
                texture_variant < 0 ? 0 : std::min<int>(texture_variant, info->texture_variant_count));
        // A station is only noted here, because its track points are attached later by
        // read_train_tracks; stations_to_open() hands the ids on. A lake's open flag is set or
        // cleared at once. I1 stores no open flag, so it leaves both alone.
        if (variant != S::I1 && info->item_type == item_type_train_station) {
            if (open) open_requests.push_back(item->id);
        } else if (variant != S::I1 && info->item_type == item_type_boat_lake) {
            if (BoatLake* lake = item->as_boat_lake())
                lake->flags =
                    static_cast<uint8_t>(open ? lake->flags | BoatLake::flag_open : lake->flags & ~BoatLake::flag_open);
        } else if (info->item_class == item_class_feeder || info->item_class == item_class_water_item) {
            // Tank food starts with its servings as land food does: with none, no swimmer could eat it.
            item->portions = static_cast<uint8_t>(food);
        }
    }
}

bool ZooMapReader::read_decor() {
    const uint32_t n = in.u32();
    // The shortest record is 54 bytes. Untyped records have one byte more, so the bound cannot
    // refuse a count that really fits.
    constexpr uint64_t least_record = 1 + zoo_map::decor_name_size + 4 + 2 + 2 + 12;
    if (!in_step() || !room_for(n, least_record, "decor objects")) return false;
    for (uint32_t k = 0; k < n; ++k) {
        const uint8_t typed = in.u8();
        const std::string label = name(zoo_map::decor_name_size);
        // This byte exists only in untyped records; reading it for a typed one would shift every
        // field behind it.
        const uint8_t model_kind = typed ? 0 : in.u8();
        const float heading = in.f32();
        const uint16_t x = in.u16(), z = in.u16();
        float position[3];
        for (float& p : position) p = in.f32();
        if (!in_step()) return false;
        if (!on_map(x, z)) return refuse("a decor object stands outside the map");
        // A typed label is looked up among the decor records, any other among the models, and
        // add_decor gets 0 for the one not used. A label that is not found drops the object and
        // the loading goes on.
        if (typed) {
            if (const uint16_t type = decor_named(label))
                zoo.add_decor(static_cast<int16_t>(type), 0, x, z, position, heading);
        } else if (const uint16_t model = model_res.find_model(label.c_str(), model_kind ? 1 : 0)) {
            zoo.add_decor(0, static_cast<int16_t>(model), x, z, position, heading);
        }
    }
    return true;
}

// A missing item is not a fault: found is null and the answer still true. The caller must then
// read the count points of four bytes each that follow, or the next record starts at the wrong
// place.
bool ZooMapReader::read_ride_head(ZooIdList list, const char* place, const char* points, Item*& found,
                                  uint32_t& count) {
    const uint16_t x = in.u16(), z = in.u16();
    count = in.u32();
    if (!in_step() || !room_for(count, 4, points)) return false;
    if (!on_map(x, z)) return refuse(std::string(place) + " is outside the map");
    found = listed_at(zoo, list, x, z);
    return true;
}

bool ZooMapReader::read_train_tracks() {
    const uint32_t n = in.u32();
    // Eight bytes are the least a station takes: its two coordinates and a point count of 0.
    if (!in_step() || !room_for(n, 8, "train stations")) return false;
    if (n == 0) return true;
    // The track points of the zoo, last to first.
    std::vector<TrainTrackPoint*> points;
    each_item(zoo, [&](Item& it) {
        // Inserting at the front reverses the visiting order, and the search below walks the list
        // backwards. Together they make the earliest visited point win when several share a cell.
        if (TrainTrackPoint* p = it.as_train_track_point()) points.insert(points.begin(), p);
    });
    for (uint32_t s = 0; s < n; ++s) {
        Item* found = nullptr;
        uint32_t m = 0;
        if (!read_ride_head(list_train_stations, "a train station's place", "track points", found, m)) return false;
        TrainStation* station = found ? found->as_train_station() : nullptr;
        for (uint32_t k = 0; k < m; ++k) {
            const uint16_t px = in.u16(), pz = in.u16();
            if (!on_map(px, pz)) return refuse("a track point is outside the map");
            // Without a station the points are still read and checked, only not used.
            if (!station) continue;
            for (auto p = points.rbegin(); p != points.rend(); ++p)
                if ((*p)->x == px && (*p)->y == pz) {
                    // The station's current last point is passed along with the new one, and null
                    // for the first. For points A, B and C the calls are A with null, B with A, C
                    // with B.
                    const int32_t last = station->track_point_count();
                    station->insert_point(**p, last ? static_cast<const Item*>(station->track_point(last)) : nullptr);
                    break;
                }
        }
        // Built once per station, after its whole list has been read.
        if (station) station->build_track();
    }
    return in_step();
}

bool ZooMapReader::read_boat_lakes() {
    const uint32_t n = in.u32();
    if (!in_step() || !room_for(n, 8, "boat lakes")) return false;
    for (uint32_t l = 0; l < n; ++l) {
        Item* found = nullptr;
        uint32_t m = 0;
        if (!read_ride_head(list_boat_lakes, "a boat lake's place", "route tiles", found, m)) return false;
        BoatLake* lake = found ? found->as_boat_lake() : nullptr;
        for (uint32_t k = 0; k < m; ++k) {
            const uint16_t tx = in.u16(), tz = in.u16();
            // A tile covers 8 by 8 cells from its stored corner, so a tile at (16, 24) is tested
            // at its far cell (23, 31). The stored corner cannot be negative, so it needs no test
            // of its own.
            if (!on_map(tx + zoo_map::route_tile_size - 1, tz + zoo_map::route_tile_size - 1))
                return refuse("a boat route tile leaves the map");
            if (lake) lake->add_route_tile(tx, tz);
        }
        if (!lake) continue;
        // The order counts: the tiles are all added before the loose ones are relinked, and
        // completeness is judged after that. Only a complete route is traced; an incomplete one
        // has its route flags cleared.
        lake->relink_loose_tiles();
        lake->route_complete = lake->route_is_complete();
        if (lake->route_complete) lake->trace_route();
        else lake->clear_route_flags();
        each_item(zoo, [&](Item& it) {
            if (item_type_of(it) != item_type_pier) return;
            // The tiles are tried from the last to the first, and the first that fits makes the
            // pier a dock. The return ends the visit of this pier only, so it is added at most
            // once to this lake.
            for (int32_t k = lake->route_tile_count(false); k >= 1; --k)
                if (const BoatRouteTile* t = lake->route_tile(static_cast<uint32_t>(k));
                    t && BoatLake::is_dock_place(*t, it.x, it.y)) {
                    lake->add_dock(it);
                    return;
                }
        });
    }
    return in_step();
}

// Reads tanks until a zero flag byte. Each has a fixed part, one byte per cell of its rectangle,
// and a counted list of parts; the cell bytes are consumed in both branches so that the part count
// is found.
bool ZooMapReader::read_tanks() {
    while (true) {
        const uint8_t more = in.u8();
        if (!in_step()) return false;
        if (!more) return true;
        const std::string look = name(zoo_map::item_name_size);
        const uint16_t variant = in.u16();
        const uint16_t x1 = in.u16(), z1 = in.u16(), x2 = in.u16(), z2 = in.u16();
        in.skip(16);
        const uint16_t anchor_x = in.u16(), anchor_z = in.u16();
        const uint8_t existing = in.u8();
        in.skip(8);
        const uint8_t state = in.u8();
        const float water_state = in.f32();
        in.skip(2);
        if (!in_step()) return false;
        if (x1 > x2 || z1 > z2 || !on_map(x2, z2)) return refuse("a tank's rectangle leaves the map");
        if (!on_map(anchor_x, anchor_z)) return refuse("a tank's anchor cell is outside the map");
        // Both ends of the rectangle belong to it: x 3 to 5 and z 2 to 3 make 3 × 2 = 6 cells, and
        // so 6 bytes. The cast comes first so that the product is formed in 64 bits.
        const uint64_t cells = static_cast<uint64_t>(x2 - x1 + 1) * (z2 - z1 + 1);
        if (!room_for(cells, 1, "tank cells")) return false;

        Tank* tank = nullptr;
        if (existing == 0) {
            tank = Tank::create(zoo.zoo_id);
            if (!tank) return refuse("it holds more tanks than a park can");
            // These bytes run with z outside and x inside, the other way round from the grid
            // layers. A zero byte leaves the cell's tank id as it was.
            for (int z = z1; z <= z2; ++z)
                for (int x = x1; x <= x2; ++x)
                    if (in.u8()) zoo.cell(x, z)->set_tank_id(tank->id);
            tank->x1 = static_cast<int16_t>(x1), tank->z1 = static_cast<int16_t>(z1);
            tank->x2 = static_cast<int16_t>(x2), tank->z2 = static_cast<int16_t>(z2);
            tank->anchor_x = static_cast<int16_t>(anchor_x), tank->anchor_z = static_cast<int16_t>(anchor_z);
            tank->kind = tank_walled;
            tank->reserved_byte = state;
            tank->dirt = water_state;
        } else {
            in.skip(static_cast<size_t>(cells));
            // Here the tanks are worked out from the zoo itself. If the number in use changed, the
            // live tank with the highest id takes the stored values; otherwise tank stays null and
            // the state, dirt and parts are dropped.
            const int32_t before = zoo.tanks.used_count();
            zoo.recal_all_tanks({x1, z1, x2, z2}, nullptr);
            if (zoo.tanks.used_count() != before)
                for (int32_t id = zoo.tanks.slot_count(); id >= 1 && !tank; --id)
                    tank = zoo.tanks.get(static_cast<uint32_t>(id));
            if (tank) {
                tank->reserved_byte = state;
                tank->dirt = water_state;
            }
        }

        const uint32_t p = in.u32();
        if (!in_step() || !room_for(p, zoo_map::tank_part_size, "tank parts")) return false;
        for (uint32_t k = 0; k < p; ++k) {
            const std::string part_name = name(zoo_map::item_name_size);
            // A part record is 40 bytes: a name of 33, the orientation byte, two coordinates and
            // the extra word.
            TankPart part;
            part.orientation = in.u8();
            const uint16_t px = in.u16(), pz = in.u16();
            const uint16_t extra = in.u16();
            if (!on_map(px, pz)) return refuse("a tank part stands outside the map");
            part.value = item_res.find_item_info(part_name.c_str());
            part.x = static_cast<int16_t>(px), part.z = static_cast<int16_t>(pz);
            // The word is split with its low byte first: 0x1234 gives 0x34 and 0x12.
            part.extra[0] = static_cast<uint8_t>(extra), part.extra[1] = static_cast<uint8_t>(extra >> 8);
            // A part whose name finds no item, or whose record has no tank, is dropped after its
            // bytes were read.
            if (tank && part.value) tank->add_part(part);
        }
        // The look is applied last, when the tank has its cells, rectangle and parts. Only a tank
        // created above gets it, and there tank cannot be null.
        if (existing == 0) tank->change_type(item_res.find_item_info(look.c_str()), variant);
    }
}
