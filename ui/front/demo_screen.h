#pragma once
// The demo screen (`demo_screen`): full-screen teaser pictures that end the program. A click shows the next
// picture; the last one carries a link area that opens the web-link file's page before the program ends, and
// a click anywhere else on it ends the program too. Nothing in the game opens it yet: it is opened on
// page 1.
#include "ui/shell_panel.h"

#include <cstdint>

class DemoScreen : public ShellPanel {
public:
    static constexpr int32_t link_x1 = 214, link_y1 = 346, link_x2 = 803, link_y2 = 424; // screen pixels
    static constexpr const char* link_file = "weblinks\\twd.url";

    int32_t on_init() override;
    int32_t detect(int32_t blocked) override;
    int32_t draw() override;

    int8_t page = 0; // the pages that react are 1, 2 and 3
};

extern DemoScreen demo_screen;
