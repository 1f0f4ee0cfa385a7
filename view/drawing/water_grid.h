#pragma once
// A grid of cell labels merged into rectangles of one label: the wet cells of a water surface become a
// handful of quads. The buffers keep eight cells of slack each way and are reused from surface to surface.
#include <cstdint>
#include <vector>

// A merged rectangle of grid cells (inclusive) and the label its cells share.
struct CellRectEntry {
    int16_t x0 = 0, z0 = 0, x1 = 0, z1 = 0;
    uint32_t label = 0;
};

class CellRectGrid {
public:
    // width × height cells, every label `fill`; the buffers grow (contents lost) only when too small.
    void resize(int16_t new_width, int16_t new_height, uint32_t fill);
    // Cells outside the grid are ignored (and read as 0).
    void set(int x, int z, uint32_t label);
    uint32_t label(int x, int z) const;
    // Rows from the top, cells left to right: an unowned labelled cell starts a rectangle that grows right
    // and down over cells of its label (at most max_size cells each way), diagonally while it can, else
    // toward its shorter side.
    void merge(int max_size);
    int32_t rect_count() const { return static_cast<int32_t>(rects.size()); }
    // 1-based; null outside 1..rect_count.
    const CellRectEntry* rect(int32_t k) const;
    void release();

    int16_t width = 0, height = 0;
    uint32_t capacity = 0;

private:
    bool free_cell(int x, int z, uint32_t wanted) const;

    std::vector<uint32_t> labels;
    std::vector<uint32_t> owners; // 1-based rectangle that took the cell, 0 none
    std::vector<CellRectEntry> rects;
};
