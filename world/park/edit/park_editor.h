#pragma once
// The player's edits of a zoo's park: the fence tool, the deletions with their clean-up and refunds, and the
// road and boat-route drags. Each edit goes into the undo record it is given (may be null). Made for one edit
// over the zoo it changes.
#include "world/cell_rect.h"

#include <cstdint>

class Item;
class ItemEditUndo;
class Zoo;

class ParkEditor {
public:
    explicit ParkEditor(Zoo& zoo) : zoo(zoo) {}

    // The player's deletion of one item with the clean-up its kind needs, recorded in undo (null only for
    // boat lakes and piers). With show_costs the refund and the removal cost are booked and shown, and
    // the undo record's cost records grow by them. Callers test can_remove_item first.
    void delete_item(Item* item, ItemEditUndo* undo, bool show_costs);
    // The area-delete tool: mode 0 every deletable facility wholly inside (boat lakes last), 1 fences,
    // 3 piers only; the undo record gets the refund and the cost, nothing is booked.
    void delete_items_in_rect(CellRect area, ItemEditUndo* undo, int mode);
    // A pier's deletion: the lake channel under it comes back, it leaves its lake's docks and its walkway
    // road goes; its price and removal cost are added to refund and cost.
    void delete_pier(Item* dock, ItemEditUndo* undo, float& refund, float& cost);

    // The fence pieces' deletion (fence_edit.cpp): a door turns back into a segment, a post takes the
    // pieces that only it held, a segment its end posts that nothing else keeps. No money moves.
    void delete_fence_piece(Item* piece, ItemEditUndo* undo);
    // The area-delete tool's fence mode: posts, segments and removable doors wholly inside the rectangle.
    void delete_fences_in_rect(CellRect area, ItemEditUndo* undo);
    // The fence tool with the family of post_info: mode 0 a line or an L (flag picks the corner), 1 encloses
    // the rectangle joining the fences and cages there, 2 a closed rectangle. Joins same-family posts, cuts
    // crossing segments and fills runs with the longest segments. Returns the price of the pieces bought
    // (nothing is charged); recalculate: the cages once at the end.
    float build_fence(int16_t post_info, uint16_t variant, int x1, int z1, int x2, int z2, int mode, int16_t flag,
                      ItemEditUndo* undo, bool recalculate);
    // A door cut into the fence under it, with end posts and the cut segments' remains beside it.
    Item* place_fence_door(int16_t door_info, uint16_t variant, uint8_t orientation, int x, int z, ItemEditUndo* undo,
                           bool recalculate);
    // The move tool for doors: cut into the fence at the new place, or standing free off any fence; the
    // gap left behind closes with one segment.
    void move_fence_door(Item* door, uint8_t orientation, int x, int z, ItemEditUndo* undo);
    // One fence piece placed free of charge with the variant, recorded as placed; null for info 0.
    Item* place_fence_piece(int16_t info, uint8_t orientation, int x, int z, uint16_t variant, ItemEditUndo* undo);
    // One piece recorded as removed and taken off the map.
    void take_fence_piece(Item* piece, ItemEditUndo* undo);

    // The road and boat-route drags (zoo_drags.cpp) over an L path of tiles from (x1, z1) to (x2, z2): mode 0
    // along z at the start's column first, mode 1 along x at the start's row first. A road tile may be laid
    // over cells inside the park that people may walk (or anywhere when allowed), never inside a route tile;
    // a route tile on usable, free, road-less ground inside the park within the route heights. The costs
    // count each tile once; a road drag is true when a tile changes and the cash covers them.
    int can_lay_road_tile(int x1, int z1, int x2, int z2, uint16_t road_type, int unused, bool allow);
    bool road_drag_cost(int x1, int z1, int x2, int z2, uint16_t road_type, int mode, bool allow);
    // Lays the road tiles of the drag that pass the test and are not of the type yet; the number laid. Unless
    // told not to, the laid tiles' old types go to the park view as its undo step.
    int set_road_line(int x1, int z1, int x2, int z2, bool no_undo, int a, uint16_t road_type, int mode, bool allow);
    int can_lay_route_tile(uint16_t lake_id, int x1, int z1, int x2, int z2);
    // The number of tiles a route drag lays; 0 when charged and the cash does not cover them.
    int route_drag_cost(uint16_t lake_id, int x1, int z1, int x2, int z2, int mode, bool charge);

private:
    float build_fence_line(int16_t post_info, uint16_t variant, int minx, int minz, int maxx, int maxz,
                           ItemEditUndo* undo);

    Zoo& zoo;
};
