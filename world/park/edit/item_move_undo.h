#pragma once
// The move tool's undo record of one item: the place and turn it was picked up from, put back while the
// item lives with the same creation stamp and may stand there again.
#include "world/park/edit/zoo_undo.h"

#include <cstdint>

class Item;

class ItemMoveUndo : public ZooUndo {
public:
    static constexpr uint8_t kind_code = 7;

    // Taken before the move.
    explicit ItemMoveUndo(const Item& item);
    // A train piece put back rebuilds its station's track.
    void undo() override;

    uint32_t item_id;
    uint8_t orientation;
    int16_t x, z;
    uint32_t created_ms;
};
