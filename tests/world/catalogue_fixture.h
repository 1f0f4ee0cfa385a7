#pragma once
// A small item catalogue built in memory for map tests: item types with chosen flags and items with chosen
// class, type and footprint. Released with item_res.deinit().
#include "data/item_res.h"
#include "engine/error_reporter.h"

#include <cstring>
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
    item_res.types = static_cast<ItemType*>(engine_alloc(sizeof(ItemType) * types.size()));
    std::memset(static_cast<void*>(item_res.types), 0, sizeof(ItemType) * types.size());
    item_res.type_count = static_cast<int16_t>(types.size());
    int i = 0;
    for (const TypeShape& t : types) {
        item_res.types[i].index = static_cast<uint16_t>(i + 1);
        item_res.types[i].item_class = t.item_class;
        item_res.types[i].flags = t.flags;
        ++i;
    }
    item_res.items = static_cast<ItemInfo*>(engine_alloc(sizeof(ItemInfo) * items.size()));
    std::memset(static_cast<void*>(item_res.items), 0, sizeof(ItemInfo) * items.size());
    item_res.item_count = static_cast<int16_t>(items.size());
    i = 0;
    for (const ItemShape& s : items) {
        ItemInfo& it = item_res.items[i];
        it.index = static_cast<uint16_t>(i + 1);
        it.item_class = s.item_class;
        it.item_type = s.item_type;
        it.width = s.width;
        it.height = s.height;
        ++i;
    }
}

} // namespace test
