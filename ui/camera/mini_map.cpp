/*
 * Paints the park into CPU texels, copies them into a texture and draws a window of it, stretched
 * to the map area. The zoo pointer, layer, zoom and pan are the shared state: detect() changes
 * them from the mouse, process() refreshes the zoo and serves rebuild requests, and draw() turns
 * them into a texel window. The picture is mirrored left to right, so code that goes between cells
 * and pixels has to flip x. on_init() has to come before open(), and open() sets the zoo and scale
 * that drawing and clicks depend on.
 */
#include "ui/camera/mini_map.h"

#include "ui/camera/camera_calls.h"

#include "data/park/item_res.h"
#include "data/park/terrain_res.h"
#include "engine/input/input.h"
#include "game/app/game_app.h"
#include "gx2d/sprite_draw.h"
#include "gx2d/sprite_set.h"
#include "platform/d3d/d3d9.h"
#include "render3d/camera_move.h"
#include "render3d/scene/view3d.h"
#include "render3d/states/device_object.h"
#include "render3d/textures/texture.h"
#include "render3d/textures/texture_manager.h"
#include "ui/park_view_calls.h"
#include "view/zoo_view.h"
#include "world/items/item.h"
#include "world/park/zoo_grid.h"

#include <algorithm>
#include <cmath>
#include <cstring>

MiniMap mini_map;

namespace {

constexpr int32_t no_hot_key = -1;
// build_image() copies four bytes a texel in the layout rgb() packs, so a change of format needs a
// change there too.
constexpr int32_t argb_format = 11;
constexpr uint16_t entrance_item_type = 56;
constexpr float pi = 3.14159265358979f;

// Alpha is full, and each channel must be at most 255 or it spills into its neighbour. rgb(81,
// 201, 65) gives 0xFF51C941.
constexpr uint32_t rgb(uint32_t r, uint32_t g, uint32_t b) { return 0xFF000000u | r << 16 | g << 8 | b; }

constexpr uint32_t blocked_colour = rgb(128, 0, 0), road_colour = rgb(255, 255, 0), water_colour = rgb(0, 155, 255),
                   marked_colour = rgb(255, 0, 0), open_colour = rgb(81, 201, 65), cage_with_animals = rgb(218, 87, 24),
                   empty_cage = rgb(216, 164, 25), barrier_colour = rgb(97, 66, 13);

// One button's sprites, its place from the panel's top-left corner and its help keys. A null
// disabled_help leaves that text unset.
struct ButtonRow {
    const char* up;
    const char* down;
    const char* over;
    const char* disabled;
    int16_t dx, dy;
    const char* help;
    const char* disabled_help;
    uint8_t layer; // the layer a layer button shows
};

// In ButtonId order.
const ButtonRow button_rows[MiniMap::button_count] = {
    {"close_ou", "close_do", "close_ov", nullptr, 211, 0, "CloseD", nullptr, 0},
    {"dview_ou", "dview_do", "dview_ov", "dview_di", 212, 54, "MapNorm", nullptr, MiniMap::layer_normal},
    {"anim_ou", "anim_do", "anim_ov", "anim_di", 212, 84, "MapAItem", nullptr, MiniMap::layer_animal_items},
    {"build_ou", "build_do", "build_ov", "build_di", 212, 114, "MapVItem", nullptr, MiniMap::layer_visitor_items},
    {"cage_ou", "cage_do", "cage_ov", "cage_di", 212, 144, "MapCage", nullptr, MiniMap::layer_cages},
    {"water_ou", "water_do", "water_ov", "water_di", 212, 174, "MapWater", nullptr, MiniMap::layer_water},
    {"max_ou", "max_do", "max_ov", "max_di", 240, 24, "ZoomIn", "ZoomInD", 0},
    {"mini_ou", "mini_do", "mini_ov", "mini_di", 212, 24, "ZoomOut", "ZoomOutD", 0},
};

// Depends on the five layer buttons standing next to each other in ButtonId.
bool is_layer_button(int i) { return i >= MiniMap::normal_button && i <= MiniMap::water_button; }

// Outside the grid the fallback counts. terrain_shade() passes the cell's own height, so a missing
// neighbour adds no slope of its own at the park's edge.
float corner_height(const ZooGrid& zoo, int x, int z, float fallback) {
    const ZooCorner* c = zoo.corner(x, z);
    return c ? c->height : fallback;
}

// The ground's colour shaded by the slope of the cell's corner heights, lit from one side.
uint32_t terrain_shade(const ZooGrid& zoo, int cx, int cy) {
    const ZooCorner* corner = zoo.corner(cx, cy);
    const float h = corner ? corner->height : 0.0f;
    const TerrainInfo* info = corner ? terrain_res.get_terrain(corner->terrain_id()) : nullptr;
    const int base[3] = {info ? info->red : 0, info ? info->green : 0, info ? info->blue : 0};
    // The height differences across the cell, left minus right and upper minus lower, make an
    // unnormalised surface normal.
    float nx = corner_height(zoo, cx - 1, cy, h) - corner_height(zoo, cx + 1, cy, h);
    float ny = corner_height(zoo, cx, cy - 1, h) - corner_height(zoo, cx, cy + 1, h);
    // The constant upward part sets how strongly slopes show, and it keeps the length above zero
    // on flat ground.
    float nz = 32.0f;
    const float length = std::sqrt(nx * nx + ny * ny + nz * nz);
    nx /= length, ny /= length, nz /= length;
    // The light direction is a unit vector with three equal negative parts, so d runs from -1
    // (facing the light) to 1 (facing away).
    const float l = -1.0f / std::sqrt(3.0f);
    const float d = nx * l + ny * l + nz * l;
    int out[3];
    for (int i = 0; i < 3; ++i) {
        const int dark = int(float(base[i]) * 0.4f);
        // Blends from 40 percent of the base colour at d = 0 up to the full base at d = -1; slopes
        // turned away stay at the dark value. Flat ground has d of about -0.577, so a base of 100
        // gives 40 * 0.423 + 100 * 0.577, cut to 74.
        out[i] = d >= 0.0f ? dark : int(float(dark) * (1.0f + d) + float(base[i]) * -d);
    }
    return rgb(uint32_t(out[0]), uint32_t(out[1]), uint32_t(out[2]));
}

// The order of the tests is the precedence: in the normal layer a blocked cell hides a road, and a
// road hides water. In the cage layer a cage id comes before the barrier flags.
uint32_t cell_colour(const ZooGrid& zoo, const ZooCell& c, int cx, int cy, uint8_t layer) {
    const uint16_t flags = c.flags();
    switch (layer) {
    case MiniMap::layer_normal:
        if (c.kind() == cell_blocked) return blocked_colour;
        if (zoo.road_type(c) != 0) return road_colour;
        return c.water_kind() == water_none ? terrain_shade(zoo, cx, cy) : water_colour;
    case MiniMap::layer_cages:
        if (c.cage_id() != 0) {
            const Cage* cage = zoo.cage_at(cx, cy);
            // A cell whose id leads to no cage takes the empty cage's colour.
            return cage && cage->animals.count > 0 ? cage_with_animals : empty_cage;
        }
        if (flags & (cell_cage_barrier | cell_arch_footprint)) return barrier_colour;
        return flags & cell_animal_passable ? open_colour : marked_colour;
    case MiniMap::layer_visitor_items: return flags & cell_type_flag1 ? marked_colour : open_colour;
    case MiniMap::layer_animal_items: return flags & cell_type_flag2 ? marked_colour : open_colour;
    // Takes the water layer and also a value outside Layer, so a colour is returned in either
    // case.
    default: return c.water_kind() == water_none ? open_colour : water_colour;
    }
}

// Items are numbered from 1. The first one with the entrance's type wins; null when there is none
// or its info is missing.
const Item* entrance_of(const ZooGrid& zoo) {
    for (int32_t k = 1; k <= zoo.item_count(1); ++k) {
        const Item* item = zoo.item(k, 1);
        const ItemInfo* info = item ? item->info() : nullptr;
        if (info && info->item_type == entrance_item_type) return item;
    }
    return nullptr;
}

// The texel side a park side is drawn into: the side itself, or the limit for a larger park.
int32_t image_side(int32_t side, int32_t limit) { return std::min(side, limit); }

} // namespace

MiniMap::~MiniMap() {
    // Has to happen in this destructor: once the base destructor runs, virtual calls no longer
    // reach this class's overrides.
    if (initialised) deinit();
}

// Picks the first listed side that holds the park's: 64 stays 64, 65 becomes 128. Beyond 512 the
// answer is 1024 even for a larger park, which paint() then samples.
int32_t MiniMap::texture_size(int32_t side) {
    for (int32_t s : {64, 128, 256, 512})
        if (side <= s) return s;
    return largest_texture;
}

void MiniMap::paint(const ZooGrid& zoo, uint8_t layer, MiniMapImage& out, int32_t limit) {
    const int32_t w = zoo.width, d = zoo.depth;
    out.tex_width = std::min(texture_size(w), limit);
    out.tex_height = std::min(texture_size(d), limit);
    out.image_width = image_side(w, out.tex_width);
    out.image_height = image_side(d, out.tex_height);
    // Texels start as zero, so the part outside the picture, and a position without a cell, stay
    // fully transparent.
    out.texels.assign(size_t(out.tex_width) * size_t(out.tex_height), 0u);
    // Leaves a sized but blank picture and keeps the divisions by w and d below from meeting zero.
    if (w <= 0 || d <= 0) return;
    // Texel (tx, ty) shows cell (w - 1 - cx, cy); a park wider than the picture is sampled.
    for (int32_t ty = 0; ty < out.image_height; ++ty) {
        // The 64-bit product cannot overflow. With 2048 cells on 1024 texels, texel 1 shows cell
        // 2, so alternate cells are left out.
        const int32_t cy = int32_t(int64_t(ty) * d / out.image_height);
        for (int32_t tx = 0; tx < out.image_width; ++tx) {
            // The mirroring happens here: in a park 100 wide, texel 0 shows column 99 and texel 99
            // shows column 0.
            const int32_t cx = w - 1 - int32_t(int64_t(tx) * w / out.image_width);
            const ZooCell* c = zoo.cell(cx, cy);
            if (c) out.texels[size_t(ty) * size_t(out.tex_width) + size_t(tx)] = cell_colour(zoo, *c, cx, cy, layer);
        }
    }
    // The entrance is marked in the normal layer alone, and after the cells, since it paints over
    // their colours.
    if (layer != layer_normal) return;
    const Item* entrance = entrance_of(zoo);
    if (!entrance) return;
    CellRect area = entrance->footprint();
    // The writes below have no bounds test of their own and depend on the footprint lying inside
    // the grid.
    if (!zoo.clip(area)) return;
    for (int32_t cy = area.z1; cy <= area.z2; ++cy)
        for (int32_t cx = area.x1; cx <= area.x2; ++cx) {
            // The sampling run backwards. At 2048 cells on 1024 texels, columns 2047 and 2046 both
            // land on texel 0, so a sampled park still shows the entrance.
            const int32_t tx = int32_t(int64_t(w - 1 - cx) * out.image_width / w);
            const int32_t ty = int32_t(int64_t(cy) * out.image_height / d);
            out.texels[size_t(ty) * size_t(out.tex_width) + size_t(tx)] = marked_colour;
        }
}

int32_t MiniMap::on_init() {
    x1 = home_x = rest_x = 0;
    y1 = home_y = rest_y = 0;
    // The corners are inclusive, so x2 and y2 are one less than width and height.
    x2 = 285;
    y2 = 220;
    width = 286;
    height = 221;
    slide_direction = 0;
    zoom_level = 1;
    layer = layer_normal;
    built = 0;
    build_count = 0;
    rebuild_requested = 1;
    frame_texture = nullptr;
    map_texture = nullptr;
    sprite_set = &minmap_sprites;
    offset_x = offset_y = 0;
    // With last_zoo null, process() takes the first zoo it finds for a change and asks for a
    // picture.
    zoo = last_zoo = nullptr;
    buttons_ready = 0;
    map_dragging = 0;
    return 1;
}

int32_t MiniMap::on_deinit() {
    if (frame_texture) texture_manager.release(frame_texture);
    frame_texture = nullptr;
    for (Button& b : buttons) b.reset();
    buttons_ready = 0;
    if (map_texture) texture_manager.release(map_texture);
    map_texture = nullptr;
    // build_image() returns at once while built is set, so a later set-up would get no picture
    // without this.
    built = 0;
    image = MiniMapImage{};
    zoo = last_zoo = nullptr;
    return 1;
}

void MiniMap::open() {
    zoo = grid_of(zoo_view.current_zoo());
    // The scale divides by the park's sides, so an empty park or no zoo leaves the panel unopened.
    if (!zoo || zoo->width <= 0 || zoo->depth <= 0) return;
    offset_x = offset_y = 0;
    const int32_t w = zoo->width, d = zoo->depth;
    if (w == d) {
        scale = float(area_size) / float(w);
    } else {
        // Pixels per cell, taken from the longer side. A park of 400 by 300 gets 0.5 and fills 200
        // by 150 pixels, so offset_y becomes 25 and offset_x stays 0.
        scale = float(area_size) / float(std::max(w, d));
        if (w > area_size) offset_x = int16_t((float(area_size) - float(w) * scale) * 0.5f);
        if (d > area_size) offset_y = int16_t((float(area_size) - float(d) * scale) * 0.5f);
    }
    // Needs zoo and the panel's place, as it positions the buttons and paints the picture.
    setup_buttons();
    close_view_panels(0, 0);
    Panel::open();
}

// Calls rebuild_image() and is called by it. With a texture present, rebuild_image() drops it and
// comes back here, where the null texture now leads to build_image(), so the recursion ends after
// one round. A call with a texture present therefore repaints the map at once.
void MiniMap::setup_buttons() {
    for (int i = 0; i < button_count; ++i) {
        const ButtonRow& r = button_rows[i];
        Button& b = buttons[i];
        if (!buttons_ready) {
            const int32_t push = is_layer_button(i) ? 0 : 1;
            b.init(x1 + r.dx, y1 + r.dy, sprite_set, r.up, r.down, r.over, r.disabled, push, 0, 0, 1, 1, 0, 0, 0);
        } else {
            b.move(x1 + r.dx, y1 + r.dy, -1, -1, 0);
        }
        b.set_help(r.help);
        if (r.disabled_help) b.set_disabled_help(r.disabled_help);
    }
    buttons_ready = 1;
    if (!map_texture) build_image();
    else rebuild_image();
}

void MiniMap::update_layer_buttons() {
    // The pressed state is derived from layer before drawing, so whatever a click left in the
    // buttons does not last.
    for (int i = normal_button; i <= water_button; ++i) buttons[i].pressed = button_rows[i].layer == layer ? 1 : 0;
}

void MiniMap::build_image() {
    if (built || !zoo) return;
    // The largest texture the device makes, when it tells one.
    int32_t limit = largest_texture;
    // A device with a 512 limit turns a park side of 600 into a 512 texture with sampled cells.
    // Zero caps are passed over.
    for (uint32_t side : {device_object.caps.MaxTextureWidth, device_object.caps.MaxTextureHeight})
        if (device_object.device && side > 0) limit = std::min(limit, int32_t(side));
    paint(*zoo, layer, image, limit);
    if (!map_texture && device_object.device) {
        map_texture = texture_manager.new_texture2d();
        map_texture->create(uint32_t(image.tex_width), uint32_t(image.tex_height), 1, argb_format);
    }
    if (map_texture && map_texture->texture) {
        d3d::D3DLOCKED_RECT locked{};
        // Rows are copied one by one because the locked surface's pitch may be wider than the
        // picture's row.
        if (map_texture->texture->LockRect(0, &locked, nullptr, 0) == d3d::D3D_OK) {
            // Only the rows and texels both the picture and the texture hold are written.
            const int32_t rows = std::min(image.image_height, int32_t(map_texture->height));
            const int32_t across = std::min(image.image_width, int32_t(map_texture->width));
            for (int32_t y = 0; y < rows; ++y)
                std::memcpy(static_cast<uint8_t*>(locked.pBits) + int64_t(y) * locked.Pitch,
                            &image.texels[size_t(y) * size_t(image.tex_width)], size_t(across) * 4);
            map_texture->texture->UnlockRect(0);
        }
    }
    // Set even without a device or after a failed lock, so the work is not repeated until built is
    // cleared.
    built = 1;
    ++build_count;
}

void MiniMap::rebuild_image() {
    // Returning here leaves rebuild_requested set, so process() tries again later.
    if (!map_texture) return;
    texture_manager.release(map_texture);
    map_texture = nullptr;
    // Must be cleared before setup_buttons(), or build_image() would do nothing and the map would
    // stay without a texture.
    built = 0;
    setup_buttons();
    rebuild_requested = 0;
}

// The window takes three, two or one third of the park at zoom 1, 2 and 3. A park of 120 at zoom 3
// shows 40 cells from 60 - 20 = 40 plus the pan. The x origin counts from the mirrored picture's
// left edge. The origins are unsigned, so a pan below the clamped range would wrap to a huge
// number.
void MiniMap::compute_window(int32_t& w, int32_t& h) {
    const int32_t zw = zoo ? zoo->width : 0, zd = zoo ? zoo->depth : 0;
    w = int32_t(float(4 - zoom_level) * float(zw) * (1.0f / 3.0f));
    h = int32_t(float(4 - zoom_level) * float(zd) * (1.0f / 3.0f));
    window_x = uint16_t(int32_t(float(zw / 2) - float(w) * 0.5f) + pan_x);
    window_y = uint16_t(int32_t(float(zd / 2) - float(h) * 0.5f) + pan_y);
}

void MiniMap::clamp_pan() {
    int32_t w = 0, h = 0;
    compute_window(w, h);
    const int32_t zw = zoo ? zoo->width : 0, zd = zoo ? zoo->depth : 0;
    const int32_t cx0 = int32_t(float(zw / 2) - float(w) * 0.5f);
    const int32_t cy0 = int32_t(float(zd / 2) - float(h) * 0.5f);
    // In a park of 120 at zoom 3 the pan may run from -40 to 40; at zoom 1 it is held at 0. The
    // inner max keeps the upper bound from falling below the lower one, which std::clamp requires.
    pan_x = int16_t(std::clamp<int32_t>(pan_x, -cx0, std::max(-cx0, zw - cx0 - w)));
    pan_y = int16_t(std::clamp<int32_t>(pan_y, -cy0, std::max(-cy0, zd - cy0 - h)));
    // The first call was for the size; the origin has to be worked out again from the clamped pan.
    compute_window(w, h);
}

bool MiniMap::click_cell(int32_t xp, int32_t yp, int32_t& cell_x, int32_t& cell_y) {
    if (!zoo || !(xp > x1 + offset_x + area_left && xp < x1 - offset_x + 207 && yp > y1 + offset_y + area_top &&
                  yp < y1 - offset_y + 209))
        return false;
    int32_t w = 0, h = 0;
    compute_window(w, h);
    // The window's share of the park in thirds, as in compute_window().
    const int32_t f = 4 - zoom_level;
    // Pixels become cells and are taken from the width to undo the mirroring. With 100 cells,
    // scale 2, zoom 1 and the panel at 0, a press at x = 58 is 50 pixels in, or 25 cells, and
    // names column 75.
    cell_x = zoo->width - int32_t(float((xp - x1 - offset_x - area_left) * f / 3) / scale) - window_x;
    cell_y = window_y + int32_t(float((yp - y1 - offset_y - area_top) * f / 3) / scale);
    return true;
}

int32_t MiniMap::draw() {
    if (!is_open || !zoo) return 0;
    // Loaded at the first draw and kept until on_deinit().
    if (!frame_texture) frame_texture = texture_manager.load("MINMAP", 1);
    draw_sprite(0, 0, "mapbg", sprite_set);
    int32_t w = 0, h = 0;
    compute_window(w, h);
    if (map_texture && w > 0 && h > 0) {
        // The window in texels: a park sampled into a smaller picture takes its share of it.
        const float sx = float(image.image_width) / float(zoo->width),
                    sy = float(image.image_height) / float(zoo->depth);
        const int32_t left = int32_t(float(window_x) * sx), top = int32_t(float(window_y) * sy);
        // The last texel is inclusive, hence the -1; the max keeps one texel when the window
        // shrinks below that. A park of 100 at zoom 3 draws texels 33 to 65.
        const int32_t right = std::max(left, int32_t(float(window_x + w) * sx) - 1);
        const int32_t bottom = std::max(top, int32_t(float(window_y + h) * sy) - 1);
        const int32_t ax = x1 + area_left + offset_x, ay = y1 + area_top + offset_y;
        // The target is the whole scaled park at any zoom, so a smaller window is magnified.
        draw_texture(ax, ay, map_texture, 0xFFFFFFFFu, 0, 0, 0, left, top, right, bottom, 0,
                     int32_t(float(ax) + float(zoo->width) * scale), int32_t(float(ay) + float(zoo->depth) * scale));
    }
    if (zoom_level == 1 && zoo_view.view) {
        Camera camera;
        zoo_view.view->get_camera(camera);
        // A cell is 32 world units wide; detect() uses the same factor the other way.
        const int32_t mx = int32_t(camera.centre.x / 32.0f), my = int32_t(camera.centre.y / 32.0f);
        const float full_w = float(zoo->width) * scale, full_d = float(zoo->depth) * scale;
        // Mirrored like the picture, and clamped so that the compass stays on the map when the
        // camera looks beyond the park.
        const int32_t px = std::clamp(int32_t(full_w - 1.0f - float(int32_t(float(mx) * scale))), 0, int32_t(full_w));
        const int32_t py = std::clamp(int32_t(float(my) * scale), 0, int32_t(full_d));
        const int32_t cx = x1 + area_left + offset_x + px, cy = y1 + area_top + offset_y + py;
        int32_t p[8];
        for (int k = 0; k < 4; ++k) {
            // Four corners a quarter turn apart, 12 pixels from the centre. At yaw 0 the first
            // lies at 45 degrees, 8 pixels right and 8 down.
            const float a = camera.yaw + pi / 4.0f + float(k) * pi / 2.0f;
            p[k * 2] = cx + int32_t(12.0f * std::cos(a));
            p[k * 2 + 1] = cy + int32_t(12.0f * std::sin(a));
        }
        draw_sprite_quad(p[0], p[1], p[2], p[3], p[4], p[5], p[6], p[7], "compass", sprite_set);
    }
    update_layer_buttons();
    for (int i = 0; i < button_count; ++i) {
        // Placed from the panel's corner at each draw, so the buttons follow when the panel moves.
        buttons[i].move(x1 + button_rows[i].dx, y1 + button_rows[i].dy, -1, -1, 0);
        buttons[i].draw();
    }
    return 1;
}

// The first widget or gesture that takes the mouse ends the call with 1, so the order sets who
// wins: close, layers, zoom, click, drag.
int32_t MiniMap::detect(int32_t blocked) {
    if (!is_open || blocked || !zoo) return 0;
    if (buttons[close_button].detect(0, 0, no_hot_key, 0, 0, 0) > 0) {
        Panel::close();
        return 1;
    }
    for (int i = normal_button; i <= water_button; ++i)
        if (buttons[i].detect(0, 0, no_hot_key, 0, 0, 0) > 0) {
            layer = button_rows[i].layer;
            // Repaints in the new layer now instead of waiting for process().
            setup_buttons();
            return 1;
        }
    for (int i : {zoom_in_button, zoom_out_button})
        if (buttons[i].detect(0, 0, no_hot_key, 0, 0, 0) > 0) {
            zoom_level = uint16_t(std::clamp(zoom_level + (i == zoom_in_button ? 1 : -1), 1, 3));
            setup_buttons();
            // The window's size changed with the zoom, so a pan that was valid before may now
            // reach outside.
            clamp_pan();
            return 1;
        }
    const MouseButtonRecord& press = input.buttons[BUTTON_LEFT];
    int32_t cell_x = 0, cell_y = 0;
    // The cell comes from where the button went down, not from where the mouse is now.
    if (input.mouse_clicked(1) && click_cell(press.press_x, press.press_y, cell_x, cell_y)) {
        zoo_view.look_at(float(cell_x) * 32.0f, float(cell_y) * 32.0f, false);
        if (zoo_view.camera_move) zoo_view.camera_move->duration = click_glide_ms;
        return 1;
    }
    if (input.mouse_held_in(x1 + area_left, y1 + area_top, x1 + 207, y1 + 209, 1, 0)) {
        int32_t dx = 0, dy = 0;
        // The first held frame has no earlier position to compare with, so it moves nothing.
        if (map_dragging) {
            dx = input.mouse_x - last_drag_x;
            dy = input.mouse_y - last_drag_y;
        }
        map_dragging = 1;
        // The picture follows the mouse, so the window goes the other way, and more slowly when
        // zoomed in: 9 pixels at zoom 3 pan 3 cells.
        pan_x = int16_t(pan_x - dx / zoom_level);
        pan_y = int16_t(pan_y - dy / zoom_level);
        clamp_pan();
        last_drag_x = uint16_t(input.mouse_x);
        last_drag_y = uint16_t(input.mouse_y);
        return 1;
    }
    return 0;
}

void MiniMap::process() {
    if (!is_open) return;
    ZooGrid* shown = grid_of(zoo_view.current_zoo());
    if (shown != last_zoo) {
        last_zoo = shown;
        rebuild_requested = 1;
    }
    // May become null while the panel is open, which draw() and detect() test for.
    zoo = shown;
    // Requests made between two such ticks merge into one rebuild.
    if (rebuild_requested && game_app.tick_count % 5 == 0) rebuild_image();
    buttons[zoom_out_button].enabled = zoom_level > 1 ? 1 : 0;
    buttons[zoom_in_button].enabled = zoom_level < 3 ? 1 : 0;
    // Ends the drag, so that the next one starts without a jump from the old position.
    if (!input.mouse_held(1)) map_dragging = 0;
}

void open_mini_map() {
    if (mini_map.initialised) mini_map.open();
}

// Just raises the flag; process() does the work while the map is open.
void request_map_rebuild() { mini_map.rebuild_requested = 1; }
