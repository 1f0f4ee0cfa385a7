// The unit list's record: every built class read back to the same bytes, the unit's stored references
// rebuilt (callback codes, animation keys, names, data orders, groups, free slots), and corrupt records refused.
#include "animals/animal.h"
#include "engine/files/file.h"
#include "engine/files/file_pieces.h"
#include "people/people_install.h"
#include "people/staff/manager.h"
#include "people/visitors/visitor.h"
#include "platform/byte_stream.h"
#include "tests/support/animals/animal_world.h"
#include "tests/support/platform/test_env.h"
#include "tests/support/units/unit_fixtures.h"
#include "tests/support/world/order_fixtures.h"
#include "units/orders/action_kinds.h"
#include "units/unit_array.h"
#include "world/routes/path_curve.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

// Byte length of the piece that holds a unit's main block. Pieces carry no name, so the tests
// recognise one by its length; this number and route_header must follow the record layout or the
// searches find nothing.
constexpr uint32_t unit_block = 2492;
constexpr uint32_t route_header = 38;
constexpr int plain_type = 5; // the human type whose maker makes the plain test unit here

// The maker entered for plain_type in SetUp. It returns a new FixtureUnit that carries the type
// number, and the caller takes it over.
Unit* make_plain_unit() {
    auto* u = new test::FixtureUnit(UnitClass::human);
    u->human_type_value = plain_type;
    return u;
}

// One tagged piece of a stream: where its bytes start and how many.
struct StreamPiece {
    // Points behind the two length bytes, so the tag itself is at `at - 2`. Tests that change a
    // piece's size patch it there.
    size_t at;
    uint16_t length;
};

// The tagged pieces from the start of the stream up to the free list (which is not tagged).
std::vector<StreamPiece> pieces(const std::string& s) {
    std::vector<StreamPiece> out;
    size_t at = 0;
    // Each piece is a 16-bit length, low byte first, then that many bytes. For 02 00 AA BB 00 00
    // the result is {2, 2} and {6, 0}: an empty piece still gets an entry. The walk ends at a
    // length that reaches past the end, and bytes of the untagged free list may show up as extra
    // pieces at the tail, so indexes are best counted from the front.
    while (at + 2 <= s.size()) {
        const uint16_t n = static_cast<uint16_t>(uint8_t(s[at]) | uint8_t(s[at + 1]) << 8);
        if (at + 2 + n > s.size()) break;
        out.push_back({at + 2, n});
        at += 2 + n;
    }
    return out;
}
// The index of the k-th (0-based) piece of that length.
size_t nth_of_length(const std::vector<StreamPiece>& p, uint16_t length, int k = 0) {
    // The count k drops only when the length matches, because && skips the decrement otherwise.
    // With lengths 2, 38, 2 and k = 1, a search for 2 returns index 2.
    for (size_t i = 0; i < p.size(); ++i)
        if (p[i].length == length && k-- == 0) return i;
    // ADD_FAILURE marks the test as failed without leaving it, so the caller goes on with index 0.
    ADD_FAILURE() << "no piece " << k << " of " << length << " bytes";
    return 0;
}
// Where two streams first differ, -1 when they are equal.
long first_difference(const std::string& a, const std::string& b) {
    const size_t n = std::min(a.size(), b.size());
    for (size_t k = 0; k < n; ++k)
        if (a[k] != b[k]) return static_cast<long>(k);
    // When one stream is the start of the other, they differ where the shorter one ends: "abc" and
    // "abcd" give 3.
    return a.size() == b.size() ? -1 : static_cast<long>(n);
}
// Overwrites two bytes in place, low byte first, as pieces() reads them: 60000 is 0xEA60 and
// becomes 60 EA. The string does not grow, so both bytes must already exist.
void put16(std::string& s, size_t at, uint16_t v) {
    s[at] = char(v & 0xFF);
    s[at + 1] = char(v >> 8);
}
uint16_t get16(const std::string& s, size_t at) {
    // The casts to uint8_t matter where char is signed: a byte FF would otherwise widen to -1 and
    // set all the bits above it.
    return static_cast<uint16_t>(uint8_t(s[at]) | uint8_t(s[at + 1]) << 8);
}
void put32(std::string& s, size_t at, uint32_t v) {
    for (int k = 0; k < 4; ++k) s[at + k] = char((v >> (8 * k)) & 0xFF);
}

// Gives each test a temporary game folder, a park with a zebra and a camel model, and short ways
// to add units, save the unit list to bytes and load it again. Tests change the live units or the
// saved bytes in between and then look at what the load made. The unit list and the resource
// tables are global, so TearDown has to empty them for the next test.
class UnitRecords : public ::testing::Test {
protected:
    void SetUp() override {
        install_people();
        // From here on add_staff with plain_type makes a FixtureUnit, which the static_cast in
        // plain() depends on.
        unit_makers.human[plain_type] = make_plain_unit;
        zebra = world.subspecies("Zebra", 49);
        camel = world.subspecies("Camel", 4);
        zebra_row = world.model(zebra, 'M', 'A', {2, 1, 2});
        camel_row = world.model(camel, 'F', 'A', {2, 1, 2});
    }
    void TearDown() override {
        // The units go first, while the order definitions and animation mappings they point to
        // still exist.
        unit_array.clear();
        uninstall_people();
        order_res.deinit();
        animation_res.deinit();
    }

    test::FixtureUnit& plain(int x, int z) {
        Unit* u = unit_array.add_staff(world.park.index, x, z, plain_type, 'M', nullptr);
        EXPECT_NE(u, nullptr);
        return *static_cast<test::FixtureUnit*>(u);
    }
    // Without join the visitor gets a group of its own; with it, the new visitor enters the group
    // of the one given.
    UVisitor& visitor(int x, int z, UVisitor* join = nullptr) {
        Unit* u = unit_array.add_visitor(world.park.index, x, z, 'F', nullptr, join);
        EXPECT_NE(u, nullptr);
        return *static_cast<UVisitor*>(u);
    }
    Unit& staff(int type, int x, int z) {
        Unit* u = unit_array.add_staff(world.park.index, x, z, type, 'M', nullptr);
        EXPECT_NE(u, nullptr) << "human type " << type;
        return *u;
    }

    std::string save(const char* name = "UNITS.BIN") {
        {
            // The inner block ends the File's life before the bytes are read back, so the file is
            // finished by then.
            File f;
            EXPECT_TRUE(f.create(name, 0, 1));
            EXPECT_EQ(unit_array.write(f), 1);
        }
        return dir.read(name);
    }
    // The list cleared and read from the bytes; whether the read succeeded.
    bool load(const std::string& bytes, const char* name = "LOAD.BIN") {
        dir.write(name, bytes);
        // With the list emptied, whatever a test finds afterwards comes from the bytes. References
        // to units taken before a load must not be used after it; the tests fetch the units again
        // by slot number.
        unit_array.clear();
        File f;
        return f.open(name, 0, 1) && unit_array.read(f) == 1;
    }

    test::TempGameDir dir;
    test::AnimalWorld world;
    uint16_t zebra = 0, camel = 0, zebra_row = 0, camel_row = 0;
};

TEST_F(UnitRecords, EveryBuiltClassReadsBackToTheSameBytes) {
    // The order of adding fixes the slots checked below: 1 zebra, 2 camel, 3 plain unit, 4
    // visitor, 5 zoo keeper, 6 curator, 7 facility manager, 8 the player's keeper.
    UAnimal& z = world.add(world.record(zebra_row), 2, 2);
    z.set_name("Stripes");
    world.add(world.record(camel_row), 3, 3);
    plain(4, 4);
    UVisitor& v = visitor(6, 7);
    staff(2, 6, 8); // zoo keeper
    auto& curator = static_cast<UManager&>(staff(7, 7, 8));
    curator.research_slots.resize(2);
    // Only the second slot gets a value, so a load that restores just the first one, or mixes up
    // their order, is noticed.
    curator.research_slots[1].progress = 42.5f;
    curator.management = 61.0f;
    staff(6, 8, 8);  // facility manager, no slots
    staff(12, 9, 8); // the player's keeper
    v.set_name("Ann");
    // Both numbers are taken before the load, which clears the list they come from.
    const int32_t units = unit_array.count();
    const uint32_t serial = unit_array.serial;

    const std::string first = save();
    ASSERT_TRUE(load(first));
    ASSERT_EQ(unit_array.count(), units);
    EXPECT_EQ(unit_array.serial, serial);
    for (int32_t k = 1; k <= units; ++k) {
        Unit* u = unit_array.get(k);
        ASSERT_NE(u, nullptr) << k;
        EXPECT_EQ(u->id, k);
        EXPECT_NE(u->flags & Unit::flag_actor_built, 0) << k;
    }
    EXPECT_EQ(unit_array.get(1)->unit_class(), species_class(49));
    EXPECT_STREQ(unit_array.get(1)->name(), "Stripes");
    EXPECT_EQ(unit_array.get(2)->subspecies(), camel);
    EXPECT_EQ(unit_array.get(4)->unit_class(), UnitClass::visitor);
    EXPECT_STREQ(unit_array.get(4)->name(), "Ann");
    // The dynamic_cast proves that the load built a real UManager; a matching type number alone
    // would not show that.
    auto* back = dynamic_cast<UManager*>(unit_array.get(6));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->unit_class(), UnitClass::curator);
    ASSERT_EQ(back->research_slots.size(), 2u);
    EXPECT_EQ(back->research_slots[1].progress, 42.5f);
    EXPECT_EQ(back->management, 61.0f);
    EXPECT_EQ(unit_array.get(8)->human_type(), 12);
    // Saving the loaded list again covers the fields that have no check of their own above: a
    // written value that is lost or altered by the load changes the second stream. A field that is
    // never written would go unnoticed, so new ones need their own check.
    const std::string again = save("AGAIN.BIN");
    EXPECT_EQ(first_difference(again, first), -1) << again.size() << " and " << first.size() << " bytes";
}

// One row of the callback test: two words put on a unit before the save and the two expected after
// the load. They differ only where a word has no code.
struct CallbackCase {
    const char* name;
    uint32_t pending, current;       // the unit's words
    uint32_t kept_pending, kept_now; // after a save and a load
};

class CallbackCodes : public UnitRecords, public ::testing::WithParamInterface<CallbackCase> {};

TEST_P(CallbackCodes, AreWrittenAsCodesAndReadBack) {
    const CallbackCase& c = GetParam();
    test::FixtureUnit& u = plain(2, 2);
    u.pending_cell_callback = c.pending;
    u.cell_callback = c.current;
    ASSERT_TRUE(load(save()));
    Unit* back = unit_array.get(1);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->pending_cell_callback, c.kept_pending);
    EXPECT_EQ(back->cell_callback, c.kept_now);
}

// Codes run from 0 to 6, with 0 for none. A word outside them, such as 7, is turned into 0 on
// writing, so the stream still loads; a 7 found in the stream itself is refused, as
// callback_code_above_6 shows below.
INSTANTIATE_TEST_SUITE_P(UnitRecords, CallbackCodes,
                         ::testing::Values(CallbackCase{"none", 0, 0, 0, 0},
                                           CallbackCase{"visitor_and_last", 1, 6, 1, 6},
                                           CallbackCase{"keeper", 2, 3, 2, 3},
                                           CallbackCase{"unknown_words_become_none", 7, 0xFFFFFFFF, 0, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// What a unit's next steps read comes back with it: a loaded unit goes on as the saved one would.
TEST_F(UnitRecords, TheRunningStateOfAUnitComesBack) {
    test::FixtureUnit& u = plain(2, 2);
    // The values are mostly different from each other and from zero, so a field that is skipped or
    // read into its neighbour shows up.
    u.walk.wait_ms = 1234;
    u.partner_id = 7;
    u.partner_serial = 0xABCDEF01u;
    u.walk.clearance_turns = 9;
    u.walk.retries = 3;
    u.walk.goals[0] = {4, 5, 6};
    u.walk.goals[1] = {7, 8, 9};
    u.walk.goal_count = 2;
    u.task.task = 12;
    u.task.state = 4;
    u.task.counter = 2;
    u.walk.doors[0] = 33;
    u.walk.door_count = 1;
    const float at[3] = {70.0f, 8.0f, 90.0f}, turned[3] = {0.5f, 0.0f, 0.0f};
    // The fourth argument decides where the effect lives. With -1 it stands free at the given
    // point; with 3 it hangs on the unit, and that 3 comes back as attach_flags.
    ASSERT_TRUE(u.add_effect("DUST", 2, 1, -1, at, turned));
    ASSERT_TRUE(u.add_effect("SPARKS", 1, 0, 3, at, turned));
    // Set by hand so that the check can tell a restored start time from one given anew by the
    // load.
    u.effects[1].start_ms = 777;
    ASSERT_TRUE(load(save()));
    const Unit* back = unit_array.get(1);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->walk.wait_ms, 1234);
    EXPECT_EQ(back->partner_id, 7);
    EXPECT_EQ(back->partner_serial, 0xABCDEF01u);
    EXPECT_EQ(back->walk.clearance_turns, 9);
    EXPECT_EQ(back->walk.retries, 3);
    EXPECT_EQ(back->walk.goal_count, 2);
    // The middle number of a goal is its z, so {7, 8, 9} gives 8.
    EXPECT_EQ(back->walk.goals[1].z, 8);
    EXPECT_EQ(back->task.task, 12u);
    EXPECT_EQ(back->task.state, 4u);
    EXPECT_EQ(back->task.counter, 2);
    EXPECT_EQ(back->walk.door_count, 1);
    EXPECT_EQ(back->walk.doors[0], 33u);
    // The effects run on where they ran: free-standing at their point, or on the unit's bone.
    ASSERT_EQ(back->effect_count, 2);
    const WorldObject* dust = back->effects[0].object;
    const WorldObject* sparks = back->effects[1].object;
    ASSERT_TRUE(dust && sparks);
    EXPECT_STREQ(dust->particle_script, "DUST");
    EXPECT_EQ(dust->attach_owner(), nullptr);
    EXPECT_EQ(dust->start_position[2], 90.0f);
    EXPECT_STREQ(sparks->particle_script, "SPARKS");
    // The owner has to be the newly made unit: the one that owned the effect at the time of the
    // save is gone from the list.
    EXPECT_EQ(sparks->attach_owner(), back);
    EXPECT_EQ(sparks->attach_flags, 3u);
    EXPECT_EQ(sparks->start_rotation[0], 0.5f);
    EXPECT_EQ(back->effects[1].start_ms, 777u);
}

// A unit block of an older file ends with the doors: the bytes behind them are zero and the unit has taken no
// turns in the water.
TEST_F(UnitRecords, ABlockOfAnOlderFileReadsNoTurns) {
    // A value other than zero, so that the byte can be recognised in the stream before it is
    // cleared.
    plain(2, 2).walk.clearance_turns = 9;
    std::string bytes = save();
    const std::vector<StreamPiece> p = pieces(bytes);
    const size_t block = p[nth_of_length(p, unit_block)].at;
    // The turns follow the door count, the last field of the older block.
    constexpr size_t turns_at = 823;
    // Confirms that offset 823 really is the turns byte. If the block layout shifts, the test
    // stops here instead of clearing some other field and passing for the wrong reason.
    ASSERT_EQ(uint8_t(bytes[block + turns_at]), 9);
    // Only this byte changes; the block keeps its full length, since an older block has the same
    // size with zeros behind the doors.
    bytes[block + turns_at] = 0;
    ASSERT_TRUE(load(bytes));
    EXPECT_EQ(unit_array.get(1)->walk.clearance_turns, 0);
}

TEST_F(UnitRecords, AnimationKeysFindTheMappingAgainAndNoMappingStaysNone) {
    test::add_clips({{action_kind::idle}, {action_kind::walk}});
    const AnimationMapping* walk = animation_res.find_mapping(test::clip_group, action_kind::walk, 0, 0);
    ASSERT_NE(walk, nullptr);
    // One unit with a mapping and one without, so both ways through the key lookup are used in the
    // same stream.
    plain(2, 2).action_mapping = walk;
    plain(3, 3).action_mapping = nullptr;
    const std::string first = save();
    const auto p = pieces(first);
    // The four keys follow the route header of each unit: the second unit's are four zeros.
    const size_t keys = nth_of_length(p, route_header, 1) + 1;
    // Index header + 1 is right only for a unit with an empty route. Route points and curves are
    // pieces of their own and would stand between the header and the keys.
    for (size_t k = keys; k < keys + 4; ++k) EXPECT_EQ(first.substr(p[k].at, 2), std::string(2, '\0')) << k;
    ASSERT_TRUE(load(first));
    // Comparing pointers is enough: the animation table is not touched by the load, so the saved
    // keys must lead to the very same mapping.
    EXPECT_EQ(unit_array.get(1)->action_mapping, walk);
    EXPECT_EQ(unit_array.get(2)->action_mapping, nullptr);
}

TEST_F(UnitRecords, AUnitWithoutAnOwnNameWritesOneZeroLengthAndKeepsItsGeneratedName) {
    UHuman& keeper = static_cast<UHuman&>(staff(2, 2, 2));
    // A generated name is kept as two numbers in the human record. They are set here so that the
    // name shown after the load can be compared with the one before.
    keeper.first_name = 3;
    keeper.last_name = 4;
    UHuman& other = static_cast<UHuman&>(staff(2, 3, 3));
    other.set_name(""); // an empty name names nobody
    const std::string shown = keeper.get_display_name();
    const std::string first = save();
    const auto p = pieces(first);
    for (int k = 0; k < 2; ++k) {
        // Five pieces on from the route header: four animation keys, then the name length. The
        // routes are empty, so nothing else lies between.
        const size_t name = nth_of_length(p, route_header, k) + 5;
        EXPECT_EQ(p[name].length, 2);
        EXPECT_EQ(first.substr(p[name].at, 2), std::string(2, '\0'));
        // The human record follows at once. A zero length writes no piece for the characters, not
        // even an empty one.
        EXPECT_EQ(p[name + 1].length, UHuman::record_size) << "no characters follow";
    }
    ASSERT_TRUE(load(first));
    auto* back = static_cast<UHuman*>(unit_array.get(1));
    EXPECT_EQ(back->name(), nullptr);
    // name() stays null, so this text has to be made again from the two restored numbers.
    EXPECT_EQ(back->get_display_name(), shown);
    EXPECT_EQ(unit_array.get(2)->name(), nullptr);
}

// A name longer than a unit keeps is cut to what it keeps, and the units after it read on in step.
TEST_F(UnitRecords, AnOverLongNameIsCutAndTheRecordsAfterItReadOn) {
    staff(2, 2, 2).set_name("Stripes");
    staff(2, 3, 3).set_name("Ann");
    std::string bytes = save();
    const auto p = pieces(bytes);
    const size_t length = nth_of_length(p, route_header) + 5;
    // The length of a name is stored twice: as the value of its own 2-byte piece and as the tag of
    // the characters behind it. Both must be patched below to keep the stream in step.
    ASSERT_EQ(get16(bytes, p[length].at), 7);
    ASSERT_EQ(p[length + 1].length, 7);
    const std::string long_name(Unit::max_name_bytes + 8, 'x');
    // The string grows here, so positions in p behind this piece no longer hold. The two writes
    // that follow use only places before the characters.
    bytes.replace(p[length + 1].at, 7, long_name);
    put16(bytes, p[length + 1].at - 2, uint16_t(long_name.size()));
    put16(bytes, p[length].at, uint16_t(long_name.size()));
    ASSERT_TRUE(load(bytes));
    ASSERT_NE(unit_array.get(1)->name(), nullptr);
    // The name is 8 bytes too long. Those 8 must still be consumed, or the next record would start
    // inside them and the second unit could not read back as Ann.
    EXPECT_EQ(std::string(unit_array.get(1)->name()), long_name.substr(0, Unit::max_name_bytes));
    ASSERT_NE(unit_array.get(2), nullptr);
    EXPECT_STREQ(unit_array.get(2)->name(), "Ann");
}

TEST_F(UnitRecords, OnlyTheDataOrderOfTheQueueIsRepaired) {
    test::add_clips({{action_kind::idle}});
    // Takes the first place in the table, so a definition that wrongly comes back as entry 1 would
    // not equal &def.
    test::add_order("ORDER_ONE", {test::sub_order(test::anim_a, 0)});
    const OrderDef& def =
        test::add_order("ORDER_TWO", {test::sub_order(test::anim_a, 0), test::sub_order(test::anim_a, 0)});
    const AnimationMapping* idle = animation_res.find_mapping(test::clip_group, action_kind::idle, 0, 0);
    test::FixtureUnit& u = plain(2, 2);
    // The queue holds one entry of each sort. The built-in one carries plain numbers only, while
    // the data order has pointers to its unit, definition and mapping that a stream cannot hold
    // and the load must find again.
    OrderQueueEntry built_in;
    built_in.kind = OrderQueueEntry::built_in_order;
    built_in.unit_order.set(17, 5, 3, 4, 9, 2, 1, 6, -3);
    OrderQueueEntry data;
    data.order.set(&u, &def, 7, 8, 11, 12, 1, 2, 3);
    data.order.mapping = idle;
    data.order.sub_order = 2;
    u.orders[0] = built_in;
    u.orders[1] = data;
    u.order_count = 2;

    ASSERT_TRUE(load(save()));
    Unit* back = unit_array.get(1);
    const Order& o = back->orders[1].order;
    // This must be the loaded unit, not the address that was valid when the order was queued.
    EXPECT_EQ(o.unit, back);
    EXPECT_EQ(o.definition, &def);
    EXPECT_EQ(o.mapping, idle);
    EXPECT_EQ(o.sub_order, 2);
    EXPECT_EQ(o.x, 7);
    EXPECT_EQ(o.item, 12u);
    const OrderQueueEntry& b = back->orders[0];
    EXPECT_EQ(b.kind, OrderQueueEntry::built_in_order);
    EXPECT_EQ(b.order.unit, nullptr) << "a built-in entry's data order stays empty";
    EXPECT_EQ(b.unit_order.id, 17u);
    EXPECT_EQ(b.unit_order.item, 5u);
    EXPECT_EQ(b.unit_order.extra, 6);
    EXPECT_EQ(b.unit_order.value, -3);
}

TEST_F(UnitRecords, EmptySlotsAndTheFreeListComeBackSoTheLastFreedSlotIsTakenFirst) {
    for (int k = 0; k < 6; ++k) plain(k, 1);
    // Slot 3 is freed before slot 5; the order of these two calls is what the saved free list has
    // to preserve.
    unit_array.remove(3);
    unit_array.remove(5);
    ASSERT_TRUE(load(save()));
    // count() includes empty slots and so stays 6, while live_count() drops to 4.
    EXPECT_EQ(unit_array.count(), 6);
    EXPECT_EQ(unit_array.live_count(), 4);
    EXPECT_EQ(unit_array.get(3), nullptr);
    EXPECT_EQ(unit_array.get(5), nullptr);
    // The slot freed last is used first: 5, then 3. With the free list used up, the next unit
    // extends the list to 7.
    EXPECT_EQ(plain(1, 2).id, 5);
    EXPECT_EQ(plain(1, 3).id, 3);
    EXPECT_EQ(plain(1, 4).id, 7);
}

TEST_F(UnitRecords, VisitorsOfOneGroupShareOneGroupAgain) {
    UVisitor& leader = visitor(2, 5);
    visitor(3, 5, &leader);
    UVisitor& alone = visitor(4, 5);
    ASSERT_EQ(leader.group->count, 2);
    (void)alone;
    ASSERT_TRUE(load(save()));
    auto* l = static_cast<UVisitor*>(unit_array.get(1));
    auto* m = static_cast<UVisitor*>(unit_array.get(2));
    auto* a = static_cast<UVisitor*>(unit_array.get(3));
    ASSERT_TRUE(l->group && m->group && a->group);
    EXPECT_EQ(m->group, l->group);
    // The two owners are the leader and the member. Each visitor's record brings its own group, so
    // the member has to give that one up and take the leader's; a higher count would mean
    // something still holds on to it.
    EXPECT_EQ(l->group.use_count(), 2) << "the member's own copy was released";
    // This is the group's own saved number of members, apart from the number of pointers checked
    // above.
    EXPECT_EQ(l->group->count, 2);
    EXPECT_NE(a->group, l->group);
    EXPECT_EQ(m->group_leader(), l);
}

TEST_F(UnitRecords, AVisitorWhoseLogOutgrowsOnePieceReadsBack) {
    UVisitor& v = visitor(2, 5);
    // A tag holds 16 bits, so a piece ends at 65,535 bytes and a longer log has to be spread over
    // several. The running k makes each record different, so a lost or swapped one changes the
    // bytes.
    for (int k = 0; k < 1500; ++k) v.add_log_record(518, static_cast<uint16_t>(k), "Lion rock", k, 0.5f);
    const std::string first = save();
    ASSERT_TRUE(load(first));
    auto* back = static_cast<UVisitor*>(unit_array.get(1));
    ASSERT_EQ(back->activity_log.size(), 1500u);
    EXPECT_EQ(back->activity_log[1499].item, 1499);
    EXPECT_EQ(first_difference(save("AGAIN.BIN"), first), -1);
}

TEST_F(UnitRecords, ASpeciesPieceLongerThanTheClassReadsIsSkipped) {
    world.add(world.record(camel_row), 2, 2); // an empty species piece
    world.add(world.record(zebra_row), 3, 3); // a 4-byte one
    std::string bytes = save();
    const auto p = pieces(bytes);
    // The camel's empty piece is the last before the zebra's human type and subspecies pieces.
    const size_t zebra_block = nth_of_length(p, unit_block, 1);
    // Counted back from the zebra's block: root block 1, subspecies 2, type 3, empty flag 4, and
    // at 5 the camel's species piece, the last of the unit before.
    const size_t empty = zebra_block - 5; // empty flag, type, subspecies, root block before the zebra's block
    ASSERT_EQ(p[empty].length, 0);
    bytes.insert(p[empty].at, "abc");
    // The tag must grow from 0 to 3 along with the inserted bytes. The reader expects none of them
    // and has to step over the piece by its tag, or it would take "a" for the start of the zebra's
    // record.
    put16(bytes, p[empty].at - 2, 3);
    ASSERT_TRUE(load(bytes));
    ASSERT_NE(unit_array.get(2), nullptr);
    EXPECT_EQ(unit_array.get(2)->subspecies(), zebra);
    EXPECT_EQ(static_cast<UAnimal*>(unit_array.get(2))->get_gender(), 'M');
}

TEST(UnitSpeciesPieces, ElevenClassesWriteAnEmptyPieceAndTheRestTheirSizes) {
    // Species 34 is made by the class of species 18.
    int empty = 0;
    // The total counts classes, not species numbers, so 34 is left out to keep the class it shares
    // with 18 from being looked at twice.
    for (int n = 1; n <= unit_species_count; ++n) empty += n != 34 && UAnimal::species_piece_size(n) == 0;
    EXPECT_EQ(empty, 11);
    const std::pair<int, uint32_t> rows[] = {{1, 8},  {2, 1},  {9, 12},  {14, 17}, {21, 20},
                                             {22, 5}, {33, 2}, {43, 16}, {47, 26}, {49, 4}};
    for (const auto& [species, size] : rows) EXPECT_EQ(UAnimal::species_piece_size(species), size) << species;
    // Numbers at the edges give 0 as well, the same answer as for a class with an empty piece, so
    // a size of 0 does not prove that a species exists.
    EXPECT_EQ(UAnimal::species_piece_size(0), 0u);
    EXPECT_EQ(UAnimal::species_piece_size(50), 0u);
}

// Corrupt lists: a plain unit with a route curve and a data order, a curator with slots and a visitor.
struct CorruptUnitCase {
    const char* name;
    // Changes a sound stream in place, with the pieces found before the change. An ASSERT inside
    // it leaves only this function; the test still goes on to load the bytes.
    std::function<void(std::string&, const std::vector<StreamPiece>&)> spoil;
};

class CorruptUnits : public UnitRecords, public ::testing::WithParamInterface<CorruptUnitCase> {};

TEST_P(CorruptUnits, AreRefused) {
    // Must come before the order below, which takes its definition from entry 1 of the table.
    test::add_order("ORDER_ONE", {test::sub_order(test::anim_a, 0)});
    test::FixtureUnit& u = plain(2, 2);
    u.orders[0].order.set(&u, order_res.get(1), 1, 1, 0, 0, 0, 0, 0);
    u.order_count = 1;
    u.walk.route.points = {{2, 2, 0}, {3, 3, 0}};
    // The count has to stay below the number of points: with two points 1 is accepted, while 2 is
    // refused in route_count_past_its_points.
    u.walk.route.count = 1;
    u.walk.route.current = 1;
    auto curve = std::make_unique<BezierCurve>();
    curve->init({0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0});
    u.walk.route.curves.push_back(std::move(curve));
    auto& curator = static_cast<UManager&>(staff(7, 4, 4));
    curator.research_slots.resize(1);
    visitor(6, 6);
    std::string bytes = save();
    // The untouched bytes must load first. Otherwise a mistake in this setup would make each
    // refusal below pass without testing anything.
    ASSERT_TRUE(load(bytes)) << "the sound list reads";
    GetParam().spoil(bytes, pieces(bytes));
    EXPECT_FALSE(load(bytes));
}

// The stream holds the plain unit, then the curator, then the visitor, so a search by length
// without k lands on the plain unit's pieces. Most rows change one stored number and leave the
// tags intact, which means the reader has to check the value itself; the last two cut the stream
// short.
INSTANTIATE_TEST_SUITE_P(UnitRecords, CorruptUnits,
                         ::
                             testing::Values(CorruptUnitCase{"slot_count_past_the_bytes",
                                                             [](std::string& s, const auto& p) {
                                                                 // The slot count comes ahead of the first unit.
                                                                 // 60000 slots would need far more bytes than the
                                                                 // stream has.
                                                                 put16(s, p[1].at, 60000);
                                                             }},
                                             CorruptUnitCase{
                                                 "unknown_human_type",
                                                 [](std::string& s, const auto& p) { put16(s, p[3].at, 99); }},
                                             CorruptUnitCase{"id_not_its_slot",
                                                             [](std::string& s, const auto& p) {
                                                                 const size_t id =
                                                                     p[nth_of_length(p, unit_block)].at + 6;
                                                                 // The unit in slot 1 must carry id 1. This check
                                                                 // shows that offset 6 is the id before it is changed
                                                                 // to 2.
                                                                 ASSERT_EQ(get16(s, id), 1);
                                                                 put16(s, id, 2);
                                                             }},
                                             CorruptUnitCase{"callback_code_above_6",
                                                             [](std::string& s, const auto& p) {
                                                                 // The callback words follow the block as pieces of
                                                                 // their own, and 7 is one past the highest code.
                                                                 put32(s, p[nth_of_length(p, unit_block) + 1].at, 7);
                                                             }},
                                             CorruptUnitCase{"four_queued_orders",
                                                             [](std::string& s, const auto& p) {
                                                                 // The count follows the three 61-byte queue entries
                                                                 // that start at byte 165 of the block.
                                                                 const size_t count =
                                                                     p[nth_of_length(p, unit_block)].at + 165 + 3 * 61;
                                                                 // 165 + 3 * 61 puts the count at byte 348. It reads
                                                                 // 1 for the single order queued above; with room for
                                                                 // three, a count of 4 would index past the queue.
                                                                 ASSERT_EQ(get16(s, count), 1);
                                                                 put16(s, count, 4);
                                                             }},
                                             CorruptUnitCase{"reservations_past_the_array",
                                                             [](std::string& s, const auto& p) {
                                                                 // The count follows the saved tasks and the three
                                                                 // 8-byte reservations.
                                                                 put16(s, p[nth_of_length(p, unit_block)].at + 522,
                                                                       200);
                                                             }},
                                             CorruptUnitCase{"props_past_the_array",
                                                             [](std::string& s, const auto& p) {
                                                                 // The count goes into a fixed array, so it needs a
                                                                 // limit of its own: 300 props would fit in the
                                                                 // stream's 16-bit field but not in the unit.
                                                                 put16(s, p[nth_of_length(p, unit_block)].at + 580,
                                                                       300);
                                                             }},
                                             CorruptUnitCase{"route_points_past_the_bytes",
                                                             [](std::string& s, const auto& p) {
                                                                 // The number of points is at byte 4 of the route
                                                                 // header, and the points come in the next piece,
                                                                 // which here holds just two.
                                                                 put16(s, p[nth_of_length(p, route_header)].at + 4,
                                                                       30000);
                                                             }},
                                             CorruptUnitCase{"route_count_past_its_points",
                                                             [](std::string& s, const auto& p) {
                                                                 // Two points have the indexes 0 and 1, so a count of
                                                                 // 2 is the smallest that goes wrong.
                                                                 put32(s, p[nth_of_length(p, route_header)].at + 6, 2);
                                                             }},
                                             CorruptUnitCase{"route_curve_of_another_kind",
                                                             [](std::string& s, const auto& p) {
                                                                 // The piece after the points names the kind of
                                                                 // curve. The Bezier record behind it stays as it
                                                                 // was, so kind and record no longer agree.
                                                                 put32(s, p[nth_of_length(p, route_header) + 2].at,
                                                                       PathCurve::kind_line);
                                                             }},
                                             CorruptUnitCase{"route_curve_of_no_kind",
                                                             [](std::string& s, const auto& p) {
                                                                 // Here no curve class belongs to the number, so
                                                                 // there is nothing to make.
                                                                 put32(s, p[nth_of_length(p, route_header) + 2].at, 4);
                                                             }},
                                             CorruptUnitCase{"order_not_in_the_table",
                                                             [](std::string& s, const auto& p) {
                                                                 // After the curve (tag, record), the four keys and the
                                                                 // name length.
                                                                 const size_t order =
                                                                     p[nth_of_length(p, route_header) + 9].at;
                                                                 // Orders are saved by their number in the table.
                                                                 // ORDER_ONE is entry 1 and the only one added, so 99
                                                                 // finds no definition.
                                                                 ASSERT_EQ(get16(s, order), 1);
                                                                 put16(s, order, 99);
                                                             }},
                                             CorruptUnitCase{"manager_slots_past_the_bytes",
                                                             [](std::string& s, const auto& p) {
                                                                 // Only the curator's record is expected to be 22
                                                                 // bytes long. The 1 at byte 12 matches the single
                                                                 // research slot made above and confirms the spot.
                                                                 ASSERT_EQ(get16(s, p[nth_of_length(p, 22)].at + 12),
                                                                           1);
                                                                 put16(s, p[nth_of_length(p, 22)].at + 12, 32767);
                                                             }},
                                             CorruptUnitCase{"manager_slots_negative",
                                                             [](std::string& s, const auto& p) {
                                                                 // As a signed 16-bit number 0xFFFF is -1. It would
                                                                 // pass a check against an upper limit alone, so the
                                                                 // lower end is tested separately from the row above.
                                                                 put16(s, p[nth_of_length(p, 22)].at + 12, 0xFFFF);
                                                             }},
                                             CorruptUnitCase{"visitor_rest_past_the_bytes",
                                                             [](std::string& s, const auto& p) {
                                                                 // A 32-bit size follows the visitor's fixed block,
                                                                 // as the rest may outgrow one piece. 70000 is more
                                                                 // than a 16-bit tag could state and more than the
                                                                 // bytes that remain.
                                                                 put32(s,
                                                                       p[nth_of_length(p, UVisitor::block_size) + 1].at,
                                                                       70000);
                                                             }},
                                             CorruptUnitCase{"cut_in_the_second_unit",
                                                             [](std::string& s, const auto& p) {
                                                                 // Leaves 100 of the 2492 bytes that the block's tag
                                                                 // promises. The first unit is still whole, so the
                                                                 // load must report failure even after a good record.
                                                                 s.resize(p[nth_of_length(p, unit_block, 1)].at + 100);
                                                             }},
                                             CorruptUnitCase{
                                                 "cut_before_the_free_list",
                                                 [](std::string& s, const auto&) { s.resize(s.size() - 2); }}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
