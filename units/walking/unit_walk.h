#pragma once
// A unit's walking: its route with the curves of a water route, its goal stack and the fence doors on the
// way, the walk, wait and turn actions and the steps that follow a route, chase, wait for room or pass a
// door, path and swim planning, and the retries of a blocked walk. Every unit has one; it moves its unit.
#include "units/unit_records.h"

#include <cstdint>

class Direction;
class Unit;

class UnitWalk {
public:
    static constexpr int max_goals = 3;
    static constexpr int max_doors = 10;
    // Movement options: a failed walk reports done; never wait and retry when blocked; near enough arrives.
    static constexpr uint8_t movement_failure_done = 1u << 0;
    static constexpr uint8_t movement_no_retry = 1u << 1;
    static constexpr uint8_t movement_near = 1u << 2;

    explicit UnitWalk(Unit& owner) : unit(owner) {}
    UnitWalk(const UnitWalk&) = delete;
    UnitWalk& operator=(const UnitWalk&) = delete;

    // move_to heads for a cell (push: as a new goal on the goal stack; height -999 none), start_wait pauses
    // for milliseconds, turn_to turns toward a heading the short way. Each tick the action step calls
    // follow_path (the unit's hook) with the step length (world units) or turn_step; a step answers 0 under
    // way, 1 arrived, 2 failed (1 with movement_failure_done) or the code a cell-entry callback answered.
    int follow_path(float step);
    // One step after the chased or chasing unit (units/walking/unit_chase.cpp).
    int chase_step(float step);
    // A blocked walk's wait, and the straight walk of a data order (units/walking/unit_wait.cpp).
    int wait_step(float step);
    int walk_straight(float step);
    // The passage through the next fence door while it swings (units/walking/unit_doors.cpp).
    int pass_fence_door();
    // The fence doors a staff member passes to reach the region of cell (gx, gz), the door entering the goal's
    // region first: 0 no doors or no route (also a route of more than 10 doors), 1 stored, 2 the goal lies in
    // the unit's own region, 3 stored with 10 doors.
    int plan_door_route(int16_t gx, int16_t gz);
    void move_to(int cx, int cz, int push, int16_t target_height);
    void start_wait(uint16_t ms);
    void turn_to(const Direction& target);
    // Turns toward the action's heading by amount (sense +1 left, -1 right); 1 when it faces it.
    int turn_step(int amount, int sense);
    // Distance walked and heading steps turned in ms at the speeds of the unit's WALK and TURN_LEFT
    // animations (condition codes below 0: the unit's own), else at WALKMULT and TURNSPEE.
    float walk_distance(uint32_t ms, int16_t c1 = -1, int16_t c2 = -1);
    float turn_amount(uint32_t ms, int16_t c1 = -1, int16_t c2 = -1);
    // One step along the route's curves toward goal (gx, gz) at height gh; depth 1 after a re-plan
    // (units/walking/unit_curves.cpp).
    int travel_in_curves(int16_t gx, int16_t gz, int16_t gh, float step, int depth);
    // Ends a walk: route, goals, doors and retries dropped, idle; code 1 or 2 as the walk's answer.
    int finish_walk(int code);
    // Gives a walk up: goals, doors and retries dropped (the route too unless kept), idle; answers 2, or 1
    // with movement_failure_done.
    int abandon_walk(bool keep_route = false);
    // A blocked walk waits a random 0.8 to 10 s and retries, three times at most (never with
    // movement_no_retry); then it is given up.
    int wait_or_give_up();
    // Route and goals dropped, doors and retries forgotten.
    void cancel_motion();
    // Getting out of each other's way (units/walking/unit_wait.cpp): the units whose footprints overlap the
    // cells are asked to move away (toward the octant of the rectangle's corner from the unit); a free spot 3
    // to 6 cells behind the unit in its own cage and on its own side of the park's edge (10 tries); behind is
    // against the heading, or against the octant given.
    void ask_blockers_to_move(int x1, int z1, int x2, int z2);
    bool find_free_spot_near(int16_t& out_x, int16_t& out_z, int facing = -1);
    // The goal stack, bottom first: entry index 1..goal_count, the top walked to first (null outside).
    UnitGoal* goal(int index);
    bool push_goal(int16_t gx, int16_t gz, int16_t gh); // false when full
    void remove_goal(int index);
    void clear_goals();
    // One grid step toward the neighbour cell of an octant (units/walking/unit_chase.cpp): -1 while the unit
    // turns to face it, 0 when the cell refuses the unit, 1 when it moved (or finished a climb or a move back
    // onto its own cell).
    int grid_step(float step, int octant);

    // Path planning (units/walking/path_plan.cpp). The route to the footprint at (x, z): 1 complete (or
    // already there), 2 partial (or none after a failed strict search), -1 none. strict ends the plan at a
    // failed search; near lets the search stop within reach; height (-999 none) is where a swimmer heads.
    int32_t plan_path(int16_t x, int16_t z, bool strict, bool near, int16_t height);
    void clear_route() { route.clear(); }

    // The walk's state; a unit's save record keeps each field in its own place.
    float distance_countdown = 0;
    int16_t failed_searches = 0;
    uint8_t collision_wait = 0;
    int32_t arrival_octant = 0; // -1 none
    uint8_t retries = 0;
    // Turns a unit in water took looking for open water ahead; counted apart from the walk's retries, which
    // its waits count.
    uint8_t clearance_turns = 0;
    uint8_t movement_options = 0; // movement_* bits
    uint16_t wait_ms = 0;
    UnitRoute route;
    UnitGoal goals[max_goals];
    int8_t goal_count = 0;
    uint32_t doors[max_doors] = {};
    int8_t door_count = 0;

private:
    // Path planning's parts: the search modes and a koala's reseat before it plans.
    int32_t base_path_mode(int16_t tx, int16_t tz) const;
    int32_t animal_path_mode() const;
    int32_t person_path_mode() const;
    void reseat_koala_footprint();
    // A swimmer's waypoint heights: drawn within the species' depths (none asked), or on the slope to the
    // asked height; both kept between the ground and the surface (units/walking/swim_plan.cpp).
    void set_swim_heights();
    void set_asked_heights(int16_t target);
    // A person's waypoint heights in water: a little below the surface, never below the ground.
    void set_wading_heights();
    // The curves of a water route from the unit's footprint corner, arriving facing arrival_octant (then
    // forgotten).
    void build_route_curves();
    // The speed (PARA1) of the unit's animation of an action; 0 when its group has none.
    float animation_speed(uint16_t kind, int16_t c1, int16_t c2);

    Unit& unit;
};
