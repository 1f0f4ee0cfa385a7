// The demo park's lakes as the game starts them: lilies on open water, reeds and grass on the banks, and
// waves breaking along the shores.
#include "data/park/decor_res.h"
#include "data/park/item_codes.h"
#include "data/park/item_res.h"
#include "tests/support/game/demo_game.h"
#include "world/items/item.h"
#include "world/nature/decor.h"
#include "world/park/zoo.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

class DemoLake : public test::DemoGame {};

TEST_F(DemoLake, TheLakesAreDressedAtTheStart) {
    int lilies = 0, shore_plants = 0;
    for (int which : {0, 1})
        for (int32_t k = 1; k <= zoo->item_count(which); ++k) {
            const Item* it = zoo->item(k, which);
            const ItemInfo* info = it ? it->info() : nullptr;
            if (!info) continue;
            const CellRect cell{it->x, it->y, it->x, it->y};
            if (info->item_type == item_type_lake_plant && std::strncmp(info->name, "WATERLILY-", 10) == 0) {
                ++lilies;
                EXPECT_EQ(zoo->cell(it->x, it->y)->water_kind(), water_pond) << info->name;
                EXPECT_LT(zoo->max_corner_height(cell), -20.0f) << info->name;
            } else if (info->item_type == item_type_shore_plant || info->item_type == item_type_shore_plant2) {
                ++shore_plants;
                EXPECT_GT(zoo->min_corner_height(cell), -20.0f) << info->name;
            }
        }
    int waves = 0;
    for (int32_t k = 1; k <= zoo->decor_count(); ++k)
        if (const Decor* d = zoo->decor(k))
            if (const DecorInfo* info = decor_res.get(d->type); info && info->kind == decor_water_wave) ++waves;
    EXPECT_GT(lilies, 0);
    EXPECT_GT(shore_plants, 0);
    // The map places four waves of its own.
    EXPECT_GT(waves, 4);
}

} // namespace
