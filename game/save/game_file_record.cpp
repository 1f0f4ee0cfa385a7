/*
 * Writes, checks and reads the file behind a save slot. Saving runs through records, compression,
 * header and trailer on a temporary file; loading starts from the trailer at the end, expands a
 * copy if the header says so, tests the first marker and then reads the records. The trailer stays
 * plain behind the stream, so a slot's header can be read without expanding anything. KeptGame
 * uses the same record writer and reader for a copy of the running game.
 */
#include "game/save/game_file_record.h"

#include "engine/files/lzw.h"
#include "game/app/game_app.h"
#include "game/app/panel_steps.h"
#include "game/app/park_view_shell.h"
#include "game/career/player_profile.h"
#include "game/economy/firm.h"
#include "game/save/game_file_array.h"
#include "game/save/save_pieces.h"
#include "game/shell/game.h"
#include "game/shell/game_clock.h"
#include "platform/byte_stream.h"
#include "platform/clock.h"
#include "platform/fs.h"
#include "units/unit_array.h"
#include "world/park/zoo_grid.h"
#include <vector>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

const char* const load_temp_name = "SAVE\\loadgame.TMP";
const char* const kept_game_name = "SAVE\\keepgame.TMP";

namespace {

// The firm that runs the zoo the park view shows; null without one.
const Firm* shown_firm() {
    // Slots are numbered from 1 to slot_count() inclusive, and a slot that gives null is passed
    // over.
    const Zoo* zoo = park_view_shell().current_zoo();
    if (!zoo) return nullptr;
    for (int32_t k = 1; k <= firm_array.slot_count(); ++k)
        if (const Firm* f = firm_array.get(static_cast<uint32_t>(k)); f && f->zoo() == zoo) return f;
    return nullptr;
}

// Copies a whole file through the replacing writer; false when it cannot be read or written.
bool copy_file(const char* from, const char* to) {
    const int in = platform::fs_open_read(from);
    if (in < 0) return false;
    std::vector<uint8_t> bytes;
    const int64_t size = platform::fs_size(in);
    // The size has to fit the 32-bit count of fs_read. A short read counts as a failure, so a
    // partial copy is not written to the target.
    bool ok = size >= 0 && size < 0x7FFFFFFF;
    if (ok) {
        bytes.resize(static_cast<size_t>(size));
        uint32_t got = 0;
        ok = platform::fs_read(in, bytes.data(), static_cast<uint32_t>(size), &got) && got == size;
    }
    platform::fs_close(in);
    return ok && platform::fs_write_replacing(to, bytes.data(), static_cast<uint32_t>(bytes.size()));
}

} // namespace

// The packed stream is picked up beside the file as name + ".lzw" and then takes the file's place.
// A 0 is no error to save, which stores the result as the header's compressed flag.
int compress_save_file(const char* name) {
    LzwFile lzw;
    if (!lzw.compress_file(name)) return 0;
    const std::string packed = std::string(name) + ".lzw";
    if (platform::fs_replace(packed.c_str(), name)) return 1;
    platform::fs_remove(packed.c_str());
    return 0;
}

int expand_save_file(const char* name) {
    LzwFile lzw;
    return lzw.expand_file(name) ? 1 : 0;
}

// Trailer

int GameFileRecord::write_trailer(File& file) {
    // Length and tag come last because read_trailer finds them at fixed distances from the end,
    // whatever the size of the stream.
    uint8_t bytes[SaveHeader::size];
    header.to_bytes(bytes);
    return file.write(bytes, sizeof bytes) && file.write_u32(SaveHeader::size) && file.write_u32(save_tag_current);
}

int GameFileRecord::read_trailer(File& file) {
    const uint32_t size = file.size();
    // A smaller file cannot hold the length and the tag, and the unsigned subtractions below would
    // wrap.
    if (size < 8) return 0;
    file.seek(static_cast<int32_t>(size - 4), 0);
    version_tag = file.read_u32();
    if (version_tag != save_tag_current && version_tag != save_tag_older) {
        // A tag of the version family is another version's file; anything else ends a cut-short or
        // overwritten one.
        const bool other_version = (version_tag & 0xFFFFFF00u) == (save_tag_current & 0xFFFFFF00u);
        game_file_array.record_text(other_version ? save_text_unknown_version : save_text_damaged);
        return 0;
    }
    file.seek(static_cast<int32_t>(size - 8), 0);
    const uint32_t length = file.read_u32();
    // The length comes from the file; one larger than the bytes ahead of it would make the seek
    // offset below wrap.
    if (static_cast<int32_t>(length) < 0 || length > size - 8) return 0;
    uint8_t bytes[SaveHeader::size];
    // The buffer starts with the record's present header, so a shorter stored header replaces only
    // the front fields and the others keep their values. Of a longer one only the first 208 bytes
    // are read.
    header.to_bytes(bytes);
    if (file.seek(static_cast<int32_t>(size - 8 - length), 0) == 0xFFFFFFFFu) return 0;
    if (!file.read(bytes, std::min<uint32_t>(length, SaveHeader::size))) return 0;
    header.from_bytes(bytes);
    // With a 208-byte header, a file of 1216 bytes gives 1216 - 8 - 208 = 1000 bytes of records.
    stream_size = size - 8 - length;
    if (header.reserved != 0) {
        game_file_array.record_text(save_text_damaged);
        return 0;
    }
    return 1;
}

void GameFileRecord::fill_header(uint8_t compressed, const char* save_name, uint8_t kind) {
    // One clock reading serves both times, so they describe the same moment.
    const int64_t now = platform::clock_unix_seconds();
    header = SaveHeader();
    header.compressed = compressed;
    header.saved_utc = filetime_from_unix(now);
    header.saved_local = local_filetime(now);
    header.mode = static_cast<uint8_t>(game_app.mode);
    header.previous_mode = static_cast<uint8_t>(game_app.previous_mode);
    header.day = game_clock.day;
    header.minutes = game_clock.minutes;
    header.base_year = game_clock.base_year;
    header.set_save_name(save_name);
    header.scenario_level = game.scenario_level;
    header.scenario_variant = game.scenario_variant;
    header.game_kind = game.game_kind;
    header.save_kind = kind;
    header.profile_serial = game.scenario_level >= 6 ? player_profile.serial : SaveHeader::no_profile;
    const Firm* firm = shown_firm();
    header.set_firm_name(firm ? firm->name : "");
}

// Slot

int GameFileRecord::set_file(const char* name, int read_header) {
    // The name is stored before the trailer is read. With read_header 0 the header stays as it
    // was, which is enough for a slot about to be written.
    if (!name || std::strlen(name) >= sizeof file_name) return 0;
    std::strcpy(file_name, name);
    if (!read_header) return 1;
    File file;
    const bool ok = open_save_file(file, file_name, SaveOpen::read, 0) && read_trailer(file);
    file.close();
    if (ok) return 1;
    game_file_array.record_text(save_text_read_failed);
    return 0;
}

// "SAVE\GAME0001.SAV" gives "SAVE\GAME0001.JPG"; a name without a dot is copied unchanged. The
// buffer should be as large as file_name.
char* GameFileRecord::thumbnail_name(char* out) const {
    std::strcpy(out, file_name);
    char* dot = std::strrchr(out, '.');
    if (dot) std::strcpy(dot, ".JPG");
    return out;
}

int GameFileRecord::save(const char* save_name, uint8_t kind) {
    const std::string temp = std::string(file_name) + ".tmp";
    File file;
    // Every failed step ends here. The file is closed before it is removed, and the packed file
    // goes too, in case compression stopped halfway.
    auto fail = [&] {
        file.close();
        platform::fs_remove(temp.c_str());
        platform::fs_remove((temp + ".lzw").c_str());
        game_file_array.record_text(save_text_write_failed);
        return 0;
    };
    if (!open_save_file(file, temp.c_str(), SaveOpen::create, 1)) return fail();
    file.gather_writes(); // the records are written field by field
    // Gathered writes may still be waiting in memory, so the flush has to succeed before the
    // stream counts as written.
    if (!write_records(file) || !file.flush()) return fail();
    file.close();
    // Works on the file by name and may replace it, hence the close above. The header is filled
    // only afterwards because it records whether compression took place.
    const uint8_t compressed = static_cast<uint8_t>(compress_save_file(temp.c_str()));
    fill_header(compressed, save_name, kind);
    if (!open_save_file(file, temp.c_str(), SaveOpen::append, 0) || !write_trailer(file)) return fail();
    file.close();
    if (!platform::fs_replace(temp.c_str(), file_name)) return fail();
    // A career save also keeps the animal serials handed out so far in the profile's own file.
    if (header.game_kind == 1 && game.scenario_level > PlayerProfile::tutorial_levels)
        if (PlayerProfile* profile = player_profile_array.current()) {
            profile->animal_serial = unit_array.serial;
            player_profile_array.save_current();
        }
    return 1;
}

int GameFileRecord::load() {
    SaveGameLoad l(*this);
    return l.check() && l.read() ? 1 : 0;
}

// Load

SaveGameLoad::SaveGameLoad(GameFileRecord& record) : record(record) {}

// The stream may be open on the temporary file, so it is closed before the removal.
SaveGameLoad::~SaveGameLoad() {
    stream.close();
    platform::fs_remove(load_temp_name);
}

bool SaveGameLoad::check() {
    // Reset first, so that read() refuses after a failed check.
    checked = false;
    File file;
    const bool trailer = open_save_file(file, record.file_name, SaveOpen::read, 0) && record.read_trailer(file);
    file.close();
    if (!trailer || record.header.compressed > 1 || record.stream_size == 0) {
        game_file_array.record_text(save_text_read_failed);
        return false;
    }
    const char* name = record.file_name;
    if (record.header.compressed) {
        // Expansion changes a file in place, so it is done on a copy and the slot's own file stays
        // as saved.
        if (!copy_file(record.file_name, load_temp_name) || !expand_save_file(load_temp_name)) {
            game_file_array.record_text(save_text_read_failed);
            return false;
        }
        name = load_temp_name;
    }
    uint32_t marker = 0;
    if (!open_save_file(stream, name, SaveOpen::read, 1) || !get_u32_piece(stream, marker) ||
        marker != save_record_marker) {
        stream.close();
        game_file_array.record_text(save_text_read_failed);
        return false;
    }
    // The marker just tested is part of the first record, so the stream goes back to the start for
    // read_records.
    stream.seek(0, 0);
    checked = true;
    return true;
}

bool SaveGameLoad::read() {
    // Each successful check allows one read; the stream and the flag are both used up here.
    const bool ok = checked && record.read_records(stream);
    stream.close();
    checked = false;
    if (!ok) {
        game_file_array.record_text(save_text_read_failed);
        return false;
    }
    // The modes come from the header, not from the records, and are set only once every record has
    // been read.
    game_app.set_mode(static_cast<int8_t>(record.header.mode));
    game_app.previous_mode = static_cast<int8_t>(record.header.previous_mode);
    panel_steps().rebuild_staff_lists();
    return true;
}

// The running game kept

KeptGame::~KeptGame() {
    if (kept) platform::fs_remove(kept_game_name);
}

bool KeptGame::keep() {
    GameFileRecord record;
    File file;
    kept = open_save_file(file, kept_game_name, SaveOpen::create, 1) && record.write_records(file);
    file.close();
    if (!kept) platform::fs_remove(kept_game_name);
    return kept;
}

bool KeptGame::put_back() {
    if (!kept) return false;
    GameFileRecord record;
    // The kept file has no trailer to supply a tag, and a new record starts with 0, so the current
    // tag is set by hand before the records are read.
    record.version_tag = save_tag_current;
    File file;
    const bool ok = open_save_file(file, kept_game_name, SaveOpen::read, 1) && record.read_records(file);
    file.close();
    return ok;
}
