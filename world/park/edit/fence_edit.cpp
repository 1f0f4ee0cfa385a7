// Fence edits: building runs of posts and segments, cutting and moving doors, and the repairs when a
// fence piece is deleted.
#include "data/park/item_codes.h"
#include "data/park/item_res.h"
#include "world/items/fence.h"
#include "world/items/item.h"
#include "world/items/item_array.h"
#include "world/park/edit/item_edit_undo.h"
#include "world/park/edit/park_editor.h"
#include "world/park/placement/placement_check.h"
#include "world/park/zoo.h"
#include "world/park_view_side.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Cell flags that the enclose mode of build_fence sets and clears again before it returns; they
// carry no meaning between calls.
constexpr uint16_t fence_build_mark = 1u << 14;
constexpr uint16_t fence_build_mark2 = 1u << 15;

// Index 0 stands for no such piece, so callers need just the one null test.
const ItemInfo* fence_info_of(int16_t index) { return index > 0 ? item_res.get_item_info(index) : nullptr; }

size_t fence_prefix_length(const char* name) {
    // The family name is all before the first underscore, or the whole name without one: "Abc_12"
    // and "Abc_P" both give 3.
    const char* u = std::strchr(name, '_');
    return u ? static_cast<size_t>(u - name) : std::strlen(name);
}

bool fence_same_family(const ItemInfo& a, const ItemInfo& b) {
    const size_t la = fence_prefix_length(a.name), lb = fence_prefix_length(b.name);
    // The lengths are compared as well, or a family whose name merely begins with another's would
    // pass as the same one.
    return la == lb && std::strncmp(a.name, b.name, la) == 0;
}

// The family's piece with that suffix; 0 when the catalogue has none.
int16_t fence_piece(const ItemInfo& family, const char* suffix) {
    std::string name(family.name, fence_prefix_length(family.name));
    name += '_';
    name += suffix;
    return static_cast<int16_t>(item_res.find_item_info(name.c_str()));
}

int16_t fence_post(const ItemInfo& family) { return fence_piece(family, "P"); }

int16_t fence_segment(const ItemInfo& family, int length) {
    // Cutting a fence at its very end leaves a part of length 0; the 0 returned here makes
    // place_fence_piece skip it, so callers need no test for empty parts.
    if (length < 1) return 0;
    char suffix[12];
    std::snprintf(suffix, sizeof suffix, "%d", length);
    return fence_piece(family, suffix);
}

int fence_type(const Item& item) {
    const ItemInfo* info = item.info();
    return info ? info->item_type : 0;
}

// Bit 1 holds the axis: orientations 0 and 1 run along x, 2 and 3 along z.
bool fence_along_x(int orientation) { return (orientation & 2) == 0; }

// A segment's or door's footprint grown by one cell at both ends along its length; a post's own cell.
CellRect fence_widened(const Item& piece) {
    const CellRect r = piece.footprint();
    // The cells added to a segment or door are where its end posts stand, so testing a post's cell
    // against the widened box tells whether the two are joined.
    if (fence_type(piece) == item_type_fence_post) return r;
    return fence_along_x(piece.orientation) ? r.grown(1, 0) : r.grown(0, 1);
}

bool fence_next_to(const Item& a, const Item& b) {
    const int dx = std::abs(a.x - b.x), dz = std::abs(a.y - b.y);
    // True for the four side neighbours only; the same cell gives 0 and a diagonal one gives 2.
    return dx + dz == 1;
}

// The fence pieces of the zoo (the fence list from the last) for which keep() holds.
template <class Keep>
std::vector<Item*> fence_pieces(const Zoo& zoo, Keep keep) {
    // The result is a copy of the pointers, so callers may add and remove fences while walking it.
    // Pieces without catalogue info are left out, which is why keep() may use info() unchecked.
    std::vector<Item*> out;
    for (int32_t k = zoo.list(list_fences).count; k >= 1; --k)
        if (Item* it = zoo.fence(k); it && it->info() && keep(*it)) out.push_back(it);
    return out;
}

Item* fence_piece_at(const Zoo& zoo, int x, int z) {
    for (int32_t k = zoo.list(list_fences).count; k >= 1; --k)
        if (Item* it = zoo.fence(k); it && it->footprint().contains(x, z)) return it;
    return nullptr;
}

void fence_forget(std::vector<Item*>& list, const Item* gone) {
    // Compares pointers without following them; callers still do this before the piece is removed,
    // so that later held() tests no longer count it.
    list.erase(std::remove(list.begin(), list.end(), gone), list.end());
}

// Lives for one top-level fence edit; with recalculate set the cages are found again when it ends.
class FenceBuildGuard {
public:
    FenceBuildGuard(Zoo& zoo, bool recalculate) : zoo(zoo), recalculate(recalculate) {}
    ~FenceBuildGuard() {
        // Running in the destructor covers each return of build_fence. The nested calls pass
        // false, so the costly search runs once for a whole edit.
        if (recalculate) zoo.recal_all_cages();
    }
    FenceBuildGuard(const FenceBuildGuard&) = delete;
    FenceBuildGuard& operator=(const FenceBuildGuard&) = delete;

private:
    Zoo& zoo;
    bool recalculate;
};

} // namespace

Item* ParkEditor::place_fence_piece(int16_t info, uint8_t orientation, int x, int z, uint16_t variant,
                                    ItemEditUndo* undo) {
    // Fence pieces missing from the catalogue arrive here as 0 and are passed over without an
    // error.
    if (info <= 0) return nullptr;
    Item* it = zoo.add_item(info, orientation, x, z, false, false);
    if (!it) return nullptr;
    it->texture_variant = variant;
    if (undo) undo->add_placed_item(*it);
    return it;
}

void ParkEditor::take_fence_piece(Item* piece, ItemEditUndo* undo) {
    if (!piece) return;
    // The undo record is made from the piece while it still stands in the zoo. For the same reason
    // callers copy its footprint, orientation and variant before calling this.
    if (undo) undo->add_removed_item(*piece);
    zoo.remove_item(piece, false, false, true);
}

float ParkEditor::build_fence(int16_t post_info, uint16_t variant, int x1, int z1, int x2, int z2, int mode,
                              int16_t flag, ItemEditUndo* undo, bool recalculate) {
    FenceBuildGuard guard(zoo, recalculate);
    const ItemInfo* family = fence_info_of(post_info);
    if (!family || !zoo.cells) return 0.0f;
    const int minx = std::min(x1, x2), maxx = std::max(x1, x2);
    const int minz = std::min(z1, z2), maxz = std::max(z1, z2);
    float total = 0.0f;

    // A box one cell thick is a straight line in whatever mode; the recursive calls for single
    // sides all end here.
    if (maxx - minx < 1 || maxz - minz < 1) return build_fence_line(post_info, variant, minx, minz, maxx, maxz, undo);

    if (mode == 0) {
        // Mode 0 joins the two points by an L. With flag set the corner lies at (x2, z1),
        // otherwise at (x1, z2). The second leg finds the first one's post on the corner cell and
        // does not charge for it again.
        if (flag) {
            total += build_fence(post_info, variant, x2, minz, x2, maxz, 0, flag, undo, false);
            total += build_fence(post_info, variant, minx, z1, maxx, z1, 0, flag, undo, false);
        } else {
            total += build_fence(post_info, variant, x1, minz, x1, maxz, 0, flag, undo, false);
            total += build_fence(post_info, variant, minx, z2, maxx, z2, 0, flag, undo, false);
        }
        return total;
    }
    // Mode 2 fences all four sides of the box, whatever cages lie around it.
    if (mode == 2) {
        total += build_fence(post_info, variant, x1, minz, x1, maxz, 2, flag, undo, false);
        total += build_fence(post_info, variant, x2, minz, x2, maxz, 2, flag, undo, false);
        total += build_fence(post_info, variant, minx, z1, maxx, z1, 2, flag, undo, false);
        total += build_fence(post_info, variant, minx, z2, maxx, z2, 2, flag, undo, false);
        return total;
    }
    if (mode != 1) return 0.0f;

    // Enclose: cells that need no fence of their own are marked for the length of the call.
    const CellRect box{minx, minz, maxx, maxz};
    // Empty when the box is only two cells wide or deep: x from 3 to 4 gives 4 to 3. The cut test
    // below checks for that.
    const CellRect inner{minx + 1, minz + 1, maxx - 1, maxz - 1};
    auto caged = [this](int x, int z) {
        const ZooCell* c = zoo.cell(x, z);
        return c && c->cage_id() != 0;
    };
    for (int x = minx; x <= maxx; ++x)
        for (int z = minz; z <= maxz; ++z) {
            ZooCell* c = zoo.cell(x, z);
            if (!c) continue;
            // Marked are the inside, where old fences must go, and the border cells whose outer
            // neighbour is already in a cage, where the new area joins that cage and needs no
            // fence.
            bool mark = inner.contains(x, z);
            if (!mark)
                mark = (x == minx && caged(x - 1, z)) || (x == maxx && caged(x + 1, z)) ||
                       (z == minz && caged(x, z - 1)) || (z == maxz && caged(x, z + 1));
            c->set_flag(fence_build_mark, mark);
            c->set_flag(fence_build_mark2, false);
        }
    auto marked = [this](int x, int z) {
        const ZooCell* c = zoo.cell(x, z);
        return c && c->has_flag(fence_build_mark);
    };

    // By id: re-fencing a cut piece may cut another one of the list.
    std::vector<uint32_t> ids;
    for (const Item* piece : fence_pieces(zoo, [](const Item&) { return true; })) ids.push_back(piece->id);
    for (uint32_t id : ids) {
        Item* piece = item_array.item(id);
        if (!piece || piece->zoo_id != zoo.zoo_id || !piece->info()) continue;
        const CellRect wide = fence_widened(*piece);
        // The widened box is used so that a segment is also cut when only the cell of its end post
        // reaches into the area.
        bool cut = !inner.empty() && wide.overlaps(inner);
        if (!cut && wide.overlaps(box)) {
            const CellRect on = wide.clipped(zoo.width, zoo.depth);
            for (int x = std::max(on.x1, minx); x <= std::min(on.x2, maxx) && !cut; ++x)
                for (int z = std::max(on.z1, minz); z <= std::min(on.z2, maxz) && !cut; ++z) cut = marked(x, z);
        }
        if (!cut) continue;
        const CellRect f = piece->footprint();
        const ItemInfo& own = *piece->info();
        const int16_t own_post = fence_post(own);
        const uint16_t own_variant = piece->texture_variant;
        take_fence_piece(piece, undo);
        // A piece wholly inside the box simply goes. For others the parts outside are built again,
        // which needs a post of their own family.
        if (box.contains(f) || !own_post) continue;
        auto line = [&](int ax, int az, int bx, int bz) {
            // The rebuilt parts keep the old family and texture, and their price is not added to
            // the total. Mode 0 leaves the cell marks alone, so the calls do not disturb the
            // loop's tests.
            build_fence(own_post, own_variant, ax, az, bx, bz, 0, 0, undo, false);
        };
        // The piece spans the box, so a part remains on each side, ending on the border cell: with
        // the box at x 10 to 14, a segment from 8 to 16 leaves 8 to 10 and 14 to 16.
        if (f.x1 <= minx && maxx <= f.x2) {
            line(f.x1, f.z1, minx, f.z1);
            line(maxx, f.z1, f.x2, f.z1);
        } else if (f.z1 <= minz && maxz <= f.z2) {
            line(f.x1, f.z1, f.x1, minz);
            line(f.x1, maxz, f.x1, f.z2);
        } else if (f.x1 == f.x2) {
            // The piece ends within the box. With the border at z 10, a segment from 7 to 11
            // leaves 7 to 10, or 7 to 9 when the border cell is marked and is to stay open.
            if (f.z1 <= minz) line(f.x1, f.z1, f.x1, marked(f.x1, minz) ? minz - 1 : minz);
            if (f.z2 >= maxz) line(f.x1, marked(f.x1, maxz) ? maxz + 1 : maxz, f.x1, f.z2);
        } else {
            if (f.x1 <= minx) line(f.x1, f.z1, marked(minx, f.z1) ? minx - 1 : minx, f.z1);
            if (f.x2 >= maxx) line(marked(maxx, f.z1) ? maxx + 1 : maxx, f.z1, f.x2, f.z1);
        }
    }

    // Each border line's runs of cells outside every cage and unmarked get their fence.
    auto open_cell = [this](int x, int z) {
        const ZooCell* c = zoo.cell(x, z);
        return c && c->cage_id() == 0 && !c->has_flag(fence_build_mark);
    };
    auto runs = [&](int ax, int az, int dx, int dz, int n) {
        int start = -1;
        for (int i = 0; i <= n; ++i) {
            // The extra pass at i == n counts as closed and so ends a run that reaches the last
            // cell. Of five cells with the third closed, runs 0 to 1 and 3 to 4 are built.
            const bool open = i < n && open_cell(ax + dx * i, az + dz * i);
            if (open && start < 0) start = i;
            if (!open && start >= 0) {
                total += build_fence(post_info, variant, ax + dx * start, az + dz * start, ax + dx * (i - 1),
                                     az + dz * (i - 1), 0, flag, undo, false);
                start = -1;
            }
        }
    };
    runs(minx, minz, 1, 0, maxx - minx + 1);
    runs(minx, maxz, 1, 0, maxx - minx + 1);
    runs(minx, minz, 0, 1, maxz - minz + 1);
    runs(maxx, minz, 0, 1, maxz - minz + 1);

    // The marks live in the zoo's own cells and would outlast this call if they were not cleared
    // over the whole box.
    for (int x = minx; x <= maxx; ++x)
        for (int z = minz; z <= maxz; ++z)
            if (ZooCell* c = zoo.cell(x, z)) c->set_flag(fence_build_mark | fence_build_mark2, false);
    return total;
}

float ParkEditor::build_fence_line(int16_t post_info, uint16_t variant, int minx, int minz, int maxx, int maxz,
                                   ItemEditUndo* undo) {
    // Followed without a test: the caller has checked post_info and passes the corners in
    // ascending order.
    const ItemInfo& family = *fence_info_of(post_info);
    const int dx = maxx > minx ? 1 : 0, dz = dx ? 0 : 1;
    const uint8_t orientation = dx ? 0 : 2;
    const int length = dx ? maxx - minx + 1 : maxz - minz + 1;
    // At least 1, so the loop that lays segments moves on with each pass.
    const int longest = std::max<int>(item_res.widest_fence, 1);
    float total = 0.0f;

    // A cell of the walk: usable or not, and the same-family post or crossing segment on it.
    struct Step {
        bool usable = false;
        Item* piece = nullptr;
    };
    auto classify = [&](int i) {
        const int x = minx + dx * i, z = minz + dz * i;
        Step s;
        const ZooCell* c = zoo.cell(x, z);
        if (!c) return s;
        if (!c->has_flag(cell_fence)) {
            // The check is only a probe of each cell on the way, so its messages to the player are
            // held back.
            ParkMessageMute quiet;
            s.usable = PlacementCheck(zoo, family, orientation, x, z, false, nullptr).allowed();
            return s;
        }
        Item* piece = fence_piece_at(zoo, x, z);
        const ItemInfo* info = piece ? piece->info() : nullptr;
        if (!info || !fence_same_family(*info, family)) return s;
        // A segment at right angles may be cut for a junction, though not by a line of a single
        // cell. Segments in the same direction, doors and other families block the cell.
        const bool crossing = info->item_type == item_type_fence &&
                              fence_along_x(piece->orientation) != fence_along_x(orientation) && length > 1;
        if (info->item_type == item_type_fence_post || crossing) s = {true, piece};
        return s;
    };

    // Each pass builds one span, from the first usable cell to the next existing post or crossing,
    // or to the last cell before a blocked one. With ten free cells and a post on cell 4 the spans
    // are 0 to 4 and 4 to 9.
    for (int from = 0; from < length;) {
        int start = from;
        Step first;
        for (; start < length; ++start)
            if ((first = classify(start)).usable) break;
        if (start >= length) break;
        int end = length - 1;
        Step last;
        for (int i = start + 1; i < length; ++i) {
            const Step s = classify(i);
            if (!s.usable) {
                end = i - 1;
                break;
            }
            if (s.piece) {
                end = i, last = s;
                break;
            }
        }

        auto put_end = [&](int i, const Step& s) {
            const int x = minx + dx * i, z = minz + dz * i;
            // An existing post of the family serves as the end as it is: neither branch applies,
            // nothing is placed and nothing is charged.
            if (!s.piece) {
                if (const Item* p = place_fence_piece(post_info, orientation, x, z, variant, undo))
                    total += p->info()->price;
            } else if (fence_type(*s.piece) == item_type_fence) {
                // The crossing segment is cut into the parts before and after the cell, a post between.
                const CellRect f = s.piece->footprint();
                const uint8_t own = s.piece->orientation;
                const ItemInfo& own_info = *s.piece->info();
                take_fence_piece(s.piece, undo);
                // A segment is one cell thick, so one term of each sum is 0. One from z 5 to 9
                // crossed at 7 gives 2 before and 2 after; crossed at 5 it gives 0 and 4, and the
                // empty part is not placed.
                const int before = (x - f.x1) + (z - f.z1), after = (f.x2 - x) + (f.z2 - z);
                place_fence_piece(fence_segment(own_info, before), own, f.x1, f.z1, variant, undo);
                const int ax = fence_along_x(own) ? x + 1 : x, az = fence_along_x(own) ? z : z + 1;
                place_fence_piece(fence_segment(own_info, after), own, ax, az, variant, undo);
                place_fence_piece(fence_post(own_info), orientation, x, z, variant, undo);
            }
        };
        put_end(start, first);
        if (end != start) put_end(end, last);

        // The run between the ends: the longest segments, a post between two.
        for (int i = start + 1; i < end;) {
            // With ends on cells 0 and 8 and a longest segment of 3, cells 1 to 3 get a segment, 4
            // a post and 5 to 7 another segment.
            const int n = std::min(end - i, longest);
            if (const Item* seg = place_fence_piece(fence_segment(family, n), orientation, minx + dx * i, minz + dz * i,
                                                    variant, undo))
                total += seg->info()->price;
            i += n;
            if (i >= end) break;
            if (const Item* p = place_fence_piece(post_info, orientation, minx + dx * i, minz + dz * i, variant, undo))
                total += p->info()->price;
            i += 1;
        }
        // The next span starts on this one's end, whose post it then shares. A span of one cell
        // steps past itself, or the loop would never finish.
        from = end > start ? end : start + 1;
        if (end > start && end == length - 1) break;
    }
    return total;
}

Item* ParkEditor::place_fence_door(int16_t door_info, uint16_t variant, uint8_t orientation, int x, int z,
                                   ItemEditUndo* undo, bool recalculate) {
    const ItemInfo* door = fence_info_of(door_info);
    if (!door) return nullptr;
    // A missing or zero size counts as one cell. Only an axis on which the door is longer than one
    // cell is widened for posts, so a one-cell door gets none.
    const int x2 = x + std::max<int>(door->get_width(orientation), 1) - 1;
    const int z2 = z + std::max<int>(door->get_height(orientation), 1) - 1;
    const int wx1 = x2 > x ? x - 1 : x, wx2 = x2 > x ? x2 + 1 : x2;
    const int wz1 = z2 > z ? z - 1 : z, wz2 = z2 > z ? z2 + 1 : z2;
    const CellRect wide{wx1, wz1, wx2, wz2};
    const bool widened = wx1 != x || wz1 != z;
    bool post_at[2] = {false, false};

    for (Item* it : fence_pieces(zoo, [&](const Item& i) { return i.overlaps(wide); })) {
        // Posts already standing on the two end cells are kept and noted, so that they are not
        // placed a second time below.
        if (fence_type(*it) == item_type_fence_post && widened) {
            if (it->x == wx1 && it->y == wz1) {
                post_at[0] = true;
                continue;
            }
            if (it->x == wx2 && it->y == wz2) {
                post_at[1] = true;
                continue;
            }
        }
        const CellRect f = it->footprint();
        take_fence_piece(it, undo);
        // What sticks out past the end posts is laid again. A door on x 10 to 11 in a segment from
        // 5 to 15 has posts on 9 and 12, leaving 4 cells from 5 and 3 cells from 13.
        if (f.x1 < x - 1) place_fence_piece(fence_segment(*door, x - f.x1 - 1), orientation, f.x1, z, variant, undo);
        if (f.x2 > x2 + 1)
            place_fence_piece(fence_segment(*door, f.x2 - x2 - 1), orientation, x2 + 2, z2, variant, undo);
        if (f.z1 < z - 1) place_fence_piece(fence_segment(*door, z - f.z1 - 1), orientation, x, f.z1, variant, undo);
        if (f.z2 > z2 + 1)
            place_fence_piece(fence_segment(*door, f.z2 - z2 - 1), orientation, x2, z2 + 2, variant, undo);
    }
    if (widened) {
        const int16_t post = fence_post(*door);
        if (!post_at[0]) place_fence_piece(post, orientation, wx1, wz1, variant, undo);
        if (!post_at[1]) place_fence_piece(post, orientation, wx2, wz2, variant, undo);
    }
    Item* placed = zoo.add_item(door_info, orientation, x, z, false, recalculate);
    if (!placed) return nullptr;
    placed->texture_variant = variant;
    if (undo) undo->add_placed_item(*placed);
    return placed;
}

void ParkEditor::move_fence_door(Item* door, uint8_t orientation, int x, int z, ItemEditUndo* undo) {
    if (!door || !door->info()) return;
    // Dropping a door back where it was must change nothing, so this comes before the door is
    // taken out.
    if (orientation == door->orientation && x == door->x && z == door->y) return;
    const CellRect old = door->footprint();
    const uint8_t old_orientation = door->orientation;
    const uint16_t variant = door->texture_variant;
    const int16_t info = door->info_index;
    const ItemInfo& family = *door->info();
    take_fence_piece(door, undo);

    const ZooCell* target = zoo.cell(x, z);
    // Tested after the door is gone, so its own old cells do not count as fence. Only the cell at
    // (x, z) decides whether the door is fitted into a fence or set down alone.
    const bool on_fence = target && target->has_flag(cell_fence);
    if (!on_fence) {
        place_fence_piece(info, orientation, x, z, variant, undo);
    } else if (Item* placed = place_fence_door(info, variant, orientation, x, z, undo, false)) {
        if (FenceDoor* d = placed->as_fence_door()) d->recompute_cages();
    }

    // The first run of the old place without a fence is closed with one segment.
    const bool along_x = fence_along_x(old_orientation);
    const int n = along_x ? old.width() : old.depth();
    int run_start = -1, run_length = 0;
    for (int i = 0; i < n; ++i) {
        const int cx = along_x ? old.x1 + i : old.x1, cz = along_x ? old.z1 : old.z1 + i;
        const ZooCell* c = zoo.cell(cx, cz);
        const bool open = c && !c->has_flag(cell_fence);
        // The new door or its posts may cover part of the old place. If the door stood on x 10 to
        // 12 and 12 is now taken, the run is two cells from 10.
        if (open) {
            if (run_start < 0) run_start = i;
            ++run_length;
        } else if (run_start >= 0) {
            break;
        }
    }
    if (run_start >= 0)
        place_fence_piece(fence_segment(family, run_length), old_orientation, along_x ? old.x1 + run_start : old.x1,
                          along_x ? old.z1 : old.z1 + run_start, variant, undo);
    zoo.recal_all_cages();
}

void ParkEditor::delete_fence_piece(Item* piece, ItemEditUndo* undo) {
    if (!piece || !piece->info()) return;
    const ItemInfo& family = *piece->info();
    const int type = family.item_type;
    const CellRect f = piece->footprint();
    const uint8_t orientation = piece->orientation;
    const uint16_t variant = piece->texture_variant;

    if (type == item_type_fence_door) {
        take_fence_piece(piece, undo);
        // A deleted door leaves a segment of the same length, so the fence stays closed: x 10 to
        // 12 on one row gives 2 + 0 + 1 = 3.
        place_fence_piece(fence_segment(family, f.x2 - f.x1 + f.z2 - f.z1 + 1), orientation, f.x1, f.z1, variant, undo);
        zoo.recal_all_cages();
        return;
    }

    auto same = [&family](const Item& i) { return fence_same_family(*i.info(), family); };
    auto is_post = [](const Item& i) { return fence_type(i) == item_type_fence_post; };
    // Whether a segment or door of the list touches the post, or another post stands next to it.
    auto held = [&](const Item& post, const std::vector<Item*>& runs, const std::vector<Item*>& posts,
                    const Item* besides) {
        // The argument besides names a segment or door about to be removed, which must not count
        // as holding the post.
        for (const Item* r : runs)
            if (r != besides && fence_widened(*r).contains(post.x, post.y)) return true;
        for (const Item* p : posts)
            if (p != &post && fence_next_to(*p, post)) return true;
        return false;
    };

    if (type == item_type_fence_post) {
        // Reaches past the longest segment to its far post and one cell beyond, where something
        // may hold that post. With a longest segment of 5 and the post at 10, these are 11 to 15,
        // 16 and 17.
        const int reach = std::max<int>(item_res.widest_fence, 1) + 2;
        const CellRect near = f.grown(reach, reach).clipped(zoo.width, zoo.depth);
        const int px = f.x1, pz = f.z1;
        take_fence_piece(piece, undo);
        piece = nullptr;
        std::vector<Item*> runs, posts;
        for (Item* it : fence_pieces(zoo, [&](const Item& i) { return i.overlaps(near) && same(i); }))
            (is_post(*it) ? posts : runs).push_back(it);
        // Each segment or door joined to the deleted post goes with it, along with its far post if
        // nothing else holds that. Counting down keeps the remaining indices valid when one is
        // erased.
        for (size_t k = runs.size(); k-- > 0;) {
            Item* r = runs[k];
            if (!fence_widened(*r).contains(px, pz)) continue;
            for (Item* p : posts) {
                if (!fence_widened(*r).contains(p->x, p->y)) continue;
                if (!held(*p, runs, posts, r)) {
                    fence_forget(posts, p);
                    take_fence_piece(p, undo);
                }
                break;
            }
            // Taken off the list at once, so that it no longer holds a post examined for a later
            // run.
            runs.erase(runs.begin() + static_cast<std::ptrdiff_t>(k));
            take_fence_piece(r, undo);
        }
        // Posts right beside the deleted one have no segment between, so the loop above cannot
        // reach them. The copy is walked because fence_forget changes the list.
        for (Item* p : std::vector<Item*>(posts))
            if (std::abs(p->x - px) + std::abs(p->y - pz) == 1 && !held(*p, runs, posts, nullptr)) {
                fence_forget(posts, p);
                take_fence_piece(p, undo);
            }
        zoo.recal_all_cages();
        return;
    }

    // A segment: its end posts go unless a piece of their family keeps them.
    const CellRect wide = fence_widened(*piece);
    take_fence_piece(piece, undo);
    // One cell more than the end posts, to find the neighbours that may hold them.
    const CellRect near = wide.grown(1, 1).clipped(zoo.width, zoo.depth);
    std::vector<Item*> runs, posts;
    for (Item* it : fence_pieces(zoo, [&](const Item& i) { return i.overlaps(near) && same(i); }))
        (is_post(*it) ? posts : runs).push_back(it);
    int taken = 0;
    for (Item* p : std::vector<Item*>(posts)) {
        // A segment has two ends, so the search stops acting after two posts, whether they were
        // kept or removed.
        if (taken == 2 || !wide.contains(p->x, p->y)) continue;
        ++taken;
        if (held(*p, runs, posts, nullptr)) continue;
        fence_forget(posts, p);
        take_fence_piece(p, undo);
    }
    zoo.recal_all_cages();
}

void ParkEditor::delete_fences_in_rect(CellRect area, ItemEditUndo* undo) {
    bool removed = false;
    auto inside = [&area](const Item& i) { return area.contains(i.footprint()); };
    // Posts come first, since whether one stays depends on the segments and doors still standing
    // around it.
    for (Item* p :
         fence_pieces(zoo, [&](const Item& i) { return fence_type(i) == item_type_fence_post && inside(i); })) {
        const CellRect near = p->footprint().grown(2, 2);
        bool keep = false;
        for (const Item* r : fence_pieces(zoo, [&](const Item& i) {
                 return fence_type(i) != item_type_fence_post && i.overlaps(near) &&
                        fence_widened(i).contains(p->x, p->y);
             }))
            if (!inside(*r) || (fence_type(*r) == item_type_fence_door && !zoo.can_remove_item(r, false))) keep = true;
        if (keep) continue;
        take_fence_piece(p, undo);
        removed = true;
    }
    for (Item* r :
         fence_pieces(zoo, [&](const Item& i) { return fence_type(i) != item_type_fence_post && inside(i); })) {
        // The same door test as for the posts, so a door that stays still has its end posts.
        if (fence_type(*r) == item_type_fence_door && !zoo.can_remove_item(r, false)) continue;
        take_fence_piece(r, undo);
        removed = true;
    }
    if (undo) {
        undo->cost.set_expense_refund(1, 0.0f, 0xFF0000FF);
        undo->second_cost.set_expense_refund(9, 0.0f, 0xFF0000FF);
    }
    // The cages are found again once for the whole area, and not at all when nothing was taken.
    if (removed) zoo.recal_all_cages();
}
