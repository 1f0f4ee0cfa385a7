#pragma once
// The career flow (`scenario_panel`): one full-screen panel over the paused park that hosts the character
// creation, the player selection and the scenario selection, starts the chosen scenario, and once a
// scenario is over walks its result steps. A single step number 0..16 says what shows; Go and Back lead
// on at steps 0 and 2, and the result title fades to black and back over 2 seconds.
//
/// The panel holds one reference of each of its four textures while set up (loaded by the first draw,
/// released 10 seconds after a close); its sprite sets are borrowed.
#include "game/shell/game.h"
#include "gx2d/button.h"
#include "gx2d/panel.h"
#include "ui/ending/scenario_question_popup.h"
#include "ui/ending/scenario_result_page.h"

#include <array>
#include <cstdint>

class Texture;

class ScenarioPanel : public Panel {
public:
    enum Step : int16_t {
        creation_step = 0,
        player_step = 1,
        selection_step = 2,
        result_title_step = 3,
        goals_page_step = 4,
        awards_page_step = 5,
        reputation_page_step = 6,
        go_on_question_step = 7,
        pause_step = 8,
        transfer_question_step = 9,
        photo_question_step = 10,
        exhibit_notice_step = 11,
        map_notice_step = 12,
        species_notice_step = 13,
        final_grade_step = 15,
        ending_step = 16
    };
    static constexpr uint8_t no_fade = 0, fading_in = 1, fading_out = 2;
    static constexpr uint32_t fade_ms = 2000;
    // The Go button's help while nothing is selected.
    static constexpr const char* go_unselected_help = "ScenGoD3";

    ScenarioPanel() = default;
    // A panel still set up at exit is taken down here.
    ~ScenarioPanel() override;

    int32_t on_init() override;
    int32_t on_deinit() override;
    int32_t detect(int32_t blocked) override;
    int32_t draw() override;
    void process() override;

    // Closes the park panels and opens the flow at that step with what the step shows.
    void open(int16_t new_step);
    // Closes the hosted screens and the flow.
    void close();
    // The step that follows the current one once its page or question is done.
    int16_t next_step();

    // The scenario selection's hand-over: the flow closes and scenario s (1-based, three per level) starts
    // through the loading screen. False, and nothing changes, for a number outside the scenario records.
    bool start_selection(int selection);
    // The level and variant of a selection number; false past the records or below 1.
    static bool selection_level(int selection, uint16_t& level, uint16_t& variant);
    // The request that starts selection s.
    static GameRequest selection_request(uint16_t level, uint16_t variant);

    // The late draws of the park view's frame: the hosted screen's 3D head, Go and Back with their labels,
    // then the top sub-panels and the black fade.
    void render_face_views();
    void draw_buttons();
    void draw_fade();
    // The fade's alpha (0..255) at e milliseconds after its start.
    static uint8_t fade_alpha(uint8_t state, uint32_t elapsed);

    // Every photo of this game goes into the permanent collection, the last first.
    void keep_all_photos();
    // Every animal of the shown park leaves its carrier and any item it is inside.
    void release_animals();

    // Leaves the flow for the main menu as Back does at step 0 and step 2 without a scenario.
    void leave_to_menu();
    // Go at the creation: the character becomes a new profile of the list, selected and working, and the
    // scenario selection opens.
    void finish_creation();

    // The result page of step 4, 5, 6 or 15 and the popup of step 7, 9, 10, 11, 12 or 13; null for others.
    ScenarioResultPage* result_page(int16_t of_step);
    ScenarioQuestionPopup* question_popup(int16_t of_step);

    Button go_button, back_button;
    ScenarioResultPage goals_page, awards_page, reputation_page, grade_page;
    ScenarioQuestionPopup go_on_popup, transfer_popup, photo_popup, exhibit_popup, map_popup, species_popup;
    Texture* foreground_texture = nullptr;
    Texture* background_textures[3] = {}; // SCENBG1, SCENBG2, SCENARIO
    uint32_t open_time = 0;               // wall-clock seconds of the last open
    int16_t step = 0;
    uint8_t failed = 0; // a career scenario was lost: the flow returns to the selection after its results
    uint8_t fade_state = no_fade;
    uint32_t fade_start = 0;
    // Starts the game; tests put their own here (null: game.start_game).
    bool (*start_game)(const GameRequest& request) = nullptr;

private:
    void release_textures();
    // The result steps' decisions.
    int16_t leave_step() const;
    int16_t common_tail(bool skip_photos, bool skip_exhibits);
    // Rebuilds the awards page's list: whether the scenario has awards.
    bool scenario_has_awards();
    // A notice list starts at its first entry.
    int16_t first_notice(int16_t notice_step);
    std::array<ScenarioResultPage*, 4> result_pages();
    std::array<ScenarioQuestionPopup*, 6> question_popups();
    bool stars_changed() const;
    bool player_zoo_holds_animals() const;
    void detect_creation();
    void detect_selection();
    void run_request(const GameRequest& request);

    uint32_t closed_at_ms = 0; // the frame clock when the flow closed, 0 while open
};

extern ScenarioPanel scenario_panel;
