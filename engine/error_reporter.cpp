/*
 * Shows failures in a system message box and, for the fatal ones, ends the process. A fatal report
 * composes its text on the stack, sets the shared open flag, lets the display give way, then shows
 * the box and exits; a recoverable message clears the flag again and returns. The engine allocator
 * and the new-handler lead into the same fatal path, which is why their callers need no null
 * checks. Question and notice boxes go through system_box and leave the flag alone.
 */
#include "engine/error_reporter.h"

#include "engine/app_globals.h"
#include "engine/display_side.h"
#include "engine/message_box_scope.h"
#include "platform/dialog.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <new>

ErrorReporter error_reporter;

namespace {

const char caption[] = "Tidewild";

// Shared by every report: set while a box is shown.
bool box_open = false;

} // namespace

// Constructing the global object installs the handler, so a failed operator new in a static
// initialiser that ran earlier still throws as usual.
ErrorReporter::ErrorReporter() { std::set_new_handler(out_of_memory_handler); }

// The steps after the box undo those before it in reverse order. The text goes to the debug output
// first, so it is there even while the box waits.
void ErrorReporter::show(const char* text, uint32_t icon) {
    display_side().before_error_box();
    platform::debug_output(text);
    platform::debug_output("\n");
    platform::show_system_cursor(true);
    platform::message_box(main_window_handle, text, caption, icon);
    platform::show_system_cursor(false);
    display_side().after_error_box();
}

void ErrorReporter::fatal_text(const char* text) {
    show(text, platform::MB_ICONHAND);
    // box_open stays set, so a report made by an exit handler or static destructor goes to stderr
    // and ends at once.
    std::exit(fatal_exit_status);
}

// Steps shared by every fatal report: a report made while a box is open cannot show a box, but must not
// return either, since its caller would go on with what failed.
#define TW_FATAL_ENTER(compose)                                                                                        \
    char text[text_size];                                                                                              \
    if (box_open) {                                                                                                    \
        compose;                                                                                                       \
        std::fprintf(stderr, "%s\n", text);                                                                            \
        std::fflush(stderr);                                                                                           \
        std::_Exit(fatal_exit_status);                                                                                 \
    }                                                                                                                  \
    box_open = true;                                                                                                   \
    display_side().before_fatal();                                                                                     \
    compose

void ErrorReporter::fatal(const char* format, ...) {
    va_list args;
    va_start(args, format);
    // The macro pastes the formatting twice, but args is consumed once, because the branch for an
    // open box never returns.
    TW_FATAL_ENTER(std::vsnprintf(text, sizeof text, format, args));
    va_end(args);
    fatal_text(text);
}

void ErrorReporter::message(const char* format, ...) {
    // A message raised while another box is open is dropped, not queued.
    if (box_open) return;
    box_open = true;
    char text[text_size];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    show(text, platform::MB_ICONHAND);
    box_open = false;
}

void ErrorReporter::assert_fail(const char* message, const char* source_file, int line) {
    auto compose = [&](char* out) {
        if (message) std::snprintf(out, text_size, "Error : %s\nFile : %s\nLine : %d\n", message, source_file, line);
        else std::snprintf(out, text_size, "Error on File : %s\nLine : %d\n", source_file, line);
    };
    TW_FATAL_ENTER(compose(text));
    fatal_text(text);
}

void ErrorReporter::out_of_memory() { fatal("%s", "Insufficient Memory, execution interrupt."); }

void out_of_memory_handler() { error_reporter.out_of_memory(); }

namespace {

int system_box(const char* text, void* owner, uint32_t style, uint32_t default_style) {
    if (!owner) owner = main_window_handle;
    if (style == 0) {
        style = default_style;
        // Only the default style gains the task-modal flag; a caller's own style is passed
        // unchanged.
        if (!main_window_handle) style |= platform::MB_TASKMODAL;
    }
    MessageBoxScope scope;
    return platform::message_box(owner, text, caption, style);
}

} // namespace

int ask_yes_no(const char* text, void* owner, uint32_t style) {
    int answer = system_box(text, owner, style, platform::MB_YESNO | platform::MB_ICONEXCLAMATION);
    return answer == platform::IDYES || answer == platform::IDOK ? 1 : 0;
}

void show_info_box(const char* text, void* owner, uint32_t style) {
    system_box(text, owner, style, platform::MB_OK | platform::MB_ICONQUESTION);
}

void* engine_alloc(uint64_t size) {
    // malloc(0) may return null, which would be taken for exhausted memory, so at least one byte
    // is requested.
    void* p = std::malloc(size ? size : 1);
    if (!p) error_reporter.out_of_memory();
    return p;
}

void* engine_realloc(void* p, uint64_t size) {
    // A zero size could free p and return null, hence the minimum of one byte here too.
    void* q = std::realloc(p, size ? size : 1);
    if (!q) error_reporter.out_of_memory();
    return q;
}

void engine_free(void* p) { std::free(p); }
