// The zoo's flocks: made, found, re-seated and stepped through the global flock list.
#include "render3d/geometry.h"
#include "render3d/scene/view3d.h"
#include "world/nature/flock_list.h"
#include "world/nature/flock_member.h"
#include "world/park/zoo.h"
#include "world/park_drawing_side.h"

// Keeps the zoo's own list of flock ids beside the global flock list that holds the flocks
// themselves. Adding puts a flock in both, and the id must be a 16-bit variable because the list
// copies its elements from that address. The other methods go from a 1-based position in the zoo's
// list to an id and from there to the flock, passing over ids that no longer resolve.
int16_t Zoo::add_flock(CellRect area, float height, const char* script, Scene* in_scene) {
    uint16_t id = static_cast<uint16_t>(
        flock_list.add(static_cast<int16_t>(zoo_id), area.x1, area.z1, area.x2, area.z2, height, script, in_scene));
    id_lists[list_flocks].add(&id);
    return static_cast<int16_t>(id);
}

// Returns a position in the zoo's list, as flock and remove_flock expect, not a flock id.
int32_t Zoo::find_flock(CellRect area, int16_t kind) const {
    const DynArray& ids = id_lists[list_flocks];
    for (int32_t k = 1; k <= ids.count; ++k) {
        const Flock* f = flock_list.flock(static_cast<uint16_t>(ids.id_at(k)));
        if (f && f->kind == kind && f->stands_in(area.x1, area.z1, area.x2, area.z2)) return k;
    }
    return 0;
}

Flock* Zoo::flock(int32_t k) const { return flock_list.flock(static_cast<uint16_t>(id_lists[list_flocks].id_at(k))); }

void Zoo::remove_flock(int32_t k) {
    DynArray& ids = id_lists[list_flocks];
    uint16_t id = static_cast<uint16_t>(ids.id_at(k));
    // An id of 0 means there is nothing at k, and both lists stay as they are.
    if (!id) return;
    flock_list.remove(id);
    ids.remove(k);
}

void Zoo::flocks_recal_z(CellRect area) {
    const DynArray& ids = id_lists[list_flocks];
    for (int32_t k = 1; k <= ids.count; ++k)
        if (Flock* f = flock_list.flock(static_cast<uint16_t>(ids.id_at(k))))
            f->terrain_changed(area.x1, area.z1, area.x2, area.z2);
}

void Zoo::process_flocks() {
    View3D* view = park_drawing_side().main_view();
    const DynArray& ids = id_lists[list_flocks];
    for (int32_t k = 1; k <= ids.count; ++k) {
        Flock* f = flock_list.flock(static_cast<uint16_t>(ids.id_at(k)));
        if (!f || f->member_count >= Flock::max_stepped_members) continue;
        if (view) {
            Box box{{f->min_x, f->min_y, f->min_z}, {f->max_x, f->max_y, f->max_z}};
            // Flocks the view classifies as 0 are not stepped and stand still meanwhile; without a
            // main view this test is skipped.
            if (view->classify_box(box) == 0) continue;
        }
        f->process();
    }
}
