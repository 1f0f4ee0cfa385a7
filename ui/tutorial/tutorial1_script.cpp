// The first tutorial: the box, pausing, the camera, the hover help, the information centre's goals, photos
// and the album, the mini map and the pause menu. Every step lets through only the control it teaches;
// the camera and the box stay usable, and so do the options button and the pause menu's leaving buttons.
#include "engine/display_preset.h"
#include "engine/input/input.h"
#include "game/app/config_record.h"
#include "game/app/game_app.h"
#include "game/media/photo_collection.h"
#include "gx2d/button.h"
#include "render3d/scene/view3d.h"
#include "ui/centre/report_panel.h"
#include "ui/front/option_menu.h"
#include "ui/park/park_panels.h"
#include "ui/tutorial/tutorial_controls.h"
#include "ui/tutorial/tutorial_scripts.h"
#include "ui/tutorial/tutorial_state.h"
#include "view/zoo_view.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr uint8_t paused_flag = 0x01, scrolled_flag = 0x02;
constexpr float centre_threshold = 600.0f, turn_threshold = 0.5235988f, distance_threshold = 400.0f;
constexpr int arrow = 34;

TutorialScriptBlock& block() { return tutorial_panel.script; }

// A null, hidden or closed control counts as not under the mouse, so the result of a lookup can be
// passed in unchecked.
bool mouse_on(const Button* b) { return b && b->visible && input.mouse_in(b->x1, b->y1, b->x2, b->y2); }
bool mouse_on(const Panel& p) { return p.is_open && input.mouse_in(p.x1, p.y1, p.x2, p.y2); }
bool mouse_on_bar(const char* key) { return mouse_on(tutorial_bar_button(key)); }

void arrows_at(const Button* b) {
    if (b && b->visible) tutorial_panel.draw_arrows(b->x1, b->y1, b->x2, b->y2, 0);
}
void arrows_at_bar(const char* key) { arrows_at(tutorial_bar_button(key)); }

// False without a view, and c is then left as it was; the camera steps skip their measuring on
// such a tick.
bool camera_now(Camera& c) {
    if (!zoo_view.view) return false;
    zoo_view.view->get_camera(c);
    return true;
}

// Sets the point from which steps 3 to 6 measure; without a view the previous record stays.
void record_camera() {
    Camera c;
    if (camera_now(c)) block().recorded_camera = c;
}

// A camera step that ends by movement waits for both buttons to be up, so the step does not change
// in the middle of a drag.
bool mouse_free() {
    return !input.left_button && !input.right_button && !input.mouse_held(BUTTON_LEFT) &&
           !input.mouse_held(BUTTON_RIGHT);
}

bool goal_page_shown() { return report_panel.is_open && report_panel.current_page == ReportPanel::goals_page; }

Button& goal_tab() { return report_panel.tabs[ReportPanel::goals_page]; }

// Photos of the running game and of the kept collection, each photo once (its picture, thumbnail and
// record file are one photo).
uint8_t photo_count(const PhotoCollection& photos) { return uint8_t(photos.count()); }

// Photos taken (or added) since the step began, in 8 bits as the count is kept.
int photos_since(const PhotoCollection& photos) { return uint8_t(photo_count(photos) - block().photo_count); }

// Does its work once per forcing: step 7 and tutorial1_end both call it, and help_forced keeps the
// later call from overwriting a setting changed since.
void put_help_back() {
    if (!block().help_forced) return;
    config.context_help = block().saved_help;
    block().help_forced = 0;
}

Button* album_button(const char* key) { return photo_album.button_by_help(key); }

} // namespace

void tutorial1_end() { put_help_back(); }

// Null means no arrow. Step 11 wants two new photos and then the album; step 12 wants two photos
// moved into the collection.
const Button* tutorial1_photo_target() {
    switch (tutorial_state.get_step()) {
    case 11:
        // The difference wraps in 8 bits: with 255 recorded and a count that has come round to 1,
        // it is still 2.
        if (photos_since(current_photos) >= 2) return tutorial_bar_button("BPhotoA");
        return photo_capture_panel.is_open ? nullptr : tutorial_bar_button("BPhoto");
    case 12:
        if (!photo_album.is_open) return tutorial_bar_button("BPhotoA");
        if (photo_album.showing_collection()) return album_button("PCurrent");
        return album_button(photos_since(photo_collection) >= 2 ? "PCollect" : "PMove");
    default: return nullptr;
    }
}

// Returns 1 to hold the mouse back and 0 to let it through. Steps without a case below, such as
// the camera steps 3 to 6, block everything but the menu, up to step 16; from 17 on nothing is
// blocked.
int32_t tutorial1_detect() {
    if (tutorial_mouse_over_menu()) return 0;
    switch (tutorial_state.get_step()) {
    case 2: return mouse_on_bar("BStop") ? 0 : 1;
    case 8:
    case 9:
        // Opens one stage at a time: the bar button while the panel is closed, the goals tab while
        // another page is shown, then nothing, as step 8 ends there and step 9 waits for Next.
        if (!report_panel.is_open) return mouse_on_bar("InfoCent") ? 0 : 1;
        if (!goal_page_shown()) return mouse_on(&goal_tab()) ? 0 : 1;
        return 1;
    case 10:
        if (!report_panel.is_open) return mouse_on_bar("InfoCent") ? 0 : 1;
        return mouse_on(goal_page_shown() ? &report_panel.close_button : &goal_tab()) ? 0 : 1;
    case 11:
        if (photos_since(current_photos) < 2) {
            if (photo_capture_panel.is_open) return mouse_on(photo_capture_panel) ? 0 : 1;
            return mouse_on_bar("BPhoto") ? 0 : 1;
        }
        return mouse_on_bar("BPhotoA") ? 0 : 1;
    case 12:
        if (!photo_album.is_open) return mouse_on_bar("BPhotoA") ? 0 : 1;
        for (const char* key : {"PMove", "PLast", "PNext", "PCurrent"})
            if (mouse_on(album_button(key))) return 0;
        return 1;
    case 13:
        if (mouse_on_bar("MiniMap") || mouse_on_bar("BPhotoA") || mouse_on(photo_album)) return 0;
        return 1;
    case 14:
        if (mini_map.is_open) return mouse_on(mini_map) ? 0 : 1;
        return mouse_on_bar("MiniMap") ? 0 : 1;
    case 15: return 1; // the options button passed above
    default: return tutorial_state.get_step() >= 17 ? 0 : 1;
    }
}

// Handles just the current step. Ending a step also clears the flags and takes the baselines that
// the next one tests, so what the player did earlier does not count.
void tutorial1_process() {
    TutorialScriptBlock& s = block();
    const int step = tutorial_state.get_step();
    Camera c;
    switch (step) {
    case 0:
    case 1:
    case 7:
    case 9:
    case 15:
    case 16:
        if (step == 1 && !(s.progress & TutorialPanel::tried_minimise)) break;
        if (!tutorial_next_pressed()) break;
        if (step == 0) s.progress = uint8_t(s.progress & ~TutorialPanel::tried_minimise);
        if (step == 1) s.progress = uint8_t(s.progress & ~paused_flag);
        // The help setting is restored before saving; otherwise the forced value 2 would be
        // written to the configuration.
        if (step == 7) {
            put_help_back();
            config.save();
        }
        if (step == 15 && option_menu.is_open) option_menu.close();
        tutorial_state.next_step();
        break;
    case 2:
        if (!(s.progress & paused_flag)) break;
        game_app.pause_game();
        record_camera();
        s.largest_move = 0.0f;
        s.progress = uint8_t(s.progress & ~scrolled_flag);
        tutorial_state.next_step();
        break;
    case 3: {
        if (camera_now(c)) {
            const Camera& r = s.recorded_camera;
            // The larger of the two axis offsets, not the straight distance: a move of 500 by 500
            // gives 500 and stays under 600, while 650 by 0 passes.
            const float moved = std::max(std::fabs(c.centre.x - r.centre.x), std::fabs(c.centre.y - r.centre.y));
            // The peak is kept, so scrolling away and back still counts.
            s.largest_move = std::max(s.largest_move, moved);
        }
        // Movement needs the scrolled flag as well, which step 2 cleared on leaving; Next ends the
        // step without either.
        const bool done = (s.progress & scrolled_flag) && s.largest_move > centre_threshold && mouse_free();
        if (!done && !tutorial_next_pressed()) break;
        record_camera();
        s.largest_yaw = 0.0f;
        tutorial_state.next_step();
        break;
    }
    case 4:
    case 5:
    case 6: {
        // The three steps share this code, each with its own peak, which the step before has set
        // to zero.
        float& largest = step == 4 ? s.largest_yaw : step == 5 ? s.largest_pitch : s.largest_distance;
        if (camera_now(c)) {
            const Camera& r = s.recorded_camera;
            const float change = step == 4   ? std::fabs(c.yaw - r.yaw)
                                 : step == 5 ? std::fabs(c.pitch - r.pitch)
                                             : std::fabs(c.distance - r.distance);
            largest = std::max(largest, change);
        }
        const float threshold = step == 6 ? distance_threshold : turn_threshold;
        if (!(largest > threshold && mouse_free())) break;
        // Step 7 runs with the help forced to 2; the player's value must be saved before the
        // overwrite, or put_help_back would restore the forced one.
        if (step == 6) {
            s.saved_help = config.context_help;
            s.help_forced = 1;
            config.context_help = 2;
        } else {
            // The next camera step measures from the camera as it stands now, so a pitch change
            // made during step 4 does not count in step 5.
            record_camera();
            (step == 4 ? s.largest_pitch : s.largest_distance) = 0.0f;
        }
        tutorial_state.next_step();
        break;
    }
    case 8:
        if (goal_page_shown()) tutorial_state.next_step();
        break;
    case 10:
        if (report_panel.is_open) break;
        s.photo_count = photo_count(current_photos);
        tutorial_state.next_step();
        break;
    case 11:
        // With two new photos, detection passes just the album button, so the capture panel has to
        // be closed from here.
        if (photos_since(current_photos) >= 2 && photo_capture_panel.is_open) photo_capture_panel.close();
        if (!photo_album.is_open) break;
        // The baseline moves from the current photos to the collection, because step 12 counts
        // what arrives there.
        s.photo_count = photo_count(photo_collection);
        tutorial_state.next_step();
        break;
    case 12:
        if (photos_since(photo_collection) >= 2) tutorial_state.next_step();
        break;
    case 13:
        if (!mini_map.is_open) break;
        if (photo_album.is_open) photo_album.close();
        tutorial_state.next_step();
        break;
    case 14:
        if (!tutorial_next_pressed()) break;
        mini_map.close();
        tutorial_state.next_step();
        break;
    default:
        if (tutorial_next_pressed()) tutorial_state.next_step();
        break;
    }
}

void tutorial1_draw_before() {
    const int step = tutorial_state.get_step();
    const TutorialPanel& box = tutorial_panel;
    const int32_t d = box.blink_offset(), w = current_display.width, h = current_display.height;
    switch (step) {
    case 0:
        if (!box.collapsed) box.draw_arrows(box.x1, box.y1, box.x2, box.y2, 0);
        break;
    case 1:
        // Matches the test in tutorial1_process: Next is hidden for as long as it would be
        // ignored.
        if (!(block().progress & TutorialPanel::tried_minimise)) tutorial_hide_next();
        break;
    case 2:
        tutorial_hide_next();
        arrows_at_bar("BStop");
        break;
    case 3:
        // One arrow per screen edge, centred along it: at a width of 800, x is (800 - 34) / 2 =
        // 383. The bottom and right ones subtract the arrow's own 34 to stay on screen.
        TutorialPanel::draw_arrow((w - arrow) / 2, d, "ArrU");
        TutorialPanel::draw_arrow((w - arrow) / 2, h - d - arrow, "ArrDn");
        TutorialPanel::draw_arrow(d, (h - arrow) / 2, "ArrL");
        TutorialPanel::draw_arrow(w - d - arrow, (h - arrow) / 2, "ArrR");
        break;
    case 4:
    case 5:
    case 6: tutorial_hide_next(); break;
    case 7: {
        const int32_t top = bot_menu_bar.y1, bottom = bot_menu_bar.y2;
        TutorialPanel::draw_arrow(arrow, top - d - arrow, "ArrDn");
        TutorialPanel::draw_arrow((w - arrow) / 2, bottom - d - 79, "ArrDn");
        TutorialPanel::draw_arrow(w - 68, bottom - d - 79, "ArrDn");
        break;
    }
    case 8:
    case 9:
        if (step == 8) tutorial_hide_next();
        if (!report_panel.is_open) arrows_at_bar("InfoCent");
        else if (!goal_page_shown()) arrows_at(&goal_tab());
        break;
    case 10:
        tutorial_hide_next();
        if (!report_panel.is_open) arrows_at_bar("InfoCent");
        else arrows_at(goal_page_shown() ? &report_panel.close_button : &goal_tab());
        break;
    case 11:
    case 12:
        tutorial_hide_next();
        arrows_at(tutorial1_photo_target());
        break;
    case 13:
        tutorial_hide_next();
        arrows_at_bar("MiniMap");
        break;
    case 14:
        if (!mini_map.is_open) arrows_at_bar("MiniMap");
        break;
    case 15: arrows_at_bar("Opmenu"); break;
    default: break;
    }
}

void tutorial1_draw_after() {
    if (tutorial_state.get_step() != 1) return;
    const TutorialPanel& box = tutorial_panel;
    // Collapsed is tested before the progress bit, since a box just minimised may already have
    // that bit set and still has to be restored.
    if (box.collapsed) arrows_at(&box.restore_button);
    else if (block().progress & TutorialPanel::tried_minimise) arrows_at(&box.next_button);
    else arrows_at(&box.minimise_button);
}
