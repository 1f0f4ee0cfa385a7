#pragma once
// The information centre's research page: one row per running research of every manager of the park on
// view, two rows at a time, lowest progress first, filtered by a category. The player raises or lowers a
// topic's funding in steps of 50 within its bounds, reads its description in a modal box, stops it after a
// confirmation, and opens the research-topic picker to start another. The page writes funding only; it
// stops research through ResearchSlot::clear and starts none itself.
//
/// The page owns its rows and their buttons and holds one reference of each of its textures; sprite sets
/// are borrowed. The one page, report_research_panel, is the roster's.
#include "gx2d/button.h"
#include "gx2d/panel.h"
#include "gx2d/scroll_bar.h"
#include "ui/centre/research_widgets.h"

#include <cstdint>
#include <memory>
#include <vector>

class Texture;
class UManager;
struct ResearchSlot;

// One row: a manager's research slot, named by the manager's unit id and the slot's 0-based index.
struct ResearchQueueEntry {
    uint16_t manager_id = 0;
    int16_t slot_index = 0;
    Button description_button, increase_button, decrease_button;

    // Null when the unit is gone or is no manager, or the slot is not there.
    UManager* manager() const;
    ResearchSlot* slot() const;
    void reset_buttons();
};

// -1 when a's progress is lower, 1 when higher, 0 when equal.
int compare_research_progress(const ResearchQueueEntry& a, const ResearchQueueEntry& b);

class ReportResearchPanel : public Panel {
public:
    static constexpr int32_t page_width = 631, page_height = 407;
    static constexpr int32_t row_height = 101;
    static constexpr float funding_step = 50.0f;
    // The bits a funding button sets while tutorial 3 runs.
    static constexpr uint32_t tutorial_raised = 4, tutorial_lowered = 8;

    ~ReportResearchPanel() override;

    int32_t on_init() override;
    int32_t on_deinit() override;
    // The header, the unfolded list (which then takes everything), the buttons, the scroll bar and the two
    // visible rows; 0 when blocked.
    int32_t detect(int32_t blocked) override;
    int32_t draw() override;
    // Closed for more than 10 s after a stamped close: the pictures and the sprite textures go.
    void process() override;

    // Opens on every category with the drop-down folded, the description hidden and the list rebuilt.
    // Nothing for a page open already.
    void open();
    void close();
    // The list anew from every active slot of every manager of the park on view that passes the category,
    // by progress; nothing selected, at its top.
    void rebuild_queue();
    void free_queue();
    // While open: rebuilt, keeping the selected row when its manager and slot are still listed.
    void refresh();
    // The row at the selection, or null.
    ResearchQueueEntry* selected_entry() const;
    // The description box's input, before every other panel's: blocked stays; while the box shows, all
    // input is its (1).
    int32_t detect_description(int32_t blocked);
    // The description box is up: the park view handles no further input this frame.
    bool description_active() const { return is_open && description_shown; }
    // The remove confirmation's answer: OK stops the selected research and drops its row.
    static int32_t on_remove_answer(uint8_t answer);

    void build_category_rows();
    void free_category_rows();
    // The unfolded list's input; 1 when it took it.
    int32_t detect_dropdown();
    void draw_dropdown();
    // The description box over the other panels.
    void draw_overlay();
    static void draw_staff_icon(int32_t x, int32_t y, int human_type) { draw_research_staff_icon(x, y, human_type); }

    // The layout offset in y (0 at 800 x 600, 160 at 1024 x 768).
    static int32_t layout_dy();
    // Entries whose manager or slot is gone leave the list (the selection follows its row).
    void drop_stale_entries();
    // The scroll bar for the entry count, at the top or where it was.
    void configure_list_scroll(bool keep_position);

    Button add_button, remove_button, category_down_button, category_up_button;
    ScrollBar list_scroll;
    Button description_close_button;
    ScrollBar description_scroll;
    int8_t category = 0;
    uint8_t dropdown_open = 0;
    int16_t selected = 0;
    uint8_t description_shown = 0;
    Texture* reseprev_texture = nullptr;
    Texture* reporese_texture = nullptr;
    Texture* commonis_texture = nullptr;
    Texture* reporepo_texture = nullptr;
    ResearchCategoryList category_rows{588, 232, 260, 386};
    std::vector<std::unique_ptr<ResearchQueueEntry>> entries;

private:
    void load_textures();
    void release_textures(bool all);
    // The funding buttons and description button of one visible row; true when one acted.
    bool detect_row(ResearchQueueEntry& entry, int16_t position, int32_t y);
    void draw_row(ResearchQueueEntry& entry, int16_t position, int32_t y);
};

extern ReportResearchPanel report_research_panel;
