/*
 * Runs the screen on which a player sets up a free game, either on ground of a chosen terrain and
 * surroundings or on one of the numbered special maps. Initialising builds the controls and the
 * default settings; each opening resets the map choices and rebuilds the 3D preview, and each
 * closing frees it. Input goes from the name editor to the single controls to the lists and stops
 * at the first that takes it, with the choice written straight into the settings. Drawing places
 * the scrolled buttons from the slider positions, and the next input test relies on those places.
 * Starting the game hands over a pointer to the settings, which in turn point to text buffers of
 * the panel.
 */
#include "ui/front/free_game_panel.h"

#include "data/game_play_res.h"
#include "data/park/item_res.h"
#include "data/park/terrain_res.h"
#include "engine/app_globals.h"
#include "engine/display_preset.h"
#include "engine/input/input.h"
#include "engine/misc.h"
#include "engine/text/game_text.h"
#include "game/app/config_record.h"
#include "game/app/game_app.h"
#include "game/zoomap/zoo_file_array.h"
#include "game/zoomap/zoo_name_res.h"
#include "gx2d/game_fonts.h"
#include "gx2d/help_text.h"
#include "gx2d/named_texture.h"
#include "gx2d/sprite_draw.h"
#include "gx2d/sprite_set.h"
#include "render3d/overlay_2d.h"
#include "render3d/scene/main_view.h"
#include "render3d/scene/view3d.h"
#include "render3d/textures/texture_manager.h"
#include "ui/front/front_calls.h"
#include "ui/front/main_menu.h"

#include <cstdio>
#include <cstring>

// The instance that the free functions at the end of the file work on.
FreeGamePanel free_game_panel;

namespace {

constexpr uint32_t white = 0xFFFFFFFFu;
// Outlines a pressed terrain button that has no picture of its own.
constexpr uint32_t highlight = 0xFFFFCC00u;
constexpr uint32_t black = 0xFF000000u;
// Text inside the pale field boxes: the frames' deep teal.
constexpr uint32_t box_ink = 0xFF0F3C48u;
constexpr uint16_t key_escape = 27;
constexpr int32_t list_step = 70;  // between list buttons, across and down
constexpr int32_t box_right = 321; // every text box's right edge
constexpr int32_t box_height = 28;
// Tops of the four rows of choices in the right-hand column; list_x is the left edge they share.
constexpr int32_t surroundings_y = 50, entrance_y = 150, wall_y = 239, grid_y = 328;
constexpr int32_t list_x = 487;
// Indexed like surroundings_buttons and surroundings_letters, so the three must keep the same
// order.
constexpr const char* surroundings_help[FreeGamePanel::surroundings_count] = {"FreeSurB", "FreeSurF", "FreeSurG",
                                                                              "FreeSurS", "FreeSurV", "FreeSurW"};
// Indexed like the held textures. The null entry belongs to the background picture, whose name
// load_textures picks by layout; its loop starts at second_sprites, so that null is not passed to
// the texture manager.
constexpr const char* held_names[FreeGamePanel::held_count] = {nullptr,    "FREEGAM2", "SPREVIEW", "SPREVIE2",
                                                               "SPREVIE3", "SURROUND", "COMMONIS"};

// The four state sprites of a stem: "<stem>_ou", "_do", "_ov", "_di".
struct StateNames {
    // Each name has room for 31 characters, so a stem may have up to 28 before its three-character
    // ending; a longer one would be cut.
    char up[32], down[32], over[32], off[32];
    explicit StateNames(const char* stem) {
        std::snprintf(up, sizeof up, "%s_ou", stem);
        std::snprintf(down, sizeof down, "%s_do", stem);
        std::snprintf(over, sizeof over, "%s_ov", stem);
        std::snprintf(off, sizeof off, "%s_di", stem);
    }
};

// A sprite button of the set; repeat and right-click answers are the detect's business.
void init_sprite_button(Button& b, int32_t x, int32_t y, const SpriteSet* set, const char* stem, bool push,
                        const char* help, const char* disabled_help = nullptr) {
    // The button's help is set after init succeeds; a button whose init fails is left without it.
    const StateNames n(stem);
    if (!b.init(x, y, set, n.up, n.down, n.over, n.off, push ? 1 : 0, 0, 0, 1, 1, 0, -1, -1)) return;
    // Entrance and wall buttons pass null here, because draw_lists gives them a hover text made
    // from the item's name instead.
    if (help) b.set_help(help);
    else b.help_mode = 0;
    if (disabled_help) b.set_disabled_help(disabled_help);
}

// The value of a key of the FREEGAME section without the blanks round it; null when the section or key is
// missing or the value does not fit.
const char* free_game_key(const char* key, char* out, size_t size) {
    // The result is a trimmed copy in the caller's buffer, so the resource's own text stays
    // unchanged. The loops strip blanks and tabs from both ends; a value of blanks alone gives an
    // empty string, not null.
    const GamePlaySection* section = game_play_res.section("FREEGAME");
    const GamePlayEntry* entry = section ? section->value(key) : nullptr;
    if (!entry) return nullptr;
    const char* first = entry->value;
    while (*first == ' ' || *first == '\t') ++first;
    size_t n = std::strlen(first);
    while (n > 0 && (first[n - 1] == ' ' || first[n - 1] == '\t')) --n;
    // One byte is kept for the terminator: a 40-byte buffer takes 39 characters, and a value of 40
    // is refused rather than cut, since a shortened name could match something else.
    if (n >= size) return nullptr;
    std::memcpy(out, first, n);
    out[n] = 0;
    return out;
}

int32_t draw_terrain_button(Button& b);
int32_t draw_special_button(Button& b);
int32_t draw_free_game_slider(ScrollBar& bar);

// Three box sprites of COMMONIS from x1 to x2, 28 pixels high.
void draw_text_box(int32_t x1, int32_t y1, int32_t x2) {
    // The two ends keep their width and the middle is stretched between them. For a box from 34 to
    // 321 the left piece covers 34 to 51, the middle 52 to 296 and the right 297 to 321. The box
    // must be wider than the 43 pixels of both ends, or the middle would run backwards.
    draw_sprite(x1, y1, "28lU", &commonis_sprites, white, 0, 0, 0, -1, -1, -1, -1, 0, x1 + 17, y1 + box_height);
    draw_sprite(x1 + 18, y1, "28CU", &commonis_sprites, white, 0, 0, 0, -1, -1, -1, -1, 0, x2 - 25, y1 + box_height);
    draw_sprite(x2 - 24, y1, "28RU", &commonis_sprites, white, 0, 0, 0, -1, -1, -1, -1, 0, x2, y1 + box_height);
}

// The first character of the label steers the drawing. An underscore means a picture named after
// the terrain is to be tried; anything else goes straight to the plain tile with the terrain's
// name. A failed load changes the underscore to a plus, so a missing picture costs one search and
// not one each frame.
int32_t draw_terrain_button(Button& b) {
    const int32_t x1 = b.x1, y1 = b.y1, x2 = b.x2, y2 = b.y2;
    if (b.label[0] == '_') {
        // Pressed wins over hovered, so the chosen terrain keeps its look under the mouse.
        const char state = b.pressed ? 'D' : input.mouse_in(x1, y1, x2, y2) ? 'O' : 'U';
        char name[48];
        Texture* t = FreeGamePanel::terrain_button_texture(b.label, state, name, sizeof name)
                         ? texture_manager.load(name, 1)
                         : nullptr;
        if (t) {
            draw_texture(x1, y1, t);
            // Balances the load above; this function runs for each frame the button is shown, so a
            // missing release would pile up references.
            texture_manager.release(t);
            return 1;
        }
        // Not searched again for this button.
        b.label[0] = '+';
    }
    overlay_2d.draw_quad(x1, y1, x2, y2, Colour{255, 255, 255, 50});
    // The id may be unknown to the resource, in which case the tile is drawn without a name.
    const TerrainInfo* info = terrain_res.get_terrain(b.user_value);
    font_verdana_10.draw_aligned(x1, y1, x2, y2, info ? info->name : "", black, 0, 0, 1, 2, 0, 1.0f, 1.0f, 2);
    if (b.pressed) draw_outline(x1, y1, x2, y2, highlight, 2);
    return 1;
}

// The sprite name is built from the map number, which is one above user_value: value 0 unpressed
// and enabled gives "S01_U". The sprites are spread over two sets, so the second is tried when the
// first cannot draw the name.
int32_t draw_special_button(Button& b) {
    const char* state = b.pressed ? "_D" : input.mouse_in(b.x1, b.y1, b.x2, b.y2) ? "_O" : b.enabled ? "_U" : "_Di";
    char name[24];
    std::snprintf(name, sizeof name, "S%02d%s", int(b.user_value + 1) % 100, state);
    if (!draw_sprite(b.x1, b.y1, name, &freegame_sprites, white))
        draw_sprite(b.x1, b.y1, name, &freegam2_sprites, white);
    return 1;
}

int32_t draw_free_game_slider(ScrollBar& bar) {
    const int32_t x1 = bar.x1, x2 = bar.x2, y = bar.y1;
    draw_sprite(x1, y, "scrollhl", &freegame_sprites, white);
    // The middle piece is stretched from x1 + 7 up to x2 - 9, which leaves the last nine pixels to
    // the right end.
    draw_sprite(x1 + 7, y, "scrollhc", &freegame_sprites, white, 0, 0, 0, -1, -1, -1, -1, 0, x2 - 9, -1);
    draw_sprite(x2 - 8, y, "scrollhr", &freegame_sprites, white);
    // Dragging is tested before the mouse position, so the thumb keeps its held look when the
    // mouse slips off the bar during a drag.
    const char* state = !bar.enabled                             ? "di"
                        : bar.dragging                           ? "do"
                        : input.mouse_in(x1, bar.y1, x2, bar.y2) ? "ov"
                                                                 : "ou";
    char name[16];
    std::snprintf(name, sizeof name, "sco_%s", state);
    draw_sprite(bar.thumb_start_x() - 5, y - 5, name, &freegame_sprites, white);
    return 1;
}

} // namespace

// Deinitialises while the object is still a FreeGamePanel; once the base destructor runs, virtual
// calls no longer reach this class's on_deinit.
FreeGamePanel::~FreeGamePanel() {
    if (initialised) deinit();
}

// Null is refused first, so the result of free_game_key can be passed in unchecked. The limit of
// 32 characters also lets callers size their buffers: an underscore, the name and the terminator
// need 34 bytes.
bool FreeGamePanel::bare_name(const char* name) { return name && std::strlen(name) <= 32 && bare_texture_name(name); }

// Takes the label with its underscore and adds the state letter: "_sand" with 'U' becomes
// "_sandU". The part after the underscore must pass bare_name.
bool FreeGamePanel::terrain_button_texture(const char* label, char state, char* out, size_t size) {
    if (!label || label[0] != '_' || !bare_name(label + 1)) return false;
    const int n = std::snprintf(out, size, "%s%c", label, state);
    // snprintf returns the length it wanted to write, so a name that did not fit is reported as a
    // failure and its cut form is not loaded.
    return n > 0 && size_t(n) < size;
}

// Numbers count from 1, and the first six form a group of their own: 6 gives "TUT06", 7 gives
// "SC01", 15 gives "SC09" and 16 gives "SC10". The remainders keep the text within the eight
// bytes.
void FreeGamePanel::special_map_name(int n, char out[8]) {
    if (n >= 1 && n <= 6) std::snprintf(out, 8, "TUT0%d", n % 10);
    else if (n - 6 < 10) std::snprintf(out, 8, "SC0%d", (n - 6) % 10);
    else std::snprintf(out, 8, "SC%02d", (n - 6) % 100);
}

// Both groups count from 1 again, so 2 and 8 both give "02"; the name alone does not tell which
// group is meant.
void FreeGamePanel::special_sprite_name(int n, char out[4]) {
    const int k = n <= 6 ? n : n - 6;
    std::snprintf(out, 4, "%02d", k % 100);
}

// Needs both the unlock flag and a map of that name in zoo_file_array. process asks this for each
// special button every time it updates an open panel, so a change of either shows without
// reopening.
bool FreeGamePanel::special_map_available(int n) const {
    char name[8];
    special_map_name(n, name);
    return all_maps_unlocked && zoo_file_array.find(name) != nullptr;
}

int32_t FreeGamePanel::on_init() {
    // The first resolution uses layout 0 and any later one layout 1. The index also picks the
    // background picture in load_textures, and the offsets below are set before any control is
    // placed.
    layout_index = current_display.resolution_index > 0 ? 1 : 0;
    shift_x = layout_index ? 78 : 0;
    shift_y = layout_index ? 84 : 0;
    corner_x = layout_index ? 224 : 0;
    corner_y = layout_index ? 164 : 0;
    x1 = y1 = home_x = home_y = rest_x = rest_y = 0;
    width = int16_t(current_display.width);
    height = int16_t(current_display.height);
    // Right and bottom edges are the last pixels inside: a width of 1024 gives 1023.
    x2 = int16_t(width - 1);
    y2 = int16_t(height - 1);
    sprite_set = &freegame_sprites;
    second_set = &freegam2_sprites;
    surround_set = &surround_sprites;
    // load_textures takes a non-null slot as loaded, so the slots must start empty.
    for (Texture*& t : held) t = nullptr;

    // Must come before set_name_from_list, which writes into this field.
    name_field.init_box(lx(40), ly(329), lx(239), ly(347), "test", name_capacity, &font_verdana_12, box_ink, 1, 2, 0,
                        0x11, 0);
    init_buttons();
    init_lists();

    // Zoo names are numbered from 1 up to the resource's count.
    zoo_name_index = 1;
    set_name_from_list();
    settings = FreeGameSettings();
    settings.firm_name = name_field.text();
    settings.cash = first_money;
    settings.species_share = first_animals;
    // The default items and terrain come from the first buttons, whose values were looked up in
    // init_lists; that call therefore has to come first.
    settings.entrance_item = int16_t(entrance_buttons[0].user_value);
    settings.wall_item = int16_t(wall_buttons[0].user_value);
    settings.size = 0;
    // Null stands for an ordinary game; in special mode this points to special_name.
    settings.map_file = nullptr;
    settings.terrain = uint8_t(terrain_buttons[0].user_value);
    // A string of one letter. The settings keep a pointer to it, so later code changes the
    // landscape by writing the first character alone.
    surroundings_text[0] = surroundings_letters[0];
    surroundings_text[1] = 0;
    settings.landscape = surroundings_text;
    special_mode = 0;
    special_index = 0;

    preview_scene.clear();
    set_up_preview_view();
    return 1;
}

// The push argument is true for buttons that act on a click, and false for the name editor and the
// two mode switches. detect reads the editor button's pressed state to tell whether editing starts
// or ends.
void FreeGamePanel::init_buttons() {
    const SpriteSet* set = &freegame_sprites;
    init_sprite_button(previous_name, lx(254), ly(328), set, "left", true, "FreePzNa", "FreDPzNa");
    init_sprite_button(next_name, lx(276), ly(328), set, "right", true, "FreeNzNa", "FreDNzNa");
    init_sprite_button(edit_name, lx(298), ly(328), set, "bkm", false, "FreeZNam");
    init_sprite_button(smaller_zoo, lx(276), ly(396), set, "left", true, "FreePZoS", "FreDPZoS");
    init_sprite_button(larger_zoo, lx(298), ly(396), set, "right", true, "FreeNZoS", "FreDNZoS");
    init_sprite_button(less_money, lx(276), ly(464), set, "left", true, "FreeDCas");
    init_sprite_button(more_money, lx(298), ly(464), set, "right", true, "FreeICas");
    init_sprite_button(fewer_animals, lx(276), ly(546), set, "left", true, "ResePAni");
    init_sprite_button(more_animals, lx(298), ly(546), set, "right", true, "ReseNAni");
    init_sprite_button(cancel_button, cx(611), cy(564), set, "can", true, "FreeMain");
    // The same code is passed to the button's detect, where a key press counts like a click.
    cancel_button.key = key_escape;
    // The second help text is for the disabled state, which process sets while the name is empty.
    init_sprite_button(play_button, cx(649), cy(564), set, "con", true, "FreePlay", "FreeBNam");
    // The two mode switches share one place, so one must be hidden whenever the other is visible.
    init_sprite_button(normal_switch, lx(455), ly(grid_y), set, "tnor", false, "FreeTNor");
    init_sprite_button(special_switch, lx(455), ly(grid_y), set, "tstar", false, "FreeTSpe");
}

// Each button's user_value links it to a setting: a surroundings letter, an item id, a terrain id
// or the index of a special map. The input code copies these values into the settings without
// looking anything up again.
void FreeGamePanel::init_lists() {
    for (int n = 0; n < surroundings_count; ++n) {
        char stem[24];
        std::snprintf(stem, sizeof stem, "out%d", n + 1);
        // The buttons all start on one spot; draw_lists spreads out the four that the slider
        // shows.
        init_sprite_button(surroundings_buttons[n], lx(list_x), ly(surroundings_y), &surround_sprites, stem, false,
                           surroundings_help[n]);
        surroundings_buttons[n].user_value = surroundings_letters[n];
    }
    press_only(surroundings_buttons, surroundings_count, 0);
    surroundings_slider.init_slider(lx(485), ly(121), lx(766), ly(130), 4, draw_free_game_slider, 0, 1, 1);
    // Four buttons fit in the row, so position 2 shows buttons 2 to 5 of the six and is the last
    // one needed.
    surroundings_slider.configure(0, 2, 0);
    // Covers the row of buttons as well as the bar, so the wheel scrolls with the mouse over the
    // pictures.
    surroundings_slider.set_wheel_area(lx(487), ly(50), lx(766), ly(130));
    surroundings_slider.wheel_enabled = 1;

    for (int n = 0; n < entrance_count; ++n) {
        char key[24], stem[24];
        std::snprintf(key, sizeof key, "ENTRANC%d", n + 1);
        std::snprintf(stem, sizeof stem, "ent%d", n + 1);
        Button& b = entrance_buttons[n];
        // This row does not scroll, so its buttons get their final places here, as do the walls
        // below.
        init_sprite_button(b, lx(list_x + list_step * n), ly(entrance_y), &freegame_sprites, stem, false, nullptr);
        char value[40];
        const char* name = free_game_key(key, value, sizeof value);
        // Item id 0 means no item. bare_name also turns away the null of a missing key, so the
        // lookup gets a usable string.
        b.user_value = bare_name(name) ? item_res.find_item_info(name) : 0;
        // A missing key or an unknown item has no button.
        b.visible = b.user_value != 0;
    }
    for (int n = 0; n < wall_count; ++n) {
        char key[24], stem[24], item[48];
        std::snprintf(key, sizeof key, "WALL%d", n + 1);
        std::snprintf(stem, sizeof stem, "wall%d", n + 1);
        Button& b = wall_buttons[n];
        init_sprite_button(b, lx(list_x + list_step * n), ly(wall_y), &freegame_sprites, stem, false, nullptr);
        char value[40];
        const char* name = free_game_key(key, value, sizeof value);
        // The key holds the stem of the wall's item name and the lookup wants it with "-8" added.
        // The whole must stay within 32 characters, so a stem may have at most 30; the && order
        // keeps a null stem away from snprintf.
        const bool usable = bare_name(name) && std::snprintf(item, sizeof item, "%s-8", name) < 33;
        b.user_value = usable ? item_res.find_item_info(item) : 0;
        b.visible = b.user_value != 0;
    }
    press_only(entrance_buttons, entrance_count, 0);
    press_only(wall_buttons, wall_count, 0);

    for (int n = 0; n < terrain_count; ++n) {
        char key[24];
        std::snprintf(key, sizeof key, "TERRA%d", n + 1);
        Button& b = terrain_buttons[n];
        // The position is provisional and the size final: draw_lists moves the button into its
        // grid cell before drawing it.
        b.init_plain(0, 0, list_step - 1, list_step - 1, draw_terrain_button, 0, 0, 0, 1, 1);
        b.help_mode = 0;
        char value[40];
        const char* code = free_game_key(key, value, sizeof value);
        // A missing or refused code falls back to id 0. The button is then shown only if the
        // terrain resource has a record for its id.
        b.user_value = code && bare_name(code) ? terrain_res.find_terrain(code) : 0;
        const TerrainInfo* info = terrain_res.get_terrain(b.user_value);
        char label[40];
        // The underscore asks draw_terrain_button to try a picture. A terrain whose name cannot
        // serve as a texture name gets an empty label and so the plain tile.
        if (info && bare_name(info->name)) std::snprintf(label, sizeof label, "_%s", info->name);
        else label[0] = 0;
        b.set_label(label, &font_verdana_10_bold, white, 0, 0, 0, 0, 0);
        b.visible = info != nullptr;
    }
    press_only(terrain_buttons, terrain_count, 0);
    for (int n = 0; n < special_count; ++n) {
        Button& b = special_buttons[n];
        b.init_plain(0, 0, list_step - 1, list_step - 1, draw_special_button, 0, 0, 0, 1, 1);
        b.help_mode = 0;
        // Counted from 0, while map names, sprites and titles count from 1; hence the + 1 wherever
        // this index is turned into one of them.
        b.user_value = n;
    }
    press_only(special_buttons, special_count, 0);

    normal_switch.visible = 0;
    terrain_slider.init_slider(lx(487), ly(539), lx(768), ly(548), 4, draw_free_game_slider, 0, 1, 1);
    // A position counts columns of three buttons, so at 15 the grid starts with button 45. The
    // special slider below works alike: its last position, 5, starts with button 15.
    terrain_slider.configure(0, 15, 0);
    terrain_slider.set_wheel_area(lx(487), ly(314), lx(768), ly(524));
    terrain_slider.wheel_enabled = 1;
    // Lies on the same spot as the terrain slider; process enables the one that belongs to the
    // current mode, and draw_lists draws that one.
    special_slider.init_slider(lx(487), ly(539), lx(768), ly(548), 4, draw_free_game_slider, 0, 0, 1);
    special_slider.configure(0, 5, 0);
    special_slider.set_wheel_area(lx(487), ly(314), lx(768), ly(524));
    special_slider.wheel_enabled = 1;
}

int32_t FreeGamePanel::on_deinit() {
    release_textures();
    name_field.free();
    for (Button* b : {&previous_name, &next_name, &edit_name, &smaller_zoo, &larger_zoo, &less_money, &more_money,
                      &fewer_animals, &more_animals, &cancel_button, &play_button, &normal_switch, &special_switch})
        b->reset();
    for (Button& b : surroundings_buttons) b.reset();
    for (Button& b : entrance_buttons) b.reset();
    for (Button& b : wall_buttons) b.reset();
    for (Button& b : terrain_buttons) b.reset();
    for (Button& b : special_buttons) b.reset();
    surroundings_slider.reset();
    terrain_slider.reset();
    special_slider.reset();
    release_preview();
    preview_scene.deinit();
    // The panel owns the view. Clearing the pointer after the delete lets a second
    // deinitialisation pass over it.
    if (preview_view) {
        preview_view->deinit();
        delete preview_view;
        preview_view = nullptr;
    }
    // The name was taken from the name field, which has been freed above, so the pointer must not
    // be kept.
    settings.firm_name = nullptr;
    return 1;
}

// Replaces whatever was typed. An index without an entry leaves the field empty, and process then
// disables the play button.
void FreeGamePanel::set_name_from_list() {
    const ZooName* entry = zoo_name_res.name(zoo_name_index);
    name_field.set_text(entry ? entry->text : "");
}

// Makes a list behave as one choice: pressing a button releases the others. An index outside the
// list releases them all.
void FreeGamePanel::press_only(Button* list, int count, int index) {
    for (int k = 0; k < count; ++k) list[k].pressed = k == index ? 1 : 0;
}

// Returns the entrance, wall, surroundings and terrain to their first choices and the mode to the
// ordinary one. The name, size, money and species share stay as they were when the panel was last
// used.
void FreeGamePanel::open() {
    Panel::open();
    // The preview wants its own shadow detail, and close puts the saved value back. The two calls
    // must come in pairs: a second open in a row would save the 3 in place of the player's
    // setting.
    saved_shadow_detail = config.shadow_detail;
    config.shadow_detail = 3;
    int first_entrance = 0, first_wall = 0;
    press_only(entrance_buttons, entrance_count, first_entrance);
    settings.entrance_item = int16_t(entrance_buttons[first_entrance].user_value);
    press_only(wall_buttons, wall_count, first_wall);
    settings.wall_item = int16_t(wall_buttons[first_wall].user_value);
    surroundings_slider.set_position(0);
    press_only(surroundings_buttons, surroundings_count, 0);
    surroundings_text[0] = surroundings_letters[0];
    terrain_slider.set_position(0);
    press_only(terrain_buttons, terrain_count, 0);
    settings.terrain = uint8_t(terrain_buttons[0].user_value);

    // Built after the choices are reset, so that the preview starts with the same entrance, walls,
    // surroundings and ground as the settings hold.
    build_preview_scene();
    show_entrance();
    show_walls();
    show_surroundings();
    build_ground();
    // Matched by resume_game in close.
    game_app.pause_game();

    opened = 1;
    special_mode = 0;
    normal_switch.enabled = 0;
    normal_switch.pressed = 0;
    normal_switch.visible = 0;
    special_switch.enabled = 1;
    special_switch.visible = 1;
    special_switch.pressed = 0;
    settings.map_file = nullptr;
    for (Button* b : {&previous_name, &next_name, &smaller_zoo, &larger_zoo}) b->enabled = 1;
}

// Undoes what open changed: the preview, the pause and the shadow detail. The textures stay for a
// while and are released later by process.
void FreeGamePanel::close() {
    release_preview();
    game_app.resume_game();
    config.shadow_detail = saved_shadow_detail;
    // Stamped only if the panel was open, so a repeated close does not restart the wait. Zero
    // means no closing yet, so a clock reading of 0 is stored as 1. The base close has to follow,
    // because is_open is still needed here.
    if (is_open) close_time_ms = app_real_time_ms ? app_real_time_ms : 1;
    // Checked first so that a focus held by some other field is left alone.
    if (focused_field == &name_field) name_field.unfocus();
    edit_name.pressed = 0;
    Panel::close();
}

// The field's focus and the button's pressed look change together; one without the other would
// make the next click on the button do the opposite of what it shows.
void FreeGamePanel::end_editing() {
    name_field.unfocus();
    edit_name.pressed = 0;
}

int32_t FreeGamePanel::detect(int32_t blocked) {
    if (!is_open || blocked) return 0;
    // Tested ahead of the focused field, which takes all input below. Otherwise a click on this
    // button while editing would count as a press outside the field and not as the button's own
    // click.
    if (edit_name.detect(0, 0, -1, 0, 0, 0) == Button::left_click) {
        if (edit_name.pressed) {
            name_field.focus();
            name_field.select_all();
        } else {
            name_field.unfocus();
        }
        return 1;
    }
    if (name_field.focused) {
        const int32_t result = name_field.detect(false);
        const bool right_press = input.mouse_down(BUTTON_RIGHT) != 0;
        // The field counts as 16 pixels high from its top edge for this test.
        const bool left_outside = input.mouse_down(BUTTON_LEFT) &&
                                  !input.mouse_in(name_field.x1, name_field.y1, name_field.x2, name_field.y1 + 16);
        // Enter ends the editing, and so does a right press or a left press outside the field, but
        // a press is ignored in a frame that also brings a key.
        if (result == TextField::key_enter || (!input.key_value && (right_press || left_outside))) end_editing();
        // Input is taken whatever the field answered, so typing cannot reach the lists, and Escape
        // does not cancel the screen during editing.
        return 1;
    }
    if (detect_controls()) return 1;
    return detect_lists();
}

// Tests the single controls in a fixed order and returns 1 after the first that reacts, so at most
// one setting changes per call.
int32_t FreeGamePanel::detect_controls() {
    if (previous_name.detect(0, 0, -1, 0, 0, 0) == Button::left_click) {
        // Steps round the list: from 1 back to the last name, and next_name goes from the last to
        // 1.
        if (--zoo_name_index < 1) zoo_name_index = zoo_name_res.count;
        set_name_from_list();
        return 1;
    }
    if (next_name.detect(0, 0, -1, 0, 0, 0) == Button::left_click) {
        if (++zoo_name_index > zoo_name_res.count) zoo_name_index = 1;
        set_name_from_list();
        return 1;
    }
    // Left click or its repeat, right click or its repeat.
    auto fired = [](Button& b, bool allow_right, bool& right) {
        // The right-hand flag is rewritten at each call and so describes the button tested last.
        // Right clicks are enabled for the two money buttons, where they jump to the end of the
        // range.
        const int32_t r = b.detect(0, 0, -1, allow_right ? 1 : 0, 0, 1);
        right = r == Button::right_click || r == -2;
        return r == Button::left_click || r == -1 || right;
    };
    bool right = false;
    if (fired(smaller_zoo, false, right)) {
        // Sizes run from 0 to 3 and wrap round. The test for 0 comes first because subtracting
        // from it would give 255 in the byte.
        settings.size = settings.size == 0 ? 3 : uint8_t(settings.size - 1);
        return 1;
    }
    if (fired(larger_zoo, false, right)) {
        settings.size = settings.size >= 3 ? 0 : uint8_t(settings.size + 1);
        return 1;
    }
    if (fired(less_money, true, right)) {
        // A sum above most_money, as left by the unlimited choice, steps down to most_money and
        // not by one money_step. The two checks after it keep the result between least_money and
        // most_money.
        if (right) settings.cash = least_money;
        else settings.cash = settings.cash > most_money ? most_money : settings.cash - money_step;
        if (settings.cash < least_money) settings.cash = least_money;
        if (settings.cash > most_money) settings.cash = most_money;
        return 1;
    }
    if (fired(more_money, true, right)) {
        // The upper bound here is unlimited_money and not most_money, so stepping up can arrive at
        // the unlimited sum as a right click does at once.
        settings.cash = right ? unlimited_money : settings.cash + money_step;
        if (settings.cash < least_money) settings.cash = least_money;
        if (settings.cash > unlimited_money) settings.cash = unlimited_money;
        return 1;
    }
    if (fired(fewer_animals, false, right)) {
        // The share moves in tens and stops at the ends without wrapping: 20 goes to 10 and stays
        // there, and 90 goes to 100 and stays.
        settings.species_share = int16_t(settings.species_share - 10 < 10 ? 10 : settings.species_share - 10);
        return 1;
    }
    if (fired(more_animals, false, right)) {
        settings.species_share = int16_t(settings.species_share + 10 > 100 ? 100 : settings.species_share + 10);
        return 1;
    }
    for (ScrollBar* bar : {&surroundings_slider, &terrain_slider, &special_slider}) {
        const int32_t before = bar->position;
        const int32_t r = bar->detect_horizontal();
        if (r == ScrollBar::took_input && bar->position != before) return 1;
        if (r != 0) return 1;
    }
    if (play_button.detect(0, 0, -1, 0, 0, 0) == Button::left_click) {
        // Closing first frees the preview, resumes the game clock and restores the shadow detail
        // before the new game is started.
        close();
        progress_screen.set_mode(ProgressScreen::mode_start_free);
        // Read at this moment, since the name may have been edited or replaced after the settings
        // were filled.
        settings.firm_name = name_field.text();
        settings.map_file = special_mode ? special_name : nullptr;
        settings.landscape = surroundings_text;
        GameRequest request;
        request.mode = 0;
        // The request carries a pointer, and the settings point on to the name field, special_name
        // and surroundings_text. The panel must therefore stay alive and unchanged while the start
        // runs.
        request.settings = &settings;
        // When this hook is set it replaces the normal start; the progress screen is finished
        // after either.
        if (start_game) start_game(request);
        else game.start_game(request);
        progress_screen.finish();
        return 1;
    }
    const int32_t cancel = cancel_button.detect(key_escape, 0, -1, 0, 0, 0);
    if (cancel == Button::left_click || cancel == Button::key_press) {
        close();
        main_menu.open();
        return 1;
    }
    if (special_switch.detect(0, 0, -1, 0, 0, 0) == Button::left_click) {
        enter_special_mode();
        return 1;
    }
    if (normal_switch.detect(0, 0, -1, 0, 0, 0) == Button::left_click) {
        leave_special_mode();
        return 1;
    }
    return 0;
}

// Selects the first special map, "TUT01", and its title. The name and size arrows are disabled,
// while the editor button stays usable, so the title can still be changed.
void FreeGamePanel::enter_special_mode() {
    for (Button* b : {&previous_name, &next_name, &smaller_zoo, &larger_zoo}) b->enabled = 0;
    special_slider.set_position(0);
    press_only(special_buttons, special_count, 0);
    special_index = 0;
    special_map_name(1, special_name);
    // Points to the panel's own buffer; choosing another map rewrites that buffer.
    settings.map_file = special_name;
    special_mode = 1;
    normal_switch.visible = 1;
    normal_switch.pressed = 0;
    special_switch.visible = 0;
    name_field.set_text(t_freeg.get_in_section("SPECIAL", 1));
}

// Goes back to the first terrain and surroundings and refreshes the preview to match. The entrance
// and wall keep their choice, and so do money and species share.
void FreeGamePanel::leave_special_mode() {
    for (Button* b : {&previous_name, &next_name, &smaller_zoo, &larger_zoo}) b->enabled = 1;
    settings.map_file = nullptr;
    terrain_slider.set_position(0);
    press_only(terrain_buttons, terrain_count, 0);
    settings.terrain = uint8_t(terrain_buttons[0].user_value);
    build_ground();
    surroundings_slider.set_position(0);
    press_only(surroundings_buttons, surroundings_count, 0);
    surroundings_text[0] = surroundings_letters[0];
    show_surroundings();
    special_mode = 0;
    normal_switch.visible = 0;
    special_switch.visible = 1;
    special_switch.pressed = 0;
    // The list index was not touched in special mode, so the name chosen before returns; a typed
    // name does not.
    set_name_from_list();
}

// Each list follows the same steps: press the clicked button, release the rest, store its value,
// then refresh the part of the preview it affects.
int32_t FreeGamePanel::detect_lists() {
    auto clicked = [](Button* list, int first, int last) {
        // Takes a range because grid buttons that are scrolled away keep the coordinates of their
        // last drawing and could answer for a cell that now shows another button.
        for (int k = first; k <= last; ++k)
            if (list[k].detect(0, 0, -1, 0, 0, 0) == Button::left_click) return k;
        return -1;
    };
    if (int k = clicked(surroundings_buttons, 0, surroundings_count - 1); k >= 0) {
        press_only(surroundings_buttons, surroundings_count, k);
        surroundings_text[0] = surroundings_letters[k];
        show_surroundings();
        return 1;
    }
    if (int k = clicked(entrance_buttons, 0, entrance_count - 1); k >= 0) {
        press_only(entrance_buttons, entrance_count, k);
        settings.entrance_item = int16_t(entrance_buttons[k].user_value);
        show_entrance();
        return 1;
    }
    if (int k = clicked(wall_buttons, 0, wall_count - 1); k >= 0) {
        press_only(wall_buttons, wall_count, k);
        settings.wall_item = int16_t(wall_buttons[k].user_value);
        show_walls();
        return 1;
    }
    if (special_mode) {
        // The same window as in draw_lists, cut off at the end of the list. With the slider at 2
        // it starts at button 6. The two calculations must stay alike, or clicks would go to other
        // buttons than those shown.
        const int first = 3 * special_slider.position;
        const int last = first + grid_cells - 1 < special_count - 1 ? first + grid_cells - 1 : special_count - 1;
        if (int k = clicked(special_buttons, first, last); k >= 0) {
            press_only(special_buttons, special_count, k);
            special_index = int16_t(k);
            // Rewrites the buffer for the map number, one above the index: button 6 gives map 7,
            // "SC01".
            special_map_name(k + 1, special_name);
            settings.map_file = special_name;
            name_field.set_text(t_freeg.get_in_section("SPECIAL", k + 1));
            return 1;
        }
    } else {
        const int first = 3 * terrain_slider.position;
        const int last = first + grid_cells - 1 < terrain_count - 1 ? first + grid_cells - 1 : terrain_count - 1;
        if (int k = clicked(terrain_buttons, first, last); k >= 0) {
            press_only(terrain_buttons, terrain_count, k);
            settings.terrain = uint8_t(terrain_buttons[k].user_value);
            // The ground is rebuilt for a change of terrain alone; the entrance, walls and
            // surroundings have refreshes of their own.
            build_ground();
            return 1;
        }
    }
    return 0;
}

// Keeps the enabled states in step with the name and the mode, so the input code need not update
// them after each change. Once the panel is closed, it waits to release the textures.
void FreeGamePanel::process() {
    if (is_open && opened) {
        const bool named = name_field.text()[0] != 0;
        play_button.enabled = named ? 1 : 0;
        if (!named) play_button.set_disabled_help("FreeBNam");
        const uint8_t special = special_mode ? 1 : 0;
        normal_switch.enabled = special;
        special_slider.enabled = special;
        special_switch.enabled = uint8_t(!special);
        terrain_slider.enabled = uint8_t(!special);
        surroundings_slider.enabled = uint8_t(!special);
        for (Button& b : surroundings_buttons) b.enabled = uint8_t(!special);
        for (int n = 0; n < special_count; ++n) special_buttons[n].enabled = special_map_available(n + 1) ? 1 : 0;
    }
    // The unsigned difference stays right when the clock wraps: closed at 4294967000 and now at
    // 704 makes 1000 ms. The delay lets a quick return to the screen reuse its textures. Later
    // runs find the slots empty and do nothing.
    if (!is_open && close_time_ms != 0 && uint32_t(app_real_time_ms - close_time_ms) > texture_keep_ms)
        release_textures();
}

// Called at each draw, and fills just the empty slots, so after the first frame it loads nothing
// more until process has released the textures.
void FreeGamePanel::load_textures() {
    if (!held[background_picture])
        held[background_picture] = texture_manager.load(layout_index ? "scenbg2" : "scenbg1", 1);
    if (!background_texture) background_texture = texture_manager.load("FREEGAME", 1);
    for (int k = second_sprites; k < held_count; ++k)
        if (!held[k]) held[k] = texture_manager.load(held_names[k], 1);
}

void FreeGamePanel::release_textures() {
    for (Texture*& t : held) {
        if (t) texture_manager.release(t);
        // An emptied slot is what makes load_textures fetch the texture again and keeps a second
        // release from happening.
        t = nullptr;
    }
}

// Paints from back to front: the background picture, the bars and the sky of the preview area,
// then the controls over them.
int32_t FreeGamePanel::draw() {
    if (!is_open) return 0;
    load_textures();
    if (held[background_picture]) draw_texture(0, 0, held[background_picture]);
    const SpriteSet* set = &freegame_sprites;
    draw_sprite(0, 0, "titbar", set, white);
    draw_sprite(cx(418), cy(560), "selbar", set, white);
    font_verdana_24_bold.draw_text(22, 6, t_freeg.get(22), white);
    draw_sprite(lx(preview_x1), ly(preview_y1), "sky", set, white);
    draw_left_column();
    draw_lists();
    cancel_button.draw();
    play_button.draw();
    return 1;
}

void FreeGamePanel::draw_left_column() {
    const Font& label = font_verdana_12_bold;
    const Font& value = font_verdana_12;
    label.draw_text(lx(34), ly(308), t_freeg.get(3), white);
    draw_text_box(lx(34), ly(324), lx(box_right));
    // Drawn after its box, which would otherwise cover the text.
    name_field.draw(true, true);
    previous_name.draw();
    next_name.draw();

    label.draw_text(lx(34), ly(375), t_freeg.get(4), white);
    draw_text_box(lx(34), ly(392), lx(box_right));
    // The size counts from 0 while its text is chosen by a value from 1 to 4.
    value.draw_text(lx(40), ly(397), t_freeg.get_in_section("FREEGAME", 15, int32_t(settings.size + 1)), box_ink);
    smaller_zoo.draw();
    larger_zoo.draw();
    edit_name.draw();

    label.draw_text(lx(34), ly(444), t_freeg.get(5), white);
    draw_text_box(lx(34), ly(460), lx(box_right));
    // The unlimited sum is shown as a word, since its number would mean nothing to the player.
    value.draw_text(lx(40), ly(465),
                    settings.cash == unlimited_money ? t_freeg.get(23) : Misc::number_text(settings.cash, 2), box_ink);
    more_money.draw();
    less_money.draw();

    label.draw_wrapped(lx(34), ly(511), lx(284), ly(544), t_freeg.get(6), white, 0, 0, 1, 1, 2, 0, 1.0f, 1.0f, 1, -1,
                       highlight);
    draw_text_box(lx(34), ly(542), lx(box_right));
    value.draw_text(lx(40), ly(547), t_freeg.get_in_section("FREEGAME", 7, int32_t(settings.species_share)), box_ink);
    fewer_animals.draw();
    more_animals.draw();

    label.draw_text_right(cx(609), cy(575), t_freeg.get(8), white);
    label.draw_text(cx(687), cy(575), t_freeg.get(14), white);
}

// Also does the layout of the scrolled lists: it moves the buttons and, for the surroundings, sets
// their visibility, and the next detect works with those places.
void FreeGamePanel::draw_lists() {
    const Font& label = font_verdana_12_bold;
    label.draw_text(lx(list_x), ly(35), t_freeg.get(25), white);
    surroundings_slider.draw();
    const int32_t p = surroundings_slider.position;
    for (int n = 0; n < surroundings_count; ++n) {
        Button& b = surroundings_buttons[n];
        // A window of four buttons: at position 2 it shows 2 to 5.
        b.visible = n >= p && n <= p + 3;
        if (!b.visible) {
            // Clears the mark of an earlier frame, when the button may have been inside the
            // window.
            b.is_drawn = 0;
            continue;
        }
        // The place depends on the distance from the window's first button: with the slider at 2,
        // button 3 stands one step in, at 487 + 70 = 557.
        b.move(lx(list_x + list_step * (n - p)), ly(surroundings_y), -1, -1, 0);
        b.draw();
    }

    auto draw_items = [&](Button* list, int count, int text) {
        for (int n = 0; n < count; ++n) {
            Button& b = list[n];
            // Buttons without a known item were hidden in init_lists, so they leave a gap in the
            // row and get no hover text.
            if (!b.visible) continue;
            b.draw();
            const ItemInfo* info = item_res.get_item_info(b.user_value);
            if (!info) continue;
            help_text.hover_text(b.x1, b.y1, b.x2, b.y2, info->display_name, t_freeg.get(text, info->display_name));
        }
    };
    label.draw_text(lx(list_x), ly(135), t_freeg.get(10), white);
    draw_items(entrance_buttons, entrance_count, 16);
    label.draw_text(lx(list_x), ly(224), t_freeg.get(11), white);
    draw_items(wall_buttons, wall_count, 17);
    normal_switch.draw();
    special_switch.draw();

    Button* list = special_mode ? special_buttons : terrain_buttons;
    const int count = special_mode ? special_count : terrain_count;
    const int first = 3 * (special_mode ? special_slider.position : terrain_slider.position);
    // Cleared for the whole list first; the buttons drawn below are the ones inside the present
    // window.
    for (int n = 0; n < count; ++n) list[n].is_drawn = 0;
    for (int k = 0; k < grid_cells && first + k < count; ++k) {
        Button& b = list[first + k];
        if (!b.visible) continue;
        // The grid fills downwards, three to a column, which is why a slider step skips three
        // buttons. Cell 4 is column 1, row 1, at 557 across and 398 down.
        const int32_t x = lx(list_x + list_step * (k / 3)), y = ly(grid_y + list_step * (k % 3));
        // Edges are inclusive, so a cell of 70 pixels ends at x + 69 and its neighbour starts on
        // the next pixel.
        b.move(x, y, x + list_step - 1, y + list_step - 1, 0);
        b.draw();
        if (special_mode) {
            const char* title = t_freeg.get_in_section("SPECIAL", first + k + 1);
            help_text.hover_text(b.x1, b.y1, b.x2, b.y2, title, t_freeg.get(19, title));
        } else if (const TerrainInfo* info = terrain_res.get_terrain(b.user_value)) {
            const TerrainClass* c = terrain_res.get_terrain_class(info->terrain_class);
            // The name of the terrain's class is preferred, and the terrain's own display name
            // stands in when no class is found.
            const char* title = c ? c->display_name : info->display_name;
            help_text.hover_text(b.x1, b.y1, b.x2, b.y2, title, t_freeg.get(18, title));
        }
    }
    if (special_mode) {
        special_slider.draw();
        label.draw_text(lx(list_x), ly(314), t_freeg.get(21), white);
    } else {
        terrain_slider.draw();
        label.draw_text(lx(list_x), ly(314), t_freeg.get(12), white);
    }
}

// Does nothing until the panel is initialised, so the caller need not know whether the screen has
// been set up.
void render_free_game_preview() {
    if (free_game_panel.initialised) free_game_panel.render_preview();
}

void draw_free_game_special_preview() {
    if (free_game_panel.initialised) free_game_panel.draw_special_preview();
}

// An unlock made while the screen is open reaches the special buttons the next time process runs.
void unlock_free_game_choices() { free_game_panel.unlock_special_maps(); }
