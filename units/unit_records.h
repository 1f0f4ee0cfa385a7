#pragma once
// The small records a unit holds for its orders, action, route and links: what the order and action
// layers, path planning and the item links fill in. The unit layer stores and clears them.
#include <cstdint>
#include <memory>
#include <vector>

struct Actor;
class BezierCurve;
class Direction;
struct RouteEntry;
struct AnimationMapping;
struct OrderDef;
struct SubOrderDef;
struct Vec3;
class Unit;
class WorldObject;

// The current action: an animation action id with its target.
struct ActionRecord {
    uint16_t kind = 0; // animation action id (IDLE 0, WALK 1, WAIT 2 ...)
    uint16_t x = 0;
    uint16_t z = 0;
    int16_t height = 0; // -999 none
    uint16_t value = 0; // a target heading for turns, else free for the orders

    // Note the order: the fourth argument is the value, the fifth the height.
    void set(uint16_t new_kind, uint16_t new_x, uint16_t new_z, uint16_t new_value, int16_t new_height);
    // Kind, target and value to 0; the height stays.
    void clear();
};

// An order's value, and a move's target height, when none is given: the unit keeps to what it stands on.
inline constexpr int16_t order_no_height = -999;

// A running data order of ORDER.RES: its sub-orders play one after another, each ending by its advance
// rule; the unit's order events act at each step.
struct Order {
    Unit* unit = nullptr;
    const OrderDef* definition = nullptr;
    uint16_t x = 0;
    uint16_t z = 0;
    int16_t value = order_no_height;
    uint32_t item = 0;
    uint16_t para1 = 0;
    uint16_t para2 = 0;
    uint16_t para3 = 0;
    const AnimationMapping* mapping = nullptr; // of the current sub-order
    int16_t sub_order = 0;                     // 1-based, 0 before the first
    uint32_t sub_order_start_ms = 0;

    void clear();
    void set(Unit* owner, const OrderDef* def, uint16_t new_x, uint16_t new_z, int16_t new_value, uint32_t new_item,
             uint16_t p1, uint16_t p2, uint16_t p3);
    // 1 when the first sub-order started, 2 when the start test sent the unit walking first, 0 when the order
    // cannot start (no sub-orders).
    int start();
    // 1 when the last sub-order is done, else 0.
    int process();
    // Whether the current sub-order's advance rule holds (the done event runs when it does).
    bool process_sub_order();
    void start_sub_order(int n);
    // 1 when the actor (or the unit's own) was set playing the current sub-order's animation.
    int play_animation(Actor* actor);
    // The current sub-order, null before the first.
    const SubOrderDef* current() const;
};

// A running built-in order (1..42).
struct UnitOrder {
    uint32_t id = 0;
    uint32_t item = 0;
    uint16_t x = 0;
    uint16_t z = 0;
    int16_t value = order_no_height;
    uint16_t para1 = 0;
    int16_t para2 = -1; // an octant to face, -1 none
    uint16_t para3 = 0; // option bits
    uint32_t start_ms = 0;
    uint16_t extra = 0;

    // Id 1 and no target (para2 -1), started now; the value stays.
    void init();
    void set(uint32_t new_id, uint32_t new_item, uint16_t new_x, uint16_t new_z, uint16_t p1, int16_t p2, uint16_t p3,
             uint16_t new_extra, int16_t new_value);
};

// One entry of a unit's order queue: only the part of its kind is meaningful.
struct OrderQueueEntry {
    static constexpr uint8_t data_order = 0;
    static constexpr uint8_t built_in_order = 1;

    uint8_t kind = data_order;
    Order order;
    UnitOrder unit_order;
};

// A reserved interaction point of an item.
struct InteractReservation {
    uint32_t item = 0;
    uint16_t group = 0;
    uint16_t index = 0;
};

// A prop hanging on the unit.
struct AttachedProp {
    uint8_t slots = 0; // slot mask
    uint32_t item = 0;
};

// A particle effect the unit owns (a free-standing world object) and when it started.
struct UnitEffect {
    WorldObject* object = nullptr;
    uint32_t start_ms = 0;
};

// What a visitor's order steps read and change of the visitor: the four needs (0..100), the bites and sips
// left of what it eats and drinks and their item types in hand (-1 none), the finished-meal bit (bit 7 of
// meal_flags) with the time of day of that meal, the balloon type it chose, its seat and the ITEM record of
// its umbrella (0 none).
struct VisitorStepState {
    static constexpr uint8_t meal_finished = 1u << 7;

    float hunger = 0;
    float thirst = 0;
    float toilet = 0;
    float tiredness = 0;
    int32_t bites_left = 0;
    int32_t sips_left = 0;
    int16_t food_type = -1;
    int16_t drink_type = -1;
    uint8_t meal_flags = 0;
    float meal_time = 0;
    int16_t balloon_type = 0;
    int16_t seat = 0; // the seat number in a seating item
    int16_t seat_x = 0, seat_z = 0, seat_height = 0;
    uint16_t umbrella = 0;
};

// The state of a meeting with another unit.
struct MeetingState {
    uint8_t leader = 0;
    int16_t offset_x = 0;
    int16_t offset_z = 0;
    uint8_t facing = 0;
    uint8_t flag = 0;
    uint8_t blocked = 0; // ticks a swimmer's alignment was blocked
};

// A cell the unit heads for, with its height.
struct UnitGoal {
    int16_t x = 0;
    int16_t z = 0;
    int16_t height = 0;
};

// One waypoint of a route: a cell and a height in world units.
struct RouteWaypoint {
    int16_t x = 0;
    int16_t z = 0;
    int16_t height = 0;
};

// A planned route, stored from the destination (waypoint 0) back to the start (waypoint count, the cell the
// unit stood on when it planned). `current` is the number of waypoints still to reach: the walk heads for
// waypoint current - 1, reaching it lowers current by one, and the route is empty once current is below 1.
// A plan sets current = count (a plan to the unit's own cell: count 0, current 1), so the walk towards
// waypoint 0 still has a route and is not planned again. Water routes also hold the curves the walk follows.
class UnitRoute {
public:
    static constexpr int16_t grow_step = 10;      // waypoints of a new route
    static constexpr int16_t curve_grow_step = 8; // curve slots added at a time
    static constexpr float own_handle = 240.0f;   // longest curve handle of a unit's own route

    UnitRoute();
    ~UnitRoute();
    UnitRoute(const UnitRoute&) = delete;
    UnitRoute& operator=(const UnitRoute&) = delete;

    // Room for `capacity` waypoints; max_handle is the longest curve handle (world units, -1 none).
    void init(int16_t capacity, float max_handle);
    // Releases the waypoints; the route is empty.
    void free();
    // No waypoints and no curves; the waypoint storage is kept.
    void clear();
    bool is_empty() const { return current < 1; }
    int16_t capacity() const { return static_cast<int16_t>(points.capacity()); }
    // The waypoint the walk heads for; null when the route is empty.
    const RouteWaypoint* target() const { return is_empty() ? nullptr : &points[static_cast<size_t>(current - 1)]; }
    // The point becomes waypoint k + 1; the count rises by one.
    void insert_point(int32_t k, int16_t x, int16_t z, int16_t height);
    // Appends the leg of the other route, which starts where this one ends: its waypoints 0..count lead,
    // this route's from 1 on follow. An empty other adds nothing; an empty route takes the other's points.
    void prepend(UnitRoute& other);
    // Replaces the waypoints with the entries (target first) of a search, a repeated cell once; current =
    // count.
    void assign(const RouteEntry* entries, int32_t entry_count);
    // Splits a swimmer's straight legs longer than 4 cells: one point halfway up to 8 cells, else two,
    // 4 cells from each end, at heights on the leg's slope.
    void split_legs();
    // The curves a water route follows, one per leg from the start (the lowest corner of the unit's footprint
    // at its height) toward the destination, cutting the corners of the waypoints between; the first leaves
    // along the heading (or turns first when the heading points away), the last arrives facing the octant
    // final_facing (-1: along the leg). The curves are appended to those the route holds.
    void build_curves(const Direction& heading, const Vec3& start, int final_facing);
    // Destroys the curves a water route follows.
    void clear_curves();
    // Horizontal length in cells of the legs from waypoint count down to waypoint k.
    float length_to(int32_t k) const;

    std::vector<RouteWaypoint> points;
    int32_t count = 0;
    int32_t current = 0;
    std::vector<std::unique_ptr<BezierCurve>> curves;
    int32_t curve_index = -1;
    float curve_distance = 0;
    float max_handle = 0;
};
