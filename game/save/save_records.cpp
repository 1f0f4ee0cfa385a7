// The seventeen records of a save in their file order, each written and read by its owner.
#include "data/living/opinion_res.h"
#include "engine/game_app_side.h"
#include "engine/misc.h"
#include "engine/sound/ambient_player.h"
#include "game/app/game_app.h"
#include "game/app/start_up.h"
#include "game/career/player_profile.h"
#include "game/economy/firm.h"
#include "game/economy/goods_array.h"
#include "game/economy/group.h"
#include "game/save/game_file_record.h"
#include "game/save/park_view_saves.h"
#include "game/save/save_pieces.h"
#include "game/shell/game.h"
#include "game/shell/game_clock.h"
#include "game/shell/message_log.h"
#include "game/shell/message_system.h"
#include "units/unit_array.h"
#include "world/items/item_array.h"
#include "world/items/item_records.h"
#include "world/nature/decor.h"
#include "world/object_list.h"
#include "world/thought_bubble.h"
#include "world/zoo_list.h"

namespace {

// One row of the save: a name, a writer and a reader. Every reader is handed the version tag, but
// only the zoo list's row uses it.
struct SaveRecordEntry {
    const char* owner;
    int (*write)(File&);
    int (*read)(File&, uint32_t version_tag);
};

// The row order is the file format. In the stream a record is preceded by the common marker and
// not by its owner's name, so a moved row would make existing saves unreadable.
const SaveRecordEntry save_records[save_record_count] = {
    {"game", [](File& f) { return game.write_record(f); }, [](File& f, uint32_t) { return game.read_record(f); }},
    {"game_clock", [](File& f) { return game_clock.write(f); }, [](File& f, uint32_t) { return game_clock.read(f); }},
    {"game_app", [](File& f) { return game_app.write_record(f); },
     [](File& f, uint32_t) { return game_app.read_record(f); }},
    {"group_array", [](File& f) { return group_array.write(f); },
     [](File& f, uint32_t) { return group_array.read(f); }},
    {"opinion_list", [](File& f) { return opinion_list.write(f); },
     [](File& f, uint32_t) { return opinion_list.read(f); }},
    {"firm_array", [](File& f) { return firm_array.write(f); }, [](File& f, uint32_t) { return firm_array.read(f); }},
    {"unit_array", [](File& f) { return unit_array.write(f); }, [](File& f, uint32_t) { return unit_array.read(f); }},
    {"decor_array", [](File& f) { return write_object_list(f, decor_array); },
     [](File& f, uint32_t) { return decor_array.read(f); }},
    {"zoo_array", [](File& f) { return zoo_list.write(f); },
     [](File& f, uint32_t tag) { return zoo_list.read(f, tag == save_tag_older); }},
    {"item_array", [](File& f) { return item_array.write(f); }, [](File& f, uint32_t) { return item_array.read(f); }},
    {"message_log", [](File& f) { return message_log.write(f); },
     [](File& f, uint32_t) { return message_log.read(f); }},
    {"message_system", [](File& f) { return message_system.write(f); },
     [](File& f, uint32_t) { return message_system.read(f); }},
    {"thought_bubble_array", [](File& f) { return thought_bubble_list.write(f); },
     [](File& f, uint32_t) { return thought_bubble_list.read(f); }},
    {"goods_array", [](File& f) { return goods_array.write(f); },
     [](File& f, uint32_t) { return goods_array.read(f); }},
    {"player_profile", [](File& f) { return player_profile.write_record(f); },
     [](File& f, uint32_t) { return player_profile.read_record(f); }},
    {"player_profile_backup", [](File& f) { return player_profile_backup.write_record(f); },
     [](File& f, uint32_t) { return player_profile_backup.read_record(f); }},
    {"zoo_view", [](File& f) { return park_view_saves().write_record(f); },
     [](File& f, uint32_t) { return park_view_saves().read_record(f); }},
};

} // namespace

// k counts from 1: 1 gives "game" and 3 gives "game_app"; a number outside the table gives an
// empty text.
const char* save_record_owner(int k) { return k >= 1 && k <= save_record_count ? save_records[k - 1].owner : ""; }

int GameFileRecord::write_records(File& file) {
    for (const SaveRecordEntry& r : save_records) {
        // Input, ambient sound and the progress display get one turn per record, because this loop
        // does not return until the save is done.
        game_app_side().poll_input();
        ambient_player.update();
        progress_screen.step("");
        // The first failure ends the save at once; the records before it are already in the file,
        // so 0 means an incomplete save.
        if (!put_u32_piece(file, save_record_marker) || !r.write(file)) return 0;
    }
    return 1;
}

int GameFileRecord::read_records(File& file) {
    // Stands before the first record is read and is resolved after the last one, when the firms'
    // zoos are listed too.
    PendingAttachments pending;
    int ok = 1;
    uint32_t seeds[2] = {};
    for (int k = 0; k < save_record_count && ok; ++k) {
        uint32_t marker = 0;
        // A wrong marker means the stream is out of step, so the record's reader is not called at
        // all.
        ok = get_u32_piece(file, marker) && marker == save_record_marker && save_records[k].read(file, version_tag);
        // Index 2 is the game_app row. The seeds are taken right after it, before the group list
        // and the later records can draw numbers; if that row moves, this index must move with it.
        if (ok && k == 2) {
            game.loading = 1;
            seeds[0] = misc.get_seed();
            seeds[1] = second_misc.get_seed();
        }
    }
    // The firms come before the zoos in the stream: each firm's zoo is asked for once both are read.
    if (ok && !firm_array.zoos_listed()) ok = 0;
    if (ok && !pending.resolve()) ok = 0;
    // What the later records drew while they were read does not move the game's random numbers on: the
    // loaded game goes on from the seeds it was saved with.
    if (ok) {
        // Reached only when all records were read, so both seeds have been filled by then.
        misc.set_seed(seeds[0]);
        second_misc.set_seed(seeds[1]);
    }
    // Failures inside the loop and after it also come through here, so the loading flag is not
    // left set.
    game.loading = 0;
    return ok;
}
