// A crowd for the park benchmarks: visitors in groups strolling the paths inside the park.
#pragma once

#include "people/visitors/visitor.h"
#include "units/zoo_units.h"
#include "world/park/zoo.h"

#include <string>
#include <utility>
#include <vector>

// Adds `visitors` visitors in groups of `group_size` on the park's inside paths, spread by a stride through
// them, each walked in already (the stroll comes next). The crowd is kept off the park's count of groups, so
// that arrivals go on as they would and none of it is sent home as a surplus. Empty, with `error` set, when
// the park has no paths.
inline std::vector<UVisitor*> add_path_crowd(Zoo& zoo, int visitors, int group_size, std::string& error) {
    std::vector<std::pair<int, int>> paths;
    for (int x = 0; x < zoo.width; ++x)
        for (int z = 0; z < zoo.depth; ++z)
            if (const ZooCell* c = zoo.cell(x, z);
                c && c->road_tile_id() != 0 && !c->has_flag(cell_outside_area) && c->human_passable())
                paths.emplace_back(x, z);
    std::vector<UVisitor*> crowd;
    if (paths.empty()) {
        error = "the park has no paths";
        return crowd;
    }
    const int16_t groups_before = zoo.visitor_count;
    Unit* leader = nullptr;
    for (int k = 0; k < visitors; ++k) {
        const auto [x, z] = paths[static_cast<size_t>(k) * 37 % paths.size()];
        if (k % group_size == 0) leader = nullptr;
        auto* v = as_UVisitor(zoo_add_visitor(zoo, x, z, k % 2 ? 'F' : 'M', nullptr, leader));
        if (!v) continue;
        if (!leader) leader = v;
        v->in_park = 1;
        v->stop_task(0);
        crowd.push_back(v);
    }
    zoo.visitor_count = groups_before;
    return crowd;
}
