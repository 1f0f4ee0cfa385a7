#pragma once
// The bottom menu bar: the button block in the lower-left corner that opens and closes the park panels,
// pauses, sets the game speed, starts the removal tool and undoes, and the status strip along the bottom
// with the date, the cash, the rating stars and a news ticker that scrolls each new message of the shown
// zoo's firm once. It never changes the park itself: it opens and closes panels through the panel table,
// and asks the application for the speed and the park view for its mode and undo.
//
/// The bar owns its copy of the ticker's text; its sprite set is borrowed. The one bar, bot_menu_bar, is
/// the roster's (ui/park/park_panels.h).
#include "gx2d/button.h"
#include "gx2d/panel.h"

#include <cstdint>
#include <string>

class Firm;
class Group;

class BotMenuBar : public Panel {
public:
    enum ButtonId : uint8_t {
        animals_button,
        staff_button,
        visitors_button,
        information_button,
        video_button,
        photo_button,
        album_button,
        mini_map_button,
        tips_button,
        play_button,
        pause_button,
        speed1_button,
        speed2_button,
        speed3_button,
        speed4_button,
        remove_button,
        undo_button,
        career_button,
        messages_button,
        options_button,
        button_count
    };

    // Screen places of one layout.
    struct Layout {
        int16_t panel_x, panel_y;
        int16_t button_x[button_count], button_y[button_count];
        int16_t strip_x, strip_y;   // the status strip
        int16_t ticker_x, ticker_y; // the ticker's strip
        int16_t date_x, date_y;     // centre
        int16_t cash_x, cash_y;     // the cash symbol
        int16_t value_x, value_y;   // the cash value's centre
        int16_t award_x, award_y;   // the rating symbol
        int16_t stars_x, stars_y;
        int16_t message_x, message_y;
    };
    static const Layout layouts[2]; // 800 x 600, 1024 x 768

    static constexpr int16_t panel_width = 178, panel_height = 184;
    static constexpr int16_t ticker_width_value = 30;
    static constexpr int16_t star_step = 18;
    static constexpr uint32_t highlight_colour = 0xFFFFCC00u;

    ~BotMenuBar() override;

    int32_t on_init() override;
    int32_t on_deinit() override;
    int32_t detect(int32_t blocked) override;
    int32_t draw() override;
    void process() override;

    // The speed buttons show the speed: button k pressed when k is at most the speed (unchanged for 0).
    void show_speed(int speed);
    // The cash field's text: the amount with thousands separators (negative in parentheses), or the
    // unlimited cash's word.
    static const char* cash_text(const Group& group);
    // The star row for a rating of 0..100 at the layout's place, with its hover help.
    void draw_rating_stars(float rating);
    // The ticker's step of a frame: at most one message of the firm, scrolled and clipped (no firm: none).
    void draw_ticker(Firm* firm);

    // The ticker's window on the screen.
    int32_t ticker_left() const { return layout().ticker_x + 20; }
    int32_t ticker_right() const { return layout().ticker_x + (ticker_width + 4) * 5; }
    const Layout& layout() const { return layouts[layout_index]; }

    Button buttons[button_count];
    uint8_t layout_index = 0;
    // The ticker: the message shown (its 1-based place in the firm's list, -1 none), its own copy of the
    // text and the text's left edge.
    uint8_t ticker_active = 0;
    float ticker_x = 0;
    int16_t ticker_width = ticker_width_value;
    int16_t ticker_position = -1;
    bool ticker_has_text = false;
    std::string ticker_text;

private:
    // Back to no message, its text dropped, the text's edge at the window's right.
    void end_ticker();
    // The undo key's steps; false when no zoo is shown.
    bool undo_step();
};
