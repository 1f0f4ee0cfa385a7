#pragma once
// A player's career (`PlayerProfile`): the character made at its creation, the career cash, a progress
// entry per scenario tried, the awards won and the stock of animals that travels between scenarios, each in
// its file "PROFILE\PROFnnnn.DAT". `player_profile` is the running game's working copy,
// `player_profile_backup` the copy taken when a scenario starts, and `player_profile_array` lists every
// profile by number with the shared profile (number 0) that keeps the tutorials' progress. Reputation,
// stars, score and grade are worked out from a profile; the career steps at a scenario's end live in
// career_progress.cpp.
//
/// The array owns its profiles; a profile owns its tables and its animal list.
#include "game/career/animal_record.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class ByteReader;
class ByteWriter;
class File;

// Section PLAYER of the game-play constants.
struct PlayerConstants {
    float reputation_scenarios = 0; // RepWeig1
    float reputation_awards = 0;    // RepWeig2
    float score_reputation = 0;     // ScoWei1
    float score_cash = 0;           // ScoWei2
    float score_animals = 0;        // ScoWei3
    float score_animal_value = 0;   // ScoWei3A
    float score_species = 0;        // ScoWei3B
};

extern PlayerConstants player_constants;

class PlayerProfile {
public:
    static constexpr uint32_t image_size = 85;
    static constexpr int name_size = 33;
    static constexpr int max_name = 32;
    static constexpr int max_number = 9999;
    static constexpr int tutorial_levels = 6;
    // Most entries a file may list.
    static constexpr int max_progress = 1000;
    static constexpr int max_awards = 1000;

    struct Progress {
        uint16_t level = 0;
        uint8_t status = 0; // 0 tried, 1 won, 2 won with every goal met
        float best_score = 0;
    };
    struct Award {
        uint16_t level = 0;
        uint16_t award = 0; // award_res
        uint8_t gives_animal = 0;
        uint8_t gives_cash = 0;
        float cash = 0;
        uint16_t subspecies = 0;
        uint8_t seen = 0;
    };

    // The working profile of a new program: the basic text's name 1, a male keeper, no scenario completed.
    void init();
    // Drops the tables and the animals and the completed counts; name, character, skills, cash, serial and
    // number stay.
    void clear();
    void set_name(const char* text);
    const char* name() const { return player_name; }
    void copy_from(const PlayerProfile& source);
    // 1-based index of the level's progress entry, 0 when none.
    int find_scenario(int level) const;
    // Whether the level's scenario was won before: its progress entry is marked won.
    bool level_completed(int level) const;
    // Award entry i (1-based), null outside.
    const Award* award(int i) const;

    // The profile's file, named by the number ("PROFILE\PROF0001.DAT"); replaced as a whole.
    bool write() const;
    // Taken only when the whole file is sound (counts within their limits and the bytes, nothing after the
    // list); otherwise false and the profile is left as it was. The shared profile's missing file is written.
    bool read();
    // Serial, name, character, skills and cash only, for the profile list.
    bool read_summary();
    // Into a new profile: false, the profile untouched, when the file is missing or holds less.
    static bool read_summary_of(int number, PlayerProfile& out);
    static std::string file_name(int number);

    // The saved-game record on a tagged file: the 85-byte image, the animal list, then the progress and
    // award tables when the image says they are there. Reading replaces the whole profile, and only when
    // the record is whole; otherwise 0 and the profile is left as it was.
    int write_record(File& file) const;
    int read_record(File& file);

    float scenario_share() const;
    float award_share() const;
    float reputation() const;
    int reputation_stars() const;
    float score() const;
    char grade() const;
    static void read_constants();

    // The career steps (career_progress.cpp).
    void scenario_won(int level, int variant);
    void scenario_lost(int level, int variant);
    void spend_cash(float amount);
    int unlock_exhibits(int subspecies);

    uint32_t serial = 0;
    uint16_t number = 0;
    char player_name[name_size] = {};
    uint8_t gender = 0;
    uint8_t character = 0; // 'Z' keeper, 'M' marine specialist
    float creation_value = 0;
    float skills[4] = {}; // subdue, animal care, feed, cure
    float cash = 0;
    std::vector<Progress> progress;
    int16_t completed_count = 0;
    int16_t last_level = 0;
    std::vector<Award> awards;
    uint32_t animal_serial = 0;
    AnimalRecordList animals;

private:
    void write_image(ByteWriter& out) const;
    void write_file_fields(ByteWriter& out) const;
    bool read_file_fields(ByteReader& in, bool summary_only);
};

class PlayerProfileArray {
public:
    // Lists the profiles in "PROFILE\" (with the full flag) and reads the shared profile; a counter of
    // profile serials not above every serial found moves past them and PLAYER.DAT is written.
    void init(bool full);
    void clear();
    // The new profile's number (a freed one first), 0 when past 9999.
    int create(const char* name);
    void remove_profile(int number);
    PlayerProfile* current() const { return get(current_index); }
    int select(int number);
    // The highest number holding a profile of the same name (any case) and serial, 0 when none.
    int find(const PlayerProfile& profile) const;
    bool store_working(const PlayerProfile& working);
    void load_working(PlayerProfile& working) const;
    bool save_current() const;
    // The animal serial counter of a loaded game met with the current profile's: the larger wins. A larger
    // one of the game's is stored in the profile, which is saved. The winner; the game's without a profile.
    uint32_t reconcile_animal_serial(uint32_t game_serial) const;

    PlayerProfile* get(int number) const;
    int slot_count() const { return static_cast<int>(slots.size()); }
    const std::vector<uint16_t>& free_numbers() const { return free_slots; }

    PlayerProfile shared;
    int16_t current_index = 0;

private:
    void put(int number, std::unique_ptr<PlayerProfile> profile);

    std::vector<std::unique_ptr<PlayerProfile>> slots; // number - 1
    std::vector<uint16_t> free_slots;                  // the last is handed out first
};

extern PlayerProfile player_profile;
extern PlayerProfile player_profile_backup;
extern PlayerProfileArray player_profile_array;

// Every subspecies' exhibit designs unlocked for the working profile, then the exhibit list scans again.
void unlock_every_exhibit();
