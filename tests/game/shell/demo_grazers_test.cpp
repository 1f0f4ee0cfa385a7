// Harbour Park's grazers: the paddock's herd drinks at its troughs, eats its hay and bathes in its mud, and the
// elephant herd follows its oldest into the pond, as the park ticks.
#include "animals/animal.h"
#include "animals/animals_install.h"
#include "animals/birds_reptiles/crocodile.h"
#include "animals/birds_reptiles/penguin.h"
#include "animals/cats/leopard.h"
#include "animals/cats/lion.h"
#include "animals/species/amphibious.h"
#include "animals/species/bear.h"
#include "animals/species/elephant.h"
#include "animals/species/giraffe.h"
#include "animals/species/gorilla.h"
#include "animals/species/hippo.h"
#include "animals/species/kangaroo.h"
#include "animals/species/panda.h"
#include "animals/species/species_steps.h"
#include "animals/species/zebra.h"
#include "data/living/disease_res.h"
#include "data/living/human_res.h"
#include "data/living/model_human_res.h"
#include "data/living/model_species_res.h"
#include "data/living/order_res.h"
#include "data/living/species_res.h"
#include "data/park/item_res.h"
#include "engine/app_globals.h"
#include "engine/files/resource_set_list.h"
#include "engine/misc.h"
#include "game/career/animal_record.h"
#include "game/economy/economy_install.h"
#include "game/economy/firm.h"
#include "game/shell/game.h"
#include "game/shell/game_clock.h"
#include "game/shell/message_log.h"
#include "people/people_install.h"
#include "people/staff/carer_capture.h"
#include "people/staff/groundskeeper.h"
#include "people/staff/maintenance_worker.h"
#include "people/staff/manager.h"
#include "people/staff/marine_spec.h"
#include "people/staff/tour_guide.h"
#include "people/staff/zoo_keeper.h"
#include "render3d/mesh/bone_name_res.h"
#include "tests/support/game/demo_map_data.h"
#include "tests/support/game/demo_residents.h"
#include "tests/support/platform/test_env.h"
#include "units/orders/unit_order_names.h"
#include "units/tasks/task_constants.h"
#include "units/tasks/task_res.h"
#include "units/unit_array.h"
#include "units/unit_constants.h"
#include "units/units_install.h"
#include "units/zoo_units.h"
#include "world/items/attractions/feeding_station.h"
#include "world/items/item.h"
#include "world/items/item_array.h"
#include "world/park/zoo.h"
#include "world/regions/cage.h"
#include "world/regions/tank.h"
#include "world/routes/path_finder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace test {
namespace {

// The paddock's three water troughs and hay serve the herd: within a game day every grazer has drunk at a trough
// and every grazer has eaten hay, each meal one portion taken from the bales; the hut stands in the paddock
// for the herd to shelter in.
TEST_F(DemoResidentDay, TheGrazersDrinkAtTheTroughAndEatTheHay) {
    const uint16_t paddock = zoo->cell(24, 20)->cage_id();
    std::map<std::string, std::vector<Item*>> in_paddock;
    for (int32_t k = 1; k <= zoo->item_count(1); ++k)
        if (Item* it = zoo->item(k, 1); it && it->info() && zoo->cell(it->x, it->y)->cage_id() == paddock)
            in_paddock[it->info()->name].push_back(it);
    ASSERT_EQ(in_paddock["WATER_TROUGH"].size(), 3u);
    ASSERT_EQ(in_paddock["ANIMAL_HUT"].size(), 1u);
    ASSERT_EQ(in_paddock["HAY_BALE"].size(), 3u);
    std::set<uint32_t> troughs;
    for (const Item* t : in_paddock["WATER_TROUGH"]) troughs.insert(t->id);
    // A bale eaten up leaves the park and its id may go to the next new item: a bale is known by its id and cell.
    struct Bale {
        uint32_t id;
        int16_t x, z;
    };
    std::vector<Bale> bales;
    int hay_before = 0;
    for (const Item* bale : in_paddock["HAY_BALE"])
        bales.push_back({bale->id, bale->x, bale->y}), hay_before += bale->portions;
    ASSERT_GT(hay_before, 0);

    std::vector<UAnimal*> grazers;
    for (Unit* u : listed(*zoo, list_animals))
        if (u->cell_cage_id() == paddock) grazers.push_back(dynamic_cast<UAnimal*>(u));
    ASSERT_EQ(grazers.size(), 6u);
    // A meal or a drink is a need that falls to nothing; a drink counts when it was taken at a trough.
    std::vector<int> drinks(grazers.size()), meals(grazers.size()), flagged_meals(grazers.size());
    std::vector<bool> at_trough(grazers.size());
    const auto all_served = [&] {
        for (size_t k = 0; k < grazers.size(); ++k)
            if (meals[k] == 0 || drinks[k] == 0) return false;
        return true;
    };
    // The keeper's feeding station feeds them too: a meal counts against the hay when the grazer held a bale.
    const auto is_bale = [&](uint32_t id) {
        const Item* it = item_array.item(id);
        for (const Bale& b : bales)
            if (b.id == id)
                return it && it->info() && std::string(it->info()->name) == "HAY_BALE" && it->x == b.x && it->y == b.z;
        return false;
    };
    int hay_meals = 0;
    for (int pass = 0; pass < passes_per_day && !all_served(); ++pass) {
        std::vector<float> hungry, thirsty;
        std::vector<bool> at_bale;
        for (const UAnimal* a : grazers) {
            hungry.push_back(a->block.hungry_level), thirsty.push_back(a->block.thirsty_level);
            at_bale.push_back(a->reservation_count == 1 && is_bale(a->reservations[0].item));
        }
        run(1);
        for (size_t k = 0; k < grazers.size(); ++k) {
            const UAnimal* a = grazers[k];
            const OrderDef* now = a->order_count > 0 ? a->orders[0].order.definition : nullptr;
            if (now && std::string(now->name) == "ORDER_USE_WATER_CONTAINER" && troughs.count(a->orders[0].order.item))
                at_trough[k] = true;
            if (thirsty[k] > 0 && a->block.thirsty_level == 0 && at_trough[k]) ++drinks[k];
            if (hungry[k] > 0 && a->block.hungry_level == 0) {
                ++meals[k];
                hay_meals += at_bale[k] ? 1 : 0;
                // The meal marks it as having eaten (until a zebra's droppings are done with it).
                flagged_meals[k] += (a->block.animal_flags & UAnimal::flag_has_eaten) ? 1 : 0;
            }
        }
    }
    int hay_after = 0;
    for (const Bale& b : bales)
        if (const Item* bale = item_array.item(b.id);
            bale && bale->info() && std::string(bale->info()->name) == "HAY_BALE" && bale->x == b.x && bale->y == b.z)
            hay_after += bale->portions;
    for (size_t k = 0; k < grazers.size(); ++k) {
        // The camel too: its list lets it drink at a trough as the zebras do.
        EXPECT_GE(drinks[k], 1) << "animal " << grazers[k]->id << " never drank at a trough";
        EXPECT_GE(meals[k], 1) << "animal " << grazers[k]->id << " never ate";
        EXPECT_EQ(flagged_meals[k], meals[k]) << grazers[k]->id;
    }
    EXPECT_GT(hay_meals, 0);
    EXPECT_EQ(hay_before - hay_after, hay_meals) << "each meal at a bale takes one portion of the hay";
}

// The mud patch in the paddock's south-west corner: within a few game days the zebras go to it on their own,
// roll in it standing on the mud and shake it off, and none leaves the paddock.
TEST_F(DemoResidentDay, TheZebrasBatheInTheMudOfTheirPaddock) {
    const uint16_t paddock = zoo->cell(24, 20)->cage_id();
    const std::vector<UAnimal*> zebras = animals_of_class(*zoo, &UAnimal::as_UZebra);
    ASSERT_EQ(zebras.size(), 5u);
    int16_t mud_x = 0, mud_z = 0;
    ASSERT_TRUE(static_cast<UZebra*>(zebras.front())->find_mud(mud_x, mud_z));
    EXPECT_TRUE(mud_x >= 23 && mud_x <= 26 && mud_z >= 30 && mud_z <= 32) << mud_x << "," << mud_z;

    std::set<std::string> orders;
    bool rolled_on_mud = false;
    run_until(
        4 * passes_per_day,
        [&] {
            for (const UAnimal* z : zebras) {
                if (z->task.task != zebra_task::clean_in_mud || z->order_count == 0 ||
                    z->orders[0].kind == OrderQueueEntry::built_in_order || !z->orders[0].order.definition)
                    continue;
                const std::string name = z->orders[0].order.definition->name;
                orders.insert(name);
                if (name == "ORDER_ZEBRA_CLEAN_IN_MUD")
                    rolled_on_mud = rolled_on_mud || (z->cell_x >= 22 && z->cell_x <= 27 && z->cell_z >= 29);
            }
            return rolled_on_mud && orders.count("ORDER_ZEBRA_SHAKE_OFF_MUD");
        },
        "a zebra's roll in the mud and its shake");
    EXPECT_TRUE(rolled_on_mud) << "a zebra rolled in the mud standing on it";
    EXPECT_TRUE(orders.count("ORDER_ZEBRA_SHAKE_OFF_MUD")) << "and shook it off";
    for (const UAnimal* z : zebras) EXPECT_EQ(z->cell_cage_id(), paddock) << z->id;
}

// The elephant herd follows its oldest: every elephant of the yard names her its leader and the target she
// walks to lies in the yard; when she bathes the others are called at once, and in time she and most of the
// herd have bathed standing in the pond's deep water (the yard is crowded for four: one may find its spot
// taken). The ways from the yard's north end down to the pond are three cells wide between its items, so the
// giraffe or a herd mate standing in one turns her first walk to the water back: she waits for the herd and
// bathes when she next takes the bath up herself, which the wait runs long enough to see. An elephant out of
// the bath has no target left.
TEST_F(DemoResidentDay, TheElephantHerdFollowsItsOldestIntoThePond) {
    const uint16_t yard = zoo->cell(5, 55)->cage_id();
    std::vector<UElephan*> herd;
    for (Unit* u : listed(*zoo, list_animals))
        if (auto* e = dynamic_cast<UElephan*>(u); e && u->cell_cage_id() == yard) herd.push_back(e);
    ASSERT_EQ(herd.size(), 4u);
    UElephan* oldest = herd[0];
    for (UElephan* e : herd) {
        if (e->block.birth_date < oldest->block.birth_date) oldest = e;
    }
    for (UElephan* e : herd) EXPECT_EQ(e->find_leader(), oldest);

    oldest->set_task(106, 0);
    for (int tick = 0; tick < 80 && oldest->herd_target[0] < 0; ++tick) {
        run(1);
    }
    ASSERT_GE(oldest->herd_target[0], 0);
    EXPECT_EQ(zoo->cell(oldest->herd_target[0], oldest->herd_target[1])->cage_id(), yard);

    // Fed, watered and rested, the herd has time for a bath.
    for (UElephan* e : herd) {
        e->block.hungry_level = e->block.thirsty_level = e->block.sleepy_level = 0;
        e->set_task(0, 0);
    }
    oldest->set_task(107, 2);
    for (int tick = 0; tick < 20 && oldest->herd_target[0] < 0; ++tick) {
        run(1);
    }
    ASSERT_GE(oldest->herd_target[0], 0); // her spot in the water
    for (UElephan* e : herd) EXPECT_EQ(e->task.task, 107u) << e->id;
    std::vector<bool> bathed(herd.size());
    auto count = [&] { return std::count(bathed.begin(), bathed.end(), true); };
    const size_t leader = static_cast<size_t>(std::find(herd.begin(), herd.end(), oldest) - herd.begin());
    for (int tick = 0; tick < 12000 && !(bathed[leader] && count() >= 3); ++tick) {
        run(1);
        for (size_t k = 0; k < herd.size(); ++k) {
            const UElephan* e = herd[k];
            const OrderDef* now = e->order_count > 0 ? e->orders[0].order.definition : nullptr;
            if (now && std::string(now->name) == "ORDER_ELEPHANT_BATHING" &&
                e->is_deep_water_rect(e->cell_x, e->cell_z, e->cell_x + e->size - 1, e->cell_z + e->size - 1))
                bathed[k] = true;
        }
    }
    EXPECT_TRUE(bathed[leader]);
    EXPECT_GE(count(), 3);
    for (const UElephan* e : herd) {
        if (e->task.task != 107) {
            EXPECT_EQ(e->herd_target[0], -1) << e->id;
        }
    }
}

} // namespace
} // namespace test
