#pragma once
// Game file system: Windows-style paths ("RESOURCE\\T_BASIC.TXR") resolved case-insensitively under the
// game folder, Windows wildcard scans, FILETIME stamps and raw file handles. The only way to a game file.
#include <cstdint>
#include <string>
#include <vector>

namespace platform {

// The game folder that relative paths are resolved under (default: the working directory).
void fs_set_root(const std::string& host_dir);
const std::string& fs_root();

// Host path for a game path: '\' and '/' both separate; each existing component is matched without regard
// to case; components that do not exist keep the case they were given. Absolute host paths ("/tmp/x")
// are resolved from '/'.
std::string fs_host_path(const char* game_path);

struct FindEntry {
    std::string name; // the found name, no folder
    bool is_dir = false;
    uint64_t size = 0;
    uint64_t write_time = 0; // FILETIME: 100 ns steps since 1601-01-01 UTC
    bool is_link = false;    // the name is a symbolic link (is_dir and size describe its target)
};

// Windows wildcard match of one name ('*', '?', "*." = no extension, "*.*" = anything), case-insensitive.
bool wildcard_match(const char* pattern, const char* name);

// Lists what a FindFirstFile/FindNextFile loop over the pattern would report: "." and ".." first where
// the pattern matches them, then the matches in case-insensitive name order. A pattern without wildcards
// finds the one file or folder of that name. Returns false when nothing matched.
bool fs_find(const char* game_pattern, std::vector<FindEntry>& out);

// Status of one path; false when it does not exist.
bool fs_stat(const char* game_path, FindEntry& out);

// Joins a folder and a name that came from data or from the player. Refuses (returns false, out untouched)
// an empty name, "." or "..", a name holding a separator or a drive colon, and an absolute name, so the
// result never leaves the folder. The result uses '\' like every game path.
bool fs_safe_join(std::string& out, const char* folder, const char* name);

// Raw files. Handles are -1 when closed.
int fs_open_read(const char* game_path);   // existing file, read only; -1 when missing or a folder
int fs_create(const char* game_path);      // create or truncate for writing
int fs_open_append(const char* game_path); // write, created when missing, positioned at the end
void fs_close(int handle);
// Reads up to n bytes; false on an I/O error. Reaching the end is not an error (*got < n).
bool fs_read(int handle, void* buffer, uint32_t n, uint32_t* got);
bool fs_write(int handle, const void* buffer, uint32_t n);
// origin 0 start, 1 current, 2 end; returns the new position or -1.
int64_t fs_seek(int handle, int64_t offset, int origin);
int64_t fs_size(int handle);

bool fs_make_dir(const char* game_path);
bool fs_remove(const char* game_path);
// Renames over an existing target in one step (the way files the game overwrites are replaced).
bool fs_replace(const char* from_game_path, const char* to_game_path);
// Writes the bytes to a temporary file beside the target ("<target>.tmp") and renames it over the target;
// on any failure the target is left as it was and the temporary file removed.
bool fs_write_replacing(const char* game_path, const void* bytes, uint32_t n);

// Test hooks: after `after` more successful calls, make the next n reads or writes fail as an I/O error would.
void fs_fail_next_reads(int n, int after = 0);
void fs_fail_next_writes(int n, int after = 0);
// True while injected read or write failures are still waiting to happen.
bool fs_failures_pending();

} // namespace platform
