/*
 * Supplies neutral answers, where report_state writes all three outputs so callers read no unset
 * values; lookup and installation share one ServiceSlot.
 */
#include "view/info_centre_side.h"

#include "engine/service.h"

void InfoCentreSide::report_state(int16_t& page, int16_t& report, bool& locked) {
    page = report = 0;
    locked = false;
}

void InfoCentreSide::show_report_page(int16_t, int16_t) {}

const char* InfoCentreSide::thought_balloon_icon(int) { return nullptr; }

InfoCentreSide& info_centre_side() { return ServiceSlot<InfoCentreSide>::get(); }
void install_info_centre_side(InfoCentreSide* side) { ServiceSlot<InfoCentreSide>::install(side); }
