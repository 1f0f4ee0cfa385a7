#pragma once
// The units of one zoo coming and going: animals bought and placed, staff hired, visitor groups arriving at
// the entrance, and any unit taken out with its bookings, exhibit lists, related animals and panels; the
// tests that come first (may an animal or a person stand here, may a unit go or move) with the refusal on
// the park view's message line, and the move itself.
//
/// The units belong to unit_array; the zoo's lists, cages and tanks hold their ids only.
#include "world/cell_rect.h"

#include <cstdint>
#include <functional>

class AnimalRecord;
class Item;
class Tank;
class Unit;
class Zoo;
struct HumanAppearance;
struct ItemInfo;

// Refusal texts of the unit tests (t_inter, one of t_basic).
namespace unit_refusal {
constexpr int visitor_moved = 33;
constexpr int animal_off_map = 35;
constexpr int place_taken = 36;
constexpr int ground_unsuitable = 37;
constexpr int person_off_map = 39;
constexpr int person_not_on_ground = 40;
constexpr int person_blocked = 41;
constexpr int no_cash = 44;
constexpr int own_character_dismissed = 51; // t_basic
constexpr int dying = 87;
constexpr int dying_alt = 134;
constexpr int visitor_removed = 96;
constexpr int carried_moved = 97;
constexpr int with_young = 98;
constexpr int with_young_alt = 133;
constexpr int tutorial_place = 102;
constexpr int protected_animal = 104;
constexpr int land_animal_in_water = 113;
constexpr int marine_animal_on_land = 114;
constexpr int amphibious_ground = 115;
constexpr int water_too_shallow = 123;
constexpr int inside_item = 132;
constexpr int inside_item_alt = 136;
constexpr int marine_animal_in_lake = 149;
constexpr int marine_animal_on_closed_ground = 163;
constexpr int person_in_water = 170;
} // namespace unit_refusal

// Entering and leaving. The add operations make the unit through unit_array (null when it cannot be made),
// list it in the zoo and tell its exhibit and the panels.
// The zoo's unit lists get the unit: all units, then visitors, staff or animals; a visitor leading its own
// group adds a group, the player's own keeper or specialist becomes the avatar. Returns the all-units count.
int32_t zoo_register_unit(Zoo& zoo, Unit& unit);
void zoo_unregister_unit(Zoo& zoo, Unit& unit);
// charge books the subspecies' price; arg goes to the animal's placing (-1 but for the placement mode).
Unit* zoo_add_animal(Zoo& zoo, int x, int z, uint16_t subspecies, const AnimalRecord* record, bool charge, int arg);
Unit* zoo_add_staff(Zoo& zoo, int x, int z, int human_type, int gender, const HumanAppearance* appearance);
// leader null starts a group.
Unit* zoo_add_visitor(Zoo& zoo, int x, int z, int gender, const HumanAppearance* appearance, Unit* leader);
// A group of `size` visitors on free cells of the entry rectangle (the whole map after 5000 tries there),
// led by the first; the first's id, 0 for a size below 1 or when not even the first found a place. A map
// that takes no visitor gives up after a bounded number of tries with the visitors made so far.
uint16_t zoo_spawn_visitor_group(Zoo& zoo, int size);
// Takes the unit out of the zoo and destroys it: the sale booked when sell is set for an animal, the
// related ids of every zoo's animals cleared, its cage and tank refreshed and the panels told.
void zoo_remove_unit(Zoo& zoo, Unit& unit, bool fade, bool sell);
// Every visitor of the zoo (the last first) reacts to an event of the animal with that id: kind 0 raises
// their interest in the animals by its rarity, their shopping desire (held in 0..100) and their enjoyment;
// kinds 1 and 2 lower the interest. Nothing for a unit that is no live animal or a zoo without visitors.
void zoo_announce_animal_event(Zoo& zoo, int kind, uint16_t unit_id);

// Placement tests and moves.
// The candidates are the tank's animals with a tank, else the cage's with a cage, else every unit in no
// tank and no cage; one that is not free (in water or inside an item) and not `except` takes the rectangle
// when its footprint overlaps it. With a tank, water shallower than min_depth over the rectangle takes it.
bool zoo_is_rect_taken_by_units(const Zoo& zoo, CellRect area, float min_depth, uint16_t tank, uint16_t cage,
                                const Unit* except);
// The same for an item; a tank animal blocks it only when it swims less than the clearance above the ground,
// and with a tank its raised items (but except_item) take the cells they stand on.
bool zoo_is_rect_taken_for_item(const Zoo& zoo, CellRect area, float clearance, uint16_t tank, uint16_t cage,
                                const Unit* except_unit, uint32_t except_item);
// The raised items of a tank stand as solid blocks: the first one (its tank-side items, then its walls and
// stairs, each list from the last to the first) that the test accepts; null when none.
Item* zoo_tank_raised_item(const Tank& tank, const std::function<bool(const Item&, const ItemInfo&)>& test);
// variant: the model letter; unit: the animal being moved (null for a new one); facing: an octant or -1.
bool zoo_can_place_animal(const Zoo& zoo, uint16_t subspecies, char variant, CellRect area, bool charge,
                          const Unit* unit, int facing);
// Whether the person of that type (the one being moved, or null) may stand on the rectangle.
bool zoo_can_place_human(const Zoo& zoo, int human_type, CellRect area, const Unit* unit);
bool zoo_can_remove_unit(const Zoo& zoo, Unit& unit, bool moving, bool alt_texts);
// The unit may be taken up (the removal test for a move) and, unless octant, x and z are all below 0, stand
// at (x, z).
bool zoo_can_move_unit(const Zoo& zoo, Unit& unit, int octant, int x, int z);
// Puts the unit (and the young it carries) on cell (x, z) facing the octant; the test passed first.
void zoo_move_unit(Zoo& zoo, Unit& unit, int octant, int x, int z, bool fade);
