#pragma once
// The title screen: the logo, the notice, the version line and six picture buttons over the live menu park,
// whose camera it turns slowly round the park's showpiece. While it is open the settings record holds eight
// graphics settings forced on (every effect at its best); the player's own values wait in saved_settings
// and go back when it closes, or when the program ends with it open, so CONFIG.DAT never keeps the forced
// ones.
//
/// The menu holds one reference of the "MENU" texture (the atlas of its sprites) while it is set up; its
/// sprite set is the global menu_sprites, borrowed.
#include "gx2d/button.h"
#include "gx2d/panel.h"

#include <cstdint>

class ConfigRecord;

class MainMenu : public Panel {
public:
    enum ButtonIndex : int {
        tutorial_button,
        career_button,
        free_game_button,
        load_button,
        options_button,
        exit_button
    };
    static constexpr int button_count = 6;
    // Layout entries: the notice's x and y, the six buttons' y, the logo's x and y, the buttons' common x.
    enum LayoutIndex : int { notice_x, notice_y, button_y, logo_x = button_y + button_count, logo_y, buttons_x };
    static constexpr int layout_count = buttons_x + 1;
    // The saved settings in this order: grass, flocks, particles, water, marble items, small fish, waves,
    // shadows.
    static constexpr int saved_count = 8;
    enum SavedField : int {
        saved_grass,
        saved_flocks,
        saved_particles,
        saved_water,
        saved_marble,
        saved_fish,
        saved_waves,
        saved_shadows
    };
    // The camera's turn, radians per real millisecond, round this centre at this pitch and distance.
    static constexpr float turn_per_ms = 0.00005f;
    static constexpr float orbit_x = 4050.0f, orbit_y = 4544.0f, orbit_z = 700.0f;
    static constexpr float orbit_pitch = 0.35f, orbit_distance = 1700.0f;

    MainMenu() = default;
    // A menu still set up at exit is taken down here.
    ~MainMenu() override;

    int32_t on_init() override;
    int32_t on_deinit() override;
    int32_t detect(int32_t blocked) override;
    int32_t draw() override;
    void process() override;

    // Opens the menu, forces the eight settings and applies them (the water of every zoo is rebuilt).
    void open();
    // Closes the menu, puts the player's settings back and applies what changed.
    void close();
    // The tutorial and career buttons: the menu closes, the working profile is emptied and the career flow
    // opens at the scenario selection (tutorial), the character creation (no player yet) or the player
    // selection.
    void enter_career_flow(bool tutorial);
    // Whether the button leads to a screen the game has; the others show greyed and take no click.
    static bool leads_somewhere(int button);
    // The record's field of that saved setting.
    static uint8_t& saved_field(ConfigRecord& record, int k);

    int16_t layout[layout_count] = {};
    Button buttons[button_count];
    int16_t hidden = 0; // set up but not opened yet: nothing drawn, no button enabled
    uint8_t settings_saved = 0;
    uint8_t saved_settings[saved_count] = {};
    uint8_t tutorial_path = 0; // the career flow was entered through the tutorial button
};

extern MainMenu main_menu;
