/*
 * Applies a changed display setting to the live world at once. The functions share no state and
 * work on the global flock list, zoo list and grass object, skipping ids that give no object.
 */
#include "ui/front/settings_effects.h"

#include "world/cell_rect.h"
#include "world/nature/dynamic_grass.h"
#include "world/nature/flock_list.h"
#include "world/park/zoo.h"
#include "world/park_drawing_side.h"
#include "world/zoo_list.h"

void show_flocks(bool shown) {
    for (int32_t id = flock_list.slot_count(); id >= 1; --id)
        if (Flock* flock = flock_list.flock(id)) flock->set_shown(shown);
}

void rebuild_water(uint8_t keep_flagged) {
    for (int32_t k = zoo_list.count(); k >= 1; --k)
        if (Zoo* zoo = zoo_list.zoo(k)) {
            // Width 100 and depth 80 give cells 0, 0 to 99, 79.
            const CellRect all{0, 0, zoo->width - 1, zoo->depth - 1};
            zoo->rebuild_water_surfaces(all);
            park_drawing_side().update_water(*zoo, all, keep_flagged);
        }
}

void refresh_shadows() {
    for (int32_t k = zoo_list.count(); k >= 1; --k)
        if (Zoo* zoo = zoo_list.zoo(k)) zoo->refresh_scene_settings();
}

void switch_grass(uint8_t enabled) {
    dynamic_grass.enabled = enabled;
    // Values other than 1 clear the grass.
    if (enabled == 1) ++dynamic_grass.rescan;
    else dynamic_grass.clear();
}
