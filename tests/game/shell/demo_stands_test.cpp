// The demo park's stands and attractions along the east-west path, on the shore and on the spur by the
// entrance: a visitor sent to each walks to its point, plays the data's orders, uses it and pays; the pizza
// stand sells a slice the buyer eats; the aquarium tunnel takes its visitors in and lets them out at its door;
// the sky tower's ring carries its riders up and back down.
#include "data/living/order_res.h"
#include "people/visitors/visitor.h"
#include "tests/support/game/demo_game.h"
#include "tests/support/game/demo_map_data.h"
#include "units/unit_array.h"
#include "units/zoo_units.h"
#include "world/items/item.h"
#include "world/items/item_array.h"
#include "world/items/prop.h"
#include "world/park/zoo.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace test {
namespace {

class DemoStands : public DemoDay {
protected:
    // A grown-up visitor in the park on the cell given, short of nothing.
    UVisitor* add_visitor(int x, int z) {
        auto* v = dynamic_cast<UVisitor*>(zoo_add_visitor(*zoo, x, z, 'M', nullptr, nullptr));
        if (!v) return nullptr;
        v->age_group = 'A';
        v->in_park = 1;
        return v;
    }

    Item* item_named(const char* name) { return find_item_named(*zoo, name); }
};

// Each stand served from a path: the visitor ends the task with the use counted on the item, logged and paid
// for (the fountain's coin too), and with nothing left in its hands.
TEST_F(DemoStands, AVisitorSentToEachStandUsesItFromItsPoint) {
    const struct {
        const char* name;
        uint32_t task;
        int x, z; // where the visitor starts, on the path nearby
    } cases[] = {
        {"WISHING_FOUNTAIN", 506, 30, 45}, {"SHARK_CATCH", 505, 31, 46},  {"ANIMAL_DISPLAY", 511, 24, 45},
        {"LITTORAL", 513, 80, 46},         {"PETTING_POOL", 508, 24, 46},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Item* it = item_named(c.name);
        ASSERT_NE(it, nullptr) << "the demo park has it";
        UVisitor* v = add_visitor(c.x, c.z);
        ASSERT_NE(v, nullptr);
        v->set_task(c.task, static_cast<int32_t>(it->id));
        for (int k = 0; k < 600 && v->task.task == c.task; ++k) run(1);
        EXPECT_NE(v->task.task, c.task) << "the use is over";
        EXPECT_EQ(it->use_count, 1);
        ASSERT_EQ(v->activity_log_count(), 1);
        EXPECT_EQ(v->activity_log[0].task, c.task);
        EXPECT_EQ(v->activity_log[0].item, static_cast<uint16_t>(it->id));
        EXPECT_GT(v->money_spent, 0.0f) << "the fee (or the wish's coin) was paid";
        EXPECT_EQ(v->prop_count, 0) << "coins, money, the toy shark and the feed cup are gone again";
    }
}

// A hungry visitor sent to the pizza stand buys a slice across the counter, carries it off and eats it bite by
// bite.
TEST_F(DemoStands, AHungryVisitorBuysASliceAtThePizzaStandAndEatsIt) {
    Item* stand = item_named("PIZZA_STAND");
    ASSERT_NE(stand, nullptr);
    UVisitor* v = add_visitor(38, 45);
    ASSERT_NE(v, nullptr);
    v->hungry_level = 90;
    // No groups arrive meanwhile: with the park over its target a leader, this buyer among them, heads home.
    zoo->open_flag = 0;
    v->set_task(UVisitor::task_eat, static_cast<int32_t>(stand->id));
    const auto visitor_id = static_cast<int32_t>(v->id);
    bool carried_pizza = false;
    int32_t least_left = 1000;
    for (int k = 0; k < 900 && (!carried_pizza || v->food_left > 0); ++k) {
        run(1);
        // A visitor who leaves the park is gone with its record.
        ASSERT_EQ(unit_array.get(visitor_id), v) << "the visitor left the park after " << k << " passes";
        if (v->food_type == 216 && v->food_left > 0) carried_pizza = true;
        if (carried_pizza) least_left = std::min(least_left, v->food_left);
    }
    EXPECT_TRUE(carried_pizza) << "the visitor came away with a slice of pizza";
    EXPECT_NE(stand->server, nullptr) << "a vendor serves at the stand";
    EXPECT_EQ(stand->use_count, 1);
    EXPECT_EQ(least_left, 0) << "and ate it to the last bite";
    EXPECT_LT(v->hungry_level, 90.0f);
}

// The coin ride by the petting pool: a child gets into the dolphin's seat on the ride's cell, drops a coin in
// and rides while the dolphin rocks; the ride rests it (half its tiredness) and is paid for.
TEST_F(DemoStands, AChildRidesTheCoinRide) {
    Item* ride = item_named("MECHANICALRIDE1");
    ASSERT_NE(ride, nullptr);
    UVisitor* child = add_visitor(16, 45);
    ASSERT_NE(child, nullptr);
    child->age_group = 'K';
    child->tired_level = 60;
    child->set_task(491, static_cast<int32_t>(ride->id));
    bool rocked = false, on_ride = false;
    for (int k = 0; k < 600 && child->task.task == 491; ++k) {
        run(1);
        rocked = rocked || ride->order_count > 0;
        on_ride = on_ride || (child->cell_x == ride->x && child->cell_z == ride->y);
    }
    EXPECT_NE(child->task.task, 491u) << "the ride is over";
    EXPECT_TRUE(on_ride) << "the child rode on the ride's own cell";
    EXPECT_TRUE(rocked) << "the dolphin rocked";
    EXPECT_EQ(ride->use_count, 1);
    EXPECT_LT(child->tired_level, 45.0f) << "the ride rested the child (60 halved, and a little walking)";
    EXPECT_GT(child->money_spent, 0.0f);
}

// The swimwear shop and the locker room on the spur's south side: a visitor without swimwear buys it at the
// shop's counter, then goes into the locker room and comes out in swimwear; the next visit there puts its
// clothes back on.
TEST_F(DemoStands, AVisitorBuysSwimwearAndChangesInTheLockerRoomAndBack) {
    Item* shop = item_named("SWIMWEAR_SHOP");
    Item* lockers = item_named("LOCKER_ROOM");
    ASSERT_NE(shop, nullptr);
    ASSERT_NE(lockers, nullptr);
    UVisitor* v = add_visitor(50, 85);
    ASSERT_NE(v, nullptr);
    v->has_swimwear = 0;
    v->in_swimwear = 0;
    v->set_task(492, static_cast<int32_t>(shop->id));
    for (int k = 0; k < 300 && v->task.task == 492; ++k) run(1);
    EXPECT_NE(v->task.task, 492u);
    EXPECT_EQ(v->has_swimwear, 1) << "the visitor bought swimwear";
    EXPECT_EQ(shop->use_count, 1);
    for (uint8_t after : {1, 0}) {
        SCOPED_TRACE(after);
        v->set_task(495, static_cast<int32_t>(lockers->id));
        bool was_inside = false;
        for (int k = 0; k < 900 && v->task.task == 495; ++k) {
            run(1);
            was_inside = was_inside || v->inside_item == lockers->id;
        }
        EXPECT_NE(v->task.task, 495u);
        EXPECT_TRUE(was_inside) << "the visitor changed inside";
        EXPECT_EQ(v->inside_item, 0u) << "and came out";
        EXPECT_EQ(v->in_swimwear, after) << "wearing what it changed into";
        EXPECT_EQ(v->change_into_swimwear + v->change_out_of_swimwear, 0) << "the change is done";
    }
    EXPECT_EQ(lockers->use_count, 2);
}

// The two gear shops, on the entrance spur and on the shore: a visitor without the gear walks to a point before the
// counter and buys or rents it there, the vendor serving it while it stands on the point facing the counter; it comes
// away with the gear and has paid the shop's fee.
TEST_F(DemoStands, EachGearShopServesItsCustomerAtTheCounter) {
    const struct {
        const char* shop;
        uint32_t task;
        const char* serving;
        uint8_t UVisitor::*gear;
    } cases[] = {{"SWIMWEAR_SHOP", 492, "ORDER_STDSVR_SWIMWEAR", &UVisitor::has_swimwear},
                 {"SCUBA_SHOP", 493, "ORDER_STDSVR_SCUBA", &UVisitor::has_scuba_gear}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shop);
        Item* shop = item_named(c.shop);
        ASSERT_NE(shop, nullptr) << "the demo park has it";
        ASSERT_NE(shop->server, nullptr) << "a vendor stands at the counter";
        const ItemInfo* info = shop->info();
        ASSERT_NE(info, nullptr);
        UVisitor* v = add_visitor(shop->x, shop->y - 2);
        ASSERT_NE(v, nullptr);
        v->*c.gear = 0;
        const float spent = v->money_spent;
        v->set_task(c.task, static_cast<int32_t>(shop->id));
        bool served_at_point = false;
        for (int k = 0; k < 300 && v->task.task == c.task; ++k) {
            run(1);
            const ItemOrder* o = shop->server->order_count > 0 ? shop->server->order(1) : nullptr;
            if (!o || !o->def || std::string(o->def->name) != c.serving) continue;
            for (int g = 1; g <= info->group_count; ++g)
                for (int p = 1; p <= info->groups[g - 1].count; ++p) {
                    InteractPoint pt{};
                    ASSERT_TRUE(info->get_interact_point(&pt, g, p, shop->x, shop->y, shop->orientation));
                    served_at_point = served_at_point || (v->cell_x == pt.x && v->cell_z == pt.z &&
                                                          v->heading.get_octant() == pt.direction);
                }
        }
        EXPECT_NE(v->task.task, c.task) << "the purchase is over";
        EXPECT_TRUE(served_at_point) << "the vendor served the customer on its point, facing the counter";
        EXPECT_EQ(v->*c.gear, 1) << "the customer has the gear";
        EXPECT_EQ(shop->use_count, 1);
        EXPECT_GE(v->money_spent - spent, info->use_fee) << "and paid the fee";
    }
}

// The aquarium tunnel: the visitor stands at the door, walks three cells on into the tunnel and goes in; it
// comes out there after its stay, walks back out to the door facing away from it, and has paid.
TEST_F(DemoStands, AVisitorWalksTheAquariumTunnelAndComesBackOutAtItsDoor) {
    Item* tunnel = item_named("AQUARIUM_TUNNEL");
    ASSERT_NE(tunnel, nullptr);
    UVisitor* v = add_visitor(50, 85);
    ASSERT_NE(v, nullptr);
    v->set_task(504, static_cast<int32_t>(tunnel->id));
    bool was_inside = false;
    for (int k = 0; k < 900 && v->task.task == 504; ++k) {
        run(1);
        was_inside = was_inside || v->inside_item == tunnel->id;
    }
    EXPECT_NE(v->task.task, 504u) << "the visit is over";
    EXPECT_TRUE(was_inside) << "the visitor went into the tunnel";
    EXPECT_EQ(v->inside_item, 0u);
    EXPECT_EQ(tunnel->use_count, 1);
    EXPECT_EQ(v->inside_point_x, tunnel->x + 1) << "the visitor stepped in along the door's direction";
    EXPECT_EQ(v->inside_point_y, tunnel->y + 3);
    EXPECT_EQ(v->cell_x, tunnel->x + 1) << "and walked back out to the door";
    EXPECT_EQ(v->cell_z, tunnel->y + 6);
    EXPECT_GT(v->money_spent, 0.0f);
}

// The sky tower: two visitors board at the booth; with nobody else coming the ring starts up after half a
// game minute, goes up, turns and comes down, and then both come out and pay.
TEST_F(DemoStands, TwoRidersBoardTheSkyTowerRideItAndComeOut) {
    Item* tower = item_named("SKY_TOWER");
    ASSERT_NE(tower, nullptr);
    std::vector<UVisitor*> riders;
    for (int x : {50, 52}) {
        UVisitor* v = add_visitor(x, 85);
        ASSERT_NE(v, nullptr);
        v->set_task(494, static_cast<int32_t>(tower->id));
        riders.push_back(v);
    }
    std::set<uint32_t> boarded;
    bool ran = false;
    const auto done = [&] {
        for (const UVisitor* v : riders)
            if (v->task.task == 494) return false;
        return true;
    };
    // A strolling visitor of the park may ride too: it is counted apart, and waited for until it is out.
    std::set<uint32_t> others;
    const auto others_inside = [&] {
        bool any = false;
        const DynArray& ids = zoo->list(list_visitors);
        for (int32_t n = 1; n <= ids.count; ++n) {
            const auto* v = dynamic_cast<const UVisitor*>(unit_array.get(static_cast<int32_t>(ids.id_at(n))));
            if (!v || v->inside_item != tower->id) continue;
            if (std::find(riders.begin(), riders.end(), v) == riders.end()) {
                others.insert(v->id);
                any = true;
            }
        }
        return any;
    };
    for (int k = 0; k < 900 && !done(); ++k) {
        run(1);
        ran = ran || tower->busy == 1;
        for (const UVisitor* v : riders)
            if (v->inside_item == tower->id) boarded.insert(v->id);
        others_inside();
    }
    EXPECT_TRUE(done()) << "both rides are over";
    EXPECT_EQ(boarded.size(), 2u) << "both boarded";
    EXPECT_TRUE(ran) << "the ring went round";
    for (int k = 0; k < 900 && others_inside(); ++k) run(1);
    EXPECT_EQ(tower->inside_count, 0);
    EXPECT_EQ(tower->use_count, 2 + static_cast<int>(others.size())) << others.size() << " others rode";
    for (const UVisitor* v : riders) {
        EXPECT_EQ(v->inside_item, 0u);
        EXPECT_EQ(v->ride_finished, 1);
        EXPECT_GT(v->money_spent, 0.0f);
    }
}

// Strolling visitors choose the new stands and attractions themselves (nobody sends them): within four game
// days most of them have been used. (Which ones depends on where the groups' leaders stroll: the coin ride
// is offered to children only, and its seat lies in a block without a path, where no stroll stops.)
TEST_F(DemoStands, StrollingVisitorsChooseMostOfTheNewStandsAndAttractionsThemselves) {
    const char* const names[] = {"PIZZA_STAND",  "WISHING_FOUNTAIN", "SHARK_CATCH", "ANIMAL_DISPLAY",
                                 "PETTING_POOL", "MECHANICALRIDE1",  "LITTORAL",    "AQUARIUM_TUNNEL",
                                 "SKY_TOWER",    "SWIMWEAR_SHOP",    "LOCKER_ROOM"};
    std::vector<const Item*> items;
    for (const char* name : names) {
        const Item* it = item_named(name);
        ASSERT_NE(it, nullptr) << name;
        items.push_back(it);
    }
    // A stroll stops at the first block whose items or animals draw the visitor, so the stands at the west
    // end of the path are reached only by the few walks aimed there. The crowd is set here, not left to the
    // park's rating: at about 30 visitors a change of a tenth of a rating point decided between 4 and 7 items.
    zoo->extra_visitors = 60;
    const auto used = [&] {
        int n = 0;
        for (const Item* it : items) n += it->use_count > 0 ? 1 : 0;
        return n;
    };
    run_until(
        4 * passes_per_day, [&] { return used() >= 6; }, "uses of six of them");
    std::string unused;
    for (size_t k = 0; k < items.size(); ++k)
        if (items[k]->use_count == 0) unused += std::string(" ") + names[k];
    EXPECT_GE(used(), 6) << "not used:" << unused;
}

// The stands and boxes served from the paths: each is turned so that its front (the counter, slot, screen,
// eyepieces or door) looks at the path, and every use point lies on the cell row just before that front,
// its visitor facing back at the stand. Sides are cell steps: (0, 1) is the path to the south (+z).
TEST_F(DemoStands, EachStandFacesItsPathAndItsVisitorsStandBeforeItFacingIt) {
    const struct {
        const char* name;
        int x, z;           // where it stands
        int side_x, side_z; // where its path lies
        bool on_path;       // the points are road cells (the snack and drink stands are served from the lawn)
    } cases[] = {
        {"BALLOON_STAND", 64, 42, 0, 1, true}, {"SOUVENIR_STAND", 68, 42, 0, 1, true},
        {"DONATION_BOX", 72, 43, 0, 1, true},  {"BINOCULAR_STAND", 74, 43, 0, 1, true},
        {"CASH_MACHINE", 40, 43, 0, 1, true},  {"ZOO_MAP_BOARD", 42, 43, 0, 1, true},
        {"PHONE_POST", 43, 41, 1, 0, true},    {"FOOD_STAND", 49, 50, 0, -1, false},
        {"DRINK_STAND", 40, 50, 0, -1, false}, {"DRINK_STAND", 12, 40, 0, 1, false},
        {"PIZZA_STAND", 36, 42, 0, 1, true},   {"SWIMWEAR_SHOP", 50, 88, 0, -1, true},
        {"SCUBA_SHOP", 80, 48, 0, -1, true},
    };
    // Octant steps: 0 is +x, 2 is +z, 4 is -x, 6 is -z.
    auto step_of = [](int octant, int& dx, int& dz) {
        static const int steps[4][2] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}};
        dx = steps[(octant & 7) / 2][0];
        dz = steps[(octant & 7) / 2][1];
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(c.x) + ", " + std::to_string(c.z));
        Item* it = nullptr;
        for (int which : {0, 1})
            for (int32_t k = 1; k <= zoo->item_count(which) && !it; ++k)
                if (Item* i = zoo->item(k, which);
                    i && i->x == c.x && i->y == c.z && i->info() && std::string(i->info()->name) == c.name)
                    it = i;
        ASSERT_NE(it, nullptr) << "the demo park has it";
        const ItemInfo* info = it->info();
        ASSERT_NE(info, nullptr);
        // A model's front is its -y side, which the item's turn of `orientation` octants carries round from -z.
        int fx = 0, fz = 0;
        step_of(6 + it->orientation, fx, fz);
        EXPECT_EQ(fx, c.side_x) << "the front looks at the path";
        EXPECT_EQ(fz, c.side_z) << "the front looks at the path";
        // Every point of the visitors' groups (their names begin "USE_"; a polar bear's are elsewhere, and so
        // are the maintenance worker's repair points at the sides).
        int points = 0;
        for (int g = 1; g <= info->group_count; ++g)
            for (int k = 1; k <= info->groups[g - 1].count; ++k) {
                const char* name = info->groups[g - 1].points[k - 1].name;
                if (std::strncmp(name, "USE_", 4) != 0 || std::strncmp(name, "USE_REPAIR", 10) == 0) continue;
                ++points;
                std::string trace = std::to_string(g);
                trace += '.';
                trace += std::to_string(k);
                SCOPED_TRACE(trace);
                InteractPoint p{};
                ASSERT_TRUE(info->get_interact_point(&p, g, k, it->x, it->y, it->orientation));
                // Just past the footprint on the path's side, within it along the other axis.
                const int lo_x = c.side_x > 0 ? it->x2 + 1 : c.side_x < 0 ? it->x - 1 : it->x;
                const int hi_x = c.side_x > 0 ? it->x2 + 1 : c.side_x < 0 ? it->x - 1 : it->x2;
                const int lo_z = c.side_z > 0 ? it->y2 + 1 : c.side_z < 0 ? it->y - 1 : it->y;
                const int hi_z = c.side_z > 0 ? it->y2 + 1 : c.side_z < 0 ? it->y - 1 : it->y2;
                EXPECT_TRUE(p.x >= lo_x && p.x <= hi_x && p.z >= lo_z && p.z <= hi_z)
                    << "the point (" << p.x << ", " << p.z << ") is before the front of (" << it->x << ".." << it->x2
                    << ", " << it->y << ".." << it->y2 << ")";
                int dx = 0, dz = 0;
                step_of(p.direction, dx, dz);
                EXPECT_EQ(dx, -c.side_x) << "the visitor faces the stand";
                EXPECT_EQ(dz, -c.side_z) << "the visitor faces the stand";
                if (c.on_path) {
                    const ZooCell* cell = zoo->cell(p.x, p.z);
                    ASSERT_NE(cell, nullptr);
                    EXPECT_NE(cell->road_tile_id(), 0) << "the point is on the path";
                }
            }
        EXPECT_GE(points, 1);
    }
}

// A hungry visitor at the snack stand and a thirsty one at the drink stand walk to a point before the counter
// and buy there: the vendor runs its serving order while the buyer stands on the point facing the counter,
// and the buyer comes away with the goods.
TEST_F(DemoStands, TheSnackAndDrinkVendorsServeTheirBuyersAtTheCounter) {
    const struct {
        const char* stand;
        const char* serving;
        bool food;
    } cases[] = {{"FOOD_STAND", "ORDER_STDSVR_SNACKSTA", true}, {"DRINK_STAND", "ORDER_STDSVR_DRINKSTA", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stand);
        Item* stand = item_named(c.stand);
        ASSERT_NE(stand, nullptr);
        ASSERT_NE(stand->server, nullptr) << "a vendor stands at the stand";
        UVisitor* v = add_visitor(45, 48);
        ASSERT_NE(v, nullptr);
        v->hungry_level = c.food ? 90.0f : 0.0f;
        v->thirsty_level = c.food ? 0.0f : 90.0f;
        v->set_task(c.food ? UVisitor::task_eat : UVisitor::task_drink, static_cast<int32_t>(stand->id));
        const int32_t visitor_id = v->id;
        bool served = false, at_point = false, facing = false;
        for (int k = 0; k < 900 && unit_array.get(visitor_id) == v && (c.food ? v->food_left : v->drink_left) == 0;
             ++k) {
            run(1);
            const ItemOrder* o = stand->server->order_count > 0 ? stand->server->order(1) : nullptr;
            if (!o || !o->def || std::string(o->def->name) != c.serving || served) continue;
            served = true;
            const ItemInfo* info = stand->info();
            for (int p = 1; p <= info->groups[0].count; ++p) {
                InteractPoint pt{};
                info->get_interact_point(&pt, 1, p, stand->x, stand->y, stand->orientation);
                if (v->cell_x == pt.x && v->cell_z == pt.z) {
                    at_point = true;
                    facing = v->heading.get_octant() == pt.direction;
                }
            }
        }
        ASSERT_EQ(unit_array.get(visitor_id), v) << "the visitor is still in the park";
        EXPECT_TRUE(served) << "the vendor served";
        EXPECT_TRUE(at_point) << "with the buyer on a point before the counter";
        EXPECT_TRUE(facing) << "facing the counter";
        EXPECT_GT(c.food ? v->food_left : v->drink_left, 0) << "the buyer got what it paid for";
        EXPECT_EQ(stand->use_count, 1);
    }
}

} // namespace
} // namespace test
