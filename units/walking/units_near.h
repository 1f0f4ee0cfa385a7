#pragma once
// The units that may stand on some of a park's cells, for the walk's questions about who is in its way.
#include "units/unit_array.h"
#include "world/cell_rect.h"
#include "world/park/zoo_grid.h"

// Calls visit(unit) for the units that may stand on the cells of rect: those the unit-by-cell index finds when
// it serves the park, else every unit of the park (null for an id without one). visit tells them apart itself
// and returns false to stop; false when a visit stopped.
template <class Visit>
bool visit_units_near(const Zoo& park, const CellRect& rect, Visit&& visit) {
    if (UnitCellIndex& index = unit_array.cell_index; index.ready_for(grid_of(&park)->zoo_id)) {
        const UnitCellIndex::Query near(index, rect);
        for (Unit* u : near.units())
            if (!visit(u)) return false;
        return true;
    }
    const DynArray& units = grid_of(&park)->list(list_units);
    for (int32_t k = units.count; k >= 1; --k)
        if (!visit(unit_array.get(static_cast<int32_t>(units.id_at(k))))) return false;
    return true;
}
