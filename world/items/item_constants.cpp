/*
 * Copies the section "ITEM" of game_play_res into the global item_constants, whose fields are zero
 * until item_constants_init has run.
 */
#include "world/items/item_constants.h"

#include "data/game_play_res.h"

ItemConstants item_constants;

void item_constants_init() {
    const char* s = "ITEM";
    ItemConstants& c = item_constants;
    c.broke_air = game_play_res.get_float(s, "BrokeAir");
    c.broke_h2o = game_play_res.get_float(s, "BrokeH2O");
    c.broke_phy = game_play_res.get_float(s, "BrokePhy");
    c.drk_min_bl = game_play_res.get_float(s, "DrkMinBL");
    c.drk_min_cv = game_play_res.get_float(s, "DrkMinCV");
    c.drk_max_cv = game_play_res.get_float(s, "DrkMaxCV");
    c.drk_min_sc = game_play_res.get_float(s, "DrkMinSC");
    c.drk_max_sc = game_play_res.get_float(s, "DrkMaxSC");
    c.max_d_name = static_cast<uint16_t>(game_play_res.get_int(s, "MaxDName"));
    c.fdf_space = static_cast<uint16_t>(game_play_res.get_int(s, "FDFSpace"));
    // Read from the same key as fdf_space, so a data change moves both spacings together.
    c.fdf_space_exhibit = static_cast<uint16_t>(game_play_res.get_int(s, "FDFSpace"));
    c.write_off = game_play_res.get_float(s, "FBWritO%");
    // Narrowed to one byte: 255 is the largest count that survives, and 300 would become 44.
    c.food_servings = static_cast<uint8_t>(game_play_res.get_int(s, "FoodEatC"));
    c.theater_animals = game_play_res.get_float(s, "AThNumAE");
    c.theater_rating = game_play_res.get_float(s, "AThAvgAR");
    c.education_animals = game_play_res.get_float(s, "EdCNumAE");
    c.education_rating = game_play_res.get_float(s, "EdCAvgAR");
    c.living_cost = game_play_res.get_float(s, "LiviCost");
}
