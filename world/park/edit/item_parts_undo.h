#pragma once
// The park editor's undo record of a boat lake's route: a copy of every route tile as it was when the
// record was made (slot for slot, empty slots kept), the piers removed with route tiles since, and two
// cost records. Undoing puts the route back, recuts the channel where it changed, places the piers again
// and books both costs.
#include "world/park/edit/zoo_undo.h"
#include "world/rides/boat_route.h"

#include <cstdint>
#include <string>
#include <vector>

class BoatLake;
class Item;

class ItemPartsUndo : public ZooUndo {
public:
    static constexpr uint8_t kind = 9;

    struct DockRecord {
        std::string name; // the pier's own name
        bool named = false;
        int16_t item_info = 0;
        int8_t orientation = 0;
        int16_t x = 0, y = 0;
        float elevation = 0;
        int16_t texture_variant = 0;
    };

    explicit ItemPartsUndo(BoatLake& lake);

    void add_removed_dock(const Item& dock);
    void undo() override;

    UndoCost second_cost;
    BoatRouteList route_copies;
    uint16_t zoo_id = 0;
    uint32_t item_id = 0;
    std::vector<DockRecord> docks;
};
