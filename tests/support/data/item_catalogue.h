#pragma once
// Item catalogues built in memory for the tests: item_res's type and item tables filled directly, released
// with item_res.deinit().
//     test::ItemCatalogueBuilder catalogue(320, 2, item_type_ground); // types 1..320 on the ground list
//     catalogue.item(1, "FOOD_STAND", item_class_shop, 1, 3, 2).price = 50;
//     test::build_item_catalogue({{"LAKE", 60, item_type_boat_lake, 8, 8}});
#include "data/park/item_res.h"
#include "engine/error_reporter.h"

#include <cstdint>
#include <cstring>
#include <initializer_list>

namespace test {

class ItemCatalogueBuilder {
public:
    // Item types 1..type_count, numbered and with the flags given; item_count blank items.
    ItemCatalogueBuilder(int type_count, int item_count, uint8_t type_flags = 0) {
        item_res.deinit();
        item_res.types.reset(type_count);
        for (int t = 1; t <= type_count; ++t) {
            item_res.types.get(t)->index = static_cast<uint16_t>(t);
            item_res.types.get(t)->flags = type_flags;
        }
        item_res.items.reset(item_count);
    }
    static ItemType& type(int t) { return *item_res.types.get(t); }
    // Item k (1-based), numbered, with its name, class, type and footprint.
    static ItemInfo& item(int k, const char* name, uint16_t item_class, uint16_t item_type, int16_t width,
                          int16_t height) {
        ItemInfo& info = *item_res.items.get(k);
        info.index = static_cast<uint16_t>(k);
        std::strncpy(info.name, name, sizeof info.name - 1);
        info.item_class = item_class;
        info.item_type = item_type;
        info.width = width;
        info.height = height;
        return info;
    }
};

// One interaction point of a record: its USE_ name, cell relative to the item's corner, size and direction.
struct PointRow {
    const char* name;
    int16_t x, z;
    uint8_t size = 1;
    uint8_t direction = 0;
};

// The record's interaction groups, in order, each a list of points; the record frees them.
inline void set_interact_groups(ItemInfo& info, std::initializer_list<std::initializer_list<PointRow>> groups) {
    int g = 0;
    for (auto points : groups) {
        InteractGroup& ig = info.groups[g++];
        ig.count = static_cast<int16_t>(points.size());
        ig.points = static_cast<InteractPoint*>(engine_alloc(sizeof(InteractPoint) * points.size()));
        int k = 0;
        for (const PointRow& r : points) {
            InteractPoint& p = ig.points[k++];
            p = InteractPoint{};
            std::strncpy(p.name, r.name, sizeof p.name - 1);
            p.x = r.x;
            p.z = r.z;
            p.size = r.size;
            p.direction = r.direction;
        }
    }
    info.group_count = static_cast<int16_t>(groups.size());
}

// Named items with class, type, footprint, flags and price, in item order; types 1..320 are ground types
// except those named.
struct ItemRow {
    const char* name;
    uint16_t item_class;
    uint16_t item_type;
    int16_t width;
    int16_t height;
    uint8_t flags = 0; // ItemFlag bits
    uint8_t tank_flag = 0;
    float price = 0;
};

inline void build_item_catalogue(std::initializer_list<ItemRow> rows,
                                 std::initializer_list<int> non_ground_types = {}) {
    ItemCatalogueBuilder catalogue(320, static_cast<int>(rows.size()), item_type_ground);
    for (int t : non_ground_types) catalogue.type(t).flags = 0;
    int k = 1;
    for (const ItemRow& r : rows) {
        ItemInfo& info = catalogue.item(k++, r.name, r.item_class, r.item_type, r.width, r.height);
        info.flags = r.flags;
        info.tank_flag = r.tank_flag;
        info.price = r.price;
        info.resale_deduction = r.price / 5;
    }
}

// Unnamed items of chosen class, type and footprint over types of chosen class and flags, both in order.
struct TypeShape {
    uint16_t item_class;
    uint8_t flags;
};

struct ItemShape {
    uint16_t item_class;
    uint16_t item_type;
    int16_t width;
    int16_t height;
};

inline void make_catalogue(std::initializer_list<TypeShape> types, std::initializer_list<ItemShape> items) {
    ItemCatalogueBuilder catalogue(static_cast<int>(types.size()), static_cast<int>(items.size()));
    int t = 1;
    for (const TypeShape& s : types) {
        catalogue.type(t).item_class = s.item_class;
        catalogue.type(t++).flags = s.flags;
    }
    int k = 1;
    for (const ItemShape& s : items) catalogue.item(k++, "", s.item_class, s.item_type, s.width, s.height);
}

} // namespace test
