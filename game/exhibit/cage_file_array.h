#pragma once
// The exhibit list: every design file of EXHIBIT\ (the player's own) and of EXHIBIT\UNLOCKED\ (the ones
// that come with the game or were unlocked) with its header, own designs newest first, then the unlocked
// ones by name. It answers the career's questions about listed designs once installed.
//
/// The list owns its records.
#include "game/exhibit/cage_file_record.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CageFileArray {
public:
    static constexpr int last_number = 9999;

    CageFileArray() = default;
    ~CageFileArray() { clear(); }
    CageFileArray(const CageFileArray&) = delete;
    CageFileArray& operator=(const CageFileArray&) = delete;

    // Rebuilds the list from both folders and sorts it. Files that are not readable designs are skipped
    // (and logged); folders named like design files are skipped.
    void init();
    // A record for the file at the path with its header read; null (nothing added) when the file cannot
    // be read as a design header.
    CageFileRecord* add(const char* path);
    // An empty record for the caller to fill in.
    CageFileRecord* add();
    // Record i (1-based); null outside the list.
    CageFileRecord* get(int32_t i) const;
    int32_t count() const { return static_cast<int32_t>(records.size()); }
    void remove(int32_t i);
    void clear() { records.clear(); }
    // The last record whose path equals the path without regard to case; 0 when none.
    int32_t find(const char* path) const;
    // "EXHIBIT\<stem>nnnn.XBT" for the lowest number 0000..9999 that neither a record nor a file on disk
    // has; false (logged) when every number is taken. The stem is copied as it is, never read as a format.
    bool make_file_name(std::string& out, const char* stem) const;
    // Own designs newest saved first, then unlocked designs by exhibit name ignoring case.
    void sort();

private:
    void add_folder(const char* folder, bool unlocked);

    std::vector<std::unique_ptr<CageFileRecord>> records;
};

extern CageFileArray cage_file_array;
