#pragma once
// Whether triangles close a solid: after welding vertices at the same place, every edge is shared by
// exactly two triangles that run it in opposite directions.
#include "engine/math3d.h"

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace test {

// Empty when closed, else what is wrong.
inline std::string open_edges(const std::vector<Vec3>& positions,
                              const std::vector<std::array<uint32_t, 3>>& triangles) {
    std::map<std::tuple<float, float, float>, uint32_t> first;
    std::vector<uint32_t> weld(positions.size());
    for (uint32_t i = 0; i < positions.size(); ++i) {
        const Vec3& p = positions[i];
        // +0 and -0 are one place.
        auto key = std::make_tuple(p.x + 0.0f, p.y + 0.0f, p.z + 0.0f);
        weld[i] = first.emplace(key, i).first->second;
    }
    std::map<std::pair<uint32_t, uint32_t>, int> directed;
    for (const auto& t : triangles) {
        uint32_t a = weld[t[0]], b = weld[t[1]], c = weld[t[2]];
        if (a == b || b == c || a == c) continue; // degenerate after welding
        ++directed[{a, b}];
        ++directed[{b, c}];
        ++directed[{c, a}];
    }
    for (const auto& [edge, count] : directed) {
        auto back = directed.find({edge.second, edge.first});
        if (count != 1 || back == directed.end() || back->second != 1)
            return "edge " + std::to_string(edge.first) + "-" + std::to_string(edge.second) + " used " +
                   std::to_string(count) + " times, back " + std::to_string(back == directed.end() ? 0 : back->second);
    }
    return "";
}

} // namespace test
