#pragma once
// A set of disjoint cell rectangles: adding a rectangle cuts it out of the others first, and the set can be
// broken into single cells and merged back into few rectangles (the terrain drawing's changed areas).
#include "world/cell_rect.h"

#include <cstdint>
#include <memory>

class RectList {
public:
    static constexpr int32_t grow_step = 256;

    RectList() = default;
    RectList(const RectList& other);
    RectList& operator=(const RectList& other);

    // Appends the rectangle unless it is empty.
    void append(const CellRect& r);
    // Cuts the rectangle out of every rectangle of the list, then appends it.
    void add(const CellRect& r);
    void subtract(const CellRect& r);
    // The k-th record (1-based); null outside 1..count.
    const CellRect* rect(int32_t k) const { return k >= 1 && k <= count_ ? &rects[k - 1] : nullptr; }
    // Moves the last record into slot k.
    void remove(int32_t k);
    void clear() { count_ = 0; }
    int32_t count() const { return count_; }
    int32_t capacity() const { return capacity_; }
    int64_t area() const;
    // One 1 × 1 rectangle per covered cell.
    void explode();
    // Merges neighbouring rectangles into fewer.
    void optimize();

private:
    void reserve(int32_t wanted);
    bool merge_pass(bool rows);
    void merge(bool rows_first);

    std::unique_ptr<CellRect[]> rects;
    int32_t count_ = 0;
    int32_t capacity_ = 0;
};
