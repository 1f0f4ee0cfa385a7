/*
 * Finds the visitor an animal can turn to and a spot next to that visitor where it may stand. Both
 * searches change nothing in the zoo and report failure through their result.
 */
#include "animals/animal_visitors.h"

#include "animals/animal.h"
#include "engine/misc.h"
#include "units/unit_array.h"
#include "world/park/zoo_grid.h"

namespace {
constexpr uint32_t visitors_see_animal_task = 470;
} // namespace

Unit* nearest_watcher(UAnimal& a, uint16_t cage) {
    ZooGrid* park = grid_of(a.zoo());
    // Cage 0 is refused here, so visitors whose watched cage is 0 can never match.
    if (!park || !cage) return nullptr;
    const DynArray& visitors = park->list(list_visitors);
    Unit* best = nullptr;
    int32_t best_gap = 0;
    for (int32_t k = visitors.count; k >= 1; --k) {
        Unit* v = unit_array.get(static_cast<int16_t>(visitors.id_at(k)));
        if (!v || !v->is_visitor() || v->task.task != visitors_see_animal_task || v->watched_cage() != cage) continue;
        // Corners are inclusive, hence the - 1: size 2 at cell 10 covers cells 10 to 11.
        const int32_t gap = Misc::rect_gap(v->cell_x, v->cell_z, v->cell_x + v->size - 1, v->cell_z + v->size - 1,
                                           a.cell_x, a.cell_z, a.cell_x + a.size - 1, a.cell_z + a.size - 1);
        if (!best || gap < best_gap) best = v, best_gap = gap;
    }
    return best;
}

bool place_by_visitor(UAnimal& a, int vx, int vy, int reach, VisitorPlace& out) {
    const struct {
        int dx, dy;
        int16_t facing;
    } places[] = {{reach, -2, 4}, {-reach, -2, 0}, {-2, reach, 6}, {-2, -reach, 2}};
    MoveArea area(a);
    for (const auto& p : places) {
        const int x = vx + p.dx, y = vy + p.dy;
        if (!a.is_valid_destination(x, y, area, false, false)) continue;
        out = {static_cast<int16_t>(x), static_cast<int16_t>(y), p.facing};
        return true;
    }
    // Here `out` still holds whatever the caller put in it.
    return false;
}
