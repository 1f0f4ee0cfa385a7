#include "units/unit_records.h"

#include "engine/misc.h"
#include "world/routes/path_curve.h"
#include "world/routes/path_finder.h"

#include <cstddef>
#include <utility>

UnitRoute::UnitRoute() = default;
UnitRoute::~UnitRoute() = default;

void UnitRoute::init(int16_t capacity, float handle) {
    clear();
    points.clear();
    points.reserve(capacity > 0 ? static_cast<size_t>(capacity) : 0);
    max_handle = handle;
}

void UnitRoute::free() {
    clear();
    std::vector<RouteWaypoint>().swap(points);
}

void UnitRoute::clear() {
    points.clear();
    count = 0;
    current = 0;
    clear_curves();
}

void UnitRoute::clear_curves() {
    std::vector<std::unique_ptr<BezierCurve>>().swap(curves);
    curve_index = -1;
    curve_distance = 0;
}

void UnitRoute::insert_point(int32_t k, int16_t x, int16_t z, int16_t height) {
    if (k < 0 || k > count) return;
    if (points.size() == points.capacity()) points.reserve(points.size() + 1);
    points.insert(points.begin() + k + 1, RouteWaypoint{x, z, height});
    ++count;
}

void UnitRoute::prepend(UnitRoute& other) {
    if (other.is_empty()) return;
    if (is_empty()) {
        std::swap(points, other.points);
        count = other.count;
        current = other.current;
        return;
    }
    // This route's waypoint 0 is the other's last (where the other leg ends): it is dropped. Joined in place,
    // so that a route that has room already does not allocate.
    points.resize(static_cast<size_t>(count) + 1);
    points.erase(points.begin());
    points.insert(points.begin(), other.points.begin(), other.points.begin() + other.count + 1);
    count += other.count;
    current += other.current;
}

void UnitRoute::assign(const RouteEntry* entries, int32_t entry_count) {
    clear();
    // A repeated cell (a road route may end with its start twice) would be a step of no length.
    for (int32_t k = 0; k < entry_count; ++k) {
        const RouteWaypoint w{static_cast<int16_t>(entries[k].x), static_cast<int16_t>(entries[k].z), 0};
        if (!points.empty() && points.back().x == w.x && points.back().z == w.z) continue;
        points.push_back(w);
    }
    count = static_cast<int32_t>(points.size()) - 1;
    current = count;
}

float UnitRoute::length_to(int32_t k) const {
    float cells = 0;
    for (int32_t j = count; j > k && j >= 1; --j) {
        const RouteWaypoint& a = points[static_cast<size_t>(j)];
        const RouteWaypoint& b = points[static_cast<size_t>(j - 1)];
        cells += static_cast<float>(Misc::chebyshev_distance(a.x, a.z, b.x, b.z));
    }
    return cells;
}
