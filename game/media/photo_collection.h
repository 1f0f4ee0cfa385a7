#pragma once
// The photos of one folder under "PHOTO\": loaded from the folder, numbered PHOTO000 … PHOTO999 with the
// lowest free number, added to at the take-photo click, copied into another collection, deleted, and
// published as a web album. current_photos holds the current game's photos ("PHOTO\CURRENT\"),
// photo_collection the photos the player keeps ("PHOTO\COLLECT\").
//
/// A collection owns its records (by value) and its list storage.
#include "engine/dyn_array.h"
#include "game/media/photo.h"

#include <cstdint>

class PhotoCollection {
public:
    static constexpr int32_t max_photos = 1000;

    PhotoCollection();
    ~PhotoCollection();
    PhotoCollection(const PhotoCollection&) = delete;
    PhotoCollection& operator=(const PhotoCollection&) = delete;

    // Loads every PHOTO*.JPG file of the folder (made, with "PHOTO\", when missing); the records come
    // in the reverse of the listing order. Folders and links are passed over.
    void init(const char* folder_path);
    // No photos and no folder; the waiting index stays.
    void clear();
    int32_t count() const { return photos.count; }
    Photo* photo(int64_t i) const { return static_cast<Photo*>(photos.get(i)); }
    // The take-photo click: a new photo with the next free names and the flags of what is in view, its
    // side file written now and its pictures at the next frame. 0 when the collection is full.
    int32_t add_new_photo();
    // The lowest number no record uses: the three paths. False (only the photo path written, the one
    // for 999) when all 1000 are taken.
    bool next_free_names(char* photo_path, char* thumbnail_path, char* flags_path) const;
    // Copies photo i and its files into the target under the target's next free names. False when there
    // is no photo i or the target has no free name.
    bool copy_photo_to(int64_t i, PhotoCollection& target) const;
    // Deletes the picture, the thumbnail and the side file of photo i, then its record.
    void delete_photo(int64_t i);
    // Captures the waiting photo's pictures from the frame just drawn, then clears the waiting index.
    void take_waiting(View3D& view);
    // Publishes the kept photos and the videos as a new web album, then rebuilds the album menu. 1 when
    // both were written; 0 (with a message) when a page could not be, or no album name is free.
    int32_t export_album(const char* title);
    // The album alone (web_album.cpp): 1 on success, 0 when no album name is free or a page cannot be
    // written.
    int32_t write_album(const char* title);

    DynArray photos;
    char folder[Photo::path_size] = {};
    uint32_t waiting = 0;
};

extern PhotoCollection current_photos;
extern PhotoCollection photo_collection;

// Scenario goals: 1 when a photo of the current game carries the flag (the value cut to an integer).
int32_t has_photo(double flag);
