/*
 * Seats tank pieces on the ground and water of their tank, and saves the tank id behind the item
 * record. Reseating splits by item type: water-level pieces follow their cell's water, straight
 * wall pieces are set from the heights of their two ends, and the rest take the ground of their
 * first cell. Walls share one merged mesh in the zoo, so both dropping their models and a change
 * of height go through its reset.
 */
#include "world/items/tank/tank_item.h"

#include "data/park/item_res.h"
#include "engine/files/file.h"
#include "platform/byte_stream.h"
#include "world/park/zoo.h"

namespace {
constexpr float below_surface = 80.0f;

// Corner heights are whole units here.
float corner_height(const Zoo& zoo, int x, int z) {
    // A corner off the map counts as height 0; the cast to int drops any fraction.
    const ZooCorner* c = zoo.corner(x, z);
    return c ? static_cast<float>(static_cast<int>(c->height)) : 0.0f;
}

// Where a wall piece's end meets ground that is not its tank's, the end takes that ground's height: the
// cell just outside the end, when the cell one further on lies on the map in another tank (or none).
float end_height(const Zoo& zoo, float corner, int outside_x, int outside_z, int tested_x, int tested_z,
                 uint16_t tank) {
    // With the wall ending at x2 = 7, cell 8 supplies the height and cell 9 is tested. If cell 9
    // is off the map or in the same tank, the corner height stands.
    const ZooCell* tested = zoo.cell(tested_x, tested_z);
    if (!tested || tested->tank_id() == tank) return corner;
    return zoo.avg_corner_height({outside_x, outside_z, outside_x, outside_z});
}
} // namespace

void TankItem::release_models(bool fade) {
    const ItemInfo* record = info();
    if (record && (record->item_type == item_type_tank_wall || record->item_type == item_type_tank_wall2)) {
        if (Zoo* zz = zoo()) zz->reset_fence_mesh();
    } else {
        Item::release_models(fade);
    }
}

void TankItem::reseat() {
    Zoo* zz = zoo();
    const ItemInfo* record = info();
    const float before = z;
    if (!tank_id || !zz || !record) {
        Item::reseat();
    } else {
        const int type = record->item_type;
        // Only the even orientations run along a cell axis. A wall piece with an odd one falls
        // through to the plain ground height below.
        const bool axis = orientation == 0 || orientation == 2 || orientation == 4 || orientation == 6;
        if (type == item_type_water_level_piece || type == item_type_water_level_piece2) {
            // Without a cell under it the piece keeps its old height.
            if (const ZooCell* c = zz->cell(x, y))
                z = static_cast<float>(c->water_level()) - static_cast<float>(zoo_level_offset) - below_surface;
        } else if ((type == item_type_tank_wall || type == item_type_tank_wall2) && axis) {
            // Orientations 0 and 4 run along x, on the far and near y side of the footprint; 2 and
            // 6 run along y, on the far and near x side. Here a is the low-coordinate end and b
            // the high one.
            const bool along_x = orientation == 0 || orientation == 4;
            float a = 0.0f, b = 0.0f;
            switch (orientation) {
            case 0:
                a = corner_height(*zz, x, y + 1);
                b = corner_height(*zz, x2 + 1, y2 + 1);
                break;
            case 4:
                a = corner_height(*zz, x, y);
                b = corner_height(*zz, x2 + 1, y2);
                break;
            case 2:
                a = corner_height(*zz, x + 1, y);
                b = corner_height(*zz, x2 + 1, y2 + 1);
                break;
            default:
                a = corner_height(*zz, x, y);
                b = corner_height(*zz, x2, y2 + 1);
                break;
            }
            if (along_x) {
                a = end_height(*zz, a, x - 1, y, x - 2, y, tank_id);
                b = end_height(*zz, b, x2 + 1, y, x2 + 2, y, tank_id);
            } else {
                a = end_height(*zz, a, x, y - 1, x, y - 2, tank_id);
                b = end_height(*zz, b, x, y2 + 1, x, y2 + 2, tank_id);
            }
            const int length = along_x ? x2 - x + 1 : y2 - y + 1;
            z = (a + b) * 0.5f;
            // Rise over run: ends at 10 and 30 over two cells give z = 20 and a slope of 20 / (2 *
            // zoo_cell_size). Orientations 4 and 6 flip the sign, as those pieces face the other
            // way.
            float slope = (b - a) / static_cast<float>(length * zoo_cell_size);
            if (orientation == 4 || orientation == 6) slope = -slope;
            set_tilt(slope);
        } else {
            z = zz->avg_corner_height({x, y, x, y});
        }
    }
    if (z != before && zz) zz->reset_fence_mesh();
}

int TankItem::write(File& file) {
    if (!Item::write(file)) return 0;
    uint8_t block[2];
    ByteWriter w(block, sizeof block);
    w.u16(tank_id);
    return file.write(block, sizeof block);
}

int TankItem::read(File& file) {
    if (!Item::read(file)) return 0;
    uint8_t block[2];
    if (!file.read(block, sizeof block)) return 0;
    ByteReader r(block, sizeof block);
    tank_id = r.u16();
    return r.ok() ? 1 : 0;
}
