/*
 * Checks which link files are accepted, what is handed to the launcher, and how a program is
 * started. The fixture installs a launcher that records its arguments, so the link tests start no
 * browser; they write a link file into a temporary game folder, open it and then look at the
 * record. The record and the launcher's answer are globals reset before each fixture test. The
 * last two tests work without the fixture: one starts a real program, the other reads the game
 * folder's own link.
 */
#include "platform/web_link.h"
#include "tests/support/platform/test_env.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

namespace {

// Global because the launcher is a plain function and cannot reach the fixture's members.
std::vector<std::vector<std::string>> launched;
bool launcher_answer = true;

bool fake_launcher(const std::vector<std::string>& argv) {
    // Recorded before answering, so a launch that reports failure still counts as an attempt.
    launched.push_back(argv);
    return launcher_answer;
}

class WebLink : public ::testing::Test {
protected:
    void SetUp() override {
        launched.clear();
        launcher_answer = true;
        platform::set_url_launcher(fake_launcher);
    }
    void TearDown() override { platform::set_url_launcher(nullptr); }
    // Made anew for each test, which is why the missing-file test can begin with no link file
    // present.
    test::TempGameDir dir;
};

struct LinkCase {
    const char* what;
    std::string bytes; // the link file's contents
    bool accepted;
};

TEST_F(WebLink, TheLinkFileOpensOnlyASafeAddressAsOneArgument) {
    const std::string good = "https://tidewild.example.org/demo?from=game#top";
    const LinkCase cases[] = {
        {"a plain https line", good, true},
        {"with CR LF", good + "\r\n", true},
        {"http with a port and escapes", "http://example.org:8080/a%20b", true},
        {"not http", "ftp://example.org/file", false},
        {"a local file", "file:///etc/passwd", false},
        {"an option", "--help", false},
        {"empty", "", false},
        {"only a line end", "\r\n", false},
        {"leading blank", " https://example.org/", false},
        {"inner blank", "https://example.org/a b", false},
        {"trailing blank", "https://example.org/ ", false},
        {"a quote", "https://example.org/\"", false},
        {"an apostrophe", "https://example.org/'x'", false},
        {"a command", "https://example.org/;rm -rf ~", false},
        {"a substitution", "https://example.org/$(reboot)", false},
        {"back quotes", "https://example.org/`id`", false},
        {"a pipe", "https://example.org/|cat", false},
        {"an ampersand", "https://example.org/?a=1&b=2", false},
        {"a user", "https://evil@example.org/", false},
        {"no host", "https:///path", false},
        {"a broken escape", "https://example.org/%4", false},
        {"a second line", good + "\r\nhttps://other.example.org/", false},
        {"over long", "https://example.org/" + std::string(platform::max_url_length, 'a'), false},
        {"longest accepted", "https://example.org/" + std::string(platform::max_url_length - 20, 'a'), true},
    };
    for (const LinkCase& c : cases) {
        // SetUp ran once for the whole table, so the record must be emptied for each case.
        launched.clear();
        dir.write("weblinks/twd.url", c.bytes);
        // A marker that shows a refused link leaves the caller's string as it was.
        std::string url = "unchanged";
        EXPECT_EQ(platform::read_web_link("weblinks\\twd.url", url), c.accepted) << c.what;
        // The file was written in lower case with a forward slash; upper case and a backslash must
        // still find it.
        EXPECT_EQ(platform::open_web_link("WEBLINKS\\TWD.URL"), c.accepted) << c.what;
        if (c.accepted) {
            ASSERT_EQ(launched.size(), 1u) << c.what;
            // Without a CR, find gives npos and substr keeps the whole text; with one, the line
            // end is dropped from the expected address.
            std::string line = c.bytes.substr(0, c.bytes.find('\r'));
            EXPECT_EQ(url, line) << c.what;
            EXPECT_EQ(launched[0], (std::vector<std::string>{"xdg-open", line})) << c.what;
        } else {
            EXPECT_EQ(url, "unchanged") << c.what;
            EXPECT_TRUE(launched.empty()) << c.what;
        }
    }
}

TEST_F(WebLink, AMissingFileOrAFailedLaunchOpensNothing) {
    EXPECT_FALSE(platform::open_web_link("weblinks\\twd.url"));
    EXPECT_TRUE(launched.empty());
    dir.write("weblinks/twd.url", "https://example.org/\r\n");
    launcher_answer = false;
    EXPECT_FALSE(platform::open_web_link("weblinks\\twd.url"));
    // The count is 1 because the missing file never reached the launcher and the failed launch was
    // not retried.
    EXPECT_EQ(launched.size(), 1u);
}

TEST(ProgramLaunch, ArgumentsReachTheProgramAsTheyAreWithNoShell) {
    test::TempGameDir dir;
    // A shell would split this name at its blanks, quotes and semicolon and substitute the command.
    const std::string name = dir.path() + "/a b;c $(d) 'e' \"f\"";
    ASSERT_TRUE(platform::launch_detached({"touch", name}));
    // The launch does not wait for the program to end, so the file is polled for, up to 200 times
    // 10 ms, about two seconds.
    for (int i = 0; i < 200 && !std::filesystem::exists(name); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_TRUE(std::filesystem::exists(name));
    // A name split at its blanks would have left several entries, or a differently named one.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
    EXPECT_FALSE(platform::launch_detached({"no-such-program-of-tidewild"}));
    EXPECT_FALSE(platform::launch_detached({}));
}

TEST(WebLinkContent, TheGameFolderLinksToAnHttpsPage) {
    test::GameDataRoot root;
    std::string url;
    ASSERT_TRUE(platform::read_web_link("weblinks\\twd.url", url));
    // Searching backwards from position 0 can match just at the start, so this is a prefix test.
    // It is needed because the reader accepts plain http as well.
    EXPECT_EQ(url.rfind("https://", 0), 0u) << url;
}

} // namespace
