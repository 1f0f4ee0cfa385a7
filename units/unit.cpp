// A unit's place on the map, its geometry, name and activity text, its links, and its tick.
#include "units/unit.h"

#include "data/game_side.h"
#include "data/living/animation_res.h"
#include "data/living/model_human_res.h"
#include "data/living/model_species_res.h"
#include "data/living/order_desc_res.h"
#include "data/living/order_res.h"
#include "data/media/model_res.h"
#include "engine/app_globals.h"
#include "engine/math3d.h"
#include "engine/text/animation_names.h"
#include "engine/text/game_text.h"
#include "engine/text/text_encoding.h"
#include "render3d/scene/actor.h"
#include "units/tasks/task_desc_res.h"
#include "units/unit_array.h"
#include "units/zoo_units.h"
#include "world/items/fence.h"
#include "world/items/item.h"
#include "world/items/item_array.h"
#include "world/park/zoo.h"
#include "world/regions/tank.h"
#include "world/rides/boat_lake.h"
#include "world/rides/train_station.h"
#include "world/zoo_list.h"

#include <algorithm>
#include <cstring>

// Puts a unit on the zoo map and keeps its cell, world position, cell index entry and footprint
// mark in step. Placement resets the unit's state and goes through set_cell_position, which
// computes the footprint's centre, hands the cell to set_cell and then updates the height; deinit
// takes back the marks, links and objects. The rest answers questions about the unit by resolving
// stored ids through the zoo, item and unit lists, with null, zero or false when nothing is found.
// The activity text is picked from the running order first and from the tasks after it.
uint8_t unit_control_flags = 0;

namespace {

constexpr float route_max_handle = 240.0f; // 7.5 cells
constexpr int16_t route_capacity = 10;
constexpr int activity_default_text = 50;
constexpr const char* swimming_around = "Swimming around";

const char* first_text(const char* a, const char* b) { return a && *a ? a : b && *b ? b : nullptr; }

// A description that counts: not empty and not beginning with a blank.
const char* task_text(uint32_t task) {
    const char* t = task_desc_res.text(static_cast<int>(task));
    return t && *t && *t != ' ' ? t : nullptr;
}

} // namespace

Unit::Unit(UnitClass c) : cls(c) {}

// Deletes only what the unit owns. deinit nulls attached after deleting it, so running both does
// not delete it twice.
Unit::~Unit() {
    delete attached;
    for (int k = 0; k < effect_count && k < max_effects; ++k) delete effects[k].object;
}

Zoo* Unit::zoo() { return zoo_list.zoo(zoo_index); }
const Zoo* Unit::zoo() const { return zoo_list.zoo(zoo_index); }

// Goes from the human or species row to a model number and from there to its animation group. A
// missing row or a model number of 0 ends in group 0.
int16_t Unit::get_animation_group() {
    int16_t model = 0;
    if (is_human()) {
        if (const HumanModelInfo* h = model_human_res.get(human_model())) model = h->model;
    } else if (is_animal()) {
        if (const SpeciesModelInfo* s = model_species_res.get(species_model())) model = s->model;
    }
    const ModelInfo* m = model ? model_res.get(model) : nullptr;
    return m ? m->anim_group : 0;
}

void Unit::place_animal(uint16_t zoo_id, int cx, int cz, const AnimalRecord*, int) { place(zoo_id, cx, cz, 1, 0); }

void Unit::init(uint16_t zoo_id, int cx, int cz, int, int, const HumanAppearance*) { place(zoo_id, cx, cz, 1, 0); }

void Unit::init_visitor(uint16_t zoo_id, int cx, int cz, int, const HumanAppearance*, Unit*) {
    place(zoo_id, cx, cz, 1, 0);
}

// Placement and geometry

void Unit::place(uint16_t zoo_id, int cx, int cz, int footprint, int octant) {
    // Zoo, size and the height resets come before set_cell_position, because marking the footprint
    // needs the zoo and the size, and the height update should not start from values of an earlier
    // place.
    set_active();
    zoo_index = zoo_id;
    size = static_cast<int16_t>(footprint);
    const Zoo* z0 = zoo();
    zoo_number = z0 ? z0->group_id : 0;
    height = floor_height = previous_height = no_height;
    walk.collision_wait = 0;
    on_platform = 0;
    walk.arrival_octant = -1;
    set_cell_position(cx, cz);
    // Octant 0 leaves the heading as it is.
    if (octant > 0) heading.set_octant(octant);
    const ZooCell* c = z0 ? z0->cell(cx, cz) : nullptr;
    const bool water = c && c->water_level() != zoo_no_water_level;
    if (water) {
        const int surface = static_cast<int>(Zoo::level_to_height(c->water_level()));
        const int lowest = static_cast<int>(z0->min_corner_height({cx, cz, cx, cz}));
        // Replaces the height that set_cell_position worked out: a unit put into water starts
        // halfway between the surface and the lowest corner of the ground. The division is on
        // integers, so a surface of 0 over ground at -45 gives -22.
        height = static_cast<float>((surface + lowest) / 2);
    }
    set_colour_target(water ? 1 : 0);
    flags |= flag_actor_built;
    created_day = game_side().clock_date();
    created_minute = game_side().minute_of_day();
    created_ms = app_game_time_ms;
    // The route set up here is freed again by deinit.
    walk.route.init(route_capacity, route_max_handle);
    room_reserved = 0;
    action_start_ms = app_game_time_ms;
    flags |= flag_loop_action;
    free_name();
    advice_time_ms = app_game_time_ms;
    in_water = 0;
}

void Unit::deinit() {
    // The mark is found through the zoo, cell and size, so it is cleared while these still
    // describe the unit's place.
    clear_occupancy();
    clear_orders();
    walk.route.free();
    remove_from_scene(false);
    if (inside_item) {
        if (Item* it = item_array.item(inside_item)) {
            free_seat(*it);
            it->remove_inside(static_cast<uint16_t>(id));
        }
        // Cleared even when the item no longer exists, so no stale id is kept.
        inside_item = 0;
    }
    delete attached;
    attached = nullptr;
    // The unit's props and its places at items go with it.
    detach_props(false);
    release_interact_points();
    free_name();
}

// A unit standing free on the ground keeps its footprint marked on the map; the mark moves with its cell.
void Unit::set_cell(int cx, int cz) {
    // The old mark has to go before the cell fields change, because clear_occupancy works out its
    // rectangle from them.
    if ((flags & flag_footprint_marked) && (cx != cell_x || cz != cell_z)) clear_occupancy();
    cell_x = static_cast<int16_t>(cx);
    cell_z = static_cast<int16_t>(cz);
    // The index is moved for every unit, including those inside an item or in water, which get no
    // footprint mark below.
    unit_array.cell_index.move(*this);
    if (!is_free()) return;
    if (Zoo* park = zoo()) {
        park->flag_unit_cells(CellRect::sized(cx, cz, size, size), 1, 0);
        flags |= flag_footprint_marked;
    }
}

// The flag makes repeated calls harmless: without a mark of its own the unit leaves the map's
// marks alone, so it does not erase those of another unit.
void Unit::clear_occupancy() {
    if (!(flags & flag_footprint_marked)) return;
    if (Zoo* park = zoo()) park->flag_unit_cells(CellRect::sized(cell_x, cell_z, size, size), 0, 0);
    flags &= static_cast<uint8_t>(~flag_footprint_marked);
}

void Unit::set_cell_position(int cx, int cz) {
    // A cell is 32 units wide, so size * 16 is half the footprint. Cell 10 with size 3 gives 320 +
    // 48 = 368, the middle of cells 10 to 12.
    x = static_cast<float>(cx * zoo_cell_size + size * 16);
    z = static_cast<float>(cz * zoo_cell_size + size * 16);
    set_cell(cx, cz);
    // Comes last because the height depends on the cell and position just set.
    update_height();
}

void Unit::cell_to_world(float out[3], float cx, float cy, float cz) const {
    const float half = static_cast<float>(size * 16);
    out[0] = cx * zoo_cell_size + half;
    out[1] = cy * zoo_cell_size + half;
    out[2] = cz * zoo_cell_size + half;
}

void Unit::get_cell_bounds(int& x1, int& z1, int& x2, int& z2) {
    // Moves the stored collision box to the unit's present position, which is why the method is
    // not const. The box keeps height as its third coordinate.
    collision_box.centre = Vec3{x, z, height};
    float min_x, min_z, max_x, max_z;
    collision_box.ground_extent(min_x, min_z, max_x, max_z);
    // Both ends are inclusive cells: an extent from 40 to 100 gives cells 1 to 3.
    x1 = static_cast<int>(min_x / zoo_cell_size);
    z1 = static_cast<int>(min_z / zoo_cell_size);
    x2 = static_cast<int>(max_x / zoo_cell_size);
    z2 = static_cast<int>(max_z / zoo_cell_size);
}

// Both corners are inclusive. A cell off the map refuses the whole rectangle, as does a unit
// without a zoo.
int Unit::is_rect_passable(int x1, int z1, int x2, int z2) const {
    const Zoo* z0 = zoo();
    if (!z0) return 0;
    for (int cx = x1; cx <= x2; ++cx)
        for (int cz = z1; cz <= z2; ++cz) {
            const ZooCell* c = z0->cell(cx, cz);
            if (!c || !c->has_flag(cell_animal_passable)) return 0;
        }
    return 1;
}

bool road_goal_test(const Zoo& zoo, int x1, int z1, int x2, int z2) {
    const ZooCell* first = zoo.cell(x1, z1);
    return first && zoo.is_road_rect({x1, z1, x2, z2}) && !first->has_flag(cell_road_edge);
}

// Looks only at the footprint's first cell, so a larger unit reaching over a cage border counts as
// being where that cell is.
Cage* Unit::get_cage() const {
    const Zoo* z0 = zoo();
    return z0 ? z0->cage_at(cell_x, cell_z) : nullptr;
}

uint16_t Unit::cell_cage_id() const {
    const Zoo* z0 = zoo();
    const ZooCell* c = z0 ? z0->cell(cell_x, cell_z) : nullptr;
    return c ? c->cage_id() : 0;
}

uint16_t Unit::cell_tank_id() const {
    const Zoo* z0 = zoo();
    const ZooCell* c = z0 ? z0->cell(cell_x, cell_z) : nullptr;
    return c ? c->tank_id() : 0;
}

OrientedBox Unit::box_at(const Vec3& position, const Direction& direction) const {
    // Works on a copy, so a position and heading can be tested without moving the unit's own box.
    OrientedBox box = collision_box;
    Vec3 front, front_copy, side, up;
    direction.get_frame(front, front_copy, side, up);
    const Vec3 axes[3] = {front, side, up};
    box.set_axes(axes);
    box.centre = position;
    return box;
}

Tank* Unit::get_tank(int tx, int tz) const {
    const Zoo* z0 = zoo();
    if (!z0) return nullptr;
    // A -1 in either coordinate replaces both with the unit's own cell.
    if (tx == -1 || tz == -1) {
        tx = cell_x;
        tz = cell_z;
    }
    // The centre cell decides when it has a tank: for size 3 at (10, 10) that is (11, 11).
    const ZooCell* centre = z0->cell(tx + size / 2, tz + size / 2);
    uint16_t tank = centre ? centre->tank_id() : 0;
    // Otherwise the footprint is scanned and the first tank found wins; testing tank in both loop
    // conditions ends the scan at once.
    for (int cx = tx; !tank && cx < tx + size; ++cx)
        for (int cz = tz; !tank && cz < tz + size; ++cz)
            if (const ZooCell* c = z0->cell(cx, cz)) tank = c->tank_id();
    return tank ? z0->tanks.get(tank) : nullptr;
}

// Name

void Unit::set_name(const char* text) {
    // The buffer is longer than max_name_bytes, so zeroing all of it leaves the copied text
    // terminated. The text must not point into own_name, which is wiped before it is read.
    std::memset(own_name, 0, sizeof own_name);
    uint32_t n = 0;
    if (text)
        for (TextCursor c(text); c.current(); c.next()) {
            const uint32_t ch = c.current();
            const char* start = c.get();
            const auto bytes = static_cast<uint32_t>(text_encoding.advance(start) - start);
            if (ch < 0x20 || ch == 0x7F) continue;
            // Stops at the first character that does not fit instead of cutting it: with 31 bytes
            // used, a two-byte character ends the name there.
            if (n + bytes > max_name_bytes) break;
            std::memcpy(own_name + n, start, bytes);
            n += bytes;
        }
    named = true;
    // The generated name is dropped only when some text was kept; text made of control characters
    // alone leaves it.
    if (n) clear_default_name();
}

void Unit::free_name() {
    std::memset(own_name, 0, sizeof own_name);
    named = false;
}

// Activity text

const char* Unit::get_activity_text() const {
    // The running order speaks first, with the text of its present step before that of the whole
    // order. An order without any text falls through to the tasks.
    if (order_count > 0) {
        const OrderQueueEntry& e = orders[0];
        const char* text = nullptr;
        if (e.kind == OrderQueueEntry::built_in_order) {
            const OrderDesc* d = order_desc_res.find(static_cast<int>(e.unit_order.id), 1);
            text = first_text(sub_order_desc_res.text(action.kind), d ? d->text() : nullptr);
        } else if (const OrderDef* def = e.order.definition) {
            // sub_order counts from 1, so 0 or a number past the last step gives no step text, and
            // step 1 reads element 0.
            const int k = e.order.sub_order;
            const char* sub = k >= 1 && k <= static_cast<int>(def->sub_orders.size())
                                  ? sub_order_desc_res.text(def->sub_orders[static_cast<size_t>(k - 1)].action)
                                  : nullptr;
            const OrderDesc* d = order_desc_res.find(def->index, 0);
            text = first_text(sub, d ? d->text() : nullptr);
        }
        if (text) return text;
    }
    // Tested before the task's own description, which would otherwise be shown for an animal in
    // the water.
    if (is_animal() && task.task == unit_task::animal_walk_around && in_water) return swimming_around;
    if (const char* t = task_text(task.task)) return t;
    // Saved tasks are tried from the latest saved to the oldest, so the nearest interrupted task
    // with a description is shown.
    for (int k = saved_task_count - 1; k >= 0; --k)
        if (const char* t = task_text(saved_tasks[k].task)) return t;
    return t_stafin.get(activity_default_text);
}

// Links

Unit* Unit::partner() const {
    // Ids are slots that can be used again, so the serial must match too; otherwise a newcomer in
    // the old slot would pass for the partner.
    Unit* u = partner_id ? unit_array.get(partner_id) : nullptr;
    return u && u->serial == partner_serial ? u : nullptr;
}

void Unit::set_partner(const Unit* other) {
    partner_id = other ? static_cast<uint16_t>(other->id) : 0;
    partner_serial = other ? other->serial : 0;
}

// Both supports are cleared before the height update, which would otherwise keep the unit on the
// item or unit that carried it.
void Unit::stand_on_ground() {
    floor_item = 0;
    floor_unit = 0;
    update_height();
}

// Riding

namespace {

// Being inside an item is not enough: the task state must match as well, which is how the same
// item counts as boarded in one state and ridden in another. The callers then cast the item to the
// kind they need.
Item* inside_when(const Unit& u, uint32_t state) {
    return u.inside_item && u.task.state == state ? item_array.item(u.inside_item) : nullptr;
}

} // namespace

BoatLake* Unit::get_boarding_boat_lake() const {
    Item* it = inside_when(*this, task_state::boarding_boat);
    return it ? it->as_boat_lake() : nullptr;
}

BoatLake* Unit::get_riding_boat_lake() const {
    Item* it = inside_when(*this, task_state::riding_boat);
    return it ? it->as_boat_lake() : nullptr;
}

TrainStation* Unit::get_boarding_train_station() const {
    Item* it = inside_when(*this, task_state::boarding_train);
    return it ? it->as_train_station() : nullptr;
}

TrainStation* Unit::get_riding_train_station() const {
    Item* it = inside_when(*this, task_state::riding_train);
    return it ? it->as_train_station() : nullptr;
}

// What the park world asks of the unit

bool Unit::identify(uint16_t& out_id, uint32_t& out_serial) const {
    // Ids below 1 name no unit; both outputs are then left untouched.
    if (id < 1) return false;
    out_id = static_cast<uint16_t>(id);
    out_serial = serial;
    return true;
}

UnitKind Unit::unit_kind() const {
    if (is_staff()) return UnitKind::staff;
    if (is_animal()) return UnitKind::animal;
    if (is_visitor()) return UnitKind::visitor;
    return UnitKind::other;
}

const SpeciesModelInfo* Unit::species_model_info() const {
    return is_animal() ? model_species_res.get(species_model()) : nullptr;
}

void Unit::remove_from_zoo(Zoo& park, bool refund) { zoo_remove_unit(park, *this, true, refund); }

void Unit::place_in_moved_item(int cx, int cz, int orientation) {
    set_cell_position(cx, cz); // centred on its footprint, on the ground there
    // The mask wraps any orientation into 0 to 7, so 9 becomes 1 and -1 becomes 7.
    heading.set_octant(orientation & 7);
}

bool Unit::position(float& out_x, float& out_y, float& out_z) const {
    out_x = x;
    // The caller's axes differ from the unit's: the second output is the map's z and the third is
    // the height.
    out_y = z;
    out_z = height;
    return true;
}

bool Unit::actor_head(float& out_x, float& out_y, float& out_height) const {
    constexpr int32_t head_bone = 1;
    Vec3 head{};
    // Without an actor or a place for the bone the outputs are not written, so callers must check
    // the result.
    if (!actor || !actor->bone_position(head_bone, head)) return false;
    out_x = head.x, out_y = head.y, out_height = head.z;
    return true;
}

void Unit::show_thought_icon(const char* icon) {
    constexpr int32_t head_bone = 1;
    const float none[3] = {0, 0, 0};
    add_effect(icon, 1, 0, head_bone, none, none);
}

namespace {
uint32_t id_of(const Item* item) { return item ? item->id : 0; }
} // namespace

uint32_t Unit::waiting_train_station() const { return id_of(get_boarding_train_station()); }
// The optional holds a value in every case here; 0 stands for not riding.
std::optional<uint32_t> Unit::riding_train_station() const { return id_of(get_riding_train_station()); }
uint32_t Unit::waiting_boat_lake() const { return id_of(get_boarding_boat_lake()); }
uint32_t Unit::riding_boat_lake() const { return id_of(get_riding_boat_lake()); }

void Unit::current_cell(int& out_x, int& out_z) const {
    out_x = cell_x;
    out_z = cell_z;
}

void Unit::footprint_rect(int& x1, int& z1, int& x2, int& z2) const {
    x1 = cell_x;
    z1 = cell_z;
    // The far corner is inclusive: cell 10 with size 3 ends at 12.
    x2 = cell_x + size - 1;
    z2 = cell_z + size - 1;
}

uint16_t Unit::own_tank() const {
    // The -1 pair asks for the unit's own cell, so a tank touched by any part of the footprint
    // counts, unlike cell_tank_id, which reads the first cell only.
    const Tank* t = get_tank(-1, -1);
    return t ? t->id : 0;
}
