// The demo park with its people: once open, visitor groups arrive on the outside strip at its entrance,
// their leaders pay for them and head in by the entrance.
#include "animals/animals_install.h"
#include "data/game_play_res.h"
#include "data/game_side.h"
#include "data/living/human_res.h"
#include "data/living/species_res.h"
#include "engine/app_globals.h"
#include "engine/files/resource_set_list.h"
#include "engine/misc.h"
#include "game/economy/economy_install.h"
#include "game/economy/firm.h"
#include "game/economy/goods_array.h"
#include "game/exhibit/cage_file_array.h"
#include "game/shell/flow_screens.h"
#include "game/shell/game.h"
#include "game/shell/game_clock.h"
#include "game/shell/park_run.h"
#include "people/people_install.h"
#include "people/visitors/visitor.h"
#include "platform/d3d/null_adapter.h"
#include "render3d/scene/scene.h"
#include "render3d/states/device_object.h"
#include "render3d/textures/texture_manager.h"
#include "tests/support/engine/installed.h"
#include "tests/support/game/demo_game.h"
#include "tests/support/game/demo_map_data.h"
#include "tests/support/platform/test_env.h"
#include "tests/support/world/minute_clock.h"
#include "tests/support/world/park_ticks.h"
#include "units/orders/action_kinds.h"
#include "units/tasks/task_constants.h"
#include "units/tasks/task_res.h"
#include "units/unit_array.h"
#include "units/unit_constants.h"
#include "units/units_install.h"
#include "units/zoo_units.h"
#include "world/items/item.h"
#include "world/nature/environment_system.h"
#include "world/park/zoo.h"
#include "world/rides/car_system.h"
#include "world/routes/path_finder.h"
#include "world/world_install.h"
#include "world/world_object.h"
#include "world/zoo_list.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace test {
namespace {

class DemoVisitors : public ::testing::Test {
protected:
    void SetUp() override {
        resource_set_list.init();
        load_demo_map_data(false);
        resource_set_list.select(resource_set_list.find("STD"));
        species_res.init();
        resource_set_list.close_set();
        read_info_constants();
        visitor_arrival_settings_init();
        misc.set_seed(77);
        install_units();
        install_people();
        install_economy();
        game.create_world();
        world_frame_game_ms = 33;
    }
    void TearDown() override {
        game.clear_world();
        uninstall_economy();
        uninstall_people();
        uninstall_units();
        species_res.deinit();
        free_demo_map_data();
        resource_set_list.deinit();
        world_frame_game_ms = 0;
    }

    // One game minute a tick: the target is counted every other tick.
    bool tick(Zoo& zoo) {
        minute += 1;
        zoo.process();
        return true;
    }

    GameDataRoot root;
    FlowScreens screens;
    Installed<FlowScreens> screens_scope{screens};
    float minute = 480;
    MinuteClock clock{minute};
    Installed<GameSide> clock_scope{clock};
};

TEST_F(DemoVisitors, GroupsArriveAtTheEntranceAndTheirLeadersPayAndHeadIn) {
    game.start_demo_park();
    ASSERT_EQ(zoo_list.count(), 1);
    Zoo& zoo = *zoo_list.zoo(1);
    ASSERT_EQ(zoo.open_flag, 1) << "the demo opens at once";
    // Without a park view nothing draws the traffic, so no bus would ever stop: the park goes without it.
    delete zoo.car_system;
    zoo.car_system = nullptr;
    const CellRect entry{zoo.entry_rect[0], zoo.entry_rect[1], zoo.entry_rect[2], zoo.entry_rect[3]};

    const int ticks = tick_until(
        zoo, 20, [&] { return zoo.list(list_visitors).count > 0 || !tick(zoo); }, "the first group");
    ASSERT_GE(ticks, 0);
    const auto leader_id = static_cast<int32_t>(zoo.list(list_visitors).id_at(1));
    auto* leader = dynamic_cast<UVisitor*>(unit_array.get(leader_id));
    ASSERT_NE(leader, nullptr);
    EXPECT_TRUE(entry.contains(leader->cell_x, leader->cell_z)) << leader->cell_x << "," << leader->cell_z;
    EXPECT_EQ(leader->get_group_leader(), leader);
    EXPECT_EQ(zoo.visitor_count, 1);
    const int members = leader->group ? leader->group->count : 1;

    // A few ticks on: the leader walks toward the entrance, not yet having paid.
    for (int k = 0; k < 4; ++k) tick(zoo);
    const Firm& firm = *firm_array.get(zoo.firm_id);
    EXPECT_FLOAT_EQ(leader->admission_paid, 0);
    const Item* gate = zoo.entrance_item();
    ASSERT_NE(gate, nullptr);
    const CellRect near_gate = gate->footprint().grown(6, 6);
    ASSERT_GT(leader->order_count, 0);
    const UnitOrder& walk = leader->orders[0].unit_order;
    EXPECT_TRUE(near_gate.contains(walk.x, walk.z)) << walk.x << "," << walk.z;
    // Its walk in done (nothing walks units here), it pays for the group.
    leader->clear_orders();
    leader->report_order_result(1);
    for (int k = 0; k < 2; ++k) tick(zoo);
    EXPECT_FLOAT_EQ(leader->admission_paid, static_cast<float>(members) * firm.fee);
    EXPECT_GE(firm.admitted.current(), static_cast<uint16_t>(members));

    // The park fills up to its target of groups, one group a tick, and no further.
    int16_t highest_target = 0;
    for (int k = 0; k < 60; ++k) {
        tick(zoo);
        highest_target = std::max(highest_target, zoo.visitor_target);
    }
    EXPECT_GE(zoo.visitor_target, 2);
    EXPECT_GE(zoo.visitor_count, zoo.visitor_target);
    EXPECT_LE(zoo.visitor_count, highest_target);
}

TEST_F(DemoVisitors, LeadersWalkInByTheEntranceOntoThePaths) {
    // The walking pace, the route search and the visitors' task lists, as the game has them at start.
    load_unit_constants();
    load_task_constants();
    path_finder.init();
    resource_set_list.select(resource_set_list.find("STD"));
    human_res.init();
    task_res.init();
    resource_set_list.close_set();
    game.start_demo_park();
    Zoo& zoo = *zoo_list.zoo(1);
    delete zoo.car_system;
    zoo.car_system = nullptr;
    // Leaders come in by the entrance: where a leader that walked its group in is first seen in the park it
    // stands on a path. (A member who leads once its leader has gone was never walking in.)
    std::set<int32_t> leaders, walking_in, inside;
    for (int k = 0; k < 400; ++k) {
        tick(zoo);
        for (int32_t n = 1; n <= zoo.list(list_visitors).count; ++n) {
            const int32_t id = static_cast<int32_t>(zoo.list(list_visitors).id_at(n));
            auto* v = dynamic_cast<UVisitor*>(unit_array.get(id));
            if (!v || v->get_group_leader() != v) continue;
            leaders.insert(id);
            if (v->task.task == UVisitor::task_enter_zoo) walking_in.insert(id);
            if (!v->in_park || v->task.task == UVisitor::task_enter_zoo || !walking_in.count(id) ||
                !inside.insert(id).second)
                continue;
            const ZooCell* c = zoo.cell(v->cell_x, v->cell_z);
            ASSERT_NE(c, nullptr);
            EXPECT_FALSE(c->has_flag(cell_outside_area)) << v->cell_x << "," << v->cell_z;
            EXPECT_NE(c->road_tile_id(), 0) << "a leader comes in on the path";
        }
    }
    EXPECT_GT(leaders.size(), 0u);
    EXPECT_GE(inside.size() * 2, leaders.size()) << "most leaders have come in";

    task_res.deinit();
    human_res.deinit();
    path_finder.deinit();
}

} // namespace
} // namespace test

namespace test {
namespace {

// The demo park as ./run starts it, without the traffic, each test with its own seed.
class DemoVisitorDay : public DemoDay {
protected:
    std::vector<UVisitor*> visitors() const {
        std::vector<UVisitor*> out;
        const DynArray& ids = zoo->list(list_visitors);
        for (int32_t n = 1; n <= ids.count; ++n)
            if (auto* v = dynamic_cast<UVisitor*>(unit_array.get(static_cast<int32_t>(ids.id_at(n))))) out.push_back(v);
        return out;
    }

    bool outside(const UVisitor& v) const {
        const ZooCell* c = zoo->cell(v.cell_x, v.cell_z);
        return !c || c->has_flag(cell_outside_area);
    }
};

TEST_F(DemoVisitorDay, ArrivingGroupsWalkInAndStroll) {
    // From four game hours on, up to a game day: groups arrive up to the park's target and walk in from the
    // strip outside; most leaders are in and stroll, most visitors have been inside.
    std::set<int32_t> came_in;
    struct Tally {
        int visitors = 0, leaders = 0, leaders_in = 0, strolling = 0, members_in = 0;
        bool holds() const {
            return leaders_in * 4 >= leaders * 3 && strolling * 2 >= leaders_in && members_in * 3 >= visitors * 2;
        }
    } t;
    const auto tally = [&] {
        Tally n;
        for (const UVisitor* v : visitors()) {
            ++n.visitors;
            n.members_in += came_in.count(v->id) ? 1 : 0;
            if (v->get_group_leader() != v) continue;
            ++n.leaders;
            if (!v->in_park) continue;
            ++n.leaders_in;
            n.strolling += v->task.task == UVisitor::task_main ? 1 : 0;
        }
        return n;
    };
    for (int k = 0; k < passes_per_day; ++k) {
        run(1);
        for (const UVisitor* v : visitors())
            if (!outside(*v)) came_in.insert(v->id);
        if (k < 4 * passes_per_hour) continue;
        t = tally();
        if (t.visitors >= 6 && t.holds()) break;
    }
    ASSERT_GE(t.visitors, 6);
    EXPECT_GE(t.leaders_in * 4, t.leaders * 3) << t.leaders_in << " of " << t.leaders << " leaders have come in";
    EXPECT_GE(t.strolling * 2, t.leaders_in) << t.strolling << " of " << t.leaders_in << " leaders in the park stroll";
    EXPECT_GE(t.members_in * 3, t.visitors * 2)
        << t.members_in << " of " << t.visitors << " visitors have been inside the park";
}

TEST_F(DemoVisitorDay, VisitorsBuyEatOrDrinkAndLeave) {
    // Up to two game days: hungry and thirsty visitors buy at the stands, eat or drink bite by bite, and at
    // last go home, each visit counted.
    std::map<int32_t, std::pair<int32_t, int32_t>> carried; // food and drink left, by visitor
    int bites = 0;
    uint32_t sold = 0;
    float revenue = 0;
    // Until a visit of an hour or more has ended: a group that arrives while the park is at its target turns
    // back at once, and a visit under an hour counts 0 hours.
    for (int k = 0; k < 3000 && (bites == 0 || sold == 0 || zoo->total_visit_hours == 0); ++k) {
        run(1);
        for (const UVisitor* v : visitors()) {
            auto& c = carried[v->id];
            if (v->food_left < c.first || v->drink_left < c.second) ++bites;
            c = {v->food_left, v->drink_left};
        }
        sold = 0;
        revenue = 0;
        for (int32_t g = 1; g <= goods_array.slot_count(); ++g)
            if (const Goods* e = goods_array.get(g)) {
                sold += e->sold;
                revenue += e->revenue;
            }
    }
    EXPECT_GE(sold, 1u) << "a visitor bought at a stand";
    EXPECT_GT(revenue, 0.0f) << "the sale was booked";
    EXPECT_GE(bites, 1) << "a visitor ate or drank what it bought";
    EXPECT_GE(zoo->departed_visitors, 1) << "visitors went home";
    EXPECT_GT(zoo->total_visit_hours, 0);
}

TEST_F(DemoVisitorDay, TheStaffWalkAtAPersonsPace) {
    // Four game hours of the demo: whenever a staff member walks, it gets on at about a visitor's pace (a
    // cell within a second or so of game time) and not at a crawl.
    std::map<int32_t, std::pair<float, float>> last;
    std::map<int32_t, float> walked;
    std::map<int32_t, uint32_t> walking_ms;
    for (int k = 0; k < 240; ++k) {
        const uint32_t before = app_game_time_ms;
        run(1);
        const uint32_t elapsed = app_game_time_ms - before;
        const DynArray& ids = zoo->list(list_staff);
        for (int32_t n = 1; n <= ids.count; ++n) {
            const Unit* u = unit_array.get(static_cast<int32_t>(ids.id_at(n)));
            if (!u) continue;
            auto it = last.find(u->id);
            if (it != last.end() && u->action.kind == action_kind::walk) {
                walked[u->id] += std::hypot(u->x - it->second.first, u->z - it->second.second);
                walking_ms[u->id] += elapsed;
            }
            last[u->id] = {u->x, u->z};
        }
    }
    ASSERT_GE(last.size(), 2u) << "the facility manager and the curator";
    int walkers = 0;
    for (const auto& [id, ms] : walking_ms) {
        if (ms < 1000) continue;
        ++walkers;
        const float per_second = walked[id] * 1000.0f / static_cast<float>(ms);
        EXPECT_GE(per_second, 24.0f) << "unit " << id;
        EXPECT_LE(per_second, 64.0f) << "unit " << id;
    }
    EXPECT_GE(walkers, 1) << "a staff member walked";
}

TEST_F(DemoVisitorDay, TwoVisitorsMeetingOnAPathGetPastEachOther) {
    // Two visitors walking toward each other along the same line of the park's main path: each waits for
    // the other, the first whose wait is over steps back and then goes round on the path's free side, and
    // both arrive. A walk blocked four times fails; the one that stepped back may stop in the other's line,
    // so a failed walk is taken up again as a visitor's move would be, but only after it waited out its
    // blocks: a wait that saw the unit's own cell as the way ahead opening ended at once, so three blocks in
    // three ticks failed the walk.
    struct Walker {
        Unit* unit;
        int tx, tz;
        int result = 0, failures = 0, wait_ticks = 0;
    };
    Walker walkers[2] = {{zoo_add_visitor(*zoo, 45, 55, 'M', nullptr, nullptr), 45, 80},
                         {zoo_add_visitor(*zoo, 45, 80, 'F', nullptr, nullptr), 45, 55}};
    for (Walker& w : walkers) {
        ASSERT_NE(w.unit, nullptr);
        w.unit->walk.move_to(w.tx, w.tz, 1, -999);
    }
    const uint32_t frame = world_frame_game_ms;
    world_frame_game_ms = 100;
    constexpr int shortest_wait_ticks = 8; // 800 ms
    int met = 0;
    for (int t = 0; t < 6000 && (walkers[0].result == 0 || walkers[1].result == 0); ++t) {
        app_game_time_ms += world_frame_game_ms;
        for (Walker& w : walkers) {
            if (w.result) continue;
            Unit& u = *w.unit;
            const uint16_t kind = u.action.kind;
            const int r = u.step_action();
            if (kind == action_kind::wait) ++met, ++w.wait_ticks;
            const bool inside =
                kind == action_kind::turn_left || kind == action_kind::turn_right || kind == action_kind::wait;
            if (r == 1 && inside && u.walk.goal_count > 0) {
                u.walk.move_to(u.action.x, u.action.z, 0, -999);
            } else if (r == 2 && w.failures < 3) {
                EXPECT_GE(w.wait_ticks, 3 * shortest_wait_ticks) << "a walk failed without waiting out its blocks";
                ++w.failures;
                w.wait_ticks = 0;
                u.walk.move_to(w.tx, w.tz, 1, -999);
            } else if (r != 0) {
                w.result = r;
            }
        }
    }
    world_frame_game_ms = frame;
    EXPECT_GT(met, 0) << "they met";
    for (const Walker& w : walkers) {
        EXPECT_EQ(w.result, 1);
        EXPECT_EQ(w.unit->cell_x, w.tx);
        EXPECT_EQ(w.unit->cell_z, w.tz);
    }
}

TEST_F(DemoVisitorDay, VisitorsWatchTheAnimalsFromTheRoadBesideTheirExhibit) {
    // Within four game days visitors stop by the park's exhibits (the zebras' paddock, the elephant yard, the
    // panda's and the tiger's enclosures), watch from the road beside them, react to what they see and carry
    // off the memory of the animal in their logs.
    std::set<uint16_t> exhibit_species;
    const DynArray& animals = zoo->list(list_animals);
    for (int32_t n = 1; n <= animals.count; ++n)
        if (const Unit* u = unit_array.get(static_cast<int32_t>(animals.id_at(n))); u && u->cell_cage_id() != 0)
            exhibit_species.insert(u->subspecies());
    ASSERT_GE(exhibit_species.size(), 4u);
    std::set<int32_t> viewers;
    std::set<uint16_t> reactions; // actions played while watching
    int logged = 0;
    for (int k = 0; k < 6000 && (viewers.size() < 2 || logged == 0 || reactions.size() < 2); ++k) {
        run(1);
        logged = 0;
        for (const UVisitor* v : visitors()) {
            if (v->task.task == UVisitor::task_see_animal && v->view_cage != 0 && v->order_count > 0 &&
                v->orders[0].kind == OrderQueueEntry::built_in_order && v->orders[0].unit_order.id == 32) {
                viewers.insert(v->id);
                reactions.insert(v->action.kind);
                // What it watches is an animal of the exhibit it stopped at, and it stands on the road tile it
                // noted.
                const Unit* a = unit_array.get(v->watched_animal_id());
                ASSERT_NE(a, nullptr);
                EXPECT_EQ(a->cell_cage_id(), v->view_cage);
                EXPECT_NE(zoo->cell(v->cell_x, v->cell_z)->road_tile_id(), 0);
            }
            for (const ActivityLogRecord& r : v->activity_log)
                logged += r.task == UVisitor::task_see_animal && exhibit_species.count(r.item) ? 1 : 0;
        }
    }
    EXPECT_GE(viewers.size(), 2u) << "visitors watch the animals";
    EXPECT_GE(logged, 1) << "a visitor's log holds an animal it watched";
    EXPECT_GE(reactions.size(), 2u) << "the viewers look on and react";
}

TEST_F(DemoVisitorDay, VisitorsSitAtTheDolphinStandAndPay) {
    // The stand by the dolphin tank seats its audience: visitors passing on the main path take a seat, watch a
    // while, get up and pay on the way out.
    const Item* stand = nullptr;
    for (int32_t k = zoo->item_count(1); k >= 1 && !stand; --k)
        if (const Item* it = zoo->item(k, 1); it && it->info() && it->info()->item_type == 272) stand = it;
    for (int32_t k = zoo->item_count(0); k >= 1 && !stand; --k)
        if (const Item* it = zoo->item(k, 0); it && it->info() && it->info()->item_type == 272) stand = it;
    ASSERT_NE(stand, nullptr) << "the demo park has its dolphin stand";
    // Visitors keep coming whatever the park's rating does on the way: the stand is what is looked at here.
    zoo->extra_visitors = 20;
    std::set<int32_t> seated;
    for (int k = 0; k < 3 * passes_per_day && (seated.size() < 2 || stand->use_count == 0); ++k) {
        run(1);
        for (const UVisitor* v : visitors())
            if (v->seated && v->inside_item == stand->id) seated.insert(v->id);
    }
    EXPECT_GE(seated.size(), 2u) << "visitors sit at the dolphin stand";
    EXPECT_GE(stand->use_count, 1) << "a visitor got up, its visit counted and paid";
}

// The balloon stand, the souvenir stand, the donation box and the binocular stand by the east-west path:
// a visitor sent to each walks to its point on the path, plays the data's orders there and uses it; at the
// balloon stand the seller hands over a balloon of one of the three colours.
TEST_F(DemoVisitorDay, AVisitorUsesEachNewStandAndBoxFromThePath) {
    struct UseCase {
        int item_type;
        uint32_t task;
    };
    const UseCase cases[] = {{262, 509}, {260, 510}, {253, 497}, {109, 498}};
    for (const UseCase& c : cases) {
        SCOPED_TRACE(c.item_type);
        Item* it = nullptr;
        for (int list : {0, 1})
            for (int32_t k = zoo->item_count(list); k >= 1 && !it; --k)
                if (Item* i = zoo->item(k, list); i && i->info() && i->info()->item_type == c.item_type) it = i;
        ASSERT_NE(it, nullptr) << "the demo park has the facility";
        auto* v = dynamic_cast<UVisitor*>(zoo_add_visitor(*zoo, it->x, 45, 'M', nullptr, nullptr));
        ASSERT_NE(v, nullptr);
        v->age_group = 'A';
        v->in_park = 1;
        v->donation_base = 4;
        const int32_t total = zoo->donation_total;
        v->set_task(c.task, static_cast<int32_t>(it->id));
        for (int k = 0; k < 600 && v->task.task == c.task; ++k) run(1);
        EXPECT_NE(v->task.task, c.task) << "the use is over";
        EXPECT_EQ(it->use_count, 1);
        ASSERT_EQ(v->activity_log_count(), 1);
        EXPECT_EQ(v->activity_log[0].task, c.task);
        if (c.task == 509) {
            EXPECT_EQ(v->has_balloon, 1);
            EXPECT_GE(v->balloon_item_type, 303) << "the seller handed over a balloon";
            EXPECT_LE(v->balloon_item_type, 305);
        }
        if (c.task == 497) {
            EXPECT_EQ(zoo->donation_total, total + 4);
        } else {
            EXPECT_GT(v->money_spent, 0.0f);
        }
        if (c.task == 498) {
            EXPECT_EQ(it->figure_variant, UVisitor::binocular_viewer_size(v->appearance.model));
        }
    }
}

// The cash machine, the map board and the phone post by the crossing and the picnic table by the snack stand:
// within a few game days visitors strolling the park choose each of them themselves (nobody sends them), and
// each use is counted on the item and in the visitor's log.
TEST_F(DemoVisitorDay, VisitorsChooseTheCashMachineMapBoardPhonePostAndPicnicTable) {
    const struct {
        const char* name;
        uint32_t task;
    } cases[] = {
        {"CASH_MACHINE", 472}, {"ZOO_MAP_BOARD", 483}, {"PHONE_POST", 480}, {"PICNIC_TABLE", UVisitor::task_rest}};
    std::vector<const Item*> items;
    for (const auto& c : cases) {
        const Item* found = find_item_named(*zoo, c.name);
        ASSERT_NE(found, nullptr) << "the demo park has its " << c.name;
        items.push_back(found);
    }
    zoo->extra_visitors = 20;
    std::set<std::pair<uint32_t, uint16_t>> logged; // task and item of every logged use
    const auto all_used = [&] {
        for (const UVisitor* v : visitors())
            for (int16_t n = 0; n < v->activity_log_count(); ++n)
                logged.insert({v->activity_log[n].task, v->activity_log[n].item});
        for (size_t k = 0; k < items.size(); ++k)
            if (items[k]->use_count == 0 || !logged.count({cases[k].task, static_cast<uint16_t>(items[k]->id)}))
                return false;
        return true;
    };
    run_until(4 * passes_per_day, all_used, "a use of each of the four");
    for (size_t k = 0; k < items.size(); ++k) {
        SCOPED_TRACE(cases[k].name);
        EXPECT_GE(items[k]->use_count, 1);
        EXPECT_EQ(logged.count({cases[k].task, static_cast<uint16_t>(items[k]->id)}), 1u) << "a visitor logged it";
    }
}

// The opening rush: the park fills to its target of groups within a few passes, and their leaders and members all
// come in by the one gate past the exhibit beside it. Across seeds, nearly every leader of that rush still in the
// park has got well clear of the gate within ten game hours, and by then the leaders are spread over the park
// rather than circling by the gate.
class DemoVisitorEntrance : public DemoVisitorDay, public ::testing::WithParamInterface<int> {};

TEST_P(DemoVisitorEntrance, TheOpeningRushGetsClearOfTheGateAndSpreadsOut) {
    const Item* gate = zoo->entrance_item();
    ASSERT_NE(gate, nullptr);
    constexpr int clear = 10; // cells from the gate's footprint
    const auto from_gate = [&](const UVisitor& v) {
        return Misc::rect_gap(gate->x, gate->y, gate->x2, gate->y2, v.cell_x, v.cell_z, v.cell_x, v.cell_z);
    };
    std::map<int32_t, bool> rush; // leaders of the first game hour: whether each got clear of the gate
    std::set<int32_t> gone;       // leaders of the rush who went home: a later arrival may take up the unit id
    for (int k = 0; k < 10 * passes_per_hour; ++k) {
        run(1);
        std::set<int32_t> present;
        for (const UVisitor* v : visitors()) {
            present.insert(v->id);
            if (v->get_group_leader() != v || gone.count(v->id)) continue;
            if (k < passes_per_hour) rush.emplace(v->id, false);
            if (auto it = rush.find(v->id); it != rush.end() && from_gate(*v) >= clear) it->second = true;
        }
        for (const auto& [id, got_clear] : rush)
            if (!present.count(id)) gone.insert(id);
    }
    ASSERT_GE(rush.size(), 6u) << "the park fills at the start";
    int staying = 0, never_clear = 0, leaders = 0, by_gate = 0;
    std::string held; // the leaders held by the gate: id, cell and task
    for (const UVisitor* v : visitors()) {
        if (v->get_group_leader() != v || v->task.task == UVisitor::task_leave_zoo) continue;
        ++leaders;
        by_gate += from_gate(*v) < clear ? 1 : 0;
        auto it = rush.find(v->id);
        if (it == rush.end() || gone.count(v->id)) continue;
        ++staying;
        if (it->second) continue;
        ++never_clear;
        held += " " + std::to_string(v->id) + " at " + std::to_string(v->cell_x) + "," + std::to_string(v->cell_z) +
                " task " + std::to_string(v->task.task) + "/" + std::to_string(v->task.state) + ";";
    }
    EXPECT_LE(never_clear, 2) << never_clear << " of the " << staying
                              << " leaders of the opening rush still in the park never got clear of the gate:" << held;
    EXPECT_LE(by_gate * 2, leaders) << by_gate << " of " << leaders << " leaders stand by the gate after 10 game hours";
}

INSTANTIATE_TEST_SUITE_P(Seeds, DemoVisitorEntrance, ::testing::Range(0, 8));

// The umbrella orders of the demo data: the visitor opens its umbrella, then puts it away again.
TEST_F(DemoVisitorDay, AVisitorOpensItsUmbrellaAndPutsItAway) {
    auto* v = dynamic_cast<UVisitor*>(zoo_add_visitor(*zoo, 45, 60, 'F', nullptr, nullptr));
    ASSERT_NE(v, nullptr);
    v->in_park = 1;
    for (uint32_t task : {UVisitor::task_umbrella_up, UVisitor::task_umbrella_down}) {
        SCOPED_TRACE(task);
        v->set_task(task, 0);
        for (int k = 0; k < 200 && v->task.task == task; ++k) run(1);
        EXPECT_NE(v->task.task, task) << "the order played through";
        EXPECT_EQ(v->find_umbrella_prop() != 0, task == UVisitor::task_umbrella_up);
    }
}

// A rainy day in the park: the park's weather (made here on two scenes of its own and stepped each pass, as the
// park view steps it) starts to rain. Nobody holds an umbrella before; while it rains, visitors choosing what to
// do next open their umbrellas by themselves (those following a leader keep following); once the rain has stopped
// they put them away again.
TEST_F(DemoVisitorDay, VisitorsOpenUmbrellasInTheRainAndPutThemAwayAfter) {
    run(2 * passes_per_hour); // the first groups are in
    Scene park, sky;
    struct ReleasedFirst { // the weather goes before the scenes it lights
        Zoo* zoo;
        ~ReleasedFirst() { zoo->release_environment(); }
    } released{zoo};
    ASSERT_TRUE(zoo->create_environment(&park, &sky, nullptr));
    EnvironmentSystem& weather = *zoo->environment;
    PrecipitationSlot& rain = weather.slots[EnvironmentSystem::rain];
    const auto holding = [&] {
        std::set<int32_t> ids;
        int in_park = 0;
        for (const UVisitor* v : visitors()) {
            if (outside(*v) || v->task.task == UVisitor::task_leave_zoo) continue;
            ++in_park;
            if (v->find_umbrella_prop() != 0) ids.insert(v->id);
        }
        return std::pair{ids, in_park};
    };
    EXPECT_TRUE(holding().first.empty()) << "nobody holds an umbrella up in the dry";

    rain.start = std::max(game_side().minute_of_day(), 1.0f);
    weather.pre_render();
    ASSERT_TRUE(rain.falling()) << "the rain began";
    std::set<int32_t> opened; // visitors in the park before the rain seen opening theirs
    std::set<int32_t> before;
    for (const UVisitor* v : visitors()) before.insert(v->id);
    ASSERT_GE(run_until(
                  12 * passes_per_hour,
                  [&] {
                      weather.pre_render();
                      for (const UVisitor* v : visitors())
                          if (before.count(v->id) && v->task.task == UVisitor::task_umbrella_up &&
                              v->find_umbrella_prop() != 0)
                              opened.insert(v->id);
                      return !rain.falling();
                  },
                  "the end of the rain"),
              0);
    EXPECT_GE(opened.size(), 3u) << "visitors open their umbrellas when it rains";

    // In the dry again nobody starts to open an umbrella (one still opening the umbrella it took up while it rained
    // plays the opening through), and visitors choosing what to do next put theirs away; one on a long stroll keeps
    // it until the stroll ends.
    const std::set<int32_t> held = holding().first;
    ASSERT_FALSE(held.empty());
    std::set<int32_t> opening; // still opening the umbrella they took up in the rain
    for (const UVisitor* v : visitors())
        if (v->task.task == UVisitor::task_umbrella_up) opening.insert(v->id);
    std::set<int32_t> put_away, opened_after;
    for (int k = 0; k < 8 * passes_per_hour; ++k) {
        run(1);
        for (const UVisitor* v : visitors()) {
            if (held.count(v->id) && v->task.task == UVisitor::task_umbrella_down && v->find_umbrella_prop() == 0)
                put_away.insert(v->id);
            if (v->task.task != UVisitor::task_umbrella_up) opening.erase(v->id);
            else if (!opening.count(v->id)) opened_after.insert(v->id);
        }
    }
    size_t still = 0;
    for (const UVisitor* v : visitors()) still += held.count(v->id) && v->find_umbrella_prop() != 0 ? 1 : 0;
    EXPECT_TRUE(opened_after.empty()) << opened_after.size() << " visitors opened an umbrella in the dry";
    EXPECT_GE(put_away.size(), 1u) << "visitors put their umbrellas away once the rain has stopped";
    EXPECT_LE(still * 2, held.size()) << still << " of the " << held.size()
                                      << " visitors who held an umbrella at the end of the rain still do";
}

} // namespace
} // namespace test
