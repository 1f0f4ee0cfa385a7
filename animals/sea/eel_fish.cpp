/*
 * Describes the tasks of three fish as tables and ties each table to its class. A row gives the
 * task number, the machine that runs it, its state number, flags and the order to play. Each table
 * serves twice, bound through the species row and returned by rows(), so both uses see the same
 * data.
 */
#include "animals/sea/eel_fish.h"

#include "animals/species_row.h"

namespace {

using SM = SeaMachine;

// Eel tasks 359-364, oarfish 395-398, ocean sunfish 399-402.
constexpr SeaTask eel_rows[] = {
    {359, SM::swim_about, 1155, 0, "UNIT_ORDER_MOVE"},
    {360, SM::dash, 1158, sea_store_first, "UNIT_ORDER_MOVE"},
    {361, SM::trick, 1159, 0, "ORDER_EEL_ATT"},
    {362, SM::trick, 1162, 0, "ORDER_EEL_MID_RIC"},
    {363, SM::trick, 1165, sea_store_first, "ORDER_EEL_OMOUTH"},
    {364, SM::trick, 1168, sea_store_first, "ORDER_EEL_ROLLING"},
};

// Task 398 lies outside the trick range 397 to 397 set in the constructor. The state numbers leave
// three for a swim or trick and one for a dash: 1252, 1255, 1256, 1259.
constexpr SeaTask oarfish_rows[] = {
    {395, SM::swim_about, 1252, 0, "UNIT_ORDER_MOVE"},
    {396, SM::dash, 1255, sea_store_first, "UNIT_ORDER_MOVE"},
    {397, SM::trick, 1256, 0, "ORDER_OARIFISH_ROLLING"},
    {398, SM::trick, 1259, sea_search_only, "ORDER_OARIFISH_SPY_HOP"},
};

constexpr SeaTask oceanf_rows[] = {
    {399, SM::swim_about, 1262, 0, "UNIT_ORDER_MOVE"},
    {400, SM::dash, 1265, sea_store_first, "UNIT_ORDER_MOVE"},
    {401, SM::trick, 1266, sea_in_place, "ORDER_OCEANF_ROLLING"},
    {402, SM::trick, 1269, sea_in_place, "ORDER_OCEANF_LAY_FLAT"},
};

const SpeciesRow eel_row{UEel::factory_id, &make_species<UEel>, &bind_sea_table<eel_rows>};
const SpeciesRow oarfish_row{UOarfish::factory_id, &make_species<UOarfish>, &bind_sea_table<oarfish_rows>};
const SpeciesRow oceanf_row{UOceanF::factory_id, &make_species<UOceanF>, &bind_sea_table<oceanf_rows>};

} // namespace

std::span<const SeaTask> UEel::rows() { return eel_rows; }

std::span<const SeaTask> UOarfish::rows() { return oarfish_rows; }

std::span<const SeaTask> UOceanF::rows() { return oceanf_rows; }
