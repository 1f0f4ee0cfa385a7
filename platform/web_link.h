#pragma once
// Opening a web page in the desktop's browser: the launcher runs "xdg-open" with the address as its one
// argument, never through a shell. The address comes from a one-line link file in the game folder and is
// taken only as an http or https address of a strict character set.
#include <string>
#include <vector>

namespace platform {

// Starts a program with its arguments (argv[0] is looked up on PATH) and returns without waiting for it;
// false when it could not be started.
using ProgramLauncher = bool (*)(const std::vector<std::string>& argv);

bool launch_detached(const std::vector<std::string>& argv);
// Replaces the launcher that open_url uses (tests); nullptr puts launch_detached back.
void set_url_launcher(ProgramLauncher launcher);

constexpr size_t max_url_length = 256;

// True for "http://" or "https://" followed by a host and an optional path of letters, digits and
// "-._~:/?#=%+" (a '%' with two hex digits after it), at most max_url_length characters.
bool is_safe_url(const std::string& url);
// Opens a safe address through the launcher; false when refused or the launcher failed.
bool open_url(const std::string& url);

// The address of a link file: its one line (a final line end allowed), when the file exists and the line
// is a safe address; false otherwise.
bool read_web_link(const char* game_path, std::string& url);
// Reads the link file and opens its address; false when either step fails.
bool open_web_link(const char* game_path);

} // namespace platform
