/*
 * Draws and runs a report page with three tabs: animals at full reputation, a ranking by a chosen
 * criterion, and the visitor and animal need columns. Processing rebuilds the rows of the shown
 * list from the reported zoo, sorts them, settles the selection and then brings the preview in
 * line with it. Drawing places the rows by scroll position and marks which are enabled and drawn,
 * and the next input pass relies on those marks. Rows hold unit ids rather than pointers, so each
 * use looks the animal up again and copes with one that has gone. A row number counts from 1, with
 * 0 for no row, and goes together with the selected unit id.
 */
#include "ui/centre/report_list_panel.h"

#include "animals/animal.h"
#include "data/living/model_species_res.h"
#include "data/living/species_res.h"
#include "data/living/subspecies_icon.h"
#include "data/media/advice_res.h"
#include "engine/display_preset.h"
#include "engine/input/input.h"
#include "engine/misc.h"
#include "engine/text/game_text.h"
#include "game/economy/firm.h"
#include "gx2d/font2d.h"
#include "gx2d/game_fonts.h"
#include "gx2d/help_text.h"
#include "gx2d/named_texture.h"
#include "gx2d/sprite_draw.h"
#include "gx2d/sprite_set.h"
#include "render3d/scene/scene.h"
#include "render3d/scene/view3d.h"
#include "render3d/textures/texture_manager.h"
#include "ui/centre/report_panel.h"
#include "ui/panel_skins.h"
#include "units/unit_array.h"
#include "world/park/zoo_grid.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

// The single page object. The row comparison reads its current criterion directly, so sorting rows
// on behalf of another panel object would still follow this one's setting.
ReportListPanel report_list_panel;

namespace {

constexpr uint32_t white = 0xFFFFFFFFu;
constexpr int32_t no_hot_key = -1;
constexpr size_t name_buffer = 512;

bool clicked(Button& b) { return b.detect(0, 0, no_hot_key, 0, 0, 0) > 0; }

// Takes the pointer by reference and clears it, so a second release of the same slot does nothing
// and a later null check knows to load again.
void release(Texture*& t) {
    if (!t) return;
    texture_manager.release(t);
    t = nullptr;
}

// Turns a stored id back into an animal. Zero, a negative id, a unit that no longer exists and a
// unit that is not an animal all give null, so callers need one check. The type test must come
// before the cast.
UAnimal* live_animal(int32_t unit_id) {
    Unit* u = unit_id > 0 ? unit_array.get(unit_id) : nullptr;
    return u && u->is_animal() ? static_cast<UAnimal*>(u) : nullptr;
}

// A value NaN never breaks the order: it counts as the least.
float ordered(float v) { return std::isnan(v) ? -INFINITY : v; }

// The state suffix of a list row: disabled, pressed, under the mouse, else up.
const char* row_state(const Button& b) {
    if (!b.enabled) return "di";
    if (b.pressed) return "do";
    if (input.mouse_in(b.x1, b.y1, b.x2, b.y2)) return "ov";
    return "ou";
}

// A ranking row from the page's "24l_", "24c_", "24r_" with its state.
int32_t draw_ranking_row(Button& b) {
    const SpriteSet* set = &repolist_sprites;
    const char* s = row_state(b);
    char l[16], c[16], r[16];
    std::snprintf(l, sizeof l, "24l_%s", s);
    std::snprintf(c, sizeof c, "24c_%s", s);
    std::snprintf(r, sizeof r, "24r_%s", s);
    // The row is built from three pieces: the left and centre ones are measured from x1, the right
    // one from x2. They meet only when x2 is x1 + 255, as for the ranking rows (311 to 566): there
    // x2 - 24 equals x1 + 231, where the centre ends. A row of another width needs new offsets.
    draw_sprite(b.x1, b.y1, l, set, white, 0, 0, 0, -1, -1, -1, -1, 0, b.x1 + 17, b.y2);
    draw_sprite(b.x1 + 18, b.y1, c, set, white, 0, 0, 0, -1, -1, -1, -1, 0, b.x1 + 231, b.y2);
    draw_sprite(b.x2 - 24, b.y1, r, set, white, 0, 0, 0, -1, -1, -1, -1, 0, b.x2, b.y2);
    return 1;
}

// A criterion option: lit under the mouse, its label centred.
int32_t draw_criterion_option(Button& b) {
    if (input.mouse_in(b.x1, b.y1, b.x2, b.y2))
        draw_sprite(b.x1, b.y1 + 2, "dpdownov", &repolist_sprites, white, 0, 0, 0, -1, -1, -1, -1, 0, b.x2 + 24,
                    b.y2 - 1);
    font_verdana_10.draw_text_centred(b.x1, b.y1 - 2, b.x2, b.y2 - 2, b.label, white);
    return 1;
}

// The row records of an array are freed; a row at a place keeps whether it was drawn, so that a rebuild
// between a frame's draw and the next frame's input leaves the rows clickable.
std::vector<uint8_t> drawn_flags(const std::vector<std::unique_ptr<ReportListRow>>& rows) {
    std::vector<uint8_t> flags;
    flags.reserve(rows.size());
    for (const auto& r : rows) flags.push_back(r->button.is_drawn);
    return flags;
}

// Flags are matched by place, not by animal, so this has to run after sorting. When the list has
// grown, the extra rows keep the flag they were created with; when it has shrunk, the surplus
// flags are ignored.
void keep_drawn(std::vector<std::unique_ptr<ReportListRow>>& rows, const std::vector<uint8_t>& flags) {
    for (size_t i = 0; i < rows.size() && i < flags.size(); ++i) rows[i]->button.is_drawn = flags[i];
}

void sort_rows(std::vector<std::unique_ptr<ReportListRow>>& rows) {
    std::sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return compare_animal_rows(*a, *b) < 0; });
}

} // namespace

// ---- Criteria ----

float animal_criterion_value(UAnimal& a, int32_t criterion) {
    // These indices are shared: the ranking texts use index + 1 as their key, the value bars name
    // them directly, and the star list sorts by index 3. Renumbering a case means changing all of
    // those places. An unknown index yields 0.
    switch (criterion) {
    case 0: return a.get_happiness();
    case 1: return a.block.strength;
    case 2: return a.block.fierceness;
    case 3: return a.get_reputation();
    // The cast to a signed byte matters: a stored byte of 200 reads as -56, which falls below the
    // other animals' positive values instead of topping the list.
    case 4: return float(int8_t(a.block.activeness));
    case 5: return float(int8_t(a.block.playfulness));
    default: return 0.0f;
    }
}

// Compares byte by byte with only A to Z folded, so "Lion" and "lion" are equal. The end of a
// string counts as 0, which puts "Leo" before "Leon". At most 511 bytes count, as if the name had
// been copied into a terminated buffer of name_buffer bytes. Bytes above 127 are read as unsigned
// and so sort after plain letters.
int32_t compare_names_folded(const std::string& a, const std::string& b) {
    auto fold = [](const std::string& s, size_t i) -> int {
        const int c = i < s.size() && i < name_buffer - 1 ? static_cast<unsigned char>(s[i]) : 0;
        return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c;
    };
    for (size_t i = 0;; ++i) {
        const int ca = fold(a, i), cb = fold(b, i);
        if (ca != cb) return ca < cb ? -1 : 1;
        if (ca == 0) return 0;
    }
}

// An empty result means there is no badge to draw, either because the subspecies is unknown or
// because its name fails the bare name check. Callers must test for it before using the name as a
// sprite name.
std::string animal_badge_name(const UAnimal& a) {
    const SubspeciesInfo* sub = species_res.get_subspecies(a.subspecies());
    if (!sub || !bare_texture_name(sub->name)) return {};
    return subspecies_icon_name(*sub, a.get_gender());
}

int32_t compare_animal_rows(const ReportListRow& ra, const ReportListRow& rb) {
    UAnimal* a = live_animal(ra.value);
    UAnimal* b = live_animal(rb.value);
    // A row whose animal has gone sorts last.
    if (!a || !b) return a ? -1 : b ? 1 : 0;
    // The criterion is taken from the page, not passed in, so whoever sorts must have it set
    // beforehand.
    const int32_t c = report_list_panel.current_criterion;
    const float va = ordered(animal_criterion_value(*a, c)), vb = ordered(animal_criterion_value(*b, c));
    // Higher values come first, hence the reversed sign. With values 80 and 60 the result is -1
    // and the 80 leads. Equal values fall through to the names in ascending order.
    if (va != vb) return va > vb ? -1 : 1;
    return compare_names_folded(a->get_display_name(), b->get_display_name());
}

// Computes a rank by counting the zoo's animals with a strictly higher value, so ties share a
// place: values 90, 90 and 80 give ranks 1, 1 and 3. The result is -1 when the animal or zoo is
// missing, the criterion is out of range, the value is under the threshold or the rank is beyond
// the longest list shown.
int32_t animal_criterion_rank(int16_t unit_id, int32_t criterion) {
    UAnimal* self = live_animal(unit_id);
    const ZooGrid* zoo = ReportListPanel::report_zoo();
    if (!self || !zoo || criterion < 0 || criterion >= ReportListPanel::criterion_count) return -1;
    const float v = animal_criterion_value(*self, criterion);
    // Written as a negated comparison so that a NaN value is turned away too; a plain v <
    // threshold would let it through.
    if (!(v >= ReportListPanel::rank_threshold)) return -1;
    int32_t above = 0;
    const int32_t n = zoo->list(list_animals).count;
    // Places in the zoo's animal list are numbered from 1 to count inclusive, and a place can come
    // back null.
    for (int32_t k = 1; k <= n; ++k) {
        UAnimal* other = zoo->animal(int16_t(k));
        if (other && other->id != unit_id && animal_criterion_value(*other, criterion) > v) ++above;
    }
    const int32_t rank = above + 1;
    return rank > ReportListPanel::ranked_rows_most ? -1 : rank;
}

// Picks the form of the ordinal suffix by the last digit, except that 10 to 19 share form 4. Rank
// 2 gives 2, rank 12 gives 4, rank 22 gives 2 and rank 20 gives 0.
int32_t ordinal_selector(int32_t rank) {
    if (rank >= 10 && rank <= 19) return 4;
    return rank % 10;
}

// ---- The page ----

ReportListPanel::ReportListPanel() = default;

ReportListPanel::~ReportListPanel() {
    if (initialised) deinit();
}

// Null when the report has no firm record. The list builders then produce empty lists and the rank
// lookup returns -1, so new callers need the same check.
ZooGrid* ReportListPanel::report_zoo() {
    Firm* firm = report_panel.report_firm_record();
    return firm ? grid_of(firm->zoo()) : nullptr;
}

UAnimal* ReportListPanel::selected_animal() const { return live_animal(selected_unit); }

int32_t ReportListPanel::on_init() {
    const int32_t x = page_x, y = page_y + ReportPanel::layout_dy();
    // The current, home and rest positions all start at the same point, already shifted by the
    // report layout's vertical offset. The buttons and bars below are set from the same x and y,
    // while x2 and y2 are inclusive edges, hence the - 1.
    x1 = home_x = rest_x = int16_t(x);
    y1 = home_y = rest_y = int16_t(y);
    width = page_width, height = page_height;
    x2 = int16_t(x + width - 1), y2 = int16_t(y + height - 1);
    is_open = 0;
    sprite_set = &repolist_sprites;
    background_texture = nullptr;
    list_kind = star_kind;
    visitor_column.selected_need = animal_column.selected_need = 0;
    current_criterion = 0;
    criterion_list_open = 0;
    init_state_button(star_tab, x + 21, y + 37, sprite_set, "stara_", "ReStarA", 0);
    init_state_button(ranking_tab, x + 19, y + 65, sprite_set, "rank_", "ReAniRan", 0);
    init_state_button(balloon_tab, x + 18, y + 93, sprite_set, "ball_", "ReThoBal", 0);

    star_bar.init_slider(x + 406, y + 95, x + 415, y + 334, 2, draw_vscroll_bar, 0, 1, 1);
    star_bar.configure(0, 1, 0);
    star_bar.set_wheel_area(x + 88, y + 93, x + 375, y + 345);
    honours_bar.init_slider(x + 631, y + 191, x + 640, y + 339, 2, draw_vscroll_bar, 0, 1, 1);
    honours_bar.configure(0, 1, 0);
    honours_bar.set_wheel_area(x + 432, y + 188, x + 626, y + 342);

    // The open and close buttons occupy the same spot. Drawing the ranking page enables one of
    // them and disables the other, so a click there has a single meaning.
    init_state_button(open_list_button, x + 483, y + 41, sprite_set, "down_", "RDrop", 1);
    init_state_button(close_list_button, x + 483, y + 41, sprite_set, "up_", "RDrop", 1);
    ranking_bar.init_slider(x + 628, y + 83, x + 638, y + 303, 9, draw_vscroll_bar, 0, 1, 1);
    ranking_bar.configure(0, 1, 0);
    ranking_bar.set_wheel_area(x + 311, y + 85, x + 641, y + 301);
    for (ScrollBar* bar : {&star_bar, &honours_bar, &ranking_bar}) bar->wheel_enabled = 1;

    // Both columns share one layout, with the animal column moved 265 pixels right: its back
    // button sits at x + 585 against x + 320 for visitors. The camera buttons are 22 pixels apart,
    // running from y + 124 to y + 322.
    for (bool animals : {false, true}) {
        BalloonColumn& col = animals ? animal_column : visitor_column;
        const int32_t o = animals ? 265 : 0;
        init_state_button(col.back_button, x + 320 + o, y + 76, sprite_set, "vball_", "TbBack", 1);
        for (Button& b : col.need_rows) {
            b.init_plain(0, 0, 237, 78, draw_balloon_row, 1, 0, 0, 1, 1);
        }
        for (int k = 0; k < 10; ++k) {
            Button& b = col.camera_buttons[k];
            b.init(x + 311 + o, y + 124 + 22 * k, sprite_set, "vtar_ou", "vtar_do", "vtar_ou", "vtar_di", 1, 0, 0, 1, 1,
                   0, 0, 0);
        }
        col.need_bar.init_slider(x + 342 + o, y + 106, x + 351 + o, y + 348, 3, draw_vscroll_bar, 0, 1, 1);
        col.need_bar.configure(1, 1, 1);
        col.unit_bar.init_slider(x + 342 + o, y + 123, x + 351 + o, y + 347, 10, draw_vscroll_bar, 0, 1, 1);
        col.unit_bar.configure(1, 1, 1);
        for (ScrollBar* bar : {&col.need_bar, &col.unit_bar}) {
            bar->set_wheel_area(x + 98 + o, y + 73, x + 353 + o, y + 321);
            bar->wheel_enabled = 1;
        }
        col.need_codes.clear();
        col.need_codes.reserve(30);
        col.units.clear();
        col.units.reserve(30);
        col.need_codes_stale = 1;
    }
    for (auto* rows : {&star_rows, &ranking_rows, &criterion_options}) rows->reserve(30);
    init_preview();
    return 1;
}

int32_t ReportListPanel::on_deinit() {
    // The built preview is destroyed before the preview support itself is shut down. Textures are
    // released here as well because closing the page keeps the background and the badge texture
    // loaded for the next opening.
    destroy_preview();
    deinit_preview();
    release(background_texture);
    release(animgood_texture);
    release_pictures();
    sprite_set = nullptr;
    for (Button* b : {&star_tab, &ranking_tab, &balloon_tab, &open_list_button, &close_list_button}) b->reset();
    for (ScrollBar* bar : {&star_bar, &honours_bar, &ranking_bar}) bar->reset();
    for (auto* rows : {&star_rows, &ranking_rows, &criterion_options}) {
        clear_rows(*rows);
        rows->shrink_to_fit();
    }
    for (BalloonColumn* col : {&visitor_column, &animal_column}) {
        col->back_button.reset();
        for (Button& b : col->need_rows) b.reset();
        for (Button& b : col->camera_buttons) b.reset();
        col->need_bar.reset();
        col->unit_bar.reset();
        col->need_codes.clear();
        col->need_codes.shrink_to_fit();
        col->units.clear();
        col->units.shrink_to_fit();
    }
    return 1;
}

// Destroys the row records, so any reference to a row or its button is dead after this call. Code
// that walks a list and triggers a rebuild must stop using its row first.
void ReportListPanel::clear_rows(std::vector<std::unique_ptr<ReportListRow>>& rows) {
    for (auto& r : rows) r->button.reset();
    rows.clear();
}

void ReportListPanel::open() {
    if (is_open) return;
    slide_direction = 0;
    if (!background_texture) background_texture = texture_manager.load("REPOLIST", 1);
    visitor_column.selected_need = animal_column.selected_need = 0;
    // The lighting is reset on each real opening; a call while the page is already open returns
    // above and leaves the preview and the chosen needs alone.
    reset_preview_lighting();
    Panel::open();
}

void ReportListPanel::close() {
    slide_direction = 0;
    destroy_preview();
    criterion_list_open = 0;
    release_pictures();
    Panel::close();
}

// Zeroing the row and the unit makes the next processing pass choose the first row again, even
// when the tab clicked was already the current one. Switching to the balloon page leaves the
// selection as it was.
void ReportListPanel::select_kind(int16_t kind) {
    list_kind = kind;
    if (kind == star_kind) star_row = selected_unit = 0;
    else if (kind == ranking_kind) ranking_row = selected_unit = 0;
}

int32_t ReportListPanel::detect(int32_t) {
    if (!is_open) return 0;
    Button* tabs[3] = {&star_tab, &ranking_tab, &balloon_tab};
    for (int i = 0; i < 3; ++i) {
        if (!clicked(*tabs[i])) continue;
        for (int j = 0; j < 3; ++j) tabs[j]->pressed = i == j ? 1 : 0;
        // The tab's place plus one is used as the list kind, so the order of the array must agree
        // with the values of star_kind, ranking_kind and balloon_kind.
        select_kind(int16_t(i + 1));
        return 1;
    }
    if (detect_star_page()) return 1;
    if (detect_ranking_page()) return 1;
    if (detect_balloon_page()) return 1;
    return 0;
}

int32_t ReportListPanel::draw() {
    if (!is_open) return 0;
    if (!background_texture) background_texture = texture_manager.load("REPOLIST", 1);
    switch (list_kind) {
    case star_kind: draw_star_page(); break;
    case ranking_kind: draw_ranking_page(); break;
    case balloon_kind: draw_balloon_page(); break;
    default: break;
    }
    // The pressed state is derived from the list kind on every draw, so a kind set by other means
    // than a tab click still lights the right tab.
    star_tab.pressed = list_kind == star_kind;
    ranking_tab.pressed = list_kind == ranking_kind;
    balloon_tab.pressed = list_kind == balloon_kind;
    star_tab.draw();
    ranking_tab.draw();
    balloon_tab.draw();
    return 1;
}

void ReportListPanel::process() {
    if (!is_open) return;
    // Rows must be rebuilt before the selection is followed, since that step reads the unit id at
    // the selected row. Each rebuild returns at once unless its own page is showing.
    rebuild_star_rows();
    rebuild_ranking_rows();
    if (list_kind == star_kind || list_kind == ranking_kind) follow_selection();
    else if (list_kind == balloon_kind) count_needs();
    // The preview follows the chosen animal.
    if (list_kind == star_kind || list_kind == ranking_kind) {
        const int16_t row = list_kind == star_kind ? star_row : ranking_row;
        // Zero stands for no preview and is wanted when no row is selected or the selected animal
        // has gone. The build step is therefore also called to move from an animal to nothing, and
        // is called again for as long as preview_unit differs.
        const int16_t wanted = row != 0 && selected_animal() ? selected_unit : 0;
        if (wanted != preview_unit) build_animal_preview();
    }
}

void ReportListPanel::follow_selection() {
    int16_t& row = list_kind == star_kind ? star_row : ranking_row;
    auto& rows = list_kind == star_kind ? star_rows : ranking_rows;
    // The row number wins over the unit: if re-sorting puts another animal at the selected place,
    // the selection moves to that animal. With row 2 selected and the list changing from A, B to
    // B, A, the selected unit becomes A.
    if (row != 0 && row >= 1 && size_t(row) <= rows.size() && rows[size_t(row - 1)]->value != selected_unit)
        selected_unit = int16_t(rows[size_t(row - 1)]->value);
    if (selected_unit == 0 || !unit_array.get(selected_unit) || row == 0) {
        // The ranking list contains animals below the threshold that are not drawn, so a non-empty
        // list is not enough there: without a ranked animal the selection is cleared rather than
        // set to an invisible row.
        if (rows.empty() || (list_kind == ranking_kind && !has_ranked_animal())) {
            row = 0;
            selected_unit = 0;
        } else {
            row = 1;
            selected_unit = int16_t(rows.front()->value);
        }
    }
}

// The criterion list is drawn a second time here, after the page itself has drawn it, so that it
// ends up above anything drawn in between.
void ReportListPanel::draw_overlay() {
    if (is_open) draw_criterion_list();
}

void ReportListPanel::draw_value_bar(int32_t x, int32_t y, float f, int32_t dx, int32_t dy) const {
    draw_sprite(x, y, "pillb", sprite_set);
    // The negated test stops NaN as well as zero and negative values, leaving just the empty bar.
    if (!(f > 0.0f)) return;
    f = std::min(f, 1.0f);
    // The fill is 26 pixels wide at full value. For f = 0.5 the cut is 13, so both the cut passed
    // and the right edge end 12 pixels in from the left. Below 1/26 the cut is 0, and returning
    // early avoids passing a cut of -1, the value used elsewhere for no limit.
    const int32_t cut = int32_t(f * 26.0f);
    if (cut < 1) return;
    draw_sprite(x + dx, y + dy, "pillb_g", sprite_set, white, 0, 0, 0, 0, 0, cut - 1, -1, 0,
                int32_t(float(x + dx) + f * 26.0f) - 1, -1);
}

Texture* ReportListPanel::animal_picture(const UAnimal& a) {
    // The star and ranking pages have separate slots but share picture_unit. After a change of
    // page the new slot is empty, so the picture is loaded again and the other slot released; at
    // most one is held. The reference stays valid through the release because it names the member,
    // not the texture. The panel keeps ownership of what it returns.
    Texture*& held = list_kind == ranking_kind ? ranking_picture : star_picture;
    if (picture_unit == a.id && held) return held;
    release_pictures();
    const SpeciesModelInfo* m = model_species_res.get(a.species_model());
    if (!m || !bare_texture_name(m->model_name)) return nullptr;
    const std::string name = std::string("_") + m->model_name + "U";
    held = texture_manager.load(name.c_str(), 1);
    picture_unit = a.id;
    return held;
}

void ReportListPanel::release_pictures() {
    release(star_picture);
    release(ranking_picture);
    picture_unit = 0;
}

// ---- Star animals ----

void ReportListPanel::rebuild_star_rows() {
    if (list_kind != star_kind) return;
    // The flags are read before the rows are destroyed and put back after sorting. Without them
    // the fresh rows would lose the mark that drawing left for the next input pass.
    const std::vector<uint8_t> drawn = drawn_flags(star_rows);
    clear_rows(star_rows);
    if (ZooGrid* zoo = report_zoo()) {
        const int32_t n = zoo->list(list_animals).count;
        for (int32_t k = 1; k <= n; ++k) {
            UAnimal* a = zoo->animal(int16_t(k));
            // Just the animals at exactly 100 qualify; 99.9 is left out.
            if (!a || a->get_reputation() != 100.0f) continue;
            auto row = std::make_unique<ReportListRow>();
            row->button.init_plain(x1 + 88, y1 + 93, x1 + 402, y1 + 120, draw_list_row_28, 0, 0, 0, 1, 1);
            row->value = a->id;
            star_rows.push_back(std::move(row));
        }
    }
    // The comparison uses the page's criterion, so it is switched to reputation for the sort and
    // then restored to keep the player's ranking choice. As all rows here have reputation 100, the
    // names decide the order.
    const uint8_t kept = current_criterion;
    current_criterion = 3;
    sort_rows(star_rows);
    current_criterion = kept;
    keep_drawn(star_rows, drawn);
    const int32_t n = int32_t(star_rows.size());
    // With nine rows shown, 12 animals give a range of 3, and at position 3 rows 4 to 12 are
    // visible.
    star_bar.set_range(n < 10 ? 0 : n - star_rows_shown);
    // The rows are new objects, so the selected one has to be marked pressed again after each
    // rebuild.
    if (star_row > 0 && size_t(star_row) <= star_rows.size()) star_rows[size_t(star_row - 1)]->button.pressed = 1;
}

void ReportListPanel::draw_star_page() {
    const int32_t x = x1, y = y1;
    const SpriteSet* set = sprite_set;
    draw_sprite(x + 80, y + 72, "bg3L", set);
    draw_stretched(x + 85, y + 72, "bg3C", set, x + 411);
    draw_sprite(x + 412, y + 72, "bg3R", set);
    draw_sprite(x + 422, y + 168, "bgbar", set);
    font_verdana_12_bold_italic.draw_text(x + 81, y + 44, t_report.get(111), white);
    star_bar.move(x + 406, y + 95, -1, -1);
    if (star_rows.size() > size_t(star_rows_shown)) star_bar.draw();
    const Font& bold = font_verdana_10_bold;
    bold.draw_text(x + 94, y + 78, t_report.get(112), white);
    bold.draw_text(x + 334, y + 78, t_report.get_in_section("ATTR", 4), white);
    if (UAnimal* a = selected_animal()) {
        bold.draw_text(x + 496, y + 75, a->get_display_name().c_str(), white, x + 626);
        bold.draw_text(x + 496, y + 92, t_report.get(114), white);
        const SubspeciesInfo* sub = species_res.get_subspecies(a->subspecies());
        bold.draw_text(x + 496, y + 105, sub ? sub->title : "", white, x + 626);
        draw_sprite(x + 496, y + 119, a->get_gender() == 'M' ? "M" : "F", set);
        if (Texture* t = animal_picture(*a)) draw_texture(x + 426, y + 73, t);
    }
    bold.draw_text(x + 432, y + 171, t_report.get(116), white);
    draw_honours();
    const int32_t p = star_bar.position;
    for (int32_t i = 0; i <= 10; ++i) {
        const int32_t top = y + 93 + 28 * (i - p);
        if (i - p < 0 || i - p >= star_rows_shown) continue; // only behind the nine rows shown
        draw_sprite(x + 85, top, i % 2 == 0 ? "BarD" : "BarL", set);
    }
    for (size_t r = 1; r <= star_rows.size(); ++r) {
        ReportListRow& row = *star_rows[r - 1];
        // k is the slot on screen, from 1 at the top: at position 3, row 4 has k = 1 and its top
        // at y + 93. Rows scrolled out of view, or whose animal has gone, are disabled and marked
        // undrawn so that they take no clicks at the place they were moved to.
        const int32_t k = int32_t(r) - p;
        row.button.move(row.button.x1, y + 65 + 28 * k, -1, -1, 0);
        UAnimal* a = live_animal(row.value);
        if (a && k >= 1 && k <= star_rows_shown) {
            row.button.enabled = 1;
            row.button.draw();
            bold.draw_text(x + 94, y + 72 + 28 * k, a->get_display_name().c_str(), white, x + 288);
            draw_value_bar(x + 348, y + 71 + 28 * k, a->get_reputation() / 100.0f);
        } else {
            row.button.enabled = 0;
            row.button.is_drawn = 0;
        }
    }
}

void ReportListPanel::draw_honours() {
    if (!selected_animal()) {
        honours_bar.set_range(0);
        return;
    }
    // Ranks are gathered in a first pass because the scroll range depends on how many there are,
    // and it is set before the position is read. Each rank lookup walks the zoo's whole animal
    // list.
    int32_t ranks[criterion_count];
    int32_t listed = 0;
    for (int32_t c = 0; c < criterion_count; ++c) {
        ranks[c] = animal_criterion_rank(selected_unit, c);
        if (ranks[c] > 0) ++listed;
    }
    honours_bar.set_range(listed < 8 ? 0 : listed - 6);
    const int32_t q = honours_bar.position;
    int32_t j = 0;
    for (int32_t c = 0; c < criterion_count; ++c) {
        if (ranks[c] <= 0) continue;
        if (j - q >= 0 && j - q < 7) {
            const std::string ordinal = t_basic.get_in_section("SUFFIX", 1, ranks[c], ordinal_selector(ranks[c]));
            const std::string criterion = t_report.get_in_section("RANK", c + 1);
            font_verdana_10.draw_text(x1 + 432, y1 + 191 + 22 * (j - q),
                                      t_report.get(133, ordinal.c_str(), criterion.c_str()), white, x1 + 616);
        }
        ++j;
    }
    honours_bar.move(x1 + 631, y1 + 191, -1, -1);
    honours_bar.draw();
}

int32_t ReportListPanel::detect_star_page() {
    if (list_kind != star_kind) return 0;
    if (star_bar.detect_vertical()) return 1;
    if (honours_bar.detect_vertical()) return 1;
    for (size_t r = 1; r <= star_rows.size(); ++r) {
        if (!clicked(star_rows[r - 1]->button)) continue;
        star_row = int16_t(r);
        selected_unit = int16_t(star_rows[r - 1]->value);
        return 1;
    }
    return 0;
}

// ---- Ranking ----

void ReportListPanel::rebuild_criterion_options() {
    clear_rows(criterion_options);
    for (int32_t n = 1; n <= criterion_count; ++n) {
        // The current criterion is left out and the others close up, because the slot j comes from
        // the options added so far. With current_criterion 2, n = 3 is skipped and n = 4 takes
        // slot 2 at y1 + 93. The stored value is n, one more than the criterion index.
        if (n == current_criterion + 1) continue;
        const int32_t j = int32_t(criterion_options.size());
        auto row = std::make_unique<ReportListRow>();
        row->button.init_plain(x1 + 311, y1 + 65 + 14 * j, x1 + 510, y1 + 78 + 14 * j, draw_criterion_option, 1, 0, 0,
                               1, 1);
        // The text goes through a "%s" format so that a percent sign in it is not read as a format
        // code, and the size limit cuts a label too long for the button.
        std::snprintf(row->button.label, sizeof row->button.label, "%s", t_report.get_in_section("RANK", n));
        row->value = n;
        criterion_options.push_back(std::move(row));
    }
}

void ReportListPanel::rebuild_ranking_rows() {
    if (list_kind != ranking_kind) return;
    const std::vector<uint8_t> drawn = drawn_flags(ranking_rows);
    clear_rows(ranking_rows);
    rebuild_criterion_options();
    if (ZooGrid* zoo = report_zoo()) {
        const int32_t n = zoo->list(list_animals).count;
        for (int32_t k = 1; k <= n; ++k) {
            UAnimal* a = zoo->animal(int16_t(k));
            // Unlike the star list, this one takes in animals of any value; the threshold is
            // applied when drawing.
            if (!a) continue;
            auto row = std::make_unique<ReportListRow>();
            row->button.init_plain(x1 + 311, y1 + 85, x1 + 566, y1 + 108, draw_ranking_row, 0, 0, 0, 1, 1);
            row->value = a->id;
            ranking_rows.push_back(std::move(row));
        }
    }
    sort_rows(ranking_rows);
    keep_drawn(ranking_rows, drawn);
    if (ranking_row > 0 && size_t(ranking_row) <= ranking_rows.size())
        ranking_rows[size_t(ranking_row - 1)]->button.pressed = 1;
}

bool ReportListPanel::has_ranked_animal() const {
    for (const auto& r : ranking_rows)
        if (UAnimal* a = live_animal(r->value); a && animal_criterion_value(*a, current_criterion) >= rank_threshold)
            return true;
    return false;
}

void ReportListPanel::draw_ranking_page() {
    const int32_t x = x1, y = y1;
    const SpriteSet* set = sprite_set;
    if (!animgood_texture) animgood_texture = texture_manager.load("ANIMGOOD", 1);
    font_verdana_12_bold_italic.draw_text(x + 81, y + 43, t_report.get(132), white);
    draw_sprite(x + 81, y + 141, "bgbar01", set);
    draw_sprite(x + 81, y + 165, "bgbar02", set);
    draw_sprite(x + 81, y + 161, "bolder4", set);
    draw_sprite(x + 82, y + 162, "SAR_Ti", set);
    draw_sprite(x + 311, y + 37, "28l", set);
    draw_stretched(x + 329, y + 37, "28c", set, x + 484);
    draw_sprite(x + 485, y + 37, "28r", set);
    help_text.hover_key(x + 311, y + 37, x + 509, y + 67, "RDrop");
    const Font& bold = font_verdana_10_bold;
    if (UAnimal* a = selected_animal()) {
        font_verdana_12_bold.draw_text(x + 151, y + 71, t_report.get(112), white);
        bold.draw_text(x + 151, y + 89, a->get_display_name().c_str(), white, x + 301);
        const struct { int32_t id, dy; } labels[] = {{162, 143}, {1, 167}, {17, 185}, {3, 203}, {18, 221}, {19, 239}};
        for (const auto& l : labels) bold.draw_text(x + 81, y + l.dy, t_animal.get(l.id), white);
        if (Texture* t = animal_picture(*a)) draw_texture(x + 81, y + 71, t);
        bold.draw_text_right(x + 301, y + 143, t_stafin.get(43, int32_t(a->get_age())), white);
        const char g = a->get_gender();
        draw_sprite(x + 147, y + 113, g == 'm' || g == 'M' ? "m" : "f", set);
        // These pairs tie each criterion to the height of its label above, and strength, index 1,
        // has no bar. The values are treated as 0 to 100 for the fill, while the hover text shows
        // the value cut to a whole number.
        const struct { int32_t criterion, dy; } bars[] = {{0, 166}, {2, 184}, {3, 202}, {4, 220}, {5, 238}};
        for (const auto& b : bars) {
            const float v = animal_criterion_value(*a, b.criterion);
            draw_value_bar(x + 271, y + b.dy, v / 100.0f, 3, 2);
            help_text.hover_text(x + 271, y + b.dy, x + 296, y + b.dy + 15, Misc::number_text(int32_t(v), 1), "");
        }
    }
    ranking_bar.move(x + 628, y + 83, -1, -1);
    if (ranking_bar.range > 0) ranking_bar.draw();
    if (!criterion_list_open) {
        open_list_button.draw();
        close_list_button.enabled = 0;
        open_list_button.enabled = 1;
    } else {
        close_list_button.draw();
        open_list_button.enabled = 0;
        close_list_button.enabled = 1;
        draw_criterion_list();
    }
    bold.draw_text(x + 321, y + 43, t_report.get_in_section("RANK", current_criterion + 1), white);
    const int32_t p = ranking_bar.position;
    // s counts the animals actually listed, so a row whose animal has gone leaves no gap: the next
    // one takes its slot.
    int32_t s = 1;
    for (size_t i = 1; i <= ranking_rows.size() && i <= size_t(ranked_rows_most); ++i) {
        ReportListRow& row = *ranking_rows[i - 1];
        row.button.set_help("RLANRAK");
        const int32_t k = s - p;
        row.button.move(row.button.x1, y + 61 + 24 * k, -1, -1, 0);
        UAnimal* a = live_animal(row.value);
        if (!a) continue;
        // Rows are sorted from high to low, so the first value under the threshold ends the list.
        if (animal_criterion_value(*a, current_criterion) < rank_threshold) break;
        if (k >= 1 && k <= ranking_rows_shown) {
            row.button.enabled = 1;
            row.button.draw();
            font_verdana_10.draw_text(x + 343, y + 66 + 24 * k, a->get_display_name().c_str(), white, x + 560);
            const std::string icon = animal_badge_name(*a);
            if (!icon.empty())
                draw_sprite(x + 314, y + 58 + 24 * k, icon.c_str(), &animgood_sprites, white, 0, 0, 0, -1, -1, -1, -1,
                            0, x + 338, y + 82 + 24 * k);
        } else {
            row.button.enabled = 0;
            row.button.is_drawn = 0;
        }
        ++s;
    }
    // The range comes from the rows counted in this draw, so the bar drawn earlier in the method
    // used the previous one. With 12 listed, s ends at 13 and the range is 3.
    ranking_bar.set_range(s - 1 < 10 ? 0 : s - 10);
}

void ReportListPanel::draw_criterion_list() {
    if (list_kind != ranking_kind || !criterion_list_open) return;
    draw_sprite(x1 + 311, y1 + 65, "dpdownbg", sprite_set, white, 0, 0, 0, -1, -1, -1, -1, 0, x1 + 510, y1 + 142);
    for (size_t j = 1; j <= criterion_options.size(); ++j) {
        Button& b = criterion_options[j - 1]->button;
        b.move(x1 + 311, y1 + 50 + 14 * int32_t(j), -1, -1, 0);
        b.enabled = 1;
        b.draw();
    }
}

int32_t ReportListPanel::detect_ranking_page() {
    if (list_kind != ranking_kind) return 0;
    // The open list lies over the top ranking rows, so its options are tested before the scroll
    // bar and the rows; otherwise a press on an option could select the animal beneath it.
    if (criterion_list_open) {
        for (auto& option : criterion_options) {
            const Button& b = option->button;
            if (!input.mouse_in(b.x1, b.y1, b.x2, b.y2) ||
                !input.mouse_down_in(InputShape::make_rect(b.x1, b.y1, b.x2, b.y2), BUTTON_LEFT))
                continue;
            criterion_list_open = 0;
            // The option's value is read before the rebuild, which destroys the very options being
            // walked. For the same reason the method returns straight after instead of continuing
            // the loop. Clearing the row and unit lets the next processing pass select the top
            // animal of the new ranking.
            current_criterion = uint8_t(option->value - 1);
            rebuild_ranking_rows();
            ranking_row = selected_unit = 0;
            return 1;
        }
    }
    if (ranking_bar.detect_vertical()) return 1;
    if (!criterion_list_open && input.mouse_pressed_in(x1 + 311, y1 + 37, x1 + 508, y1 + 64, BUTTON_LEFT)) {
        criterion_list_open = 1;
        return 1;
    }
    if (criterion_list_open && input.mouse_down(BUTTON_LEFT) && !input.mouse_in(x1 + 311, y1 + 65, x1 + 510, y1 + 78)) {
        criterion_list_open = 0;
        return 1;
    }
    if (clicked(open_list_button)) {
        criterion_list_open = 1;
        return 1;
    }
    if (clicked(close_list_button)) {
        criterion_list_open = 0;
        return 1;
    }
    // Rows come last, after the controls that can lie above them. The row number and unit id are
    // set together, because following the selection later would replace a unit that disagrees with
    // its row.
    for (size_t i = 1; i <= ranking_rows.size(); ++i) {
        if (!clicked(ranking_rows[i - 1]->button)) continue;
        ranking_row = int16_t(i);
        selected_unit = int16_t(ranking_rows[i - 1]->value);
        return 1;
    }
    return 0;
}
