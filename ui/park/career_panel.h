#pragma once
// The player's career sheet in a scenario game (`career_panel`). So far it holds the goals page: opening
// the panel opens the page with the game's level, the panel passes it input and drawing, and closing the
// panel closes the page; when the page is closed by its own button the panel closes with it.
#include "ui/shell_panel.h"

#include <cstdint>

class CareerGoalsPage;

class CareerPanel : public ShellPanel {
public:
    int32_t detect(int32_t blocked) override;
    int32_t draw() override;

    void open();
    void close();

    // The page it shows; the scenario selection screen owns it.
    CareerGoalsPage* goals_page = nullptr;
};

// The park view's rows of the career sheet and of its goals page.
void open_career_sheet();
bool career_goals_page_open();
bool detect_career_goals_page(bool blocked);
void close_career_goals_page();
