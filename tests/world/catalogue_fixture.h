#pragma once
// A small item catalogue built in memory for map tests: item types with chosen flags and items with chosen
// class, type and footprint. Released with item_res.deinit().
#include "data/item_res.h"

#include <initializer_list>

namespace test {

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
    item_res.deinit();
    item_res.types.reset(static_cast<int>(types.size()));
    int i = 1;
    for (const TypeShape& t : types) {
        item_res.types.get(i)->item_class = t.item_class;
        item_res.types.get(i)->flags = t.flags;
        ++i;
    }
    item_res.items.reset(static_cast<int>(items.size()));
    i = 1;
    for (const ItemShape& s : items) {
        ItemInfo& it = *item_res.items.get(i);
        it.item_class = s.item_class;
        it.item_type = s.item_type;
        it.width = s.width;
        it.height = s.height;
        ++i;
    }
}

} // namespace test
