#pragma once
// The last-chance handler of a faulting process: SIGSEGV, SIGBUS, SIGILL, SIGFPE and SIGABRT run one
// handler on an alternate stack with what the CPU context says of the fault. Everything here may be called
// from inside that handler: no allocation, no locks, only system calls on fixed buffers.
#include <cstddef>
#include <cstdint>

namespace platform {

// What the handler learns of a fault.
struct CrashContext {
    static constexpr int max_registers = 24;

    int signal = 0;
    int code = 0;                // the signal's si_code
    uintptr_t fault_address = 0; // the address the fault names (si_addr)
    uintptr_t pc = 0;            // the instruction that faulted
    uintptr_t frame = 0;         // the frame pointer of the faulting function
    uintptr_t stack = 0;         // the stack pointer at the fault
    // Where the call stack starts: pc, or after a jump to an address outside code the return address the
    // call left on the stack (the walk then goes on from the caller).
    uintptr_t stack_start = 0;
    int access = -1;        // for a segmentation fault: 0 read, 1 write, -1 the context does not tell
    int register_count = 0; // general registers of the context, in the order of register_names
    const char* const* register_names = nullptr;
    uint64_t registers[max_registers] = {};
};

// Called once per process on the first fault; returning ends the process with crash_exit_status.
using CrashHandler = void (*)(const CrashContext& context);

constexpr int crash_exit_status = 253;

// Installs the handler for the five signals on its own stack, and notes what the handler cannot ask for
// later (the executable's path, the system's name and release, the local time offset) and loads the
// unwinder, whose first use would allocate. A second fault
// while the handler runs ends the process at once with crash_exit_status.
bool crash_install(CrashHandler handler);
// Puts the signals back to their default handling.
void crash_uninstall();

// The executable's full path, the kernel's name and release ("Linux", "6.1.0"); "" before crash_install.
const char* crash_executable_path();
const char* crash_system_name();
const char* crash_system_release();
// Seconds east of UTC of the local time when the handler was installed.
int64_t crash_local_offset();
// The signal's name ("SIGSEGV"), "" for another.
const char* crash_signal_name(int signal);

// Whether every byte of [address, address + n) lies in one readable mapping of the process.
bool crash_readable(uintptr_t address, size_t n);
// Whether the address lies in an executable mapping.
bool crash_executable(uintptr_t address);
// The file mapped at the address and the address it is loaded at (path cut to path_size); false when the
// address lies in no file's mapping.
bool crash_find_module(uintptr_t address, char* path, size_t path_size, uintptr_t* base);
// The file's last modification in seconds since 1970; false when it cannot be read.
bool crash_file_time(const char* path, int64_t* seconds);

// The call stack from the frame whose address is `first` outwards: that address, then each caller's return
// address, at most max of them; the count. Taken with the unwind tables (no frame pointer needed), through
// the handler's signal frame: with a fault's stack_start it lists the faulting frame first, with a return
// address of the calling function the frames from there. 0 when `first` is not on the stack.
int crash_call_stack(uintptr_t first, uintptr_t* frames, int max);
// The name of the function holding the address from its file's symbol table (or its dynamic symbols),
// cut to name_size, and the address's offset into it; false when the file names no function there.
bool crash_symbol(uintptr_t address, char* name, size_t name_size, uintptr_t* offset);

// Creates or truncates the file and writes n bytes; false when either fails.
bool crash_write_file(const char* path, const char* text, size_t n);
void crash_write_stderr(const char* text, size_t n);
// Replaces the process with `program argument`, every descriptor but the standard three closed first (the
// display's connection with them, so the pointer and keyboard grabs end); returns only when that fails.
void crash_exec(const char* program, const char* argument);

} // namespace platform
