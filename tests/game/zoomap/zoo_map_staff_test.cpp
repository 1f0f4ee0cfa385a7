// The staff sections of zoo maps in their nine layouts, from hand-laid records: who is made, the player's
// own keeper and specialist skipped, the values of the older layout and the staff entries of the newer ones
// (feed always 100), and counts the bytes cannot hold.
#include "data/living/human_res.h"
#include "engine/files/resource_set_list.h"
#include "game/zoomap/zoo_map_reader.h"
#include "people/staff/marine_spec.h"
#include "platform/byte_stream.h"
#include "tests/game/staff_fixture.h"
#include "tests/support/data/item_catalogue.h"
#include "tests/support/people/people_fixtures.h"
#include "tests/support/platform/test_env.h"
#include "units/unit_array.h"
#include "units/zoo_units.h"
#include "world/items/item.h"
#include "world/items/item_array.h"
#include "world/park/zoo.h"
#include "world/park/zoo_item_services.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using S = ZooMapSection;

// One staff member as a map stores it; each layout writes the fields it has.
struct MapStaff {
    const char* type = "KEEPER";
    uint16_t x = 3, z = 3;
    uint8_t octant = 6;
    float floor_height = 0;
    uint8_t in_water = 0;
    uint8_t work_flag = 0;
    int16_t work_x = 0, work_z = 0;
    float feed = 37.5f;
    const char* display = "";
};

// Writes one record in the field order of layout s. The range tests rely on the S enumerators
// rising from S1 to S9. A field written for the wrong layout shifts what follows it, so the reader
// would take later records out of step.
void write_staff(ByteWriter& out, S s, const MapStaff& m) {
    out.u16(m.x);
    out.u16(m.z);
    // Only S9 has a floor height, and it stands between the cell and the type name, not at the end
    // with the other S9 fields.
    if (s == S::S9) out.f32(m.floor_height);
    out.fixed_string(m.type, 9);
    out.u8('M');
    if (s <= S::S2) out.fixed_string("Unused", 33);
    out.fixed_string("NoSuchModel", 33);
    // The two 16-bit values came in one at a time: S1 and S2 have neither, S3 has one, S4 and
    // later have both.
    if (s >= S::S4) out.i16(1);
    if (s >= S::S3) out.i16(1);
    if (s >= S::S2) out.u8(m.octant);
    // S5 alone holds its values as 13 plain floats. Except for feed at k = 8, each is 30 + k, so a
    // value read from the wrong place shows: diligence is 30, subdue 36, animal care 37 and cure
    // 39.
    if (s == S::S5) {
        out.fixed_string(m.display, 33);
        // Diligence, morale, base morale, salary, management, knowledge, subdue, animal care, feed, cure,
        // communication, technical, cleaning.
        for (int k = 0; k < 13; ++k) out.f32(k == 8 ? m.feed : 30.0f + static_cast<float>(k));
    }
    if (s >= S::S8) {
        out.i16(-1);
        out.i16(-1);
    }
    if (s == S::S9) {
        out.u8(m.in_water);
        out.u8(m.work_flag);
        out.i16(m.work_x);
        out.i16(m.work_z);
    }
    // From S6 on, a staff entry takes the place of the S5 floats and is the last thing in the
    // record. Only its feed comes from MapStaff; the fixture supplies the rest, such as the
    // diligence of 70 and subdue of 22 expected below.
    if (s >= S::S6) test::write_staff_entry(out, s >= S::S7, 0, m.feed);
}

// The 16-bit count comes first, so a test can falsify it by overwriting byte 0.
std::vector<uint8_t> section(S s, const std::vector<MapStaff>& staff) {
    ByteWriter out;
    out.u16(static_cast<uint16_t>(staff.size()));
    for (const MapStaff& m : staff) write_staff(out, s, m);
    return out.take();
}

// Both makers start their workers at 5, a value the records here do not hold for a skill. A skill
// still at 5 after a read was therefore left alone by the reader.
Unit* make_keeper() { return new test::SkilledWorker(UnitClass::zoo_keeper, 5.0f); }
Unit* make_specialist() { return new test::SkilledWorker(UnitClass::marine_specialist, 5.0f); }

class MapStaffSections : public ::testing::Test {
protected:
    // The STD set has to be selected before human_res loads, and it is closed again once the types
    // are in memory. The check on PKEEPER stops the test early if the type table is not the
    // expected one.
    void SetUp() override {
        resource_set_list.init();
        resource_set_list.select(resource_set_list.find("STD"));
        human_res.init();
        resource_set_list.close_set();
        resource_set_list.deinit();
        ASSERT_EQ(human_res.find_human_type("PKEEPER"), 12);
        // Saved before slot 3 is overwritten below, because the stair test needs the maker that
        // was there.
        people_specialist = unit_makers.human[3];
        unit_makers.human[2] = make_keeper;
        unit_makers.human[3] = make_specialist;
    }
    // Units go first, while the human types and the park still exist; the fixture's members are
    // destroyed only after TearDown.
    void TearDown() override {
        unit_array.clear();
        human_res.deinit();
    }

    bool read(S s, const std::vector<MapStaff>& staff) { return read_bytes(s, section(s, staff)); }
    bool read_bytes(S s, const std::vector<uint8_t>& bytes) {
        // Each call gets a fresh reader but the same zoo, so units from an earlier read in the
        // same test stay until they are removed.
        ZooMapReader reader(park.small.zoo, bytes.data(), bytes.size(), "ZOO\\TEST.ZOO");
        const bool ok = reader.read_section(s);
        problem = reader.problem();
        return ok;
    }
    // Ids start at 1, and a slot may be empty, so the loop includes count() and skips null units.
    static std::vector<Unit*> made() {
        std::vector<Unit*> out;
        for (int32_t id = 1; id <= unit_array.count(); ++id)
            if (Unit* u = unit_array.get(id)) out.push_back(u);
        return out;
    }
    // The cast is unchecked. It holds only for units from make_keeper and make_specialist, not for
    // a specialist made after the saved maker is put back.
    static test::SkilledWorker& worker(Unit* u) { return *static_cast<test::SkilledWorker*>(u); }

    // Declared before the park so that it is constructed first and destroyed last.
    test::GameDataRoot root;
    test::PeoplePark park;
    std::string problem;
    UnitMaker people_specialist = nullptr; // the people's own marine specialist
};

class StaffLayouts : public MapStaffSections, public ::testing::WithParamInterface<S> {};

TEST_P(StaffLayouts, SkipThePlayersOwnAndMakeTheRest) {
    const S s = GetParam();
    // The two that must be skipped come before the keeper, whose x of 7 differs from their default
    // 3. A reader that skipped too few or too many bytes would not find that 7.
    MapStaff own, marine, keeper;
    own.type = "PKEEPER";
    marine.type = "PMARINE";
    keeper.x = 7;
    keeper.floor_height = -12.0f;
    keeper.in_water = 1;
    ASSERT_TRUE(read(s, {own, marine, keeper})) << problem;
    const auto units = made();
    ASSERT_EQ(units.size(), 1u);
    Unit& u = *units.front();
    EXPECT_EQ(u.cell_x, 7) << "the records after the skipped ones are read in step";
    EXPECT_EQ(u.human_type(), 2);
    // Masking with both flags and comparing with both requires the two to be set together; one
    // alone fails.
    EXPECT_EQ(u.flags & (Unit::flag_actor_built | Unit::flag_from_map), Unit::flag_actor_built | Unit::flag_from_map);
    // S1 stores no octant, so its heading is not checked. Octant 6 becomes 6 * 32 = 192.
    if (s >= S::S2) {
        EXPECT_EQ(u.heading.get_heading(), 6 * 32);
    }
    const test::SkilledWorker& w = worker(&u);
    // The file holds a feed of 37.5, so 100 can only have been set by the reader. Layouts before
    // S5 carry no skills at all, and the worker keeps its 5.
    if (s >= S::S5) {
        EXPECT_EQ(w.skill(StaffSkill::feed), 100.0f) << "whatever the file holds";
        EXPECT_EQ(w.diligence, s == S::S5 ? 30.0f : 70.0f);
        EXPECT_EQ(w.skill(StaffSkill::subdue), s == S::S5 ? 36.0f : 22.0f);
    } else {
        EXPECT_EQ(w.skill(StaffSkill::feed), 5.0f) << "as made";
    }
    if (s == S::S9) {
        EXPECT_EQ(u.floor_height, -12.0f);
        EXPECT_EQ(u.in_water, 1);
    }
}

INSTANTIATE_TEST_SUITE_P(ZooMap, StaffLayouts,
                         ::testing::Values(S::S1, S::S2, S::S3, S::S4, S::S5, S::S6, S::S7, S::S8, S::S9),
                         [](const auto& info) {
                             // The name comes from the position in the list, not from the layout
                             // itself, so the values above must stay in order without gaps for S1
                             // to S9 to be right.
                             std::string name = "S";
                             name += std::to_string(info.index + 1);
                             return name;
                         });

TEST_F(MapStaffSections, AnOlderMarineSpecialistTakesCareAndCureAndKeepsItsSubdue) {
    MapStaff m;
    m.type = "MARINE";
    m.display = "Ola";
    ASSERT_TRUE(read(S::S5, {m})) << problem;
    ASSERT_EQ(made().size(), 1u);
    const test::SkilledWorker& w = worker(made().front());
    EXPECT_STREQ(w.name(), "Ola");
    // The record does hold a subdue of 36, at k = 6, but it is not taken over for a specialist.
    EXPECT_EQ(w.skill(StaffSkill::subdue), 5.0f);
    EXPECT_EQ(w.skill(StaffSkill::animal_care), 37.0f);
    EXPECT_EQ(w.skill(StaffSkill::feed), 100.0f);
    EXPECT_EQ(w.skill(StaffSkill::cure), 39.0f);
}

TEST_F(MapStaffSections, ANewerMarineSpecialistTakesSubdueAndNotAnimalCare) {
    MapStaff m;
    m.type = "MARINE";
    ASSERT_TRUE(read(S::S7, {m})) << problem;
    ASSERT_EQ(made().size(), 1u);
    const test::SkilledWorker& w = worker(made().front());
    // The reverse of S5: subdue comes from the entry, while animal care stays as made.
    EXPECT_EQ(w.skill(StaffSkill::subdue), 22.0f);
    EXPECT_EQ(w.skill(StaffSkill::animal_care), 5.0f);
    EXPECT_EQ(w.skill(StaffSkill::feed), 100.0f);
    EXPECT_STREQ(w.name(), "Kim");
}

// An S9 marine specialist with its flag set stands on the tank stair whose cells take in the stored cell;
// without the flag, off the stair, on an item of another type or for another kind of staff, none.
TEST_F(MapStaffSections, AMarineSpecialistTakesTheTankStairAtItsWorkCell) {
    unit_makers.human[3] = people_specialist;
    test::build_item_catalogue({{"STAIR", 0, item_type_tank_stair, 2, 1}, {"BENCH", 10, 41, 2, 1}});
    Zoo& zoo = park.small.zoo;
    // The stair is 2 cells by 1, so it covers (10, 12) and (11, 12), while (12, 12) is just past
    // it. The bench at (14, 12) has the same size but another type.
    Item* stair = zoo.add_item(1, 0, 10, 12, false, false);
    ASSERT_NE(stair, nullptr);
    ASSERT_NE(zoo.add_item(2, 0, 14, 12, false, false), nullptr);
    struct Row {
        const char* name;
        const char* type;
        uint8_t flag;
        int16_t x, z;
        bool on_stair;
    };
    for (const Row& r :
         {Row{"second cell", "MARINE", 1, 11, 12, true}, Row{"first cell", "MARINE", 1, 10, 12, true},
          Row{"no flag", "MARINE", 0, 10, 12, false}, Row{"past it", "MARINE", 1, 12, 12, false},
          Row{"on the bench", "MARINE", 1, 14, 12, false}, Row{"a keeper", "KEEPER", 1, 10, 12, false}}) {
        MapStaff m;
        m.type = r.type;
        m.work_flag = r.flag;
        m.work_x = r.x;
        m.work_z = r.z;
        ASSERT_TRUE(read(S::S9, {m})) << problem;
        ASSERT_EQ(made().size(), 1u) << r.name;
        // For the keeper the conversion gives null; the else branch then makes sure that no row
        // expecting a stair ends up there.
        if (UMarineSpec* s = as_UMarineSpec(made().front())) {
            EXPECT_EQ(s->stair_item, r.on_stair ? stair->id : 0u) << r.name;
            EXPECT_EQ(s->climbing, r.on_stair ? 1 : 0) << r.name;
        } else {
            EXPECT_FALSE(r.on_stair) << r.name;
        }
        // Without this the next row would find two units and fail its count of one.
        zoo_remove_unit(zoo, *made().front(), false, false);
    }
    // This test built its own catalogue, so it takes down the items before the records they refer
    // to.
    item_array.clear();
    clear_item_map_parts();
    item_res.deinit();
}

TEST_F(MapStaffSections, CountsAndEntriesTheBytesCannotHoldAreRefused) {
    std::vector<uint8_t> bytes = section(S::S4, {MapStaff(), MapStaff()});
    // An S4 record takes 52 bytes, so the section holds 104 bytes of records where a count of 100
    // would need 5200. It must be refused before the first unit is made.
    bytes[0] = 100;
    EXPECT_FALSE(read_bytes(S::S4, bytes));
    EXPECT_NE(problem.find("more staff members"), std::string::npos) << problem;
    EXPECT_TRUE(made().empty());
    bytes = section(S::S9, {MapStaff()});
    bytes.resize(bytes.size() - 3); // inside the staff entry
    EXPECT_FALSE(read_bytes(S::S9, bytes));
    EXPECT_NE(problem.find("entry"), std::string::npos) << problem;
}

} // namespace
