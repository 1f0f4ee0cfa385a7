/*
 * Ties a track pillar to the station whose loop it belongs to and works out where the track
 * crosses it. The tie is a stored item id, not a pointer, so it is looked up again at each use.
 * When a new height comes out of reseating, it is passed through that tie to the station.
 */
#include "world/rides/train_track_point.h"

#include "data/park/item_res.h"
#include "engine/files/file.h"
#include "platform/byte_stream.h"
#include "world/items/item_array.h"
#include "world/park_drawing_side.h"
#include "world/rides/train_station.h"
#include "world/rides/train_system.h"

void TrainTrackPoint::reseat() {
    const float before = z;
    Item::reseat();
    if (z == before) return;
    if (Zoo* park = zoo()) park_drawing_side().reset_track_mesh(*park);
    if (TrainStation* owner = train_station()) owner->build_track();
}

int TrainTrackPoint::write(File& file) {
    if (!Item::write(file)) return 0;
    uint8_t block[4];
    ByteWriter w(block, sizeof block);
    w.u32(station);
    return file.write(block, sizeof block);
}

int TrainTrackPoint::read(File& file) {
    if (!Item::read(file)) return 0;
    uint8_t block[4];
    if (!file.read(block, sizeof block)) return 0;
    ByteReader r(block, sizeof block);
    station = r.u32();
    return r.ok() ? 1 : 0;
}

TrainStation* TrainTrackPoint::train_station() const {
    Item* item = station ? item_array.item(station) : nullptr;
    return item ? item->as_train_station() : nullptr;
}

Vec3 TrainTrackPoint::track_position(const ItemInfo& info, int cell_x, int cell_y, int orient, float base_height) {
    // A cell is 32 units wide, so half a footprint of n cells is n * 16: cell 5 with a width of 2
    // gives 160 + 32 = 192.
    return {static_cast<float>(cell_x * 32 + info.get_width(orient) * 16),
            static_cast<float>(cell_y * 32 + info.get_height(orient) * 16),
            train_constants.pillar_height + base_height};
}

Vec3 TrainTrackPoint::track_position() const {
    const ItemInfo* record = info();
    if (!record) return {static_cast<float>(x * 32 + 16), static_cast<float>(y * 32 + 16), z};
    return track_position(*record, x, y, orientation, z);
}
