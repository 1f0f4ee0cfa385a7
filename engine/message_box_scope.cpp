/*
 * Wraps a system box in a constructor and destructor that mirror each other, with the saved cursor
 * position in input carrying the place from one box to the next.
 */
#include "engine/message_box_scope.h"

#include "engine/app_globals.h"
#include "engine/display_side.h"
#include "engine/input/input.h"
#include "platform/dialog.h"
#include "platform/native_window.h"

MessageBoxScope::MessageBoxScope() {
    platform::window_set_cursor_position(main_window_handle, input.saved_cursor_x, input.saved_cursor_y);
    input.hide_cursor();
    display_side().enter_box_scope();
    platform::show_system_cursor(true);
}

MessageBoxScope::~MessageBoxScope() {
    int x = 0, y = 0;
    // A failed read leaves the earlier saved position in place for the next box.
    if (platform::window_cursor_position(main_window_handle, x, y)) {
        input.saved_cursor_x = x;
        input.saved_cursor_y = y;
    }
    platform::show_system_cursor(false);
    display_side().leave_box_scope();
    input.show_cursor();
    // What was clicked or typed during the box is not for the game.
    input.next_event();
    input.next_event();
}
