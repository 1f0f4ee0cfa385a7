/*
 * Checks how a visitor remembers what it did and saw and turns that into enjoyment, opinions and
 * satisfaction. Watching an animal or using an item notes a sighting, the count of that sighting
 * divides the enjoyment, and the result is added to the visitor's points and, for animals, to the
 * animal's reputation. Satisfaction is then the points as a percentage less the weight of the
 * complaints held in the opinion store. Much of this runs on global tables and tuning values, so
 * the fixtures fill them before adding the visitor and empty the tables afterwards.
 */
#include "people/visitors/visitor.h"

#include "data/living/opinion_res.h"
#include "people/visitors/visitor_answers.h"
#include "tests/support/data/data_fixtures.h"
#include "tests/support/data/item_catalogue.h"
#include "tests/support/people/visitor_fixtures.h"
#include "tests/support/units/expression_fixtures.h"
#include "units/tasks/task_desc_res.h"
#include "units/tasks/task_res.h"
#include "units/unit_array.h"
#include "units/unit_constants.h"
#include "world/animal_profile_side.h"
#include "world/items/item.h"
#include "world/items/item_array.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// ---- the activity log -------------------------------------------------------------------------------------

TEST(VisitorLog, RecordsGrowByBlocksOfAHundredAndKeepWhatTheyGot) {
    test::VisitorPark park;
    UVisitor& v = park.add_visitor(2, 5);
    TaskRecord record;
    record.task = 470;
    record.start_minute = 612.5f;
    const int32_t extra = 42;
    // Log positions start at 1 while the activity_log array starts at 0, so the record returned as
    // 1 is read back at index 0. The extra value is passed by pointer and read from the record
    // afterwards as 42.
    EXPECT_EQ(v.log_activity(record, 9, "Stripes", &extra), 1);
    EXPECT_EQ(v.activity_log_blocks, 1);
    v.set_log_value(1, 2.5f);
    const ActivityLogRecord& first = v.activity_log[0];
    EXPECT_EQ(first.task, 470u);
    EXPECT_FLOAT_EQ(first.task_start_time, 612.5f);
    EXPECT_EQ(first.item, 9);
    EXPECT_STREQ(first.name, "Stripes");
    EXPECT_EQ(first.extra, 42);
    EXPECT_FLOAT_EQ(first.value, 2.5f);

    // The log already holds one record, so the loop starts at 2 and each return value must equal
    // the new length. At 250 records, blocks of a hundred make three blocks, the last one half
    // full.
    for (int k = 2; k <= 250; ++k) EXPECT_EQ(v.log_activity(record, 1, nullptr, nullptr), k);
    EXPECT_EQ(v.activity_log_blocks, 3);
    // A null name is stored as an empty string and a null extra as 0, so callers may leave out
    // either one.
    EXPECT_EQ(v.activity_log[249].name[0], 0);
    EXPECT_EQ(v.activity_log[249].extra, 0);
    v.set_log_value(251, 9); // past the log: nothing
    EXPECT_EQ(v.activity_log_count(), 250);
}

// A name of 40 characters keeps its first 32. Building a std::string from the stored name also
// proves the terminator, since without it the text would run on past the 32.
TEST(VisitorLog, ALongNameIsCutAndAlwaysEnded) {
    test::VisitorPark park;
    UVisitor& v = park.add_visitor(2, 5);
    const std::string typed(40, 'x');
    v.log_activity(TaskRecord(), 1, typed.c_str(), nullptr);
    EXPECT_EQ(std::string(v.activity_log[0].name), std::string(32, 'x'));
}

// ---- sightings --------------------------------------------------------------------------------------------

TEST(VisitorSightings, CountEachKindOnceAndSumByTypeOrSubspecies) {
    test::VisitorPark park;
    test::ItemCatalogueBuilder catalogue(10, 3);
    catalogue.item(1, "STAND_A", 1, 7, 1, 1);
    catalogue.item(2, "STAND_B", 1, 7, 1, 1);
    catalogue.item(3, "BENCH", 1, 8, 1, 1);
    UVisitor& v = park.add_visitor(2, 5);
    v.task.task = 480;
    // note_seen returns the position of the sighting, counted from 1, and a repeat returns the old
    // position instead of a new one. The flag tells subspecies numbers from item record numbers:
    // here 4 is a subspecies, while 1, 2 and 3 below are item records.
    EXPECT_EQ(v.note_seen(4, true), 1);  // subspecies 4
    EXPECT_EQ(v.note_seen(1, false), 2); // item record 1
    EXPECT_EQ(v.note_seen(4, true), 1);
    EXPECT_EQ(v.note_seen(2, false), 3);
    EXPECT_EQ(v.note_seen(3, false), 4);
    EXPECT_EQ(v.note_seen(2, false), 3);
    EXPECT_EQ(v.find_sighting(4, false), 0); // item record 4 never used
    // Item record 1 has been seen, but subspecies 1 has not. The same number in the other kind
    // must not match, and 0 means no sighting.
    EXPECT_EQ(v.find_sighting(1, true), 0);
    EXPECT_EQ(v.get_sighting_count(1), 2);
    // Only four sightings exist, so position 9 is past the end and counts as 0.
    EXPECT_EQ(v.get_sighting_count(9), 0);
    // A sighting carries the task the visitor was on when it was noted.
    EXPECT_EQ(v.sightings[0].task, 480u);
    // Records 1 and 2 are both of type 7, seen once and twice, which makes 3. The single use of
    // record 3 falls under type 8.
    EXPECT_EQ(v.count_item_type_uses(7), 3);
    EXPECT_EQ(v.count_item_type_uses(8), 1);
    EXPECT_EQ(v.count_species_seen(4), 2);
    EXPECT_EQ(v.count_species_seen(5), 0);
    // The item records are global and would otherwise still be there for the tests that follow.
    item_res.deinit();
}

// ---- enjoyment --------------------------------------------------------------------------------------------

// Ratings and happiness of the watched animals, and the reputation they gain.
struct WatchedAnimals : AnimalProfileSide, WatchedAnimalSide {
    // With these defaults, a viewing value of 10 and full happiness at 50, a first view is worth
    // 8. Tests change the fields to move one factor at a time.
    float rating_value = 80;
    float happy = 50;
    std::vector<float> reputation;
    float animal_rating(const UAnimal&) override { return rating_value; }
    float happiness(const UnitBody*) override { return happy; }
    void add_reputation(Unit&, float amount) override { reputation.push_back(amount); }
};

// Both tasks get a viewing value in SetUp, but only this one is put in the list of subspecies 6.
// The other therefore shows that being outside the list is enough to give nothing.
constexpr uint32_t watched_task = 300;
constexpr uint32_t unlisted_task = 301;

class VisitorEnjoyment : public testing::Test {
protected:
    void SetUp() override {
        visitor_tuning.favourite_factor = 2;
        visitor_tuning.other_factor = 1;
        visitor_tuning.full_happiness = 50;
        visitor_tuning.loaded = true;
        AnimalTaskList list;
        // The owner must equal the subspecies_index given to the animal below, or the watched task
        // would count as unlisted too.
        list.owner = 6;
        list.entries.emplace_back();
        list.entries.back().task = watched_task;
        task_res.animal_lists.push_back(std::move(list));
        // Records are indexed by task number, so 302 entries are needed to reach task 301.
        task_desc_res.records.resize(302);
        task_desc_res.records[watched_task].viewing_value = 10;
        task_desc_res.records[unlisted_task].viewing_value = 10;
        animal.subspecies_index = 6;
        // The visitor is added last, once the tuning and task tables are filled.
        v = &park.add_visitor(2, 5);
    }
    void TearDown() override {
        task_res.clear();
        task_desc_res.clear();
    }

    // Declaration order matters here: the animal is a reference to a unit added to the park, so
    // the park must come first, and the two scopes must come after the object they install. Both
    // scopes install the same object, once for each interface it implements.
    test::VisitorPark park;
    WatchedAnimals animals;
    test::Installed<AnimalProfileSide> profile_scope{animals};
    test::Installed<WatchedAnimalSide> watched_scope{animals};
    test::FixtureUnit& animal = park.people.small.add_unit(species_class(3), 10, 10);
    UVisitor* v = nullptr;
};

TEST_F(VisitorEnjoyment, EachViewOfASubspeciesCountsLessAndTheAnimalGainsReputation) {
    // 80 × 0.01 × (50 / 50) × 1 × 10 = 8, then a half and a third of it.
    const float expected[] = {8.0f, 4.0f, 8.0f / 3};
    // The divisor is the number of views of the subspecies so far, this one included: 8 / 1, 8 /
    // 2, 8 / 3.
    for (float e : expected) EXPECT_FLOAT_EQ(v->enjoy(&animal, watched_task), e);
    EXPECT_FLOAT_EQ(v->exp_point, 8 + 4 + 8.0f / 3);
    ASSERT_EQ(animals.reputation.size(), 3u);
    // The animal's reputation grows by the same amount the visitor enjoyed, so the second view
    // adds 4.
    EXPECT_FLOAT_EQ(animals.reputation[1], 4);
    EXPECT_EQ(v->count_species_seen(6), 3);
}

struct AnimalEnjoymentCase {
    const char* name;
    uint32_t task;
    float happiness;
    bool favourite;
    float viewing_value;
    float expected;
};

// Against the base value of 8, happiness 25 of 50 halves it to 4, happiness 100 is held at 50 and
// leaves 8, and the favourite factor of 2 doubles it to 16.
const AnimalEnjoymentCase animal_cases[] = {
    {"ATaskOutsideItsListGivesNothing", unlisted_task, 50, false, 10, 0},
    {"AWorthlessTaskGivesNothing", watched_task, 50, false, 0, 0},
    {"HalfAsHappyHalfTheEnjoyment", watched_task, 25, false, 10, 4},
    {"HappierThanFullCountsAsFull", watched_task, 100, false, 10, 8},
    {"TheFavouriteCountsTwice", watched_task, 50, true, 10, 16},
};

// Each row runs on a fresh fixture, so its view is the first one and nothing is divided by earlier
// views.
class VisitorAnimalEnjoyment : public VisitorEnjoyment, public testing::WithParamInterface<AnimalEnjoymentCase> {};

TEST_P(VisitorAnimalEnjoyment, FollowsTheTaskHappinessAndFavourite) {
    const AnimalEnjoymentCase& c = GetParam();
    animals.happy = c.happiness;
    task_desc_res.records[watched_task].viewing_value = c.viewing_value;
    // The animal is of subspecies 6, so 0 does not match it and the lower factor of 1 applies.
    v->favourite_subspecies = c.favourite ? 6 : 0;
    EXPECT_FLOAT_EQ(v->enjoy(&animal, c.task), c.expected);
    // An enjoyment of zero must not reach the reputation at all, not even as an added 0.
    EXPECT_EQ(animals.reputation.size(), c.expected != 0 ? 1u : 0u);
    EXPECT_EQ(v->count_species_seen(6), 1); // the view counts all the same
}

// The row's name becomes part of the test name, so it must be unique and made of letters and
// digits only.
INSTANTIATE_TEST_SUITE_P(Rows, VisitorAnimalEnjoyment, testing::ValuesIn(animal_cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(VisitorEnjoyment, ItemsTopicsShowsAndGoodsShareTheirUsesAndAnythingElseGivesNothing) {
    test::ItemCatalogueBuilder catalogue(10, 1);
    catalogue.item(1, "FOUNTAIN", 1, 5, 1, 1).experience = 6;
    Item* fountain = item_array.item(item_array.add(park.people.small.index, 1, 0, 12, 12));
    ASSERT_NE(fountain, nullptr);
    EXPECT_FLOAT_EQ(v->enjoy(fountain, 0), 6);
    // The item called directly shares its sighting with the general call above, so this is the
    // second use: 6 / 2 = 3.
    EXPECT_FLOAT_EQ(v->enjoy_item(*fountain), 3);
    // The show's stage was used twice: the performer's rating is halved; the tour guides' talk is added.
    uvisitor_tguidsaf = 0.5f;
    v->tour_guide_bonus = 4;
    // The return value is the halved rating alone, 80 / 2 = 40. The talk, 4 × 0.5 = 2, goes only
    // to the points, and the bonus is cleared so that it is not counted again.
    EXPECT_FLOAT_EQ(v->enjoy_performance(*fountain, static_cast<uint16_t>(animal.id)), 40);
    EXPECT_FLOAT_EQ(v->tour_guide_bonus, 0);
    EXPECT_FLOAT_EQ(v->exp_point, 6 + 3 + 40 + 2);

    test::FixtureUnit& keeper = park.people.small.add_unit(UnitClass::zoo_keeper, 3, 3);
    // The keeper is a unit but not an animal, so even the watched task gives nothing; a null
    // target is accepted and gives 0 as well.
    EXPECT_FLOAT_EQ(v->enjoy(&keeper, watched_task), 0);
    EXPECT_FLOAT_EQ(v->enjoy(nullptr, 0), 0);
    // A goods type or topic without a record gives nothing, and divides by nothing.
    EXPECT_FLOAT_EQ(v->enjoy_goods(*fountain, 99), 0);
    EXPECT_FLOAT_EQ(v->enjoy_topic(*fountain, 99), 0);
    // The placed item goes before the catalogue record it was made from.
    item_array.clear();
    item_res.deinit();
}

// What the leader enjoys, the members following it in the park enjoy as well, each by its own sightings; a
// member busy with something else, or not yet in the park, does not, and a follower's enjoyment is its own.
TEST_F(VisitorEnjoyment, TheMembersFollowingTheLeaderEnjoyWhatItDoes) {
    test::ItemCatalogueBuilder catalogue(10, 1);
    catalogue.item(1, "FOUNTAIN", 1, 5, 1, 1).experience = 6;
    Item* fountain = item_array.item(item_array.add(park.people.small.index, 1, 0, 12, 12));
    ASSERT_NE(fountain, nullptr);
    UVisitor& following = park.add_visitor(3, 5, 'F', v);
    UVisitor& busy = park.add_visitor(4, 5, 'F', v);
    UVisitor& outside = park.add_visitor(5, 5, 'M', v);
    // All four are put in the park first and one is taken out again. The outside member then has
    // the same task as the following one and differs from it only in in_park, while the busy one
    // differs only in its task.
    for (UVisitor* u : {v, &following, &busy, &outside}) u->in_park = 1;
    outside.in_park = 0;
    following.task.task = outside.task.task = UVisitor::task_follow_leader;
    busy.task.task = 480;
    following.note_seen(1, false); // it has seen the fountain once before

    EXPECT_FLOAT_EQ(v->enjoy(fountain, 0), 6);
    // The leader sees the fountain for the first time and gets 6. The follower noted it once
    // before, so its own second sighting gives 6 / 2 = 3.
    EXPECT_FLOAT_EQ(following.exp_point, 3);
    EXPECT_FLOAT_EQ(busy.exp_point, 0);
    EXPECT_FLOAT_EQ(outside.exp_point, 0);
    EXPECT_GT(v->enjoy(&animal, watched_task), 0);
    EXPECT_GT(following.exp_point, 3) << "the animal the leader watched";

    const float leader_points = v->exp_point;
    // Sharing runs one way, from leader to members, so the leader's points stay as they were.
    following.enjoy(fountain, 0);
    EXPECT_FLOAT_EQ(v->exp_point, leader_points);
    item_array.clear();
    item_res.deinit();
}

// ---- opinions and satisfaction ---------------------------------------------------------------------------

class VisitorOpinionLists : public testing::Test {
protected:
    void SetUp() override {
        // FEE counts at once with weight 30; UNHAPPYA with weight 90 (seriousness, the first value).
        opinion_res.load_kinds({
            {"FEE", test::crlf("CLASS PRICE\nREQ_FREQ 1\nSTR Too dear.\nSERIOUS 30\nCRITICISM 2\nCOND 1\n")},
            {"UNHAPPYA", test::crlf("CLASS ANIMAL\nREQ_FREQ 1\nSTR Sad.\nSERIOUS 90\nCRITICISM 4\nCOND 1\n")},
            {"NOFOOD", test::crlf("CLASS FOOD_QUALITY\nREQ_FREQ 5\nSTR No food.\nSERIOUS 5\nCOND 1\n")},
        });
        // With 200 as the full score, 100 points make 50 percent. The complaint factor below takes
        // half a percent off for each point of complaint weight.
        uvisitor_maxexp = 200;
        park.game.complaint_factor = 0.5f;
        v = &park.add_visitor(2, 5);
    }
    void TearDown() override {
        // The recorded opinions are cleared before the kinds they were recorded under.
        opinion_list.clear();
        opinion_res.deinit();
    }

    // Members are constructed before SetUp runs, so the expressions are in place when the kinds
    // with their COND lines are loaded.
    UnitScriptsInstalled expressions;
    test::VisitorPark park;
    UVisitor* v = nullptr;
};

TEST_F(VisitorOpinionLists, TheStoreFillsTheListsAndSatisfactionFollows) {
    v->exp_point = 100; // 50 %
    EXPECT_FLOAT_EQ(v->get_satisfaction(), 50);
    ASSERT_NE(opinion_list.record_opinion(opinion_kind_id("FEE"), v->opinion_side, nullptr), nullptr);
    ASSERT_NE(opinion_list.record_opinion(opinion_kind_id("NOFOOD"), v->opinion_side, nullptr), nullptr);
    // List 1 holds the complaints and list 0 the other opinions. FEE needs a frequency of 1 and is
    // a complaint at once; NOFOOD needs 5, so a single record stays in list 0 and its weight of 5
    // is left out of the 30 below.
    EXPECT_EQ(v->get_opinion_count(1), 1);
    EXPECT_EQ(v->get_opinion_count(0), 1);
    EXPECT_EQ(v->get_complaint_weight(1), 30);
    EXPECT_FLOAT_EQ(v->get_satisfaction(), 50 - 0.5f * 30);

    // Weights past 100 count as 100; satisfaction stops at 0.
    ASSERT_NE(opinion_list.record_opinion(opinion_kind_id("UNHAPPYA"), v->opinion_side, nullptr), nullptr);
    // FEE and UNHAPPYA together weigh 30 + 90 = 120, which is held at 100. Half of that takes away
    // the whole 50 percent.
    EXPECT_EQ(v->get_complaint_weight(1), 100);
    EXPECT_FLOAT_EQ(v->get_satisfaction(), 0);

    // The store drops one: the visitor's id goes with it; the store finds the visitor through the people.
    Opinion* fee = v->get_opinion(1, 1);
    ASSERT_NE(fee, nullptr);
    // Removing through the store must also update the visitor's list: the count falls to 1 and the
    // weight to the 90 of UNHAPPYA.
    opinion_list.remove(fee);
    EXPECT_EQ(v->get_opinion_count(1), 1);
    EXPECT_EQ(v->get_complaint_weight(1), 90);
    // Positions start at 1, so with one complaint left both 2 and 0 are outside the list and give
    // null.
    EXPECT_EQ(v->get_opinion(2, 1), nullptr);
    EXPECT_EQ(v->get_opinion(0, 1), nullptr);

    // Released, the visitor's opinions no longer name it.
    const uint16_t kept = v->complaints[0];
    // Releasing the visitor leaves the opinion in the store but sets its visitor to 0. The id is
    // copied beforehand so that the opinion can still be looked up.
    v->release();
    EXPECT_EQ(opinion_list.get(kept)->visitor, 0);
}

TEST_F(VisitorOpinionLists, TheListsOwnPositionsAndAPerfectVisitIsAHundred) {
    v->add_opinion(7, 0);
    v->add_opinion(8, 0);
    v->add_opinion(9, 0);
    // The first argument is a position, not an opinion id: position 2 holds 8, so 7 and 9 remain.
    // Position 5 is past the end and removes nothing.
    v->remove_opinion(2, 0);
    EXPECT_EQ(v->opinions, (std::vector<uint16_t>{7, 9}));
    v->remove_opinion(5, 0);
    EXPECT_EQ(v->opinions.size(), 2u);
    // 500 of 200 points would be 250 percent and is held at 100; with no complaints nothing is
    // taken off.
    v->exp_point = 500;
    EXPECT_FLOAT_EQ(v->get_experience_percent(), 100);
    EXPECT_FLOAT_EQ(v->get_satisfaction(), 100);
}

TEST(VisitorAnswersToTheWorld, AdmissionSpendingCellsAndGroups) {
    test::VisitorPark park;
    UVisitor& leader = park.add_visitor(2, 5);
    UVisitor& follower = park.add_visitor(3, 5, 'F', &leader);
    test::FixtureUnit& keeper = park.people.small.add_unit(UnitClass::zoo_keeper, 3, 3);
    // The rest of the world reaches visitors through this interface by unit or id. The keeper is
    // passed in as well to show that a unit of another class gets 0, null or false.
    VisitorSide& side = visitor_side();
    leader.admission_paid = 12;
    side.set_spending(&leader, 30);
    EXPECT_FLOAT_EQ(leader.money_spent, 30);
    EXPECT_FLOAT_EQ(side.spending(&leader), 30);
    EXPECT_FLOAT_EQ(side.admission(&leader), 12);
    EXPECT_FLOAT_EQ(side.admission(&keeper), 0);
    EXPECT_EQ(side.visitor(static_cast<uint16_t>(follower.id)), &follower);
    EXPECT_EQ(side.visitor(static_cast<uint16_t>(keeper.id)), nullptr);
    int x = 0, z = 0, w = 0, d = 0;
    ASSERT_TRUE(side.visitor_cells(&follower, x, z, w, d));
    EXPECT_EQ(x, 3);
    EXPECT_EQ(w, 1);
    EXPECT_FALSE(side.visitor_cells(&keeper, x, z, w, d));
    UnitBody* members[1] = {};
    // The return value is the size of the whole group, 2, though the array has room for one. Only
    // that one is written, and the leader comes first even when a follower is asked.
    EXPECT_EQ(side.group_members(&follower, members, 1), 2);
    EXPECT_EQ(members[0], &leader);
    EXPECT_EQ(side.group_leader(&follower), &leader);
    EXPECT_EQ(side.group_leader(&keeper), nullptr);

    follower.set_name("Rita");
    // The advice object answers from the visitor it wraps: the name set just above and the gender
    // given when the visitor was added.
    const VisitorAdvice advice(follower);
    EXPECT_EQ(advice.advice_kind(), advice_visitor);
    EXPECT_STREQ(advice.display_name(), "Rita");
    EXPECT_EQ(advice.gender(), 'F');
}

} // namespace
