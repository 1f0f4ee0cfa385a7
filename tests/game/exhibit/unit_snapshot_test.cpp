// Staff snapshots: the skills each worker kind carries from one person to a new one, names, a manager's
// research, and the staff entries of zoo maps.
#include "data/living/name_table_res.h"
#include "engine/files/resource_set_list.h"
#include "game/exhibit/unit_snapshot.h"
#include "game/shell/game_clock.h"
#include "people/staff/manager.h"
#include "people/staff/staff.h"
#include "platform/byte_stream.h"
#include "tests/game/save/save_fixture.h"
#include "tests/game/staff_fixture.h"
#include "tests/support/platform/test_env.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using test::SkilledWorker;

// One worker kind with the skills that a snapshot must carry for it. Skills missing from the list
// must stay at zero on the person receiving the snapshot, so a row checks both what is copied and
// what is held back.
struct KindCase {
    const char* name;
    UnitClass kind;
    std::vector<StaffSkill> kept;
};

class SnapshotKinds : public ::testing::TestWithParam<KindCase> {};

TEST_P(SnapshotKinds, CarryTheSkillsOfTheirKindOnly) {
    const KindCase& c = GetParam();
    SkilledWorker from(c.kind), to(c.kind);
    from.type = to.type = 2;
    // Each skill gets its own value, 10 to 16, so a skill copied into the wrong slot shows up as a
    // wrong number.
    for (int k = 0; k < 7; ++k) from.skills[k] = 10.0f + static_cast<float>(k);
    from.diligence = 55.0f;
    UnitSnapshot s;
    s.animal_care = -7.0f; // a field of another kind stays as it was
    s.capture(from);
    s.apply(to);
    for (int k = 0; k < 7; ++k) {
        const bool kept = std::find(c.kept.begin(), c.kept.end(), static_cast<StaffSkill>(k)) != c.kept.end();
        // The zero for a skill not kept relies on the receiving worker starting with all seven
        // skills at zero.
        EXPECT_EQ(to.skills[k], kept ? 10.0f + static_cast<float>(k) : 0.0f) << "skill " << k;
    }
    const bool cares = std::find(c.kept.begin(), c.kept.end(), StaffSkill::animal_care) != c.kept.end();
    // Capture writes 11 here for kinds that keep animal care, since that skill has index 1 and 10
    // + 1 = 11. For the others, such as the marine specialist, the -7 set beforehand survives.
    EXPECT_EQ(s.animal_care, cares ? 11.0f : -7.0f);
    EXPECT_EQ(to.diligence, 55.0f);
}

INSTANTIATE_TEST_SUITE_P(
    UnitSnapshot, SnapshotKinds,
    ::testing::Values(KindCase{"keeper",
                               UnitClass::zoo_keeper,
                               {StaffSkill::subdue, StaffSkill::animal_care, StaffSkill::feed, StaffSkill::cure}},
                      KindCase{"player_keeper",
                               UnitClass::player_zoo_keeper,
                               {StaffSkill::subdue, StaffSkill::animal_care, StaffSkill::feed, StaffSkill::cure}},
                      KindCase{"marine_specialist",
                               UnitClass::marine_specialist,
                               {StaffSkill::subdue, StaffSkill::feed, StaffSkill::cure}},
                      KindCase{"tour_guide", UnitClass::tour_guide, {StaffSkill::communication}},
                      KindCase{"maintenance_worker", UnitClass::maintenance_worker, {StaffSkill::technical}},
                      KindCase{"groundskeeper", UnitClass::groundskeeper, {StaffSkill::cleaning}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(UnitSnapshot, AManagersAttributesFlagAndResearchComeAcross) {
    UCurator from, to;
    from.type = to.type = 7;
    from.management = 61.0f;
    from.knowledge = 44.0f;
    from.staff_flags = 1;
    // Two slots with only the second filled: the receiver starts without matching slots, so the
    // size check below shows that apply brings the whole list, with its order kept.
    from.research_slots.resize(2);
    from.research_slots[1].topic.kind = 4;
    from.research_slots[1].topic.index = 9;
    from.research_slots[1].progress = 30.0f;
    to.staff_flags = 2; // the other bits stay
    UnitSnapshot s;
    s.capture(from);
    // The set flag is held as -1 in the snapshot, not as 1, so code comparing it with 1 would miss
    // it.
    EXPECT_EQ(s.staff_flag, -1);
    s.apply(to);
    EXPECT_EQ(to.management, 61.0f);
    EXPECT_EQ(to.knowledge, 44.0f);
    // Bit 1 was set on the receiver and bit 0 comes from the snapshot: 2 | 1 = 3.
    EXPECT_EQ(to.staff_flags, 3);
    ASSERT_EQ(to.research_slots.size(), 2u);
    EXPECT_EQ(to.research_slots[1].topic.index, 9);
    EXPECT_EQ(to.research_slots[1].progress, 30.0f);
}

class SnapshotNames : public ::testing::Test {
protected:
    // The country and name tables are read while the STD set is selected, so the set may be closed
    // only after both are initialised. The tables stay loaded for the test and are released in
    // TearDown.
    void SetUp() override {
        resource_set_list.init();
        resource_set_list.select(resource_set_list.find("STD"));
        country_res.init();
        unit_name_res.init();
        resource_set_list.close_set();
        resource_set_list.deinit();
        // The tests use name entries 1 and 2, so a shorter table would make them meaningless.
        ASSERT_GE(unit_name_res.count, 2);
    }
    void TearDown() override {
        unit_name_res.deinit();
        country_res.deinit();
    }
    test::GameDataRoot root;
};

TEST_F(SnapshotNames, AnUnnamedPersonIsShownByTheNameEntriesBeforeAndAfterApply) {
    UCurator from, to;
    from.type = to.type = 7;
    from.first_name = 1;
    from.last_name = 2;
    UnitSnapshot s;
    s.capture(from);
    EXPECT_FALSE(s.own_name.has_value());
    EXPECT_EQ(std::string(s.name()), from.get_display_name());
    s.apply(to);
    EXPECT_EQ(to.name(), nullptr) << "the generated name stays";
    EXPECT_EQ(to.get_display_name(), from.get_display_name());
    EXPECT_EQ(std::string(s.name()), to.get_display_name());

    from.set_name("Dr Ng");
    // The same snapshot is captured a second time, so a name given to the person must replace the
    // earlier state without a name.
    s.capture(from);
    s.apply(to);
    EXPECT_STREQ(to.name(), "Dr Ng");
    EXPECT_STREQ(s.name(), "Dr Ng");
}

std::vector<uint8_t> staff_entry(bool named, uint16_t first, float feed,
                                 const std::vector<test::StaffEntryResearch>& research) {
    ByteWriter out;
    test::write_staff_entry(out, named, first, feed, research);
    return out.take();
}

TEST(UnitSnapshot, AMapStaffEntryKeepsTheKnownResearchLettersAndFeedsAtAHundred) {
    // The clock is set before reading because each research entry takes the current time as its
    // last step time, checked below as 600.
    game_clock.minutes = 600.0f;
    const std::vector<uint8_t> bytes =
        staff_entry(false, 0, 37.5f,
                    {{'A', "ZEBRA"}, {'B', "X"}, {'C', "FLU"}, {'E', "TALK"}, {'Q', ""}, {'G', "HAT"}, {'I', "BENCH"}});
    ByteReader in(bytes.data(), bytes.size());
    UnitSnapshot s;
    ASSERT_TRUE(s.read_staff_entry(in));
    // The entries with dropped letters must still be read past, or bytes would be left over here.
    EXPECT_EQ(in.remaining(), 0u);
    EXPECT_STREQ(s.name(), "Kim");
    EXPECT_EQ(s.diligence, 70.0f);
    EXPECT_EQ(s.salary, 900.0f);
    // The entry was written with 37.5 for feed, yet the reader gives 100, whereas cure keeps its
    // stored value.
    EXPECT_EQ(s.feed, 100.0f);
    EXPECT_EQ(s.cure, 25.0f);
    ASSERT_EQ(s.research.size(), 5u) << "letters other than A, C, E, G and I are dropped";
    const uint32_t kinds[] = {0, 1, 2, 3, 4};
    for (size_t k = 0; k < 5; ++k) {
        EXPECT_EQ(s.research[k].topic.kind, kinds[k]);
        EXPECT_EQ(s.research[k].topic.index, 0) << "no table holds the name";
        EXPECT_EQ(s.research[k].progress, 12.0f);
        EXPECT_EQ(s.research[k].last_step_time, 600.0f);
    }
}

TEST_F(SnapshotNames, TheNewerEntryKeepsAFirstNameOfZeroAndCutsOneBeyondTheTable) {
    for (uint16_t first : {0, 9999}) {
        const std::vector<uint8_t> bytes = staff_entry(true, first, 1.0f, {});
        ByteReader in(bytes.data(), bytes.size());
        UnitSnapshot s;
        ASSERT_TRUE(s.read_staff_entry_named(in));
        // Zero is kept as it is, while 9999 is cut to the table's count, its last entry when
        // counting from 1.
        EXPECT_EQ(s.first_name, first == 0 ? 0 : unit_name_res.count);
        EXPECT_EQ(s.third_name, 5);
        EXPECT_EQ(s.feed, 100.0f);
    }
}

TEST(UnitSnapshot, ResearchCountsTheBytesCannotHoldAreRefused) {
    std::vector<uint8_t> bytes = staff_entry(false, 0, 1.0f, {{'A', "ZEBRA"}});
    // The count sits at byte 33 + 16 + 1 + 36 = 86 of the entry without the named layout. It now
    // claims 200 records where one follows, so the reader must fail and leave the research list
    // empty. A change to the entry's layout moves this offset.
    bytes[33 + 16 + 1 + 36] = 200; // the research count
    ByteReader in(bytes.data(), bytes.size());
    UnitSnapshot s;
    EXPECT_FALSE(s.read_staff_entry(in));
    EXPECT_TRUE(s.research.empty());
}

TEST(UnitSnapshot, RefreshWithoutAGroupLeavesTheSlots) {
    UnitSnapshot s;
    s.human_type = 7;
    // Three default slots are enough to notice any removal, as the refresh has no group here to
    // judge topics by.
    s.research.resize(3);
    s.refresh_research();
    EXPECT_EQ(s.research.size(), 3u);
}

} // namespace

namespace {

// With the running game's group and firm: topics needing no research or not allowed go, the first
// applicant's topics come in.
class SnapshotRefresh : public test::SaveGame {};

// Both starting topics must go for different reasons, and the applicant's two must take their
// places, so the size is 2 before and after and only the contents tell the difference.
TEST_F(SnapshotRefresh, DropsTopicsTheFirmNeedsNoResearchForAndTakesTheApplicantsTopics) {
    UnitSnapshot s;
    s.human_type = 7;
    s.research.resize(2);
    s.research[0].topic.kind = 1; // a disease the table does not hold: nothing to research
    s.research[0].topic.index = 5;
    s.research[1].topic.kind = 0; // a subspecies the table does not hold: not allowed
    s.research[1].topic.index = 3;
    // Confirms the ground for dropping the first topic: the firm itself reports disease 5 as free
    // of research.
    ASSERT_EQ(firm->research_progress(1, 5), Firm::research_free);
    StaffApplicant* applicant = firm->applicants(7)->get(1);
    ASSERT_NE(applicant, nullptr);
    // Replaces whatever topics the applicant had, so the expected result is exactly kind 2 with
    // index 4, then kind 4 with index 9.
    applicant->research = {{2, 4}, {4, 9}};
    s.refresh_research();
    ASSERT_EQ(s.research.size(), 2u);
    EXPECT_EQ(s.research[0].topic.kind, 2u);
    EXPECT_EQ(s.research[0].topic.index, 4);
    EXPECT_EQ(s.research[1].topic.kind, 4u);
    // A topic taken from an applicant starts with no progress.
    EXPECT_EQ(s.research[1].progress, 0.0f);
    // A topic the snapshot holds already is not added twice.
    s.refresh_research();
    EXPECT_EQ(s.research.size(), 2u);
}

} // namespace
