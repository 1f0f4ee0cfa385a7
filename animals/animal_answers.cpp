/*
 * Answers questions about animals for callers that hold only a unit number or a general unit
 * pointer. Such input is narrowed to UAnimal by a checked cast, and anything else yields null,
 * zero or false, so callers need not test the kind first. One query walks the zoo grid's animal
 * list to see whether an animal stands in a rectangle. The UAnimal methods here mostly set bits in
 * the animal's block that record which comfort results are out of date.
 */
#include "animals/animal_answers.h"

#include "animals/animal.h"
#include "data/living/species_res.h"
#include "units/tasks/task_constants.h"
#include "units/unit_array.h"
#include "world/park/zoo_grid.h"
#include "world/regions/tank.h"

namespace {

// A null pointer passes through the cast as null, so the callers' single null test covers both no
// unit and a unit of another kind.
const UAnimal* as_animal(const UnitBody* unit) { return dynamic_cast<const UAnimal*>(unit); }

// This bit goes into comfort_dirty, while the next one goes into animal_flags; the two bytes are
// separate, so the values must not be swapped.
constexpr uint8_t comfort_hygiene_bit = 1u << 4;    // component E
constexpr uint8_t flag_enclosure_changed = 1u << 5; // tank reachability to be tested again

} // namespace

UAnimal* AnimalAnswers::animal(uint16_t unit) {
    // Every animal class derives from UAnimal; people and fixture units do not.
    return dynamic_cast<UAnimal*>(unit_array.get(unit));
}

UnitBody* AnimalAnswers::animal_body(uint16_t unit) { return animal(unit); }

bool UAnimal::is_hungry() const { return block.hungry_level >= task_constants.eat_level3; }

// Returns true at the first animal that passes all the filters below. A cage or tank of 0 means
// that filter is off, and ignore lets a caller leave out one unit, such as the animal being
// placed.
bool AnimalAnswers::animals_in_rect(const Zoo& zoo, CellRect area, float depth, uint16_t tank, uint16_t cage,
                                    const UnitBody* ignore) {
    const DynArray& list = grid_of(&zoo)->list(list_animals);
    // List positions run from 1 to count, so an empty list skips the loop and gives false.
    for (int32_t k = list.count; k >= 1; --k) {
        const UAnimal* a = animal(static_cast<uint16_t>(list.id_at(k)));
        if (!a || a == ignore) continue;
        // An animal on land that has given up its cells (to be put in a box or crate there) is no obstacle.
        if (a->is_free() && !(a->flags & Unit::flag_footprint_marked)) continue;
        // An animal takes up a square of size by size cells starting at its own cell.
        if (!CellRect::sized(a->cell_x, a->cell_z, a->size, a->size).overlaps(area)) continue;
        if (cage && a->cell_cage_id() != cage) continue;
        if (tank && a->cell_tank_id() != tank) continue;
        // Heights below the surface are negative. With depth 2, an animal at -3 is passed over and
        // one at -1.5 still counts; a depth of 0 or less turns the test off.
        if (depth > 0 && a->height < -depth) continue;
        return true;
    }
    return false;
}

// Marks one component only and, unlike mark_comfort_dirty, leaves the enclosure flag alone, so no
// new reachability test is requested.
void UAnimal::mark_water_comfort() { block.comfort_dirty |= comfort_hygiene_bit; }

// 0xFF marks all eight component bits at once.
void UAnimal::region_changed() { mark_comfort_dirty(0xFF); }

void UAnimal::mark_comfort_dirty(uint8_t bits) {
    block.comfort_dirty |= bits;
    block.animal_flags |= flag_enclosure_changed;
}

// Zero stands for an empty slot. Both slots are checked, so a number held twice is cleared twice.
void UAnimal::forget_related_animal(uint16_t unit) {
    for (uint16_t& related : block.rival_pair)
        if (related == unit) related = 0;
}

uint16_t AnimalProfileAnswers::animal_subspecies(const UAnimal& animal) { return animal.subspecies(); }

float AnimalProfileAnswers::animal_age(const UAnimal& animal) { return animal.get_age(); }

float AnimalProfileAnswers::animal_training(const UAnimal& animal) { return animal.block.training_level; }

// Gives 0 both for a unit that is no animal and for a subspecies without a record.
float AnimalProfileAnswers::subspecies_price(const UnitBody* unit) {
    const UAnimal* a = as_animal(unit);
    const SubspeciesInfo* info = a ? species_res.get_subspecies(a->subspecies()) : nullptr;
    return info ? info->price : 0.0f;
}

bool AnimalProfileAnswers::own_merchandise(const UnitBody* unit) {
    const UAnimal* a = as_animal(unit);
    return a && a->block.goods_listed;
}

void AnimalProfileAnswers::credit_toy_sale(UAnimal& animal) { animal.add_sales_fame(1); }

float AnimalProfileAnswers::animal_rating(const UAnimal& animal) { return animal.get_rating(); }

uint32_t AnimalProfileAnswers::animal_assigned_item(const UAnimal& animal) { return animal.inside_item; }

// The text is built in the death_text member, so the returned pointer holds only until the next
// call changes it. A null or empty theater name leaves just the animal's name.
const char* AnimalProfileAnswers::old_age_death_text(const UAnimal& animal, const char* theater_name) {
    death_text = animal.get_display_name();
    if (theater_name && *theater_name) death_text.append(" of ").append(theater_name);
    return death_text.c_str();
}

float AnimalProfileAnswers::happiness(const UnitBody* unit) {
    // Happiness may bring the animal's comfort cache up to date; no animal is a constant object.
    const UAnimal* a = as_animal(unit);
    return a ? const_cast<UAnimal*>(a)->get_happiness() : 0.0f;
}

float AnimalProfileAnswers::reputation(const UnitBody* unit) {
    const UAnimal* a = as_animal(unit);
    return a ? a->get_reputation() : 0.0f;
}

AnimalAdvice::AnimalAdvice(const UAnimal& a) : animal(a) {}

const char* AnimalAdvice::display_name() const {
    return name.get([this] { return animal.get_display_name(); });
}

char AnimalAdvice::gender() const { return animal.get_gender(); }
// The cast to Unit comes before the conversion to void, because a base's address may differ from
// the object's; whoever reads the pointer must cast it back to const Unit*.
const void* AnimalAdvice::expression_context() const { return static_cast<const Unit*>(&animal); }
int AnimalAdvice::subspecies() const { return animal.subspecies(); }
int AnimalAdvice::species_model() const { return animal.species_model(); }
bool AnimalAdvice::in_cage() const { return animal.cell_cage_id() != 0; }
bool AnimalAdvice::in_tank() const { return animal.cell_tank_id() != 0; }
