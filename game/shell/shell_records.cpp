// The save records of the game shell: the game, the clock, the message log and the message system.
#include "game/save/save_pieces.h"
#include "game/shell/game.h"
#include "game/shell/game_clock.h"
#include "game/shell/message_log.h"
#include "game/shell/message_system.h"
#include "platform/byte_stream.h"
#include "platform/clock.h"

#include <cmath>
#include <memory>

namespace {

// Each image size must equal the bytes its writer puts in, because the reader asks for exactly
// that many. For the game: one kind byte, three 16-bit values (6), five run flags (5), the 32-bit
// time limit (4) and five closing bytes make 21.
constexpr uint32_t game_image_size = 21;
constexpr uint32_t clock_image_size = 57;
// 11 bytes up to the firm, 12 for stamp, day and minute, 6 for the text marker and the zero after
// it, 6 for the unit and its stamp: 35. The text follows the image and is not counted.
constexpr uint32_t message_image_size = 35;
constexpr uint32_t message_text_limit = 0x10000;
// The kind byte and three 16-bit values come first, 1 + 6 = 7, so the run flags fill bytes 7 to
// 11.
constexpr int run_flags_at = 7;
constexpr int run_flag_count = 5;

// A clock installed in real_seconds takes precedence over the system's, so a run with its own
// clock also saves and loads by it.
uint32_t clock_now() {
    return game_clock.real_seconds ? game_clock.real_seconds() : static_cast<uint32_t>(platform::clock_unix_seconds());
}

} // namespace

// Game

int Game::write_record(File& file) const {
    ByteWriter w;
    w.u8(game_kind);
    w.u16(scenario_level);
    w.u16(scenario_variant);
    w.u16(previous_level);
    w.u8(begun);
    w.u8(initialised);
    w.u8(sprites_loaded);
    w.u8(world_created);
    w.u8(constants_read);
    w.u32(time_limit);
    w.u8(scenario_result);
    w.u8(autosave_requested);
    w.u8(loading);
    w.u8(all_goals_met);
    w.u8(first_attempt);
    return put_piece(file, w) && researched_species.write(file);
}

// Both pieces are fetched before a field is assigned, so a failure there leaves the game's plain
// fields as they were. The fields must be read in the order write_record() puts them.
int Game::read_record(File& file) {
    std::vector<uint8_t> image;
    if (!get_piece(file, image, game_image_size) || !researched_species.read(file)) return 0;
    ByteReader r(image.data(), image.size());
    game_kind = r.u8();
    scenario_level = r.u16();
    scenario_variant = r.u16();
    previous_level = r.u16();
    r.skip(run_flag_count); // the running game's own flags stay
    static_assert(run_flags_at == 7);
    time_limit = r.u32();
    scenario_result = r.u8();
    autosave_requested = r.u8();
    loading = r.u8();
    all_goals_met = r.u8();
    first_attempt = r.u8();
    return r.ok() ? 1 : 0;
}

// Game clock

int GameClock::write(File& file) { return write(file, clock_now()); }
int GameClock::read(File& file) { return read(file, clock_now()); }

// Play time is banked up to now_seconds before the image is built, so the saved total includes the
// current session. This changes the clock, which is why writing is not const.
int GameClock::write(File& file, uint32_t now_seconds) {
    bank_play_time(now_seconds);
    ByteWriter w;
    for (uint32_t v : {base_year, history_day, history_year, start_day, start_year}) w.u32(v);
    w.f32(minutes);
    for (uint32_t v : {day, day_of_month, month, year, season}) w.u32(v);
    w.u8(flags);
    w.u32(play_start);
    w.u32(played_seconds);
    w.f32(loan_rate);
    return put_piece(file, w);
}

// The image is decoded into a local clock and copied over this one only after the checks, so a
// refused record leaves the running clock untouched.
int GameClock::read(File& file, uint32_t now_seconds) {
    std::vector<uint8_t> image;
    if (!get_piece(file, image, clock_image_size)) return 0;
    ByteReader r(image.data(), image.size());
    GameClock c;
    for (uint32_t* v : {&c.base_year, &c.history_day, &c.history_year, &c.start_day, &c.start_year}) *v = r.u32();
    c.minutes = r.f32();
    for (uint32_t* v : {&c.day, &c.day_of_month, &c.month, &c.year, &c.season}) *v = r.u32();
    c.flags = r.u8();
    c.play_start = r.u32();
    c.played_seconds = r.u32();
    c.loan_rate = r.f32();
    // The minutes test is written as a negated range so that a NaN fails it too. The day is
    // checked against 31 whatever the month, so 31 in month 2 passes.
    if (!r.ok() || c.month < 1 || c.month > 12 || c.day_of_month < 1 || c.day_of_month > 31 || c.season > 3 ||
        !(c.minutes >= 0.0f && c.minutes <= minutes_per_day) || !std::isfinite(c.loan_rate))
        return 0;
    // The step and time hooks belong to the running program and are not in the record; without
    // these two lines the copy below would drop them.
    c.steps = steps;
    c.real_seconds = real_seconds;
    // The saved start is replaced by the present, so the time between saving and loading does not
    // count as played.
    c.play_start = now_seconds;
    *this = c;
    return 1;
}

// Message log

int MessageLog::write(File& file) const {
    // Slots are written in order from 1, empty ones as a lone marker byte of 1, so that messages
    // keep their numbers. The free list comes last.
    const int32_t n = records.slot_count();
    if (n > 0xFFFF || !put_u16_piece(file, static_cast<uint16_t>(n))) return 0;
    for (int32_t k = 1; k <= n; ++k) {
        const MessageRecord* m = records.get(k);
        if (!put_u8_piece(file, m ? 0 : 1)) return 0;
        if (!m) continue;
        ByteWriter w;
        w.u16(m->id);
        w.u32(m->read);
        w.u8(m->ticker_state);
        w.u16(m->type);
        w.u16(m->firm);
        w.u32(m->stamp);
        w.u32(m->day);
        w.i32(m->minute);
        w.u32(1); // the text follows
        w.u16(0);
        w.u16(m->unit);
        w.u32(m->unit_stamp);
        if (!put_piece(file, w) || !put_text_u32(file, m->text)) return 0;
    }
    return records.write_free_list(file);
}

// Rebuilds the log slot by slot into a cleared list. Any failure ends the loop and clears the log
// again, so a caller gets either the whole log or an empty one.
int MessageLog::read(File& file) {
    clear();
    uint16_t n = 0;
    bool ok = get_u16_piece(file, n) && count_fits(file, n, 3, 0xFFFF);
    for (uint32_t k = 1; ok && k <= n; ++k) {
        uint8_t empty = 0;
        ok = get_u8_piece(file, empty) && empty <= 1;
        if (!ok || empty) {
            // An empty slot still takes up its number; skipping it would shift later messages and
            // fail their id check.
            if (ok) records.add_empty();
            continue;
        }
        std::vector<uint8_t> image;
        ok = get_piece(file, image, message_image_size);
        if (!ok) break;
        ByteReader r(image.data(), image.size());
        MessageRecord saved;
        saved.id = r.u16();
        r.skip(5); // read flag and ticker state: a loaded message starts unread
        saved.type = r.u16();
        saved.firm = r.u16();
        saved.stamp = r.u32();
        saved.day = r.u32();
        saved.minute = r.i32();
        const uint32_t has_text = r.u32();
        r.u16();
        saved.unit = r.u16();
        if (has_text) ok = get_text_u32(file, saved.text, message_text_limit);
        // The message goes in through add(), and both its saved id and the slot it lands in must
        // equal k. With slot 2 empty, the third entry must carry id 3 and come back as 3.
        ok = ok && saved.id == k && add(saved.type, saved.unit, saved.text.c_str(), saved.firm) == k;
        if (!ok) break;
        MessageRecord* m = records.get(k);
        // add() is not given the saved time, so stamp, day and minute are put back afterwards.
        m->stamp = saved.stamp;
        m->day = saved.day;
        m->minute = saved.minute;
    }
    ok = ok && records.read_free_list(file) && records.free_slots_valid();
    if (!ok) clear();
    return ok ? 1 : 0;
}

// Message system

int MessageSystem::write(File& file) const { return file.write(state, state_size); }

// Reads into a local buffer first, so a failed read leaves the current state whole.
int MessageSystem::read(File& file) {
    uint8_t bytes[state_size];
    if (!file.read(bytes, state_size)) return 0;
    std::copy(bytes, bytes + state_size, state);
    return 1;
}
