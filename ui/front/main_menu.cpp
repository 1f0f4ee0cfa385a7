/*
 * Runs the title screen: its six buttons, a slowly turning view of the park behind them, and a set
 * of eight settings it imposes while it is open. open copies the player's values into
 * saved_settings, overrides them in config and applies the differences to the world; close puts
 * them back and applies again. The flag settings_saved says which of the two holds the player's
 * values, and the settings screen reads it to know where edits belong. detect turns clicks into
 * the next screen, and process moves the camera.
 */
#include "ui/front/main_menu.h"

#include "engine/app_globals.h"
#include "engine/display_preset.h"
#include "engine/input/input.h"
#include "engine/text/game_text.h"
#include "game/app/config_record.h"
#include "game/app/game_app.h"
#include "game/career/player_profile.h"
#include "game/shell/game.h"
#include "gx2d/game_fonts.h"
#include "gx2d/sprite_draw.h"
#include "gx2d/sprite_set.h"
#include "render3d/camera.h"
#include "render3d/scene/view3d.h"
#include "render3d/textures/texture_manager.h"
#include "ui/front/front_calls.h"
#include "ui/front/front_screens.h"
#include "ui/front/settings_effects.h"
#include "ui/ui_answers.h"
#include "view/zoo_view.h"

#include <cstdio>
#include <cstring>
#include <numbers>

MainMenu main_menu;

namespace {

constexpr uint16_t key_escape = 27;
constexpr uint32_t opaque_white = 0xFFFFFFFFu;
// A button whose screen has not come yet: its own picture, greyed and half seen through.
constexpr uint32_t greyed = 0xC8A0A0A0u;

// The sprites' names without their state suffix, in button order; the 1024 x 768 layout adds "l".
constexpr const char* button_sprites[MainMenu::button_count] = {"tut", "scen", "free", "load", "op", "exit"};

// By resolution index.
constexpr int16_t layouts[2][MainMenu::layout_count] = {
    {181, 573, 339, 369, 399, 429, 459, 519, 69, 29, 300},
    {293, 740, 438, 481, 524, 567, 610, 673, 181, 62, 366},
};

// Reads the live record in saved_field's order, the same order write_fields uses, so an array
// filled here can be written back unchanged.
void read_fields(uint8_t out[MainMenu::saved_count]) {
    for (int k = 0; k < MainMenu::saved_count; ++k) out[k] = MainMenu::saved_field(config, k);
}

void write_fields(const uint8_t in[MainMenu::saved_count]) {
    for (int k = 0; k < MainMenu::saved_count; ++k) MainMenu::saved_field(config, k) = in[k];
}

// The world takes the settings that changed from `before`.
void apply_settings(const uint8_t before[MainMenu::saved_count], bool rebuild_water_now) {
    // Call this after the new values are in config, with a copy made before. Comparing the two
    // avoids needless work: if flocks were 1 and still are, show_flocks is not called.
    config.apply_options();
    if (config.dynamic_grass != before[MainMenu::saved_grass]) switch_grass(config.dynamic_grass);
    if (config.flocks != before[MainMenu::saved_flocks]) show_flocks(config.flocks != 0);
    // open asks for the rebuild even if the mode is unchanged; close leaves it to the comparison.
    if (rebuild_water_now || config.water_mode != before[MainMenu::saved_water]) rebuild_water(1);
    if (config.shadow_detail != before[MainMenu::saved_shadows]) refresh_shadows();
}

} // namespace

MainMenu::~MainMenu() {
    // Done in this destructor because the object is still a MainMenu here, so a virtual on_deinit
    // still resolves to this class's version.
    if (initialised) deinit();
}

uint8_t& MainMenu::saved_field(ConfigRecord& record, int k) {
    switch (k) {
    case saved_grass: return record.dynamic_grass;
    case saved_flocks: return record.flocks;
    case saved_particles: return record.particle_effects;
    case saved_water: return record.water_mode;
    case saved_marble: return record.show_marble_items;
    case saved_fish: return record.show_small_fish;
    case saved_waves: return record.water_waves;
    // Stands for saved_shadows, the eighth setting; any other index without a case would also end
    // up at the shadow detail.
    default: return record.shadow_detail;
    }
}

bool MainMenu::leads_somewhere(int button) { return button >= tutorial_button && button < button_count; }

int32_t MainMenu::on_init() {
    x1 = y1 = home_x = home_y = rest_x = rest_y = 0;
    width = int16_t(current_display.width);
    height = int16_t(current_display.height);
    // The right and bottom edges are inclusive, so a width of 1024 ends at 1023.
    x2 = int16_t(width - 1);
    y2 = int16_t(height - 1);
    sprite_set = &menu_sprites;
    if (!background_texture) background_texture = texture_manager.load("MENU", 1);
    // The menu starts hidden and draws nothing until open clears this.
    hidden = 1;
    const int index = current_display.resolution_index > 0 ? 1 : 0;
    std::memcpy(layout, layouts[index], sizeof layout);
    for (int k = 0; k < button_count; ++k) {
        // The name is built from base, size letter and state: "tut" becomes "tut_ou" in the small
        // layout and "tutl_ou" in the large one.
        char names[3][16];
        const char* suffixes[3] = {"_ou", "_do", "_ov"};
        for (int s = 0; s < 3; ++s)
            std::snprintf(names[s], sizeof names[s], "%s%s%s", button_sprites[k], index ? "l" : "", suffixes[s]);
        Button& b = buttons[k];
        // The six button heights must be consecutive entries in layout, starting at button_y and
        // in button order.
        b.init(layout[buttons_x], layout[button_y + k], &menu_sprites, names[0], names[1], names[2], nullptr, 1, 0, 0,
               1, 1, 0, -1, -1);
        // No disabled sprite was passed to init, so the normal one is borrowed here and tinted
        // grey.
        ButtonStateImage& off = b.states[Button::disabled_state];
        std::memcpy(off.sprite, b.states[Button::normal_state].sprite, sizeof off.sprite);
        off.colour = greyed;
        off.colour_op = 2;
        off.alpha_op = 2;
    }
    tutorial_path = 1;
    return 1;
}

int32_t MainMenu::on_deinit() {
    for (Button& b : buttons) b.reset();
    // If the menu is taken down while open, the player's values return to the record, but the
    // world is not updated as it is in close. Clearing the flag keeps them from being written back
    // twice.
    if (settings_saved) {
        write_fields(saved_settings);
        settings_saved = 0;
    }
    return 1;
}

int32_t MainMenu::detect(int32_t) {
    const bool escape = input.key_value == key_escape;
    // A screen over the menu takes Escape; the menu's buttons wait under it.
    if (save_load_panel.is_open) {
        if (!escape) return 0;
        save_load_panel.close();
        return 1;
    }
    if (option_menu.is_open) {
        if (!escape) return 0;
        option_menu.close();
        return 1;
    }
    if (game_option_menu.is_open) {
        if (!escape) return 0;
        game_option_menu.close();
        return 1;
    }
    for (int k = 0; k < button_count; ++k) {
        if (buttons[k].detect(0, 0, -1, 0, 0, 0) != Button::left_click) continue;
        switch (k) {
        case tutorial_button:
            // Closing comes first, so the player's own settings are back in force before the next
            // screen opens. Load and options leave the menu open beneath them, with its settings
            // still imposed.
            close();
            player_profile.clear();
            tutorial_path = 1;
            character_creation_panel.reset();
            scenario_panel.open(ScenarioPanel::selection_step);
            break;
        case career_button: {
            close();
            player_profile.clear();
            tutorial_path = 0;
            // True when every profile slot is free: with 5 slots and 5 free numbers the player
            // first creates a profile, with 4 free he picks an existing one.
            const bool none = player_profile_array.slot_count() == int(player_profile_array.free_numbers().size());
            if (none) character_creation_panel.reset();
            scenario_panel.open(none ? ScenarioPanel::creation_step : ScenarioPanel::player_step);
            break;
        }
        case free_game_button:
            close();
            free_game_panel.open();
            break;
        case load_button: save_load_panel.open(SaveLoadPanel::load_mode, 0, SaveLoadPanel::no_action); break;
        case options_button: option_menu.open(); break;
        case exit_button:
            // Leaving only raises a request here and switches the progress screen to its exit
            // mode.
            app_quit_requested = 1;
            progress_screen.set_mode(ProgressScreen::mode_exit);
            break;
        default: break;
        }
        return 1;
    }
    return 0;
}

int32_t MainMenu::draw() {
    if (hidden) {
        // Drawing keeps the buttons' enabled state in step with visibility: they are off while the
        // menu is hidden and get their state back in the loop below.
        for (Button& b : buttons) b.enabled = 0;
        return 1;
    }
    draw_sprite(layout[notice_x], layout[notice_y], "copyrigh", &menu_sprites, opaque_white);
    draw_sprite(layout[logo_x], layout[logo_y], "logo", &menu_sprites, opaque_white);
    verdana12_bold_outline.draw_text_right(current_display.width - 10, current_display.height - 20, t_mainme.get(7),
                                           opaque_white);
    for (int k = 0; k < button_count; ++k) {
        buttons[k].enabled = leads_somewhere(k) ? 1 : 0;
        buttons[k].draw();
    }
    return 1;
}

void MainMenu::process() {
    // Without a view there is no camera to turn, and a closed menu must not fight over it with the
    // park.
    if (!is_open || !zoo_view.view) return;
    Camera camera;
    // Only the yaw carries over from frame to frame; the centre, pitch and distance are set to the
    // orbit's values each time.
    zoo_view.view->get_camera(camera);
    camera.centre = {orbit_x, orbit_y, orbit_z};
    camera.pitch = orbit_pitch;
    camera.distance = orbit_distance;
    // Real time: the park's speed does not turn the camera faster.
    camera.yaw -= float(game_app.elapsed) * turn_per_ms;
    // Keeps the angle from running away downwards: a yaw of 3.10 is below pi and becomes 9.38, the
    // same direction. One correction is enough while a frame turns less than a full circle.
    if (camera.yaw < std::numbers::pi_v<float>) camera.yaw += 2.0f * std::numbers::pi_v<float>;
    for (View3D* view : {zoo_view.view, zoo_view.back_view})
        if (view) view->set_camera(camera);
}

void MainMenu::open() {
    hidden = 0;
    game_app.set_speed(1, 0);
    Panel::open();
    // Needed beside saved_settings for the comparison in apply_settings: when the menu is reopened
    // while open, the live values differ from the player's kept ones.
    uint8_t before[saved_count];
    read_fields(before);
    // Opened again while open, the player's values are already kept.
    if (!settings_saved) std::memcpy(saved_settings, before, sizeof saved_settings);
    // Set before the values are overridden; from here until close, config no longer speaks for the
    // player in these eight settings.
    settings_saved = 1;
    config.dynamic_grass = 1;
    config.flocks = 1;
    config.particle_effects = 1;
    config.set_water_mode(0);
    config.show_marble_items = 1;
    config.show_small_fish = 1;
    config.water_waves = 1;
    config.shadow_detail = 3;
    apply_settings(before, true);
}

void MainMenu::close() {
    Panel::close();
    // Nothing is kept if the menu was not opened or was already closed, and writing saved_settings
    // then would overwrite live values with old ones.
    if (!settings_saved) return;
    uint8_t before[saved_count];
    // Read before the player's values go back, so that apply_settings sees what changes. If he had
    // flocks off, this holds 1, config returns to 0 and the flocks are hidden.
    read_fields(before);
    write_fields(saved_settings);
    settings_saved = 0;
    apply_settings(before, false);
}

void UiFlowScreens::open_main_menu() {
    // Before set-up there is no layout or button to show, so the request is dropped.
    if (main_menu.initialised) main_menu.open();
}

void UiFlowScreens::open_scenario_panel(int step) { open_scenario_flow(step); }
