/*
 * Runs the settings screen from constexpr tables that place the sliders and option boxes of four
 * pages. Input goes from detect to move_slider or choose_box, which write the global config record
 * and push the change into sound, camera, grass, shadows or water at once; show_page goes the
 * other way, from record to widgets. open copies the record before anything can be edited, and
 * leaving either writes the record or puts that copy back first. While main_menu.settings_saved is
 * set, the settings the title screen overrides are also read from and written to
 * main_menu.saved_settings.
 */
#include "ui/front/game_option_menu.h"

#include "data/game_play_res.h"
#include "engine/display_preset.h"
#include "engine/input/input.h"
#include "engine/sound/sound_man.h"
#include "engine/text/game_text.h"
#include "gx2d/game_fonts.h"
#include "gx2d/help_text.h"
#include "gx2d/sprite_draw.h"
#include "gx2d/sprite_set.h"
#include "render3d/states/device_object.h"
#include "render3d/textures/texture_manager.h"
#include "ui/front/front_screens.h"
#include "ui/front/settings_effects.h"
#include "ui/panel_skins.h"
#include "ui/park_view_calls.h"
#include "ui/ui_question_box.h"
#include "view/zoo_view.h"
#include "world/nature/dynamic_grass.h"

#include <cmath>
#include <cstring>

GameOptionMenu game_option_menu;

namespace {

constexpr uint32_t white = 0xFFFFFFFFu;
constexpr uint32_t title_colour = 0xFF00CCFFu;
constexpr uint16_t key_escape = 27;
constexpr int32_t slider_width = 105, slider_height = 9, thumb_length = 10, box_side = 12;
constexpr int32_t text_write_failed = 66; // of t_gameop

// The coordinates are offsets from the panel's top-left corner; on_init, draw and register_help
// add x1 and y1 to them.
struct SliderRow {
    int32_t page;
    int16_t label_text, label_x, label_y, help_to_x;
    int16_t x, y; // the track's top-left
    // The highest position, counted from 0. The distance formulas in move_slider divide their
    // range by nine, so they reach the far end at 9.
    int32_t range;
    const char* help;
};

// By GameOptionMenu::Slider.
constexpr SliderRow slider_rows[GameOptionMenu::slider_count] = {
    {1, 13, 40, 43, 240, 140, 65, 9, "SoundVol"},   {1, 14, 40, 85, 240, 140, 107, 9, "MusicVol"},
    {3, 7, 265, 43, 465, 364, 65, 9, "ScrollSp"},   {3, 56, 265, 85, 465, 364, 107, 9, "MouseSen"},
    {4, 2, 40, 43, 240, 140, 65, 9, "Brightne"},    {4, 16, 40, 85, 240, 140, 107, 9, "DrawDist"},
    {4, 53, 40, 127, 240, 140, 149, 9, "ClipDist"}, {4, 17, 40, 169, 240, 140, 191, 9, "DynGraDi"},
    {4, 65, 40, 211, 240, 140, 233, 5, "BloomE"},
};

// One setting shown as a group of boxes of which one is selected. The boxes themselves are in
// box_rows and point back here through their choice, which is also this row's index.
struct ChoiceRow {
    int32_t page;
    int16_t label_text, label_x, label_y, help_to_x;
    int16_t margin; // the group's help area past its last box
    const char* help;
    // An index into MainMenu::saved_settings. A setting the title screen overrides must have it
    // here, or edits made over that screen would be lost when it puts the kept values back.
    int8_t saved; // the title screen's kept value, -1 none
};

// By GameOptionMenu::Choice.
constexpr ChoiceRow choice_rows[GameOptionMenu::choice_count] = {
    {2, 33, 41, 43, 146, 20, "WaterWav", MainMenu::saved_waves},
    {2, 54, 41, 79, 166, 20, "PartEffe", MainMenu::saved_particles},
    {2, 57, 41, 115, 221, 30, "TerrText", -1},
    {2, 3, 41, 151, 104, 30, "Filter", -1},
    {2, 25, 41, 187, 151, 65, "ShadowDe", MainMenu::saved_shadows},
    {2, 30, 265, 43, 413, 20, "FlockSys", MainMenu::saved_flocks},
    {2, 32, 265, 79, 345, 20, "SmalFish", MainMenu::saved_fish},
    {2, 31, 265, 115, 455, 20, "Marble", MainMenu::saved_marble},
    {2, 21, 265, 151, 375, 100, "waterVis", MainMenu::saved_water},
    {3, 8, 41, 43, 241, 40, "ContextH", -1},
    {3, 43, 41, 93, 241, 40, "AnimBubb", -1},
    {3, 44, 41, 143, 241, 40, "VisiBubb", -1},
    {3, 74, 265, 127, 465, 40, "AutoSave", -1},
};

// A row's index is also its index in boxes. show_page addresses row 18, the water value 1, by
// number, so a row added or moved ahead of it means changing that number too.
struct BoxRow {
    GameOptionMenu::Choice choice;
    int16_t x, y;
    // What the record receives when the box is chosen. The values need not be consecutive: the
    // shadow boxes store 0, 2 and 3.
    uint8_t value;
    int16_t label_text;
};

// In the order the page handlers test them.
constexpr BoxRow box_rows[GameOptionMenu::box_count] = {
    {GameOptionMenu::waves_choice, 41, 57, 1, 18},
    {GameOptionMenu::waves_choice, 148, 57, 0, 19},
    {GameOptionMenu::particles_choice, 41, 93, 1, 18},
    {GameOptionMenu::particles_choice, 148, 93, 0, 19},
    {GameOptionMenu::filter_choice, 41, 165, 0, 22},
    {GameOptionMenu::filter_choice, 148, 165, 1, 28},
    {GameOptionMenu::terrain_choice, 41, 129, 0, 22},
    {GameOptionMenu::terrain_choice, 148, 129, 1, 28},
    {GameOptionMenu::shadow_choice, 41, 201, 0, 9},
    {GameOptionMenu::shadow_choice, 148, 201, 2, 27},
    {GameOptionMenu::shadow_choice, 41, 215, 3, 28},
    {GameOptionMenu::flocks_choice, 265, 57, 1, 18},
    {GameOptionMenu::flocks_choice, 372, 57, 0, 19},
    {GameOptionMenu::fish_choice, 265, 93, 1, 18},
    {GameOptionMenu::fish_choice, 372, 93, 0, 19},
    {GameOptionMenu::marble_choice, 265, 129, 1, 18},
    {GameOptionMenu::marble_choice, 372, 129, 0, 19},
    {GameOptionMenu::water_choice, 265, 165, 0, 22},
    {GameOptionMenu::water_choice, 372, 165, 1, 23},
    {GameOptionMenu::help_choice, 41, 57, 0, 9},
    {GameOptionMenu::help_choice, 148, 57, 1, 10},
    {GameOptionMenu::help_choice, 41, 71, 2, 11},
    {GameOptionMenu::animal_bubbles_choice, 41, 107, 0, 9},
    {GameOptionMenu::animal_bubbles_choice, 41, 121, 1, 47},
    {GameOptionMenu::animal_bubbles_choice, 148, 107, 2, 48},
    {GameOptionMenu::animal_bubbles_choice, 148, 121, 3, 46},
    {GameOptionMenu::visitor_bubbles_choice, 41, 157, 0, 9},
    {GameOptionMenu::visitor_bubbles_choice, 41, 171, 1, 47},
    {GameOptionMenu::visitor_bubbles_choice, 148, 157, 2, 48},
    {GameOptionMenu::visitor_bubbles_choice, 148, 171, 3, 46},
    {GameOptionMenu::autosave_choice, 265, 141, 1, 68},
    {GameOptionMenu::autosave_choice, 372, 141, 0, 69},
};

// By page: its heading (t_gameop).
constexpr int32_t page_headings[5] = {0, 12, 15, 6, 1};

// The settings that are a plain on or off: any value but 0 selects the on box.
bool on_off(GameOptionMenu::Choice c) {
    // show_page turns the value of these settings into 0 or 1 before it looks for a matching box,
    // so a stored 5 still selects the on box. The other settings must match a box's value exactly.
    switch (c) {
    case GameOptionMenu::waves_choice:
    case GameOptionMenu::particles_choice:
    case GameOptionMenu::flocks_choice:
    case GameOptionMenu::fish_choice:
    case GameOptionMenu::marble_choice:
    case GameOptionMenu::autosave_choice: return true;
    default: return false;
    }
}

// Returns a reference into whichever record is passed, so the same mapping serves the live config
// and the backup, for reading and for writing.
uint8_t& record_field(ConfigRecord& record, GameOptionMenu::Choice c) {
    switch (c) {
    case GameOptionMenu::waves_choice: return record.water_waves;
    case GameOptionMenu::particles_choice: return record.particle_effects;
    case GameOptionMenu::terrain_choice: return record.terrain_images_next;
    case GameOptionMenu::filter_choice: return record.texture_filter;
    case GameOptionMenu::shadow_choice: return record.shadow_detail;
    case GameOptionMenu::flocks_choice: return record.flocks;
    case GameOptionMenu::fish_choice: return record.show_small_fish;
    case GameOptionMenu::marble_choice: return record.show_marble_items;
    case GameOptionMenu::water_choice: return record.water_mode;
    case GameOptionMenu::help_choice: return record.context_help;
    case GameOptionMenu::animal_bubbles_choice: return record.animal_bubbles;
    case GameOptionMenu::visitor_bubbles_choice: return record.visitor_bubbles;
    // Stands for autosave_choice, but a Choice added without its own case would also end up
    // reading and writing autosave.
    default: return record.autosave;
    }
}

// While the title screen keeps the player's values, a forced setting's change goes there too.
void keep_for_title_screen(int saved, uint8_t value) {
    // Does nothing for a setting the title screen leaves alone (-1), or when that screen keeps no
    // values, since the live record is then the player's own.
    if (saved >= 0 && main_menu.settings_saved) main_menu.saved_settings[saved] = value;
}

// Both device features are needed; show_page enables the box for water value 1 by this answer.
bool water_level_one_possible() { return device_object.env_bump_water_supported && device_object.cube_maps_supported; }

void apply_brightness() {
    config.apply_options();
    // Maps 1..10 evenly onto -1..1: brightness 1 gives 0 * 0.222 - 1 = -1, and 10 gives 9 * 0.222
    // - 1 = 1. The new ramp is applied after the level is set.
    device_object.set_brightness(float(config.brightness - 1) * 0.22222222f - 1.0f);
    device_object.apply_gamma_ramp();
}

void apply_distances() {
    // The sliders store at most 8193 in these fields, which fits the int16_t the view takes. The
    // clip planes are set last, once both distances are in place.
    view_settings.lod_distance = int16_t(config.draw_distance);
    view_settings.far_clip = int16_t(config.clip_distance);
    zoo_view.set_clip_planes();
}

// The grass object takes the record's switch and distance.
void apply_grass() {
    config.apply_options();
    switch_grass(config.dynamic_grass);
    ++dynamic_grass.rescan;
    dynamic_grass.distance = config.grass_distance;
    // Grass has no option box, so the loop over choice_rows in apply_graphics doesn't cover it and
    // its switch is kept for the title screen here.
    keep_for_title_screen(MainMenu::saved_grass, config.dynamic_grass);
}

// The forced settings of the graphics page go to the title screen's kept values, then the world follows.
void apply_graphics(uint8_t keep_flagged) {
    config.set_water_mode(config.water_mode);
    // Relies on the nine graphics choices being consecutive in the enum, from waves_choice to
    // water_choice. It runs after set_water_mode, so the value kept is the one the record ended up
    // with.
    for (int c = GameOptionMenu::waves_choice; c <= GameOptionMenu::water_choice; ++c)
        keep_for_title_screen(choice_rows[c].saved, record_field(config, GameOptionMenu::Choice(c)));
    config.apply_options();
    show_flocks(config.flocks != 0);
    refresh_shadows();
    rebuild_water(keep_flagged);
}

// The ScrollBar calls this to paint itself. The track is three pieces across 105 pixels: a left
// cap, a middle part starting at 7 and limited to 98, and a right cap at 99.
int32_t draw_setting_slider(ScrollBar& bar) {
    const SpriteSet* set = &commonis_sprites;
    draw_sprite(bar.x1, bar.y1, "scrollhl", set);
    draw_sprite(bar.x1 + 7, bar.y1, "scrollhc", set, white, 0, 0, 0, -1, -1, -1, -1, 0, bar.x1 + 98, -1);
    draw_sprite(bar.x1 + 99, bar.y1, "scrollhr", set);
    const char* thumb = "sbU";
    // The order sets the priority: a disabled bar looks disabled even under the mouse, and a
    // dragged thumb keeps its pressed picture when the mouse slips off the track.
    if (!bar.enabled) thumb = "sbDi";
    else if (bar.dragging) thumb = "sbD";
    else if (input.mouse_in(bar.x1, bar.y1, bar.x2, bar.y2)) thumb = "sbO";
    draw_sprite(bar.thumb_start_x() - 3, bar.y1 - 5, thumb, set);
    return 1;
}

// A selected box and an unselected one differ by sprite. A disabled box keeps its sprite but is
// drawn at half opacity through the 0x80 alpha.
int32_t draw_option_box(Button& box) {
    draw_sprite(box.x1, box.y1, box.pressed ? "dummy" : "smdummy", &gameopt_sprites, box.enabled ? white : 0x80FFFFFFu,
                0, 0, 0, -1, -1, -1, -1, 0, box.x1 + box_side - 1, box.y1 + box_side - 1);
    return 1;
}

void init_command(Button& b, int32_t x, int32_t y, const char* base, const char* help) {
    // Each name has room for 12 characters, so with a three-letter suffix and the terminator the
    // base may have at most eight.
    char names[4][12];
    const char* suffixes[4] = {"_ou", "_do", "_ov", "_di"};
    for (int s = 0; s < 4; ++s) {
        std::strcpy(names[s], base);
        std::strcat(names[s], suffixes[s]);
    }
    b.init(x, y, &gameopt_sprites, names[0], names[1], names[2], names[3], 1, 0, 0, 1, 1, 0, -1, -1);
    b.set_help(help);
}

bool clicked(Button& b) { return b.detect(0, 0, -1, 0, 0, 0) == Button::left_click; }

} // namespace

int32_t GameOptionMenu::on_init() {
    // Must come first: the widgets below get absolute screen coordinates computed from the x1 and
    // y1 set here, so moving the panel later would not move them.
    centre(box_width, box_height);
    const int32_t x = x1, y = y1;
    sprite_set = &gameopt_sprites;
    page = 4;
    init_command(ok_button, x + 405, y + 255, "Con", "TickD");
    init_command(cancel_button, x + 443, y + 255, "Can", "WrongD");
    init_command(close_button, x + 468, y, "Close", "CloseD");
    init_command(reset_button, x + 329, y + 255, "Reset", "GOPRESET");
    reset_button.set_disabled_help("GODRESET");
    for (int s = 0; s < slider_count; ++s) {
        const SliderRow& r = slider_rows[s];
        ScrollBar& bar = sliders[s];
        // The bars are only placed and given their limits here, at position 0. show_page loads the
        // real positions from the record each time a page is shown.
        bar.init_slider(x + r.x, y + r.y, x + r.x + slider_width, y + r.y + slider_height, thumb_length,
                        draw_setting_slider, 0, 1, 1);
        bar.configure(0, r.range, 0);
    }
    for (int k = 0; k < box_count; ++k) {
        const BoxRow& r = box_rows[k];
        // The corners are inclusive, hence the - 1: a 12 pixel box at x covers x to x + 11, the
        // same limits draw_option_box draws to.
        boxes[k].init_plain(x + r.x, y + r.y, x + r.x + box_side - 1, y + r.y + box_side - 1, draw_option_box, 1, 0, 0,
                            1, 1);
        boxes[k].set_help(choice_rows[r.choice].help);
    }
    return 1;
}

int32_t GameOptionMenu::on_deinit() {
    // Gives back the reference taken in draw. Clearing the pointer makes the next draw after a new
    // set-up load the texture again.
    if (shared_texture) texture_manager.release(shared_texture);
    shared_texture = nullptr;
    for (Button* b : {&ok_button, &cancel_button, &close_button, &reset_button}) b->reset();
    for (ScrollBar& s : sliders) s.reset();
    for (Button& b : boxes) b.reset();
    return 1;
}

void GameOptionMenu::open(int32_t page_number) {
    close_view_panels(0, 0);
    Panel::open();
    // The backup has to be taken before the page is shown and edited, because the widgets write
    // straight into config. The title screen's flag and kept values are copied along with it,
    // since edits change those too.
    backup = config;
    backup_saved_flag = main_menu.settings_saved;
    std::memcpy(saved_backup, main_menu.saved_settings, sizeof saved_backup);
    show_page(page_number);
}

void GameOptionMenu::close() {
    Panel::close();
    // The box is unfolded only if a menu folded it, and the flag is cleared so that a later close
    // leaves a box the player folds himself alone.
    if (tutorial_panel.is_open && tutorial_panel.minimised_by_menu) {
        tutorial_panel.restore();
        tutorial_panel.minimised_by_menu = 0;
    }
}

uint8_t GameOptionMenu::choice_value(Choice choice) {
    const int saved = choice_rows[choice].saved;
    // Over the title screen the live record holds overridden values, so showing those would tell
    // the player that his own choice had changed.
    if (saved >= 0 && main_menu.settings_saved) return main_menu.saved_settings[saved];
    return record_field(config, choice);
}

int GameOptionMenu::box_of(Choice choice, uint8_t value) {
    for (int k = 0; k < box_count; ++k)
        if (box_rows[k].choice == choice && box_rows[k].value == value) return k;
    return -1;
}

bool GameOptionMenu::slider_on_page(int slider) const { return slider_rows[slider].page == page; }
bool GameOptionMenu::box_on_page(int box) const { return choice_rows[box_rows[box].choice].page == page; }

void GameOptionMenu::grass_range_of(const GamePlaySection* section, float& min, float& max) {
    // The defaults are written first, so both early exits, a missing value and an unusable pair,
    // leave a complete range. With 300 for both ends, b > a fails and 256..1408 stays.
    min = default_grass_min;
    max = default_grass_max;
    const GamePlayEntry* lo = section ? section->value("MINDIST") : nullptr;
    const GamePlayEntry* hi = section ? section->value("MAXDIST") : nullptr;
    if (!lo || !hi) return;
    const float a = game_play_to_float(lo->value), b = game_play_to_float(hi->value);
    // An empty or reversed range would divide by zero or turn the slider round.
    if (std::isfinite(a) && std::isfinite(b) && b > a) min = a, max = b;
}

// The range is looked up on the first call and kept in statics. move_slider and show_page both use
// it, so a position and its distance convert with the same numbers.
void GameOptionMenu::grass_range(float& min, float& max) {
    static float kept_min = 0.0f, kept_max = 0.0f;
    static bool read = false;
    if (!read) {
        grass_range_of(game_play_res.section("DYNGRASS"), kept_min, kept_max);
        read = true;
    }
    min = kept_min;
    max = kept_max;
}

void GameOptionMenu::show_page(int32_t page_number) {
    // Keeps page within 1..4, which the lookup in page_headings relies on.
    if (page_number < 1 || page_number > 4) return;
    page = page_number;
    // The inverse of the formulas in move_slider; a change to one of the two must be made to the
    // other as well.
    auto position = [](Slider s) -> int32_t {
        float min = 0, max = 0;
        switch (s) {
        case sound_slider: return config.effects_volume / 10;
        case music_slider: return config.music_volume / 10;
        case scroll_slider: return config.scroll_speed - 1;
        case mouse_slider: return config.mouse_sensitivity - 1;
        case brightness_slider: return config.brightness - 1;
        // Rounding is needed because move_slider truncates. Position 1 stores 306 (306.67 cut
        // down), and 86 * 0.01154 = 0.99 must come back as 1, not 0.
        case draw_slider: return int32_t(std::lround(float(config.draw_distance - 220) * 0.011538462f));
        case clip_slider: return int32_t(std::lround(float(config.clip_distance - 2049) * 0.0014648438f));
        case grass_slider:
            grass_range(min, max);
            // With the default range a step is 1152 / 9 = 128, so a distance of 640 gives (640 -
            // 256) / 128 = position 3. The division needs max above min, which grass_range_of
            // ensures.
            return int32_t(std::lround((config.grass_distance - min) / ((max - min) * 0.11111111f)));
        default: return int32_t(std::lround(float(config.bloom_strength) * 0.025f));
        }
    };
    for (int s = 0; s < slider_count; ++s)
        if (slider_on_page(s)) sliders[s].set_position(position(Slider(s)));
    for (int c = 0; c < choice_count; ++c) {
        if (choice_rows[c].page != page) continue;
        uint8_t value = choice_value(Choice(c));
        if (on_off(Choice(c))) value = value != 0;
        // Every box of the group is set, so the previous selection is cleared. A value without a
        // box, such as shadow detail 1, leaves the whole group unselected.
        for (int k = 0; k < box_count; ++k)
            if (box_rows[k].choice == c) boxes[k].pressed = box_rows[k].value == value;
    }
    // Row 18 is the box for water value 1.
    boxes[18].enabled = water_level_one_possible();
}

void GameOptionMenu::store_choice(Choice choice, uint8_t value) {
    // The water mode goes through its setter instead of a plain assignment, and the value is then
    // read back below, so the title screen's copy and the rebuild use what the record really
    // holds.
    if (choice == water_choice) config.set_water_mode(value);
    else record_field(config, choice) = value;
    const uint8_t stored = record_field(config, choice);
    keep_for_title_screen(choice_rows[choice].saved, stored);
    config.apply_options();
    // Only shadows, flocks and water need a step of their own here; the other settings get no more
    // than apply_options.
    switch (choice) {
    case shadow_choice: refresh_shadows(); break;
    case flocks_choice: show_flocks(stored != 0); break;
    case water_choice: rebuild_water(stored); break;
    default: break;
    }
}

void GameOptionMenu::choose_box(int box) {
    if (box < 0 || box >= box_count) return;
    const Choice choice = box_rows[box].choice;
    // Selects the chosen box and clears the others of its group, leaving the boxes of other
    // settings untouched.
    for (int k = 0; k < box_count; ++k)
        if (box_rows[k].choice == choice) boxes[k].pressed = k == box;
    store_choice(choice, box_rows[box].value);
}

void GameOptionMenu::move_slider(Slider slider, int32_t position) {
    float min = 0, max = 0;
    switch (slider) {
    case sound_slider:
        // Volumes are stored in tens, so position 7 becomes 70. The volume is applied before the
        // sample is played, so that the player can judge the new level.
        config.effects_volume = uint16_t(position * 10);
        config.apply_options();
        sound_man.play("I_BUTPOP", nullptr);
        break;
    case music_slider:
        config.music_volume = uint16_t(position * 10);
        config.apply_options();
        sound_man.set_music_volume(int16_t(config.music_volume));
        break;
    // Scroll speed, mouse sensitivity and brightness count from 1 in the record but from 0 on the
    // slider.
    case scroll_slider: config.scroll_speed = uint8_t(position + 1); break;
    case mouse_slider: config.set_mouse_sensitivity(uint8_t(position + 1)); break;
    case brightness_slider:
        config.brightness = uint8_t(position + 1);
        apply_brightness();
        break;
    case draw_slider:
        // Nine steps of 86.67 from 220: position 3 gives 479.99..., cut to 479. The top position
        // gives 999, as the cast truncates just below 1000.
        config.draw_distance = uint16_t(double(position) * double(86.666664f) + 220.0);
        apply_distances();
        break;
    case clip_slider:
        // Nine steps of 682.67 from 2049: position 1 stores 2731 and position 9 stores 8193.
        config.clip_distance = uint16_t(double(position) * double(682.66669f) + 2049.0);
        apply_distances();
        break;
    case grass_slider:
        grass_range(min, max);
        config.grass_distance = (max - min) * 0.11111111f * float(position) + min;
        // The lowest position means off. The distance is still stored as the minimum, so show_page
        // finds position 0 again from the distance alone.
        config.dynamic_grass = position > 0 ? 1 : 0;
        apply_grass();
        break;
    case bloom_slider:
        // As with grass, position 0 switches the effect off; above it each step adds 40, so
        // position 3 stores 120 and the top position, 5, stores 200.
        config.bloom = position > 0 ? 1 : 0;
        config.bloom_strength = uint16_t(position * 40);
        break;
    default: return;
    }
    // Covers the settings whose cases only write the record, such as scroll speed and bloom.
    config.apply_options();
}

// Works from the record alone, not from the widgets, so it can follow a change that no slider or
// box made. Choices on the game page need nothing but the final apply_options.
void GameOptionMenu::apply_page() {
    switch (page) {
    case 1: sound_man.set_music_volume(int16_t(config.music_volume)); break;
    case 2: apply_graphics(1); break;
    case 3: config.set_mouse_sensitivity(config.mouse_sensitivity); break;
    case 4:
        apply_brightness();
        apply_distances();
        apply_grass();
        break;
    default: break;
    }
    config.apply_options();
}

void GameOptionMenu::reset_page() {
    // The page number doubles as the number of the record's settings group.
    config.set_group_defaults(uint16_t(page));
    apply_page();
    // Must follow apply_page: over the title screen the boxes show the kept values, and these
    // receive the defaults only in apply_graphics.
    show_page(page);
}

bool GameOptionMenu::write_settings() {
    // Works on a copy, so the player's own values can be put in for the file while the live record
    // keeps the overridden ones the title screen is showing.
    ConfigRecord record = config;
    if (main_menu.settings_saved)
        for (int k = 0; k < MainMenu::saved_count; ++k) MainMenu::saved_field(record, k) = main_menu.saved_settings[k];
    write_failed = record.save() ? 0 : 1;
    return !write_failed;
}

// Copies field by field and applies each kind of change, so the world follows the record back. A
// setting added to this screen must be added here too, or cancel would keep its edited value.
void GameOptionMenu::restore_backup() {
    const ConfigRecord& b = backup;
    config.brightness = b.brightness;
    apply_brightness();
    config.texture_filter = b.texture_filter;
    config.scroll_speed = b.scroll_speed;
    config.set_mouse_sensitivity(b.mouse_sensitivity);
    config.context_help = b.context_help;
    config.music_volume = b.music_volume;
    config.effects_volume = b.effects_volume;
    config.draw_distance = b.draw_distance;
    config.clip_distance = b.clip_distance;
    apply_distances();
    config.dynamic_grass = b.dynamic_grass;
    config.grass_distance = b.grass_distance;
    config.bloom = b.bloom;
    config.bloom_strength = b.bloom_strength;
    config.autosave = b.autosave;
    config.water_mode = b.water_mode;
    // The choices not listed here (filter, help, autosave and water) are copied by the lines
    // above.
    for (Choice c : {flocks_choice, shadow_choice, marble_choice, fish_choice, waves_choice, particles_choice,
                     animal_bubbles_choice, visitor_bubbles_choice, terrain_choice})
        record_field(config, c) = record_field(backup, c);
    // The title screen's kept values go back as they were, and the forced record stays forced.
    if (backup_saved_flag && main_menu.settings_saved)
        std::memcpy(main_menu.saved_settings, saved_backup, sizeof saved_backup);
    const bool keep = main_menu.settings_saved;
    main_menu.settings_saved = 0; // the grass and graphics steps below would copy the forced values over
    apply_grass();
    config.set_water_mode(config.water_mode);
    config.apply_options();
    show_flocks(config.flocks != 0);
    // Has to be back before write_settings, which looks at this flag to swap the player's values
    // in; otherwise the file would get the overridden ones.
    main_menu.settings_saved = keep;
    write_settings();
    refresh_shadows();
    rebuild_water(1);
    sound_man.set_music_volume(int16_t(config.music_volume));
}

void GameOptionMenu::register_help() {
    const int32_t x = x1, y = y1;
    for (int s = 0; s < slider_count; ++s) {
        if (!slider_on_page(s)) continue;
        const SliderRow& r = slider_rows[s];
        help_text.hover_key(x + r.label_x, y + r.label_y, x + r.help_to_x, y + r.label_y + 11, r.help);
        help_text.hover_key(sliders[s].x1, sliders[s].y1, sliders[s].x2, sliders[s].y2, r.help);
    }
    for (int c = 0; c < choice_count; ++c) {
        const ChoiceRow& r = choice_rows[c];
        if (r.page != page) continue;
        help_text.hover_key(x + r.label_x, y + r.label_y, x + r.help_to_x, y + r.label_y + 11, r.help);
        // The boxes of the group's first row share one area; a box on a row below has its own.
        int first = -1, last = -1;
        // Example, shadow detail: rows 8 and 9 share y 201, so one area spans them and the margin,
        // while row 10 at y 215 gets its own. This needs the leftmost box of the top row listed
        // first in its group.
        for (int k = 0; k < box_count; ++k) {
            if (box_rows[k].choice != c) continue;
            if (first < 0) first = k;
            if (box_rows[k].y == box_rows[first].y) last = k;
            else help_text.hover_key(boxes[k].x1, boxes[k].y1, boxes[k].x2 + r.margin, boxes[k].y2, r.help);
        }
        if (first >= 0)
            help_text.hover_key(boxes[first].x1, boxes[first].y1, boxes[last].x2 + r.margin, boxes[last].y2, r.help);
    }
}

int32_t GameOptionMenu::detect(int32_t blocked) {
    // While the pause menu is open it has the input, and this screen leaves it alone.
    if (blocked || option_menu.is_open) return 0;
    // Escape, the cross and cancel all mean cancel. The key is tested first, so on Escape the two
    // buttons are not asked.
    const bool leave = input.key_value == key_escape || clicked(close_button) || clicked(cancel_button);
    if (leave || clicked(ok_button)) {
        // Clears the result of an earlier visit. Both ways out end in write_settings, since
        // restore_backup calls it, so the test further down covers both.
        write_failed = 0;
        if (leave) restore_backup();
        else write_settings();
        // The values are restored or written before the screen closes, and the pause menu opens
        // only after that.
        close();
        option_menu.open();
        // Said once the pause menu is up, which would close a box shown before it.
        if (write_failed) show_notice_box(t_gameop.get(text_write_failed));
        return 1;
    }
    if (clicked(reset_button)) {
        reset_page();
        return 1;
    }
    for (int s = 0; s < slider_count; ++s) {
        if (!slider_on_page(s)) continue;
        // The sound plays its sample at a press or a new position, not at every frame of a drag.
        const int32_t result = sliders[s].detect_horizontal();
        // A result of 0 means the bar had no input. The sound slider reacts only to took_input,
        // while the others are applied at any other result, so they follow a drag continuously.
        if (result == 0 || (s == sound_slider && result != ScrollBar::took_input)) continue;
        move_slider(Slider(s), sliders[s].position);
        return 1;
    }
    for (int k = 0; k < box_count; ++k) {
        // Boxes of other pages occupy overlapping places, so the page must be checked before the
        // click is tested.
        if (!box_on_page(k) || !clicked(boxes[k])) continue;
        choose_box(k);
        return 1;
    }
    // Clicks on the panel never reach the park behind it.
    const bool left_event =
        input.mouse_event && (input.event_kind == BUTTON_LEFT || input.event_kind == BUTTON_LEFT + 5);
    return left_event && input.mouse_in(x1, y1, x2, y2) ? 1 : 0;
}

int32_t GameOptionMenu::draw() {
    // Both textures are loaded at the first draw and then held, so later frames skip the loading.
    if (!background_texture) background_texture = texture_manager.load("gameopt", 1);
    if (!shared_texture) shared_texture = texture_manager.load("COMMONIS", 1);
    const SpriteSet* set = &gameopt_sprites;
    const int32_t x = x1, y = y1;
    draw_menu_box(x, y, set);
    font_verdana_12_bold_italic.draw_text(x + 7, y + 9, t_opmenu.get(1), title_colour);
    for (Button* b : {&ok_button, &cancel_button, &close_button, &reset_button}) b->draw();

    font_verdana_10_bold.draw_aligned(x + 281, y + 12, x + 481, y + 32, t_gameop.get(page_headings[page]), white, 0, 0,
                                      1, 2, 0, 1.0f, 1.0f, 2);
    // The line boxes behind the settings.
    if (page == 2) {
        // Each frame starts 2 pixels above the label it surrounds: 41 for the labels at 43, 77 for
        // those at 79. Moving a label in the tables means moving its frame here.
        for (int32_t row : {41, 77, 113, 149}) {
            draw_sprite(x + 37, y + row, "linebox2", set);
            draw_sprite(x + 261, y + row, "linebox2", set);
        }
        draw_sprite(x + 37, y + 185, "linebox3", set);
    } else if (page == 3) {
        for (int32_t row : {41, 91, 141}) draw_sprite(x + 37, y + row, "linebox3", set);
        draw_sprite(x + 261, y + 125, "linebox2", set);
        draw_sprite(x + 261, y + 41, "linebox1", set);
        draw_sprite(x + 261, y + 83, "linebox1", set);
    }
    for (int s = 0; s < slider_count; ++s) {
        if (!slider_on_page(s)) continue;
        const SliderRow& r = slider_rows[s];
        // The game page has its sliders in the right column, 224 pixels further on (track at 364
        // instead of 140), so the scale marks move by the same amount.
        const int32_t shift = page == 3 ? 224 : 0, top = y + r.y;
        // The two slider frames of the game page were already drawn above.
        if (page != 3) draw_sprite(x + 37, y + r.label_y - 2, "linebox1", set);
        // The scale under the track: the ends, the middle and the quarters.
        draw_sprite(x + shift + 132, top + 3, "p1", set);
        draw_sprite(x + shift + 246, top - 1, "p4", set);
        for (int32_t tx : {141, 191, 241}) draw_sprite(x + shift + tx, top - 8, "p2", set);
        for (int32_t tx : {166, 216}) draw_sprite(x + shift + tx, top - 6, "p3", set);
        font_verdana_10_bold.draw_text(x + r.label_x, y + r.label_y, t_gameop.get(r.label_text), title_colour);
    }
    for (int c = 0; c < choice_count; ++c)
        if (choice_rows[c].page == page)
            font_verdana_10_bold.draw_text(x + choice_rows[c].label_x, y + choice_rows[c].label_y,
                                           t_gameop.get(choice_rows[c].label_text), title_colour);
    for (int k = 0; k < box_count; ++k) {
        if (!box_on_page(k)) continue;
        const BoxRow& r = box_rows[k];
        // Starts one pixel past the 12 pixel box. The graphics page raises its text by 3 pixels.
        font_verdana_10.draw_text(x + r.x + 13, y + r.y - (page == 2 ? 3 : 0), t_gameop.get(r.label_text), white);
        boxes[k].draw();
    }
    // The bars come after the scale marks, so that the track and thumb lie on top of them.
    for (int s = 0; s < slider_count; ++s)
        if (slider_on_page(s)) sliders[s].draw();
    // The areas are registered anew with each draw and only for the current page, so a page change
    // needs no clean-up here.
    register_help();
    return 1;
}
