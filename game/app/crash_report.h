#pragma once
// Crash reports: when the process faults, a plain-text report of the system, the process, the faulting
// module, the signal, the registers, the faulting instruction's bytes and the call stack is written next to
// the executable ("<executable>.dmz"), shown in a box when a display is there (on stderr otherwise), and
// the process ends with a failure status. The report is built in one fixed buffer: no allocation, no lock,
// every append bounded, memory read only where the process maps it readable, and the box shown by a new
// image of the program that replaces the faulting one.
#include <cstddef>
#include <cstdint>

namespace platform {
struct CrashContext;
}

// A report text of at most 7999 characters; appends past that are cut.
class CrashText {
public:
    static constexpr size_t capacity = 8000;

    void clear();
    void add(const char* text);
    // A new line, then the text.
    void line(const char* text);
    // Upper-case hexadecimal, at least `digits` digits.
    void hex(uint64_t value, int digits);
    // Decimal, at least `digits` digits (zero-filled).
    void number(int64_t value, int digits = 1);
    const char* c_str() const { return buffer; }
    size_t size() const { return used; }

private:
    char buffer[capacity] = {};
    size_t used = 0;
};

constexpr int crash_stack_frames = 20;

// The report of a fault; without one only the system, the process and the caller's call stack.
void crash_report_text(CrashText& text, const platform::CrashContext* context);
// Up to 20 frames from the fault (or from the caller), read with the unwind tables: each module's base and
// path once for a run of frames inside it, then each return address as an offset into it with the name of
// its function where the module's symbols give one; a bare address outside every module.
[[gnu::noinline]] void append_call_stack(CrashText& text, const platform::CrashContext* context);

// Installs the reporter for the rest of the run. The report goes to `report_path` (null: the executable's
// path followed by ".dmz"); with `show_box` the faulting process becomes "<viewer> --crash-report=<path>"
// (viewer null: the game itself, which shows the report in a box), else the report is written on stderr.
bool install_crash_reporter(const char* report_path, bool show_box, const char* viewer = nullptr);
void uninstall_crash_reporter();
// The argument that asks the game to show a report and end.
constexpr const char* crash_report_argument = "--crash-report=";
