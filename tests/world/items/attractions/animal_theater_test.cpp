// The animal show stage and the education centre: who may enter, retirement and deaths of old age, the
// hourly living cost, the scores and seeded picks, the daily counters and the save rows.
#include "engine/files/file.h"
#include "platform/byte_stream.h"
#include "tests/support/platform/test_env.h"
#include "tests/world/item_list_files.h"
#include "tests/world/show_units_fixture.h"
#include "world/items/item_records.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

using test::ShowPark;

// The helpers read the bookings that the park fixture's firm and group record, so a test can check
// how often and how much was charged without looking into the stage.
class Theater : public ShowPark {
protected:
    int32_t bookings_of(const char* who, int category) const {
        int32_t n = 0;
        for (const test::Booking& b : bookings)
            if (b.who == who && b.what == "expense" && b.a == category) ++n;
        return n;
    }
    // The last matching amount wins. With no match the answer is -1, so a missing booking cannot
    // pass for one of 0.
    float last_booking(const char* who, int category) const {
        float amount = -1;
        for (const test::Booking& b : bookings)
            if (b.who == who && b.what == "expense" && b.a == category) amount = b.amount;
        return amount;
    }
    // The stage compares the global clock with the minute of its last step, so the clock has to be
    // moved before process is called. With the same minute nothing happens.
    void tick(uint32_t minute, AnimalTheater& t) {
        world_game_minute = minute;
        t.process();
    }
};

TEST_F(Theater, TenAnimalsFillItAndVisitorsLeaveThePerformersTenPlaces) {
    AnimalTheater& t = place_theater();
    // Ten animals is the limit. can_enter and can_accept then both refuse an eleventh, and
    // can_accept also refuses one that is already inside.
    for (uint16_t id = 1; id <= 10; ++id) ASSERT_TRUE(t.add_inside(animal(id, 100, 50)));
    animal(11, 100, 50);
    EXPECT_TRUE(t.is_full());
    EXPECT_FALSE(t.can_enter(11));
    EXPECT_FALSE(t.can_accept(11));
    EXPECT_FALSE(t.can_accept(3)); // already inside
    t.remove_inside(3);
    EXPECT_TRUE(t.can_enter(11));
    EXPECT_TRUE(t.can_accept(11));

    // Nine animals are inside now, since 3 was taken out. The visitors' limit still holds back ten
    // places and not nine: the 29 visitors here leave room for one more, and the 30th closes the
    // door.
    for (uint16_t id = 100; id < 129; ++id) ASSERT_TRUE(t.add_inside(visitor(id)));
    visitor(200);
    EXPECT_EQ(t.visitors_inside(), 29);
    EXPECT_TRUE(t.can_enter(200));
    ASSERT_TRUE(t.add_inside(visitor(129)));
    EXPECT_FALSE(t.can_enter(200));  // 30 = room 40 less the performers' 10
    // The limits apply by kind. Staff may enter although no visitor can, and an id that names no
    // unit meets neither limit.
    units.add(300, UnitKind::staff); // a keeper
    EXPECT_TRUE(t.can_enter(300));
    EXPECT_TRUE(t.can_enter(999)); // no such unit: not a visitor, not an animal
}

TEST_F(Theater, OldAnimalRetiresOnceAndLeavesScoreAndRoulette) {
    AnimalTheater& t = place_theater();
    t.add_inside(animal(1, 100, 60, 17.0f)); // old at 16
    t.add_inside(animal(2, 100, 40, 5.0f));
    // The score is 10 for each performer plus half their mean rating: 20 + 0.5 × 50 = 45. The old
    // animal still counts, because retirement happens in process and not on entry.
    EXPECT_FLOAT_EQ(t.score(), 2 * 10.0f + 50.0f * 0.5f);

    // Three steps, so that an animal already on the list is met again twice; it must not be listed
    // a second time.
    tick(1, t);
    tick(2, t);
    tick(3, t);
    EXPECT_EQ(t.retired_count, 1);
    // Places on the retired list count from 0, and -1 means absent.
    EXPECT_EQ(t.retired_index(1), 0);
    EXPECT_EQ(t.retired_index(2), -1);
    EXPECT_FLOAT_EQ(t.score(), 1 * 10.0f + 40.0f * 0.5f);
    // Before its retirement animal 1 held 60 of the 100 rating points, so twenty seeds would
    // almost surely have hit it at least once.
    for (uint32_t seed = 1; seed <= 20; ++seed) {
        misc.set_seed(seed);
        EXPECT_EQ(t.pick_performer(), 2);
    }
    EXPECT_TRUE(units.log.empty()); // nobody removed
    EXPECT_TRUE(messages.empty());
}

TEST_F(Theater, AnimalPastItsMaximumAgeDiesOnTheNextMinuteWithAMessage) {
    // Two limits apply: at 17 an animal retires, and past its maximum age it dies. An animal of 21
    // is over both, and it dies at once without first going onto the retired list.
    AnimalTheater& t = place_theater();
    t.add_inside(animal(5, 100, 60, 21.0f));
    t.add_inside(animal(6, 100, 60, 17.0f));
    t.add_inside(visitor(100));
    tick(0, t); // the same minute as the last step: nothing yet
    EXPECT_TRUE(units.log.empty());

    tick(1, t);
    EXPECT_EQ(units.log, (std::vector<std::string>{"remove 5"})); // without a refund
    // Places inside count from 1, so 0 means absent here, unlike the -1 of the retired list.
    EXPECT_EQ(t.inside_index(5), 0);
    EXPECT_EQ(t.retired_index(5), -1);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].type, AnimalTheater::message_death);
    EXPECT_EQ(messages[0].unit, 5);
    EXPECT_EQ(messages[0].firm, 1);
    EXPECT_EQ(messages[0].text, "Old Stripes died peacefully at Animal Show 1");

    // A retired animal ages on and dies there too.
    EXPECT_EQ(t.retired_index(6), 0);
    // The age is raised directly. The retired animal must still be checked for death, and its
    // removal has to take it off the retired list as well, or the count would stay at 1.
    find(6)->age = 20.5f;
    tick(2, t);
    // The log was not cleared, so it holds both removals in order and shows that animal 5 was not
    // removed again.
    EXPECT_EQ(units.log, (std::vector<std::string>{"remove 5", "remove 6"}));
    EXPECT_EQ(t.retired_count, 0);
    EXPECT_EQ(t.animals_inside(), 0);
    EXPECT_EQ(t.visitors_inside(), 1);
}

TEST_F(Theater, NumbersFollowTheHighestAndNamesAreNeverFormats) {
    AnimalTheater& first = place_theater(2, 2);
    AnimalTheater& second = place_theater(10, 2);
    EXPECT_EQ(first.number, 1);
    EXPECT_EQ(second.number, 2);
    EXPECT_STREQ(first.display_name(), "Animal Show 1");
    EXPECT_STREQ(second.display_name(), "Animal Show 2");
    // The first stage goes and leaves number 2 as the highest, so the next one gets 3. Counting
    // the stages or filling the gap would give 2 or 1 and could bring back a name already used.
    zoo.remove_item(&first, false, false, false);
    AnimalTheater& third = place_theater(2, 12);
    EXPECT_EQ(third.number, 3);
    // A name used as a format string would make %s and %d read arguments that do not exist and %n
    // write through one. The name must come back character for character.
    third.set_name("Big Top %s%n%d");
    EXPECT_STREQ(third.display_name(), "Big Top %s%n%d");
}

TEST_F(Theater, UntrainedAnimalsScoreNothingAndArePickedByNobody) {
    AnimalTheater& t = place_theater();
    // Only a training of the full 100 counts: 99.9 is not enough, whatever the rating.
    t.add_inside(animal(1, 99.9f, 80));
    t.add_inside(animal(2, 0.0f, 90));
    t.add_inside(visitor(100, 1));
    EXPECT_EQ(t.score(), 0.0f);
    // With no performer the pick has to return before it draws. A wasted draw would shift all
    // later random numbers of the game.
    const uint32_t seed = misc.get_seed();
    EXPECT_EQ(t.pick_performer(), 0);
    EXPECT_EQ(misc.get_seed(), seed); // nothing drawn
}

TEST_F(Theater, ScoreTruncatesTheRatingSumAfterEachAddition) {
    AnimalTheater& t = place_theater();
    t.add_inside(animal(1, 100, 55.7f));
    t.add_inside(visitor(100));
    t.add_inside(animal(2, 100, 30.6f));
    t.add_inside(animal(3, 50, 99.0f)); // in training
    // 30.6 then 55.7: 30, then trunc(85.7) = 85; two performers.
    EXPECT_FLOAT_EQ(t.score(), 2 * 10.0f + 85.0f / 2 * 0.5f);
}

TEST_F(Theater, SeededPicksFollowTheRouletteComputedApart) {
    AnimalTheater& t = place_theater();
    const float ratings[3] = {10, 20, 30};
    for (uint16_t id = 1; id <= 3; ++id) t.add_inside(animal(id, 100, ratings[id - 1]));
    t.add_inside(visitor(100));
    std::set<uint16_t> seen;
    misc.set_seed(4242);
    for (int draw = 0; draw < 60; ++draw) {
        // A second generator starts from the seed the stage is about to use, so both draw the same
        // number and the expected animal can be worked out without the stage's code.
        Misc apart;
        apart.set_seed(misc.get_seed());
        float r = apart.random_float(0.0f, 60.0f);
        uint16_t expected = 1;
        // The draw lies between 0 and the rating sum, 60. A draw of 25 less 30 is below zero and
        // picks animal 3; 45 leaves 15, and less 20 picks animal 2; 55 leaves 25, then 5, and less
        // 10 picks animal 1. The order matters: from the front the same draw would pick another
        // animal.
        for (uint16_t id : {3, 2, 1}) { // the inside list from the last
            r -= ratings[id - 1];
            if (r <= 0.0f) {
                expected = id;
                break;
            }
        }
        EXPECT_EQ(t.pick_performer(), expected) << "draw " << draw;
        EXPECT_EQ(misc.get_seed(), apart.get_seed()); // one draw each
        seen.insert(expected);
    }
    // All three animals must have come up, or the loop would not have tested every branch.
    EXPECT_EQ(seen.size(), 3u);
}

TEST_F(Theater, LivingCostIsChargedOncePerHourAcrossMidnightOnFirmAndGroup) {
    AnimalTheater& t = place_theater();
    t.add_inside(animal(1, 0, 0, 5.0f, 1));   // 2000 × 1.5 % = 30
    t.add_inside(animal(2, 100, 0, 5.0f, 2)); // 5000 × 1.5 % = 75
    t.add_inside(visitor(100));
    // Both clocks are set to 1400, near the end of the 1440-minute day. Minute 1430 is 30 minutes
    // on and charges nothing; minute 20 is 40 + 20 = 60 minutes on and charges one hour. A plain
    // 20 - 1400 would be negative.
    t.last_minute = t.last_charge = 1400;
    tick(1430, t);
    EXPECT_EQ(bookings_of("firm", 11), 0);
    tick(20, t); // 60 minutes, through midnight
    EXPECT_EQ(bookings_of("firm", 11), 1);
    EXPECT_EQ(bookings_of("group", 11), 1);
    // Both animals are booked as one sum, 30 + 75 = 105, and the visitor adds nothing. The group
    // gets the same amount as the firm.
    EXPECT_FLOAT_EQ(last_booking("firm", 11), 105.0f);
    EXPECT_FLOAT_EQ(last_booking("group", 11), 105.0f);
    // The next hour runs from the charge at minute 20: minute 79 is 59 minutes later and must not
    // charge again.
    tick(21, t);
    tick(79, t);
    EXPECT_EQ(bookings_of("firm", 11), 1);
    // Without a group the firm still pays at minute 80, and the group's count stays at 1.
    firm.has_group = false;
    tick(80, t);
    EXPECT_EQ(bookings_of("firm", 11), 2);
    EXPECT_EQ(bookings_of("group", 11), 1);
    EXPECT_EQ(t.last_charge, 80u);
}

TEST_F(Theater, RetiredListKeepsOnlyAnimalsStillInside) {
    AnimalTheater& t = place_theater();
    for (uint16_t id = 1; id <= 10; ++id) t.add_inside(animal(id, 100, 50, 17.0f));
    tick(1, t);
    EXPECT_EQ(t.retired_count, 10);
    // Taking the animals out does not go through the retired list here, so the ten entries are
    // stale until the next process drops them.
    for (uint16_t id = 1; id <= 10; ++id) t.remove_inside(id);
    tick(2, t);
    EXPECT_EQ(t.retired_count, 0);
    // A young animal that gets a freed id performs.
    t.add_inside(animal(4, 100, 50, 3.0f));
    tick(3, t);
    EXPECT_EQ(t.retired_index(4), -1);
    EXPECT_GT(t.score(), 0.0f);
    // Fresh old animals find room on the list again.
    t.add_inside(animal(20, 100, 50, 17.0f));
    tick(4, t);
    EXPECT_EQ(t.retired_index(20), 0);
}

TEST_F(Theater, WatchedAnimalStaysRetiredAndInside) {
    AnimalTheater& t = place_theater();
    t.add_inside(animal(1, 100, 50, 17.0f));
    // The second argument makes the visitor watch animal 1. While a visitor watches, the animal
    // may not be released, and remove_retired leaves it where it is without an error.
    t.add_inside(visitor(100, 1));
    tick(1, t);
    ASSERT_EQ(t.retired_index(1), 0);
    EXPECT_TRUE(t.is_watched(1));
    EXPECT_FALSE(t.can_release(1));
    t.remove_retired(1);
    EXPECT_EQ(t.retired_index(1), 0);
    find(100)->watched = 0;
    EXPECT_TRUE(t.can_release(1));
    t.remove_retired(1);
    EXPECT_EQ(t.retired_count, 0);
    EXPECT_FALSE(t.can_release(77)); // not inside
}

// Save rows.

std::string save_items(const char* name) {
    EXPECT_EQ(test::write_item_list(name), 1);
    return name;
}

int load_items(const char* name) { return test::read_item_list(name); }

class ShowRecords : public ShowPark {
protected:
    test::TempGameDir dir;
};

TEST_F(ShowRecords, TheaterRoundTripsByteForByte) {
    AnimalTheater& t = place_theater();
    t.add_inside(animal(1, 100, 50, 17.0f));
    t.add_inside(animal(2, 100, 50, 3.0f));
    world_game_minute = 9;
    t.process();
    ASSERT_EQ(t.retired_count, 1);
    // The flag is part of the saved item flags. With it set on all items before the first save,
    // loading cannot make the second file differ by setting it. Empty slots answer null and are
    // passed over.
    for (uint32_t k = 1; k <= static_cast<uint32_t>(item_array.slot_count()); ++k)
        if (Item* it = item_array.item(k)) it->item_flags |= Item::flag_loaded;

    // The id is kept because reading replaces the items: t refers to the object from before the
    // load, so the stage is looked up again by id.
    const uint32_t id = t.id;
    std::string first = dir.read(save_items("a.sav"));
    ASSERT_EQ(load_items("a.sav"), 1);
    std::string second = dir.read(save_items("b.sav"));
    EXPECT_EQ(first, second);
    AnimalTheater* back = item_array.item(id)->as_animal_theater();
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->number, 1);
    EXPECT_EQ(back->last_minute, 9u);
    EXPECT_EQ(back->last_charge, 0u); // no hour has passed
    EXPECT_EQ(back->retired_count, 1);
    EXPECT_EQ(back->retired[0], 1);
}

TEST_F(ShowRecords, TheaterWithARetiredCountOutsideZeroToTenFailsTheRead) {
    // The stage stands outside the item list, so the file holds just this one record and its last
    // bytes are known.
    AnimalTheater t;
    t.set_up(1, theater_info, 0, 30, 30);
    t.retired_count = 2;
    t.retired[0] = 4;
    t.retired[1] = 9;
    {
        File f;
        f.create("t.sav", 1, 1);
        ASSERT_EQ(t.write(f), 1);
    }
    const std::string good = dir.read("t.sav");
    struct Row {
        int16_t count;
        int result;
    };
    for (Row row : {Row{2, 1}, Row{10, 1}, Row{11, 0}, Row{-1, 0}}) {
        std::string bytes = good;
        // The retired count is the last field, two bytes long, so it can be overwritten in place
        // while the rest of the record stays good.
        ByteWriter(reinterpret_cast<uint8_t*>(bytes.data()) + bytes.size() - 2, 2).i16(row.count);
        dir.write("b.sav", bytes);
        AnimalTheater back;
        File f;
        f.open("b.sav", 1, 1);
        // A count of 10 still fits the list; 11 and -1 have to fail the read, because code that
        // runs over the list by its count would leave the array.
        EXPECT_EQ(back.read(f), row.result) << row.count;
        if (row.result) {
            EXPECT_EQ(back.retired_count, row.count);
            EXPECT_EQ(back.retired[1], 9);
            EXPECT_EQ(back.number, 1);
        }
    }
}

// The education centre.

class Centre : public ShowPark {
protected:
    // Sets the progress of both programmes at once, under the key of research kind and programme
    // index. A programme counts as researched from 100 upwards.
    void research(float first, float second) {
        economy.research[{EducationCenter::research_kind, 1}] = first;
        economy.research[{EducationCenter::research_kind, 2}] = second;
    }
};

TEST_F(Centre, NothingResearchedScoresNothingAndPicksProgrammeZero) {
    EducationCenter& c = place_centre();
    EXPECT_EQ(c.score(), 0.0f); // no firm answer at all
    EXPECT_EQ(c.pick_programme(), 0);
    // 99 falls just short and -2 lies below zero, so neither programme counts; the same result as
    // with no entries at all.
    research(99.0f, -2.0f);
    EXPECT_EQ(c.score(), 0.0f);
    EXPECT_EQ(c.pick_programme(), 0);
}

TEST_F(Centre, TwoProgrammesScoreAndPickAsComputedByHand) {
    EducationCenter& c = place_centre();
    research(100.0f, 101.0f);
    // Two programmes, enjoyment 5 + 8 = 13.
    EXPECT_FLOAT_EQ(c.score(), 2 * 4.0f + 13.0f / 2 * 2.0f);
    std::set<int32_t> seen;
    misc.set_seed(4242);
    for (int draw = 0; draw < 40; ++draw) {
        Misc apart;
        apart.set_seed(misc.get_seed());
        // The draw runs from 1 to 13, the enjoyment sum. 1 to 5 fall to the first programme and 6
        // to 13 to the second: 5 - 5 = 0 is below 1, 6 - 5 = 1 is not.
        int32_t r = apart.random_range(1, 13);
        int32_t expected = r - 5 < 1 ? 1 : 2;
        EXPECT_EQ(c.pick_programme(), expected) << "draw " << draw;
        seen.insert(expected);
    }
    EXPECT_EQ(seen.size(), 2u);

    research(0.0f, 100.0f);
    EXPECT_FLOAT_EQ(c.score(), 1 * 4.0f + 8.0f * 2.0f);
    // The answer is the programme's own index, 2, and not its place among the researched ones,
    // which would be 1.
    EXPECT_EQ(c.pick_programme(), 2);
}

TEST_F(Centre, ProgrammesWithoutEnjoymentPickNothing) {
    EducationCenter& c = place_centre();
    research(100.0f, 100.0f);
    education_res.get_programme(1)->enjoyment = 0;
    education_res.get_programme(2)->enjoyment = 0;
    EXPECT_EQ(c.pick_programme(), 0);
    // A negative sum must end the pick just as a zero does, since no range from 1 up to it exists
    // to draw from.
    education_res.get_programme(2)->enjoyment = -3;
    EXPECT_EQ(c.pick_programme(), 0);
}

TEST_F(Centre, CountersResetDailyAndSlotsPastThemAreNull) {
    EducationCenter& c = place_centre();
    ASSERT_EQ(c.counter_count(), 2);
    // Slots count from 1 and give a pointer into the counters, so callers add to them directly. An
    // index outside 1 to 2 gives null, which a caller has to check.
    ++*c.slot(1);
    *c.slot(2) += 4;
    EXPECT_EQ(c.slot(0), nullptr);
    EXPECT_EQ(c.slot(3), nullptr);
    // The reset is started through the item list's daily step, so this also checks that the step
    // reaches the centre.
    item_array.daily();
    EXPECT_EQ(*c.slot(1), 0u);
    EXPECT_EQ(*c.slot(2), 0u);
}

class CentreRecords : public ShowRecords {};

TEST_F(CentreRecords, CountersFollowTheCatalogueProgrammeCount) {
    EducationCenter& c = place_centre();
    *c.slot(1) = 3;
    *c.slot(2) = 9;
    // The stand is stored after the centre and acts as a marker: its name comes back right only if
    // the centre's reader consumed exactly the bytes its writer stored.
    Item* stand = zoo.add_item(stand_info, 0, 20, 20, false, false);
    stand->set_name("After the centre");
    for (uint32_t k = 1; k <= static_cast<uint32_t>(item_array.slot_count()); ++k)
        if (Item* it = item_array.item(k)) it->item_flags |= Item::flag_loaded;
    const uint32_t centre_id = c.id, stand_id = stand->id;
    std::string first = dir.read(save_items("a.sav"));

    ASSERT_EQ(load_items("a.sav"), 1);
    EXPECT_EQ(dir.read(save_items("b.sav")), first);

    struct Row {
        int programmes;
        std::vector<uint32_t> counters;
    };
    // The file holds two counters, 3 and 9. With three programmes the missing one is filled with
    // 0. With one programme the 9 has to be read and thrown away, or the stand behind it would be
    // read from the wrong place.
    for (const Row& row : {Row{3, {3, 9, 0}}, Row{1, {3}}}) {
        education_res.programmes.reset(row.programmes);
        ASSERT_EQ(load_items("a.sav"), 1) << row.programmes;
        EducationCenter* back = item_array.item(centre_id)->as_education_center();
        ASSERT_NE(back, nullptr);
        ASSERT_EQ(back->counter_count(), row.programmes);
        for (int k = 1; k <= row.programmes; ++k) EXPECT_EQ(*back->slot(k), row.counters[k - 1]) << k;
        EXPECT_STREQ(item_array.item(stand_id)->display_name(), "After the centre");
    }
}

} // namespace
