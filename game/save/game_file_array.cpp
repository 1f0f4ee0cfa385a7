/*
 * Keeps the current save folder and the list of records read from it in step. Folder changes go
 * through scan, which works out the target path, empties the list, adds a record for each readable
 * file and only then sorts and numbers them. Names for new saves are tested against both the list
 * and the disk.
 */
#include "game/save/game_file_array.h"

#include "engine/text/game_text.h"
#include "engine/text/text_res.h"
#include "platform/fs.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <strings.h>

GameFileArray game_file_array;

namespace {

constexpr const char* save_root = "SAVE\\";

// A path of 260 characters still fits, since name_size counts the terminator; a longer one leaves
// the target untouched.
bool set_folder(char* out, const std::string& folder) {
    if (folder.size() >= GameFileArray::name_size) return false;
    std::strcpy(out, folder.c_str());
    return true;
}

std::string lower(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// The folder one level up, never above the save root.
std::string folder_up(const std::string& folder) {
    // The trailing backslash goes first so that the search finds the separator before the last
    // name: "SAVE\A\B\" becomes "SAVE\A\". From "SAVE\" no separator is left, and the folder comes
    // back as it was.
    std::string up = folder;
    if (!up.empty() && up.back() == '\\') up.pop_back();
    const size_t cut = up.rfind('\\');
    if (cut == std::string::npos) return folder;
    up.resize(cut + 1);
    return up.size() >= std::strlen(save_root) ? up : folder;
}

// A subfolder name as the player may give it: one plain name, with or without its trailing backslash.
bool subfolder_name(const char* text, std::string& name) {
    name = text;
    if (!name.empty() && name.back() == '\\') name.pop_back();
    if (name.empty() || name == "." || name == "..") return false;
    return name.find_first_of("\\/:") == std::string::npos;
}

} // namespace

void GameFileArray::init() {
    std::strcpy(folder, save_root);
    platform::FindEntry entry;
    if (!platform::fs_stat(folder, entry)) platform::fs_make_dir(folder);
    scan(folder, 0);
}

void GameFileArray::clear() {
    while (!records.empty()) records.pop_back();
}

int GameFileArray::scan(const char* where, int change) {
    std::string target;
    if (change == 0) target = where ? where : "";
    else if (std::strcmp(where, ".\\") == 0) target = folder;
    else if (std::strcmp(where, "..\\") == 0) target = folder_up(folder);
    else {
        std::string name;
        if (!subfolder_name(where, name)) return 0;
        target = std::string(folder) + name + "\\";
    }
    // Leaves room for the five characters of "*.SAV" and the terminator. It stands before clear,
    // so a refused folder costs neither the list nor the current path.
    if (target.size() + 5 >= name_size) return 0;

    clear();
    std::vector<platform::FindEntry> found;
    platform::fs_find((target + "*.SAV").c_str(), found);
    // Unreadable headers would otherwise leave their text in the message. The old value is put
    // back afterwards, so a caller's own quiet setting survives the scan.
    const uint8_t was_quiet = quiet;
    quiet = 1;
    for (auto e = found.rbegin(); e != found.rend(); ++e)
        if (!e->is_dir && target.size() + e->name.size() < name_size) add((target + e->name).c_str(), 1);
    quiet = was_quiet;
    set_message("");
    set_folder(folder, target);

    std::stable_sort(records.begin(), records.end(),
                     [](const auto& a, const auto& b) { return a->header.saved_utc > b->header.saved_utc; });
    // The ids given by add follow the reading order; after the sort they are dealt again so that
    // record(i) has id i.
    for (size_t i = 0; i < records.size(); ++i) records[i]->id = static_cast<uint16_t>(i + 1);
    return 1;
}

// The returned pointer is borrowed. It survives later additions, because the vector holds
// pointers, but not a clear or a scan.
GameFileRecord* GameFileArray::add(const char* file_name, int read_header) {
    auto record = std::make_unique<GameFileRecord>();
    if (!record->set_file(file_name, read_header)) return nullptr;
    records.push_back(std::move(record));
    records.back()->id = static_cast<uint16_t>(records.size());
    return records.back().get();
}

GameFileRecord* GameFileArray::find(const char* file_name) const {
    if (!file_name) return nullptr;
    for (auto r = records.rbegin(); r != records.rend(); ++r)
        if (strcasecmp((*r)->file_name, file_name) == 0) return r->get();
    return nullptr;
}

char* GameFileArray::make_name(const char* prefix, char* out) {
    const std::string start = std::string(folder) + (prefix ? prefix : "");
    // The eight characters are four digits and ".SAV", so the result can fill all 261 bytes and
    // the caller's buffer must be that large.
    if (start.size() + 8 < name_size) {
        std::set<std::string> taken;
        for (const auto& r : records) taken.insert(lower(r->file_name));
        for (int n = 0; n <= last_number; ++n) {
            char number[8];
            std::snprintf(number, sizeof number, "%04d", n);
            const std::string name = start + number + ".SAV";
            platform::FindEntry entry;
            // The disk is asked as well because a file whose header was refused has no record, yet
            // must not be overwritten.
            if (taken.count(lower(name)) || platform::fs_stat(name.c_str(), entry)) continue;
            std::strcpy(out, name.c_str());
            return out;
        }
    }
    record_text(save_text_names_taken);
    return nullptr;
}

void GameFileArray::set_message(const char* text) {
    std::strncpy(message, text ? text : "", name_size - 1);
    message[name_size - 1] = 0;
}

void GameFileArray::record_text(int32_t text_id) {
    // The first text wins: read_trailer names the exact cause, and the general text that set_file
    // adds on the way out is then dropped. An old message left uncleared hides a new one in the
    // same way.
    if (quiet || message[0]) return;
    const char* text = t_error.get(text_id);
    if (text && text[0]) set_message(text);
}

GameFileRecord* GameFileArray::record(int32_t i) const {
    return i >= 1 && i <= count() ? records[static_cast<size_t>(i - 1)].get() : nullptr;
}
