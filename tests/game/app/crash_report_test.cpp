// Crash reports from a child process that faults on purpose: a read, a write, a jump to a wild address and a
// recursion deeper than the call stack's 20 frames. The child is the test program started anew (gtest's
// thread-safe death tests), with the sanitizer's own fault handling switched off so the reporter sees them.
#include "game/app/crash_report.h"
#include "platform/crash.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

namespace test {
namespace {

// Addresses in the first page, which no process maps (and which are not null, so nothing checks them first).
constexpr uintptr_t unmapped_read = 0x10, unmapped_write = 0x28, wild_code = 0x40;

// Each a function of its own in every build type (noipa: neither inlined nor cloned under another name).
// The addresses pass through volatile words: the optimiser, seeing a constant address, would warn that it
// points to no object.
[[gnu::noipa]] int read_unmapped() {
    volatile uintptr_t address = unmapped_read;
    return *reinterpret_cast<volatile const uint8_t*>(address);
}

[[gnu::noipa]] void write_unmapped() {
    volatile uintptr_t address = unmapped_write;
    *reinterpret_cast<volatile uint8_t*>(address) = 1;
}

[[gnu::noipa]] void jump_wild() {
    void (*volatile wild)() = reinterpret_cast<void (*)()>(wild_code);
    wild();
}

[[gnu::noipa]] int recurse(int depth) {
    if (depth == 0) return read_unmapped();
    // A read after the call keeps every level a frame of its own: the optimiser cannot make it a loop.
    volatile int level = depth;
    int below = recurse(depth - 1);
    return below + level;
}

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

bool starts_with(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

// The lines between "Call Stack:" and the end.
std::vector<std::string> call_stack(const std::vector<std::string>& lines) {
    for (size_t i = 0; i < lines.size(); ++i)
        if (lines[i] == "Call Stack:") return std::vector<std::string>(lines.begin() + long(i) + 1, lines.end());
    return {};
}

size_t count_prefixed(const std::vector<std::string>& lines, const char* prefix) {
    size_t n = 0;
    for (const std::string& l : lines) n += starts_with(l, prefix) ? 1 : 0;
    return n;
}

std::string line_starting(const std::vector<std::string>& lines, const char* prefix) {
    for (const std::string& l : lines)
        if (starts_with(l, prefix)) return l;
    return "";
}

// The report's file, named by the test in the environment so that the child, which runs the fixture anew,
// writes where the test reads.
constexpr const char* report_variable = "TW_TEST_CRASH_REPORT";

class CrashReport : public ::testing::Test {
protected:
    void SetUp() override {
        // The child must take the same style, or it would fork once more.
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        if (const char* inherited = std::getenv(report_variable)) {
            report_path = inherited; // the child
            return;
        }
        char folder[] = "/tmp/tw_crash_XXXXXX";
        ASSERT_NE(mkdtemp(folder), nullptr);
        report_folder = folder;
        report_path = report_folder + "/tidewild.dmz";
        setenv(report_variable, report_path.c_str(), 1);
        const char* old = std::getenv("ASAN_OPTIONS");
        had_options = old != nullptr;
        if (old) old_options = old;
        std::string options = had_options ? old_options + ":" : std::string();
        options += "handle_segv=0:handle_sigbus=0:handle_sigfpe=0:handle_sigill=0:handle_abort=0:detect_leaks=0";
        setenv("ASAN_OPTIONS", options.c_str(), 1);
    }
    void TearDown() override {
        if (had_options) setenv("ASAN_OPTIONS", old_options.c_str(), 1);
        else unsetenv("ASAN_OPTIONS");
        unsetenv(report_variable);
        GTEST_FLAG_SET(death_test_style, "fast");
        if (report_folder.empty()) return;
        std::remove(report_path.c_str());
        rmdir(report_folder.c_str());
    }

    std::vector<std::string> report() const {
        std::ifstream in(report_path, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return lines_of(text.str());
    }

    std::string report_folder;
    std::string report_path;
    bool had_options = false;
    std::string old_options;
};

#define FAULTS_WITH_REPORT(statement)                                                                                  \
    EXPECT_EXIT(                                                                                                       \
        {                                                                                                              \
            install_crash_reporter(report_path.c_str(), false);                                                        \
            statement;                                                                                                 \
        },                                                                                                             \
        ::testing::ExitedWithCode(platform::crash_exit_status), "Call Stack:")

TEST_F(CrashReport, AReadFaultNamesTheModuleTheAddressAndTheInstruction) {
    FAULTS_WITH_REPORT(read_unmapped());
    std::vector<std::string> lines = report();
    ASSERT_GE(lines.size(), 8u);
    EXPECT_TRUE(starts_with(lines[0], "System:  Linux ")) << lines[0];
    EXPECT_TRUE(starts_with(lines[1], "Process:  /")) << lines[1];
    std::string executable = lines[1].substr(10);
    EXPECT_EQ(lines[2], "Module:  " + executable);
    EXPECT_TRUE(starts_with(lines[3], "Date Modified:  ")) << lines[3];
    EXPECT_EQ(lines[3].size(), std::string("Date Modified:  MM/DD/YYYY").size());
    EXPECT_TRUE(starts_with(lines[4], "Signal:  11 SIGSEGV, code ")) << lines[4];
    EXPECT_EQ(lines[5], "Read Address:  0000000000000010");
    // Sixteen bytes, each " XX".
    EXPECT_TRUE(starts_with(lines[6], "Instruction: ")) << lines[6];
    EXPECT_EQ(lines[6].size(), std::string("Instruction:").size() + 16 * 3) << lines[6];
    EXPECT_EQ(lines[7], "Registers:");
    EXPECT_TRUE(starts_with(line_starting(lines, "RAX: "), "RAX: "));
    EXPECT_NE(line_starting(lines, "RIP: "), "");

    std::vector<std::string> stack = call_stack(lines);
    ASSERT_GE(stack.size(), 3u);
    EXPECT_NE(stack[0].find("  " + executable), std::string::npos) << stack[0];
    EXPECT_TRUE(starts_with(stack[1], "  +")) << stack[1];
    EXPECT_NE(stack[1].find("  Exception Offset"), std::string::npos) << stack[1];
    // Named from the executable's symbols, and the caller below it.
    EXPECT_NE(stack[1].find("read_unmapped"), std::string::npos) << stack[1];
    EXPECT_TRUE(starts_with(stack[2], "  +")) << stack[2];
}

TEST_F(CrashReport, AWriteFaultSaysWrite) {
    FAULTS_WITH_REPORT(write_unmapped());
    std::vector<std::string> lines = report();
    EXPECT_EQ(line_starting(lines, "Write Address:"), "Write Address:  0000000000000028");
    EXPECT_EQ(line_starting(lines, "Read Address:"), "");
}

TEST_F(CrashReport, AWildJumpHasNoModuleAndNoInstructionBytes) {
    FAULTS_WITH_REPORT(jump_wild());
    std::vector<std::string> lines = report();
    EXPECT_EQ(line_starting(lines, "Exception Addr:"), "Exception Addr:  0000000000000040");
    EXPECT_EQ(line_starting(lines, "Module:"), "");
    EXPECT_EQ(line_starting(lines, "Instruction:"), "Instruction:") << "the bytes there cannot be read";
    // The walk starts at the caller, whose return address the call left on the stack.
    std::vector<std::string> stack = call_stack(lines);
    ASSERT_GE(stack.size(), 2u);
    EXPECT_TRUE(starts_with(stack[1], "  +")) << stack[1];
    EXPECT_EQ(stack[1].find("Exception Offset"), std::string::npos) << stack[1];
}

TEST_F(CrashReport, ADeepStackListsExactlyTwentyFramesUnderOneModuleLine) {
    FAULTS_WITH_REPORT(recurse(40));
    std::vector<std::string> stack = call_stack(report());
    EXPECT_EQ(count_prefixed(stack, "  +"), size_t(crash_stack_frames));
    EXPECT_EQ(stack.size(), size_t(crash_stack_frames) + 1) << "the module line once for frames inside it";
    size_t named = 0;
    for (const std::string& l : stack) named += l.find("recurse") != std::string::npos ? 1 : 0;
    EXPECT_EQ(named, size_t(crash_stack_frames) - 1) << "every frame below the fault is a level of the recursion";
}

// The box comes from a fresh image of the program, here a script that stands in for the game's viewer: the
// faulting process forks nothing (its heap's lock may be held) and hands none of its descriptors on (the
// display's connection among them, whose grabs must end before the box can take a click).
TEST_F(CrashReport, TheBoxComesFromAFreshImageThatHoldsNothingOfTheFaultingOne) {
    std::string viewer = report_path.substr(0, report_path.rfind('/')) + "/viewer.sh";
    {
        std::ofstream script(viewer, std::ios::binary);
        script << "#!/bin/sh\n"
                  "[ -e \"/proc/self/fd/$TW_TEST_OPEN_FD\" ] && exit 97\n"
                  "cat \"${1#--crash-report=}\" >&2\n"
                  "exit 253\n";
    }
    ASSERT_EQ(chmod(viewer.c_str(), 0755), 0);
    EXPECT_EXIT(
        {
            pthread_atfork([] { _exit(98); }, nullptr, nullptr);
            int ends[2];
            if (pipe(ends) != 0) _exit(96);
            setenv("TW_TEST_OPEN_FD", std::to_string(ends[1]).c_str(), 1);
            install_crash_reporter(report_path.c_str(), true, viewer.c_str());
            read_unmapped();
        },
        ::testing::ExitedWithCode(platform::crash_exit_status), "Call Stack:");
    std::remove(viewer.c_str());
}

TEST_F(CrashReport, AFaultInsideTheHandlerEndsTheProcessAtOnce) {
    EXPECT_EXIT(
        {
            platform::crash_install([](const platform::CrashContext&) { std::exit(read_unmapped()); });
            write_unmapped();
        },
        ::testing::ExitedWithCode(platform::crash_exit_status), "");
}

TEST(CrashText, StaysInsideItsBuffer) {
    CrashText text;
    text.clear();
    std::string chunk(1000, 'x');
    for (int i = 0; i < 10; ++i) text.line(chunk.c_str());
    text.hex(0xABCDEF, 16);
    EXPECT_EQ(text.size(), CrashText::capacity - 1);
    EXPECT_EQ(std::string(text.c_str()).size(), CrashText::capacity - 1);
}

TEST(CrashText, FormatsNumbers) {
    CrashText text;
    text.clear();
    text.hex(0x1F, 8);
    text.add(" ");
    text.number(7, 2);
    text.add(" ");
    text.number(-42);
    text.line("A");
    EXPECT_STREQ(text.c_str(), "0000001F 07 -42\nA");
}

} // namespace
} // namespace test
