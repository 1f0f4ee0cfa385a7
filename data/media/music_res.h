#pragma once
// The music tracks under MUSIC\ (MUSIC): a theme, up to two scenarios a track belongs to, and its path.
// The main loop's music selection picks tracks with MusicRes::pick. music_res owns the entries.
#include "data/catalogue_table.h"

#include <cstdint>
#include <string>
#include <vector>

enum MusicTheme : uint32_t { theme_background = 1, theme_main_menu, theme_win, theme_lose };

struct MusicEntry {
    uint16_t index = 0;
    uint32_t theme = 0;
    uint16_t scenarios[2] = {}; // scenario numbers, 0 none
    char path[261] = {};        // "MUSIC\" and the file name
};

// What the track table asks of the scenarios: scenario numbers run 1..scenario_count() in order, and
// whether a scenario holds a park slot of a name (compared without regard to case).
class MusicScenarios {
public:
    virtual ~MusicScenarios() = default;
    virtual int scenario_count() const = 0;
    virtual bool has_park_slot(int scenario, const char* name) const = 0;
};

// The park slots of the loaded scenario catalogue (`scenario_res`), as the game binds its tracks.
const MusicScenarios& scenario_park_slots();

// One row of the table as written.
struct MusicRow {
    std::string theme, scenario_1, scenario_2, file;
};

class MusicRes {
public:
    // Without a MUSIC\ folder nothing is loaded. A track binds to every scenario holding a park slot of one
    // of its two names (the first two found); without `scenarios` no track is bound. A row whose file name is
    // empty or holds a path is left out, the others numbered in order.
    void init(const MusicScenarios* scenarios = nullptr);
    void load(const MusicScenarios* scenarios);
    void deinit();

    // Entry k (1-based); outside 1..count a fatal error.
    const MusicEntry& operator[](int k) const;
    // A track of `theme` for `scenario` other than `exclude`, chosen at random; 0 when none. With exclude 0
    // the first track bound to the scenario is returned at once, whatever its theme.
    int pick(uint32_t theme, int scenario, int exclude) const;

    std::vector<MusicEntry> entries;
    int16_t count = 0;
};

extern MusicRes music_res;
extern const TableColumns<MusicRow> music_columns;

// "BACKGROUND" 1, "MAINMENU" 2, "THEME_WIN" 3, "THEME_LOSE" 4 (any case), any other word 0.
uint32_t music_theme_code(const char* word);
