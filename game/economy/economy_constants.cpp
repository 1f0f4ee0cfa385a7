/*
 * Copies tuning numbers from the game-play data into three global structs. Each reader function
 * fills one struct through small helpers that fetch a key as a real number, a 16-bit count or a
 * whole number held as a float. The structs hold zeros until their reader has run, so the
 * game-play data must be loaded first and the readers called before other code uses the values.
 */
#include "game/economy/economy_constants.h"

#include "data/game_play_res.h"
#include "engine/error_reporter.h"

#include <cstdint>

FirmConstants firm_constants;
GroupConstants group_constants;
EconomyConstants economy_constants;

namespace {

float real(const char* section, const char* key) { return game_play_res.get_float(section, key); }
// The cast keeps only the low 16 bits, so the data must stay within 0 to 65535: 70000 would arrive
// as 4464 and -1 as 65535.
uint16_t count(const char* section, const char* key) {
    return static_cast<uint16_t>(game_play_res.get_int(section, key));
}
// Fetches an integer key but returns a float, the type of the health scores it fills: 80 becomes
// 80.0.
float whole(const char* section, const char* key) { return static_cast<float>(game_play_res.get_int(section, key)); }

} // namespace

// Running it again overwrites the values in place, so references to firm_constants stay good. The
// checks come last because they need values read above; they only report and change nothing.
void read_firm_constants() {
    FirmConstants& k = firm_constants;
    k.animal_weight = real("FIRMRATI", "ANIMAL");
    k.reputation_weight = real("FIRMRATI", "ANIMALR");
    k.variety_weight = real("FIRMRATI", "VARIETY");
    k.facility_variety_weight = real("FIRMRATI", "FVARIETY");
    k.decor_weight = real("FIRMRATI", "FDECOR");
    k.hygiene_weight = real("FIRMRATI", "HYGIENE");
    k.satisfaction_weight = real("FIRMRATI", "SATIS");
    k.rating_scale = real("FIRMRATI", "RatinTWF");
    k.visitor_exp = real("FIRMRATI", "EXP");
    k.visitor_complaint = real("FIRMRATI", "COMPLAIN");
    k.max_arrival_fraction = real("FIRMRATI", "MaxMADFr");
    k.max_arrival_visitors = real("FIRMRATI", "MaxMVCis");
    k.min_fee = real("FIRMRATI", "MINFEE");
    k.standard_fee = real("FIRMRATI", "STDFEE");
    k.max_fee = real("FIRMRATI", "MAXFEE");
    k.land_variety = real("FIRMRATI", "VTYPECON");
    k.water_variety = real("FIRMRATI", "VTYPECOM");
    k.animal_number_cap = real("FIRMRATI", "VNUMCON");
    k.animal_number_factor = real("FIRMRATI", "VNUMMOD");
    k.facility_type_factor = real("FIRMRATI", "FTYPECON");
    k.facility_number_cap = real("FIRMRATI", "FNUMCON");
    k.facility_number_factor = real("FIRMRATI", "FNUMMOD");
    k.decor_value_factor = real("FIRMRATI", "FDECCON1");
    k.decor_density_factor = real("FIRMRATI", "FDECCON2");
    k.zoo_size_factor = real("FIRMRATI", "ZSIZEMOD");
    k.max_hygiene = real("FIRMRATI", "MAXHYG");
    k.rubbish_factor = real("FIRMRATI", "RUBMOD");
    k.dirty_path_factor = real("FIRMRATI", "DPATHMOD");
    k.droppings_factor = real("FIRMRATI", "POOMOD");
    k.hygiene_area = real("FIRMRATI", "HyLvStSZ");
    k.complaint_decay = real("FIRMRATI", "VICRIDEC");
    k.awareness_own = real("FIRM", "VisAwarA");
    k.awareness_global = real("FIRM", "VisAwarB");
    k.max_messages = count("FIRM", "MAXMESS");
    k.departed_weight = real("FIRM", "VSCsHaHa");
    k.satisfaction_tendency = real("FIRM", "VSTendC_");
    k.applicant_renewal = count("FIRM", "RSTAFINT");
    k.advertising_gain = real("FIRM", "AdvIncFt");
    k.advertising_decay = real("FIRM", "AdvDecCt");
    // From here on the keys lie outside FIRM, each in a section of its own, so section and key
    // must be moved together.
    k.departed_blend = real("GAMEPLAY", "FVS_Para");
    k.max_animal_records = count("ANIMALPR", "MAXNUM");
    k.min_unlock_happiness = real("UNLOCK", "MINAH");
    // Ratings that would divide by zero stay 0; such data is reported here, once.
    if (k.min_fee == k.max_fee) error_reporter.message("FIRMRATI: MINFEE equals MAXFEE, so the fee rating stays 0.");
    // A further sub-rating weight would have to join this sum, or the check below would judge the
    // wrong total.
    const float weights = k.animal_weight + k.reputation_weight + k.variety_weight + k.facility_variety_weight +
                          k.decor_weight + k.hygiene_weight + k.satisfaction_weight;
    // Testing the product also catches a rating scale of 0: weights summing to 7 with a scale of 0
    // give 0.
    if (weights * k.rating_scale == 0.0f)
        error_reporter.message("FIRMRATI: the rating weights sum to 0, so the overall rating stays 0.");
}

void read_group_constants() {
    group_constants.credit_asset_base = real("GROUP", "CLimAsBa");
    group_constants.credit_multiplier = real("GROUP", "CLimMult");
}

void read_economy_constants() {
    EconomyConstants& k = economy_constants;
    k.terrain_cost = real("ECONCOST", "EDTERR");
    k.terrain_paint_cost = real("ECONCOST", "EDTEXT");
    k.path_cost = real("ECONCOST", "ADDPATH");
    k.boat_track_cost = real("ECONCOST", "BOATTRAC");
    k.item_maintenance = real("ECONMAIN", "MAITEM");
    k.train_maintenance = real("ECONMAIN", "MATRAIN");
    k.small_boat_maintenance = real("ECONMAIN", "MASBOAT");
    k.large_boat_maintenance = real("ECONMAIN", "MALBOAT");
    k.resale_rating_weight = real("DELANIM", "aValueWe");
    k.resale_health_weight = real("DELANIM", "aHealtWe");
    // Key strings must match the data exactly, odd spelling included; a tidied one would not be
    // found and would end in the fatal data error.
    k.health_excellent = whole("DELANIM", "aHExecel");
    k.health_good = whole("DELANIM", "aHGood");
    k.health_sick = whole("DELANIM", "aHSick");
    // Health states 4 and 5 share this score, which is why seven states need only six keys.
    k.health_very_sick = whole("DELANIM", "aHVSick");
    k.health_recovering = whole("DELANIM", "aHRcover");
    k.health_weak = whole("DELANIM", "aHWeak");
    k.very_sick_resale = real("DELANIM", "VSickRes");
}
