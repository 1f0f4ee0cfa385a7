// The visitor window's details of the chosen visitor: portrait, bars and favourite animal, the profile,
// complaints and activity-log sub-pages, the cameras, previous and next and the way back to the list.
#include "data/living/opinion_res.h"
#include "data/living/species_res.h"
#include "engine/misc.h"
#include "engine/text/game_text.h"
#include "gx2d/game_fonts.h"
#include "gx2d/help_text.h"
#include "gx2d/sprite_draw.h"
#include "gx2d/sprite_set.h"
#include "people/visitors/visitor.h"
#include "ui/guests/visitor_panel.h"
#include "ui/guests/visitor_window_look.h"
#include "units/tasks/task_desc_res.h"
#include "units/unit_array.h"
#include "view/modes/view_modes.h"
#include "view/zoo_view.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>
#include <string>

namespace {

// A log record with this task holds a subspecies number in item and the number of a further task
// in extra.
constexpr uint32_t task_see_animal = 470;

// Stricter than the test for a result above 0 used for the tabs and cameras: only a left click
// counts.
bool clicked(Button& b) { return b.detect(0, 0, -1, 0, 0, 0) == Button::left_click; }

// A unit number of 0 or less means nobody is chosen and is not looked up.
const UVisitor* chosen_visitor(int16_t unit) { return unit > 0 ? as_UVisitor(unit_array.get(unit)) : nullptr; }

// The complaint's seriousness and text; a complaint whose level has no record shows 0 and no text.
int complaint_seriousness(const Opinion& o) {
    const OpinionLevel* level = o.get_level_info();
    return level ? int(level->seriousness) : 0;
}

const char* complaint_text(const Opinion& o) {
    // This one kind takes its text from the opinion itself, whether or not its level has a record.
    if (o.kind == opinion_unhappy_animal) return o.text();
    const OpinionLevel* level = o.get_level_info();
    return level ? level->text : "";
}

// The icon of a seriousness 1..10 ("comp_1".."comp_5").
std::string seriousness_icon(int seriousness) {
    // Pairs share an icon: 1 and 2 give 1, 3 and 4 give 2, 9 and 10 give 5. A seriousness of 0 is
    // raised to 1 first.
    return "comp_" + std::to_string((std::clamp(seriousness, 1, 10) + 1) / 2);
}

// The list bar's range for n rows five at a time; whether it shows.
bool set_bar_for(ScrollBar& bar, int n) {
    // The range is the last possible first row: 12 rows give 7, and 5 or fewer give 0, which hides
    // the bar.
    bar.set_range(n > VisitorPanel2::visible_rows ? n - VisitorPanel2::visible_rows : 0);
    // A list that became shorter would otherwise leave the position past its end.
    if (bar.position > bar.range) bar.set_position(bar.range);
    return bar.range > 0;
}

} // namespace

// The set counts a subspecies once however often it was seen, and records with item 0 are left
// out: items 12, 12, 0 and 30 give 2.
int32_t VisitorPanel2::count_distinct_subspecies(const UVisitor& visitor) {
    std::set<uint16_t> seen;
    for (const ActivityLogRecord& r : visitor.activity_log)
        if (r.task == task_see_animal && r.item != 0) seen.insert(r.item);
    return int32_t(seen.size());
}

void VisitorPanel2::draw_details_page() {
    const UVisitor* v = chosen_visitor(selected_unit);
    // The chosen visitor can be gone by the time of a draw. The selection is dropped and nothing
    // is drawn this time; with details_shown at 0 the next draw_visitor_page shows the list.
    if (!v) {
        clear_selection();
        details_shown = 0;
        return;
    }
    const int32_t D = layout_dy;
    for (Button* b : {&profile_tab, &log_complaints_tab, &log_tab}) b->draw();
    font_verdana_12_bold_italic.draw_text(182, 372 + D, vpanel_text(1), pale_area_ink);
    for (Button* b :
         {&third_person_button, &first_person_button, &consult_button, &previous_button, &next_button, &back_button})
        b->draw();
    char portrait[24];
    std::snprintf(portrait, sizeof portrait, "v%uthumb", unsigned(v->appearance.model));
    draw_sprite(190, 390 + D, portrait, &vpanel2_sprites);
    draw_box_24(260, 392 + D, 397, 398);
    font_verdana_10.draw_text(266, 399 + D, v->get_display_name().c_str(), pale_area_ink, 422);

    const float satisfaction = v->get_satisfaction();
    const int weight = v->get_complaint_weight(1);
    // Each bar carries its value twice: value fills the bar and shown is the whole number in the
    // hover text, so a satisfaction of 73.8 reads 73.
    const struct {
        int32_t y;
        int text;
        float value;
        int32_t shown;
    } bars[2] = {{422, 7, satisfaction, int32_t(satisfaction)}, {442, 8, float(weight), weight}};
    for (const auto& b : bars) {
        const int32_t y = b.y + D;
        const std::string label = vpanel_text(b.text);
        draw_value_bar(372, y, 373, y + 1, b.value);
        font_verdana_10_italic.draw_text_right(364, y, label.c_str(), pale_area_ink);
        help_text.hover_text(372, y, 372 + value_bar_width(), y + 2 + value_bar_height(), label.c_str(),
                             Misc::number_text(b.shown, 1));
    }
    font_verdana_10_italic.draw_text_right(414, 482 + D, vpanel_text(9), pale_area_ink);
    // Favourite 0 means none, and a number without a record also gives null; the name is then left
    // out under its label.
    const SubspeciesInfo* favourite =
        v->favourite_subspecies ? species_res.get_subspecies(v->favourite_subspecies) : nullptr;
    if (favourite) {
        // The precision limits the read to the title field, so a title that fills it without a
        // closing zero does not run on into the next field. The buffer has one more byte for that
        // zero.
        char title[sizeof favourite->title + 1] = {};
        std::snprintf(title, sizeof title, "%.*s", int(sizeof favourite->title), favourite->title);
        font_verdana_10_italic.draw_text_right(414, 502 + D, title, pale_area_ink);
    }

    // The pressed tab picks the sub-page. The profile is the last choice, so it also shows when no
    // tab is pressed.
    if (log_complaints_tab.pressed) draw_complaints_sub_page(*v);
    else if (log_tab.pressed) draw_log_sub_page(*v);
    else draw_profile_sub_page(*v);
}

void VisitorPanel2::draw_profile_sub_page(const UVisitor& v) {
    const int32_t D = layout_dy;
    font_verdana_12_bold.draw_text(433, 402 + D, vpanel_text(10), pale_area_ink);
    const struct {
        int32_t x, y;
        int text;
        float value;
    } boxes[5] = {{434, 434, 11, v.hungry_level},
                  {606, 434, 12, v.thirsty_level},
                  {434, 484, 13, v.tired_level},
                  {606, 484, 14, v.natural_call_level},
                  {434, 509, 15, v.shopping_desire}};
    // Each box is 24 high with its bar at the right end, and the hover area is computed from the
    // same offsets as the bar; the two must be moved together.
    for (const auto& b : boxes) {
        const int32_t y = b.y + D;
        const std::string label = vpanel_text(b.text);
        draw_box_24(b.x, y, b.x + 149, b.x + 150);
        font_verdana_10_bold.draw_text(b.x + 6, y + 5, label.c_str(), pale_area_ink);
        draw_value_bar(b.x + 134, y + 4, b.x + 135, y + 5, b.value);
        help_text.hover_text(b.x + 134, y + 4, b.x + 134 + value_bar_width(), y + 6 + value_bar_height(), label.c_str(),
                             Misc::number_text(int32_t(b.value), 1));
    }
    // The sixth place of the grid shows a plain count, the distinct subspecies seen, so it stands
    // outside the loop over the bars.
    draw_box_24(606, 509 + D, 755, 756);
    font_verdana_10_bold.draw_text(612, 514 + D, vpanel_text(16), pale_area_ink);
    font_verdana_10_bold.draw_text(740, 513 + D, Misc::number_text(count_distinct_subspecies(v), 1), pale_area_ink);
    // The activity text can be null, and a std::string must not be built from null.
    const std::string activity = v.get_activity_text() ? v.get_activity_text() : "";
    font_verdana_10_bold.draw_text(440, 539 + D, t_visin.get_in_section("VPANEL2", 17, activity.c_str()),
                                   pale_area_ink);
}

// Reads the visitor's opinions directly in their own order; the sorting and filter of the
// complaints page have no part here.
void VisitorPanel2::draw_complaints_sub_page(const UVisitor& v) {
    const int32_t D = layout_dy;
    font_verdana_12_bold.draw_text(433, 402 + D, vpanel_text(8), pale_area_ink);
    const int n = v.get_opinion_count(1);
    // Must come before the rows: it also brings the bar's position back into range, and the rows
    // count from that position.
    if (set_bar_for(details_complaints_bar, n)) details_complaints_bar.draw();
    const std::string title = vpanel_text(18);
    for (int r = 0; r < visible_rows && r < n; ++r) {
        // Opinions are numbered from 1, hence the + 1: with 7 complaints and the bar at its end,
        // position 2, the rows show numbers 3 to 7.
        const Opinion* o = v.get_opinion(details_complaints_bar.position + r + 1, 1);
        const int32_t top = 428 + 25 * r + D;
        draw_box_24(433, top, wide(742, 952), wide(743, 953));
        if (!o) continue;
        draw_sprite(435, top - 6, seriousness_icon(complaint_seriousness(*o)).c_str(), &vpanel2_sprites);
        const std::string text = complaint_text(*o);
        font_verdana_10_bold.draw_text(463, top + 5, text.c_str(), pale_area_ink, wide(760, 970));
        help_text.hover_text(433, top, wide(761, 971), top + 25, title.c_str(), text.c_str());
    }
}

void VisitorPanel2::draw_log_sub_page(const UVisitor& v) {
    const int32_t D = layout_dy;
    font_verdana_12_bold.draw_text(433, 402 + D, vpanel_text(19), pale_area_ink);
    const int n = int(v.activity_log.size());
    if (set_bar_for(details_log_bar, n)) details_log_bar.draw();
    for (int r = 0; r < visible_rows && r < n; ++r) {
        // With 12 records and the bar at 0 the rows show records 12 down to 8; at the bar's end,
        // position 7, they show 5 down to 1.
        const int k = n - details_log_bar.position - r; // 1-based, the newest first
        if (k < 1 || k > n) continue;
        const ActivityLogRecord& rec = v.activity_log[size_t(k - 1)];
        const int32_t top = 428 + 25 * r + D;
        draw_box_24(433, top, wide(742, 952), wide(743, 953));
        // Twenty points to a face: 1 to 20 give 1, 21 to 40 give 2, 81 to 100 give 5. Values below
        // 1 count as 1.
        const int face = (std::clamp(int(rec.value), 1, 100) + 19) / 20;
        draw_sprite(435, top - 6, ("happy_" + std::to_string(face)).c_str(), &vpanel2_sprites);
        // A record without a task keeps its box and face but gets no text.
        if (rec.task == 0) continue;
        std::string text;
        if (rec.task == task_see_animal) {
            const SubspeciesInfo* s = rec.item ? species_res.get_subspecies(rec.item) : nullptr;
            char title[sizeof(SubspeciesInfo::title) + 1] = {};
            if (s) std::snprintf(title, sizeof title, "%.*s", int(sizeof s->title), s->title);
            // Here the task number is 470 itself, so the words for what the visitor was doing come
            // from the task in extra. They fill the second place of the text, after the subspecies
            // title.
            const std::string doing = task_desc_res.text(int(rec.extra));
            text = t_visin.get_in_section("VPANEL2", 20, title, doing.c_str());
        } else {
            text = task_desc_res.text(int(rec.task));
        }
        if (!text.empty())
            font_verdana_10_bold.draw_text(463, top + 5, text.c_str(), pale_area_ink, -1, 0, 1, 2, 0, 1.0f, 1.0f, -1,
                                           1);
    }
}

// Returns 1 as soon as one control has taken the input, so at most one acts per call. Buttons that
// are not drawn are not asked.
int32_t VisitorPanel2::detect_details() {
    if (!details_shown) return 0;
    Button* subs[3] = {&profile_tab, &log_complaints_tab, &log_tab};
    for (Button* s : subs) {
        if (!s->is_drawn || s->detect(0, 0, -1, 0, 0, 0) <= 0) continue;
        // The tabs exclude each other. The clicked one is set and not toggled, so a second click
        // on it leaves it pressed.
        for (Button* other : subs) other->pressed = other == s ? 1 : 0;
        details_shown = 1;
        return 1;
    }
    if (first_person_button.is_drawn && first_person_button.detect(0, 0, -1, 0, 0, 0) > 0) {
        // Read after detect, so pressed tells whether this click turned the camera on or off.
        if (first_person_button.pressed) {
            third_person_button.pressed = 0;
            // Following is ended with unit 0 before the first-person view begins, since the two
            // cameras must not both hold the view; the third-person button below does the reverse.
            zoo_view.follow_unit(0, follow_distance, follow_pitch);
            zoo_view.set_first_person(selected_unit);
        } else {
            zoo_view.set_first_person(0);
            free_camera_at_visitor();
        }
        return 1;
    }
    if (third_person_button.is_drawn && third_person_button.detect(0, 0, -1, 0, 0, 0) > 0) {
        if (third_person_button.pressed) {
            first_person_button.pressed = 0;
            zoo_view.set_first_person(0);
            zoo_view.follow_unit(selected_unit, follow_distance, follow_pitch);
        } else {
            zoo_view.follow_unit(0, follow_distance, follow_pitch);
            free_camera_at_visitor();
        }
        return 1;
    }
    // The next button is asked only when the previous one was not clicked, so a call steps one way
    // at most.
    const int step = previous_button.is_drawn && clicked(previous_button) ? -1
                     : next_button.is_drawn && clicked(next_button)       ? 1
                                                                          : 0;
    if (step != 0) {
        step_visitor(step);
        // The scroll positions belong to the visitor just left, so both lists start again at the
        // top.
        details_complaints_bar.set_position(0);
        details_log_bar.set_position(0);
        check_selection();
        // A camera that was on goes over to the newly chosen visitor, which is why this comes
        // after the step.
        if (third_person_button.pressed) {
            zoo_view.follow_unit(selected_unit, follow_distance, follow_pitch);
        } else if (first_person_button.pressed) {
            zoo_view.set_first_person(selected_unit);
        } else {
            release_cameras();
        }
        return 1;
    }
    if (back_button.is_drawn && clicked(back_button)) {
        release_sub_tabs();
        // This alone makes draw_visitor_page draw the list again.
        details_shown = 0;
        details_complaints_bar.set_position(0);
        details_log_bar.set_position(0);
        release_cameras();
        return 1;
    }
    return 0;
}
