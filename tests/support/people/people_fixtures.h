#pragma once
// People for the people tests: a small park with a road strip of two road tiles (A: cells 0..3, B: cells
// 4..7, both over rows 4..7; grass elsewhere), the task catalogue with the people's tasks bound, task lists
// for two human types made from text, and persons placed on the park.
//     test::PeoplePark park;
//     park.task_list(1, "task_code UNIT_TASK_HUMAN_TALK\npriority 5\nfrequency 1\n");
//     UHuman& v = park.add_person(1, 2, 5);
// Every person lives in unit_array (cleared between tests); the lists live in task_res.
//
/// The park owns its small zoo and the catalogue for its own life; the people's installation is undone
/// when it goes.
#include "people/human.h"
#include "tests/support/units/unit_fixtures.h"
#include "units/tasks/task_res.h"

#include <cstdint>
#include <string>

namespace test {

class PeoplePark {
public:
    static constexpr int road_z1 = 4, road_z2 = 7;

    PeoplePark();
    ~PeoplePark();
    PeoplePark(const PeoplePark&) = delete;
    PeoplePark& operator=(const PeoplePark&) = delete;

    // Replaces the HTASK list of a human type with one parsed from text (keys as in HTASK.RES).
    HumanTaskList& task_list(uint16_t human_type, const std::string& text);
    // A person of the human type's class, made by the factory, stored, listed and placed at cell (x, z).
    UHuman& add_person(int human_type, int x, int z, char gender = 'M');

    SmallZoo small{24, 24};
    BuiltTaskCatalogue catalogue;
    uint16_t road_a = 0, road_b = 0;
};

// Ends the unit's running order at once as done (result 1): a walk puts the unit on its target cell facing
// the walk's octant, a turn turns it. True when the order ended was the data order `data_order`.
bool finish_order_at_once(Unit& u, const char* data_order);

} // namespace test
