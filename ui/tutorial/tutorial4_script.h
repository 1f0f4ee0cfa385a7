#pragma once
// The fourth tutorial: caring for one animal. The player finds a kangaroo through the adoption panel's list
// of the park's animals, reads its animal page (attributes, preferences and the preference note), furnishes
// its exhibit from the enrichment shop (eucalyptus trees, rock scrub, a wooden shelter), deletes and undoes,
// looks at the shop's categories and the exhibit editor's fresh water, and opens the consultant's page.
#include <cstdint>

int32_t tutorial4_detect();
void tutorial4_process();
void tutorial4_draw_before();
// The rectangles the step's arrows point at now (x1, y1, x2, y2 each), at most two; their number.
int tutorial4_pointers(int32_t rects[2][4]);
// The fourth tutorial ended: its remembered animal and count are forgotten.
void tutorial4_end();

// The kangaroo whose animal page the player opened at the first step (its unit id, 0 none yet).
int16_t tutorial4_remembered_animal();
// The items whose item type is named so and whose corner cell lies in the remembered kangaroo's cage,
// counted over the park's ground items; -1 while that animal is gone or stands in no cage.
int tutorial4_items_in_cage(const char* type_name);
// The count of the previous step's item type taken when that step ended.
int8_t tutorial4_baseline();
