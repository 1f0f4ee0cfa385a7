#include "data/living/subspecies_icon.h"

#include "data/living/species_res.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <iterator>

namespace {
constexpr size_t sprite_name_length = 8;
} // namespace

std::string subspecies_icon_name(const SubspeciesInfo& subspecies, char gender) {
    static constexpr uint16_t drawn_apart[] = {10, 11, 22, 25, 57, 58, 59, 63};
    std::string name(subspecies.name, strnlen(subspecies.name, sizeof subspecies.name));
    // A code of the full eight characters has no room for the mark in a sprite name: it keeps the plain one.
    if (gender != 'M' && name.size() < sprite_name_length &&
        std::find(std::begin(drawn_apart), std::end(drawn_apart), subspecies.species) != std::end(drawn_apart))
        name += 'F';
    return name;
}
