#pragma once
// System message boxes with MessageBoxA's style bits and answers. With a display they are SDL message
// boxes; headless the text goes to stderr and the box takes its headless answer; tests script the answers.
#include <cstdint>
#include <string>
#include <vector>

namespace platform {

// Buttons.
constexpr uint32_t MB_OK = 0x0;
constexpr uint32_t MB_OKCANCEL = 0x1;
constexpr uint32_t MB_YESNO = 0x4;
constexpr uint32_t MB_RETRYCANCEL = 0x5;
// Icons and modality.
constexpr uint32_t MB_ICONHAND = 0x10;
constexpr uint32_t MB_ICONQUESTION = 0x20;
constexpr uint32_t MB_ICONEXCLAMATION = 0x30;
constexpr uint32_t MB_ICONASTERISK = 0x40;
constexpr uint32_t MB_TASKMODAL = 0x2000;

// Answers.
constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDRETRY = 4;
constexpr int IDYES = 6;
constexpr int IDNO = 7;

// Shows a box owned by the window (null: none) and returns the answer; the box has the keyboard (Return
// takes the first button, Escape the last). Headless, the text goes to stderr (unless the debugger output
// has just written it) and the answer is the one that does not repeat or go on with an operation: OK, No or
// Cancel.
int message_box(void* owner, const char* text, const char* caption, uint32_t style);

// A box offering a list of choices (a button each) and Cancel; returns the chosen index, choice_cancelled
// when the player cancels, or choice_failed when there is nothing to choose. Headless, or when the system
// cannot show the box, the default choice is taken without asking (the latter noted on stderr). Under a script the box
// is recorded (style 0) and answered from the queue with an index
// (-1 cancels, any other index outside the list fails), by default the default choice.
constexpr int choice_cancelled = -1;
constexpr int choice_failed = -2;
int choice_box(void* owner, const char* text, const char* caption, const std::vector<std::string>& choices,
               int default_choice);

// ShowCursor: raises or lowers the system cursor's display count and returns the new count; the cursor
// shows while the count is 0 or more (it starts at 0). The pointer follows once the video system runs.
int show_system_cursor(bool show);

// Writes to the debugger output (stderr here).
void debug_output(const char* text);

// True when no box can be shown (no display, or an offscreen or dummy video driver).
bool dialog_headless();

// Scripted answers for tests: while a script is active every box is recorded and answered from the queue
// (the headless answer when the queue is empty), and nothing is shown or printed.
struct ShownBox {
    std::string text;
    std::string caption;
    uint32_t style = 0;
    int answer = 0;
};
void dialog_script_begin();
void dialog_script_answer(int answer);
void dialog_script_end();
bool dialog_script_active();
const std::vector<ShownBox>& dialog_script_shown();

} // namespace platform
