/*
 * Stands in for the economy while none is installed and gives access to the installed one through
 * ServiceSlot. Callers must cope with null firms, goods and statistics.
 */
#include "world/economy_side.h"

#include "engine/service.h"

#include <limits>

ZooFirm* EconomySide::firm(uint16_t) { return nullptr; }
void EconomySide::dismiss(Zoo&, UnitBody*) {}
// The largest float, so a price compared with the cash is always affordable.
float EconomySide::group_cash(const Zoo&) { return std::numeric_limits<float>::max(); }
VisitorStatistics* EconomySide::visitor_statistics(const Zoo&, int) { return nullptr; }
// Leaves news untouched, so it holds an announcement only after a true result.
bool EconomySide::research_to_announce(const Zoo&, ResearchNews&) { return false; }
float EconomySide::research_progress(const Zoo&, int, int) { return 0.0f; }
Goods* EconomySide::add_goods(uint32_t, int16_t, uint16_t) { return nullptr; }
Goods* EconomySide::goods(uint16_t) { return nullptr; }
void EconomySide::remove_goods(uint16_t) {}
bool EconomySide::shop_sells_category(const Item&, int) { return false; }
float EconomySide::firm_rating(const Zoo&) { return 0.0f; }

EconomySide& economy_side() { return ServiceSlot<EconomySide>::get(); }
void install_economy_side(EconomySide* side) { ServiceSlot<EconomySide>::install(side); }
