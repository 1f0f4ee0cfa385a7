#pragma once
// The sixth tutorial: tanks and sea life. The player builds a tank with the exhibit editor, adopts a sawfish,
// enlarges and deletes the tank, reads an animal's preferences, furnishes a tank from the enrichment shop,
// hires a marine specialist, puts a stair at the tank, adopts an orca, empties the tank, adopts sea lions and
// raises the tank's floor, fences a sea-lion enclosure with a pond, builds a big tank and has a specialist
// cure a sawfish moved into it.
#include "ui/tutorial/tutorial_panel.h"

#include <cstdint>

struct CellRect;

// What the script remembers between steps; cleared when the tutorial starts and ends. Tanks, the cage and
// units are kept as ids and looked up at every use: one that is gone makes the step wait.
struct Tutorial6State {
    int16_t min_tank_width = 0, min_tank_depth = 0; // the smallest extents a tank built now may have
    uint8_t tank_extended = 0;                      // the first tank grew past its first rectangle
    int16_t sawfish_base = 0;
    int16_t item_base = 0; // items of the rock piece in the remembered tank
    uint16_t first_tank = 0, second_tank = 0, third_tank = 0;
    uint16_t cage = 0;
    uint16_t sawfish = 0; // unit id of the sawfish to be cured
    uint16_t animal = 0;  // unit id of the animal the animal panel showed
    int16_t filter_base = 0, specialist_base = 0, touching_base = 0, orca_base = 0, sea_lion_base = 0;
    int16_t cage_base = 0;
    uint8_t flags = 0;             // new_cage, level_water, new_tank
    int16_t tank_box[4] = {};      // x1, x2, z1, z2
    int16_t enclosure_box[4] = {}; // x1, x2, z1, z2
    uint8_t preferences_seen = 0;
    uint16_t specialist = 0; // unit id of the marine specialist sent to cure
    uint8_t arrived = 0;
};

inline constexpr uint8_t tutorial6_new_cage = 0x01, tutorial6_level_water = 0x02, tutorial6_new_tank = 0x04;
// The item types the steps count: a water plant, a reef piece, the stair, an underwater rock and the filter.
inline constexpr uint16_t tutorial6_plant = 1, tutorial6_reef = 34, tutorial6_stair = 208, tutorial6_rock = 232,
                          tutorial6_filter = 244;

Tutorial6State& tutorial6_state();

int32_t tutorial6_detect();
void tutorial6_process();
void tutorial6_draw_before();
// The park's questions: the remembered tank's box and the second and third tanks; the tank box (1) and the
// enclosure (2); the smallest tank extents once the first step set them.
void tutorial6_marks(int16_t& x1, int16_t& z1, int16_t& x2, int16_t& z2, uint16_t tanks[2]);
bool tutorial6_target(int which, CellRect& area);
bool tutorial6_min_tank_extent(int& width, int& depth);
// The tank (steps 2, 13, 15: the first; 22: the third; 24: the second) or the cage (step 17) a new animal
// must go in; one that is gone answers 0, so nothing can be put down.
void tutorial6_exhibits(int& cage, int& tank);
// The tutorial started or ended: the remembered state is cleared.
void tutorial6_end();

// The row of the tutorials' script table.
inline constexpr TutorialScript tutorial6_script{
    tutorial6_detect, tutorial6_process, tutorial6_draw_before,     nullptr,
    tutorial6_marks,  tutorial6_target,  tutorial6_min_tank_extent, tutorial6_exhibits};
