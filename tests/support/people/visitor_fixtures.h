#pragma once
// Visitors for the people tests: the people's park with the game's clock, tick counter, firm figures and
// floating amounts answered by a fake, and visitors made by the factory as the zoo's arrivals make them.
//     test::VisitorPark park;
//     park.game.minute = 600;
//     UVisitor& leader = park.add_visitor(2, 5);
//     UVisitor& friend_ = park.add_visitor(3, 5, 'F', &leader);
// Every visitor lives in unit_array (cleared between tests).
//
/// The park installs its fakes for its own life.
#include "data/game_side.h"
#include "people/visitors/visitor.h"
#include "people/visitors/visitor_game_side.h"
#include "tests/support/engine/installed.h"
#include "tests/support/people/people_fixtures.h"

#include <cstdint>
#include <string>
#include <vector>

namespace test {

// The game's clock as the visitors read it.
struct VisitorClock : GameSide {
    float minute = 0;
    float minute_of_day() override { return minute; }
};

// The game's answers to the visitors; the floating amounts are kept as "<unit> <amount>".
struct VisitorGame : VisitorGameSide {
    uint32_t ticks = 0;
    float variety = 0;
    float complaint_factor = 0;
    std::vector<std::string> amounts;
    // Posted messages as "<type> <unit> <visitor name>|<item name>".
    std::vector<std::string> messages;
    uint32_t tick_count() override { return ticks; }
    float variety_rating(const Zoo&) override { return variety; }
    float complaint_weight_factor() override { return complaint_factor; }
    void show_amount(const Unit& unit, float amount, uint32_t colour) override;
    void post_visitor_message(int type, const Unit& unit, const Zoo& zoo, const char* visitor,
                              const char* item) override;
};

class VisitorPark {
public:
    // A visitor of the factory at cell (x, z), joining the group of `join` when given.
    UVisitor& add_visitor(int x, int z, char gender = 'M', UVisitor* join = nullptr);

    PeoplePark people;
    VisitorClock clock;
    VisitorGame game;
    Installed<GameSide> clock_scope{clock};
    Installed<VisitorGameSide> game_scope{game};
};

} // namespace test
