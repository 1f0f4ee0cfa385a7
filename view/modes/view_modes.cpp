// The park view's interaction modes: switching with the leave step of the old mode and the enter step of
// the new one, the panels closed in their priority order, and the services the tools share: the status
// line's text, the highlight of what the move tool picked up, the undo holders and the charge of a
// terrain stroke.
#include "view/modes/view_modes.h"

#include "data/career/scenario_res.h"
#include "data/park/item_res.h"
#include "game/economy/economy_constants.h"
#include "game/exhibit/cage_data.h"
#include "game/shell/game.h"
#include "render3d/mesh/model_handle.h"
#include "render3d/scene/actor.h"
#include "render3d/scene/light.h"
#include "render3d/scene/plane.h"
#include "render3d/scene/scene.h"
#include "units/unit.h"
#include "units/unit_array.h"
#include "view/drawing/zoo_drawing.h"
#include "view/view_panels.h"
#include "view/zoo_view.h"
#include "world/economy_side.h"
#include "world/items/item.h"
#include "world/items/item_array.h"
#include "world/items/prop.h"
#include "world/park/zoo.h"
#include "world/park/zoo_item_services.h"
#include "world/park/zoo_undo.h"
#include "world/park_view_side.h"
#include "world/regions/tank.h"
#include "world/rides/boat_lake.h"
#include "world/rides/train_station.h"
#include "world/world_object.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr uint8_t grid_bit = 2;
constexpr uint16_t track_item_class = 21;

void release_model(WorldObject* object) {
    if (object) object->release_model(false);
}

void unset(int16_t (&rect)[4]) { std::fill(rect, rect + 4, int16_t(-1)); }

// A cell buffer of the zoo's size, zeroed; empty without a zoo.
std::vector<uint8_t> cell_buffer(const Zoo* zoo) {
    return zoo ? std::vector<uint8_t>(size_t(zoo->width) * size_t(zoo->depth), 0) : std::vector<uint8_t>();
}

void free_buffer(std::vector<uint8_t>& buffer) { std::vector<uint8_t>().swap(buffer); }

// The panels closed by close_panels after the popup box, most important first.
constexpr ViewPanel close_order[] = {
    input_box,
    fade_io_box,
    tips_panel,
    rename_panel,
    zoo_open_panel,
    animal_show_panel,
    touring_facility_panel,
    goods_detail_panel,
    goods_panel,
    edu_center_panel,
    item_detail_panel,
    research_panel,
    report_panel,
    scenario_path_goals_page,
    career_animals_page,
    career_awards_page,
    career_cash_page,
    career_panel,
    staff_info_panel,
    staff_panel_box,
    staff_panel,
    animal_panel_box,
    animal_panel_box2,
    animal_panel,
    visitor_panel_box,
    visitor_panel,
    video_capture_panel,
    photo_capture_panel,
    terrain_editor,
    visitor_panel2,
    adopt_animal_panel,
    transfer_animal_panel,
    add_item_visitor_panel,
    animal_enrichment_panel,
    game_option_menu,
    save_load_panel,
    save_load_exhibit_panel,
    mini_map,
    message_panel_box,
    message_panel,
    photo_album,
    end_of_month_report,
    win_lose_screen,
    option_menu,
};
static_assert(sizeof close_order / sizeof close_order[0] == 44);

// The actor's mesh colour made opaque, or white without a mesh.
Colour own_colour(const Actor& actor) {
    Colour c = actor.mesh ? actor.mesh->get_colour() : Colour{255, 255, 255, 255};
    c.a = 255;
    return c;
}

// An actor back to its mesh's own colour: white ends the translucency, another colour keeps it.
void restore_colour(Actor* actor) {
    if (!actor) return;
    const Colour c = own_colour(*actor);
    bool white = c.r == 255 && c.g == 255 && c.b == 255;
    actor->set_translucent(white ? 0 : 1);
    actor->set_colour(c);
}

// The walls, glass and stairs of a picked-up tank back to their own colour, opaque.
void restore_tank_colours(Zoo* zoo, int16_t x, int16_t z) {
    const ZooCell* cell = zoo ? zoo->cell(x, z) : nullptr;
    const Tank* tank = cell ? zoo->tanks.get(cell->tank_id()) : nullptr;
    if (!tank) return;
    const DynArray& walls = tank->lists[Tank::list_wall_items];
    for (int32_t k = 1; k <= walls.count; ++k) {
        uint32_t id = 0;
        if (const void* slot = walls.get(k)) std::memcpy(&id, slot, sizeof id);
        Item* item = item_array.item(id);
        if (!item) continue;
        for (Actor* actor : {item->actor, item->server ? item->server->actor : nullptr}) {
            if (!actor) continue;
            actor->set_translucent(0);
            actor->set_colour(own_colour(*actor));
        }
    }
}

} // namespace

TerrainBrush terrain_brush;

void exhibit_origin(int width, int depth, uint8_t orientation, int cell_x, int cell_z, int16_t& x0, int16_t& z0) {
    const bool turned = orientation == 2 || orientation == 6;
    x0 = int16_t(cell_x - (turned ? depth : width) / 2);
    z0 = int16_t(cell_z - (turned ? width : depth) / 2);
}

uint8_t exhibit_drag_orientation(uint8_t current, int press_x, int press_z, int cell_x, int cell_z) {
    const int s = (cell_z - press_z) + (cell_x - press_x), d = (cell_z - press_z) - (cell_x - press_x);
    if (s > 0 && d < 0) return 0;
    if (s > 0 && d > 0) return 2;
    if (s < 0 && d > 0) return 4;
    if (s < 0 && d < 0) return 6;
    return current;
}

// ---- Switching ----

bool ZooView::is_terrain_mode() const {
    switch (mode) {
    case ZOOVIEW_MODE_TERRAIN_MIX:
    case ZOOVIEW_MODE_TERRAIN_BORDER:
    case ZOOVIEW_MODE_TERRAIN_POND:
    case ZOOVIEW_MODE_FLATTEN:
    case ZOOVIEW_MODE_TERRAIN_HEIGHT:
    case ZOOVIEW_MODE_RIDGE_LINE: return true;
    default: return false;
    }
}

void ZooView::set_mode(int8_t new_mode, uint8_t skip_if_same) {
    if (skip_if_same && mode == new_mode) return;
    prev_mode = mode;
    mode = new_mode;
    leave_mode(prev_mode);
    enter_mode(mode);
}

void ZooView::reset_terrain_tool() {
    cursor_x = cursor_z = pick_mouse_x = pick_mouse_y = -1;
    terrain_tool_item = 0;
    terrain_tool_kind = 0;
    terrain_pick = PickResult();
    drag_state = 0;
    height_step = 10.0f;
    edit_min_x = edit_min_y = 9999;
    edit_max_x = edit_max_y = -9999;
    stroke_amount = 0.0f;
    stroke_corner_count = 0;
}

void ZooView::leave_mode(int8_t left) {
    Zoo* zoo = current_zoo();
    switch (left) {
    case ZOOVIEW_MODE_TERRAIN_MIX:
    case ZOOVIEW_MODE_TERRAIN_BORDER:
    case ZOOVIEW_MODE_TERRAIN_POND:
    case ZOOVIEW_MODE_FLATTEN:
    case ZOOVIEW_MODE_TERRAIN_SMOOTH:
    case ZOOVIEW_MODE_TERRAIN_HEIGHT:
    case ZOOVIEW_MODE_TERRAIN_TEXTURE:
    case ZOOVIEW_MODE_TANK_FILL:
        terrain_pick = PickResult();
        // A terrain stroke left before it changed anything leaves nothing to undo.
        if (drag_state && left != ZOOVIEW_MODE_TANK_FILL && stroke_amount == 0.0f && stroke_corner_count == 0)
            set_undo(nullptr, 0);
        drag_state = 0;
        if (zoo) end_terrain_stroke(*zoo, false);
        break;
    case ZOOVIEW_MODE_RIDGE_LINE: std::vector<RidgePoint>().swap(ridge_points); break;
    case ZOOVIEW_MODE_PLACE_ITEM:
    case ZOOVIEW_MODE_ADD_DECOR:
    case ZOOVIEW_MODE_PLACE_ITEM_ROW:
    case ZOOVIEW_MODE_SEGMENT_LINE: release_model(preview_object); break;
    case ZOOVIEW_MODE_MOVE: clear_highlight(); break;
    case ZOOVIEW_MODE_FENCE:
        release_model(preview_object);
        free_buffer(fence_cell_state);
        break;
    case ZOOVIEW_MODE_WALL:
        release_model(preview_object);
        free_buffer(wall_cell_state);
        break;
    case ZOOVIEW_MODE_SCATTER_ITEMS:
        release_model(preview_object);
        if (preview_model) {
            preview_model->deinit();
            delete preview_model;
        }
        preview_model = nullptr;
        break;
    case ZOOVIEW_MODE_PLACE_ANIMAL:
        release_model(animal_preview);
        place_facing = 0;
        break;
    case ZOOVIEW_MODE_PLACE_STAFF: release_model(staff_preview); break;
    case ZOOVIEW_MODE_TRACK:
        release_model(track_preview);
        if (!zoo) break;
        // A station whose loop the tool left unbuilt builds it now.
        for (int32_t k = zoo->list(list_train_stations).count; k >= 1; --k)
            if (TrainStation* station = zoo->train_station(k); station && station->curve_count() == 0)
                station->build_track();
        if (ZooDrawing* drawing = zoo_drawings.find(zoo)) drawing->reset_track_mesh();
        break;
    case ZOOVIEW_MODE_LIGHT_SHOW: {
        // The lights the show added are the scene's own lights that are on; those it switched off come back.
        if (Scene* scene = park_scene())
            for (int32_t i = scene->light_count(); i-- > 0;)
                if (Light* light = scene->get_light(i); light && light->enabled) scene->remove_light(light);
        for (Light* light : saved_lights) light->enabled = 1;
        std::vector<Light*>().swap(saved_lights);
        saved_light_count = 0;
        break;
    }
    case ZOOVIEW_MODE_BOAT_ROUTE:
        if (BoatLake* lake = boat_lake_of(boat_lake_id, boat_lake_stamp)) lake->flag_route_corners(false);
        break;
    case ZOOVIEW_MODE_BOAT_ROUTE_REMOVE:
        if (BoatLake* lake = boat_lake_of(boat_lake_remove_id, boat_lake_remove_stamp)) lake->flag_route_corners(false);
        break;
    case ZOOVIEW_MODE_RELEASE_PERFORMER:
        release_model(animal_preview);
        show_stamp_id = 0; // the next choice takes the stamp of its own unit
        break;
    case ZOOVIEW_MODE_EXHIBIT_PLACE:
        delete exhibit_design; // frees the design's buffers and names
        exhibit_design = nullptr;
        exhibit_preview_full = 0;
        break;
    case ZOOVIEW_MODE_CELL_KIND: view_flags = uint8_t((view_flags & ~grid_bit) | (saved_grid_bit & grid_bit)); break;
    default: break;
    }
}

void ZooView::enter_mode(int8_t entered) {
    switch (entered) {
    case ZOOVIEW_MODE_TERRAIN_MIX:
    case ZOOVIEW_MODE_TERRAIN_BORDER:
    case ZOOVIEW_MODE_TERRAIN_SMOOTH:
    case ZOOVIEW_MODE_TERRAIN_HEIGHT:
    case ZOOVIEW_MODE_TERRAIN_TEXTURE:
    case ZOOVIEW_MODE_TANK_FILL:
        reset_terrain_tool();
        fill_level = 0;
        break;
    case ZOOVIEW_MODE_TERRAIN_POND:
        reset_terrain_tool();
        // The pond brush is round.
        if (terrain_brush.shape == 1) terrain_brush.shape = 2;
        break;
    case ZOOVIEW_MODE_FLATTEN:
        cursor_x = cursor_z = pick_mouse_x = pick_mouse_y = -1;
        terrain_tool_item = 0;
        terrain_pick = PickResult();
        flatten_height = 448.0f + 100.0f;
        flatten_texture_kind = 1;
        drag_state = 0;
        stroke_amount = 0.0f;
        stroke_corner_count = 0;
        break;
    case ZOOVIEW_MODE_RIDGE_LINE:
        // A new line: the count and the closing mark of an earlier run go with its points.
        ridge_points.assign(20, RidgePoint{0.0f, 0.0f, 0.0f});
        ridge_point_count = 0;
        ridge_closed = 0;
        break;
    case ZOOVIEW_MODE_PATH:
        path_tiles_built = 0;
        path_x0 = path_z0 = path_x1 = path_z1 = -1;
        break;
    case ZOOVIEW_MODE_REMOVE:
    case ZOOVIEW_MODE_REMOVE_DECOR: remove_x1 = remove_z1 = remove_x2 = remove_z2 = -1; break;
    case ZOOVIEW_MODE_MOVE:
        move_kind = 0;
        move_picked = 0;
        break;
    case ZOOVIEW_MODE_FENCE:
        fence_x0 = fence_z0 = fence_x1 = fence_z1 = -1;
        fence_cell_state = cell_buffer(current_zoo());
        break;
    case ZOOVIEW_MODE_WALL:
        wall_x0 = wall_z0 = wall_x1 = wall_z1 = -1;
        wall_cell_state = cell_buffer(current_zoo());
        break;
    case ZOOVIEW_MODE_PLACE_ANIMAL: animal_from_profile = 0; break;
    case ZOOVIEW_MODE_TRACK:
        track_station_id = track_station_stamp = 0;
        track_anchor_id = track_anchor_stamp = 0;
        track_point_type = 0;
        if (Zoo* zoo = current_zoo())
            if (ZooDrawing* drawing = zoo_drawings.find(zoo)) drawing->reset_track_mesh();
        break;
    case ZOOVIEW_MODE_LIGHT_SHOW: {
        Scene* scene = park_scene();
        if (!scene) break;
        auto save = [this](Light* light) {
            if (!light || !light->enabled) return;
            light->enabled = 0;
            saved_lights.push_back(light);
            ++saved_light_count;
        };
        for (int32_t i = scene->light_count(); i-- > 0;) save(scene->get_light(i));
        for (int32_t n = scene->sector_count(); n >= 1; --n)
            if (Sector* sector = scene->get_sector(n))
                for (int32_t i = sector->light_count(); i-- > 0;) save(sector->get_light(i));
        break;
    }
    case ZOOVIEW_MODE_BOAT_ROUTE: unset(boat_drag); break;
    case ZOOVIEW_MODE_BOAT_ROUTE_REMOVE: unset(boat_remove_drag); break;
    case ZOOVIEW_MODE_RELEASE_PERFORMER: show_unit_id = 0; break;
    case ZOOVIEW_MODE_EXHIBIT_PLACE:
        delete exhibit_design;
        exhibit_design = new CageData; // the exhibit panel loads the design into it
        break;
    case ZOOVIEW_MODE_EXHIBIT_CAPTURE: exhibit_file = nullptr; break;
    case ZOOVIEW_MODE_REMOVE_AREA: dock_x1 = dock_z1 = dock_x2 = dock_z2 = -1; break;
    case ZOOVIEW_MODE_ENTRANCE: unset(entry_drag); break;
    case ZOOVIEW_MODE_OUTSIDE_AREA:
        unset(outside_drag);
        view_flags |= grid_bit;
        view_flags2 = uint8_t((view_flags2 & 0xC9) | 0x08);
        break;
    case ZOOVIEW_MODE_CELL_KIND:
        saved_grid_bit = (view_flags & grid_bit) ? 0xFF : 0;
        view_flags |= grid_bit;
        break;
    case ZOOVIEW_MODE_SEGMENT_LINE: fence_x0 = fence_z0 = fence_x1 = fence_z1 = -1; break;
    default: break;
    }
}

int16_t ZooView::close_panels(uint8_t only_first, uint8_t with_notes) {
    ViewPanels& panels = view_panels();
    int16_t count = 0;
    if (panels.is_open(popup_box)) {
        panels.close(popup_box);
        count = 1;
    }
    for (ViewPanel p : close_order) {
        if (only_first && count) break;
        if (!panels.is_open(p)) continue;
        panels.close(p);
        ++count;
    }
    if (with_notes)
        for (ViewPanel p : {note_preference_panel, note_consultant_panel, note_goal_panel}) panels.close(p);
    return count;
}

// ---- Highlight and status line ----

void ZooView::clear_highlight() {
    release_model(move_preview);
    release_model(move_unit_preview);
    std::vector<Actor*> actors;
    if (move_item_id) {
        // A picked-up tank's walls get their colour back; a single item its own and its figure's.
        if (move_tank_previews.count > 0) restore_tank_colours(current_zoo(), move_x, move_z);
        if (Item* item = move_tank_previews.count > 0 ? nullptr : item_array.item(move_item_id)) {
            if (const ItemInfo* info = item->info(); info && info->item_class == track_item_class)
                if (ZooDrawing* drawing = zoo_drawings.find(current_zoo())) drawing->reset_track_mesh();
            actors.push_back(item->actor);
            if (item->server) actors.push_back(item->server->actor);
            // The ground and water lifted with it come back where it stands.
            if (Zoo* zoo = item->zoo(); zoo && item->created_at == move_item_stamp) zoo->restore_item_ground(*item);
        }
        move_item_id = 0;
    }
    if (Unit* unit = unit_array.get(move_unit_id); unit && unit->serial == move_unit_stamp)
        actors.push_back(unit->actor);
    move_unit_id = 0;
    for (Actor* actor : actors) restore_colour(actor);
    for (int32_t k = move_tank_previews.count; k >= 1; --k) {
        WorldObject* object = nullptr;
        if (const void* slot = move_tank_previews.get(k)) std::memcpy(&object, slot, sizeof object);
        if (!object) continue;
        object->release_model(false);
        delete object;
    }
    move_tank_previews.clear(0);
    move_tank_parts.clear(0);
}

void ZooView::set_status_text(const char* text) {
    if (in_mode_step != 1) return;
    std::memset(status_text, 0, sizeof status_text);
    if (text) std::strncpy(status_text, text, sizeof status_text - 1);
}

// ---- Undo holders and the terrain stroke ----

void ZooView::set_terrain_undo(ZooUndo* record) {
    if (terrain_undo != record) delete terrain_undo;
    terrain_undo = record;
}

void ZooView::set_undo(ZooUndo* record, uint16_t code) {
    if (undo != record) delete undo;
    undo = record;
    if (record && code) record->tag = code;
}

float ZooView::terrain_stroke_cost() const {
    float a = 1.0f, b = 1.0f;
    if (game.scenario_level > 0)
        if (const ScenarioInfo* s = scenario_res.get_scenario(game.scenario_level, game.scenario_variant)) {
            a = s->terrain_adjust_cost_ratio;
            b = s->texture_blend_cost_ratio;
        }
    float cost = float(stroke_corner_count) * economy_constants.terrain_paint_cost * b +
                 stroke_amount * economy_constants.terrain_cost * a;
    if (cost <= 0.0f) return 0.0f;
    return cost < 1.0f ? 1.0f : cost;
}

float ZooView::stroke_charge(const Zoo* zoo) const {
    float cost = terrain_stroke_cost();
    if (cost <= 0.0f || !zoo) return 0.0f;
    // A group in debt pays nothing rather than gaining money.
    return std::max(0.0f, std::min(cost, economy_side().group_cash(*zoo)));
}

float ZooView::affordable_stroke_cost() const { return stroke_charge(current_zoo()); }

void ZooView::end_terrain_stroke(Zoo& zoo, bool light) {
    CellRect r{edit_min_x, edit_min_y, edit_max_x, edit_max_y};
    float cost = stroke_charge(&zoo);
    if (cost != 0.0f) {
        if (ZooFirm* firm = zoo.firm()) {
            firm->add_expense(10, cost);
            if (ZooAccounts* group = firm->group()) group->add_expense(10, cost);
        }
        park_view_side().show_cost(r, cost, {255, 0, 0, 255});
        if (undo) {
            undo->cost.set_expense_refund(10, cost, 0xFF00FF00u);
            undo->set_area(r);
        }
        if (terrain_undo) terrain_undo->cost.amount += cost;
    }
    if (r.x1 <= r.x2 && r.z1 <= r.z2) {
        if (light) {
            zoo.recal_everything_after_adjust_z(r, false, true);
        } else {
            zoo.recal_everything_after_adjust_z({r.x1 - 2, r.z1 - 2, r.x2 + 2, r.z2 + 2}, true, false);
            if (ZooDrawing* drawing = zoo_drawings.find(&zoo)) drawing->invalidate_area(r.x1, r.z1, r.x2, r.z2, 2, 0);
        }
    }
    edit_min_x = zoo.width;
    edit_min_y = zoo.depth;
    edit_max_x = edit_max_y = -1;
    stroke_amount = 0.0f;
    stroke_corner_count = 0;
}
