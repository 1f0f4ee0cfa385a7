#pragma once
// The settings screen (`game_option_menu`): one of four pages (1 sound, 2 graphics detail, 3 game, 4 view)
// over the pause menu's box, its sliders and option boxes writing the live settings record at once and
// applying each change to the world, with reset of the page, OK and cancel. Cancel, the close cross and
// Escape put back what the record held at opening; both ways write CONFIG.DAT and return to the pause menu.
// Over the title screen the eight settings it forces stay forced: the screen edits the player's own values
// that the title screen keeps, and the file gets those.
//
/// The screen holds one reference of the textures "gameopt" and "COMMONIS" from its first draw until it is
/// taken down; its sprite set is the global gameopt_sprites, borrowed.
#include "game/app/config_record.h"
#include "gx2d/button.h"
#include "gx2d/scroll_bar.h"
#include "ui/shell_panel.h"

#include <cstdint>

struct GamePlaySection;
class Texture;

class GameOptionMenu : public ShellPanel {
public:
    static constexpr int32_t box_width = 518, box_height = 306;
    enum Slider : int {
        sound_slider,
        music_slider,
        scroll_slider,
        mouse_slider,
        brightness_slider,
        draw_slider,
        clip_slider,
        grass_slider,
        bloom_slider,
        slider_count
    };
    // The settings of the option boxes.
    enum Choice : int {
        waves_choice,
        particles_choice,
        terrain_choice,
        filter_choice,
        shadow_choice,
        flocks_choice,
        fish_choice,
        marble_choice,
        water_choice,
        help_choice,
        animal_bubbles_choice,
        visitor_bubbles_choice,
        autosave_choice,
        choice_count
    };
    static constexpr int box_count = 32;
    // The grass range when GAMEPLAY.RES has no usable "DYNGRASS" "MINDIST" and "MAXDIST".
    static constexpr float default_grass_min = 256.0f, default_grass_max = 1408.0f;

    int32_t on_init() override;
    int32_t on_deinit() override;
    int32_t detect(int32_t blocked) override;
    int32_t draw() override;

    // Closes the other panels, opens, takes the backup and shows the page (1..4).
    void open(int32_t page_number);
    // Closes and unfolds the tutorial box the pause menu folded.
    void close();
    // Loads the page's widgets from the record; another value changes nothing.
    void show_page(int32_t page_number);
    // The current page's effects applied again from the record (after a reset).
    void apply_page();
    // Resets the current page's record group, applies it and shows it.
    void reset_page();
    // The page's hover help areas, and each option box's key.
    void register_help();
    // The record as it was at opening, applied and written.
    void restore_backup();
    // The slider at that position: the record written and the change applied.
    void move_slider(Slider slider, int32_t position);
    // The option box chosen: it alone of its setting is selected and its value stored and applied.
    void choose_box(int box);
    // Writes CONFIG.DAT with the player's values (the title screen's forced ones left out); true when
    // written. A failure is kept in write_failed for the screen to report once it has closed.
    bool write_settings();
    // The grass range of GAMEPLAY.RES, read once; the default range when it is missing or empty.
    static void grass_range(float& min, float& max);
    // The range a "DYNGRASS" section gives (null: none): its "MINDIST" and "MAXDIST" when both are there
    // and the first is below the second, else the default range.
    static void grass_range_of(const GamePlaySection* section, float& min, float& max);
    // The setting's value as its boxes show it: the title screen's kept value while it keeps one.
    static uint8_t choice_value(Choice choice);
    // The box of that setting and value; -1 for none.
    static int box_of(Choice choice, uint8_t value);

    int32_t page = 4;
    Button ok_button, cancel_button, close_button, reset_button;
    ScrollBar sliders[slider_count];
    Button boxes[box_count];
    ConfigRecord backup;
    uint8_t saved_backup[8] = {}; // the title screen's kept values, when it was open at opening
    uint8_t backup_saved_flag = 0;
    uint8_t write_failed = 0;
    Texture* shared_texture = nullptr; // COMMONIS, the sliders' page, held while set up

private:
    void store_choice(Choice choice, uint8_t value);
    bool slider_on_page(int slider) const;
    bool box_on_page(int box) const;
};

extern GameOptionMenu game_option_menu;
