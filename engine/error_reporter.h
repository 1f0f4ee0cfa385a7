#pragma once
// The one error policy: a condition the game cannot continue from is shown in a box and the process ends
// with status 254; a recoverable one is shown and the caller goes on. The display gives way around every
// box (display_side()).
#include <cstdint>

#define TW_PRINTF(f, a) __attribute__((format(printf, f, a)))

class ErrorReporter {
public:
    ErrorReporter();

    [[noreturn]] void fatal(const char* format, ...) TW_PRINTF(2, 3);
    void message(const char* format, ...) TW_PRINTF(2, 3);
    [[noreturn]] void assert_fail(const char* message, const char* source_file, int line);
    [[noreturn]] void out_of_memory();

    static constexpr int fatal_exit_status = 254; // the system's -2
    static constexpr int text_size = 500;         // a composed text holds at most 499 characters

private:
    [[noreturn]] void fatal_text(const char* text);
    void show(const char* text, uint32_t icon);
};

extern ErrorReporter error_reporter;

// Installed as the allocation-failure handler: ends the process with the out-of-memory text.
void out_of_memory_handler();

// Question and notice boxes (caption "Tidewild", owned by the main window when owner is null),
// shown inside a MessageBoxScope. ask_yes_no returns 1 for yes or OK, else 0.
int ask_yes_no(const char* text, void* owner = nullptr, uint32_t style = 0);
void show_info_box(const char* text, void* owner = nullptr, uint32_t style = 0);

// The engine allocator: never returns null (running out of memory is fatal).
void* engine_alloc(uint64_t size);
void* engine_realloc(void* p, uint64_t size);
void engine_free(void* p);

#define TW_ASSERT(cond)                                                                                                \
    do {                                                                                                               \
        if (!(cond)) error_reporter.assert_fail(#cond, __FILE__, __LINE__);                                            \
    } while (0)
