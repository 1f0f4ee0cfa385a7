/*
 * Releases one request that owns a heap buffer and one that points at a stack array, which must be
 * dropped without being freed.
 */
#include "render3d/load_request.h"

#include <gtest/gtest.h>

namespace {

TEST(LoadRequestTest, ReleaseDeletesOnlyOwnedData) {
    LoadRequest owned;
    owned.owns_data = 1;
    owned.data = new uint8_t[16];
    EXPECT_EQ(owned.release(), 1);
    EXPECT_EQ(owned.data, nullptr);
    EXPECT_EQ(owned.owns_data, 0);

    uint8_t shared[4];
    LoadRequest borrowed;
    borrowed.data = shared;
    EXPECT_EQ(borrowed.release(), 1);
    EXPECT_EQ(borrowed.data, nullptr);
}

} // namespace
