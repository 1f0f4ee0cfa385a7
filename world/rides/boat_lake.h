#pragma once
// The boat lake (item type 93): a dock building whose touring boats sail a channel laid out by the player
// as a chain of 8 × 8-cell route tiles, from a start tile on one side of the dock to an end tile on the
// other. The lake owns its tiles, its waypoints, its fleet (while open or while boats still carry riders)
// and the list of its piers (item type 94, ids only).
#include "engine/dyn_array.h"
#include "engine/text/text_encoding.h"
#include "world/cell_rect.h"
#include "world/items/item.h"
#include "world/rides/boat_fleet.h"
#include "world/rides/boat_route.h"

#include <cstdint>
#include <string>
#include <vector>

class ItemPartsUndo;

class BoatLake : public Item, public BoatFleetLake {
public:
    static constexpr uint8_t flag_open = 1u << 0;
    static constexpr uint8_t flag_reverse = 1u << 1; // boats sail from the end tile to the start tile
    static constexpr int message_no_dock = 42;

    BoatLake();
    ~BoatLake() override;

    BoatLake* as_boat_lake() override { return this; }
    int set_up(uint16_t zoo, int16_t info, uint8_t orient, int16_t cell_x, int16_t cell_y) override;
    // Fleet, waypoints, every route tile (terrain given back, no undo) and the dock list go.
    void release() override;
    // The item's orders, then the lake step.
    void process() override;
    // The name the player gave, else the record's display name and the lake's number ("%s %d"), a text
    // of the game's encoding kept until the next call.
    const char* name() const;

    // Route editing; each only while the lake is closed and in a zoo.
    // A new tile (kind new) at cell (x, z); at the start or end position it becomes that tile. Returns its id.
    uint16_t add_route_tile(int x, int z);
    // Tiles along an L in steps of 8 cells (along z first, then along x); returns the number added.
    int add_route_run(CellRect area, bool corner_first);
    bool remove_route_run(CellRect area, bool corner_first, ItemPartsUndo* undo);
    // Removes tile k with the piers over it; the neighbours relink and the ground is given back.
    void remove_route_tile(uint32_t k, ItemPartsUndo* undo, bool flag);
    bool remove_all_route_tiles(bool without_undo);

    BoatRouteTile* route_tile(uint32_t k) const { return tiles.tile(k); }
    BoatRouteTile* route_tile_at(int x, int z) const;
    // Slots (empty ones included), or the tiles on the traced route.
    int32_t route_tile_count(bool on_route_only) const;

    void link_tile(BoatRouteTile& tile, uint16_t excluded_id);
    void add_link(BoatRouteTile& tile, uint16_t from_id, int side);
    void relink_loose_tiles();
    bool route_is_complete() const;
    void trace_route();
    void clear_route_flags();
    void flag_route_corners(bool on);
    void build_waypoints();

    // The channel in the terrain.
    void carve_channel();
    void dig_corners(CellRect area, float low, float high) const;
    void smooth_route_corners(int cx, int cz, int radius, float factor) const;
    // Gives the ground under a tile back as dry, flat land (the caller recalculates).
    void restore_terrain(const BoatRouteTile& tile) const;

    bool can_open() const;
    void open();
    void close();
    bool is_open() const { return (flags & flag_open) != 0; }

    // Piers: their ids (1-based list), null for a stale id.
    Item* dock(int32_t k) const;
    int32_t dock_count() const { return docks.count; }
    void add_dock(const Item& item);
    void remove_dock(const Item& item);

    // Whether a pier whose first cell is (x, z) stands at one of the four places beside the route tile.
    static bool is_dock_place(const BoatRouteTile& tile, int x, int z);
    // The start and end tiles' first cells for a lake at (x, z)..(x2, z2) with this orientation.
    static void route_ends(int orientation, int x, int z, int x2, int z2, int& start_x, int& start_z, int& end_x,
                           int& end_z);

    int write(File& file) override;
    int read(File& file) override;

    // What its fleet reads of the lake.
    uint32_t boat_lake_id() const override { return id; }
    Zoo* boat_lake_zoo() const override { return const_cast<BoatLake*>(this)->zoo(); }
    const char* boat_lake_name() const override;
    bool boat_lake_open() const override { return is_open(); }
    void boat_lake_footprint(int& rotation, int& x, int& z, int& x2, int& z2) const override;
    int boat_waypoint_count() const override { return waypoint_count; }
    const BoatWaypoint* boat_waypoints() const override { return waypoints.empty() ? nullptr : waypoints.data(); }

    uint8_t flags = 0;
    uint16_t small_boats = 0;
    uint16_t big_boats = 0;
    uint8_t variant = 0;
    BoatFleet* fleet = nullptr; // owned
    float admission = 0;
    uint16_t start_tile = 0, start_x = 0, start_z = 0;
    uint16_t end_tile = 0, end_x = 0, end_z = 0;
    uint8_t route_complete = 0;
    int16_t number = 0;
    ItemPartsUndo* edit_record = nullptr; // the park view's, while it edits the lake
    std::vector<BoatWaypoint> waypoints;  // entry 0 the dock's edge point
    int16_t waypoint_count = 0;
    BoatRouteList tiles;
    DynArray docks; // u32 item ids

    // The sides of the start and end tiles facing the dock, for each orientation.
    static int start_link_side(int orientation);
    static int end_link_side(int orientation);

private:
    mutable EncodedText shown_name;
    void free_lake();
    // The piers over a tile's square leave the zoo; their prices and refunds are summed.
    void remove_docks_over(const BoatRouteTile& tile, ItemPartsUndo* record, bool flag, float& prices, float& refunds);
    void carve_tile(BoatRouteTile& tile);
    void delete_fleet();
    // Riders of boats still at the dock are told the ride is off.
    void tell_docked_riders();
};
