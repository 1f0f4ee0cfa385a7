#include "world/items/fence.h"

#include "data/park/item_res.h"
#include "engine/files/file.h"
#include "platform/byte_stream.h"
#include "world/park/zoo.h"
#include "world/park_drawing_side.h"

void Zoo::reset_fence_mesh() { park_drawing_side().reset_fence_mesh(*this); }

namespace {

void reset_mesh_of(Item& item) {
    if (Zoo* z = item.zoo()) z->reset_fence_mesh();
}

} // namespace

int first_two_points(const Item& item, InteractPoint out[2]) {
    const ItemInfo* record = item.info();
    if (!record) return 0;
    int found = 0;
    for (int g = 1; g <= record->group_count && g <= ItemInfo::max_groups && found < 2; ++g)
        for (int p = 1; p <= record->groups[g - 1].count && found < 2; ++p)
            if (record->get_interact_point(&out[found], g, p, item.x, item.y, item.orientation)) ++found;
    return found;
}

// Fence

int Fence::set_up(uint16_t zoo_index, int16_t info_i, uint8_t orient, int16_t cell_x, int16_t cell_y) {
    Item::set_up(zoo_index, info_i, orient, cell_x, cell_y);
    placed = 1;
    return 0;
}

void Fence::release_models(bool fade) {
    const ItemInfo* record = info();
    if (record && record->item_type == item_type_fence) reset_mesh_of(*this);
    else Item::release_models(fade);
}

void Fence::reseat() {
    const float before = z;
    const ItemInfo* record = info();
    Zoo* zz = zoo();
    if (record && record->item_type == item_type_fence_post) {
        if (!zz) return;
        z = zz->avg_corner_height({x, y, x2, y2});
        if (actor) park_drawing_side().place_item_actor(*this);
    } else {
        Item::reseat();
    }
    if (z != before && zz) zz->reset_fence_mesh();
}

int Fence::write(File& file) {
    if (!Item::write(file)) return 0;
    uint8_t block[3];
    ByteWriter w(block, sizeof block);
    w.u16(fence_word);
    w.u8(placed);
    return file.write(block, sizeof block);
}

int Fence::read(File& file) {
    if (!Item::read(file)) return 0;
    uint8_t block[3];
    if (!file.read(block, sizeof block)) return 0;
    ByteReader r(block, sizeof block);
    fence_word = r.u16();
    placed = r.u8();
    return r.ok() ? 1 : 0;
}

// Fence doors

int FenceDoor::set_up(uint16_t zoo_index, int16_t info_i, uint8_t orient, int16_t cell_x, int16_t cell_y) {
    Item::set_up(zoo_index, info_i, orient, cell_x, cell_y);
    recompute_cages();
    return 0;
}

void FenceDoor::reseat() {
    const float before = z;
    Item::reseat();
    if (z != before) reset_mesh_of(*this);
}

void FenceDoor::recompute_cages() {
    side_cages[0] = side_cages[1] = 0;
    Zoo* zz = zoo();
    if (!zz) return;
    InteractPoint points[2];
    const int n = first_two_points(*this, points);
    for (int k = 0; k < n; ++k)
        if (const ZooCell* c = zz->cell(points[k].x, points[k].z)) side_cages[k] = c->cage_id();
}

int FenceDoor::door_point(uint16_t& out_x, uint16_t& out_z, uint8_t& out_direction, uint16_t cage_id,
                          uint8_t inward) const {
    if (cage_id != side_cages[0] && cage_id != side_cages[1]) return 0;
    int side = cage_id == side_cages[0] ? 1 : 2;
    if (!inward) side = 3 - side;
    const ItemInfo* record = info();
    if (!record) return 0;
    InteractPoint p;
    const bool found = record->group_count >= 2 ? record->get_interact_point(&p, side, 1, x, y, orientation)
                                                : record->get_interact_point(&p, 1, side, x, y, orientation);
    if (!found) return 0;
    out_x = static_cast<uint16_t>(p.x);
    out_z = static_cast<uint16_t>(p.z);
    out_direction = static_cast<uint8_t>(p.direction & 7);
    return side;
}

int FenceDoor::write(File& file) {
    if (!Item::write(file)) return 0;
    uint8_t block[4];
    ByteWriter w(block, sizeof block);
    w.u16(side_cages[0]);
    w.u16(side_cages[1]);
    return file.write(block, sizeof block);
}

int FenceDoor::read(File& file) {
    if (!Item::read(file)) return 0;
    uint8_t block[4];
    if (!file.read(block, sizeof block)) return 0;
    ByteReader r(block, sizeof block);
    side_cages[0] = r.u16();
    side_cages[1] = r.u16();
    return r.ok() ? 1 : 0;
}
