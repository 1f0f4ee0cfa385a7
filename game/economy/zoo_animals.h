#pragma once
// The animals of a zoo, the last listed last, and those of them not on an animal show stage (item type 92).
#include "data/park/item_codes.h"
#include "data/park/item_res.h"
#include "units/unit.h"
#include "units/unit_array.h"
#include "world/items/item.h"
#include "world/items/item_array.h"
#include "world/park/zoo_grid.h"

#include <vector>

struct ZooAnimals {
    std::vector<const UnitBody*> all;
    std::vector<const UnitBody*> off_stage;

    explicit ZooAnimals(const Zoo* zoo) {
        if (!zoo) return;
        const DynArray& list = grid_of(zoo)->list(list_animals);
        for (int64_t k = 1; k <= list.count; ++k) {
            const UnitBody* u = unit_array.get(static_cast<int32_t>(list.id_at(k)));
            if (!u) continue;
            all.push_back(u);
            if (!on_stage(u)) off_stage.push_back(u);
        }
    }

    static bool on_stage(const UnitBody* u) {
        const Item* item = item_array.item(u->inside_item_id());
        const ItemInfo* info = item ? item->info() : nullptr;
        return info && info->item_type == item_type_animal_theater;
    }
};
