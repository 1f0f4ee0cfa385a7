#pragma once
// The information centre's management page: four sections chosen by tabs down its left edge, the zoo's
// policy (name, open or closed, admission fee), staff training, advertising and the group's loans. It works
// on the frame's report firm (its zoo) and on the first group. The training and advertising sections share
// a list of up to nine visible 24-pixel rows with one scroll bar: the workers with their training budgets,
// and the animals with their own advertising budgets beside the media budgets of the firm.
//
/// The page holds one reference of its texture "REPOMANA" (released 10 s after a close), of "ANIMGOOD" and
/// of the chosen animal's portrait while the animal view shows them (both released 10 s after a close), and
/// owns its list rows, its media rows and the name field's text; its sprite sets are borrowed. The one
/// page, report_management_panel, is the roster's.
#include "gx2d/button.h"
#include "gx2d/named_texture.h"
#include "gx2d/panel.h"
#include "gx2d/scroll_bar.h"
#include "gx2d/text_field.h"

#include <cstdint>
#include <memory>
#include <vector>

class Firm;
class Group;
class Texture;
class UAnimal;
class UWorker;
class Zoo;

// The rows of a management list (a row's user value holds the unit id of its employee or animal, its user
// data the unit as it was when the row was made).
using ManagementRows = std::vector<std::unique_ptr<Button>>;

// One advertising medium's budget on the page: what the firm spends on it a month, up to its record's value.
struct MediaBudgetRow {
    float budget = 0;
    float maximum = 0;
    Button plus, minus;
};

class ReportManagementPanel : public Panel {
public:
    enum Section : uint16_t { policy_section, training_section, advertising_section, loans_section, section_count };
    enum PolicyButton : uint8_t {
        open_zoo_button,
        close_zoo_button,
        previous_name_button,
        next_name_button,
        rename_button,
        fee_plus_button,
        fee_minus_button,
        policy_button_count
    };
    enum LoanButton : uint8_t {
        borrow_plus_button,
        borrow_minus_button,
        repay_plus_button,
        repay_minus_button,
        borrow_confirm_button,
        repay_confirm_button,
        loan_button_count
    };
    static constexpr int16_t page_width = 655, page_height = 389;
    static constexpr int32_t visible_rows = 9, row_step = 24;
    static constexpr float fee_step = 5.0f, loan_step = 5000.0f;
    static constexpr int16_t name_capacity = 64;
    static constexpr uint32_t loan_line_colour = 0xFF000000u;

    ~ReportManagementPanel() override;

    int32_t on_init() override;
    int32_t on_deinit() override;
    // The section tabs, then the shown section's input; a press or release on the page is consumed.
    int32_t detect(int32_t blocked) override;
    int32_t draw() override;
    // Closed: the portrait and goods textures go 10 s after the close. Open: the tab looks, the lists and
    // their selections of the shown section.
    void process() override;
    // The fixed buttons whose place follows the page's corner.
    void relayout() override;

    // Opens with both drop-downs shut, the list at its top and the firm's values read again at the next
    // draw. Nothing for a page open already.
    void open();
    // Shut drop-downs, the close time stamped, the name field without the focus.
    void close();

    // Zoo policy.
    void draw_zoo_frames();
    void draw_zoo_texts();
    bool detect_zoo();
    // Writes the fee, the name and the open state into the report firm and its zoo; nothing without one.
    // Closing a zoo with visitors asks first; the zoo-open box tells of the rest.
    void apply_zoo_settings();
    // The name field, fee and open state taken from the report firm when the frame's choice changed (or the
    // group has no firm); without a firm the field shows the no-firm text and no fee.
    // True when it read them again.
    bool refresh_from_frame(bool with_open_state);

    // Loans.
    void draw_loans();
    void draw_loan_texts();
    bool detect_loans();
    void draw_loan_graph();
    // The months of the loan history the graph shows: January of this year, or the month the game began in
    // its first year, to the running month (indices of the 120-month history).
    static void loan_graph_range(int32_t& first, int32_t& last);
    // The most the repay amount may be: the loan or the cash, the smaller, not below 0.
    static float repay_limit(const Group& group);

    // Staff training (report_management_training.cpp): the zoo's workers but the player's own, sorted by
    // name, each with its budget a game day; the chosen worker's figures and skill bars.
    static constexpr float training_step = 10.0f, training_all_step = 100.0f;
    void draw_training();
    bool detect_training();
    void rebuild_training_list();
    void sum_training_budgets();
    void build_type_dropdown();
    void draw_type_dropdown();
    bool detect_type_dropdown();
    // Every listed worker's budget up or down by the amount, within 0 .. TrainMax.
    void adjust_all_training(bool increase, float amount);
    void free_training_rows() { clear_rows(training_rows); }
    void free_training_plus_buttons() { clear_rows(training_plus); }
    void free_training_minus_buttons() { clear_rows(training_minus); }
    void free_type_dropdown() { clear_rows(type_entries); }
    // The worker a row names while it is still a live worker of the unit the row was made for; else null.
    static UWorker* row_worker(const Button& row);
    // The unit the id names while it is a worker; else null.
    static UWorker* live_worker(int16_t unit_id);

    // Advertising by medium (report_management_media.cpp): one row per medium, the animal total and the
    // grand total. The first four media have their buttons beside the icons; budgets of further media are
    // kept and counted but not shown.
    static constexpr float media_step = 50.0f;
    static constexpr int media_rows_shown = 4;
    void draw_media();
    void draw_media_texts();
    bool detect_media();
    // The rows from the report firm's slots, and back; nothing without a firm.
    void load_media_budgets();
    void store_media_budgets();
    // The report firm's media budgets and the animals' total together; -1 when no firm is shown.
    float media_grand_total();
    // The animal-list button cannot be used in this scenario level.
    static constexpr uint16_t no_animal_advertising_level = 25;

    // Advertising by animal (report_management_animals.cpp): the zoo's animals sorted by name, species,
    // gender or arrival, each with its budget; the chosen animal's portrait, age class and reputation.
    enum AnimalSortKey : int16_t {
        sort_by_name = 1,
        sort_by_species,
        sort_by_gender,
        sort_by_arrival,
        sort_key_count = 4
    };
    void draw_animal_advertising();
    bool detect_animal_advertising();
    void rebuild_animal_list();
    void sum_animal_budgets();
    void build_sort_dropdown();
    void draw_sort_dropdown();
    bool detect_sort_dropdown();
    // Every listed animal's budget up or down by the amount, within 0 .. MAXADVER.
    void adjust_all_animals(bool increase, float amount);
    void free_animal_rows() { clear_rows(animal_rows); }
    void free_animal_plus_buttons() { clear_rows(animal_plus); }
    void free_animal_minus_buttons() { clear_rows(animal_minus); }
    void free_sort_dropdown() { clear_rows(sort_entries); }
    static UAnimal* row_animal(const Button& row);
    static UAnimal* live_animal_of(int16_t unit_id);
    // Whether a newly arrived animal starts at the highest advertising budget (the toggle shows pressed).
    bool advertises_new_animals() const { return auto_advertise_toggle.pressed != 0; }
    // The zoo of the report firm, or null.
    static Zoo* selected_zoo();

    // The shared list: the scroll bar's range for that many rows (more than nine scroll); each row placed
    // at its visible number from the bar's position, rows outside the nine disabled, the selected row
    // pressed (1-based, 0 none).
    static int32_t list_scroll_range(int32_t rows) { return rows > visible_rows ? rows - visible_rows : 0; }
    void lay_out_rows(ManagementRows& rows, int16_t selected);
    static void clear_rows(ManagementRows& rows);
    // A row's plus or minus buttons, one per row at the page's x offset: the ones there are kept (a held
    // button keeps repeating while the rows are made again), the missing ones made as repeating push
    // buttons of the sprites prefix + "_ou" and so on, the surplus freed.
    void fit_step_buttons(ManagementRows& buttons, size_t count, int32_t dx, const char* prefix, const char* help);
    // Whether each row was drawn, to carry over to the rows made again in the same places.
    static std::vector<uint8_t> drawn_flags(const ManagementRows& rows);
    static void keep_drawn(ManagementRows& rows, const std::vector<uint8_t>& flags);
    // An open drop-down: its box from the header down to bottom (from the page's top), the entries below one
    // another in it.
    void draw_open_dropdown(ManagementRows& entries, int32_t bottom);
    // The drop-down's open or close button as the drop-down is; true when it is open.
    bool draw_dropdown_button(bool open);
    // The budget a list row stands for while its unit is live; null once it has gone.
    using RowBudget = float* (*)(const Button& row);
    // The shared list's input after its drop-down entries: the scroll bar, the all-rows steps (by amount,
    // a right click by top), the drop-down's header and buttons on its open word, then a click on a row,
    // which chooses it, or a step of its own buttons, which chooses it too and moves its budget by step
    // within 0 .. top. True when something acted.
    // Every row's budget up or down by the amount, within 0 .. top.
    static void adjust_rows(const ManagementRows& rows, RowBudget budget, bool increase, float amount, float top);
    bool detect_list(ManagementRows& rows, ManagementRows& plus, ManagementRows& minus, int16_t& selected_row,
                     int16_t& selected_unit, int16_t& open_word, RowBudget budget, float step, float all_step,
                     float top);
    // The rows in view with their buttons placed, enabled and drawn; the others disabled. Calls draw_text
    // with the row's unit and top for each row drawn.
    template <class DrawText>
    void draw_list_rows(ManagementRows& rows, ManagementRows& plus, ManagementRows& minus, RowBudget budget,
                        DrawText draw_text);
    // Draw callbacks of the rows, the drop-down entries and the scroll bar.
    static int32_t draw_management_row(Button& row);
    static int32_t draw_management_dropdown_entry(Button& entry);
    static int32_t draw_management_scroll_bar(ScrollBar& bar);

    // The report firm and its group, or null.
    static Group* first_group();
    static Firm* selected_firm();

    Button section_tabs[section_count];
    Button policy_buttons[policy_button_count];
    Button loan_buttons[loan_button_count];
    Button animal_list_button, back_to_media_button, all_rows_plus, all_rows_minus;
    Button dropdown_open_button, dropdown_close_button, auto_advertise_toggle;
    ScrollBar list_bar;
    TextField name_field;
    Texture* goods_texture = nullptr;
    NamedTexture portrait_texture;
    std::vector<MediaBudgetRow> media_rows;

    uint8_t animal_view = 0;
    int16_t selected_animal_row = 0, selected_animal = 0;
    float total_animal_budget = 0;
    ManagementRows animal_rows, animal_plus, animal_minus;
    float borrow_amount = 0, repay_amount = 0;
    // Staff-type drop-down open, its filter (human type, 0 all), sort drop-down open, the animal sort key.
    enum DropdownWord : uint8_t { type_dropdown_open, type_filter, sort_dropdown_open, sort_key };
    int16_t dropdown_words[4] = {};
    int16_t selected_staff_row = 0, selected_staff = 0;
    ManagementRows training_rows, training_plus, training_minus;
    float total_training_budget = 0;
    ManagementRows type_entries, sort_entries;
    float fee_shown = -1.0f;
    uint8_t zoo_open_shown = 0;
    uint16_t section = policy_section;
    uint16_t seen_scope = 0, seen_firm = 0;
};

template <class DrawText>
void ReportManagementPanel::draw_list_rows(ManagementRows& rows, ManagementRows& plus, ManagementRows& minus,
                                           RowBudget budget, DrawText draw_text) {
    const int32_t first = list_bar.position;
    for (size_t i = 0; i < rows.size(); ++i) {
        Button& row = *rows[i];
        const int32_t k = int32_t(i + 1) - first;
        if (k < 1 || k > visible_rows || !budget(row)) {
            row.enabled = plus[i]->enabled = minus[i]->enabled = 0;
            continue;
        }
        const int32_t top = y1 + 85 + row_step * (k - 1);
        plus[i]->move(x1 + 599, top, -1, -1, 0);
        minus[i]->move(x1 + 569, top, -1, -1, 0);
        row.enabled = plus[i]->enabled = minus[i]->enabled = 1;
        row.draw();
        plus[i]->draw();
        minus[i]->draw();
        draw_text(row, top);
    }
}

// The order of two training rows: the workers' names without regard to ASCII case.
bool compare_staff_rows(const Button& a, const Button& b);
// The order of two animal advertising rows by the page's sort key (equal for another key).
bool compare_advertised_animals(const Button& a, const Button& b);

// The zoo-name table's record offered last (1-based, 0 none yet): one place for the whole run.
extern uint16_t zoo_name_cursor;

extern ReportManagementPanel report_management_panel;
