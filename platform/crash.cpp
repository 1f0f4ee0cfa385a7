/*
 * Turns a fatal signal into a CrashContext, hands it to the installed handler and ends the
 * process. crash_install must run first: it gathers the paths, names and time offset, loads the
 * unwinder and sets up the alternate stack while the process is still healthy. The other functions
 * are tools for a report: they look up addresses in the process's memory map, find symbols in ELF
 * files, walk the stack, write files and start another program. They work with raw system calls
 * and with static or stack buffers instead of the heap.
 */
#include "platform/crash.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <ctime>
#include <elf.h>
#include <execinfo.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/utsname.h>
#include <ucontext.h>
#include <unistd.h>

namespace platform {

namespace {

constexpr int crash_signals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT};

// Everything the handler uses lives here, made before any fault.
alignas(16) uint8_t alternate_stack[128 * 1024];
CrashHandler installed_handler = nullptr;
// Set on entry to on_signal and cleared only by crash_install, so a second signal finds it set.
volatile sig_atomic_t handling = 0;
char executable_path[1024] = "";
char system_name[65] = "";
char system_release[65] = "";
int64_t local_offset = 0;

#if defined(__x86_64__)
const char* const register_names[] = {"RAX", "RBX", "RCX", "RDX", "RSI", "RDI", "RBP", "RSP", "R8",
                                      "R9",  "R10", "R11", "R12", "R13", "R14", "R15", "RIP", "EFL"};
// Must keep the order of register_names: read_context stores the values by this index and the
// names are matched to them by position.
const int register_slots[] = {REG_RAX, REG_RBX, REG_RCX, REG_RDX, REG_RSI, REG_RDI, REG_RBP, REG_RSP, REG_R8,
                              REG_R9,  REG_R10, REG_R11, REG_R12, REG_R13, REG_R14, REG_R15, REG_RIP, REG_EFL};
// The error code tells a read from a write only for this trap, so read_context checks the trap
// number before it tests the bit.
constexpr int page_fault_trap = 14;
constexpr uint64_t write_access_bit = 2;
#endif

void read_context(CrashContext& c, ucontext_t* uc) {
#if defined(__x86_64__)
    greg_t* g = uc->uc_mcontext.gregs;
    c.pc = uintptr_t(g[REG_RIP]);
    c.frame = uintptr_t(g[REG_RBP]);
    c.stack = uintptr_t(g[REG_RSP]);
    c.register_names = register_names;
    c.register_count = int(sizeof register_slots / sizeof register_slots[0]);
    for (int i = 0; i < c.register_count; ++i) c.registers[i] = uint64_t(g[register_slots[i]]);
    // An error code of 6 has the write bit set and gives 1; a code of 4 gives 0. For other faults
    // the field keeps its initial value.
    if (c.signal == SIGSEGV && g[REG_TRAPNO] == page_fault_trap)
        c.access = (uint64_t(g[REG_ERR]) & write_access_bit) ? 1 : 0;
    c.stack_start = c.pc;
    // A call to a wild address faults before the callee's first instruction: the stack's top word is the
    // caller's return address. The context becomes the one after a return from there, so that the unwinder,
    // which reads it from the signal frame, goes on from the caller.
    if (!crash_executable(c.pc) && crash_readable(c.stack, sizeof(uintptr_t))) {
        // c.pc keeps the wild address for the report; only the start of the stack walk moves to
        // the caller.
        c.stack_start = *reinterpret_cast<const uintptr_t*>(c.stack);
        g[REG_RIP] = greg_t(c.stack_start);
        // Drops the return address as a return would: with the stack at 0x7000 holding 0x401234,
        // the context goes on at 0x401234 with the stack at 0x7008.
        g[REG_RSP] = greg_t(c.stack + sizeof(uintptr_t));
    }
#elif defined(__aarch64__)
    c.pc = uintptr_t(uc->uc_mcontext.pc);
    c.frame = uintptr_t(uc->uc_mcontext.regs[29]);
    c.stack = uintptr_t(uc->uc_mcontext.sp);
    c.stack_start = c.pc;
    // A call to a wild address: the caller's return address is in the link register.
    if (!crash_executable(c.pc)) {
        // The call pushed nothing on the stack here, so the stack pointer stays as it is.
        c.stack_start = uintptr_t(uc->uc_mcontext.regs[30]);
        uc->uc_mcontext.pc = uc->uc_mcontext.regs[30];
    }
#else
    (void)c;
    (void)uc;
#endif
}

void on_signal(int signal, siginfo_t* info, void* context) {
    // A fault inside the report itself: nothing more is tried.
    if (handling) _exit(crash_exit_status);
    // Set before the context is read, because reading it or running the handler may fault as well.
    handling = 1;
    CrashContext c;
    c.signal = signal;
    c.code = info ? info->si_code : 0;
    c.fault_address = info ? uintptr_t(info->si_addr) : 0;
    if (context) read_context(c, static_cast<ucontext_t*>(context));
    if (installed_handler) installed_handler(c);
    // Ends the process even when the handler returns, since returning would run the faulting
    // instruction again. _exit skips exit handlers and stdio flushing, which could touch broken
    // state.
    _exit(crash_exit_status);
}

// One line of /proc/self/maps.
struct Mapping {
    uintptr_t start = 0, end = 0, offset = 0;
    bool readable = false, executable = false;
    // Points into find_mapping's line buffer, which the next line overwrites; a visitor that needs
    // the path copies it.
    const char* path = ""; // valid during the visit only
};

// Reads lower-case digits and leaves p on the first other character, so the caller can check the
// separator: "7f3a-" gives 0x7f3a with p on the dash.
uintptr_t parse_hex(const char*& p) {
    uintptr_t v = 0;
    for (;; ++p) {
        char c = *p;
        if (c >= '0' && c <= '9') v = v * 16 + uintptr_t(c - '0');
        else if (c >= 'a' && c <= 'f') v = v * 16 + uintptr_t(c - 'a' + 10);
        else break;
    }
    return v;
}

// For example, "00401000-00405000 r-xp 00001000 fd:00 42 /opt/app" gives start 0x401000, end
// 0x405000, offset 0x1000, both flags set and the path /opt/app. A mapping without a name gets an
// empty path.
bool parse_mapping(const char* line, Mapping& m) {
    const char* p = line;
    m.start = parse_hex(p);
    if (*p++ != '-') return false;
    m.end = parse_hex(p);
    if (*p++ != ' ') return false;
    m.readable = p[0] == 'r';
    m.executable = p[2] == 'x';
    p += 4;
    if (*p++ != ' ') return false;
    m.offset = parse_hex(p);
    // Device and inode, then the path after the blanks.
    for (int fields = 0; fields < 2 && *p; ++fields) {
        while (*p == ' ') ++p;
        while (*p && *p != ' ') ++p;
    }
    while (*p == ' ') ++p;
    m.path = p;
    return true;
}

// Visits every mapping until the visitor returns true; false when none did.
template <class Visit>
bool find_mapping(Visit visit) {
    int fd = open("/proc/self/maps", O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    char chunk[4096];
    char line[512];
    // Kept across reads, so a line split between two chunks is put together again.
    size_t used = 0;
    bool found = false;
    for (;;) {
        ssize_t got = read(fd, chunk, sizeof chunk);
        if (got < 0 && errno == EINTR) continue;
        // A read error ends the search just like the end of the file.
        if (got <= 0) break;
        for (ssize_t i = 0; i < got && !found; ++i) {
            if (chunk[i] != '\n') {
                // A longer line keeps its start: the path is cut.
                if (used < sizeof line - 1) line[used++] = chunk[i];
                continue;
            }
            line[used] = 0;
            used = 0;
            Mapping m;
            if (parse_mapping(line, m) && visit(m)) found = true;
        }
        if (found) break;
    }
    close(fd);
    return found;
}

// Cuts the text to fit and terminates it: "Linux" into 4 bytes becomes "Lin". A size of 0 writes
// nothing.
void copy_text(char* out, size_t size, const char* text) {
    if (!size) return;
    size_t n = 0;
    while (text[n] && n + 1 < size) {
        out[n] = text[n];
        ++n;
    }
    out[n] = 0;
}

// The symbol search's buffers: the handler's stack is small.
char symbol_file[1024];
// Static and shared by all searches, so only one may run at a time.
Elf64_Sym symbol_chunk[256];

// Succeeds only when all n bytes arrive. A short read is continued, and the file ending early
// counts as failure, possibly with part of the output written.
bool read_at(int fd, void* out, size_t n, uint64_t at) {
    if (lseek(fd, off_t(at), SEEK_SET) != off_t(at)) return false;
    auto* p = static_cast<char*>(out);
    while (n > 0) {
        ssize_t got = read(fd, p, n);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return false;
        p += got;
        n -= size_t(got);
    }
    return true;
}

// The function of an ELF file that holds the byte at a file offset of its code: the load segment holding
// the offset gives its link-time address, the symbol table (else the dynamic symbols) the function there.
bool find_symbol(int fd, uint64_t file_offset, char* name, size_t name_size, uintptr_t* offset) {
    Elf64_Ehdr file{};
    // The tables are stepped through by the size of these structs, so a file with another entry
    // size or class is turned down.
    if (!read_at(fd, &file, sizeof file, 0) || std::memcmp(file.e_ident, ELFMAG, SELFMAG) != 0 ||
        file.e_ident[EI_CLASS] != ELFCLASS64 || file.e_phentsize != sizeof(Elf64_Phdr) ||
        file.e_shentsize != sizeof(Elf64_Shdr))
        return false;
    uint64_t address = 0;
    bool loaded = false;
    for (int i = 0; i < file.e_phnum && !loaded; ++i) {
        Elf64_Phdr segment{};
        if (!read_at(fd, &segment, sizeof segment, file.e_phoff + uint64_t(i) * sizeof segment)) return false;
        // The lower bound is tested first, so the unsigned subtraction cannot wrap.
        if (segment.p_type != PT_LOAD || file_offset < segment.p_offset ||
            file_offset - segment.p_offset >= segment.p_filesz)
            continue;
        // A segment at file offset 0x1000 with link address 0x401000 turns file offset 0x1234 into
        // 0x401234.
        address = file_offset - segment.p_offset + segment.p_vaddr;
        loaded = true;
    }
    if (!loaded) return false;
    Elf64_Shdr table{}, dynamic{};
    bool have_table = false, have_dynamic = false;
    for (int i = 0; i < file.e_shnum; ++i) {
        Elf64_Shdr section{};
        if (!read_at(fd, &section, sizeof section, file.e_shoff + uint64_t(i) * sizeof section)) return false;
        if (section.sh_type == SHT_SYMTAB && !have_table) table = section, have_table = true;
        if (section.sh_type == SHT_DYNSYM && !have_dynamic) dynamic = section, have_dynamic = true;
    }
    if (!have_table && !have_dynamic) return false;
    // The full table is preferred because it also lists local functions; a stripped file usually
    // keeps only the dynamic one.
    const Elf64_Shdr& symbols = have_table ? table : dynamic;
    Elf64_Shdr strings{};
    // sh_link is the index of the section with the names, so it is checked against the section
    // count before use.
    if (symbols.sh_entsize != sizeof(Elf64_Sym) || symbols.sh_link >= file.e_shnum ||
        !read_at(fd, &strings, sizeof strings, file.e_shoff + uint64_t(symbols.sh_link) * sizeof strings))
        return false;
    uint64_t total = symbols.sh_size / sizeof(Elf64_Sym);
    constexpr uint64_t chunk_size = sizeof symbol_chunk / sizeof symbol_chunk[0];
    for (uint64_t first = 0; first < total; first += chunk_size) {
        // The last chunk may be shorter: 600 symbols are read as 256, 256 and 88.
        uint64_t n = total - first < chunk_size ? total - first : chunk_size;
        if (!read_at(fd, symbol_chunk, n * sizeof(Elf64_Sym), symbols.sh_offset + first * sizeof(Elf64_Sym)))
            return false;
        for (uint64_t k = 0; k < n; ++k) {
            const Elf64_Sym& s = symbol_chunk[k];
            int type = ELF64_ST_TYPE(s.st_info);
            // Passes over data symbols, functions defined elsewhere and functions that don't hold
            // the address. A symbol of size 0 never matches.
            if ((type != STT_FUNC && type != STT_GNU_IFUNC) || s.st_shndx == SHN_UNDEF || address < s.st_value ||
                address - s.st_value >= s.st_size || s.st_name >= strings.sh_size)
                continue;
            if (name_size) {
                uint64_t room = strings.sh_size - s.st_name;
                // The name's length isn't known, so as much is read as the buffer and the string
                // table allow. The name's own zero ends it, or the one set below when it is cut.
                size_t n_read = room < name_size - 1 ? size_t(room) : name_size - 1;
                if (!read_at(fd, name, n_read, strings.sh_offset + s.st_name)) return false;
                name[n_read] = 0;
            }
            *offset = uintptr_t(address - s.st_value);
            return true;
        }
    }
    return false;
}

} // namespace

bool crash_install(CrashHandler handler) {
    // readlink adds no terminator, hence the byte held back; on failure the path becomes empty.
    ssize_t n = readlink("/proc/self/exe", executable_path, sizeof executable_path - 1);
    executable_path[n > 0 ? n : 0] = 0;
    utsname names{};
    if (uname(&names) == 0) {
        copy_text(system_name, sizeof system_name, names.sysname);
        copy_text(system_release, sizeof system_release, names.release);
    }
    // The unwinder loads on its first use: here, where that may allocate.
    void* frame[1];
    backtrace(frame, 1);
    // Worked out now because localtime_r may read time zone files and take locks, which a signal
    // handler must not do. The offset stays that of the install; two hours east of UTC is 7200.
    time_t now = time(nullptr);
    tm local{};
    local_offset = localtime_r(&now, &local) ? int64_t(local.tm_gmtoff) : 0;

    stack_t stack{};
    // A stack overflow leaves no room to run a handler on the normal stack. The alternate one
    // belongs to the calling thread only.
    stack.ss_sp = alternate_stack;
    stack.ss_size = sizeof alternate_stack;
    if (sigaltstack(&stack, nullptr) != 0) return false;
    // Set before the signals are routed, so on_signal finds its handler from the first one on.
    installed_handler = handler;
    handling = 0;
    struct sigaction action {};
    action.sa_sigaction = on_signal;
    sigemptyset(&action.sa_mask);
    // SA_NODEFER: a fault inside the handler comes back to it, which then ends the process.
    action.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_NODEFER;
    for (int s : crash_signals)
        if (sigaction(s, &action, nullptr) != 0) return false;
    return true;
}

void crash_uninstall() {
    // The signals go back to their defaults first, so on_signal cannot be entered once its stack
    // and handler are gone.
    for (int s : crash_signals) signal(s, SIG_DFL);
    stack_t stack{};
    stack.ss_flags = SS_DISABLE;
    sigaltstack(&stack, nullptr);
    installed_handler = nullptr;
}

const char* crash_executable_path() { return executable_path; }
const char* crash_system_name() { return system_name; }
const char* crash_system_release() { return system_release; }
int64_t crash_local_offset() { return local_offset; }

const char* crash_signal_name(int signal) {
    switch (signal) {
    case SIGSEGV: return "SIGSEGV";
    case SIGBUS: return "SIGBUS";
    case SIGILL: return "SIGILL";
    case SIGFPE: return "SIGFPE";
    case SIGABRT: return "SIGABRT";
    default: return "";
    }
}

bool crash_readable(uintptr_t address, size_t n) {
    // A range that wraps past the top of the address space would otherwise pass the end test
    // below.
    if (address + n < address) return false;
    // The whole range must lie in one mapping; one that crosses into a neighbouring mapping counts
    // as unreadable.
    return find_mapping(
        [&](const Mapping& m) { return m.readable && address >= m.start && address < m.end && address + n <= m.end; });
}

bool crash_executable(uintptr_t address) {
    return find_mapping([&](const Mapping& m) { return m.executable && address >= m.start && address < m.end; });
}

bool crash_find_module(uintptr_t address, char* path, size_t path_size, uintptr_t* base) {
    return find_mapping([&](const Mapping& m) {
        // Only mappings of files have a path that begins with a slash; the stack and anonymous
        // memory are passed over.
        if (address < m.start || address >= m.end || m.path[0] != '/') return false;
        copy_text(path, path_size, m.path);
        // The address where file offset 0 would fall: a mapping at 0x7f0000002000 with offset
        // 0x2000 gives 0x7f0000000000.
        if (base) *base = m.start - m.offset;
        return true;
    });
}

bool crash_file_time(const char* path, int64_t* seconds) {
    struct stat s {};
    if (stat(path, &s) != 0) return false;
    *seconds = int64_t(s.st_mtime);
    return true;
}

bool crash_write_file(const char* path, const char* text, size_t n) {
    int fd = open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    bool ok = true;
    while (n > 0) {
        // write may take only part of the text, so the loop goes on from where it stopped.
        ssize_t put = write(fd, text, n);
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) {
            ok = false;
            break;
        }
        text += put;
        n -= size_t(put);
    }
    // close comes first in the test so that it runs after a failed write too; its own failure also
    // counts.
    return close(fd) == 0 && ok;
}

void crash_write_stderr(const char* text, size_t n) {
    while (n > 0) {
        ssize_t put = write(2, text, n);
        if (put < 0 && errno == EINTR) continue;
        // There is nowhere left to report a failure, so the rest is dropped.
        if (put <= 0) return;
        text += put;
        n -= size_t(put);
    }
}

void crash_exec(const char* program, const char* argument) {
    // The standard three stay: the new image writes its own messages there.
    if (close_range(3, ~0u, 0) != 0)
        for (int fd = 3; fd < 65536; ++fd) close(fd);
    // The signal mask survives execve, so it is emptied lest the new program start with signals
    // blocked.
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    char* const arguments[] = {const_cast<char*>(program), const_cast<char*>(argument), nullptr};
    // Comes back only when the program could not be started.
    execve(program, arguments, environ);
}

int crash_call_stack(uintptr_t first, uintptr_t* frames, int max) {
    void* raw[128];
    // The list begins with this function and the signal handling above the fault. The frames
    // before first are skipped: with A as first, handler, trampoline, A, B becomes A, B. If first
    // isn't in the list, the count is 0.
    int n = backtrace(raw, int(sizeof raw / sizeof raw[0]));
    int start = 0;
    while (start < n && uintptr_t(raw[start]) != first) ++start;
    int count = 0;
    for (int i = start; i < n && count < max; ++i) frames[count++] = uintptr_t(raw[i]);
    return count;
}

bool crash_symbol(uintptr_t address, char* name, size_t name_size, uintptr_t* offset) {
    // Emptied up front, so a caller that finds no module or cannot open its file still gets a
    // terminated name.
    if (name_size) name[0] = 0;
    uintptr_t map_start = 0, map_offset = 0;
    bool found = find_mapping([&](const Mapping& m) {
        if (address < m.start || address >= m.end || m.path[0] != '/') return false;
        copy_text(symbol_file, sizeof symbol_file, m.path);
        map_start = m.start;
        map_offset = m.offset;
        return true;
    });
    if (!found) return false;
    int fd = open(symbol_file, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    // Turns the address into a file offset: 0x7f0000003234 in a mapping at 0x7f0000002000 with
    // offset 0x1000 gives 0x2234.
    bool named = find_symbol(fd, address - map_start + map_offset, name, name_size, offset);
    close(fd);
    return named;
}

} // namespace platform
