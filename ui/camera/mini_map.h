#pragma once
// The mini map: a window in the top-left corner showing the whole park, or a zoomed part of it, one texel a
// cell and mirrored left to right, in one of five layers (the shaded ground with roads and water, cages,
// visitor items, animal items, water). At the widest zoom a compass marks where the camera looks; a click
// glides the camera there and a drag pans the zoomed picture. The picture is built on the CPU and rebuilt
// on request at most every fifth tick.
//
/// The map owns its picture and the texture made from it; the zoo is the park view's, only remembered.
#include "gx2d/button.h"
#include "gx2d/panel.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class Texture2D;
class ZooGrid;

// The map's picture on the CPU: ARGB texels, tex_width × tex_height, of which the top-left image_width ×
// image_height are written. A park side beyond the largest texture is sampled into it.
struct MiniMapImage {
    int32_t tex_width = 0, tex_height = 0;
    int32_t image_width = 0, image_height = 0;
    std::vector<uint32_t> texels;

    uint32_t at(int32_t x, int32_t y) const { return texels[std::size_t(y) * std::size_t(tex_width) + std::size_t(x)]; }
};

class MiniMap : public Panel {
public:
    enum ButtonId : uint8_t {
        close_button,
        normal_button,
        animal_items_button,
        visitor_items_button,
        cages_button,
        water_button,
        zoom_in_button,
        zoom_out_button,
        button_count
    };
    enum Layer : uint8_t { layer_normal, layer_cages, layer_visitor_items, layer_animal_items, layer_water };
    static constexpr int32_t area_size = 200;
    static constexpr int32_t area_left = 8, area_top = 10;
    static constexpr int32_t largest_texture = 1024;
    static constexpr uint32_t click_glide_ms = 1500;

    ~MiniMap() override;

    int32_t on_init() override;
    int32_t on_deinit() override;
    int32_t detect(int32_t blocked) override;
    int32_t draw() override;
    void process() override;

    // Opens on the zoo the park view shows, scaled to the map area and built anew.
    void open();
    // Sets the buttons up (the first time) or moves them home, then builds the picture.
    void setup_buttons();
    // Presses the current layer's button and releases the other four.
    void update_layer_buttons();
    // The texture side for a park side: 64, 128, 256, 512 or 1024.
    static int32_t texture_size(int32_t side);
    // Fills the map texture (made when missing); nothing while built.
    void build_image();
    // With a map texture: lets it go and builds anew, the request served. Without one nothing.
    void rebuild_image();
    // The shown window's size in cells; the window origin follows from it and the pan.
    void compute_window(int32_t& w, int32_t& h);
    // Keeps the window inside the map.
    void clamp_pan();
    // The cell a left click pressed at (xp, yp) names; false outside the map's click area.
    bool click_cell(int32_t xp, int32_t yp, int32_t& cell_x, int32_t& cell_y);

    // The picture of the zoo in that layer, sides at most the largest texture (limit).
    static void paint(const ZooGrid& zoo, uint8_t layer, MiniMapImage& out, int32_t limit = largest_texture);

    Texture* frame_texture = nullptr;
    Button buttons[button_count];
    Texture2D* map_texture = nullptr;
    MiniMapImage image;
    uint8_t built = 0;
    uint32_t build_count = 0; // pictures built since set up
    uint8_t buttons_ready = 0;
    uint16_t zoom_level = 1;
    uint16_t window_x = 0, window_y = 0;
    int16_t pan_x = 0, pan_y = 0;
    uint16_t last_drag_x = 0, last_drag_y = 0;
    uint8_t map_dragging = 0;
    float scale = 1.0f;
    uint8_t layer = layer_normal;
    int16_t offset_x = 0, offset_y = 0;
    uint8_t rebuild_requested = 1;
    ZooGrid* zoo = nullptr;
    ZooGrid* last_zoo = nullptr;
};

extern MiniMap mini_map;
