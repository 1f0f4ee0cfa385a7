/*
 * Keeps a growable array of cell rectangles with inclusive edges, whose order carries no meaning.
 * add has subtract clear the ground first, which keeps the rectangles disjoint; append by itself
 * does not check for overlap. explode and optimize change how the area is divided, not the area
 * itself: optimize merges the list and a copy of it in opposite orders and keeps the smaller
 * result.
 */
#include "world/park/lists/rect_list.h"

#include <algorithm>

RectList::RectList(const RectList& other) {
    reserve(other.capacity_);
    if (other.count_) std::copy_n(other.rects.get(), other.count_, rects.get());
    count_ = other.count_;
}

RectList& RectList::operator=(const RectList& other) {
    if (this == &other) return *this;
    if (capacity_ < other.capacity_) {
        // Dropping the old array and count first saves reserve from copying rectangles that are
        // about to be overwritten.
        rects.reset();
        count_ = capacity_ = 0;
        reserve(other.capacity_);
    }
    if (other.count_) std::copy_n(other.rects.get(), other.count_, rects.get());
    count_ = other.count_;
    return *this;
}

void RectList::reserve(int32_t wanted) {
    if (wanted <= capacity_) return;
    std::unique_ptr<CellRect[]> grown(new CellRect[static_cast<size_t>(wanted)]);
    if (count_) std::copy_n(rects.get(), count_, grown.get());
    rects = std::move(grown);
    capacity_ = wanted;
}

void RectList::append(const CellRect& r) {
    if (r.empty()) return;
    if (count_ == capacity_) reserve(capacity_ + grow_step);
    rects[count_++] = r;
}

void RectList::remove(int32_t k) {
    if (k < 1 || k > count_) return;
    // The hole is filled from the end, so a caller that removes while walking the list has to walk
    // it backwards.
    rects[k - 1] = rects[count_ - 1];
    --count_;
}

int64_t RectList::area() const {
    int64_t a = 0;
    // Edges are inclusive: x 2..4, z 3..3 covers 3 × 1 = 3 cells.
    for (int32_t i = 0; i < count_; ++i)
        a += static_cast<int64_t>(rects[i].x2 - rects[i].x1 + 1) * (rects[i].z2 - rects[i].z1 + 1);
    return a;
}

void RectList::subtract(const CellRect& n) {
    // Pieces go on the end and remove moves the last one into slot k; none of them overlaps n, so
    // the walk down need not look at them.
    for (int32_t k = count_; k >= 1; --k) {
        // A copy, since append may reallocate the array.
        const CellRect e = rects[k - 1];
        if (e.x2 < n.x1 || e.x1 > n.x2 || e.z2 < n.z1 || e.z1 > n.z2) continue;
        const bool z1_in = e.z1 >= n.z1 && e.z1 <= n.z2;
        const bool z2_in = e.z2 >= n.z1 && e.z2 <= n.z2;
        // One z edge of e lies inside n. With e at z 0..9 and n at z 5..12, the full-width strip z
        // 0..4 stays, plus what lies left and right of n over z 5..9.
        if (z1_in != z2_in) {
            if (z1_in) append({e.x1, n.z2 + 1, e.x2, e.z2});
            else append({e.x1, e.z1, e.x2, n.z1 - 1});
            const int zs1 = std::max(e.z1, n.z1), zs2 = std::min(e.z2, n.z2);
            append({e.x1, zs1, n.x1 - 1, zs2});
            append({n.x2 + 1, zs1, e.x2, zs2});
        } else {
            append({e.x1, e.z1, n.x1 - 1, e.z2});
            append({n.x2 + 1, e.z1, e.x2, e.z2});
            if (!z1_in && !z2_in) {
                const int xs1 = std::max(e.x1, n.x1), xs2 = std::min(e.x2, n.x2);
                append({xs1, e.z1, xs2, n.z1 - 1});
                append({xs1, n.z2 + 1, xs2, e.z2});
            }
        }
        remove(k);
        // Nothing else can overlap a rectangle that lay strictly inside this one.
        if (e.x1 < n.x1 && e.x2 > n.x2 && e.z1 < n.z1 && e.z2 > n.z2) break;
    }
}

void RectList::add(const CellRect& r) {
    subtract(r);
    append(r);
}

void RectList::explode() {
    const int64_t cells = area();
    // Each rectangle covers at least one cell, so an area equal to the count means that all are
    // single cells already.
    if (cells == count_ || cells < 2) return;
    const int32_t total = static_cast<int32_t>(cells);
    if (count_ + total > capacity_) reserve(count_ + total + grow_step);
    int32_t at = count_;
    for (int32_t k = count_ - 1; k >= 0; --k) {
        const CellRect r = rects[k];
        for (int x = r.x1; x <= r.x2; ++x)
            for (int z = r.z1; z <= r.z2; ++z) rects[at++] = CellRect{x, z, x, z};
    }
    // The cells were written behind the rectangles they came from and now slide down over them.
    std::copy(rects.get() + count_, rects.get() + at, rects.get());
    count_ = total;
}

bool RectList::merge_pass(bool rows) {
    CellRect* begin = rects.get();
    std::sort(begin, begin + count_, [rows](const CellRect& a, const CellRect& b) {
        if (rows) return a.z1 != b.z1 ? a.z1 < b.z1 : a.x1 < b.x1;
        return a.x1 != b.x1 ? a.x1 < b.x1 : a.z1 < b.z1;
    });
    std::unique_ptr<CellRect[]> out(new CellRect[static_cast<size_t>(capacity_)]);
    int32_t n = 0;
    bool merged = false;
    for (int32_t i = 0; i < count_; ++i) {
        const CellRect& r = rects[i];
        if (n > 0) {
            CellRect& last = out[n - 1];
            bool joins = rows ? last.z1 == r.z1 && last.z2 == r.z2 && r.x1 == last.x2 + 1
                              : last.x1 == r.x1 && last.x2 == r.x2 && r.z1 == last.z2 + 1;
            if (joins) {
                last.x2 = r.x2;
                last.z2 = r.z2;
                merged = true;
                continue;
            }
        }
        out[n++] = r;
    }
    rects = std::move(out);
    count_ = n;
    return merged;
}

void RectList::merge(bool rows_first) {
    // Four cells forming a 2 × 2 square: the row pass leaves two rectangles, the column pass one,
    // and the next row pass merges nothing and ends the loop.
    for (bool rows = rows_first; merge_pass(rows); rows = !rows) {}
}

void RectList::optimize() {
    if (count_ < 2) return;
    RectList other(*this);
    merge(true);
    other.merge(false);
    if (other.count_ < count_) *this = other;
}
