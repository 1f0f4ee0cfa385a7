// The coin ride (the ride moves by its name, the rider rests), the animal show (paid and the performer
// raised only when the performer stayed the half hour) and the lesson (a researched topic for its length).
#include "people/visitors/visitor.h"

#include "data/career/education_res.h"
#include "data/living/order_res.h"
#include "data/park/item_res.h"
#include "engine/misc.h"
#include "tests/support/data/item_catalogue.h"
#include "tests/support/people/visitor_fixtures.h"
#include "tests/support/units/unit_fixtures.h"
#include "tests/support/world/order_fixtures.h"
#include "units/unit_array.h"
#include "units/unit_constants.h"
#include "world/economy_side.h"
#include "world/items/attractions/animal_theater.h"
#include "world/items/attractions/education_center.h"
#include "world/items/item.h"
#include "world/items/item_array.h"
#include "world/park/zoo.h"
#include "world/park/zoo_item_services.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Keeps only income of category 0, so the fee checks are not disturbed by other bookings.
class ShowAccounts : public ZooAccounts {
public:
    void move_asset(int, int, float) override {}
    void add_expense(int, float) override {}
    void add_income(int category, float amount) override {
        if (category == 0) fees += amount;
    }
    float fees = 0;
};

// The group gets a separate account, so income booked to it does not show up in own, which the
// tests read.
class ShowFirm : public ZooFirm {
public:
    ZooAccounts* group() override { return &group_accounts; }
    void move_asset(int, int, float) override {}
    void add_expense(int, float) override {}
    void add_income(int category, float amount) override { own.add_income(category, amount); }
    ShowAccounts own, group_accounts;
};

// The firm, and the education topics researched to the given percent.
class ShowEconomy : public EconomySide {
public:
    ZooFirm* firm(uint16_t id) override { return id == 1 ? &park_firm : nullptr; }
    // Topics count from 1 and the array from 0: index 2 reads researched[1]. Another kind, or an
    // index outside 1 to 2, counts as not researched, as do both topics until a test sets them.
    float research_progress(const Zoo&, int kind, int index) override {
        return kind == EducationCenter::research_kind && index >= 1 && index <= 2 ? researched[index - 1] : 0.0f;
    }
    ShowFirm park_firm;
    float researched[2] = {};
};

// An animal that counts its performances.
class Performer : public test::FixtureUnit {
public:
    Performer() : FixtureUnit(UnitClass::animal) {}
    void add_performance(int count) override { performances += count; }
    int performances = 0;
};

// The rides must stay first and in this order, because SetUp and the ride test loop from ride_1 to
// ride_still and SetUp takes names[k - 1].
enum ShowInfo : int16_t { ride_1 = 1, ride_2, ride_3, ride_4, ride_still, stage, centre };

class VisitorShows : public testing::Test {
protected:
    void SetUp() override {
        misc.set_seed(11);
        // ShowEconomy knows a firm only under id 1, so the zoo needs this id for its fees to reach
        // park_firm.
        park.people.small.zoo.firm_id = 1;
        saved_cycles = uvisitor_mrcount;
        uvisitor_mrcount = 3;
        // The first four names end in the digit of a MOVE order defined below; the fifth has no
        // such digit and so no movement of its own.
        const char* names[] = {"MECHANICALRIDE1", "MECHANICALRIDE2", "MECHANICALRIDE3", "MECHANICALRIDE4", "PONYRIDE"};
        for (int16_t k = ride_1; k <= ride_still; ++k) {
            ItemInfo& r = catalogue.item(k, names[k - 1], 5, 67, 1, 1);
            r.use_fee = 1.5f;
            test::set_interact_groups(r, {{{"USE_MECHRIDE", 0, 1, 1, 2}}});
        }
        ItemInfo& s = catalogue.item(stage, "ANIMAL_SHOW", 6, 92, 2, 2);
        s.use_fee = 4;
        s.max_inside_count = 30;
        test::set_interact_groups(s, {{{"USE_ANIMAL_THEATER", 0, 2, 1, 2}}});
        ItemInfo& c = catalogue.item(centre, "EDU_CENTRE", 6, 127, 2, 2);
        c.use_fee = 3;
        c.max_inside_count = 10;
        test::set_interact_groups(c, {{{"USE_EDU_CENTER", 0, 2, 1, 2}}});
        education_res.programmes.reset(2);
        education_res.get_programme(1)->panel_value = 25; // the lesson's minutes
        education_res.get_programme(1)->enjoyment = 6;
        education_res.get_programme(2)->panel_value = 40;
        education_res.get_programme(2)->enjoyment = 9;
        for (const char* name :
             {"ORDER_USE_MECHANICAL_RIDE", "ORDER_USE_MECHANICAL_RIDE_START", "ORDER_MECHANICAL_RIDE_MOVE1",
              "ORDER_MECHANICAL_RIDE_MOVE2", "ORDER_MECHANICAL_RIDE_MOVE3", "ORDER_MECHANICAL_RIDE_MOVE4"})
            test::add_order(name, {test::sub_order(test::anim_a, sub_order_play_time_end, 100)});
    }
    void TearDown() override {
        uvisitor_mrcount = saved_cycles;
        education_res.deinit();
        order_res.deinit();
        item_array.clear();
        item_res.deinit();
    }
    Item& place(int16_t info, int x = 12, int z = 12) {
        Item* it = park.people.small.zoo.add_item(info, 0, x, z, false, false);
        EXPECT_NE(it, nullptr);
        return *it;
    }
    // The unit array is handed the raw pointer, so a test takes the animal away through
    // unit_array.remove(), not with delete.
    Performer& performer() {
        auto* p = new Performer();
        unit_array.add(p);
        p->place(park.people.small.index, 20, 20, 1, 0);
        park.people.small.list_unit(*p);
        return *p;
    }
    static void finish(Unit& u, int result) {
        u.clear_orders();
        u.report_order_result(result);
    }
    // Ends each order at once with result 1. The park clock stands still here, so a test must move
    // park.clock.minute past a waiting period before calling. The tick limit keeps a task that
    // does not end from hanging the test.
    static void run(UVisitor& v, int ticks = 60) {
        for (int k = 0; k < ticks && v.task.task != 0; ++k) {
            v.process_task();
            if (v.order_count > 0) finish(v, 1);
        }
    }
    float fees() const { return economy.park_firm.own.fees; }

    const test::ItemCatalogueBuilder catalogue{320, 8, item_type_ground};
    test::VisitorPark park;
    ShowEconomy economy;
    // Declared after economy, so it is destroyed first, while the object it was given still
    // exists.
    test::Installed<EconomySide> economy_scope{economy};
    int16_t saved_cycles = 0;
};

TEST_F(VisitorShows, ACoinRideMovesByItsNameWhileTheVisitorRidesAndRestsOnIt) {
    int x = 0;
    for (int16_t info = ride_1; info <= ride_still; ++info) {
        SCOPED_TRACE(info);
        x += 3;
        Item& it = place(info, x, 12);
        UVisitor& v = park.add_visitor(x, 16);
        v.tired_level = 60;
        // The five rides pay into the same account, so each round checks only the difference.
        const float booked = fees();
        v.set_task(UVisitor::task_mechanical_ride, static_cast<int32_t>(it.id));
        v.process_task();
        v.process_task();
        ASSERT_TRUE(v.is_data_order_queued("ORDER_USE_MECHANICAL_RIDE", 1));
        finish(v, 1);
        v.process_task();
        ASSERT_TRUE(v.is_data_order_queued("ORDER_USE_MECHANICAL_RIDE_START", 1));
        EXPECT_EQ(v.orders[0].order.para1, 3); // the ride's cycles
        // The ride itself gets an order, with the same cycle count as the rider's, when its name
        // has a movement. PONYRIDE has none: it stays still, yet the visitor's own order is given
        // all the same.
        EXPECT_EQ(it.order_count > 0, info != ride_still);
        if (info != ride_still) {
            EXPECT_EQ(it.order(1)->para1, 3);
        }
        run(v);
        EXPECT_EQ(v.task.task, 0u);
        EXPECT_FLOAT_EQ(v.tired_level, 30);
        EXPECT_FLOAT_EQ(fees() - booked, 1.5f);
        EXPECT_EQ(it.use_count, 1);
        EXPECT_EQ(v.reservation_count, 0);
    }
}

TEST_F(VisitorShows, ARideBrokenUnderTheRiderEndsWithoutAFee) {
    Item& it = place(ride_1);
    UVisitor& v = park.add_visitor(12, 16);
    v.set_task(UVisitor::task_mechanical_ride, static_cast<int32_t>(it.id));
    v.process_task();
    v.process_task();
    finish(v, 1);
    // The visitor has finished its first order at the ride but has not been given the start order,
    // so the break falls between the two.
    it.damage = 100;
    run(v);
    EXPECT_EQ(v.task.task, 0u);
    EXPECT_EQ(fees(), 0.0f);
    EXPECT_EQ(it.use_count, 0);
    EXPECT_EQ(v.reservation_count, 0);
}

TEST_F(VisitorShows, AStageWithoutAPerformerIsNotEntered) {
    Item& it = place(stage);
    // Makes sure the catalogue row really yields a stage; otherwise the visitor might stay out for
    // another reason.
    ASSERT_NE(it.as_animal_theater(), nullptr);
    UVisitor& v = park.add_visitor(12, 16);
    v.set_task(UVisitor::task_animal_show, static_cast<int32_t>(it.id));
    run(v);
    EXPECT_EQ(v.task.task, 0u);
    EXPECT_EQ(v.inside_item, 0u);
    EXPECT_EQ(it.use_count, 0);
    EXPECT_EQ(fees(), 0.0f);
}

// The watch after sitting down: the half hour counts from then; the fee, the log entry and the performer's
// reputation only when the performer is still there.
TEST_F(VisitorShows, TheShowIsPaidAndThePerformerRaisedOnlyWhenThePerformerStayed) {
    for (bool stays : {true, false}) {
        SCOPED_TRACE(stays);
        Item& it = place(stage);
        Performer& star = performer();
        const uint16_t star_id = static_cast<uint16_t>(star.id);
        UVisitor& v = park.add_visitor(12, 16);
        v.set_task(UVisitor::task_animal_show, static_cast<int32_t>(it.id));
        v.enter_item(it);
        // The task is put straight into its watching state. The parameter, given to set_task() as
        // the item's id, is replaced by the performer's id, so these lines must come after that
        // call.
        v.task.state = 1513;
        v.task.parameter = star_id;
        v.show_start_time = 600;
        park.clock.minute = 630;
        v.process_task();
        EXPECT_EQ(v.task.state, 1513u); // 30 minutes are not yet past
        // The limit must be exceeded: 630 - 600 = 30 keeps the visitor seated, 30.5 lets it go.
        park.clock.minute = 630.5f;
        // The performer vanishes after the waiting time but before the pass that settles the show.
        // star must not be read after this, hence the check of stays below.
        if (!stays) unit_array.remove(star_id);
        run(v);
        EXPECT_EQ(v.task.task, 0u);
        EXPECT_EQ(v.inside_item, 0u);
        EXPECT_FLOAT_EQ(fees(), stays ? 4.0f : 0.0f);
        EXPECT_EQ(v.activity_log_count(), stays ? 1 : 0);
        if (stays) {
            EXPECT_EQ(star.performances, 1);
        }
        // The second round expects a fee total of 0 and places a new stage on the same cell, so
        // the first round's fee and stage have to go.
        economy.park_firm.own.fees = 0;
        item_array.remove(it.id);
    }
}

TEST_F(VisitorShows, ALessonTeachesAResearchedTopicForItsLengthFromEntering) {
    Item& it = place(centre);
    EducationCenter* c = it.as_education_center();
    ASSERT_NE(c, nullptr);
    economy.researched[1] = 100; // only the second topic
    UVisitor& v = park.add_visitor(12, 16);
    park.clock.minute = 600;
    v.set_task(UVisitor::task_lesson, static_cast<int32_t>(it.id));
    v.process_task();
    v.process_task();
    // Counted from entering, the lesson lasts until 610 + 40 = 650. Counted from the start of the
    // task at 600 it would be over at 640, so the check at 650 tells the two apart.
    park.clock.minute = 610; // the walk took ten minutes
    finish(v, 1);
    v.process_task();
    ASSERT_EQ(v.inside_item, it.id);
    // The parameter began as the centre's id; once inside it holds the topic, 2 being the only one
    // researched.
    EXPECT_EQ(v.task.parameter, 2);
    park.clock.minute = 650;
    v.process_task();
    EXPECT_EQ(v.inside_item, it.id); // 40 minutes from entering are not yet past
    park.clock.minute = 650.5f;
    run(v);
    EXPECT_EQ(v.task.task, 0u);
    EXPECT_EQ(v.inside_item, 0u);
    EXPECT_EQ(it.use_count, 1);
    ASSERT_NE(c->slot(2), nullptr);
    EXPECT_EQ(*c->slot(2), 1u);
    EXPECT_EQ(*c->slot(1), 0u);
    EXPECT_FLOAT_EQ(fees(), 3);
    ASSERT_EQ(v.activity_log_count(), 1);
}

TEST_F(VisitorShows, WithNothingResearchedTheVisitorTriesAHundredTimesThenGoes) {
    Item& it = place(centre);
    UVisitor& v = park.add_visitor(12, 16);
    v.set_task(UVisitor::task_lesson, static_cast<int32_t>(it.id));
    int tries = 0;
    for (int k = 0; k < 400 && v.task.task != 0; ++k) {
        // The state is read before the pass, as the pass may change it. The 400 passes leave room
        // for other steps besides the 100 tries.
        if (v.task.state == 1519) ++tries;
        v.process_task();
        if (v.order_count > 0) finish(v, 1);
    }
    EXPECT_EQ(v.task.task, 0u);
    EXPECT_EQ(tries, 100);
    EXPECT_EQ(v.inside_item, 0u);
    EXPECT_EQ(fees(), 0.0f);
}

TEST_F(VisitorShows, TheCentreIsOfferedOnlyWithATopicAndTheStageOnlyWithAPerformer) {
    Item& lessons = place(centre, 4, 12);
    Item& show = place(stage, 12, 12);
    UVisitor& v = park.add_visitor(12, 16);
    // The tuning is a global, so its value is kept here and restored at the end for later tests.
    const VisitorStrollTuning kept = visitor_stroll_tuning;
    visitor_stroll_tuning.loaded = true; // no keys read by these rows
    EXPECT_EQ(UVisitor::get_item_task(lessons, &v), 0u);
    EXPECT_EQ(UVisitor::get_item_task(show, &v), 0u);
    // One researched topic, here topic 1, is enough for the centre to be offered.
    economy.researched[0] = 100;
    EXPECT_EQ(UVisitor::get_item_task(lessons, &v), UVisitor::task_lesson);
    visitor_stroll_tuning = kept;
}

} // namespace
