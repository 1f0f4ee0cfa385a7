#pragma once
// The player's career sheet in a scenario game (`career_panel`): name, portrait, reputation, award money,
// stored animals, awards, rank and the skill bars of the player's own character, and four tabs that open
// one page at a time over it: the cash transfer, the stored animals, the awards and the scenario's goals.
//
/// The panel owns its three pages; the goals page belongs to the scenario selection screen.
#include "gx2d/button.h"
#include "gx2d/panel.h"
#include "ui/career/career_animals_page.h"
#include "ui/career/career_awards_page.h"
#include "ui/career/career_cash_page.h"

#include <cstdint>
#include <vector>

class CareerGoalsPage;
class Texture;
class UStaff;

class CareerPanel : public Panel {
public:
    static constexpr int32_t panel_width = 519, panel_height = 306;
    enum ButtonId : uint8_t { close_button, cash_tab, animals_tab, awards_tab, goals_tab, button_count };

    CareerPanel() = default;
    ~CareerPanel() override;

    int32_t on_init() override;
    int32_t on_deinit() override;
    int32_t detect(int32_t blocked) override;
    int32_t draw() override;
    void process() override;

    void open();
    void close();
    // Every tab but the pressed one let go; the park view back in its normal mode.
    void select_tab(ButtonId pressed);
    // Any page (the goals page too) is open over the sheet.
    bool page_open() const;

    // The player's own keeper or marine specialist, from the last zoo to the first; null for none.
    static UStaff* player_character();
    // The portrait's sprite name: "pc", the gender letter and the star digit.
    static void portrait_name(char out[8]);
    // The rank title's text id for the profile's stars (11 .. 15).
    static int32_t rank_text_id();
    // Where the rank title starts: right-aligned when it fits beside its label, else after the label.
    static int32_t rank_x(int32_t panel_x, int32_t label_width, int32_t title_width);

    Button buttons[button_count];
    CareerCashPage cash_page;
    CareerAnimalsPage animals_page;
    CareerAwardsPage awards_page;
    CareerGoalsPage* goals_page = nullptr;
    Texture* portrait_texture = nullptr;

private:
    void draw_profile();
    void draw_skills();
};

// A value bar: "pillb" with "pillb_g" over its first trunc(26 v) columns, v clamped to 0 .. 1, and the
// value in percent as its hover text over (x, y) .. (x + 30, y + 16).
void draw_career_bar(int32_t x, int32_t y, float v);
// Puts the sheet or a page of that size in the middle of the current screen.
void centre_career_page(Panel& page, int32_t w, int32_t h);
// A drop-down list's entries: 0 (all) and every choice but the filter's, in the choices' order.
std::vector<uint16_t> career_drop_entries(uint16_t filter, const std::vector<uint16_t>& choices);
// The field frame of the career pages between x1 and x2 (its three pieces of the set "CAREER").
void draw_career_field(int32_t x1, int32_t y1, int32_t x2, int32_t y2);

// The park view's rows of the career sheet and of its pages.
void open_career_sheet();
bool career_goals_page_open();
bool detect_career_goals_page(bool blocked);
void close_career_goals_page();

// The sheet's pages as the park view names them.
enum class CareerPage : uint8_t { cash, animals, awards };
Panel& career_sheet_page(CareerPage page);
// The page's own close (its tab let go), when it is open.
void close_career_page(CareerPage page);
// The animals page again, with its tab pressed and the sheet open under it (a placement from it ended).
void reopen_career_animals_page();
// The animals page's drop-down list, drawn above every panel.
void draw_career_animals_drop_list();
