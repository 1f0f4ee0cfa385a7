#pragma once
// The visitor window (`visitor_panel2`), docked at the bottom: every visitor of the park on view in a
// sortable five-row list beside a summary of the whole park, one visitor's details (profile, complaints,
// activity log, the cameras, previous and next, the advice box), the park's complaints by class, and a
// hand-over to the facility catalogue. The rows are `visitor_panel`'s: it rebuilds them in the window's
// geometry every tick and draws each one; the window sorts, places and reads them.
//
/// `visitor_panel` owns its row records; a row pointer lasts until the next rebuild. The window owns its
/// buttons, bars and complaint entries and keeps unit ids and list positions, never unit pointers.
#include "gx2d/button.h"
#include "gx2d/scroll_bar.h"
#include "ui/park/docked_panel.h"
#include "ui/park/news/advice_box.h"

#include <cstdint>
#include <memory>
#include <vector>

class Texture;
class UVisitor;
class Zoo;

// One listed visitor.
struct VisitorRow {
    Button button;
    uint16_t visitor_position = 0; // 1-based in the zoo's visitor list at the rebuild
};

class VisitorPanel : public Panel {
public:
    ~VisitorPanel() override;
    int32_t on_init() override;
    int32_t on_deinit() override;
    // Never opened: it takes no input and draws nothing of its own.
    int32_t detect(int32_t) override { return 0; }
    int32_t draw() override { return 0; }
    void process() override {}

    // Every row anew, one per visitor of the zoo on view, in the visitor window's geometry (with 1).
    void rebuild_list(int32_t for_window);
    void free_rows();
    // A row's look: COMMONIS "24l", "24c", "24r" with its state. Always 1.
    static int32_t draw_list_row(Button& button);
    // The row's visitor, null when that position holds none now.
    static UVisitor* row_visitor(const VisitorRow& row);

    std::vector<std::unique_ptr<VisitorRow>> rows;
};

// One complaint of the complaints page.
struct ComplaintEntry {
    uint16_t visitor = 0; // unit id
    uint8_t complaint_class = 0;
    uint16_t kind = 0;
    int16_t level = 0;
    int16_t seriousness = 0;
    char text[256] = {};
};

// The complaints page's figures.
struct ComplaintFigures {
    int16_t total = 0, class3 = 0, class4 = 0, class125 = 0;
    float average_worst = 0;
};

// The list page's summary figures.
struct VisitorFigures {
    int32_t count = 0, complaints = 0, spending = 0;
    float satisfaction = 0; // the average
};

class VisitorPanel2 : public DockedPanel {
public:
    static constexpr int visible_rows = 5;
    static constexpr float follow_distance = 800.0f, follow_pitch = 0.376f;
    enum Page : uint8_t { list_page = 0, complaints_page = 1, add_item_page = 2 };
    enum Sort : uint8_t { by_name = 0, by_satisfaction = 1, by_complaints = 2, by_time = 3 };

    ~VisitorPanel2() override;

    int32_t on_init() override;
    int32_t on_deinit() override;
    int32_t detect(int32_t blocked) override;
    int32_t draw() override;
    void process() override;

    // Opens on the visitor list (or the complaints), nothing chosen, sorted by name; the other panels close.
    void open();
    void open_complaints();
    // Closes and frees the camera (default mode).
    void close();
    void set_page(int32_t p) { page = uint8_t(p); }
    // The panel table: 1 the complaints, anything else the list.
    void open_docked(int32_t argument) override { argument == 1 ? open_complaints() : open(); }
    void close_docked() override { close(); }
    // The visitor's details, opened (index 0: looked up); an advice entry opens the advice box on it.
    void show_visitor(int16_t unit_id, int16_t index, uint16_t advice);

    // The chosen visitor moved by step (+1 next, -1 previous) round the zoo's list to the next position
    // holding a visitor; kept when none other has one.
    void step_visitor(int step);
    // A chosen visitor that is gone is replaced by the next one; none when the zoo has no visitors.
    void check_selection();

    // The pages.
    void draw_visitor_page();
    void draw_list_page();
    void draw_details_page();
    void draw_complaints_page();
    int32_t detect_list_rows();
    int32_t detect_details();
    int32_t detect_complaints_page();
    // The list page's figures over the current rows.
    VisitorFigures visitor_figures() const;
    // The rows sorted by list_sort (keys read once per row).
    void sort_rows();
    // Three-way comparison of two visitors under the order; negative puts a first.
    static int compare_visitors(const UVisitor& a, const UVisitor& b, int order);
    // The entries of every current visitor's complaints that pass the filter, and the page's figures.
    ComplaintFigures collect_complaints();
    // Higher seriousness first.
    static int compare_complaints(const ComplaintEntry& a, const ComplaintEntry& b);
    // Distinct non-zero subspecies among the visitor's watched-animal log records.
    static int32_t count_distinct_subspecies(const UVisitor& visitor);
    // The hand-over to the facility catalogue (after the draw pass).
    void show_add_item_page();

    Button close_button, list_tab, complaints_tab, item_tab;
    Button sort_down, sort_up, sort_entries[4];
    Button filter_down, filter_up, filter_entries[4];
    Button consult_button, profile_tab, log_complaints_tab, log_tab;
    Button third_person_button, first_person_button, previous_button, next_button, back_button;
    ScrollBar list_bar, details_complaints_bar, details_log_bar, complaints_bar;
    AdviceBox advice_box;

    uint8_t page = list_page;
    int16_t selected_index = 0, selected_unit = 0;
    uint8_t details_shown = 0;
    uint8_t list_sort = by_name, sort_dropdown_open = 0;
    uint8_t complaint_filter = 0, filter_dropdown_open = 0;
    int16_t row_count = 0;
    std::vector<std::unique_ptr<ComplaintEntry>> complaint_entries;
    ComplaintFigures complaint_figures;
    char summary_texts[4][10] = {};
    Texture* panel_texture = nullptr;
    Texture* common_texture = nullptr;
    Texture* hire_texture = nullptr;
    int32_t layout_dy = 0; // 168 at 1024 x 768

    // A value of the 800 x 600 layout or its 1024 x 768 replacement.
    int32_t wide(int32_t narrow, int32_t broad) const { return layout_dy ? broad : narrow; }

private:
    void release_cameras();
    void free_camera_at_visitor();
    void clear_selection() { selected_index = 0, selected_unit = 0; }
    void release_sub_tabs();
    void press_tab(Button& on);
    int32_t detect_tab(Button& tab, int page_of_tab);
    bool detect_dropdown(uint8_t& open_flag);
    void draw_dropdown(uint8_t open_flag, Button& down, Button& up, Button* entries, const char* hover_key,
                       const char* label);
    void draw_profile_sub_page(const UVisitor& v);
    void draw_complaints_sub_page(const UVisitor& v);
    void draw_log_sub_page(const UVisitor& v);
    void release_textures();
};

// The draw callback of the drop-down entries: the highlight under the mouse, then the label centred.
int32_t draw_visitor_dropdown_entry(Button& entry);

extern VisitorPanel visitor_panel;
extern VisitorPanel2 visitor_panel2;
