#include "game/shell/message_system.h"

#include "data/game_side.h"
#include "data/living/disease_res.h"
#include "data/living/name_table_res.h"
#include "data/media/message_res.h"
#include "data/park/item_codes.h"
#include "game/app/config_record.h"
#include "game/app/panel_steps.h"
#include "game/app/park_view_shell.h"
#include "game/shell/game.h"
#include "game/shell/game_clock.h"
#include "game/shell/message_log.h"
#include "people/staff/staff_game_side.h"
#include "tests/game/economy/economy_fixture.h"
#include "tests/support/data/item_catalogue.h"
#include "tests/support/engine/installed.h"
#include "tests/support/units/unit_fixtures.h"
#include "units/animal_state.h"
#include "units/tasks/task_constants.h"
#include "world/animal_profile_side.h"
#include "world/economy_side.h"
#include "world/human_side.h"
#include "world/items/item.h"
#include "world/items/item_array.h"
#include "world/park/zoo.h"
#include "world/park_view_side.h"

#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

// The park view's held ratings and its shown zoo.
class HeldRatings : public ParkViewShell {
public:
    // Returning false tells the caller that no rating is held for this series; value is then left
    // untouched.
    bool rating_override(int series, float& value) override {
        auto found = values.find(series);
        if (found == values.end()) return false;
        value = found->second;
        return true;
    }
    Zoo* current_zoo() override { return shown; }
    std::map<int, float> values;
    // Stays null until a test picks a zoo; the roll-over test needs one for its month message to
    // find the firm.
    Zoo* shown = nullptr;
};

// Gives each animal the mood a test sets for it and 50 to the others, so a test need only name the
// animals it cares about.
class Moods : public AnimalProfileSide {
public:
    float happiness(const UnitBody* animal) override {
        auto found = of.find(animal);
        return found == of.end() ? 50.0f : found->second;
    }
    std::map<const UnitBody*, float> of;
};

// Number 0 stands for no tutorial running; any test that wants one sets the number, and the step
// is fixed at 1.
class Tutorial : public ParkViewSide {
public:
    void tutorial_state(int& n, int& step) override {
        n = number;
        step = 1;
    }
    int number = 0;
};

// Reports only the main menu as open, and only when told to. Fade texts are kept as pairs of
// duration and colour; the wording is dropped.
class Panels : public PanelSteps {
public:
    bool is_open(GamePanel panel) override { return panel == GamePanel::main_menu && main_menu; }
    void show_fade_text(const char*, uint32_t ms, uint32_t colour) override { faded.push_back({ms, colour}); }
    bool main_menu = false;
    std::vector<std::pair<uint32_t, uint32_t>> faded;
};

// Message types 1..62: by default "SKIP", no category, the text "Note %1s". A zoo of 16 × 16 cells with
// its firm (id 1) in group 1, a second firm without a zoo in group 2. Alarm levels: hunger and thirst 80.
class Messages : public test::Economy {
protected:
    void SetUp() override {
        test::Economy::SetUp();
        // Large enough that no ordinary test pushes out its own oldest messages; the test of the
        // limit lowers it to 3.
        firm_constants.max_messages = 20;
        message_res.types.reset(62);
        for (int t = 1; t <= 62; ++t) type(t, 0, repeat_skip, "Note %1s");
        // With eat and drink both at 40, hunger or thirst alarms from 80 on, which the test with
        // 79.9 and 80 relies on.
        task_constants.eat = 40.0f;
        task_constants.drink = 40.0f;
        // The group has to exist before the firm that belongs to it; its 1000 is the cash the
        // expense test later overdraws.
        group_array.add(1000.0f);
        firm = firm_array.add(park.index, "Park");
        park.zoo.open_flag = 1;
        other = &firm_in_group(500.0f);
        // The numbers given to the items are the ones place takes: 1 is the stage, 2 the fence, 3
        // the rock.
        test::ItemCatalogueBuilder items(130, 3, item_type_ground);
        items.item(1, "STAGE", 1, item_type_animal_theater, 2, 2);
        items.item(2, "FENCE", item_class_fence, 7, 1, 1);
        items.item(3, "ROCK", 1, 3, 1, 1);
    }
    void TearDown() override {
        test::Economy::TearDown();
        item_array.clear();
        item_res.deinit();
        message_res.deinit();
        // These constants and the scenario level are globals, so they go back to their defaults
        // for the tests that follow.
        task_constants = TaskConstants();
        game.scenario_level = 0;
    }

    // Rewrites one entry of the message table in place and returns it. Tests call it again on the
    // same number to change only what a step is about, such as the category or the period.
    static MessageType& type(int t, int16_t kind, int16_t repeat, const char* text, uint8_t flags = 0, int32_t low = 0,
                             int32_t high = 0) {
        MessageType& m = *message_res.types.get(t);
        m.kind = kind;
        m.repeat = repeat;
        // The copy fills the rest of the field with zeros, so a shorter text leaves nothing of the
        // one before it. The last byte is not written.
        std::strncpy(m.text, text, sizeof m.text - 1);
        m.flags = flags;
        // The thresholds are passed signed but stored unsigned, so a negative one wraps: -100 is
        // kept as 4294967196.
        m.low = static_cast<uint32_t>(low);
        m.high = static_cast<uint32_t>(high);
        return m;
    }

    // Puts an item of one cell on the ground and returns its id. It has to be in both the item
    // array and the zoo's ground list: the array resolves the id, the list tells which items the
    // zoo has.
    uint32_t place(int info, int x, int z) {
        auto* it = new Item;
        it->info_index = static_cast<int16_t>(info);
        it->x = it->x2 = static_cast<int16_t>(x);
        it->y = it->y2 = static_cast<int16_t>(z);
        it->zoo_id = static_cast<int16_t>(park.index);
        uint32_t id = item_array.add(it);
        park.zoo.list(list_ground_items).add(&id);
        return id;
    }

    // Adds an adult animal, each on its own cell of row 2: the first at x 2, the second at x 3.
    // Tests depend on the order of the calls, since conditions go through the animals from the
    // last to the first.
    test::FixtureUnit& animal(const char* name, uint16_t subspecies = 1) {
        test::FixtureUnit& u = park.add_unit(UnitClass::animal, 2 + animals++, 2);
        u.set_name(name);
        u.subspecies_index = subspecies;
        u.fields[TaskField::is_adult] = 1;
        return u;
    }

    // The texts of a firm's messages, oldest first.
    static std::vector<std::string> texts(const Firm& f) {
        std::vector<std::string> out;
        for (int i = 1; i <= f.message_count(); ++i) out.push_back(f.message(i)->text);
        return out;
    }
    // The same order as texts, oldest first; message positions in a firm's list start at 1.
    static std::vector<int> types_of(const Firm& f) {
        std::vector<int> out;
        for (int i = 1; i <= f.message_count(); ++i) out.push_back(f.message(i)->type);
        return out;
    }

public:
    // These members are public because the rows of RefusedPost reach them through a plain Messages
    // reference, which protected access would not allow.
    test::SmallZoo park{16, 16};
    Firm* firm = nullptr;
    Firm* other = nullptr;
    int animals = 0;
    HeldRatings view;
    // Each scope refers to the object declared just before it. Members are destroyed in reverse
    // order, so a scope ends before its object does.
    test::Installed<ParkViewShell> view_scope{view};
    Moods moods;
    test::Installed<AnimalProfileSide> moods_scope{moods};
    Tutorial tutorial;
    test::Installed<ParkViewSide> tutorial_scope{tutorial};
    Panels panels;
    test::Installed<PanelSteps> panel_scope{panels};
};

// One reason for refusal: arrange brings the fixture into the state that causes it, and type, unit
// and firm are the arguments then given to post.
struct RefusedPost {
    const char* name;
    std::function<void(Messages&)> arrange;
    int type;
    uint16_t unit;
    uint16_t firm;
};

TEST_F(Messages, PostRefusesWithoutTraceAndOtherwiseRecordsTheFilledText) {
    type(5, message_animal, repeat_skip, "Open only %1s", MessageType::flag_needs_open_zoo);
    const uint16_t animal_id = static_cast<uint16_t>(animal("Ada").id);
    const RefusedPost cases[] = {
        {"scenario level 1", [](Messages&) { game.scenario_level = 1; }, 3, 0, 1},
        {"a tutorial running", [](Messages& m) { m.tutorial.number = 2; }, 3, 0, 1},
        {"a type outside the table", [](Messages&) {}, 63, 0, 1},
        {"type 0", [](Messages&) {}, 0, 0, 1},
        {"a firm outside the list", [](Messages&) {}, 3, 0, 9},
        {"no firm", [](Messages&) {}, 3, 0, 0},
        {"a unit no longer there", [](Messages&) {}, 3, 400, 1},
        {"an open-zoo type on a closed zoo", [](Messages& m) { m.park.zoo.open_flag = 0; }, 5, 0, 1},
        {"an open-zoo type for a firm without a zoo", [](Messages&) {}, 5, 0, 2},
    };
    for (const RefusedPost& c : cases) {
        // The row before may have changed any of these three, so they are reset; each row then
        // fails for its own reason alone.
        game.scenario_level = 0;
        tutorial.number = 0;
        park.zoo.open_flag = 1;
        c.arrange(*this);
        EXPECT_EQ(message_system.post(c.type, c.unit, c.firm, "x"), 0) << c.name;
        // A return of 0 is not enough: a record left in the log without a firm listing it would go
        // unnoticed.
        EXPECT_EQ(message_log.slot_count(), 0) << c.name;
    }
    // Level 1 refuses messages, as the first row shows; level 2 lets them through.
    game.scenario_level = 2;
    tutorial.number = 0;
    park.zoo.open_flag = 1;
    // The argument holds a placeholder and a bare percent sign. Both must come out as they went
    // in, since filled text is not scanned for placeholders again.
    const uint16_t id = message_system.post(5, animal_id, firm->id, "%2s 100%");
    ASSERT_NE(id, 0);
    const MessageRecord& r = *message_log.get(id);
    EXPECT_EQ(r.text, "Open only %2s 100%") << "an argument is never a format";
    EXPECT_EQ(r.type, 5);
    EXPECT_EQ(r.unit, animal_id);
    EXPECT_EQ(r.firm, firm->id);
    EXPECT_EQ(texts(*firm), std::vector<std::string>{"Open only %2s 100%"});
}

TEST_F(Messages, TheWorldsMessagesArriveWithTheirTextAsTheArgument) {
    install_game_shell();
    // The three posts cover a text with a placeholder, a null text and a firm that does not exist.
    // The null text fills in as nothing, giving "Note ", and the third post is dropped, which
    // leaves two records.
    game_side().post_message(3, 0, firm->id, "Dock %1s");
    game_side().post_message(3, 0, firm->id, nullptr);
    game_side().post_message(3, 0, 7, "lost");
    uninstall_game_shell();
    EXPECT_EQ(texts(*firm), (std::vector<std::string>{"Note Dock %1s", "Note "}));
    EXPECT_EQ(message_log.slot_count(), 2);
}

TEST_F(Messages, FinishedResearchPostsWithItsTextsAsArgumentsAndQueuesTheNoticeForTheZoosTick) {
    type(32, 0, repeat_skip, "%1s done (%2s %3s)");
    type(33, 0, repeat_skip, "New %1s from %3s");
    game.scenario_level = 2;
    // Only manager 5's first slot is complete.
    class OneManager : public HumanSide {
    public:
        float research_slot_progress(uint16_t unit, int slot) override {
            // The -1 returned for every other manager and slot is not a complete progress, so a
            // notice for them must not be queued.
            return unit == 5 && slot == 1 ? 100.0f : -1.0f;
        }
    } managers;
    test::Installed<HumanSide> managers_scope(managers);
    install_game_shell();
    StaffGameSide& staff = staff_game_side();
    // The staff side names a zoo, not a firm; the firm is found from the zoo. The three texts
    // become %1s, %2s and %3s in that order.
    staff.post_research_message(32, park.zoo, "Lions", "Curator", "Dr %s Ng");
    staff.post_research_message(33, park.zoo, "Okapi", "Curator", "Ann %1s");
    // Manager 6 has no complete slot, so this one is refused; the next call, for manager 5, is the
    // one that is queued.
    staff.queue_research_notice(park.zoo, 6, 1, 0);
    staff.queue_research_notice(park.zoo, 5, 1, 3);
    test::SmallZoo no_firm{4, 4};
    // This zoo belongs to no firm, so there is no queue to take the notice.
    staff.queue_research_notice(no_firm.zoo, 5, 1, 4);
    uninstall_game_shell();
    EXPECT_EQ(texts(*firm), (std::vector<std::string>{"Lions done (Curator Dr %s Ng)", "New Okapi from Ann %1s"}));
    EXPECT_EQ(types_of(*firm), (std::vector<int>{32, 33}));
    ASSERT_EQ(firm->notice_count, 1) << "a slot that is not complete queues nothing";
    GameEconomy economy;
    ResearchNews news;
    // The economy's tick takes the notice from the firm's queue and hands back the values it was
    // queued with: manager 5, slot 1, number 3.
    ASSERT_TRUE(economy.research_to_announce(park.zoo, news));
    EXPECT_EQ(news.researcher, 5);
    EXPECT_EQ(news.entry, 1);
    EXPECT_EQ(news.kind, 3) << "the animal record's number picks the box's answer";
    EXPECT_EQ(other->notice_count, 0);
}

TEST_F(Messages, TheStaffSeeTheFrontEndOpenWhileTheMainMenuIs) {
    install_game_shell();
    // Both answers are stored first, so the shell is uninstalled again before any check is made.
    const bool closed = staff_game_side().front_end_open();
    panels.main_menu = true;
    const bool open = staff_game_side().front_end_open();
    uninstall_game_shell();
    EXPECT_FALSE(closed);
    EXPECT_TRUE(open);
}

TEST_F(Messages, AManagerWithoutAnOfficeIsReportedOnceWithItsNamesAsArguments) {
    // The number in a placeholder picks the argument, not its position: %2s comes first and takes
    // the name, %1s takes the post.
    type(34, 0, repeat_skip, "%2s, your %1s, has no office", MessageType::flag_no_repeat);
    install_game_shell();
    staff_game_side().post_staff_message(34, park.zoo, "Curator", "Dr %s Ng");
    // The filled text equals that of the first call and is still listed, so the flag refuses it.
    staff_game_side().post_staff_message(34, park.zoo, "Curator", "Dr %s Ng");
    uninstall_game_shell();
    EXPECT_EQ(texts(*firm), (std::vector<std::string>{"Dr %s Ng, your Curator, has no office"}));
    EXPECT_EQ(types_of(*firm), (std::vector<int>{34}));
}

TEST_F(Messages, ALongArgumentIsCutAtTheTextBuffer) {
    const std::string huge(3000, 'a');
    const uint16_t id = message_system.post(3, 0, firm->id, huge.c_str());
    ASSERT_NE(id, 0);
    // The argument alone is longer than the buffer. The stored text stays below the buffer's size
    // and still opens with the type's own words, so the end is what gets cut.
    EXPECT_LT(message_log.get(id)->text.size(), static_cast<size_t>(MessageSystem::text_size));
    EXPECT_EQ(message_log.get(id)->text.compare(0, 5, "Note "), 0);
}

TEST_F(Messages, TheNoRepeatFlagRefusesTheSameTextOnly) {
    type(7, message_animal, repeat_skip, "%1s is hungry", MessageType::flag_no_repeat);
    EXPECT_NE(message_system.post(7, 0, firm->id, "Ada"), 0);
    // The comparison is made on the filled text within one firm's list, which is why another name
    // or another firm passes below.
    EXPECT_EQ(message_system.post(7, 0, firm->id, "Ada"), 0);
    EXPECT_NE(message_system.post(7, 0, firm->id, "Bo"), 0);
    EXPECT_NE(message_system.post(7, 0, other->id, "Ada"), 0) << "another firm's list";
    EXPECT_EQ(texts(*firm), (std::vector<std::string>{"Ada is hungry", "Bo is hungry"}));
    // Position 1 is the oldest message, "Ada is hungry". Once it leaves the list nothing holds the
    // same text back.
    firm->remove_message(1);
    EXPECT_NE(message_system.post(7, 0, firm->id, "Ada"), 0) << "gone from the list, posted again";
}

TEST_F(Messages, FindListedTextGivesTheNewestOfTheFirmsList) {
    const uint16_t first = message_system.post(3, 0, firm->id, "A");
    message_system.post(3, 0, firm->id, "B");
    // The list now reads A, B, A; the search has to give the third id, not the first.
    const uint16_t newest = message_system.post(3, 0, firm->id, "A");
    message_system.post(3, 0, other->id, "C");
    EXPECT_NE(first, newest);
    EXPECT_EQ(message_system.find_listed_text("Note A", firm->id), newest);
    EXPECT_EQ(message_system.find_listed_text("Note C", firm->id), 0) << "another firm's";
    EXPECT_EQ(message_system.find_listed_text("Note", firm->id), 0) << "exact texts only";
    // There is no firm 9; an unknown firm gives 0, just as a text that is not found does.
    EXPECT_EQ(message_system.find_listed_text("Note A", 9), 0);
}

TEST_F(Messages, TheFirmKeepsItsNewestMessagesAndIdsStayStable) {
    firm_constants.max_messages = 3;
    std::vector<uint16_t> ids;
    // The fourth post goes beyond the limit of 3, so "Note 1" leaves the list and its record is
    // freed from the log.
    for (const char* a : {"1", "2", "3", "4"}) ids.push_back(message_system.post(3, 0, firm->id, a));
    EXPECT_EQ(texts(*firm), (std::vector<std::string>{"Note 2", "Note 3", "Note 4"})) << "oldest first out";
    EXPECT_EQ(message_log.get(ids[0]), nullptr);
    EXPECT_EQ(message_log.get(ids[2])->text, "Note 3") << "ids of living records do not move";
    // Ids are reused, so one kept after its message was dropped may name another firm's message
    // later: the id of "Note 1" now stands for "Note 5".
    const uint16_t reused = message_system.post(3, 0, other->id, "5");
    EXPECT_EQ(reused, ids[0]) << "a freed id is handed out again";
    EXPECT_EQ(message_log.get(ids[3])->text, "Note 4");
}

TEST_F(Messages, PostAllReachesEveryFirmThatTakesIt) {
    Firm& third = firm_in_group(10.0f);
    type(8, message_global, repeat_skip, "All %1s", MessageType::flag_needs_open_zoo);
    message_system.post_all(8, 0, "open");
    // Of the three firms only the first has a zoo, and it is open; the other two are passed over
    // without stopping the round.
    EXPECT_EQ(texts(*firm), std::vector<std::string>{"All open"}) << "firms without an open zoo skipped";
    EXPECT_EQ(other->message_count(), 0);

    type(9, message_global, repeat_skip, "Every %1s", MessageType::flag_no_repeat);
    // Posting to the second firm first makes the round that follows a repeat for that firm alone.
    message_system.post(9, 0, other->id, "one");
    message_system.post_all(9, 0, "one");
    EXPECT_EQ(other->message_count(), 1) << "already listed";
    EXPECT_EQ(third.message_count(), 1);
    EXPECT_EQ(firm->message_count(), 2);
    // Nothing has been freed here, so ids grow in the order of posting. The first firm's larger id
    // shows that it was served after the third.
    EXPECT_GT(firm->message_ids.back(), third.message_ids.back()) << "the last firm first";

    game.scenario_level = 1;
    message_system.post_all(3, 0, "x");
    EXPECT_EQ(third.message_count(), 1) << "scenario level 1";
}

TEST_F(Messages, ProcessChecksOnlyDuePeriodsAndClearsThem) {
    type(24, message_global, repeat_half_hour, "Cash is short");
    // Charging 5000 against the group's 1000 brings its cash below zero, which is the condition of
    // type 24.
    group_array.get(1)->add_expense(0, 5000.0f);
    ASSERT_LT(group_array.get(1)->cash(), 0.0f);

    message_system.enable();
    message_system.process();
    EXPECT_EQ(firm->message_count(), 0) << "not due";
    // Period 1 is the one that types with repeat_half_hour wait for.
    message_system.set_due(1);
    message_system.process();
    EXPECT_EQ(types_of(*firm), std::vector<int>{24});
    // Only group 1 was charged, yet the second firm gets the message as well.
    EXPECT_EQ(types_of(*other), std::vector<int>{24}) << "to every firm";
    // Processing clears the due flag, so the next call finds nothing to do until the clock sets it
    // again.
    EXPECT_FALSE(message_system.due(1));
    message_system.process();
    EXPECT_EQ(firm->message_count(), 1) << "once per half hour";

    message_system.set_due(2);
    message_system.process();
    EXPECT_EQ(firm->message_count(), 1) << "another period";

    // The condition still holds and the period is due; the category alone keeps the type from
    // being checked.
    type(24, message_staff, repeat_half_hour, "Cash is short");
    message_system.set_due(1);
    message_system.process();
    EXPECT_EQ(firm->message_count(), 1) << "staff types are not checked";
    type(24, 0, repeat_half_hour, "Cash is short");
    message_system.set_due(1);
    message_system.process();
    EXPECT_EQ(firm->message_count(), 1) << "types without a category are not checked";

    type(24, message_global, repeat_skip, "Cash is short");
    // Making all five periods due rules out that the type was merely waiting for another one.
    for (int p = 1; p <= 5; ++p) message_system.set_due(p);
    message_system.process();
    EXPECT_EQ(firm->message_count(), 1) << "SKIP is never checked";
    EXPECT_NE(message_system.post(24, 0, firm->id), 0) << "but can be posted";
}

TEST_F(Messages, TypesWithoutAPeriodAreCheckedAtEveryProcessingWhileEnabled) {
    // A period of 0 means that the type waits for no due flag. Its threshold of 50 is met by the
    // 60 complaints set next.
    type(43, message_visitor, 0, "Complaints", 0, 50);
    firm->complaints = 60.0f;
    message_system.process();
    EXPECT_EQ(firm->message_count(), 0) << "the park view is not in game mode";
    message_system.enable();
    message_system.process();
    message_system.process();
    // Two calls give two equal messages, since this type lacks the flag against repeats.
    EXPECT_EQ(types_of(*firm), (std::vector<int>{43, 43}));
    message_system.disable();
    message_system.process();
    EXPECT_EQ(firm->message_count(), 2);
}

TEST_F(Messages, TheClockMakesPeriodsDueAndPausedTimeNone) {
    ClockSteps steps;
    steps.set_due(3);
    // The extra flags live in the same state array as the periods: number 2 sets entry 8.
    steps.set_extra_due(2);
    EXPECT_TRUE(message_system.due(3));
    EXPECT_EQ(message_system.state[8], 1);
    // 6 and 0 both lie outside the periods 1 to 5. They must be ignored, and 0 in particular must
    // not switch the system on.
    message_system.set_due(6);
    message_system.set_due(0);
    EXPECT_FALSE(message_system.due(6));
    EXPECT_FALSE(message_system.enabled()) << "the clock never enables";
    // The system is disabled, so nothing is checked, but the due flag is cleared all the same.
    // Periods that pass while paused therefore do not pile up for later.
    message_system.process();
    EXPECT_FALSE(message_system.due(3));
    EXPECT_EQ(message_system.state[8], 1) << "the extra flags stay";
}

// Firm conditions: thresholds A and B, the value the held rating or the firm gives, and whether it posts.
struct FirmCondition {
    const char* name;
    int type;
    int32_t a, b;
    int series; // the held rating, -1 the complaint level
    float value;
    bool posts;
};

// Takes the fixture with its zoo and firms and runs it once for each row of the table below.
class FirmConditions : public Messages, public ::testing::WithParamInterface<FirmCondition> {};

TEST_P(FirmConditions, PostForTheFirmWhenTheValueIsInItsRange) {
    const FirmCondition& c = GetParam();
    // The condition is called directly, so neither the period nor the enabled state plays a part;
    // only the thresholds and the value decide.
    type(c.type, message_business, 0, "Rated", 0, c.a, c.b);
    // A row sets either a held rating or the firm's complaints, never both.
    if (c.series >= 0) view.values[c.series] = c.value;
    else firm->complaints = c.value;
    message_system.check_condition(c.type, firm);
    EXPECT_EQ(firm->message_count(), c.posts ? 1 : 0);
    if (c.posts) {
        // These messages concern the firm as a whole, so they carry no unit.
        EXPECT_EQ(firm->message(1)->unit, 0);
    }
}

// Types 26 to 28 post above A and up to B: with 20 and 40, the value 40 posts while 20 and 40.5 do
// not. Types 29 to 31 post at A or below, so 20 posts and 20.5 does not; B is unused. Type 43
// posts from A upwards: 50 does, 49 does not. Type 33 has no condition and stays silent even with
// 0 well inside -100 to 100.
INSTANTIATE_TEST_SUITE_P(
    Messages, FirmConditions,
    ::testing::Values(FirmCondition{"VarietyInside", 26, 20, 40, rating_variety, 40.0f, true},
                      FirmCondition{"VarietyAtLow", 26, 20, 40, rating_variety, 20.0f, false},
                      FirmCondition{"VarietyAbove", 26, 20, 40, rating_variety, 40.5f, false},
                      FirmCondition{"FacilitiesInside", 27, 20, 40, rating_facility_variety, 30.0f, true},
                      FirmCondition{"FacilitiesBelow", 27, 20, 40, rating_facility_variety, 10.0f, false},
                      FirmCondition{"HygieneInside", 28, 20, 40, rating_hygiene, 21.0f, true},
                      FirmCondition{"HygieneAbove", 28, 20, 40, rating_hygiene, 41.0f, false},
                      FirmCondition{"PoorFacilitiesAt", 29, 20, 0, rating_facility_variety, 20.0f, true},
                      FirmCondition{"PoorFacilitiesAbove", 29, 20, 0, rating_facility_variety, 20.5f, false},
                      FirmCondition{"PoorVarietyAt", 30, 20, 0, rating_variety, 20.0f, true},
                      FirmCondition{"PoorVarietyAbove", 30, 20, 0, rating_variety, 21.0f, false},
                      FirmCondition{"PoorHygieneBelow", 31, 20, 0, rating_hygiene, 5.0f, true},
                      FirmCondition{"PoorHygieneAbove", 31, 20, 0, rating_hygiene, 25.0f, false},
                      FirmCondition{"ComplaintsAt", 43, 50, 0, -1, 50.0f, true},
                      FirmCondition{"ComplaintsBelow", 43, 50, 0, -1, 49.0f, false},
                      FirmCondition{"TypeWithoutCondition", 33, -100, 100, rating_variety, 0.0f, false}),
    [](const ::testing::TestParamInfo<FirmCondition>& info) { return std::string(info.param.name); });

// Satisfaction types with a crowd of visitors and samples.
struct SatisfactionCase {
    const char* name;
    int type;
    int visitors;
    int32_t samples;
    float satisfaction;
    bool posts;
};

// The same arrangement for the satisfaction types, which also depend on how many visitors and
// samples there are.
class SatisfactionConditions : public Messages, public ::testing::WithParamInterface<SatisfactionCase> {};

TEST_P(SatisfactionConditions, NeedThirtyVisitorsAndMoreThanEightySamples) {
    const SatisfactionCase& c = GetParam();
    type(c.type, message_visitor, 0, "Visitors", 0, 40, 70);
    // The ids, from 101 on, belong to no units; it is the length of the list that counts.
    for (int v = 1; v <= c.visitors; ++v) {
        const auto id = static_cast<uint16_t>(100 + v);
        park.zoo.list(list_visitors).add(&id);
    }
    // The number of departures blended into the rating serves as the number of samples.
    firm->departures_blended = c.samples;
    view.values[rating_satisfaction] = c.satisfaction;
    message_system.check_condition(c.type, firm);
    EXPECT_EQ(firm->message_count(), c.posts ? 1 : 0);
}

// The thresholds are 40 and 70. Type 38 posts at 40 but not at 70, and type 41 still posts at 69.
// Type 39 posts from 40 up, type 40 below 40, so exactly one of those two fits any value. Thirty
// visitors are enough and 29 are not; 81 samples are enough and 80 are not.
INSTANTIATE_TEST_SUITE_P(Messages, SatisfactionConditions,
                         ::testing::Values(SatisfactionCase{"MiddleAtLow", 38, 30, 81, 40.0f, true},
                                           SatisfactionCase{"MiddleAtHigh", 38, 30, 81, 70.0f, false},
                                           SatisfactionCase{"Middle2", 41, 30, 81, 69.0f, true},
                                           SatisfactionCase{"TwentyNineVisitors", 38, 29, 500, 50.0f, false},
                                           SatisfactionCase{"EightySamples", 41, 60, 80, 50.0f, false},
                                           SatisfactionCase{"SatisfiedAt", 39, 30, 81, 40.0f, true},
                                           SatisfactionCase{"SatisfiedBelow", 39, 30, 81, 39.0f, false},
                                           SatisfactionCase{"DissatisfiedBelow", 40, 30, 81, 39.0f, true},
                                           SatisfactionCase{"DissatisfiedAt", 40, 30, 81, 40.0f, false},
                                           SatisfactionCase{"SatisfiedNoCrowd", 39, 29, 81, 90.0f, false},
                                           SatisfactionCase{"DissatisfiedFewSamples", 40, 30, 80, 0.0f, false}),
                         [](const ::testing::TestParamInfo<SatisfactionCase>& info) {
                             // The row's name becomes part of the test's name, so it may hold only
                             // letters and digits.
                             return std::string(info.param.name);
                         });

TEST_F(Messages, AnimalConditionsPostPerAnimalWithItsName) {
    type(9, message_animal, 0, "%1s is sick");
    type(20, message_animal, 0, "%1s is very sick");
    // The mood must be above 20 and at most 40, so Bo's 40 posts and Ada's 20 does not. The next
    // type takes moods of 20 and below, which is Ada's.
    type(12, message_animal, 0, "%1s is unhappy", 0, 20, 40);
    type(22, message_animal, 0, "%1s is miserable", 0, 20);
    test::FixtureUnit& ada = animal("Ada");
    test::FixtureUnit& bo = animal("Bo");
    test::FixtureUnit& cy = animal("Cy");
    // Health 3 is what type 9 calls sick and 4 is what type 20 calls very sick; neither type
    // answers to the other's value.
    ada.fields[TaskField::health] = 3;
    bo.fields[TaskField::health] = 4;
    cy.fields[TaskField::health] = 3;
    moods.of[&ada] = 20.0f;
    moods.of[&bo] = 40.0f;
    moods.of[&cy] = 41.0f;
    cy.inside_item = place(1, 10, 10); // on the show stage
    for (int t : {9, 20, 12, 22}) message_system.check_condition(t, firm);
    // Each check adds its messages before the next type is tried: type 9 gives Cy and then Ada,
    // type 20 Bo, type 12 Bo, type 22 Ada.
    EXPECT_EQ(texts(*firm), (std::vector<std::string>{"Cy is sick", "Ada is sick", "Bo is very sick", "Bo is unhappy",
                                                      "Ada is miserable"}))
        << "the last animal first; sickness counts on the stage, moods do not";
    // The message carries the animal's id along with its name, so it can lead back to the animal.
    EXPECT_EQ(firm->message(1)->unit, static_cast<uint16_t>(cy.id));
    EXPECT_EQ(firm->message(5)->unit, static_cast<uint16_t>(ada.id));
}

TEST_F(Messages, AnimalsWithoutAnOwnNameGoByTheNameTheirListGivesThem) {
    type(9, message_animal, 0, "%1s is sick");
    animal_name_res.table.reset(2);
    std::strcpy(animal_name_res.table.get(2)->display_name, "Zuri");
    animal_name_res.loaded = 1;
    test::FixtureUnit& named = animal("Ada");
    test::FixtureUnit& listed = animal("");
    // Removes the name altogether, so that the lookup falls back to the list instead of finding an
    // empty name.
    listed.free_name();
    AnimalState state;
    state.name_index = 2;
    listed.state = state;
    // Both animals point at "Zuri" in the list; only the one without a name of its own may use it.
    named.state = state; // its own name wins
    named.fields[TaskField::health] = 3;
    listed.fields[TaskField::health] = 3;
    message_system.check_condition(9, firm);
    animal_name_res.deinit();
    EXPECT_EQ(texts(*firm), (std::vector<std::string>{"Zuri is sick", "Ada is sick"}));
}

// Disease 1 needs no research, disease 2 does; 9 is not in the catalogue.
TEST_F(Messages, ASickAnimalWhoseDiseaseIsNotResearchedNamesIt) {
    // The first placeholder takes the animal's name, the second the disease's title: "Hoof Rot",
    // not the key "HOOFROT".
    type(18, message_animal, 0, "%1s has %2s");
    disease_res.table.reset(2);
    Disease* colic = disease_res.table.get(1);
    Disease* hoof_rot = disease_res.table.get(2);
    ASSERT_NE(colic, nullptr);
    ASSERT_NE(hoof_rot, nullptr);
    std::strcpy(colic->name, "COLIC");
    std::strcpy(colic->title, "Colic");
    std::strcpy(hoof_rot->name, "HOOFROT");
    std::strcpy(hoof_rot->title, "Hoof Rot");
    // A research speed above 0 marks the disease as one that needs research; the first disease
    // keeps its 0.
    hoof_rot->research_speed = 0.4f;
    struct Row {
        const char* name;
        int health;
        uint8_t disease;
        bool on_stage;
    };
    // Only Ada and Eve qualify. Bo's disease needs no research, Cy's health of 2 is not sick,
    // Dee's disease 9 is beyond the table of 2, and Fay has no disease.
    const Row rows[] = {{"Ada", 3, 2, false}, {"Bo", 4, 1, false}, {"Cy", 2, 2, false},
                        {"Dee", 3, 9, false}, {"Eve", 4, 2, true}, {"Fay", 3, 0, false}};
    for (const Row& row : rows) {
        test::FixtureUnit& u = animal(row.name);
        u.fields[TaskField::health] = static_cast<float>(row.health);
        AnimalState state;
        state.disease = row.disease;
        u.state = state;
        if (row.on_stage) u.inside_item = place(1, 10, 10);
    }
    message_system.check_condition(18, firm);
    disease_res.deinit();
    EXPECT_EQ(texts(*firm), (std::vector<std::string>{"Eve has Hoof Rot", "Ada has Hoof Rot"}))
        << "sick or very sick, the disease not researched, on the stage too; the last animal first";
}

TEST_F(Messages, TheHappyZooNeedsAnimalsAndCountsThoseOffTheStage) {
    type(6, message_animal, 0, "All happy", 0, 70);
    // Without animals nobody is unhappy, but an empty zoo must not count as a happy one.
    message_system.check_condition(6, firm);
    EXPECT_EQ(firm->message_count(), 0) << "no animals";
    test::FixtureUnit& ada = animal("Ada");
    test::FixtureUnit& bo = animal("Bo");
    moods.of[&ada] = 71.0f;
    moods.of[&bo] = 10.0f;
    message_system.check_condition(6, firm);
    EXPECT_EQ(firm->message_count(), 0) << "one unhappy animal";
    // On the stage Bo no longer counts, which leaves Ada's 71 as the only mood to compare with 70.
    bo.inside_item = place(1, 10, 10);
    message_system.check_condition(6, firm);
    EXPECT_EQ(types_of(*firm), std::vector<int>{6}) << "the unhappy one is on the stage";
    moods.of[&ada] = 70.0f;
    message_system.check_condition(6, firm);
    EXPECT_EQ(firm->message_count(), 1) << "at A, not above it";
}

TEST_F(Messages, HungryAndThirstyAnimalsGetTheirTableTypeAtTheAlarmLevel) {
    for (int t : {19, 44, 45, 21, 48, 50}) type(t, message_animal, 0, "%1s");
    test::FixtureUnit& adult = animal("Adult", 2);
    test::FixtureUnit& young = animal("Young", 2);
    test::FixtureUnit& peckish = animal("Peckish", 2);
    test::FixtureUnit& camel = animal("Camel", 29);
    test::FixtureUnit& stranger = animal("Stranger", 90);
    // Age matters as well as subspecies: at the same hunger the adult gets type 19 and the young
    // one type 44.
    young.fields[TaskField::is_adult] = 0;
    for (test::FixtureUnit* u : {&adult, &young, &stranger}) u->fields[TaskField::hunger] = 80.0f;
    peckish.fields[TaskField::hunger] = 79.9f;
    camel.fields[TaskField::thirst] = 95.0f;
    stranger.fields[TaskField::thirst] = 95.0f;
    // Runs one check and returns only the texts it added, by remembering the length of the list
    // beforehand. This holds while the list stays under its limit of 20, since a full list would
    // drop old entries.
    auto posted = [&](int t) {
        const int before = firm->message_count();
        message_system.check_condition(t, firm);
        std::vector<std::string> out = texts(*firm);
        return std::vector<std::string>(out.begin() + before, out.end());
    };
    EXPECT_EQ(posted(19), std::vector<std::string>{"Adult"});
    EXPECT_EQ(posted(44), std::vector<std::string>{"Young"});
    // Type 45 belongs to other rows of the table, and no hungry animal here falls into them.
    EXPECT_TRUE(posted(45).empty());
    EXPECT_EQ(posted(50), std::vector<std::string>{"Camel"});
    EXPECT_TRUE(posted(21).empty()) << "the camel's thirst is 50, the stranger is past the table";
}

// One lookup in the table of alarm types; kind 1 is hunger and kind 2 is thirst.
struct TableRow {
    int subspecies, adult, kind, type;
};

// Subspecies 1 to 71 are in the table; 0, 72 and -1 lie outside it and give type 0, which post
// refuses. A kind that is neither 1 nor 2 gives 19, even for subspecies 14, whose adult hunger
// type is 47.
TEST(MessageTable, HungerAndThirstTypesByRow) {
    const TableRow rows[] = {
        {1, 1, 1, 19},  {1, 0, 2, 21},  {2, 1, 1, 19},  {2, 0, 1, 44},  {18, 0, 2, 48}, {6, 0, 1, 45},  {69, 0, 2, 51},
        {24, 0, 2, 49}, {14, 1, 1, 47}, {14, 1, 2, 53}, {14, 0, 1, 45}, {19, 1, 1, 46}, {19, 1, 2, 52}, {68, 0, 2, 48},
        {29, 1, 2, 50}, {29, 0, 1, 19}, {71, 0, 2, 21}, {14, 1, 3, 19}, {0, 1, 1, 0},   {72, 1, 1, 0},  {-1, 0, 2, 0},
    };
    for (const TableRow& r : rows)
        EXPECT_EQ(MessageSystem::hunger_thirst_message(r.subspecies, r.adult, r.kind), r.type)
            << "subspecies " << r.subspecies << " adult " << r.adult << " kind " << r.kind;
}

TEST_F(Messages, DamagedItemsOfTheWatchedKindsPostOnce) {
    type(25, message_environ, 0, "Repairs", 0, 50);
    const uint32_t rock = place(3, 1, 1);
    // Far above the threshold of 50, so only the item's kind can keep the message back.
    item_array.item(rock)->damage = 90.0f;
    message_system.check_condition(25, firm);
    EXPECT_EQ(firm->message_count(), 0) << "not a watched kind";
    const uint32_t fence = place(2, 2, 2);
    item_array.item(fence)->damage = 50.0f;
    message_system.check_condition(25, firm);
    EXPECT_EQ(firm->message_count(), 0) << "at A";
    item_array.item(fence)->damage = 51.0f;
    // A second damaged fence must not bring a second message: the type reports that there is
    // damage, not each item.
    item_array.item(place(2, 3, 3))->damage = 80.0f;
    message_system.check_condition(25, firm);
    EXPECT_EQ(types_of(*firm), std::vector<int>{25});
}

// The clock's steps with the lists' steps left out.
class MonthOnly : public ClockSteps {
public:
    // These four steps are emptied so that a roll-over runs without the lists they would work on;
    // the rest, including the month message, is inherited.
    void half_hourly() override {}
    void hourly() override {}
    void monthly() override {}
    void yearly() override {}
};

TEST_F(Messages, EachRollOverLeavesOneCurrentMonthMessage) {
    type(62, message_business, repeat_skip, "Month closed");
    MonthOnly steps;
    // The seasons start in months 3, 6, 9 and 12 and are marked as read, so the clock has them
    // without its data file.
    for (int i = 0; i < 4; ++i) {
        clock_constants.season_start[i] = 3 * i + 3;
        clock_constants.season_read[i] = 1;
    }
    clock_constants.loan_rate_swing = 1.0f;
    game_clock.init(2004, 4, 1);
    game_clock.steps = &steps;
    // The roll-over finds the firm to write to through the zoo shown in the park view.
    view.shown = &park.zoo;
    message_system.post(3, 0, firm->id, "before");
    game_clock.next_month(false);
    message_system.post(3, 0, firm->id, "between");
    // The second roll-over takes the first one's month message out of the list and adds a new one
    // at the end, so 3, 62, 3 becomes 3, 3, 62.
    game_clock.next_month(false);
    EXPECT_EQ(types_of(*firm), (std::vector<int>{3, 3, 62}));
    // The argument true makes the roll-over silent: the earlier month message stays as it is.
    game_clock.next_month(true);
    EXPECT_EQ(firm->message_count(), 3) << "silent roll-overs post nothing";
    EXPECT_TRUE(panels.faded.empty()) << "no autosave asked";

    config.autosave = 1;
    // Autosave is now on, so the open main menu alone holds back both the message and the fade
    // text.
    panels.main_menu = true;
    game_clock.next_month(false);
    EXPECT_EQ(firm->message_count(), 3) << "nothing under the main menu";
    EXPECT_TRUE(panels.faded.empty());
    panels.main_menu = false;
    game_clock.next_month(false);
    EXPECT_EQ(types_of(*firm), (std::vector<int>{3, 3, 62}));
    // One fade text for the single roll-over with autosave on and the menu closed, shown for 3000
    // ms.
    ASSERT_EQ(panels.faded.size(), 1u);
    EXPECT_EQ(panels.faded[0].first, 3000u);
    // The global clock must not keep a pointer to the local steps object, which is gone when the
    // test returns.
    game_clock.steps = nullptr;
    config.autosave = 0;
}

} // namespace
