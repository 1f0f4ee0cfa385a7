/*
 * Opens and closes the goals page together with the career panel and hands it input and drawing.
 * Both paths check whether the page has closed itself and then close the panel too. The free
 * functions work on the page directly, without the panel.
 */
#include "ui/park/career_panel.h"

#include "game/shell/game.h"
#include "ui/front/scenario_path_panel.h"
#include "ui/park/park_panels.h"

void CareerPanel::open() {
    goals_page = &career_goals_page();
    Panel::open();
    goals_page->open(int16_t(game.game_kind == 1 ? game.scenario_level : 0));
    // When the page did not open, the base close is enough, as there is no page to close.
    if (!goals_page->is_open) Panel::close();
}

void CareerPanel::close() {
    if (goals_page && goals_page->is_open) goals_page->close();
    Panel::close();
}

int32_t CareerPanel::detect(int32_t blocked) {
    if (!is_open || blocked || !goals_page) return 0;
    const int32_t used = goals_page->is_open ? goals_page->run_detect(0) : 0;
    // Tested after the page has had its input, because that input may have closed it.
    if (!goals_page->is_open) close();
    return used;
}

int32_t CareerPanel::draw() {
    if (!is_open || !goals_page) return 0;
    if (!goals_page->is_open) {
        close();
        return 0;
    }
    return goals_page->run_draw();
}

void open_career_sheet() {
    if (career_panel.initialised) career_panel.open();
}

bool career_goals_page_open() { return career_goals_page().is_open; }

bool detect_career_goals_page(bool blocked) {
    CareerGoalsPage& page = career_goals_page();
    return page.initialised && page.run_detect(blocked ? 1 : 0) != 0;
}

void close_career_goals_page() {
    CareerGoalsPage& page = career_goals_page();
    if (page.is_open) page.close();
}
