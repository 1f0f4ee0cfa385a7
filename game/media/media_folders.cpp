/*
 * Keeps each save's photos in a folder of its own and swaps them with the current game's folder on
 * saving and loading. The three save functions first turn the save name into a folder text, then
 * build on delete_folder, create_folder and copy_folder. Whole-folder work passes two checks:
 * is_photo_subfolder judges the text alone, is_plain_folder asks the file system whether a real
 * folder is there. Both are needed, as a well-formed text may still name a link or nothing at all.
 */
#include "game/media/media_folders.h"

#include "game/media/photo_collection.h"
#include "platform/fs.h"
#include "platform/fs_folders.h"

#include <cstring>
#include <strings.h>
#include <vector>

namespace {

constexpr const char* photo_root = "PHOTO\\";
constexpr const char* current_folder = "PHOTO\\CURRENT\\";

// The folder text without its closing separator, so that a link is seen as a link and not followed.
std::string without_last_separator(const char* folder) {
    std::string s = folder ? folder : "";
    while (!s.empty() && (s.back() == '\\' || s.back() == '/')) s.pop_back();
    return s;
}

// False for a null or empty text, a missing entry, a file or a link.
bool is_plain_folder(const char* folder) {
    platform::FindEntry entry;
    const std::string path = without_last_separator(folder);
    return !path.empty() && platform::fs_stat(path.c_str(), entry) && entry.is_dir && !entry.is_link;
}

} // namespace

int create_folder(const char* path) {
    platform::FindEntry entry;
    const std::string folder = without_last_separator(path);
    // Anything already there under that name, even a file, gives 0, so 0 does not mean that the
    // folder is missing.
    if (folder.empty() || platform::fs_stat(folder.c_str(), entry)) return 0;
    return platform::fs_make_dir(folder.c_str()) ? 1 : 0;
}

int copy_file(const char* source, const char* target) {
    platform::FindEntry entry;
    if (!source || !target || !platform::fs_stat(source, entry) || entry.is_dir || entry.is_link) return 0;
    // The read and write calls take 32-bit byte counts; a larger size would be cut by the casts
    // below.
    if (entry.size > 0xFFFFFFFFu) return 0;
    const int handle = platform::fs_open_read(source);
    if (handle == -1) return 0;
    std::vector<uint8_t> bytes(size_t(entry.size));
    uint32_t got = 0;
    const bool read = platform::fs_read(handle, bytes.data(), uint32_t(bytes.size()), &got) && got == bytes.size();
    platform::fs_close(handle);
    // The target is touched only once the whole source is in memory, so a short read leaves the
    // old target as it was.
    return read && platform::fs_write_replacing(target, bytes.data(), uint32_t(bytes.size())) ? 1 : 0;
}

int delete_file(const char* path) { return path && platform::fs_remove(path) ? 1 : 0; }

std::vector<std::string> plain_files(const char* folder, const char* pattern) {
    std::vector<platform::FindEntry> found;
    // The folder must not be null and must end with its separator, as the pattern is joined
    // straight on: "PHOTO\CURRENT\" and "*.JPG" give "PHOTO\CURRENT\*.JPG".
    const std::string wanted = std::string(folder) + (pattern && *pattern ? pattern : "*.*");
    platform::fs_find(wanted.c_str(), found);
    std::vector<std::string> names;
    for (const platform::FindEntry& e : found)
        if (!e.is_dir && !e.is_link && e.name != "." && e.name != "..") names.push_back(e.name);
    return names;
}

// Works on the text only, with slashes turned to backslashes and the root compared without regard
// to case. "photo/Park1/" passes with the single part "Park1"; "PHOTO\A\..\B" fails at the part
// "..", and "PHOTO\A\\B" fails at the empty part between the two separators.
bool is_photo_subfolder(const char* folder) {
    if (!folder) return false;
    std::string s = folder;
    for (char& c : s)
        if (c == '/') c = '\\';
    const size_t root = std::strlen(photo_root);
    if (s.size() <= root || strncasecmp(s.c_str(), photo_root, root) != 0) return false;
    // Drops the closing separators first, which would otherwise give an empty last part and refuse
    // every folder text written in the usual way.
    s = without_last_separator(s.c_str() + root);
    if (s.empty()) return false;
    size_t start = 0;
    for (;;) {
        const size_t end = s.find('\\', start);
        const std::string part = s.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (part.empty() || part == "." || part == ".." || part.find(':') != std::string::npos) return false;
        if (end == std::string::npos) return true;
        start = end + 1;
    }
}

void copy_folder(const char* source_folder, const char* target_folder, const char* pattern) {
    if (!is_photo_subfolder(source_folder) || !is_photo_subfolder(target_folder)) return;
    // The target must exist already, so callers create it before copying.
    if (!is_plain_folder(source_folder) || !is_plain_folder(target_folder)) return;
    const std::vector<std::string> names = plain_files(source_folder, pattern);
    for (size_t i = names.size(); i-- > 0;)
        copy_file((source_folder + names[i]).c_str(), (target_folder + names[i]).c_str());
}

void delete_folder(const char* folder) {
    if (!is_photo_subfolder(folder) || !is_plain_folder(folder)) return;
    // The names are collected before the first deletion, so the listing is not disturbed while
    // files go.
    const std::vector<std::string> names = plain_files(folder, "*.*");
    for (size_t i = names.size(); i-- > 0;) delete_file((folder + names[i]).c_str());
    platform::fs_remove_dir(without_last_separator(folder).c_str());
}

// "My Park 2" becomes "PHOTO\MyPark2\". The reserved names are compared after the other characters
// are dropped, so "cur rent" is refused as well.
bool save_photo_folder(const char* save_name, std::string& out) {
    if (!save_name || std::strpbrk(save_name, "\\/:")) return false;
    std::string name;
    for (const char* p = save_name; *p; ++p) {
        const char c = *p;
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-')
            name += c;
    }
    if (name.empty() || strcasecmp(name.c_str(), "CURRENT") == 0 || strcasecmp(name.c_str(), "COLLECT") == 0)
        return false;
    out = photo_root + name + "\\";
    return true;
}

bool store_save_photos(const char* save_name) {
    std::string folder;
    if (!save_photo_folder(save_name, folder)) return false;
    // Emptying the folder first keeps photos deleted since the last save from staying in the
    // save's copy. The root is then made before the subfolder, since create_folder makes one level
    // at a time.
    delete_folder(folder.c_str());
    create_folder(photo_root);
    create_folder(folder.c_str());
    copy_folder(current_folder, folder.c_str());
    return true;
}

bool restore_save_photos(const char* save_name) {
    std::string folder;
    if (!save_photo_folder(save_name, folder)) return false;
    delete_folder(current_folder);
    create_folder(photo_root);
    create_folder(current_folder);
    // A save without a photo folder copies nothing, which leaves the current game with no photos.
    copy_folder(folder.c_str(), current_folder);
    // Must follow the copy: init lists the files in the folder and reads their flags at that
    // moment.
    current_photos.init(current_folder);
    return true;
}

bool delete_save_photos(const char* save_name) {
    std::string folder;
    if (!save_photo_folder(save_name, folder)) return false;
    delete_folder(folder.c_str());
    return true;
}
