/*
 * Steps through full-screen pictures and asks the program to quit after the last one. Clicks in
 * detect raise page from 1 to 3, and draw builds the picture's name from the same number. on_init
 * leaves page at 0, which detect ignores, so page has to be 1 before clicks count.
 */
#include "ui/front/demo_screen.h"

#include "engine/app_globals.h"
#include "engine/display_preset.h"
#include "engine/input/input.h"
#include "gx2d/sprite_draw.h"
#include "platform/web_link.h"
#include "render3d/textures/texture_manager.h"

#include <cstdio>

DemoScreen demo_screen;

namespace {

constexpr uint32_t white = 0xFFFFFFFFu;

} // namespace

int32_t DemoScreen::on_init() {
    full_screen();
    page = 0;
    is_open = 0;
    return 1;
}

int32_t DemoScreen::detect(int32_t) {
    if (!is_open) return 0;
    if (page == 1 || page == 2) {
        if (!input.mouse_down(BUTTON_LEFT)) return 0;
        ++page;
        return 1;
    }
    if (page != 3) return 0;
    // Tested before the plain click below, which would otherwise quit without opening the link.
    if (input.mouse_pressed_in(link_x1, link_y1, link_x2, link_y2, BUTTON_LEFT)) {
        platform::open_web_link(link_file); // a refused or failed open still ends the program
        app_quit_requested = 1;
        return 1;
    }
    if (!input.mouse_down(BUTTON_LEFT)) return 0;
    app_quit_requested = 1;
    return 1;
}

int32_t DemoScreen::draw() {
    if (!is_open) return 0;
    char name[16];
    // Pages 1 to 3 give "teaser1" to "teaser3"; a picture that fails to load is skipped and clicks
    // still work.
    std::snprintf(name, sizeof name, "teaser%d", page);
    // The pictures are loaded for the frame only.
    if (Texture* picture = texture_manager.load(name, 1)) {
        draw_texture(0, 0, picture, white, 0, 0, 0, 1, 1, 1024, 768, 0, current_display.width - 1,
                     current_display.height - 1);
        texture_manager.release(picture);
    }
    if (page == 3 && input.mouse_in(link_x1, link_y1, link_x2, link_y2)) {
        if (Texture* highlight = texture_manager.load("DEMOL", 1)) {
            draw_texture(link_x1, link_y1, highlight, white);
            texture_manager.release(highlight);
        }
    }
    return 1;
}
