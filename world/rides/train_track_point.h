#pragma once
// A pillar of the touring train's track (item type 91). The station that takes it into its loop records
// its own id here; the point knows where on it the track runs.
#include "world/items/item.h"

#include <cstdint>

#include "engine/math3d.h"

struct ItemInfo;

class TrainTrackPoint : public Item {
public:
    TrainTrackPoint* as_train_track_point() override { return this; }
    // A height change drops the park's merged track mesh and rebuilds the station's loop.
    void reseat() override;
    // The item record, then the station id.
    int write(File& file) override;
    int read(File& file) override;

    // The station of the stored id; null for none or an id that names no station.
    TrainStation* train_station() const;
    // Where the track crosses a point of this record placed at (x, y) with that orientation: its footprint
    // centre, "Pillar_Z" above the base height.
    static Vec3 track_position(const ItemInfo& info, int x, int y, int orientation, float base_height);
    Vec3 track_position() const;

    uint32_t station = 0; // item id of the station, 0 none
};
