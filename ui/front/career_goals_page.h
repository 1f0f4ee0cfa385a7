#pragma once
// The in-game goals page (`CareerGoalsPage`): a centred 625 x 384 window with the running scenario's
// name, description, starting cash, time limit, difficulty, preview picture and its table of main goals,
// side goals and awards. The scenario selection screen embeds it; the career panel opens it with the
// game's level and passes it input and drawing. Every close stops the voice channel.
//
/// The page owns its award groups and its held textures; its sprite set is borrowed.
#include "gx2d/button.h"
#include "gx2d/panel.h"
#include "gx2d/scroll_bar.h"
#include "ui/front/scenario_detail.h"

#include <cstdint>

class Texture;
struct ScenarioInfo;

class CareerGoalsPage : public Panel {
public:
    static constexpr int32_t page_width = 625, page_height = 384;
    static constexpr int visible_goal_rows = 7, visible_description_lines = 7;

    CareerGoalsPage() = default;
    ~CareerGoalsPage() override;

    int32_t on_init() override;
    int32_t on_deinit() override;
    int32_t detect(int32_t blocked) override;
    int32_t draw() override;
    // Nothing: the page neither slides nor lets its textures go before it is taken down.
    void process() override {}

    // Level 0 (a free game) leaves it closed; else the game's current record, measured and counted.
    void open(int16_t level);
    void close();
    void group_awards();
    void count_goal_rows();
    void clear_award_groups() { award_groups.clear(); }
    // The left edge of award icon k of a group of n.
    static int32_t award_icon_x(int32_t x, int n, int k);

    int16_t main_goal_count = 0, side_goal_count = 0, award_group_count = 0;
    Button close_button;
    ScrollBar description_bar, goals_bar;
    int16_t selection = 0;
    Texture* held[4] = {}; // SPREVIEW, SPREVIE2, SPREVIE3, AWARDRES
    AwardGroups award_groups;

private:
    void draw_goals();
    void draw_award_group(const ScenarioInfo& record, size_t group, int32_t y);
    void release_textures();
};
