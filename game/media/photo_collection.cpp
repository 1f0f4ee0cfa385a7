/*
 * Keeps a list of photo records in step with the files of one folder. init builds the list from
 * the files on disk; after that, adding, copying and deleting change files and records together. A
 * new photo is made in two stages: add_new_photo stores the record and its flags and notes its
 * position in waiting, and take_waiting writes the pictures once a frame has been drawn. Positions
 * count from 1, and 0 in waiting stands for no photo.
 */
#include "game/media/photo_collection.h"

#include "game/media/media_folders.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <strings.h>
#include <vector>

PhotoCollection current_photos;
PhotoCollection photo_collection;

namespace {

constexpr uint32_t grow_step = 20;

void copy_path(char* out, const std::string& text) { std::snprintf(out, Photo::path_size, "%s", text.c_str()); }

} // namespace

PhotoCollection::PhotoCollection() {
    photos.init(sizeof(Photo), grow_step, 0);
    clear();
}

PhotoCollection::~PhotoCollection() {
    clear();
    photos.free();
}

void PhotoCollection::clear() {
    photos.clear(1);
    folder[0] = 0;
}

void PhotoCollection::init(const char* folder_path) {
    // Empties folder as well, so folder_path must not point at this collection's own folder text.
    clear();
    std::snprintf(folder, sizeof folder, "%s", folder_path ? folder_path : "");
    create_folder("PHOTO\\");
    create_folder(folder);

    const std::vector<std::string> names = plain_files(folder, "*.JPG");
    for (size_t i = names.size(); i-- > 0;) {
        const std::string& name = names[i];
        // Thumbnails lie in the same folder and also match "*.JPG"; their names start with
        // "XHOTO", so this test passes them over. PHOTO007.JPG goes with XHOTO007.JPG and
        // PHOTO007.PHF.
        if (strncasecmp(name.c_str(), "PHOTO", 5) != 0) continue;
        const std::string base = name.substr(0, name.rfind('.'));
        Photo p;
        copy_path(p.photo_path, folder + name);
        std::string thumbnail = name;
        thumbnail[0] = 'X';
        copy_path(p.thumbnail_path, folder + thumbnail);
        copy_path(p.flags_path, folder + base + ".PHF");
        p.read_flags();
        photos.add(&p);
    }
}

bool PhotoCollection::next_free_names(char* photo_path, char* thumbnail_path, char* flags_path) const {
    for (int n = 0; n < max_photos; ++n) {
        char number[8];
        std::snprintf(number, sizeof number, "%03d", n);
        copy_path(photo_path, folder + ("PHOTO" + std::string(number)) + ".JPG");
        bool taken = false;
        // Looks at the records and not at the disk, without regard to case: with 000, 001 and 003
        // in the list, 002 is chosen.
        for (int32_t k = count(); k >= 1 && !taken; --k) taken = strcasecmp(photo(k)->photo_path, photo_path) == 0;
        if (taken) continue;
        copy_path(thumbnail_path, folder + ("XHOTO" + std::string(number)) + ".JPG");
        copy_path(flags_path, folder + ("PHOTO" + std::string(number)) + ".PHF");
        return true;
    }
    return false;
}

int32_t PhotoCollection::add_new_photo() {
    if (count() >= max_photos) return 0;
    Photo p;
    if (!next_free_names(p.photo_path, p.thumbnail_path, p.flags_path)) return 0;
    // The flags must be found before write_flags stores them.
    p.detect_content();
    p.write_flags();
    photos.add(&p);
    // The new record is the last one, so the count is its position.
    waiting = uint32_t(count());
    return 1;
}

bool PhotoCollection::copy_photo_to(int64_t i, PhotoCollection& target) const {
    const Photo* source = photo(i);
    if (!source) return false;
    // Takes the flags along with the record; only the three paths are replaced.
    Photo copy = *source;
    if (!target.next_free_names(copy.photo_path, copy.thumbnail_path, copy.flags_path)) return false;
    copy_file(source->photo_path, copy.photo_path);
    copy_file(source->thumbnail_path, copy.thumbnail_path);
    copy_file(source->flags_path, copy.flags_path);
    target.photos.add(&copy);
    return true;
}

void PhotoCollection::delete_photo(int64_t i) {
    const Photo* p = photo(i);
    if (!p) return;
    delete_file(p->photo_path);
    delete_file(p->thumbnail_path);
    delete_file(p->flags_path);
    // Comes last, because p points into the list and its paths are needed for the deletions.
    photos.remove(i);
}

void PhotoCollection::take_waiting(View3D& view) {
    if (Photo* p = photo(waiting)) p->take(view);
    waiting = 0;
}

int32_t has_photo(double flag) {
    // Cuts the fraction: 5.9 becomes 5, bits 4 and 1, and a photo with either bit is enough. A
    // value of 0 matches no photo.
    const uint32_t bits = uint32_t(int64_t(flag));
    for (int32_t k = current_photos.count(); k >= 1; --k)
        if (current_photos.photo(k)->has_flag(bits)) return 1;
    return 0;
}
