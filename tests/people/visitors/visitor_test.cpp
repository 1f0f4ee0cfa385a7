/*
 * Builds visitors in a test park and checks how they form groups, what they are given when they
 * are made, and how they are written to and read back from a save record. The group tests compare
 * member ids after joins and releases. The set-up tests fill small global name, model, species and
 * item tables first, because a visitor draws from them at the moment it is added. The record tests
 * start from one richly filled visitor, turn it into bytes, alter or shorten those bytes where
 * needed, and read them into a blank visitor. A record read back holds its own copy of the group
 * until a separate sharing step links it to the leader's.
 */
#include "people/visitors/visitor.h"

#include "data/living/model_human_res.h"
#include "data/living/name_table_res.h"
#include "data/living/species_res.h"
#include "engine/dyn_array.h"
#include "engine/files/file.h"
#include "engine/misc.h"
#include "platform/byte_stream.h"
#include "tests/support/data/item_catalogue.h"
#include "tests/support/people/visitor_fixtures.h"
#include "tests/support/platform/record_fields.h"
#include "tests/support/platform/test_env.h"
#include "units/unit_array.h"
#include "units/unit_constants.h"
#include "world/economy_side.h"
#include "world/items/item.h"
#include "world/items/item_array.h"
#include "world/nature/environment_system.h"
#include "world/park/zoo.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// The ids come in slot order, leader first, so comparing two results also checks which slot a
// member sits in. A visitor without a group gives an empty list.
std::vector<int16_t> members_of(const UVisitor& v) {
    if (!v.group) return {};
    return std::vector<int16_t>(v.group->members, v.group->members + v.group->count);
}

// ---- groups -----------------------------------------------------------------------------------------------

struct GroupCase {
    const char* name;
    int size;    // visitors made, each after the first joining the first
    int leaving; // 0-based among them, -1 none
    // The members (as 0-based indices among the visitors made) each visitor's group ends with; the zoo's
    // group count rise.
    std::vector<std::vector<int>> groups;
    // Change in the zoo's count caused by the release alone; joins have been counted before it is
    // measured.
    int count_rise;
};

// A group holds four, so the fifth visitor gets a group of its own even though it names the first
// as leader. When follower 1 leaves {0, 1, 2, 3}, the last member 3 moves into slot 1 and the
// count drops, giving {0, 3, 2}. When the leader leaves, the three followers each end with a group
// of one, and the zoo's count rises by 3.
const GroupCase group_cases[] = {
    {"FourthJoinFillsTheLastSlot", 4, -1, {{0, 1, 2, 3}, {0, 1, 2, 3}, {0, 1, 2, 3}, {0, 1, 2, 3}}, 0},
    {"FifthJoinStartsItsOwnGroup", 5, -1, {{0, 1, 2, 3}, {0, 1, 2, 3}, {0, 1, 2, 3}, {0, 1, 2, 3}, {4}}, 0},
    {"LeaderLeavingSplitsTheFollowers", 4, 0, {{}, {1}, {2}, {3}}, 3},
    {"FollowerLeavingMovesTheLastIntoItsSlot", 4, 1, {{0, 3, 2}, {}, {0, 3, 2}, {0, 3, 2}}, 0},
    {"LastFollowerLeavingShrinksTheGroup", 3, 2, {{0, 1}, {0, 1}, {}}, 0},
};

class VisitorGroups : public testing::TestWithParam<GroupCase> {};

TEST_P(VisitorGroups, JoinAndLeave) {
    const GroupCase& c = GetParam();
    test::VisitorPark park;
    std::vector<UVisitor*> made;
    // The first visitor is added without a leader and so leads; the later ones name it. Each
    // stands one cell further along, at x = 2, 3, 4 and so on.
    for (int k = 0; k < c.size; ++k) made.push_back(&park.add_visitor(2 + k, 5, 'M', k ? made[0] : nullptr));
    // Taken after the joins and before the release, so a row in which nobody leaves expects a rise
    // of 0.
    const int16_t count_before = park.people.small.zoo.visitor_count;
    // A released visitor keeps its object, which is why the loop below can still look at its group
    // and find it empty.
    if (c.leaving >= 0) made[static_cast<size_t>(c.leaving)]->release();

    for (int k = 0; k < c.size; ++k) {
        std::vector<int16_t> expected;
        // The rows speak of positions in the order of making, while a group stores unit ids, so
        // each position is translated through the visitor made there.
        for (int m : c.groups[static_cast<size_t>(k)]) expected.push_back(made[static_cast<size_t>(m)]->id);
        EXPECT_EQ(members_of(*made[static_cast<size_t>(k)]), expected) << "visitor " << k;
    }
    EXPECT_EQ(park.people.small.zoo.visitor_count - count_before, c.count_rise);
}

// The row's name becomes part of the test's name, so it must be unique and hold nothing but
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Rows, VisitorGroups, testing::ValuesIn(group_cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(VisitorGroupsShared, MembersShareOneRecordAndOnlyTheLeaderEntersTheZoo) {
    test::VisitorPark park;
    UVisitor& leader = park.add_visitor(2, 5);
    UVisitor& follower = park.add_visitor(3, 5, 'F', &leader);
    // Compares the pointers, not the contents: a change made through one member is seen by the
    // others.
    EXPECT_EQ(leader.group.get(), follower.group.get());
    EXPECT_EQ(leader.task.task, UVisitor::task_enter_zoo);
    // A follower starts with no task of its own, since the leader's task brings the group in.
    EXPECT_EQ(follower.task.task, 0u);
    EXPECT_EQ(follower.get_group_leader(), &leader);
}

// The leader walks the group in: once it is in, every member is in the park and its needs, enjoyment and
// satisfaction run as the leader's do.
TEST(VisitorGroupsShared, TheMembersAreInTheParkOnceTheirLeaderIs) {
    test::VisitorPark park;
    UVisitor& leader = park.add_visitor(2, 5);
    UVisitor& first = park.add_visitor(3, 5, 'F', &leader);
    UVisitor& second = park.add_visitor(4, 5, 'M', &leader);
    UVisitor& other = park.add_visitor(6, 5);
    ASSERT_EQ(leader.group->count, 3);
    EXPECT_EQ(first.in_park, 0);
    // Called directly, so the arrival is tested without running the walk to the gate.
    leader.end_enter_zoo();
    EXPECT_EQ(leader.in_park, 1);
    EXPECT_EQ(first.in_park, 1);
    EXPECT_EQ(second.in_park, 1);
    // This visitor was added without a leader, so it has its own group and must not be carried in
    // by someone else's arrival.
    EXPECT_EQ(other.in_park, 0) << "another group is still outside";
}

// ---- set-up -----------------------------------------------------------------------------------------------

class VisitorSetUp : public testing::Test {
protected:
    void SetUp() override {
        // Two countries; names of country 2 for both genders, and one of country 1.
        country_res.table.reset(2);
        country_res.count = 2;
        country_res.loaded = 1;
        unit_name_res.table.reset(5);
        const struct {
            int16_t country;
            const char* text;
            uint8_t first;
            uint8_t gender;
        } rows[] = {{2, "Ana", 'Y', 'F'},
                    {2, "Rui", 'Y', 'M'},
                    {2, "Lima", 0, 'M'},
                    {1, "Jack", 'Y', 'M'},
                    {1, "Smith", 0, 'M'}};
        // Row r - 1 of the array goes into table number r, so Ana is name 1 and Smith is name 5.
        // The name test relies on these numbers.
        for (int r = 1; r <= 5; ++r) {
            PersonName* n = unit_name_res.table.get(r);
            n->country = rows[r - 1].country;
            std::strcpy(n->display_name, rows[r - 1].text);
            n->first_name = rows[r - 1].first;
            n->gender = rows[r - 1].gender;
        }
        unit_name_res.count = 5;
        unit_name_res.loaded = 1;

        // Model 1 is a senior aged 60 to 80 and model 2 a child aged 5 to 12. Both are male, and
        // neither stands for an adult.
        model_human_res.records.reset(2);
        for (int m = 1; m <= 2; ++m) {
            HumanModelInfo* h = model_human_res.get(m);
            h->index = static_cast<uint16_t>(m);
            h->human_type = 1;
            h->gender = 'M';
            h->kind = m == 1 ? 'S' : 'K';
            h->value1 = m == 1 ? 60 : 5;
            h->value2 = m == 1 ? 80 : 12;
            // Equal limits leave no room for a random scale.
            h->min_scale = h->max_scale = 1.0f;
        }
    }
    // The tables are globals that outlive the fixture, so they are emptied here to keep one test's
    // rows out of the next. This runs before the park member is destroyed.
    void TearDown() override {
        unit_name_res.deinit();
        country_res.deinit();
        model_human_res.records.clear();
        species_res.subspecies.clear();
        item_res.deinit();
    }

    // Built with the fixture, so it exists before SetUp fills the tables; the tests add their
    // visitors after that.
    test::VisitorPark park;
};

TEST_F(VisitorSetUp, NamesComeFromTheVisitorsCountryAndGender) {
    // The country is drawn, so a dozen seeds are tried for each gender and the expectation follows
    // whichever country came up.
    for (uint32_t seed = 1; seed <= 12; ++seed) {
        misc.set_seed(seed);
        for (char g : {'M', 'F'}) {
            UVisitor& v = park.add_visitor(2, 5, g);
            const PersonName* first = unit_name_res.get(v.first_name);
            const PersonName* last = unit_name_res.get(v.last_name);
            if (v.country == 2) {
                ASSERT_NE(first, nullptr);
                EXPECT_EQ(first->gender, static_cast<uint8_t>(g));
                // Country 2 has one surname, entered as male, and a woman gets it too: gender
                // limits the first name but not the last.
                EXPECT_STREQ(last->display_name, "Lima");
            } else {
                EXPECT_EQ(v.country, 1);
                // Country 1 has a man's first name only.
                EXPECT_EQ(v.first_name, g == 'M' ? 4 : 0);
                EXPECT_EQ(v.last_name, 5);
            }
            // Taken out at once, so visitors do not pile up in the array over the seeds.
            unit_array.remove(v.id);
        }
    }
}

// Research answers: subspecies 2 is forbidden in the scenario.
struct ForbiddingEconomy : EconomySide {
    // Can be set per test; the test of needs lowers it to 40 to get exact products.
    float rating = 50;
    // Subspecies 2 of kind 0 answers -2, which marks it forbidden; other questions answer 0.
    float research_progress(const Zoo&, int kind, int index) override { return kind == 0 && index == 2 ? -2.0f : 0.0f; }
    float firm_rating(const Zoo&) override { return rating; }
};

TEST_F(VisitorSetUp, TheFavouriteSkipsSpecialSubspeciesAndForbiddenOnesInMostDraws) {
    // 1 special (the Y/N flag), 2 forbidden, 3 plain.
    species_res.subspecies.reset(3);
    for (int s = 1; s <= 3; ++s) {
        SubspeciesInfo* info = species_res.get_subspecies(s);
        info->index = static_cast<uint16_t>(s);
        // Equal rarity gives the subspecies the same weight, so differences in the counts come
        // from the flags and the research answers.
        info->rarity = 10;
        info->flags = s == 1 ? 1 : 0;
    }
    ForbiddingEconomy economy;
    test::Installed<EconomySide> scope(economy);
    // Indexed by subspecies number, with slot 0 counting visitors that got no favourite.
    int chosen[4] = {};
    for (uint32_t seed = 1; seed <= 200; ++seed) {
        misc.set_seed(seed);
        UVisitor& v = park.add_visitor(2, 5);
        ++chosen[v.favourite_subspecies];
        unit_array.remove(v.id);
    }
    // Subspecies 3 qualifies in every draw, so a visitor without a favourite would be an error
    // here.
    EXPECT_EQ(chosen[0], 0);
    EXPECT_EQ(chosen[1], 0);
    // Subspecies 2 only in the draws above 60 (two fifths), and then in half of them.
    EXPECT_GT(chosen[2], 20);
    // Two fifths of 200 draws let subspecies 2 in, and half of those 80 pick it, so about 40 are
    // expected. The limits of 20 and 60 leave room for chance.
    EXPECT_LT(chosen[2], 60);
    EXPECT_EQ(chosen[2] + chosen[3], 200);

    // An animal of the forbidden subspecies in the zoo makes it known again.
    test::FixtureUnit& animal = park.people.small.add_unit(species_class(3), 10, 10);
    // The match is made by subspecies number, so the animal must carry number 2 before the second
    // round of draws begins.
    animal.subspecies_index = 2;
    int with_animal = 0;
    for (uint32_t seed = 1; seed <= 200; ++seed) {
        misc.set_seed(seed);
        UVisitor& v = park.add_visitor(2, 5);
        with_animal += v.favourite_subspecies == 2;
        unit_array.remove(v.id);
    }
    // With 2 and 3 now equally open in all draws, about 100 of 200 fall on 2, against about 40
    // before. The margin of 30 keeps the two cases apart.
    EXPECT_GT(with_animal, chosen[2] + 30);
}

// A reserved number of the subspecies table is never a favourite, however rare it reads.
TEST_F(VisitorSetUp, TheFavouriteIsNeverAReservedSubspecies) {
    species_res.subspecies.reset(3);
    for (int s = 1; s <= 3; ++s) {
        SubspeciesInfo* info = species_res.get_subspecies(s);
        info->index = static_cast<uint16_t>(s);
        // The reserved entry gets the outstanding rarity, so a draw that looked at rarity and
        // forgot the flag would show up in its count.
        info->rarity = s == 1 ? 90 : 10;
        info->flags = s == 1 ? SubspeciesInfo::reserved_flag : 0;
    }
    ForbiddingEconomy economy;
    test::Installed<EconomySide> scope(economy);
    int chosen[4] = {};
    for (uint32_t seed = 1; seed <= 100; ++seed) {
        misc.set_seed(seed);
        UVisitor& v = park.add_visitor(2, 5);
        ++chosen[v.favourite_subspecies];
        unit_array.remove(v.id);
    }
    EXPECT_EQ(chosen[1], 0);
    // The draws must still end on one of the other two, so leaving the reserved entry out never
    // costs a visitor its favourite.
    EXPECT_EQ(chosen[3] + chosen[2], 100);
}

TEST_F(VisitorSetUp, NoQualifyingSubspeciesLeavesNoFavourite) {
    species_res.subspecies.reset(1);
    // The single entry is special, which leaves the draw with no candidates; the visitor must then
    // hold 0 and still be made.
    species_res.get_subspecies(1)->flags = 1;
    UVisitor& v = park.add_visitor(2, 5);
    EXPECT_EQ(v.favourite_subspecies, 0);
}

TEST_F(VisitorSetUp, TheUmbrellaComesOnlyInTheRain) {
    test::ItemCatalogueBuilder catalogue(200, 1);
    catalogue.item(1, "UMBRELLA", 1, UVisitor::item_type_umbrella, 1, 1);
    UVisitor& dry = park.add_visitor(2, 5);
    // The umbrella is in the catalogue by now, so its absence is due to the weather and not to a
    // missing item.
    EXPECT_EQ(dry.umbrella_item, 0);
    EXPECT_EQ(dry.find_umbrella_prop(), 0);

    EnvironmentSystem weather;
    weather.slots[EnvironmentSystem::rain].flags = PrecipitationSlot::falling_bit;
    // The zoo holds a plain pointer to this local object, so it is set just for making one visitor
    // and cleared again before the object goes out of scope.
    park.people.small.zoo.environment = &weather;
    UVisitor& wet = park.add_visitor(3, 5);
    park.people.small.zoo.environment = nullptr;
    // Checked after the weather is gone: the umbrella is given when the visitor is made and stays
    // with it.
    EXPECT_EQ(wet.umbrella_item, 1);
    EXPECT_EQ(wet.find_umbrella_prop(), 1);
    EXPECT_EQ(wet.get_condition(), 28);
    // Both visitors are released before the item array is emptied. The fixture's TearDown clears
    // the catalogue but not this array, so the test does it itself.
    dry.release();
    wet.release();
    item_array.clear();
}

TEST_F(VisitorSetUp, TheAgeGroupComesFromTheModelOrIsDrawn) {
    // Names model 1, the senior, so both the age group and the age range of 60 to 80 come from
    // that model's row.
    const HumanAppearance senior{1, 0, 0, 0, 0, 0};
    Unit* u = unit_array.add_visitor(park.people.small.index, 2, 5, 'M', &senior, nullptr);
    UVisitor& v = *as_UVisitor(u);
    EXPECT_EQ(v.age_group, 'S');
    EXPECT_GE(v.age, 60);
    EXPECT_LE(v.age, 80);

    // Indexed by the age group's letter. The size 'Z' is 90, which covers 'A' (65), 'K' (75) and
    // 'S' (83).
    int drawn['Z'] = {};
    for (uint32_t seed = 1; seed <= 400; ++seed) {
        misc.set_seed(seed);
        UVisitor& w = park.add_visitor(3, 5);
        ++drawn[static_cast<int>(w.age_group)];
        unit_array.remove(w.id);
    }
    EXPECT_EQ(drawn['K'] + drawn['S'] + drawn['A'], 400);
    // Half the visitors are adults and a quarter each children and seniors, so 400 draws give
    // about 200, 100 and 100. The tolerances are some four standard deviations wide, and the seeds
    // are fixed, so the result is the same on each run.
    EXPECT_NEAR(drawn['A'], 200, 40);
    EXPECT_NEAR(drawn['K'], 100, 35);
    EXPECT_NEAR(drawn['S'], 100, 35);
}

TEST_F(VisitorSetUp, NeedsAndDesiresFollowTheRatingAndTheTuning) {
    ForbiddingEconomy economy;
    economy.rating = 40;
    test::Installed<EconomySide> scope(economy);
    // The lower and upper limits are set equal, which turns the random draw into a fixed number
    // that can be compared exactly.
    uvisitor_hl_ranmi = uvisitor_hl_ranma = 12;
    uvisitor_sd_ranmi = uvisitor_sd_ranma = 3; // 3 × 40 is cut to 100
    uvisitor_ivisdsza = 1e9f;                  // p = 1: the desire is the rating
    uvisitor_ivisdsmp = 1;
    uvisitor_dh_init = 8;
    uvisitor_da_init = 0.5f;
    park.game.variety = 2;
    park.clock.minute = 615;
    UVisitor& v = park.add_visitor(2, 5);
    EXPECT_FLOAT_EQ(v.visiting_desire, 40);
    EXPECT_FLOAT_EQ(v.init_visiting_desire, 40);
    EXPECT_FLOAT_EQ(v.hungry_level, 12);
    EXPECT_FLOAT_EQ(v.shopping_desire, 100);
    // The timer starts at the clock's current minute and not at 0, so a visitor arriving at 615
    // owes no ticks for the time before it came.
    EXPECT_FLOAT_EQ(v.ten_minute_tick_time, 615);
    EXPECT_FLOAT_EQ(v.donation_desire, 5);
    EXPECT_FLOAT_EQ(v.donation_base, 100);
    EXPECT_EQ(v.food_type, 0xFFFF);
    EXPECT_EQ(v.drink_type, 0xFFFF);
    // The arrival cell is its destination, marked on the map until it leaves.
    EXPECT_TRUE(park.people.small.zoo.cell(2, 5)->has_flag(cell_visitor_reserved));
    // A visitor holds one reserved cell at a time: taking (7, 7) gives (2, 5) back. A mark left
    // behind would keep a cell reserved for nobody.
    v.reserve_cell(7, 7);
    EXPECT_FALSE(park.people.small.zoo.cell(2, 5)->has_flag(cell_visitor_reserved));
    EXPECT_TRUE(park.people.small.zoo.cell(7, 7)->has_flag(cell_visitor_reserved));
    v.release();
    EXPECT_FALSE(park.people.small.zoo.cell(7, 7)->has_flag(cell_visitor_reserved));
}

// ---- the save record ---------------------------------------------------------------------------------------

std::vector<uint8_t> bytes_of(const UVisitor& v) {
    std::vector<uint8_t> out;
    ByteWriter w(out);
    v.write_record(w);
    return out;
}

class VisitorRecord : public testing::Test {
protected:
    // A group of three, the second with a log past one block, sightings, buckets and a name.
    void SetUp() override {
        // The second visitor is the one written in the tests below. As a follower it shows that
        // the link to a leader survives; the leader and the third fill out its group.
        leader = &park.add_visitor(2, 5);
        second = &park.add_visitor(3, 5, 'F', leader);
        third = &park.add_visitor(4, 5, 'M', leader);
        UVisitor& v = *second;
        v.age = 33;
        v.exp_point = 12.5f;
        v.visiting_desire = 77;
        v.umbrella_item = 4;
        v.visitor_flags = UVisitor::flag_has_litter;
        // A log block holds 100 records, so 130 need two blocks and the writer has to cross from
        // one to the next.
        for (int k = 0; k < 130; ++k) v.add_log_record(500u + static_cast<uint32_t>(k), 7, "Stripes", k, 0.5f);
        v.add_sighting(470, 3, 0, 2);
        v.add_sighting(471, 0, 9, 1);
        v.seen_subspecies = {3, 5};
        v.complaints = {8};
        v.opinions = {2, 6};
        v.sight_bucket_count = 2;
        // Room for three entries with two in use; the third is spare and must not be written. The
        // second bucket has room for 128 and holds one, so three entries in all go into the
        // record.
        v.sight_buckets[0] = {true, {{1, 2.5f, 4, 8}, {0, 1.0f, 12, 16}, {}}, 3, 2};
        v.sight_buckets[1] = {true, {{1, 0.5f, 20, 24}}, 128, 1};
        v.set_name("Gloria");
    }

    // A visitor with nothing of its own, to read a record into.
    UVisitor& blank_visitor() {
        UVisitor& v = *as_UVisitor(unit_array.add_visitor(park.people.small.index, 9, 9, 'M', nullptr, nullptr));
        v.release();
        return v;
    }

    test::VisitorPark park;
    UVisitor* leader = nullptr;
    UVisitor* second = nullptr;
    UVisitor* third = nullptr;
};

TEST_F(VisitorRecord, WriteReadWriteIsByteIdenticalAndTheGroupIsSharedAgain) {
    const std::vector<uint8_t> first = bytes_of(*second);
    // The visitor block follows the fixed human block, so offsets in the visitor block are counted
    // from here.
    const size_t block_start = UHuman::record_size;
    ASSERT_GT(first.size(), block_start + UVisitor::block_size);
    // A few fields at their places in the block.
    EXPECT_EQ(first[block_start + 0], 33);
    // Age takes two bytes and the age group one, which puts this word at 3. A pointer means
    // nothing in a file, so it is written as 1 or 0.
    EXPECT_EQ(first[block_start + 3], 1); // the group pointer word, as a presence flag
    EXPECT_EQ(first[block_start + 78], UVisitor::flag_has_litter);
    EXPECT_EQ(first[block_start + 238], 1);
    // The low byte of the log's count, followed at 244 by its number of blocks. The four bytes at
    // 238 say whether there is a log.
    EXPECT_EQ(first[block_start + 242], 130);
    EXPECT_EQ(first[block_start + 244], 2);
    EXPECT_EQ(first[block_start + 262], 4);

    UVisitor& copy = blank_visitor();
    ByteReader in(first.data(), first.size());
    ASSERT_TRUE(copy.read_record(in));
    // Nothing may be left over, since a reader that stops early would put whatever follows in a
    // save out of step.
    EXPECT_EQ(in.remaining(), 0u);
    // Writing the copy again compares the whole record at once, including fields that have no
    // check of their own here.
    EXPECT_EQ(bytes_of(copy), first);
    EXPECT_STREQ(copy.name(), "Gloria");
    EXPECT_EQ(copy.activity_log_count(), 130);
    EXPECT_STREQ(copy.activity_log[129].name, "Stripes");
    EXPECT_EQ(copy.sighting_count(), 2);
    // The buckets come back with the entries written, none padded to the room they had.
    ASSERT_EQ(copy.sight_buckets[0].entries.size(), 2u);
    EXPECT_EQ(copy.sight_buckets[0].entries[1].x, 12);
    EXPECT_EQ(copy.sight_buckets[0].capacity, 3);
    EXPECT_EQ(copy.sight_buckets[1].entries.size(), 1u);
    EXPECT_NE(copy.group.get(), leader->group.get()); // its own copy until the park is read

    // The leader is found through the ids in the loaded group, and the copy then points to the
    // leader's record in place of its own.
    copy.share_loaded_group();
    EXPECT_EQ(copy.group.get(), leader->group.get());
}

// Every field of the block gets a value of its own (the lists keep the fixture's): the block's bytes are those
// fields in their order, and the record read back writes the same bytes, so a field swapped, dropped or written
// as 0 shows.
TEST_F(VisitorRecord, EveryFieldOfTheBlockIsWrittenInItsPlaceAndReadsBack) {
    UVisitor& v = *second;
    test::RecordFields f;
    // The fields must be listed in the order of the block. Bytes given as fixed are not backed by
    // a field; these four are the group's presence word.
    f.add(&v.age).add(&v.age_group).fixed({1, 0, 0, 0}).add(&v.exp_point).add(&v.favourite_subspecies);
    f.add(&v.tour_guide_bonus).add(&v.in_park);
    for (float* level : {&v.admission_paid, &v.visiting_desire, &v.hungry_level, &v.thirsty_level,
                         &v.natural_call_level, &v.tired_level, &v.shopping_desire, &v.init_visiting_desire,
                         &v.money_spent, &v.minute_tick_time, &v.ten_minute_tick_time})
        f.add(level);
    f.add(&v.prev_cell_x).add(&v.prev_cell_z).add(&v.shown_complaint_count).add(&v.shown_exp_point);
    f.add(&v.reserved_cell_x).add(&v.reserved_cell_z).add(&v.visitor_flags).add(&v.litter_time);
    f.add(&v.food_left).add(&v.last_bite_time).add(&v.food_type).add(&v.drink_left).add(&v.last_sip_time);
    f.add(&v.drink_type);
    for (uint8_t* b : {&v.ride_finished, &v.ride_queued, &v.has_swimwear, &v.has_scuba_gear, &v.in_swimwear,
                       &v.change_into_swimwear, &v.change_out_of_swimwear})
        f.add(b);
    f.add(&v.use_point_x).add(&v.use_point_y).add(&v.use_point_dir).add(&v.inside_point_x).add(&v.inside_point_y);
    f.add(&v.on_ride_platform).add(&v.has_balloon).add(&v.balloon_item_type).add(&v.seated).add(&v.seated_since);
    f.add(&v.show_seat).add(&v.seat_x).add(&v.seat_z).add(&v.seat_y);
    f.add(&v.donation_base).add(&v.donation_bonus).add(&v.donation_desire);
    f.add(&v.sight_target.active).add(&v.sight_target.interest).add(&v.sight_target.x).add(&v.sight_target.z);
    // The buckets as the fixture has them: two in use (3 entries' room holding 2, 128 holding 1), three unused.
    const int32_t room[UVisitor::bucket_slots][2] = {{3, 2}, {128, 1}, {0, 0}, {0, 0}, {0, 0}};
    for (int k = 0; k < UVisitor::bucket_slots; ++k) {
        f.fixed({static_cast<uint8_t>(k < 2 ? 1 : 0), 0, 0, 0});
        f.add(&v.sight_buckets[k].capacity, room[k][0]).add(&v.sight_buckets[k].count, room[k][1]);
    }
    f.add(&v.sight_bucket_count, 2).add(&v.road_tile_scan).add(&v.attraction_item).add(&v.attraction_animal);
    f.add(&v.view_road_tile).add(&v.view_cage).add(&v.view_tank).add(&v.view_desire_spent);
    f.fixed({1, 0, 0, 0, 130, 0, 2, 0}); // the log: 130 records in 2 blocks
    f.fixed({1, 0, 0, 0, 2, 0, 1, 0});   // the sightings: 2 in 1 block
    f.add(&v.edu_start_time).add(&v.show_start_time).add(&v.umbrella_item);
    // Puts the distinct values into the visitor's fields, so it has to come after the last field
    // is listed and before the record is written.
    f.fill();

    const std::vector<uint8_t> first = bytes_of(v);
    // A list that misses a field, or has one of the wrong width, fails here on its size before the
    // contents are compared.
    ASSERT_EQ(f.bytes().size(), UVisitor::block_size);
    ASSERT_GT(first.size(), UHuman::record_size + UVisitor::block_size);
    const auto block = first.begin() + static_cast<std::ptrdiff_t>(UHuman::record_size);
    EXPECT_EQ(std::vector<uint8_t>(block, block + static_cast<std::ptrdiff_t>(UVisitor::block_size)), f.bytes());

    UVisitor& copy = blank_visitor();
    ByteReader in(first.data(), first.size());
    ASSERT_TRUE(copy.read_record(in));
    EXPECT_EQ(in.remaining(), 0u);
    EXPECT_EQ(bytes_of(copy), first);
}

// A save that kept only the leader in the park: its members come back in it with their leader, and a group
// whose leader is still outside stays outside.
TEST_F(VisitorRecord, AMemberReadBackIsInTheParkWhenItsLeaderIs) {
    // The record itself says the member is outside, so being in the park afterwards can come from
    // nowhere but the leader.
    second->in_park = 0;
    const std::vector<uint8_t> bytes = bytes_of(*second);
    for (const uint8_t leader_in : {uint8_t{0}, uint8_t{1}}) {
        leader->in_park = leader_in;
        Unit* u = unit_array.add_visitor(park.people.small.index, 9, 9, 'M', nullptr, nullptr);
        UVisitor& copy = *as_UVisitor(u);
        copy.release();
        ByteReader in(bytes.data(), bytes.size());
        ASSERT_TRUE(copy.read_record(in));
        // Reading alone does not look at the leader, who may not have been read yet in a real
        // load; the state changes in the sharing step.
        EXPECT_EQ(copy.in_park, 0);
        copy.share_loaded_group();
        EXPECT_EQ(copy.in_park, leader_in);
    }
}

TEST_F(VisitorRecord, AMemberWhoseLeaderIsGoneOrNoVisitorGoesOnAlone) {
    // Taken while the group is whole, so the record names the leader whatever happens to it in the
    // rounds below.
    const std::vector<uint8_t> bytes = bytes_of(*second);
    for (bool replaced : {false, true}) {
        Unit* u = unit_array.add_visitor(park.people.small.index, 9, 9, 'M', nullptr, nullptr);
        UVisitor& copy = *as_UVisitor(u);
        copy.release();
        const int16_t leader_id = leader->id;
        unit_array.remove(leader_id);
        // The leader's slot taken by a staff member.
        if (replaced) {
            // The keeper gets the leader's old id, so that id leads to a unit again, but not to a
            // visitor. Checking that the slot is occupied would not be enough.
            EXPECT_EQ(park.people.small.add_unit(UnitClass::zoo_keeper, 1, 1).id, leader_id);
        }
        ByteReader in(bytes.data(), bytes.size());
        ASSERT_TRUE(copy.read_record(in));
        // Goes over the loaded visitors as a whole, where share_loaded_group handles one. The copy
        // must end up as sole member of a group under its own id, not the id in the record.
        share_loaded_visitor_groups();
        EXPECT_EQ(members_of(copy), std::vector<int16_t>{copy.id}) << (replaced ? "no visitor" : "gone");
        if (!replaced) {
            leader = &park.add_visitor(2, 5); // back in its slot for the second round
            EXPECT_EQ(leader->id, leader_id);
        }
    }
}

TEST_F(VisitorRecord, TheIdListsAreInTheFileFormOfTheGamesLists) {
    // The seen subspecies follow the visitor block: as a list of 2-byte ids built by adding them writes
    // itself.
    test::TempGameDir dir;
    // Holds 2-byte elements, matching the ids, and serves as the model for the expected bytes.
    DynArray list;
    list.init(2, 20, 0);
    for (uint16_t id : second->seen_subspecies) list.add(&id);
    {
        File f;
        ASSERT_EQ(f.create("ids.sav", 1, 0), 1);
        ASSERT_EQ(list.write(f), 1);
    }
    list.free();
    const std::string want = dir.read("ids.sav");
    const std::vector<uint8_t> bytes = bytes_of(*second);
    const size_t at = UHuman::record_size + UVisitor::block_size;
    ASSERT_GE(bytes.size(), at + want.size());
    // Compares as many bytes as the list's own file has; the complaints, opinions and further
    // records follow and are not looked at here.
    EXPECT_EQ(std::string(bytes.begin() + static_cast<std::ptrdiff_t>(at),
                          bytes.begin() + static_cast<std::ptrdiff_t>(at + want.size())),
              want);
}

// Offsets from the end of the human block, and what is written there.
struct RefusedRecordCase {
    const char* name;
    size_t offset; // within the visitor block; past it: counted from the group record
    std::vector<uint8_t> bytes;
    bool from_group = false;
};

// Numbers are little-endian. Bucket k starts at 157 + 12k with its presence word, then capacity at
// +4 and count at +8, so 161 and 165 belong to the first bucket and 205 to the fifth. The number
// of buckets in use follows at 217. In the group record the count comes after four 2-byte ids, at
// 8.
const RefusedRecordCase refused_cases[] = {
    {"LogCountPastItsBlocks", 242, {0xC9, 0x00}}, // 201 records in 2 blocks
    {"NegativeLogCount", 242, {0xFF, 0xFF}},
    {"SightingCountPastItsBlocks", 250, {0x65, 0x00, 0x01, 0x00}}, // 101 in 1 block
    {"FiveBuckets", 217, {5, 0, 0, 0}},
    {"BucketCountPastItsCapacity", 161, {3, 0, 0, 0, 4, 0, 0, 0}},
    {"HugeBucket", 161, {0xFF, 0xFF, 0xFF, 0x7F, 0, 0, 0, 0}},
    {"BucketInUseFlaggedAbsent", 157, {0, 0, 0, 0}},
    {"BucketInUseWithoutEntries", 165, {0, 0, 0, 0}},
    {"SpareBucketFlaggedAbsentWithACount", 205, {0, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0}},
    {"GroupOfFive", 8, {5}, true},
    {"NameLongerThanANameMayBe", 9 + 27, {40, 0}, true},
};

// Takes the fixture's group and visitor and adds the row as a parameter, so each damaged record
// starts from one that reads correctly.
class VisitorRefusedRecord : public VisitorRecord, public testing::WithParamInterface<RefusedRecordCase> {};

TEST_P(VisitorRefusedRecord, FailsTheRead) {
    const RefusedRecordCase& c = GetParam();
    std::vector<uint8_t> bytes = bytes_of(*second);
    size_t at = UHuman::record_size + c.offset;
    if (c.from_group) {
        // The group record lies before the bucket entries (3 × 9 bytes) and the name.
        const size_t name_size = 2 + 6;
        // Counted from the end, because the lists before the group vary in length. The name's
        // length word then lies 9 bytes of group and 27 of entries further on, at 36.
        at = bytes.size() - name_size - 27 - VisitorGroup::record_size + c.offset;
    }
    // Makes sure the patch lands inside the record and does not write past the vector.
    ASSERT_LE(at + c.bytes.size(), bytes.size());
    std::memcpy(bytes.data() + at, c.bytes.data(), c.bytes.size());
    Unit* u = unit_array.add_visitor(park.people.small.index, 9, 9, 'M', nullptr, nullptr);
    UVisitor& copy = *as_UVisitor(u);
    copy.release();
    ByteReader in(bytes.data(), bytes.size());
    EXPECT_FALSE(copy.read_record(in));
}

INSTANTIATE_TEST_SUITE_P(Rows, VisitorRefusedRecord, testing::ValuesIn(refused_cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(VisitorRecord, EveryShortenedRecordFails) {
    const std::vector<uint8_t> bytes = bytes_of(*second);
    // The cuts fall early in the human block, inside the visitor block, among the records behind
    // it, and just before the last letter of the name. Each stage of the reader has to notice that
    // it ran out.
    for (size_t n : {size_t{10}, UHuman::record_size + 100, bytes.size() - 200, bytes.size() - 1}) {
        Unit* u = unit_array.add_visitor(park.people.small.index, 9, 9, 'M', nullptr, nullptr);
        UVisitor& copy = *as_UVisitor(u);
        copy.release();
        ByteReader in(bytes.data(), n);
        EXPECT_FALSE(copy.read_record(in)) << n;
        unit_array.remove(copy.id);
    }
}

TEST_F(VisitorRecord, AZeroLogPointerRestoresAnEmptyLog) {
    std::vector<uint8_t> bytes = bytes_of(*second);
    const size_t at = UHuman::record_size + 238;
    // Just the presence word is cleared. The count of 130 and the 2 blocks stay in the record, so
    // the reader has to let the word overrule them.
    std::memset(bytes.data() + at, 0, 4);
    Unit* u = unit_array.add_visitor(park.people.small.index, 9, 9, 'M', nullptr, nullptr);
    UVisitor& copy = *as_UVisitor(u);
    copy.release();
    // Without the log the records that follow are read as the sightings: the record is cut short there.
    const size_t lists = 3 * 29 + 2 * 2 + 1 * 2 + 2 * 2;
    const size_t log_at = UHuman::record_size + UVisitor::block_size + lists;
    const size_t log_end = log_at + 130 * ActivityLogRecord::record_size;
    ASSERT_LE(log_end, bytes.size());
    // Joins the part before the log to the part after it, so the sightings follow the id lists
    // directly.
    std::vector<uint8_t> without_log(bytes.data(), bytes.data() + log_at);
    without_log.insert(without_log.end(), bytes.data() + log_end, bytes.data() + bytes.size());
    ByteReader in(without_log.data(), without_log.size());
    ASSERT_TRUE(copy.read_record(in));
    EXPECT_EQ(copy.activity_log_count(), 0);
    EXPECT_EQ(copy.activity_log_blocks, 0);
    // The sightings still arrive, which shows that the reader skipped the log without taking any
    // bytes for it.
    EXPECT_EQ(copy.sighting_count(), 2);
}

} // namespace
