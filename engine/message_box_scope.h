#pragma once
// A scope around every system question or notice box: the display and the input give way to the box
// on entry and take over again on exit. The parts that belong to the 3D window are its owner's
// (display_side()).

class MessageBoxScope {
public:
    MessageBoxScope();
    ~MessageBoxScope();
    MessageBoxScope(const MessageBoxScope&) = delete;
    MessageBoxScope& operator=(const MessageBoxScope&) = delete;

    // Entry: cursor to its saved place, hide the game cursor, flip to the first buffer, unlock the
    // drawing surface; then the system cursor is shown. Exit: the system cursor is hidden; then save the
    // cursor place, restore flip position and surface lock, show the game cursor and consume the input
    // seen during the box.
};
