// Lake dressing: lilies in open water, reeds and grasses on the shore, waves along it.
#include "data/park/decor_res.h"
#include "data/park/item_codes.h"
#include "data/park/item_res.h"
#include "data/park/terrain_res.h"
#include "engine/dyn_array.h"
#include "engine/misc.h"
#include "world/items/item.h"
#include "world/park/placement/placement_check.h"
#include "world/park/zoo.h"
#include "world/park_view_side.h"

#include <cmath>
#include <cstring>

namespace {
// Scatters plants and waves over a rectangle of cells, comparing ground heights with one fixed
// water line. Each cell goes through three separate tests in turn: lily, shore plant, wave. The
// plants are chosen by building a catalogue name with a random number and go through
// place_dressing, which may still refuse them; waves are added directly as decor. Random numbers
// are drawn only after a cell has passed the tests written before them, so reordering conditions
// changes the whole sequence that follows.
constexpr float water_line = -20.0f;

// The last catalogue item of the item type, null when it has none.
const ItemInfo* last_item_of_type(int item_type) {
    // The scan does not stop at a match, so a later catalogue entry replaces an earlier one.
    const ItemInfo* found = nullptr;
    for (const ItemInfo& info : item_res.items)
        if (info.item_type == item_type) found = &info;
    return found;
}

// The variant of a dressing item: its type's name cut after the first `cut`, then the number; the catalogue
// index of that name (0 when the catalogue lacks it).
uint16_t variant_item(const ItemInfo& of_type, char cut, int number) {
    // The buffer starts zeroed because strncat appends to an existing string. With cut '-' and
    // number 7, a name "abc-2" keeps "abc-" and gains the text of 7; a name without the cut
    // character is kept whole. The second append is limited to the room left, less the terminator.
    char name[sizeof of_type.name] = {};
    const char* at = std::strchr(of_type.name, cut);
    size_t keep = at ? static_cast<size_t>(at - of_type.name) + 1 : std::strlen(of_type.name);
    std::strncat(name, of_type.name, keep);
    std::strncat(name, Misc::number_text(number, 4), sizeof name - 1 - std::strlen(name));
    return item_res.find_item_info(name);
}

// The highest-numbered decor type of the wave kind, 0 when none.
int16_t wave_decor_type() {
    for (int16_t k = decor_res.count; k >= 1; --k)
        if (const DecorInfo* d = decor_res.get(k); d && d->kind == decor_water_wave) return k;
    return 0;
}
} // namespace

bool Zoo::place_dressing(uint16_t info_index, int x, int z) {
    const ItemInfo* info = item_res.get_item_info(info_index);
    if (!info) return false;
    // Halving and doubling in integers leaves only even orientations: a draw of 5 gives 4, a draw
    // of 7 gives 6.
    auto orientation = static_cast<uint8_t>(misc.random_range(0, 7) / 2 * 2);
    // A shore plant only where its own rule keeps it (its recalculation takes it away elsewhere): ground
    // under the water line within a cell round it, which a water cell beside it does not always have.
    if ((info->item_type == item_type_shore_plant || info->item_type == item_type_shore_plant2) &&
        !is_shore_plant_ground({x, z, x, z}))
        return false;
    // The check below may refuse many random spots, and the mute keeps the player from seeing a
    // message for each; it lasts until the method returns.
    ParkMessageMute quiet;
    if (!PlacementCheck(*this, *info, orientation, x, z, false, nullptr).allowed()) return false;
    return add_item(static_cast<int16_t>(info_index), orientation, x, z, false, false) != nullptr;
}

void Zoo::dress_lakes(CellRect area) {
    // Clipping the local copy of the rectangle guarantees that the cells visited below exist,
    // which is why c is used without a null test.
    if (!zoo_lake_dressing_switch || !clip(area)) return;
    const ItemInfo* lily = last_item_of_type(item_type_lake_plant);
    const ItemInfo* reed = last_item_of_type(item_type_shore_plant);
    const ItemInfo* grass = last_item_of_type(item_type_shore_plant2);
    int16_t wave = wave_decor_type();

    for (int x = area.x1; x <= area.x2; ++x)
        for (int z = area.z1; z <= area.z2; ++z) {
            const ZooCell* c = cell(x, z);
            CellRect here{x, z, x, z};

            // The highest corner must be under the line, so the whole cell is submerged. The shore
            // plant test asks the same of the lowest corner being above it, so a cell crossing the
            // line gets neither plant.
            if (max_corner_height(here) < water_line && c->water_kind() == water_pond &&
                misc.random_range(0, 40) == 0 && lily && c->kind() != cell_blocked) {
                uint16_t pick = variant_item(*lily, '-', misc.random_range(1, item_res.lake_plant_count));
                if (pick) place_dressing(pick, x, z);
            }

            if (min_corner_height(here) > water_line && c->water_kind() != water_pool) {
                bool by_lake = false;
                for (int dx = -1; dx <= 1 && !by_lake; ++dx)
                    for (int dz = -1; dz <= 1 && !by_lake; ++dz) {
                        // The centre cell is left out, and neighbours off the map count as having
                        // no water.
                        const ZooCell* n = (dx || dz) ? cell(x + dx, z + dz) : nullptr;
                        by_lake = n && n->water_kind() == water_pond;
                    }
                if (by_lake && misc.random_range(0, 10) == 0 && c->kind() != cell_blocked) {
                    const ZooCorner* k = corner(x, z);
                    const TerrainInfo* t = terrain_res.get_terrain(k->terrain_id());
                    // Terrain types 7 and 14 take the grass and the others the reed. The two name
                    // families are cut at different characters, 'b' and '-', so kind and cut must
                    // change together.
                    bool rocky = t && (t->terrain_type == 7 || t->terrain_type == 14);
                    const ItemInfo* kind = rocky ? grass : reed;
                    uint16_t other_type = rocky ? item_type_shore_plant : item_type_shore_plant2;
                    uint16_t pick =
                        kind ? variant_item(*kind, rocky ? 'b' : '-', misc.random_range(1, item_res.shore_plant_count))
                             : 0;
                    if (pick) {
                        DynArray covering;
                        // The array holds Item pointers, not ids, so its element size must match
                        // the memcpy below. List 0 holds the items without the ground flag.
                        covering.init(sizeof(Item*), 4, 0);
                        collect_items_in_rect(covering, here, 0);
                        Item* old = nullptr;
                        if (covering.count) std::memcpy(&old, covering.get(1), sizeof old);
                        covering.free();
                        const ItemInfo* old_info = old ? old->info() : nullptr;
                        if (!old) {
                            place_dressing(pick, x, z);
                        } else if (old_info && old_info->item_type == other_type) {
                            // Only a shore plant of the opposite kind gives way, as after a change
                            // of terrain; the same kind or any other item stays. The old plant
                            // goes first, so that it no longer covers the cell when the new one is
                            // checked.
                            remove_item(old, false, false, false);
                            place_dressing(pick, x, z);
                        }
                    }
                }
            }

            if (is_shore_cell(x, z)) {
                int sum_x = 0, sum_z = 0, dry = 0;
                for (int dx = -1; dx <= 1; ++dx)
                    for (int dz = -1; dz <= 1; ++dz)
                        if ((dx || dz) && cell(x + dx, z + dz) && cell_top_height(x + dx, z + dz) > water_line) {
                            // The offsets of the dry neighbours add up to a direction towards
                            // land. The separate count is needed because land on opposite sides
                            // cancels to (0, 0), which looks the same as no land at all.
                            sum_x += dx;
                            sum_z += dz;
                            ++dry;
                        }
                bool blocked = false;
                // One flagged cell in the 7 by 7 square round this one is enough to prevent a
                // wave; cells off the map are ignored.
                for (int bx = x - 3; bx <= x + 3 && !blocked; ++bx)
                    for (int bz = z - 3; bz <= z + 3 && !blocked; ++bz)
                        if (const ZooCell* n = cell(bx, bz)) blocked = n->has_flag(cell_decor_obstacle);
                if (dry && !blocked && wave) {
                    // The constant is three quarters of a turn in radians. With land only on the
                    // +x side the sums are (3, 0) and atan2 gives 0, so without the random part
                    // the heading is 4.712 and the wave moves 8 units from the cell's centre
                    // towards -z. Its height of -19.5 keeps it half a unit above the water line.
                    float heading = std::atan2(static_cast<float>(sum_z), static_cast<float>(sum_x)) +
                                    misc.random_float(-0.3f, 0.3f) + 4.712389f;
                    float position[3] = {static_cast<float>(x * zoo_cell_size + 16) + 8.0f * std::cos(heading),
                                         static_cast<float>(z * zoo_cell_size + 16) + 8.0f * std::sin(heading), -19.5f};
                    add_decor(wave, 0, x, z, position, heading);
                }
            }
        }
}
