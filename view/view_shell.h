#pragma once
// The park view's answers to the application and the game: the shell's calls reach zoo_view, and the
// terrain drawing a piece at a time reaches the zoo's drawing record.
#include "game/app/park_view_shell.h"

class ZooViewShell : public ParkViewShell {
public:
    void init() override;
    void deinit() override;
    void enter_game_mode() override;
    void leave_game_mode() override;
    void tick() override;
    // With no zoo shown the frame is only cleared, as without a park view.
    void render() override;
    void pre_render_step() override;
    void process() override;
    Zoo* current_zoo() override;
    void set_current_zoo(uint16_t zoo_id) override;
    uint8_t view_flags() override;
    // Pass 0 builds blocks merged, -1 plain, 1 one frame's share; 0 once nothing is pending (or the zoo has
    // no scene).
    int draw_terrain(Zoo& zoo, int pass) override;
};
