#pragma once
// The pause menu (`option_menu`): a centred box of eleven round buttons and a close cross. The left column
// leads to the settings pages, loading and saving; the right one restarts the scenario or tutorial, goes on
// to the next, leaves for the selection, returns to the main menu or quits, each leaving step after a
// question that offers to save first (OK and cancel only inside a tutorial). Over the main menu only the
// four settings buttons remain. While a tutorial runs the menu folds the tutorial box to its bar and
// unfolds it again on closing.
#include "gx2d/button.h"
#include "ui/shell_panel.h"

#include <cstdint>

class OptionMenu : public ShellPanel {
public:
    // The buttons' command ids.
    static constexpr uint16_t video_id = 2, graphics_id = 3, audio_id = 4, input_id = 5, load_id = 6, save_id = 7,
                              restart_id = 8, main_menu_id = 9, quit_id = 10, next_id = 14, selection_id = 18;
    static constexpr int round_buttons = 11;
    static constexpr int32_t box_width = 518, box_height = 306;
    // The leaving steps, also the save screen's pending actions.
    enum Leave : uint8_t { leave_restart = 1, leave_main_menu = 2, leave_quit = 3, leave_selection = 4 };

    int32_t on_init() override;
    int32_t on_deinit() override;
    int32_t detect(int32_t blocked) override;
    int32_t draw() override;
    // Shows the save, load, main-menu and quit buttons exactly while the main menu is closed.
    void process() override;

    // Places the box, sets the buttons for the running game, opens it and folds the tutorial box.
    void open();
    // Closes it and unfolds the tutorial box it folded.
    void close();
    // The round button of that command id; null for another id.
    Button* button(uint16_t id);
    // Whether the screen behind the button exists yet; a button without one shows disabled and does nothing.
    static bool leads_somewhere(uint16_t id);
    // Asks the leaving question of that step.
    void ask(Leave what);
    // A leaving question's answer: 1 leaves after saving (outside a tutorial), 5 leaves without saving,
    // anything else leaves the game as it is.
    static void answer(Leave what, uint8_t answer);
    // The leaving step itself, through the loading screen.
    static void leave(Leave what);

    Button buttons[round_buttons];
    Button close_button;
};

extern OptionMenu option_menu;
