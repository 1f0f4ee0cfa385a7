#pragma once
// The work list of the map's flood fills: one node per cell of a width × depth grid, chained in cell order
// when made, so that a fill can take cells out of the chain as it reaches them. A node's place in the array
// gives back its cell.
//
/// Owns its node array.
#include <cstdint>

struct CellNode {
    CellNode* prev = nullptr;
    CellNode* next = nullptr;
};

class CellNodeList {
public:
    CellNodeList() { init(); }
    ~CellNodeList() { free(); }
    CellNodeList(const CellNodeList&) = delete;
    CellNodeList& operator=(const CellNodeList&) = delete;

    // Every field to zero (the array is not released: call free for that).
    void init();
    // Releases the node array and zeroes the list.
    void free();
    // A node per cell, chained in cell order from (0, 0); false (the list left empty) for a size outside
    // 1..2048 on either side.
    bool make(int width, int depth);

    // The node of cell (x, z); null off the grid or without nodes.
    CellNode* node(int x, int z) const;
    // The cell of a node of this list; false for a node that is not one.
    bool cell_of(const CellNode* n, int& x, int& z) const;
    // Takes the cell's node out of the chain (the head moves on when it is the head); a node already out,
    // or a cell off the grid, changes nothing.
    void unlink(int x, int z);

    CellNode* head = nullptr;
    int32_t count = 0; // nodes in the chain

private:
    int width = 0;
    int depth = 0;
    CellNode* nodes = nullptr;
};
