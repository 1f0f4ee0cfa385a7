// The visitor window's complaints: how seriously the park's visitors complain, the counts by class and the
// complaints of one class (or all, the most serious first), five rows at a time.
#include "data/living/opinion_res.h"
#include "engine/input/input.h"
#include "engine/misc.h"
#include "gx2d/game_fonts.h"
#include "gx2d/help_text.h"
#include "gx2d/sprite_draw.h"
#include "gx2d/sprite_set.h"
#include "people/visitors/visitor.h"
#include "ui/guests/visitor_panel.h"
#include "ui/guests/visitor_window_look.h"
#include "units/unit_array.h"

#include <algorithm>
#include <cstdio>
#include <string>

namespace {

// The filter value is the drop-down's choice, not a class number: 0 takes class 3, 1 takes class
// 4, 2 takes classes 1, 2 and 5, and other values take everything. Class 0, a kind without a
// record, therefore passes only when all complaints are shown.
bool passes(int filter, int complaint_class) {
    switch (filter) {
    case 0: return complaint_class == 3;
    case 1: return complaint_class == 4;
    case 2: return complaint_class == 1 || complaint_class == 2 || complaint_class == 5;
    default: return true;
    }
}

} // namespace

// Negative when a is the more serious, which puts the highest seriousness first. Equal ones
// compare as 0, so their order after std::sort is not fixed.
int VisitorPanel2::compare_complaints(const ComplaintEntry& a, const ComplaintEntry& b) {
    return a.seriousness > b.seriousness ? -1 : a.seriousness < b.seriousness ? 1 : 0;
}

// One pass over the visitor rows fills both the figures and the entry list. The figures count
// every complaint; only the entries obey the filter, so changing the filter leaves the figures
// alone.
ComplaintFigures VisitorPanel2::collect_complaints() {
    ComplaintFigures f;
    complaint_entries.clear();
    row_count = int16_t(visitor_panel.rows.size());
    int32_t worst_sum = 0;
    for (int i = 0; i < row_count; ++i) {
        const UVisitor* v = VisitorPanel::row_visitor(*visitor_panel.rows[size_t(i)]);
        if (!v) continue;
        int worst = 0;
        const int n = v->get_opinion_count(1);
        // Opinions are numbered from 1, and the count and the lookup must be given the same second
        // argument to speak of the same list.
        for (int k = 1; k <= n; ++k) {
            const Opinion* o = v->get_opinion(k, 1);
            if (!o) continue;
            const OpinionKind* kind = opinion_res.kind(o->kind);
            // A kind without a record is class 0: it adds to the total but to none of the three
            // class counts, which may then sum to less than the total.
            const int complaint_class = kind ? kind->opinion_class : 0;
            const OpinionLevel* level = o->get_level_info();
            const int seriousness = level ? int(level->seriousness) : 0;
            ++f.total;
            if (complaint_class == 3) ++f.class3;
            else if (complaint_class == 4) ++f.class4;
            else if (complaint_class == 1 || complaint_class == 2 || complaint_class == 5) ++f.class125;
            // Taken before the filter test, so the average covers complaints the list leaves out.
            worst = std::max(worst, seriousness);
            if (!passes(complaint_filter, complaint_class)) continue;
            auto e = std::make_unique<ComplaintEntry>();
            // The entry keeps the visitor's id and not a pointer; the draw looks the unit up
            // again.
            e->visitor = v->id;
            e->complaint_class = uint8_t(complaint_class);
            e->kind = o->kind;
            e->level = o->level;
            e->seriousness = int16_t(seriousness);
            std::snprintf(e->text, sizeof e->text, "%s", level || o->has_text ? o->text() : "");
            complaint_entries.push_back(std::move(e));
        }
        worst_sum += worst;
    }
    // The divisor is all rows, with those that have no complaint or no visitor counting as 0:
    // worst values 8, 4 and 0 over three rows give 4.0.
    f.average_worst = row_count > 0 ? float(worst_sum) / float(row_count) : 0.0f;
    // Only the list of all complaints is sorted by seriousness; a filtered list keeps the order of
    // the visitor rows.
    if (complaint_filter == 3)
        std::sort(complaint_entries.begin(), complaint_entries.end(),
                  [](const auto& a, const auto& b) { return compare_complaints(*a, *b) < 0; });
    return f;
}

// The entries are collected anew at each draw, so a visitor's new complaints and a changed filter
// show at once. Without a zoo only the figures on the left appear; with no complaints at all the
// drawing ends before the rows and the drop-down's buttons.
void VisitorPanel2::draw_complaints_page() {
    const int32_t D = layout_dy;
    complaint_figures = collect_complaints();
    const ComplaintFigures& f = complaint_figures;
    font_verdana_12_bold_italic.draw_text(182, 372 + D, vpanel_text(30), pale_area_ink);
    font_verdana_10_bold_italic.draw_text(182, 398 + D, vpanel_text(31), pale_area_ink);
    help_text.hover_text(150, 392 + D, 415, 419 + D, vpanel_text(39), Misc::float_text(f.average_worst, 1));
    // Each full icon stands for 2 points: an average of 5.0 draws two full icons and a half one.
    draw_rating_icons(292, 394 + D, f.average_worst, 2.0f, "full_c", "half_c");
    const int16_t counts[4] = {f.total, f.class3, f.class4, f.class125};
    for (int i = 0; i < 4; ++i) {
        const int32_t y = 442 + 20 * i + D;
        font_verdana_10_bold_italic.draw_text_right(364, y, vpanel_text(32 + i), pale_area_ink);
        font_verdana_10_bold_italic.draw_text_right(414, y, Misc::number_text(counts[i], 1), pale_area_ink);
    }
    if (!shown_visitor_zoo()) return;

    draw_box_28(433, 396 + D, 604, 604);
    font_verdana_10_bold.draw_text_centred(438, 402 + D, 603, 414 + D, filter_entries[complaint_filter & 3].label,
                                           pale_area_ink);
    help_text.hover_key(433, 396 + D, 620, 420 + D, "VpnComDN");
    draw_box_28(717, 396 + D, 742, 743);
    draw_sprite(723, 396 + D, "c_icon", &vpanel2_sprites);
    help_text.hover_key(723, 396 + D, 763, 422 + D, "vcompan");
    if (f.total == 0) return;

    const int n = int(complaint_entries.size());
    complaints_bar.set_range(n > visible_rows ? n - visible_rows : 0);
    // The list can shrink between draws, so the position is pulled back before it is used as an
    // index.
    if (complaints_bar.position > complaints_bar.range) complaints_bar.set_position(complaints_bar.range);
    if (complaints_bar.range > 0) complaints_bar.draw();
    const std::string who = vpanel_text(36), about = vpanel_text(18), how = vpanel_text(37);
    for (int r = 0; r < visible_rows && complaints_bar.position + r < n; ++r) {
        const ComplaintEntry& e = *complaint_entries[size_t(complaints_bar.position + r)];
        const int32_t top = 428 + 25 * r + D;
        draw_box_24(433, top, wide(742, 952), wide(743, 953));
        const UVisitor* v = as_UVisitor(unit_array.get(e.visitor));
        // An entry whose visitor can no longer be found keeps its empty box.
        if (!v) continue;
        char portrait[24];
        std::snprintf(portrait, sizeof portrait, "v%u_%u", unsigned(v->appearance.model),
                      unsigned(v->appearance.head_texture));
        draw_sprite(435, top - 6, portrait, &vpanel2_sprites);
        // Two steps of seriousness share an icon: 7 gives (7 + 1) / 2 = 4, and 0 is raised to 1
        // and gives 1.
        const std::string icon = "comp_" + std::to_string((std::clamp(int(e.seriousness), 1, 10) + 1) / 2);
        draw_sprite(723, top - 6, icon.c_str(), &vpanel2_sprites);
        font_verdana_10_bold.draw_text(463, top + 5, e.text, pale_area_ink, 721);
        help_text.hover_text(433, top, 463, top + 25, who.c_str(), v->get_display_name().c_str());
        help_text.hover_text(464, top, wide(717, 927), top + 25, about.c_str(), e.text);
        help_text.hover_text(723, top - 6, 751, top + 22, how.c_str(), Misc::number_text(e.seriousness, 1));
    }
    // Drawn after the rows so that the open list lies over them.
    if (filter_dropdown_open) {
        filter_up.draw();
        draw_sprite(433, 425 + D, "downbgU", &stafhire_sprites, pale_area_ink, 0, 0, 0, -1, -1, -1, -1, 0, 620,
                    492 + D);
        for (Button& e : filter_entries) e.draw();
    } else {
        filter_down.draw();
    }
}

int32_t VisitorPanel2::detect_complaints_page() {
    const int32_t before = complaints_bar.position;
    // Scroll bar input that leaves the position unchanged does not end the search; the drop-down
    // is still asked.
    if (complaints_bar.detect_vertical() == ScrollBar::took_input && complaints_bar.position != before) return 1;
    if (detect_dropdown(filter_dropdown_open)) return 1;
    if (!filter_dropdown_open) return 0;
    for (Button& e : filter_entries) {
        if (e.detect(0, 0, -1, 0, 0, 0) <= 0) continue;
        // The choice lives in complaint_filter alone, so the entry is released again after its
        // click.
        e.pressed = 0;
        complaint_filter = uint8_t(e.user_value);
        filter_dropdown_open = 0;
        return 1;
    }
    return 0;
}
