/*
 * Lists the researched enrichment items of one category at a time and hands the chosen one to the
 * park view for placing. Opening picks a tab and then runs rebuild_list, which filters, sorts,
 * selects and scrolls; after that detect sends input to the side buttons, the tabs and the strip.
 * The current tab indexes the category codes, the button looks and the view buttons alike, so it
 * must be set before the list is rebuilt. Textures are loaded by draw when their pointers are
 * null, and given back by process some time after closing or by on_deinit.
 */
#include "ui/park/build/enrichment_shop.h"

#include "data/career/scenario_res.h"
#include "data/park/item_res.h"
#include "engine/app_globals.h"
#include "engine/input/input.h"
#include "game/economy/firm.h"
#include "game/shell/game.h"
#include "gx2d/game_fonts.h"
#include "gx2d/sprite_draw.h"
#include "gx2d/sprite_set.h"
#include "render3d/textures/texture_manager.h"
#include "ui/panel_skins.h"
#include "ui/park/build/facility_catalogue.h"
#include "ui/park_view_calls.h"
#include "view/modes/view_modes.h"
#include "view/zoo_view.h"
#include "world/park/zoo_grid.h"

#include <algorithm>
#include <cstdio>

AnimalEnrichmentPanel animal_enrichment_panel;

// The order must follow the Tab enumeration, as must tab_looks and info_looks below: the same
// index picks the category, the tab's pictures and its view buttons.
const char* const AnimalEnrichmentPanel::tab_categories[tab_count] = {"SHELTE", "TOY", "EEOBJ", "FLORA", "ROCK"};

namespace {

constexpr uint32_t white = 0xFFFFFFFFu;
constexpr float research_done = 100.0f;
constexpr uint16_t key_previous = '[', key_next = ']';
constexpr int scenario_without_shelters = 6;
// A scenario's type, unlike the 6 above, which is a scenario level.
constexpr int32_t marine_scenario = 3;

// init_tab adds up to two letters to the stem and keeps eight in all, so a stem may have six at
// most.
struct TabLook {
    const char* stem;
    const char* help;
};
const TabLook tab_looks[AnimalEnrichmentPanel::tab_count] = {
    {"Tabshe", "ShelteD"}, {"Tabtoy", "TrainD"}, {"Tabenh", "HumidD"}, {"Tabflo", "VTree_D"}, {"Tabroc", "RockD"},
};

// The compare (first) or describe button of a tab: "<stem>COM" or "<stem>DES" + U, D, O, DI from ENRICH.
void init_info_button(Button& b, const char* stem, const char* kind, const char* help, int32_t x, int32_t y) {
    // Eight letters and the terminator: a three-letter stem, a three-letter kind and at most two
    // for the state, as in SHECOMDI. A longer stem would be cut short and name another sprite.
    char names[4][9];
    const char* suffix[4] = {"U", "D", "O", "DI"};
    for (int s = 0; s < 4; ++s) std::snprintf(names[s], sizeof names[s], "%s%s%s", stem, kind, suffix[s]);
    b.init(x, y, &enrich_sprites, names[0], names[1], names[2], names[3], 1, 0, 0, 1, 1, 0, 0, 0);
    b.set_help(help);
}

struct InfoLook {
    const char* stem;
    const char* compare_help;
    const char* describe_help;
};
const InfoLook info_looks[AnimalEnrichmentPanel::tab_count] = {
    {"SHE", "sheltCom", "SheltDes"}, {"TOY", "ToyCom", "ToyDes"},   {"ENH", "EnhanCom", "EnhanDes"},
    {"FLO", "FloraCom", "FloraDes"}, {"ROC", "RockCom", "RockDes"},
};

} // namespace

AnimalEnrichmentPanel::~AnimalEnrichmentPanel() {
    // Done in this destructor because a base class's destructor could no longer reach this class's
    // on_deinit.
    if (initialised) deinit();
}

int32_t AnimalEnrichmentPanel::on_init() {
    // Must come first: it sets panel_x, panel_y and the other measures from which everything below
    // is placed.
    dock(*this);
    const int32_t x = panel_x, y = panel_y;

    info_bar.init_slider(x + 259, y + 52, x + 269, y + 156, 18, draw_vscroll_bar_flush, 0, 1, 1);
    info_bar.wheel_enabled = 1;
    info_bar.set_wheel_area(x, y, x + 285, y + 167);
    info_bar.configure(0, 0, 0);
    strip_bar.init_slider(EntryStrip::grid_x, y + 175, 783, y + 184, 18, draw_hscroll_bar, 0, 1, 1);
    strip_bar.wheel_enabled = 1;
    strip_bar.set_wheel_area(422, y + 24, wheel_right, y + 191);
    strip_bar.configure(0, 0, 0);
    strip.clear();
    // clear() leaves first at 1. With 0 the strip neither places, draws nor takes clicks until
    // rebuild_list sets it again.
    strip.first = 0;
    for (int k = 0; k < tab_count; ++k)
        BuildPanelPlace::init_tab(tabs[k], k, y, tab_looks[k].stem, tab_looks[k].help, true, false);
    select_tab(tab);
    tabs[shelter_tab].set_disabled_help("ShelteDD");
    side.init(SideButtons::animals, SideButtons::enrichment_face);
    for (int k = 0; k < tab_count; ++k) {
        const InfoLook& look = info_looks[k];
        init_info_button(compare_buttons[k], look.stem, "COM", look.compare_help, x + 114, y + 158);
        init_info_button(describe_buttons[k], look.stem, "DES", look.describe_help, x + 114, y + 158);
        compare_buttons[k].visible = 0; // the liked-by view
    }
    return 1;
}

// process may already have released the textures, so each pointer is tested, then cleared so that
// no reference is given back twice.
int32_t AnimalEnrichmentPanel::on_deinit() {
    if (enrich_texture) texture_manager.release(enrich_texture);
    if (stafhire_texture) texture_manager.release(stafhire_texture);
    if (common_texture) texture_manager.release(common_texture);
    enrich_texture = stafhire_texture = common_texture = nullptr;
    for (Button& b : tabs) b.reset();
    side.reset();
    info_bar.reset();
    strip_bar.reset();
    free_items();
    for (int k = 0; k < tab_count; ++k) {
        compare_buttons[k].reset();
        describe_buttons[k].reset();
    }
    return 1;
}

bool AnimalEnrichmentPanel::shelters_offered() {
    if (game.scenario_level == 0) return true;
    if (game.scenario_level == scenario_without_shelters) return false;
    const ScenarioInfo* s = scenario_res.get_scenario(game.scenario_level, game.scenario_variant);
    // A scenario whose record is not found still offers shelters.
    return !(s && s->type == marine_scenario);
}

// An index outside 0 to 4 falls back to the first tab. The strip is not touched and holds the
// former tab's items until the caller runs rebuild_list.
void AnimalEnrichmentPanel::select_tab(int t) {
    tab = int16_t(t >= 0 && t < tab_count ? t : 0);
    for (int k = 0; k < tab_count; ++k) tabs[k].pressed = k == tab ? 1 : 0;
}

void AnimalEnrichmentPanel::open() {
    close_view_panels(0, 0);
    select_tab(tab);
    Panel::open();
    const bool shelters = shelters_offered();
    tabs[shelter_tab].enabled = shelters ? 1 : 0;
    // Has to precede rebuild_list, which lists whatever tab is current at that moment.
    if (!shelters && tab == shelter_tab) select_tab(toy_tab);
    rebuild_list(0);
}

void AnimalEnrichmentPanel::open_category(uint16_t info) {
    close_view_panels(0, 0);
    tabs[shelter_tab].enabled = shelters_offered() ? 1 : 0;
    const ItemInfo* item = item_res.get_item_info(info);
    const ItemType* type = item ? item_res.get_item_type(item->item_type) : nullptr;
    // An unknown record or a category without a tab leaves the current tab as it was; rebuild_list
    // then selects the first entry if it cannot find the record.
    for (int k = 0; type && k < tab_count; ++k)
        if (type->menu_code == tab_categories[k]) select_tab(k);
    Panel::open();
    rebuild_list(info);
}

void AnimalEnrichmentPanel::close() {
    zoo_view.set_mode(ZOOVIEW_MODE_DEFAULT, 1);
    Panel::close();
}

void AnimalEnrichmentPanel::free_items() { strip.clear(); }

void AnimalEnrichmentPanel::rebuild_list(uint16_t info) {
    free_items();
    const Firm* firm = BuildPanelPlace::shown_firm();
    for (int i = 1; i <= item_res.items.count(); ++i) {
        const ItemInfo* item = item_res.get_item_info(i);
        const ItemType* type = item ? item_res.get_item_type(item->item_type) : nullptr;
        if (!type || !(item->more_flags & item_enrichment) || type->menu_code != tab_categories[tab]) continue;
        // Without a firm, as when no park is on screen, the list comes out empty.
        if (!firm || firm->research_progress(4, i) < research_done) continue;
        // The count leaves out the basic variant 0, so a record with a count of 2 gives three
        // entries: 0, 1 and 2.
        for (int v = 0; v <= item->texture_variant_count; ++v)
            strip.add(int16_t(i), uint16_t(v), false, item->name, &AddItemVisitorPanel::draw_entry);
    }
    // Must come before any selecting, because entries are known by their place in the strip and
    // sorting changes it.
    strip.sort_by_type_and_price();
    if (strip.count() == 0) {
        strip.first = 1;
        strip_bar.configure(0, 0, 0);
        return;
    }
    const int found = info ? strip.find_last(int16_t(info)) : 0;
    strip.select(found ? found : 1);
    // Building the list only marks an entry. Placement starts when the player clicks one or steps
    // to it with the keys.
    zoo_view.set_mode(ZOOVIEW_MODE_DEFAULT, 1);
    // Enabled before refresh_info, which disables the current tab's button again if nobody likes
    // the selected item.
    for (Button& b : compare_buttons) b.enabled = 1;
    refresh_info(strip.entry(strip.selected));
    strip.first = 1;
    layout_items();
    const int maximum = strip.overflow_columns(visible_columns);
    strip_bar.configure(0, maximum, strip_bar.position);
    if (maximum == 0) return;
    // The last window that still holds the selection, so that it shows.
    for (int p = maximum; p >= 1; --p) {
        // Each position moves the strip by one column of two. With 15 entries and 10 shown the
        // maximum is 3: entry 8 is found at once in 7 to 15, while entry 5 needs position 2, which
        // shows 5 to 14. Entries 1 and 2 fit no position from 1 up, so the strip stays at its
        // first column.
        const int from = 2 * p + 1, to = std::min(2 * p + visible_entries(), strip.count());
        if (strip.selected >= from && strip.selected <= to) {
            strip.show_position(p, panel_y + 28, visible_entries());
            strip_bar.set_position(p);
            return;
        }
    }
}

void AnimalEnrichmentPanel::layout_items() { strip.place(panel_y + 28, visible_entries()); }

// Goes through the default mode even if an item is already being placed, then names the record and
// its texture variant. The mouse event is cleared so that code asked later does not take the
// picking click for its own.
void AnimalEnrichmentPanel::hand_to_placement(const Button& entry) {
    zoo_view.set_mode(ZOOVIEW_MODE_DEFAULT, 1);
    zoo_view.set_mode(ZOOVIEW_MODE_PLACE_ITEM, 1);
    zoo_view.modes().place_item_type = EntryStrip::record_of(entry);
    zoo_view.modes().place_variant = EntryStrip::variant_of(entry);
    input.clear_mouse_event();
}

bool AnimalEnrichmentPanel::pick_item() {
    const int i = strip.clicked(visible_entries());
    if (i == 0) return false;
    hand_to_placement(strip.entry(i));
    // The item picked before may have had no admirers and left the button disabled; refresh_info
    // decides afresh for this one.
    for (Button& b : compare_buttons) b.enabled = 1;
    strip.select(i);
    refresh_info(strip.entry(i));
    return true;
}

void AnimalEnrichmentPanel::step_selection(int delta) {
    // False only for an empty strip. At either end the selection stays put, and the same item is
    // handed over again.
    if (!strip.step(delta, strip_bar, panel_y + 28, visible_entries())) return;
    const Button& entry = strip.entry(strip.selected);
    hand_to_placement(entry);
    if (liked_view()) configure_for_admirers(entry);
    else configure_for_description(entry);
}

int32_t AnimalEnrichmentPanel::detect(int32_t blocked) {
    if (!is_open || blocked) return 0;
    bool consumed = false;
    if (const int face = side.detect(); face != SideButtons::none) {
        consumed = true;
        // A click on the shop's own face counts as input but changes nothing. Another face closes
        // the shop before opening its panel, and the return keeps the closed shop from handling
        // more input.
        if (face != side.own_face) {
            close();
            side.open(face);
            return 1;
        }
    }
    for (int k = 0; k < tab_count && !consumed; ++k) {
        if (tabs[k].detect(0, 0, -1, 0, 0, 0) <= 0) continue;
        select_tab(k);
        rebuild_list(0);
        // A new tab starts with its first entry selected, so bar and strip both go back to the
        // first column, where that entry is.
        strip_bar.set_position(0);
        strip.show_position(0, panel_y + 28, visible_entries());
        consumed = true;
    }
    detect_tab();
    if (consumed) return 1;
    // The bracket keys are read only when no side button or tab took input, and not while a
    // tutorial runs.
    if ((input.key_value == key_previous || input.key_value == key_next) && !BuildPanelPlace::tutorial_running())
        step_selection(input.key_value == key_next ? 1 : -1);
    return 0;
}

void AnimalEnrichmentPanel::process() {
    // Ten seconds after a close the two backgrounds go (the base's own rule takes the close time after).
    if (is_open || close_time_ms == 0 || uint32_t(app_real_time_ms - close_time_ms) <= texture_keep_ms) return;
    if (enrich_texture) texture_manager.release(enrich_texture);
    if (stafhire_texture) texture_manager.release(stafhire_texture);
    if (common_texture) texture_manager.release(common_texture);
    // Null tells draw to load them again at the next opening.
    enrich_texture = stafhire_texture = common_texture = nullptr;
}

int32_t AnimalEnrichmentPanel::draw() {
    if (!is_open) return 0;
    if (!enrich_texture) enrich_texture = texture_manager.load("ENRICH", 1);
    if (!stafhire_texture) stafhire_texture = texture_manager.load("STAFHIRE", 1);
    if (!common_texture) common_texture = texture_manager.load("COMMONIS", 1);
    const int32_t y = panel_y;
    draw_sprite(81, y + 8, "subcatB", &stafhire_sprites);
    draw_sprite(417, y + 5, "Conn1", &stafhire_sprites);
    draw_sprite(146, y, "infobg", &commonis_sprites);
    draw_sprite(125, y, "subbg", &commonis_sprites);
    draw_sprite(422, y + 24, "select_l", &commonis_sprites);
    draw_sprite(434, y + 24, "select_c", &commonis_sprites, white, 0, 0, 0, -1, -1, -1, -1, 0, strip_end);
    draw_sprite(cap_x, y + 24, "select_r", &commonis_sprites);
    draw_sprite(422, y, "tab_l", &commonis_sprites);
    draw_sprite(434, y, "tab_c", &commonis_sprites, white, 0, 0, 0, -1, -1, -1, -1, 0, strip_end);
    draw_sprite(cap_x, y, "tab_r", &commonis_sprites);

    side.enable_for_scenario(game.scenario_level);
    side.draw();
    // Tabs are drawn from the outer ends inwards and the current one last, so that it lies on top
    // where they overlap. With tab 2 current the order is 0, 1, 4, 3, 2.
    for (int k = 0; k < tab; ++k) tabs[k].draw();
    for (int k = tab_count - 1; k > tab; --k) tabs[k].draw();
    tabs[tab].draw();
    draw_tab();
    return 1;
}
