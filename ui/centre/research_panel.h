#pragma once
// The research-topic picker, opened by the research page's add button: every topic a manager of the park
// on view could start now (he holds an inactive slot for it and no other manager researches it), one row
// per topic, two rows at a time, filtered by a category. A row carries every manager who could take the
// topic; the player steps through them, sees the duration with the one shown and his skills, and starts
// the topic at its minimum funding, within the manager's limit of unfinished topics.
//
/// The picker owns its rows and their buttons and holds one reference of each of its textures; sprite sets
/// are borrowed. The one picker, research_panel, is the roster's.
#include "gx2d/button.h"
#include "gx2d/panel.h"
#include "gx2d/scroll_bar.h"
#include "people/staff/manager.h"
#include "ui/centre/research_widgets.h"

#include <cstdint>
#include <memory>
#include <vector>

class Texture;

// One row: a topic and the managers (unit ids, in the order found) who hold an inactive slot for it.
struct ResearchChoice {
    ResearchTopic topic;
    std::vector<int16_t> manager_ids;
    int16_t current_manager = 0; // index into manager_ids
    Button next_button, prev_button;
    ScrollBar description_scroll;

    int16_t manager_count() const { return int16_t(manager_ids.size()); }
    // The manager shown and used; null when that unit is gone.
    UManager* manager() const;
    // His slot for the topic, or null.
    ResearchSlot* find_slot() const;
    // Game minutes to research the topic at its maximum funding with the manager shown; no_estimate when
    // it would never finish or nobody is shown.
    float duration() const;
    void reset_widgets();
};

// The list's order: by kind; goods by goods kind; of two items, the fence last; then by duration (a
// topic without an estimate last). -1, 0 or 1.
int compare_research_choices(const ResearchChoice& a, const ResearchChoice& b);

class ResearchPanel : public Panel {
public:
    static constexpr int32_t page_width = 631, page_height = 407;
    static constexpr int32_t first_row_y = 105, drawn_row_step = 187, input_row_step = 182;

    ~ResearchPanel() override;

    int32_t on_init() override;
    int32_t on_deinit() override;
    int32_t detect(int32_t blocked) override;
    int32_t draw() override;
    void process() override;

    // Opens on every category with the drop-down folded and the list built.
    void open();
    // The list freed; closed.
    void close();
    // While open: the list anew, keeping the selected topic and its manager when they are still there.
    void refresh();
    void build_topic_list();
    void free_topic_list();
    // The longest duration of any researchable topic with the least skilled manager, the reference of the
    // duration gauge; 0 when no topic qualifies.
    void compute_max_duration();
    // Starts the choice with its manager, or tells why he cannot take it.
    void start_choice(ResearchChoice& choice);

    void build_category_rows();
    void free_category_rows();
    int32_t detect_dropdown();
    void draw_dropdown();
    static void draw_staff_icon(int32_t x, int32_t y, int human_type) { draw_research_staff_icon(x, y, human_type); }
    ResearchChoice* selected_choice() const;

    Button confirm_button, back_button;
    int8_t category = 0;
    ScrollBar list_scroll;
    Texture* reseprev_texture = nullptr;
    Texture* reporese_texture = nullptr;
    Texture* commonis_texture = nullptr;
    Texture* reporepo_texture = nullptr;
    Button category_down_button, category_up_button;
    uint8_t dropdown_open = 0;
    int16_t selected = 0;
    ResearchCategoryList category_rows{509, 68, 90, 222};
    std::vector<std::unique_ptr<ResearchChoice>> choices;
    float max_duration = 0;

private:
    void configure_list_scroll();
    // The row's own input at that top; true when it took the input.
    bool detect_row(ResearchChoice& choice, int16_t position, int32_t y);
    void draw_row(ResearchChoice& choice, int16_t position, int32_t y);
    void draw_kind_figure(const ResearchTopic& topic, int32_t y);
    void draw_skills(const UManager& m, int32_t y);
};

extern ResearchPanel research_panel;
