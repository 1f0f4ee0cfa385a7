// The people folder's globals between tests (the driver is global_state.cpp).
#include "tests/support/platform/global_state_rows.h"

#include "people/visitors/visitor.h"

namespace test {

std::vector<GlobalRow> people_globals() {
    return {
        {"visitor tuning", [] { visitor_tuning = VisitorTuning(); }, [] { return std::string(); }},
    };
}

} // namespace test
