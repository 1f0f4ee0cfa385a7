// The exhibit modes of the park view: placing a loaded design (27) with its outline under the mouse, and
// picking a cage or a tank to keep as a design (28) with the name box's answer that saves it.
#include "view/modes/exhibit_modes.h"

#include "data/park/item_res.h"
#include "engine/input/input.h"
#include "engine/misc.h"
#include "engine/text/game_text.h"
#include "engine/text/text_res.h"
#include "game/exhibit/cage_data.h"
#include "game/exhibit/cage_file_array.h"
#include "game/exhibit/cage_file_record.h"
#include "game/exhibit/exhibit_frame.h"
#include "render3d/scene/view3d.h"
#include "view/exhibit_editor_side.h"
#include "view/modes/view_modes.h"
#include "view/question_box.h"
#include "view/tutorial_side.h"
#include "world/park/zoo_grid.h"
#include "world/regions/cage.h"
#include "world/regions/tank.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <utility>

namespace {

constexpr float cell_size = 32.0f;
constexpr uint32_t turn_drag_ms = 200;
constexpr uint16_t turn_key = 39; // "'"
constexpr uint16_t cell_flags_no_capture = 0x3000;
constexpr Colour placeable = {0, 255, 0, 255};
constexpr Colour refused = {255, 0, 0, 255};
constexpr Colour interact_colour = {0, 0, 255, 255};
static_assert(ExhibitModes::exhibit_title_room == CageFileRecord::name_size - 1);
constexpr int32_t exhibit_text_gone = 175;    // t_inter: the enclosure is gone
constexpr int32_t exhibit_text_no_name = 176; // t_inter: every file name is taken

bool is_water_design(const CageData& design) {
    return design.kind == CageData::kind_aquarium || design.kind == CageData::kind_water;
}

// The placement test of the design's kind at the view's origin and orientation; the cost, or below 0.
float test_design(const CageData& design, Zoo& zoo, int16_t x0, int16_t z0, uint8_t orientation) {
    const auto r = static_cast<int8_t>(orientation);
    return is_water_design(design) ? design.place_water(zoo, x0, z0, r, nullptr)
                                   : design.place_land(zoo, x0, z0, r, nullptr);
}

} // namespace

void ExhibitModes::enter(int8_t mode) {
    if (mode == ZOOVIEW_MODE_EXHIBIT_CAPTURE) {
        exhibit_file = nullptr;
        return;
    }
    delete exhibit_design;
    exhibit_design = new CageData; // the exhibit panel loads the design into it
}

void ExhibitModes::leave(int8_t mode) {
    if (mode != ZOOVIEW_MODE_EXHIBIT_PLACE) return;
    delete exhibit_design; // frees the design's buffers and names
    exhibit_design = nullptr;
    exhibit_preview_full = 0;
}

void ExhibitModes::process(int8_t mode) {
    if (mode == ZOOVIEW_MODE_EXHIBIT_PLACE) process_exhibit_place();
    else process_exhibit_capture();
}

void ExhibitModes::render(int8_t mode) {
    if (mode == ZOOVIEW_MODE_EXHIBIT_PLACE) render_exhibit_place();
}

void ExhibitModes::process_exhibit_place() {
    View3D* const view = park_view();
    Zoo* zoo = current_zoo();
    if (!view || !zoo || !exhibit_design) return;
    CageData& design = *exhibit_design;

    int16_t cx = 0, cz = 0;
    if (picker().pick_cell(input.mouse_x, input.mouse_y, cx, cz, true, nullptr))
        exhibit_origin(design.width, design.depth, exhibit_orientation, cx, cz, exhibit_x, exhibit_z);

    // A press held longer than a click turns the design toward the drag and never places it.
    const MouseButtonRecord& left = input.buttons[BUTTON_LEFT];
    if (input.mouse_held(BUTTON_LEFT) && Misc::time_ms() - left.press_time > turn_drag_ms) {
        int16_t px = 0, pz = 0;
        if (picker().pick_cell(input.mouse_x, input.mouse_y, cx, cz, true, nullptr) &&
            picker().pick_cell(left.press_x, left.press_y, px, pz, true, nullptr))
            exhibit_orientation = exhibit_drag_orientation(exhibit_orientation, px, pz, cx, cz);
        return;
    }

    if (input.key_pressed(turn_key)) exhibit_orientation = static_cast<uint8_t>((exhibit_orientation + 2) % 8);
    if (input.mouse_clicked_in(view->x0, view->y0, view->x1, view->y1, BUTTON_LEFT))
        design.build(*zoo, exhibit_x, exhibit_z, static_cast<int8_t>(exhibit_orientation));
    if (input.mouse_clicked(BUTTON_RIGHT)) {
        set_mode(ZOOVIEW_MODE_DEFAULT, 1); // frees the design
        exhibit_editor_side().open_exhibit_page(false);
    }
}

void ExhibitModes::render_exhibit_place() {
    Zoo* zoo = current_zoo();
    if (!zoo || !exhibit_design) return;
    const CageData& design = *exhibit_design;
    const Colour colour =
        test_design(design, *zoo, exhibit_x, exhibit_z, exhibit_orientation) >= 0.0f ? placeable : refused;
    const ExhibitFrame frame(design, exhibit_x, exhibit_z, exhibit_orientation);
    const ZooGrid* grid = grid_of(zoo);
    auto corner_height = [grid](int x, int z) { return grid->corner(x, z)->height + 1.0f; };
    auto side = [&](int ax, int az, int bx, int bz) {
        if (!tools().draw_segment(cell_size * float(ax), cell_size * float(az), corner_height(ax, az),
                                  cell_size * float(bx), cell_size * float(bz), corner_height(bx, bz), colour))
            exhibit_preview_full = 1;
    };

    // The outline of the design's ring cells against every other cell, turned with the design.
    for (int x = exhibit_x; x < exhibit_x + frame.site_width(); ++x)
        for (int z = exhibit_z; z < exhibit_z + frame.site_depth(); ++z) {
            if (x < 0 || z < 0 || x >= grid->width || z >= grid->depth) continue;
            int u = 0, v = 0;
            frame.design_cell(x, z, u, v);
            const uint8_t code = design.cell(u, v)->code;
            if (code != ExhibitCell::ring) continue;
            for (const auto& [du, dv] : {std::pair{1, 0}, {0, 1}, {-1, 0}, {0, -1}}) {
                const int nu = u + du, nv = v + dv;
                if (nu >= 0 && nv >= 0 && nu < design.width && nv < design.depth && design.cell(nu, nv)->code == code)
                    continue;
                int nx = 0, nz = 0;
                frame.cell(nu, nv, nx, nz);
                if (nx > x) side(x + 1, z, x + 1, z + 1);
                else if (nz > z) side(x + 1, z + 1, x, z + 1);
                else if (nx < x) side(x, z + 1, x, z);
                else side(x, z, x + 1, z);
            }
        }

    // Each item's footprint, then the places units use it from while the mesh has room.
    for (int32_t i = 1; i <= design.item_count; ++i) {
        const ExhibitItemEntry& entry = *design.item_entry(i);
        int x = 0, z = 0;
        uint8_t orientation = 0;
        if (!frame.item(entry, x, z, orientation)) continue;
        const ItemInfo& info = *item_res.get_item_info(entry.info_index);
        const int w = info.get_width(orientation), h = info.get_height(orientation);
        if (!tools().draw_cell_grid(int16_t(x), int16_t(z), int16_t(x + w - 1), int16_t(z + h - 1), colour, 0, 0))
            exhibit_preview_full = 1;
        for (int g = 1; g <= info.group_count && !exhibit_preview_full; ++g)
            for (int p = 1; p <= info.groups[g - 1].count && !exhibit_preview_full; ++p) {
                InteractPoint point{};
                if (!info.get_interact_point(&point, g, p, x, z, orientation)) continue;
                const int last = point.size - 1;
                if (!tools().draw_cell_grid(point.x, point.z, int16_t(point.x + last), int16_t(point.z + last),
                                            interact_colour, 1, 0))
                    exhibit_preview_full = 1;
            }
    }
}

void ExhibitModes::process_exhibit_capture() {
    View3D* const view = park_view();
    const ZooGrid* zoo = grid_of(current_zoo());
    if (!view || !zoo) return;
    const MouseButtonRecord& left = input.buttons[BUTTON_LEFT];
    int16_t cx = 0, cz = 0;
    if (input.mouse_pressed_in(view->x0, view->y0, view->x1, view->y1, BUTTON_LEFT) &&
        picker().pick_cell(left.press_x, left.press_y, cx, cz, true, nullptr)) {
        const ZooCell& cell = *zoo->cell(cx, cz);
        if (!(cell.flags() & cell_flags_no_capture)) {
            // The enclosure clicked last is the one saved.
            const uint16_t cage_id = cell.cage_id(), tank_id = cage_id ? 0 : cell.tank_id();
            if (cage_id || tank_id) {
                exhibit_cage_id = cage_id;
                exhibit_tank_id = tank_id;
                question_box().ask_exhibit_name(exhibit_file ? exhibit_file->exhibit_name : "");
            }
        }
    }
    if (input.mouse_clicked(BUTTON_RIGHT)) {
        set_mode(ZOOVIEW_MODE_DEFAULT, 1);
        exhibit_editor_side().open_exhibit_page(true);
    }
}

int32_t ExhibitModes::save_exhibit_answer(int32_t answer, const char* name) {
    View3D* const view = park_view();
    if (answer != 1) return 1;
    const ZooGrid* zoo = grid_of(current_zoo());
    CageData design;
    bool captured = false;
    if (const Cage* cage = zoo ? zoo->cages.get(exhibit_cage_id) : nullptr; cage) {
        design.kind = cage->exhibit_flag ? CageData::kind_land_flagged : CageData::kind_land;
        design.capture_cage(*cage);
        captured = true;
    } else if (const Tank* tank = zoo ? zoo->tanks.get(exhibit_tank_id) : nullptr) {
        // A walled tank is an aquarium; a pond keeps its water but builds no tank of its own.
        design.kind = tank->kind == tank_walled ? CageData::kind_aquarium : CageData::kind_water;
        design.capture_tank(*tank);
        captured = true;
    }

    // The file chosen on the panel while it is still listed; otherwise a new file under a free name.
    // Nothing is written when the enclosure is gone or no name is free, and the player is told.
    CageFileRecord* record = nullptr;
    for (int32_t i = 1; i <= cage_file_array.count() && exhibit_file && !record; ++i)
        if (cage_file_array.get(i) == exhibit_file) record = exhibit_file;
    std::string path;
    int32_t refusal = captured ? 0 : exhibit_text_gone;
    if (captured && !record) {
        if (!cage_file_array.make_file_name(path, "EXHI")) refusal = exhibit_text_no_name;
        else if ((record = cage_file_array.add())) std::snprintf(record->path, sizeof record->path, "%s", path.c_str());
    }
    if (refusal) {
        const TextRes::Entry* entry = t_inter.find_entry(refusal);
        question_box().show(entry ? entry->text : "", nullptr, 1, "default");
    } else if (record) {
        record->save(design, exhibit_title(name).c_str());
        if (view) record->save_thumbnail(*view);
        cage_file_array.init(); // the records, the one just saved among them, are read again
    }

    exhibit_cage_id = exhibit_tank_id = 0;
    exhibit_file = nullptr;
    int tutorial = 0, step = 0;
    tutorial_side().tutorial_state(tutorial, step);
    if (tutorial == 2 && step == 11) tutorial_side().set_tutorial_progress(0x80);
    set_mode(ZOOVIEW_MODE_DEFAULT, 1);
    exhibit_editor_side().open_exhibit_page(true);
    return 1;
}

std::string ExhibitModes::exhibit_title(const char* typed) {
    std::string title;
    for (const char* c = typed ? typed : ""; *c && title.size() < exhibit_title_room; ++c)
        if (static_cast<unsigned char>(*c) >= 0x20 && *c != 0x7F) title += *c;
    return title;
}
