#include "units/unit_answers.h"

#include "render3d/scene/actor.h"
#include "units/unit.h"
#include "units/unit_array.h"
#include "units/zoo_units.h"
#include "world/items/item.h"
#include "world/park/zoo_grid.h"
#include "world/regions/tank.h"
#include "world/rides/boat_lake.h"
#include "world/rides/train_station.h"
#include "world/zoo_list.h"

#include <cstring>

UAnimal* animal_handle(Unit* unit) { return reinterpret_cast<UAnimal*>(unit); }
Unit& unit_of_animal(const UAnimal& animal) { return *reinterpret_cast<Unit*>(const_cast<UAnimal*>(&animal)); }

// UnitSide

Unit* UnitAnswers::get(uint16_t id) { return unit_array.get(id); }

bool UnitAnswers::identify(const Unit* unit, uint16_t& id, uint32_t& serial) {
    if (!unit || unit->id < 1) return false;
    id = static_cast<uint16_t>(unit->id);
    serial = unit->serial;
    return true;
}

Unit* UnitAnswers::find(uint16_t id, uint32_t serial) {
    Unit* u = unit_array.get(id);
    return u && u->serial == serial ? u : nullptr;
}

UnitKind UnitAnswers::kind(const Unit* unit) {
    if (!unit) return UnitKind::other;
    if (unit->is_staff()) return UnitKind::staff;
    if (unit->is_animal()) return UnitKind::animal;
    if (unit->is_visitor()) return UnitKind::visitor;
    return UnitKind::other;
}

WorldObject* UnitAnswers::world_object(Unit* unit) { return unit; }
Zoo* UnitAnswers::zoo(const Unit* unit) { return unit ? zoo_list.zoo(unit->zoo_index) : nullptr; }
void UnitAnswers::tick(Unit* unit) { unit->process(); }
bool UnitAnswers::leaving(const Unit* unit) { return unit->leaving(); }
void UnitAnswers::set_leaving(Unit* unit) { unit->flags |= Unit::flag_leaving; }
void UnitAnswers::stop_task(Unit* unit) { unit->stop_task(0); }
uint32_t UnitAnswers::current_task(const Unit* unit) { return unit ? unit->task.task : 0; }

void UnitAnswers::remove(Zoo& zoo, Unit* unit, bool refund) { zoo_remove_unit(zoo, *unit, true, refund); }

void UnitAnswers::place_in_moved_item(Unit* unit, int x, int z, int orientation) {
    if (!unit) return;
    unit->set_cell_position(x, z); // centred on its footprint, on the ground there
    unit->heading.set_octant(orientation & 7);
}

uint16_t UnitAnswers::spawn_visitor_group(Zoo& zoo, int size) { return zoo_spawn_visitor_group(zoo, size); }

// UnitSceneSide

bool UnitAnswers::position(const Unit* unit, float& x, float& y, float& z) {
    x = unit->x;
    y = unit->z;
    z = unit->height;
    return true;
}

uint32_t UnitAnswers::inside_item(const Unit* unit) { return unit->inside_item; }

bool UnitAnswers::has_scene_model(const Unit* unit) { return unit && unit->actor; }

bool UnitAnswers::actor_head(const Unit* unit, float& x, float& y, float& height) {
    constexpr int32_t head_bone = 1;
    Vec3 head{};
    if (!unit || !unit->actor || !unit->actor->bone_position(head_bone, head)) return false;
    x = head.x, y = head.y, height = head.z;
    return true;
}

void UnitAnswers::show_thought_icon(Unit* unit, const char* icon) {
    constexpr int32_t head_bone = 1;
    const float none[3] = {0, 0, 0};
    if (unit) unit->add_effect(icon, 1, 0, head_bone, none, none);
}

void UnitAnswers::clear_thought_bubble(Unit* unit) {
    if (unit) unit->clear_thought_bubble();
}

void UnitAnswers::remove_from_scene(Unit* unit, bool fade) {
    if (unit) unit->remove_from_scene(fade);
}

// AnimalSide

UAnimal* UnitAnswers::animal(uint16_t id) {
    Unit* u = unit_array.get(id);
    return u && u->is_animal() ? animal_handle(u) : nullptr;
}

void UnitAnswers::animal_cell(const UAnimal& a, int& x, int& z) {
    const Unit& u = unit_of_animal(a);
    x = u.cell_x;
    z = u.cell_z;
}

void UnitAnswers::animal_footprint(const UAnimal& a, int& x1, int& z1, int& x2, int& z2) {
    const Unit& u = unit_of_animal(a);
    x1 = u.cell_x;
    z1 = u.cell_z;
    x2 = u.cell_x + u.size - 1;
    z2 = u.cell_z + u.size - 1;
}

uint16_t UnitAnswers::animal_tank(const UAnimal& a) {
    const Tank* t = unit_of_animal(a).get_tank(-1, -1);
    return t ? t->id : 0;
}

bool UnitAnswers::animal_in_water(const UAnimal& a) { return unit_of_animal(a).in_water != 0; }
float UnitAnswers::animal_height(const UAnimal& a) { return unit_of_animal(a).height; }
void UnitAnswers::set_animal_height(UAnimal& a, float h) { unit_of_animal(a).height = h; }

// RiderSide

namespace {
uint32_t id_of(const Item* item) { return item ? item->id : 0; }
} // namespace

uint32_t UnitAnswers::waiting_train_station(const Unit* unit) { return id_of(unit->get_boarding_train_station()); }

std::optional<uint32_t> UnitAnswers::riding_train_station(const Unit* unit) {
    return id_of(unit->get_riding_train_station());
}

uint32_t UnitAnswers::waiting_boat_lake(const Unit* unit) { return id_of(unit->get_boarding_boat_lake()); }
uint32_t UnitAnswers::riding_boat_lake(const Unit* unit) { return id_of(unit->get_riding_boat_lake()); }
void UnitAnswers::notify_task(Unit* unit, int result) { unit->notify_task(result); }
std::optional<uint32_t> UnitAnswers::boarding_time(const Unit* unit) { return unit->ride_start_time(); }
void UnitAnswers::ride_finished(Unit* rider) { rider->item_ride_finished(); }
