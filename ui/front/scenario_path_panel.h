#pragma once
// The scenario selection screen (`scenario_path_panel`): the career flow's step 2. A list of the tutorials
// or of the career scenarios of a path and difficulty, each row marked locked, won, won with every goal or
// failed; the preview and title of the selected one; a pane with its goals and awards or its description
// and fact sheet; the path drop-down, the difficulty arrows, the load button and the scenario's two voice
// clips. A click selects a row, a double click (or the career flow's Go) starts the scenario.
//
/// The panel owns its row buttons, its award groups and its held textures, and embeds the in-game goals
/// page; its sprite sets are borrowed.
#include "gx2d/button.h"
#include "gx2d/panel.h"
#include "gx2d/scroll_bar.h"
#include "ui/front/career_goals_page.h"
#include "ui/front/face_widget.h"
#include "ui/front/scenario_detail.h"

#include <cstdint>
#include <memory>
#include <vector>

class Texture;
struct ScenarioInfo;

class ScenarioPathPanel : public Panel {
public:
    // Row status, the mark a row shows.
    enum RowStatus : uint32_t { not_computed, playable, won, won_all, failed, locked };
    // Path filter values (a scenario type; 0 every path).
    static constexpr int16_t all_paths = 0, land_path = 2, marine_path = 3, mixed_path = 4;
    static constexpr int visible_rows = 6, visible_goal_rows = 8, visible_description_lines = 10;

    struct Row {
        Button button;
        uint32_t status = not_computed;
        const ScenarioInfo* record = nullptr;
    };

    ScenarioPathPanel() = default;
    ~ScenarioPathPanel() override;

    int32_t on_init() override;
    int32_t on_deinit() override;
    int32_t detect(int32_t blocked) override;
    int32_t draw() override;
    // Nothing: the screen neither slides nor lets its textures go before it is taken down.
    void process() override {}

    void open();
    void close();
    void build_list(bool reset);
    void select_default(bool keep_number);
    void update_row_status();
    // 1-based row of the scenario number, 0 when it has none.
    int find_row(int number) const;
    int32_t detect_rows();
    void draw_rows();
    void build_filter_list();
    // The filter chosen in the open drop-down, else -1.
    int32_t detect_filter_list();
    void draw_filter_list();
    // Answer 1 of the question before the last tutorial starts it.
    static int32_t start_tutorial_answer(uint8_t answer);

    // The detail pane.
    void group_awards();
    void count_goal_rows();
    void measure_description();
    void clear_award_groups() { award_groups.clear(); }
    void refresh_pane();
    void draw_goals_view();
    void draw_description_view();
    // An award group's row: the award type's name and an icon with its help per award.
    void draw_award_group(const ScenarioInfo& record, size_t group, int32_t y);

    // The voice-over step at the end of each draw.
    void play_voice_over();
    // The selected scenario starts through the career flow (a double click or its Go).
    void start_selected();
    // Every scenario without a result becomes playable, and stays so.
    void unlock_all() { unlock_all_flag = 1; }
    bool tutorial_mode() const;
    const ScenarioInfo* selected_record() const;

    int32_t lx(int32_t dx) const { return x1 + dx; }
    int32_t ly(int32_t dy) const { return y1 + dy; }
    // A screen position of the two layouts' tables.
    int32_t sx(int32_t small, int32_t large) const { return layout_index ? large : small; }

    uint8_t first_clip_started = 0, second_clip_started = 0;
    int16_t selection = 0;
    int16_t last_number = 0;
    Button load_button;
    uint8_t view = 0; // 0 goals and awards, 1 description
    int16_t main_goal_count = 0, side_goal_count = 0, award_group_count = 0;
    int16_t drop_down_open = 0;
    int16_t filter = all_paths;
    int16_t difficulty = 2;
    Button tutorial_description, tutorial_goals, scenario_description, scenario_goals, drop_open, drop_close, easier,
        harder;
    std::vector<std::unique_ptr<Row>> rows;
    std::vector<int16_t> filter_list;
    AwardGroups award_groups;
    ScrollBar goals_bar, list_bar, description_bar;
    Texture* held[4] = {}; // SPREVIEW, SPREVIE2, SPREVIE3, AWARDRES
    CareerGoalsPage goals_page;
    // The career flow renders it; its head turns toward the mouse.
    FaceWidget face;
    uint8_t unlock_all_flag = 0;
    int16_t layout_index = 0;

private:
    void set_widget_visibility();
    void release_textures();
    void clear_rows();
    uint32_t status_of(int number) const;
    void set_status(int number, uint32_t status);
    void draw_preview(const SpriteSet* first, const SpriteSet* second);
    void select_row(const Row& row);
};

extern ScenarioPathPanel scenario_path_panel;
// The goals page the career panel shows.
CareerGoalsPage& career_goals_page();
