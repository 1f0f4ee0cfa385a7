/*
 * Holds cells for a region fill in two shapes. CellSet links its members through a node array
 * indexed by cell and records membership in a bit array, so a node's links mean something only
 * while its bit is set; until create has run, insert and remove do nothing. CellQueue writes and
 * reads at two positions in a ring of blocks, and blocks the reader has left are filled again
 * before another is allocated.
 */
#include "world/park/lists/cell_set.h"

#include "world/park/zoo_grid.h"

#include <cstring>

// CellSet

void CellSet::create(const Zoo& zoo) {
    drop();
    width = static_cast<uint16_t>(grid_of(&zoo)->width > 0 ? grid_of(&zoo)->width : 0);
    depth = static_cast<uint16_t>(grid_of(&zoo)->depth > 0 ? grid_of(&zoo)->depth : 0);
    size_t n = static_cast<size_t>(width) * depth;
    // Nodes are written on insert; only the membership bits need clearing.
    nodes.reset(new Node[n ? n : 1]);
    // Rounds up to whole 64-bit words: 65 cells need (65 + 63) / 64 = 2.
    size_t words = (n + 63) / 64;
    members.reset(new uint64_t[words ? words : 1]);
    std::memset(members.get(), 0, (words ? words : 1) * sizeof(uint64_t));
    first = none;
    size = 0;
}

void CellSet::drop() {
    nodes.reset();
    members.reset();
    width = depth = 0;
    first = none;
    size = 0;
}

bool CellSet::index_of(int x, int z, uint32_t& i) const {
    // The unsigned cast turns a negative coordinate into a huge one, so one comparison per axis
    // rejects both sides.
    if (!nodes || static_cast<unsigned>(x) >= width || static_cast<unsigned>(z) >= depth) return false;
    i = static_cast<uint32_t>(z) * width + static_cast<uint32_t>(x);
    return true;
}

bool CellSet::contains(int x, int z) const {
    uint32_t i;
    // Cell 70 is bit 6 of word 1: 70 >> 6 = 1 and 70 & 63 = 6.
    return index_of(x, z, i) && (members[i >> 6] >> (i & 63) & 1u);
}

void CellSet::insert(int x, int z) {
    uint32_t i;
    if (!index_of(x, z, i) || (members[i >> 6] >> (i & 63) & 1u)) return;
    members[i >> 6] |= uint64_t{1} << (i & 63);
    nodes[i].prev = none;
    nodes[i].next = first;
    if (first != none) nodes[first].prev = i;
    first = i;
    ++size;
}

void CellSet::remove(int x, int z) {
    uint32_t i;
    if (!index_of(x, z, i) || !(members[i >> 6] >> (i & 63) & 1u)) return;
    members[i >> 6] &= ~(uint64_t{1} << (i & 63));
    const Node& n = nodes[i];
    if (n.prev != none) nodes[n.prev].next = n.next;
    else first = n.next;
    if (n.next != none) nodes[n.next].prev = n.prev;
    --size;
}

bool CellSet::head(int& x, int& z) const {
    if (first == none) return false;
    x = static_cast<int>(first % width);
    z = static_cast<int>(first / width);
    return true;
}

// CellQueue

void CellQueue::clear() {
    // The reader joins the writer, so every block of the ring counts as free again.
    read_block = write_block;
    read_index = write_index = 0;
    size = 0;
}

void CellQueue::push(int x, int z) {
    if (!write_block) {
        write_block = new Block;
        // A lone block is its own successor, which closes the ring.
        write_block->next = write_block;
        read_block = write_block;
        read_index = write_index = 0;
    } else if (write_index == block_entries) {
        // The next block is free unless the reader is still in it: then a new block goes in between.
        if (write_block->next == read_block) {
            Block* b = new Block;
            b->next = write_block->next;
            write_block->next = b;
        }
        write_block = write_block->next;
        write_index = 0;
    }
    write_block->entries[write_index][0] = static_cast<int16_t>(x);
    write_block->entries[write_index][1] = static_cast<int16_t>(z);
    ++write_index;
    ++size;
}

bool CellQueue::pop(int& x, int& z) {
    if (size == 0) return false;
    x = read_block->entries[read_index][0];
    z = read_block->entries[read_index][1];
    --size;
    // Tested before the reader advances: if the last entry filled the block, moving on would put
    // the reader in a block the writer has not reached.
    if (read_block == write_block && read_index == write_index - 1) {
        read_index = write_index = 0; // the last entry: start over in this block
    } else if (++read_index == block_entries) {
        read_block = read_block->next;
        read_index = 0;
    }
    return true;
}

void CellQueue::drop() {
    if (write_block) {
        Block* b = write_block->next;
        // The writer's block is freed last because it marks where the walk round the ring ends.
        while (b != write_block) {
            Block* next = b->next;
            delete b;
            b = next;
        }
        delete write_block;
    }
    read_block = write_block = nullptr;
    read_index = write_index = 0;
    size = 0;
}

int CellQueue::block_count() const {
    if (!write_block) return 0;
    int n = 1;
    for (const Block* b = write_block->next; b != write_block; b = b->next) ++n;
    return n;
}
