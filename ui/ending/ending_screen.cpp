/*
 * Plays the career's ending as a step machine driven from draw: each frame subtracts step_start
 * from the clock and hands the elapsed milliseconds to fade, draw_bars or scroll_page, which draw
 * one moment of an effect and report when its time is over. open has to come first, as it loads
 * page 1 and resets the step. From then on background_mode tells draw and scroll_page which of the
 * held pictures to show, and must change together with the loaded page. A normal ending runs
 * through steps 0 to 4, 8 and 9; the best one skips 4 and goes 5, 6, 7 before joining at 8.
 */
#include "ui/ending/ending_screen.h"

#include "engine/display_preset.h"
#include "engine/input/input.h"
#include "game/app/game_app.h"
#include "game/career/player_profile.h"
#include "game/shell/game.h"
#include "gx2d/sprite_draw.h"
#include "gx2d/sprite_set.h"
#include "gx2d/text_field.h"
#include "platform/clock.h"
#include "render3d/overlay_2d.h"
#include "render3d/textures/texture_manager.h"
#include "ui/front/scenario_detail.h"

EndingScreen ending_screen;

namespace {

constexpr Colour black{0, 0, 0, 255};

// The range test keeps the index inside the table: 1 to 5 stars read entries 0 to 4, and any other
// count gives an empty suffix.
const char* stars_suffix(int stars) {
    static const char* const suffixes[5] = {"_1", "_2", "_3", "_4", "_5"};
    return stars >= 1 && stars <= 5 ? suffixes[stars - 1] : "";
}

const char* grade_suffix(char grade) {
    switch (grade) {
    case 'S': return "_S";
    case 'A': return "_A";
    case 'B': return "_B";
    case 'C': return "_C";
    case 'D': return "_D";
    default: return "";
    }
}

const char* gender_letter(char gender) { return gender == 'M' ? "M" : gender == 'F' ? "F" : ""; }

} // namespace

EndingScreen::~EndingScreen() {
    // By the time the base destructor runs, a virtual call no longer reaches this class's
    // on_deinit, so the teardown has to start here.
    if (initialised) deinit();
}

bool EndingScreen::large() const { return current_display.resolution_index > 0; }

int32_t EndingScreen::band_height() const { return large() ? 75 : 50; }

int32_t EndingScreen::on_init() {
    x1 = y1 = home_x = home_y = rest_x = rest_y = 0;
    width = int16_t(current_display.width);
    height = int16_t(current_display.height);
    // Right and bottom edges are inclusive: a width of 1024 gives 1023.
    x2 = int16_t(width - 1);
    y2 = int16_t(height - 1);
    for (Texture*& t : pages) t = nullptr;
    background_mode = 0;
    step = 0;
    sprite_set = &endingin_sprites;
    return 1;
}

// Clearing each pointer lets this run repeatedly, as happens when load_page(0) is later followed
// by on_deinit.
void EndingScreen::release_pages() {
    for (Texture*& t : pages) {
        if (t) texture_manager.release(t);
        t = nullptr;
    }
}

int32_t EndingScreen::on_deinit() {
    release_pages();
    return 1;
}

// Example for page 1, four stars, grade A, small layout: "normal_ending_4_800", "letter_A8",
// "end_top_800", "end_bot_4_8" and "end_bot_A_8". The large layout turns the letter into
// "letter_A1" and the bottom bands into "end_bot_4_1" and "end_bot_A_1". An empty result means the
// page has no picture for that slot, as with the letter and second bottom band of page 2.
std::string EndingScreen::page_texture_name(int page, int slot, int stars, char grade, char gender, bool large) {
    const bool small = !large;
    std::string name;
    if (page == 1) {
        switch (slot) {
        case background_slot: name = std::string("normal_ending") + stars_suffix(stars) + (small ? "_800" : ""); break;
        case letter_slot: name = std::string("letter") + grade_suffix(grade) + (small ? "8" : "1"); break;
        case top_band_slot: name = std::string("end_top") + (small ? "_800" : ""); break;
        case bottom_band_1_slot: name = std::string("end_bot") + stars_suffix(stars) + (small ? "_8" : "_1"); break;
        case bottom_band_2_slot: name = std::string("end_bot") + grade_suffix(grade) + (small ? "_8" : "_1"); break;
        default: break;
        }
    } else if (page == 2) {
        const char* g = gender_letter(gender);
        switch (slot) {
        case background_slot:
            name = std::string("good_end") +
                   (gender == 'M'   ? "_male"
                    : gender == 'F' ? "_female"
                                    : "") +
                   (small ? "_800" : "");
            break;
        case top_band_slot: name = std::string("end") + g + "_top" + (small ? "_800" : ""); break;
        case bottom_band_1_slot: name = std::string("end") + g + "_bot" + (small ? "_800" : ""); break;
        default: break;
        }
    }
    return name;
}

void EndingScreen::load_page(int page) {
    release_pages();
    if (page != 1 && page != 2) return;
    for (int slot = 0; slot < slot_count; ++slot) {
        const std::string name = page_texture_name(page, slot, player_profile.reputation_stars(),
                                                   player_profile.grade(), char(player_profile.gender), large());
        // A slot without a name stays null, which is why the drawing code tests each picture
        // first.
        if (!name.empty()) pages[slot] = texture_manager.load(name.c_str(), 1);
    }
}

void EndingScreen::open(bool best_ending) {
    best = best_ending ? 1 : 0;
    load_page(1);
    // Page 1 is already loaded but stays hidden until step 0 has covered the screen in black.
    background_mode = 0;
    input.hide_cursor();
    step_start = platform::clock_ms();
    step = 0;
    Panel::open();
    if (game_app.speed != 0) game_app.pause_game();
}

void EndingScreen::finish() {
    // Both Escape in detect and step 9 in draw lead here; the test stops the exit from running on
    // a screen that is already shut.
    if (!is_open) return;
    progress_screen.set_mode(ProgressScreen::mode_leave_game);
    progress_screen.step("");
    progress_screen.step("");
    if (open_main_menu) open_main_menu();
    else game.open_main_menu(true);
    progress_screen.finish();
    input.show_cursor();
    close();
}

bool EndingScreen::fade(uint32_t elapsed, uint32_t duration, bool fade_in) {
    // A zero duration counts as complete instead of dividing by zero. At 250 of 1000 ms the alpha
    // is 63, which a fade-in turns round to 192.
    int32_t a = elapsed > duration ? 255 : duration ? int32_t(float(elapsed) / float(duration) * 255.0f) : 255;
    a = a < 0 ? 0 : a > 255 ? 255 : a;
    if (fade_in) a = 255 - a;
    overlay_2d.draw_quad(x1, y1, x2, y2, Colour{0, 0, 0, uint8_t(a)});
    return elapsed > duration;
}

bool EndingScreen::draw_bars(uint32_t elapsed, uint32_t duration) {
    const int32_t b = band_height();
    // The product is taken in 64 bits before dividing: 75 px at 500 of 1000 ms gives 37. Elapsed
    // equal to duration already gives the full height.
    const int32_t h = elapsed <= duration && duration ? int32_t(int64_t(b) * elapsed / duration) : b;
    if (h > 0) {
        overlay_2d.draw_quad(x1, y1, x2, y1 + h, black);
        overlay_2d.draw_quad(x1, y2 - h, x2, y2, black);
    }
    return elapsed > duration;
}

bool EndingScreen::scroll_page(uint32_t elapsed, uint32_t duration, int kind) {
    if (elapsed > duration) return true;
    const int32_t b = band_height(), w = current_display.width, h = current_display.height, bottom = y2;
    static const char* const sprites[3] = {"credit", "ending_1", "ending_2"};
    static const int32_t limits[3] = {-1024, -420, -250};
    if (kind < 0 || kind > 2) return true;
    const int32_t x = kind == 0 ? 16 : (w - 512) / 2;
    const int32_t start = kind == 0 ? bottom - b : bottom - (b + 10);
    // Speed grows with screen height: 768 lines give about 0.0215 px per ms. With 75 px bars,
    // "ending_1" starts at 682 and passes its limit of -420 after some 51 s, before its 60 s run
    // out. On 600 lines with 50 px bars, "ending_2" would need about 47 s, so there its 46 s end
    // it first.
    const int32_t y = start - int32_t(double(elapsed) * 0.00002 * (double(h) * 1.4));
    if (y < limits[kind]) return true;
    draw_sprite(x, y, sprites[kind], sprite_set);
    if (background_mode == 0) return false;
    if (pages[top_band_slot]) draw_texture(0, b, pages[top_band_slot]);
    if (background_mode == 2) {
        if (pages[bottom_band_1_slot]) draw_texture(0, bottom - (large() ? 511 : 255) - b, pages[bottom_band_1_slot]);
    } else {
        // The two bottom bands are stacked: the first lies 256 px above the second, or 128 in the
        // small layout.
        if (pages[bottom_band_1_slot])
            draw_texture(0, bottom - (large() ? 256 : 128) - b - 127, pages[bottom_band_1_slot]);
        if (pages[bottom_band_2_slot]) draw_texture(0, bottom - b - 127, pages[bottom_band_2_slot]);
    }
    return false;
}

void EndingScreen::next(uint32_t now) {
    ++step;
    step_start = now;
}

void EndingScreen::play(const char* clip) {
    // Without the bank the ending runs on silently, since the steps are timed by the clock and not
    // by the music.
    if (scenario_voice().bank_exists(music_bank)) scenario_voice().play(music_bank, clip);
}

int32_t EndingScreen::detect(int32_t blocked) {
    if (!is_open) return 0;
    if (!blocked && input.key_value == TextField::key_escape) finish();
    return 0;
}

int32_t EndingScreen::draw() {
    if (!is_open) return 0;
    if (!background_texture) background_texture = texture_manager.load("ENDINGIN", 1);
    if (background_mode != 0 && pages[background_slot]) draw_texture(0, 0, pages[background_slot]);
    if (background_mode == 1 && pages[letter_slot])
        draw_texture(large() ? 609 : 464, large() ? 565 : 430, pages[letter_slot]);
    const uint32_t now = platform::clock_ms();
    // Unsigned: the clock's wrap gives the right difference.
    uint32_t elapsed = now - step_start;
    switch (step) {
    case 0:
        overlay_2d.draw_quad(0, 0, current_display.width - 1, current_display.height - 1, black);
        background_mode = 1;
        next(now);
        // The time from open must not count here: zero makes the fade-in begin fully black in this
        // same frame.
        elapsed = 0;
        [[fallthrough]];
    case 1:
        // The fade stands first in the condition because it also draws; swapped, it would be
        // skipped until 1500 ms. The picture then rests for half a second after the fade.
        if (fade(elapsed, 1000, true) && elapsed > 1500) next(now);
        break;
    case 2:
        if (draw_bars(elapsed, 1000) && elapsed > 1500) {
            next(now);
            play("END01");
        }
        break;
    case 3:
        if (scroll_page(elapsed, 60000, 1)) {
            // The best ending jumps over step 4, as it shows "ending_2" later, in step 7, over
            // page 2.
            if (best) {
                step = 5;
                step_start = now;
            } else {
                next(now);
                play("END02");
            }
        }
        // Equal arguments give bars of full height. They are drawn after the page so that it
        // slides out from under them.
        draw_bars(1000, 1000);
        break;
    case 4:
        if (scroll_page(elapsed, 46000, 2)) {
            step = 8;
            step_start = now;
        }
        draw_bars(1000, 1000);
        break;
    case 5: {
        const bool done = fade(elapsed, 1000, false) && elapsed > 1500;
        draw_bars(1000, 1000);
        if (done) {
            // The swap happens while the screen is black: the fade is opaque from 1000 ms and held
            // until 1500. Step 6 then uncovers page 2 from black.
            load_page(2);
            background_mode = 2;
            next(now);
        }
        break;
    }
    case 6: {
        const bool done = fade(elapsed, 1500, true) && elapsed > 2000;
        draw_bars(1000, 1000);
        if (done) {
            next(now);
            play("END02");
        }
        break;
    }
    case 7:
        if (scroll_page(elapsed, 46000, 2)) next(now);
        draw_bars(1000, 1000);
        break;
    case 8:
        if (scroll_page(elapsed, 90000, 0)) next(now);
        draw_bars(1000, 1000);
        break;
    case 9:
        load_page(0);
        background_mode = 0;
        // The step becomes 10, which matches no case, so a further draw cannot start the exit
        // again.
        next(now);
        finish();
        break;
    default: break;
    }
    return 1;
}
