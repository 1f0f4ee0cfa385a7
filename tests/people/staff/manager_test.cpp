// The managers: their skill, the office they choose, the training they give, the research slots' estimate
// and the save records with their slots.
#include "people/staff/manager.h"

#include "data/game_side.h"
#include "data/living/human_res.h"
#include "data/living/species_res.h"
#include "data/park/item_res.h"
#include "people/staff/staff_game_side.h"
#include "platform/byte_stream.h"
#include "tests/support/data/item_catalogue.h"
#include "tests/support/engine/installed.h"
#include "tests/support/people/people_fixtures.h"
#include "units/unit_constants.h"
#include "world/economy_side.h"
#include "world/human_side.h"
#include "world/items/item.h"
#include "world/items/item_array.h"
#include "world/park/zoo.h"
#include "world/park/zoo_item_services.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int facility_manager = 6, curator = 7, vet = 8, visitor_service = 10, education_director = 11;

class Managers : public testing::Test {
protected:
    // The bench has as much room as the large office but another item type. A search that looked
    // only at free places would choose it by mistake.
    void SetUp() override {
        catalogue.item(1, "OFFICE", 5, UManager::item_type_office, 1, 1).max_inside_count = 2;
        catalogue.item(2, "SMALL_OFFICE", 5, UManager::item_type_office, 1, 1).max_inside_count = 1;
        catalogue.item(3, "BENCH", 5, 7, 1, 1).max_inside_count = 2;
    }
    void TearDown() override {
        item_array.clear();
        item_res.deinit();
    }

    // Places whichever record it is given, so the tables can also put down the bench through it.
    Item* office(int info, int x, int z) {
        Item* it = park.small.zoo.add_item(static_cast<int16_t>(info), 0, x, z, false, false);
        EXPECT_NE(it, nullptr);
        return it;
    }
    UManager& manager(int human_type, int x, int z) { return *as_UManager(&park.add_person(human_type, x, z)); }

    test::PeoplePark park;
    test::ItemCatalogueBuilder catalogue{100, 3, 1};
};

// ---- the office ------------------------------------------------------------------------------------------

struct OfficeSpot {
    int info, x, z;
};
struct ManagerSpot {
    int human_type, x, z;
    // Indexes the row's own list of offices and not the item ids, which are known only after
    // placing.
    int office; // the index of its office among the offices, -1 none
};
struct OfficeCase {
    const char* name;
    std::vector<OfficeSpot> offices;
    std::vector<ManagerSpot> managers; // asked in this order
};

class OfficeChoice : public Managers, public testing::WithParamInterface<OfficeCase> {};

// All managers are created before the first one is asked. A colleague who has not chosen yet holds
// no office, so the results depend on the order of the get_office calls and not on who exists.
TEST_P(OfficeChoice, TheNearestFreeOfficeOneNoColleagueOfTheSameKindUses) {
    const OfficeCase& c = GetParam();
    std::vector<Item*> offices;
    for (const OfficeSpot& o : c.offices) offices.push_back(office(o.info, o.x, o.z));
    std::vector<UManager*> managers;
    for (const ManagerSpot& m : c.managers) managers.push_back(&manager(m.human_type, m.x, m.z));
    for (size_t k = 0; k < managers.size(); ++k) {
        Item* expected = c.managers[k].office < 0 ? nullptr : offices[static_cast<size_t>(c.managers[k].office)];
        EXPECT_EQ(managers[k]->get_office(), expected) << "manager " << k;
        // The choice is also stored in office_id, and this is what a later colleague of the same
        // kind is compared with. When nothing is found it must be 0.
        EXPECT_EQ(managers[k]->office_id, expected ? expected->id : 0u) << "manager " << k;
    }
}

// In the second row the manager at (4, 4) is closer to the office at (2, 2), but its colleague has
// that one, so it goes to (20, 20). With a single office the exclusion gives way and both share
// it. In the tie, both offices are 5 cells from (10, 10) and the first one placed wins.
const OfficeCase office_cases[] = {
    {"TheNearestOne", {{1, 2, 2}, {1, 20, 20}}, {{facility_manager, 18, 18, 1}}},
    {"TwoOfAKindTakeTwoOffices", {{1, 2, 2}, {1, 20, 20}}, {{facility_manager, 3, 3, 0}, {facility_manager, 4, 4, 1}}},
    {"TwoOfAKindShareTheOnlyOffice", {{1, 2, 2}}, {{curator, 3, 3, 0}, {curator, 9, 9, 0}}},
    {"OtherKindsDoNotExcludeEachOther", {{1, 2, 2}, {1, 20, 20}}, {{facility_manager, 3, 3, 0}, {curator, 4, 4, 0}}},
    {"ATieGoesToTheFirstItem", {{1, 5, 10}, {1, 15, 10}}, {{vet, 10, 10, 0}}},
    {"OnlyOfficesCount", {{3, 4, 4}, {1, 20, 20}}, {{education_director, 3, 3, 1}}},
    {"NoOfficeNoneChosen", {{3, 4, 4}}, {{visitor_service, 3, 3, -1}}},
};

INSTANTIATE_TEST_SUITE_P(Rows, OfficeChoice, testing::ValuesIn(office_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// The office is chosen afresh at each call. A stored choice does not hold once the office is full,
// and the manager returns to the near one as soon as it has a free place.
TEST_F(Managers, AFullOfficeIsNoOfficeUntilAPlaceFrees) {
    Item* small = office(2, 4, 4);
    Item* far = office(1, 20, 20);
    UManager& m = manager(facility_manager, 3, 3);
    EXPECT_EQ(m.get_office(), small);
    // The count is written directly, without putting anyone inside, because the search only needs
    // to see that the office is full.
    small->inside_count = 1; // its one place taken
    EXPECT_EQ(m.get_office(), far);
    small->inside_count = 0;
    far->inside_count = 2;
    EXPECT_EQ(m.get_office(), small);
}

// ---- skill and training ------------------------------------------------------------------------------------

TEST_F(Managers, TheSkillWeighsManagementAndKnowledge) {
    // The weights are globals that TearDown does not restore, so each test that depends on them
    // sets its own. Here the skill is 0.6 x 50 + 0.4 x 80 = 30 + 32 = 62.
    umanager_skillcna = 0.6f;
    umanager_skillcnb = 0.4f;
    UManager& m = manager(curator, 3, 3);
    m.management = 50;
    m.knowledge = 80;
    EXPECT_FLOAT_EQ(m.get_skill(), 62.0f);
}

TEST_F(Managers, TrainingNeedsAnOfficeAndStopsAtAHundred) {
    // The first three weights apply to the trainer's diligence, management and long-term morale,
    // and the last two to the worker's diligence and long-term morale. All five are different, so
    // swapping two of them would change the sum.
    umanager_traincna = 0.01f;
    umanager_traincnb = 0.02f;
    umanager_traincnc = 0.03f;
    umanager_traincnd = 0.04f;
    umanager_traincne = 0.05f;
    UManager& m = manager(facility_manager, 3, 3);
    m.diligence = 10;
    m.management = 20;
    m.long_term_morale = 30;
    UManager& worker = manager(curator, 5, 5);
    worker.diligence = 40;
    worker.long_term_morale = 50;
    float skill = 20;
    // The skill is passed by reference and changed in place. Without an office the call must leave
    // it exactly as it was.
    m.train_other(skill, worker, 0.5f);
    EXPECT_EQ(skill, 20.0f) << "no office, no training";
    office(1, 2, 2);
    // 0.1 + 0.4 + 0.9 + 1.6 + 2.5 = 5.5 a unit of training.
    m.train_other(skill, worker, 0.5f);
    // Half a unit of training adds 5.5 x 0.5 = 2.75 to the 20. The test never asks for an office
    // itself, so train_other has to find the new one on its own.
    EXPECT_FLOAT_EQ(skill, 22.75f);
    skill = 99.9f;
    m.train_other(skill, worker, 1.0f);
    // 99.9 + 5.5 would be 105.4. The result is cut to exactly 100, so it can be compared without a
    // tolerance.
    EXPECT_EQ(skill, 100.0f);
}

// ---- research slots ----------------------------------------------------------------------------------------

struct EstimateCase {
    const char* name;
    // 0 stands for a subspecies and 4 for an item. 5 is neither, so it has no speed or price to
    // estimate from.
    uint32_t kind;
    float max_price, budget, diligence;
    float minutes; // ResearchSlot::no_estimate when it would never finish
};

class ResearchEstimate : public Managers, public testing::WithParamInterface<EstimateCase> {};

TEST_P(ResearchEstimate, MinutesFromNothingToDone) {
    const EstimateCase& c = GetParam();
    umanager_rsrchcna = 1.0f; // only diligence counts here
    umanager_rsrchspa = 2.0f;
    umanager_rsrchspi = 0.5f;
    species_res.subspecies.reset(1);
    SubspeciesInfo& sub = *species_res.get_subspecies(1);
    sub.research_speed = 3.0f;
    // The minimum cost plays no part in the expected times, which divide the budget by the maximum
    // cost alone.
    sub.research_min_cost = 100.0f;
    sub.research_max_cost = c.max_price;
    ItemInfo& info = *item_res.get_item_info(1);
    info.research_speed = 4.0f;
    info.research_max_cost = c.max_price;
    UManager& m = manager(curator, 3, 3);
    m.diligence = c.diligence;
    ResearchSlot slot;
    slot.topic = {c.kind, 1};
    // In the first row the hourly gain is 20 x 6 x 0.5 = 60 points, so 100 points take 100
    // minutes. The item gains 40 x 2 x 0.25 = 20 an hour and takes 300. A zero price, diligence or
    // budget would mean a division by zero, so those rows expect no_estimate.
    EXPECT_FLOAT_EQ(slot.estimate_minutes(m, c.budget), c.minutes);
    // The item records are released by TearDown, but the subspecies table belongs to this test
    // alone and has to be emptied here.
    species_res.subspecies.clear();
}

// 100 / (diligence x speed x budget / max price) x 60; a subspecies' speed is 2 x 3, an item's 0.5 x 4.
const EstimateCase estimate_cases[] = {
    {"ASubspecies", 0, 1000, 500, 20, 100.0f / (20 * 6 * 500.0f / 1000) * 60},
    {"AnItem", 4, 1000, 250, 40, 100.0f / (40 * 2 * 250.0f / 1000) * 60},
    {"NoMaximumPrice", 0, 0, 500, 20, ResearchSlot::no_estimate},
    {"NoSkillsToResearchWith", 0, 1000, 500, 0, ResearchSlot::no_estimate},
    {"NoBudget", 0, 1000, 0, 20, ResearchSlot::no_estimate},
    {"AKindOfNothing", 5, 1000, 500, 20, ResearchSlot::no_estimate},
};

INSTANTIATE_TEST_SUITE_P(Rows, ResearchEstimate, testing::ValuesIn(estimate_cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Managers, StartingAndClearingASlot) {
    ResearchSlot slot;
    slot.progress = 100;
    // Starting sets the budget and the running flag but leaves the progress alone, so paused
    // research can go on from where it stopped. Only clear() takes it back to zero.
    slot.start(150);
    EXPECT_EQ(slot.active, 1);
    EXPECT_EQ(slot.budget, 150.0f);
    EXPECT_EQ(slot.progress, 100.0f);
    slot.clear();
    EXPECT_EQ(slot.active, 0);
    EXPECT_EQ(slot.budget, 0.0f);
    EXPECT_EQ(slot.progress, 0.0f) << "a finished slot starts over";
}

// ---- records and classes -----------------------------------------------------------------------------------

TEST_F(Managers, TheRecordWithThreeSlotsRoundTripsByteForByte) {
    UManager& m = manager(curator, 3, 3);
    m.management = 41.5f;
    m.knowledge = 77.25f;
    m.office_id = 9;
    m.office_time = 123456;
    // Every slot gets its own kind, index, progress and time, and the middle one is not active. A
    // slot that is skipped, repeated or read out of order would therefore change the bytes.
    for (int k = 0; k < 3; ++k) {
        ResearchSlot s;
        s.topic = {static_cast<uint32_t>(k), static_cast<int16_t>(k + 4)};
        s.progress = 10.0f * static_cast<float>(k);
        s.budget = 500;
        s.last_step_time = 60.0f * static_cast<float>(k);
        s.active = k != 1;
        m.research_slots.push_back(s);
    }
    std::vector<uint8_t> bytes;
    {
        ByteWriter out(bytes);
        m.write_record(out);
    }
    // The record is written from the base class down, so the manager's own fields start after the
    // human and staff parts.
    const size_t manager_at = UHuman::record_size + UStaff::record_size;
    ASSERT_EQ(bytes.size(), manager_at + UManager::manager_record_size + 3 * ResearchSlot::record_size);
    ByteReader fields(bytes.data() + manager_at, bytes.size() - manager_at);
    EXPECT_EQ(fields.f32(), 41.5f);
    EXPECT_EQ(fields.f32(), 77.25f);
    // Two floats come first, then a word that says whether slots follow, then their count as 16
    // bits. After the office id and time, the first slot opens with its kind, 0, and its index, 4.
    EXPECT_EQ(fields.u32(), 1u) << "slots follow";
    EXPECT_EQ(fields.i16(), 3);
    EXPECT_EQ(fields.u32(), 9u);
    EXPECT_EQ(fields.u32(), 123456u);
    EXPECT_EQ(fields.u32(), 0u);
    EXPECT_EQ(fields.u32(), 4u) << "the index as a 32-bit word";

    // The copy starts at another cell and without slots, so whatever the read fails to restore
    // shows up as a difference when it is written again.
    UManager& copy = manager(curator, 5, 5);
    ByteReader in(bytes.data(), bytes.size());
    ASSERT_TRUE(copy.read_record(in));
    ASSERT_EQ(copy.research_slots.size(), 3u);
    std::vector<uint8_t> again;
    {
        ByteWriter out(again);
        copy.write_record(out);
    }
    EXPECT_EQ(again, bytes);
}

// The count comes from saved data and decides how much memory the slots need. It must be checked
// against the bytes that are really left before the list is resized.
TEST_F(Managers, ASlotCountTheRecordCannotHoldIsRefusedBeforeAnythingIsAllocated) {
    UManager& m = manager(vet, 3, 3);
    m.research_slots.resize(2);
    std::vector<uint8_t> bytes;
    {
        ByteWriter out(bytes);
        m.write_record(out);
    }
    // Two floats and the flag word, 4 bytes each, come before the slot count in the manager's
    // part: 3 x 4 = 12.
    const size_t count_at = UHuman::record_size + UStaff::record_size + 12;
    // The record holds two slots, so 3 is just one too many, -1 is negative and 32767 is the
    // largest value that a signed 16-bit count can have.
    for (int16_t count : {int16_t{3}, int16_t{-1}, int16_t{32767}}) {
        std::vector<uint8_t> bad = bytes;
        // The count is stored with its low byte first. For 3 the two bytes are 3 and 0, and for -1
        // both are 255.
        bad[count_at] = static_cast<uint8_t>(count & 0xFF);
        bad[count_at + 1] = static_cast<uint8_t>((count >> 8) & 0xFF);
        // A new manager is made for each count, so nothing left by an earlier refused read can
        // affect the next one.
        UManager& reader = manager(vet, 5, 5);
        ByteReader in(bad.data(), bad.size());
        EXPECT_FALSE(reader.read_record(in)) << count;
        EXPECT_TRUE(reader.research_slots.empty()) << count;
    }
}

TEST_F(Managers, TheFactoryMakesEachKindOfManager) {
    EXPECT_NE(manager(facility_manager, 1, 1).as_UFaciMan(), nullptr);
    EXPECT_NE(manager(curator, 2, 1).as_UCurator(), nullptr);
    EXPECT_NE(manager(vet, 3, 1).as_UVet(), nullptr);
    EXPECT_NE(manager(visitor_service, 4, 1).as_UVisServ(), nullptr);
    EXPECT_NE(manager(education_director, 5, 1).as_UEducDir(), nullptr);
    // Each of these casts answers only for its own kind. A curator is a manager but not a vet, so
    // it gets null.
    EXPECT_EQ(manager(curator, 6, 1).as_UVet(), nullptr);
    EXPECT_EQ(as_UManager(&park.add_person(1, 7, 1)), nullptr);
    EXPECT_EQ(as_UManager(&park.add_person(9, 8, 1)), nullptr) << "a tour guide is no manager";
}

struct SlotQuery {
    const char* name;
    int who; // 0 the manager, 1 a visitor, 2 an id no unit has
    // Slots are counted from 1 here, while the manager's own list starts at 0. Slot 2 is
    // research_slots[1], and slot 0 does not exist.
    int slot;
    float progress; // -1 none
};

TEST_F(Managers, TheWorldReadsAManagersSlotsByUnitId) {
    UManager& m = manager(curator, 1, 1);
    m.research_slots.resize(2);
    m.research_slots[1].topic = {3, 4};
    m.research_slots[1].progress = 100.0f;
    m.research_slots[1].active = 1;
    m.salary = 250.0f;
    const uint16_t ids[] = {static_cast<uint16_t>(m.id), static_cast<uint16_t>(park.add_person(1, 2, 1).id), 999};
    // The first slot was never worked on, and its progress of 0 must still count as an answer.
    // Only -1 means that there is no such slot, which is why the check below takes any progress
    // from 0 up as success.
    const SlotQuery cases[] = {
        {"the second slot", 0, 2, 100.0f}, {"the first slot", 0, 1, 0.0f}, {"past the slots", 0, 3, -1.0f},
        {"slot 0", 0, 0, -1.0f},           {"a visitor", 1, 1, -1.0f},     {"no unit", 2, 1, -1.0f},
    };
    for (const SlotQuery& c : cases) {
        EXPECT_EQ(human_side().research_slot_progress(ids[c.who], c.slot), c.progress) << c.name;
        ManagerResearchSlot out;
        EXPECT_EQ(human_side().research_slot(ids[c.who], c.slot, out), c.progress >= 0) << c.name;
    }
    ManagerResearchSlot out;
    ASSERT_TRUE(human_side().research_slot(ids[0], 2, out));
    EXPECT_EQ(out.kind, 3u);
    EXPECT_EQ(out.id, 4u);
    EXPECT_TRUE(out.active);
    EXPECT_EQ(human_side().staff(ids[0]), &m);
    // The lookups get narrower. A visitor is found as a human but not as staff, and asking for its
    // wage gives 0 and no error.
    EXPECT_EQ(human_side().staff(ids[1]), nullptr) << "a visitor is no staff";
    EXPECT_NE(human_side().human(ids[1]), nullptr);
    EXPECT_EQ(human_side().wage(ids[0]), 250.0f);
    EXPECT_EQ(human_side().wage(ids[1]), 0.0f);
}

// ---- the hourly research ----------------------------------------------------------------------------------

// Accounts that add up what is booked on them by category.
class ResearchLedger : public ZooAccounts {
public:
    void move_asset(int, int, float) override {}
    void add_expense(int category, float amount) override {
        last_category = category;
        spent += amount;
    }
    void add_income(int, float) override {}
    int last_category = 0;
    float spent = 0;
};

class ResearchFirm : public ResearchLedger, public ZooFirm {
public:
    void move_asset(int, int, float) override {}
    // The qualified name reaches the ledger's own adding up. An unqualified call would call this
    // same function again without end.
    void add_expense(int category, float amount) override { ResearchLedger::add_expense(category, amount); }
    void add_income(int, float) override {}
    // The group has a ledger of its own, so a test can see that one payment was booked both on the
    // firm and on its group. Without a group the result is null.
    ZooAccounts* group() override { return has_group ? &group_ledger : nullptr; }
    ResearchLedger group_ledger;
    bool has_group = true;
};

struct ResearchEconomy : EconomySide {
    // Only id 1 leads to a firm, so the fixture's SetUp has to give the park that firm_id before
    // any research can be paid.
    ZooFirm* firm(uint16_t id) override { return id == 1 ? &the_firm : nullptr; }
    float group_cash(const Zoo&) override { return cash; }
    ResearchFirm the_firm;
    float cash = 1000;
};

// The clock and the scenario, and what finished research tells the game.
struct ResearchShell : GameSide, StaffGameSide {
    float minute_of_day() override { return now; }
    uint16_t scenario_level() override { return level; }
    uint16_t add_researched_animal(const Zoo&, uint16_t subspecies) override {
        added.push_back(subspecies);
        // The value set by the test comes back as the new record's number. 0 means that no record
        // could be added, as when the list is full.
        return animal_record;
    }
    void post_research_message(int type, const Zoo&, const char* topic, const char* human_type,
                               const char* name) override {
        messages.push_back(std::to_string(type) + " " + topic + "/" + human_type + "/" + name);
    }
    void queue_research_notice(const Zoo&, uint16_t unit, int slot, uint16_t record) override {
        notices.push_back(std::to_string(unit) + " " + std::to_string(slot) + " " + std::to_string(record));
    }
    float now = 630;
    uint16_t level = 0, animal_record = 0;
    std::vector<uint16_t> added;
    std::vector<std::string> messages, notices;
};

struct StepCase {
    const char* name;
    float progress, budget, last_step, now, cash, max_price, diligence;
    uint8_t active;
    bool group;
    uint16_t level, animal_record;
    float progress_after, spent, last_step_after;
    std::vector<std::string> messages; // "<type> <topic>/<human type>/<name>"
    int notice_record;                 // -1 none queued
};

class ResearchStep : public Managers, public testing::WithParamInterface<StepCase> {
protected:
    // The base set-up comes first because it builds the item catalogue. The names filled in here
    // are the ones that the finished-research messages quote.
    void SetUp() override {
        Managers::SetUp();
        umanager_rsrchcna = 1.0f; // only diligence counts
        umanager_rsrchspa = 1.0f;
        species_res.subspecies.reset(2);
        SubspeciesInfo& sub = *species_res.get_subspecies(2);
        std::strncpy(sub.title, "Plains Zebra", sizeof sub.title - 1);
        sub.research_speed = 1.0f;
        human_res.types.reset(7);
        std::strncpy(human_res.get_human_type(7)->title, "Curator", sizeof human_res.get_human_type(7)->title - 1);
        park.small.zoo.firm_id = 1;
    }
    void TearDown() override {
        species_res.subspecies.clear();
        human_res.types.clear();
        Managers::TearDown();
    }

    ResearchEconomy economy;
    ResearchShell shell;
    test::Installed<EconomySide> economy_scope{economy};
    // One shell object serves two interfaces, so it needs a scope for each. Both come after the
    // shell and therefore end before it is destroyed.
    test::Installed<GameSide> game_scope{shell};
    test::Installed<StaffGameSide> staff_scope{shell};
};

// An hour's gain is diligence x speed x budget / price, here 50 x 1 x 100 / 1000 = 5, scaled by
// the minutes passed. 400 to 630 is 230 minutes but counts as 60, and 1410 to 30 crosses midnight
// and is also 60.
TEST_P(ResearchStep, AdvancesByTheShareOfAnHourAndPaysFromTheGroupsCash) {
    const StepCase& c = GetParam();
    species_res.get_subspecies(2)->research_max_cost = c.max_price;
    economy.cash = c.cash;
    economy.the_firm.has_group = c.group;
    shell.now = c.now;
    shell.level = c.level;
    shell.animal_record = c.animal_record;
    UManager& m = manager(curator, 3, 3);
    m.set_name("Ann %s");
    m.diligence = c.diligence;
    m.research_slots.resize(2);
    // The second of two slots is used, so that its position counted from 1 differs from its index.
    // The slot is passed by reference from the manager's own list, because the notice has to name
    // its place there.
    ResearchSlot& slot = m.research_slots[1];
    slot.topic = {0, 2};
    slot.progress = c.progress;
    slot.budget = c.budget;
    slot.last_step_time = c.last_step;
    slot.active = c.active;
    m.research_step(slot);
    EXPECT_FLOAT_EQ(slot.progress, c.progress_after);
    // The cost is the progress gained times the budget divided by 100. The finishing rows gain
    // only the missing 0.5 at a budget of 40, so they pay 0.5 x 40 / 100 = 0.2 and not a full
    // hour's share.
    EXPECT_FLOAT_EQ(economy.the_firm.spent, c.spent);
    EXPECT_FLOAT_EQ(economy.the_firm.group_ledger.spent, c.spent);
    // When nothing is spent, no booking is made and the category keeps its starting value, so
    // there is nothing to compare.
    if (c.spent > 0) {
        EXPECT_EQ(economy.the_firm.last_category, UManager::expense_research);
    }
    // The time moves on only when the step goes through. With 4.99 in cash against a price of 5 it
    // stays at 570, so the unpaid time still counts at the next attempt.
    EXPECT_FLOAT_EQ(slot.last_step_time, c.last_step_after);
    EXPECT_EQ(shell.messages, c.messages);
    // Every finished research queues a notice, even with record 0. A record is added at level 7
    // but not at level 6, and message 33 replaces 32 only when the returned number is not 0.
    const std::vector<std::string> notices =
        c.notice_record < 0 ? std::vector<std::string>{}
                            : std::vector<std::string>{std::to_string(m.id) + " 2 " + std::to_string(c.notice_record)};
    EXPECT_EQ(shell.notices, notices) << "queued for the zoo's tick, the slot's 1-based position";
}

// Diligence 50 at a budget of 100 and a price of 1000 gains 5 an hour for 5 of money.
const StepCase step_cases[] = {
    {"HalfAnHour", 10, 100, 600, 630, 1000, 1000, 50, 1, true, 0, 0, 12.5f, 2.5f, 630, {}, -1},
    {"AMissedHourIsNotMadeUp", 10, 100, 400, 630, 1000, 1000, 50, 1, true, 0, 0, 15, 5, 630, {}, -1},
    {"AcrossMidnight", 10, 100, 1410, 30, 1000, 1000, 50, 1, true, 0, 0, 15, 5, 30, {}, -1},
    {"CashExactlyThePricePays", 10, 100, 570, 630, 5, 1000, 50, 1, true, 0, 0, 15, 5, 630, {}, -1},
    {"CashShortKeepsTheProgressAndTheTime", 10, 100, 570, 630, 4.99f, 1000, 50, 1, true, 0, 0, 10, 0, 570, {}, -1},
    {"StartedThisVeryMinute", 10, 100, 630, 630, 1000, 1000, 50, 1, true, 0, 0, 10, 0, 630, {}, -1},
    {"NotRunning", 10, 100, 570, 630, 1000, 1000, 50, 0, true, 0, 0, 10, 0, 570, {}, -1},
    {"NoGroupToPay", 10, 100, 570, 630, 1000, 1000, 50, 1, false, 0, 0, 10, 0, 570, {}, -1},
    {"NoMaximumPrice", 10, 100, 570, 630, 1000, 0, 50, 1, true, 0, 0, 10, 0, 570, {}, -1},
    {"NoSkills", 10, 100, 570, 630, 1000, 1000, 0, 1, true, 0, 0, 10, 0, 570, {}, -1},
    {"FinishesAtExactlyAHundredPayingOnlyTheRest",
     99.5f,
     40,
     570,
     630,
     1000,
     1000,
     50,
     1,
     true,
     0,
     0,
     100,
     0.2f,
     630,
     {"32 Plains Zebra/Curator/Ann %s"},
     0},
    {"AnAnimalResearchInTheFirstLevelsAddsNoRecord",
     99.5f,
     40,
     570,
     630,
     1000,
     1000,
     50,
     1,
     true,
     6,
     12,
     100,
     0.2f,
     630,
     {"32 Plains Zebra/Curator/Ann %s"},
     0},
    {"AnAnimalResearchInALaterLevelAddsARecord",
     99.5f,
     40,
     570,
     630,
     1000,
     1000,
     50,
     1,
     true,
     7,
     12,
     100,
     0.2f,
     630,
     {"33 Plains Zebra/Curator/Ann %s"},
     12},
    {"AFullRecordListStillFinishes",
     99.5f,
     40,
     570,
     630,
     1000,
     1000,
     50,
     1,
     true,
     7,
     0,
     100,
     0.2f,
     630,
     {"32 Plains Zebra/Curator/Ann %s"},
     0},
    {"AFinishedResearchIsNeverSteppedAgain", 100, 40, 570, 630, 1000, 1000, 50, 1, true, 0, 0, 100, 0, 570, {}, -1},
};

INSTANTIATE_TEST_SUITE_P(Rows, ResearchStep, testing::ValuesIn(step_cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ResearchStep, EveryHourAManagerWithAnOfficeStepsEachSlot) {
    species_res.get_subspecies(2)->research_max_cost = 1000;
    UManager& m = manager(curator, 3, 3);
    m.diligence = 50;
    for (int k = 0; k < 2; ++k) {
        ResearchSlot s;
        s.topic = {0, 2};
        s.budget = 100;
        // 570 is 60 minutes before the shell's clock at 630, so each slot is due a full hour: 5
        // points for 5 of money.
        s.last_step_time = 570;
        s.active = 1;
        m.research_slots.push_back(s);
    }
    // The call without an office must also leave last_step_time alone. If it moved the time to
    // 630, the second call would find no minutes passed and gain nothing.
    m.hourly();
    EXPECT_EQ(m.research_slots[0].progress, 0.0f) << "no office, no research";
    office(1, 2, 2);
    m.hourly();
    EXPECT_FLOAT_EQ(m.research_slots[0].progress, 5.0f);
    EXPECT_FLOAT_EQ(m.research_slots[1].progress, 5.0f);
    // Both slots pay for themselves from the same firm, 5 + 5 = 10, so one slot's step does not
    // use up the hour of the other.
    EXPECT_FLOAT_EQ(economy.the_firm.spent, 10.0f);
}

} // namespace
