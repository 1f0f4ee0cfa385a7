/*
 * Keeps the list of exhibit design files, one heap record per file. init empties the list, reads
 * the headers from both folders through add_folder and add, and sorts the result. Positions are
 * 1-based; 0 from find means no record, which get answers with null. Sorting and removing shift
 * positions but do not move the records themselves, so a record pointer holds until its own record
 * is removed or the list is cleared.
 */
#include "game/exhibit/cage_file_array.h"

#include "game/career/player_data.h"
#include "platform/byte_stream.h"
#include "platform/fs.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <strings.h>
#include <unordered_set>

CageFileArray cage_file_array;

namespace {

constexpr const char* own_folder = "EXHIBIT";
constexpr const char* unlocked_folder = "EXHIBIT\\UNLOCKED";

// Ignores case and takes a slash for a backslash, so exhibit/a.xbt equals EXHIBIT\A.XBT. The end
// test follows the comparison, so a path that is merely the start of the other does not match.
bool same_path(const char* a, const char* b) {
    for (;; ++a, ++b) {
        const char ca = *a == '/' ? '\\' : *a, cb = *b == '/' ? '\\' : *b;
        if (std::toupper(static_cast<unsigned char>(ca)) != std::toupper(static_cast<unsigned char>(cb))) return false;
        if (!ca) return true;
    }
}

// The path as find compares it.
std::string upper_path(const char* path) {
    std::string out;
    for (; *path; ++path)
        out += *path == '/' ? '\\' : static_cast<char>(std::toupper(static_cast<unsigned char>(*path)));
    return out;
}

} // namespace

void CageFileArray::init() {
    clear();
    add_folder(own_folder, false);
    add_folder(unlocked_folder, true);
    sort();
}

void CageFileArray::add_folder(const char* folder, bool unlocked) {
    std::vector<platform::FindEntry> found;
    platform::fs_find((std::string(folder) + "\\*.XBT").c_str(), found);
    for (auto it = found.rbegin(); it != found.rend(); ++it) {
        if (it->is_dir) continue;
        const std::string path = std::string(folder) + "\\" + it->name;
        // The record's 261-byte field must also hold the terminator, so a path of 260 characters
        // is the longest that fits.
        if (path.size() >= CageFileRecord::path_size) continue;
        CageFileRecord* r = add(path.c_str());
        if (!r) {
            std::fprintf(stderr, "Exhibit %s skipped: not a readable design\n", path.c_str());
            continue;
        }
        r->unlocked = unlocked ? 1 : 0;
    }
}

CageFileRecord* CageFileArray::add(const char* path) {
    std::vector<uint8_t> bytes;
    if (!path || std::strlen(path) >= CageFileRecord::path_size || !read_game_file(path, bytes)) return nullptr;
    auto r = std::make_unique<CageFileRecord>();
    std::strcpy(r->path, path);
    ByteReader in(bytes.data(), bytes.size());
    if (!r->read_header(in)) return nullptr;
    // The record joins the list after its header has passed the checks, so a bad file leaves the
    // list as it was.
    records.push_back(std::move(r));
    return records.back().get();
}

CageFileRecord* CageFileArray::add() {
    records.push_back(std::make_unique<CageFileRecord>());
    return records.back().get();
}

CageFileRecord* CageFileArray::get(int32_t i) const {
    return i >= 1 && i <= count() ? records[static_cast<size_t>(i - 1)].get() : nullptr;
}

void CageFileArray::remove(int32_t i) {
    if (i >= 1 && i <= count()) records.erase(records.begin() + (i - 1));
}

int32_t CageFileArray::find(const char* path) const {
    for (int32_t i = count(); i >= 1; --i)
        if (same_path(records[static_cast<size_t>(i - 1)]->path, path)) return i;
    return 0;
}

bool CageFileArray::make_file_name(std::string& out, const char* stem) const {
    std::unordered_set<std::string> listed;
    for (const auto& r : records) listed.insert(upper_path(r->path));
    // The number found is not reserved: until a record or a file takes the name, another call
    // gives the same one. With nothing taken, the stem Lion gives EXHIBIT\Lion0000.XBT.
    for (int n = 0; n <= last_number; ++n) {
        char number[8];
        std::snprintf(number, sizeof number, "%04d", n);
        const std::string path = std::string(own_folder) + "\\" + stem + number + ".XBT";
        platform::FindEntry entry;
        if (!listed.count(upper_path(path.c_str())) && !platform::fs_stat(path.c_str(), entry)) {
            out = path;
            return true;
        }
    }
    std::fprintf(stderr, "No exhibit file name is free: %s0000 to %s%04d are all taken\n", stem, stem, last_number);
    return false;
}

void CageFileArray::sort() {
    std::stable_sort(records.begin(), records.end(), [](const auto& a, const auto& b) {
        // The flag decides first, so the name comparison below is reached with two unlocked
        // designs.
        if (a->unlocked != b->unlocked) return a->unlocked < b->unlocked;
        if (!a->unlocked) return a->saved_utc > b->saved_utc;
        return strcasecmp(a->exhibit_name, b->exhibit_name) < 0;
    });
}
