#pragma once
// The note windows: small windows the player drags anywhere over the park and shrinks to a tab, each
// keeping one piece of information in view. A note shows one kind of content at a time: the consultant's
// advice for a unit (kind 1), the running scenario's goals in their two groups with the time left (kind
// 2), or an animal's preferences as its panel's preferences tab shows them, with its portrait and name
// (kind 0). The three notes are globals of the park panels (note_preference_panel, note_consultant_panel,
// note_goal_panel).
#include "gx2d/button.h"
#include "gx2d/named_texture.h"
#include "gx2d/scroll_bar.h"
#include "ui/shell_panel.h"

#include <cstdint>
#include <string>
#include <vector>

class Texture;
class UAnimal;

class NotePanel : public ShellPanel {
public:
    static constexpr uint8_t kind_preferences = 0, kind_advice = 1, kind_goals = 2;
    static constexpr int16_t note_width = 400, note_height = 200;
    static constexpr int16_t goal_width = 595, goal_height = 342;
    static constexpr int16_t tab_width = 121, tab_height = 47;
    static constexpr int32_t advice_lines_shown = 10;
    static constexpr int32_t goal_rows_shown = 9;
    static constexpr int16_t heading_row = -1;

    int32_t on_init() override;
    int32_t on_deinit() override;
    int32_t detect(int32_t blocked) override;
    int32_t draw() override;
    // Keeps an open note on the screen at its expanded size; its place becomes its home.
    void process() override;
    void on_moved() override { relayout(); }
    bool can_drag() override;
    // The buttons and bars where the kind, the state and the place put them.
    void relayout() override;

    // Shows the kind for the subject (a unit id; 0 for the goals), expanded, scrolled to the top; an open
    // note switches over.
    void note_open_for_message(uint8_t new_kind, int16_t new_subject);
    void minimise();
    void restore();
    // The goal rows of the running scenario: a heading, then its goals, for the first group and the second.
    void build_goal_list();
    // The goal sprite of a goal that is the j-th of its group (from 1).
    static const char* goal_band(int32_t j);
    // The time bar's share (0..1) between the start and the deadline day; full when they are one day or
    // there is no deadline.
    static float time_share(int32_t start_day, int32_t today, int32_t deadline_day);
    // The consultant text of the advice lines ("- " text, two line feeds each) and the lines it takes in
    // the text area with one more for each gap.
    static std::string advice_text(uint16_t unit, int32_t area_width, int32_t& line_count);
    // The small portrait's sprite name of a model: "_" and the model name, cut to 8 characters, else without
    // its last letter for a young ("B") model; subspecies 10, 11 and 22 tell the genders apart.
    static std::string portrait_name(const char* model_name, char variant, char gender, int subspecies);

    Button close_button, restore_button, minimise_button;
    ScrollBar bar_a, bar_b, bar_c;
    uint8_t expanded = 1;
    uint8_t kind = kind_advice;
    int16_t subject = 0;
    int16_t saved_width = note_width, saved_height = note_height;
    int16_t first_group_size = 0, second_group_size = 0;
    std::vector<int16_t> goal_rows;
    Texture* content_texture = nullptr;
    Texture* tab_texture = nullptr;
    NamedTexture portrait_texture; // the large portrait drawn small where the set has no small one

private:
    void draw_advice();
    void draw_preferences();
    void draw_identity(const UAnimal& animal);
    void draw_goals();
    void draw_goal_rows();
    void set_size(int16_t w, int16_t h);
};
