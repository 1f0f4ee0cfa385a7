#pragma once
// The small records a unit holds for its orders, action, route and links: what the order and action
// layers, path planning and the item links fill in. The unit layer stores and clears them.
#include <cstdint>
#include <vector>

struct Actor;
struct AnimationMapping;
struct OrderDef;
struct SubOrderDef;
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

// A running data order of ORDER.RES: its sub-orders play one after another, each ending by its advance
// rule; the unit's order events act at each step.
struct Order {
    Unit* unit = nullptr;
    const OrderDef* definition = nullptr;
    uint16_t x = 0;
    uint16_t z = 0;
    int16_t value = -999;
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
    int16_t value = -999;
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

// The state of a meeting with another unit.
struct MeetingState {
    uint8_t leader = 0;
    int16_t offset_x = 0;
    int16_t offset_z = 0;
    uint8_t facing = 0;
    uint8_t flag = 0;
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

// A planned route, stored from the destination (waypoint 0) back to the start (waypoint count). Path
// planning fills it; the walk heads for waypoint current, counting down.
class UnitRoute {
public:
    // Room for `capacity` waypoints; max_handle is the longest curve handle (world units, -1 none).
    void init(int16_t capacity, float max_handle);
    // Releases the waypoints; the route is empty.
    void free();
    bool is_empty() const { return current < 1; }
    int16_t capacity() const { return static_cast<int16_t>(points.capacity()); }

    std::vector<RouteWaypoint> points;
    int32_t count = 0;
    int32_t current = 0;
    int32_t curve_index = -1;
    float curve_distance = 0;
    float max_handle = 0;
};
