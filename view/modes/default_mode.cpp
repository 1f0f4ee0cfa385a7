// The park view's default mode: its frame (the front-end screens, the tutorial gate, the order of its
// steps), the double click that opens the panel of what it hits, the call of a double-clicked animal and
// the hover help of thought bubbles. The steps that change the park are in default_shortcuts.cpp.
#include "view/modes/default_mode.h"

#include "animals/sea/sea_mammal.h"
#include "animals/species/amphibious.h"
#include "animals/species/bear.h"
#include "data/living/species_res.h"
#include "data/media/advice_res.h"
#include "data/park/item_codes.h"
#include "data/park/item_res.h"
#include "engine/input/input.h"
#include "engine/misc.h"
#include "engine/sound/sound_man.h"
#include "game/shell/game.h"
#include "gx2d/help_text.h"
#include "render3d/geometry.h"
#include "render3d/scene/actor.h"
#include "render3d/scene/plane.h"
#include "render3d/scene/view3d.h"
#include "units/unit.h"
#include "units/unit_array.h"
#include "view/info_centre_side.h"
#include "view/modes/view_modes.h"
#include "view/tutorial_side.h"
#include "view/view_panels.h"
#include "world/items/item.h"
#include "world/items/item_array.h"
#include "world/park/zoo_grid.h"
#include "world/rides/train_station.h"
#include "world/rides/train_track_point.h"
#include "world/thought_bubble.h"

#include <cstdio>
#include <cstring>

namespace {

constexpr int item_class_information = 12;
constexpr uint16_t subspecies_with_gender_calls = 22;

bool default_in(int value, int low, int high) { return value >= low && value <= high; }

// A tutorial step that lets a double click on this animal through even while the gate is shut.
bool default_animal_allowed(int tutorial, int step, Unit& unit) {
    // Tutorial 5 keeps its gate shut at every step, so this test is what lets the bear's panel
    // open at steps 19 and 20. The cast tests the unit's class, so a class derived from UBear
    // would pass too.
    if (tutorial == 5 && default_in(step, 19, 20)) return dynamic_cast<UBear*>(&unit) != nullptr;
    if (tutorial != 6) return false;
    if (default_in(step, 5, 7)) return dynamic_cast<UDolphin*>(&unit) != nullptr;
    // The gate already stands open at step 14, yet this entry is still needed: in tutorial 6
    // default_double_click turns away an animal that this function does not name, whatever the
    // gate says. The same holds for the sawfish at step 22.
    if (step == 14) return dynamic_cast<UOrca*>(&unit) || dynamic_cast<UDolphin*>(&unit);
    if (step == 16) return dynamic_cast<USeaLion*>(&unit) != nullptr;
    if (default_in(step, 22, 23)) return dynamic_cast<USawfish*>(&unit) != nullptr;
    return false;
}

// A tutorial step that lets a double click on this item through even while the gate is shut.
bool default_item_allowed(int tutorial, int step, uint16_t item_type) {
    if (tutorial == 3) return item_type == item_type_exhibit_marker;
    if (tutorial != 5) return false;
    return (default_in(step, 11, 14) && item_type == item_type_train_station) ||
           (default_in(step, 15, 17) && item_type == item_type_boat_lake) ||
           (step == 20 && item_type == item_type_animal_theater);
}

// The 1-based place of the unit in one of the zoo's unit lists; 0 when it is not there.
int16_t default_list_index(const ZooGrid& zoo, ZooIdList which, int16_t unit_id) {
    const DynArray& list = zoo.list(which);
    // The id is signed 16 bit while the list gives 32 bits. Going through uint16_t first stops
    // sign extension: an id of -1 is compared as 65535, not as 4294967295.
    for (int64_t k = 1; k <= list.count; ++k)
        if (list.id_at(k) == static_cast<uint32_t>(static_cast<uint16_t>(unit_id))) return static_cast<int16_t>(k);
    return 0;
}

// Fills the part common to the animal, staff and visitor panels. An index of 0 means that the unit
// is not in the given list. The animal branches replace zoo_id with the shown zoo afterwards.
PanelUnit default_panel_unit(const ZooGrid& zoo, ZooIdList which, const Unit& unit) {
    PanelUnit p;
    p.unit_id = unit.id;
    p.index = default_list_index(zoo, which, unit.id);
    p.zoo_id = static_cast<int16_t>(unit.zoo_index);
    p.human_type = unit.human_type();
    return p;
}

} // namespace

void default_unit_cell(const Unit& unit, int& cx, int& cz) {
    // The position is the middle of the footprint, so half its width is taken off before dividing.
    // With size 2 and x = 100, half is 32 and (100 - 32) / 32 = 2.125, which gives cell 2.
    const float half = static_cast<float>(unit.size * zoo_cell_size) * 0.5f;
    cx = static_cast<int>((unit.x - half) / zoo_cell_size);
    cz = static_cast<int>((unit.z - half) / zoo_cell_size);
}

Item* default_hit_item(const PickResult& hit) {
    if (!hit.actor || hit.actor->kind != 3) return nullptr;
    // A null owner record needs no test of its own here, as dynamic_cast turns null into null.
    // default_hit_unit calls a method on the record and so has to test it first.
    auto* object = dynamic_cast<WorldObject*>(hit.actor->owner_record);
    return object ? object->as_item() : nullptr;
}

Unit* default_hit_unit(const PickResult& hit) {
    if (!hit.actor || (hit.actor->kind != 7 && hit.actor->kind != 8) || !hit.actor->owner_record) return nullptr;
    return static_cast<Unit*>(hit.actor->owner_record->as_unit());
}

// Tutorials 2, 3 and 5 are shut at every step and tutorial 6 is open at four of them; other
// values, 0 included, leave the gate open. This is the state at the start of the frame, which a
// permitted double click may still change.
bool DefaultMode::default_gate(int tutorial, int step) {
    switch (tutorial) {
    case 2:
    case 3:
    case 5: return false;
    case 6: return step == 13 || step == 14 || step == 22 || step == 24;
    default: return true;
    }
}

void DefaultMode::animal_call(const Unit& animal, uint32_t random, char out[16]) {
    // Set before the early return, so that the caller can test the first character to learn
    // whether there is a call to play.
    out[0] = 0;
    const SubspeciesInfo* sub = species_res.get_subspecies(animal.subspecies());
    const Species* species = sub ? species_res.get_species(sub->species) : nullptr;
    if (!species || !species->name[0]) return;
    const bool adult = animal.is_adult();
    const char gender = animal.animal_gender();
    const char* suffix = "";
    if (sub->index == subspecies_with_gender_calls && adult) suffix = gender == 'M' ? "_M" : gender == 'F' ? "_F" : "";
    // With the name ABCDEFGHIJ, a young animal and random = 7, the result is ABCDEFGHS2: eight
    // letters, the S, then 7 % 3 + 1 = 2. The longest case is eight letters, a gender suffix and
    // one digit, 12 bytes with the terminator, so 16 hold it; a longer suffix has to keep within
    // that.
    std::snprintf(out, 16, "%.8s%s%s%u", species->name, suffix, adult ? "" : "S",
                  static_cast<unsigned>(random % 3 + 1));
}

void DefaultMode::process(int8_t) { process_default(); }

void DefaultMode::render(int8_t) { render_default(); }

void DefaultMode::process_default() {
    View3D* const view = park_view();
    if (!view) return;
    const MouseButtonRecord& left = input.buttons[BUTTON_LEFT];
    const bool double_click =
        input.mouse_double_clicked_in(InputShape::make_rect(view->x0, view->y0, view->x1, view->y1), BUTTON_LEFT);
    const bool click = input.mouse_clicked_in(view->x0, view->y0, view->x1, view->y1, BUTTON_LEFT);
    // Only Shift alone or Ctrl alone looks at what lies under the mouse and acts on a single click.
    const bool shift = input.modifiers & KEYMOD_SHIFT, ctrl = input.modifiers & KEYMOD_CONTROL;
    const bool shortcut = shift != ctrl && !(input.modifiers & KEYMOD_ALT);
    PickResult press, under_mouse;
    // The pick uses the press point because the mouse may have moved by the time the click counts.
    // When neither condition holds, the picks stay default constructed and no picking is done.
    if (double_click || (click && shortcut)) press = picker().pick(left.press_x, left.press_y, true);
    if (shortcut) under_mouse = picker().pick(input.mouse_x, input.mouse_y, true);
    run_default(press, under_mouse);
}

// The order matters: the gate is worked out first, the double click may open it or end the frame,
// and the steps that change the park come last and see the gate as the double click left it.
void DefaultMode::run_default(const PickResult& press_hit, const PickResult& mouse_hit) {
    View3D* const view = park_view();
    ViewPanels& panels = view_panels();
    for (ViewPanel p :
         {main_menu, demo_screen, free_game_panel, character_creation_panel, scenario_panel, ending_screen})
        if (panels.is_open(p)) return;
    DefaultFrame frame;
    tutorial_side().tutorial_state(frame.tutorial, frame.step);
    frame.gate = default_gate(frame.tutorial, frame.step);
    frame.shift = input.modifiers & KEYMOD_SHIFT;
    frame.ctrl = input.modifiers & KEYMOD_CONTROL;
    frame.alt = input.modifiers & KEYMOD_ALT;
    frame.zoo = current_zoo();
    if (view &&
        input.mouse_double_clicked_in(InputShape::make_rect(view->x0, view->y0, view->x1, view->y1), BUTTON_LEFT))
        if (!default_double_click(frame, press_hit)) return;
    // A double click that opened the gate also lets the Delete key and the shortcuts through for
    // this frame. The zoo is tested here because default_shortcuts and the panel steps rely on it,
    // while the double click does its own test.
    if (!frame.gate || game.scenario_level == 1 || !frame.zoo) return;
    default_delete_keys(frame);
    default_shortcuts(frame, press_hit, mouse_hit);
}

bool DefaultMode::default_double_click(DefaultFrame& frame, const PickResult& hit) {
    // Nothing was handled, so the rest of the frame goes on. Past this line hit.actor is not null,
    // which the bubble test at the end relies on.
    if (frame.alt || !hit.actor) return true;
    ViewPanels& panels = view_panels();
    const int tutorial = frame.tutorial, step = frame.step;

    if (Item* item = default_hit_item(hit)) {
        const ItemInfo* info = item->info();
        // These cases open nothing but return true, so the handler is not ended by the double
        // click; whether the later steps run is then up to the gate and the scenario level.
        if (!info || game.scenario_level == 1 || tutorial == 1 || tutorial == 4 || tutorial == 6) return true;
        if (default_item_allowed(tutorial, step, info->item_type)) frame.gate = true;
        else if (!frame.gate) return false;
        const ItemType* type = item_res.get_item_type(info->item_type);
        if (info->item_class == item_class_information) {
            // The first double click opens the report panel; another one while that is open opens
            // the report management panel instead.
            panels.open(panels.is_open(report_panel) ? report_management_panel : report_panel, 0);
        } else if (info->item_type == item_type_train_track_point) {
            TrainTrackPoint* point = item->as_train_track_point();
            // A track point shows the details of its station, not its own. Without a station
            // nothing opens, and the double click still counts as handled.
            if (TrainStation* station = point ? point->train_station() : nullptr)
                panels.open(item_detail_panel, static_cast<int32_t>(station->id));
        } else if (info->item_type == item_type_exhibit_marker) {
            // Has its own branch so that the marker's panel opens without the type and interface
            // flags that the last branch asks for.
            panels.open(item_detail_panel, static_cast<int32_t>(item->id));
        } else if (info->item_class == item_class_fence || info->item_class == item_class_tank) {
        } else if (type && (type->flags & item_type_ground) && (info->flags & item_interface_show)) {
            // The item type's first flag column marks the types whose items have a details page.
            panels.open(item_detail_panel, static_cast<int32_t>(item->id));
        }
        return true;
    }

    if (Unit* unit = default_hit_unit(hit)) {
        if (tutorial == 1 || tutorial == 4) return true;
        const bool allowed = unit->is_animal() && default_animal_allowed(tutorial, step, *unit);
        if (allowed) frame.gate = true;
        else if (!frame.gate || (tutorial == 6 && unit->is_animal())) return false;
        ZooGrid* zoo = grid_of(frame.zoo);
        if (!zoo) return true;
        if (unit->is_animal()) {
            PanelUnit p = default_panel_unit(*zoo, list_animals, *unit);
            p.zoo_id = host.shown_zoo_id();
            // The string is a named local so that the pointer taken from it stays valid through
            // show_unit.
            const std::string name = unit->display_name();
            p.name = name.c_str();
            panels.show_unit(animal_panel, p);
            char call[16];
            animal_call(*unit, misc.random_raw(), call);
            if (call[0]) sound_man.play(call, nullptr);
        } else if (unit->is_staff()) {
            // Ends the frame in tutorial 6 even at the steps where the gate is open; visitors are
            // treated alike below.
            if (tutorial == 6) return false;
            panels.show_unit(staff_panel, default_panel_unit(*zoo, list_staff, *unit));
        } else if (unit->is_visitor()) {
            if (tutorial == 6) return false;
            panels.show_unit(visitor_panel2, default_panel_unit(*zoo, list_visitors, *unit));
            int cx = 0, cz = 0;
            default_unit_cell(*unit, cx, cz);
            // The view is aimed at the corner of the footprint's first cell, not at the visitor's
            // exact position: cell 2 gives 2 * 32 = 64.
            host.look_at(static_cast<float>(cx * zoo_cell_size), static_cast<float>(cz * zoo_cell_size), true);
            host.follow_unit(0, 800.0f, 0.376f);
            host.set_first_person(0);
            set_mode(ZOOVIEW_MODE_DEFAULT, 1);
        }
        return true;
    }

    if (hit.actor->kind == 12 && hit.actor->owner_record) {
        auto* object = dynamic_cast<WorldObject*>(hit.actor->owner_record);
        ThoughtBubble* bubble = object ? object->as_thought_bubble() : nullptr;
        if (!bubble || tutorial == 1 || tutorial == 4) return true;
        // No tutorial step makes an exception for bubbles, so a shut gate ends the frame here.
        if (!frame.gate) return false;
        const AdviceEntry* advice = advice_res.get(bubble->advice);
        Unit* unit = unit_array.get(bubble->unit);
        // Bubble types 12 and 18 open no panel, and default_bubble_help gives them no help either.
        // The zoo has to be tested before the grid is dereferenced below.
        if (!advice || !unit || !frame.zoo || advice->bubble == 12 || advice->bubble == 18) return true;
        ZooGrid& zoo = *grid_of(frame.zoo);
        if (advice->kind == advice_animal && unit->is_animal()) {
            // An animal inside an item that still exists opens nothing. An inside_item whose item
            // can no longer be found does not hold the panel back.
            if (unit->inside_item && item_array.item(unit->inside_item)) return true;
            PanelUnit p = default_panel_unit(zoo, list_animals, *unit);
            p.zoo_id = host.shown_zoo_id();
            p.page = 3;
            const std::string name = unit->display_name();
            p.name = name.c_str();
            panels.show_unit(animal_panel, p);
        } else if (advice->kind == advice_visitor) {
            PanelUnit p = default_panel_unit(zoo, list_visitors, *unit);
            p.advice = bubble->advice;
            panels.show_unit(visitor_panel2, p);
        } else if (advice->kind == advice_staff) {
            PanelUnit p = default_panel_unit(zoo, list_staff, *unit);
            p.advice = bubble->advice;
            panels.show_unit(staff_panel, p);
        }
    }
    return true;
}

void DefaultMode::render_default() {
    View3D* const view = park_view();
    if (!view) return;
    // The nearest bubble actor under the mouse among the bubbles of animals and visitors, the last first.
    Segment ray;
    bool have_ray = false;
    ThoughtBubble* nearest = nullptr;
    float best = 0.0f;
    for (int32_t k = thought_bubble_list.slot_count(); k >= 1; --k) {
        ThoughtBubble* bubble = thought_bubble_list.get(static_cast<uint32_t>(k));
        const Unit* unit = bubble ? unit_array.get(bubble->unit) : nullptr;
        if (!unit || !(unit->is_animal() || unit->is_visitor())) continue;
        Actor* actor = bubble->actor;
        if (!actor || !actor->visible || !actor->mesh) continue;
        // The ray is the same for each bubble, so it is made once, when the first visible
        // candidate turns up. If the mouse cannot be mapped into the view, no bubble can be hit
        // and the search ends.
        if (!have_ray) {
            int32_t vx = 0, vy = 0;
            if (!view->from_screen(input.mouse_x, input.mouse_y, vx, vy)) return;
            view->pick_ray(static_cast<float>(vx), static_cast<float>(vy), ray);
            have_ray = true;
        }
        // The bounding sphere sorts out most misses before the costlier mesh test.
        if (!segment_hits_sphere(ray, actor->get_bounding_sphere(true))) continue;
        float t = 0.0f;
        const bool hit = actor->mesh->vertex_kind == VERTEX_SKIN ? ParkPicker::skinned_ray_test(*actor, ray, t)
                                                                 : actor->mesh->intersect_segment(t, ray) != 0;
        // The comparison is strict, so at equal distance the higher slot, met first, wins: slots 5
        // and 3 both at t = 0.4 keep 5, and slot 2 at t = 0.3 then replaces it.
        if (hit && (!nearest || t < best)) {
            nearest = bubble;
            best = t;
        }
    }
    if (nearest) default_bubble_help(*nearest);
}

void DefaultMode::default_bubble_help(const ThoughtBubble& bubble) {
    const Unit* unit = unit_array.get(bubble.unit);
    if (!unit || !(unit->is_animal() || unit->is_visitor())) return; // staff bubbles have no help
    const AdviceEntry* advice = advice_res.get(bubble.advice);
    const int type = advice ? advice->bubble : 0;
    // Type 0 also stands for a bubble whose advice entry was not found, so that case leaves here
    // too.
    for (int none : {0, 8, 9, 10, 12, 18})
        if (type == none) return;
    // A null or an empty key shows no help.
    if (const char* key = info_centre_side().thought_balloon_icon(type); key && key[0])
        help_text.hover_key(input.mouse_x, input.mouse_y, input.mouse_x, input.mouse_y, key);
}
