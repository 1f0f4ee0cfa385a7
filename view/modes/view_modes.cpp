// The park view's interaction modes: one object per mode file, switched with the leave step of the old mode
// and the enter step of the new one and run by number; and the services the modes share: the undo holders,
// the item preview and the helpers of the mode base.
#include "view/modes/view_modes.h"

#include "render3d/scene/actor.h"
#include "view/modes/build_modes.h"
#include "view/modes/default_mode.h"
#include "view/modes/designer_modes.h"
#include "view/modes/exhibit_modes.h"
#include "view/modes/lake_modes.h"
#include "view/modes/look_modes.h"
#include "view/modes/map_designer_modes.h"
#include "view/modes/move_mode.h"
#include "view/modes/performer_mode.h"
#include "view/modes/place_item_mode.h"
#include "view/modes/place_unit_modes.h"
#include "view/modes/remove_mode.h"
#include "view/modes/tank_modes.h"
#include "view/modes/terrain_modes.h"
#include "view/modes/track_mode.h"
#include "world/items/item.h"
#include "world/items/item_array.h"
#include "world/park/edit/zoo_undo.h"
#include "world/world_object.h"

#include <initializer_list>

// Connects the park view to its tools through a table from mode number to mode object. The
// constructor makes the objects and fills the table; leave, enter and run_step look the number up
// there and pass it on, since one object may serve several numbers. The objects reach shared
// services, such as the undo holder and the status text, through the host, which leads back to
// ViewModes. init must run before the previews are used, and deinit releases the shared one.
TerrainBrush terrain_brush;

// Orientations 2 and 6 swap the two sides before halving. A 6 by 3 design on cell 10, 10 starts at
// 7, 9 unturned and at 9, 7 turned, as half of 3 is cut to 1.
void exhibit_origin(int width, int depth, uint8_t orientation, int cell_x, int cell_z, int16_t& x0, int16_t& z0) {
    const bool turned = orientation == 2 || orientation == 6;
    x0 = int16_t(cell_x - (turned ? depth : width) / 2);
    z0 = int16_t(cell_z - (turned ? width : depth) / 2);
}

// The signs of s and d tell on which side of the two diagonals the drag lies. A move of +5, +1
// gives s = 6 and d = -4, so 0; a move of +1, +5 gives s = 6 and d = 4, so 2. On a diagonal one of
// them is 0 and no case applies.
uint8_t exhibit_drag_orientation(uint8_t current, int press_x, int press_z, int cell_x, int cell_z) {
    const int s = (cell_z - press_z) + (cell_x - press_x), d = (cell_z - press_z) - (cell_x - press_x);
    if (s > 0 && d < 0) return 0;
    if (s > 0 && d > 0) return 2;
    if (s < 0 && d > 0) return 4;
    if (s < 0 && d < 0) return 6;
    return current;
}

// ---- The mode base and the host ----

ParkPicker ModeHost::picker() const { return {park_view(), current_zoo()}; }

// Built anew at each call from the current scene and zoo, so callers should ask again rather than
// keep one across a change of zoo.
ToolDraw ModeHost::tools() const { return {park_scene(), current_zoo()}; }

// Turns a remembered item into a pointer for the current frame. Id 0 means none, and a different
// creation stamp means that the id now belongs to another item; both give null, so a mode never
// works on a stranger.
Item* InputMode::live_item(uint32_t id, uint32_t stamp) {
    Item* it = id ? item_array.item(id) : nullptr;
    return it && it->created_at == stamp ? it : nullptr;
}

// The object stays with its owner and can take a new model later; null is accepted.
void InputMode::release_preview(WorldObject* preview) {
    if (preview) preview->release_model(false);
}

void InputMode::set_status_text(const char* text) const { host.modes().set_status_text(text); }

void InputMode::show_refusal(int32_t text) const { host.modes().show_refusal(text); }

// Passes ownership of the record to the shared holder, so the calling mode must not delete it.
void InputMode::set_undo(ZooUndo* record, uint16_t code) const { host.modes().set_undo(record, code); }

// ---- The modes ----

ViewModes::ViewModes(ModeHost& host)
    : host(host), build(std::make_unique<BuildModes>(host)), defaults(std::make_unique<DefaultMode>(host)),
      designer(std::make_unique<DesignerModes>(host)), exhibit(std::make_unique<ExhibitModes>(host)),
      lake(std::make_unique<LakeModes>(host)), look(std::make_unique<LookModes>(host)),
      map_designer(std::make_unique<MapDesignerModes>(host)), mover(std::make_unique<MoveMode>(host)),
      performer(std::make_unique<PerformerMode>(host)), place_item(std::make_unique<PlaceItemMode>(host)),
      place_unit(std::make_unique<PlaceUnitModes>(host)), remover(std::make_unique<RemoveMode>(host)),
      tank(std::make_unique<TankModes>(host)), terrain(std::make_unique<TerrainModes>(host)),
      track(std::make_unique<TrackMode>(host)) {
    // The table holds plain pointers to objects owned by the members above. The number is used as
    // an index unchecked, so a new mode constant must stay below mode_count; numbers not listed
    // remain null.
    auto serve = [this](InputMode* mode, std::initializer_list<int8_t> numbers) {
        for (int8_t n : numbers) by_number[size_t(n)] = mode;
    };
    serve(defaults.get(), {ZOOVIEW_MODE_DEFAULT});
    serve(terrain.get(),
          {ZOOVIEW_MODE_TERRAIN_MIX, ZOOVIEW_MODE_TERRAIN_BORDER, ZOOVIEW_MODE_TERRAIN_POND, ZOOVIEW_MODE_FLATTEN,
           ZOOVIEW_MODE_TERRAIN_SMOOTH, ZOOVIEW_MODE_TERRAIN_HEIGHT, ZOOVIEW_MODE_TERRAIN_TEXTURE});
    serve(build.get(), {ZOOVIEW_MODE_PATH, ZOOVIEW_MODE_FENCE});
    serve(place_item.get(), {ZOOVIEW_MODE_PLACE_ITEM});
    serve(remover.get(), {ZOOVIEW_MODE_REMOVE});
    serve(mover.get(), {ZOOVIEW_MODE_MOVE});
    serve(tank.get(), {ZOOVIEW_MODE_WALL, ZOOVIEW_MODE_TANK_FILL});
    serve(place_unit.get(), {ZOOVIEW_MODE_PLACE_ANIMAL, ZOOVIEW_MODE_PLACE_STAFF});
    serve(track.get(), {ZOOVIEW_MODE_TRACK});
    serve(look.get(), {ZOOVIEW_MODE_LIGHT_SHOW, ZOOVIEW_MODE_SHOW_NORMALS, ZOOVIEW_MODE_SCATTERING_TUNER});
    serve(lake.get(), {ZOOVIEW_MODE_BOAT_ROUTE, ZOOVIEW_MODE_BOAT_ROUTE_REMOVE, ZOOVIEW_MODE_REMOVE_AREA});
    serve(performer.get(), {ZOOVIEW_MODE_RELEASE_PERFORMER});
    serve(exhibit.get(), {ZOOVIEW_MODE_EXHIBIT_PLACE, ZOOVIEW_MODE_EXHIBIT_CAPTURE});
    // The ridge line runs in the designer object, although is_terrain_mode counts it as a terrain
    // mode.
    serve(designer.get(), {ZOOVIEW_MODE_RIDGE_LINE, ZOOVIEW_MODE_SCATTER_ITEMS, ZOOVIEW_MODE_ADD_DECOR,
                           ZOOVIEW_MODE_REMOVE_DECOR, ZOOVIEW_MODE_PLACE_ITEM_ROW, ZOOVIEW_MODE_REMOVE_OWN_ITEM});
    serve(map_designer.get(),
          {ZOOVIEW_MODE_ENTRANCE, ZOOVIEW_MODE_OUTSIDE_AREA, ZOOVIEW_MODE_CELL_KIND, ZOOVIEW_MODE_CORNER_EDIT,
           ZOOVIEW_MODE_CAGE_INFO, ZOOVIEW_MODE_SEGMENT_LINE, ZOOVIEW_MODE_TEXTURE_SWAP});
}

// Defined here because destroying the unique_ptr members needs the complete mode classes, which
// the header only declares.
ViewModes::~ViewModes() = default;

void ViewModes::init() {
    place_item_type = 1;
    place_orientation = 0;
    preview_object = new WorldObject;
    preview_object->set_active();
    // Each object once, in the order of the mode files.
    for (InputMode* mode : {static_cast<InputMode*>(look.get()), static_cast<InputMode*>(mover.get()),
                            static_cast<InputMode*>(place_unit.get()), static_cast<InputMode*>(track.get()),
                            static_cast<InputMode*>(designer.get())})
        mode->init();
    undo = terrain_undo = nullptr;
}

void ViewModes::deinit() {
    if (preview_object) {
        // The model is released while the object still exists; clearing the pointer afterwards
        // lets a later call pass over it.
        preview_object->release_model(false);
        delete preview_object;
        preview_object = nullptr;
    }
    for (InputMode* mode : {static_cast<InputMode*>(mover.get()), static_cast<InputMode*>(place_unit.get()),
                            static_cast<InputMode*>(track.get())})
        mode->deinit();
}

// Goes by number and not by object, since the terrain object also serves modes that give false
// here.
bool ViewModes::is_terrain_mode(int8_t mode) {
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

void ViewModes::leave(int8_t left) {
    // The range test comes first because a negative number turned into size_t would index far
    // outside the table. Numbers without a tool are skipped quietly.
    if (left >= 0 && left < mode_count)
        if (InputMode* mode = by_number[size_t(left)]) mode->leave(left);
}

void ViewModes::enter(int8_t entered) {
    if (entered >= 0 && entered < mode_count)
        if (InputMode* mode = by_number[size_t(entered)]) mode->enter(entered);
}

void ViewModes::run_step(bool render_step) {
    in_mode_step = 1;
    // Read once, so the step gets the number it began with even if it switches the mode while it
    // runs.
    const int8_t current = host.current_mode();
    if (current >= 0 && current < mode_count)
        if (InputMode* mode = by_number[size_t(current)]) {
            if (render_step) mode->render(current);
            else mode->process(current);
        }
    in_mode_step = 0;
}

void ViewModes::hide_previews_from_picking() {
    // The preview object may have no model at the moment, so its actor is tested as well.
    if (preview_object && preview_object->actor) preview_object->actor->visible = 0;
    mover->hide_previews();
}

// ---- Undo holders ----

void ViewModes::set_terrain_undo(ZooUndo* record) {
    // Handing in the record already held must not delete it, or the holder would keep a dangling
    // pointer. Null destroys the held record and empties the holder.
    if (terrain_undo != record) delete terrain_undo;
    terrain_undo = record;
}

void ViewModes::set_undo(ZooUndo* record, uint16_t code) {
    if (undo != record) delete undo;
    undo = record;
    // Code 0 leaves the record's own tag as it is.
    if (record && code) record->tag = code;
}
