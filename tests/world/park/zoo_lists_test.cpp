// The zoo's item and unit lists read by position: bounds, ids that no longer resolve, the casts of the
// kind lists, the visitor count and the avatar.
#include "tests/support/world/fake_units.h"
#include "world/items/fence.h"
#include "world/items/item.h"
#include "world/items/item_array.h"
#include "world/park/zoo.h"
#include "world/rides/boat_lake.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

// Checks the position-based readers of a zoo's id lists on a fresh 16 by 16 map. An item first
// enters the global item_array, which hands out its id, and that id then goes into one zoo list; a
// unit is listed by bare id and resolved through whatever FakeUnits is installed. The tests fill
// lists directly and read them back, counting from 1, with null expected for a bad position, a
// dead id or a wrong kind. The destructor takes down the zoo before it clears the shared
// item_array, so the next test starts without leftovers.
struct ZooLists : testing::Test {
    ZooLists() { zoo.init(nullptr, 1, 16, 16); }
    ~ZooLists() override {
        zoo.deinit();
        item_array.clear();
    }
    uint32_t add_item(Item* item, ZooIdList list) {
        uint32_t id = item_array.add(item);
        zoo.list(list).add(&id);
        return id;
    }
    // Lists the id without asking whether a unit answers to it, so a test can list one that does
    // not resolve. Unit ids are 16 bits wide here and item ids 32, and add takes an address, so
    // keep the parameter type.
    void list_unit(uint16_t id, ZooIdList list) { zoo.list(list).add(&id); }

    Zoo zoo;
};

// Ties one list to the member that should read it. The name becomes the suffix of the generated
// test, so it must be unique and hold only letters, digits and underscores.
struct ItemAccessor {
    const char* name;
    ZooIdList list;
    std::function<Item*(const Zoo&, int32_t)> read;
};

// Each accessor reads its own list: the k-th entry, null past the list and for an id gone from the items.
class ItemListAccessors : public ZooLists, public testing::WithParamInterface<ItemAccessor> {};

TEST_P(ItemListAccessors, ReadTheirOwnListWithinItsBounds) {
    const ItemAccessor& a = GetParam();
    EXPECT_EQ(a.read(zoo, 1), nullptr); // an empty list
    // A decoy: a reader that looked in the ground item list would return this door at position 1
    // instead of the plain item.
    add_item(new FenceDoor, list_ground_items);
    const uint32_t plain = add_item(new Item, a.list);
    const uint32_t gone = add_item(new Item, a.list);
    // The id stays in the zoo's list, so position 2 is within bounds and fails on the lookup,
    // while position 3 fails on the bounds.
    item_array.remove(gone);
    EXPECT_EQ(a.read(zoo, 1), item_array.item(plain));
    EXPECT_EQ(a.read(zoo, 2), nullptr); // a stale id
    EXPECT_EQ(a.read(zoo, 3), nullptr);
    EXPECT_EQ(a.read(zoo, 0), nullptr);
}

// These readers must return a plain Item as it is, with no check of its kind, since the test lists
// nothing else for them.
const ItemAccessor item_accessors[] = {
    {"type66", list_items_66, [](const Zoo& z, int32_t k) { return z.type66_item(k); }},
    {"animal_use", list_animal_use_items, [](const Zoo& z, int32_t k) { return z.animal_use_item(k); }},
    {"type117", list_items_117, [](const Zoo& z, int32_t k) { return z.type117_item(k); }},
    {"type61", list_items_61, [](const Zoo& z, int32_t k) { return z.type61_item(k); }},
    {"type108", list_items_108, [](const Zoo& z, int32_t k) { return z.type108_item(k); }},
    {"fence", list_fences, [](const Zoo& z, int32_t k) { return z.fence(k); }},
    {"class41", list_tank_pieces, [](const Zoo& z, int32_t k) { return z.class41_item(k); }},
};

INSTANTIATE_TEST_SUITE_P(Lists, ItemListAccessors, testing::ValuesIn(item_accessors),
                         [](const testing::TestParamInfo<ItemAccessor>& info) { return std::string(info.param.name); });

// Both entries of the door list resolve to live items, so the null at position 2 can only come
// from the cast. The readers in the loop belong to lists that stay empty.
TEST_F(ZooLists, KindListsHandBackTheirKindAndNothingElse) {
    const uint32_t door = add_item(new FenceDoor, list_fence_doors);
    add_item(new Item, list_fence_doors);
    const uint32_t lake = add_item(new BoatLake, list_boat_lakes);
    EXPECT_EQ(zoo.fence_door(1), item_array.item(door)->as_fence_door());
    EXPECT_EQ(zoo.fence_door(2), nullptr); // not a fence door
    EXPECT_EQ(zoo.boat_lake(1), item_array.item(lake)->as_boat_lake());
    for (int32_t k : {1, 2}) {
        EXPECT_EQ(zoo.item_group258(k), nullptr);
        EXPECT_EQ(zoo.item52(k), nullptr);
        EXPECT_EQ(zoo.item208(k), nullptr);
        EXPECT_EQ(zoo.shop(k), nullptr);
        EXPECT_EQ(zoo.train_station(k), nullptr);
        EXPECT_EQ(zoo.water_item(k), nullptr);
    }
}

TEST_F(ZooLists, UnitListsAskTheUnitsAndTheVisitorListStopsAtItsCount) {
    test::FakeUnits units;
    test::InstalledUnits scope(units);
    units.add(3, UnitKind::visitor);
    units.add(4, UnitKind::staff);
    units.add(5, UnitKind::animal);
    units.add(6, UnitKind::visitor).present = false; // gone: its id no longer resolves
    for (uint16_t id : {3, 4, 5, 6}) list_unit(id, list_units);
    list_unit(3, list_visitors);
    list_unit(6, list_visitors);
    list_unit(4, list_staff);
    list_unit(5, list_animals);
    list_unit(3, list_animals); // a visitor where an animal should be

    EXPECT_EQ(zoo.unit(1), test::FakeUnits::unit(*units.at(3)));
    // Position 4 holds id 6, which is listed but not present; position 5 is past the four listed
    // ids.
    EXPECT_EQ(zoo.unit(4), nullptr);
    EXPECT_EQ(zoo.unit(5), nullptr);
    EXPECT_EQ(zoo.visitor(1), reinterpret_cast<UVisitor*>(units.at(3)));
    EXPECT_EQ(zoo.visitor(2), nullptr);
    EXPECT_EQ(zoo.visitor(3), nullptr); // one past the count
    EXPECT_EQ(zoo.visitor(-1), nullptr);
    EXPECT_EQ(zoo.staff_member(1), reinterpret_cast<UStaff*>(units.at(4)));
    EXPECT_EQ(zoo.staff_member(2), nullptr);
    EXPECT_EQ(zoo.animal(1), test::FakeUnits::animal_of(*units.at(5)));
    // Id 3 resolves to a live unit here, so the null comes from its kind.
    EXPECT_EQ(zoo.animal(2), nullptr);
}

TEST_F(ZooLists, TheAvatarIsTheKeeperOrTheSpecialistAndNeitherWithoutOne) {
    test::FakeUnits units;
    test::InstalledUnits scope(units);
    units.add(7, UnitKind::staff).player_keeper = true;
    units.add(8, UnitKind::staff).player_specialist = true;
    // Both staff units exist already, but neither counts as the avatar until avatar_unit_id names
    // it. After that the unit's own flag decides which of the two readers answers.
    EXPECT_EQ(zoo.player_keeper(), nullptr);
    EXPECT_EQ(zoo.player_marine_specialist(), nullptr);
    zoo.avatar_unit_id = 7;
    EXPECT_EQ(zoo.player_keeper(), reinterpret_cast<UZooKeeper*>(units.at(7)));
    EXPECT_EQ(zoo.player_marine_specialist(), nullptr);
    zoo.avatar_unit_id = 8;
    EXPECT_EQ(zoo.player_keeper(), nullptr);
    EXPECT_EQ(zoo.player_marine_specialist(), reinterpret_cast<UMarineSpec*>(units.at(8)));
}

} // namespace
