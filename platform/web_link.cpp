/*
 * Turns a one-line link file into a started browser: open_web_link gets the address from
 * read_web_link and passes it to open_url, which runs xdg-open through url_launcher, or through
 * launch_detached while that is null. is_safe_url runs on reading and again in open_url, so an
 * address handed straight to open_url meets the same check. url_launcher is shared and has no
 * lock, so set it before other threads open addresses.
 */
#include "platform/web_link.h"

#include "platform/fs.h"

#include <cerrno>
#include <cstring>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>

extern char** environ;

namespace platform {

namespace {

ProgramLauncher url_launcher = nullptr;

bool is_hex(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
bool is_alnum(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

} // namespace

bool launch_detached(const std::vector<std::string>& argv) {
    if (argv.empty() || argv[0].empty()) return false;
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    // posix_spawnp finds the end of the arguments by this null; the pointers before it borrow
    // argv's strings.
    args.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawnp(&pid, args[0], nullptr, nullptr, args.data(), environ) != 0) return false;
    // Reaped aside so that a slow program never holds up the caller.
    std::thread([pid] {
        // Without waitpid the ended child would stay a zombie. Its exit status is dropped, so true
        // means only that it started.
        int status = 0;
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
    }).detach();
    return true;
}

void set_url_launcher(ProgramLauncher launcher) { url_launcher = launcher; }

bool is_safe_url(const std::string& url) {
    if (url.size() > max_url_length) return false;
    size_t host = 0;
    if (url.rfind("https://", 0) == 0) host = 8;
    else if (url.rfind("http://", 0) == 0) host = 7;
    else return false;
    size_t i = host;
    while (i < url.size() && (is_alnum(url[i]) || url[i] == '-' || url[i] == '.')) ++i;
    if (i == host) return false;
    if (i < url.size() && url[i] != '/' && url[i] != ':' && url[i] != '?' && url[i] != '#') return false;
    for (; i < url.size(); ++i) {
        char c = url[i];
        if (c == '%') {
            // Both digits must lie inside the string: in 20 characters a '%' at index 17 can pass,
            // one at 18 cannot.
            if (i + 2 >= url.size() || !is_hex(url[i + 1]) || !is_hex(url[i + 2])) return false;
            i += 2;
        } else if (!is_alnum(c) && !std::strchr("-._~:/?#=+", c)) {
            return false;
        }
    }
    return true;
}

bool open_url(const std::string& url) {
    if (!is_safe_url(url)) return false;
    return (url_launcher ? url_launcher : launch_detached)({"xdg-open", url});
}

bool read_web_link(const char* game_path, std::string& url) {
    int h = fs_open_read(game_path);
    if (h < 0) return false;
    // One line of an address, its line end, and one more byte to see that nothing follows.
    char buffer[max_url_length + 3];
    uint32_t got = 0;
    bool ok = fs_read(h, buffer, sizeof buffer, &got);
    fs_close(h);
    if (!ok) return false;
    // A file that fills all 259 bytes still leaves at least 257 after both line-end bytes go, so
    // the length check refuses it.
    std::string line(buffer, got);
    if (line.size() >= 1 && line.back() == '\n') line.pop_back();
    if (line.size() >= 1 && line.back() == '\r') line.pop_back();
    if (!is_safe_url(line)) return false;
    url = line;
    return true;
}

bool open_web_link(const char* game_path) {
    std::string url;
    return read_web_link(game_path, url) && open_url(url);
}

} // namespace platform
