/*
 * Saves and loads the three words shared by the sea species, limits the height of swimming units
 * and runs the one task of UCanth. Heights are limited in two ways: within the bounds of the map,
 * or between the bottom and the surface of the water in the unit's cell. The head stand finds a
 * cell, works out a depth there and gives a single order.
 */
#include "animals/sea/sea_species.h"

#include "animals/animal_task_rows.h"
#include "animals/species_row.h"
#include "engine/files/file.h"
#include "engine/misc.h"
#include "platform/byte_stream.h"
#include "units/tasks/task_res.h"
#include "world/park/zoo_grid.h"
#include <vector>

#include <vector>

namespace {

constexpr uint32_t canth_head_stand = 334;
constexpr uint32_t canth_first = 1080;

constexpr AnimalTaskRow<UCanth> canth_tasks[] = {
    {.task = canth_head_stand,
     .first = canth_first,
     .copy_first = false,
     .shape = RowShape::one_order,
     .act = RowAct::call,
     .step = &UCanth::head_stand},
};

const SpeciesRow canth_row{UCanth::factory_id, &make_species<UCanth>, &bind_task_rows<canth_tasks>};
// No binder is given, as this class has no tasks to bind.
const SpeciesRow species19_row{USpecies19::factory_id, &make_species<USpecies19>};

} // namespace

bool USeaSpecies::write_species_piece(File& file) const {
    std::vector<uint8_t> bytes;
    ByteWriter out(bytes);
    for (uint32_t w : words) out.u32(w);
    return write_species_record(file, bytes);
}

// Reads the words in the order they were written. A failed read returns before the loop, so the
// words keep their former values.
bool USeaSpecies::read_species_piece(File& file) {
    std::vector<uint8_t> bytes;
    if (!read_species_record(file, record_size, bytes)) return false;
    ByteReader in(bytes.data(), bytes.size());
    for (uint32_t& w : words) w = in.u32();
    return true;
}

void USeaSpecies::clamp_fish_height(Unit& unit) {
    unit.height =
        Misc::clamp_float(unit.height, static_cast<float>(zoo_min_height), static_cast<float>(zoo_max_height));
}

void USeaSpecies::hold_in_water_column(Unit& unit) {
    const ZooGrid* park = grid_of(unit.zoo());
    if (!park) return;
    constexpr float cell_units = 32.0f;
    // Half the footprint leads from the middle to the corner: size 2 at x 160 gives 160 - 32 =
    // 128, cell 4.
    const float half = static_cast<float>(unit.size) * cell_units / 2.0f;
    const auto cx = static_cast<int>((unit.x - half) / cell_units);
    const auto cz = static_cast<int>((unit.z - half) / cell_units);
    const ZooCell* c = park->cell(cx, cz);
    const int level = c ? c->water_level() : 0;
    if (level == 0 || level == zoo_no_water_level) return;
    const float surface = ZooGrid::level_to_height(level);
    const float bottom = park->min_corner_height({cx, cz, cx, cz});
    // With the bottom at or above the surface there is no range to clamp to, so the height stays.
    if (bottom < surface) unit.height = Misc::clamp_float(unit.height, bottom, surface);
}

void UCanth::head_stand() {
    const ZooGrid* park = grid_of(zoo());
    int16_t tx = 0, ty = 0;
    // A packed cell off the map names no target: the fish looks for one as without a parameter.
    if (task.parameter == 0 || !unpack_cell(task.parameter, tx, ty)) {
        MoveArea area(*this);
        area.centre_x = area.centre_y = -1;
        if (!pick_wander_destination(tx, ty, &area, true, false)) {
            notify_task(0);
            return;
        }
    }
    const ZooCell* c = park ? park->cell(tx, ty) : nullptr;
    // Covers both a park that isn't there and a cell that isn't in it; either way the task gets
    // result 0.
    if (!c) {
        notify_task(0);
        return;
    }
    const AnimalTaskEntry* entry = task_entry(canth_head_stand);
    const float surface = ZooGrid::level_to_height(c->water_level());
    // A surface at 64 with a water_delta of -40 gives a height of 24; without a list entry the
    // fish stays at the surface.
    const auto height = static_cast<int16_t>(static_cast<int>(surface) + (entry ? entry->water_delta : 0));
    set_order("ORDER_CANTH_HEAD_STAND", static_cast<uint16_t>(tx), static_cast<uint16_t>(ty), 0, 0, -1, 2, 0, height);
}
