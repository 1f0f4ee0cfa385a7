/*
 * Passes the park world's drawing requests on to the zoo's entry in zoo_drawings, to
 * water_drawings, to zoo_view or to the shadow settings. A zoo without a drawing is answered with
 * null or skipped, so a caller need not know whether its scene exists. The adapters hold no copy
 * of the view's state; they look it up on each call. install_view registers them with the park,
 * panel, visitor and listener code, and uninstall_view clears the same slots.
 */
#include "view/drawing/view_drawing.h"

#include "render3d/scene/view3d.h"
#include "view/drawing/shadow_setting.h"
#include "view/drawing/water_drawing.h"
#include "view/drawing/zoo_drawing.h"
#include "view/modes/view_modes.h"
#include "view/park_panel_news.h"
#include "view/view_install.h"
#include "view/view_park_side.h"
#include "view/view_saves.h"
#include "view/view_shell.h"
#include "view/view_sounds.h"
#include "view/zoo_view.h"
#include "world/park/zoo_grid.h"

#include <cmath>

namespace {
ViewDrawingSide view_drawing_side;
ZooViewShell zoo_view_shell;
ViewParkSide view_park_side;
ViewListener view_listener;
} // namespace

Zoo* ViewDrawingSide::shown_zoo() { return zoo_view.current_zoo(); }

View3D* ViewDrawingSide::main_view() { return zoo_view.view; }

Sector* ViewDrawingSide::terrain_sector(Zoo& zoo, int x, int y) {
    ZooDrawing* drawing = zoo_drawings.find(&zoo);
    return drawing ? drawing->actor_sector_at(x, y) : nullptr;
}

void ViewDrawingSide::create_scene(Zoo& zoo) { zoo_drawings.create(zoo); }

void ViewDrawingSide::release_scene(Zoo& zoo) {
    ZooDrawing* drawing = zoo_drawings.find(&zoo);
    if (!drawing) return;
    // The light show keeps lights of the park scene: it ends before the scene goes.
    if (zoo_view.mode == ZOOVIEW_MODE_LIGHT_SHOW && zoo_view.park_scene() == drawing->scene) zoo_view.set_mode(0, 1);
    // Either view may show the front or the back scene, so both are checked against both; a view
    // left attached would keep pointing at a released scene.
    for (View3D* v : {zoo_view.view, zoo_view.back_view})
        if (v && (v->scene == drawing->scene || v->scene == drawing->back_scene)) v->set_scene(nullptr);
    // Comes last because the checks above still read the scenes through drawing.
    zoo_drawings.release(zoo);
}

void ViewDrawingSide::invalidate_area(Zoo& zoo, CellRect area, int parts, int refresh_items) {
    if (ZooDrawing* drawing = zoo_drawings.find(&zoo))
        drawing->invalidate_area(area.x1, area.z1, area.x2, area.z2, static_cast<uint8_t>(parts),
                                 static_cast<uint8_t>(refresh_items));
    // The panel is told even when the zoo has no drawing.
    park_panel_news().map_changed();
}

// The :: reaches the free function. Without it the name would find this member, which accepts the
// bool as an int, and the call would recurse.
void ViewDrawingSide::update_water(Zoo& zoo, CellRect area, int skip_vertical) {
    ::update_water(zoo, area, skip_vertical != 0);
}

Actor* ViewDrawingSide::water_surface_actor(Zoo& zoo, uint32_t id) {
    // A larger id is refused rather than cut: 0x10001 would become 1 and find another surface.
    // Records are keyed by id alone, so the zoo is compared as well.
    WaterSurfaceDrawing* d = id <= 0xFFFF ? water_drawings.find(static_cast<uint16_t>(id)) : nullptr;
    return d && d->zoo == &zoo ? d->actor : nullptr;
}

uint32_t ViewDrawingSide::dirt_colour(float dirt) { return water_dirt_colour(dirt); }

void raise_shore(Zoo& zoo, int x, int z, float h) {
    // Every cell is judged by the ground as it was, before a raised neighbour lifts a shared corner.
    bool low[3][3] = {};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            const int cx = x - 2 + i, cz = z - 2 + j;
            const ZooCell* cell = grid_of(&zoo)->cell(cx, cz);
            // The rectangle is this single cell. A cell off the map, with water, or with a corner
            // above h is not raised itself, though it shares corners with neighbours that may be.
            low[i][j] = cell && cell->water_kind() == 0 && grid_of(&zoo)->max_corner_height({cx, cz, cx, cz}) <= h;
        }
    // The fraction is dropped toward zero: h = 12.7 gives 32.
    const float raised = std::trunc(h + 20.0f);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            if (low[i][j])
                for (int ci = 0; ci <= 1; ++ci)
                    for (int cj = 0; cj <= 1; ++cj)
                        if (ZooCorner* corner = grid_of(&zoo)->corner(x - 2 + i + ci, z - 2 + j + cj))
                            corner->height = raised;
}

// Changes ground corners only; the surface's own height stays as it is and no redraw is requested
// here.
void ViewDrawingSide::set_water_surface_height(Zoo& zoo, int x, int z, float height) { raise_shore(zoo, x, z, height); }

void ViewDrawingSide::reset_fence_mesh(Zoo& zoo) {
    if (ZooDrawing* drawing = zoo_drawings.find(&zoo)) drawing->reset_fence_mesh();
}

void ViewDrawingSide::reset_track_mesh(Zoo& zoo) {
    if (ZooDrawing* drawing = zoo_drawings.find(&zoo)) drawing->reset_track_mesh();
}

void ViewDrawingSide::apply_shadow_detail(Light* light) {
    if (light) apply_shadow_setting(*light);
}

void ViewDrawingSide::apply_scene_detail(Scene& scene) { apply_shadow_setting(scene); }
void ViewDrawingSide::apply_mesh_detail(plane& mesh) { apply_shadow_setting(mesh); }
void ViewDrawingSide::apply_actor_detail(Actor& actor) { apply_shadow_setting(actor); }

void ViewDrawingSide::place_item_actor(Item& item) { zoo_view.place_item_actor(item); }

Actor* ViewDrawingSide::create_actor_for(WorldObject& object) { return zoo_view.create_actor_for(object); }

void install_view() {
    install_park_drawing_side(&view_drawing_side);
    install_park_view_shell(&zoo_view_shell);
    install_park_view_side(&view_park_side);
    install_unit_panels_side(&view_park_side);
    install_visitor_view_side(&view_park_side);
    install_park_view_saves(&zoo_view_saves);
    install_listener_view(&view_listener);
}

// Clears the slots in the reverse order of install_view. view_park_side fills three of them, so
// all three must be cleared before it may go.
void uninstall_view() {
    install_listener_view(nullptr);
    install_park_view_saves(nullptr);
    install_visitor_view_side(nullptr);
    install_unit_panels_side(nullptr);
    install_park_view_side(nullptr);
    install_park_view_shell(nullptr);
    install_park_drawing_side(nullptr);
}
