// The visitor window's list: the park's summary, the sort drop-down and five visitor rows at a time.
#include "data/game_side.h"
#include "engine/input/input.h"
#include "engine/misc.h"
#include "engine/text/game_text.h"
#include "gx2d/game_fonts.h"
#include "gx2d/help_text.h"
#include "gx2d/sprite_draw.h"
#include "gx2d/sprite_set.h"
#include "people/visitors/visitor.h"
#include "ui/guests/visitor_panel.h"
#include "ui/guests/visitor_window_look.h"
#include "ui/panel_skins.h"
#include "units/unit_array.h"
#include "world/park/zoo.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

// The columns of a full value bar, so 100 percent fills 26; also the bar's width when its sprite
// is not found.
constexpr int32_t bar_columns = 26;

// Rows out of the five-row window wait far below the screen.
constexpr int32_t hidden_y = 4000;

// Only the letters A to Z are folded; other bytes, accented letters among them, compare by their
// plain value.
int fold(unsigned char c) { return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c; }

// Upper and lower case count as equal, and a name that begins another comes first: "Ann" stands
// before "Anna", while "ann" and "Ann" give 0.
int compare_folded(const std::string& a, const std::string& b) {
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        const int x = fold(static_cast<unsigned char>(a[i])), y = fold(static_cast<unsigned char>(b[i]));
        if (x != y) return x < y ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : a.size() < b.size() ? -1 : 1;
}

// Higher first.
int compare_descending(float a, float b) { return a > b ? -1 : a < b ? 1 : 0; }

float minutes_today(const UVisitor& v) { return game_side().minute_of_day() - v.created_minute; }

// The key of one visitor under an order, read once per sort.
struct SortKey {
    // The order decides which field is filled: the name when sorting by name, the value for the
    // other orders. The unused one keeps its default.
    std::string name;
    float value = 0;
};

SortKey sort_key(const UVisitor* v, int order) {
    SortKey k;
    // A row without a visitor gets the empty key: first by name, and behind all positive values in
    // the other orders.
    if (!v) return k;
    switch (order) {
    case VisitorPanel2::by_name: k.name = v->get_display_name(); break;
    case VisitorPanel2::by_satisfaction: k.value = v->get_satisfaction(); break;
    case VisitorPanel2::by_complaints: k.value = float(v->get_complaint_weight(1)); break;
    case VisitorPanel2::by_time: k.value = minutes_today(*v); break;
    default: break;
    }
    return k;
}

// The key must have been read under the same order, or the field compared here is empty. Names run
// upward and values downward; an unknown order calls all rows equal.
int compare_keys(const SortKey& a, const SortKey& b, int order) {
    if (order == VisitorPanel2::by_name) return compare_folded(a.name, b.name);
    if (order >= VisitorPanel2::by_satisfaction && order <= VisitorPanel2::by_time)
        return compare_descending(a.value, b.value);
    return 0;
}

} // namespace

const char* vpanel_text(int32_t n) { return t_visin.get_in_section("VPANEL2", n); }

// Left cap, stretched middle, right cap. The middle starts 18 after x, and middle_end and right_x
// are screen positions, not widths: x 433 with 742 and 743 stretches from 451 to 742 and puts the
// cap at 743.
void draw_box_24(int32_t x, int32_t y, int32_t middle_end, int32_t right_x) {
    draw_sprite(x, y, "24lU", &commonis_sprites);
    draw_stretched(x + 18, y, "24cU", &commonis_sprites, middle_end);
    draw_sprite(right_x, y, "24rU", &commonis_sprites);
}

void draw_box_28(int32_t x, int32_t y, int32_t middle_end, int32_t right_x) {
    draw_sprite(x, y, "28lU", &commonis_sprites);
    draw_stretched(x + 18, y, "28cU", &commonis_sprites, middle_end);
    draw_sprite(right_x, y, "28rU", &commonis_sprites);
}

// Read from the fill sprite, with a fixed size when it is not found, so that hover areas built
// from it still have an extent.
int32_t value_bar_width() {
    const SpriteEntry* e = commonis_sprites.find("pillb_g");
    return e ? e->width : bar_columns;
}

int32_t value_bar_height() {
    const SpriteEntry* e = commonis_sprites.find("pillb_g");
    return e ? e->height : 12;
}

// The value is a percentage. The frame and its fill have separate places because callers set the
// fill one or two pixels inside the frame.
void draw_value_bar(int32_t x, int32_t y, int32_t fill_x, int32_t fill_y, float value) {
    draw_sprite(x, y, "pillbar", &commonis_sprites);
    // 50 gives 13 columns; values below 0 or above 100 stop at an empty or a full bar.
    const int32_t w = std::clamp(int32_t(value * 0.01f * float(bar_columns)), 0, bar_columns);
    // One column more than computed is drawn, so even a value of 0 leaves a thin mark.
    draw_sprite(fill_x, fill_y, "pillb_g", &commonis_sprites, pale_area_ink, 0, 0, 0, 0, 0, w + 1, 12, 0,
                fill_x + w + 1, fill_y + 12);
}

// Each full step draws a full icon and what remains, however little, a half one: 63 at step 20
// gives three full and one half, 60 gives three, 0 gives none. The step must be above 0, or the
// loop would not end.
void draw_rating_icons(int32_t x, int32_t y, float value, float step, const char* full, const char* half) {
    for (float rest = value; rest > 0; x += 24) {
        if (rest >= step) {
            draw_sprite(x, y, full, &vpanel2_sprites);
            rest -= step;
        } else {
            draw_sprite(x, y, half, &vpanel2_sprites);
            break;
        }
    }
}

// Gives the same order as sort_rows but reads both keys at each call; sort_rows reads each key
// once.
int VisitorPanel2::compare_visitors(const UVisitor& a, const UVisitor& b, int order) {
    return compare_keys(sort_key(&a, order), sort_key(&b, order), order);
}

// Reorders visitor_panel.rows itself, so an index into the rows does not hold across a call.
void VisitorPanel2::sort_rows() {
    auto& rows = visitor_panel.rows;
    if (list_sort > by_time || rows.size() < 2) return;
    std::vector<std::pair<SortKey, std::unique_ptr<VisitorRow>>> keyed;
    keyed.reserve(rows.size());
    // With the keys read beforehand, the comparisons stay consistent during the sort and no name
    // is fetched twice. The row is still in place when its key is read, as it moves only when the
    // pair is built; until the loop below puts them back, the rows are null.
    for (auto& r : rows) keyed.emplace_back(sort_key(VisitorPanel::row_visitor(*r), list_sort), std::move(r));
    const int order = list_sort;
    std::sort(keyed.begin(), keyed.end(),
              [order](const auto& a, const auto& b) { return compare_keys(a.first, b.first, order) < 0; });
    for (size_t i = 0; i < rows.size(); ++i) rows[i] = std::move(keyed[i].second);
}

// Depends on row_count, which draw_list_page sets from the rows just before.
VisitorFigures VisitorPanel2::visitor_figures() const {
    VisitorFigures f;
    f.count = row_count;
    int32_t satisfaction = 0;
    for (int i = 0; i < row_count && size_t(i) < visitor_panel.rows.size(); ++i) {
        const UVisitor* v = VisitorPanel::row_visitor(*visitor_panel.rows[size_t(i)]);
        if (!v) continue;
        // Only the whole part is added: 70.9 and 60.9 sum to 130, an average of 65.0.
        satisfaction += int32_t(v->get_satisfaction());
        f.complaints += v->get_opinion_count(1);
        f.spending += int32_t(v->money_spent);
    }
    if (row_count > 0) {
        // Satisfaction and spending become averages over all rows, those without a visitor
        // included; complaints stays a sum.
        f.satisfaction = float(satisfaction) / float(row_count);
        f.spending /= row_count;
    }
    return f;
}

void VisitorPanel2::draw_visitor_page() {
    // Both are needed: a chosen visitor alone is only marked in the list, and details without a
    // visitor have nothing to show.
    if (details_shown && selected_unit != 0) draw_details_page();
    else draw_list_page();
}

void VisitorPanel2::draw_list_page() {
    const int32_t D = layout_dy;
    row_count = int16_t(visitor_panel.rows.size());
    const VisitorFigures f = visitor_figures();
    const Zoo* zoo = shown_visitor_zoo();
    const int32_t average_hours = zoo && row_count > 0 ? zoo->average_visit_hours : 0;
    std::snprintf(summary_texts[0], sizeof summary_texts[0], "%s", Misc::number_text(f.count, 1));
    std::snprintf(summary_texts[1], sizeof summary_texts[1], "%s", Misc::number_text(f.complaints, 1));
    std::snprintf(summary_texts[2], sizeof summary_texts[2], "%s", t_visin.get(23, average_hours));
    std::snprintf(summary_texts[3], sizeof summary_texts[3], "$%s", Misc::number_text(f.spending, 1));

    font_verdana_12_bold_italic.draw_text(182, 372 + D, vpanel_text(1), pale_area_ink);
    font_verdana_10_bold_italic.draw_text(182, 398 + D, vpanel_text(2), pale_area_ink);
    help_text.hover_text(150, 392 + D, 415, 419 + D, vpanel_text(38), Misc::float_text(f.satisfaction, 1));
    // Twenty points to an icon: an average of 70 draws three full icons and a half one.
    draw_rating_icons(292, 394 + D, f.satisfaction, 20.0f, "full_s", "half_s");
    for (int i = 0; i < 4; ++i) {
        const int32_t y = 442 + 20 * i + D;
        font_verdana_10_bold_italic.draw_text_right(349, y, vpanel_text(3 + i), pale_area_ink);
        font_verdana_10_bold_italic.draw_text_right(414, y, summary_texts[i], pale_area_ink);
    }

    draw_box_28(632, 396 + D, 744, 744);
    const char* icons[3] = {"s_icon", "c_icon", "t_icon"};
    const char* keys[3] = {"vsatis", "vcompan", "vtime"};
    for (int i = 0; i < 3; ++i) {
        const int32_t x = 638 + 45 * i;
        draw_sprite(x, 396 + D, icons[i], &vpanel2_sprites);
        help_text.hover_key(x, 396 + D, x + 40, 422 + D, keys[i]);
    }

    // Sorted at each draw because the keys change while the visitors live in the park. It must
    // come before the rows are placed, as a row's place on screen follows from its index.
    sort_rows();
    list_bar.set_range(row_count > visible_rows ? row_count - visible_rows : 0);
    if (list_bar.position > list_bar.range) list_bar.set_position(list_bar.range);
    if (list_bar.range > 0) list_bar.draw();
    const int32_t right = wide(760, 970);
    for (int i = 0; i < row_count; ++i) {
        VisitorRow& row = *visitor_panel.rows[size_t(i)];
        // The row's place in the window: with the bar at 3, row 3 is at the top and row 7 is the
        // last to show.
        const int r = i - list_bar.position;
        if (r < 0 || r >= visible_rows) {
            // A hidden row is moved away, disabled and marked undrawn; detect_list_rows walks all
            // rows and skips it by these flags.
            row.button.move(433, hidden_y, right, hidden_y + 24, 0);
            row.button.enabled = 0;
            row.button.is_drawn = 0;
            continue;
        }
        const int32_t top = 428 + 25 * r + D;
        row.button.move(433, top, -1, -1, 0);
        // Taken from the button's corners after the move, because detect_list_rows tests the mouse
        // against this rectangle.
        row.button.set_hit_rect(row.button.x1, row.button.y1, row.button.x2, row.button.y2, 0);
        row.button.set_help("VListB");
        row.button.enabled = 1;
        const UVisitor* v = VisitorPanel::row_visitor(row);
        // Set from the selection at each draw, so the mark stays with the visitor when sorting or
        // scrolling moves the row. The id is unsigned and the selection signed, hence the cast.
        row.button.pressed = v && v->id == uint16_t(selected_unit) ? 1 : 0;
        row.button.draw();
        if (!v) continue;
        font_verdana_10.draw_text(463, top + 4, v->get_display_name().c_str(), pale_area_ink, 639);
        char portrait[24];
        std::snprintf(portrait, sizeof portrait, "v%u_%u", unsigned(v->appearance.model),
                      unsigned(v->appearance.head_texture));
        draw_sprite(row.button.x1 + 2, top - 6, portrait, &vpanel2_sprites);
        const float satisfaction = v->get_satisfaction();
        const int weight = v->get_complaint_weight(1);
        const int32_t hours = v->visit_hours();
        // A stay of 96 hours fills the bar: 24 hours give 25 and 48 give 50, while longer stays
        // remain at 100. The hover text still shows the real hours.
        const float time_value = hours >= 96 ? 100.0f : float(hours) * 100.0f / 96.0f;
        const struct {
            int32_t x;
            float value;
            std::string title, text;
        } bars[3] = {{638, satisfaction, t_visin.get(24), Misc::number_text(int32_t(satisfaction), 1)},
                     {683, float(weight), t_visin.get(21), Misc::number_text(weight, 1)},
                     {728, time_value, t_visin.get(18), t_visin.get(23, hours)}};
        for (const auto& b : bars) {
            draw_value_bar(b.x, top + 4, b.x + 2, top + 6, b.value);
            help_text.hover_text(b.x, top, b.x + value_bar_width(), top + 2 + value_bar_height(), b.title.c_str(),
                                 b.text.c_str());
        }
    }

    draw_box_28(433, 396 + D, 604, 604);
    // The mask keeps the index within 0 to 3.
    font_verdana_10_bold.draw_text_centred(438, 402 + D, 603, 414 + D, sort_entries[list_sort & 3].label,
                                           pale_area_ink);
    help_text.hover_key(433, 396 + D, 620, 420 + D, "VpnIfoDN");
    // Drawn last so that the open drop-down covers the rows.
    if (sort_dropdown_open) {
        sort_up.draw();
        draw_sprite(433, 425 + D, "downbgU", &stafhire_sprites, pale_area_ink, 0, 0, 0, -1, -1, -1, -1, 0, 620,
                    492 + D);
        for (Button& e : sort_entries) e.draw();
    } else {
        sort_down.draw();
    }
}

// Tests the rectangles set by the last draw, and the first row under the mouse takes the press.
// The second bound in the loop covers rows removed since row_count was set.
int32_t VisitorPanel2::detect_list_rows() {
    if (!input.mouse_down(BUTTON_LEFT)) return 0;
    for (int i = 0; i < row_count && size_t(i) < visitor_panel.rows.size(); ++i) {
        VisitorRow& row = *visitor_panel.rows[size_t(i)];
        const UVisitor* v = VisitorPanel::row_visitor(row);
        Button& b = row.button;
        if (!v || !b.enabled || !b.is_drawn || !input.mouse_in(b.hit_x1, b.hit_y1, b.hit_x2, b.hit_y2)) continue;
        if (v->id == uint16_t(selected_unit)) {
            // Pressing the chosen row again drops the choice and releases the tabs, and the list
            // stays on screen.
            selected_index = selected_unit = 0;
            profile_tab.pressed = log_complaints_tab.pressed = log_tab.pressed = 0;
            return 1;
        }
        b.pressed = 1;
        // The visitor's position comes from the row, not from i, which sorting changes.
        selected_index = int16_t(row.visitor_position);
        selected_unit = int16_t(v->id);
        // The details open on the profile whichever tab was used last.
        profile_tab.pressed = 1;
        log_complaints_tab.pressed = log_tab.pressed = 0;
        details_shown = 1;
        check_selection();
        return 1;
    }
    return 0;
}
