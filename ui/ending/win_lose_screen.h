#pragma once
// The scenario's standing against its goals (`win_lose_screen`): a centred 625 x 384 panel with the main and
// side goals, their targets, current values and marks, the time bar and the game and real time played.
// Kind 1 lives inside the career flow's goals page, which draws it and adds its Next button; kind 2 shows
// over the running game with its own frame, close cross and OK (the month's report opens it when it closes
// during an undecided scenario) and closes itself after 50 s without input while the career flow is shut.
// Hidden and deaf while the month's report is open.
//
/// The screen holds one reference of MONRPT while set up (loaded at open and on draw); its sprite set is
/// borrowed.
#include "gx2d/button.h"
#include "gx2d/panel.h"
#include "gx2d/scroll_bar.h"
#include "ui/idle_watch.h"

#include <cstddef>
#include <cstdint>
#include <vector>

struct ScenarioGoal;

class WinLoseScreen : public Panel {
public:
    static constexpr int32_t screen_width = 625, screen_height = 384;
    static constexpr uint32_t idle_close_ms = 50000;
    static constexpr int visible_rows = 9;

    WinLoseScreen() = default;
    ~WinLoseScreen() override;

    int32_t on_init() override;
    int32_t on_deinit() override;
    int32_t detect(int32_t blocked) override;
    int32_t draw() override;
    void process() override;

    // Only when closed: the kind and flag kept, the goal list built, the idle wait begun, the screen open.
    void open(uint16_t new_kind, uint8_t new_flag);
    // Only when open: the bottom bar back, the game resumed unless the career flow is open, the screen shut.
    void close();
    // The goal list of the running record: a heading (goal_heading) before each group, main goals first.
    void build_goal_list();

    // Months from today's month to the deadline's (negative once past).
    static int32_t months_left(int32_t year, int32_t month, int32_t deadline_year, int32_t deadline_month);
    // The text of n months left: WINLOSIN 1, 2, 3 for 1, 2, 3, else 4 with the number.
    static const char* months_left_text(int32_t n);
    // The goal row's band: the first goal of each group dark, then alternating.
    const char* row_band(size_t entry) const;

    Button close_button, ok_button;
    uint16_t kind = 0;
    uint8_t flag = 0;
    ScrollBar goal_bar;
    int16_t main_goal_count = 0, side_goal_count = 0;
    std::vector<int16_t> goal_list;
    IdleWatch idle;

private:
    void draw_time_bar(int32_t x, int32_t y);
    void draw_texts(int32_t x, int32_t y);
    void draw_goal_rows(int32_t x, int32_t y);
};

extern WinLoseScreen win_lose_screen;
