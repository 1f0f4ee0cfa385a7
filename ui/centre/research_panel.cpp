/*
 * Lets the player pick a topic and set a manager to research it. Opening the page gathers the idle
 * research slots of the managers in the park on view into one entry per topic, sorts the entries
 * and shows two rows at a time from the scroll position. Input then picks a row by its 1-based
 * position, with 0 for none, or steps through the managers who could take the topic. Confirming
 * looks the manager and his slot up again, starts the slot and closes the page. Rebuilding or
 * closing the list destroys its entries, so no reference to one may be used afterwards.
 */
#include "ui/centre/research_panel.h"

#include "data/career/education_res.h"
#include "data/living/disease_res.h"
#include "data/living/human_res.h"
#include "data/living/species_res.h"
#include "data/park/goods_res.h"
#include "data/park/item_codes.h"
#include "data/park/item_res.h"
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
#include "render3d/textures/texture_manager.h"
#include "ui/centre/report_research_panel.h"
#include "ui/panel_skins.h"
#include "units/unit_array.h"
#include "units/unit_constants.h"
#include "view/question_box.h"
#include "view/zoo_view.h"
#include "world/park/zoo_grid.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

ResearchPanel research_panel;

namespace {

constexpr uint32_t white = 0xFFFFFFFFu;
constexpr int32_t no_hot_key = -1, visible_rows = 2, row_right = 723;
// These numbers do double duty: compute_max_duration uses them as indexes into its counts, and
// compare_research_choices sorts by them. A new or renumbered kind must be carried through both,
// and through draw_kind_figure.
constexpr uint32_t kind_animal = 0, kind_disease = 1, kind_education = 2, kind_goods = 3, kind_item = 4;
constexpr int item_class_no_figure = 41;

bool clicked(Button& b) { return b.detect(0, 0, no_hot_key, 0, 0, 0) > 0; }

// A button whose visible flag is 0 is not under the mouse, so the row beneath it still gets the
// click.
bool mouse_over(const Button& b) { return b.visible && input.mouse_in(b.x1, b.y1, b.x2, b.y2); }

// Minutes for ordering: a topic without an estimate after every other.
float ordering_minutes(const ResearchChoice& c) {
    // Two topics without an estimate both become infinity and compare as equal, which keeps the
    // ordering consistent for the sort.
    const float d = c.duration();
    return d == ResearchSlot::no_estimate ? std::numeric_limits<float>::infinity() : d;
}

// Goods that can't be found count as kind 0.
int goods_kind(const ResearchTopic& t) {
    const GoodsInfo* g = goods_res.get_goods(t.index);
    return g ? g->kind : 0;
}

bool is_fence(const ResearchTopic& t) {
    const ItemInfo* i = item_res.get_item_info(t.index);
    return i && i->item_class == item_class_fence;
}

// A gauge of a value 0..100 from x: its frame, and its fill cut to the value.
void draw_gauge(int32_t x, int32_t y, float value, int32_t bottom = -1) {
    // A value that is not finite is drawn as empty, because converting it to an integer below
    // would be undefined.
    const float v = std::isfinite(value) ? std::clamp(value, 0.0f, 100.0f) : 0.0f;
    // The full gauge is 148 pixels, so a value of 50 gives 74. Fractions are cut off, and anything
    // under one pixel draws no fill at all.
    const int32_t w = int32_t(v * 148.0f / 100.0f);
    draw_sprite(x, y, "pillb01", &reporese_sprites);
    if (w > 0) draw_sprite(x + 2, y + 2, "pillb03", &reporese_sprites, white, 0, 0, 0, 0, 0, w, -1, 0, x + w, bottom);
}

// The same help is set on two areas: the icon on the left and the gauge beside it.
void gauge_help(int32_t y, const char* title, const std::string& text) {
    help_text.hover_text(195, y + 137, 235, y + 167, title, text.c_str());
    help_text.hover_text(226, y + 145, 374, y + 161, title, text.c_str());
}

} // namespace

// The manager is found by unit id on every call, since he may have gone after the list was made.
// Callers must expect null, which also covers a current_manager outside the list.
UManager* ResearchChoice::manager() const {
    if (current_manager < 0 || current_manager >= manager_count()) return nullptr;
    // Ids are kept as signed 16-bit numbers. The cast restores the large ones: 40000 is stored as
    // -25536 and becomes 40000 again here.
    return ::as_UManager(unit_array.get(uint16_t(manager_ids[size_t(current_manager)])));
}

// The slot is searched for by topic and no pointer to it is kept from the time the list was built,
// so a slot that has since gone gives null instead of a dangling pointer.
ResearchSlot* ResearchChoice::find_slot() const {
    UManager* m = manager();
    if (!m) return nullptr;
    for (ResearchSlot& s : m->research_slots)
        if (s.topic.kind == topic.kind && s.topic.index == topic.index) return &s;
    return nullptr;
}

// The estimate is made on a temporary slot that holds just the topic, so the manager's real slot
// is not touched. It is reckoned at the topic's maximum price, and it changes with the manager the
// arrows have chosen.
float ResearchChoice::duration() const {
    const UManager* m = manager();
    if (!m) return ResearchSlot::no_estimate;
    ResearchSlot probe;
    probe.topic = topic;
    return probe.estimate_minutes(*m, topic.get_max_price());
}

void ResearchChoice::reset_widgets() {
    next_button.reset();
    prev_button.reset();
    description_scroll.reset();
}

// Sorts by kind first, then goods by their own kind and items with fences last, and only then by
// duration. A ten-minute fence therefore still comes after any other item, however long that one
// takes. The duration is that of the entry's current manager, which during the sort is the first
// one collected; stepping to another manager later does not sort the list again.
int compare_research_choices(const ResearchChoice& a, const ResearchChoice& b) {
    if (a.topic.kind != b.topic.kind) return a.topic.kind < b.topic.kind ? -1 : 1;
    if (a.topic.kind == kind_goods) {
        const int ga = goods_kind(a.topic), gb = goods_kind(b.topic);
        if (ga != gb) return ga < gb ? -1 : 1;
    }
    if (a.topic.kind == kind_item) {
        const bool fa = is_fence(a.topic), fb = is_fence(b.topic);
        if (fa != fb) return fa ? 1 : -1;
    }
    const float da = ordering_minutes(a), db = ordering_minutes(b);
    return da < db ? -1 : db < da ? 1 : 0;
}

// Virtual calls made here still reach this class. In the base destructor they no longer would, so
// the clean-up can't be left to it.
ResearchPanel::~ResearchPanel() {
    if (initialised) deinit();
}

int32_t ResearchPanel::on_init() {
    const int32_t x = (current_display.width - page_width) / 2, y = (current_display.height - page_height) / 2;
    x1 = home_x = rest_x = int16_t(x);
    y1 = home_y = rest_y = int16_t(y);
    width = page_width, height = page_height;
    // x2 and y2 are the last pixels inside the page, hence the - 1.
    x2 = int16_t(x + page_width - 1), y2 = int16_t(y + page_height - 1);
    sprite_set = &resecent_sprites;
    // reseprev_texture is not loaded here: draw fetches it when first needed, and process lets it
    // go some time after the page closes.
    reporese_texture = texture_manager.load("REPORESE", 1);
    commonis_texture = texture_manager.load("COMMONIS", 1);
    reporepo_texture = texture_manager.load("REPOREPO", 1);
    confirm_button.init(623, 476, &reporese_sprites, "confirmU", "confirmD", "confirmO", nullptr, 1, 0, 0, 1, 1, 0, 0,
                        0);
    confirm_button.set_help("AddRese");
    back_button.init(661, 476, &reporese_sprites, "backU", "backD", "backO", "backI", 1, 0, 0, 1, 1, 0, 0, 0);
    back_button.set_help("CLoRese");
    category_down_button.init(681, 71, &reporepo_sprites, "down_ou", "down_do", "down_ov", "down_di", 1, 0, 0, 1, 1, 0,
                              0, 0);
    category_up_button.init(681, 71, &reporepo_sprites, "up_ou", "up_do", "up_ov", "up_di", 1, 0, 0, 1, 1, 0, 0, 0);
    list_scroll.init_slider(686, 105, 696, 465, 2, draw_vscroll_bar, 0, 1, 1);
    // A placeholder until build_topic_list sets the scroll bar to the real number of topics.
    list_scroll.configure(1, 1, 1);
    list_scroll.set_wheel_area(97, 96, 757, 562);
    list_scroll.wheel_enabled = 1;
    choices.clear();
    category_rows.free();
    category = 0;
    dropdown_open = 0;
    selected = 0;
    // Reads the species, disease, education, goods, item and human tables, so these must be filled
    // before the page is initialised. The result is not refreshed later.
    compute_max_duration();
    return 1;
}

int32_t ResearchPanel::on_deinit() {
    free_topic_list();
    choices.shrink_to_fit();
    free_category_rows();
    // Each pointer is set to null once released, so nothing is released twice and draw knows to
    // load the texture again.
    for (Texture** t : {&reseprev_texture, &reporese_texture, &commonis_texture, &reporepo_texture})
        if (*t) {
            texture_manager.release(*t);
            *t = nullptr;
        }
    for (Button* b : {&confirm_button, &back_button, &category_down_button, &category_up_button}) b->reset();
    list_scroll.reset();
    return 1;
}

void ResearchPanel::process() {
    // A close time of 0 means there is nothing waiting to be released. The unsigned difference
    // stays right when the millisecond clock wraps: closed at 0xFFFFFFF0 and now at 0x10 gives 32
    // ms.
    if (is_open || close_time_ms == 0 || uint32_t(app_real_time_ms - close_time_ms) <= texture_keep_ms) return;
    if (reseprev_texture) {
        texture_manager.release(reseprev_texture);
        reseprev_texture = nullptr;
    }
    // Clears the stamp, so the release is done once per close.
    close_time_ms = 0;
}

// Finds the longest time a topic can take in the worst case: the lowest diligence and knowledge
// found among the five manager types, and funding at the topic's minimum price. draw_row measures
// its duration gauge against it.
void ResearchPanel::compute_max_duration() {
    // Both start at 100 and can only go down. A manager type missing from the table is passed
    // over.
    float diligence = 100.0f, knowledge = 100.0f;
    for (int type : {human_facility_manager, human_curator, human_veterinarian, human_visitor_service_manager,
                     human_education_director})
        if (const HumanType* h = human_res.get_human_type(type)) {
            diligence = std::min(diligence, h->skills[skill_diligence].min);
            knowledge = std::min(knowledge, h->skills[skill_knowledge].min);
        }
    const float base = umanager_rsrchcna * diligence + umanager_rsrchcnb * knowledge;
    // The order must follow the kind numbers, as the loop picks its count by kind. Topic indexes
    // run from 1 up to and including the count.
    const int32_t counts[] = {species_res.subspecies_count(), disease_res.count(), education_res.programmes.count(),
                              goods_res.count(), int32_t(item_res.items.count())};
    max_duration = 0;
    for (uint32_t kind = kind_animal; kind <= kind_item; ++kind)
        for (int32_t i = 1; i <= counts[kind]; ++i) {
            const ResearchTopic t{kind, int16_t(i)};
            const float speed = t.get_speed(), max_price = t.get_max_price();
            // Keeps a zero price out of the division below. Written as a negation, the speed test
            // also rejects a speed that is not a number.
            if (!(speed > 0.0f) || max_price == 0.0f) continue;
            // The bracket is progress per hour, out of 100, and the 60 turns hours into minutes.
            // With base 1, speed 2, minimum price 250 and maximum 1000 it is 0.5, so the topic
            // takes 200 hours or 12000 minutes.
            const float d = 100.0f / (base * speed * t.get_min_price() / max_price) * 60.0f;
            // A free or a zero-skill topic never finishes: it sets no scale.
            if (std::isfinite(d) && d > max_duration) max_duration = d;
        }
}

// The category must be reset before the two builds, since both read it, and the lists are ready
// before the base class opens the page.
void ResearchPanel::open() {
    dropdown_open = 0;
    category = 0;
    build_category_rows();
    build_topic_list();
    Panel::open();
}

void ResearchPanel::close() {
    free_topic_list();
    Panel::close();
}

void ResearchPanel::build_category_rows() { category_rows.build(category); }

void ResearchPanel::free_category_rows() { category_rows.free(); }

// Does not touch the selection. A leftover number is harmless because selected_choice checks it
// against the size of the list.
void ResearchPanel::free_topic_list() {
    for (std::unique_ptr<ResearchChoice>& c : choices) c->reset_widgets();
    choices.clear();
}

// Position p shows topics p and p + 1, so n topics need only n - 1 positions: with 5 topics the
// last is 4, showing topics 4 and 5. An empty list is set to zeros, and detect and draw show rows
// only from position 1 on.
void ResearchPanel::configure_list_scroll() {
    const int32_t n = int32_t(choices.size());
    if (n == 0) list_scroll.configure(0, 0, 0);
    else if (n == 1) list_scroll.configure(1, 1, 1);
    else list_scroll.configure(1, n - 1, 1);
}

// Collects the inactive slots that pass the category. A topic offered by several managers becomes
// one entry holding all their ids; one that another manager is already researching is left out.
void ResearchPanel::build_topic_list() {
    free_topic_list();
    // Positions mean nothing once the list changes. refresh puts the selection back afterwards.
    selected = 0;
    const ZooGrid* zoo = grid_of(zoo_view.current_zoo());
    // Without a park the list stays empty, but the scroll bar must still be told so.
    if (!zoo) {
        configure_list_scroll();
        return;
    }
    const DynArray& staff = zoo->list(list_staff);
    auto researched_by_other = [&](const ResearchTopic& t, int16_t own_id) {
        for (int64_t k = staff.count; k >= 1; --k) {
            const UManager* other = ::as_UManager(unit_array.get(staff.id_at(k)));
            if (!other || other->id == own_id) continue;
            for (const ResearchSlot& s : other->research_slots)
                if (s.active && s.topic.kind == t.kind && s.topic.index == t.index) return true;
        }
        return false;
    };
    // The staff list counts from 1 and is walked from its end, so the manager latest in it becomes
    // the first one shown for a topic.
    for (int64_t k = staff.count; k >= 1; --k) {
        const UManager* m = ::as_UManager(unit_array.get(staff.id_at(k)));
        if (!m) continue;
        const int16_t id = int16_t(m->id);
        for (const ResearchSlot& slot : m->research_slots) {
            if (slot.active || !research_category_passes(category, slot.topic)) continue;
            if (researched_by_other(slot.topic, m->id)) continue;
            auto same = std::find_if(choices.rbegin(), choices.rend(), [&](const std::unique_ptr<ResearchChoice>& c) {
                return c->topic.kind == slot.topic.kind && c->topic.index == slot.topic.index;
            });
            if (same != choices.rend()) {
                ResearchChoice& c = **same;
                // A manager with two slots of one topic is listed once.
                if (std::find(c.manager_ids.begin(), c.manager_ids.end(), id) != c.manager_ids.end()) continue;
                c.manager_ids.push_back(id);
                // The arrows are of use only once there is a second manager to step to.
                c.next_button.visible = c.prev_button.visible = 1;
                continue;
            }
            auto c = std::make_unique<ResearchChoice>();
            c->topic = slot.topic;
            c->manager_ids.push_back(id);
            c->next_button.init(0, 0, &reporese_sprites, "right_U", "right_D", "right_O", "right_I", 1, 0, 0, 1, 0, 0,
                                0, 0);
            c->next_button.set_help("NextRese");
            c->prev_button.init(0, 0, &reporese_sprites, "left_U", "left_D", "left_O", "left_I", 1, 0, 0, 1, 0, 0, 0,
                                0);
            c->prev_button.set_help("PrevRese");
            c->description_scroll.init_slider(0, 0, 10, 81, 7, draw_vscroll_bar, 0, 1, 1);
            // This is the text box of draw_row measured from the row's left edge at 109: 209 - 109
            // = 100 and 392 - 109 = 283.
            c->description_scroll.set_wheel_area(100, 42, 283, 123);
            c->description_scroll.wheel_enabled = 1;
            // 183 is the width at which draw_row wraps the description, from 209 to 392. The two
            // must agree, or the scroll range won't fit the number of lines.
            configure_description_scroll(c->description_scroll, slot.topic.get_description(), 183);
            choices.push_back(std::move(c));
        }
    }
    // Topics that compare as equal keep the order in which they were collected. Only the pointers
    // move, so the entries and their widgets stay where they are in memory.
    std::stable_sort(choices.begin(), choices.end(),
                     [](const std::unique_ptr<ResearchChoice>& a, const std::unique_ptr<ResearchChoice>& b) {
                         return compare_research_choices(*a, *b) < 0;
                     });
    configure_list_scroll();
}

ResearchChoice* ResearchPanel::selected_choice() const {
    if (selected < 1 || size_t(selected) > choices.size()) return nullptr;
    return choices[size_t(selected - 1)].get();
}

// Rebuilds the list while the page is open and tries to keep both the selected topic and the
// manager shown for it. If the topic is no longer offered, nothing is selected.
void ResearchPanel::refresh() {
    if (!is_open) return;
    const ResearchChoice* c = selected_choice();
    if (!c) {
        build_topic_list();
        return;
    }
    // The topic and the manager's id are copied out first, because the rebuild destroys the entry
    // that c points to.
    const ResearchTopic topic = c->topic;
    const UManager* m = c->manager();
    const int16_t manager_id = m ? int16_t(m->id) : int16_t(0);
    build_topic_list();
    for (size_t k = choices.size(); k >= 1; --k) {
        ResearchChoice& found = *choices[k - 1];
        if (found.topic.kind != topic.kind || found.topic.index != topic.index) continue;
        selected = int16_t(k);
        const auto at = std::find(found.manager_ids.begin(), found.manager_ids.end(), manager_id);
        // The manager's place in the new list may differ, so it is looked up by id: 3 in a list of
        // 7 and 3 gives index 1. If he is no longer listed, the first manager is shown.
        found.current_manager =
            manager_id != 0 && at != found.manager_ids.end() ? int16_t(at - found.manager_ids.begin()) : int16_t(0);
        return;
    }
}

// Ends in one of three ways: the research starts and the page closes, the list is refreshed
// because the slot has gone, or a message says the manager has no room for more. The first two
// destroy the choice passed in, so callers must not use it afterwards.
void ResearchPanel::start_choice(ResearchChoice& choice) {
    UManager* m = choice.manager();
    if (!m) return;
    // With a limit of 2, a manager with one running research may start another, while one with two
    // gets the message. draw_row uses the same test for its prohibition sign, so the two must
    // change together.
    if (running_research_count(*m) < research_limit(m->human_type())) {
        ResearchSlot* slot = choice.find_slot();
        if (!slot) {
            // His slot went since the list was made: show the list as it stands now.
            refresh();
            return;
        }
        // Research begins at the lowest funding; the player can raise it on the report page.
        slot->start(choice.topic.get_min_price());
        // Must follow the start, as the report page lists active slots only.
        report_research_panel.rebuild_queue();
        close();
        return;
    }
    const std::string name = m->get_display_name();
    question_box().show(t_resear.get_in_section("RESEARCH", 11, name.c_str()), nullptr, 1, "default");
}

// -1 means the list took no input, so it stays unfolded. A value from 0 up is the category picked
// and rebuilds the topics. Any other value just folds the list.
int32_t ResearchPanel::detect_dropdown() {
    const int32_t r = category_rows.detect();
    if (r == -1) return 0;
    if (r >= 0) {
        category = int8_t(r);
        build_category_rows();
        build_topic_list();
    }
    dropdown_open = 0;
    return 1;
}

// The order of the tests decides who gets the input. The header comes first so that it can also
// fold the open list, and while the list is unfolded nothing below it reacts. Returns 1 once
// something has taken the input.
int32_t ResearchPanel::detect(int32_t blocked) {
    if (blocked || !is_open) return 0;
    if (category_rows.header_pressed()) {
        dropdown_open = dropdown_open ? 0 : 1;
        return 1;
    }
    if (dropdown_open) return detect_dropdown();
    if (clicked(confirm_button)) {
        // Confirming with no topic selected simply closes the page.
        if (ResearchChoice* c = selected_choice()) start_choice(*c);
        else close();
        return 1;
    }
    if (clicked(back_button)) {
        close();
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
    const int32_t p = list_scroll.position;
    // Must visit the same positions as the loop in draw, so that a click reaches the topic seen
    // there. Position 0, an empty list, gives no rows.
    for (int32_t k = 0; p >= 1 && k < visible_rows; ++k) {
        const int32_t position = p + k;
        if (size_t(position) > choices.size()) break;
        if (detect_row(*choices[size_t(position - 1)], int16_t(position), first_row_y + input_row_step * k)) return 1;
    }
    return 0;
}

// Tries the description's scroll bar, then the arrows, then the row itself, so that using a
// control inside the row doesn't also select the row.
bool ResearchPanel::detect_row(ResearchChoice& choice, int16_t position, int32_t y) {
    if (choice.description_scroll.detect_vertical()) return true;
    const int16_t n = choice.manager_count();
    if (clicked(choice.next_button)) {
        // Steps around in a ring: with three managers, index 2 goes on to 0, and the other arrow
        // takes 0 back to 2.
        choice.current_manager = int16_t(choice.current_manager + 1 >= n ? 0 : choice.current_manager + 1);
        return true;
    }
    if (clicked(choice.prev_button)) {
        choice.current_manager = int16_t(choice.current_manager - 1 < 0 ? n - 1 : choice.current_manager - 1);
        return true;
    }
    // Keeps a press over an arrow that clicked did not report from falling through and selecting
    // the row.
    if (mouse_over(choice.next_button) || mouse_over(choice.prev_button)) return false;
    const InputShape row = InputShape::make_rect(109, y, row_right, y + 181);
    // Asked before the plain press, so that a double click starts the topic instead of toggling
    // the selection. The choice may be gone after start_choice, hence the immediate return.
    if (input.mouse_double_clicked_in(row, BUTTON_LEFT)) {
        start_choice(choice);
        return true;
    }
    if (input.mouse_down_in(row, BUTTON_LEFT)) {
        // Pressing the selected row again clears the selection.
        selected = selected == position ? int16_t(0) : position;
        return true;
    }
    return false;
}

// ---- drawing

int32_t ResearchPanel::draw() {
    if (!is_open) return 0;
    // Textures are fetched on demand, which brings back what process let go while the page was
    // closed.
    if (!background_texture) background_texture = texture_manager.load("ReseCent", 1);
    if (!reseprev_texture) reseprev_texture = texture_manager.load("ResePrev", 1);
    if (!reporese_texture) reporese_texture = texture_manager.load("REPORESE", 1);
    if (!commonis_texture) commonis_texture = texture_manager.load("COMMONIS", 1);
    if (!reporepo_texture) reporepo_texture = texture_manager.load("REPOREPO", 1);
    help_text.hover_key(x1, y1, x2, y2, "");
    const SpriteSet* set = &reporese_sprites;
    draw_sprite(71, 61, "listbg1L", set);
    draw_stretched(245, 61, "listbg1C", set, 696);
    draw_sprite(697, 61, "listbg1R", set);
    draw_sprite(97, 96, "listbg2L", set);
    draw_stretched(127, 96, "listbg2C", set, 661);
    draw_sprite(662, 96, "listbg2R", set);
    font_verdana_12_bold_italic.draw_text(79, 70, t_resear.get(2), white, 279);
    category_rows.draw_header(category);
    const int32_t p = list_scroll.position;
    for (int32_t k = 0; p >= 1 && k < visible_rows; ++k) {
        const int32_t position = p + k;
        if (size_t(position) > choices.size()) break;
        draw_row(*choices[size_t(position - 1)], int16_t(position), first_row_y + drawn_row_step * k);
    }
    confirm_button.draw();
    back_button.draw();
    if (dropdown_open) category_up_button.draw();
    else category_down_button.draw();
    list_scroll.move(686, 105, 696, 465);
    if (list_scroll.range > 1) list_scroll.draw();
    return 1;
}

void ResearchPanel::draw_row(ResearchChoice& choice, int16_t position, int32_t y) {
    const SpriteSet* set = &reporese_sprites;
    const UManager* m = choice.manager();
    help_text.hover_key(109, y, 724, y + 182, "ReseInfo");
    const char* frame[3] = {"lstbxU1L", "lstbxU1C", "lstbxU1R"};
    // The selected frame wins over the one for the mouse being on the row.
    if (position == selected) frame[0] = "lstboxOL", frame[1] = "lstboxOC", frame[2] = "lstboxOR";
    else if (input.mouse_in(109, y, row_right, y + 181))
        frame[0] = "lstbxU2L", frame[1] = "lstbxU2C", frame[2] = "lstbxU2R";
    draw_sprite(109, y, frame[0], set);
    draw_stretched(139, y, frame[1], set, 653);
    draw_sprite(653, y, frame[2], set);
    draw_sprite(126, y + 42, "resebox1", set);
    draw_sprite(126, y + 42, research_picture_name(choice.topic, true).c_str(), &reseprev_sprites);
    draw_sprite(126, y + 42, "resebox2", set);
    draw_sprite(440, y + 42, "resebox1", set);
    if (m) draw_staff_icon(440, y + 42, m->human_type());
    draw_sprite(440, y + 42, "resebox2", set);
    // Warns beforehand that start_choice would refuse this manager.
    if (m && running_research_count(*m) >= research_limit(m->human_type())) draw_sprite(440, y + 42, "Prohibit", set);
    if (position == selected) font_verdana_12_bold.draw_text(119, y + 135, t_resear.get(48), white);
    draw_sprite(206, y + 10, "namebar", set);
    const std::string name = choice.topic.get_name();
    font_verdana_12_bold.draw_text_centred(212, y + 10, 396, y + 34, name.c_str(), white);
    const std::string text = choice.topic.get_description();
    if (!text.empty()) {
        font_verdana_10.draw_wrapped(209, y + 42, 392, y + 123, text.c_str(), white, 2,
                                     choice.description_scroll.position, 1, 1, 2, 0, 1.0f, 1.0f, 0, -1, 0);
        choice.description_scroll.move(398, y + 42, 408, y + 123);
        if (choice.description_scroll.range > 1) choice.description_scroll.draw();
    }
    draw_kind_figure(choice.topic, y);
    // The gauge is full from a fifth of the longest duration on; without an estimate or a scale it is empty.
    const float d = choice.duration();
    float v = 0;
    // With a longest duration of 60000 minutes, 6000 fills half the gauge and 12000 or more fills
    // it. The longest duration is reckoned at minimum prices, but d at the maximum price.
    if (d != ResearchSlot::no_estimate && max_duration > 0.0f)
        v = 100.0f * std::clamp(5.0f * d / max_duration, 0.0f, 1.0f);
    draw_sprite(492, y + 139, "duration", set);
    draw_gauge(519, y + 145, v, y + 157);
    draw_sprite(516, y + 10, "namebar2", set);
    if (m) {
        const std::string who = m->get_display_name();
        font_verdana_12_bold.draw_text_centred(516, y + 10, 671, y + 34, who.c_str(), white);
        draw_skills(*m, y);
    }
    // The arrows were created at 0, 0 and get their real place here on each draw. detect_row
    // therefore tests them where they were last drawn.
    choice.next_button.move(510, y + 68, -1, -1, 0);
    choice.next_button.draw();
    choice.prev_button.move(418, y + 68, -1, -1, 0);
    choice.prev_button.draw();
    // Whole game days, not cut to 16 bits.
    const std::string days = d == ResearchSlot::no_estimate
                                 ? std::string(t_resear.get_in_section("RESEARCH", 6))
                                 : std::string(t_resear.get_in_section("HELP", 12, int32_t(std::trunc(d / 1440.0f))));
    const std::string title = t_resear.get_in_section("HELP", 11);
    // The icon and the gauge share one help text. Days are rounded down: 4000 minutes divided by
    // 1440 is 2.78 and shows as 2, and less than a day shows as 0.
    help_text.hover_text(492, y + 139, 517, y + 164, title.c_str(), days.c_str());
    help_text.hover_text(519, y + 145, 667, y + 161, title.c_str(), days.c_str());
}

// Shows the one figure that matters for the topic's kind. A topic whose index is not in its table
// draws nothing.
void ResearchPanel::draw_kind_figure(const ResearchTopic& topic, int32_t y) {
    const SpriteSet* set = &reporese_sprites;
    switch (topic.kind) {
    case kind_animal:
        if (const SubspeciesInfo* s = species_res.get_subspecies(topic.index)) {
            const int32_t rarity = int8_t(s->rarity);
            draw_sprite(195, y + 137, "animalr", set);
            draw_gauge(226, y + 145, float(rarity));
            const std::string title = t_resear.get(28);
            const std::string text = t_resear.get_in_section("HELP", 1, topic.get_name().c_str(), rarity);
            help_text.hover_text(195, y + 137, 374, y + 161, title.c_str(), text.c_str());
        }
        break;
    case kind_disease:
        if (const Disease* d = disease_res.get(topic.index)) {
            const int32_t label_y[2] = {y + 123, y + 145}, sprite_y[2] = {y + 119, y + 141};
            for (int line = 0; line < 2; ++line) {
                // Bit 0 of the flags belongs to the first line and bit 1 to the second: flags of 2
                // leave the first unset and the second set.
                const bool flag = (d->flags >> line) & 1;
                const std::string label = t_resear.get(33 + line);
                font_verdana_10.draw_text(220, label_y[line], label.c_str(), white);
                // The sprite's name is itself an entry of the text table, cut to 8 characters.
                // Changing entries 26 or 27 changes which picture is drawn.
                const std::string sprite = std::string(t_resear.get(flag ? 26 : 27)).substr(0, 8);
                draw_sprite(366, sprite_y[line], sprite.c_str(), set);
                const std::string text = t_resear.get_in_section("HELP", 2, flag ? -1 : 0);
                // The label is measured so that its help area covers just the words drawn,
                // whatever their length.
                const int32_t w = font_verdana_10.text_width(label.c_str(), -1, 0, 0, 1.0f);
                help_text.hover_text(220, label_y[line], 220 + w, label_y[line] + font_verdana_10.line_height(1.0f),
                                     label.c_str(), text.c_str());
                help_text.hover_text(366, sprite_y[line], 387, sprite_y[line] + 21, label.c_str(), text.c_str());
            }
        }
        break;
    case kind_education:
        if (const EducationProgramme* e = education_res.get_programme(topic.index)) {
            draw_sprite(195, y + 137, "satisfac", set);
            draw_gauge(226, y + 145, float(e->enjoyment));
            gauge_help(y, t_resear.get(29), t_resear.get_in_section("HELP", 4, int32_t(e->enjoyment)));
        }
        break;
    case kind_goods:
        if (const GoodsInfo* g = goods_res.get_goods(topic.index)) {
            draw_sprite(235, y + 137, "24lU", &commonis_sprites);
            draw_stretched(253, y + 137, "24cU", &commonis_sprites, 365);
            draw_sprite(366, y + 137, "24rU", &commonis_sprites);
            draw_sprite(247, y + 140, "money", set);
            const std::string price = Misc::float_text(g->base_price, 2);
            font_verdana_10.draw_text_centred(235, y + 137, 383, y + 157, price.c_str(), white);
            // The whole price, not cut to 16 bits.
            const std::string whole = Misc::number_text(int32_t(g->base_price), 2);
            const std::string text = t_resear.get_in_section("HELP", 5, whole.c_str());
            help_text.hover_text(235, y + 137, 390, y + 163, t_resear.get(32), text.c_str());
        }
        break;
    case kind_item:
        if (const ItemInfo* i = item_res.get_item_info(topic.index)) {
            // Leaves the whole switch, so items of this class get neither gauge nor help.
            if (i->item_class == item_class_no_figure) break;
            const bool fence = i->item_class == item_class_fence;
            // The gauge and its help take a fence's resistance, but any other item's decoration
            // value.
            const int32_t value = fence ? int8_t(i->physical_resistance) : int8_t(i->decoration);
            if (fence) draw_sprite(195, y + 137, "FenceSth", &resecent_sprites);
            else draw_sprite(195, y + 137, "decorate", set);
            draw_gauge(226, y + 145, float(value));
            gauge_help(y, t_resear.get(fence ? 30 : 31), t_resear.get_in_section("HELP", fence ? 6 : 7, value));
        }
        break;
    default: break;
    }
}

void ResearchPanel::draw_skills(const UManager& m, int32_t y) {
    struct Skill {
        int32_t text, help, dy, fill_x;
        float value;
    };
    // Each row holds the label's text number, the number of its entry in the HELP section, the
    // offset down the row, the left edge of the fill and the value.
    const Skill skills[] = {{13, 8, 42, 635, m.knowledge}, {14, 9, 68, 635, m.diligence}, {15, 10, 94, 633, m.morale}};
    for (const Skill& s : skills) {
        // Only the bar uses the clamped value; the help text below shows the skill as it is.
        const float v = std::clamp(s.value, 0.0f, 100.0f);
        const std::string label = t_resear.get(s.text);
        font_verdana_10_bold.draw_text_right(629, y + s.dy, label.c_str(), white);
        draw_sprite(633, y + s.dy - 2, "pillbar", &commonis_sprites);
        // A full bar is 26 pixels wide, so a skill of 50 fills 13.
        const int32_t w = int32_t(v * 26.0f / 100.0f);
        if (w > 0)
            draw_sprite(s.fill_x, y + s.dy, "pillb_g", &commonis_sprites, white, 0, 0, 1, 0, 0, w, -1, 0,
                        int32_t(635.0f + v * 26.0f / 100.0f), -1);
        const std::string text = t_resear.get_in_section("HELP", s.help, int32_t(s.value));
        help_text.hover_text(633, y + s.dy - 2, 663, y + s.dy + 14, label.c_str(), text.c_str());
    }
}

// Kept apart from draw so that it can be called after the rows, which would otherwise be painted
// over the unfolded list.
void ResearchPanel::draw_dropdown() {
    if (!is_open || !dropdown_open) return;
    category_rows.draw_list();
}
