/*
 * Sets up two shark classes from task tables and two further classes that bind no tasks, one of
 * which also saves and loads a record of its own. The tables reach the task system through the
 * species rows, and rows() hands out the same arrays.
 */
#include "animals/sea/fish_sharks.h"

#include "animals/species_row.h"
#include "platform/byte_stream.h"

#include <vector>

namespace {

using SM = SeaMachine;

// BSHARK tasks 329-333.
constexpr SeaTask bshark_rows[] = {
    {329, SM::trick, 1064, 0, "ORDER_BSHARK_AERIAL_SCAN"},
    {330, SM::trick, 1067, sea_store_first, "ORDER_BSHARK_BREACH"},
    {331, SM::pair, 1070, sea_store_first, "ORDER_PLAY_FIGHT1", "ORDER_PLAY_FIGHT2"},
    {332, SM::trick, 1074, sea_give_up, "ORDER_BSHARK_ROLL"},
    {333, SM::trick, 1077, 0, "ORDER_BSHARK_ATTACK"},
};

// HSHARK tasks 369-376.
constexpr SeaTask hshark_rows[] = {
    {369, SM::swim_about, 1181, 0, "UNIT_ORDER_MOVE"},
    {370, SM::dash, 1184, sea_store_first, "UNIT_ORDER_MOVE"},
    {371, SM::trick, 1185, 0, "ORDER_HSHARK_AERIAL_SCAN"},
    {372, SM::trick, 1188, 0, "ORDER_HSHARK_ATTACK"},
    {373, SM::trick, 1191, 0, "ORDER_HSHARK_BREACH"},
    {374, SM::trick, 1194, sea_store_first, "ORDER_HSHARK_ROLL"},
    {375, SM::trick, 1197, sea_store_first, "ORDER_HSHARK_TAIL_SLAP"},
    {376, SM::pair, 1200, sea_store_first, "ORDER_PLAY_FIGHT1", "ORDER_PLAY_FIGHT2"},
};

const SpeciesRow bshark_row{UBShark::factory_id, &make_species<UBShark>, &bind_sea_table<bshark_rows>};
const SpeciesRow hshark_row{UHShark::factory_id, &make_species<UHShark>, &bind_sea_table<hshark_rows>};
// These two leave out the third member, as they have no task table to bind.
const SpeciesRow species40_row{USpecies40::factory_id, &make_species<USpecies40>};
const SpeciesRow species43_row{USpecies43::factory_id, &make_species<USpecies43>};

} // namespace

// The order and widths must match read_species_piece, and the total must equal record_size: three
// words of 4 bytes and two values of 2 make 16.
bool USpecies43::write_species_piece(File& file) const {
    std::vector<uint8_t> bytes;
    ByteWriter out(bytes);
    for (uint32_t w : words) out.u32(w);
    out.u16(extra_value);
    out.u16(extra_pad);
    return write_species_record(file, bytes);
}

// A record that cannot be read returns before any field is assigned, so the fish keeps the values
// it had.
bool USpecies43::read_species_piece(File& file) {
    std::vector<uint8_t> bytes;
    if (!read_species_record(file, record_size, bytes)) return false;
    ByteReader in(bytes.data(), bytes.size());
    for (uint32_t& w : words) w = in.u32();
    extra_value = in.u16();
    extra_pad = in.u16();
    return true;
}

std::span<const SeaTask> UBShark::rows() { return bshark_rows; }

std::span<const SeaTask> UHShark::rows() { return hshark_rows; }
