#pragma once
// The interaction modes of the park view, by number (zoo_view.mode). Numbers 17 and 19 have no tool. The
// terrain editor's brush and tool settings that the modes read, filled by the editor panel.
#include <cstdint>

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
