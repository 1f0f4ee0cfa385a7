#pragma once
// The interaction modes of the park view, by number (ZooView::mode). Numbers 17 and 19 have no tool. The
// terrain editor's brush and tool settings that the modes read, filled by the editor panel. ViewModes:
// one object per mode file, each with its own state and steps, and the state the modes share.
//
/// ViewModes is owned by the park view; it owns the mode objects, the undo records it holds and the item
/// preview.
#include <array>
#include <cstdint>
#include <memory>

class BuildModes;
class DefaultMode;
class DesignerModes;
class ExhibitModes;
class InputMode;
class LakeModes;
class LookModes;
class MapDesignerModes;
class ModeHost;
class MoveMode;
class PerformerMode;
class PlaceItemMode;
class PlaceUnitModes;
class RemoveMode;
class TankModes;
class TerrainModes;
class TrackMode;
class WorldObject;
class ZooUndo;

struct TerrainBrush {
    uint8_t shape = 1; // 1 square, 2 round
    int16_t size = 1;
    float strength = 1.0f;
    int16_t kind = 0;
    uint8_t fresh_water_tool = 0;
    uint8_t raise_tool = 0;
    uint8_t default_height_tool = 0;
    uint8_t fence_shape = 0;
    // The terrain tools' further choices: salt water, the buttons that keep a stroke going (1 left, 2 left
    // or right, 3 left or middle), the falloff slider's position (0..2), the strength's base (the pond's
    // ring is base + 8) and the editor's screen rectangle (none while x2 <= x1).
    uint8_t salt_water_tool = 0;
    uint8_t brush_buttons = 3;
    uint8_t falloff_position = 2;
    int16_t strength_base = 0;
    int16_t panel_x1 = 0, panel_y1 = 0, panel_x2 = 0, panel_y2 = 0;
    // The editor's display byte (bit 2: its own grid display) and its grid check boxes: cells without
    // passability bit 0, without bit 1, not human-passable.
    uint8_t display = 0;
    uint8_t grid_checks[3] = {};
};
extern TerrainBrush terrain_brush;

constexpr int8_t ZOOVIEW_MODE_DEFAULT = 0;
constexpr int8_t ZOOVIEW_MODE_TERRAIN_MIX = 1;
constexpr int8_t ZOOVIEW_MODE_TERRAIN_BORDER = 2;
constexpr int8_t ZOOVIEW_MODE_TERRAIN_POND = 3;
constexpr int8_t ZOOVIEW_MODE_FLATTEN = 4;
constexpr int8_t ZOOVIEW_MODE_TERRAIN_SMOOTH = 5;
constexpr int8_t ZOOVIEW_MODE_TERRAIN_HEIGHT = 6;
constexpr int8_t ZOOVIEW_MODE_RIDGE_LINE = 7;
constexpr int8_t ZOOVIEW_MODE_TERRAIN_TEXTURE = 8;
constexpr int8_t ZOOVIEW_MODE_PATH = 9;
constexpr int8_t ZOOVIEW_MODE_PLACE_ITEM = 10;
constexpr int8_t ZOOVIEW_MODE_REMOVE = 11;
constexpr int8_t ZOOVIEW_MODE_MOVE = 12;
constexpr int8_t ZOOVIEW_MODE_FENCE = 13;
constexpr int8_t ZOOVIEW_MODE_WALL = 14;
constexpr int8_t ZOOVIEW_MODE_SCATTER_ITEMS = 15;
constexpr int8_t ZOOVIEW_MODE_PLACE_ANIMAL = 16;
constexpr int8_t ZOOVIEW_MODE_PLACE_STAFF = 18;
constexpr int8_t ZOOVIEW_MODE_TRACK = 20;
constexpr int8_t ZOOVIEW_MODE_LIGHT_SHOW = 21;
constexpr int8_t ZOOVIEW_MODE_SHOW_NORMALS = 22;
constexpr int8_t ZOOVIEW_MODE_SCATTERING_TUNER = 23;
constexpr int8_t ZOOVIEW_MODE_BOAT_ROUTE = 24;
constexpr int8_t ZOOVIEW_MODE_BOAT_ROUTE_REMOVE = 25;
constexpr int8_t ZOOVIEW_MODE_RELEASE_PERFORMER = 26;
constexpr int8_t ZOOVIEW_MODE_EXHIBIT_PLACE = 27;
constexpr int8_t ZOOVIEW_MODE_EXHIBIT_CAPTURE = 28;
constexpr int8_t ZOOVIEW_MODE_REMOVE_AREA = 29;
constexpr int8_t ZOOVIEW_MODE_TANK_FILL = 30;
constexpr int8_t ZOOVIEW_MODE_ADD_DECOR = 31;
constexpr int8_t ZOOVIEW_MODE_REMOVE_DECOR = 32;
constexpr int8_t ZOOVIEW_MODE_PLACE_ITEM_ROW = 33;
constexpr int8_t ZOOVIEW_MODE_REMOVE_OWN_ITEM = 34;
constexpr int8_t ZOOVIEW_MODE_ENTRANCE = 35;
constexpr int8_t ZOOVIEW_MODE_OUTSIDE_AREA = 36;
constexpr int8_t ZOOVIEW_MODE_CELL_KIND = 37;
constexpr int8_t ZOOVIEW_MODE_CORNER_EDIT = 38;
constexpr int8_t ZOOVIEW_MODE_CAGE_INFO = 39;
constexpr int8_t ZOOVIEW_MODE_SEGMENT_LINE = 40;
constexpr int8_t ZOOVIEW_MODE_TEXTURE_SWAP = 41;

// The exhibit placement mode's footprint under the mouse: the design (width × depth cells) turned by
// orientation (0, 2, 4, 6) and centred on the picked cell (halves rounded toward zero).
void exhibit_origin(int width, int depth, uint8_t orientation, int cell_x, int cell_z, int16_t& x0, int16_t& z0);
// The orientation a drag from the pressed cell to the current one gives: mainly toward +x 0, +z 2, -x 4,
// -z 6; an exact diagonal (or no move) keeps the current one.
uint8_t exhibit_drag_orientation(uint8_t current, int press_x, int press_z, int cell_x, int cell_z);

// The modes of the park view and what they share.
class ViewModes {
public:
    static constexpr int mode_count = 42;

    explicit ViewModes(ModeHost& host);
    ~ViewModes();
    ViewModes(const ViewModes&) = delete;
    ViewModes& operator=(const ViewModes&) = delete;

    // The view is made: the item preview and each mode's previews; deinit gives them back.
    void init();
    void deinit();
    // The leave step of the mode left and the enter step of the mode entered.
    void leave(int8_t left);
    void enter(int8_t entered);
    // The current mode's input step (or drawing step) with in_mode_step set; a mode outside 0..41 runs none.
    void run_step(bool render_step);
    // The height brushes, the pond brush, the flatten tool and the ridge line (not smoothing or texturing).
    static bool is_terrain_mode(int8_t mode);

    // The status line (status_line.cpp): the text a tool wrote this frame, else the current mode's hint
    // (t_inter id; 0 none); then emptied for the next frame. Written only while a mode step runs; cut at
    // 800 characters; the text is shown as it is. show_refusal shows text of t_inter (0: nothing).
    void set_status_text(const char* text);
    void show_refusal(int32_t text);
    int32_t status_hint() const;
    void draw_status_line();
    char status_text[801] = {};
    uint8_t in_mode_step = 0;

    // The undo holders. The held record is destroyed when replaced. A non-zero code is stored in a new
    // record.
    void set_terrain_undo(ZooUndo* record);
    void set_undo(ZooUndo* record, uint16_t code);
    ZooUndo* undo = nullptr;
    ZooUndo* terrain_undo = nullptr;

    // The hot keys (hot_keys.cpp), once a pass; always 0. The quick save into "SAVE\QUICKSAV.SAV" (an
    // open terrain stroke is charged first and starts afresh), the quick load of it, and the undo step.
    int32_t hot_keys();
    // The undo key's step on the shown zoo: the held record undone and dropped, the animals' mood changes
    // shown; nothing without a zoo or a record.
    void undo_step();

    // What the tools marked for the cursor while drawing (bit 0 placeable, 1 a unit placeable, 2 a brush).
    uint8_t cursor_flags = 0;
    // The catalogue record the placing tools place, its turn and the texture variant of the item placed
    // or the pieces built; and its preview.
    int16_t place_item_type = 0;
    int16_t place_orientation = 0;
    uint16_t place_variant = 0;
    WorldObject* preview_object = nullptr;
    // The tools' previews drawn last frame stand under the mouse: the picks of this frame look through them
    // (the next drawing shows them again).
    void hide_previews_from_picking();

    // Each mode's own state and steps.
    BuildModes& build_modes() { return *build; }
    DefaultMode& default_mode() { return *defaults; }
    DesignerModes& designer_modes() { return *designer; }
    ExhibitModes& exhibit_modes() { return *exhibit; }
    LakeModes& lake_modes() { return *lake; }
    LookModes& look_modes() { return *look; }
    MapDesignerModes& map_designer_modes() { return *map_designer; }
    MoveMode& move_mode() { return *mover; }
    PerformerMode& performer_mode() { return *performer; }
    PlaceItemMode& place_item_mode() { return *place_item; }
    PlaceUnitModes& place_unit_modes() { return *place_unit; }
    RemoveMode& remove_mode() { return *remover; }
    TankModes& tank_modes() { return *tank; }
    TerrainModes& terrain_modes() { return *terrain; }
    TrackMode& track_mode() { return *track; }

private:
    void quick_save();
    void quick_load();

    ModeHost& host;
    std::unique_ptr<BuildModes> build;
    std::unique_ptr<DefaultMode> defaults;
    std::unique_ptr<DesignerModes> designer;
    std::unique_ptr<ExhibitModes> exhibit;
    std::unique_ptr<LakeModes> lake;
    std::unique_ptr<LookModes> look;
    std::unique_ptr<MapDesignerModes> map_designer;
    std::unique_ptr<MoveMode> mover;
    std::unique_ptr<PerformerMode> performer;
    std::unique_ptr<PlaceItemMode> place_item;
    std::unique_ptr<PlaceUnitModes> place_unit;
    std::unique_ptr<RemoveMode> remover;
    std::unique_ptr<TankModes> tank;
    std::unique_ptr<TerrainModes> terrain;
    std::unique_ptr<TrackMode> track;
    // The object of each mode number; null for a number without a tool.
    std::array<InputMode*, mode_count> by_number{};
};
