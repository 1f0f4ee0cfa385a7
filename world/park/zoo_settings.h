#pragma once
// The park's constants read once at start-up, and the park-wide switches.
#include <cstdint>

// Constants of the group "ZOO" of the game-play constants, read once at start-up.
struct ZooSettings {
    float out_tp_size = 0;
    float out_t_size = 0;
    int16_t road_tx_size = 0;
    int16_t border_size = 0;
    int16_t min_tank_width = 0;
    int16_t min_tank_depth = 0;
};

extern ZooSettings zoo_settings;
// Reads the group "ZOO" from game_play_res (every key must be there).
void zoo_settings_init();

// Constants of the visitors' arrivals (UVISITOR, and two firm-rating weights of FIRMRATI), read once at
// start-up.
struct VisitorArrivalSettings {
    float period = 0;            // TVNUMMOD: game minutes between two recomputations of the target
    float cells_per_visitor = 0; // ZLocPVis: inner-area cells per visitor group
    float min_road_factor = 0;   // MiRoadRa: floor of the road factor
    float max_road_ratio = 0;    // MaRoadRa: road ratio at which the road factor is full
    float rating_weight = 0;     // ADDVDURA
    float awareness_weight = 0;  // ADDVDURB
    float rain_factor = 0;       // ADDVRain
    float snow_factor = 0;       // ADDVSnow
    float party_weights[4] = {}; // PARTY1-% .. PARTY4-%: percentages of groups of 1 to 4
    int32_t menu_target = 0;     // MMaxVis: the target while the park runs behind the main menu
    float fee_weight = 0;        // FIRMRATI MaxMADFr
    float complaint_weight = 0;  // FIRMRATI MaxMVCis
};

extern VisitorArrivalSettings visitor_arrival_settings;
// Reads the arrival constants from game_play_res (every key must be there).
void visitor_arrival_settings_init();
// Slope limits of people and animals ("SLOPLIM" of UHUMAN and UANIMAL), world units; read at start-up.
struct ZooSlopeLimits {
    float human = 0;
    float animal = 0;
};
extern ZooSlopeLimits zoo_slope_limits;
void zoo_slope_limits_init();
// Set whenever an item joins or leaves a park; the park view reads and clears it.
extern uint8_t zoo_items_changed;
// The display option for lake dressing: while set, a recalculation that repopulates dresses its lakes.
extern uint8_t zoo_lake_dressing_switch;
