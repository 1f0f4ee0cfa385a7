/*
 * Checks which ids a SlotList hands out, which object an id resolves to, and who deletes the
 * objects and when. The id tests run short scripts of steps against both the list and a plain map,
 * then compare the two. The release tests store probes that ask the list about their own id from
 * their destructor, so the log shows both the order of deletion and whether the slot was still
 * filled at that moment. A last test stores stack objects in a list whose owner deletes, where a
 * delete by the list would be an error.
 */
#include "engine/slot_list.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <memory>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Thing {
    int value = 0;
};

// A list worked through a script of steps: "a" adds, "rN" removes id N, "fN" frees slot N (the script
// keeps the object), "c" clears.
struct IdCase {
    const char* what;
    uint32_t grow;
    const char* script;
    std::vector<uint32_t> added; // the ids the adds hand out, in order
    uint32_t next_id;
    int32_t used;
    int32_t slots;
};

std::ostream& operator<<(std::ostream& os, const IdCase& c) { return os << c.what; }

class SlotListIds : public ::testing::TestWithParam<IdCase> {};

TEST_P(SlotListIds, HandsOutAndReusesIdsAsTheRulesSay) {
    const IdCase& c = GetParam();
    SlotList<Thing> list(c.grow);
    // The model the list is checked against: an add enters the id, a remove or free erases it and
    // a clear empties the map. Erasing an absent id does nothing, which matches what the list must
    // do with such ids.
    std::map<int64_t, Thing*> live; // what every id should resolve to
    std::vector<std::unique_ptr<Thing>> kept;
    std::vector<uint32_t> added;
    std::istringstream steps(c.script);
    std::string step;
    while (steps >> step) {
        // The number keeps its sign, so "f-1" gives -1. Steps of one letter get 0, which they do
        // not use.
        const int64_t id = step.size() > 1 ? std::stoll(step.substr(1)) : 0;
        if (step == "a") {
            auto* item = new Thing{static_cast<int>(added.size())};
            // Read before the add, because next_id has to foretell the id without using it up,
            // also when a freed id is due for reuse.
            const uint32_t expected = list.next_id();
            added.push_back(list.add(item));
            EXPECT_EQ(added.back(), expected) << "next_id before add " << added.size();
            live[added.back()] = item;
        } else if (step[0] == 'r') {
            list.remove(id);
            live.erase(id);
        } else if (step[0] == 'f') {
            // The object has to be fetched before free_slot, since afterwards the id no longer
            // leads to it. The script then owns it and deletes it at the end of the test; for an
            // id that holds nothing there is nothing to keep.
            if (Thing* item = list.get(id)) kept.emplace_back(item);
            list.free_slot(id);
            live.erase(id);
        } else if (step == "c") {
            list.clear();
            live.clear();
        }
    }
    EXPECT_EQ(added, c.added);
    EXPECT_EQ(list.next_id(), c.next_id);
    EXPECT_EQ(list.used_count(), c.used);
    EXPECT_EQ(list.slot_count(), c.slots);
    // Starts below the first id and ends one past the next new one, so -1, 0 and ids beyond the
    // slots must give null as well. With 3 slots it asks for -1 to 4.
    for (int64_t k = -1; k <= list.slot_count() + 1; ++k) {
        const auto found = live.find(k);
        EXPECT_EQ(list.get(k), found == live.end() ? nullptr : found->second) << "id " << k;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Rules, SlotListIds,
    ::testing::Values(
        IdCase{"ids count up from one", 4, "a a a", {1, 2, 3}, 4, 3, 3},
        IdCase{"the most recently freed id comes back first", 4, "a a a a r1 r3 a a a", {1, 2, 3, 4, 3, 1, 5}, 6, 5, 5},
        IdCase{"a slot freed without deleting is handed out again", 4, "a a f1 a", {1, 2, 1}, 3, 2, 2},
        IdCase{"a free slot, 0, a negative id or one past the list is not freed again",
               4,
               "a a r1 r1 f1 r0 f0 f-1 r9 f9 a a",
               {1, 2, 1, 3},
               4,
               3,
               3},
        IdCase{"growth by one keeps every id", 1, "a a a a a r2 a", {1, 2, 3, 4, 5, 2}, 6, 5, 5},
        IdCase{"growth past several steps keeps every id",
               2,
               "a a a a a a a r7 r2 r5 a a a a",
               {1, 2, 3, 4, 5, 6, 7, 5, 2, 7, 8},
               9,
               8,
               8},
        IdCase{"clear starts the ids at one again", 4, "a a r1 c a", {1, 2, 1}, 2, 1, 1},
        IdCase{"an empty list hands out one", 64, "", {}, 1, 0, 0}));

// An object that notes, when it goes, its id and whether its list still held it.
struct Probe {
    SlotList<Probe>* list;
    uint32_t id;
    std::vector<std::string>* log;
    // Runs while the list is in the middle of a removal, so get has to work at that point. The log
    // must outlive the list.
    ~Probe() { log->push_back(std::to_string(id) + (list->get(id) == this ? " held" : " emptied")); }
};

uint32_t add_probe(SlotList<Probe>& list, std::vector<std::string>& log) {
    // The id is noted before the add, so it is right only if next_id matches what add returns. The
    // list owns the probe from then on.
    auto* p = new Probe{&list, list.next_id(), &log};
    return list.add(p);
}

TEST(SlotListRelease, RemoveAndClearEmptyEachSlotBeforeItsObjectGoesHighestIdFirst) {
    std::vector<std::string> log;
    {
        SlotList<Probe> list(2);
        for (int k = 0; k < 4; ++k) add_probe(list, log);
        list.remove(2);
        EXPECT_EQ(log, (std::vector<std::string>{"2 emptied"}));
        log.clear();
        list.clear();
        EXPECT_EQ(log, (std::vector<std::string>{"4 emptied", "3 emptied", "1 emptied"}));
        EXPECT_EQ(list.slot_count(), 0);
        log.clear();
        // After the clear these two get ids 1 and 2 again, which the log shows once the list's
        // destructor has run.
        add_probe(list, log);
        add_probe(list, log);
    }
    // The list's end deletes what it still holds.
    EXPECT_EQ(log, (std::vector<std::string>{"2 emptied", "1 emptied"}));
}

TEST(SlotListRelease, ClearWithHandsOverEveryObjectHighestFirstWhileTheSlotsStillHoldThem) {
    std::vector<std::string> log;
    SlotList<Probe> list(2);
    for (int k = 0; k < 4; ++k) add_probe(list, log);
    list.remove(3);
    log.clear();
    std::vector<uint32_t> order;
    // The callback takes over the deletion. Each probe finds itself still in its slot here, unlike
    // with remove and clear, so the log says "held".
    list.clear_with([&](Probe* p) {
        order.push_back(p->id);
        delete p;
    });
    EXPECT_EQ(order, (std::vector<uint32_t>{4, 2, 1}));
    EXPECT_EQ(log, (std::vector<std::string>{"4 held", "2 held", "1 held"}));
    EXPECT_EQ(list.slot_count(), 0);
    EXPECT_EQ(list.next_id(), 1u);
}

TEST(SlotListRelease, AListWhoseOwnerDeletesLeavesItsObjectsAlone) {
    Thing a, b, c;
    {
        SlotList<Thing, SlotOwnership::owner_deletes> list(64);
        EXPECT_EQ(list.add(&a), 1u);
        EXPECT_EQ(list.add(&b), 2u);
        // Frees the slot without touching a, so that id 1 can go to c.
        list.free_slot(1);
        EXPECT_EQ(list.get(1), nullptr);
        EXPECT_EQ(list.add(&c), 1u);
        list.release_storage();
        EXPECT_EQ(list.slot_count(), 0);
        EXPECT_EQ(list.used_count(), 0);
        EXPECT_EQ(list.get(1), nullptr);
        // After its storage is freed the list starts again from id 1.
        EXPECT_EQ(list.add(&a), 1u);
        EXPECT_EQ(list.get(1), &a);
    } // the stack objects would fault under the sanitizers if the list deleted them
}

} // namespace
