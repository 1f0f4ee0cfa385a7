#pragma once
// The character creation screen (`character_creation_panel`), the career flow's first step: the player
// names a new keeper or marine specialist, picks the gender and spends five skill points over the skill
// rows (subdue, feed, heal and, for a keeper, clean), each with a picture that explains it, while the
// character's head turns in a 3D preview. Every change goes straight into the working profile; the flow's
// Go adds it to the profile list.
//
/// The panel owns its buttons, its name field and its face widget; its sprite set is borrowed.
#include "gx2d/button.h"
#include "gx2d/panel.h"
#include "gx2d/text_field.h"
#include "ui/front/face_widget.h"

#include <cstdint>

class CharacterCreationPanel : public Panel {
public:
    static constexpr int row_slots = 5, used_rows = 4;
    static constexpr int16_t points = 5, top_level = 5;
    static constexpr float skill_step = 20.0f;
    static constexpr int picture_width = 604, picture_height = 229;
    // The 1024 x 768 layout moves most of the screen by this much.
    static constexpr int shift_x = 78, shift_y = 84;
    static constexpr uint16_t keeper_type = 12, specialist_type = 13;

    struct SkillRow {
        uint16_t level = 1;
        Button minus, plus, question;
    };

    CharacterCreationPanel() = default;
    ~CharacterCreationPanel() override;

    int32_t on_init() override;
    int32_t on_deinit() override;
    int32_t detect(int32_t blocked) override;
    int32_t draw() override;
    void process() override;

    void open();
    void close();
    // The defaults: the name from the basic texts, a male keeper, five points, every skill at level 1.
    void reset();
    // The explanation picture and its close button, over everything; 1 when it drew.
    int32_t draw_skill_popup();

    // Row r's level into its profile skill (rows: subdue, feed, heal, clean).
    void store_skill(int row);
    // The level asked for, as far as the points left allow; a row the type does not show takes none.
    void set_skill_level(int row, int level);
    void update_skill_buttons();
    void reset_skills();
    void set_character_type(uint8_t type);
    void draw_box(int32_t x1_, int32_t y1_, int32_t x2_);
    // The explanation picture of the type and the 1-based row; null for none.
    static const char* picture_name(uint8_t type, int row);
    // The profile skill a row writes: subdue 0, feed 2, heal 3, clean 1.
    static int profile_skill(int row);

    TextField name_field;
    Button male_button, female_button, keeper_button, specialist_button, edit_button, popup_close;
    SkillRow rows[row_slots];
    int16_t points_left = points;
    uint8_t character_type = 0;
    int16_t skill_rows = used_rows;
    int16_t popup_row = 0;
    uint8_t saved_shadow_detail = 0;
    FaceWidget face;

    // Minus (-1) or plus (+1) on a row, by one step or all the way.
    void change_row(int row, int direction, bool all_the_way);
    // The keeper (0) or marine specialist (1) button: a real change of type gives every point back.
    void choose_type(uint8_t type);
    // The name field's text into the profile, cut to its 32 characters.
    void take_name();

private:
    int32_t lx(int32_t x) const { return x + dx; }
    int32_t ly(int32_t y) const { return y + dy; }
    // The head again after a gender or type change, turned to the front.
    void refresh_face();
    int32_t detect_name(int32_t consumed);

    int32_t dx = 0, dy = 0;
};

extern CharacterCreationPanel character_creation_panel;
