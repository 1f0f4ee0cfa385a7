/*
 * Keeps a chain through an array with one node per grid cell, so a cell's node is found by index
 * arithmetic and taken out without a search. make lays the chain out and unlink shortens it;
 * nothing links a node back in short of another make.
 */
#include "world/park/lists/cell_node_list.h"

#include <cstddef>

void CellNodeList::init() {
    head = nullptr;
    count = 0;
    width = depth = 0;
    nodes = nullptr;
}

void CellNodeList::free() {
    delete[] nodes;
    init();
}

bool CellNodeList::make(int w, int d) {
    free();
    if (w < 1 || d < 1 || w > 2048 || d > 2048) return false;
    const int32_t n = w * d;
    nodes = new CellNode[static_cast<size_t>(n)];
    width = w;
    depth = d;
    for (int32_t i = 0; i < n; ++i) {
        nodes[i].prev = i > 0 ? &nodes[i - 1] : nullptr;
        nodes[i].next = i + 1 < n ? &nodes[i + 1] : nullptr;
    }
    head = nodes;
    count = n;
    return true;
}

CellNode* CellNodeList::node(int x, int z) const {
    if (!nodes || x < 0 || z < 0 || x >= width || z >= depth) return nullptr;
    // Row by row: at width 10, cell (3, 2) is node 23, and cell_of turns 23 back into z = 2, x =
    // 3.
    return &nodes[static_cast<int64_t>(width) * z + x];
}

bool CellNodeList::cell_of(const CellNode* n, int& x, int& z) const {
    if (!nodes || n < nodes || n >= nodes + static_cast<int64_t>(width) * depth) return false;
    const int64_t index = n - nodes;
    z = static_cast<int>(index / width);
    x = static_cast<int>(index - static_cast<int64_t>(z) * width);
    return true;
}

void CellNodeList::unlink(int x, int z) {
    CellNode* n = node(x, z);
    // A node without neighbours is either already out or the last one left; only the comparison
    // with the head tells the two apart.
    if (!n || (n != head && !n->prev && !n->next)) return;
    if (head == n) head = n->next;
    if (n->prev) n->prev->next = n->next;
    if (n->next) n->next->prev = n->prev;
    n->prev = n->next = nullptr;
    --count;
}
