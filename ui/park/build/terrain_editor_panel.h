#pragma once
// The exhibit editor's toolbar along the bottom of the screen: five tabs (terrain tools, ground textures,
// fences and tank parts, saving and loading designs) and the side buttons of the adoption panel and the
// enrichment shop. It never changes the park itself: each choice puts the park view into the mode that
// does the work and fills the brush record the modes read (terrain_brush). The ground texture and fence
// tabs share one strip of 70 x 70 entries, two rows high; the save and load tabs hand their area to the
// exhibit save/load panel, whose input this panel forwards.
//
/// The panel owns its strip entries and side buttons and its references of the "Stafhire", "commonis" and "TERBRU"
/// textures; the sprite sets are borrowed. The one toolbar, terrain_editor, is the roster's
/// (ui/park/park_panels.h).
#include "gx2d/button.h"
#include "gx2d/scroll_bar.h"
#include "ui/park/docked_panel.h"
#include "ui/park/side_buttons.h"
#include "view/exhibit_editor_side.h"

#include <cstdint>
#include <memory>
#include <vector>

class Texture;
struct ItemInfo;
struct TerrainInfo;

// Round brush cells by size (0..10); a square brush of size n covers (2n + 1)² cells.
int32_t round_brush_cells(int32_t size);
int32_t brush_cells(uint8_t shape, int32_t size);

class TerrainEditorPanel : public DockedPanel {
public:
    // The buttons besides the side buttons' trio; the seven tools first, in the order of their tool values.
    enum ButtonId : uint8_t {
        salt_tool,
        fresh_tool,
        raise_tool,
        lower_tool,
        snap_tool,
        default_tool,
        smooth_tool,
        square_button,
        round_button,
        grid_a,
        grid_s,
        grid_h,
        grid_on,
        grid_off,
        texture_animals,
        texture_description,
        fence_animals,
        fence_description,
        gate_button,
        removal_button,
        style0_button,
        style2_button,
        style1_button,
        button_count
    };
    enum BarId : uint8_t {
        size_bar,
        smooth_bar,
        strip_bar,
        texture_text_bar,
        texture_list_bar,
        fence_text_bar,
        fence_list_bar,
        bar_count
    };
    static constexpr int tab_count = 5;
    static constexpr int tool_count = 7;
    static constexpr int entry_size = 70, entry_gap = 1, strip_rows = 2;
    static constexpr uint8_t square_brush = 1, round_brush = 2;

    ~TerrainEditorPanel() override;

    int32_t on_init() override;
    int32_t on_deinit() override;
    int32_t detect(int32_t blocked) override;
    int32_t draw() override;
    void process() override;
    // The panel table's open (the entry, mode 0) and close.
    void open_docked(int32_t argument) override { open(argument, 0); }
    void close_docked() override { close(); }

    // Opens on the tab the arguments choose: mode 1..3 the terrain tab (2 with the fresh water tool, 3 with
    // the salt water tool); mode 0 with an entry the texture tab on that terrain class, or the fence tab
    // on that fence item when the entry names one; mode 0 with entry 0 the tab last shown.
    void open(int32_t entry, uint16_t mode);
    // Closes with the exhibit panel, back to the park view's default mode; the dynamic grass and the grid
    // as the settings and the grid buttons say.
    void close();
    // As close, leaving the park view's mode alone (the exhibit modes run on).
    void close_keep_mode();
    // Opens on the save (3) or load (4) tab with the exhibit panel in that mode.
    void open_save_tab();
    void open_load_tab();

    void select_tab(int tab);
    // Presses the tool and puts the park view into its mode with the brush flags it takes.
    void select_tool(ButtonId tool);
    // The shape buttons and the sliders a mode hides.
    void update_brush_controls();
    // The cost of one stroke of the brush: the terrain part at the widened brush and the texture part.
    float stroke_cost() const;
    // The terrain part's and the texture part's cell counts of the current brush on the terrain tab.
    void stroke_cells(int32_t& terrain_cells, int32_t& texture_cells) const;

    // The strip: ground textures (kind 1) of the terrain class wanted (-1 none, 0 the last chosen), or
    // fence types with the fence item wanted (0 none).
    void build_texture_strip(int32_t wanted);
    void build_fence_strip(int32_t wanted);
    void clear_strip();
    // A strip entry of the kind (1 ground texture, else a fence item's number) over the data, labelled
    // "_" + the name that names its thumbnails.
    static std::unique_ptr<Button> make_entry(int32_t kind, void* data, const char* name);
    void layout_strip();
    // The strip scroll bar to the position (clamped) and the page from its first entry there.
    void scroll_strip_to(int32_t position);
    // The strip's page: entries per page and columns by the layout.
    int32_t page_columns() const { return layout_index ? 6 : 5; }
    int32_t page_size() const { return page_columns() * strip_rows; }
    // The page's last entry from the strip's first one, capped at the count.
    int32_t page_end() const;
    int32_t strip_count() const { return int32_t(strip.size()); }
    // Entry i (1-based); null outside 1..count.
    Button* strip_entry(int32_t i) const;
    // Tells the park view which texture the brush paints with (kind 1: a ground texture).
    void apply_entry(int32_t kind, int32_t value);
    // '[' (-1) and ']' (+1): the selection one entry back or forward.
    void step_strip(int32_t step);
    // A click on an entry of the texture strip; true when one took it.
    bool detect_texture_strip();
    void select_fence_style(int style);
    // The fence item and variant of the strip entry i (0 none).
    const ItemInfo* fence_of(int32_t i) const;
    // The terrain record of the strip entry i (null none).
    const TerrainInfo* texture_of(int32_t i) const;

    // The bars of the texture tab and the fence tab for the selected entry.
    void set_texture_bars(int32_t entry);
    void set_fence_bars(int32_t entry);
    // How many subspecies like the terrain class, or the fence can hold.
    static int32_t liking_count(int32_t terrain_class);
    static bool fence_holds(const ItemInfo& fence, int32_t subspecies);
    static int32_t holding_count(const ItemInfo& fence);
    // The strength bar's fill: 26 pixels at 100 % and above, nothing below 1.
    static int32_t strength_fill(int32_t strength);

    // Screen places of one layout.
    int16_t left() const { return x1; }
    int16_t top() const { return y1; }

    SideButtons side;
    Button buttons[button_count];
    Button tabs[tab_count];
    ScrollBar bars[bar_count];
    std::vector<std::unique_ptr<Button>> strip;
    uint8_t layout_index = 0;
    uint16_t current_tab = 0;
    int16_t strip_selection = 0;
    int16_t texture_selection = 0;
    int16_t fence_selection = 0;
    int16_t strip_first = 0;
    int16_t last_texture_kind = -1;
    int16_t last_texture_value = 0;
    uint8_t brush_apply_mode = 3;
    int16_t brush_radius_extra = 0;
    uint8_t fence_style = 0;
    Texture* stafhire_texture = nullptr;
    Texture* commonis_texture = nullptr;
    Texture* terbru_texture = nullptr;

private:
    // Steps 1 to 3 of every open: grid buttons reset while closed, side buttons, other panels closed.
    void open_frame(bool keep_grid);
    void open_exhibit_tab(int tab);
    // The pressed tool again, in the order fresh, salt, raise, lower, snap, default, smooth; mode 0 when none.
    void reselect_tool();
    // Writes the sliders, the shape, the flags and the grid checks into the brush record.
    void sync_brush();
    void detect_terrain_tab();
    void detect_texture_tab();
    void detect_fence_tab();
    bool detect_strip_bar();
    void draw_terrain_tab();
    void draw_texture_tab();
    void draw_fence_tab();
    void draw_strip();
    void draw_brush_preview();
    void draw_costs();
    // A cost beside the price coin of the tab at (x1 + 180, y1 + 158) or (x1 + 114, y1 + 158).
    void draw_cost_text(const char* text) const;
    void draw_texture_details();
    void draw_frame_box(int32_t x, int32_t y, int32_t w, int32_t h);
    void draw_preview(int32_t entry, int32_t x, int32_t y);
    void fence_mode_for(int32_t entry, bool strip_key);
};

// The park view's exhibit modes hand back to the toolbar's save and load tabs; the grid key shows on its
// grid buttons.
class UiExhibitEditorSide : public ExhibitEditorSide {
public:
    void open_exhibit_page(bool save_page) override;
    void set_grid_buttons(bool on) override;
};
