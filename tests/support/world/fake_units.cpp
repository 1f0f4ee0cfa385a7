/*
 * Answers the world's calls on units from plain fields and records what the world asked for. The
 * registry owns each unit in a map by id, and add() sets the unit's owner, through which the unit
 * reaches the log and the overridable hooks. Lookups start at at() and then filter on present,
 * often with a kind, serial or role flag as well. Removal only clears present, so a test can still
 * inspect the unit through at().
 */
#include "tests/support/world/fake_units.h"

#include "engine/app_globals.h"
#include "world/items/item.h"
#include "world/park/zoo.h"
#include "world/thought_bubble.h"

#include <cstring>

namespace test {

// The far corner is inclusive: stand(3, 5, 2, 1) covers x 3 to 4 and z 5 to 5. The float position
// is separate and stays as it was.
FakeUnit& FakeUnit::stand(int cell_x, int cell_z, int width, int depth) {
    placed = true;
    x1 = cell_x;
    z1 = cell_z;
    x2 = cell_x + width - 1;
    z2 = cell_z + depth - 1;
    return *this;
}

// A unit made outside a registry has no owner and answers 0. Otherwise the call is virtual, so a
// subclass of the registry can give its own answer.
int32_t FakeUnit::handle_event(uint32_t event, const void* args) {
    return owner ? owner->unit_event(*this, event, args) : 0;
}

// Units sit on the heap, so a returned reference survives later adds of other ids; adding the same
// id again destroys the old unit and ends references to it.
FakeUnit& FakeUnits::add(uint16_t id, UnitKind kind) {
    auto u = std::make_unique<FakeUnit>();
    u->owner = this;
    u->id = id;
    u->kind = kind;
    std::unique_ptr<FakeUnit>& slot = units[id];
    slot = std::move(u);
    return *slot;
}

FakeUnit* FakeUnits::at(uint16_t id) {
    auto f = units.find(id);
    return f == units.end() ? nullptr : f->second.get();
}

int32_t FakeUnits::unit_event(FakeUnit& unit, uint32_t event, const void*) {
    note("event " + std::to_string(event), unit.id);
    return 0;
}

// UnitBody

bool FakeUnit::identify(uint16_t& out_id, uint32_t& out_serial) const {
    out_id = id;
    out_serial = serial;
    return true;
}

// The flag changes during the tick, so leaving() can be false before the call and true right after
// it.
void FakeUnit::tick() {
    if (owner) owner->note("tick", id);
    if (leaves_in_tick) departing = true;
}

void FakeUnit::stop_task(int) {
    if (owner) owner->note("stop", id);
}

void FakeUnit::remove_from_zoo(Zoo& zoo, bool refund) {
    if (owner) owner->log.push_back("remove " + std::to_string(id) + (refund ? " refund" : ""));
    present = false;
    for (ZooIdList which : {list_units, list_staff, list_animals, list_visitors}) {
        DynArray& list = zoo.list(which);
        // Entries count from 1 and are walked from the end, so a removal cannot make the loop skip
        // one. With 7, 3, 3 and id 3, entries 3 and 2 go; a forward walk would miss the second 3
        // once it moved down.
        for (int32_t k = list.count; k >= 1; --k) {
            uint16_t listed;
            // The id is taken from the first two bytes of the entry; copying avoids relying on its
            // type or alignment.
            std::memcpy(&listed, list.get(k), sizeof listed);
            if (listed == id) list.remove(k);
        }
    }
}

bool FakeUnit::position(float& out_x, float& out_y, float& out_z) const {
    if (!placed) return false;
    out_x = x, out_y = y, out_z = z;
    return true;
}

bool FakeUnit::actor_head(float& out_x, float& out_y, float& out_height) const {
    if (!has_actor) return false;
    out_x = head_x, out_y = head_y, out_height = head_height;
    return true;
}

void FakeUnit::show_thought_icon(const char* icon) {
    if (owner) owner->note(icon, id);
}

// The request is counted even when drops_bubble is false and the bubble stays listed.
void FakeUnit::clear_thought_bubble() {
    ++bubbles_dropped;
    if (!drops_bubble) return;
    for (int32_t k = 1; k <= thought_bubble_list.slot_count(); ++k) {
        ThoughtBubble* b = thought_bubble_list.get(static_cast<uint32_t>(k));
        if (b && b->unit == id) thought_bubble_list.remove(static_cast<uint32_t>(k));
    }
}

// With waiting 12, a first result 1 moves 12 to riding and stamps seated_at; a second 1 clears
// both. A result other than 0 or 1 is recorded but changes nothing for a unit that is not riding.
// seated_at keeps its last value after the ride.
void FakeUnit::notify_task(int result) {
    results.push_back(result);
    if (result == 1 && waiting) {
        riding = waiting;
        waiting = 0;
        seated_at = app_game_time_ms;
    } else if (result == 0 || riding) {
        waiting = riding = 0;
    }
}

void FakeUnit::place_in_moved_item(int cx, int cz, int orientation) {
    if (owner) owner->place_in_moved_item(*this, cx, cz, orientation);
}

void FakeUnit::item_ride_finished() {
    if (owner) owner->note("ride over", id);
}

void FakeUnit::current_cell(int& out_x, int& out_z) const {
    out_x = x1;
    out_z = z1;
}

void FakeUnit::footprint_rect(int& out_x1, int& out_z1, int& out_x2, int& out_z2) const {
    out_x1 = x1, out_z1 = z1, out_x2 = x2, out_z2 = z2;
}

void FakeUnit::region_changed() {
    if (owner) owner->note("region", id);
}

// UnitSide

UnitBody* FakeUnits::get(uint16_t id) {
    FakeUnit* u = at(id);
    return u && u->present ? unit(*u) : nullptr;
}

// The serial tells units that shared an id apart: find(4, 2) gives null while unit 4 has serial 1.
UnitBody* FakeUnits::find(uint16_t id, uint32_t serial) {
    FakeUnit* u = at(id);
    return u && u->present && u->serial == serial ? unit(*u) : nullptr;
}

// AnimalSide

UAnimal* FakeUnits::animal(uint16_t unit) {
    FakeUnit* u = at(unit);
    return u && u->present && u->kind == UnitKind::animal ? animal_of(*u) : nullptr;
}

// Same filter as animal(), but this pointer is a real UnitBody whose virtual methods can be
// called, while the other is just the unit's address under another type.
UnitBody* FakeUnits::animal_body(uint16_t unit) {
    FakeUnit* u = at(unit);
    return u && u->present && u->kind == UnitKind::animal ? u : nullptr;
}

// VisitorSide

bool FakeUnits::visitor_cells(const UnitBody* visitor, int& x, int& z, int& width, int& depth) {
    // of() casts without checking, so the visitor must be a FakeUnit.
    const FakeUnit& u = of(visitor);
    if (!u.placed) return false;
    x = u.x1;
    z = u.z1;
    width = u.x2 - u.x1 + 1;
    depth = u.z2 - u.z1 + 1;
    return true;
}

// The result can exceed room, so a caller must cap its reading. For group 5, 6, 7 with 6 removed
// and room 1, members[0] is unit 5 and the result is 2.
int FakeUnits::group_members(UnitBody* visitor, UnitBody** members, int room) {
    int n = 0;
    for (uint16_t id : of(visitor).group)
        if (UnitBody* m = get(id)) {
            if (n < room) members[n] = m;
            ++n;
        }
    return n;
}

// A removed leader gives null even if other members are present; nobody moves up.
UnitBody* FakeUnits::group_leader(const UnitBody* visitor) {
    const FakeUnit& u = of(visitor);
    return u.group.empty() ? nullptr : get(u.group.front());
}

// HumanSide

UHuman* FakeUnits::human(uint16_t unit) {
    FakeUnit* u = at(unit);
    bool human = u && u->present && (u->kind == UnitKind::staff || u->kind == UnitKind::visitor);
    return human ? reinterpret_cast<UHuman*>(u) : nullptr;
}

UStaff* FakeUnits::staff(uint16_t unit) {
    FakeUnit* u = at(unit);
    return u && u->present && u->kind == UnitKind::staff ? reinterpret_cast<UStaff*>(u) : nullptr;
}

UZooKeeper* FakeUnits::player_keeper(uint16_t unit) {
    FakeUnit* u = at(unit);
    // The role flag decides, not the kind, so a flagged unit of kind other is found here but not
    // by human().
    return u && u->present && u->player_keeper ? reinterpret_cast<UZooKeeper*>(u) : nullptr;
}

UMarineSpec* FakeUnits::player_marine_specialist(uint16_t unit) {
    FakeUnit* u = at(unit);
    return u && u->present && u->player_specialist ? reinterpret_cast<UMarineSpec*>(u) : nullptr;
}

UVisitor* FakeUnits::visitor(uint16_t unit) {
    FakeUnit* u = at(unit);
    return u && u->present && u->kind == UnitKind::visitor ? reinterpret_cast<UVisitor*>(u) : nullptr;
}

void FakeUnits::drop_work_area(Zoo&, Item& marker) { note("work area", marker.id); }

bool FakeUnits::research_slot(uint16_t unit, int slot, ManagerResearchSlot& out) {
    FakeUnit* u = at(unit);
    // Slots count from 1: with two entries, slot 2 reads index 1 and slot 3 fails with out
    // untouched. Testing for below 1 first keeps a negative slot from turning into a huge size_t.
    if (!u || !u->present || slot < 1 || static_cast<size_t>(slot) > u->research.size()) return false;
    out = u->research[static_cast<size_t>(slot) - 1];
    return true;
}

} // namespace test
