#pragma once
// The game's tuning constants from RESOURCE\GAMEPLAY.RES: sections of keys with text values, read once at
// start-up and read-only after that. Sections and keys are sorted and compared byte by byte, so they are
// case-sensitive. game_play_res owns every section and entry.
#include <cstdint>
#include <vector>

struct GamePlayEntry {
    char key[9];
    char value[256];
};

struct GamePlaySection {
    char name[9];
    std::vector<GamePlayEntry*> entries; // sorted by key after loading
    uint16_t entry_count = 0;

    // The entry of the key, null when the section has none.
    const GamePlayEntry* value(const char* key) const;
};

class GamePlayRes {
public:
    static constexpr int max_line = 265;

    GamePlayRes() = default;
    ~GamePlayRes();
    GamePlayRes(const GamePlayRes&) = delete;
    GamePlayRes& operator=(const GamePlayRes&) = delete;

    // Loads the pack (long_names 0: 8-character entry names, 1: 34-character ones). A missing file, and a
    // line the format does not allow (a header without '}', a key line without ']' or before any header,
    // a name of more than 8 characters, a key twice in one section), is fatal, naming the file and entry.
    void init(const char* file_name, int long_names);
    void release();

    // The section of that name, null when there is none.
    const GamePlaySection* section(const char* name) const;

    // The value text of a key; a section or key that is missing is fatal, naming both.
    const char* text(const char* section_name, const char* key) const;
    int32_t get_int(const char* section_name, const char* key) const;
    float get_float(const char* section_name, const char* key) const;
    bool get_yes(const char* section_name, const char* key) const;
    // A value written "(x, y, z)".
    void get_floats(const char* section_name, const char* key, float out[3]) const;

    std::vector<GamePlaySection*> sections; // sorted by name after loading
    uint16_t section_count = 0;

private:
    void parse_entry(const uint8_t* bytes, uint32_t n, const char* file_name, const char* entry_name);
    void sort_all();
};

extern GamePlayRes game_play_res;

// Value conversions: a whole number (leading blanks, sign, digits up to the first other character), a
// real number (locale-independent), and yes/no (no when the first character is 'n' or 'N').
int32_t game_play_to_int(const char* value);
float game_play_to_float(const char* value);
bool game_play_to_yes(const char* value);
