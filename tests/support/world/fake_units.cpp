#include "tests/support/world/fake_units.h"

#include "engine/app_globals.h"
#include "world/items/item.h"
#include "world/park/zoo.h"
#include "world/thought_bubble.h"

#include <cstring>

namespace test {

FakeUnit& FakeUnit::stand(int cell_x, int cell_z, int width, int depth) {
    placed = true;
    x1 = cell_x;
    z1 = cell_z;
    x2 = cell_x + width - 1;
    z2 = cell_z + depth - 1;
    return *this;
}

int32_t FakeUnit::handle_event(uint32_t event, const void* args) {
    return owner ? owner->unit_event(*this, event, args) : 0;
}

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

// UnitSide

Unit* FakeUnits::get(uint16_t id) {
    FakeUnit* u = at(id);
    return u && u->present ? unit(*u) : nullptr;
}

bool FakeUnits::identify(const Unit* unit, uint16_t& id, uint32_t& serial) {
    id = of(unit).id;
    serial = of(unit).serial;
    return true;
}

Unit* FakeUnits::find(uint16_t id, uint32_t serial) {
    FakeUnit* u = at(id);
    return u && u->present && u->serial == serial ? unit(*u) : nullptr;
}

void FakeUnits::tick(Unit* unit) {
    FakeUnit& u = of(unit);
    note("tick", u.id);
    if (u.leaves_in_tick) u.leaving = true;
}

void FakeUnits::remove(Zoo& zoo, Unit* unit, bool refund) {
    FakeUnit& u = of(unit);
    log.push_back("remove " + std::to_string(u.id) + (refund ? " refund" : ""));
    u.present = false;
    for (ZooIdList which : {list_units, list_staff, list_animals, list_visitors}) {
        DynArray& list = zoo.list(which);
        for (int32_t k = list.count; k >= 1; --k) {
            uint16_t id;
            std::memcpy(&id, list.get(k), sizeof id);
            if (id == u.id) list.remove(k);
        }
    }
}

// UnitSceneSide

bool FakeUnits::position(const Unit* unit, float& x, float& y, float& z) {
    const FakeUnit& u = of(unit);
    if (!u.placed) return false;
    x = u.x, y = u.y, z = u.z;
    return true;
}

bool FakeUnits::actor_head(const Unit* unit, float& x, float& y, float& height) {
    const FakeUnit& u = of(unit);
    if (!u.has_actor) return false;
    x = u.head_x, y = u.head_y, height = u.head_height;
    return true;
}

void FakeUnits::clear_thought_bubble(Unit* unit) {
    FakeUnit& u = of(unit);
    ++u.bubbles_dropped;
    if (!u.drops_bubble) return;
    for (int32_t k = 1; k <= thought_bubble_list.slot_count(); ++k) {
        ThoughtBubble* b = thought_bubble_list.get(static_cast<uint32_t>(k));
        if (b && b->unit == u.id) thought_bubble_list.remove(static_cast<uint32_t>(k));
    }
}

// AnimalSide

UAnimal* FakeUnits::animal(uint16_t unit) {
    FakeUnit* u = at(unit);
    return u && u->present && u->kind == UnitKind::animal ? animal_of(*u) : nullptr;
}

void FakeUnits::animal_cell(const UAnimal& animal, int& x, int& z) {
    x = of(animal).x1;
    z = of(animal).z1;
}

void FakeUnits::animal_footprint(const UAnimal& animal, int& x1, int& z1, int& x2, int& z2) {
    const FakeUnit& u = of(animal);
    x1 = u.x1, z1 = u.z1, x2 = u.x2, z2 = u.z2;
}

// VisitorSide

bool FakeUnits::visitor_cells(const Unit* visitor, int& x, int& z, int& width, int& depth) {
    const FakeUnit& u = of(visitor);
    if (!u.placed) return false;
    x = u.x1;
    z = u.z1;
    width = u.x2 - u.x1 + 1;
    depth = u.z2 - u.z1 + 1;
    return true;
}

int FakeUnits::group_members(Unit* visitor, Unit** members, int room) {
    int n = 0;
    for (uint16_t id : of(visitor).group)
        if (Unit* m = get(id)) {
            if (n < room) members[n] = m;
            ++n;
        }
    return n;
}

Unit* FakeUnits::group_leader(const Unit* visitor) {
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
    if (!u || !u->present || slot < 1 || static_cast<size_t>(slot) > u->research.size()) return false;
    out = u->research[static_cast<size_t>(slot) - 1];
    return true;
}

// RiderSide

void FakeUnits::notify_task(Unit* unit, int result) {
    FakeUnit& u = of(unit);
    u.results.push_back(result);
    if (result == 1 && u.waiting) {
        u.riding = u.waiting;
        u.waiting = 0;
        u.seated_at = app_game_time_ms;
    } else if (result == 0 || u.riding) {
        u.waiting = u.riding = 0;
    }
}

} // namespace test
