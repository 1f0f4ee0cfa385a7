/*
 * Runs the detail panel of one park item: its name field, description, figures, removal hint and
 * the buttons that suit its type. Only the item's id is kept, and every step looks the item up
 * again, so each has to cope with finding none. Opening fills the name and measures the
 * description; after that process() settles which buttons show and which look pressed, detect()
 * acts on input and draw() paints. Goods, education, show and touring pages are separate panels
 * opened from here, and close() shuts them. The security grid lives in the shared zoo view flags,
 * so overlay_started records whether this panel switched it on.
 */
#include "ui/facility/item_detail_panel.h"

#include "data/park/item_codes.h"
#include "data/park/item_res.h"
#include "engine/input/input.h"
#include "engine/misc.h"
#include "engine/sound/sound_man.h"
#include "engine/text/game_text.h"
#include "gx2d/game_fonts.h"
#include "gx2d/help_text.h"
#include "gx2d/sprite_draw.h"
#include "gx2d/sprite_set.h"
#include "render3d/textures/texture_manager.h"
#include "ui/facility/touring_facility_panel.h"
#include "ui/panel_skins.h"
#include "ui/park/build/entry_strip.h"
#include "ui/park/park_panels.h"
#include "ui/park_view_calls.h"
#include "ui/tutorial/tutorial3_script.h"
#include "units/unit_constants.h"
#include "view/modes/view_modes.h"
#include "view/zoo_view.h"
#include "world/items/item.h"
#include "world/items/item_array.h"
#include "world/park/zoo.h"
#include "world/rides/boat_lake.h"
#include "world/rides/train_station.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <string>

namespace {

// Starting or applying a rename is what the third tutorial's rename step waits for.
void tell_tutorial_renamed() {
    // The call fills both values, but only the tutorial number decides here.
    int tutorial = 0, step = 0;
    running_tutorial(tutorial, step);
    if (tutorial == 3) set_tutorial_progress(tutorial3_renamed);
}

constexpr uint32_t white = 0xFFFFFFFFu;
// A bit of zoo_view.view_flags, while grid_kind_bits belongs to view_flags2; the two masks must
// not be swapped.
constexpr uint8_t grid_shown = 0x02;
// Bits 1 to 5, which hold the grid kind as a number. A kind is therefore shifted left by one
// before it is stored, and the other bits of the byte have to be kept.
constexpr uint8_t grid_kind_bits = 0x3E;
constexpr int32_t enter_key = 13;
// Number of the message shown as the refusal while the item's own page is open.
constexpr int32_t goods_open_text = 95;

struct DetailButtonLook {
    const char* stem; // state sprites stem + "ou", "do", "ov", "di"; null: the security toggle's own names
    const char* key;
    // Null leaves the button without a separate help text for its disabled state.
    const char* disabled_key;
    bool absolute; // (x, y small / y wide) on the screen; else (x, y) from the panel's corner
    int16_t x, y, y_wide;
    // Read only for entries with a stem; the security toggle is set up by its own call and ignores
    // it.
    bool push;
};

// In the order of ItemDetailPanel::ButtonId.
const DetailButtonLook looks[ItemDetailPanel::button_count] = {
    {"ic_bg_", "ABridge", "ABridgeD", true, 390, 372, 540, true},
    {"dc_bg_", "DBridge", "DBridgeD", true, 393, 402, 570, true},
    {"dl_bg_", "DABridge", "DABridgD", true, 393, 432, 600, true},
    {"ic_rv_", "ABTrack", "ABTrackD", true, 394, 462, 630, true},
    {"dc_rv_", "DBTrack", "DBTrackD", true, 393, 492, 660, true},
    {"dl_rv_", "DABTrack", "DABTracD", true, 390, 522, 690, true},
    {"btqs_", "BDetail", nullptr, false, 190, 94, 94, false},
    {"r_inc_", "APillar", "APillarD", true, 390, 372, 540, true},
    {"r_dec_", "DPillar", "DPillarD", true, 395, 492, 660, true},
    {"r_dwn_", "IPillar", "IPillarD", true, 393, 402, 570, true},
    {"r_mve_", "ADPillar", "ADPillaD", true, 395, 432, 600, true},
    {"r_del_", "DAPillar", "DAPillaD", true, 390, 522, 690, true},
    {"tr_", "TDetail", nullptr, false, 190, 94, 94, false},
    {"anisw_", "IDAnimSh", nullptr, false, 190, 94, 94, false},
    {"gtls2_", "IDGdLst", nullptr, false, 190, 94, 94, false},
    {"ed_", "IDEduCen", nullptr, false, 190, 94, 94, false},
    {nullptr, "IDSecSta", nullptr, false, 190, 94, 94, false},
    {"bk_", "IRename", nullptr, false, 352, 28, 28, false},
};

// Pairs an item type with the sound played when the panel opens on it.
struct DetailTypeSound {
    int16_t type;
    const char* name;
};

// Searched from the top, so the first row for a type wins. Types may share a sound, as 58 and 59
// do, and a type without a row opens silently.
const DetailTypeSound type_sounds[] = {
    {29, "I_CAMPOS"},  {50, "I_STAFOF"},  {58, "I_VENDMA"},  {59, "I_VENDMA"},  {60, "I_ATM"},     {61, "I_RESTRO"},
    {65, "I_GIFSHO"},  {90, "I_TOURTR"},  {92, "I_ANIMHO"},  {93, "I_TOURBO"},  {95, "I_SNACST"},  {96, "I_DRINST"},
    {97, "I_BURGST"},  {98, "I_DRINST"},  {99, "I_ICECRE"},  {100, "I_POPSTA"}, {101, "I_PIZZST"}, {102, "I_HOTDOG"},
    {103, "I_CAFE"},   {104, "I_SWIMWA"}, {105, "I_SCUBA"},  {106, "I_INFOMA"}, {107, "I_LOSTNF"}, {108, "I_RESTAU"},
    {109, "I_BINOST"}, {110, "I_FIRSTA"}, {112, "I_SECURI"}, {114, "I_PHONE"},  {119, "I_REPTHO"}, {120, "I_PRIMHO"},
    {121, "I_AMPHHO"}, {122, "I_MARIHO"}, {124, "I_PHOTBO"}, {127, "I_EDUCEN"}, {231, "I_SHARKC"}, {252, "I_SKYTOW"},
    {253, "I_DONATI"}, {254, "I_LOCKER"}, {257, "I_GAMEAR"}, {258, "I_SUBMAR"}, {260, "I_SOUVST"}, {262, "I_BALLST"},
    {267, "I_BUTTER"}, {268, "I_LITTOR"}, {269, "I_OCEAND"}, {270, "I_SHARKS"}, {271, "I_SEAFOO"}, {272, "I_DOLPHD"},
    {273, "I_FEEDFR"}, {274, "I_FESEAL"}, {275, "I_ABYSS"},  {277, "I_AQUARI"}, {289, "I_SUNKEN"}, {290, "I_ANIDIS"},
    {291, "I_FANCGA"}, {292, "I_CHILDP"},
};

constexpr int item_type_security_station = 112;
constexpr int item_type_gift_shop = 65;

// Both tests must hold: the item class has to be shop and the type has to be listed. Type 65 in
// another class is no shop here. This decides whether the goods button shows and works;
// draw_removal_hint uses a wider test of its own.
bool is_shop(const ItemInfo& info) {
    if (info.item_class != item_class_shop) return false;
    static const int shop_types[] = {58, 59, 65, 95, 96, 97, 98, 99, 100, 101, 102, 103};
    return std::find(std::begin(shop_types), std::end(shop_types), int(info.item_type)) != std::end(shop_types);
}

// An item without info counts as type 0, which has no row in type_sounds.
int item_type_of(const Item& item) {
    const ItemInfo* info = item.info();
    return info ? info->item_type : 0;
}

// The typed name as the item keeps it: printable characters only, within the field's limit.
std::string kept_name(const char* text, int limit) {
    std::string out;
    // The limit counts the characters kept, not those read: with limit 3, "a", a tab and "bcd"
    // give "abc". The cast matters because a byte from 0x80 up could be negative as a plain char
    // and would then be dropped as a control character.
    for (const char* p = text; *p && int(out.size()) < limit; ++p)
        if (static_cast<unsigned char>(*p) >= 0x20 && *p != 0x7F) out += *p;
    return out;
}

// The game's name length, within the item's own 32 bytes (all of them while the constant is unread).
int name_limit() { return unit_maxdname > 0 ? std::min<int>(unit_maxdname, 32) : 32; }

} // namespace

// Skips the release when the panel was never initialised or has already been taken down.
ItemDetailPanel::~ItemDetailPanel() {
    if (initialised) deinit();
}

int32_t ItemDetailPanel::on_init() {
    sprite_set = &idetail_sprites;
    const int32_t x = 0, y = bottom_frame_y();
    // A bottom frame at 536 selects the y_wide column of the looks table; draw() makes the same
    // test, so both must change together.
    const bool wide = y == 536;
    x1 = home_x = rest_x = int16_t(x);
    y1 = home_y = rest_y = int16_t(y);
    width = int16_t(panel_width), height = int16_t(panel_height);
    // The far corner is inclusive, hence the - 1; detect() uses these four values as the panel's
    // input area.
    x2 = int16_t(x1 + width - 1), y2 = int16_t(y1 + height - 1);
    for (int i = 0; i < button_count; ++i) {
        const DetailButtonLook& l = looks[i];
        Button& b = buttons[i];
        const int32_t bx = l.absolute ? l.x : x + l.x;
        // The first entry is absolute and lands at y 540 on the wide layout and 372 otherwise. The
        // "btqs_" entry is relative, so with y at 536 it lands at 536 + 94 = 630.
        const int32_t by = l.absolute ? (wide ? l.y_wide : l.y) : y + l.y;
        if (l.stem) {
            init_state_button(b, bx, by, &idetail_sprites, l.stem, l.key, l.push ? 1 : 0);
        } else {
            // The security toggle's sprite names do not follow the stem pattern, so they are
            // spelled out and its help is set separately.
            b.init(bx, by, &idetail_sprites, "secuU", "secuD", "secuO", "secuDi", 0, 0, 0, 1, 1, 0, 0, 0);
            b.set_help(l.key);
        }
        if (l.disabled_key) b.set_disabled_help(l.disabled_key);
    }
    name_field.init_box(x + 226, y + 31, x + 346, y + 45, "test", int16_t(name_limit()), &font_verdana_10, white, 0, 0,
                        0, 0x21, 0);
    // A field that is set up again while it has the focus would otherwise go on taking the keys.
    if (focused_field == &name_field) name_field.unfocus();
    description_bar.init_slider(x + 365, y + 52, x + 374, y + 127, 2, draw_vscroll_bar, 0, 1, 1);
    // Nothing to scroll until open() measures a description.
    description_bar.set_range(0);
    return 1;
}

int32_t ItemDetailPanel::on_deinit() {
    for (Button& b : buttons) b.reset();
    name_field.free();
    description_bar.reset();
    // Cleared as well as released, so neither a second deinit nor the next draw() releases the
    // same picture again.
    if (picture) texture_manager.release(picture), picture = nullptr;
    return 1;
}

// Id 0 stands for no item and gives null without a lookup. Callers test the result each time
// rather than keep the pointer.
Item* ItemDetailPanel::shown_item() const { return item_id ? item_array.item(item_id) : nullptr; }

// Only a boat lake moves its rows; draw() also lowers the bottom of the description box by this
// amount.
int32_t ItemDetailPanel::row_shift() const {
    const Item* item = shown_item();
    return item && item_type_of(*item) == item_type_boat_lake ? lake_row_shift : 0;
}

// Gives an empty string, never null, for a type without a sound, so the caller can look at the
// first character straight away.
const char* ItemDetailPanel::type_sound_name(int32_t item_type) {
    for (const DetailTypeSound& s : type_sounds)
        if (s.type == item_type) return s.name;
    return "";
}

void ItemDetailPanel::play_type_sound() const {
    const Item* item = shown_item();
    const char* name = item ? type_sound_name(item_type_of(*item)) : "";
    if (name[0]) sound_man.play(name, nullptr);
}

void ItemDetailPanel::measure_description(const Item& item) {
    const ItemInfo* info = item.info();
    int32_t lines = 0, first_box = 0;
    if (info && info->description)
        font_verdana_10.count_lines(x1 + 220, y1 + 54, x1 + 360, y1 + 122, info->description, 0, lines, first_box, 1.0f,
                                    1.0f);
    // The range is the number of lines that do not fit: 12 lines with 5 in the box give 7, and 4
    // lines that all fit give 0. draw() leaves the bar out at 0.
    description_bar.set_range(lines > first_box ? lines - first_box : 0);
    description_bar.set_position(description_bar.position);
}

// The id is stored first and survives close_view_panels, since close() does not clear item_id. The
// name and description are prepared before the panel is shown. An id without an item still opens
// the panel, but draw() then stops after the rename button.
void ItemDetailPanel::open(uint32_t id) {
    item_id = id;
    close_view_panels(0, 0);
    if (Item* item = shown_item()) {
        name_field.set_text(item->display_name());
        play_type_sound();
        measure_description(*item);
    }
    Panel::open();
}

// There is nothing to save here: detect() writes the name into the item as it is typed.
void ItemDetailPanel::end_editing() {
    if (focused_field == &name_field) name_field.unfocus();
    buttons[rename_toggle].pressed = 0;
}

// Undoes what the panel set up around itself: the view mode, the pages opened from it, the
// security grid and the name editing. item_id stays, so item_removed() has to clear it itself.
void ItemDetailPanel::close() {
    Panel::close();
    zoo_view.set_mode(ZOOVIEW_MODE_DEFAULT, 1);
    if (touring_facility_panel.is_open) touring_facility_panel.close();
    for (FacilitySubPanel p : {FacilitySubPanel::goods, FacilitySubPanel::education, FacilitySubPanel::show})
        close_facility_panel(p);
    buttons[security_toggle].pressed = 0;
    // The grid kind goes back to 0 on every close, whereas the shown bit is cleared only if this
    // panel set it.
    zoo_view.view_flags2 = uint8_t(zoo_view.view_flags2 & ~grid_kind_bits);
    // The coverage this panel switched on goes with it.
    if (overlay_started) zoo_view.view_flags = uint8_t(zoo_view.view_flags & ~grid_shown);
    overlay_started = 0;
    end_editing();
    close_facility_panel(FacilitySubPanel::rename);
}

// Id 0 is turned away because it is the value both panels use for no item and would match an empty
// one. The touring panel is checked on its own, as its facility need not be the item shown here.
void ItemDetailPanel::item_removed(uint32_t id) {
    if (!id) return;
    if (touring_facility_panel.facility_id == id) {
        touring_facility_panel.facility_id = 0;
        if (touring_facility_panel.is_open) touring_facility_panel.close();
    }
    if (item_id != id) return;
    // Cleared before close(), so whatever runs during the closing no longer finds the removed item
    // through this id.
    item_id = 0;
    if (is_open) close();
}

// Returns 1 when the panel has used the input. The order sets the priority: rename toggle, name
// field while it has the focus, the other buttons, the description bar, and last the bare panel
// area. Nothing is taken while the show or rename page is open.
int32_t ItemDetailPanel::detect(int32_t blocked) {
    if (!is_open || blocked || facility_panel_open(FacilitySubPanel::show) ||
        facility_panel_open(FacilitySubPanel::rename))
        return 0;
    const InputShape area = InputShape::make_rect(x1, y1, x2, y2);
    // Noted before any control is asked, so that the last line can still claim a click that none
    // of them used.
    const bool down = input.mouse_down_in(area, BUTTON_LEFT) != 0;
    const bool up = input.mouse_released_in(area, BUTTON_LEFT) != 0;
    // A double click without a press or release in the same pass is swallowed, so it does not
    // reach the buttons as another click.
    if (!down && !up && input.mouse_double_clicked_in(area, BUTTON_LEFT)) return 1;

    if (buttons[rename_toggle].detect(0, 0, -1, 0, 0, 0) > 0) {
        // Read after the button's own detect, so it is the state the click has left: pressed
        // begins the editing, released ends it.
        if (buttons[rename_toggle].pressed) {
            name_field.focus();
            name_field.select_all();
            tell_tutorial_renamed();
        } else {
            end_editing();
        }
        return 1;
    }
    if (focused_field == &name_field) {
        const int32_t key = name_field.detect(false);
        if (key == enter_key) {
            end_editing();
        } else if (key != 0) {
            // Any key but Enter renames the item at once with the filtered text. Enter, a right
            // click or a click elsewhere merely stops the editing; none of them brings the old
            // name back.
            if (Item* item = shown_item()) {
                item->set_name(kept_name(name_field.text(), name_limit()).c_str());
                tell_tutorial_renamed();
            }
        } else if (input.mouse_clicked(BUTTON_RIGHT)) {
            end_editing();
        } else if (input.mouse_clicked(BUTTON_LEFT) &&
                   !input.mouse_in(name_field.x1, name_field.y1, name_field.x2, name_field.y1 + 16) &&
                   !input.mouse_in(buttons[rename_toggle].x1, buttons[rename_toggle].y1, buttons[rename_toggle].x2,
                                   buttons[rename_toggle].y2)) {
            // A click elsewhere ends the editing; the release of the click that began it, over the rename
            // toggle, does not.
            end_editing();
        }
        // While the field has the focus it holds all input, even when nothing happened, so the
        // buttons below are not asked.
        return 1;
    }

    Item* item = shown_item();
    // Relies on rename_toggle being the last button in the enum, as it was dealt with above. The
    // first button that answers ends the search.
    for (int i = 0; i < rename_toggle; ++i) {
        const auto id = ButtonId(i);
        if (buttons[id].detect(0, 0, -1, 0, 0, 0) <= 0) continue;
        // The construction buttons are offered here first; whatever is not claimed goes on to the
        // switch.
        if (construction_clicked(id)) return 1;
        const int type = item ? item_type_of(*item) : 0;
        const ItemInfo* info = item ? item->info() : nullptr;
        switch (id) {
        case boat_detail:
        case train_detail:
            // Both buttons drive the same touring panel, so each checks that the item is of its
            // own type before toggling it.
            if (type != (id == boat_detail ? item_type_boat_lake : item_type_train_station)) break;
            if (touring_facility_panel.is_open) touring_facility_panel.close();
            else touring_facility_panel.open(*item);
            break;
        case show_toggle:
            if (type != item_type_animal_theater) break;
            if (facility_panel_open(FacilitySubPanel::show)) {
                close_facility_panel(FacilitySubPanel::show);
            } else {
                close_facility_panel(FacilitySubPanel::rename);
                open_facility_panel(FacilitySubPanel::show, item_id);
            }
            break;
        case goods_toggle:
            if (!info || !is_shop(*info)) break;
            if (facility_panel_open(FacilitySubPanel::goods)) close_facility_panel(FacilitySubPanel::goods);
            else open_facility_panel(FacilitySubPanel::goods, item_id);
            break;
        case education_toggle:
            // Only an education centre has a programme to show.
            if (type != item_type_education_center) break;
            if (facility_panel_open(FacilitySubPanel::education)) close_facility_panel(FacilitySubPanel::education);
            else open_facility_panel(FacilitySubPanel::education, item_id);
            break;
        case security_toggle:
            if (type != item_type_security_station) break;
            if (buttons[security_toggle].pressed) {
                zoo_view.view_flags = uint8_t(zoo_view.view_flags | grid_shown);
                // Replaces the five kind bits and keeps the rest of the byte.
                zoo_view.view_flags2 = uint8_t((zoo_view.view_flags2 & ~grid_kind_bits) | (security_grid_kind << 1));
                // Tells close() that the grid is this panel's to switch off.
                overlay_started = 1;
            } else {
                zoo_view.view_flags = uint8_t(zoo_view.view_flags & ~grid_shown);
                overlay_started = 0;
            }
            break;
        default: break;
        }
        return 1;
    }
    if (description_bar.detect_vertical() == ScrollBar::took_input) return 1;
    // A press or release on an empty part of the panel still counts as used, so it does not pass
    // to what lies behind.
    return down || up ? 1 : 0;
}

// Hides every button except rename, then shows those that belong to the item's type. It runs on
// each process() call, so a button made visible elsewhere does not last unless it is also set
// here.
void ItemDetailPanel::set_up_kind(Item& item) {
    for (int i = 0; i < rename_toggle; ++i) buttons[i].visible = 0;
    const ItemInfo* info = item.info();
    if (info && is_shop(*info)) buttons[goods_toggle].visible = 1;
    buttons[goods_toggle].enabled = 1;
    switch (item_type_of(item)) {
    case item_type_train_station:
        if (TrainStation* station = item.as_train_station()) set_station_column(*station);
        buttons[train_detail].visible = 1;
        break;
    case item_type_animal_theater: buttons[show_toggle].visible = 1; break;
    case item_type_boat_lake:
        if (BoatLake* lake = item.as_boat_lake()) set_lake_column(*lake);
        buttons[boat_detail].visible = 1;
        break;
    case item_type_security_station:
        buttons[security_toggle].visible = 1;
        // Follows the view flag rather than the last click, so the toggle comes up when the grid
        // is switched off somewhere else.
        buttons[security_toggle].pressed = (zoo_view.view_flags & grid_shown) ? 1 : 0;
        // Written whether or not the grid is showing, so the kind is already right when the toggle
        // turns it on.
        zoo_view.view_flags2 = uint8_t((zoo_view.view_flags2 & ~grid_kind_bits) | (security_grid_kind << 1));
        break;
    case item_type_education_center: buttons[education_toggle].visible = 1; break;
    default: break;
    }
}

// Makes the toggles match the pages that are really open, however they were opened or closed. One
// page counts at a time, the touring panel first, then goods, education and show.
void ItemDetailPanel::follow_sub_panels() {
    const ButtonId toggles[] = {boat_detail, train_detail, show_toggle, goods_toggle, education_toggle};
    ButtonId on = button_count;
    if (touring_facility_panel.is_open) on = boat_detail;
    else if (facility_panel_open(FacilitySubPanel::goods)) on = goods_toggle;
    else if (facility_panel_open(FacilitySubPanel::education)) on = education_toggle;
    else if (facility_panel_open(FacilitySubPanel::show)) on = show_toggle;
    for (ButtonId t : toggles) buttons[t].pressed = t == on ? 1 : 0;
    // Boat and train share the touring panel, so both toggles go down together; set_up_kind()
    // shows just the one that fits the item.
    if (on == boat_detail) buttons[train_detail].pressed = 1;
    // Only the button's look changes; the grid flags stay. This has to come after set_up_kind(),
    // which sets the same button from those flags.
    if (on != button_count) buttons[security_toggle].pressed = 0;
}

void ItemDetailPanel::process() {
    if (!is_open) return;
    if (Item* item = shown_item()) {
        // The focus decides, so an editing session ended by any other route also releases the
        // toggle.
        buttons[rename_toggle].pressed = focused_field == &name_field ? 1 : 0;
        set_up_kind(*item);
    }
    follow_sub_panels();
}

// Builds the text and bar rows afresh for each draw, and none for an item without info. A bar of
// -1 marks a row whose value is text; 0 or more is drawn as a bar. Row 0 is kept for decoration,
// and the rows after it close up when the use count is absent.
std::vector<ItemDetailPanel::FigureRow> ItemDetailPanel::figure_rows() const {
    std::vector<FigureRow> rows;
    Item* item = shown_item();
    const ItemInfo* info = item ? item->info() : nullptr;
    if (!info) return rows;
    const int32_t s = row_shift();
    int32_t row = 1;
    if (info->decoration > 0) {
        FigureRow r{row_y(0), t_idetai.get(2), "", -1.0f, "", ""};
        // The bar stops at full while the hover text keeps the real figure: 150 fills the bar and
        // reads 150.
        r.bar = std::min(float(info->decoration) / 100.0f, 1.0f);
        r.bar_hover = Misc::number_text(info->decoration, 1);
        rows.push_back(r);
    }
    const ItemType* type = item_res.get_item_type(info->item_type);
    bool counted_point = false;
    // Looks for at least one use point that is not free for overlap; without one the use count is
    // not shown. The second bound keeps the index inside the groups array if group_count is
    // larger.
    for (int g = 0; g < info->group_count && g < ItemInfo::max_groups; ++g)
        for (int p = 0; p < info->groups[g].count; ++p)
            if (info->groups[g].points && !info->groups[g].points[p].free_for_overlap) counted_point = true;
    if (type && (type->flags & item_type_facility) && counted_point) {
        FigureRow r{row_y(1), t_idetai.get(11), t_idetai.get(14, item->use_count), -1.0f, "", "UsedCoun"};
        rows.push_back(r);
        // A fee takes row 2 below the use count, or row 1 when there is none.
        row = 2;
    }
    if (info->use_fee != 0.0f) {
        const FigureRow r{row_y(row), t_idetai.get(16), entry_price_text(71, info->use_fee), -1.0f, "", "vprice"};
        rows.push_back(r);
        ++row;
    }
    construction_rows(*item, row, rows);
    // Damage is listed only when at least one resistance is below 100.
    if (info->air_resistance < 100 || info->water_resistance < 100 || info->physical_resistance < 100) {
        // Its place is row 2, below any row the ride's figures pushed there.
        FigureRow r{std::max(y1 + s + 170, row_y(row)), t_idetai.get(12), "", -1.0f, "", ""};
        r.bar = std::min(item->damage / 100.0f, 1.0f);
        // The cast drops the fraction, so damage of 45.7 reads 45.
        r.bar_hover = Misc::number_text(int32_t(item->damage), 1);
        rows.push_back(r);
    }
    return rows;
}

void ItemDetailPanel::draw_bar(int32_t x, int32_t y, float fraction, const char* hover) const {
    draw_sprite(x, y, "pillb", &idetail_sprites);
    // The filling is at most 26 pixels wide: 0.6 gives 15.6, cut to 15. A fraction of 0.03 gives
    // 0, and the test below then draws the frame alone.
    const int32_t fill = int32_t(std::clamp(fraction, 0.0f, 1.0f) * 26.0f);
    if (fill > 0) draw_sprite(x + 2, y + 2, "pillb_g", &idetail_sprites, white, 0, 0, 0, 0, 0, fill - 1, 10, 0, -1, -1);
    help_text.hover_text(x, y, x + 30, y + 16, hover, "");
}

// Shows why the item cannot be removed at the moment. An open page of the item's own comes first;
// otherwise the zoo's removal check is run for its side effects, as its result is not used.
// in_mode_step is 1 only during this and gets its old value back, because the view modes share it.
void ItemDetailPanel::draw_removal_hint(Item& item) {
    ViewModes& modes = zoo_view.modes();
    const uint8_t saved = modes.in_mode_step;
    modes.in_mode_step = 1;
    const int type = item_type_of(item);
    const ItemInfo* info = item.info();
    // Wider than is_shop(): the shop class alone is enough, and so is the gift shop type.
    const bool shop = (info && info->item_class == item_class_shop) || type == item_type_gift_shop;
    const bool own_open =
        (shop && facility_panel_open(FacilitySubPanel::goods)) ||
        ((type == item_type_train_station || type == item_type_boat_lake) && touring_facility_panel.is_open) ||
        (type == item_type_animal_theater && facility_panel_open(FacilitySubPanel::show)) ||
        (type == item_type_education_center && facility_panel_open(FacilitySubPanel::education));
    if (own_open) modes.show_refusal(goods_open_text);
    else if (Zoo* zoo = item.zoo()) zoo->can_remove_item(&item, false);
    modes.in_mode_step = saved;
}

int32_t ItemDetailPanel::draw() {
    // Loaded at the first draw and then reused, unlike the item's picture below.
    if (!background_texture) background_texture = texture_manager.load("IDETAIL", 1);
    Item* item = shown_item();
    const ItemInfo* info = item ? item->info() : nullptr;
    if (!info) {
        buttons[rename_toggle].draw();
        return 1;
    }
    const int32_t x = x1, y = y1, s = row_shift();
    const bool wide = y == 536;
    const int type = info->item_type;
    if (type == item_type_boat_lake || type == item_type_train_station) {
        // Drawn first so that the main backdrop overlaps it, while "idetail3" goes on top of both.
        draw_sprite(379, wide ? 545 : 377, "idetail2", &idetail_sprites);
        draw_sprite(x, y, "idetail1", &idetail_sprites);
        draw_sprite(382, wide ? 537 : 369, "idetail3", &idetail_sprites);
    } else {
        draw_sprite(x, y, "idetail1", &idetail_sprites);
    }
    draw_sprite(x + 220, y + 132, "barbg15", &idetail_sprites);
    // The name box is a left cap, a stretched middle and a right cap. The edges are inclusive and
    // must meet: 237 then 238, 351 then 352.
    draw_stretched(x + 220, y + 24, "28l_ou", &idetail_sprites, x + 237, y + 51);
    draw_stretched(x + 238, y + 24, "28c_ou", &idetail_sprites, x + 351, y + 51);
    draw_stretched(x + 352, y + 24, "28r_ou", &idetail_sprites, x + 376, y + 51);
    font_verdana_12_bold_italic.draw_text(x + 119, y + 4, t_idetai.get(1), white);
    name_field.draw(true, focused_field == &name_field);

    for (const FigureRow& r : figure_rows()) {
        font_verdana_10_bold.draw_text(x + 220, r.y, r.label.c_str(), white);
        if (!r.label_help.empty()) {
            // The hover area is as wide as the label's text, so it has to be measured in the font
            // that drew it.
            const int32_t w = font_verdana_10_bold.text_width(r.label.c_str(), int32_t(r.label.size()), 0, 0, 1.0f);
            help_text.hover_key(x + 220, r.y, x + 220 + w, r.y + 12, r.label_help.c_str());
        }
        if (r.bar >= 0.0f) draw_bar(x + 346, r.y - 1, r.bar, r.bar_hover.c_str());
        else font_verdana_10_bold.draw_text_right(x + 376, r.y, r.value.c_str(), white);
    }

    // Reloaded at every draw, so the picture follows the shown item without having to track
    // changes. The name is the item's between "_" and "U": "abc" gives "_abcU".
    if (picture) texture_manager.release(picture), picture = nullptr;
    picture = texture_manager.load((std::string("_") + info->name + "U").c_str(), 1);
    if (picture) draw_texture(x + 150, y + 24, picture);

    if (info->description) {
        // The bar appears only when the text overflows; its position is passed to the text below
        // as the scroll offset.
        if (description_bar.range > 0) description_bar.draw();
        font_verdana_10.draw_wrapped(x + 220, y + 54, x + 360, y + s + 122, info->description, white, 0,
                                     description_bar.position, 1, 1, 2, 0, 1.0f, 1.0f, 0, -1, 0);
    }
    for (int i = 0; i < rename_toggle; ++i) buttons[i].draw();
    draw_removal_hint(*item);
    buttons[rename_toggle].draw();
    return 1;
}

// Passes the removal on to the one shared panel, so a caller needs no access to the panel object.
void item_detail_panel_item_removed(uint32_t id) { item_detail_panel.item_removed(id); }
