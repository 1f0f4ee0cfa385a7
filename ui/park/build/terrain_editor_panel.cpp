/*
 * Runs the terrain editor's frame: its tabs, brush tools, cost figures and the handover to the
 * save and load page. A click goes through detect() to the side buttons, then the tabs, then the
 * current tab's own controls, and select_tool() turns the chosen tool into a mode of the zoo view.
 * The brush settings live in the controls; sync_brush() copies them to the shared terrain_brush
 * after input, on ticks and on opening or closing. draw() also settles which brush controls are
 * visible, which the next detect() relies on. on_init() must have laid out the controls before any
 * of this.
 */
#include "ui/park/build/terrain_editor_panel.h"

#include "data/career/scenario_res.h"
#include "data/park/terrain_res.h"
#include "engine/display_preset.h"
#include "engine/input/input.h"
#include "engine/text/game_text.h"
#include "game/app/config_record.h"
#include "game/economy/economy_constants.h"
#include "game/shell/game.h"
#include "gx2d/game_fonts.h"
#include "gx2d/help_text.h"
#include "gx2d/sprite_draw.h"
#include "gx2d/sprite_set.h"
#include "render3d/textures/texture_manager.h"
#include "ui/panel_skins.h"
#include "ui/park/park_panels.h"
#include "ui/park_view_calls.h"
#include "view/modes/terrain_modes.h"
#include "view/modes/view_modes.h"
#include "view/zoo_view.h"
#include "world/nature/dynamic_grass.h"

#include <algorithm>
#include <cstdio>

namespace {

constexpr uint32_t white = 0xFFFFFFFFu;
constexpr uint8_t view_flag_grid = 0x02;
// Set in terrain_brush.display while the grid is shown; the other bits of that byte are left
// alone.
constexpr uint8_t editor_grid_display = 0x04;
// Cells covered by a round brush, indexed by its size from 0 to 10. The bars reach size 6 plus
// smoothing 2, so index 8 is the highest this panel asks for.
constexpr int32_t round_cells_table[] = {0, 5, 13, 29, 49, 81, 113, 197, 317, 441, 613};

// A button's sprites, help keys and starting state. on_init() joins a row to its place by index,
// so a new button needs a row here and a pair in the places table at the same position as in
// ButtonId.
struct ButtonLook {
    const SpriteSet* set;
    const char* sprites[4]; // up, down, over, disabled
    const char* help;
    const char* disabled_help;
    bool push;
    bool pressed;
    bool enabled;
    bool visible;
};

// In the order of TerrainEditorPanel::ButtonId.
const ButtonLook looks[TerrainEditorPanel::button_count] = {
    {&terred_sprites, {"saltWatU", "saltWatD", "saltWatO", nullptr}, "TEMARMO", nullptr, false, false, true, true},
    {&terred_sprites, {"freshWU", "freshWD", "freshWO", nullptr}, "TEFSHMO", nullptr, false, false, true, true},
    {&terred_sprites, {"raisTerU", "raisTerD", "raisTerO", nullptr}, "TERAISE", nullptr, false, false, true, true},
    {&terred_sprites, {"lowTerrU", "lowTerrD", "lowTerrO", nullptr}, "TELOWER", nullptr, false, true, true, true},
    {&terred_sprites, {"TSnapU", "TSnapD", "TSnapO", nullptr}, "TSnap_D", "TSnap_D", false, false, true, true},
    {&terred_sprites, {"Defau_U", "Defau_D", "Defau_O", nullptr}, "TDefa_D", "TDefa_D", false, false, true, true},
    {&terred_sprites, {"TSmooU", "TSmooD", "TSmooO", nullptr}, "TSmo_D", "TSmo_D", false, false, true, true},
    {&terred_sprites, {"squareU", "squareD", "squareO", nullptr}, "TEBSHSQ", nullptr, false, false, true, true},
    {&terred_sprites, {"roundU", "roundD", "roundO", nullptr}, "TEBSHRD", nullptr, false, true, true, true},
    {&terred_sprites, {"GAU", "GAD", "GAO", "GADi"}, "girdAnim", "girdAnDs", false, false, false, true},
    {&terred_sprites, {"GSU", "GSD", "GSO", "GSDi"}, "girdSAni", "girdSADs", false, false, false, true},
    {&terred_sprites, {"SGridU", "SGridD", "SGridO", nullptr}, "girdHuma", "girdHuDs", false, false, false, true},
    {&terred_sprites, {"GTickU", "GTickD", "GTickO", "GTickDi"}, "gridOn", nullptr, true, false, true, true},
    {&terred_sprites, {"GWrongU", "GWrongD", "GWrongO", "GWrongDi"}, "gridOff", nullptr, true, false, false, false},
    {&terred_sprites, {"a_com_ou", "a_com_do", "a_com_ov", "a_com_di"}, "tetexcom", nullptr, true, false, true, false},
    {&terred_sprites, {"terD_ou", "terD_do", "terD_ov", "terD_di"}, "tetexdes", nullptr, true, false, true, true},
    {&terred_sprites, {"FECOMU", "FECOMD", "FECOMO", "FECOMDI"}, "fencom", nullptr, false, false, true, false},
    {&terred_sprites, {"FEDESU", "FEDESD", "FEDESO", "FEDESDI"}, "fendesc", nullptr, false, false, true, true},
    {&terred_sprites, {"ent_ou", "ent_do", "ent_ov", "ent_di"}, "FenceDoo", nullptr, false, false, true, true},
    {&terred_sprites, {"del_f_ou", "del_f_do", "del_f_ov", "del_f_di"}, "VRem_D", nullptr, false, false, true, true},
    {&terred_sprites, {"l_fen_ou", "l_fen_do", "l_fen_ov", "l_fen_di"}, "fenlnmo", nullptr, false, true, true, true},
    {&terred_sprites, {"b_fen_ou", "b_fen_do", "b_fen_ov", "b_fen_di"}, "fenbxmo", nullptr, false, false, true, true},
    {&terred_sprites, {"j_fen_ou", "j_fen_do", "j_fen_ov", "j_fen_di"}, "fenjnmo", nullptr, false, false, true, true},
};

// The state letter U, D or O is appended to these to name the sprites. on_init() builds the names
// in 9-byte buffers, so a base may have at most 7 characters.
const char* const tab_bases[TerrainEditorPanel::tab_count] = {"Tabte", "Tabtt", "Tabfe", "Tabsex", "Tablex"};
const char* const tab_help[TerrainEditorPanel::tab_count] = {"TabTer", "TabTex", "FenceD", "TabSavEx", "TabLodEx"};

// The tools' modes by tool value.
constexpr int8_t tool_modes[TerrainEditorPanel::tool_count] = {
    ZOOVIEW_MODE_TANK_FILL, ZOOVIEW_MODE_TERRAIN_HEIGHT, ZOOVIEW_MODE_TERRAIN_HEIGHT, ZOOVIEW_MODE_TERRAIN_HEIGHT,
    ZOOVIEW_MODE_FLATTEN,   ZOOVIEW_MODE_FLATTEN,        ZOOVIEW_MODE_TERRAIN_SMOOTH,
};

// The order the pressed tool is chosen again in.
constexpr TerrainEditorPanel::ButtonId reselect_order[] = {
    TerrainEditorPanel::fresh_tool,  TerrainEditorPanel::salt_tool, TerrainEditorPanel::raise_tool,
    TerrainEditorPanel::lower_tool,  TerrainEditorPanel::snap_tool, TerrainEditorPanel::default_tool,
    TerrainEditorPanel::smooth_tool,
};

// A shorthand for a plain hit test: true when the button's detect() reports a positive result.
bool fired(Button& b) { return b.detect(0, 0, -1, 0, 0, 0) > 0; }

void stretched(int32_t x, int32_t y, int32_t right, int32_t bottom, const char* name, const SpriteSet* set) {
    draw_sprite(x, y, name, set, white, 0, 0, 0, -1, -1, -1, -1, 0, right, bottom);
}

} // namespace

// Sizes outside the table take the nearest end: -1 gives 0 cells and 12 gives 613.
int32_t round_brush_cells(int32_t size) {
    return round_cells_table[std::clamp(size, 0, int32_t(std::size(round_cells_table)) - 1)];
}

// For a square the size is the reach from the centre cell, so size 2 covers 5 by 5, 25 cells. Any
// other shape is counted as round.
int32_t brush_cells(uint8_t shape, int32_t size) {
    if (shape == TerrainEditorPanel::square_brush) return (2 * size + 1) * (2 * size + 1);
    return round_brush_cells(size);
}

TerrainEditorPanel::~TerrainEditorPanel() {
    // Has to happen here: virtual calls still reach this class's on_deinit(), which they no longer
    // do once the base destructor runs.
    if (initialised) deinit();
}

int32_t TerrainEditorPanel::on_init() {
    // There are two layouts, one for resolution index 0 and one for the larger screens. They
    // differ in the panel's height on the screen and in its width, so its right edge is 799 or
    // 1023.
    layout_index = current_display.resolution_index > 0 ? 1 : 0;
    const int16_t y = layout_index ? 536 : 368;
    x1 = home_x = rest_x = 146;
    y1 = home_y = rest_y = y;
    width = int16_t(layout_index ? 878 : 654);
    height = 232;
    // x2 and y2 are the last pixels inside the panel, hence the minus 1.
    x2 = int16_t(x1 + width - 1);
    y2 = int16_t(y1 + height - 1);
    sprite_set = &terred_sprites;
    strip_selection = texture_selection = fence_selection = 0;
    strip_first = last_texture_value = 0;
    last_texture_kind = -1;
    stafhire_texture = commonis_texture = terbru_texture = nullptr;
    terrain_brush.salt_water_tool = terrain_brush.fresh_water_tool = 0;

    const int32_t x = x1, tx = 434, ty = y + 28;
    // Positions in ButtonId order. Several buttons share a place on purpose, such as grid_on and
    // grid_off or the pairs that switch between description and list; visibility decides which one
    // shows.
    const int32_t places[button_count][2] = {
        {tx, ty + 70},       {tx, ty},           {tx + 70, ty},      {tx + 70, ty + 70}, {tx + 140, ty},
        {tx + 140, ty + 70}, {tx + 210, ty},     {x + 85, y + 94},   {x + 54, y + 94},   {x + 197, y + 122},
        {x + 227, y + 122},  {x + 167, y + 122}, {x + 114, y + 118}, {x + 114, y + 118}, {x + 84, y + 158},
        {x + 84, y + 158},   {x + 84, y + 158},  {x + 84, y + 158},  {x + 114, y + 158}, {x + 144, y + 158},
        {x + 54, y + 98},    {x + 84, y + 98},   {x + 84, y + 128},
    };
    for (int i = 0; i < button_count; ++i) {
        const ButtonLook& look = looks[i];
        Button& b = buttons[i];
        b.init(places[i][0], places[i][1], look.set, look.sprites[0], look.sprites[1], look.sprites[2], look.sprites[3],
               look.push ? 1 : 0, look.pressed ? 1 : 0, 0, look.enabled ? 1 : 0, look.visible ? 1 : 0, 0, 0, 0);
        b.set_help(look.help);
        if (look.disabled_help) b.set_disabled_help(look.disabled_help);
        // Tool values run from 0 for salt_tool to 6 for smooth_tool and are also the index into
        // tool_modes, so the tool buttons must stay together and in that order.
        if (i >= salt_tool && i <= smooth_tool) b.user_value = i - salt_tool;
    }
    side.init(SideButtons::animals, SideButtons::exhibit_face);
    side.buttons[SideButtons::exhibit_face].pressed = 0;

    for (int i = 0; i < tab_count; ++i) {
        char names[3][9];
        const char* states[3] = {"U", "D", "O"};
        for (int k = 0; k < 3; ++k) std::snprintf(names[k], sizeof names[k], "%s%s", tab_bases[i], states[k]);
        Button& t = tabs[i];
        t.init(432 + 50 * i, y - 10, &terred_sprites, names[0], names[1], names[2], nullptr, 0, i == 0 ? 1 : 0, 0, 1, 1,
               0, 0, 0);
        t.user_value = i;
        t.set_quad_points(422 + 50 * i + 24, y - 10, 422 + 50 * i + 46, y - 10, 0);
        t.set_help(tab_help[i]);
    }
    current_tab = 0;

    const int32_t wheel_right = layout_index ? 1009 : 799;
    ScrollBar& strip_scroll = bars[strip_bar];
    strip_scroll.init_slider(434, y + 175, 783, y + 184, 18, draw_hscroll_bar, 0, 1, 1);
    strip_scroll.set_wheel_area(422, y + 24, wheel_right, y + 191);
    strip_scroll.wheel_enabled = 1;
    strip_scroll.configure(0, 0, 0);
    strip.clear();
    strip.reserve(30);

    bars[size_bar].init_slider(x + 162, y + 39, x + 218, y + 48, 16, draw_hscroll_bar, 0, 1, 1);
    // The brush size runs from 1 to 6 and starts at 4; the smoothing below runs from 0 to 2 and
    // starts at 2.
    bars[size_bar].configure(1, 6, 4);
    bars[smooth_bar].init_slider(x + 162, y + 85, x + 218, y + 94, 16, draw_hscroll_bar, 0, 1, 1);
    bars[smooth_bar].configure(0, 2, 2);
    // The description and list bars of a tab lie on the same pixels, so at most one of them should
    // be enabled at a time.
    for (BarId id : {texture_text_bar, texture_list_bar}) {
        bars[id].init_slider(x + 259, y + 52, x + 269, y + 108, 18, draw_vscroll_bar_flush, 0, 1, 1);
        bars[id].set_wheel_area(x + 114, y + 54, x + 256, y + 106);
        bars[id].wheel_enabled = 1;
        bars[id].configure(1, 1, 1);
    }
    bars[fence_text_bar].init_slider(x + 259, y + 52, x + 269, y + 126, 18, draw_vscroll_bar_flush, 0, 1, 1);
    bars[fence_text_bar].set_wheel_area(x + 114, y + 54, x + 256, y + 124);
    bars[fence_list_bar].init_slider(x + 259, y + 52, x + 269, y + 156, 18, draw_vscroll_bar_flush, 0, 1, 1);
    bars[fence_list_bar].set_wheel_area(x + 114, y + 54, x + 256, y + 154);
    for (BarId id : {fence_text_bar, fence_list_bar}) {
        bars[id].wheel_enabled = 1;
        bars[id].configure(1, 1, 1);
    }

    fence_style = 0;
    brush_apply_mode = 3;
    brush_radius_extra = 0;
    terrain_brush.shape = round_brush;
    background_texture = nullptr;
    // Comes last, so that the shared brush starts out with the positions and buttons set above.
    sync_brush();
    return 1;
}

int32_t TerrainEditorPanel::on_deinit() {
    // The pointers are cleared as well as released: draw() loads a texture when its pointer is
    // null, so the panel can be initialised and drawn again.
    for (Texture** t : {&stafhire_texture, &commonis_texture, &terbru_texture})
        if (*t) {
            texture_manager.release(*t);
            *t = nullptr;
        }
    side.reset();
    for (Button& b : buttons) b.reset();
    for (Button& t : tabs) t.reset();
    for (ScrollBar& bar : bars) bar.reset();
    clear_strip();
    strip.shrink_to_fit();
    // An empty rectangle, so the brush does not go on treating the panel's old area as covered.
    terrain_brush.panel_x1 = terrain_brush.panel_y1 = terrain_brush.panel_x2 = terrain_brush.panel_y2 = 0;
    return 1;
}

// The one place where the controls are copied to terrain_brush as a whole. Code that changes a bar
// or button outside detect() and process() should call it, or the brush keeps old values until the
// next tick.
void TerrainEditorPanel::sync_brush() {
    TerrainBrush& b = terrain_brush;
    b.size = int16_t(bars[size_bar].position);
    // The smoothing bar's position doubles as falloff and strength; the clamp keeps it in 0 to 2
    // before it is narrowed to a byte.
    b.falloff_position = uint8_t(std::clamp(bars[smooth_bar].position, 0, 2));
    b.strength = float(b.falloff_position);
    b.fence_shape = fence_style;
    b.default_height_tool = buttons[default_tool].pressed;
    b.grid_checks[0] = buttons[grid_a].pressed;
    b.grid_checks[1] = buttons[grid_s].pressed;
    b.grid_checks[2] = buttons[grid_h].pressed;
    // The visible button tells the grid's state in reverse: grid_on is offered while the grid is
    // hidden, so the bit is cleared then.
    if (buttons[grid_on].visible) b.display = uint8_t(b.display & ~editor_grid_display);
    else b.display = uint8_t(b.display | editor_grid_display);
    if (is_open) {
        b.panel_x1 = x1, b.panel_y1 = y1, b.panel_x2 = x2, b.panel_y2 = y2;
    } else {
        b.panel_x1 = b.panel_y1 = b.panel_x2 = b.panel_y2 = 0;
    }
}

// ---- Opening and closing ----

void TerrainEditorPanel::open_frame(bool keep_grid) {
    // A fresh opening starts with the grid off and its checks released; if the panel is already
    // open, they are left as they are.
    if (!is_open) {
        for (ButtonId g : {grid_a, grid_s, grid_h}) buttons[g].pressed = 0;
        buttons[grid_on].enabled = buttons[grid_on].visible = 1;
        buttons[grid_off].enabled = buttons[grid_off].visible = 0;
    }
    side.press_own();
    // Read before anything is closed, because close_keep_mode() rewrites this flag from the grid
    // buttons.
    const bool grid = (zoo_view.view_flags & view_flag_grid) != 0;
    close_view_panels(0, 0);
    if (is_open) close();
    Panel::open();
    // Puts back the grid bit saved above and leaves the other view flags as they are now. With
    // keep_grid false the bit stays as closing left it.
    if (keep_grid)
        zoo_view.view_flags =
            uint8_t(grid ? zoo_view.view_flags | view_flag_grid : zoo_view.view_flags & ~view_flag_grid);
}

// Modes 1 to 3 open the terrain tab; otherwise a nonzero entry opens the texture tab with that
// entry. With neither, the tab used last comes back. The brush always returns to round and the
// fence style to 0.
void TerrainEditorPanel::open(int32_t entry, uint16_t mode) {
    open_frame(true);
    terrain_brush.shape = round_brush;
    buttons[round_button].pressed = 1;
    buttons[square_button].pressed = 0;
    select_fence_style(0);

    // Only the low 16 bits name the entry, and they are read as signed: 0x1FFFF becomes -1.
    const int16_t low = int16_t(entry & 0xFFFF);
    if (mode >= 1 && mode <= 3) {
        select_tab(0);
    } else if (low != 0) {
        select_tab(1);
    } else {
        bars[strip_bar].set_position(0);
    }
    switch (current_tab) {
    case 0: build_texture_strip(-1); break;
    case 1: build_texture_strip(low); break;
    case 2: build_fence_strip(low); break;
    // The exhibit tabs go through open_frame() again, which closes and reopens the panel already
    // opened above.
    case 3: open_save_tab(); break;
    default: open_load_tab(); break;
    }
    if (current_tab == 0) {
        // Mode 2 forces the fresh water tool and mode 3 the salt water tool; mode 1 keeps
        // whichever tool was pressed before.
        if (mode == 2) select_tool(fresh_tool);
        else if (mode == 3) select_tool(salt_tool);
        else reselect_tool();
    }
    // Dynamic grass is turned off and emptied while editing; close_keep_mode() sets it again from
    // the player's configuration.
    dynamic_grass.enabled = 0;
    dynamic_grass.clear();
    brush_radius_extra = 0;
    sync_brush();
}

// Leaves the view in its default mode. close_keep_mode() is for callers that need the view's
// current mode to outlast the panel.
void TerrainEditorPanel::close() {
    close_keep_mode();
    zoo_view.set_mode(ZOOVIEW_MODE_DEFAULT, 0);
}

void TerrainEditorPanel::close_keep_mode() {
    // The exhibit page is a panel of its own, so it has to be closed along with the editor.
    if (save_load_exhibit_panel.is_open) save_load_exhibit_panel.close();
    Panel::close();
    zoo_view.modes().set_terrain_undo(nullptr);
    dynamic_grass.enabled = config.dynamic_grass;
    if (!dynamic_grass.enabled) dynamic_grass.clear();
    // The grid flag is set to match the buttons: a hidden grid_on means that the grid was showing.
    const bool grid = !buttons[grid_on].visible;
    zoo_view.view_flags = uint8_t(grid ? zoo_view.view_flags | view_flag_grid : zoo_view.view_flags & ~view_flag_grid);
    sync_brush();
}

// Tab 3 opens the page in save mode and tab 4 in load mode.
void TerrainEditorPanel::open_exhibit_tab(int tab) {
    open_frame(false);
    select_tab(tab);
    save_load_exhibit_panel.open(tab == 3 ? 0 : 1);
    // With no strip selection, draw_costs() and update_brush_controls() return early, so nothing
    // of the brush is worked on behind the exhibit page.
    strip_selection = 0;
    sync_brush();
}

void TerrainEditorPanel::open_save_tab() { open_exhibit_tab(3); }
void TerrainEditorPanel::open_load_tab() { open_exhibit_tab(4); }

// ---- Tabs and tools ----

void TerrainEditorPanel::select_tab(int tab) {
    for (Button& t : tabs) t.pressed = 0;
    // A number out of range lands on the nearest tab, 7 on tab 4 for example, so tabs is never
    // indexed outside its bounds.
    current_tab = uint16_t(std::clamp(tab, 0, tab_count - 1));
    tabs[current_tab].pressed = 1;
}

// Keeps the seven tools exclusive, sets the brush's tool flags, and then switches the view's mode.
// The flags are in place before the new mode starts.
void TerrainEditorPanel::select_tool(ButtonId tool) {
    for (int i = salt_tool; i <= smooth_tool; ++i) buttons[i].pressed = 0;
    buttons[tool].pressed = 1;
    const int value = tool - salt_tool;
    TerrainBrush& b = terrain_brush;
    // The smoothing tool leaves the water and raise flags as the previous tool set them.
    if (tool != smooth_tool) {
        b.salt_water_tool = tool == salt_tool;
        b.fresh_water_tool = tool == fresh_tool;
        b.raise_tool = tool == raise_tool;
    }
    b.default_height_tool = tool == default_tool;
    switch (tool) {
    case snap_tool: apply_entry(1, 0); break;
    case default_tool:
        // Levelling to the default height works with the selected texture; without one there is
        // nothing to apply and the view goes to its default mode.
        if (texture_selection != 0) {
            const TerrainInfo* t = texture_of(texture_selection);
            apply_entry(1, t ? t->index : 0);
        } else {
            zoo_view.set_mode(ZOOVIEW_MODE_DEFAULT, 0);
        }
        break;
    case smooth_tool:
        zoo_view.set_mode(ZOOVIEW_MODE_TERRAIN_SMOOTH, 0);
        input.clear_mouse_event();
        break;
    // Left for salt, fresh, raise and lower. Salt is value 0 and selects the tank fill mode; the
    // other three share the terrain height mode and differ by the flags set above.
    default: zoo_view.set_mode(tool_modes[value], 0); break;
    }
}

// Applies the tool whose button is still pressed, so that its mode returns along with the tab. If
// several were pressed, the first in reselect_order wins; if none is, the view goes to its default
// mode.
void TerrainEditorPanel::reselect_tool() {
    for (ButtonId tool : reselect_order)
        if (buttons[tool].pressed) {
            select_tool(tool);
            return;
        }
    zoo_view.set_mode(ZOOVIEW_MODE_DEFAULT, 0);
}

// Shows the controls that the current mode uses. Tank fill takes neither shape, size nor
// smoothing; flattening and the smoothing tool keep shape and size but drop the smoothing bar.
void TerrainEditorPanel::update_brush_controls() {
    if (strip_selection == 0) return;
    const int8_t mode = zoo_view.mode;
    const uint8_t shapes = mode != ZOOVIEW_MODE_TANK_FILL;
    buttons[square_button].visible = buttons[round_button].visible = shapes;
    bars[size_bar].visible = shapes;
    bars[smooth_bar].visible =
        mode != ZOOVIEW_MODE_FLATTEN && mode != ZOOVIEW_MODE_TERRAIN_SMOOTH && mode != ZOOVIEW_MODE_TANK_FILL;
}

// ---- Costs ----

void TerrainEditorPanel::stroke_cells(int32_t& terrain_cells, int32_t& texture_cells) const {
    // With size 4 and smoothing 2, a round brush paints 49 cells and shapes 113 (size 6); a square
    // one paints 81 and shapes 289 (size 8, 17 by 17).
    const int32_t s = bars[size_bar].position, m = std::max(bars[smooth_bar].position, 0);
    const uint8_t shape = terrain_brush.shape;
    texture_cells = brush_cells(shape, s);
    // The smoothing ring widens a square brush by twice its width, a round one by its width.
    terrain_cells = brush_cells(shape, shape == square_brush ? s + 2 * m : s + m);
}

// Estimates one stroke from the current mode, tab and bars. Raising or lowering pays for the
// shaped cells and for painting the inner ones: a round brush of size 4 with smoothing 2 costs 113
// terrain cells plus 49 painted cells, times their ratios.
float TerrainEditorPanel::stroke_cost() const {
    float terrain_ratio = 1.0f, texture_ratio = 1.0f;
    // Outside a scenario, or when its record is not found, both ratios stay 1.
    if (game.scenario_level > 0)
        if (const ScenarioInfo* s = scenario_res.get_scenario(game.scenario_level, game.scenario_variant)) {
            terrain_ratio = s->terrain_adjust_cost_ratio;
            texture_ratio = s->texture_blend_cost_ratio;
        }
    const uint8_t shape = terrain_brush.shape;
    const int32_t s = bars[size_bar].position;
    const bool known_shape = shape == square_brush || shape == round_brush;
    if (zoo_view.mode == ZOOVIEW_MODE_TERRAIN_SMOOTH) {
        const float cost =
            known_shape ? float(brush_cells(shape, s)) * terrain_ratio * economy_constants.terrain_cost : 1.0f;
        // A smoothing stroke is never shown as costing less than 1.
        return std::max(cost, 1.0f);
    }
    const float texture_part = float(brush_cells(shape, s)) * texture_ratio * economy_constants.terrain_paint_cost;
    // The texture tab changes no heights, so it pays for painting alone.
    if (current_tab == 1) return texture_part;
    int32_t terrain_cells = 0, texture_cells = 0;
    stroke_cells(terrain_cells, texture_cells);
    return float(terrain_cells) * terrain_ratio * economy_constants.terrain_cost + texture_part;
}

// ---- Input ----

int32_t TerrainEditorPanel::detect(int32_t blocked) {
    if (blocked || !zoo_view.current_zoo()) return 0;
    int32_t handled = 0;
    if (const int face = side.detect(); face != SideButtons::none) {
        // Another face replaces this panel. The function returns at once, since the tabs and the
        // brush belong to a panel that has just closed.
        if (face != side.own_face) {
            close();
            side.open(face);
            return 1;
        }
        handled = 1;
    } else {
        for (int i = 0; i < tab_count && !handled; ++i) {
            if (!fired(tabs[i])) continue;
            handled = 1;
            // Tabs 0 to 2 leave the exhibit page, which would otherwise stay open over them.
            // Between tabs 3 and 4 it is opened again in the other mode.
            if (i <= 2 && save_load_exhibit_panel.is_open) save_load_exhibit_panel.close();
            switch (i) {
            case 0:
                build_texture_strip(-1);
                select_tab(0);
                reselect_tool();
                break;
            case 1:
                // Returning to the texture tab picks up the texture remembered from before.
                build_texture_strip(last_texture_value);
                select_tab(1);
                scroll_strip_to(0);
                break;
            case 2:
                select_tab(2);
                build_fence_strip(0);
                // Changing to the fence tab starts no drawing; the view waits in its default mode
                // until an entry or style is clicked.
                zoo_view.set_mode(ZOOVIEW_MODE_DEFAULT, 0);
                scroll_strip_to(0);
                break;
            default:
                select_tab(i);
                strip_selection = 0;
                save_load_exhibit_panel.open(i == 3 ? 0 : 1);
                break;
            }
        }
    }
    // Hit testing can change a tab's pressed state, so all five are set again from current_tab.
    for (int i = 0; i < tab_count; ++i) tabs[i].pressed = i == current_tab;

    if (!handled) {
        switch (current_tab) {
        case 0: detect_terrain_tab(); break;
        case 1: detect_texture_tab(); break;
        case 2: detect_fence_tab(); break;
        default: save_load_exhibit_panel.run_detect(0); break;
        }
    }

    // is_open is tested again because a control handled above may have closed the panel. The keys
    // '[' and ']' step the strip back and forth by one, but not in move mode or while a tutorial
    // runs.
    if (is_open && zoo_view.mode != ZOOVIEW_MODE_MOVE && input.key_code != 0 &&
        (input.key_value == '[' || input.key_value == ']')) {
        int tutorial = 0, step = 0;
        running_tutorial(tutorial, step);
        if (tutorial == 0) {
            step_strip(input.key_value == '[' ? -1 : 1);
            handled = 1;
        }
    }
    sync_brush();
    return handled;
}

// The four water and height tools are tested without returning, while each later control ends the
// call when it reacts. The bars come last.
void TerrainEditorPanel::detect_terrain_tab() {
    for (ButtonId tool : {salt_tool, fresh_tool, raise_tool, lower_tool})
        if (fired(buttons[tool])) select_tool(tool);
    for (ButtonId tool : {snap_tool, default_tool, smooth_tool})
        if (fired(buttons[tool])) {
            select_tool(tool);
            return;
        }
    if (fired(buttons[square_button])) {
        terrain_brush.shape = square_brush;
        buttons[square_button].pressed = 1;
        buttons[round_button].pressed = 0;
        return;
    }
    if (fired(buttons[round_button])) {
        terrain_brush.shape = round_brush;
        buttons[round_button].pressed = 1;
        buttons[square_button].pressed = 0;
        return;
    }
    if (fired(buttons[grid_a])) {
        buttons[grid_s].pressed = buttons[grid_h].pressed = 0;
        return;
    }
    if (fired(buttons[grid_s])) {
        buttons[grid_a].pressed = buttons[grid_h].pressed = 0;
        return;
    }
    if (fired(buttons[grid_h])) {
        buttons[grid_a].pressed = 0;
        return;
    }
    // grid_on and grid_off lie on the same pixels. The return keeps the button that has just
    // appeared from taking the same click and switching the grid straight back.
    if (fired(buttons[grid_off])) {
        buttons[grid_off].visible = buttons[grid_off].enabled = 0;
        buttons[grid_on].visible = buttons[grid_on].enabled = 1;
        for (ButtonId g : {grid_a, grid_s, grid_h}) buttons[g].enabled = 0;
        zoo_view.view_flags = uint8_t(zoo_view.view_flags & ~view_flag_grid);
        return;
    }
    if (fired(buttons[grid_on])) {
        buttons[grid_on].visible = buttons[grid_on].enabled = 0;
        buttons[grid_off].visible = buttons[grid_off].enabled = 1;
        for (ButtonId g : {grid_a, grid_s, grid_h}) buttons[g].enabled = 1;
        zoo_view.view_flags = uint8_t(zoo_view.view_flags | view_flag_grid);
        return;
    }
    if (bars[size_bar].detect_horizontal()) return;
    bars[smooth_bar].detect_horizontal();
}

// ---- Ticks ----

void TerrainEditorPanel::process() {
    if (is_open) {
        // The view's flag is the authority while the panel is open: if the grid is switched
        // elsewhere, the two buttons follow on the next tick.
        const bool grid = (zoo_view.view_flags & view_flag_grid) != 0;
        buttons[grid_on].visible = buttons[grid_on].enabled = !grid;
        buttons[grid_off].visible = buttons[grid_off].enabled = grid;
    } else if (slide_state == 0 && !strip.empty()) {
        clear_strip();
    }
    sync_brush();
}

// ---- Drawing ----

void TerrainEditorPanel::draw_frame_box(int32_t x, int32_t y, int32_t w, int32_t h) {
    const int32_t right = x + w - 1, bottom = y + h - 1;
    stretched(x, y, x + 17, bottom, "40lU", &commonis_sprites);
    stretched(x + 18, y, right - 43, bottom, "40CU", &commonis_sprites);
    stretched(right - 42, y, right, bottom, "40RU", &commonis_sprites);
}

int32_t TerrainEditorPanel::draw() {
    if (!is_open) return 0;
    // The textures are loaded on the first draw and kept; the null tests make later frames skip
    // this.
    if (!background_texture) background_texture = texture_manager.load("Terred", 1);
    if (!stafhire_texture) stafhire_texture = texture_manager.load("Stafhire", 1);
    if (!commonis_texture) commonis_texture = texture_manager.load("commonis", 1);
    const int32_t y = y1;
    draw_sprite(81, y + 8, "subcatB", &stafhire_sprites);
    draw_sprite(417, y + 5, "Conn1", &stafhire_sprites);
    stretched(x1, y, x2, y2, "infobg", &commonis_sprites);
    draw_sprite(125, y, "subbg", &commonis_sprites);
    const int32_t centre_end = layout_index ? 989 : 779, right_cap = layout_index ? 990 : 780;
    for (int row = 0; row < 2; ++row) {
        const int32_t ry = y + 24 * row;
        const char* l = row ? "select_l" : "tab_l";
        const char* c = row ? "select_c" : "tab_c";
        const char* r = row ? "select_r" : "tab_r";
        draw_sprite(422, ry, l, &commonis_sprites);
        stretched(434, ry, centre_end, -1, c, &commonis_sprites);
        draw_sprite(right_cap, ry, r, &commonis_sprites);
    }

    side.enable_for_scenario(game.scenario_level);
    side.draw();

    // Draws the tabs from both ends inwards and the current one last, so that it lies over its
    // neighbours: with tab 2 current the order is 0, 1, 4, 3, 2.
    for (int i = 0; i < current_tab; ++i) tabs[i].draw();
    for (int i = tab_count - 1; i > current_tab; --i) tabs[i].draw();
    tabs[current_tab].draw();

    // Runs before the tab is drawn, because the drawing below reads the visibility set here.
    if (current_tab <= 1) update_brush_controls();
    switch (current_tab) {
    case 0: draw_terrain_tab(); break;
    case 1: draw_texture_tab(); break;
    case 2: draw_fence_tab(); break;
    default: break;
    }
    if (current_tab <= 1) draw_costs();
    return 1;
}

void TerrainEditorPanel::draw_terrain_tab() {
    const int32_t x = x1, y = y1;
    verdana12_bold_outline.draw_text(170, y + 8, t_terrai.get(1), pale_area_ink);
    // The salt water tool shows no price, so its label is left out here just as draw_costs()
    // leaves out the figure.
    if (!buttons[salt_tool].pressed) draw_sprite(x + 114, y + 158, "priceL", &terred_sprites);
    for (int i = salt_tool; i <= round_button; ++i) buttons[i].draw();
    const bool grid_shown = !buttons[grid_on].visible;
    if (grid_shown) draw_frame_box(x + 152, y + 116, 118, 40);
    // The three grid checks can be used only while the grid is shown.
    for (ButtonId g : {grid_a, grid_s, grid_h}) buttons[g].enabled = grid_shown;
    for (ButtonId g : {grid_a, grid_s, grid_h, grid_on, grid_off}) buttons[g].draw();
    ScrollBar& size = bars[size_bar];
    if (size.visible) {
        draw_frame_box(x + 114, y + 24, 156, 40);
        draw_sprite(x + 130, y + 26, "sbrush", &terred_sprites);
        draw_sprite(x + 216, y + 26, "lbrush", &terred_sprites);
        help_text.hover_key(size.x1, size.y1, size.x2, size.y2, "TSizeBru");
    }
    size.move(x + 162, y + 39, x + 218, y + 48);
    size.draw();
    ScrollBar& smooth = bars[smooth_bar];
    if (smooth.visible) {
        draw_frame_box(x + 114, y + 70, 156, 40);
        help_text.hover_key(smooth.x1, smooth.y1, smooth.x2, smooth.y2, "TSmooBru");
        draw_sprite(x + 216, y + 72, "smooth", &terred_sprites);
        draw_sprite(x + 130, y + 72, "jagged", &terred_sprites);
    }
    smooth.draw();
}

// The sprite's name is made of the shape letter, the size and the smoothing step counted from 1: a
// square brush of size 4 with smoothing position 2 is "S4x3".
void TerrainEditorPanel::draw_brush_preview() {
    if (!terbru_texture) terbru_texture = texture_manager.load("TERBRU", 1);
    // Tank fill has no shape or size of its own, so it shows the smallest round brush, "R1x1".
    const bool salt = zoo_view.mode == ZOOVIEW_MODE_TANK_FILL;
    char name[9];
    const int32_t size = salt ? 1 : bars[size_bar].position;
    const int32_t smooth = bars[smooth_bar].visible ? bars[smooth_bar].position + 1 : 1;
    std::snprintf(name, sizeof name, "%c%dx%d", terrain_brush.shape == square_brush && !salt ? 'S' : 'R',
                  std::clamp(size, 0, 9), std::clamp(smooth, 0, 9));
    draw_sprite(x1 + 44, y1 + 24, name, &terbru_sprites);
}

void TerrainEditorPanel::draw_cost_text(const char* text) const {
    // On the 24-pixel coin's middle line, below the size and grid frames, in the pale pane's ink.
    font_verdana_10_bold.draw_text_right(x1 + 260, y1 + 170 - font_verdana_10_bold.line_height(1.0f) / 2, text,
                                         pale_area_ink);
}

void TerrainEditorPanel::draw_costs() {
    if (strip_selection == 0) return;
    if (current_tab == 0) draw_brush_preview();
    const bool smoothing = zoo_view.mode == ZOOVIEW_MODE_TERRAIN_SMOOTH;
    const float cost = stroke_cost();
    if (smoothing || current_tab == 0) {
        // Rounds to the nearest whole amount, 12.5 to 13, while the texture tab's figure below is
        // cut, 12.9 to 12.
        if (smoothing || !buttons[salt_tool].pressed) draw_cost_text(t_animal.get(70, int32_t(cost + 0.5f)));
    } else {
        draw_cost_text(t_terrai.get(5, int32_t(cost)));
    }
    if (current_tab == 1) draw_texture_details();
}

void UiExhibitEditorSide::open_exhibit_page(bool save_page) {
    if (save_page) terrain_editor.open_save_tab();
    else terrain_editor.open_load_tab();
}

// Changes the buttons and leaves the view's grid flag alone. While the panel is open, process()
// sets grid_on and grid_off from that flag again, so a caller has to keep the flag in step.
void UiExhibitEditorSide::set_grid_buttons(bool on) {
    using P = TerrainEditorPanel;
    Button* b = terrain_editor.buttons;
    b[P::grid_on].visible = b[P::grid_on].enabled = !on;
    b[P::grid_off].visible = b[P::grid_off].enabled = on;
    for (P::ButtonId g : {P::grid_a, P::grid_s, P::grid_h}) b[g].enabled = on;
}
