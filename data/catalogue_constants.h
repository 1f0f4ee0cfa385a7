#pragma once
// The game-play constants the catalogues use while they load, read from game_play_res right after it
// loads (group "TASK": the rates of the needs; group "UANIMAL": the age scales, the life-expectancy marks
// and the stiffness levels). A missing key is fatal, naming the group and the key.
class CatalogueConstants {
public:
    void init();   // reads them from game_play_res
    void deinit(); // back to all zero

    // TASK
    float inc_sleep = 0, dec_sleep = 0, inc_hunger = 0, inc_thirst = 0, inc_mate = 0;
    // UANIMAL: months to grow up (shortest, longest), maximum ages in years (lowest, highest), the three
    // life-expectancy marks in the tables' maximum-age units, and the two stiffness levels.
    float min_growth = 0, max_growth = 0, min_max_age = 0, max_max_age = 0;
    float short_life = 0, mid_life = 0, long_life = 0;
    float stiffness_low = 0, stiffness_high = 0;
};

extern CatalogueConstants catalogue_constants;
