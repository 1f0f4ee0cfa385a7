/*
 * Holds the behaviour of three small item kinds and the zoo's steps for item 172. The exhibit
 * marker takes its state from the cell at its corner, and the entrance machine picks its action
 * from the visitors in front of it. Item 172 replaces walkable ground: item172_take_over_ground()
 * notes each removal and addition in the item's undo record, and item172_remove() plays that
 * record back once the item is gone. The record is saved with the item, so this also works after a
 * load.
 */
#include "world/items/small_items.h"

#include "data/park/item_res.h"
#include "engine/files/file.h"
#include "engine/text/game_text.h"
#include "world/park/edit/item_edit_undo.h"
#include "world/park/zoo.h"
#include "world/unit_body.h"
#include "world/unit_side.h"
#include "world/visitor_side.h"

#include <memory>
#include <new>

namespace {

// An item kind that adds nothing to the item record still writes its (empty) piece.
int write_empty(File& file) {
    uint8_t none = 0;
    return file.write(&none, 0);
}

int read_empty(File& file) {
    uint8_t none = 0;
    return file.read(&none, 0);
}

const ZooCell* corner_cell(const Item& item) {
    // The cast is needed because zoo() is not const. Without a zoo the result is null, which
    // callers treat as neither cage nor tank.
    Zoo* z = const_cast<Item&>(item).zoo();
    return z ? z->cell(item.x, item.y) : nullptr;
}

// Cleared only around the inner removal of an item 172, which then runs as any other item's.
bool item172_outer_removal = true;

} // namespace

// Exhibit marker

bool ExhibitMarker::is_in_cage() const {
    const ZooCell* c = corner_cell(*this);
    return c && c->cage_id() != 0;
}

bool ExhibitMarker::is_in_tank() const {
    const ZooCell* c = corner_cell(*this);
    return c && c->tank_id() != 0;
}

const char* ExhibitMarker::display_name() const {
    // A name of its own wins; otherwise the cage is asked before the tank, and outside both the
    // item's usual name is used.
    if (has_name()) return Item::display_name();
    if (const ZooCell* c = corner_cell(*this)) {
        if (c->cage_id()) return t_basic.get(basic_text::cage_name, static_cast<int32_t>(c->cage_id()));
        if (c->tank_id()) return t_basic.get(basic_text::tank_name, static_cast<int32_t>(c->tank_id()));
    }
    return Item::display_name();
}

int ExhibitMarker::write(File& file) { return Item::write(file) && write_empty(file) ? 1 : 0; }
int ExhibitMarker::read(File& file) { return Item::read(file) && read_empty(file) ? 1 : 0; }

// Entrance machine

void EntranceMachine::process() {
    Item::process();
    Zoo* z = zoo();
    if (!z) return;
    int x1 = x, z1 = y, xe = x2, ze = y2;
    // Shifts the footprint by one cell to the side the machine faces. At orientation 0 a machine
    // on x 5 to 6, y 8 watches x 5 to 6, y 9.
    switch (orientation & 6) {
    case 0: ++z1, ++ze; break;
    case 2: --x1, --xe; break;
    case 4: --z1, --ze; break;
    default: ++x1, ++xe; break;
    }
    uint16_t wanted = 0;
    const DynArray& visitors = z->list(list_visitors);
    for (int32_t k = visitors.count; k >= 1; --k) {
        UnitBody* v = z->unit_at(list_visitors, k);
        if (!v) continue;
        if (v->inside_item_id()) continue;
        const WorldObject* body = v;
        if (body && body->attach_owner()) continue; // on a ride or a vehicle
        int vx, vz, vw, vd;
        if (!visitor_side().visitor_cells(v, vx, vz, vw, vd)) continue;
        // The visitor's cells must lie wholly inside the watched strip. With x 5 to 6 watched, a
        // visitor two cells wide passes at 5 (last cell 6) but not at 6 (last cell 7). One such
        // visitor is enough, so the search stops.
        if (vx >= x1 && vz >= z1 && vx + vw - 1 <= xe && vz + vd - 1 <= ze) {
            wanted = action_turn;
            break;
        }
    }
    // The action is set only when it changes; otherwise it would be set anew at each step for as
    // long as a visitor stands there.
    if (wanted != action) set_action(wanted, true);
}

int EntranceMachine::write(File& file) { return Item::write(file) && write_empty(file) ? 1 : 0; }
int EntranceMachine::read(File& file) { return Item::read(file) && read_empty(file) ? 1 : 0; }

// Item 172

Item172::Item172() = default;

Item172::~Item172() { Item172::release(); }

void Item172::release() {
    // A plain release drops the record without playing it, so the ground is put back only through
    // item172_remove().
    undo.reset();
    Item::release();
}

// The record lives as long as the item while the park changes around it: a copy of the tank ids would be
// old by the time it runs, and taking over paving never changes one.
void Item172::record_placed(const Item& item) {
    // Made on the first entry, so an item that replaced nothing has no record and saves a zero
    // word.
    if (!undo) undo = std::make_unique<ItemEditUndo>(zoo_id, false);
    undo->add_placed_item(item);
}

void Item172::record_removed(const Item& item) {
    if (!undo) undo = std::make_unique<ItemEditUndo>(zoo_id, false);
    undo->add_removed_item(item);
}

std::unique_ptr<ItemEditUndo> Item172::take_undo() { return std::move(undo); }

int Item172::write(File& file) {
    if (!Item::write(file)) return 0;
    uint8_t word[4] = {static_cast<uint8_t>(undo ? 1 : 0), 0, 0, 0};
    if (!file.write(word, sizeof word)) return 0;
    return !undo || undo->write_record(file) ? 1 : 0;
}

int Item172::read(File& file) {
    if (!Item::read(file)) return 0;
    uint8_t word[4] = {};
    if (!file.read(word, sizeof word)) return 0;
    undo.reset();
    // Any nonzero byte of the word counts as a record that follows.
    if (!word[0] && !word[1] && !word[2] && !word[3]) return 1;
    auto fresh = std::make_unique<ItemEditUndo>(zoo_id, false);
    if (!fresh->read_record(file)) return 0;
    // Taken over only after a full read; a failed one leaves the item without a record.
    undo = std::move(fresh);
    return 1;
}

// The zoo's steps

void item172_take_over_ground(Zoo& zoo, Item* item) {
    Item172* owner = item ? item->as_item172() : nullptr;
    if (!owner) return;
    // Picked once, so the cells filled in by this call all get the same piece. If there is none,
    // the ground is still removed but nothing replaces it.
    const ItemInfo* piece = item_res.random_item_info(item_type_path_piece);
    const DynArray& ground = zoo.list(list_ground_items);
    // Walked from the end because remove_item() takes entries out of the zoo during the loop.
    for (int32_t k = ground.count; k >= 1; --k) {
        Item* other = zoo.item(k, 1);
        const ItemInfo* info = other && other != item ? other->info() : nullptr;
        if (!info || !(info->flags & item_walk_on) || !other->overlaps({item->x, item->y, item->x2, item->y2}))
            continue;
        // Noted before the removal, and the corners are copied next, because the other item must
        // not be used after remove_item().
        owner->record_removed(*other);
        const int ox1 = other->x, oz1 = other->y, ox2 = other->x2, oz2 = other->y2;
        zoo.remove_item(other, false, false, true);
        if (!piece) continue;
        for (int cx = ox1; cx <= ox2; ++cx)
            for (int cz = oz1; cz <= oz2; ++cz) {
                // Only the part of the old ground outside the new item is filled. Ground on x 4 to
                // 5 under an item on x 5 leaves x 4 to get a piece.
                if (!zoo.cell(cx, cz) || (cx >= item->x && cx <= item->x2 && cz >= item->y && cz <= item->y2)) continue;
                if (Item* added = zoo.add_item(static_cast<int16_t>(piece->index), 0, cx, cz, false, false))
                    owner->record_placed(*added);
            }
    }
}

bool item172_remove(Zoo& zoo, Item* item, bool refund, bool recal_cages, bool fade) {
    Item172* owner = item && item172_outer_removal ? item->as_item172() : nullptr;
    // False tells the caller that nothing was removed here: the item is of another kind, or this
    // is the inner call.
    if (!owner) return false;
    // Taken out of the item first, since the record would otherwise go with it in the removal
    // below.
    std::unique_ptr<ItemEditUndo> undo = owner->take_undo();
    item172_outer_removal = false;
    zoo.remove_item(item, refund, recal_cages, fade);
    item172_outer_removal = true;
    // Played back only now, when the item no longer stands on the cells that the old ground
    // returns to.
    if (undo) {
        undo->book_money = 0;
        undo->undo();
    }
    return true;
}
