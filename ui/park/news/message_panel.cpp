/*
 * Shows the current firm's messages as a scrolling list of titles or one at a time, narrowed by an
 * urgency and a category filter. rebuild_list makes a row button for each message that passes the
 * filters, and the row keeps the message's id, from which the record is looked up when needed.
 * current is the selected row, counted from 1. Changes from outside set dirty, and the next draw
 * rebuilds the rows before using them. The two view drawing functions also set which of the shared
 * buttons are visible, so a switch of view reaches the buttons at the next draw.
 */
#include "ui/park/news/message_panel.h"

#include "data/media/message_res.h"
#include "engine/app_globals.h"
#include "engine/calendar.h"
#include "engine/display_preset.h"
#include "engine/text/game_text.h"
#include "game/economy/firm.h"
#include "game/shell/game.h"
#include "game/shell/game_clock.h"
#include "game/shell/message_log.h"
#include "gx2d/font2d.h"
#include "gx2d/game_fonts.h"
#include "gx2d/sprite_draw.h"
#include "gx2d/sprite_set.h"
#include "render3d/textures/texture_manager.h"
#include "ui/panel_skins.h"
#include "ui/park/park_panels.h"
#include "ui/park_view_calls.h"
#include "units/unit.h"
#include "units/unit_array.h"
#include "view/zoo_view.h"
#include "world/items/item_array.h"
#include "world/park/zoo_grid.h"

#include <algorithm>
#include <cstdio>
#include <string>

namespace {

constexpr uint32_t white = 0xFFFFFFFFu;
constexpr uint32_t highlight = 0xFFFFCC00u;
constexpr float follow_distance = 800.0f, follow_pitch = 0.376f;
constexpr uint32_t row_grow = 30;

// The filter column stands left of the inbox, within its height, so that every button is on the screen in
// both layouts: the urgency group above, the category group below.
constexpr int32_t filter_column_x = -26, filter_strip_x = -30;

struct FilterButton {
    int16_t dy;
    const char* stem; // "Prev" or "Next"
    const char* help;
    const char* icon;
    bool urgency;
    uint8_t value;
};

// Entry k describes filters[k]. The urgency entries have to stand first, because set_filter splits
// the array at urgency_filters. A value of 0 lifts that group's filter.
const FilterButton filter_buttons[MessagePanel::filter_count] = {
    {4, "Prev", "MSGFIA", "fu0", true, 0},
    {17, "Next", "MSGFII", "fu2", true, 2},
    {30, "Prev", "MSGFIU", "fu1", true, 1},
    {47, "Next", "MSGFTAL", "fc0", false, 0},
    {59, "Prev", "MSGFTAN", "fc2", false, message_animal},
    {71, "Next", "MSGFTV", "fc4", false, message_visitor},
    {83, "Prev", "MSGFTS", "fc5", false, message_staff},
    {95, "Next", "MSGFTB", "fc3", false, message_business},
    {107, "Prev", "MSGFTE", "fc6", false, message_environ},
};

int init_button(Button& b, int32_t x, int32_t y, const char* stem, const char* help, int32_t push = 1) {
    return init_state_button(b, x, y, &msgin_sprites, stem, help, push);
}

bool clicked(Button& b) { return b.detect(0, 0, -1, 0, 0, 0) == Button::left_click; }

void stretched(int32_t x, int32_t y, const char* name, int32_t right, int32_t bottom = -1) {
    draw_stretched(x, y, name, &msgin_sprites, right, bottom);
}

const MessageType* type_of(const MessageRecord& m) { return message_res.get(m.type); }

// A missing message or type gives an empty string, so callers can pass the result of
// current_message() unchecked.
const char* advice_of(const MessageRecord* m) {
    const MessageType* t = m ? type_of(*m) : nullptr;
    return t ? t->second_text : "";
}

} // namespace

Firm* MessagePanel::current_firm() {
    const ZooGrid* zoo = grid_of(zoo_view.current_zoo());
    return zoo ? firm_array.get(zoo->firm_id) : nullptr;
}

// The id alone is not enough: the serial must equal the stamp kept in the message, or another unit
// that now has the same id would be taken for the one the message is about.
bool MessagePanel::unit_still_there(const MessageRecord& m) {
    const Unit* u = m.unit ? unit_array.get(m.unit) : nullptr;
    return u && u->serial == m.unit_stamp;
}

int32_t MessagePanel::on_init() {
    // Both heights lie 70 below bottom_frame_y(): 536 + 70 = 606 and 368 + 70 = 438.
    const int32_t x = 520, y = current_display.resolution_index > 0 ? 606 : 438;
    place(x, y, panel_width, panel_height);
    sprite_set = &msgin_sprites;
    // The advice box sits directly above the inbox, one panel height up.
    advice_box.init(x, y - panel_height, panel_width, panel_height, 0, 1, 0, 0, 0, 0);
    init_button(close_button, x + 211, y - 1, "close_", "closeD");
    // This button and the next share one place; the drawing functions make one of them visible,
    // depending on the view. The two delete buttons share a place in the same way, one pixel
    // apart.
    init_button(list_button, x + 233, y + 46, "msgli_", "MessList");
    init_button(message_button, x + 233, y + 46, "msgdl_", "MessMess");
    init_button(next_button, x + 188, y + 7, "right_", "MessNext");
    init_button(previous_button, x + 166, y + 7, "left_", "MessPrev");
    init_button(delete_button, x + 233, y + 23, "msgde_", "MessDel");
    init_button(delete_all_button, x + 233, y + 22, "msgda_", "MessDelA");
    init_button(zoom_button, x + 233, y + 70, "zoom_", "MessCam");
    zoom_button.set_disabled_help("MessCamD");
    // Set up with push 0, unlike its neighbours: the panel sets the pressed flag itself to show
    // whether the advice box is open.
    init_button(consult_button, x + 233, y + 94, "consu_", "MessCons", 0);
    init_button(report_button, x + 180, y + 50, "ck_mr_", "CHECKMR");
    report_button.visible = 0;
    for (int k = 0; k < filter_count; ++k) {
        const FilterButton& f = filter_buttons[k];
        const std::string s(f.stem);
        filters[k].init(x + filter_column_x, y + f.dy, &msgin_sprites, (s + "U").c_str(), (s + "D").c_str(),
                        (s + "O").c_str(), "", 0, 0, 0, 1, 1, 0, 0, 0);
        filters[k].set_help(f.help);
    }
    // Entries 0 and 3 are the two with value 0, in step with the cleared filter values below.
    filters[0].pressed = filters[3].pressed = 1;
    scroll_bar.init_slider(x + 218, y + 30, x + 228, y + 116, 5, draw_advice_scrollbar, 0, 1, 1);
    scroll_bar.configure(1, 1, 1);
    scroll_bar.wheel_enabled = 1;
    scroll_bar.set_wheel_area(x + 4, y + 33, x + 228, y + 113);
    rows.clear();
    rows.reserve(row_grow);
    view = list_view;
    current = 0;
    // 0 means that no read timer is running.
    selected_ms = 0;
    dirty = 0;
    urgency_filter = category_filter = 0;
    return 1;
}

int32_t MessagePanel::on_deinit() {
    advice_box.deinit();
    rows.clear();
    rows.shrink_to_fit();
    for (Button* b : {&close_button, &list_button, &message_button, &next_button, &previous_button, &delete_button,
                      &delete_all_button, &zoom_button, &consult_button, &report_button})
        b->reset();
    for (Button& b : filters) b.reset();
    scroll_bar.reset();
    return 1;
}

void MessagePanel::open() {
    if (is_open) return;
    close_view_panels(0, 0);
    // Marks are ignored while the panel is closed, so this rebuild is what brings in the messages
    // posted or removed since.
    rebuild_list();
    Panel::open();
    dirty = 0;
    report_button.visible = 0;
}

void MessagePanel::close() {
    if (!is_open) return;
    advice_box.slide_state = 0;
    advice_box.close();
    consult_button.pressed = 0;
    zoom_button.pressed = 0;
    // The zoom button may have set the view to follow a unit; passing unit 0 ends that along with
    // the panel.
    zoo_view.follow_unit(0, follow_distance, follow_pitch);
    Panel::close();
}

// Goes from the highest message number down to 1 and puts current back at row 1 when at least one
// row results. If none does, current keeps its value, which row_message then answers with null.
// Without a firm it returns before touching the rows.
void MessagePanel::rebuild_list() {
    Firm* firm = current_firm();
    if (!firm) return;
    rows.clear();
    for (int i = firm->message_count(); i >= 1; --i) {
        const MessageRecord* m = firm->message(i);
        const MessageType* type = m ? type_of(*m) : nullptr;
        if (!type) continue;
        // The urgency value is an upper limit: 1 keeps levels up to 1 and drops level 2, while 2
        // keeps both. The category below has to match exactly.
        if (urgency_filter != 0 && type->level > urgency_filter) continue;
        if (category_filter != 0 && type->kind != category_filter) continue;
        Button& row = rows.emplace_back();
        // The stripe follows the message number, not the row, so a message keeps its shade when
        // the filters change.
        row.init(x1 + 4, y1 + 33, &msgin_sprites, i % 2 == 0 ? "RLGBar" : "RGBar", "RDBar", "ROBar", "RDiBar", 1, 0, 0,
                 1, 1, 0, row_width, row_height);
        row.set_help("ReadMess");
        // The id is kept rather than the message number, since the number changes meaning when
        // messages are removed.
        row.user_value = m->id;
        if (rows.size() == 1) current = 1;
    }
    // Nine rows give the bar 9 - 4 = 5 as its last position; fewer than six give 1.
    scroll_bar.configure(1, rows.size() < 6 ? 1 : int32_t(rows.size()) - 4, 1);
}

void MessagePanel::refresh_if_dirty() {
    if (!dirty) return;
    // rebuild_list resets current, so the shown message's id is noted first and then looked for
    // among the new rows, where it may have moved. If it is gone, the selection stays on row 1. An
    // empty result closes the panel.
    const MessageRecord* shown = current_message();
    const int32_t shown_id = shown ? shown->id : 0;
    rebuild_list();
    for (size_t k = 0; k < rows.size(); ++k)
        if (shown_id != 0 && rows[k].user_value == shown_id) current = uint16_t(k + 1);
    if (rows.empty()) close();
    dirty = 0;
}

// Rows count from 1 while the vector counts from 0. Row 0 and rows past the end give null, so
// callers must test the result.
MessageRecord* MessagePanel::row_message(int32_t row) const {
    if (row < 1 || row > row_count()) return nullptr;
    return message_log.get(uint16_t(rows[size_t(row - 1)].user_value));
}

MessageRecord* MessagePanel::current_message() const { return row_message(current); }

void MessagePanel::point_advice_at_current() {
    const MessageRecord* m = current_message();
    advice_box.text = advice_of(m);
    advice_box.text_number = m ? m->type : 0;
}

// Also moves an open advice box on to the new message and restarts the read timer, so a message
// passed over quickly stays unread.
void MessagePanel::select(uint16_t row) {
    current = row;
    point_advice_at_current();
    const MessageRecord* m = current_message();
    report_button.visible = m && m->type == month_summary_type;
    selected_ms = app_real_time_ms;
}

// Joins the clock time, from the message's minute, to the month and year, from its day number.
std::string MessagePanel::posted_text(const MessageRecord& m) {
    char clock[32];
    time_text(clock, sizeof clock, float(m.minute), false, true);
    const int32_t month = calendar.date_part(int32_t(m.day), 'M'), year = calendar.date_part(int32_t(m.day), 'Y');
    return std::string(clock) + " @ " + month_year_text(int32_t(game_clock.base_year), month, year, false);
}

void MessagePanel::set_filter(int button) {
    if (button < 0 || button >= filter_count) return;
    const FilterButton& f = filter_buttons[button];
    // Just the button's own group is walked, so the group acts as a set of radio buttons and the
    // other group's choice stays; both filters apply together. Button 2, for example, sets
    // urgency_filter to 1 and leaves category_filter alone.
    const int first = f.urgency ? 0 : urgency_filters, last = f.urgency ? urgency_filters : filter_count;
    for (int k = first; k < last; ++k) filters[k].pressed = k == button;
    (f.urgency ? urgency_filter : category_filter) = f.value;
    rebuild_list();
}

void MessagePanel::process() {
    const MessageRecord* m = view == message_view ? current_message() : nullptr;
    // The difference is taken as uint32_t, so it stays right when the millisecond count wraps:
    // selected at 0xFFFFFFF0 and now at 0x10 gives 32. Zeroing selected_ms afterwards keeps the
    // mark from being set again.
    if (m && selected_ms != 0 && uint32_t(app_real_time_ms - selected_ms) > read_after_ms) {
        current_message()->read = 1;
        selected_ms = 0;
    }
    if (view == message_view) zoom_button.enabled = consult_button.enabled = m != nullptr;
    // The advice box can be closed by its own button, which knows nothing of consult_button, so
    // the pressed flag is brought back in step here.
    if (!advice_box.is_open) consult_button.pressed = 0;
}

// Row r is placed r - first row heights below y1 + 33: with the bar at 3, row 3 is at the top and
// row 4 one row height lower. Rows outside the window keep their old place and have is_drawn
// cleared.
void MessagePanel::place_rows() {
    const int32_t first = scroll_bar.position, last = std::min(first + visible_rows - 1, row_count());
    for (int32_t r = 1; r <= row_count(); ++r) {
        Button& b = rows[size_t(r - 1)];
        if (r < first || r > last) {
            b.is_drawn = 0;
            continue;
        }
        const int32_t top = y1 + 33 + row_height * (r - first);
        b.move(x1 + 4, top, x1 + 4 + row_width - 1, top + row_height - 1, 0);
    }
}

int32_t MessagePanel::draw() {
    if (!is_open) return 0;
    if (!background_texture) background_texture = texture_manager.load("MSGIN", 1);
    refresh_if_dirty();
    // The refresh closes the panel when no row is left, so is_open has to be tested again.
    if (!is_open) return 0;
    const int32_t x = x1, y = y1;
    draw_sprite(x, y, "msgdebgl", sprite_set);
    stretched(x + 12, y, "msgdebgC", x + 204);
    draw_sprite(x + 205, y, "msgdebgR", sprite_set);
    stretched(x + 4, y + 3, "28l", x + 21, y + 30);
    stretched(x + 22, y + 3, "28c", x + 187, y + 30);
    stretched(x + 188, y + 3, "28r", x + 211, y + 30);
    const Firm* firm = current_firm();
    font_verdana_10.draw_text(x + 10, y + 10,
                              t_basic.get_in_section("MESSAGE", 2, firm ? firm->unread_message_count() : 0), white);
    if (view == message_view) draw_message();
    else draw_list();
    close_button.draw();
    report_button.draw();
    draw_sprite(x + filter_strip_x, y, "filtbg", sprite_set);
    for (int k = 0; k < filter_count; ++k) {
        filters[k].draw();
        draw_sprite(filters[k].x1 + 5, filters[k].y1 + 1, filter_buttons[k].icon, sprite_set);
    }
    return 1;
}

void MessagePanel::draw_list() {
    // Pulled back into range first, because place_rows and the loop below both count from this
    // position.
    scroll_bar.position = std::min(scroll_bar.position, scroll_bar.max_position());
    place_rows();
    const int32_t first = scroll_bar.position, last = std::min(first + visible_rows - 1, row_count());
    for (int32_t r = first; r <= last; ++r) {
        const MessageRecord* m = row_message(r);
        // A row whose record is no longer in the log is left out for this draw.
        if (!m) continue;
        Button& b = rows[size_t(r - 1)];
        b.draw();
        const MessageType* type = type_of(*m);
        if (type)
            font_verdana_10_bold.draw_wrapped(x1 + 8, b.y1 + 1, x1 + 193, b.y2, type->title, white, 0, 0, 1, 1, 2, 0,
                                              1.0f, 1.0f, 0, -1, 0);
        draw_sprite(x1 + 201, b.y1 + 4, m->read ? "circle" : "square", sprite_set);
    }
    delete_all_button.visible = 1;
    delete_all_button.draw();
    delete_button.visible = 0;
    list_button.visible = 0;
    message_button.visible = 1;
    message_button.draw();
    consult_button.visible = 0;
    zoom_button.visible = 0;
    next_button.visible = previous_button.visible = 0;
    scroll_bar.visible = 1;
    // Six is the count from which rebuild_list gives the bar more than one position.
    if (row_count() >= 6) scroll_bar.draw();
}

void MessagePanel::draw_message() {
    for (Button& b : rows) b.is_drawn = 0;
    // Stepping needs a second message to go to.
    const bool steps = row_count() >= 2;
    next_button.visible = previous_button.visible = steps;
    if (steps) {
        next_button.draw();
        previous_button.draw();
    }
    message_button.visible = 0;
    list_button.visible = 1;
    list_button.draw();
    scroll_bar.visible = 0;
    delete_all_button.visible = 0;
    const MessageRecord* m = current_message();
    if (!m) return;
    // Set before text_top() is called below, which makes room for the button only if it is
    // visible.
    report_button.visible = m->type == month_summary_type;

    font_verdana_10.draw_text(x1 + 4, y1 + 33, posted_text(*m).c_str(), white);
    font_verdana_10_bold.draw_wrapped(x1 + 4, text_top(), x1 + 222, y1 + 160, m->text.c_str(), white, 0, 0, 1, 1, 2, 0,
                                      1.0f, 1.0f, 1, -1, highlight);
    consult_button.visible = 1;
    consult_button.draw();
    zoom_button.visible = 1;
    // Tested at each draw, because the unit can go while its message is on the screen.
    zoom_button.enabled = unit_still_there(*m);
    zoom_button.draw();
    delete_button.visible = 1;
    delete_button.draw();
    advice_box.run_draw();
}

// The message text moves down when the report button would overlap it: a button ending at y1 + 75
// puts the text at y1 + 78 instead of y1 + 60.
int32_t MessagePanel::text_top() const {
    const int32_t top = y1 + 60;
    return report_button.visible ? std::max(top, int32_t(report_button.y2) + 3) : top;
}

// Input is offered in a fixed order and the first taker ends the pass, starting with the advice
// box. The result is 1 for input that was used, but the report button and the list rows act on the
// click and return 0.
int32_t MessagePanel::detect(int32_t blocked) {
    if (blocked) return 0;
    if (advice_box.run_detect(0)) return 1;
    if (clicked(close_button)) {
        close();
        return 1;
    }
    if (clicked(list_button)) {
        if (view != list_view) {
            // The advice box is drawn from draw_message, so it must not stay open when the list
            // takes over.
            advice_box.close();
            consult_button.pressed = 0;
            view = list_view;
        }
        return 1;
    }
    if (clicked(message_button)) {
        if (view != message_view) {
            view = message_view;
            // current is kept as it was and select is not called, so the read timer has to be
            // started here.
            selected_ms = app_real_time_ms;
        }
        return 1;
    }
    if (clicked(next_button)) {
        // Stepping wraps around: with 5 rows, next from row 5 goes to row 1, and previous from row
        // 1 goes to row 5.
        if (row_count() > 0) select(current >= row_count() ? 1 : uint16_t(current + 1));
        return 1;
    }
    if (clicked(previous_button)) {
        if (row_count() > 0) select(current <= 1 ? uint16_t(row_count()) : uint16_t(current - 1));
        return 1;
    }
    for (int k = 0; k < filter_count; ++k)
        if (filters[k].detect(0, 0, -1, 0, 1, 0) == Button::left_click) {
            set_filter(k);
            return 1;
        }
    if (view == message_view) {
        if (clicked(zoom_button)) {
            const MessageRecord* m = current_message();
            Unit* u = m && unit_still_there(*m) ? unit_array.get(m->unit) : nullptr;
            // For a unit inside an item the view shows the item instead; following ends first, so
            // that the view is not still tied to a unit followed earlier.
            if (u && u->inside_item_id() != 0) {
                zoo_view.follow_unit(0, follow_distance, follow_pitch);
                zoo_view.look_at_item(item_array.item(u->inside_item_id()), false, false);
            } else if (u) {
                zoo_view.follow_unit(int16_t(u->id), follow_distance, follow_pitch);
            }
            return 1;
        }
        if (consult_button.detect(0, 0, -1, 0, 0, 0) == Button::left_click) {
            // A second click closes the advice. show_text does nothing on an open box, so the open
            // case needs this branch of its own.
            if (advice_box.is_open) {
                advice_box.close();
                consult_button.pressed = 0;
            } else if (const MessageRecord* m = current_message()) {
                advice_box.show_text(advice_of(m), m->type);
                consult_button.pressed = 1;
            } else {
                consult_button.pressed = 0;
            }
            return 1;
        }
        if (clicked(delete_button)) {
            Firm* firm = current_firm();
            const MessageRecord* m = current_message();
            if (firm && m && row_count() > 0) {
                if (m->type == month_summary_type) report_button.visible = 0;
                // The row knows the message's id, but remove_message takes its number in the
                // firm's list, so the number is found by comparing ids. The removal changes the
                // list being walked, hence the break.
                for (int i = firm->message_count(); i >= 1; --i)
                    if (const MessageRecord* f = firm->message(i); f && f->id == m->id) {
                        firm->remove_message(i);
                        break;
                    }
                rebuild_list();
                // The rows were rebuilt just above, so a mark set up to now is already served.
                dirty = 0;
                // Without this an open advice box would go on showing the deleted message's
                // advice.
                if (advice_box.is_open) point_advice_at_current();
                if (rows.empty()) close();
            }
            return 1;
        }
    } else if (clicked(delete_all_button)) {
        // Empties the firm's whole list, including messages that the filters hide.
        if (Firm* firm = current_firm())
            while (firm->message_count() > 0) firm->remove_message(firm->message_count());
        rows.clear();
        // The next draw then rebuilds the list and, if no new message has come in, finds no rows
        // and closes the panel.
        dirty = 1;
        return 1;
    }
    const int32_t before = scroll_bar.position;
    if (scroll_bar.visible && scroll_bar.detect_vertical() != 0 && scroll_bar.position != before) return 1;
    if (clicked(report_button)) {
        open_month_report(game.game_kind != 0 && game.scenario_result == 0);
        return 0;
    }
    if (view == list_view)
        for (int32_t r = 1; r <= row_count(); ++r)
            if (clicked(rows[size_t(r - 1)])) {
                view = message_view;
                select(uint16_t(r));
                return 0;
            }
    return 0;
}

// With false the inbox comes up in the view it was last in. If it is already open, true still
// switches it to the list, while open() returns at once.
void open_inbox(bool list_view_first) {
    if (!message_panel.initialised) return;
    if (list_view_first) message_panel.view = MessagePanel::list_view;
    message_panel.open();
}

bool inbox_advice_open() { return message_panel.initialised && message_panel.advice_box.is_open; }

void close_inbox_advice() {
    if (!inbox_advice_open()) return;
    message_panel.advice_box.close();
    message_panel.consult_button.pressed = 0;
}

// Needed just for an open panel, since open() rebuilds the rows anyway, and for the firm whose
// messages it shows. The rebuild waits for the next draw, so several marks before it cost one
// rebuild.
void mark_message_panel_dirty(uint16_t firm_id) {
    if (!message_panel.initialised || !message_panel.is_open) return;
    const Firm* firm = MessagePanel::current_firm();
    if (firm && firm->id == firm_id) message_panel.dirty = 1;
}
