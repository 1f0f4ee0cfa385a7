#pragma once
// The two work structures of the region fills: a set of map cells still to visit (a doubly linked list
// threaded through one node per cell, so insert, remove and head are constant time) and a first-in
// first-out queue of cells kept in 64-entry blocks chained into a ring that is reused across a fill.
#include <cstdint>
#include <memory>

class Zoo;

class CellSet {
public:
    CellSet() = default;
    ~CellSet() { drop(); }
    CellSet(const CellSet&) = delete;
    CellSet& operator=(const CellSet&) = delete;

    // An empty set over the zoo's cells (a previous set dropped first).
    void create(const Zoo& zoo);
    void drop();

    // Puts the cell at the head; a cell already in the set stays where it is.
    void insert(int x, int z);
    // Unlinks the cell; a cell not in the set (or off the map) is left alone.
    void remove(int x, int z);
    bool contains(int x, int z) const;
    uint32_t count() const { return size; }
    // The head cell; false when the set is empty.
    bool head(int& x, int& z) const;

private:
    static constexpr uint32_t none = 0xFFFFFFFFu;
    struct Node {
        uint32_t prev;
        uint32_t next;
    };

    bool index_of(int x, int z, uint32_t& i) const;

    uint16_t width = 0;
    uint16_t depth = 0;
    uint32_t first = none;
    std::unique_ptr<Node[]> nodes;
    std::unique_ptr<uint64_t[]> members; // one bit per cell: in the set
    uint32_t size = 0;
};

class CellQueue {
public:
    static constexpr int block_entries = 64;

    CellQueue() = default;
    ~CellQueue() { drop(); }
    CellQueue(const CellQueue&) = delete;
    CellQueue& operator=(const CellQueue&) = delete;

    // Empties the queue, keeping its blocks.
    void clear();
    void push(int x, int z);
    // The oldest cell; false (nothing changed) when the queue is empty.
    bool pop(int& x, int& z);
    bool is_empty() const { return size == 0; }
    uint32_t count() const { return size; }
    // Frees every block of the ring.
    void drop();
    int block_count() const;

private:
    struct Block {
        int16_t entries[block_entries][2];
        Block* next;
    };

    Block* read_block = nullptr;
    Block* write_block = nullptr;
    uint16_t read_index = 0;
    uint16_t write_index = 0;
    uint32_t size = 0;
};
