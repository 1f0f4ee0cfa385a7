// The toolbar's fence tab: fence and tank types in the strip, gate, removal, drawing styles, and the
// description with the strength or the animals the fence holds.
#include "data/living/model_species_res.h"
#include "data/living/species_res.h"
#include "data/park/item_codes.h"
#include "data/park/item_res.h"
#include "engine/input/input.h"
#include "engine/misc.h"
#include "engine/text/game_text.h"
#include "gx2d/game_fonts.h"
#include "gx2d/help_text.h"
#include "gx2d/sprite_draw.h"
#include "gx2d/sprite_set.h"
#include "ui/panel_skins.h"
#include "ui/park/build/terrain_editor_panel.h"
#include "view/modes/remove_mode.h"
#include "view/modes/view_modes.h"
#include "view/zoo_view.h"
#include "world/economy_side.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

namespace {

constexpr uint32_t white = 0xFFFFFFFFu;
constexpr int research_kind_items = 4;
constexpr float research_done = 100.0f;
// Marks a removal started from this tab: the removal button writes it to remove_kind, and
// draw_fence_tab() compares against it before showing that button pressed.
constexpr int8_t removal_source_editor = 1;
constexpr int32_t strength_fill_width = 26;

void stretched(int32_t x, int32_t y, int32_t right, int32_t bottom, const char* name, const SpriteSet* set) {
    draw_sprite(x, y, name, set, white, 0, 0, 0, -1, -1, -1, -1, 0, right, bottom);
}

// A strip button carries its item number in user_value and its texture variant, as a plain
// integer, in user_data.
const ItemInfo* item_of(const Button& b) { return item_res.get_item_info(b.user_value); }

// A fence type the tab offers: shown in the interface, of a fence or tank category, and the piece a
// family is built from (a one-cell fence section, a tank corner).
bool offered_type(const ItemInfo& info) {
    if (!(info.flags & item_interface_show)) return false;
    const ItemType* type = item_res.get_item_type(info.item_type);
    if (!type) return false;
    if (info.item_class == item_class_fence)
        return info.item_type == item_type_fence && info.width == 1 && type->menu_code == "FENCE";
    // For a tank the wall part stands for the family, and it too must belong to a type whose menu
    // code is "TANK".
    if (info.item_class == item_class_tank)
        return info.item_type == item_type_tank_wall_part && type->menu_code == "TANK";
    return false;
}

// Without a current zoo nothing counts as available, so the strip comes out empty. Otherwise the
// item's research progress must have reached research_done.
bool available(const ItemInfo& info) {
    const Zoo* zoo = zoo_view.current_zoo();
    return zoo && economy_side().research_progress(*zoo, research_kind_items, info.index) >= research_done;
}

} // namespace

// Entries are numbered from 1, so 0 means no selection. Callers must be ready for null when there
// is no such entry.
const ItemInfo* TerrainEditorPanel::fence_of(int32_t i) const {
    const Button* b = strip_entry(i);
    return b ? item_of(*b) : nullptr;
}

// Turns a strength into the green bar's width in pixels, capped at 26 from strength 100 up.
// Strength 50 gives 13, strength 4 gives 1 (1.04 cut down), and strength 3 gives 0, which the
// caller takes as no bar to draw.
int32_t TerrainEditorPanel::strength_fill(int32_t strength) {
    const float f = std::min(float(strength) / 100.0f, 1.0f);
    const int32_t w = int32_t(float(strength_fill_width) * f);
    return w >= 1 ? w : 0;
}

// A missing or reserved subspecies is never held. The fence must be at least as strong as the
// animal, and animals whose model is marine or amphibious are ruled out; one without a model
// passes on strength alone.
bool TerrainEditorPanel::fence_holds(const ItemInfo& fence, int32_t subspecies) {
    const SubspeciesInfo* s = species_res.get_subspecies(subspecies);
    if (!s || s->reserved()) return false;
    // Both sides are read as signed bytes, so a stored 200 would compare as -56. draw_fence_tab()
    // reads the strength the same way, which keeps the bar and the animal list in agreement.
    if (int8_t(fence.physical_resistance) < int8_t(s->max_strength)) return false;
    const SpeciesModelInfo* m = model_species_res.get(model_species_res.find_model(subspecies, 'M', 'A'));
    return !m || (!m->marine && !m->amphibious);
}

// Walks the whole subspecies table, numbered from 1, with the same test that draw_fence_tab() uses
// for its list. The two must stay alike, or the list bar's range no longer fits the lines drawn.
int32_t TerrainEditorPanel::holding_count(const ItemInfo& fence) {
    int32_t n = 0;
    for (int i = 1; i <= species_res.subspecies_count(); ++i) n += fence_holds(fence, i) ? 1 : 0;
    return n;
}

// Collects the offered and researched items, sorts them, then selects the entry for the wanted
// item number. Selections are positions in the sorted strip, so they can be set only after the
// sort.
void TerrainEditorPanel::build_fence_strip(int32_t wanted) {
    fence_selection = 0;
    clear_strip();
    strip_selection = 0;
    for (int i = 1; i <= item_res.items.count(); ++i) {
        ItemInfo& info = *item_res.get_item_info(i);
        if (!offered_type(info) || !available(info)) continue;
        // The variant count is inclusive here: an item with texture_variant_count 2 gets three
        // entries, for variants 0, 1 and 2.
        for (int v = 0; v <= info.texture_variant_count; ++v)
            strip.push_back(make_entry(info.index, reinterpret_cast<void*>(intptr_t(v)), info.name));
    }
    // Fences are grouped by item type and run from cheap to dear within it. The sort must be
    // stable: variants of one item compare equal and keep their order from the loop above.
    std::stable_sort(strip.begin(), strip.end(), [](const auto& a, const auto& b) {
        const ItemInfo* ia = item_of(*a);
        const ItemInfo* ib = item_of(*b);
        if (ia->item_type != ib->item_type) return ia->item_type < ib->item_type;
        return ia->price < ib->price;
    });

    // Searches from the end, so the last variant of the wanted item wins: entries 3, 4 and 5 of
    // the same item select 5. Without a match the first entry is taken, and an empty strip keeps
    // 0.
    for (int32_t i = strip_count(); i >= 1 && strip_selection == 0; --i)
        if (strip[size_t(i - 1)]->user_value == wanted) strip_selection = int16_t(i);
    if (strip_selection == 0 && !strip.empty()) strip_selection = 1;
    fence_selection = strip_selection;
    if (Button* chosen = strip_entry(strip_selection)) chosen->pressed = 1;
    if (buttons[fence_description].visible) set_fence_bars(strip_selection);

    strip_first = 1;
    layout_strip();
    // The strip has two rows, so 7 entries make 4 columns; with 3 columns to a page the bar can
    // move by 1.
    const int32_t columns = (strip_count() + 1) / 2;
    bars[strip_bar].configure(0, std::max(columns - page_columns(), 0), 0);
}

// Fits both scroll bars to one entry and puts them back at the start. It has to run when the shown
// fence changes, as the ranges depend on its description and on the animals it holds.
void TerrainEditorPanel::set_fence_bars(int32_t entry) {
    const ItemInfo* info = fence_of(entry);
    ScrollBar& list = bars[fence_list_bar];
    // The extra 1 is the list's heading, which scrolls away with the names.
    const int32_t n = 1 + (info ? holding_count(*info) : 0);
    list.configure(1, n, 1);
    // Seven lines fit. With 9 animals n is 10 and the range 4; at position 4 the heading and two
    // names are skipped, and names 3 to 9 fill the pane.
    list.set_range(n < 8 ? 1 : n - 6);
    ScrollBar& text = bars[fence_text_bar];
    if (info && info->description && info->description[0]) {
        int32_t lines = 0, first = 0;
        // Measures with the same rectangle and font that draw_fence_tab() draws the description
        // with. If one changes, the other must follow, or the line count is wrong.
        font_verdana_10.count_lines(x1 + 119, y1 + 54, x1 + 256, y1 + 124, info->description, 0, lines, first, 1.0f,
                                    1.0f);
        text.configure(1, std::max(lines, 1), 1);
        // The last position still shows the final four lines: 10 lines give a range of 7, and six
        // lines are then skipped.
        text.set_range(lines < 5 ? 1 : lines - 3);
    } else {
        text.configure(1, 1, 1);
    }
}

// Keeps the three style buttons exclusive and passes the style on to the terrain brush at once,
// without waiting for sync_brush().
void TerrainEditorPanel::select_fence_style(int style) {
    buttons[style0_button].pressed = style == 0;
    buttons[style1_button].pressed = style == 1;
    buttons[style2_button].pressed = style == 2;
    fence_style = uint8_t(style);
    terrain_brush.fence_shape = fence_style;
}

// The fence drawing mode (a tank's walls for a tank part) with the entry's item and variant.
void TerrainEditorPanel::fence_mode_for(int32_t entry, bool strip_key) {
    const Button* b = strip_entry(entry);
    const ItemInfo* info = b ? item_of(*b) : nullptr;
    if (!info) return;
    ViewModes& modes = zoo_view.modes();
    zoo_view.set_mode(info->item_class == item_class_tank ? ZOOVIEW_MODE_WALL : ZOOVIEW_MODE_FENCE, 1);
    modes.place_item_type = int16_t(info->index);
    modes.place_variant = uint16_t(reinterpret_cast<intptr_t>(b->user_data));
    // A click refits the bars in either view; with strip_key set they are refitted only while the
    // description button is visible.
    if (!strip_key || buttons[fence_description].visible) set_fence_bars(entry);
    // The click path in detect_fence_tab() passes false and updates both selections itself
    // afterwards.
    if (strip_key) fence_selection = strip_selection;
}

// Tests the controls in a fixed order and returns at the first that reacts, so one call handles
// one control. The strip's entries come last.
void TerrainEditorPanel::detect_fence_tab() {
    ViewModes& modes = zoo_view.modes();
    // The two buttons share one place and swap: while fence_animals is visible the pane shows the
    // description, and while fence_description is visible it shows the animals.
    if (buttons[fence_animals].detect(0, 0, -1, 0, 0, 0) > 0) {
        buttons[fence_animals].visible = 0;
        buttons[fence_description].visible = 1;
        buttons[fence_description].pressed = 0;
        return;
    }
    if (buttons[fence_description].detect(0, 0, -1, 0, 0, 0) > 0) {
        buttons[fence_description].visible = 0;
        buttons[fence_animals].visible = 1;
        buttons[fence_animals].pressed = 0;
        return;
    }
    if (detect_strip_bar()) return;
    if (buttons[removal_button].detect(0, 0, -1, 0, 0, 0) > 0) {
        zoo_view.set_mode(ZOOVIEW_MODE_REMOVE, 1);
        input.clear_mouse_event();
        modes.remove_mode().remove_kind = buttons[removal_button].pressed ? removal_source_editor : 0;
        return;
    }
    if (buttons[gate_button].detect(0, 0, -1, 0, 0, 0) > 0) {
        const Button* b = strip_entry(fence_selection);
        const ItemInfo* fence = b ? item_of(*b) : nullptr;
        if (!fence) return;
        std::string gate;
        if (fence->item_class == item_class_fence) {
            gate = fence->name;
            // The gate's name is the fence's with the character after the last "_" replaced by
            // 'D', so "ABC_F1" looks up "ABC_D1". A name with nothing after the "_", or without
            // one, leaves the mode as it was.
            const size_t u = gate.rfind('_');
            if (u == std::string::npos || u + 1 >= gate.size()) return;
            gate[u + 1] = 'D';
        } else if (fence->item_class == item_class_tank) {
            gate = "TANK_STAIR";
        } else {
            return;
        }
        zoo_view.set_mode(ZOOVIEW_MODE_PLACE_ITEM, 0);
        modes.place_item_type = int16_t(item_res.find_item_info(gate.c_str()));
        // The gate takes over the selected fence's texture variant.
        modes.place_variant = uint16_t(reinterpret_cast<intptr_t>(b->user_data));
        input.clear_mouse_event();
        return;
    }
    const std::pair<ButtonId, int> styles[] = {{style0_button, 0}, {style2_button, 2}, {style1_button, 1}};
    for (const auto& [id, style] : styles) {
        if (buttons[id].detect(0, 0, -1, 0, 0, 0) <= 0) continue;
        select_fence_style(style);
        const Button* b = strip_entry(fence_selection);
        // With no fence to draw, the new style is kept but the view goes back to its default mode.
        if (!b || !item_of(*b)) {
            zoo_view.set_mode(ZOOVIEW_MODE_DEFAULT, 0);
            return;
        }
        zoo_view.set_mode(ZOOVIEW_MODE_FENCE, 1);
        modes.place_item_type = int16_t(b->user_value);
        modes.place_variant = uint16_t(reinterpret_cast<intptr_t>(b->user_data));
        input.clear_mouse_event();
        return;
    }
    if (bars[fence_text_bar].detect_vertical()) return;
    if (bars[fence_list_bar].detect_vertical()) return;

    const int32_t last = page_end();
    // strip_first is 0 until a strip has been built; the lower bound then ends the loop before
    // strip is indexed with -1.
    for (int32_t i = strip_first; i >= 1 && i <= last; ++i) {
        Button& b = *strip[size_t(i - 1)];
        if (!input.mouse_pressed_in(b.x1, b.y1, b.x2, b.y2, BUTTON_LEFT)) continue;
        const ItemInfo* info = item_of(b);
        b.pressed = 1;
        zoo_view.set_mode(ZOOVIEW_MODE_DEFAULT, 0);
        if (tabs[2].pressed) {
            fence_mode_for(i, false);
        } else if (info) {
            zoo_view.set_mode(ZOOVIEW_MODE_PLACE_ITEM, 0);
            modes.place_item_type = int16_t(info->index);
            modes.place_variant = uint16_t(reinterpret_cast<intptr_t>(b.user_data));
            set_fence_bars(i);
        }
        input.clear_mouse_event();
        // Clicking the selected entry again must not release it, so the old button is cleared only
        // when the selection moves.
        if (i != strip_selection) {
            if (Button* old = strip_entry(strip_selection)) old->pressed = 0;
            strip_selection = fence_selection = int16_t(i);
        }
        return;
    }
}

// Besides drawing, this sets the visibility of the view and style buttons and enables the scroll
// bars, so the next detect_fence_tab() works with what was decided here.
void TerrainEditorPanel::draw_fence_tab() {
    const int32_t x = x1, y = y1;
    draw_strip();
    draw_preview(strip_selection, x + 44, y + 24);
    draw_sprite(x + 114, y + 24, "newbg", &terred_sprites);
    const ItemInfo* info = fence_of(strip_selection);
    const bool tank = info && info->item_class == item_class_tank;
    if (info) {
        font_verdana_10_bold.draw_text(x + 120, y + 31, info->display_name, pale_area_ink, x + 264);
        draw_sprite(x + 180, y + 158, "price", &terred_sprites);
        draw_cost_text(t_animal.get(70, int32_t(info->price + 0.5f)));
    }
    Button& animals = buttons[fence_animals];
    Button& description = buttons[fence_description];
    if (tank) {
        animals.visible = description.visible = 0;
    } else {
        // A tank hides both buttons, so on return to a fence the pressed state of fence_animals
        // decides which of the two comes back.
        if (animals.pressed) description.visible = 1;
        else animals.visible = 1;
        animals.draw();
        description.draw();
    }
    // The texture tab's bars lie over the same strip of the pane as the fence bars, so they are
    // switched off here.
    bars[texture_text_bar].enabled = bars[texture_list_bar].enabled = 0;
    ScrollBar& text = bars[fence_text_bar];
    ScrollBar& list = bars[fence_list_bar];
    if (animals.visible || tank) {
        list.enabled = 0;
        if (info && info->description && info->description[0]) {
            font_verdana_10.draw_wrapped(x + 119, y + 54, x + 256, y + 124, info->description, pale_area_ink, 0,
                                         std::max(text.position - 1, 0), 1, 1, 2, 0, 1.0f, 1.0f, 0, -1, 0);
            if (text.range > 1) {
                text.enabled = 1;
                text.draw();
            }
        }
        if (info && !tank) {
            draw_sprite(x + 114, y + 128, "28lU", &commonis_sprites);
            stretched(x + 132, y + 128, x + 250, -1, "28cU", &commonis_sprites);
            draw_sprite(x + 251, y + 128, "28rU", &commonis_sprites);
            draw_sprite(x + 236, y + 133, "pillbar", &commonis_sprites);
            const int32_t strength = int8_t(info->physical_resistance);
            const int32_t w = strength_fill(strength);
            if (w >= 1) {
                stretched(x + 238, y + 135, x + 238 + w - 1, -1, "pillb_g", &commonis_sprites);
                help_text.hover_text(x + 238, y + 135, x + 264, y + 151, Misc::number_text(strength, 1), "");
            }
            const char* label = t_animal.get(68);
            font_verdana_10_bold.draw_text(x + 120, y + 135, label, pale_area_ink);
            const int32_t lw = font_verdana_10_bold.text_width(label, -1, 0, 0, 1.0f);
            help_text.hover_key(x + 120, y + 135, x + 120 + lw, y + 135 + font_verdana_10_bold.line_height(1.0f),
                                "strFen");
        }
    } else if (info) {
        text.enabled = 0;
        const int32_t step = font_verdana_10.line_height(1.0f) + 2;
        int32_t line = 0;
        if (list.position == 1)
            font_verdana_10_bold.draw_text(x + 119, y + 54 + step * line++, t_animal.get(69), pale_area_ink, x + 256);
        // Position 1 shows the heading and skips nothing; position 2 drops the heading and starts
        // at the first name; position 4 skips two names.
        int32_t skip = list.position - 2;
        for (int i = 1; i <= species_res.subspecies_count() && line < 7; ++i) {
            if (!fence_holds(*info, i)) continue;
            if (skip-- > 0) continue;
            font_verdana_10.draw_text(x + 119, y + 54 + step * line++, species_res.get_subspecies(i)->title,
                                      pale_area_ink, x + 256);
        }
        if (list.range > 1) {
            list.enabled = 1;
            list.draw();
        }
    }
    const ViewModes& modes = zoo_view.modes();
    const ItemInfo* placing = item_res.get_item_info(modes.place_item_type);
    // Both pressed states are derived from the view's mode on each draw, so a mode change made
    // elsewhere releases the buttons as well.
    buttons[gate_button].pressed =
        zoo_view.mode == ZOOVIEW_MODE_PLACE_ITEM && placing && placing->item_type == item_type_fence_door;
    buttons[removal_button].pressed =
        zoo_view.mode == ZOOVIEW_MODE_REMOVE && zoo_view.modes().remove_mode().remove_kind == removal_source_editor;
    buttons[gate_button].draw();
    buttons[removal_button].draw();
    for (ButtonId id : {style0_button, style2_button, style1_button}) {
        buttons[id].visible = !tank;
        if (!tank) buttons[id].draw();
    }
}
