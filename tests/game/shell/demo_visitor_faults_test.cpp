// Faults seen in the running demo park's visitors: the flow of groups over several days.
#include "game/economy/firm.h"
#include "tests/support/demo_game.h"
#include "world/park/zoo.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace test {
namespace {

class DemoVisitorFaults : public DemoDay {};

// Hungry and tired visitors complain, and complaints lower the number of groups the park draws; they must
// not empty a healthy park: over three days it keeps well above the floor of two groups, and new groups
// come as others leave.
TEST_F(DemoVisitorFaults, TheParkKeepsAFlowOfVisitorsOverThreeDays) {
    run(passes_per_hour); // the first groups arrive
    int fewest_groups = zoo->visitor_count, arrived = 0, before = zoo->visitor_count;
    for (int pass = 0; pass < 3 * passes_per_day; ++pass) {
        run(1);
        arrived += std::max(zoo->visitor_count - before, 0);
        before = zoo->visitor_count;
        fewest_groups = std::min<int>(fewest_groups, zoo->visitor_count);
    }
    const float complaints = firm_array.get(zoo->firm_id)->complaint_level();
    EXPECT_GE(fewest_groups, 4) << "complaint level " << complaints;
    EXPECT_GE(zoo->visitor_target, 3) << "complaint level " << complaints;
    EXPECT_GE(arrived, 2) << "groups arriving after the first hour";
}

} // namespace
} // namespace test
