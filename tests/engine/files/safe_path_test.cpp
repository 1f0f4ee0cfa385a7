/*
 * Runs safe_game_path() over a table of relative, absolute and malformed paths. An accepted path
 * comes back with backslashes as separators, and a refused one returns false and leaves the output
 * string alone.
 */
#include "engine/files/safe_path.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct PathCase {
    const char* name;
    const char* path;
    const char* joined; // null: refused
};

class SafeGamePath : public ::testing::TestWithParam<PathCase> {};

TEST_P(SafeGamePath, KeepsDataPathsInsideTheGameFolder) {
    const PathCase& c = GetParam();
    // A known start value, so that a refused path that still wrote to the output would show.
    std::string out = "untouched";
    bool ok = safe_game_path(out, c.path);
    EXPECT_EQ(ok, c.joined != nullptr);
    EXPECT_EQ(out, c.joined ? c.joined : "untouched");
}

// A dot component is refused even where it would stay inside the folder, and so is a path ending
// in a separator, which names no file.
INSTANTIATE_TEST_SUITE_P(
    Paths, SafeGamePath,
    ::testing::Values(PathCase{"Plain", "MAINMENU.WMA", "MAINMENU.WMA"},
                      PathCase{"InAFolder", "MUSIC\\MAINMENU.WMA", "MUSIC\\MAINMENU.WMA"},
                      PathCase{"SlashesBecomeBackslashes", "VOICE/TUTOR.RES", "VOICE\\TUTOR.RES"},
                      PathCase{"Parent", "..\\CONFIG.DAT", nullptr},
                      PathCase{"ParentInside", "MUSIC\\..\\..\\X", nullptr}, PathCase{"Dot", "MUSIC\\.\\X", nullptr},
                      PathCase{"Absolute", "/etc/passwd", nullptr}, PathCase{"Drive", "C:\\MUSIC\\X.WMA", nullptr},
                      PathCase{"TrailingSeparator", "MUSIC\\", nullptr}, PathCase{"Empty", "", nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SafeGamePathNull, ANullPathIsRefused) {
    std::string out;
    EXPECT_FALSE(safe_game_path(out, nullptr));
}

} // namespace
