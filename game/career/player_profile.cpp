/*
 * Keeps players' careers in memory, on disk and in saved games, and rates them. The slot array
 * owns at most one profile per number, and its current index picks the one that select,
 * store_working and save_current act on; the global working copy is separate until copied across.
 * Readers parse into a fresh profile and hand it over with copy_from only once it is whole.
 * Ratings build on each other: the shares give reputation, reputation feeds score and score gives
 * grade, with weights that read_constants must load first.
 */
#include "game/career/player_profile.h"

#include "data/career/scenario_res.h"
#include "data/game_play_res.h"
#include "data/living/species_res.h"
#include "engine/files/file_pieces.h"
#include "engine/text/game_text.h"
#include "game/career/player_data.h"
#include "game/save/save_pieces.h"
#include "game/shell/game.h"
#include "platform/byte_stream.h"
#include "platform/fs.h"
#include "units/unit.h"
#include "units/unit_answers.h"
#include "world/animal_profile_side.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <set>
#include <strings.h>

PlayerConstants player_constants;
PlayerProfile player_profile;
PlayerProfile player_profile_backup;
PlayerProfileArray player_profile_array;

namespace {

constexpr const char* profile_folder = "PROFILE";
constexpr size_t file_name_bytes = 32;
// Writes 7 bytes, 2 + 1 + 4. The readers multiply their counts by that 7, so a new field must
// change this, take_progress and those checks together.
void put_progress(ByteWriter& out, const PlayerProfile::Progress& p) {
    out.u16(p.level);
    out.u8(p.status);
    out.f32(p.best_score);
}

void take_progress(ByteReader& in, PlayerProfile::Progress& p) {
    p.level = in.u16();
    p.status = in.u8();
    p.best_score = in.f32();
}

void put_award(ByteWriter& out, const PlayerProfile::Award& a) {
    out.u16(a.level);
    out.u16(a.award);
    out.u8(a.gives_animal);
    out.u8(a.gives_cash);
    out.f32(a.cash);
    out.u16(a.subspecies);
    out.u8(a.seen);
}

void take_award(ByteReader& in, PlayerProfile::Award& a) {
    a.level = in.u16();
    a.award = in.u16();
    a.gives_animal = in.u8();
    a.gives_cash = in.u8();
    a.cash = in.f32();
    a.subspecies = in.u16();
    a.seen = in.u8();
}

void make_folder(const char* path) {
    platform::FindEntry entry;
    if (!platform::fs_stat(path, entry)) platform::fs_make_dir(path);
}

// Zeroing all 33 bytes and copying at most 32 keeps the name terminated and leaves no tail of a
// longer old one. Null text gives an empty name. The text must not be the out buffer itself, which
// is wiped first.
void copy_name(char* out, const char* text) {
    std::memset(out, 0, PlayerProfile::name_size);
    if (text) std::memcpy(out, text, strnlen(text, PlayerProfile::max_name));
}

} // namespace

// Numbers outside 0 to 9999 give an empty string, which callers take as no file. Padding to four
// digits turns 7 into PROF0007.DAT, the fixed length that the array's init looks for.
std::string PlayerProfile::file_name(int n) {
    if (n < 0 || n > max_number) return {};
    char text[32];
    std::snprintf(text, sizeof text, "%s\\PROF%04d.DAT", profile_folder, n);
    return text;
}

void PlayerProfile::init() {
    copy_name(player_name, t_basic.get_in_section("NAME", 1));
    gender = 'M';
    character = 'Z';
    last_level = 0;
    progress.clear();
    awards.clear();
}

void PlayerProfile::clear() {
    progress.clear();
    awards.clear();
    animals.clear();
    completed_count = 0;
    last_level = 0;
}

void PlayerProfile::set_name(const char* text) { copy_name(player_name, text); }

void PlayerProfile::copy_from(const PlayerProfile& source) {
    // Copying onto itself must stop here, since clear would empty the very tables about to be
    // copied.
    if (&source == this) return;
    clear();
    serial = source.serial;
    number = source.number;
    std::memcpy(player_name, source.player_name, sizeof player_name);
    gender = source.gender;
    character = source.character;
    creation_value = source.creation_value;
    std::copy(std::begin(source.skills), std::end(source.skills), skills);
    cash = source.cash;
    progress = source.progress;
    completed_count = source.completed_count;
    last_level = source.last_level;
    awards = source.awards;
    animal_serial = source.animal_serial;
    for (int i = 1; i <= source.animals.count(); ++i) animals.add_copy(*source.animals.get(i));
}

int PlayerProfile::find_scenario(int level) const {
    // Searching from the end makes the last of several entries for a level win: levels 3, 5, 3
    // give 3 for level 3. Stopping at 1 keeps the unsigned index from wrapping, also for an empty
    // table.
    for (size_t i = progress.size(); i >= 1; --i)
        if (progress[i - 1].level == level) return static_cast<int>(i);
    return 0;
}

bool PlayerProfile::level_completed(int level) const {
    const int entry = find_scenario(level);
    return entry && progress[static_cast<size_t>(entry - 1)].status != 0;
}

const PlayerProfile::Award* PlayerProfile::award(int i) const {
    return i >= 1 && i <= static_cast<int>(awards.size()) ? &awards[static_cast<size_t>(i - 1)] : nullptr;
}

// Order and widths are the file format and must match read_file_fields step for step. Neither
// number nor animal_serial is written: the file's name carries the first, and read keeps the value
// in memory for the second.
void PlayerProfile::write_file_fields(ByteWriter& out) const {
    out.u32(serial);
    out.fixed_string(player_name, file_name_bytes);
    out.u8(gender);
    out.u8(character);
    out.f32(creation_value);
    for (float s : skills) out.f32(s);
    out.f32(cash);
    out.i16(static_cast<int16_t>(progress.size()));
    for (const Progress& p : progress) put_progress(out, p);
    out.i16(completed_count);
    out.i16(static_cast<int16_t>(awards.size()));
    for (const Award& a : awards) put_award(out, a);
    out.i16(last_level);
    animals.write(out);
}

bool PlayerProfile::write() const {
    const std::string path = file_name(number);
    if (path.empty()) return false;
    make_folder(profile_folder);
    ByteWriter out;
    write_file_fields(out);
    const std::vector<uint8_t>& bytes = out.buffer();
    return platform::fs_write_replacing(path.c_str(), bytes.data(), static_cast<uint32_t>(bytes.size()));
}

// Reads into this profile from the start of a file; the caller keeps the result only when true.
bool PlayerProfile::read_file_fields(ByteReader& in, bool summary_only) {
    serial = in.u32();
    char text[name_size] = {};
    in.fixed_string(text, sizeof text, file_name_bytes);
    copy_name(player_name, text);
    gender = in.u8();
    character = in.u8();
    creation_value = in.f32();
    for (float& s : skills) s = in.f32();
    cash = in.f32();
    if (!in.ok()) return false;
    // The summary covers serial to cash, the first 62 bytes (4 + 32 + 1 + 1 + 4 + 16 + 4). Tables
    // and animals are left alone, and what follows is not checked.
    if (summary_only) return true;

    const int16_t n = in.i16();
    // The sign is tested before the cast to size_t, which would turn -1 into a huge number, and
    // the bytes left are tested before the table is sized: 3 entries need 21 bytes.
    if (!in.ok() || n < 0 || n > max_progress || size_t(n) * 7 > in.remaining()) return false;
    progress.assign(static_cast<size_t>(n), Progress());
    for (Progress& p : progress) take_progress(in, p);
    completed_count = in.i16();
    const int16_t m = in.i16();
    if (!in.ok() || m < 0 || m > max_awards || size_t(m) * 13 > in.remaining()) return false;
    awards.assign(static_cast<size_t>(m), Award());
    for (Award& a : awards) take_award(in, a);
    last_level = in.i16();
    // The animal list must be read before remaining is tested; bytes left over after it mean
    // another layout, and the file is refused.
    return in.ok() && animals.read(in) && in.remaining() == 0;
}

bool PlayerProfile::read() {
    const std::string path = file_name(number);
    if (path.empty()) return false;
    if (number == 0) {
        platform::FindEntry entry;
        if (!platform::fs_stat(path.c_str(), entry)) {
            clear();
            return write();
        }
    }
    std::vector<uint8_t> bytes;
    PlayerProfile loaded;
    // Starting from a copy of this profile keeps number and animal_serial, which the file does not
    // hold; a fresh one would bring back 0 for both.
    loaded.copy_from(*this);
    bool ok = read_game_file(path.c_str(), bytes);
    ByteReader in(bytes.data(), bytes.size());
    if (!ok || !loaded.read_file_fields(in, false)) {
        std::fprintf(stderr, "Profile %s not read: not a whole profile file\n", path.c_str());
        return false;
    }
    copy_from(loaded);
    return true;
}

bool PlayerProfile::read_summary_of(int n, PlayerProfile& out) {
    const std::string path = file_name(n);
    std::vector<uint8_t> bytes;
    if (path.empty() || !read_game_file(path.c_str(), bytes)) return false;
    ByteReader in(bytes.data(), bytes.size());
    PlayerProfile loaded;
    loaded.number = static_cast<uint16_t>(n);
    if (!loaded.read_file_fields(in, true)) return false;
    out.copy_from(loaded);
    return true;
}

bool PlayerProfile::read_summary() {
    PlayerProfile loaded;
    if (!read_summary_of(number, loaded)) return false;
    copy_from(loaded);
    return true;
}

// The fields add up to image_size: 65 bytes up to cash, 10 for the progress flag and three counts,
// 10 for the rest, so 85. read_record asks for exactly that, so a new field must change both
// functions and the constant.
void PlayerProfile::write_image(ByteWriter& out) const {
    out.u32(serial);
    out.u16(number);
    out.bytes(player_name, name_size);
    out.u8(gender);
    out.u8(character);
    out.f32(creation_value);
    for (float s : skills) out.f32(s);
    out.f32(cash);
    // A flag of 1 promises a progress piece after the animal list. write_record must test the same
    // emptiness, or the reader would look for a table that is not there.
    out.u32(progress.empty() ? 0 : 1);
    out.i16(static_cast<int16_t>(progress.size()));
    out.i16(completed_count);
    out.i16(last_level);
    out.u32(awards.empty() ? 0 : 1);
    out.i16(static_cast<int16_t>(awards.size()));
    out.u32(animal_serial);
}

int PlayerProfile::write_record(File& file) const {
    ByteWriter image;
    write_image(image);
    if (!put_piece(file, image) || !animals.write(file)) return 0;
    if (!progress.empty()) {
        ByteWriter table;
        for (const Progress& p : progress) put_progress(table, p);
        if (!put_piece(file, table)) return 0;
    }
    if (!awards.empty()) {
        ByteWriter table;
        for (const Award& a : awards) put_award(table, a);
        if (!put_piece(file, table)) return 0;
    }
    return 1;
}

int PlayerProfile::read_record(File& file) {
    std::vector<uint8_t> bytes;
    if (!get_piece(file, bytes, image_size)) return 0;
    ByteReader in(bytes.data(), bytes.size());
    PlayerProfile loaded;
    loaded.serial = in.u32();
    loaded.number = in.u16();
    char text[name_size + 1] = {};
    in.bytes(text, name_size);
    copy_name(loaded.player_name, text);
    loaded.gender = in.u8();
    loaded.character = in.u8();
    loaded.creation_value = in.f32();
    for (float& s : loaded.skills) s = in.f32();
    loaded.cash = in.f32();
    const bool has_progress = in.u32() != 0;
    const int16_t n = in.i16();
    loaded.completed_count = in.i16();
    loaded.last_level = in.i16();
    const bool has_awards = in.u32() != 0;
    const int16_t m = in.i16();
    loaded.animal_serial = in.u32();
    // Every image field must be taken before this point, because the tables below reuse the bytes
    // buffer that the reader still points into.
    if (!in.ok() || !loaded.animals.read(file)) return 0;
    // The counts are only read when their table is there.
    if (has_progress) {
        if (n < 0 || n > max_progress || !count_fits(file, static_cast<uint64_t>(n), 7, max_progress) ||
            !get_piece(file, bytes, static_cast<uint32_t>(n) * 7))
            return 0;
        ByteReader table(bytes.data(), bytes.size());
        loaded.progress.assign(static_cast<size_t>(n), Progress());
        for (Progress& p : loaded.progress) take_progress(table, p);
    }
    if (has_awards) {
        if (m < 0 || m > max_awards || !count_fits(file, static_cast<uint64_t>(m), 13, max_awards) ||
            !get_piece(file, bytes, static_cast<uint32_t>(m) * 13))
            return 0;
        ByteReader table(bytes.data(), bytes.size());
        loaded.awards.assign(static_cast<size_t>(m), Award());
        for (Award& a : loaded.awards) take_award(table, a);
    }
    copy_from(loaded);
    return 1;
}

float PlayerProfile::scenario_share() const {
    const int careers = scenario_res.level_count_minus_6;
    return careers < 1 ? 0.0f : static_cast<float>(completed_count) / static_cast<float>(careers) * 100.0f;
}

// Counts entries, not distinct awards, so the same award held twice counts twice: 6 entries
// against 24 kinds give 25.
float PlayerProfile::award_share() const {
    const int total = scenario_res.award_kinds;
    return total < 1 ? 0.0f : static_cast<float>(awards.size()) / static_cast<float>(total) * 100.0f;
}

float PlayerProfile::reputation() const {
    const PlayerConstants& k = player_constants;
    // With both weights at 0.5, shares of 40 and 20 give 20 + 10 = 30, which is 2 stars.
    return std::clamp(scenario_share() * k.reputation_scenarios + award_share() * k.reputation_awards, 0.0f, 100.0f);
}

int PlayerProfile::reputation_stars() const {
    const float r = reputation();
    // Each bound belongs to the higher step: 60 gives 4 stars and 59.9 gives 3. Even a reputation
    // of 0 gives 1.
    return r >= 80 ? 5 : r >= 60 ? 4 : r >= 40 ? 3 : r >= 20 ? 2 : 1;
}

float PlayerProfile::score() const {
    const PlayerConstants& k = player_constants;
    const float total_cash = scenario_res.award_money;
    const float cash_share = total_cash > 0 ? cash / total_cash : 0.0f;
    float mean = 0;
    // A set, so two animals of one locked subspecies count once towards the species share, though
    // both count in the mean.
    std::set<int> locked;
    if (game.scenario_level > 0) {
        float sum = 0;
        int counted = 0;
        for (int i = 1; i <= animals.count(); ++i) {
            const AnimalRecord& r = *animals.get(i);
            sum += r.value();
            ++counted;
            if (subspecies_locked(r.subspecies)) locked.insert(r.subspecies);
        }
        // Park animals join the same sum and count as the profile's stock: 50 and 70 in stock with
        // 90 in the park give a mean of 70.
        for (Unit* u : park_animals_last_first()) {
            sum += animal_profile_side().animal_rating(*animal_handle(u));
            ++counted;
            if (subspecies_locked(u->subspecies())) locked.insert(u->subspecies());
        }
        mean = counted ? sum / static_cast<float>(counted) : 0.0f;
    }
    int locked_total = 0;
    for (int s = 1; s <= species_res.subspecies_count(); ++s) locked_total += subspecies_locked(s);
    const float species_share = locked_total ? static_cast<float>(locked.size()) / locked_total : 0.0f;
    // The two shares are brought to percent here, while mean and reputation are used as they come.
    // With inner weights of 0.5 each and outer ones of 0.4, 0.3 and 0.3, a species share of 0.25,
    // mean 60, cash share 0.5 and reputation 40 give 42.5 * 0.4 + 15 + 12 = 44.
    const float s = (species_share * k.score_species * 100.0f + k.score_animal_value * mean) * k.score_animals +
                    k.score_cash * cash_share * 100.0f + k.score_reputation * reputation();
    return std::clamp(s, 0.0f, 100.0f);
}

char PlayerProfile::grade() const {
    const float s = score();
    return s >= 95 ? 'S' : s >= 80 ? 'A' : s >= 70 ? 'B' : s >= 60 ? 'C' : 'D';
}

// Until this has run the weights are 0, so every profile shows reputation and score 0, 1 star and
// grade D.
void PlayerProfile::read_constants() {
    PlayerConstants& k = player_constants;
    k.reputation_scenarios = game_play_res.get_float("PLAYER", "RepWeig1");
    k.reputation_awards = game_play_res.get_float("PLAYER", "RepWeig2");
    k.score_reputation = game_play_res.get_float("PLAYER", "ScoWei1");
    k.score_cash = game_play_res.get_float("PLAYER", "ScoWei2");
    k.score_animals = game_play_res.get_float("PLAYER", "ScoWei3");
    k.score_animal_value = game_play_res.get_float("PLAYER", "ScoWei3A");
    k.score_species = game_play_res.get_float("PLAYER", "ScoWei3B");
}

// Null outside the slots and also for a freed number within them. Number 0 lies outside, which is
// how a current_index of 0 means none selected.
PlayerProfile* PlayerProfileArray::get(int n) const {
    return n >= 1 && n <= slot_count() ? slots[static_cast<size_t>(n - 1)].get() : nullptr;
}

// Numbers start at 1. Growing leaves the slots between empty: put(5) on two slots makes 3 and 4
// null. A profile already in the slot is destroyed, and the number set here decides which file
// later writes go to.
void PlayerProfileArray::put(int n, std::unique_ptr<PlayerProfile> profile) {
    if (slot_count() < n) slots.resize(static_cast<size_t>(n));
    profile->number = static_cast<uint16_t>(n);
    slots[static_cast<size_t>(n - 1)] = std::move(profile);
}

void PlayerProfileArray::clear() {
    while (!slots.empty()) slots.pop_back();
    free_slots.clear();
    current_index = 0;
    shared.clear();
}

void PlayerProfileArray::init(bool full) {
    clear();
    make_folder(profile_folder);
    uint32_t next = player_data.next_profile_serial();
    if (!full) {
        shared.read();
        return;
    }
    std::vector<platform::FindEntry> entries;
    platform::fs_find("PROFILE\\PROF*.DAT", entries);
    for (auto e = entries.rbegin(); e != entries.rend(); ++e) {
        if (e->is_dir) continue;
        const std::string& name = e->name;
        // The pattern also matches longer names such as PROF12345.DAT. The length is tested first
        // because the other tests read at fixed positions.
        if (name.size() != 12 || ::strcasecmp(name.c_str() + 8, ".DAT") != 0 || ::strncasecmp(name.c_str(), "PROF", 4))
            continue;
        // With four digits assured stoi cannot throw, and the cast to uint8_t keeps negative
        // values away from isdigit.
        if (!std::all_of(name.begin() + 4, name.begin() + 8, [](char c) { return std::isdigit(uint8_t(c)); })) continue;
        const int n = std::stoi(name.substr(4, 4));
        if (n == 0) continue;
        auto profile = std::make_unique<PlayerProfile>();
        if (!PlayerProfile::read_summary_of(n, *profile)) {
            std::fprintf(stderr, "Profile %s skipped: not a readable profile\n", name.c_str());
            continue;
        }
        if (next <= profile->serial) next = profile->serial + 1;
        put(n, std::move(profile));
    }
    // Gaps are pushed in rising order and taken from the back: profiles 1 and 4 leave 2 and 3
    // free, and create hands out 3, then 2, then 5.
    for (int n = 1; n <= slot_count(); ++n)
        if (!get(n)) free_slots.push_back(static_cast<uint16_t>(n));
    shared.number = 0;
    shared.read();
    // next differs only when a listed serial reached the stored counter. With a counter of 5 and a
    // highest serial of 9, next is 10 and 11 is stored.
    if (next != player_data.next_profile_serial()) {
        player_data.set_next_profile_serial(next + 1);
        player_data.write();
    }
}

// Gender, character, creation value, skills and last level come from the working profile, so they
// must be set there before the call. Cash, tables and animals start empty, and the new profile is
// not selected.
int PlayerProfileArray::create(const char* name) {
    int n = free_slots.empty() ? slot_count() + 1 : free_slots.back();
    if (n > PlayerProfile::max_number) return 0;
    if (!free_slots.empty()) free_slots.pop_back();
    auto profile = std::make_unique<PlayerProfile>();
    PlayerProfile& p = *profile;
    p.set_name(name);
    p.serial = player_data.next_profile_serial();
    p.gender = player_profile.gender;
    p.character = player_profile.character;
    p.creation_value = player_profile.creation_value;
    std::copy(std::begin(player_profile.skills), std::end(player_profile.skills), p.skills);
    p.last_level = player_profile.last_level;
    // This must come before the write, since it sets the number that names the file. The reference
    // p stays good because only ownership moves, not the profile.
    put(n, std::move(profile));
    p.write();
    player_data.set_next_profile_serial(p.serial + 1);
    player_data.write();
    return n;
}

void PlayerProfileArray::remove_profile(int n) {
    // Stopping at an empty slot also keeps a number from entering the free list twice.
    if (!get(n)) return;
    // The selected player removed leaves none selected.
    if (current_index == n) current_index = 0;
    // The slot is emptied, not erased; erasing would shift every later profile away from its
    // number and file.
    slots[static_cast<size_t>(n - 1)].reset();
    platform::fs_remove(PlayerProfile::file_name(n).c_str());
    free_slots.push_back(static_cast<uint16_t>(n));
}

// The old profile is saved before the index moves, and the new one is read in full because init
// loads only summaries. An n of 0 saves and selects none. The result is 1 in every case, so
// current() tells whether a profile is selected.
int PlayerProfileArray::select(int n) {
    if (PlayerProfile* p = current()) p->write();
    current_index = static_cast<int16_t>(n);
    if (PlayerProfile* p = current()) p->read();
    return 1;
}

int PlayerProfileArray::find(const PlayerProfile& profile) const {
    for (int n = slot_count(); n >= 1; --n) {
        const PlayerProfile* p = get(n);
        if (p && p->serial == profile.serial && ::strcasecmp(p->name(), profile.name()) == 0) return n;
    }
    return 0;
}

// The slot's profile changes before its file does, so after a failed write the new state is still
// held in memory.
bool PlayerProfileArray::store_working(const PlayerProfile& working) {
    PlayerProfile* p = current();
    if (!p) return false;
    p->copy_from(working);
    // The slot names the file, whatever number the working copy carries.
    p->number = static_cast<uint16_t>(current_index);
    return p->write();
}

void PlayerProfileArray::load_working(PlayerProfile& working) const {
    if (const PlayerProfile* p = current()) working.copy_from(*p);
}

bool PlayerProfileArray::save_current() const {
    const PlayerProfile* p = current();
    return p && p->write();
}

uint32_t PlayerProfileArray::reconcile_animal_serial(uint32_t game_serial) const {
    PlayerProfile* p = current();
    if (!p) return game_serial;
    // A game counter of 120 against the profile's 150 gives 150 and writes nothing; equal counters
    // end here too. Only a larger one, such as 160, is stored.
    if (game_serial <= p->animal_serial) return p->animal_serial;
    p->animal_serial = game_serial;
    save_current();
    return game_serial;
}
