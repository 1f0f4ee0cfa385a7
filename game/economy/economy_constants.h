#pragma once
// The economy's tuning constants from the game-play constants, read once at start-up by the game's
// constants step: the firms' (ratings, fees, messages, advertising, satisfaction), the groups' credit
// limit, and the costs of editing the park, the maintenance rates and an animal's resale factors.
#include <cstdint>

// Sections FIRMRATI, FIRM, GAMEPLAY, ANIMALPR and UNLOCK.
struct FirmConstants {
    // Weights of the seven sub-ratings in the overall rating, and its scale.
    float animal_weight = 0;           // ANIMAL
    float reputation_weight = 0;       // ANIMALR
    float variety_weight = 0;          // VARIETY
    float facility_variety_weight = 0; // FVARIETY
    float decor_weight = 0;            // FDECOR
    float hygiene_weight = 0;          // HYGIENE
    float satisfaction_weight = 0;     // SATIS
    float rating_scale = 0;            // RatinTWF
    float visitor_exp = 0;             // EXP: the visitors' satisfaction formula
    float visitor_complaint = 0;       // COMPLAIN
    float max_arrival_fraction = 0;    // MaxMADFr: the zoo's visitor arrivals
    float max_arrival_visitors = 0;    // MaxMVCis
    float min_fee = 0;                 // MINFEE
    float standard_fee = 0;            // STDFEE: a new firm's fee
    float max_fee = 0;                 // MAXFEE
    float land_variety = 0;            // VTYPECON
    float water_variety = 0;           // VTYPECOM
    float animal_number_cap = 0;       // VNUMCON
    float animal_number_factor = 0;    // VNUMMOD
    float facility_type_factor = 0;    // FTYPECON
    float facility_number_cap = 0;     // FNUMCON
    float facility_number_factor = 0;  // FNUMMOD
    float decor_value_factor = 0;      // FDECCON1
    float decor_density_factor = 0;    // FDECCON2
    float zoo_size_factor = 0;         // ZSIZEMOD
    float max_hygiene = 0;             // MAXHYG
    float rubbish_factor = 0;          // RUBMOD
    float dirty_path_factor = 0;       // DPATHMOD
    float droppings_factor = 0;        // POOMOD
    float hygiene_area = 0;            // HyLvStSZ
    float complaint_decay = 0;         // VICRIDEC: hourly
    float awareness_own = 0;           // VisAwarA
    float awareness_global = 0;        // VisAwarB
    uint16_t max_messages = 0;         // MAXMESS
    float departed_weight = 0;         // VSCsHaHa: the departed visitors' weight in the hourly satisfaction
    float satisfaction_tendency = 0;   // VSTendC_: how far the satisfaction moves each hour
    uint16_t applicant_renewal = 0;    // RSTAFINT: game minutes between renewals of the applicants
    float advertising_gain = 0;        // AdvIncFt
    float advertising_decay = 0;       // AdvDecCt
    float departed_blend = 0;          // FVS_Para
    uint16_t max_animal_records = 0;   // MAXNUM
    float min_unlock_happiness = 0;    // MINAH
};

// Section GROUP.
struct GroupConstants {
    float credit_asset_base = 0; // CLimAsBa: added to the assets the credit limit rests on
    float credit_multiplier = 0; // CLimMult
};

// Sections ECONCOST, ECONMAIN and DELANIM.
struct EconomyConstants {
    float terrain_cost = 0;           // EDTERR
    float terrain_paint_cost = 0;     // EDTEXT
    float path_cost = 0;              // ADDPATH
    float boat_track_cost = 0;        // BOATTRAC
    float item_maintenance = 0;       // MAITEM: a month's maintenance as a factor of the item's price
    float train_maintenance = 0;      // MATRAIN: per train of a station
    float small_boat_maintenance = 0; // MASBOAT
    float large_boat_maintenance = 0; // MALBOAT
    float resale_rating_weight = 0;   // aValueWe
    float resale_health_weight = 0;   // aHealtWe
    // Scores of the health states 1 (excellent), 2 (good), 3 (sick), 4 and 5 (very sick), 6 (recovering)
    // and 7 (weak).
    float health_excellent = 0;  // aHExecel
    float health_good = 0;       // aHGood
    float health_sick = 0;       // aHSick
    float health_very_sick = 0;  // aHVSick
    float health_recovering = 0; // aHRcover
    float health_weak = 0;       // aHWeak
    float very_sick_resale = 0;  // VSickRes
};

extern FirmConstants firm_constants;
extern GroupConstants group_constants;
extern EconomyConstants economy_constants;

// Each reads its keys from game_play_res; a missing section or key is the store's fatal data error.
void read_firm_constants();
void read_group_constants();
void read_economy_constants();
