/*
 * Copies a built cage or tank out of a zoo into a design that no longer depends on its place on
 * the map. Both captures clear the old design, fix a rectangle clipped to the map, gather the
 * items that belong in an ExhibitCapture and hand it to fill_design, which stores corners, cells
 * and items relative to the rectangle's first cell. Membership is decided by the cage or tank id
 * on each cell, so the enclosure may have any outline within its rectangle. Fence posts are added
 * after the fences, since they are found through fences already taken.
 */
#include "game/exhibit/cage_data.h"

#include "data/park/item_codes.h"
#include "data/park/item_res.h"
#include "game/economy/firm.h"
#include "world/items/item.h"
#include "world/park/zoo_grid.h"
#include "world/zoo_list.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

constexpr int research_kind_items = 4;
// Progress below this counts as not yet researched.
constexpr float research_done = 100.0f;

// Which cells make the enclosure, and the items taken from the zoo so far.
class ExhibitCapture {
public:
    // The zoo is held by reference and the items as plain pointers into it, so a capture is only
    // for use while the zoo stays unchanged.
    ExhibitCapture(const Zoo& zoo, bool by_tank, uint16_t id) : zoo(zoo), by_tank(by_tank), id(id) {}

    // A position off the map has no cell and never belongs, so callers may probe past the edge.
    bool belongs(int x, int z) const {
        const ZooCell* c = grid_of(&zoo)->cell(x, z);
        return c && (by_tank ? c->tank_id() : c->cage_id()) == id;
    }
    bool any_belongs(CellRect area) const {
        for (int x = area.x1; x <= area.x2; ++x)
            for (int z = area.z1; z <= area.z2; ++z)
                if (belongs(x, z)) return true;
        return false;
    }
    // Every cell of the area that lies on the map belongs.
    bool all_belong(CellRect area) const {
        // Cells off the map are passed over rather than counted against the area; a single map
        // cell outside the enclosure is enough to refuse it.
        for (int x = area.x1; x <= area.x2; ++x)
            for (int z = area.z1; z <= area.z2; ++z)
                if (grid_of(&zoo)->cell(x, z) && !belongs(x, z)) return false;
        return true;
    }
    // Inside takes precedence over ring, and diagonal neighbours count too. If only cell (4, 4)
    // belongs, (3, 3) is ring and (2, 4) gets 0.
    uint8_t code(int x, int z) const {
        if (belongs(x, z)) return ExhibitCell::inside;
        static constexpr int around[8][2] = {{-1, -1}, {-1, 0}, {-1, 1}, {0, -1}, {0, 1}, {1, -1}, {1, 0}, {1, 1}};
        for (const auto& d : around)
            if (belongs(x + d[0], z + d[1])) return ExhibitCell::ring;
        return 0;
    }
    bool taken(const Item* item) const { return std::find(items.begin(), items.end(), item) != items.end(); }

    // Fence posts not taken that stand within the run of a taken fence or door, grown by one cell.
    void take_fence_posts() {
        // Needs the fences and doors to be in items already, because only taken runs are searched
        // for posts.
        const int32_t count = grid_of(&zoo)->list(list_fences).count;
        for (int32_t k = 1; k <= count; ++k) {
            Item* post = grid_of(&zoo)->fence(k);
            if (!post || taken(post) || !post->info() || post->info()->item_type != item_type_fence_post) continue;
            for (int32_t j = 1; j <= count; ++j) {
                const Item* run = grid_of(&zoo)->fence(j);
                if (!run || !run->info() || !taken(run)) continue;
                const int type = run->info()->item_type;
                if (type != item_type_fence && type != item_type_fence_door) continue;
                // The run is lengthened only along its own direction, so posts at its ends are
                // found but not those beside it. For orientation 0 or 4, a run over x 5 to 7 at z
                // 3 is searched as x 4 to 8 at z 3.
                const bool along_x = run->orientation == 0 || run->orientation == 4;
                if (run->footprint().grown(along_x ? 1 : 0, along_x ? 0 : 1).contains(post->footprint())) {
                    items.push_back(post);
                    // One matching run is enough; going on could add the same post again.
                    break;
                }
            }
        }
    }

    const Zoo& zoo;
    bool by_tank;
    uint16_t id;
    std::vector<Item*> items;
};

} // namespace

// Leaves kind, water_value and wall_type alone. capture_tank relies on this, as it reads kind
// after clearing.
void CageData::clear() {
    corners.reset();
    cells.reset();
    width = 0;
    depth = 0;
    items.reset(); // the entries free their names
    item_count = 0;
}

namespace {

// The rectangle, corners, cells and entries of a capture; area is already clipped to the map.
void fill_design(CageData& data, const ExhibitCapture& capture, CellRect area) {
    // The area must not be empty and must lie on the map, because corners and cells are
    // dereferenced below without a null test.
    const Zoo& zoo = capture.zoo;
    data.width = static_cast<int16_t>(area.width());
    data.depth = static_cast<int16_t>(area.depth());
    // Corners enclose the cells, so there is one more in each direction: 3 by 2 cells have 4 by 3
    // = 12 corners. That is also why the corner loop runs to x2 + 1 and z2 + 1.
    data.corners = std::make_unique<ExhibitCorner[]>(static_cast<size_t>((data.width + 1) * (data.depth + 1)));
    data.cells = std::make_unique<ExhibitCell[]>(static_cast<size_t>(data.width * data.depth));
    for (int x = area.x1; x <= area.x2 + 1; ++x)
        for (int z = area.z1; z <= area.z2 + 1; ++z) {
            const ZooCorner* from = grid_of(&zoo)->corner(x, z);
            ExhibitCorner* to = data.corner(x - area.x1, z - area.z1);
            to->height = from->height;
            to->terrain = from->terrain_id();
        }
    for (int x = area.x1; x <= area.x2; ++x)
        for (int z = area.z1; z <= area.z2; ++z) {
            const ZooCell& from = *grid_of(&zoo)->cell(x, z);
            ExhibitCell* to = data.cell(x - area.x1, z - area.z1);
            // Water is copied only from cells of the enclosure itself. A pond in the surrounding
            // ring is stored as dry, with the level that means no water.
            const bool wet = capture.belongs(x, z) && from.water_kind() != water_none;
            to->water_kind = wet ? from.water_kind() : 0;
            to->water_level = wet ? from.water_level() : zoo_no_water_level;
            to->code = capture.code(x, z);
        }
    data.item_count = static_cast<int32_t>(capture.items.size());
    data.items = std::make_unique<ExhibitItemEntry[]>(capture.items.size());
    // Entries are numbered from 1 while the captured items count from 0.
    for (int32_t i = 1; i <= data.item_count; ++i) {
        const Item& item = *capture.items[static_cast<size_t>(i - 1)];
        ExhibitItemEntry& e = *data.item_entry(i);
        // Only items with a name of their own get a copy, terminator included; the copy belongs to
        // the entry and does not depend on the item living on.
        if (item.has_name()) {
            const char* name = item.display_name();
            const size_t size = std::strlen(name) + 1;
            e.name = std::make_unique<char[]>(size);
            std::memcpy(e.name.get(), name, size);
        }
        e.info_index = item.info_index;
        e.orientation = item.orientation;
        // Positions become relative to the rectangle: an item at x 12 in an area starting at x 10
        // is stored at 2. The item's y is the map's z.
        e.x = static_cast<int16_t>(item.x - area.x1);
        e.z = static_cast<int16_t>(item.y - area.z1);
        e.texture_variant = static_cast<int16_t>(item.texture_variant);
        e.elevation = item.elevation;
        e.damage = item.damage;
    }
}

} // namespace

// Clearing comes first, so an unknown zoo, a zoo without cells or an empty area leaves an empty
// design.
void CageData::capture_cage(const Cage& cage) {
    clear();
    const Zoo* zoo = zoo_list.zoo(cage.zoo_id);
    if (!zoo || !grid_of(zoo)->cells) return;
    water_value = 0;
    wall_type = 0;
    // One cell is added on each side to include the ring around the cage, then the map edge cuts
    // it back: a cage over x 0 to 4 gives -1 to 5, clipped to 0 to 5 on a wider map.
    const CellRect area =
        CellRect{cage.x1, cage.z1, cage.x2, cage.z2}.grown(1, 1).clipped(grid_of(zoo)->width, grid_of(zoo)->depth);
    if (area.empty()) return;
    ExhibitCapture capture(*zoo, false, cage.id);
    const int32_t count = grid_of(zoo)->item_count(1);
    for (int32_t k = 1; k <= count; ++k) {
        Item* item = grid_of(zoo)->item(k, 1);
        const ItemInfo* info = item ? item->info() : nullptr;
        if (!info || info->item_type == item_type_train_track_point || info->item_class == item_class_feeder ||
            info->item_class == item_class_tank)
            continue;
        // A fence may stand on or next to the border, so touching the cage within one cell is
        // enough. Other items must lie wholly inside, which keeps out those that reach across the
        // border.
        const bool take = info->item_class == item_class_fence ? capture.any_belongs(item->footprint().grown(1, 1))
                                                               : capture.all_belong(item->footprint());
        if (take) capture.items.push_back(item);
    }
    capture.take_fence_posts();
    fill_design(*this, capture, area);
}

void CageData::capture_tank(const Tank& tank) {
    clear();
    const Zoo* zoo = zoo_list.zoo(tank.zoo_id);
    if (!zoo || !grid_of(zoo)->cells) return;
    // kind must be set before the capture, since only an aquarium stores the tank's water depth;
    // other kinds store 0.
    water_value = kind == kind_aquarium ? static_cast<int16_t>(tank.water_depth) : 0;
    wall_type = 0;
    // Unlike a cage, a tank's rectangle is not widened.
    const CellRect area =
        CellRect{tank.x1, tank.z1, tank.x2, tank.z2}.clipped(grid_of(zoo)->width, grid_of(zoo)->depth);
    if (area.empty()) return;
    ExhibitCapture capture(*zoo, true, tank.id);
    const int32_t count = grid_of(zoo)->item_count(1);
    for (int32_t k = 1; k <= count; ++k) {
        Item* item = grid_of(zoo)->item(k, 1);
        const ItemInfo* info = item ? item->info() : nullptr;
        if (!info || info->item_type == item_type_train_track_point || info->item_class == item_class_feeder) continue;
        if (info->item_class == item_class_tank) {
            // Parts of the tank class are taken by touch, as fences are for a cage.
            if (!capture.any_belongs(item->footprint().grown(1, 1))) continue;
            capture.items.push_back(item);
            // The first wall part whose own cell belongs to the tank sets the wall type; 0 means
            // none found yet, so later parts do not change it.
            if (wall_type == 0 && info->item_type == item_type_tank_wall_part && capture.belongs(item->x, item->y))
                wall_type = static_cast<uint16_t>(item->info_index);
        } else if (capture.all_belong(item->footprint())) {
            // Fences get no special treatment here and, like other items, must lie wholly within
            // the tank.
            capture.items.push_back(item);
        }
    }
    capture.take_fence_posts();
    // The other item list is searched only for tank life and floor items, again wholly within the
    // tank.
    const int32_t others = grid_of(zoo)->item_count(0);
    for (int32_t k = 1; k <= others; ++k) {
        Item* item = grid_of(zoo)->item(k, 0);
        const ItemInfo* info = item ? item->info() : nullptr;
        if (info && (info->item_type == item_type_tank_life || info->item_type == item_type_tank_floor_item) &&
            capture.all_belong(item->footprint()))
            capture.items.push_back(item);
    }
    fill_design(*this, capture, area);
}

// i counts from 1 and must name an existing entry. A zoo without a firm counts as progress 0, so
// its items need research. The comparison is strict: 99.5 still needs research, 100 does not.
bool CageData::item_needs_research(const Zoo& zoo, int32_t i) const {
    const Firm* firm = firm_array.of_zoo(zoo);
    return (firm ? firm->research_progress(research_kind_items, item_entry(i)->info_index) : 0.0f) < research_done;
}
