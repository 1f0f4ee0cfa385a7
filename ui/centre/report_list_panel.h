#pragma once
// The information centre's lists page: three lists about the zoo the centre reports on, chosen with three
// tabs down the page's left edge. The star animals (reputation 100) with the chosen one's details and its
// honours; the zoo's animals ranked by one of six criteria with the chosen one's profile; and the thought
// balloons of visitors and animals, how many show each need and how urgently, and who they are. The chosen
// animal of the first two lists turns in a small 3D preview of its own.
//
/// The page owns its row records, its need lists, its preview view, scene object and textures ("REPOLIST",
/// "ANIMGOOD" and the chosen animal's portrait); its sprite sets are borrowed. The one page,
/// report_list_panel, is the roster's.
#include "gx2d/button.h"
#include "gx2d/panel.h"
#include "gx2d/scroll_bar.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class AdviceLevelBatch;
struct AdviceStep;
class Scene;
class Texture;
class UAnimal;
class Unit;
class View3D;
class WorldObject;
class ZooGrid;

// A row of the star list, the ranking or the criterion list: its button and the unit id of its animal
// (a criterion option: the criterion number 1..6).
struct ReportListRow {
    Button button;
    int32_t value = 0;
};

class ReportListPanel : public Panel {
public:
    enum ListKind : int16_t { star_kind = 1, ranking_kind = 2, balloon_kind = 3 };
    static constexpr int16_t page_x = 145, page_y = 195, page_width = 655, page_height = 369;
    static constexpr int32_t criterion_count = 6;
    static constexpr int32_t need_code_count = 18;
    static constexpr int32_t star_rows_shown = 9, ranking_rows_shown = 9, ranked_rows_most = 20;
    static constexpr float rank_threshold = 50.0f;
    // The preview's rectangle from the page's corner.
    static constexpr int32_t preview_x1 = 409, preview_y1 = 110, preview_x2 = 574, preview_y2 = 208;

    ReportListPanel();
    ~ReportListPanel() override;

    int32_t on_init() override;
    int32_t on_deinit() override;
    // The tabs, then the shown list's input; 1 when consumed.
    int32_t detect(int32_t blocked) override;
    int32_t draw() override;
    // While open: the star and ranking rows rebuilt, then the selection step (lists) or the balloon count.
    void process() override;

    // Opens the page with no need chosen and the preview's light set anew; nothing when open.
    void open();
    // Closes the page, the criterion list and the preview.
    void close();
    // The criterion list again over what the panels drew after the page.
    void draw_overlay();
    // The preview of the chosen animal, after the 2D batch.
    void draw_preview();

    // Kind of list shown, with its tab pressed; the star and ranking tabs start their list unchosen.
    void select_kind(int16_t kind);
    // The selection step of the star and ranking lists.
    void follow_selection();
    // The report zoo: the report firm's zoo in the first group; null without one.
    static ZooGrid* report_zoo();
    // The chosen animal: the selected unit when it is a live animal; null otherwise.
    UAnimal* selected_animal() const;

    // The star list (kind 1).
    void rebuild_star_rows();
    void draw_star_page();
    void draw_honours();
    int32_t detect_star_page();

    // The ranking (kind 2).
    void rebuild_ranking_rows();
    void rebuild_criterion_options();
    void draw_ranking_page();
    void draw_criterion_list();
    int32_t detect_ranking_page();
    bool has_ranked_animal() const;

    // The thought balloons (kind 3).
    void rebuild_need_codes();
    void count_needs();
    void select_visitor_need(int16_t code);
    void select_animal_need(int16_t code);
    void draw_balloon_page();
    void draw_need_list(bool animals);
    void draw_need_units(bool animals);
    int32_t detect_balloon_page();
    // The counts of a need code 1..18 at levels 0, 1, 2; zeros for another code.
    std::array<int16_t, 3> need_counts_of(int16_t code) const;

    // The animal preview.
    void reset_preview_lighting();
    void build_animal_preview();
    void destroy_preview();
    // The camera distance of a model of that bounding radius, variant letter and preview distance.
    static float preview_distance(float radius, char variant, float record_distance);

    // A value bar: "pillb" at (x, y) and over it (dx, dy) further the left f of "pillb_g".
    void draw_value_bar(int32_t x, int32_t y, float f, int32_t dx = 0, int32_t dy = 0) const;

    // One column of the balloon page: its widgets and lists.
    struct BalloonColumn {
        Button back_button;
        Button need_rows[4];
        Button camera_buttons[10];
        ScrollBar need_bar, unit_bar;
        int16_t selected_need = 0;
        std::vector<int16_t> need_codes, units;
        uint8_t need_codes_stale = 1;
        uint8_t units_flag = 0;
    };

    Button star_tab, ranking_tab, balloon_tab;
    Button open_list_button, close_list_button;
    int16_t list_kind = star_kind;
    uint8_t criterion_list_open = 0;
    uint8_t current_criterion = 0;
    int16_t star_row = 0, ranking_row = 0;
    int16_t selected_unit = 0;
    ScrollBar star_bar, honours_bar, ranking_bar;
    std::vector<std::unique_ptr<ReportListRow>> star_rows, ranking_rows, criterion_options;
    Texture* ranking_picture = nullptr;
    Texture* animgood_texture = nullptr;
    Texture* star_picture = nullptr;
    int16_t picture_unit = 0; // the unit whose portrait the picture fields hold
    BalloonColumn visitor_column, animal_column;
    int16_t need_counts[need_code_count][3] = {};
    uint8_t rotation = 0;
    // The units the count visits, by advice kind of unit and in memory order: their contexts for the advice
    // conditions (the units) and their ids.
    struct CountedUnits {
        std::vector<const void*> contexts;
        std::vector<int16_t> ids;
    };
    // The count's scratch: by advice kind of unit the entries that give the lines counted and their
    // conditions in turn, the units' levels, the hungry animals whose diet fits the code counted with each
    // subspecies' fit, and units with their names.
    std::vector<uint16_t> advice_entries[4];
    std::vector<AdviceStep> advice_steps[4];
    std::unique_ptr<AdviceLevelBatch> level_batch;
    CountedUnits fed_animals;
    std::vector<std::pair<int32_t, bool>> diet_fits;
    std::vector<std::pair<std::string, int16_t>> named_units;
    // The units as they were at the unit array's change count counted_at.
    CountedUnits counted_units[4];
    uint32_t counted_at = 0;
    bool counted_units_valid = false;
    std::unique_ptr<Scene> preview_scene;
    std::unique_ptr<View3D> preview_view;
    WorldObject* preview_object = nullptr;
    int16_t preview_unit = 0; // the unit the preview object shows
    float preview_camera_distance = 0.0f;

private:
    // The portrait "_" + model name + "U" of the chosen animal, held while it stays chosen.
    Texture* animal_picture(const UAnimal& a);
    void release_pictures();
    void clear_rows(std::vector<std::unique_ptr<ReportListRow>>& rows);
    void draw_column_header(bool animals, bool unit_view);
    // The count's lists of units made again when units were added or removed since.
    void refresh_counted_units();
    // Unit ids put in the order of compare_units_by_name.
    void sort_units_by_name(std::vector<int16_t>& units);
    // The preview's scene and view made and taken down with the page.
    void init_preview();
    void deinit_preview();
};

// A need row of the balloon page: the page's "balls" band in the button's state.
int32_t draw_balloon_row(Button& button);

// The value of an animal for a criterion index 0..5 (happiness, strength, fierceness, reputation, activity,
// playfulness); 0 for another index.
float animal_criterion_value(UAnimal& animal, int32_t criterion);
// Order of two rows under the page's current criterion: the larger value first, then the name with ASCII
// letters folded; negative, 0 or positive.
int32_t compare_animal_rows(const ReportListRow& a, const ReportListRow& b);
// The 1-based place of the animal among the report zoo's animals for the criterion: from 50 up, equal
// values sharing a place, at most the 20th; -1 for none.
int32_t animal_criterion_rank(int16_t unit_id, int32_t criterion);
// Two names compared as the lists do: ASCII letters folded, byte by byte, each cut to 511 bytes.
int32_t compare_names_folded(const std::string& a, const std::string& b);
// The animal's badge of the lists in the set ANIMGOOD: its subspecies code, with "F" for a female of the
// species drawn apart; empty when the code is no bare name.
std::string animal_badge_name(const UAnimal& a);
// Order of two unit ids by their display names, folded; negative, 0 or positive.
int32_t compare_units_by_name(int16_t a, int16_t b);
// The ordinal suffix selector of a place: its last digit, 4 for 10..19.
int32_t ordinal_selector(int32_t rank);

// The hover help key of a need code; empty for a code with none. The text stays until the next call.
const char* thought_balloon_help_key(int32_t code);
// A unit's level for a need as a fraction 0..1; 0.5 for a code the unit's side does not know.
float need_level(bool is_animal, Unit& unit, int32_t code);
// The need text of a code in the list view or the unit view; empty for a code that is not listed.
const char* need_text(int32_t code, bool animal_balloon, bool unit_view);
// Whether a hungry animal of that subspecies counts under the animal code (1 meat, 2 green, 3 insects).
bool diet_counts(int32_t subspecies, int32_t code);

extern ReportListPanel report_list_panel;
