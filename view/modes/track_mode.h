#pragma once
// The train's track laid point by point after the anchor (mode 20); Page Up and Page Down raise and lower
// the point to place. The station and the anchor are held by item id and creation stamp and looked up
// every frame.
#include "view/modes/input_mode.h"
#include "world/rides/train_station.h"

#include <cstdint>
#include <vector>

class WorldObject;

class TrackMode : public InputMode {
public:
    using InputMode::InputMode;

    void init() override;
    void deinit() override;
    void enter(int8_t mode) override;
    void leave(int8_t mode) override;
    void process(int8_t mode) override;
    void render(int8_t mode) override;

    void process_track();
    void render_track();
    // The curves between a loop's consecutive track records: green where the train can take them, else red
    // (a failing curve into the station is not drawn); false when the curve before the last fails.
    static bool draw_track_curves(ToolDraw tools, const std::vector<TrainStation::TrackRecord>& chain);

    uint32_t track_station_id = 0, track_station_stamp = 0; // item id and creation stamp
    uint32_t track_anchor_id = 0, track_anchor_stamp = 0;   // the station or the point placed after; 0 none
    int16_t track_point_type = 0;
    int16_t track_cursor_x = -1, track_cursor_z = -1;
    float track_ground = 0.0f;
    float track_elevation = 0.0f;
    uint8_t track_end_ok = 1;
    WorldObject* track_preview = nullptr;
};
