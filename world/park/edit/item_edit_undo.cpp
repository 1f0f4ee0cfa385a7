/*
 * Reverses an item edit in the park: what it placed is taken away, and what it removed is built
 * anew from compact byte entries. Editing code adds entries while the items exist; undo() then
 * works through both lists from the newest entry, lets put_back() restore each removed item,
 * repairs tank ids, cages and track, and books the money last. Restored items are new objects, so
 * links to a lake route, station or tank are made again. Entry numbers count from 1 and match the
 * names list at k - 1. The record can also be saved and read back into an existing record of the
 * same zoo.
 */
#include "world/park/edit/item_edit_undo.h"

#include "data/park/item_codes.h"
#include "data/park/item_res.h"
#include "engine/files/file.h"
#include "platform/byte_stream.h"
#include "world/items/item.h"
#include "world/items/item_array.h"
#include "world/park/edit/item_parts_undo.h"
#include "world/park/edit/park_editor.h"
#include "world/park/placement/placement_check.h"
#include "world/park/zoo.h"
#include "world/park/zoo_item_services.h"
#include "world/park_drawing_side.h"
#include "world/regions/tank.h"
#include "world/rides/boat_lake.h"
#include "world/rides/train_station.h"
#include "world/rides/train_track_point.h"
#include "world/zoo_list.h"

#include <algorithm>

namespace {

constexpr uint32_t placed_grow = 5;
constexpr uint32_t removed_grow = 20;
constexpr uint32_t max_name_bytes = 0xFFFF; // with its terminator: one piece

// The tank under the first cell of the footprint (x outer, z inner) that carries a tank id.
Tank* item_edit_tank_under(Zoo& zoo, const Item& item) {
    // The first tank id met decides; later cells are not tried even if no tank belongs to that id.
    for (int x = item.x; x <= item.x2; ++x)
        for (int z = item.y; z <= item.y2; ++z)
            if (const ZooCell* c = zoo.cell(x, z); c && c->tank_id()) return zoo.tanks.get(c->tank_id());
    return nullptr;
}

int item_edit_type(const Item& item) {
    const ItemInfo* info = item.info();
    return info ? info->item_type : 0;
}

// The box is x1, z1, x2, z2 and starts inside out. On a 100 by 80 map it is 99, 79, 0, 0, and a
// first item on x 10 to 12, z 5 to 6 makes it 10, 5, 12, 6.
void widen(int box[4], const Item& item) {
    box[0] = std::min<int>(box[0], item.x);
    box[1] = std::min<int>(box[1], item.y);
    box[2] = std::max<int>(box[2], item.x2);
    box[3] = std::max<int>(box[3], item.y2);
}

// Takes 20 bytes; read_cost has to read the same fields in the same order.
void write_cost(ByteWriter& w, const UndoCost& c) {
    w.f32(c.amount);
    w.u32(c.expense_category);
    w.u32(c.to_account);
    w.u32(c.from_account);
    w.u32(c.colour);
}

UndoCost read_cost(ByteReader& r) {
    UndoCost c;
    c.amount = r.f32();
    c.expense_category = r.u32();
    c.to_account = r.u32();
    c.from_account = r.u32();
    c.colour = r.u32();
    return c;
}

} // namespace

ItemEditUndo::ItemEditUndo(uint16_t zoo, bool keep_tank_ids) : ZooUndo(kind_code), zoo_id(zoo) {
    placed.init(placed_entry_size, placed_grow, 0);
    removed.init(removed_entry_size, removed_grow, 0);
    const Zoo* z = zoo_list.zoo(zoo);
    // An empty list means that undo leaves the cells' tank ids alone.
    if (!keep_tank_ids || !z || !z->cells) return;
    const int64_t n = static_cast<int64_t>(z->width) * z->depth;
    tank_ids.resize(static_cast<size_t>(n));
    for (int64_t i = 0; i < n; ++i) tank_ids[static_cast<size_t>(i)] = z->cells[i].tank_id();
}

ItemEditUndo::~ItemEditUndo() {
    placed.free();
    removed.free();
}

// The creation stamp goes with the id because an id can be given to another item later; undo
// compares both.
void ItemEditUndo::add_placed_item(const Item& item) {
    uint8_t e[placed_entry_size];
    ByteWriter w(e, sizeof e);
    w.u16(static_cast<uint16_t>(item.id));
    w.u32(item.created_at);
    placed.add(e);
}

// The fields are packed without gaps, 21 bytes in all, and removed_at reads them in this order. A
// change to one needs the same change in the other and in the entry size.
void ItemEditUndo::add_removed_item(const Item& item) {
    uint8_t e[removed_entry_size];
    ByteWriter w(e, sizeof e);
    w.u32(item.has_name() ? 1u : 0u);
    w.u16(static_cast<uint16_t>(item.info_index));
    w.u8(item.orientation);
    w.u16(static_cast<uint16_t>(item.x));
    w.u16(static_cast<uint16_t>(item.y));
    w.u16(item.texture_variant);
    w.f32(item.elevation);
    w.f32(item.damage);
    removed.add(e);
    // Unnamed items get an empty string, so that names keeps step with the entries. A name is cut
    // to 65534 bytes, which leaves room for its terminator within the limit.
    names.emplace_back(std::string(item.has_name() ? item.display_name() : "").substr(0, max_name_bytes - 1));
    // The record only reads the lake's route.
    if (BoatLake* lake = const_cast<Item&>(item).as_boat_lake()) lake_route = std::make_unique<ItemPartsUndo>(*lake);
}

ItemEditUndo::Removed ItemEditUndo::removed_at(int32_t k) const {
    Removed out;
    const void* e = removed.get(k);
    if (!e) return out;
    ByteReader r(e, removed_entry_size);
    out.named = r.u32() != 0;
    // The index went in as 16 unsigned bits and needs the signed cast to come back: -1 is stored
    // as 65535.
    out.info = static_cast<int16_t>(r.u16());
    out.orientation = r.u8();
    out.x = r.u16();
    out.z = r.u16();
    out.variant = r.u16();
    out.elevation = r.f32();
    out.damage = r.f32();
    return out;
}

// Builds entry k again, or returns null if its place is refused. The box, the two flags and the
// station belong to undo() and carry over from one entry to the next, so the order of calls
// matters.
Item* ItemEditUndo::put_back(Zoo& zoo, int32_t k, int box[4], bool& fences, bool& settle, TrainStation*& station) {
    const Removed e = removed_at(k);
    const ItemInfo* info = item_res.get_item_info(e.info);
    if (!info) return nullptr;
    // A pier stands by the pier test: beside a straight route tile of a lake, over ground the channel left.
    const bool pier = info->item_type == item_type_pier;
    if (pier ? !zoo.can_place_dock(*info, e.orientation, e.x, e.z, false)
             : !PlacementCheck(zoo, *info, e.orientation, e.x, e.z, false, nullptr).allowed())
        return nullptr;
    if (info->item_class == item_class_fence) fences = true;
    Item* item = pier ? zoo.add_boat_lake_dock(e.info, e.orientation, e.x, e.z, false)
                      : zoo.add_item(e.info, e.orientation, e.x, e.z, false, false);
    if (!item) return nullptr;
    if (info->item_type == item_type_boat_lake && lake_route) {
        // The lake has come back under a new id, so the saved route is pointed at it before it is
        // applied. The route is used up by this.
        lake_route->item_id = item->id;
        lake_route->zoo_id = zoo.zoo_id;
        lake_route->undo();
        lake_route.reset();
    }
    // The flag stays set for the rest of the undo: once a water attraction is back, each later
    // item settles its ground as well.
    if (item->as_water_attraction()) settle = true;
    if (settle) zoo.recal_everything_after_adjust_z(item->footprint(), true, false);
    // Set after the ground is settled, so that the recorded values are the ones that stay.
    item->set_elevation(e.elevation);
    item->set_damage(e.damage);
    item->texture_variant = e.variant;
    if (e.named && static_cast<size_t>(k) <= names.size()) item->set_name(names[static_cast<size_t>(k) - 1].c_str());
    widen(box, *item);

    // The first station restored takes the track points that follow, unless undo() already found
    // one.
    if (TrainStation* made = item->as_train_station(); made && !station) {
        station = made;
    } else if (TrainTrackPoint* point = item->as_train_track_point(); point && station) {
        const Item* after = nullptr;
        // With a noted id the point goes behind that item, which may be the station itself.
        // Otherwise it goes behind the current last point, or gets null when there is none yet.
        if (track_point_id) after = item_array.item(track_point_id);
        else if (station->track_point_count() > 0) after = station->track_point(station->track_point_count());
        station->insert_point(*point, after);
    }
    // The new stair has a new id, so it is entered in the tank's parts again. Its variant is split
    // low byte first: 0x1234 gives 0x34, then 0x12.
    if (info->item_type == item_type_tank_stair)
        if (Tank* tank = item_edit_tank_under(zoo, *item)) {
            TankPart part;
            part.item_id = item->id;
            part.value = static_cast<uint16_t>(e.info);
            part.orientation = e.orientation;
            part.x = static_cast<int16_t>(e.x);
            part.z = static_cast<int16_t>(e.z);
            part.extra[0] = static_cast<uint8_t>(e.variant);
            part.extra[1] = static_cast<uint8_t>(e.variant >> 8);
            tank->add_part(part);
        }
    return item;
}

void ItemEditUndo::undo() {
    Zoo* zoo = zoo_list.zoo(zoo_id);
    if (!zoo || !zoo->cells) return;
    int box[4] = {zoo->width - 1, zoo->depth - 1, 0, 0};

    // A removed fence whose place has since been taken: nothing comes back.
    if (removed.count > 0) {
        const ItemInfo* first = item_res.get_item_info(removed_at(1).info);
        // Only the first entry's class decides whether this test runs. It comes before any change,
        // so a refusal leaves map and money untouched.
        if (first && first->item_class == item_class_fence)
            for (int32_t k = 1; k <= removed.count; ++k) {
                const Removed e = removed_at(k);
                const ItemInfo* info = item_res.get_item_info(e.info);
                if (!info) continue;
                // A size of 0 counts as 1, so at least the item's own cell is tested.
                const int w = std::max<int>(info->get_width(e.orientation), 1);
                const int d = std::max<int>(info->get_height(e.orientation), 1);
                for (int x = e.x; x < e.x + w; ++x)
                    for (int z = e.z; z < e.z + d; ++z) {
                        const ZooCell* c = zoo->cell(x, z);
                        // A cell that already holds a fence does not block; any other occupied
                        // cell ends the undo.
                        if (c && c->kind() != cell_free && !c->has_flag(cell_fence)) return;
                    }
            }
    }

    bool fences = false;
    bool restored = false;
    for (int32_t k = placed.count; k >= 1; --k) {
        ByteReader r(placed.get(k), placed_entry_size);
        const uint16_t id = r.u16();
        const uint32_t stamp = r.u32();
        Item* item = id ? item_array.item(id) : nullptr;
        // Entries whose item is gone, was replaced under the same id, belongs to another zoo or
        // may not be removed are skipped one by one; the rest are still undone.
        if (!item || item->created_at != stamp || item->zoo_id != zoo_id || !zoo->can_remove_item(item, false))
            continue;
        widen(box, *item);
        const ItemInfo* info = item->info();
        if (info && info->item_class == item_class_fence) fences = true;
        const int type = item_edit_type(*item);
        // The tank is found through the stair's cells and drops the part while the item still
        // exists.
        if (type == item_type_tank_stair)
            if (Tank* tank = item_edit_tank_under(*zoo, *item)) tank->remove_part(item);
        if (type == item_type_boat_lake || type == item_type_pier) {
            // Lakes and piers need the ground work of delete_item. It gets no record and no
            // booking, as this undo books its own amounts below.
            ParkEditor(*zoo).delete_item(item, nullptr, false);
        } else {
            zoo->leave_boat_lakes(*item);
            zoo->remove_item(item, false, false, true);
        }
        restored = true;
    }

    // The station named by the record, while it is one.
    Item* linked = station_id ? item_array.item(station_id) : nullptr;
    // Null if the id is empty or now belongs to something else. After a station was deleted,
    // put_back() supplies the new one.
    TrainStation* station = linked && linked->zoo_id == zoo_id ? linked->as_train_station() : nullptr;

    bool settle = false;
    for (int pass = 1; pass <= 2; ++pass)
        for (int32_t k = removed.count; k >= 1; --k) {
            const ItemInfo* info = item_res.get_item_info(removed_at(k).info);
            // Doors and stairs in the second pass only, everything else in the first only: an item put
            // back once must not be put back again where its place test lets pieces stand together.
            const bool second =
                info && (info->item_type == item_type_fence_door || info->item_type == item_type_tank_stair);
            if (second != (pass == 2)) continue;
            if (put_back(*zoo, k, box, fences, settle, station)) restored = true;
        }

    // Runs after all placing and removing, so the saved ids have the last word. A map of another
    // cell count is left alone.
    if (!tank_ids.empty() && tank_ids.size() == static_cast<size_t>(zoo->width) * static_cast<size_t>(zoo->depth))
        for (size_t i = 0; i < tank_ids.size(); ++i) zoo->cells[i].set_tank_id(tank_ids[i]);

    if (fences) zoo->recal_all_cages();
    zoo->reset_fence_mesh();
    if (station) {
        // Built once, after every track point has been inserted.
        station->build_track();
        park_drawing_side().reset_track_mesh(*zoo);
    }

    // Nothing came back and nothing went: the money the edit moved stays where it is.
    if (!book_money || !restored) return;
    cost.book(*zoo);
    second_cost.book(*zoo);
    // Amounts of 500 and 50 show 450 over the box of all items touched, and a net of 0 shows no
    // text.
    const float shown = cost.amount - second_cost.amount;
    if (shown != 0.0f) UndoCost::show({box[0], box[1], box[2], box[3]}, shown, cost.colour);
}

// Writes a fixed image, then both entry lists, then the names. The image fields add up to 66
// bytes. Tank ids and the lake route are not written, only a mark that tank ids exist.
int ItemEditUndo::write_record(File& file) const {
    uint8_t image[image_size];
    ByteWriter w(image, sizeof image);
    w.u32(0); // operations table: meaningless in a file
    w.u8(kind_code);
    w.u16(tag);
    write_cost(w, cost);
    w.u8(book_money);
    write_cost(w, second_cost);
    w.u16(zoo_id);
    w.u32(station_id);
    w.u32(track_point_id);
    w.u32(0); // no nested record
    w.u32(tank_ids.empty() ? 0u : 1u);
    if (!file.write(image, image_size)) return 0;
    if (!placed.write(file) || !removed.write(file)) return 0;
    // Only named entries write a string, last entry first, and read_record has to follow the same
    // order. The length includes the terminator: "Pond" writes 5.
    for (int32_t k = removed.count; k >= 1; --k) {
        if (!removed_at(k).named) continue;
        const std::string& name = names[static_cast<size_t>(k) - 1];
        const uint32_t n = static_cast<uint32_t>(name.size()) + 1;
        if (!file.write_u32(n) || !file.write(name.c_str(), n)) return 0;
    }
    return 1;
}

// Everything is read into temporaries and taken over at the end, so a failed read returns 0 and
// leaves the record as it was. Tank ids and the lake route stay those it already holds.
int ItemEditUndo::read_record(File& file) {
    uint8_t image[image_size];
    if (!file.read(image, image_size)) return 0;
    ByteReader r(image, sizeof image);
    r.u32();
    const uint8_t kind = r.u8();
    const uint16_t code = r.u16();
    const UndoCost first = read_cost(r);
    const uint8_t book = r.u8();
    const UndoCost second = read_cost(r);
    const uint16_t zoo = r.u16();
    const uint32_t station = r.u32();
    const uint32_t point = r.u32();
    // The references (bytes 58 to 65) stay as this record holds them.
    if (!r.ok() || kind != kind_code || zoo != zoo_id) return 0;

    DynArray new_placed{}, new_removed{};
    new_placed.init(placed_entry_size, placed_grow, 0);
    new_removed.init(removed_entry_size, removed_grow, 0);
    std::vector<std::string> new_names;
    // These arrays do not free themselves, so every failure after their init has to leave through
    // here.
    auto fail = [&] {
        new_placed.free();
        new_removed.free();
        return 0;
    };
    if (!new_placed.read(file) || !new_removed.read(file)) return fail();
    // Sized by the entry count, so that unnamed entries keep an empty string at their place.
    new_names.resize(static_cast<size_t>(new_removed.count));
    for (int32_t k = new_removed.count; k >= 1; --k) {
        ByteReader e(new_removed.get(k), removed_entry_size);
        if (e.u32() == 0) continue;
        const uint32_t n = file.read_u32();
        const uint32_t size = file.size(), pos = file.tell();
        // The length comes from the file and is checked before memory is taken: with 10 bytes
        // left, 20 is refused. A position at or past the end counts as 0 bytes left, which avoids
        // an unsigned wrap.
        if (n < 1 || n > max_name_bytes || n > (size > pos ? size - pos : 0u)) return fail();
        std::string text(n, '\0');
        if (!file.read(text.data(), n) || text[n - 1] != '\0') return fail();
        // Ends the text at its first zero byte, which also drops the terminator: 5 bytes of "Pond"
        // become 4.
        text.resize(std::char_traits<char>::length(text.c_str()));
        new_names[static_cast<size_t>(k) - 1] = std::move(text);
    }

    placed.free();
    removed.free();
    // The record now owns the new buffers, so the temporaries must not be freed.
    placed = new_placed;
    removed = new_removed;
    names = std::move(new_names);
    tag = code;
    cost = first;
    book_money = book;
    second_cost = second;
    station_id = station;
    track_point_id = point;
    return 1;
}
