/*
 * Turns a crash into a text report and delivers it by file, viewer or stderr.
 * install_crash_reporter prepares the paths in static buffers beforehand, so on_crash has only to
 * build the text, write it and start the viewer. The text grows in a fixed-capacity CrashText that
 * cuts what does not fit, and the code here allocates nothing from the heap. crash_report_text
 * also works without a crash context and then leaves out the fault section.
 */
#include "game/app/crash_report.h"

#include "platform/crash.h"

#include <csignal>
#include <initializer_list>

namespace {

constexpr size_t path_size = 1024;
constexpr size_t symbol_size = 256;
char report_path[path_size] = "";
char viewer_program[path_size] = "";
// The 32 extra bytes hold the argument's prefix in front of a path of full length.
char viewer_argument[path_size + 32] = "";
bool report_in_box = false;
CrashText report;

// Joins a and b, either of which may be null. The result is cut to size - 1 characters and
// terminated, so size must be at least 1.
void copy_path(char* out, size_t size, const char* a, const char* b) {
    size_t n = 0;
    for (const char* p : {a, b})
        for (; p && *p && n + 1 < size; ++p) out[n++] = *p;
    out[n] = 0;
}

// Month, day and year of a count of days since 1970-01-01.
void civil_date(int64_t days, int& year, int& month, int& day) {
    // Counts from 1 March of year 0, which puts the leap day at the end of its year. Day 0 becomes
    // 719468: era 4, day 135080 of the era, year 369, day 306 of that year and month 10 from
    // March, which is 1 January 1970.
    days += 719468;
    // Division truncates towards zero, so negative counts are shifted first to round down to the
    // earlier era.
    int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    int64_t day_of_era = days - era * 146097;
    int64_t year_of_era = (day_of_era - day_of_era / 1460 + day_of_era / 36524 - day_of_era / 146096) / 365;
    int64_t day_of_year = day_of_era - (365 * year_of_era + year_of_era / 4 - year_of_era / 100);
    int64_t mp = (5 * day_of_year + 2) / 153;
    day = int(day_of_year - (153 * mp + 2) / 5 + 1);
    month = int(mp < 10 ? mp + 3 : mp - 9);
    // January and February close the March-based year, so they belong to the next calendar year.
    year = int(year_of_era + era * 400 + (month <= 2 ? 1 : 0));
}

void append_module(CrashText& text, uintptr_t address) {
    char module[path_size];
    uintptr_t base = 0;
    // An address outside any known module is reported raw, without a file date.
    if (!platform::crash_find_module(address, module, sizeof module, &base)) {
        text.line("Exception Addr:  ");
        text.hex(address, 16);
        return;
    }
    text.line("Module:  ");
    text.add(module);
    int64_t seconds = 0;
    if (!platform::crash_file_time(module, &seconds)) return;
    seconds += platform::crash_local_offset();
    // Rounds down for times before 1970: second -1 falls on day -1, not day 0.
    int64_t days = seconds >= 0 ? seconds / 86400 : (seconds - 86399) / 86400;
    int year = 0, month = 0, day = 0;
    civil_date(days, year, month, day);
    text.line("Date Modified:  ");
    text.number(month, 2);
    text.add("/");
    text.number(day, 2);
    text.add("/");
    text.number(year);
}

void append_fault(CrashText& text, const platform::CrashContext& c) {
    append_module(text, c.pc);
    text.line("Signal:  ");
    text.number(c.signal);
    text.add(" ");
    text.add(platform::crash_signal_name(c.signal));
    text.add(", code ");
    text.number(c.code);
    // A negative access means the direction is unknown, and the address line is left out.
    if (c.signal == SIGSEGV && c.access >= 0) {
        text.line(c.access ? "Write" : "Read");
        text.add(" Address:  ");
        text.hex(c.fault_address, 16);
    }
    // The bytes are read only where they are mapped: a jump to a wild address leaves the list empty.
    text.line("Instruction:");
    constexpr size_t instruction_bytes = 16;
    if (platform::crash_readable(c.pc, instruction_bytes)) {
        const uint8_t* bytes = reinterpret_cast<const uint8_t*>(c.pc);
        for (size_t i = 0; i < instruction_bytes; ++i) {
            text.add(" ");
            text.hex(bytes[i], 2);
        }
    }
    text.line("Registers:");
    for (int i = 0; i < c.register_count; ++i) {
        // Four registers share a row; the first one also opens a row, below the heading.
        if (i % 4 == 0) text.line("");
        else text.add("  ");
        text.add(c.register_names[i]);
        text.add(": ");
        text.hex(c.registers[i], 16);
    }
}

void on_crash(const platform::CrashContext& context) {
    crash_report_text(report, &context);
    // The viewer is given only the report's path, so when the file was not written the text goes
    // to stderr instead.
    bool written = report_path[0] && platform::crash_write_file(report_path, report.c_str(), report.size());
    // The box comes from a fresh image of the program: nothing of the faulting one is needed, not even its
    // heap (whose lock the fault may hold). Back here only when it cannot start.
    if (report_in_box && written) platform::crash_exec(viewer_program, viewer_argument);
    platform::crash_write_stderr(report.c_str(), report.size());
    platform::crash_write_stderr("\n", 1);
}

} // namespace

void CrashText::clear() {
    used = 0;
    buffer[0] = 0;
}

void CrashText::add(const char* text) {
    // One byte is kept for the terminator, and whatever exceeds the capacity is dropped. A null
    // text adds nothing.
    for (; text && *text && used + 1 < capacity; ++text) buffer[used++] = *text;
    buffer[used] = 0;
}

void CrashText::line(const char* text) {
    // The break goes before the text, so a report neither starts nor ends with an empty line of
    // its own; an empty argument just opens a new line.
    if (used) add("\n");
    add(text);
}

// digits is a minimum width, padded to 16 at most: 10 with two digits gives "0A". The loop runs at
// least once, so 0 gives "0". Digits come out lowest first and are reversed below.
void CrashText::hex(uint64_t value, int digits) {
    char out[17];
    int n = 0;
    do {
        out[n++] = "0123456789ABCDEF"[value & 15];
        value >>= 4;
    } while (value && n < 16);
    while (n < digits && n < 16) out[n++] = '0';
    char text[17];
    for (int i = 0; i < n; ++i) text[i] = out[n - 1 - i];
    text[n] = 0;
    add(text);
}

void CrashText::number(int64_t value, int digits) {
    char out[21];
    int n = 0;
    bool negative = value < 0;
    // Negated as unsigned because the smallest int64_t has no positive counterpart.
    uint64_t v = negative ? uint64_t(0) - uint64_t(value) : uint64_t(value);
    do {
        out[n++] = char('0' + v % 10);
        v /= 10;
    } while (v && n < 20);
    while (n < digits && n < 20) out[n++] = '0';
    // Room for a sign, 20 digits and the terminator.
    char text[22];
    int k = 0;
    if (negative) text[k++] = '-';
    while (n) text[k++] = out[--n];
    text[k] = 0;
    add(text);
}

void crash_report_text(CrashText& text, const platform::CrashContext* context) {
    text.clear();
    text.line("System:  ");
    text.add(platform::crash_system_name());
    text.add(" ");
    text.add(platform::crash_system_release());
    text.line("Process:  ");
    text.add(platform::crash_executable_path());
    if (context) append_fault(text, *context);
    text.line("Call Stack:");
    append_call_stack(text, context);
}

void append_call_stack(CrashText& text, const platform::CrashContext* context) {
    uintptr_t frames[crash_stack_frames];
    // Without a crash context the walk starts at this function's own return address.
    uintptr_t first = context ? context->stack_start : uintptr_t(__builtin_return_address(0));
    int count = platform::crash_call_stack(first, frames, crash_stack_frames);
    // A jump to a wild address starts at the caller, which is no fault offset.
    bool at_fault = context && context->stack_start == context->pc;
    uintptr_t last_base = 0;
    char module[path_size];
    char name[symbol_size];
    for (int n = 0; n < count; ++n) {
        uintptr_t address = frames[n];
        uintptr_t base = 0;
        if (platform::crash_find_module(address, module, sizeof module, &base)) {
            // Neighbouring frames of one module share a heading; a module that returns after
            // another gets its heading again.
            if (base != last_base) {
                text.line("");
                text.hex(base, 16);
                text.add("  ");
                text.add(module);
                last_base = base;
            }
            text.line("  +");
            // Offsets from the module's base stay comparable between runs that load it at
            // different addresses.
            text.hex(address - base, 8);
            if (n == 0 && at_fault) text.add("  Exception Offset");
        } else {
            text.line("");
            text.hex(address, 16);
        }
        // A return address lies after its call: the call's byte names the calling function.
        uintptr_t into = 0;
        uintptr_t probe = n == 0 && at_fault ? address : address - 1;
        if (platform::crash_symbol(probe, name, sizeof name, &into)) {
            text.add("  ");
            text.add(name);
            text.add("+");
            // Adds back the byte taken off for the probe: a return address at +25 is looked up at
            // +24 and still printed as +25.
            text.hex(into + (address - probe), 1);
        }
    }
}

bool install_crash_reporter(const char* path, bool show_box, const char* viewer) {
    // When the handler cannot be installed, the stored paths and the box setting stay as they
    // were.
    if (!platform::crash_install(on_crash)) return false;
    if (path) copy_path(report_path, sizeof report_path, path, nullptr);
    else copy_path(report_path, sizeof report_path, platform::crash_executable_path(), ".dmz");
    copy_path(viewer_program, sizeof viewer_program, viewer ? viewer : platform::crash_executable_path(), nullptr);
    // Built after report_path, which it copies from.
    copy_path(viewer_argument, sizeof viewer_argument, crash_report_argument, report_path);
    report_in_box = show_box;
    return true;
}

void uninstall_crash_reporter() {
    // The handler is removed before the path it uses is emptied.
    platform::crash_uninstall();
    report_path[0] = 0;
    report_in_box = false;
}
