/*
 * Puts the ground back as it was before an edit, by two kinds of record. The terrain record copies
 * all corners and water of the map in its constructor and writes them back only while the zoo
 * still has the same size. The road record collects single tiles as they change and walks them
 * backwards. Both look the zoo up by id when undone, and book the cost after the map is restored.
 */
#include "world/park/edit/ground_undo.h"

#include "world/park/zoo.h"

#include "world/park_drawing_side.h"
#include "world/park_view_side.h"
#include "world/zoo_list.h"

#include <algorithm>
#include <cstddef>

TerrainHeightUndo::TerrainHeightUndo(const Zoo& zoo)
    : ZooUndo(kind_code), zoo_id(zoo.zoo_id), rect{0, 0, zoo.width - 1, zoo.depth - 1}, width(zoo.width),
      depth(zoo.depth) {
    if (!zoo.cells || !zoo.corners) return;
    // Corners outnumber cells by one in each direction: a 4 by 3 map has 5 * 4 = 20 corners for 12
    // cells.
    corners.assign(zoo.corners, zoo.corners + static_cast<ptrdiff_t>(width + 1) * (depth + 1));
    const size_t n = static_cast<size_t>(width) * static_cast<size_t>(depth);
    water_kinds.resize(n);
    water_levels.resize(n);
    for (size_t i = 0; i < n; ++i) {
        water_kinds[i] = zoo.cells[i].water_kind();
        water_levels[i] = zoo.cells[i].water_level();
    }
}

void TerrainHeightUndo::undo() {
    Zoo* zoo = zoo_list.zoo(zoo_id);
    // A zoo read back in another size since is not this record's map any more.
    if (!zoo || !zoo->cells || !zoo->corners || zoo->width != width || zoo->depth != depth || corners.empty()) return;
    std::copy(corners.begin(), corners.end(), zoo->corners);
    for (int x = 0; x < width; ++x)
        for (int z = 0; z < depth; ++z)
            zoo->set_water_kind({x, z, x, z}, water_kinds[static_cast<size_t>(x + width * z)], 0, 0);
    for (int x = 0; x < width; ++x)
        for (int z = 0; z < depth; ++z)
            zoo->set_water_level({x, z, x, z}, water_levels[static_cast<size_t>(x + width * z)]);

    const CellRect around = rect.grown(3, 3);
    park_drawing_side().invalidate_area(*zoo, around, 3, 1);
    zoo->reset_fence_mesh();
    zoo->recal_everything_after_adjust_z(around, true, false);

    cost.book(*zoo, rect, true);
    ZooUndo* running = park_view_side().terrain_undo();
    if (running && running != this) running->cost.amount -= cost.amount;
}

void RoadEditUndo::undo() {
    Zoo* zoo = zoo_list.zoo(zoo_id);
    if (!zoo || !zoo->cells) return;
    CellRect box{zoo->width - 1, zoo->depth - 1, 0, 0};
    for (size_t k = tiles.size(); k-- > 0;) {
        const Tile& t = tiles[k];
        zoo->set_road(t.x, t.z, t.type);
        // The two strips form a cross: a tile at (10, 20) redraws x 6 to 14 in its row and z 16 to
        // 24 in its column.
        park_drawing_side().invalidate_area(*zoo, {t.x - 4, t.z, t.x + 4, t.z}, 2, 0);
        park_drawing_side().invalidate_area(*zoo, {t.x, t.z - 4, t.x, t.z + 4}, 2, 0);
        box = box.united({t.x, t.z, t.x, t.z});
    }
    cost.book(*zoo, box, cost.amount != 0.0f);
}
