#pragma once
// One save slot (`GameFileRecord`): the path of a save file under SAVE\, the header read from its trailer and
// its version tag; and the file itself: the seventeen marked records of the running game, written by their
// owners in a fixed order and LZW-compressed, closed by the header, its length and the version tag.
//
// A save never costs the previous one: the records go to a temporary file beside the slot's file, which
// replaces it only once the trailer is written. A load checks the trailer, the header, the expansion and
// the first marker before anything of the running game is touched.
#include "engine/files/file.h"
#include "game/save/save_header.h"

#include <cstdint>

class View3D;

constexpr uint32_t save_tag_current = 0x76425852; // "RXBv"
constexpr uint32_t save_tag_older = 0x76425851;   // "QXBv": read, never written
constexpr int save_record_count = 17;

// The t_error texts the save file records.
enum SaveErrorText : int32_t {
    save_text_read_failed = 9,
    save_text_write_failed = 10,
    save_text_unknown_version = 13,
    save_text_damaged = 15,
};

class GameFileRecord {
public:
    // The record stream on an open tagged file; 1 or 0 at the first failed marker or record. Between the
    // records the writer polls the input, feeds the ambient streams and steps the loading screen. The
    // reader sets the game's loading flag after record 3, asks whether every firm's park was read and ties
    // the pending attachments last; the random generators end at the seeds record 3 gave them.
    int write_records(File& file);
    int read_records(File& file);
    // The trailer on an open plain file: the header, its length and the tag; reading records text 13 or 15.
    int write_trailer(File& file);
    int read_trailer(File& file);
    void fill_header(uint8_t compressed, const char* save_name, uint8_t kind);
    // The file name (at most 260 characters); with read_header, the trailer of that file too (text 9 when
    // it cannot be read).
    int set_file(const char* name, int read_header);
    // Writes the running game into the slot's file; 1 or 0 (text 10, the old file and thumbnail kept).
    int save(const char* save_name, uint8_t kind);
    // Replaces the running game with the slot's; 1 or 0 (text 9). Callers that must keep the running game
    // when the file is refused use SaveGameLoad.
    int load();
    // The view's picture as a 128 × 128 JPEG under thumbnail_name (the view fills the top 128 × 96); a view
    // that cannot render writes nothing. Always 1.
    int save_thumbnail(View3D& view);
    char* thumbnail_name(char* out) const;

    uint16_t id = 0;
    char file_name[261] = {};
    SaveHeader header;
    uint32_t version_tag = 0;
    uint32_t stream_size = 0; // the bytes ahead of the trailer, as the last trailer read found them
};

// One load in progress. check() opens the slot's stream (a compressed one expanded into SAVE\loadgame.TMP)
// and tests the trailer, the header and the first marker; nothing of the running game changes until
// read(). SAVE\loadgame.TMP is removed when the load ends, whatever happened.
class SaveGameLoad {
public:
    explicit SaveGameLoad(GameFileRecord& record);
    ~SaveGameLoad();
    SaveGameLoad(const SaveGameLoad&) = delete;
    SaveGameLoad& operator=(const SaveGameLoad&) = delete;

    bool check();
    // The records, then the saved application mode and the staff panel's rebuild; text 9 on failure.
    bool read();

private:
    GameFileRecord& record;
    File stream;
    bool expanded = false;
    bool checked = false;
};

// The running game's record stream, kept plain in SAVE\keepgame.TMP while a load replaces it: a load refused
// after the world was cleared reads it back. The file goes with the object.
class KeptGame {
public:
    KeptGame() = default;
    ~KeptGame();
    KeptGame(const KeptGame&) = delete;
    KeptGame& operator=(const KeptGame&) = delete;

    // False when the stream could not be written (nothing is kept then).
    bool keep();
    // Reads the kept stream into a cleared world; false when nothing was kept or it did not read.
    bool put_back();

private:
    bool kept = false;
};

// The record stream compressed in place; 1 when it was, 0 when the compressor declined and it stays plain.
int compress_save_file(const char* name);
// The compressed stream of the file expanded in place; 1 when it was.
int expand_save_file(const char* name);

// Where a compressed save is expanded for reading, and where the running game waits during a load.
extern const char* const load_temp_name;
extern const char* const kept_game_name;

// The owner of record k (1..17).
const char* save_record_owner(int k);
