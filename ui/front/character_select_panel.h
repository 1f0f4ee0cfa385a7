#pragma once
// The player selection screen (`character_select_panel`): browses the saved players one at a time with
// their head in 3D, their reputation and skills as bars, their award money and finished scenarios, and a
// list of their animals or awards. OK plays on with the shown player, create makes a new one, delete
// removes the shown one after a question, cancel goes back to the main menu.
//
/// The panel owns its buttons, scroll bar, face widget and the copy of the shown profile; it holds one
/// reference of each of its three textures while set up.
#include "game/career/player_profile.h"
#include "gx2d/button.h"
#include "gx2d/panel.h"
#include "gx2d/scroll_bar.h"
#include "ui/front/face_widget.h"

#include <cstdint>

class Texture;

class CharacterSelectPanel : public Panel {
public:
    static constexpr int list_rows = 6;
    static constexpr float yaw_limit = 0.5235988f, pitch_step_limit = 0.17453292f, pitch_top = 0.7853982f;

    CharacterSelectPanel() = default;
    ~CharacterSelectPanel() override;

    int32_t on_init() override;
    int32_t on_deinit() override;
    int32_t detect(int32_t blocked) override;
    int32_t draw() override;
    void process() override;

    void open();
    void close();

    // The next live slot after (step 1) or before (step -1) the shown one, wrapping; 0 when none is live.
    int neighbour(int step) const;
    int live_count() const;
    // The delete question's OK: removes the shown profile by its number.
    void delete_shown();
    // A skill raised by the career's progress: s + (100 - s) x finished / scenarios.
    static int raised_skill(float skill, int finished, int scenarios);
    // Loads slot profile_index into shown_profile and the head.
    void load_shown();

    Button previous_button, next_button, animals_tab, awards_tab, create_button, delete_button, cancel_button,
        ok_button;
    ScrollBar list_bar;
    PlayerProfile shown_profile;
    int16_t profile_index = 0;
    uint8_t profile_changed = 0;
    uint8_t list_mode = 0; // 0 animals, 1 awards
    uint8_t saved_shadow_detail = 0;
    Texture* textures[3] = {};
    FaceWidget face;

private:
    int32_t lx(int32_t x) const { return x + dx; }
    int32_t ly(int32_t y) const { return y + dy; }
    void hand_back_buttons();
    void start_creation();
    void draw_bar(int32_t x, int32_t y, float value, const char* title, const char* text);
    void draw_list();
    void turn_head();

    int32_t dx = 0, dy = 0;
};

extern CharacterSelectPanel character_select_panel;
