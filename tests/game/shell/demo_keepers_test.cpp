// Harbour Park's staff at work: the workers mend a broken fence and clear litter, the keeper feeds the hungry
// zebras and cures a sick one, the marine specialist feeds the dolphins and treats a sick one in a care tank,
// and a keeper or a marine specialist catches a zebra that got out of the paddock.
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

// The park's workers at work (walking with the game's path finder): within a few game minutes the
// maintenance worker has mended a broken paddock fence, the groundskeeper has cleared litter dropped on the
// main path and the tour guide has run its own task. The worker goes about with its tool case and sets its
// work sign up while it repairs, the groundskeeper goes with its broom.
TEST_F(DemoResidentDay, TheWorkersMendABrokenFenceAndClearLitter) {
    UGroundsKeeper* grounds = nullptr;
    UMaintWorker* maintenance = nullptr;
    UTourGuide* guide = nullptr;
    for (Unit* u : listed(*zoo, list_staff)) {
        if (!grounds) grounds = dynamic_cast<UGroundsKeeper*>(u);
        if (!maintenance) maintenance = dynamic_cast<UMaintWorker*>(u);
        if (!guide) guide = dynamic_cast<UTourGuide*>(u);
    }
    ASSERT_TRUE(grounds && maintenance && guide);
    ASSERT_EQ(maintenance->prop_count, 1);
    EXPECT_EQ(item_res.get_item_info(maintenance->prop_info(0))->item_type, UMaintWorker::item_type_toolbox);
    ASSERT_EQ(grounds->prop_count, 1);
    EXPECT_EQ(item_res.get_item_info(grounds->prop_info(0))->item_type, UGroundsKeeper::item_type_broom);

    // A piece of the paddock's north fence breaks; a paper cup lies on the path.
    Item* fence = nullptr;
    for (int32_t k = 1; k <= zoo->item_count(1) && !fence; ++k)
        if (Item* it = zoo->item(k, 1); it && it->x == 26 && it->y == 18 && it->info()->item_class == 5) fence = it;
    ASSERT_NE(fence, nullptr);
    fence->damage = 100;
    EXPECT_EQ(maintenance->repair_priority(*fence), 2);
    const ItemInfo* cup = item_res.random_item_info(UGroundsKeeper::item_type_litter);
    ASSERT_NE(cup, nullptr);
    Item* litter = zoo->add_item(static_cast<int16_t>(cup->index), 0, 46, 48, false, false);
    ASSERT_NE(litter, nullptr);
    const uint32_t fence_id = fence->id, litter_id = litter->id;
    // Once picked up, the litter's id may be given to an item made later (droppings, say).
    auto litter_lies = [&] {
        const Item* it = item_array.item(litter_id);
        return it && it->x == 46 && it->y == 48 && it->info() &&
               it->info()->item_type == UGroundsKeeper::item_type_litter;
    };

    bool guide_at_work = false;
    std::string sign_name;
    int tick = 0;
    for (; tick < 5000; ++tick) {
        run(1);
        guide_at_work |= guide->last_task.task == UTourGuide::task_do_nothing;
        if (const Item* sign = maintenance->work_sign_id ? item_array.item(maintenance->work_sign_id) : nullptr;
            sign && sign->info())
            sign_name = sign->info()->name;
        if (item_array.item(fence_id)->damage == 0 && !litter_lies() && guide_at_work) break;
    }
    EXPECT_EQ(item_array.item(fence_id)->damage, 0.0f) << "the fence was not mended";
    EXPECT_FALSE(litter_lies()) << "the litter still lies on the path";
    EXPECT_TRUE(guide_at_work);
    EXPECT_EQ(sign_name, "WORK_SIGN") << "the worker set its yellow sign up beside the repair";
    EXPECT_EQ(zoo->list(list_staff).count, 8);
    // Soon after the repair the work sign is gone again and the tool case back in hand.
    for (int more = 0; more < 250 && maintenance->work_sign_id != 0; ++more) {
        run(1);
    }
    EXPECT_EQ(maintenance->work_sign_id, 0u) << "after " << tick << " passes";
    EXPECT_EQ(maintenance->prop_count, 1);
}

// Worn machines and a worn fence, none of them broken: the maintenance worker mends each in turn, the cash
// machine, the phone post and the dolphin tank's filter from a repair point beside them. The filter stands on
// the tank's rim: in the tank's water its repair points were out of reach and it wore out unmended.
TEST_F(DemoResidentDay, TheWorkerMendsWornMachinesAndAFence) {
    UMaintWorker* maintenance = nullptr;
    for (Unit* u : listed(*zoo, list_staff))
        if (!maintenance) maintenance = dynamic_cast<UMaintWorker*>(u);
    ASSERT_NE(maintenance, nullptr);
    struct Worn {
        const char* name;
        int x, z;
        uint32_t id = 0;
    };
    std::vector<Worn> worn{
        {"CASH_MACHINE", 40, 43}, {"PHONE_POST", 43, 41}, {"TANK_FILTER", 52, 58}, {"WOOD_1", 26, 18}};
    for (Worn& w : worn) {
        for (int32_t k = 1; k <= zoo->item_count(1) && !w.id; ++k)
            if (Item* it = zoo->item(k, 1);
                it && it->x == w.x && it->y == w.z && std::strcmp(it->info()->name, w.name) == 0) {
                it->damage = 60;
                EXPECT_EQ(maintenance->repair_priority(*it), 1) << w.name;
                w.id = it->id;
            }
        ASSERT_NE(w.id, 0u) << w.name;
    }
    auto mended = [&](const Worn& w) { return item_array.item(w.id)->damage < 30.0f; };
    int tick = 0;
    for (; tick < 20000 && !std::all_of(worn.begin(), worn.end(), mended); ++tick) run(1);
    for (const Worn& w : worn) EXPECT_TRUE(mended(w)) << w.name << " not mended after " << tick << " passes";
}

// The keeper at work: with the hay eaten up and the herd hungry, the keeper takes up its round and fills
// the paddock's feeding station with food the zebras eat (or lays it on the ground), and the zebras eat it.
TEST_F(DemoResidentDay, TheKeeperFeedsTheHungryZebras) {
    const uint16_t paddock = zoo->cell(24, 20)->cage_id();
    const uint16_t zebra = species_res.find_subspecies("ZEBRA");
    UZooKeeper* keeper = nullptr;
    for (Unit* u : listed(*zoo, list_staff))
        if (auto* s = dynamic_cast<UZooKeeper*>(u)) keeper = s;
    ASSERT_NE(keeper, nullptr);
    EXPECT_EQ(keeper->cell_cage_id(), paddock);
    // Every bale eaten up: the paddock holds no food but the empty station.
    std::vector<Item*> bales;
    FeedingStation* station = nullptr;
    for (int32_t k = 1; k <= zoo->item_count(1); ++k)
        if (Item* it = zoo->item(k, 1); it && it->info() && zoo->cell(it->x, it->y)->cage_id() == paddock) {
            if (std::string(it->info()->name) == "HAY_BALE") bales.push_back(it);
            if (it->as_feeding_station()) station = it->as_feeding_station();
        }
    ASSERT_NE(station, nullptr);
    for (Item* bale : bales) zoo->remove_item(bale, false, true, false);
    std::vector<UAnimal*> zebras;
    for (Unit* u : listed(*zoo, list_animals))
        if (u->subspecies() == zebra) zebras.push_back(dynamic_cast<UAnimal*>(u));
    ASSERT_EQ(zebras.size(), 5u);
    for (UAnimal* z : zebras) z->block.hungry_level = 95.0f;
    const auto food_in_paddock = [&] {
        int n = 0;
        for (int s = 0; s < FeedingStation::slot_count; ++s)
            if (const Item* f = station->food_item(s); f && f->portions > 0) ++n;
        for (int32_t k = 1; k <= zoo->list(list_animal_use_items).count; ++k)
            if (Item* it = zoo->animal_use_item(k);
                it && !it->as_feeding_station() && zoo->cell(it->x, it->y)->cage_id() == paddock && it->portions > 0)
                ++n;
        return n;
    };
    ASSERT_EQ(food_in_paddock(), 0);

    std::vector<uint32_t> keeper_tasks;
    bool fed = false;
    int tick = 0;
    for (; tick < 15000 && !fed; ++tick) {
        run(1);
        if (keeper_tasks.empty() || keeper_tasks.back() != keeper->task.task) keeper_tasks.push_back(keeper->task.task);
        fed = food_in_paddock() > 0;
    }
    EXPECT_TRUE(fed) << "no food in the paddock after " << tick << " passes";
    EXPECT_NE(std::find(keeper_tasks.begin(), keeper_tasks.end(), UZooKeeper::task_feed), keeper_tasks.end());
    // The herd eats what the keeper brought.
    int meals = 0;
    for (int more = 0; more < 800 && meals == 0; ++more) {
        run(1);
        for (const UAnimal* z : zebras) meals += z->block.hungry_level < 95.0f ? 1 : 0;
    }
    EXPECT_GT(meals, 0) << "no zebra ate";
}

// The marine specialist at work: with the dolphins hungry it takes up its round, climbs the glass tank's
// stair with a bucket of fish and pours them into the tank, whose food count rises.
TEST_F(DemoResidentDay, TheSpecialistFeedsTheHungryDolphins) {
    UMarineSpec* specialist = nullptr;
    for (Unit* u : listed(*zoo, list_staff))
        if (auto* s = dynamic_cast<UMarineSpec*>(u)) specialist = s;
    ASSERT_NE(specialist, nullptr);
    Tank* tank = zoo->tanks.get(zoo->cell(58, 58)->tank_id());
    ASSERT_NE(tank, nullptr);
    for (Unit* u : listed(*zoo, list_animals))
        if (u->in_water) dynamic_cast<UAnimal*>(u)->block.hungry_level = 95.0f;
    // The fish the map put in the tank are eaten up: nothing left within the swimmers' reach.
    for (int32_t k = zoo->item_count(1); k >= 1; --k)
        if (Item* it = zoo->item(k, 1);
            it && it->info() && std::string(it->info()->name) == "FISH" && tank->in_tank(it->x, it->y))
            zoo->remove_item(it, false, false, false);

    const auto fish_in_tank = [&] {
        int n = 0;
        for (int32_t k = 1; k <= zoo->list(list_animal_use_items).count; ++k)
            if (const Item* it = zoo->animal_use_item(k); it && tank->in_tank(it->x, it->y)) ++n;
        return n;
    };
    std::vector<uint32_t> steps;
    std::set<std::string> buckets; // the items set down as the bucket
    bool poured = false;           // the specialist's pour played while its bucket stood beside it
    int tick = 0;
    for (; tick < 4000 && tank->food_count == 0; ++tick) {
        run(1);
        if (specialist->task.task == UMarineSpec::task_feed &&
            (steps.empty() || steps.back() != specialist->task.state))
            steps.push_back(specialist->task.state);
        const Item* bucket = item_array.item(static_cast<uint32_t>(specialist->bucket_item));
        if (!bucket) continue;
        buckets.insert(bucket->info()->name);
        EXPECT_LE(Misc::chebyshev_distance(bucket->x, bucket->y, specialist->cell_x, specialist->cell_z), 1)
            << "the bucket stands beside the specialist";
        poured = poured || specialist->is_data_order_queued("ORDER_MARINE_FEED_WITH_BUCKET", 1);
    }
    EXPECT_EQ(tank->food_count, 2) << "not fed after " << tick << " passes";
    EXPECT_GT(fish_in_tank(), 0);
    EXPECT_EQ(buckets, std::set<std::string>{"BUCKET"});
    EXPECT_TRUE(poured) << "the pour from the bucket";
    // Up the stair, the pour, and down again.
    for (uint32_t step : {1782u, 1783u}) EXPECT_NE(std::find(steps.begin(), steps.end(), step), steps.end()) << step;
    EXPECT_EQ(specialist->bucket_item, 0) << "the bucket is taken away after the pour";
}

// A care tank built over a pool dug in a free stretch of the park's grass, with its stair on the west rim: a sick
// dolphin in it rises to the surface and is treated by the marine specialist from the stair, which climbs up, sets
// the medicine bottle down beside it, pours, takes the bottle away again and climbs down; the dolphin recovers.
// The dolphin lies along the east wall, clear of the stair's cells: a swimmer there once could not set out, so
// it never came up and its failed rise ended its cure unless the pour came first.
TEST_F(DemoResidentDay, TheSpecialistTreatsASickDolphinInACareTankWithTheBottle) {
    UMarineSpec* specialist = nullptr;
    for (Unit* u : listed(*zoo, list_staff))
        if (auto* s = dynamic_cast<UMarineSpec*>(u)) specialist = s;
    ASSERT_NE(specialist, nullptr);
    // Ten by ten cells of grass with a free cell all round: no path, exhibit, tank, water or item. Within the
    // walls the water is eight by eight, the stair reaching three cells into it. A swimmer sets out only with four
    // cells of open water ahead: in water six wide a dolphin of three never has them, turns about, and its rise
    // to the surface hangs on the way it happens to face.
    constexpr int side = 10, room = 1;
    const auto free_at = [&](int x0, int z0) {
        for (int x = x0 - room; x < x0 + side + room; ++x)
            for (int z = z0 - room; z < z0 + side + room; ++z) {
                const ZooCell* c = zoo->cell(x, z);
                if (!c || c->cage_id() || c->tank_id() || c->road_tile_id() || c->kind() != cell_free ||
                    c->water_kind() || c->has_flag(cell_outside_area) || !c->human_passable())
                    return false;
            }
        return true;
    };
    int x1 = -1, z1 = -1;
    for (int z = room; z1 < 0 && z + side + room < zoo->depth; ++z)
        for (int x = room; x1 < 0 && x + side + room < zoo->width; ++x)
            if (free_at(x, z)) x1 = x, z1 = z;
    ASSERT_GE(x1, 0) << "a free stretch of grass";
    const int x2 = x1 + side - 1, z2 = z1 + side - 1;
    for (int x = x1; x <= x2 + 1; ++x)
        for (int z = z1; z <= z2 + 1; ++z) zoo->corner(x, z)->height = -100.0f;
    for (int x = x1; x <= x2; ++x)
        for (int z = z1; z <= z2; ++z) {
            ZooCell* c = zoo->cell(x, z);
            c->set_ground_level(static_cast<uint16_t>(Zoo::height_to_level(-100.0f)));
            c->set_water_level(static_cast<uint16_t>(Zoo::height_to_level(0.0f)));
            c->set_water_kind(water_pool);
        }
    zoo->build_tank(item_res.find_item_info("CARE_C"), 1, x1, z1, x2, z2, false);
    Tank* tank = zoo->tanks.get(zoo->cell(x1 + side / 2, z1 + side / 2)->tank_id());
    ASSERT_NE(tank, nullptr);
    ASSERT_TRUE(UMarineSpec::is_care_tank(*tank));
    ASSERT_NE(zoo->add_tank_part(static_cast<int16_t>(item_res.find_item_info("TANK_STAIR")), 1, 6, x1, z1 + side / 2,
                                 nullptr),
              nullptr)
        << "the stair on the west rim";
    // A dolphin like the glass tank's.
    const uint16_t kind = species_res.find_subspecies("DOLPHIN");
    const UAnimal* like = nullptr;
    for (Unit* u : listed(*zoo, list_animals))
        if (u->subspecies() == kind && u->is_adult()) like = dynamic_cast<UAnimal*>(u);
    ASSERT_NE(like, nullptr);
    AnimalRecord record;
    ASSERT_TRUE(record.capture(*like));
    auto* dolphin =
        dynamic_cast<UAnimal*>(zoo_add_animal(*zoo, x2 - 3, z1 + 1, kind, &record, false, -1)); // by the east wall
    ASSERT_NE(dolphin, nullptr);
    ASSERT_EQ(dolphin->get_tank(-1, -1), tank);
    ASSERT_EQ(dolphin->size, 3);
    for (int x = dolphin->cell_x; x < dolphin->cell_x + 3; ++x)
        for (int z = dolphin->cell_z; z < dolphin->cell_z + 3; ++z)
            ASSERT_FALSE(zoo->cell(x, z)->has_flag(cell_wall_footprint)) << x << "," << z;
    ASSERT_TRUE(zoo->cell(dolphin->cell_x + 3, dolphin->cell_z)->has_flag(cell_wall_footprint)) << "the east wall";
    // Truly very sick, with a lasting disease that does not kill: a dolphin made very sick without a disease is
    // found well again at its next health review, which may come before the specialist reaches the stair. The
    // disease is known for the test (no research needed), as it was before.
    const uint16_t disease = disease_res.find_disease("SKINLES");
    ASSERT_NE(disease, 0);
    Disease* known = disease_res.table.get(disease);
    ASSERT_FALSE(known->flags & disease_fatal);
    struct KnownForTheTest {
        Disease* d;
        float speed;
        ~KnownForTheTest() { d->research_speed = speed; }
    } restore{known, known->research_speed};
    known->research_speed = 0;
    dolphin->block.disease = static_cast<int8_t>(disease);
    dolphin->block.health_points = 20;
    dolphin->block.health = 4;
    for (Unit* u : listed(*zoo, list_animals))
        if (u->in_water) dynamic_cast<UAnimal*>(u)->block.hungry_level = 0.0f; // nothing to feed first

    std::set<std::string> bottles; // the items set down as the bottle
    bool poured = false, climbed = false, surfaced = false;
    int tick = 0;
    for (; tick < 15000 && dolphin->block.health == 4; ++tick) {
        run(1);
        surfaced = surfaced || (dolphin->task.task == 27 && dolphin->task.state == 87 &&
                                dolphin->height >= static_cast<float>(tank->water_height()));
        climbed = climbed || (specialist->task.task == UMarineSpec::task_cure && specialist->climbing);
        const Item* bottle = item_array.item(static_cast<uint32_t>(specialist->bottle_item));
        if (!bottle) continue;
        bottles.insert(bottle->info()->name);
        poured = poured || specialist->is_data_order_queued("ORDER_MARINE_CURE_WITH_POUR", 1);
    }
    EXPECT_NE(dolphin->block.health, 4) << "not cured after " << tick << " passes";
    EXPECT_TRUE(surfaced) << "up at the surface, waiting for its curer";
    EXPECT_TRUE(climbed) << "up the stair";
    EXPECT_EQ(bottles, std::set<std::string>{"MED_BOTTLE"});
    EXPECT_TRUE(poured) << "the pour from the bottle";
    EXPECT_EQ(specialist->bottle_item, 0) << "the bottle is taken away after the pour";
}

// The keeper cures a sick zebra: it puts the zebra under its cure, steps beside it, goes into the treatment
// box with it and treats it; the zebra recovers.
TEST_F(DemoResidentDay, TheKeeperCuresASickZebra) {
    UZooKeeper* keeper = nullptr;
    for (Unit* u : listed(*zoo, list_staff))
        if (auto* s = dynamic_cast<UZooKeeper*>(u)) keeper = s;
    ASSERT_NE(keeper, nullptr);
    UAnimal* sick = nullptr;
    for (Unit* u : listed(*zoo, list_animals))
        if (u->subspecies() == species_res.find_subspecies("ZEBRA") && u->is_adult()) sick = dynamic_cast<UAnimal*>(u);
    ASSERT_NE(sick, nullptr);
    sick->block.health = 4;
    ASSERT_EQ(sick->get_condition(), 7);

    bool boxed = false, keeper_inside = false;
    int tick = 0;
    for (; tick < 15000 && sick->block.health == 4; ++tick) {
        run(1);
        if (const Item* box = item_array.item(sick->inside_item); box && box->info() && box->info()->item_type == 172)
            boxed = true;
        keeper_inside = keeper_inside || (boxed && keeper->inside_item == sick->inside_item && keeper->inside_item);
    }
    EXPECT_EQ(sick->block.health, 6) << "not cured after " << tick << " passes";
    EXPECT_TRUE(boxed) << "the zebra stood in the treatment box";
    EXPECT_TRUE(keeper_inside) << "the keeper treated it from inside the box";
}

// A keeper or a marine specialist catches a zebra that got out of the paddock: armed with the gun (a skilled
// keeper drives the field car), it closes in and shoots until the zebra sleeps, which is then crated where
// it fell. Carried back into the paddock in its crate, the zebra steps out, the crate goes, and the carer
// has put its gear away and no parked car is left standing.
struct CaptureRun {
    bool gun = false, car = false, parked = false, darted = false, crated = false, home = false, crate_gone = false;
    int fell_distance = -1; // cells between where the zebra stood loose and its crate
    int props_after = -1, cars_after = -1;
    std::string failure;
};

class DemoCapture : public DemoResidentDay {
protected:
    static constexpr uint32_t task_being_tranquilized = 28;
    // The capture by the park's last carer of the class, the other keepers and specialists taken out of the
    // park first so that it alone goes after the zebra.
    template <class Carer>
    CaptureRun run_capture(float subdue);
};

template <class Carer>
CaptureRun DemoCapture::run_capture(float subdue) {
    CaptureRun run;
    const uint16_t paddock = zoo->cell(24, 20)->cage_id();
    Carer* keeper = nullptr;
    UAnimal* zebra = nullptr;
    for (Unit* u : listed(*zoo, list_staff))
        if (auto* s = dynamic_cast<Carer*>(u)) keeper = s;
    for (Unit* u : listed(*zoo, list_staff))
        if (u != keeper && (dynamic_cast<UZooKeeper*>(u) || dynamic_cast<UMarineSpec*>(u)))
            zoo_remove_unit(*zoo, *u, false, false);
    for (Unit* u : listed(*zoo, list_animals))
        if (u->subspecies() == species_res.find_subspecies("ZEBRA") && u->is_adult() && !zebra)
            zebra = dynamic_cast<UAnimal*>(u);
    if (!keeper || !zebra || paddock == 0) return run.failure = "no carer, zebra or paddock", run;
    keeper->skills.subdue = subdue;
    // The nearest dry cell outside every cage and tank where the zebra can stand, a few cells off the paddock.
    const int s = zebra->size;
    int best = INT_MAX, bx = -1, bz = -1;
    for (int z = 4; z < 40; ++z)
        for (int x = 4; x < 44; ++x) {
            bool free = true;
            for (int dz = 0; dz < s && free; ++dz)
                for (int dx = 0; dx < s && free; ++dx) {
                    const ZooCell* c = zoo->cell(x + dx, z + dz);
                    free = c && c->cage_id() == 0 && c->tank_id() == 0 && c->water_kind() == 0;
                }
            const int d = (x - 24) * (x - 24) + (z - 20) * (z - 20);
            if (free && d < best && zebra->can_occupy(x, z, x + s - 1, z + s - 1, false)) best = d, bx = x, bz = z;
        }
    if (bx < 0) return run.failure = "no free cell outside the paddock", run;
    zebra->stop_task(0);
    zebra->clear_occupancy();
    zebra->set_cell_position(bx, bz);
    zebra->set_cell(bx, bz);
    if (!is_loose_animal(*zebra)) return run.failure = "the zebra is not loose", run;

    const auto carries = [&](int type) {
        for (int k = 0; k < keeper->prop_count; ++k)
            if (const Item* it = item_array.item(keeper->props[k].item);
                it && it->info() && it->info()->item_type == type)
                return true;
        return false;
    };
    Item* crate = nullptr;
    int zebra_loose_x = zebra->cell_x, zebra_loose_z = zebra->cell_z;
    std::set<uint32_t> car_ids;
    const auto tick_park = [&] {
        keeper->skills.subdue = subdue; // its skill as the test gives it, whatever training it gets on the way
        // Away from its paddock's hay the loose zebra would starve on a long chase: the capture is what is tested.
        zebra->block.hungry_level = 0;
        zebra->block.thirsty_level = 0;
        DemoGame::run(1);
        for (uint32_t id : {keeper->car_item, keeper->car_part_item})
            if (id) car_ids.insert(id);
    };
    for (int tick = 0; tick < 15000 && !crate; ++tick) {
        tick_park();
        run.gun = run.gun || carries(80);
        run.car = run.car || carries(82);
        run.parked = run.parked || keeper->car_item != 0;
        // Where it last went down: a dart that does not put it to sleep lets it get up and run on.
        if (zebra->task.task == task_being_tranquilized)
            run.darted = true, zebra_loose_x = zebra->cell_x, zebra_loose_z = zebra->cell_z;
        if (Item* it = item_array.item(zebra->inside_item); it && it->info() && it->info()->item_type == 87) crate = it;
    }
    run.crated = crate != nullptr;
    if (!crate) return run;
    run.fell_distance = std::max(std::abs(crate->x - zebra_loose_x), std::abs(crate->y - zebra_loose_z));
    const uint32_t crate_id = crate->id;
    // The player carries the crate into the paddock; the zebra leaves it there.
    int cx = -1, cz = -1;
    for (int z = 4; z < 40 && cx < 0; ++z)
        for (int x = 4; x < 44 && cx < 0; ++x)
            if (zoo->cell(x, z) && zoo->cell(x, z)->cage_id() == paddock && zoo->can_move_item(*crate, 0, x, z))
                cx = x, cz = z;
    if (cx < 0) return run.failure = "no room for the crate in the paddock", run;
    zoo->move_item(crate, 0, cx, cz, false);
    // The keeper steps off the car, and the car, its rack and the emptied crate go in the passes after: the run
    // waits for all of them.
    const auto cars_standing = [&] {
        int n = 0;
        for (uint32_t id : car_ids) n += item_array.item(id) ? 1 : 0;
        return n;
    };
    for (int tick = 0;
         tick < 1600 && !(run.home && keeper->prop_count == 0 && cars_standing() == 0 && !item_array.item(crate_id));
         ++tick) {
        tick_park();
        run.home = zebra->inside_item == 0 && zebra->cell_cage_id() == paddock;
    }
    run.crate_gone = item_array.item(crate_id) == nullptr;
    run.props_after = keeper->prop_count;
    run.cars_after = cars_standing();
    return run;
}

TEST_F(DemoCapture, TheKeeperDartsALooseZebraWithTheGunAndItGoesHomeInItsCrate) {
    const CaptureRun run = run_capture<UZooKeeper>(5.0f);
    ASSERT_EQ(run.failure, "");
    EXPECT_TRUE(run.gun) << "the keeper took up the gun";
    EXPECT_FALSE(run.car) << "an unskilled keeper walks";
    EXPECT_TRUE(run.darted);
    ASSERT_TRUE(run.crated);
    EXPECT_LE(run.fell_distance, 1) << "crated where it fell";
    EXPECT_TRUE(run.home) << "out of its crate in the paddock";
    EXPECT_TRUE(run.crate_gone);
    EXPECT_EQ(run.props_after, 0) << "the gun is put away";
}

TEST_F(DemoCapture, ASkilledKeeperDrivesTheFieldCarToTheLooseZebra) {
    const CaptureRun run = run_capture<UZooKeeper>(90.0f);
    ASSERT_EQ(run.failure, "");
    EXPECT_TRUE(run.parked) << "the car was parked beside the keeper";
    EXPECT_TRUE(run.car) << "the keeper drove it";
    EXPECT_TRUE(run.darted);
    ASSERT_TRUE(run.crated);
    EXPECT_TRUE(run.home);
    EXPECT_TRUE(run.crate_gone);
    EXPECT_EQ(run.props_after, 0) << "the keeper stepped off the car";
    EXPECT_EQ(run.cars_after, 0) << "no parked car or rack left standing";
}

// The marine specialist catches a loose land animal the same way, from beside its tank.
TEST_F(DemoCapture, TheMarineSpecialistDartsTheLooseZebraWithTheGun) {
    const CaptureRun run = run_capture<UMarineSpec>(5.0f);
    ASSERT_EQ(run.failure, "");
    EXPECT_TRUE(run.gun);
    EXPECT_TRUE(run.darted);
    ASSERT_TRUE(run.crated);
    EXPECT_LE(run.fell_distance, 1);
    EXPECT_TRUE(run.home);
    EXPECT_TRUE(run.crate_gone);
    EXPECT_EQ(run.props_after, 0) << "the gun is put away";
}

} // namespace
} // namespace test
