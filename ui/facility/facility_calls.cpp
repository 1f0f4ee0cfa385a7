/*
 * Passes the park view's calls on to the goods, education and show panels, testing their open or
 * initialised flags before acting on them.
 */
#include "ui/facility/facility_calls.h"

#include "ui/park/park_panels.h"

bool goods_description_input(bool blocked) {
    return goods_panel.initialised && goods_panel.detect_description(blocked ? 1 : 0) != 0;
}

bool goods_description_shown() { return goods_panel.initialised && goods_panel.description_up(); }

void draw_goods_description() {
    if (goods_panel.initialised) goods_panel.draw_description();
}

void facility_panels_item_removed(uint32_t item_id) {
    // A panel opened without an item holds id 0 as well, so a 0 here would match it and close it.
    if (!item_id) return;
    if (goods_panel.is_open && goods_panel.shop_item_id == item_id) goods_panel.close();
    if (edu_center_panel.is_open && edu_center_panel.centre_item_id == item_id) edu_center_panel.close();
    if (animal_show_panel.is_open && animal_show_panel.theatre_item_id == item_id) animal_show_panel.close();
}

void facility_panels_animal_removed(uint16_t unit_id) {
    // The page belongs to the goods panel, so the owner is tested before the page's own open flag.
    if (goods_panel.initialised && goods_panel.animal_goods_page.is_open)
        goods_panel.animal_goods_page.animal_removed(unit_id);
}

uint32_t UiFacilityPanelSide::last_show_item() { return animal_show_panel.theatre_item_id; }

void open_show_stage(uint32_t item_id) {
    if (animal_show_panel.initialised) animal_show_panel.open(item_id);
}
