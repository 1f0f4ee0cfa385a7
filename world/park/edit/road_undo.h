#pragma once
// The undo record of a road drag: the first cell of every road tile the drag laid and the road type it had
// before. Running it sets each tile back, the last laid first.
#include "world/park/edit/zoo_undo.h"

#include <cstdint>
#include <vector>

class RoadUndo : public ZooUndo {
public:
    static constexpr uint8_t kind_code = 8;

    explicit RoadUndo(uint16_t zoo_id) : ZooUndo(kind_code), zoo_id(zoo_id) {}

    void add(int x, int z, uint16_t old_type) { tiles.push_back({x, z, old_type}); }
    size_t count() const { return tiles.size(); }
    void undo() override;

    uint16_t zoo_id;

private:
    struct Laid {
        int x, z;
        uint16_t old_type;
    };
    std::vector<Laid> tiles;
};
