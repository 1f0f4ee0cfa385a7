/*
 * Runs the scenario selection screen: a scrollable row list, a path filter and difficulty for
 * career play, and a pane with the chosen scenario's description or goals. One number, selection,
 * names both scenario and difficulty variant, and the pane, preview and voice clips read their
 * record through it. Opening, a new filter and a new difficulty go through the same order: build
 * the rows and their status, pick a selection, then refresh the pane's award groups and scroll
 * ranges. Input handling changes this state, drawing reads it and loads textures on demand, and a
 * double click hands the selection to the career flow.
 */
#include "ui/front/scenario_path_panel.h"

#include "data/career/scenario_res.h"
#include "engine/display_preset.h"
#include "engine/input/input.h"
#include "engine/misc.h"
#include "engine/text/game_text.h"
#include "game/career/player_profile.h"
#include "game/shell/game.h"
#include "gx2d/game_fonts.h"
#include "gx2d/help_text.h"
#include "gx2d/sprite_draw.h"
#include "gx2d/sprite_set.h"
#include "render3d/textures/texture_manager.h"
#include "ui/front/front_calls.h"
#include "ui/front/front_screens.h"
#include "ui/front/main_menu.h"
#include "ui/front/save_load_panel.h"
#include "ui/panel_skins.h"
#include "ui/popup_box.h"

#include <cstdio>
#include <cstring>

ScenarioPathPanel scenario_path_panel;

// Hands out the page held inside the global panel. The panel's init and deinit also run the
// page's, so the reference is usable for as long as the panel is set up.
CareerGoalsPage& career_goals_page() { return scenario_path_panel.goals_page; }

namespace {

constexpr uint32_t white = 0xFFFFFFFFu;
constexpr uint32_t pale_row_ink = 0xFF0F3C48u;
// The index here is the index in held. The first three are loaded together by draw, the fourth by
// the goals view when there are awards to show.
constexpr const char* held_names[4] = {"SPREVIEW", "SPREVIE2", "SPREVIE3", "AWARDRES"};
constexpr int held_awards = 3;

// The first three scenarios of each career path are open from the start.
bool open_from_start(int number) {
    for (int n : {7, 8, 9, 14, 15, 16, 21, 22, 23})
        if (n == number) return true;
    return false;
}

// Brings a difficulty into the 1 to 3 that a selection number can encode: 0 becomes 1 and 4
// becomes 3.
int clamped_difficulty(int d) { return d < 1 ? 1 : d > 3 ? 3 : d; }

// The text numbers do not follow the type numbers: type 3 has text 97 and type 4 has text 96, so
// the switch cannot be replaced by adding an offset. Types other than 2, 3 and 4 share text 94.
const char* type_name_text(int type) {
    switch (type) {
    case 2: return t_scenar.get(95);
    case 3: return t_scenar.get(97);
    case 4: return t_scenar.get(96);
    default: return t_scenar.get(94);
    }
}

// Filter values are record types, apart from 0, which stands for no filter and has its own text.
const char* filter_name_text(int filter) { return filter == 0 ? t_scenar.get(98) : type_name_text(filter); }

// Draw callback of a row's button. It finds its row through user_data, which build_list sets;
// without a row or record it stops after the plain row background.
int32_t draw_scenario_row(Button& b) {
    draw_list_row(b);
    const auto* row = static_cast<const ScenarioPathPanel::Row*>(b.user_data);
    if (!row || !row->record) return 1;
    const int type = row->record->type;
    const char* icon = type == 3 ? "marine" : type == 2 ? "lands" : type == 4 ? "mix" : "tutorial";
    draw_sprite(b.x1 + 3, b.y1 - 3, icon, &selescen_sprites, white);
    // The selected row's face is pale: its name is written in the frames' deep teal there.
    font_verdana_12_bold.draw_text(b.x1 + 35, b.y1 + 5, row->record->name, b.pressed ? pale_row_ink : white, b.x2 - 30);
    // Stays null for a playable row and for one whose status has not been computed, so those two
    // carry no mark at the right end.
    const char* mark = nullptr;
    switch (row->status) {
    case ScenarioPathPanel::won: mark = "main"; break;
    case ScenarioPathPanel::won_all: mark = "all"; break;
    case ScenarioPathPanel::failed: mark = "fail"; break;
    case ScenarioPathPanel::locked: mark = "lock"; break;
    default: break;
    }
    if (mark) draw_sprite(b.x1 + 310, b.y1 - 1, mark, &selescen_sprites, white);
    return 1;
}

// Sets up a button with its state sprites. A null help key also turns the help mode off, as for
// the two drop-down arrows.
void init_button(Button& b, int32_t x, int32_t y, const char* stem, const char* help) {
    init_state_button(b, x, y, &selescen_sprites, stem, help);
    if (!help) b.help_mode = 0;
}

} // namespace

// Takes the panel down if its owner has not done so, so the rows' buttons and the held textures
// are given back once.
ScenarioPathPanel::~ScenarioPathPanel() {
    if (initialised) deinit();
}

// Reads the main menu's choice on each call and keeps no copy. The rows, selection and profile
// used all depend on it, so a change of mode needs a new list.
bool ScenarioPathPanel::tutorial_mode() const { return main_menu.tutorial_path != 0; }

// Can be null, for example when no scenario is selected; callers test the result before they read
// from it.
const ScenarioInfo* ScenarioPathPanel::selected_record() const { return scenario_record(selection); }

int32_t ScenarioPathPanel::on_init() {
    // Index 0 is the 800x600 layout placed at the screen origin, index 1 the 1024x768 layout with
    // its origin moved by 78 and 84.
    layout_index = current_display.resolution_index > 0 ? 1 : 0;
    const int32_t x = layout_index ? 78 : 0, y = layout_index ? 84 : 0;
    width = int16_t(layout_index ? 1024 : 800);
    height = int16_t(layout_index ? 768 : 600);
    x1 = home_x = rest_x = int16_t(x);
    y1 = home_y = rest_y = int16_t(y);
    x2 = int16_t(x + width - 1);
    y2 = int16_t(y + height - 1);
    sprite_set = &selescen_sprites;

    // The four toggles share one position. set_widget_visibility shows one of them at a time,
    // chosen by mode and current view.
    const int32_t toggle_y = sx(552, 720);
    init_button(scenario_description, 34, toggle_y, "scend_", "VSCENDE");
    init_button(scenario_goals, 34, toggle_y, "sceng_", "VSCENGO");
    // The tutorial toggles have a single sprite, so its name is passed for all four button states
    // instead of building names from a stem.
    for (auto [b, name, help] :
         {std::tuple{&tutorial_description, "tutd_do", "VTUTDE"}, std::tuple{&tutorial_goals, "tutg_do", "VTUTGO"}}) {
        b->init(34, toggle_y, &selescen_sprites, name, name, name, name, 1, 0, 0, 1, 1, 0, 0, 0);
        b->set_help(help);
    }
    init_button(load_button, sx(414, 492), sx(277, 360), "load_", "LDSCENGM");
    init_button(drop_open, lx(744), ly(34), "down_", nullptr);
    init_button(drop_close, lx(744), ly(34), "up_", nullptr);
    init_button(easier, lx(534), ly(69), "left_", "DECDIFF");
    init_button(harder, lx(743), ly(69), "right_", "INCDIFF");
    scenario_goals.visible = tutorial_goals.visible = drop_close.visible = 0;

    rows.clear();
    filter_list.clear();
    award_groups.clear();
    struct BarPlace {
        ScrollBar* bar;
        int32_t l, t, r, b, thumb, wl, wt, wr, wb;
    };
    // The first four numbers place the bar, the last four its wheel area, which spans the whole
    // pane or list so the wheel works away from the narrow bar. The goals and description bars
    // both use the lower pane, in different views.
    for (const BarPlace& p : {BarPlace{&goals_bar, 751, 366, 760, 531, 2, 34, 364, 760, 531},
                              BarPlace{&list_bar, 755, 102, 765, 278, 6, 414, 106, 782, 274},
                              BarPlace{&description_bar, 307, 366, 316, 531, 2, 34, 364, 322, 532}}) {
        p.bar->init_slider(lx(p.l), ly(p.t), lx(p.r), ly(p.b), p.thumb, draw_vscroll_bar, 0, 1, 1);
        // An empty range until build_list, count_goal_rows and measure_description know how much
        // there is to scroll.
        p.bar->configure(0, 0, 0);
        p.bar->set_wheel_area(lx(p.wl), ly(p.wt), lx(p.wr), ly(p.wb));
        p.bar->wheel_enabled = 1;
    }
    for (Texture*& t : held) t = nullptr;
    goals_page.init(-1, -1, 0, 0, 0, 1, 0, 0, 1, 0);
    view = 0;
    drop_down_open = 0;
    filter = all_paths;
    difficulty = 2;
    return 1;
}

// Resets the buttons, last first, before the rows that own them are destroyed. Row pointers and
// statuses taken earlier are invalid afterwards.
void ScenarioPathPanel::clear_rows() {
    for (auto it = rows.rbegin(); it != rows.rend(); ++it) (*it)->button.reset();
    rows.clear();
}

// Gives back one reference per loaded texture and nulls the slot. The null makes a second call
// harmless and tells the next draw to load again.
void ScenarioPathPanel::release_textures() {
    for (Texture*& t : held) {
        if (t) texture_manager.release(t);
        t = nullptr;
    }
}

int32_t ScenarioPathPanel::on_deinit() {
    for (ScrollBar* b : {&goals_bar, &list_bar, &description_bar}) b->reset();
    for (Button* b : {&load_button, &tutorial_description, &tutorial_goals, &scenario_description, &scenario_goals,
                      &drop_open, &drop_close, &easier, &harder})
        b->reset();
    goals_page.deinit();
    clear_rows();
    filter_list.clear();
    clear_award_groups();
    release_textures();
    return 1;
}

// Starts from all paths, difficulty 2 and the description view. The order matters: the default
// selection looks for a playable row, so rows and statuses must exist first, and the pane is
// measured from the record that selection names.
void ScenarioPathPanel::open() {
    filter = all_paths;
    difficulty = 2;
    easier.enabled = harder.enabled = 1;
    view = 1;
    first_clip_started = second_clip_started = 0;
    drop_down_open = 0;
    Panel::open();
    if (!tutorial_mode()) build_filter_list();
    build_list(true);
    select_default(false);
    refresh_pane();
    const ScenarioInfo* record = selected_record();
    // Remembers the preselected scenario, so a click on its row counts as no change and does not
    // restart its voice clips.
    last_number = int16_t(record ? record->number : 0);
    set_widget_visibility();
}

// Clears the clip flags so that the voice-over begins anew at the next opening.
void ScenarioPathPanel::close() {
    goals_page.close();
    first_clip_started = second_clip_started = 0;
    Panel::close();
}

// The order here is the order of the drop-down's entries. The current filter stays in this list
// and is skipped when the entries are drawn and hit-tested.
void ScenarioPathPanel::build_filter_list() { filter_list.assign({all_paths, land_path, marine_path, mixed_path}); }

// Rebuilds the rows for the current mode, filter and difficulty, and computes their status from
// scratch. The selection is left alone, so callers pick one afterwards if it may no longer be
// listed. With reset the list scrolls to the top; otherwise the old position is kept if it still
// fits.
void ScenarioPathPanel::build_list(bool reset) {
    clear_rows();
    const bool tutorials = tutorial_mode();
    if (!tutorials && difficulty == 0) difficulty = 2;
    auto add = [this](const ScenarioInfo* record) {
        auto row = std::make_unique<Row>();
        row->button.init_plain(0, 0, 1, 1, draw_scenario_row, 0, 0, 0, 1, 1);
        row->button.help_mode = 0;
        row->record = record;
        // The row lives on the heap behind a unique_ptr, so this pointer stays valid when the
        // vector grows.
        row->button.user_data = row.get();
        rows.push_back(std::move(row));
    };
    for (int i = 1; i <= scenario_res.count(); ++i) {
        const ScenarioInfo* r = scenario_record(i);
        if (tutorials) {
            // Scenario records come in threes, one per variant. Taking records 1, 4, 7 and so on
            // gives one row per tutorial, although the selection made from it names the middle
            // record, such as 2 or 5.
            if ((i - 1) % 3 == 0 && r->type == 1) add(r);
        } else if (r->type != 1 && (filter == all_paths || r->type == filter) && r->difficulty == difficulty) {
            add(r);
        }
    }
    const int count = int(rows.size());
    // Bar positions count from 1 and name the first row shown. Up to six rows need no scrolling;
    // seven give positions 1 and 2, and 21 give 1 to 16.
    if (count < 7) {
        list_bar.configure(1, 1, 1);
    } else {
        const int32_t keep = list_bar.position;
        list_bar.configure(1, count - 5, !reset && keep >= 1 && keep <= count - 5 ? keep : 1);
    }
    // Must come after the rows are added, since one row's result can unlock another.
    update_row_status();
}

// Returns the row's place counted from 1, so that 0 can mean the scenario is not listed, for
// instance because the filter hides it.
int ScenarioPathPanel::find_row(int number) const {
    for (size_t k = 0; k < rows.size(); ++k)
        if (rows[k]->record && rows[k]->record->number == number) return int(k) + 1;
    return 0;
}

// A scenario that is not listed reports not_computed, which differs from locked, so the unlocking
// loop passes over it.
uint32_t ScenarioPathPanel::status_of(int number) const {
    const int k = find_row(number);
    return k ? rows[size_t(k - 1)]->status : uint32_t(not_computed);
}

// Does nothing for a scenario that is not listed.
void ScenarioPathPanel::set_status(int number, uint32_t status) {
    if (const int k = find_row(number)) rows[size_t(k - 1)]->status = status;
}

// Turns the recorded results into row states and opens the scenarios that wins have earned.
// Tutorials read the shared profile, career scenarios the current player's.
void ScenarioPathPanel::update_row_status() {
    const bool tutorials = tutorial_mode();
    const PlayerProfile& progress = tutorials ? player_profile_array.shared : player_profile;
    const int numbers = scenario_number_count();
    // Runs from the last row to the first, so later scenarios already have their locked or
    // playable state when an earlier win wants to open one. In forward order, the win would find
    // them not yet computed.
    for (auto it = rows.rbegin(); it != rows.rend(); ++it) {
        Row& row = **it;
        if (!row.record) continue;
        const int n = row.record->number, t = row.record->type;
        // The entry number counts from 1, with 0 for a scenario that has no result yet; hence the
        // minus one below.
        const int entry = progress.find_scenario(n);
        if (entry > 0) {
            const uint8_t state = progress.progress[size_t(entry - 1)].status;
            if (state == 0) {
                row.status = failed;
                continue;
            }
            if (state != 1 && state != 2) continue;
            row.status = state == 1 ? won : won_all;
            if (tutorials) {
                const ScenarioInfo* next = first_record_of(n + 1);
                const uint32_t s = status_of(n + 1);
                // A won tutorial opens the one after it. The test for locked or playable keeps a
                // result that the next tutorial already has.
                if (next && next->type == 1 && (s == locked || s == playable)) set_status(n + 1, playable);
                continue;
            }
            // Each win opens the nearest locked scenario of the same type within the next seven
            // numbers. If 7 and 8 are won and 9 is open, 8 is handled first and opens 10, then 7
            // finds 10 playable and opens 11, provided they share the type.
            for (int k = 1; k <= 7 && n + k <= numbers; ++k) {
                const ScenarioInfo* next = first_record_of(n + k);
                if (!next || next->type != t) continue;
                if (status_of(n + k) == locked) {
                    set_status(n + k, playable);
                    break;
                }
            }
        } else if (row.status == not_computed) {
            // Applies to rows without a result. Tutorials 1 and 6 are open from the start, and the
            // unlock flag opens the rest, while rows with a recorded result keep it.
            const bool open = tutorials ? n == 1 || n == 6 : open_from_start(n);
            row.status = open || unlock_all_flag ? playable : locked;
        }
    }
}

// Chooses the selection after the list has changed. With keep_number the scenario stays and its
// variant follows the new difficulty; the clip flags are untouched, because clips depend on the
// scenario number alone. Otherwise the first playable row is taken.
void ScenarioPathPanel::select_default(bool keep_number) {
    if (keep_number) {
        if (selection > 0) selection = int16_t(make_selection(selection_scenario(selection), difficulty));
        return;
    }
    if (tutorial_mode()) {
        // Tutorial 1 in its middle variant is the fallback. The loop replaces it with the first
        // playable tutorial, so number 4 gives 4 * 3 - 1 = 11.
        selection = 2;
        for (int i = 1; i <= 6; ++i)
            if (find_row(i) && status_of(i) == playable) {
                selection = int16_t(i * 3 - 1);
                break;
            }
        return;
    }
    // The paths occupy fixed number ranges: land 7 to 13, marine 14 to 20, mixed 21 to 27. Without
    // a filter the search covers 7 to 27.
    int first = 7, last = 27;
    if (filter == land_path) last = 13;
    else if (filter == marine_path) first = 14, last = 20;
    else if (filter == mixed_path) first = 21;
    for (int i = first; i <= last; ++i)
        if (find_row(i) && status_of(i) == playable) {
            selection = int16_t(make_selection(i, clamped_difficulty(difficulty)));
            first_clip_started = second_clip_started = 0;
            return;
        }
    // None playable: the previous selection stays, if it is one of the rows shown.
    const ScenarioInfo* kept = selected_record();
    if (kept && find_row(kept->number) && kept->difficulty == difficulty) return;
    // Last resort: the first row is selected whatever its status, so the pane has something to
    // show. An empty list leaves the selection unchanged.
    if (!rows.empty() && rows.front()->record) {
        selection = int16_t(make_selection(rows.front()->record->number, clamped_difficulty(difficulty)));
        first_clip_started = second_clip_started = 0;
    }
}

// Call after each change of selection. Awards are grouped first because the goal row count
// includes the groups.
void ScenarioPathPanel::refresh_pane() {
    group_awards();
    count_goal_rows();
    measure_description();
}

// Makes the row's scenario the selection, using the record's own difficulty in career mode and the
// middle variant for tutorials. The voice clips restart when the scenario number differs from the
// last one.
void ScenarioPathPanel::select_row(const Row& row) {
    const int n = row.record->number;
    selection = int16_t(tutorial_mode() ? n * 3 - 1 : make_selection(n, clamped_difficulty(row.record->difficulty)));
    if (n != last_number) {
        first_clip_started = second_clip_started = 0;
        last_number = int16_t(n);
    }
}

// Handles clicks on the rows in the visible window and returns 1 once one was used. It does
// nothing while the goals page is open.
int32_t ScenarioPathPanel::detect_rows() {
    if (goals_page.is_open) return 0;
    const int first = list_bar.position < 1 ? 0 : list_bar.position - 1;
    const int last = std::min<int>(first + visible_rows, int(rows.size()));
    const ScenarioInfo* selected = selected_record();
    for (int k = first; k < last; ++k) {
        Row& row = *rows[size_t(k)];
        // Locked rows are passed over before the hit tests, so they can be neither selected nor
        // started.
        if (!row.record || row.status == locked) continue;
        // The press of a double click is a click too: it selects first, then the double click starts.
        const bool clicked = row.button.detect(0, 0, -1, 0, 0, 0) == Button::left_click;
        if (clicked) {
            select_row(row);
            refresh_pane();
            for (auto& other : rows) other->button.pressed = other.get() == &row ? 1 : 0;
        }
        if (row.button.detect_double_click(0) == 1) {
            select_row(row);
            if (selection == 0) return 1;
            refresh_pane();
            // Tutorial 6 is open from the start, so the player is asked first if one of tutorials
            // 1 to 5 has no result yet. A recorded failure counts as a result here.
            if (tutorial_mode() && row.record->number == 6) {
                for (int i = 1; i <= 5; ++i)
                    if (player_profile_array.shared.find_scenario(i) == 0) {
                        popup_box.show(&font_verdana_10, t_scenar.get(121), start_tutorial_answer, 2, white, "i_que");
                        return 1;
                    }
            }
            start_selected();
            return 1;
        }
        if (clicked) return 1;
        row.button.pressed = selected && row.record->number == selected->number ? 1 : 0;
    }
    return 0;
}

// Answer 1 starts the tutorial; other answers leave the screen as it is. The row was selected
// before the question, so the selection already names what to start.
int32_t ScenarioPathPanel::start_tutorial_answer(uint8_t answer) {
    if (answer == 1) scenario_path_panel.start_selected();
    return 1;
}

void ScenarioPathPanel::start_selected() {
    // The career flow closes with this screen and starts the scenario through the loading screen.
    if (scenario_record(selection)) scenario_panel.start_selection(selection);
}

// Returns the chosen filter value or -1. Since 0 is a valid choice, callers must compare with >= 0
// and not test for nonzero.
int32_t ScenarioPathPanel::detect_filter_list() {
    if (!drop_down_open || filter_list.empty()) return -1;
    int j = 0;
    for (int16_t value : filter_list) {
        // The current filter takes up no line, so j counts the entries shown. With marine chosen,
        // all, land and mixed start at 58, 72 and 86; draw_filter_list must use the same spacing.
        if (value == filter) continue;
        const InputShape r = InputShape::make_rect(lx(531), ly(58 + 14 * j), lx(768), ly(72 + 14 * j));
        if (input.mouse_down_in(r, BUTTON_LEFT)) {
            filter = value;
            return value;
        }
        ++j;
    }
    return -1;
}

// Handles one input per call along a chain of tests. The open drop-down comes first because it
// lies over the difficulty arrows, which are tested in the last branch and so miss the click that
// picks an entry.
int32_t ScenarioPathPanel::detect(int32_t blocked) {
    if (!is_open || blocked) return 0;
    const InputShape whole = InputShape::make_rect(x1, y1, x2, y2);
    // A left press or release over the panel is reported as used even if no control wanted it,
    // which keeps it from what lies behind.
    const bool over = input.mouse_down_in(whole, BUTTON_LEFT) || input.mouse_released_in(whole, BUTTON_LEFT);
    const bool career = !tutorial_mode();
    bool handled = false;
    auto fired = [](Button& b) { return b.detect(0, 0, -1, 0, 0, 0) == Button::left_click; };
    if (career && detect_filter_list() >= 0) {
        build_list(true);
        drop_down_open = 0;
        select_default(false);
        refresh_pane();
        handled = true;
    } else if (detect_rows()) {
        handled = true;
    } else if (career && fired(scenario_description)) {
        view = 1, handled = true;
    } else if (career && fired(scenario_goals)) {
        view = 0, handled = true;
    } else if (!career && fired(tutorial_description)) {
        view = 1, handled = true;
    } else if (!career && fired(tutorial_goals)) {
        view = 0, handled = true;
    } else if (description_bar.detect_vertical() == ScrollBar::took_input ||
               list_bar.detect_vertical() == ScrollBar::took_input ||
               goals_bar.detect_vertical() == ScrollBar::took_input) {
        handled = true;
    } else if (career && fired(load_button)) {
        save_load_panel.open(1, 1, 0);
        handled = true;
    } else {
        int step = 0;
        // At the ends of the range the step stays 0, so a click on easier at difficulty 1 rebuilds
        // nothing.
        if (fired(easier)) step = difficulty > 1 ? -1 : 0;
        else if (fired(harder)) step = difficulty < 3 ? 1 : 0;
        if (step != 0) {
            difficulty = int16_t(difficulty + step);
            // The scroll position and the scenario are kept here, so the player can compare the
            // same scenario across difficulties.
            build_list(false);
            select_default(true);
            refresh_pane();
        }
        easier.enabled = difficulty > 1 ? 1 : 0;
        harder.enabled = difficulty < 3 ? 1 : 0;
        if (career && !handled) {
            // Closes the list on a press outside its header. A press on an entry does not get this
            // far, as the first test of the chain took it.
            if (drop_down_open && input.mouse_down(BUTTON_LEFT) && !input.mouse_in(lx(531), ly(30), lx(768), ly(58))) {
                drop_down_open = 0;
                handled = true;
            } else if (input.mouse_pressed_in(lx(531), ly(30), lx(768), ly(58), BUTTON_LEFT)) {
                drop_down_open = int16_t(!drop_down_open);
                handled = true;
            } else if (fired(drop_open)) {
                drop_down_open = 1, handled = true;
            } else if (fired(drop_close)) {
                drop_down_open = 0, handled = true;
            }
        }
    }
    set_widget_visibility();
    return handled || over ? 1 : 0;
}

// Brings buttons and bars in line with mode, view and drop-down state. The toggle on show leads to
// the other view: with the description open (view 1) it is the goals button.
void ScenarioPathPanel::set_widget_visibility() {
    const bool career = !tutorial_mode();
    auto show = [](Button& b, bool on) {
        // A change of visibility drops the button's armed state, so a press begun before the swap
        // is not carried over to it.
        if (b.visible != (on ? 1 : 0)) b.armed_by = 0;
        b.visible = on ? 1 : 0;
    };
    drop_open.visible = career && !drop_down_open;
    drop_close.visible = career && drop_down_open;
    show(scenario_goals, career && view == 1);
    show(scenario_description, career && view == 0);
    show(tutorial_goals, !career && view == 1);
    show(tutorial_description, !career && view == 0);
    description_bar.visible = view == 1;
    goals_bar.visible = view == 0;
    // Ends a drag on the bar that is now hidden; otherwise it could still be held when its view
    // returns.
    if (view == 1) goals_bar.dragging = 0;
    else description_bar.dragging = 0;
}

void ScenarioPathPanel::group_awards() {
    if (selection == 0) return;
    group_scenario_awards(selected_record(), award_groups);
}

void ScenarioPathPanel::count_goal_rows() {
    // With nothing selected it falls back to the second variant of tutorial 1 or the first variant
    // of scenario 7, since (7 - 1) * 3 + 1 = 19.
    if (selection == 0) selection = int16_t(tutorial_mode() ? 2 : 19);
    const GoalRowCount n = count_scenario_rows(selected_record(), award_groups);
    main_goal_count = n.main_goals;
    side_goal_count = n.side_goals;
    award_group_count = n.groups;
    const int total = n.total();
    // Eight rows fit. Nine rows give positions 1 and 2, each naming the first row number shown.
    if (total >= 9) goals_bar.configure(1, total - 7, 1);
    else goals_bar.configure(1, 1, 1);
}

// Counts the wrapped lines to find how far the text can scroll. The left and right edges must
// match those in draw_description_view, or the count would not fit what is drawn.
void ScenarioPathPanel::measure_description() {
    const ScenarioInfo* record = selected_record();
    int32_t lines = 0, first = 0;
    if (record && record->has_detail)
        font_verdana_12.count_lines(lx(39), ly(370), lx(298), 0x7FFF, record->detail.c_str(), 0, lines, first, 1.0f,
                                    1.0f);
    // This bar counts from 0, the number of lines scrolled away: text three lines too long gives
    // positions 0 to 3.
    if (lines > visible_description_lines) description_bar.configure(0, lines - visible_description_lines, 0);
    else description_bar.configure(0, 0, 0);
}

// Places the buttons of the visible window in their slots before drawing them. A button has no
// fixed place of its own, because its slot changes with scrolling: slot 0 starts at 106, slot 2 at
// 162.
void ScenarioPathPanel::draw_rows() {
    const int first = list_bar.position < 1 ? 0 : list_bar.position - 1;
    // The selected scenario's row shows pressed from the first frame on.
    const ScenarioInfo* selected = selected_record();
    for (auto& row : rows) {
        // Cleared on the whole list first, so rows scrolled out of the window do not keep the flag
        // from an earlier frame.
        row->button.is_drawn = 0;
        row->button.pressed = selected && row->record && row->record->number == selected->number ? 1 : 0;
    }
    for (int k = 0; k < visible_rows && first + k < int(rows.size()); ++k) {
        Button& b = rows[size_t(first + k)]->button;
        b.move(lx(414), ly(106 + 28 * k), lx(751), ly(133 + 28 * k), 0);
        b.draw();
    }
}

void ScenarioPathPanel::draw_filter_list() {
    if (filter_list.empty()) {
        drop_down_open = 0;
        return;
    }
    // One less than the list, since the current filter is not offered. Four values give three
    // entries and a background reaching down to 53 + 14 * 4 = 109.
    const int entries = int(filter_list.size()) - 1;
    draw_sprite(lx(531), ly(56), "dpdownbg", sprite_set, white, 0, 0, 0, -1, -1, -1, -1, 0, lx(770),
                ly(53 + 14 * (entries + 1)));
    int j = 0;
    for (int16_t value : filter_list) {
        if (value == filter) continue;
        const int32_t top = ly(58 + 14 * j);
        if (input.mouse_in(lx(531), top, lx(768), top + 13))
            draw_sprite(lx(531), top, "dpdownov", sprite_set, white, 0, 0, 0, -1, -1, -1, -1, 0, lx(793), top + 14);
        font_verdana_12_bold.draw_text_centred(lx(531), top, lx(768), top + 14, filter_name_text(value), white);
        ++j;
    }
}

// Tries the first sprite set and then the second, if there is one, because career previews are
// spread over two sets. The frame is drawn last so that it covers the picture's edges.
void ScenarioPathPanel::draw_preview(const SpriteSet* first, const SpriteSet* second) {
    const ScenarioInfo* record = selected_record();
    if (record) {
        // Room for seven characters and the terminator, which is the limit for the names of
        // preview sprites.
        char name[8];
        preview_sprite_name(*record, name);
        if (name[0]) {
            if (!draw_sprite(lx(34), ly(60), name, first, white, 0, 0, 0, -1, -1, -1, -1, 0, lx(321), ly(273)) &&
                second)
                draw_sprite(lx(34), ly(60), name, second, white, 0, 0, 0, -1, -1, -1, -1, 0, lx(321), ly(273));
        }
    }
    draw_sprite(lx(34), ly(60), "scnshot", sprite_set, white);
}

// Draws the whole screen and then advances the voice-over. Textures are loaded here on first use,
// and a filled slot is not loaded again.
int32_t ScenarioPathPanel::draw() {
    if (!is_open) return 0;
    if (!background_texture) background_texture = texture_manager.load("SELESCEN", 1);
    for (int k = 0; k < 3; ++k)
        if (!held[k]) held[k] = texture_manager.load(held_names[k], 1);
    const bool career = !tutorial_mode();
    draw_sprite(0, 0, "titlebar", sprite_set, white);
    draw_sprite(sx(418, 642), sx(560, 724), "selebar", sprite_set, white);
    draw_rows();
    if (list_bar.range > 1) list_bar.draw();
    for (Button* b : {&tutorial_description, &tutorial_goals, &scenario_description, &scenario_goals}) b->draw();
    if (career) {
        font_verdana_10_bold.draw_text(sx(466, 544), sx(294, 377), t_scenar.get(113), white);
        load_button.draw();
        load_button.move(sx(414, 492), sx(277, 360), -1, -1, 0);
    }
    if (view == 0) draw_goals_view();
    else draw_description_view();
    if (save_load_panel.is_open) help_text.hover_text(x1, y1, x2, y2, "", "");

    const ScenarioInfo* record = selected_record();
    char title[160];
    if (career) {
        draw_preview(&sprevie2_sprites, &sprevie3_sprites);
        draw_three_part_button(*this, int16_t(lx(531)), int16_t(ly(30)), int16_t(lx(768)), int16_t(ly(58)));
        help_text.hover_key(lx(531), ly(30), lx(768), ly(58), "ScnPthDn");
        font_verdana_24_bold.draw_text(22, 6, t_scenar.get(84), white);
        font_verdana_12_bold.draw_text(lx(414), ly(37), t_scenar.get(83), white);
        font_verdana_12_bold.draw_text(lx(414), ly(67), t_scenar.get(73), white);
        if (record) {
            // Career numbering starts at scenario 7, so 6 is taken off and 7 is shown as 1.
            // Tutorials show their number unchanged.
            std::snprintf(title, sizeof title, "%s%s", t_scenar.get(18, int32_t(record->number - 6)), record->name);
            font_verdana_12_bold.draw_text(lx(34), ly(323), title, white);
        }
        font_verdana_10_bold.draw_text_centred(lx(531), ly(28), lx(748), ly(58), filter_name_text(filter), white);
        drop_open.enabled = drop_down_open ? 0 : 1;
        drop_close.enabled = drop_down_open ? 1 : 0;
        drop_open.draw();
        drop_close.draw();
        // Puts an out-of-range difficulty back to 2 before it picks the difficulty text.
        if (difficulty < 1 || difficulty > 3) difficulty = 2;
        draw_three_part_button(*this, int16_t(lx(531)), int16_t(ly(66)), int16_t(lx(768)), int16_t(ly(94)));
        font_verdana_10_bold_italic.draw_text_centred(lx(531), ly(66), lx(768), ly(94),
                                                      t_scenar.get(71, int32_t(difficulty)), white);
        easier.draw();
        harder.draw();
        // Comes after the difficulty box and its arrows because the open list overlaps them.
        if (drop_down_open) draw_filter_list();
    } else {
        if (record) {
            std::snprintf(title, sizeof title, "%s%s", t_scenar.get(99, int32_t(record->number)), record->name);
            font_verdana_12_bold.draw_text(lx(34), ly(323), title, white);
        }
        draw_preview(&spreview_sprites, nullptr);
        font_verdana_24_bold.draw_text(22, 6, t_scenar.get(86), white);
        font_verdana_12_bold.draw_text(lx(414), ly(37), t_scenar.get(85), white);
        drop_down_open = 0;
    }
    play_voice_over();
    return 1;
}

// Runs once per drawn frame and plays two clips in turn for the selected career scenario: the N
// clip, then the D clip once the voice has finished. Tutorials are left out.
void ScenarioPathPanel::play_voice_over() {
    if (!is_open || tutorial_mode()) return;
    const ScenarioInfo* record = selected_record();
    if (!record) return;
    ScenarioVoice& voice = scenario_voice();
    char clip[16];
    if (!first_clip_started) {
        voice.stop();
        scenario_clip_name(record->number, 'N', clip);
        if (voice.bank_exists(scenario_voice_bank)) voice.play(scenario_voice_bank, clip);
        // Set even when the voice bank does not exist, so the attempt is not repeated in each
        // frame.
        first_clip_started = 1;
    }
    if (!second_clip_started && voice.finished()) {
        voice.stop();
        scenario_clip_name(record->number, 'D', clip);
        if (voice.bank_exists(scenario_voice_bank)) voice.play(scenario_voice_bank, clip);
        second_clip_started = 1;
    }
}

// Draws the goals table. Headers, goals and award groups are numbered in one sequence, so a single
// bar scrolls them together.
void ScenarioPathPanel::draw_goals_view() {
    const bool career = !tutorial_mode();
    font_verdana_12_bold.draw_text(lx(34), ly(347), t_scenar.get(career ? 3 : 80), white);
    font_verdana_12.draw_text(88, sx(568, 736), t_scenar.get(career ? 79 : 82), white);
    draw_sprite(lx(34), ly(364), "scenbgL", sprite_set, white);
    draw_sprite(lx(69), ly(364), "scenbgC", sprite_set, white, 0, 0, 0, -1, -1, -1, -1, 0, lx(728), -1);
    draw_sprite(lx(729), ly(364), "scenbgR", sprite_set, white);
    const ScenarioInfo* record = selected_record();
    if (!record) return;
    // The award icons are loaded the first time a scenario with awards is shown here; draw leaves
    // this slot alone.
    if (!award_groups.empty() && !held[held_awards])
        held[held_awards] = texture_manager.load(held_names[held_awards], 1);
    std::vector<GoalTableRow> table;
    list_goal_rows(*record, award_groups, table);
    for (const GoalTableRow& r : table) {
        // Turns a row number into a slot. At position 3, row 5 lands in slot 2 at height 368 + 40
        // = 408; rows before or after the window are skipped.
        const int shown = r.number - goals_bar.position;
        if (shown < 0 || shown >= visible_goal_rows) continue;
        const int32_t y = ly(368 + 20 * shown);
        if (r.header_text) {
            draw_sprite(lx(38), y, "bgbar20", sprite_set, white);
            font_verdana_12_bold.draw_text(lx(40), y, t_scenar.get(r.header_text), white);
            continue;
        }
        draw_sprite(lx(38), y, r.alternate % 2 == 0 ? "bgbar21" : "bgbar22", sprite_set, white);
        if (r.goal) {
            font_verdana_12.draw_text(lx(38), y, r.goal->text, white, lx(638));
            font_verdana_12.draw_text(lx(688), y, goal_target_text(*r.goal), white, lx(738));
        } else {
            draw_award_group(*record, size_t(r.group), y);
        }
    }
    if (goals_bar.range > 1) goals_bar.draw();
}

// Draws a group's name and a line of small icons 20 pixels apart, each with its own hover help
// over the icon's area.
void ScenarioPathPanel::draw_award_group(const ScenarioInfo& record, size_t g, int32_t y) {
    font_verdana_12.draw_text(lx(38), y, award_group_name(record, award_groups[g]), white, lx(638));
    int k = 0;
    for (int16_t a : award_groups[g].awards) {
        // Checks the index before use. A negative one becomes very large as size_t and fails the
        // test too; the award is then null and the icon is icon0.
        const ScenarioAward* award = size_t(a) < record.awards.size() ? &record.awards[size_t(a)] : nullptr;
        char icon[16];
        std::snprintf(icon, sizeof icon, "icon%d", award ? award_class_of(*award) : 0);
        const int32_t ix = lx(688 + 20 * k);
        draw_sprite(ix, y - 2, icon, &awardres_sprites, white, 0, 0, 0, -1, -1, -1, -1, 0, ix + 17, y + 15);
        help_text.hover_text(ix, y - 2, ix + 17, y + 15, award_help_title(award), award_help_text(award));
        ++k;
    }
}

void ScenarioPathPanel::draw_description_view() {
    const bool career = !tutorial_mode();
    const SpriteSet* set = sprite_set;
    draw_sprite(lx(34), ly(364), "tutbg1L", set, white);
    draw_sprite(lx(60), ly(364), "tutbg1C", set, white, 0, 0, 0, -1, -1, -1, -1, 0, lx(287), -1);
    draw_sprite(lx(287), ly(364), "tutbg1R", set, white);
    draw_sprite(lx(414), ly(364), "tutbg2L", set, white);
    draw_sprite(lx(440), ly(364), "tutbg2C", set, white, 0, 0, 0, -1, -1, -1, -1, 0, lx(731), -1);
    draw_sprite(lx(732), ly(364), "tutbg2R", set, white);
    font_verdana_12_bold.draw_text(lx(34), ly(348), t_scenar.get(career ? 76 : 90), white);
    font_verdana_12_bold.draw_text(lx(414), ly(348), t_scenar.get(career ? 77 : 91), white);
    font_verdana_12.draw_text(88, sx(568, 736), t_scenar.get(career ? 78 : 81), white);
    const ScenarioInfo* record = selected_record();
    if (!record) return;
    if (record->has_detail && !record->detail.empty()) {
        // The bar counts scrolled lines from 0 while the text call takes its first line counted
        // from 1, hence the plus one.
        font_verdana_12.draw_wrapped(lx(39), ly(370), lx(298), ly(526), record->detail.c_str(), white, 0,
                                     description_bar.position + 1, 1, 1, 2, 0, 1.0f, 1.0f, 0, -1, 0);
        // Tested against 0, unlike the list and goals bars, because this bar's lowest position is
        // 0 and not 1.
        if (description_bar.range > 0) description_bar.draw();
    }
    const Font& label = font_verdana_12_bold;
    const Font& value = font_verdana_12;
    // Tutorials have no type line, so the lines below move up by 60 to fill its place: location
    // goes from 428 to 368.
    const int32_t shift = career ? 0 : -60;
    if (career) {
        label.draw_text(lx(420), ly(368), t_scenar.get(87), white);
        value.draw_wrapped(lx(526), ly(368), lx(752), ly(398), type_name_text(record->type), white, 0, 1, 1, 1, 2, 0,
                           1.0f, 1.0f, 0, -1, 0);
    }
    label.draw_text(lx(419), ly(428 + shift), t_scenar.get(88), white);
    value.draw_text(lx(526), ly(428 + shift), record->location.c_str(), white, lx(752));
    label.draw_text(lx(419), ly(448 + shift), t_scenar.get(89), white);
    value.draw_text(lx(526), ly(446 + shift), record->map_size.c_str(), white, lx(752));
    label.draw_text(lx(419), ly(468 + shift), t_scenar.get(70), white);
    // Allows difficulty up to 4, one more than the selector offers, and brings other values to the
    // nearer end: 0 shows as 1, 6 as 4.
    const int32_t shown = record->difficulty < 1 ? 1 : record->difficulty > 4 ? 4 : record->difficulty;
    value.draw_text(lx(526), ly(468 + shift), t_scenar.get(71, shown), white, lx(752));
    label.draw_text(lx(419), ly(488 + shift), t_scenar.get(1), white);
    value.draw_text(lx(526), ly(488 + shift), Misc::number_text(int32_t(record->player_cash), 2), white, lx(752));
}

// Refreshes rows and statuses and scrolls to the top, keeping the selection. Before the panel is
// set up there is nothing to rebuild, as open builds the list itself.
void rebuild_scenario_list() {
    if (scenario_path_panel.initialised) scenario_path_panel.build_list(true);
}

void unlock_scenario_list() { scenario_path_panel.unlock_all(); }
