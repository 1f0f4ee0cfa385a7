/*
 * Describes the manta ray's tasks in one table, which the species row binds and rows() returns.
 */
#include "animals/sea/manta_ray.h"

#include "animals/species_row.h"

namespace {

using SM = SeaMachine;
// All five tricks share these two flags. The three breaches add sea_store_first, and they are also
// the ones in the constructor's trick range, 385 to 387.
constexpr uint8_t manta_act = sea_search_only | sea_below_surface;

// Manta tasks 383-389.
constexpr SeaTask manta_rows[] = {
    {383, SM::swim_about, 1220, 0, "UNIT_ORDER_MOVE"},
    {384, SM::dash, 1223, sea_store_first, "UNIT_ORDER_MOVE"},
    {385, SM::trick, 1224, sea_store_first | manta_act, "ORDER_MANTARAY_BREACH_HEAD"},
    {386, SM::trick, 1227, sea_store_first | manta_act, "ORDER_MANTARAY_BREACH_FLIP"},
    {387, SM::trick, 1230, sea_store_first | manta_act, "ORDER_MANTARAY_BREACH_TAIL"},
    {388, SM::trick, 1233, manta_act, "ORDER_MANTARAY_ROLL"},
    {389, SM::trick, 1236, manta_act, "ORDER_MANTARAY_TURN_AROUND"},
};

const SpeciesRow manta_row{UMantaRay::factory_id, &make_species<UMantaRay>, &bind_sea_table<manta_rows>};

} // namespace

std::span<const SeaTask> UMantaRay::rows() { return manta_rows; }
