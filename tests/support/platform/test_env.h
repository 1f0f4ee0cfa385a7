#pragma once
// Test helpers: a scratch game folder, the built game folder and scripted message-box answers.
#include <cstddef>
#include <string>

namespace test {

// The levels made from image files that a test executable keeps (d3d::keep_image_levels): most tests load
// the textures of the same game folder, and each file is then decoded and filtered once.
constexpr size_t kept_image_bytes = size_t(1) << 30;

// The environment every test runs in, whatever the shell had: SDL's offscreen video (so no real box or
// window can appear), Mesa's software GL and OpenAL's null output. Set before SDL starts.
void make_headless();
bool is_headless();

// Makes a fresh empty folder, points the game file system at it, and removes it again at the end.
class TempGameDir {
public:
    TempGameDir();
    ~TempGameDir();
    TempGameDir(const TempGameDir&) = delete;
    TempGameDir& operator=(const TempGameDir&) = delete;

    const std::string& path() const { return dir; }
    // Writes a file under the folder (host path relative to it, '/' separated).
    void write(const std::string& relative, const std::string& bytes) const;
    std::string read(const std::string& relative) const;

private:
    std::string dir;
    std::string old_root;
};

// Records every box and answers from a queue while it lives.
class ScriptedDialogs {
public:
    ScriptedDialogs();
    ~ScriptedDialogs();
    ScriptedDialogs(const ScriptedDialogs&) = delete;
    ScriptedDialogs& operator=(const ScriptedDialogs&) = delete;

    void answer(int id);
    size_t shown_count() const;
    std::string text(size_t i) const;
    std::string caption(size_t i) const;
    unsigned style(size_t i) const;
};

// The built game folder from content/ (build/<dir>/game).
std::string game_data_dir();

// Points the game file system at the built game folder while it lives.
class GameDataRoot {
public:
    GameDataRoot();
    ~GameDataRoot();
    GameDataRoot(const GameDataRoot&) = delete;
    GameDataRoot& operator=(const GameDataRoot&) = delete;

private:
    std::string old_root;
};

} // namespace test
