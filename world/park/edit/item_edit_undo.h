#pragma once
// The undo record of an item edit: the items the edit placed (id and creation stamp) and the items it
// removed (enough to place each again), the tank id of every cell when the record was made and the money
// the edit moved. Running it takes the placed items away, brings the removed ones back and books the money
// back. The park editor keeps one for its last edit; an item of item type 172 keeps one for itself.
//
/// Owns the copies of the removed items' names and its tank-id snapshot; the zoo is found by its id.
#include "engine/dyn_array.h"
#include "world/park/edit/zoo_undo.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class File;
class Item;
class ItemPartsUndo;
class Tank;
class TrainStation;
class Zoo;

class ItemEditUndo : public ZooUndo {
public:
    static constexpr uint8_t kind_code = 2;
    static constexpr uint32_t image_size = 66;
    static constexpr uint32_t placed_entry_size = 6;   // u16 id, u32 creation stamp
    static constexpr uint32_t removed_entry_size = 21; // name ref, info, orientation, x, z, variant, elevation, damage

    // Takes the tank id of every cell of the zoo, unless the edit cannot change them (keep_tank_ids 0).
    explicit ItemEditUndo(uint16_t zoo_id, bool keep_tank_ids = true);
    ~ItemEditUndo() override;
    ItemEditUndo(const ItemEditUndo&) = delete;
    ItemEditUndo& operator=(const ItemEditUndo&) = delete;

    void add_placed_item(const Item& item);
    // A boat lake also leaves a record of its route, run when the lake comes back.
    void add_removed_item(const Item& item);
    void set_linked_ids(uint32_t station, uint32_t track_point) {
        station_id = station;
        track_point_id = track_point;
    }

    // Takes away the placed items that still live with their stamp and may go, then brings back the
    // removed items whose place is free (fence doors and stair pieces in a second pass, after the fences):
    // a boat lake with its route, track points into their station, stairs into their tank. Sets every
    // cell's tank id back when the record took them. The money is booked only when something was taken
    // away or brought back.
    void undo() override;

    // The record embedded in the save row of an item of item type 172: the 66-byte image, the two lists
    // and the removed items' names. 1 on success, 0 at the first failed piece; a read that fails leaves
    // the record as it was made.
    int write_record(File& file) const;
    int read_record(File& file);

    int32_t placed_count() const { return placed.count; }
    int32_t removed_count() const { return removed.count; }

    uint8_t book_money = 1; // 0: undo moves no money (an item of type 172 undoing its own edit)
    UndoCost second_cost;
    uint16_t zoo_id = 0;
    uint32_t station_id = 0;
    uint32_t track_point_id = 0;

private:
    struct Removed {
        bool named = false;
        int16_t info = 0;
        uint8_t orientation = 0;
        uint16_t x = 0, z = 0;
        uint16_t variant = 0;
        float elevation = 0.0f;
        float damage = 0.0f;
    };
    Removed removed_at(int32_t k) const; // 1-based
    // settle: from the first water attraction put back on, each item's ground is recalculated.
    Item* put_back(Zoo& zoo, int32_t k, int box[4], bool& fences, bool& settle, TrainStation*& station);

    DynArray placed{};
    DynArray removed{};
    std::vector<std::string> names; // one per removed entry; used where the entry is named
    std::vector<uint16_t> tank_ids; // x + width * z
    std::unique_ptr<ItemPartsUndo> lake_route;
};
