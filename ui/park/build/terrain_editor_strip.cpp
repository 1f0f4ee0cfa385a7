// The toolbar's strip of entries and its ground texture tab.
#include "data/living/species_res.h"
#include "data/park/terrain_res.h"
#include "engine/input/input.h"
#include "engine/misc.h"
#include "engine/text/game_text.h"
#include "gx2d/game_fonts.h"
#include "gx2d/help_text.h"
#include "gx2d/sprite_draw.h"
#include "gx2d/sprite_set.h"
#include "render3d/colour.h"
#include "render3d/overlay_2d.h"
#include "render3d/textures/texture_manager.h"
#include "ui/panel_skins.h"
#include "ui/park/build/terrain_editor_panel.h"
#include "view/modes/terrain_modes.h"
#include "view/modes/view_modes.h"
#include "view/zoo_view.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace {

constexpr uint32_t white = 0xFFFFFFFFu;
constexpr uint32_t orange = 0xFFFFCC00u;
constexpr uint32_t entry_fill = 0xFF2E5A3Cu; // a dark green the white label reads on
constexpr int32_t texture_kind = 1;

// Checks the entry's kind before casting its untyped data pointer, so an entry of another kind
// gives null instead of a misread record. Callers treat null as "no ground texture here".
const TerrainInfo* entry_texture(const Button& b) {
    return b.user_value == texture_kind ? static_cast<const TerrainInfo*>(b.user_data) : nullptr;
}

// Ground textures by terrain class, then by label byte by byte; other kinds after them, equal.
bool texture_entry_before(const std::unique_ptr<Button>& a, const std::unique_ptr<Button>& b) {
    if (a->user_value != b->user_value) return a->user_value < b->user_value;
    const TerrainInfo* ta = entry_texture(*a);
    const TerrainInfo* tb = entry_texture(*b);
    // Two entries of the same other kind compare equal, so the stable sort in build_texture_strip
    // would leave them in the order they were added.
    if (!ta || !tb) return false;
    if (ta->terrain_class != tb->terrain_class) return ta->terrain_class < tb->terrain_class;
    return std::strcmp(a->label, b->label) < 0; // strcmp compares as unsigned characters
}

// The bar over lines: range 1 while they fit (below `fits`), else the lines beyond `shown`.
void configure_lines(ScrollBar& bar, int32_t lines, int32_t fits, int32_t shown) {
    // Positions count from 1, so position 1 shows the first line. With fits 5 and shown 3, 4 lines
    // give range 1 and no bar is drawn, while 8 lines give range 5.
    bar.configure(1, std::max(lines, 1), 1);
    bar.set_range(lines < fits ? 1 : lines - shown);
}

int32_t draw_strip_entry(Button& b);

} // namespace

namespace {

// Draw callback that make_entry gives to each entry. The label doubles as state: a leading '_'
// means the thumbnail is still expected, and its name is the label plus D (pressed), O (mouse
// over) or U. Any other first character goes straight to the plain tile below.
int32_t draw_strip_entry(Button& b) {
    if (b.label[0] == '_') {
        std::string name = b.label;
        const bool over = input.mouse_in(b.x1, b.y1, b.x2, b.y2);
        name += b.pressed ? "D" : over ? "O" : "U";
        if (Texture* t = texture_manager.load(name.c_str(), 1)) {
            draw_texture(b.x1 + 2, b.y1 + 3, t);
            // Balances the load above; each draw takes and gives back its own reference.
            texture_manager.release(t);
            return 1;
        }
        // Only the first character changes, so later draws skip the failed load while the rest of
        // the name stays intact. draw_preview relies on this to rebuild the name.
        b.label[0] = '+'; // looked for once
    }
    Colour fill;
    fill.set_argb(entry_fill);
    overlay_2d.draw_quad(b.x1 + 2, b.y1 + 3, b.x2, b.y2, fill, nullptr, 1, 2, 0);
    if (b.pressed) draw_outline(b.x1, b.y1, b.x2, b.y2, orange, 2);
    // Only ground textures get text on the plain tile; an entry of another kind shows just the
    // fill and, when pressed, the outline.
    if (const TerrainInfo* t = entry_texture(b)) {
        std::string text = t_terrai.get(11);
        text += t->display_name;
        text += " ";
        text += Misc::number_text(t->index, 1);
        font_verdana_10.draw_aligned(b.x1, b.y1, b.x2, b.y2, text.c_str(), white, 0, 0, 1, 2, 0, 1.0f, 1.0f, 2);
    }
    return 1;
}

} // namespace

Button* TerrainEditorPanel::strip_entry(int32_t i) const {
    return i >= 1 && i <= strip_count() ? strip[size_t(i - 1)].get() : nullptr;
}

const TerrainInfo* TerrainEditorPanel::texture_of(int32_t i) const {
    const Button* b = strip_entry(i);
    return b ? entry_texture(*b) : nullptr;
}

// With strip_first 5 and 5 columns a page is 10 entries, so this gives 14, or 12 if the strip
// holds only 12. An empty strip gives 0, which keeps the page loops from running.
int32_t TerrainEditorPanel::page_end() const { return std::min<int32_t>(strip_first + page_size() - 1, strip_count()); }

// Empties the strip and forgets the texture selection. strip_selection and strip_first are left
// alone, so a builder must set them itself, as build_texture_strip does, before anything indexes
// the new strip.
void TerrainEditorPanel::clear_strip() {
    for (auto& b : strip) b->reset();
    strip.clear();
    texture_selection = 0;
}

void TerrainEditorPanel::layout_strip() {
    const int32_t x0 = 434, y0 = y1 + 28;
    const int32_t last = page_end();
    // Fills column by column, two entries to a column: k = 3 lands in column 1, row 1, which is 71
    // pixels right of and below the first entry. Entries off the page keep their old rectangles,
    // so drawing and click tests must stay within strip_first..page_end().
    for (int32_t i = strip_first, k = 0; i >= 1 && i <= last; ++i, ++k) {
        Button& b = *strip[size_t(i - 1)];
        const int32_t x = x0 + (entry_size + entry_gap) * (k / 2), y = y0 + (entry_size + entry_gap) * (k % 2);
        b.move(x, y, x + entry_size - 1, y + entry_size - 1, 0);
        b.set_hit_rect(x, y, x + entry_size - 1, y + entry_size - 1, 0);
    }
}

void TerrainEditorPanel::scroll_strip_to(int32_t position) {
    ScrollBar& bar = bars[strip_bar];
    bar.set_position(position);
    // Reads the position back from the bar because set_position may have clamped it. One position
    // is one column of two entries, so position 3 starts at entry 7 and the first entry is always
    // an odd one, in the top row.
    strip_first = int16_t(2 * bar.position + 1);
    layout_strip();
}

// The entry starts at the origin and has no useful place until layout_strip moves it. It stores
// the data pointer without owning it, so the record must outlive the strip.
std::unique_ptr<Button> TerrainEditorPanel::make_entry(int32_t kind, void* data, const char* name) {
    auto b = std::make_unique<Button>();
    b->init_plain(0, 0, TerrainEditorPanel::entry_size - 1, TerrainEditorPanel::entry_size - 1, draw_strip_entry, 0, 0,
                  0, 1, 1);
    b->user_value = kind;
    b->user_data = data;
    std::string label = "_";
    label += name;
    b->set_label(label.c_str(), &font_verdana_10_bold, white, 1, 2, 0, 2, 2);
    return b;
}

// Rebuilds the strip from the terrain records, picks an entry and scrolls to it. Through
// apply_entry it also changes the park view's mode, so calling it is more than a refresh of the
// display.
void TerrainEditorPanel::build_texture_strip(int32_t wanted) {
    clear_strip();
    strip_selection = 0;
    for (int i = 1; i <= terrain_res.terrain_count(); ++i) {
        TerrainInfo* t = terrain_res.get_terrain(i);
        if (!(t->flags & terrain_in_panel)) continue;
        strip.push_back(make_entry(texture_kind, t, t->name));
    }
    // Sorting has to come before the search below, because selections are positions in the sorted
    // strip.
    std::stable_sort(strip.begin(), strip.end(), texture_entry_before);

    // The first match wins, so a wanted class selects its first texture in label order. A wanted
    // value of -1 matches nothing and falls through to the first entry.
    for (int32_t i = 1; i <= strip_count() && strip_selection == 0; ++i) {
        const TerrainInfo* t = texture_of(i);
        if (!t) continue;
        if ((wanted > 0 && t->terrain_class == wanted) ||
            (wanted == 0 && last_texture_kind == texture_kind && t->index == last_texture_value))
            strip_selection = int16_t(i);
    }
    // Falling back to entry 1 also overwrites the remembered texture, so the next build with
    // wanted 0 finds this one.
    if (strip_selection == 0 && !strip.empty()) {
        strip_selection = 1;
        last_texture_kind = int16_t(strip[0]->user_value);
        if (const TerrainInfo* t = texture_of(1)) last_texture_value = t->index;
    }
    if (strip_selection != 0) {
        texture_selection = strip_selection;
        Button& chosen = *strip_entry(strip_selection);
        chosen.pressed = 1;
        set_texture_bars(strip_selection);
        const TerrainInfo* t = texture_of(strip_selection);
        apply_entry(chosen.user_value, t ? t->index : 0);
    }

    strip_first = 1;
    layout_strip();
    // Rounds up so that an odd last entry gets its own column. 25 entries make 13 columns; with 5
    // on a page the bar's range is 8. When everything fits the range is 0, and the bar is neither
    // drawn nor tested.
    const int32_t columns = (strip_count() + 1) / 2;
    bars[strip_bar].configure(0, std::max(columns - page_columns(), 0), 0);
    if (strip_selection == 0) return;
    // Searches from the right end, so the selection lands in the leftmost column that the end of
    // the strip allows. With 25 entries and a page of 10, entry 9 gives position 4 (entries 9 to
    // 18), and entry 20 gives position 8 (entries 17 to 25).
    for (int32_t p = bars[strip_bar].max_position(); p >= bars[strip_bar].minimum; --p) {
        const int32_t start = 2 * p + 1;
        const int32_t end = std::min(start + page_size() - 1, strip_count());
        if (strip_selection >= start && strip_selection <= end) {
            scroll_strip_to(p);
            return;
        }
    }
}

// Chooses the park view's mode from the pressed tool and tab, then hands it the entry. The pressed
// states must therefore be up to date before the call.
void TerrainEditorPanel::apply_entry(int32_t kind, int32_t value) {
    TerrainModes& terrain = zoo_view.modes().terrain_modes();
    // Carries the height step across the mode change when a terrain mode was already running; 0
    // stands for nothing to restore.
    float remembered = 0.0f;
    if (ViewModes::is_terrain_mode(zoo_view.mode)) remembered = terrain.height_step;
    // With the snap or default tool on the terrain tab, a ground texture goes to the flatten mode
    // by kind, with the item set to 0. This path returns early, so value and the remembered height
    // step are not used.
    if ((buttons[snap_tool].pressed || buttons[default_tool].pressed) && tabs[0].pressed && kind == texture_kind) {
        zoo_view.set_mode(ZOOVIEW_MODE_FLATTEN, 0);
        terrain.terrain_tool_item = 0;
        terrain.flatten_texture_kind = int16_t(kind);
        terrain_brush.default_height_tool = buttons[default_tool].pressed;
        input.clear_mouse_event();
        return;
    }
    if (tabs[1].pressed || current_tab == 1) {
        zoo_view.set_mode(ZOOVIEW_MODE_TERRAIN_TEXTURE, 0);
        terrain.terrain_tool_kind = int16_t(kind);
    } else if (kind == texture_kind) {
        zoo_view.set_mode(ZOOVIEW_MODE_TERRAIN_HEIGHT, 0);
    }
    input.clear_mouse_event();
    // Written after set_mode, so the choice holds whatever entering the mode does to these fields.
    terrain.terrain_tool_item = int16_t(value);
    if (remembered != 0.0f) terrain.height_step = remembered;
}

void TerrainEditorPanel::step_strip(int32_t step) {
    if (strip.empty()) return;
    if (Button* old = strip_entry(strip_selection)) old->pressed = 0;
    // At either end the clamp keeps the same entry, which is then pressed again after being
    // released above.
    strip_selection = int16_t(std::clamp<int32_t>(strip_selection + step, 1, strip_count()));
    strip_entry(strip_selection)->pressed = 1;
    ScrollBar& bar = bars[strip_bar];
    // One column is enough for a single step off the page: on entries 1 to 10, stepping to 11
    // moves the bar from 0 to 1 and shows 3 to 12.
    if (strip_selection < strip_first) bar.set_position(bar.position - 1);
    else if (strip_selection > page_end()) bar.set_position(bar.position + 1);
    scroll_strip_to(bar.position);

    const int8_t mode = zoo_view.mode;
    // The running mode decides what the new selection means: terrain modes take it as a texture,
    // fence and wall modes pass it to fence_mode_for. In other modes only the highlight and the
    // page move.
    if ((mode >= ZOOVIEW_MODE_TERRAIN_MIX && mode <= ZOOVIEW_MODE_FLATTEN) || mode == ZOOVIEW_MODE_TERRAIN_HEIGHT ||
        mode == ZOOVIEW_MODE_TERRAIN_TEXTURE) {
        set_texture_bars(strip_selection);
        const TerrainInfo* t = texture_of(strip_selection);
        apply_entry(strip_entry(strip_selection)->user_value, t ? t->index : 0);
        texture_selection = strip_selection;
    } else if (mode == ZOOVIEW_MODE_FENCE || mode == ZOOVIEW_MODE_WALL) {
        fence_mode_for(strip_selection, true);
    }
}

// Uses the same filter as the list in draw_texture_details; if the two differed, the list bar's
// range would no longer fit the lines drawn.
int32_t TerrainEditorPanel::liking_count(int32_t terrain_class) {
    int32_t n = 0;
    for (int i = 1; i <= species_res.subspecies_count(); ++i) {
        const SubspeciesInfo* s = species_res.get_subspecies(i);
        if (s && !s->reserved() && s->find_terrain(terrain_class) != 0) ++n;
    }
    return n;
}

void TerrainEditorPanel::set_texture_bars(int32_t entry) {
    const TerrainInfo* t = texture_of(entry);
    ScrollBar& text = bars[texture_text_bar];
    if (t && !t->description.empty()) {
        int32_t lines = 0, first = 0;
        // Measures in the same box and font that draw_texture_details wraps the text in; change
        // both together or the bar's range will be off.
        font_verdana_10.count_lines(x1 + 119, y1 + 54, x1 + 256, y1 + 106, t->description.c_str(), 0, lines, first,
                                    1.0f, 1.0f);
        configure_lines(text, lines, 5, 3);
    } else {
        text.configure(1, 1, 1);
    }
    // The extra line is the list's heading: 6 liking subspecies make 7 lines and a range of 4.
    const int32_t a = 1 + (t ? liking_count(t->terrain_class) : 0);
    configure_lines(bars[texture_list_bar], a, 5, 3);
}

bool TerrainEditorPanel::detect_texture_strip() {
    const int32_t last = page_end();
    for (int32_t i = strip_first; i >= 1 && i <= last; ++i) {
        Button& b = *strip[size_t(i - 1)];
        if (!input.mouse_pressed_in(b.x1, b.y1, b.x2, b.y2, BUTTON_LEFT)) continue;
        // Picking a texture releases the smooth tool, even when the entry was already selected. A
        // repeated click also applies the entry again, which sets the mode anew.
        buttons[smooth_tool].pressed = 0;
        b.pressed = 1;
        if (i != strip_selection) {
            if (Button* old = strip_entry(strip_selection)) old->pressed = 0;
            strip_selection = texture_selection = int16_t(i);
        }
        set_texture_bars(i);
        const TerrainInfo* t = texture_of(i);
        // Remembered for the next build_texture_strip(0), which looks the texture up by its index
        // because its place in the strip may change.
        last_texture_kind = int16_t(b.user_value);
        last_texture_value = t ? t->index : 0;
        apply_entry(b.user_value, last_texture_value);
        return true;
    }
    return false;
}

bool TerrainEditorPanel::detect_strip_bar() {
    ScrollBar& bar = bars[strip_bar];
    if (bar.range <= 0 || !bar.detect_horizontal()) return false;
    strip_first = int16_t(2 * bar.position + 1);
    layout_strip();
    return true;
}

// Each control that takes the input ends the pass, so one click cannot act on two of them. The
// strip's entries are tested last.
void TerrainEditorPanel::detect_texture_tab() {
    if (buttons[texture_animals].detect(0, 0, -1, 0, 0, 0) > 0) {
        // The visible button is the one that switches to the other view, so its visibility is the
        // tab's state: draw_texture_details shows the description while texture_animals is
        // visible, and the animal list otherwise.
        buttons[texture_animals].visible = 0;
        buttons[texture_description].visible = 1;
        return;
    }
    if (buttons[texture_description].detect(0, 0, -1, 0, 0, 0) > 0) {
        buttons[texture_description].visible = 0;
        buttons[texture_animals].visible = 1;
        return;
    }
    if (detect_strip_bar()) return;
    if (bars[size_bar].detect_horizontal()) return;
    if (buttons[square_button].detect(0, 0, -1, 0, 0, 0) > 0) {
        terrain_brush.shape = square_brush;
        buttons[square_button].pressed = 1;
        buttons[round_button].pressed = 0;
        return;
    }
    if (buttons[round_button].detect(0, 0, -1, 0, 0, 0) > 0) {
        terrain_brush.shape = round_brush;
        buttons[round_button].pressed = 1;
        buttons[square_button].pressed = 0;
        return;
    }
    if (bars[texture_text_bar].detect_vertical()) return;
    if (bars[texture_list_bar].detect_vertical()) return;
    detect_texture_strip();
}

void TerrainEditorPanel::draw_strip() {
    // A first entry of 0 means no page is set, so the scroll bar is skipped as well.
    if (strip_first == 0) return;
    const int32_t last = page_end();
    for (int32_t i = strip_first; i >= 1 && i <= last; ++i) strip[size_t(i - 1)]->draw();
    if (bars[strip_bar].range > 0) bars[strip_bar].draw();
}

void TerrainEditorPanel::draw_preview(int32_t entry, int32_t x, int32_t y) {
    const Button* b = strip_entry(entry);
    if (!b) return;
    std::string name = b->label;
    // Undoes, in the copy only, the '+' that draw_strip_entry writes after a failed load. If the
    // picture still does not load, nothing is drawn.
    name[0] = '_';
    name += "U";
    if (Texture* t = texture_manager.load(name.c_str(), 1)) {
        draw_texture(x, y, t);
        texture_manager.release(t);
    }
}

void TerrainEditorPanel::draw_texture_tab() {
    const int32_t x = x1, y = y1;
    draw_sprite(x + 114, y + 24, "newbg", &terred_sprites);
    draw_frame_box(x + 114, y + 115, 156, 40);
    draw_sprite(x + 130, y + 117, "sbrush", &terred_sprites);
    draw_sprite(x + 217, y + 117, "lbrush", &terred_sprites);
    buttons[texture_animals].draw();
    buttons[texture_description].draw();
    ScrollBar& size = bars[size_bar];
    // Placed before the help area and the drawing, which both use the bar's rectangle.
    size.move(x + 162, y + 126, x + 218, y + 136);
    help_text.hover_key(size.x1, size.y1, size.x2, size.y2, "TSizeBru");
    size.draw();
    draw_strip();
    draw_preview(strip_selection, x + 44, y + 24);
    draw_sprite(x + 180, y + 158, "price", &terred_sprites);
    bars[fence_text_bar].enabled = bars[fence_list_bar].enabled = 0;
    buttons[round_button].draw();
    buttons[square_button].draw();
}

void TerrainEditorPanel::draw_texture_details() {
    const TerrainInfo* t = texture_of(strip_selection);
    if (!t) return;
    const int32_t x = x1, y = y1;
    font_verdana_10_bold.draw_text(x + 120, y + 31, t->display_name, pale_area_ink, x + 264);
    ScrollBar& text = bars[texture_text_bar];
    ScrollBar& list = bars[texture_list_bar];
    if (buttons[texture_animals].visible) {
        list.enabled = 0;
        if (!t->description.empty()) {
            text.enabled = 1;
            if (text.range > 1) text.draw();
            // Bar positions start at 1 and the wrapped text's first line at 0, hence the
            // subtraction.
            font_verdana_10.draw_wrapped(x + 119, y + 54, x + 256, y + 106, t->description.c_str(), pale_area_ink, 0,
                                         text.position - 1, 1, 1, 2, 0, 1.0f, 1.0f, 0, -1, 0);
        }
        return;
    }
    text.enabled = 0;
    list.enabled = 1;
    if (list.range > 1) list.draw();
    const int32_t step = font_verdana_10.line_height(1.0f) + 2;
    int32_t line = 0;
    // The heading is the list's first line, so it shows only at position 1, and only if at least
    // one subspecies follows.
    if (list.position == 1 && liking_count(t->terrain_class) > 0)
        font_verdana_10_bold.draw_text(x + 119, y + 54 + step * line++, t_animal.get(69), pale_area_ink, x + 256);
    // Number of subspecies scrolled past. Positions 1 and 2 skip none, as the step from 1 to 2
    // only removes the heading; position 3 skips one. At most four lines are drawn, heading
    // included.
    int32_t skip = list.position - 2;
    for (int i = 1; i <= species_res.subspecies_count() && line < 4; ++i) {
        const SubspeciesInfo* s = species_res.get_subspecies(i);
        if (!s || s->reserved() || s->find_terrain(t->terrain_class) == 0) continue;
        if (skip-- > 0) continue;
        font_verdana_10.draw_text(x + 119, y + 54 + step * line++, s->title, pale_area_ink, x + 256);
    }
}
