// The benchmarks' own copy of the game folder named by TW_GAME_DIR: start-up writes into its game folder.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

// Copies the game folder to `name` under the temporary folder, replacing an earlier copy; the copy's path, or
// an empty path with `error` set.
inline std::filesystem::path copy_bench_game_folder(const char* name, std::string& error) {
    const char* dir = std::getenv("TW_GAME_DIR");
    if (!dir) {
        error = "TW_GAME_DIR names no game folder with the demo park";
        return {};
    }
    std::filesystem::path copy = std::filesystem::temp_directory_path() / name;
    std::error_code ec;
    std::filesystem::remove_all(copy, ec);
    std::filesystem::copy(dir, copy, std::filesystem::copy_options::recursive, ec);
    if (ec) {
        error = "the game folder cannot be copied: " + ec.message();
        return {};
    }
    return copy;
}
