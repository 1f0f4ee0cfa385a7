#pragma once
// The tutorial box (`tutorial_panel`): a framed box the player drags by its frame, with the step's text, a
// next button (complete once the tutorial is finished), a skip button and a minimise button that folds it
// to a bar at the top right. It plays each step's voice, blinks arrows at what a step points to and hands
// the frame's input, the tick and its draws to the running tutorial's script, which may use up the input
// so that only what the step asks for reaches the other panels.
//
/// The box holds one reference of the textures "TUTOR" (its background) and "TUTOR2" while it may draw;
/// its sprite sets are borrowed.
#include "gx2d/button.h"
#include "render3d/camera.h"
#include "ui/shell_panel.h"

#include <cstdint>

struct CellRect;
class SpriteSet;
class Texture;

// The scripts' own state, shared by the tutorials (one runs at a time); the box never clears it, each
// field's owner does.
struct TutorialScriptBlock {
    Camera recorded_camera;    // the main view's camera when a camera lesson began
    float largest_move = 0.0f; // the lessons' running maxima: centre, yaw, pitch, distance
    float largest_yaw = 0.0f;
    float largest_pitch = 0.0f;
    float largest_distance = 0.0f;
    uint8_t photo_count = 0; // photos counted when a photo step began
    uint8_t saved_help = 0;  // the player's hover-help setting while a step forces full help
    uint8_t help_forced = 0; // set while saved_help waits to be put back
    uint8_t progress = 0;    // flags the game sets when the player does what a step asks
};

// A tutorial's script, called by the box while that tutorial runs; a null entry does nothing.
struct TutorialScript {
    int32_t (*detect)() = nullptr; // 1 uses up the frame's input
    void (*process)() = nullptr;
    void (*draw_before)() = nullptr;
    void (*draw_after)() = nullptr;
    // The park's questions of the running step: the marked cells and the two marked tanks (0 none), target
    // rectangle 1 or 2 (false: none) and the smallest tank extents (false: none).
    void (*marks)(int16_t& x1, int16_t& z1, int16_t& x2, int16_t& z2, uint16_t tanks[2]) = nullptr;
    bool (*target)(int which, CellRect& area) = nullptr;
    bool (*min_tank_extent)(int& width, int& depth) = nullptr;
    // The cage and the tank (ids, 0 none) the running step wants new animals in.
    void (*exhibits)(int& cage, int& tank) = nullptr;
};

class TutorialPanel : public ShellPanel {
public:
    static constexpr int16_t box_x = 8, box_y = 32, box_size = 200;
    static constexpr int32_t escape_key = 27, enter_key = 13;
    static constexpr uint32_t blink_ms = 50;
    static constexpr uint8_t tried_minimise = 0x40; // the first tutorial's progress bit

    int32_t on_init() override;
    int32_t on_deinit() override;
    int32_t detect(int32_t blocked) override;
    int32_t draw() override;
    void process() override;

    // Folds and unfolds the box (the buttons reset for the state), then opens it.
    void open();
    // To the bar at the top right, keeping the box's rectangle; back to that rectangle.
    void minimise();
    void restore();
    // Keeps the box on the screen at (x, y) with that size; the buttons move with it.
    void place(int32_t x, int32_t y, int32_t w, int32_t h);
    // The frame, title and separator, or the bar while folded; loads the two textures on first use.
    void draw_box();
    // Four arrows 34 pixels outside the rectangle's corners, blinking toward it: mode 0 all four, 1 the
    // upper two, other modes the lower two.
    void draw_arrows(int32_t ax1, int32_t ay1, int32_t ax2, int32_t ay2, int32_t mode) const;
    // A single arrow sprite of the set ("ArrU", "ArrDn", "ArrL", "ArrR", ...).
    static void draw_arrow(int32_t x, int32_t y, const char* name);
    // The restore button's look: its state's sprite, then the title beside it.
    static int32_t draw_button_callback(Button& button);
    // The blink's offset toward the target, 0..9.
    int32_t blink_offset() const { return blink - 1; }
    // The running tutorial's script (an empty one when it has none).
    static const TutorialScript& script_of(int tutorial);
    // Ends the tutorial by its complete (true) or skip button.
    void end_tutorial(bool complete);
    // Closes the box when the game is left: the finished flag set, the steps freed (no terrain unlock).
    void leave_game();
    // The bar's title width (text 4 of the tutorial texts) and its height of two lines.
    static int32_t bar_title_width();
    // Whether the mouse is over a shown button.
    static bool over(const Button& b);

    Button minimise_button, restore_button, next_button, complete_button, skip_button;
    uint8_t voice_state = 0; // 0 the step just changed, 1 waiting a frame, 2 the voice started
    uint8_t collapsed = 0;   // folded to its bar
    int16_t anchor_x = 0, anchor_y = 0;
    int8_t blink = 1; // 1..10
    int16_t saved_x1 = 0, saved_y1 = 0, saved_x2 = 0, saved_y2 = 0;
    uint8_t minimised_by_menu = 0; // the pause menu folded it and unfolds it on closing
    TutorialScriptBlock script;
    const SpriteSet* second_set = nullptr;
    Texture* second_texture = nullptr;
};

extern TutorialPanel tutorial_panel;
// Set while the player drags the box.
extern uint8_t tutorial_box_dragging;
extern uint32_t tutorial_next_blink_ms;
