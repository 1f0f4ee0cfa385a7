/*
 * Answers the questions a cure raises: whether the animal is still paired with its curer, whether
 * its disease is researched, where to stand, whether its box has room and how long treatment
 * lasts. The functions keep no state of their own; the caller holds the remaining time that
 * treatment_ms sets and treatment_over counts down.
 */
#include "people/staff/carer_cure.h"

#include "data/park/item_res.h"
#include "engine/misc.h"
#include "units/script/unit_variable.h"
#include "units/unit.h"
#include "world/economy_side.h"
#include "world/items/item.h"
#include "world/items/item_array.h"
#include "world/world_object.h"

namespace carer_cure {

namespace {

constexpr int research_kind_disease = 1;
constexpr float research_complete = 100.0f;

} // namespace

// The link must hold both ways, so an animal that has since taken another partner no longer
// counts.
Unit* linked_animal(const Unit& curer) {
    Unit* a = curer.partner();
    return a && a->is_animal() && a->partner() == &curer ? a : nullptr;
}

bool disease_researched(const Unit& curer, Unit& animal) {
    const int disease = static_cast<int>(animal.unit_variable(UnitVariable::disease));
    const Zoo* park = curer.zoo();
    // Disease 0 needs no research; with a disease but no zoo the answer is false.
    return disease == 0 ||
           (park && economy_side().research_progress(*park, research_kind_disease, disease) >= research_complete);
}

bool pick_side(Unit& curer, const Unit& animal, int& x, int& z, int& facing) {
    const int t = animal.size, s = curer.size, d = (t - s) / 2;
    const int ax = animal.cell_x, az = animal.cell_z;
    // Each side faces the animal. For size 3 at (10, 10) and a curer of size 1, d is 1 and the
    // places are (9, 11), (11, 9), (13, 11) and (11, 13).
    const int sides[4][3] = {{ax - s, az + d, 0},
                             {ax + t - 1 - d, az - s, 2},
                             {ax + t + s - 1, az + t - 1 - d, 4},
                             {ax + d, az + t + s - 1, 6}};
    int free[4];
    int n = 0;
    for (int k = 0; k < 4; ++k)
        if (curer.can_occupy(sides[k][0], sides[k][1], sides[k][0] + s - 1, sides[k][1] + s - 1, false)) free[n++] = k;
    // x, z and facing are left untouched when no side is free.
    if (n == 0) return false;
    const int* side = sides[free[misc.random_range(0, n - 1)]];
    x = side[0], z = side[1], facing = side[2];
    return true;
}

Item* box_with_room(const Unit& animal) {
    Item* box = animal.inside_item ? item_array.item(animal.inside_item) : nullptr;
    const ItemInfo* info = box ? box->info() : nullptr;
    if (!info || info->item_type != item_type_treatment_box) return nullptr;
    return box->inside_count < box->max_inside_count() ? box : nullptr;
}

// Rounded to whole seconds before the conversion: skill 0 gives 14000, 50 gives 8000 and 100 gives
// 2000.
int32_t treatment_ms(float cure_skill) { return Misc::round((100.0 - cure_skill) * 0.12 + 2.0) * 1000; }

bool treatment_over(int32_t& left_ms) {
    // Takes off one frame's game time per call, so it must run once a frame.
    left_ms -= static_cast<int32_t>(world_frame_game_ms);
    return left_ms <= 0;
}

} // namespace carer_cure
