#pragma once
// A small park for the tasks of the unit base: the task catalogue with those tasks bound, a recording
// task 5 beneath them (its log shows the result each hands down, "<id>: finished 5 <result>") and a
// recording walk-around (task 7), the game clock at a minute the test moves, and the game's answers kept.
//     BaseTasks::start(u, base_task::idle, 0);   // task 5 saved, the idle running
//     u.process_task();                          // one process step (the queue must be empty)
#include "data/game_side.h"
#include "engine/app_globals.h"
#include "tests/support/engine/installed.h"
#include "tests/support/units/unit_fixtures.h"
#include "tests/support/world/minute_clock.h"
#include "units/orders/unit_order_table.h"
#include "units/tasks/generic_tasks.h"
#include "units/unit_game_side.h"
#include "world/world_object.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace test {

// What the units told the game: messages ("<type> <unit> <firm> <first> <second>") and booked fares.
struct RecordingUnitGame : UnitGameSide {
    void post_unit_message(int type, uint16_t unit, uint16_t firm, const char* a, const char* b) override {
        messages.push_back(std::to_string(type) + " " + std::to_string(unit) + " " + std::to_string(firm) + " " +
                           (a ? a : "-") + " " + (b ? b : "-"));
    }
    void book_ride(Zoo&, int kind, float fare) override { rides.push_back({kind, fare}); }

    struct Ride {
        int kind;
        float fare;
    };
    std::vector<std::string> messages;
    std::vector<Ride> rides;
};

class BaseTasks : public ::testing::Test {
protected:
    static constexpr uint32_t parent_task = 5;
    static constexpr uint32_t walk_around = 7;

    BaseTasks() { bind_unit_tasks(); }
    void SetUp() override {
        app_game_time_ms = 100000;
        world_frame_game_ms = 40;
    }
    void TearDown() override {
        app_game_time_ms = 0;
        app_frame_counter = 0;
        world_frame_game_ms = 0;
    }

    // Saves the recording task beneath and starts the task.
    static void start(Unit& u, uint32_t t, int32_t parameter) {
        u.set_task(parent_task, 0);
        u.push_task();
        u.set_task(t, parameter);
    }
    // The result the task handed down to the saved one ("none" while it has not).
    std::string result_of(const Unit& u) const {
        const std::string head = std::to_string(u.id) + ": finished 5 ";
        for (const std::string& line : tasks.log)
            if (line.rfind(head, 0) == 0) return line.substr(head.size());
        return "none";
    }
    // The built-in order queued first, 0 when the queue is empty or holds a data order first.
    static uint32_t built_in_order(const Unit& u) {
        return u.order_count > 0 && u.orders[0].kind == OrderQueueEntry::built_in_order ? u.orders[0].unit_order.id : 0;
    }
    // The result of the unit's order, as the order layer reports it once the queue is done.
    static void order_done(Unit& u, int result) {
        u.clear_orders();
        u.notify_task(result);
    }

    float minute = 600;
    MinuteClock clock{minute};
    Installed<GameSide> clock_scope{clock};
    RecordingUnitGame game;
    Installed<UnitGameSide> game_scope{game};
    SmallZoo park{24, 16};
    BuiltTaskCatalogue catalogue;
    RecordingTasks tasks{parent_task, walk_around};
};

} // namespace test
