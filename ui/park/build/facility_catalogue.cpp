/*
 * Lets the player pick what to build for visitors and passes the choice to the park view. The tab
 * member decides both the table that build_list reads, road_res or item_res, and the view mode
 * that tab_mode names. build_list fills the strip and sets its selection, from which draw_details
 * takes the header, price and description. detect turns clicks and keys into a new tab, selection
 * or mode, and hand_to_mode writes the chosen record into the view's modes. Whether building or
 * path deleting is under way is read back from zoo_view, not remembered here.
 */
#include "ui/park/build/facility_catalogue.h"

#include "data/game_play_res.h"
#include "data/park/item_res.h"
#include "data/park/road_res.h"
#include "engine/display_preset.h"
#include "engine/input/input.h"
#include "engine/text/game_text.h"
#include "game/economy/firm.h"
#include "game/shell/game.h"
#include "gx2d/game_fonts.h"
#include "gx2d/help_text.h"
#include "gx2d/sprite_draw.h"
#include "gx2d/sprite_set.h"
#include "render3d/overlay_2d.h"
#include "render3d/textures/texture_manager.h"
#include "ui/panel_skins.h"
#include "ui/park_view_calls.h"
#include "view/modes/build_modes.h"
#include "view/modes/view_modes.h"
#include "view/zoo_view.h"
#include "world/park/zoo_grid.h"

#include <cstdio>
#include <cstring>

AddItemVisitorPanel add_item_visitor_panel;

// Indexed by Tab, like tab_looks below, so a new tab needs an entry at the same place in both. The
// paths entry is empty because build_list fills that tab from road_res without calling
// listed_on_tab.
const char* const AddItemVisitorPanel::tab_categories[tab_count] = {"", "FLORA", "FENCE", "SMOBJ", "LSTRUC"};

namespace {

constexpr uint32_t white = 0xFFFFFFFFu;
constexpr uint32_t ink = pale_area_ink;
constexpr uint32_t empty_entry_colour = 0xE0284A5Au;
constexpr int16_t research_done = 100;
constexpr int description_rows = 7;
constexpr uint16_t key_previous = '[', key_next = ']';

struct TabLook {
    const char* stem;
    const char* help;
};
const TabLook tab_looks[AddItemVisitorPanel::tab_count] = {
    {"Tabvpa", "VPath_D"}, {"Tabvfl", "VTree_D"}, {"Tabvfe", "HFEN"}, {"Tabvsm", "VSS_D"}, {"Tabvbu", "VLS_D"},
};

// True at the one tutorial step where a picked entry or the delete-path button must not start a
// mode; pick_item still selects the entry then. Both numbers start at 0, so the answer is no if
// running_tutorial leaves them unset.
bool tutorial_holds_mode() {
    int number = 0, step = 0;
    running_tutorial(number, step);
    return number == 5 && step == 10;
}

// Whether an ITEM record belongs on a tab of items: shown in the build menus, of the tab's category (and
// code), researched for the firm.
bool listed_on_tab(const ItemInfo& info, int tab, const Firm* firm) {
    if (!(info.flags & item_interface_show)) return false;
    const ItemType* type = item_res.get_item_type(info.item_type);
    if (!type || type->menu_code != AddItemVisitorPanel::tab_categories[tab]) return false;
    if (tab == AddItemVisitorPanel::fences_tab &&
        std::strcmp(info.interface_name, AddItemVisitorPanel::fence_code) != 0)
        return false;
    // Without a firm nothing is listed, so the item tabs come out empty while the paths tab still
    // fills. A progress of exactly 100 counts as done.
    return firm && firm->research_progress(4, info.index) >= research_done;
}

} // namespace

AddItemVisitorPanel::~AddItemVisitorPanel() {
    if (initialised) deinit();
}

int32_t AddItemVisitorPanel::on_init() {
    dock(*this);
    const bool large = current_display.resolution_index > 0;
    const int32_t x = panel_x, y = panel_y;

    close_button.init(large ? 956 : 746, y + 1, &stafhire_sprites, "closeU", "closeD", "closeO", "closedis", 1, 0, 0, 1,
                      1, 0, 0, 0);
    delete_path_button.init(x + 150, y + 158, &vitem_sprites, "dec_ou", "dec_do", "dec_ov", "dec_di", 0, 0, 0, 1, 1, 0,
                            0, 0);
    delete_path_button.set_help("VDELPATH");
    for (int k = 0; k < tab_count; ++k)
        BuildPanelPlace::init_tab(tabs[k], k, y, tab_looks[k].stem, tab_looks[k].help, false, k == 0);
    // The loop above marks tab 0 as pressed, but the tab member survives a deinit. This call
    // presses the kept tab and sets the delete-path button to match, so it has to follow both
    // inits.
    set_tab(tab);
    side.init(SideButtons::visitors, SideButtons::catalogue_face);

    description_bar.init_slider(x + 259, y + 52, x + 269, y + 152, 18, draw_vscroll_bar_flush, 0, 1, 1);
    description_bar.wheel_enabled = 1;
    description_bar.set_wheel_area(x + 114, y + 54, x + 269, y + 152);
    description_bar.configure(0, 0, 0);
    entry_bar.init_slider(EntryStrip::grid_x, y + 175, 783, y + 184, 18, draw_hscroll_bar, 0, 1, 1);
    entry_bar.wheel_enabled = 1;
    entry_bar.set_wheel_area(422, y + 24, 422 + (large ? 588 : 378), y + 24 + 167);
    // Both sliders start with nothing to scroll; build_list gives them their ranges once there is
    // a list.
    entry_bar.configure(0, 0, 0);
    strip.clear();
    return 1;
}

int32_t AddItemVisitorPanel::on_deinit() {
    if (vitem_texture) texture_manager.release(vitem_texture);
    if (animalin_texture) texture_manager.release(animalin_texture);
    if (common_texture) texture_manager.release(common_texture);
    // draw loads a page when its pointer is null, so clearing the pointers lets a later init and
    // draw fetch the pages again.
    vitem_texture = animalin_texture = common_texture = nullptr;
    for (Button& b : tabs) b.reset();
    close_button.reset();
    side.reset();
    delete_path_button.reset();
    description_bar.reset();
    entry_bar.reset();
    strip.clear();
    return 1;
}

// A value out of range, such as -1 or 7, falls back to the paths tab. The list is not rebuilt
// here, so a caller that changes the tab must call build_list next, as detect does.
void AddItemVisitorPanel::set_tab(int t) {
    tab = int16_t(t >= 0 && t < tab_count ? t : 0);
    for (int k = 0; k < tab_count; ++k) tabs[k].pressed = k == tab ? 1 : 0;
    delete_path_button.visible = delete_path_button.enabled = tab == paths_tab ? 1 : 0;
}

// The list is built at each opening, so items researched while the panel was closed, when
// rebuild_list does nothing, show up now. The tab stays as it was last left.
void AddItemVisitorPanel::open() {
    close_view_panels(0, 0);
    Panel::open();
    build_list(0);
}

void AddItemVisitorPanel::close() {
    Panel::close();
    zoo_view.set_mode(ZOOVIEW_MODE_DEFAULT, 1);
}

// Fills the strip first, then settles the selection, then lays out the cells and sizes the bar,
// since places and the column count are final only after filling and sorting. The old buttons are
// gone afterwards, so no reference to an entry may be held across this call.
void AddItemVisitorPanel::build_list(int16_t preselect) {
    strip.clear();
    if (tab == paths_tab) {
        for (int r = 1; r <= road_res.count(); ++r)
            strip.add(int16_t(r), 0, true, road_res.get(r)->code, &AddItemVisitorPanel::draw_entry);
    } else {
        const Firm* firm = BuildPanelPlace::shown_firm();
        for (int i = 1; i <= item_res.items.count(); ++i) {
            const ItemInfo* info = item_res.get_item_info(i);
            if (!info || !listed_on_tab(*info, tab, firm)) continue;
            // Variant 0 is listed too, so a texture_variant_count of 2 adds three entries: 0, 1
            // and 2.
            for (int v = 0; v <= info->texture_variant_count; ++v)
                strip.add(int16_t(i), uint16_t(v), false, info->name, &AddItemVisitorPanel::draw_entry);
        }
        // The sort compares ITEM records, so it is kept to the item tabs; road types stay in table
        // order.
        strip.sort_by_type_and_price();
    }
    if (strip.count() > 0) {
        // find_last answers 0 when the record is no longer listed, and the selection then falls
        // back to entry 1.
        const int found = tab != paths_tab && preselect != 0 ? strip.find_last(preselect) : 0;
        strip.select(found ? found : 1);
        // A build mode in progress ends here, also when rebuild_list is the caller.
        zoo_view.set_mode(ZOOVIEW_MODE_DEFAULT, 1);
        set_description_range();
    }
    strip.first = 1;
    place_rows();
    // With 6 visible columns, 15 entries fill 8 columns, which gives the bar a maximum of 2.
    entry_bar.configure(0, strip.overflow_columns(visible_columns), 0);
}

// Carries over the record number but not the variant: if variants 0 to 2 of a record are listed,
// the selection lands on whichever of them stands last. The number is copied out before build_list
// clears the strip that holds it.
void AddItemVisitorPanel::rebuild_list() {
    if (!is_open || strip.selected == 0) return;
    build_list(tab == paths_tab ? 0 : EntryStrip::record_of(strip.entry(strip.selected)));
}

void AddItemVisitorPanel::place_rows() { strip.place(panel_y + 28, visible_entries()); }

void AddItemVisitorPanel::set_description_range() {
    int32_t lines = 0, first_box = 0;
    const ItemInfo* info = strip.selected && tab != paths_tab
                               ? item_res.get_item_info(EntryStrip::record_of(strip.entry(strip.selected)))
                               : nullptr;
    if (info && info->description)
        font_verdana_10_bold.count_lines(panel_x + 114, panel_y + 54, panel_x + 256, panel_y + 154, info->description,
                                         0, lines, first_box, 1.0f, 1.0f);
    // A description of 10 lines gives a maximum of 3; one of 7 or fewer gives 0, and draw then
    // leaves the slider out.
    description_bar.configure(0, lines > description_rows ? lines - description_rows : 0, 0);
}

// Flora, small objects and large structures share one mode. step_selection compares this value
// with the view's mode to tell whether placing is under way.
int8_t AddItemVisitorPanel::tab_mode() const {
    if (tab == paths_tab) return ZOOVIEW_MODE_PATH;
    return tab == fences_tab ? ZOOVIEW_MODE_FENCE : ZOOVIEW_MODE_PLACE_ITEM;
}

// The mode is entered before its fields are written, so nothing that entering does to them can
// replace the choice. Road type 0 stands for deleting; the strip's road types start at 1 and
// cannot collide with it.
void AddItemVisitorPanel::hand_to_mode(const Button& entry, bool skip_if_same) {
    ViewModes& modes = zoo_view.modes();
    zoo_view.set_mode(tab_mode(), skip_if_same ? 1 : 0);
    if (tab == paths_tab) {
        modes.build_modes().path_road_type = EntryStrip::record_of(entry);
    } else {
        modes.place_item_type = EntryStrip::record_of(entry);
        modes.place_variant = EntryStrip::variant_of(entry);
    }
}

void AddItemVisitorPanel::pick_item(int i) {
    if (i < 1 || i > strip.count()) return;
    strip.entry(i).pressed = 1;
    zoo_view.set_mode(ZOOVIEW_MODE_DEFAULT, 1);
    if (!tutorial_holds_mode()) {
        hand_to_mode(strip.entry(i), true);
        // The click is used up here, so it is not left over for the placement mode that was just
        // entered.
        input.clear_mouse_event();
    }
    strip.select(i);
    set_description_range();
}

void AddItemVisitorPanel::step_selection(int delta) {
    if (!strip.step(delta, entry_bar, panel_y + 28, visible_entries())) return;
    // Outside the tab's mode the keys just move the selection. Path deleting shares
    // ZOOVIEW_MODE_PATH, so a step taken then puts the entry's road type in place of 0. False is
    // passed because the mode is already running.
    if (zoo_view.mode == tab_mode()) hand_to_mode(strip.entry(strip.selected), false);
    set_description_range();
}

// Returns 1 when a control of the panel took the input, and 0 when the panel is closed, blocked or
// untouched. One branch acts per call, in the order of the chain. The description slider's branch
// is empty because draw_details reads the slider's position itself.
int32_t AddItemVisitorPanel::detect(int32_t blocked) {
    if (!is_open || blocked) return 0;
    int32_t consumed = 1;
    int clicked_tab = -1;
    for (int k = 0; k < tab_count && clicked_tab < 0; ++k)
        if (tabs[k].detect(0, 0, -1, 0, 0, 0) > 0) clicked_tab = k;
    if (close_button.detect(0, 0, -1, 0, 0, 0) > 0) {
        close();
    } else if (clicked_tab >= 0) {
        set_tab(clicked_tab);
        build_list(0);
        entry_bar.set_position(0);
    } else if (entry_bar.detect_horizontal() == ScrollBar::took_input) {
        strip.show_position(entry_bar.position, panel_y + 28, visible_entries());
    } else if (description_bar.detect_vertical() == ScrollBar::took_input) {
    } else if (const int i = strip.clicked(visible_entries()); i > 0) {
        pick_item(i);
    } else if (delete_path_button.detect(0, 0, -1, 0, 0, 0) > 0) {
        // pressed is read as the state after the click: up leaves the mode, down starts deleting.
        // If the tutorial holds the mode, nothing is set and process lifts the button again.
        if (!delete_path_button.pressed) {
            zoo_view.set_mode(ZOOVIEW_MODE_DEFAULT, 1);
        } else if (!tutorial_holds_mode()) {
            zoo_view.set_mode(ZOOVIEW_MODE_PATH, 1);
            zoo_view.modes().build_modes().path_road_type = 0;
        }
    } else if (const int face = side.detect(); face != SideButtons::none) {
        // A click on the panel's own face counts as input but changes nothing; for another face
        // this panel closes before that one opens.
        if (face != side.own_face) {
            close();
            side.open(face);
        }
    } else if ((input.key_value == key_previous || input.key_value == key_next) &&
               !BuildPanelPlace::tutorial_running() && strip.count() > 0) {
        step_selection(input.key_value == key_next ? 1 : -1);
    } else {
        consumed = 0;
    }
    // Testing the tabs may have changed their pressed state, so the current tab is marked again
    // whichever branch ran.
    for (int k = 0; k < tab_count; ++k) tabs[k].pressed = k == tab ? 1 : 0;
    return consumed;
}

void AddItemVisitorPanel::process() {
    const bool paths = tab == paths_tab;
    delete_path_button.visible = delete_path_button.enabled = paths ? 1 : 0;
    // Derived from the view's mode on each call, so the button comes up by itself when path
    // deleting ends elsewhere.
    delete_path_button.pressed =
        zoo_view.mode == ZOOVIEW_MODE_PATH && zoo_view.modes().build_modes().path_road_type == 0 ? 1 : 0;
}

int32_t AddItemVisitorPanel::draw_entry(Button& row) {
    const bool over = input.mouse_in(row.x1, row.y1, row.x2, row.y2);
    // The first character of the label remembers the outcome between frames: '_' means the picture
    // is still tried, '+' that a load failed and the box is drawn from then on. A label "_OAK"
    // asks for "_OAKD" when pressed, even under the mouse, else "_OAKO" or "_OAKU".
    if (row.label[0] == '_') {
        char picture[sizeof row.label + 1];
        std::snprintf(picture, sizeof picture, "%s%s", row.label, row.pressed ? "D" : over ? "O" : "U");
        if (Texture* t = texture_manager.load(picture, 1)) {
            draw_texture(row.x1 + 2, row.y1 + 3, t);
            // The reference taken for this frame is given back at once, so rebuilding the strip
            // leaves no entry pictures to release.
            texture_manager.release(t);
            return 1;
        }
        row.label[0] = '+';
    }
    const uint32_t edge = row.pressed ? 0xFFFFCC00u : over ? 0xFFFFFFFFu : 0xFF9FC4CCu;
    Colour fill;
    fill.set_argb(empty_entry_colour);
    overlay_2d.draw_quad(row.x1, row.y1, row.x2, row.y2, fill);
    draw_outline(row.x1, row.y1, row.x2, row.y2, edge, 1);
    font_verdana_10.draw_aligned(row.x1 + 3, row.y1 + 3, row.x2 - 3, row.y2 - 3, entry_display_name(row), white, 0, 0,
                                 1, 2, 0, 1.0f, 1.0f, 2);
    return 1;
}

void AddItemVisitorPanel::draw_details() {
    const int32_t x = panel_x, y = panel_y;
    strip.draw(visible_entries());
    if (entry_bar.range > 0) entry_bar.draw();
    if (strip.selected == 0) return;
    const Button& entry = strip.entry(strip.selected);
    draw_entry_header(x, y, entry, entry_display_name(entry));
    draw_sprite(326, y + 158, "price", &commonis_sprites);
    if (tab == paths_tab) {
        // Road types share one price, so this figure does not depend on the selected entry.
        font_verdana_10_bold.draw_text_right(406, y + 165 - 7,
                                             entry_price_text(71, game_play_res.get_float("ECONCOST", "ADDPATH")), ink);
        return;
    }
    const ItemInfo* info = item_res.get_item_info(EntryStrip::record_of(entry));
    if (!info) return;
    font_verdana_10_bold.draw_text_right(406, y + 165 - 7, entry_price_text(71, info->price), ink);
    if (info->description)
        font_verdana_10.draw_wrapped(x + 114, y + 54, x + 256, y + 154, info->description, ink, 0,
                                     description_bar.position, 1, 1, 2, 0, 1.0f, 1.0f, 0, -1, 0);
    // The visitor price of small objects and large structures: what a visitor pays to use it.
    if ((tab == small_objects_tab || tab == large_structures_tab) && info->use_fee != 0.0f) {
        draw_sprite(236, y + 158, "money", &commonis_sprites);
        help_text.hover_key(236, y + 158, 276, y + 184, "vprice");
        font_verdana_10_bold.draw_text_right(316, y + 165 - 7, entry_price_text(71, info->use_fee), ink);
    }
}

int32_t AddItemVisitorPanel::draw() {
    if (!is_open) return 0;
    if (!vitem_texture) vitem_texture = texture_manager.load("VITEM", 1);
    if (!animalin_texture) animalin_texture = texture_manager.load("ANIMALIN", 1);
    if (!common_texture) common_texture = texture_manager.load("COMMONIS", 1);
    const int32_t x = panel_x, y = panel_y;
    draw_sprite(417, y + 6, "Conn1", &stafhire_sprites);
    draw_sprite(107, y + 94, "subcatB", &stafhire_sprites);
    draw_sprite(x, y, "infobg", &commonis_sprites);
    draw_sprite(125, y, "subbg", &commonis_sprites);
    draw_sprite(422, y + 24, "select_l", &commonis_sprites);
    draw_sprite(434, y + 24, "select_c", &commonis_sprites, white, 0, 0, 0, -1, -1, -1, -1, 0, strip_end);
    draw_sprite(cap_x, y + 24, "select_r", &commonis_sprites);
    draw_sprite(422, y, "tab_l", &commonis_sprites);
    draw_sprite(434, y, "tab_c", &commonis_sprites, white, 0, 0, 0, -1, -1, -1, -1, 0, strip_end);
    draw_sprite(cap_x, y, "tab_r", &commonis_sprites);

    close_button.draw();
    verdana12_bold_outline.draw_text(x + 24, y + 8, t_additv.get(1), ink);
    // Neighbouring tabs are drawn from the outside towards the current one, which comes last and
    // lies on top. With tab 2 current the order is 0, 1, 4, 3, 2.
    for (int k = 0; k < tab; ++k) tabs[k].draw();
    for (int k = tab_count - 1; k > tab; --k) tabs[k].draw();
    tabs[tab].draw();
    delete_path_button.draw();
    side.enable_for_scenario(game.scenario_level);
    side.draw();

    draw_details();
    if (description_bar.range >= 1) description_bar.draw();
    return 1;
}
