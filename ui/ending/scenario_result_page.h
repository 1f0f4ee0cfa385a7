#pragma once
// A result page of the career flow (`ScenarioResultPage`): a centred 625 x 384 page with the scenario's
// name and a Next button, in one of four kinds, the step it serves: 4 the goals (the win and lose screen
// drawn inside it), 5 the scenario's awards grouped by type with the tiers won, 6 the player's reputation
// stars and 15 the career's final grade, the last two beside the player's 3D head. While a page is open
// the shadow detail is 3; the setting before comes back at its close.
//
/// The page holds one reference of SCENWL and of AWARDRES once drawn (let go 10 s after a close) and owns
/// its face widget; its sprite sets are borrowed.
#include "gx2d/button.h"
#include "gx2d/panel.h"
#include "gx2d/scroll_bar.h"
#include "ui/front/face_widget.h"
#include "ui/scenario_goals.h"

#include <cstdint>
#include <string>
#include <vector>

class Texture;
struct ScenarioAward;
struct ScenarioInfo;

class ScenarioResultPage : public Panel {
public:
    static constexpr int32_t page_width = 625, page_height = 384;
    static constexpr uint8_t unset_kind = 3, goals_kind = 4, awards_kind = 5, reputation_kind = 6, grade_kind = 15;

    ScenarioResultPage() = default;
    ~ScenarioResultPage() override;

    int32_t on_init() override;
    int32_t on_deinit() override;
    int32_t detect(int32_t blocked) override;
    int32_t draw() override;
    void process() override;

    void open(uint8_t new_kind);
    void close();
    // The award groups of the running record; the first selected when there is one.
    void rebuild_awards();

    // Whether the player won the award entry (1-based) in the running scenario.
    static bool holds_award(const ScenarioInfo& record, uint16_t entry);
    // The group's picture in AWARDRES: "class<n>" of its first tier won (when that icon is not 0), else
    // "shad<n>" of tier 1.
    static std::string group_picture(const ScenarioInfo& record, const AwardTiers& group);
    // "<reward> : <species>" for an animal, "<cash> : <amount>" otherwise; empty for no entry.
    static std::string reward_text(const ScenarioAward* entry);
    // The left edge of the first of n stars.
    static int32_t first_star_x(int32_t x, int32_t n);

    uint8_t kind = unset_kind;
    Button next_button;
    Button row_buttons[2];
    int32_t row_groups[2] = {0, 0}; // the 1-based group each row showed last
    ScrollBar award_bar;
    std::vector<AwardTiers> award_list;
    uint16_t selected_group = 0;
    Texture* award_texture = nullptr;
    uint8_t saved_shadow = 0;
    FaceWidget face;

private:
    void draw_awards(const ScenarioInfo& record);
    void draw_stars();
    void draw_boxes();
    void release_textures();
};
