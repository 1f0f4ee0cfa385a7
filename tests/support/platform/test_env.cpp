#include "tests/support/platform/test_env.h"

#include "platform/dialog.h"
#include "platform/fs.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <stdexcept>
#include <utility>

#include <unistd.h>

namespace test {

namespace {

struct EnvValue {
    const char* name;
    const char* value;
};

// Mesa's software rasteriser draws on the test's own thread (LP_NUM_THREADS 0): the small test frames gain
// nothing from its worker threads, and the leak checker stops fewer threads at exit.
const EnvValue headless_env[] = {{"SDL_VIDEODRIVER", "offscreen"},
                                 {"TW_HEADLESS", "1"},
                                 {"LIBGL_ALWAYS_SOFTWARE", "1"},
                                 {"ALSOFT_DRIVERS", "null"},
                                 {"LP_NUM_THREADS", "0"}};

// The folders of the TempGameDirs alive, with the process that made each. A death test's child ends in
// exit() with its test's folder still there; the list's own destruction at exit removes the folders this
// process made, so they do not pile up in /tmp (a forked child leaves its parent's alone).
struct LiveTempDirs {
    std::set<std::pair<std::string, pid_t>> dirs;
    ~LiveTempDirs() {
        std::error_code ec;
        for (const auto& [d, pid] : dirs)
            if (pid == ::getpid()) std::filesystem::remove_all(d, ec);
    }
};

LiveTempDirs& live_temp_dirs() {
    static LiveTempDirs live;
    return live;
}

} // namespace

void make_headless() {
    for (const EnvValue& e : headless_env) ::setenv(e.name, e.value, 1);
}

bool is_headless() {
    for (const EnvValue& e : headless_env) {
        const char* v = std::getenv(e.name);
        if (!v || std::strcmp(v, e.value) != 0) return false;
    }
    return true;
}

TempGameDir::TempGameDir() : old_root(platform::fs_root()) {
    std::string tmpl = (std::filesystem::temp_directory_path() / "tidewild-XXXXXX").string();
    if (!::mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
    dir = tmpl;
    live_temp_dirs().dirs.insert({dir, ::getpid()});
    platform::fs_set_root(dir);
}

TempGameDir::~TempGameDir() {
    platform::fs_set_root(old_root);
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    live_temp_dirs().dirs.erase({dir, ::getpid()});
}

void TempGameDir::write(const std::string& relative, const std::string& bytes) const {
    std::filesystem::path p = std::filesystem::path(dir) / relative;
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << bytes;
}

std::string TempGameDir::read(const std::string& relative) const {
    std::ifstream in(std::filesystem::path(dir) / relative, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

ScriptedDialogs::ScriptedDialogs() { platform::dialog_script_begin(); }
ScriptedDialogs::~ScriptedDialogs() { platform::dialog_script_end(); }
void ScriptedDialogs::answer(int id) { platform::dialog_script_answer(id); }
size_t ScriptedDialogs::shown_count() const { return platform::dialog_script_shown().size(); }
std::string ScriptedDialogs::text(size_t i) const { return platform::dialog_script_shown().at(i).text; }
std::string ScriptedDialogs::caption(size_t i) const { return platform::dialog_script_shown().at(i).caption; }
unsigned ScriptedDialogs::style(size_t i) const { return platform::dialog_script_shown().at(i).style; }

std::string game_data_dir() {
    const char* d = std::getenv("TW_GAME_DIR");
    return d ? d : "game";
}

GameDataRoot::GameDataRoot() : old_root(platform::fs_root()) { platform::fs_set_root(game_data_dir()); }

GameDataRoot::~GameDataRoot() { platform::fs_set_root(old_root); }

} // namespace test
