/*
 * Answers the park world's questions about money, goods and staff by passing them on to
 * firm_array, goods_array and fire_staff. Most answers start from a zoo, look up its firm and from
 * there, if needed, its group. A zoo without a firm gets a neutral answer such as null, false or
 * 0, so callers need no check of their own beforehand. One object with static storage serves the
 * whole program, and installing only hands out its address.
 */
#include "game/economy/economy_install.h"

#include "game/economy/firm.h"
#include "game/economy/goods_array.h"
#include "game/economy/group.h"
#include "game/shell/message_log.h"
#include "game/shell/staff_game_answers.h"
#include "people/staff/staff.h"
#include "world/items/shop.h"
#include "world/park/zoo_grid.h"

namespace {

GameEconomy game_economy;

} // namespace

Firm* GameEconomy::zoo_firm(const Zoo& zoo) { return firm_array.of_zoo(zoo); }

ZooFirm* GameEconomy::firm(uint16_t firm_id) { return firm_array.get(firm_id); }

// A body that does not belong to a staff unit is ignored.
void GameEconomy::dismiss(Zoo& zoo, UnitBody* staff) {
    if (UStaff* member = as_UStaff(unit_of(staff))) fire_staff(zoo, *member, true);
}

float GameEconomy::group_cash(const Zoo& zoo) { return firm_array.group_cash(zoo); }

// With which at 0 the firm's own figures come back, with another value those of its group; null if
// either is absent.
VisitorStatistics* GameEconomy::visitor_statistics(const Zoo& zoo, int which) {
    Firm* f = zoo_firm(zoo);
    if (!f) return nullptr;
    if (which == 0) return &f->departures;
    Group* g = f->group();
    return g ? &g->departures : nullptr;
}

// Asking can change the firm: next_research_notice throws away leading notices whose research is
// not complete. The notice reported here stays queued until it is removed separately.
bool GameEconomy::research_to_announce(const Zoo& zoo, ResearchNews& news) {
    Firm* f = zoo_firm(zoo);
    const ResearchNotice* notice = f ? f->next_research_notice() : nullptr;
    if (!notice) return false;
    news.kind = notice->flag;
    news.researcher = notice->unit;
    news.entry = notice->slot;
    return true;
}

float GameEconomy::research_progress(const Zoo& zoo, int kind, int index) {
    const Firm* f = zoo_firm(zoo);
    return f ? f->research_progress(kind, index) : 0.0f;
}

float GameEconomy::firm_rating(const Zoo& zoo) {
    Firm* f = zoo_firm(zoo);
    return f ? f->calc_rating() : 0.0f;
}

Goods* GameEconomy::add_goods(uint32_t shop_item, int16_t goods_type, uint16_t animal) {
    return goods_array.add(shop_item, goods_type, animal);
}

Goods* GameEconomy::goods(uint16_t id) { return goods_array.get(id); }

void GameEconomy::remove_goods(uint16_t id) { goods_array.remove(id); }

// Places in the shop's list count from 1, and ids without a goods entry are passed over.
bool GameEconomy::shop_sells_category(const Item& shop, int category) {
    const Shop* s = const_cast<Item&>(shop).as_shop();
    if (!s) return false;
    for (int32_t k = 1; k <= s->id_count(); ++k)
        if (const Goods* g = goods_array.get(s->id_at(k)); g && goods_category(*g) == category) return true;
    return false;
}

void install_economy() { install_economy_side(&game_economy); }
void uninstall_economy() { install_economy_side(nullptr); }

void clear_economy() {
    firm_array.clear();
    group_array.clear();
    goods_array.clear();
    message_log.clear();
}
