#include "units/unit_records.h"

#include <cstddef>

void UnitRoute::init(int16_t capacity, float handle) {
    points.clear();
    points.reserve(capacity > 0 ? static_cast<size_t>(capacity) : 0);
    count = 0;
    current = 0;
    curve_index = -1;
    curve_distance = 0;
    max_handle = handle;
}

void UnitRoute::free() {
    std::vector<RouteWaypoint>().swap(points);
    count = 0;
    current = 0;
    curve_index = -1;
    curve_distance = 0;
}
