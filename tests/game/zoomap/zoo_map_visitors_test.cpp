// The visitor sections of zoo maps in their nine layouts, from hand-laid records: the fields each layout
// stores, the groups the codes make, the activity log timed anew, the sightings, the items a visitor lives
// inside, and logs the bytes cannot hold.
#include "engine/misc.h"
#include "game/shell/game_clock.h"
#include "game/zoomap/zoo_map_reader.h"
#include "platform/byte_stream.h"
#include "tests/support/data/item_catalogue.h"
#include "tests/support/people/visitor_fixtures.h"
#include "units/unit_array.h"
#include "world/items/item_array.h"
#include "world/park/zoo.h"
#include "world/park/zoo_item_services.h"
#include "world/zoo_list.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using S = ZooMapSection;

// The task number that known_task stands for; the log test compares a stored name with it, so the
// two must be changed together.
constexpr uint32_t task_live_inside = 545;
const char* const known_task = "UNIT_TASK_LIVE_INSIDE_FOR_ZOO_FILE";

struct LogLine {
    const char* task;
    float value;
    // A second task name, empty when there is none; the reader keeps it as the entry's extra.
    const char* second = "";
};

struct SeenLine {
    const char* task;
    const char* subspecies;
    const char* item;
    float value;
};

// One visitor as a map stores it; each layout writes the fields it has.
struct MapVisitor {
    // 1 starts a new group and 2 joins the one before. 0 cannot be used for a visitor, since it
    // ends the section.
    uint16_t code = 1; // the group code before it
    uint16_t x = 3, z = 5;
    uint8_t octant = 3;
    int16_t first_name = 0, last_name = 0;
    const char* display = "";
    uint8_t entered = 0;
    int16_t inside_x = -1, inside_z = -1;
    uint8_t in_water = 0;
    // With bytes 0 and 3 set, the layout test expects swimwear and changing into it, but no scuba
    // gear.
    uint8_t state[5] = {};
    std::vector<LogLine> log;
    std::vector<SeenLine> seen;
};

// The length counts the terminator, so known_task with its 34 characters is stored as 35 followed
// by 35 bytes. An empty name is a length of 0 with no bytes after it, not even a terminator.
void task_name(ByteWriter& out, const char* text) {
    const size_t n = std::strlen(text);
    out.u16(static_cast<uint16_t>(n ? n + 1 : 0));
    if (n) out.bytes(text, n + 1);
}

// As with the staff, the range tests need V1 to V9 to be in rising order, and each field must
// stand exactly where its layout has it. The offsets in the last test are counted from this order,
// so a change here must be made there too.
void write_visitor(ByteWriter& out, S s, const MapVisitor& v) {
    out.u16(v.code);
    out.u16(v.x);
    out.u16(v.z);
    out.u8('F');
    if (s == S::V1) out.fixed_string("Old name", 33);
    out.fixed_string("NoSuchModel", 33);
    if (s >= S::V3) out.i16(1);
    if (s >= S::V2) out.i16(1);
    if (s >= S::V5) {
        out.fixed_string(v.display, 33);
        out.i16(v.first_name);
        out.i16(v.last_name);
    }
    out.u8(v.octant);
    // The desires are 11, 12 and so on up to 16, with 17 as a seventh from V4 on. Distinct values
    // show which float went to which field.
    for (int k = 0; k < (s >= S::V4 ? 7 : 6); ++k) out.f32(11.0f + static_cast<float>(k));
    if (s >= S::V6) out.u8(v.entered);
    if (s >= S::V8) {
        out.i16(v.inside_x);
        out.i16(v.inside_z);
    }
    if (s == S::V9) {
        out.u8(v.in_water);
        out.bytes(v.state, 5);
    }
    // From V7 on, two counted lists end the record. Both counts are written even when the lists
    // are empty, and task names make the entries vary in length, so a reader cannot skip a list by
    // multiplying.
    if (s >= S::V7) {
        out.u16(static_cast<uint16_t>(v.log.size()));
        for (const LogLine& l : v.log) {
            task_name(out, l.task);
            out.f32(l.value);
            out.fixed_string("", 9);
            out.fixed_string("Lion rock", 33);
            task_name(out, l.second);
        }
        out.u16(static_cast<uint16_t>(v.seen.size()));
        for (const SeenLine& l : v.seen) {
            task_name(out, l.task);
            out.fixed_string(l.subspecies, 9);
            out.fixed_string(l.item, 33);
            out.f32(l.value);
        }
    }
}

// Unlike the staff sections there is no count in front: the reader goes on until it meets a group
// code of 0. No visitors at all gives just those two bytes.
std::vector<uint8_t> section(S s, const std::vector<MapVisitor>& visitors) {
    ByteWriter out;
    for (const MapVisitor& v : visitors) write_visitor(out, s, v);
    out.u16(0);
    return out.take();
}

class MapVisitors : public ::testing::Test {
protected:
    void SetUp() override {
        // Ten minutes past midnight is close enough that any step back of 15 minutes or more
        // crosses midnight, which the log test needs. The fixed seed makes the random gaps
        // repeatable.
        game_clock.minutes = 10.0f;
        misc.set_seed(99);
    }
    void TearDown() override {
        unit_array.clear();
        zoo_list.clear();
        item_array.clear();
        clear_item_map_parts();
        item_res.deinit();
    }

    bool read(S s, const std::vector<MapVisitor>& visitors) { return read_bytes(s, section(s, visitors)); }
    bool read_bytes(S s, const std::vector<uint8_t>& bytes) {
        ZooMapReader reader(park.people.small.zoo, bytes.data(), bytes.size(), "ZOO\\TEST.ZOO");
        const bool ok = reader.read_section(s);
        problem = reader.problem();
        return ok;
    }
    // Ids start at 1; the conversion leaves out units that are not visitors.
    static std::vector<UVisitor*> visitors() {
        std::vector<UVisitor*> out;
        for (int32_t id = 1; id <= unit_array.count(); ++id)
            if (UVisitor* v = as_UVisitor(unit_array.get(id))) out.push_back(v);
        return out;
    }

    test::VisitorPark park;
    std::string problem;
};

class VisitorLayouts : public MapVisitors, public ::testing::WithParamInterface<S> {};

TEST_P(VisitorLayouts, StoreTheFieldsOfTheLayout) {
    const S s = GetParam();
    MapVisitor v;
    v.display = "Ann";
    v.first_name = -2;
    v.entered = 1;
    v.in_water = 1;
    v.state[0] = v.state[3] = 1;
    // The second visitor keeps the defaults apart from its x, so it proves that reading stays in
    // step and also serves as the comparison for in_park below.
    MapVisitor next;
    next.x = 7;
    ASSERT_TRUE(read(s, {v, next})) << problem;
    const auto made = visitors();
    ASSERT_EQ(made.size(), 2u);
    EXPECT_EQ(made[1]->cell_x, 7) << "the next record is read in step";
    const UVisitor& a = *made[0];
    EXPECT_EQ(a.flags & (Unit::flag_actor_built | Unit::flag_from_map), Unit::flag_actor_built | Unit::flag_from_map);
    EXPECT_EQ(a.heading.get_heading(), 3 * 32);
    EXPECT_EQ(a.visiting_desire, 11.0f);
    EXPECT_EQ(a.shopping_desire, 16.0f);
    // Before V4 the seventh float is not stored, so there is no value to expect here.
    if (s >= S::V4) {
        EXPECT_EQ(a.init_visiting_desire, 17.0f);
    }
    if (s >= S::V5) {
        EXPECT_STREQ(a.name(), "Ann");
        EXPECT_EQ(static_cast<int16_t>(a.first_name), -2) << "a negative index stays";
    } else {
        EXPECT_EQ(a.name(), nullptr);
    }
    // Layouts before V6 do not store the flag. Both visitors must then get the same value,
    // whatever it is, even though v asks for 1 and next for 0.
    EXPECT_EQ(a.in_park, s >= S::V6 ? 1 : made[1]->in_park);
    if (s == S::V9) {
        EXPECT_EQ(a.in_water, 1);
        EXPECT_EQ(a.has_swimwear, 1);
        EXPECT_EQ(a.has_scuba_gear, 0);
        EXPECT_EQ(a.change_into_swimwear, 1);
    }
}

INSTANTIATE_TEST_SUITE_P(ZooMap, VisitorLayouts,
                         ::testing::Values(S::V1, S::V2, S::V3, S::V4, S::V5, S::V6, S::V7, S::V8, S::V9),
                         [](const auto& info) {
                             std::string name = "V";
                             name += std::to_string(info.index + 1);
                             return name;
                         });

TEST_F(MapVisitors, GroupCodesOneTwoTwoOneZeroMakeGroupsOfThreeAndOne) {
    std::vector<MapVisitor> v(4);
    // The codes in the section are 1, 2, 2, 1 and the closing 0: the first three visitors share a
    // group, and the fourth starts its own.
    v[1].code = v[2].code = 2;
    for (int k = 0; k < 4; ++k) v[k].x = static_cast<uint16_t>(2 + k);
    ASSERT_TRUE(read(S::V2, v)) << problem;
    const auto made = visitors();
    ASSERT_EQ(made.size(), 4u);
    // Checked first because the lines below follow both group pointers.
    ASSERT_TRUE(made[0]->group && made[3]->group);
    EXPECT_EQ(made[1]->group, made[0]->group);
    EXPECT_EQ(made[2]->group, made[0]->group);
    EXPECT_EQ(made[0]->group->count, 3);
    EXPECT_NE(made[3]->group, made[0]->group);
    EXPECT_EQ(made[3]->group->count, 1);
}

TEST_F(MapVisitors, TheActivityLogIsTimedBackFromNowAndTheSightingsKeptWhenTheyNameSomething) {
    MapVisitor v;
    // The unknown task carries a large value, 50, so that it would show in the experience total if
    // it were counted.
    v.log = {{known_task, 2.0f}, {"NO_SUCH_TASK", 50.0f}, {known_task, 3.0f, known_task}, {known_task, 4.5f}};
    v.seen = {{known_task, "", "", 9.0f}, {known_task, "", "", 0.0f}, {"", "", "", 1.0f}};
    // The catalogue has to exist before the read, because the name KIOSK is looked up in it. As
    // its first record, KIOSK becomes item_info 1.
    test::build_item_catalogue({{"KIOSK", 10, 60, 1, 1}});
    v.seen[1].item = "KIOSK";
    ASSERT_TRUE(read(S::V7, {v})) << problem;
    ASSERT_EQ(visitors().size(), 1u);
    const UVisitor& a = *visitors().front();
    ASSERT_EQ(a.activity_log.size(), 3u) << "the entry of an unknown task is dropped";
    // Index 1 is the third stored entry, moved up because the unknown one before it was dropped.
    EXPECT_EQ(a.activity_log[1].extra, static_cast<int32_t>(task_live_inside));
    EXPECT_STREQ(a.activity_log[1].name, "Lion rock");
    // Newest first: 15 to 30 minutes before the one after it, a time before midnight being 1440.
    float after = 10.0f;
    // Walks from the newest entry to the oldest. From minute 10 the newest falls before midnight
    // and becomes 1440; the next then lies between 1410 and 1425, and the oldest between 1380 and
    // 1410.
    for (int k = 2; k >= 0; --k) {
        const float t = a.activity_log[static_cast<size_t>(k)].task_start_time;
        const float gap = after - t;
        EXPECT_TRUE(t == 1440.0f || (gap >= 15.0f && gap <= 30.0f)) << k << ": " << t << " after " << after;
        after = t;
    }
    EXPECT_EQ(a.activity_log[2].task_start_time, 1440.0f) << "10 minutes past midnight less 15 or more";
    // The sum of the kept entries, 2 + 3 + 4.5. Neither the 50 of the dropped entry nor the values
    // of the sightings are in it.
    EXPECT_EQ(a.exp_point, 9.5f);
    // The visitor counts as created when its oldest kept activity began.
    EXPECT_EQ(a.created_minute, a.activity_log[0].task_start_time);
    // The kept sighting has a value of 0 and the two dropped ones have 9 and 1, so it is the name
    // and not the value that decides.
    ASSERT_EQ(a.sightings.size(), 1u) << "only the one naming an item";
    EXPECT_EQ(a.sightings[0].item_info, 1);
}

TEST_F(MapVisitors, AVisitorLivesInsideATypeTwoFiftySixItemOnlyInTheOlderLayout) {
    test::build_item_catalogue({{"HOTEL", 10, 256, 1, 1}, {"TOILET", 28, 70, 1, 1}, {"GATE", 10, 90, 1, 1}});
    Zoo& zoo = park.people.small.zoo;
    // Items 1, 2 and 3 stand at x 12, 14 and 16: the hotel, the toilet and the gate. The rows
    // below choose among them by x alone.
    for (int16_t k = 1; k <= 3; ++k) ASSERT_NE(zoo.add_item(k, 0, 10 + 2 * k, 10, false, false), nullptr);
    struct Row {
        S layout;
        int16_t x;
        bool inside;
    };
    // V8 accepts the hotel and not the gate; V9 turns the hotel down but accepts the toilet. The
    // same cell can therefore give different results in the two layouts.
    for (const Row& r : {Row{S::V8, 12, true}, Row{S::V9, 12, false}, Row{S::V9, 14, true}, Row{S::V8, 16, false}}) {
        MapVisitor v;
        v.inside_x = r.x;
        v.inside_z = 10;
        ASSERT_TRUE(read(r.layout, {v})) << problem;
        ASSERT_EQ(visitors().size(), 1u);
        EXPECT_EQ(visitors().front()->task.task == task_live_inside, r.inside) << r.x;
        // The zoo and its items stay for the next row, but the visitor must go so that each row
        // finds exactly one.
        unit_array.clear();
    }
}

TEST_F(MapVisitors, LogsAndSightingsTheBytesCannotHoldAreRefused) {
    for (int which = 0; which < 2; ++which) {
        MapVisitor v;
        v.log = {{known_task, 1.0f}};
        v.seen = {{known_task, "", "", 1.0f}};
        std::vector<uint8_t> bytes = section(S::V9, {v});
        // The log count follows the fixed fields; the sightings' count follows the one log entry.
        const size_t log_at = 2 + 2 + 2 + 1 + 33 + 2 + 2 + 33 + 2 + 2 + 1 + 28 + 1 + 4 + 1 + 5;
        // The log count is at byte 121, counted from the group code. The sightings' count is at
        // 208: past the log count, the name's length and its 35 bytes, the value, the two fixed
        // strings, and the zero length of the empty second name.
        const size_t seen_at = log_at + 2 + 2 + std::strlen(known_task) + 1 + 4 + 9 + 33 + 2;
        // Finding a count of 1 here proves the offsets right before the byte is changed; otherwise
        // the test could spoil another field and be refused for the wrong reason.
        ASSERT_EQ(bytes[which ? seen_at : log_at], 1);
        bytes[which ? seen_at : log_at] = 200;
        EXPECT_FALSE(read_bytes(S::V9, bytes));
        EXPECT_NE(problem.find("than the file holds"), std::string::npos) << problem;
        // The lists come after the visitor's fixed fields, yet a refusal must leave no half-read
        // visitor in the unit array.
        EXPECT_TRUE(visitors().empty());
    }
}

} // namespace
