#pragma once
// The touring train's station (item type 90). It keeps its track points in order, builds from them a
// closed loop of path curves that starts with the straight platform, and owns the train while it is open:
// each tick it seats waiting riders, sends the train off and ends the ride after the lap.
#include "world/items/item.h"

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/dyn_array.h"
#include "engine/math3d.h"
#include "world/rides/train_system.h"
#include "world/routes/path_curve.h"

class TrainTrackPoint;
struct ItemInfo;

class TrainStation : public Item, public TrainTrack {
public:
    static constexpr uint8_t flag_open = 1u << 0;
    static constexpr uint8_t flag_reverse = 1u << 2;
    static constexpr int station_block_size = 15;

    // A place and heading along the track.
    struct TrackRecord {
        Vec3 point;
        Vec3 direction;
    };

    TrainStation();
    ~TrainStation() override;

    TrainStation* as_train_station() override { return this; }
    // Item set-up, then the default train length and admission.
    int set_up(uint16_t zoo, int16_t info, uint8_t orient, int16_t cell_x, int16_t cell_y) override;
    // The train, then the loop, then the item.
    void release() override;
    // Orders, then the station step.
    void process() override;
    // A height change drops the park's merged track mesh and rebuilds the loop.
    void reseat() override;
    int write(File& file) override;
    int read(File& file) override;

    // Puts the point's id right after `after` (searched from the end); at the front for null or the
    // station, at the end when `after` is not in the list. The point records the station.
    void insert_point(TrainTrackPoint& point, const Item* after);
    // Drops the point's id (searched from the end) and clears its station.
    void remove_point(TrainTrackPoint& point);
    int32_t track_point_count() const { return track_points.count; }
    uint32_t track_point_id(int32_t k) const { return track_points.id_at(k); }
    // The k-th point (1-based); null for a stale id.
    TrainTrackPoint* track_point(int32_t k) const;
    int32_t curve_count() const { return static_cast<int32_t>(curves.size()); }
    // The k-th curve (1-based), null outside the loop.
    PathCurve* curve(int32_t k) const;
    // Frees the loop and builds it again from the platform and the points; an invalid piece leaves none.
    void build_track();
    // The loop goes (its curves freed, length 0); the track points stay.
    void clear_track() { free_curves(); }
    // Takes over a stored curve as the loop's next piece.
    void append_curve(std::unique_ptr<PathCurve> piece);

    // What the train reads.
    Item& track_item() override { return *this; }
    int32_t track_curve_count() const override { return curve_count(); }
    const PathCurve* track_curve(int32_t index) const override { return curve(index); }
    float track_length() const override { return loop_length; }

    bool is_open() const { return station_flags & flag_open; }
    bool is_reversed() const { return station_flags & flag_reverse; }
    bool can_open() const;
    // Builds the train standing at the platform; nothing without a loop.
    void open();
    // Ends the ride: the train goes at once when nobody is inside, else riders waiting or sitting in the
    // standing train are sent off and a moving train finishes its lap.
    void close();

    // The platform ends (front A, back B) of a station of this record at cell (x, z).
    static void end_points(const ItemInfo& info, int x, int z, int rotation, float base_height, TrackRecord& front,
                           TrackRecord& back);
    // The Bézier piece from one track record to the next.
    static void curve_between(BezierCurve& out, const TrackRecord& from, const TrackRecord& to);
    // The record at a point reached from the previous one: its heading mirrors the previous heading about
    // the line between them.
    static TrackRecord record_toward(const TrackRecord& previous, const Vec3& point);
    // Length within bounds, no step too steep, steps of even length.
    static bool is_valid_curve(const PathCurve& piece);

    uint8_t station_flags = 0;
    uint8_t variant = 0;
    uint8_t vehicle_count = 0;
    std::unique_ptr<TrainSystem> train;
    float admission = 0.0f;
    float loop_length = 0.0f;                       // the sum of the loop's curve lengths
    std::vector<std::unique_ptr<PathCurve>> curves; // owned; curve 1 is the platform
    DynArray track_points;                          // u32 item ids in track order

private:
    // Seats waiting riders and decides the departure, while the train stands.
    void board_waiting();
    void free_curves();
};
