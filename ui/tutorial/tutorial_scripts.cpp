/*
 * Connects the game to whichever tutorial is running. A table holds the tutorials' callbacks, and
 * the step questions look up the row for tutorial_state.tutorial_number at the moment they are
 * asked, so no choice of script is stored here. A missing callback gives a neutral answer. The
 * ending call and the menu test do not use that lookup and work for any tutorial number.
 */
#include "ui/tutorial/tutorial_scripts.h"

#include "engine/input/input.h"
#include "ui/front/option_menu.h"
#include "ui/park/park_panels.h"
#include "ui/tutorial/tutorial2_script.h"
#include "ui/tutorial/tutorial3_script.h"
#include "ui/tutorial/tutorial4_script.h"
#include "ui/tutorial/tutorial5_script.h"
#include "ui/tutorial/tutorial6_script.h"
#include "ui/tutorial/tutorial_questions.h"
#include "ui/tutorial/tutorial_state.h"

#include <strings.h>

// One row per tutorial; the tutorials without a script of their own do nothing through the box.
const TutorialScript tutorial_scripts[6] = {
    {tutorial1_detect, tutorial1_process, tutorial1_draw_before, tutorial1_draw_after},
    // tutorial 2
    {tutorial2_detect, tutorial2_process, tutorial2_draw_before, nullptr, nullptr, nullptr, nullptr,
     tutorial2_exhibits},
    // tutorial 3
    {tutorial3_detect, tutorial3_process, tutorial3_draw_before, nullptr},
    // tutorial 4
    {tutorial4_detect, tutorial4_process, tutorial4_draw_before, nullptr},
    // tutorial 5
    {tutorial5_detect, tutorial5_process, tutorial5_draw_before, nullptr},
    // tutorial 6
    tutorial6_script,
};

// Runs all six endings without asking which tutorial ran, so it also works once the number is back
// at 0; each ending must therefore be harmless when its tutorial forced nothing.
void tutorial_script_ended() {
    tutorial1_end();
    tutorial2_end();
    tutorial3_end();
    tutorial4_end();
    tutorial5_end();
    tutorial6_end();
}

namespace {

const TutorialScript& running_script() { return TutorialPanel::script_of(tutorial_state.tutorial_number); }

} // namespace

void tutorial_step_marks(int16_t& x1, int16_t& z1, int16_t& x2, int16_t& z2, uint16_t tanks[2]) {
    // Cleared before the script is asked, so whatever it does not write reads as unmarked.
    x1 = z1 = x2 = z2 = 0;
    tanks[0] = tanks[1] = 0;
    if (const TutorialScript& s = running_script(); s.marks) s.marks(x1, z1, x2, z2, tanks);
}

bool tutorial_step_target(int which, CellRect& area) {
    const TutorialScript& s = running_script();
    // Without a callback the answer is false and area keeps the caller's values.
    return s.target && s.target(which, area);
}

bool tutorial_step_min_tank_extent(int& width, int& depth) {
    const TutorialScript& s = running_script();
    return s.min_tank_extent && s.min_tank_extent(width, depth);
}

void tutorial_step_exhibits(int& cage, int& tank) {
    cage = tank = 0;
    if (const TutorialScript& s = running_script(); s.exhibits) s.exhibits(cage, tank);
}

namespace {

bool over_key(const Button& b, const char* key) { return strcasecmp(b.help_key, key) == 0 && TutorialPanel::over(b); }

} // namespace

bool tutorial_mouse_over_menu() {
    for (const Button& b : bot_menu_bar.buttons)
        if (over_key(b, "Opmenu")) return true;
    // A closed menu's buttons do not count; the bottom bar's button above counts either way.
    if (!option_menu.is_open) return false;
    for (const char* key : {"ReGame", "ReTut", "FreeMain", "QuitGame", "CloseD", "QTutTOTS"}) {
        for (const Button& b : option_menu.buttons)
            if (over_key(b, key)) return true;
        if (over_key(option_menu.close_button, key)) return true;
    }
    return false;
}
