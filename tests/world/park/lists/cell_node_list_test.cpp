// The flood fills' cell chain: nodes by cell and back, and cells taken out at the ends and in the middle.
#include "world/park/lists/cell_node_list.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

// The cells of the chain from the head, as "x,z" words; also checks every back link on the way.
std::string chain(const CellNodeList& list) {
    // The walk runs along `next` and checks `prev` against the node just left, so a chain mended
    // in one direction only fails here. `before` starts null, which also requires the head to have
    // no predecessor.
    std::string out;
    const CellNode* before = nullptr;
    for (const CellNode* n = list.head; n; before = n, n = n->next) {
        EXPECT_EQ(n->prev, before);
        int x = -1, z = -1;
        EXPECT_TRUE(list.cell_of(n, x, z));
        out += (out.empty() ? "" : " ") + std::to_string(x) + "," + std::to_string(z);
    }
    return out;
}

TEST(CellNodeList, NodesGiveBackTheirCells) {
    CellNodeList list;
    EXPECT_EQ(list.node(0, 0), nullptr); // no nodes yet
    ASSERT_TRUE(list.make(3, 2));
    EXPECT_EQ(list.count, 6);
    // Nodes are linked row by row: x runs fastest, so 2,0 is followed by 0,1.
    EXPECT_EQ(chain(list), "0,0 1,0 2,0 0,1 1,1 2,1");
    // One case past each edge: x 3 is the width, z 2 is the depth, and the other two are negative.
    for (auto [x, z] : {std::pair{3, 0}, {0, 2}, {-1, 0}, {0, -1}})
        EXPECT_EQ(list.node(x, z), nullptr) << x << "," << z;
    // A node that is no part of the list's own grid has no cell, so `cell_of` must refuse it.
    CellNode outside;
    int x = 0, z = 0;
    EXPECT_FALSE(list.cell_of(&outside, x, z));
    // A failed `make` also gives up the earlier 3 by 2 grid: head and count are reset.
    EXPECT_FALSE(list.make(0, 5));
    EXPECT_EQ(list.head, nullptr);
    EXPECT_EQ(list.count, 0);
}

struct UnlinkRow {
    const char* name;
    std::vector<std::pair<int, int>> cells;
    const char* left;
    int count;
};

class CellNodeUnlink : public ::testing::TestWithParam<UnlinkRow> {};

TEST_P(CellNodeUnlink, TheChainClosesAroundTheCell) {
    CellNodeList list;
    ASSERT_TRUE(list.make(2, 2));
    // A repeated or off-grid cell must change neither links nor count, hence 3 left after "twice"
    // and 4 after "off_the_grid".
    for (auto [x, z] : GetParam().cells) list.unlink(x, z);
    EXPECT_EQ(chain(list), GetParam().left);
    EXPECT_EQ(list.count, GetParam().count);
}

INSTANTIATE_TEST_SUITE_P(Cells, CellNodeUnlink,
                         ::testing::Values(UnlinkRow{"head", {{0, 0}}, "1,0 0,1 1,1", 3},
                                           UnlinkRow{"last", {{1, 1}}, "0,0 1,0 0,1", 3},
                                           UnlinkRow{"middle", {{0, 1}}, "0,0 1,0 1,1", 3},
                                           UnlinkRow{"twice", {{1, 0}, {1, 0}}, "0,0 0,1 1,1", 3},
                                           UnlinkRow{"off_the_grid", {{2, 0}}, "0,0 1,0 0,1 1,1", 4},
                                           UnlinkRow{"all", {{1, 1}, {0, 0}, {0, 1}, {1, 0}, {1, 0}}, "", 0}),
                         [](const ::testing::TestParamInfo<UnlinkRow>& p) { return std::string(p.param.name); });

} // namespace
