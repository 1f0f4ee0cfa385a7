// The main of every test executable: headless before anything starts, the tests in shuffled order (the
// seed is printed; --gtest_random_seed=N replays an order, --gtest_shuffle=0 turns shuffling off), and
// the globals reset around every test. The levels made from image files are kept for the whole run.
#include "platform/d3d/d3dx9_image.h"
#include "tests/support/platform/global_state.h"
#include "tests/support/platform/test_env.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {
bool death_test_child = false;
}

// A death test's child ends on purpose in the middle of an operation: what it still holds then is not a
// leak, and looking for leaks at its exit would only slow every death test down.
extern "C" int __lsan_is_turned_off() { return death_test_child ? 1 : 0; }

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], "--gtest_internal_run_death_test", 31) == 0) death_test_child = true;
    test::make_headless();
    d3d::keep_image_levels(test::kept_image_bytes);
    GTEST_FLAG_SET(shuffle, true);
    ::testing::InitGoogleMock(&argc, argv);
    test::remember_start_state();
    ::testing::UnitTest::GetInstance()->listeners().Append(new test::GlobalStateListener);
    int result = RUN_ALL_TESTS();
    if (result != 0 && GTEST_FLAG_GET(shuffle)) {
        std::string shard;
        for (const char* name : {"GTEST_TOTAL_SHARDS", "GTEST_SHARD_INDEX"})
            if (const char* v = std::getenv(name)) shard += std::string(name) + "=" + v + " ";
        std::printf("To replay this order: %s%s --gtest_random_seed=%d\n", shard.c_str(), argv[0],
                    ::testing::UnitTest::GetInstance()->random_seed());
    }
    return result;
}
