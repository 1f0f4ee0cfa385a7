#pragma once
// The save slots (`game_file_array`): one GameFileRecord per "*.SAV" file of the current save folder, newest
// first, each with the header of its trailer; the autosave and the quick save find their fixed slots here
// and a player save takes a new numbered name. The list keeps the first failure text of the last save,
// load or header read; a scan reads quietly and leaves no text behind.
//
/// The list owns its records; every scan makes them anew, so callers look a record up again after one.
#include "game/save/game_file_record.h"

#include <cstdint>
#include <memory>
#include <vector>

// The t_error text of a player save that finds every numbered name taken.
constexpr int32_t save_text_names_taken = 16;

class GameFileArray {
public:
    static constexpr int name_size = 261;
    static constexpr int last_number = 9999;

    // The folder "SAVE\", made when missing, and scanned.
    void init();
    // Frees every record, the last first.
    void clear();
    // With change 0 the folder is scanned as given. With change 1 it is relative to the current folder:
    // ".\" the current one, "..\" one level up (never above "SAVE\"), any other text a subfolder name, which
    // may not hold a separator or be "." or "..". 0 (and nothing changed) for a refused folder.
    int scan(const char* folder, int change);
    // A new record for the file at the end, or null (nothing added) when its header cannot be read.
    GameFileRecord* add(const char* file_name, int read_header);
    // The record of that file name in any letter case, the last match first; null when none.
    GameFileRecord* find(const char* file_name) const;
    // The name of a new player save: folder, prefix and the first of 0000..9999 that neither a record nor a
    // file on disk has, with ".SAV". Null (text 16) when every number is taken or the name is too long.
    char* make_name(const char* prefix, char* out);
    // At most 260 characters of the text; the empty text clears the message.
    void set_message(const char* text);
    // The t_error text, kept only while the list is not quiet, no text is kept yet and the text is not empty.
    void record_text(int32_t text_id);

    int32_t count() const { return static_cast<int32_t>(records.size()); }
    // Record i (1..count), null outside.
    GameFileRecord* record(int32_t i) const;

    char folder[name_size] = "SAVE\\";
    uint8_t quiet = 0;
    char message[name_size] = {};

private:
    std::vector<std::unique_ptr<GameFileRecord>> records;
};

extern GameFileArray game_file_array;
