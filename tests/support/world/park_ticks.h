#pragma once
// Whole-park play in tests: the park's tick repeated until something holds.
//     const int ticks = test::tick_until(*zoo, 100000, [&] { return train.is_stopped(); });
#include "world/park/zoo.h"

#include <gtest/gtest.h>

namespace test {

// Steps the park (Zoo::process) until done() holds; returns the number of ticks that took (0 when it held at
// once). When max_ticks pass first the test fails, naming what was awaited, and -1 is returned.
template <class Done>
int tick_until(Zoo& zoo, int max_ticks, Done&& done, const char* what = "the awaited condition") {
    for (int ticks = 0;; ++ticks) {
        if (done()) return ticks;
        if (ticks == max_ticks) break;
        zoo.process();
    }
    ADD_FAILURE() << what << " did not come within " << max_ticks << " park ticks";
    return -1;
}

} // namespace test
