#pragma once
// What the player has gained once and for all, across every profile (`player_data`): the locked subspecies
// that are unlocked, the zoo maps unlocked by name, the next profile serial number and the share of
// researchable items that free games grant without research. Kept in PLAYER.DAT in the game folder.
#include <array>
#include <cstdint>
#include <vector>

class PlayerData {
public:
    static constexpr int header_size = 26;
    static constexpr int code_size = 9;
    static constexpr int zoo_name_size = 33;
    // Most entries a file may list.
    static constexpr int max_subspecies = 72;
    static constexpr int max_zoo_names = 1024;

    using ZooName = std::array<char, zoo_name_size>;

    PlayerData() = default;
    ~PlayerData() { clear(); }
    PlayerData(const PlayerData&) = delete;
    PlayerData& operator=(const PlayerData&) = delete;

    // Reads the file; without a whole, consistent one: nothing granted or unlocked, next serial 1.
    void init();
    // Grants nothing and forgets the unlocked subspecies and zoo names.
    void clear();
    // PLAYER.DAT replaced as a whole; false (the old file kept) when it cannot be written.
    bool write() const;
    // Takes the file only when it is whole and consistent; otherwise false and the object is left as it was.
    bool read();

    // Grants the first percentage of the researchable items, shuffled by a generator of its own seeded
    // with 1 (the same items on every run for the same catalogue); 0 or less grants none.
    void draw_granted_items(float percentage);
    // True when the item needs no research or is granted.
    bool is_item_granted(int item) const;
    // True when the subspecies is not locked or has been unlocked.
    bool is_subspecies_available(int subspecies) const;
    void unlock_subspecies(int subspecies);
    // Names compared without regard to case; a new one is cut to 32 characters.
    bool has_zoo_name(const char* name) const;
    void unlock_zoo_name(const char* name);
    uint32_t next_profile_serial() const { return next_serial; }
    void set_next_profile_serial(uint32_t serial) { next_serial = serial; }

    float granted_percentage = 0;
    std::vector<uint16_t> granted_items;
    std::vector<uint16_t> unlocked_subspecies;
    std::vector<ZooName> zoo_names;
    uint32_t next_serial = 0;
};

extern PlayerData player_data;

// The whole file at a game path (at most 16 MB); false for a folder or a file that cannot be read whole.
bool read_game_file(const char* path, std::vector<uint8_t>& bytes);

// Locked subspecies carry bit 0 of their flag byte.
bool subspecies_locked(int subspecies);
