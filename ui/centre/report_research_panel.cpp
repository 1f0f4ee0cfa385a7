/*
 * Runs the information centre's page of research under way: two rows at a time of the active slots
 * of the current zoo's managers, with funding buttons, a category filter, removal and a
 * description box. rebuild_queue gathers and sorts the list, and refresh does the same while
 * keeping the selection. An entry holds only a manager id and a slot index, resolved at each use,
 * so detect, draw and the removal answer call drop_stale_entries first and then use slot() without
 * a null test. The selection and the list's scroll position are one-based places in that list, 0
 * meaning none.
 */
#include "ui/centre/report_research_panel.h"

#include "engine/app_globals.h"
#include "engine/display_preset.h"
#include "engine/input/input.h"
#include "engine/misc.h"
#include "engine/text/game_text.h"
#include "gx2d/font2d.h"
#include "gx2d/game_fonts.h"
#include "gx2d/help_text.h"
#include "gx2d/sprite_draw.h"
#include "gx2d/sprite_set.h"
#include "people/staff/manager.h"
#include "render3d/textures/texture_manager.h"
#include "ui/centre/report_panel.h"
#include "ui/centre/research_panel.h"
#include "ui/panel_skins.h"
#include "ui/park_view_calls.h"
#include "units/unit_array.h"
#include "view/question_box.h"
#include "view/zoo_view.h"
#include "world/park/zoo_grid.h"

#include <algorithm>
#include <cmath>
#include <string>

ReportResearchPanel report_research_panel;

namespace {

constexpr uint32_t white = 0xFFFFFFFFu;
constexpr int32_t no_hot_key = -1, key_enter = 13;
// configure_list_scroll has this row count built into its `n > 2` and `n - 1`, so the two must
// change together.
constexpr int32_t visible_rows = 2, first_row_y = 275;
constexpr int32_t text_remove = 4, text_finished = 50, text_no_estimate_entry = 6;

bool clicked(Button& b) { return b.detect(0, 0, no_hot_key, 0, 0, 0) > 0; }

// A funding button's step: 1 a left click or left repeat, 2 a right click or right repeat (to the bound).
int funding_step_of(Button& b) {
    // Repeats come back as negative numbers, so the plain `> 0` test of clicked() would miss them.
    const int32_t r = b.detect(0, 0, no_hot_key, 1, 0, 1);
    if (r == Button::left_click || r == -1) return 1;
    if (r == Button::right_click || r == -2) return 2;
    return 0;
}

// A hidden button never counts, so the place of a finished row's funding buttons behaves like the
// rest of the row.
bool mouse_over(const Button& b) { return b.visible && input.mouse_in(b.x1, b.y1, b.x2, b.y2); }

void init_reporese_button(Button& b, int32_t x, int32_t y, const char* up, const char* down, const char* over,
                          const char* disabled, const char* help) {
    b.init(x, y, &reporese_sprites, up, down, over, disabled, 1, 0, 0, 1, 1, 0, 0, 0);
    if (help) b.set_help(help);
}

// Progress is reported only while tutorial 3 runs; number starts at 0, so it stays silent if
// running_tutorial leaves it untouched.
void tutorial_event(uint32_t flag) {
    int number = 0, step = 0;
    running_tutorial(number, step);
    if (number == 3) set_tutorial_progress(flag);
}

// The maximum is applied last and wins should the bounds ever cross. With bounds of 100 and 900, a
// value of 950 comes back as 900 and one of 60 as 100.
float clamp_funding(float value, const ResearchTopic& topic) {
    return std::min(std::max(value, topic.get_min_price()), topic.get_max_price());
}

void stretched(int32_t x, int32_t y, const char* name, const SpriteSet* set, int32_t right) {
    draw_stretched(x, y, name, set, right);
}

// The fill of a gauge cut from the left to that width, its right edge at right.
void draw_fill(int32_t x, int32_t y, const char* name, const SpriteSet* set, int32_t width, int32_t right,
               int32_t bottom = -1) {
    if (width <= 0) return;
    draw_sprite(x, y, name, set, white, 0, 0, 0, 0, 0, width, -1, 0, right, bottom);
}

} // namespace

// Looked up by id at each call, so the entry never keeps a pointer to a unit that may have gone.
UManager* ResearchQueueEntry::manager() const { return ::as_UManager(unit_array.get(manager_id)); }

// Null when the manager is gone or the index lies outside its slots. The active flag is not looked
// at here; only rebuild_queue filters on it. The pointer leads into the manager's own vector, so
// use it at once and do not store it.
ResearchSlot* ResearchQueueEntry::slot() const {
    UManager* m = manager();
    if (!m || slot_index < 0 || size_t(slot_index) >= m->research_slots.size()) return nullptr;
    return &m->research_slots[size_t(slot_index)];
}

void ResearchQueueEntry::reset_buttons() {
    description_button.reset();
    increase_button.reset();
    decrease_button.reset();
}

// Three-way order by progress, an entry without a slot counting as 0. Progresses of 20 and 35 give
// -1, so rebuild_queue puts the least advanced research first.
int compare_research_progress(const ResearchQueueEntry& a, const ResearchQueueEntry& b) {
    const ResearchSlot* sa = a.slot();
    const ResearchSlot* sb = b.slot();
    const float pa = sa ? sa->progress : 0.0f, pb = sb ? sb->progress : 0.0f;
    return pa < pb ? -1 : pb < pa ? 1 : 0;
}

ReportResearchPanel::~ReportResearchPanel() {
    if (initialised) deinit();
}

int32_t ReportResearchPanel::layout_dy() { return ReportPanel::layout_dy(); }

// A null pointer marks a texture not held, so this can be called at every drawing without loading
// any twice. It also brings back what process() released while the page was closed.
void ReportResearchPanel::load_textures() {
    if (!background_texture) background_texture = texture_manager.load("ReseCent", 1);
    if (!reseprev_texture) reseprev_texture = texture_manager.load("ResePrev", 1);
    if (!reporese_texture) reporese_texture = texture_manager.load("REPORESE", 1);
    if (!commonis_texture) commonis_texture = texture_manager.load("COMMONIS", 1);
    if (!reporepo_texture) reporepo_texture = texture_manager.load("REPOREPO", 1);
}

// Without `all` the COMMONIS texture stays held, which is how process() calls it; on_deinit passes
// true to give that one up too.
void ReportResearchPanel::release_textures(bool all) {
    for (Texture** t : {&reseprev_texture, &reporese_texture, &reporepo_texture, &commonis_texture})
        if (*t && (all || t != &commonis_texture)) {
            // Nulling the pointer afterwards keeps a second call from releasing the texture twice
            // and lets load_textures fetch it again.
            texture_manager.release(*t);
            *t = nullptr;
        }
}

int32_t ReportResearchPanel::on_init() {
    const int32_t x = (current_display.width - page_width) / 2, y = (current_display.height - page_height) / 2;
    x1 = home_x = rest_x = int16_t(x);
    y1 = home_y = rest_y = int16_t(y);
    width = page_width, height = page_height;
    // The right and bottom edges are inclusive, hence the - 1.
    x2 = int16_t(x + page_width - 1), y2 = int16_t(y + page_height - 1);
    sprite_set = &resecent_sprites;
    reporese_texture = texture_manager.load("REPORESE", 1);
    commonis_texture = texture_manager.load("COMMONIS", 1);
    reporepo_texture = texture_manager.load("REPOREPO", 1);
    const int32_t dy = layout_dy();
    init_reporese_button(add_button, 748, 512 + dy, "add_U", "add_D", "add_O", "add_I", "ReReAdd");
    init_reporese_button(remove_button, 709, 512 + dy, "remove_U", "remove_D", "remove_O", "remove_I", "ReReRemo");
    remove_button.set_disabled_help("ReReReDs");
    // The down and up arrows share one place; dropdown_open decides which of them draw() shows.
    category_down_button.init(760, 236 + dy, &reporepo_sprites, "down_ou", "down_do", "down_ov", "down_di", 1, 0, 0, 1,
                              1, 0, 0, 0);
    category_up_button.init(760, 236 + dy, &reporepo_sprites, "up_ou", "up_do", "up_ov", "up_di", 1, 0, 0, 1, 1, 0, 0,
                            0);
    // The description box's controls take no dy, matching the fixed coordinates draw_overlay uses
    // for the box itself. Shift one and the other must follow.
    init_reporese_button(description_close_button, 536, 424, "confirmU", "confirmD", "confirmO", nullptr, "CloseD");
    list_scroll.init_slider(712, 275 + dy, 722, 477 + dy, 2, draw_vscroll_bar, 0, 1, 1);
    list_scroll.configure(0, 0, 0);
    // The wheel area spans the rows as well as the bar, so the wheel scrolls the list from
    // anywhere over it.
    list_scroll.set_wheel_area(302, 275 + dy, 722, 477 + dy);
    list_scroll.wheel_enabled = 1;
    description_scroll.init_slider(550, 312, 564, 416, 5, draw_vscroll_bar, 0, 1, 1);
    description_scroll.configure(0, 0, 0);
    description_scroll.set_wheel_area(313, 313, 564, 416);
    description_scroll.wheel_enabled = 1;
    category_rows.place(588, 232 + dy, 260 + dy, 386 + dy);
    entries.clear();
    category_rows.free();
    category = 0;
    dropdown_open = 0;
    selected = 0;
    description_shown = 0;
    return 1;
}

int32_t ReportResearchPanel::on_deinit() {
    free_queue();
    entries.shrink_to_fit();
    release_textures(true);
    add_button.reset();
    remove_button.reset();
    free_category_rows();
    category_down_button.reset();
    category_up_button.reset();
    description_close_button.reset();
    description_scroll.reset();
    list_scroll.reset();
    return 1;
}

// Textures outlive the closing by texture_keep_ms, so a page soon reopened need not load them
// again. A close_time_ms of 0 means no release is due; setting it to 0 here makes the release
// happen once per closing.
void ReportResearchPanel::process() {
    if (is_open || close_time_ms == 0 || uint32_t(app_real_time_ms - close_time_ms) <= texture_keep_ms) return;
    release_textures(false);
    close_time_ms = 0;
}

// A page already open is left alone, keeping its filter and selection. Otherwise the category goes
// back to 0 before the rows and the queue are built, since both read it.
void ReportResearchPanel::open() {
    if (is_open) return;
    slide_direction = 0;
    dropdown_open = 0;
    category = 0;
    description_shown = 0;
    build_category_rows();
    rebuild_queue();
    Panel::open();
}

void ReportResearchPanel::close() {
    slide_direction = 0;
    Panel::close();
}

void ReportResearchPanel::build_category_rows() { category_rows.build(category); }

void ReportResearchPanel::free_category_rows() { category_rows.free(); }

// The buttons are reset before their entries are destroyed, as in every other place that erases an
// entry.
void ReportResearchPanel::free_queue() {
    for (std::unique_ptr<ResearchQueueEntry>& e : entries) e->reset_buttons();
    entries.clear();
}

// The position is the place of the upper row, so the last useful one is n - 1: five entries give 1
// to 4, and at 4 the rows show entries 4 and 5. One or two entries stay at 1. An empty list gets
// 0, which detect and draw take as no rows at all.
void ReportResearchPanel::configure_list_scroll(bool keep_position) {
    const int32_t n = int32_t(entries.size());
    if (n > 2) list_scroll.configure(1, n - 1, keep_position ? list_scroll.position : 1);
    else if (n > 0) list_scroll.configure(1, 1, 1);
    else list_scroll.configure(0, 0, 0);
}

// Builds the list from nothing for the current zoo and category; without a zoo it stays empty. All
// entries are replaced, so pointers to earlier ones are dead afterwards.
void ReportResearchPanel::rebuild_queue() {
    free_queue();
    const ZooGrid* zoo = grid_of(zoo_view.current_zoo());
    if (zoo) {
        const DynArray& staff = zoo->list(list_staff);
        for (int64_t k = staff.count; k >= 1; --k) {
            UManager* m = ::as_UManager(unit_array.get(staff.id_at(k)));
            // The staff list holds other staff too; whoever is not a manager comes back null and
            // is skipped.
            if (!m) continue;
            for (size_t i = 0; i < m->research_slots.size(); ++i) {
                const ResearchSlot& s = m->research_slots[i];
                // Finished research passes as long as its slot is active, which is why the rows
                // and the remove button have a case for a progress of 100.
                if (!s.active || !research_category_passes(category, s.topic)) continue;
                auto e = std::make_unique<ResearchQueueEntry>();
                e->manager_id = uint16_t(m->id);
                e->slot_index = int16_t(i);
                // The buttons start at 0, 0 because their place depends on the scroll position;
                // draw_row moves them into their row at each drawing.
                init_reporese_button(e->description_button, 0, 0, "desc_U", "desc_D", "desc_O", "desc_I", "ReReDesc");
                init_reporese_button(e->increase_button, 0, 0, "NextBuU", "NextBuD", "NextBuO", "NextBuDi", "ReReIncF");
                init_reporese_button(e->decrease_button, 0, 0, "PrevBuU", "PrevBuD", "PrevBuO", "PrevBuDi", "ReReDecF");
                entries.push_back(std::move(e));
            }
        }
    }
    // The order is for the eye only: equal progresses keep no promised order.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const std::unique_ptr<ResearchQueueEntry>& a, const std::unique_ptr<ResearchQueueEntry>& b) {
                         return compare_research_progress(*a, *b) < 0;
                     });
    // The selection is a place in the list, so it means nothing after a rebuild and is cleared;
    // refresh finds it again by identity.
    selected = 0;
    configure_list_scroll(false);
}

// Rebuilds an open page's list and selects the same research again, known by manager id and slot
// index since its place may change with the sort. If it is no longer listed, nothing is selected.
// The list scrolls back to its top either way.
void ReportResearchPanel::refresh() {
    if (!is_open) return;
    const ResearchQueueEntry* e = selected_entry();
    if (!e) {
        rebuild_queue();
        return;
    }
    // Copied out first, because rebuild_queue destroys the entry that e points to.
    const uint16_t id = e->manager_id;
    const int16_t index = e->slot_index;
    rebuild_queue();
    for (size_t k = entries.size(); k >= 1; --k)
        if (entries[k - 1]->manager_id == id && entries[k - 1]->slot_index == index) {
            selected = int16_t(k);
            return;
        }
}

// Null for no selection or a place beyond the list, so callers need only this one test.
ResearchQueueEntry* ReportResearchPanel::selected_entry() const {
    if (selected < 1 || size_t(selected) > entries.size()) return nullptr;
    return entries[size_t(selected - 1)].get();
}

// Removes the entries whose slot no longer resolves; until units change again, slot() and
// manager() of those left are not null. The walk runs from the end so that an erasure does not
// shift places still to be visited.
void ReportResearchPanel::drop_stale_entries() {
    bool dropped = false;
    for (size_t k = entries.size(); k >= 1; --k) {
        if (entries[k - 1]->slot()) continue;
        const int16_t position = int16_t(k);
        // The selection follows its entry: with place 4 selected, losing entry 2 makes it 3, while
        // losing entry 4 itself clears it.
        if (selected == position) selected = 0;
        else if (selected > position) --selected;
        entries[k - 1]->reset_buttons();
        entries.erase(entries.begin() + std::ptrdiff_t(k - 1));
        dropped = true;
    }
    // The list shrank under the player's eyes, so the scroll position is passed on instead of
    // going back to the top.
    if (dropped) configure_list_scroll(true);
}

// The question box calls this after the player answers, and only answer 1 removes. The list may
// have changed since the question was put, so stale entries are dropped and the selection is
// looked up again; with none, nothing happens.
int32_t ReportResearchPanel::on_remove_answer(uint8_t answer) {
    ReportResearchPanel& page = report_research_panel;
    if (answer != 1) return 0;
    page.drop_stale_entries();
    ResearchQueueEntry* e = page.selected_entry();
    if (!e) return 0;
    // The manager's slot is emptied before the entry goes, because the entry is the only way to it
    // here.
    e->slot()->clear();
    e->reset_buttons();
    page.entries.erase(page.entries.begin() + (page.selected - 1));
    page.selected = 0;
    page.configure_list_scroll(false);
    return 0;
}

// A result of -1 leaves the list open and the input unclaimed. Zero or more is the category
// picked, which rebuilds the rows and the queue; any other negative result just shuts the list.
int32_t ReportResearchPanel::detect_dropdown() {
    const int32_t r = category_rows.detect();
    if (r == -1) return 0;
    if (r >= 0) {
        category = int8_t(r);
        build_category_rows();
        rebuild_queue();
    }
    dropdown_open = 0;
    return 1;
}

int32_t ReportResearchPanel::detect(int32_t blocked) {
    if (blocked || !is_open) return 0;
    drop_stale_entries();
    // Tested before the open list gets the input, so a second press on the header shuts the list
    // again.
    if (category_rows.header_pressed()) {
        dropdown_open = dropdown_open ? 0 : 1;
        return 1;
    }
    // While the list is open nothing below is reached, so a click on it cannot also work a row or
    // button beneath.
    if (dropdown_open) return detect_dropdown();
    if (clicked(add_button)) {
        research_panel.open();
        return 1;
    }
    if (clicked(remove_button)) {
        if (const ResearchQueueEntry* e = selected_entry()) {
            // Finished research gets only a notice, with no callback, so it cannot be removed from
            // here; running research asks first and on_remove_answer does the work.
            if (e->slot()->progress >= 100.0f) question_box().show(t_resear.get(text_finished), nullptr, 1, "default");
            else question_box().show(t_resear.get(text_remove), on_remove_answer, 2, "i_que");
        }
        return 1;
    }
    if (clicked(category_down_button)) {
        dropdown_open = 1;
        return 1;
    }
    if (clicked(category_up_button)) {
        dropdown_open = 0;
        return 1;
    }
    if (list_scroll.detect_vertical()) return 1;
    const int32_t p = list_scroll.position, dy = layout_dy();
    if (p < 1) return 0;
    bool acted = false;
    // Both rows are offered the input even if the first acted. detect_row never adds or removes
    // entries, so the places stay valid through the loop.
    for (int32_t k = 0; k < visible_rows; ++k) {
        const int32_t position = p + k;
        if (size_t(position) > entries.size()) break;
        if (detect_row(*entries[size_t(position - 1)], int16_t(position), first_row_y + dy + row_height * k))
            acted = true;
    }
    return acted ? 1 : 0;
}

// Needs an entry whose slot resolves. The buttons lie inside the row's rectangle, so they are
// tried first, and the row takes only what they leave.
bool ReportResearchPanel::detect_row(ResearchQueueEntry& entry, int16_t position, int32_t y) {
    ResearchSlot& slot = *entry.slot();
    if (const int step = funding_step_of(entry.increase_button)) {
        // A left click or repeat moves the budget by funding_step and stops at the maximum; a
        // right one jumps straight to it. The tutorial is told even when the budget was already
        // there.
        slot.budget = step == 2 ? slot.topic.get_max_price() : clamp_funding(slot.budget + funding_step, slot.topic);
        tutorial_event(tutorial_raised);
        return true;
    }
    if (const int step = funding_step_of(entry.decrease_button)) {
        slot.budget = step == 2 ? slot.topic.get_min_price() : clamp_funding(slot.budget - funding_step, slot.topic);
        tutorial_event(tutorial_lowered);
        return true;
    }
    if (clicked(entry.description_button)) {
        selected = position;
        description_shown = 1;
        // The width of 237 is that of the text column from 313 to 550 in draw_overlay; if they
        // differed, the scroll range would not fit the lines drawn.
        configure_description_scroll(description_scroll, slot.topic.get_description(), 550 - 313);
        return true;
    }
    const InputShape row = InputShape::make_rect(302, y, 707, y + row_height);
    if (input.mouse_down_in(row, BUTTON_LEFT)) {
        selected = position;
        return true;
    }
    // A right press on a funding button is meant for the button's jump to the bound; without this
    // test it would clear the selection as well.
    if (mouse_over(entry.increase_button) || mouse_over(entry.decrease_button)) return false;
    if (input.mouse_down_in(row, BUTTON_RIGHT)) {
        // A right press on either row clears the selection, whichever row is selected.
        selected = 0;
        return true;
    }
    return false;
}

// Passes on input already blocked. While the box is shown it claims everything by returning 1,
// even when no control was hit. It shuts by its button or Enter, or by itself when the selected
// research is gone.
int32_t ReportResearchPanel::detect_description(int32_t blocked) {
    if (blocked) return blocked;
    if (!is_open || !description_shown) return 0;
    drop_stale_entries();
    if (!selected_entry()) {
        description_shown = 0;
        return 0;
    }
    if (description_close_button.detect(key_enter, 0, no_hot_key, 0, 0, 0) > 0) {
        description_shown = 0;
        return 1;
    }
    description_scroll.detect_vertical();
    return 1;
}

// ---- drawing

int32_t ReportResearchPanel::draw() {
    if (!is_open) return 0;
    drop_stale_entries();
    load_textures();
    const int32_t dy = layout_dy();
    font_verdana_12_bold.draw_text(226, 238 + dy, t_resear.get(3), white, 426);
    draw_sprite(294, 268 + dy, "bg_reseL", &reporese_sprites);
    stretched(300, 268 + dy, "bg_reseC", &reporese_sprites, 718);
    draw_sprite(719, 268 + dy, "bg_reseR", &reporese_sprites);
    const int32_t p = list_scroll.position;
    for (int32_t k = 0; p >= 1 && k < visible_rows; ++k) {
        const int32_t position = p + k;
        if (size_t(position) > entries.size()) break;
        draw_row(*entries[size_t(position - 1)], int16_t(position), first_row_y + dy + row_height * k);
    }
    add_button.draw();
    // Set just before drawing, so the button's look follows a selection that drop_stale_entries
    // may have cleared above.
    remove_button.enabled = selected_entry() ? 1 : 0;
    remove_button.draw();
    if (list_scroll.range > 1) list_scroll.draw();
    category_rows.draw_header(category);
    if (dropdown_open) category_up_button.draw();
    else category_down_button.draw();
    return 1;
}

// Needs an entry whose slot and manager resolve. Besides drawing, it places the row's buttons and
// sets their visibility, which detect_row then relies on.
void ReportResearchPanel::draw_row(ResearchQueueEntry& entry, int16_t position, int32_t y) {
    const ResearchSlot& slot = *entry.slot();
    const UManager& manager = *entry.manager();
    const SpriteSet* set = &reporese_sprites;
    help_text.hover_key(302, y, 707, y + row_height, "ReseInfo");
    // Selected wins over hovered, and hovering is ignored while the category list is open. The
    // letter goes into the sprite names: a selected row draws sel_DL, sel_DC and sel_DR.
    const char state = position == selected                                                ? 'D'
                       : !dropdown_open && input.mouse_in(302, y, 706, y + row_height - 1) ? 'O'
                                                                                           : 'U';
    const std::string stem = std::string("sel_") + state;
    draw_sprite(302, y, (stem + "L").c_str(), set);
    stretched(329, y, (stem + "C").c_str(), set, 682);
    draw_sprite(683, y, (stem + "R").c_str(), set);
    draw_sprite(317, y + 12, "resebox1", set);
    // Drawn between the two box sprites, so the second one lies over the picture's edges; the
    // staff icon is layered in the same way.
    draw_sprite(317, y + 12, research_picture_name(slot.topic, true).c_str(), &reseprev_sprites);
    draw_sprite(317, y + 12, "resebox2", set);
    draw_sprite(625, y + 12, "resebox1", set);
    draw_staff_icon(625, y + 12, manager.human_type());
    draw_sprite(625, y + 12, "resebox2", set);
    draw_sprite(407, y + 7, "namebar", set);
    const std::string name = slot.topic.get_name();
    font_verdana_10_bold.draw_text_centred(409, y + 7, 601, y + 31, name.c_str(), white);
    const bool running = slot.progress < 100.0f;
    // The full funding, not cut to 16 bits.
    const std::string money = Misc::number_text(int32_t(slot.budget), 2);
    if (running) {
        draw_sprite(429, y + 36, "24lU", &commonis_sprites);
        stretched(447, y + 36, "24cU", &commonis_sprites, 559);
        draw_sprite(560, y + 36, "24rU", &commonis_sprites);
        draw_sprite(435, y + 40, "money", set);
        font_verdana_10.draw_text_centred(429, y + 36, 577, y + 55, money.c_str(), white);
    }
    // Finished research can no longer be funded, so its funding buttons vanish along with the
    // money box; mouse_over reads this flag too.
    entry.increase_button.visible = entry.decrease_button.visible = running ? 1 : 0;
    entry.increase_button.move(583, y + 38, -1, -1, 0);
    entry.decrease_button.move(407, y + 38, -1, -1, 0);
    entry.description_button.move(584, y + 63, -1, -1, 0);
    entry.increase_button.draw();
    entry.decrease_button.draw();
    entry.description_button.draw();
    const float progress = std::clamp(slot.progress, 0.0f, 100.0f);
    // The full gauge is 148 pixels. The progress is cut to a whole percent first, so the fill
    // moves in percent steps: 50.9 becomes 50 and gives 74 pixels, 33.3 becomes 33 and gives 48.
    const int32_t fill = int32_t(std::trunc(progress) * 148.0f / 100.0f);
    draw_sprite(397, y + 67, "progress", set);
    draw_sprite(429, y + 67, "pillb01", set);
    draw_fill(431, y + 69, "pillb03", set, fill, 429 + fill);
    draw_sprite(429, y + 67, "pillb04", set);
    // With the research panel or the description box open, the row's hover texts are left out.
    if (research_panel.is_open || description_shown) return;
    help_text.hover_text(105, y + 7, 603, y + 31, t_resear.get(7), name.c_str());
    help_text.hover_text(435, y + 40, 461, y + 57, t_resear.get(12), money.c_str());
    std::string days;
    if (slot.progress >= 100.0f) {
        days = t_resear.get(10);
    } else {
        const float minutes = slot.estimate_minutes(manager, slot.budget);
        // no_estimate is a marker and not a time, so it must be caught before the division into
        // days.
        if (minutes == ResearchSlot::no_estimate) {
            days = t_resear.get_in_section("RESEARCH", text_no_estimate_entry);
        } else {
            // There are 1440 minutes in a day, and the share already done is taken off: 7200
            // minutes are 5 days, and at 40 percent 5 - 5 * 40 / 100 leaves 3. The estimate uses
            // the current budget, so it changes with the funding buttons.
            const double whole = double(minutes) / 1440.0;
            days = t_resear.get_in_section("RESEARCH", 5, whole - whole * double(slot.progress) / 100.0);
        }
    }
    const std::string title = t_resear.get(6);
    help_text.hover_text(397, y + 67, 427, y + 90, title.c_str(), days.c_str());
    help_text.hover_text(429, y + 67, 577, y + 83, title.c_str(), days.c_str());
}

// Separate from draw() because the open list overlaps the rows; it has to be drawn after them or
// they would cover it.
void ReportResearchPanel::draw_dropdown() {
    if (!is_open || !dropdown_open) return;
    category_rows.draw_list();
}

// Draws the description box for the selected entry, not for the one whose button was pressed, so
// it follows the selection. If that entry has gone, the box shuts itself here as it does in
// detect_description.
void ReportResearchPanel::draw_overlay() {
    if (!is_open || !description_shown) return;
    drop_stale_entries();
    const ResearchQueueEntry* e = selected_entry();
    if (!e) {
        description_shown = 0;
        return;
    }
    load_textures();
    const ResearchTopic& topic = e->slot()->topic;
    const SpriteSet* set = &reporese_sprites;
    help_text.hover_key(207, 267, 407, 317, "");
    draw_sprite(207, 267, "bg_descL", set);
    stretched(235, 267, "bg_descC", set, 565);
    draw_sprite(566, 267, "bg_descR", set);
    draw_sprite(230, 286, "infoboxL", set);
    stretched(240, 286, "infoboxC", set, 561);
    draw_sprite(562, 286, "infoboxR", set);
    draw_sprite(239, 311, "resebox1", set);
    draw_sprite(239, 311, research_picture_name(topic, false).c_str(), &reseprev_sprites);
    draw_sprite(239, 311, "resebox2", set);
    draw_sprite(239, 306, "bgbar16", set);
    draw_sprite(227, 420, "bgbar17", set);
    const std::string name = topic.get_name();
    font_verdana_10_bold.draw_text_centred(239, 292, 574, 302, name.c_str(), white);
    const std::string text = topic.get_description();
    // A topic without a description still gets its box, name and picture.
    if (!text.empty())
        font_verdana_10.draw_wrapped(313, 313, 550, 405, text.c_str(), white, 2, description_scroll.position, 1, 1, 2,
                                     0, 1.0f, 1.0f, 0, -1, 0);
    description_close_button.draw();
    if (description_scroll.range > 1) description_scroll.draw();
}
