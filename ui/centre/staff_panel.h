#pragma once
// The staff window (`staff_panel`), docked at the bottom: the staff list (every employee of the zoo on
// view by type, with diligence and skill bars, salary and a summary of the whole staff), one employee's
// page, the hire tab (the firm's applicants by type and salary, one of which a click hands to the park
// view's staff placement) and the facilities tab, under a type filter the list and the hire tab share.
//
/// The window owns its rows and buttons; it keeps unit ids with their serials and applicant positions,
/// never pointers to units or applicants.
#include "gx2d/button.h"
#include "gx2d/scroll_bar.h"
#include "ui/park/build/entry_strip.h"
#include "ui/park/docked_panel.h"
#include "ui/park/news/advice_box.h"

#include <cstdint>
#include <string>
#include <vector>

class Firm;
class Texture;
class UStaff;
class Zoo;
class ZooGrid;
struct StaffApplicant;
class UMarineSpec;
class UZooKeeper;
class Item;

// One exhibit of the employee page's exhibit list: the row (its label the exhibit's name), the toggle that
// assigns it to the shown keeper or specialist and the button that flies the camera to it.
struct ExhibitRow {
    Button row_button, fly_button, assign_button;
    int16_t item_id = 0;
};

// One listed employee.
struct StaffRow {
    Button button;
    int16_t staff_index = 0; // 1-based in the zoo's staff list
    int16_t unit_id = 0;
    int16_t human_type = 0;
    uint32_t serial = 0; // the unit's serial when listed: a unit gone and its id reused reads as gone
};

// The rows of one human type, after first_row rows of the earlier types.
struct StaffTypeGroup {
    int16_t first_row = 0;
    std::vector<StaffRow> rows;
};

// One applicant of the hire list.
struct HireRow {
    Button button;
    int16_t staff_type = 0;
    int16_t applicant_index = 0; // 1-based in the firm's list of that type
    int16_t firm_id = 0;
};

struct HireGroup {
    int16_t first_row = 0;
    std::vector<HireRow> rows;
};

// The summary's figures.
struct StaffFigures {
    int32_t managers = 0, workers = 0;
    float diligence = 0, skill = 0, morale = 0;
};

class StaffPanel : public DockedPanel {
public:
    static constexpr int type_count = 14; // indexed by human type; 2..13 listed
    static constexpr int visible_rows = 5;
    static constexpr int restriction_size = 100;
    enum Tab : uint8_t { list_tab = 0, employee_tab = 1, hire_tab = 2, facilities_tab = 3 };

    int32_t on_init() override;
    int32_t on_deinit() override;
    int32_t detect(int32_t blocked) override;
    int32_t draw() override;
    void process() override;

    // (Re)opens on the current tab, which it refreshes; the other panels close first.
    void open();
    void close();
    // The park view's open: page 0 the list, 2 the hire tab, 3 the facilities; any other keeps the tab.
    void open_docked(int32_t page) override;
    void close_docked() override { close(); }
    // The employee the window shows, while on the list or the employee page.
    int32_t shown_value() const override { return tab == list_tab || tab == employee_tab ? selected_unit : 0; }
    // The employee page for that unit (index 0: looked up), opened; an advice entry opens the advice box.
    void show_employee(int16_t unit_id, int16_t index, uint16_t advice);

    // The list tab.
    void refresh();
    void build_type_dropdown();
    void free_type_dropdown();
    bool detect_type_dropdown();
    int32_t detect_list_page();
    void draw_list_page();
    void draw_list_rows();
    void draw_staff_summary();
    void draw_type_dropdown();
    void draw_type_icon(int32_t x, int32_t y, int human_type) const;
    static StaffFigures staff_averages(const ZooGrid* zoo);
    static float staff_overall_rating(float diligence, float skill, float morale) {
        return (diligence + skill + morale) * (1.0f / 3.0f);
    }
    // The row's unit while it is still the employee listed (same id and serial), else null.
    static UStaff* row_unit(const StaffRow& row);
    int32_t dropdown_right() const { return type_dropdown_entries.size() >= 10 ? 807 : 620; }

    // The employee page (staff_employee_page.cpp): one employee with its five sub-pages.
    enum EmployeePage : uint8_t {
        skills_page = 0,
        salary_page = 1,
        training_page = 2,
        task_page = 3,
        exhibit_page = 4
    };
    void init_employee_page();
    void free_employee_page();
    void draw_employee_page();
    int32_t detect_employee_page();
    void draw_portrait(int32_t x, int32_t y, int human_type) const;
    // A 24-pixel three-part frame from x1 to x2 at y.
    static void draw_title_frame(int32_t x1, int32_t y, int32_t x2);
    // Moves the choice by step (-1, 0, +1) round the zoo's staff list to the next member there, visiting
    // each place at most once; no member anywhere leaves it as it was.
    void step_selection(int step);
    // The selection kept on a staff member of the zoo; otherwise moved by step to the next one (or none).
    void validate_selection(int step);
    bool selection_valid() const;
    // Whether the task page is open on the employee page while awaited_task is that task code. Nothing
    // sets awaited_task yet, so the staff's task code finds it false.
    bool is_awaiting_task(uint32_t code) const;
    // The employee page's fire button: the park view's dismissal question over the employee.
    void ask_dismissal();
    // The sub-pages (staff_employee_pages.cpp).
    void draw_staff_skills();
    void draw_candidate_skills();
    void draw_skill_bar(int32_t x, int32_t y, float value, bool clamp, int32_t bottom, int32_t hx1, int32_t hy1,
                        int32_t hx2, int32_t hy2) const;
    void draw_salary_page();
    int32_t detect_salary_page();
    // The salary after a step of the plus (+1) or minus (-1) button answered by a click (1 left, 2 right, a
    // negative answer while held), kept within the bounds of a manager or of anyone else.
    static float stepped_salary(float salary, bool manager, int sign, int32_t answer);
    void draw_training_page();
    void build_task_rows();
    void free_task_rows();
    void draw_task_page();
    int32_t detect_task_page();
    void draw_research_page();
    // The exhibit page (staff_exhibit_page.cpp).
    void assign_exhibit();
    void clear_exhibit_rows();
    int32_t detect_exhibit_page();
    void draw_exhibit_page();
    static int32_t draw_exhibit_row_frame(Button& button);
    // The unreachable-exhibit message when the cage has no fence door, or the tank no stair over its water.
    void check_exhibit_access(const UStaff& employee, const Item& exhibit) const;
    // The facilities tab (staff_facility_tab.cpp).
    void init_facility_tab();
    void free_facility_tab();
    void build_facility_list(int16_t item_number);
    int32_t detect_facility_tab();
    bool click_facility_grid();
    void draw_facility_tab();
    void layout_facility_grid();
    int facility_visible() const { return wide(10, 12); }
    void release_facility_picture();

    // The hire tab.
    void init_hire_tab();
    void free_hire_tab();
    void rebuild_hire_list();
    int32_t detect_hire_tab();
    bool click_hire_list();
    // The tutorial's refusal of a hire of that type; empty when allowed.
    static std::string hire_restriction_text(int staff_type);
    void start_staff_placement(int staff_type, int applicant_index, int firm_id);
    void draw_hire_tab();
    void draw_hire_rows();
    void draw_candidate_details();
    static int32_t draw_row_frame(Button& button);
    // Higher salary first.
    static int compare_candidate_salary(const HireRow& a, const HireRow& b);
    static StaffApplicant* row_applicant(const HireRow& row);
    // Whether the running scenario lets the zoo hire that type (always outside a scenario).
    static bool type_allowed(int human_type);
    static Firm* current_firm();

    uint8_t rebuild_pending = 1;
    Button close_button, facilities_tab_button, hire_tab_button, list_tab_button, info_button, back_to_list_button;
    int16_t selected_type = 0, selected_unit = 0, selected_index = 0;
    uint32_t selected_serial = 0;
    int16_t type_filter = 0;
    uint8_t type_dropdown_open = 0;
    Texture* hire_texture = nullptr;
    Texture* common_texture = nullptr;
    std::vector<StaffTypeGroup> type_groups;
    Button dropdown_open_button, dropdown_close_button;
    ScrollBar list_scroll;
    std::vector<Button> type_dropdown_entries; // user_value: the type chosen, 0 all
    int16_t shown_candidate_type = 0, shown_candidate_index = 0, shown_candidate_firm = 0;
    ScrollBar hire_scroll;
    int16_t hire_row_count = 0;
    std::vector<HireGroup> hire_groups;
    int16_t hire_selected_row = 0, hire_selected_type = 0;
    int16_t list_row_count = 0;
    uint8_t tab = hire_tab;
    uint8_t employee_page = 0;
    AdviceBox advice_box;
    int32_t layout_y = 368; // the window's top: 368 at 800 x 600, 536 at 1024 x 768

    // The employee page.
    Button follow_view_button, first_person_button, fire_button, next_staff_button, prev_staff_button;
    Button skills_page_button, salary_page_button, training_page_button, task_page_button, exhibit_page_button;
    Button salary_minus_button, salary_plus_button;
    std::vector<Button> task_rows; // user_value: the task id
    ScrollBar task_scroll, exhibit_scroll;
    std::vector<ExhibitRow> exhibit_rows;
    uint32_t awaited_task = 0;

    // The facilities tab.
    int16_t facility_selected = 0;
    ScrollBar facility_grid_scroll;
    int16_t facility_first_visible = 0;
    EntryStrip facility_entries;
    // The chosen facility's picture, held while it stays chosen.
    Texture* facility_picture = nullptr;
    int16_t facility_picture_entry = 0;

    int32_t dy() const { return layout_y - 368; }
    int32_t wide(int32_t narrow, int32_t broad) const { return layout_y == 536 ? broad : narrow; }

private:
    void release_camera_views();
    void press_tab(Button& on);
    void place_list_row(StaffRow& row, int k);
    void draw_bar(int32_t x, int32_t y1, float value) const;
    void draw_filter_field(const char* help);
    void draw_column_header();
    void release_textures();
};

// The answers the park and the loaders ask of the staff window: its list again when staff come or go, and
// after a load at its next draw.
// (The window itself is `staff_panel` of centre_panels.h; these are for the files that see the park
// view's panel names.)
void refresh_staff_panel();
// The employee page for the unit; its advice box on the entry when one is given.
void show_staff_employee(int16_t unit_id, int16_t index, uint16_t advice);
// The window again on the tab it shows.
void open_staff_panel_again();
// A staff member left: the open window on its list, or on that employee, refreshes its list.
void refresh_staff_panel_after_removal(uint16_t unit_id);
void mark_staff_panel_rebuild();
// An exhibit marker left the park: the open window's exhibit page lists the exhibits again.
void staff_panel_exhibits_changed();
// A picture named after an item is looked up by its bare name (letters, digits, "_" and "-") only.
bool bare_picture_name(const char* name);
