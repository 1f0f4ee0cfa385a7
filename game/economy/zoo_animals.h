#pragma once
// The animals of a zoo, the last listed last, and those of them not on an animal show stage (item type 92).
#include "data/park/item_codes.h"
#include "data/park/item_res.h"
#include "world/items/item.h"
#include "world/items/item_array.h"
#include "world/park/zoo.h"
#include "world/unit_scene_side.h"
#include "world/unit_side.h"

#include <vector>

class Unit;

struct ZooAnimals {
    std::vector<const Unit*> all;
    std::vector<const Unit*> off_stage;

    explicit ZooAnimals(const Zoo* zoo) {
        if (!zoo) return;
        const DynArray& list = zoo->list(list_animals);
        for (int64_t k = 1; k <= list.count; ++k) {
            const Unit* u = unit_side().get(static_cast<uint16_t>(list.id_at(k)));
            if (!u) continue;
            all.push_back(u);
            if (!on_stage(u)) off_stage.push_back(u);
        }
    }

    static bool on_stage(const Unit* u) {
        const Item* item = item_array.item(unit_scene_side().inside_item(u));
        const ItemInfo* info = item ? item->info() : nullptr;
        return info && info->item_type == item_type_animal_theater;
    }
};
