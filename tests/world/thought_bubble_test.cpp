// Thought bubbles: where they float over their units, when they end, who drops them, and their save
// records byte for byte with the records a reader refuses.
#include "data/living/thought_bubble_res.h"
#include "data/media/advice_res.h"
#include "data/park/item_res.h"
#include "engine/app_globals.h"
#include "engine/files/file.h"
#include "tests/support/data/item_catalogue.h"
#include "tests/support/platform/test_env.h"
#include "tests/support/world/fake_units.h"
#include "world/items/item.h"
#include "world/items/item_array.h"
#include "world/thought_bubble.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// Sets up the smallest tables a bubble needs: two pieces of advice, one category and three icons.
// The tests work on the global bubble list, so they count on TearDown to leave it empty and have
// their first bubble land in slot 1.
class Bubbles : public ::testing::Test {
protected:
    void SetUp() override {
        // Advice 1 shows category 1, advice 2 names no bubble.
        advice_res.table.reset(2);
        advice_res.table.get(1)->bubble = 1;
        thought_bubble_res.categories = std::make_unique<BubbleCategory[]>(1);
        thought_bubble_res.category_count = 1;
        BubbleCategory& c = thought_bubble_res.categories[0];
        c.index = 1;
        std::strcpy(c.name, "TB-A-HUNGRY-VEGE");
        c.icons = std::make_unique<BubbleIcon[]>(3);
        c.icon_count = 3;
        tbubble_constants.size = 20.0f;
        // The three times add up to 3000 ms, the lifetime that the expiry tests count on.
        tbubble_constants.fade_in = 500;
        tbubble_constants.stay = 2000;
        tbubble_constants.fade_out = 500;
    }
    void TearDown() override {
        // Bubbles and items are cleared before the tables they refer to by number.
        thought_bubble_list.clear();
        item_array.clear();
        item_res.deinit();
        thought_bubble_res.deinit();
        advice_res.deinit();
    }
    // Returns a reference so that a test can go on to give the unit an actor, an item to be inside
    // or a refusal to drop its bubble.
    test::FakeUnit& unit(uint16_t id, float x = 0, float y = 0, float z = 0) {
        test::FakeUnit& u = units.add(id, UnitKind::visitor);
        u.x = x, u.y = y, u.z = z;
        return u;
    }
    test::FakeUnits units;
    test::InstalledUnits installed{units};
};

TEST_F(Bubbles, AddedInTheNextSlotStartingNow) {
    app_game_time_ms = 7000;
    // The arguments are advice, icon and unit id. Slots count from 1, and the start time is read
    // from the global game clock at this moment.
    ThoughtBubble* a = thought_bubble_list.add(1, 2, 5);
    ThoughtBubble* b = thought_bubble_list.add(1, 3, 6);
    EXPECT_EQ(a->slot, 1);
    EXPECT_EQ(b->slot, 2);
    EXPECT_EQ(a->advice, 1);
    EXPECT_EQ(a->icon, 2);
    EXPECT_EQ(a->unit, 5);
    EXPECT_EQ(a->start_time, 7000u);
    EXPECT_EQ(a->as_thought_bubble(), a);
    thought_bubble_list.remove(1);
    EXPECT_EQ(thought_bubble_list.get(1), nullptr);
    // Slot 2 is still taken, so without reuse this bubble would get slot 3.
    EXPECT_EQ(thought_bubble_list.add(1, 1, 7)->slot, 1); // the freed slot again
}

TEST_F(Bubbles, FloatsOverTheUnitSpreadByItsId) {
    struct Case {
        uint16_t id;
        float dx, dy;
    } cases[] = {{17, 1, 1}, {33, 1, 2}, {16 * 15 + 15, 15, 15}, {256 + 2, 2, 0}};
    // The low four bits of the id choose the step in x and the next four the step in y. For
    // example 33 is 2 * 16 + 1, giving 1 and 2, while 258 is 256 + 2, giving 2 and 0 because
    // higher bits are ignored.
    for (const Case& c : cases) {
        unit(c.id, 100, 200, 10);
        ThoughtBubble* b = thought_bubble_list.add(1, 1, c.id);
        // False means that the bubble is still alive; an expired one returns true.
        EXPECT_FALSE(b->update_position());
        EXPECT_FLOAT_EQ(b->x, 100 + c.dx * ThoughtBubble::spread) << c.id;
        EXPECT_FLOAT_EQ(b->y, 200 + c.dy * ThoughtBubble::spread) << c.id;
        // The unit's own height is 10, so a bubble over a unit without an actor floats 128 above
        // it.
        EXPECT_FLOAT_EQ(b->z, 138) << c.id;
    }
}

TEST_F(Bubbles, OverTheActorsHead) {
    test::FakeUnit& u = unit(16, 100, 200, 10);
    u.has_actor = true;
    u.head_x = 110, u.head_y = 190, u.head_height = 40;
    u.inside = 99; // the actor comes first
    ThoughtBubble* b = thought_bubble_list.add(1, 1, 16);
    b->update_position();
    // Id 16 has no step in x and one step in y, so x is exactly the head's. The height is the
    // head's 40 plus 60, and the unit's own position plays no part.
    EXPECT_FLOAT_EQ(b->x, 110);
    EXPECT_FLOAT_EQ(b->y, 190 + ThoughtBubble::spread);
    EXPECT_FLOAT_EQ(b->z, 100);
}

TEST_F(Bubbles, OverTheCentreOfTheItemTheUnitIsIn) {
    const test::ItemCatalogueBuilder catalogue(1, 1);
    catalogue.item(1, "HIDEOUT", 0, 1, 3, 2);
    // The item is 3 by 2 cells with its corner at cell (4, 6).
    Item& it = *item_array.item(item_array.add(1, 1, 0, 4, 6));
    it.elevation = 5;
    test::FakeUnit& u = unit(32, 100, 200, 10);
    u.inside = it.id;
    ThoughtBubble* b = thought_bubble_list.add(1, 1, 32);
    b->update_position();
    // Cells 4..6 by 6..7: centre (5.5, 7) cells.
    EXPECT_FLOAT_EQ(b->x, 176);
    EXPECT_FLOAT_EQ(b->y, 224 + 2 * ThoughtBubble::spread);
    EXPECT_FLOAT_EQ(b->z, 2 + 5 + 60);
    // An item that is gone leaves the bubble over the unit.
    u.inside = 77;
    b->update_position();
    EXPECT_FLOAT_EQ(b->x, 100);
}

TEST_F(Bubbles, TheUnitDropsItWhenItsTimeIsUp) {
    test::FakeUnit& u = unit(3);
    app_game_time_ms = 1000;
    thought_bubble_list.add(1, 1, 3);
    // 2999 ms after the start is the last moment of the 3000 ms lifetime. One more millisecond
    // ends it, so the limit itself counts as expired.
    app_game_time_ms = 3999;
    thought_bubble_list.process();
    EXPECT_NE(thought_bubble_list.get(1), nullptr);
    EXPECT_EQ(u.bubbles_dropped, 0);
    app_game_time_ms = 4000;
    thought_bubble_list.process();
    EXPECT_EQ(thought_bubble_list.get(1), nullptr);
    // The list asks the unit to drop the bubble, and the fake unit counts how often it was asked.
    EXPECT_EQ(u.bubbles_dropped, 1);
}

TEST_F(Bubbles, ExpiredBubbleAUnitKeepsGoesAnyway) {
    test::FakeUnit& u = unit(3);
    // The fake unit now refuses to let go. The list still asks it once, then removes the bubble
    // itself, so a stubborn unit can't keep an expired bubble alive.
    u.drops_bubble = false;
    thought_bubble_list.add(1, 1, 3);
    app_game_time_ms = 3000;
    thought_bubble_list.process();
    EXPECT_EQ(u.bubbles_dropped, 1);
    EXPECT_EQ(thought_bubble_list.get(1), nullptr);
}

TEST_F(Bubbles, GoneUnitOrPictureOutsideTheTablesExpiresAtOnce) {
    unit(4);
    thought_bubble_list.add(1, 1, 9); // no such unit
    thought_bubble_list.add(2, 1, 4); // advice without a bubble
    thought_bubble_list.add(1, 4, 4); // no icon 4
    thought_bubble_list.add(3, 1, 4); // no advice 3
    ThoughtBubble* kept = thought_bubble_list.add(1, 3, 4);
    // True means expired, whatever the clock says. Each of the four bubbles has one bad reference:
    // a missing unit, advice that names no category, an icon past the third, or advice past the
    // second.
    for (int32_t k = 1; k <= 4; ++k) EXPECT_TRUE(thought_bubble_list.get(static_cast<uint32_t>(k))->update_position());
    EXPECT_EQ(thought_bubble_list.get(1)->zoo(), nullptr);
    // With the unit refusing to drop anything, the removals below must come from the list.
    units.at(4)->drops_bubble = false;
    thought_bubble_list.process();
    for (uint32_t k = 1; k <= 4; ++k) EXPECT_EQ(thought_bubble_list.get(k), nullptr) << k;
    // Removing slots 1 to 4 doesn't move the survivor: it keeps slot 5 and the same address. Its
    // icon 3 is the last valid one.
    EXPECT_EQ(thought_bubble_list.get(5), kept);
}

// Save records

std::string save(const char* name) {
    // Writes the whole list and closes the file before returning, so the caller can read the bytes
    // back at once. The name is returned so that the call can sit inside dir.read.
    File f;
    f.create(name, 1, 1);
    EXPECT_EQ(thought_bubble_list.write(f), 1);
    f.close();
    return name;
}

int load(const char* name) {
    File f;
    f.open(name, 1, 1);
    // The result is 1 for a list that was read and 0 for one that was refused.
    return thought_bubble_list.read(f);
}

// Adds a temporary game folder for the save files and a list with a gap, because empty slots are
// written too and have to survive the trip.
class BubbleRecords : public Bubbles {
protected:
    // Slots 1 and 3 used, 2 free.
    void fill() {
        // A nonzero time, an exact fraction and a negative coordinate give the saved fields
        // distinct values, so swapped or dropped fields show up in the comparison.
        app_game_time_ms = 123456;
        ThoughtBubble* a = thought_bubble_list.add(1, 2, 17);
        a->x = 1.5f, a->y = -2.25f, a->z = 300;
        thought_bubble_list.add(1, 1, 18);
        thought_bubble_list.add(1, 3, 19)->z = 60;
        thought_bubble_list.remove(2);
    }
    test::TempGameDir dir;
};

// Bytes before the first bubble's block, each piece after its 2-byte size: the count, the empty flag, the
// root record.
constexpr size_t block_at = 4 + 3 + 92 + 2;

TEST_F(BubbleRecords, ListWithAGapRewritesByteForByte) {
    fill();
    std::string first = dir.read(save("a.sav"));
    // The expected string is given its length explicitly, because it contains zero bytes that
    // would otherwise end it early.
    EXPECT_EQ(
        first.substr(block_at, ThoughtBubble::block_size),
        std::string("\x01\x00\x01\x00\x02\x11\x00\x40\xE2\x01\x00\x00\x00\xC0\x3F\x00\x00\x10\xC0\x00\x00\x96\x43",
                    ThoughtBubble::block_size));
    // The list is emptied first, so what is checked below can only come from the file.
    thought_bubble_list.clear();
    ASSERT_EQ(load("a.sav"), 1);
    // The count includes the free slot in the middle, which keeps the third bubble at its old
    // number.
    EXPECT_EQ(thought_bubble_list.slot_count(), 3);
    EXPECT_EQ(thought_bubble_list.get(2), nullptr);
    ThoughtBubble* c = thought_bubble_list.get(3);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->slot, 3);
    EXPECT_EQ(c->unit, 19);
    EXPECT_EQ(c->start_time, 123456u);
    // Saving the loaded list again and comparing whole files also covers the fields that aren't
    // checked one by one.
    EXPECT_EQ(dir.read(save("b.sav")), first);
    // The freed slot is handed out again.
    EXPECT_EQ(thought_bubble_list.add(1, 1, 20)->slot, 2);
}

struct BubbleRefusal {
    const char* label;
    // The test uses this as an offset into the whole file, so entries aimed at the block add
    // `block_at` themselves.
    size_t at; // offset into the first bubble's block, or into the file when past it
    uint8_t value;
    // When set, the file is shortened to `at` bytes and `value` isn't used.
    bool cut = false;
};

class BubbleRecordRefusal : public BubbleRecords, public ::testing::WithParamInterface<BubbleRefusal> {};

TEST_P(BubbleRecordRefusal, FailsTheListAndKeepsNothing) {
    fill();
    std::string bytes = dir.read(save("a.sav"));
    if (GetParam().cut) bytes.resize(GetParam().at);
    else bytes[GetParam().at] = static_cast<char>(GetParam().value);
    dir.write("b.sav", bytes);
    // The list still holds the bubbles from fill here, so the zero count below shows that a failed
    // read drops the earlier contents as well as any bubbles already read.
    EXPECT_EQ(load("b.sav"), 0);
    EXPECT_EQ(thought_bubble_list.slot_count(), 0);
}

// Each changed byte goes just past what is allowed: slot 2 in position 1, advice 3 of 2, icon 4 of
// 3, icon 0 where counting starts at 1. The empty flag is at byte 6, after the 4 bytes of the
// count and its own size. The last cut leaves one byte after a complete first block, so the read
// fails only once a good bubble has been loaded.
INSTANTIATE_TEST_SUITE_P(
    Table, BubbleRecordRefusal,
    ::testing::Values(BubbleRefusal{"SlotOtherThanItsPosition", block_at + 0, 2},
                      BubbleRefusal{"AdviceOutsideTheTable", block_at + 2, 3},
                      BubbleRefusal{"AdviceWithoutABubble", block_at + 2, 2},
                      BubbleRefusal{"IconOutsideItsCategory", block_at + 4, 4},
                      BubbleRefusal{"IconZero", block_at + 4, 0}, BubbleRefusal{"EmptyFlagNeitherZeroNorOne", 6, 2},
                      BubbleRefusal{"CutInTheBlock", block_at + 10, 0, true},
                      BubbleRefusal{"CutAfterTheFirstBubble", block_at + ThoughtBubble::block_size + 1, 0, true}),
    [](const auto& info) { return std::string(info.param.label); });

} // namespace
