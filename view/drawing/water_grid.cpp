/*
 * Lets a caller size a grid, label its cells and have merge() cover the labelled ones with
 * rectangles that do not overlap. Labels and owners are flat row-major arrays indexed z * width +
 * x, so labels must be refilled whenever the width changes. The rectangles are those of the last
 * merge() and go stale when labels change.
 */
#include "view/drawing/water_grid.h"

#include <algorithm>

void CellRectGrid::resize(int16_t new_width, int16_t new_height, uint32_t fill) {
    width = std::max<int16_t>(new_width, 0);
    height = std::max<int16_t>(new_height, 0);
    const uint32_t cells = uint32_t(width) * uint32_t(height);
    // A first grid of 10 by 5 allocates 18 * 13 = 234 cells, so a later 20 by 11 grid, 220 cells,
    // reuses the buffers. Only labels are refilled here; owners keep old numbers until merge()
    // zeroes them.
    if (cells > capacity) {
        capacity = uint32_t(width + 8) * uint32_t(height + 8);
        labels.assign(capacity, 0);
        owners.assign(capacity, 0);
    }
    std::fill(labels.begin(), labels.begin() + cells, fill);
}

void CellRectGrid::set(int x, int z, uint32_t value) {
    if (x < 0 || z < 0 || x >= width || z >= height) return;
    labels[size_t(z) * size_t(width) + size_t(x)] = value;
}

uint32_t CellRectGrid::label(int x, int z) const {
    if (x < 0 || z < 0 || x >= width || z >= height) return 0;
    return labels[size_t(z) * size_t(width) + size_t(x)];
}

bool CellRectGrid::free_cell(int x, int z, uint32_t wanted) const {
    const size_t at = size_t(z) * size_t(width) + size_t(x);
    return labels[at] == wanted && owners[at] == 0;
}

void CellRectGrid::merge(int max_size) {
    rects.clear();
    const size_t cells = size_t(width) * size_t(height);
    std::fill(owners.begin(), owners.begin() + cells, 0u);
    for (int z = 0; z < height; ++z)
        for (int x = 0; x < width;) {
            const size_t at = size_t(z) * size_t(width) + size_t(x);
            // An owned cell met here belongs to a rectangle started in an earlier row, so the scan
            // jumps past its right edge.
            if (uint32_t owner = owners[at]) {
                x = rects[owner - 1].x1 + 1;
                continue;
            }
            const uint32_t l = labels[at];
            if (l == 0) {
                ++x;
                continue;
            }
            int x0 = x, z0 = z, x1 = x, z1 = z;
            for (;;) {
                bool right = x1 + 1 < width && x1 + 1 - x0 < max_size;
                for (int k = z0; right && k <= z1; ++k) right = free_cell(x1 + 1, k, l);
                bool down = z1 + 1 < height && z1 + 1 - z0 < max_size;
                for (int k = x0; down && k <= x1; ++k) down = free_cell(k, z1 + 1, l);
                // Diagonal growth also needs the new corner cell, which neither edge test covers.
                // With the corner blocked, a square grows down. A 3 by 2 patch with max_size 8
                // goes from one cell to 2 by 2, then right to 3 by 2.
                if (right && down) {
                    if (free_cell(x1 + 1, z1 + 1, l)) ++x1, ++z1;
                    else if (x1 - x0 < z1 - z0) ++x1;
                    else ++z1;
                } else if (right) {
                    ++x1;
                } else if (down) {
                    ++z1;
                } else {
                    break;
                }
            }
            rects.push_back({int16_t(x0), int16_t(z0), int16_t(x1), int16_t(z1), l});
            const uint32_t number = uint32_t(rects.size());
            for (int k = z0; k <= z1; ++k)
                for (int j = x0; j <= x1; ++j) owners[size_t(k) * size_t(width) + size_t(j)] = number;
            x = x1 + 1;
        }
}

const CellRectEntry* CellRectGrid::rect(int32_t k) const {
    return k >= 1 && k <= rect_count() ? &rects[size_t(k - 1)] : nullptr;
}

void CellRectGrid::release() {
    labels = {};
    owners = {};
    rects = {};
    width = height = 0;
    capacity = 0;
}
