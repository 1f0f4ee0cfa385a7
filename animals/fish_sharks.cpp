/*
 * Holds one sea species within the water column under it, and saves and loads the record of
 * another.
 */
#include "animals/fish_sharks.h"

#include "engine/misc.h"
#include "platform/byte_stream.h"
#include "world/park/zoo.h"

#include <vector>

namespace {

constexpr float fish_cell_units = 32.0f;

} // namespace

void USpecies40::update_height() {
    const Zoo* park = zoo();
    if (!park) return;
    const float half = static_cast<float>(size) * fish_cell_units / 2.0f;
    // The position is the middle of the footprint, so half the size is taken off to reach its
    // first cell: size 2 at x = 96 gives (96 - 32) / 32 = cell 2.
    const auto cx = static_cast<int>((x - half) / fish_cell_units);
    const auto cz = static_cast<int>((z - half) / fish_cell_units);
    const ZooCell* c = park->cell(cx, cz);
    const int level = c ? c->water_level() : 0;
    if (level == 0 || level == zoo_no_water_level) return;
    const float surface = Zoo::level_to_height(level);
    const float bottom = park->min_corner_height({cx, cz, cx, cz});
    if (bottom < surface) height = Misc::clamp_float(height, bottom, surface);
}

bool USpecies43::write_species_piece(File& file) const {
    std::vector<uint8_t> bytes;
    ByteWriter out(bytes);
    // The reader takes the fields in this same order, so a change here needs the same change there
    // and in record_size.
    for (uint32_t w : words) out.u32(w);
    out.u16(extra_value);
    out.u16(extra_pad);
    return write_species_record(file, bytes);
}

bool USpecies43::read_species_piece(File& file) {
    std::vector<uint8_t> bytes;
    if (!read_species_record(file, record_size, bytes)) return false;
    ByteReader in(bytes.data(), bytes.size());
    for (uint32_t& w : words) w = in.u32();
    extra_value = in.u16();
    extra_pad = in.u16();
    return true;
}
