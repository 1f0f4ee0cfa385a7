// The units of a zoo entering and leaving it, the tests of where they may stand, go and move, and moves.
#include "units/zoo_units.h"

#include "data/game_side.h"
#include "data/living/human_res.h"
#include "data/living/model_species_res.h"
#include "data/living/species_res.h"
#include "data/park/item_res.h"
#include "engine/misc.h"
#include "units/animal_state.h"
#include "units/park_tally.h"
#include "units/unit.h"
#include "units/unit_array.h"
#include "units/unit_constants.h"
#include "world/economy_side.h"
#include "world/items/item.h"
#include "world/items/item_array.h"
#include "world/park/zoo.h"
#include "world/park/zoo_item_services.h"
#include "world/park_view_side.h"
#include "world/regions/cage.h"
#include "world/regions/tank.h"
#include "world/rides/car_system.h"
#include "world/unit_panels_side.h"
#include "world/visitor_side.h"
#include "world/zoo_list.h"

#include <algorithm>
#include <cmath>

namespace {

// Keeps a zoo's unit lists, cages, tanks, accounts and panels in step while units enter, move and
// leave. The add functions let unit_array make the unit and then register its id; removal first
// copies what it still needs from the unit, then unregisters and destroys it. The placement and
// removal tests answer with false and a message, and the move itself repeats none of them, so a
// caller tests first. Id lists are counted from 1 and scanned from the end, and id 0 stands for no
// cage, tank or item.
constexpr uint8_t zu_animal_changes = 0x17; // the firm's change flags an animal coming or going sets
constexpr uint8_t zu_staff_changes = 0x08;
constexpr uint8_t zu_ratings_after_move = 0x05;
constexpr uint8_t zu_comfort_newcomer = 0x49;
constexpr uint8_t zu_comfort_cage_left = 0x49;
constexpr uint8_t zu_comfort_tank_left = 0xDB;
constexpr uint8_t zu_comfort_all = 0xFF;
constexpr int zu_expense_animal_sale = 9;
constexpr CostColour zu_expense_colour{255, 0, 0, 255};
constexpr CostColour zu_income_colour{0, 255, 0, 255};
// Counted anew for each visitor of a group, not once for the group.
constexpr int zu_entry_tries = 5000;
// Draws on the whole map after the entry rectangle's; a map that takes no visitor ends there.
constexpr int zu_map_tries = 20000;
constexpr int zu_scenario_protecting_maps[] = {25, 26};
constexpr uint32_t zu_koala_busy_tasks[] = {185, 186, 188};
constexpr int zu_enclosing_item_types[] = {172, 87};
constexpr int zu_human_visitor = 1;

bool zu_refuse(int text) {
    show_park_message(text);
    return false;
}

UnitKind zu_kind(const Unit& u) {
    if (u.is_visitor()) return UnitKind::visitor;
    if (u.is_staff()) return UnitKind::staff;
    if (u.is_animal()) return UnitKind::animal;
    return UnitKind::other;
}

bool zu_is_avatar(const Unit& u) { return u.is_player_zoo_keeper() || u.is_player_marine_specialist(); }

// A group is counted through the one member that is its own leader, so a group of four changes
// visitor_count by one.
bool zu_leads_itself(Unit& u) { return u.is_visitor() && u.group_leader() == &u; }

void zu_add_id(DynArray& list, int16_t id) {
    // The lists compare ids as unsigned 16-bit values, so the id is converted before its address
    // is handed to add.
    const auto v = static_cast<uint16_t>(id);
    list.add(&v);
}

// The last entry of the id, as the lists are scanned from their ends.
void zu_remove_last_id(DynArray& list, int16_t id) {
    // One entry goes per call, and the scan ends at once because the removal changes the list it
    // is walking.
    for (int32_t k = list.count; k >= 1; --k)
        if (list.id_at(k) == static_cast<uint16_t>(id)) {
            list.remove(k);
            return;
        }
}

// Every listed unit that still exists gets the comfort marks.
void zu_mark_listed(const DynArray& ids, uint8_t bits) {
    for (int32_t k = ids.count; k >= 1; --k)
        if (Unit* u = unit_array.get(static_cast<int32_t>(ids.id_at(k)))) u->mark_comfort_dirty(bits);
}

// The unit's cell is the low corner of a square: size 2 at (10, 4) covers x 10 to 11 and z 4 to 5.
CellRect zu_footprint(const Unit& u) { return CellRect::sized(u.cell_x, u.cell_z, u.size, u.size); }

// How far a swimmer's centre stays above the ground: half its body's height.
float zu_swim_offset(const Unit& u) { return u.collision_box.half_extents[2]; }

// The 'M' is fixed, so callers choose by subspecies and variant alone; they also handle a null
// result.
const SpeciesModelInfo* zu_model(uint16_t subspecies, char variant) {
    return model_species_res.get(model_species_res.find_model(subspecies, 'M', variant));
}

char zu_variant(const Unit& u) { return u.model_variant_flag() ? 'A' : 'B'; }

bool zu_inside_enclosing_item(const Unit& u) {
    const Item* it = u.inside_item ? item_array.item(u.inside_item) : nullptr;
    const ItemInfo* info = it ? it->info() : nullptr;
    return info && std::find(std::begin(zu_enclosing_item_types), std::end(zu_enclosing_item_types), info->item_type) !=
                       std::end(zu_enclosing_item_types);
}

bool zu_koala_busy(const Unit& u) {
    return std::find(std::begin(zu_koala_busy_tasks), std::end(zu_koala_busy_tasks), u.task.task) !=
           std::end(zu_koala_busy_tasks);
}

// The units that could stand in the way: a tank's animals, a cage's, or every unit in neither.
template <class Test>
bool zu_any_candidate(const Zoo& zoo, uint16_t tank, uint16_t cage, Test test) {
    // A tank id wins over a cage id. An id that leads to no tank or cage yields no candidates, so
    // the answer is false and not a search of the whole zoo.
    const DynArray* ids = nullptr;
    if (tank) {
        const Tank* t = zoo.tanks.get(tank);
        if (!t) return false;
        ids = &t->lists[Tank::list_animals];
    } else if (cage) {
        const Cage* c = zoo.cages.get(cage);
        if (!c) return false;
        ids = &c->animals;
    } else {
        ids = &zoo.list(list_units);
    }
    for (int32_t k = ids->count; k >= 1; --k) {
        const Unit* u = unit_array.get(static_cast<int32_t>(ids->id_at(k)));
        if (!u) continue;
        // On open ground the units standing in exhibits are passed over; they are tested only when
        // their own tank or cage is asked for.
        if (!tank && !cage && (u->cell_tank_id() || u->cell_cage_id())) continue;
        if (test(*u)) return true;
    }
    return false;
}

// Steps of the tutorials that want a new animal in their own cage (2: 3 and 12; 6: 17) or tank (6: the others).
bool zu_tutorial_allows(const Zoo& zoo) {
    int number = 0, step = 0;
    park_view_side().tutorial_state(number, step);
    const bool cage_step = (number == 2 && (step == 3 || step == 12)) || (number == 6 && step == 17);
    const bool tank_step = number == 6 && (step == 2 || step == 13 || step == 15 || step == 22 || step == 24);
    int x = 0, z = 0;
    // Outside the listed steps, or while the pointer is on no cell, the tutorial has no say and
    // the place is allowed.
    if ((!cage_step && !tank_step) || !unit_panels_side().pointer_cell(x, z)) return true;
    int cage = 0, tank = 0;
    unit_panels_side().tutorial_exhibits(cage, tank);
    const ZooCell* c = zoo.cell(x, z);
    if (!c) return false;
    // The check for 0 matters: without it an exhibit not yet set (0) would match a cell that lies
    // in no exhibit (also 0).
    return cage_step ? cage != 0 && c->cage_id() == cage : tank != 0 && c->tank_id() == tank;
}

} // namespace

// Entering and leaving

int32_t zoo_register_unit(Zoo& zoo, Unit& unit) {
    unit.zoo_index = zoo.zoo_id;
    zu_add_id(zoo.list(list_units), unit.id);
    unit_array.cell_index.add(unit);
    if (unit.is_visitor()) zu_add_id(zoo.list(list_visitors), unit.id);
    else if (unit.is_staff()) zu_add_id(zoo.list(list_staff), unit.id);
    else if (unit.is_animal()) zu_add_id(zoo.list(list_animals), unit.id);
    // The leader must be set on the visitor before it is registered, as the group is counted here
    // and not when followers join.
    if (zu_leads_itself(unit)) ++zoo.visitor_count;
    if (zu_is_avatar(unit)) zoo.avatar_unit_id = static_cast<uint16_t>(unit.id);
    return zoo.list(list_units).count;
}

void zoo_unregister_unit(Zoo& zoo, Unit& unit) {
    zu_remove_last_id(zoo.list(list_units), unit.id);
    unit_array.cell_index.remove(unit.id);
    // Class, leader and avatar role are asked of the unit itself, so this has to run while the
    // unit is still whole; zoo_remove_unit calls it before deinit.
    if (unit.is_visitor()) zu_remove_last_id(zoo.list(list_visitors), unit.id);
    else if (unit.is_staff()) zu_remove_last_id(zoo.list(list_staff), unit.id);
    if (unit.is_animal()) zu_remove_last_id(zoo.list(list_animals), unit.id);
    if (zu_leads_itself(unit)) --zoo.visitor_count;
    if (zu_is_avatar(unit)) zoo.avatar_unit_id = 0;
}

Unit* zoo_add_animal(Zoo& zoo, int x, int z, uint16_t subspecies, const AnimalRecord* record, bool charge, int arg) {
    Unit* animal = unit_array.add_animal(zoo.zoo_id, x, z, subspecies, record, arg);
    if (!animal) return nullptr;
    // The centre stays and the box is rebuilt around it for the heading the animal came with.
    animal->collision_box = animal->box_at(animal->collision_box.centre, animal->heading);
    zoo_register_unit(zoo, *animal);
    AnimalState state;
    // The state is filled into a local copy, so the new budget takes effect only through
    // set_animal_state.
    if (unit_panels_side().advertise_new_animals() && animal->animal_state(state)) {
        state.advertising_budget = uanimal_maxadver;
        animal->set_animal_state(state);
    }
    unit_panels_side().unit_added(UnitKind::animal);
    ZooFirm* firm = zoo.firm();
    if (firm) firm->state |= zu_animal_changes;
    // Cash is not tested here; zoo_can_place_animal does that when it is given charge. Without a
    // firm nothing is booked and no cost is shown, and a subspecies without info is booked at 0.
    if (charge && firm) {
        const SubspeciesInfo* info = species_res.get_subspecies(subspecies);
        const float price = info ? info->price : 0.0f;
        // The two leading arguments are the reverse of those used for a sale in zoo_remove_unit;
        // the group's accounts get the same booking as the firm's.
        firm->move_asset(0, 1, price);
        if (ZooAccounts* group = firm->group()) group->move_asset(0, 1, price);
        park_view_side().show_cost(CellRect::sized(x, z, animal->size, animal->size), price, zu_expense_colour);
    }
    // The cell at (x, z), the animal's corner, decides which exhibit it joins, while
    // zoo_can_place_animal looks at the middle of the square.
    const ZooCell* c = zoo.cell(x, z);
    if (Cage* cage = c ? zoo.cages.get(c->cage_id()) : nullptr; cage && c->cage_id()) {
        // The id joins the list before the marking, so the newcomer is marked along with the
        // animals already there.
        zu_add_id(cage->animals, animal->id);
        zu_mark_listed(cage->animals, zu_comfort_newcomer);
    }
    if (Tank* tank = c ? zoo.tanks.get(c->tank_id()) : nullptr; tank && c->tank_id()) {
        tank->add_animal(static_cast<uint16_t>(animal->id));
        animal->in_water = 1;
        zu_mark_listed(tank->lists[Tank::list_animals], zu_comfort_newcomer);
    }
    return animal;
}

Unit* zoo_add_staff(Zoo& zoo, int x, int z, int human_type, int gender, const HumanAppearance* appearance) {
    Unit* staff = unit_array.add_staff(zoo.zoo_id, x, z, human_type, gender, appearance);
    if (!staff) return nullptr;
    zoo_register_unit(zoo, *staff);
    unit_panels_side().unit_added(UnitKind::staff);
    if (ZooFirm* firm = zoo.firm()) firm->state |= zu_staff_changes;
    return staff;
}

Unit* zoo_add_visitor(Zoo& zoo, int x, int z, int gender, const HumanAppearance* appearance, Unit* leader) {
    Unit* visitor = unit_array.add_visitor(zoo.zoo_id, x, z, gender, appearance, leader);
    if (!visitor) return nullptr;
    unit_panels_side().unit_added(UnitKind::visitor);
    zoo_register_unit(zoo, *visitor);
    return visitor;
}

uint16_t zoo_spawn_visitor_group(Zoo& zoo, int size) {
    if (size <= 0) return 0;
    const HumanType* type = human_res.get_human_type(zu_human_visitor);
    // A missing type or a size of 0 falls back to one cell, which keeps the ranges below
    // meaningful.
    const int s = type && type->unit_size > 0 ? type->unit_size : 1;
    const int16_t* e = zoo.entry_rect;
    Unit* first = nullptr;
    for (int k = 0; k < size; ++k) {
        int x = 0, z = 0, tries = 0;
        bool found = false;
        while (!found && tries < zu_entry_tries + zu_map_tries) {
            ++tries;
            // Draws 1 to 5000 fall in the entry rectangle and draws 5001 to 25000 on the whole
            // map, after which the visitor is given up.
            if (tries <= zu_entry_tries) {
                // The upper bound leaves room for the whole body: an entry from 10 to 13 and a
                // size of 2 pass 12 as the last corner, covering 12 and 13.
                x = misc.random_range(e[0], e[2] - s + 1);
                z = misc.random_range(e[1], e[3] - s + 1);
            } else {
                x = misc.random_range(0, zoo.width - s);
                z = misc.random_range(0, zoo.depth - s);
            }
            // Failed draws are ordinary here and may number thousands, so their refusals are kept
            // off the message line; the mute lasts for one pass of the loop.
            ParkMessageMute quiet;
            found = zoo_can_place_human(zoo, zu_human_visitor, CellRect::sized(x, z, s, s), nullptr);
        }
        // The visitors already made stay in the zoo, and the group is simply smaller.
        if (!found) break;
        // first is still null for the first visitor, which makes it start the group; the later
        // ones get it as their leader.
        Unit* v = zoo_add_visitor(zoo, x, z, 0, nullptr, first);
        if (!v) break;
        if (!first) first = v;
        float radians = 0;
        // Only a car system that reports a stop heading turns the visitor; the angle is reduced to
        // an octant by way of Direction.
        if (zoo.car_system && zoo.car_system->stop_heading(radians)) {
            Direction d;
            d.set_radian(radians);
            v->heading.set_octant(d.get_octant());
        }
    }
    if (first) {
        park_tally.add("groups arrived");
        park_tally.add("visitors arrived", static_cast<double>(size));
    }
    return first ? static_cast<uint16_t>(first->id) : 0;
}

void zoo_remove_unit(Zoo& zoo, Unit& unit, bool fade, bool sell) {
    ZooFirm* firm = zoo.firm();
    ZooAccounts* group = firm ? firm->group() : nullptr;
    // Class, kind, id and exhibit are read now because the unit is gone after unit_array.remove,
    // yet the bookkeeping below still needs them.
    const bool animal = unit.is_animal(), visitor = unit.is_visitor(), staff = unit.is_staff();
    const bool manager = unit.is_manager();
    const UnitKind kind = zu_kind(unit);
    const auto id = static_cast<uint16_t>(unit.id);
    const ZooCell* c = zoo.cell(unit.cell_x, unit.cell_z);
    Cage* cage = c && c->cage_id() ? zoo.cages.get(c->cage_id()) : nullptr;
    Tank* tank = unit.get_tank(-1, -1);

    unit_panels_side().leave_first_person(id);
    // Asked while the visitor still exists; the value is recorded after the unit has been
    // destroyed.
    const float satisfaction = visitor ? visitor_side().satisfaction(&unit) : 0.0f;
    unit.drop_held_items();

    if (animal && sell) {
        const SubspeciesInfo* info = species_res.get_subspecies(unit.subspecies());
        const float price = info ? info->price : 0.0f;
        const float deduction = unit.get_resale_deduction();
        // Firm and group get identical bookings. Either may be null, and a null firm stays null
        // through the cast, so the loop skips it.
        for (ZooAccounts* books : {static_cast<ZooAccounts*>(firm), group}) {
            if (!books) continue;
            // The full price leaves the assets and the deduction is booked as an expense: a price
            // of 1000 with a deduction of 300 moves 1000, books 300 and counts a sale of 700, the
            // same 700 shown on the map.
            books->move_asset(1, 0, price);
            books->add_expense(zu_expense_animal_sale, deduction);
            books->count_animal_sale(unit.subspecies(), unit.is_adult(), price - deduction);
        }
        park_view_side().show_cost(zu_footprint(unit), price - deduction, zu_income_colour);
    }

    // The order matters: the task ends and the scene lets go while the unit is whole, the lists
    // are cleared while its class can still be asked, and its place in unit_array is given up
    // last. The reference must not be used after that.
    unit.stop_task(0);
    unit.remove_from_scene(fade);
    zoo_unregister_unit(zoo, unit);
    unit.deinit();
    unit_array.remove(id);

    if (animal) {
        // Relatives may live in another zoo, so the id is cleared from the animals of every zoo in
        // the list and not just this one.
        for (int32_t i = zoo_list.count(); i >= 1; --i) {
            const Zoo* other = zoo_list.zoo(i);
            if (!other) continue;
            const DynArray& animals = other->list(list_animals);
            for (int32_t k = animals.count; k >= 1; --k)
                if (Unit* a = unit_array.get(static_cast<int32_t>(animals.id_at(k)))) a->forget_related_animal(id);
        }
        if (cage) {
            // The cage's list is gathered anew instead of dropping one id. The unit has already
            // left the zoo's lists and unit_array, and the marks then go to the animals that
            // remain.
            cage->collect_animals(zoo);
            zu_mark_listed(cage->animals, zu_comfort_cage_left);
        }
        if (tank) {
            tank->collect_animals();
            zu_mark_listed(tank->lists[Tank::list_animals], zu_comfort_tank_left);
        }
        if (firm) firm->state |= zu_animal_changes;
    }
    if (visitor && firm) firm->record_departure_satisfaction(satisfaction);
    if (visitor) {
        park_tally.add("visitors departed");
        park_tally.add("departure satisfaction", static_cast<double>(satisfaction));
    }
    if ((manager || staff) && firm) firm->state |= zu_staff_changes;
    // Told last, from the copies taken at the start, when the zoo's lists and exhibits no longer
    // hold the unit.
    unit_panels_side().unit_removed(id, kind, manager);
}

// Placement tests

bool zoo_is_rect_taken_by_units(const Zoo& zoo, CellRect area, float min_depth, uint16_t tank, uint16_t cage,
                                const Unit* except) {
    // The unit to ignore is matched by address, so a moving unit does not block itself. Units that
    // are free never block, even when their footprint overlaps.
    const bool taken = zu_any_candidate(
        zoo, tank, cage, [&](const Unit& u) { return &u != except && !u.is_free() && zu_footprint(u).overlaps(area); });
    if (taken) return true;
    // A depth of 0 skips the water test, which is how amphibious animals come through it.
    if (tank && min_depth > 0) {
        const ZooCell* c = zoo.cell(area.x1, area.z1);
        if (!c) return true; // off the map there is no water at all
        // The corner cell's water level stands for the whole rectangle, and the highest ground
        // gives the shallowest spot: water at 100 over ground at 60 leaves 40, which is taken for
        // a min_depth of 48.
        if (Zoo::level_to_height(c->water_level()) - zoo.max_ground_height(area) < min_depth) return true;
    }
    return false;
}

bool zoo_is_rect_taken_for_item(const Zoo& zoo, CellRect area, float clearance, uint16_t tank, uint16_t cage,
                                const Unit* except_unit, uint32_t except_item) {
    const float ground = zoo.cell(area.x1, area.z1) ? zoo.max_ground_height(area) : 0.0f;
    const bool taken = zu_any_candidate(zoo, tank, cage, [&](const Unit& u) {
        if (&u == except_unit || u.is_free() || !zu_footprint(u).overlaps(area)) return false;
        // The unit's height is that of its centre, so half the body is subtracted to get its
        // underside. At height 50 with half a body of 10 over ground at 20, the gap is 20: it
        // blocks a clearance of 24 but not one of 16. Outside a tank, or without a clearance, the
        // overlap alone decides.
        return !tank || clearance <= 0 || u.height - zu_swim_offset(u) - ground < clearance;
    });
    if (taken) return true;
    const Tank* in_tank = tank ? zoo.tanks.get(tank) : nullptr;
    // A raised item counts by its cells alone, whatever the clearance; the item being moved is
    // left out by id.
    return in_tank && zoo_tank_raised_item(*in_tank, [&](const Item& item, const ItemInfo&) {
                          return item.id != except_item && item.overlaps(area);
                      }) != nullptr;
}

Item* zoo_tank_raised_item(const Tank& tank, const std::function<bool(const Item&, const ItemInfo&)>& test) {
    for (int list : {Tank::list_nearby_items, Tank::list_wall_items})
        for (int32_t k = tank.lists[list].count; k >= 1; --k) {
            // Each list has its own accessor, and an entry whose item or info is null is passed
            // over.
            Item* item = list == Tank::list_wall_items ? tank.item(k) : tank.nearby_item(k);
            const ItemInfo* info = item ? item->info() : nullptr;
            // The caller's test sees only items that are marked raised and have a height above 0.
            if (info && info->raised && info->raised_height > 0.0f && test(*item, *info)) return item;
        }
    return nullptr;
}

bool zoo_can_place_animal(const Zoo& zoo, uint16_t subspecies, char variant, CellRect area, bool charge,
                          const Unit* unit, int facing) {
    using namespace unit_refusal;
    // This must come first: the loops below dereference zoo.cell without a check, relying on every
    // cell of the area being on the map.
    if (area.x1 < 0 || area.z1 < 0 || area.x2 >= zoo.width || area.z2 >= zoo.depth) return zu_refuse(animal_off_map);
    if (charge) {
        const SubspeciesInfo* info = species_res.get_subspecies(subspecies);
        // Cash equal to the price is enough, and a subspecies without info is not checked for
        // cash.
        if (info && economy_side().group_cash(zoo) < info->price) return zu_refuse(no_cash);
    }
    const SpeciesModelInfo* m = zu_model(subspecies, variant);
    const bool marine = m && m->marine, amphibious = m && m->amphibious;
    const int a = m ? m->sizes[0] : 1, b = m ? m->sizes[1] : 1, h = m ? m->sizes[2] : 0;
    // The body's height in cells plus a margin of 16: a model 2 high needs more than 2 *
    // zoo_cell_size + 16, as a depth of exactly that is refused in the loop below.
    const float deep_enough = static_cast<float>(h * zoo_cell_size + 16);

    CellRect tested = area;
    // A swimmer longer than it is wide does not fill its square, so for the straight headings
    // (even octants) the unused sides are cut off. Odd octants, and a facing of -1, keep the whole
    // square.
    if (marine && facing >= 0 && facing % 2 == 0) {
        const int d = (std::max(a, b) - std::min(a, b)) / 2;
        // With sizes 2 and 6, d is 2. Facing 0 makes across_z false, so x 10 to 15 shrinks to 12
        // to 13 and z stays whole; facing 2 makes it true and z shrinks instead.
        const bool across_z = (b < a) == (facing == 0 || facing == 4);
        if (across_z) tested = {area.x1, area.z1 + d, area.x2, area.z2 - d};
        else tested = {area.x1 + d, area.z1, area.x2 - d, area.z2};
    }
    // For a new animal this is an empty rectangle that contains no cell, so the exemption below
    // never applies.
    const CellRect standing = unit ? zu_footprint(*unit) : CellRect{0, 0, -1, -1};
    for (int x = tested.x1; x <= tested.x2; ++x)
        for (int z = tested.z1; z <= tested.z2; ++z) {
            const ZooCell& c = *zoo.cell(x, z);
            // Water is tested even on cells the animal stands on now; only the tests after the
            // exemption skip them.
            if (!marine && !amphibious && c.water_kind() == water_pool) return zu_refuse(land_animal_in_water);
            if (marine) {
                if (c.water_kind() == water_none) return zu_refuse(marine_animal_on_land);
                if (c.water_kind() == water_pond) return zu_refuse(marine_animal_in_lake);
                if (zoo.water_depth(x, z) <= deep_enough) return zu_refuse(water_too_shallow);
            }
            // A moved animal's own cells may be marked as occupied by itself, so a shift by less
            // than its size would otherwise be refused.
            if (standing.contains(x, z)) continue;
            if (c.has_flag(cell_outside_area)) return zu_refuse(animal_off_map);
            if (c.kind() != cell_free && c.kind() != cell_walkable) return zu_refuse(place_taken);
            if (!zoo.is_cell_passable_for_model(c, subspecies, variant))
                return zu_refuse(c.water_kind() != water_none && amphibious ? amphibious_ground : ground_unsuitable);
        }

    const int span = std::max(a, b);
    // The middle of the square picks the exhibit whose animals can be in the way: a span of 6
    // looks 3 cells in from the corner. In a tank the trimmed rectangle is tested, elsewhere the
    // whole square.
    const ZooCell* centre = zoo.cell(area.x1 + span / 2, area.z1 + span / 2);
    const float min_depth = amphibious ? 0.0f : deep_enough;
    bool taken = false;
    if (centre && centre->tank_id())
        taken = zoo_is_rect_taken_by_units(zoo, tested, min_depth, centre->tank_id(), 0, unit);
    else if (centre && centre->cage_id())
        taken = zoo_is_rect_taken_by_units(zoo, area, min_depth, 0, centre->cage_id(), unit);
    else taken = zoo_is_rect_taken_by_units(zoo, area, min_depth, 0, 0, unit);
    if (taken) return zu_refuse(place_taken);

    // This goes over the whole square again, including the sides trimmed from tested, which have
    // had no cell test so far. Those sides may hold other things but not a wall's footprint.
    if (marine)
        for (int x = area.x1; x <= area.x2; ++x)
            for (int z = area.z1; z <= area.z2; ++z) {
                const ZooCell& c = *zoo.cell(x, z);
                if (c.kind() != cell_free && c.kind() != cell_walkable && c.has_flag(cell_wall_footprint))
                    return zu_refuse(marine_animal_on_closed_ground);
            }

    // Visitors are tested once more without the free or exhibit exemptions of the candidate
    // search, so any listed visitor whose footprint overlaps the area refuses the place.
    const DynArray& visitors = zoo.list(list_visitors);
    for (int32_t k = visitors.count; k >= 1; --k)
        if (const Unit* v = unit_array.get(static_cast<int32_t>(visitors.id_at(k)));
            v && zu_footprint(*v).overlaps(area))
            return zu_refuse(ground_unsuitable);
    if (!zu_tutorial_allows(zoo)) return zu_refuse(tutorial_place);
    return true;
}

bool zoo_can_place_human(const Zoo& zoo, int human_type, CellRect area, const Unit* unit) {
    if (!unit) return zoo.can_place_human(human_type, area, nullptr);
    // The cells the person stands on now go along with the question; the pointer is to a local and
    // is good only for this call.
    const CellRect standing = zu_footprint(*unit);
    return zoo.can_place_human(human_type, area, &standing);
}

bool zoo_can_remove_unit(const Zoo& zoo, Unit& unit, bool moving, bool alt_texts) {
    (void)zoo;
    using namespace unit_refusal;
    if (unit.is_visitor()) return zu_refuse(visitor_removed);
    // Protection, dying and young are tested for a removal only; zoo_can_move_unit has its own
    // test for carried young.
    if (unit.is_animal() && !moving) {
        const uint16_t level = game_side().scenario_level();
        const bool protecting =
            std::find(std::begin(zu_scenario_protecting_maps), std::end(zu_scenario_protecting_maps), level) !=
            std::end(zu_scenario_protecting_maps);
        // Here alt_texts changes more than the wording: with it set, an animal from the map passes
        // this test and goes on to the next ones.
        if (protecting && (unit.flags & Unit::flag_from_map) && !alt_texts) return zu_refuse(protected_animal);
        if (unit.is_dying()) return zu_refuse(alt_texts ? dying_alt : dying);
        if (unit.carried_child() || zu_koala_busy(unit)) return zu_refuse(alt_texts ? with_young_alt : with_young);
    }
    // Unlike the tests above, this one holds for a move as well.
    if (unit.is_animal() && zu_inside_enclosing_item(unit))
        return zu_refuse(moving ? carried_moved : alt_texts ? inside_item_alt : inside_item);
    // The player's own character may be moved but not dismissed. Its text belongs to t_basic, so
    // it does not go through zu_refuse.
    if (unit.is_staff() && !moving && zu_is_avatar(unit)) {
        show_basic_park_message(own_character_dismissed);
        return false;
    }
    return true;
}

bool zoo_can_move_unit(const Zoo& zoo, Unit& unit, int octant, int x, int z) {
    using namespace unit_refusal;
    // Asking for the present cell and heading succeeds before any refusal, even for a visitor.
    if (unit.heading.get_octant() == octant && unit.cell_x == x && unit.cell_z == z) return true;
    if (unit.is_visitor()) return zu_refuse(visitor_moved);
    // Both halves of a carrying pair are refused, the young as well as its mother.
    if (unit.carrying_mother() || unit.carried_child() || (unit.is_animal() && zu_koala_busy(unit)))
        return zu_refuse(carried_moved);
    if (!zoo_can_remove_unit(zoo, unit, true, false)) return false;
    // With all three below 0 the question is only whether the unit may be taken up, and no place
    // is tested.
    if (octant >= 0 || x >= 0 || z >= 0) {
        const CellRect area = CellRect::sized(x, z, unit.size, unit.size);
        if (unit.is_animal()) {
            const char variant = zu_variant(unit);
            const SpeciesModelInfo* m = zu_model(unit.subspecies(), variant);
            // Only marine animals have their square trimmed by heading, so the others pass -1.
            const int facing = m && m->marine && octant >= 0 ? octant : -1;
            return zoo_can_place_animal(zoo, unit.subspecies(), variant, area, false, &unit, facing);
        }
        return zoo_can_place_human(zoo, unit.human_type(), area, &unit);
    }
    return true;
}

void zoo_move_unit(Zoo& zoo, Unit& unit, int octant, int x, int z, bool fade) {
    // Nothing changes place here, so only the scene is dealt with, without a fade. A unit inside
    // an item takes the full path even if its cell is the same.
    if (unit.heading.get_octant() == octant && unit.cell_x == x && unit.cell_z == z && !unit.inside_item) {
        unit.remove_from_scene(false);
        return;
    }
    unit.stop_task(0);
    unit.history_count = 0;
    unit.remove_from_scene(fade);

    // The old cell and its exhibit must be read before set_cell_position below overwrites the
    // unit's place.
    const ZooCell* from = zoo.cell(unit.cell_x, unit.cell_z);
    const ZooCell* to = zoo.cell(x, z);
    const uint16_t old_cage = from ? from->cage_id() : 0, new_cage = to ? to->cage_id() : 0;
    const auto id = static_cast<uint16_t>(unit.id);
    if (unit.is_animal()) {
        // Moves within one cage leave its list alone. A change from cage 3 to open ground only
        // removes, as the new id is 0.
        if (old_cage != new_cage) {
            if (Cage* c = zoo.cages.get(old_cage); c && old_cage) c->remove_animal(id);
            if (Cage* c = zoo.cages.get(new_cage); c && new_cage) zu_add_id(c->animals, unit.id);
        }
        unit.mark_comfort_dirty(0);
        // The arguments of -1 ask for the tank at the unit's present place, so this too has to
        // come before the position changes.
        Tank* old_tank = unit.get_tank(-1, -1);
        Tank* new_tank = unit.get_tank(x, z);
        if (old_tank != new_tank) {
            // A walrus's skin heads for its land colour out of a tank and for white in one.
            if (old_tank) {
                old_tank->remove_animal(id);
                unit.in_water = 0;
                unit.set_colour_target(0);
            }
            if (new_tank) {
                new_tank->add_animal(id);
                unit.in_water = 1;
                unit.set_colour_target(1);
                const ZooCell* c = zoo.cell(x, z);
                const float surface = c ? Zoo::level_to_height(c->water_level()) : 0.0f;
                // The centre is set half a body above the lowest corner, cut to a whole number,
                // but not above the surface: a corner at 20.6 with an offset of 10 gives 30, and a
                // surface at 25 lowers that to 25.
                const float floor = std::trunc(zoo.min_corner_height(CellRect::sized(x, z, unit.size, unit.size)) +
                                               zu_swim_offset(unit));
                unit.height = std::min(surface, floor);
            }
        }
    }
    // Levelled for units that stay in the same water too, and before the collision box is built
    // from the heading.
    if (unit.in_water) unit.heading.pitch = 0;
    unit.set_cell_position(x, z);
    if (octant >= 0) unit.heading.set_octant(octant);
    // Built last, because it takes the new position, height and heading; the vector's order is x,
    // z, height.
    unit.collision_box = unit.box_at(Vec3{unit.x, unit.z, unit.height}, unit.heading);

    if (unit.is_animal()) {
        const DynArray& animals = zoo.list(list_animals);
        // The marks go to all the zoo's listed animals, not just those of the exhibits left and
        // entered.
        zu_mark_listed(animals, zu_comfort_all);
        if (ZooFirm* firm = zoo.firm()) firm->state |= zu_ratings_after_move;
    }
    // The young gets the same cell and heading through a full move of its own, which updates its
    // own exhibit entries; the recursion ends at a unit that carries none.
    if (Unit* young = unit.carried_child()) zoo_move_unit(zoo, *young, octant, x, z, fade);
}
