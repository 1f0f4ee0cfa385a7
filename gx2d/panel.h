#pragma once
// The base of every screen, window, bar and modal box: one global object per panel class. The park view
// calls the wrappers of each panel by name, once per frame for input (run_detect) and drawing (run_draw),
// and the tick calls run_process for every panel, open or not. A panel takes input only when open, at
// rest, drawn in the same frame and offered the frame. Rectangles are inclusive screen pixels, y down.
//
/// A panel owns its shape mask and holds one reference of its background texture; its sprite set is
/// borrowed.
#include <cstdint>
#include <vector>

class SpriteSet;
class Texture;

class Panel {
public:
    Panel() = default;
    virtual ~Panel() = default;
    Panel(const Panel&) = delete;
    Panel& operator=(const Panel&) = delete;

    // Sets up the panel (rectangle, home and rest positions, widgets) for the current layout; non-zero
    // on success.
    virtual int32_t on_init() = 0;
    // Releases what on_init made; non-zero on success.
    virtual int32_t on_deinit() = 0;
    // This frame's input; non-zero when consumed. The driver always passes 0.
    virtual int32_t detect(int32_t blocked) = 0;
    // Draws into the 2D overlay; non-zero when it drew.
    virtual int32_t draw() = 0;
    // Per-tick work, open or not.
    virtual void process() = 0;
    // The panel was dragged or re-centred: its widgets move with it.
    virtual void on_moved() {}
    // Whether a drag may start with the current press.
    virtual bool can_drag() { return false; }
    // Each step of a slide (the rectangle has changed).
    virtual void relayout() {}

    // 1 on success; 0 when on_init failed (the panel stays inert).
    int32_t init(int32_t x, int32_t y, int32_t w, int32_t h, int32_t scaled, int32_t input, int32_t open_now,
                 int32_t can_be_dragged, int32_t reset_home, int32_t direction);
    // Frees the mask, releases the background texture, forgets the sprite set; 0 when on_deinit failed
    // (the panel stays initialised).
    int32_t deinit();
    void open();
    void close();
    // Non-zero when the panel consumed this frame's input.
    int32_t run_detect(int32_t blocked);
    // Non-zero when the panel was drawn this frame.
    int32_t run_draw();
    // process(), then the background texture goes 10 seconds after a stamped close.
    void run_process();
    // Reads a one-bit mask of the panel's size from a text file; false (and no mask) when it has one
    // already, cannot be read or does not fit the panel ("Cannot load the file ...").
    bool load_shape_mask(const char* file_name);
    // Whether the screen point lies on a set bit of the mask.
    bool shape_hit(int32_t x, int32_t y) const;
    // Whether a drag runs or may start now.
    bool drag_hit();
    // Advances a slide by the clock; false when the panel is not drawn this frame.
    bool slide_step();

    static constexpr uint32_t texture_keep_ms = 10000;

    uint8_t initialised = 0;
    int16_t x1 = -1, y1 = -1, x2 = -1, y2 = -1;
    int16_t width = 0, height = 0;
    int16_t drag_x = 0, drag_y = 0;
    int16_t home_x = 0, home_y = 0;
    int16_t rest_x = 0, rest_y = 0;
    uint8_t scaled_640 : 1 = 0; // the rectangle is in the 640 x 480 design space
    uint8_t takes_input : 1 = 0;
    uint8_t is_open : 1 = 0;
    uint8_t is_drawn : 1 = 0; // drawn in the current frame
    uint8_t draggable : 1 = 0;
    uint8_t dragging : 1 = 0;
    uint8_t home_reset : 1 = 0;
    uint8_t has_shape_mask = 0;
    uint8_t click_through = 0;   // the driver does not swallow mouse events over the panel
    uint8_t slide_state = 0;     // 0 at rest, 1 sliding in, 2 sliding out, 3 held
    int32_t slide_direction = 0; // 0 none; the edge it comes from: 1 left, 2 bottom, 3 right, 4 top
    uint32_t slide_start_ms = 0;
    uint32_t close_time_ms = 0; // end of the last slide-out; 0 none
    Texture* background_texture = nullptr;
    SpriteSet* sprite_set = nullptr;
    std::vector<uint8_t> shape_mask; // rows of ceil(width / 8) bytes, the panel's top row first

private:
    void go_home();
    // The slide's start for a slide that turns round at now, or now when none runs.
    void start_slide(uint32_t now);
};
