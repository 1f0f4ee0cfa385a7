/*
 * Answers what visitors ask of the rest of the game: ratings from the zoo's firm, the tick
 * counter, messages, and the goods of a shop. Shop questions go through one walk over the shop's
 * goods ids, which turns every entry found into a plain line for the caller's test. One object
 * without state serves both visitor interfaces.
 */
#include "game/shell/visitor_game_answers.h"

#include "game/app/game_app.h"
#include "game/economy/economy_constants.h"
#include "game/economy/firm.h"
#include "game/economy/goods_array.h"
#include "game/shell/message_system.h"
#include "people/visitors/visitor.h"
#include "world/items/shop.h"
#include "world/park/zoo_grid.h"

namespace {

VisitorGameAnswers visitor_answers;

constexpr float fully_researched = 100.0f;

Firm* visitor_zoo_firm(const Zoo& zoo) { return firm_array.get(grid_of(&zoo)->firm_id); }

} // namespace

uint32_t VisitorGameAnswers::tick_count() { return game_app.tick_count; }

void VisitorGameAnswers::post_visitor_message(int type, const Unit& visitor, const Zoo& zoo, const char* visitor_name,
                                              const char* item_name) {
    // Names players typed are values of the message's own text, never a format.
    message_system.post(type, static_cast<uint16_t>(visitor.id), grid_of(&zoo)->firm_id,
                        visitor_name ? visitor_name : "", item_name ? item_name : "");
}

// A zoo without a firm rates 0, which a caller can't tell from a true rating of 0.
float VisitorGameAnswers::variety_rating(const Zoo& zoo) {
    Firm* f = visitor_zoo_firm(zoo);
    return f ? f->variety_rating() : 0.0f;
}

float VisitorGameAnswers::hygiene_rating(const Zoo& zoo) {
    Firm* f = visitor_zoo_firm(zoo);
    return f ? f->hygiene_rating() : 0.0f;
}

float VisitorGameAnswers::complaint_weight_factor() { return firm_constants.visitor_complaint; }

namespace {

// A goods entry counts as on sale as soon as its researched value is not 0; the research factor is
// carried separately, so a line can be on sale and still fall short of the 100 that offers asks
// for.
ShopGoodsLine goods_line(const Goods& g) {
    ShopGoodsLine line;
    line.goods = g.id;
    line.goods_type = goods_type_of(g);
    line.category = goods_category(g);
    line.on_sale = g.researched != 0;
    line.research_factor = goods_research_factor(g);
    line.base_price = goods_base_price(g);
    return line;
}

// Calls f with each goods line of the shop, the first first, until it answers true; whether one did.
template <class F>
bool any_goods_line(const Item& shop, F&& f) {
    // The cast only reaches as_shop; the shop is read through a const pointer from there on.
    const Shop* s = const_cast<Item&>(shop).as_shop();
    if (!s) return false;
    // Ids are numbered from 1, and an id with no goods behind it is skipped without ending the
    // walk.
    for (int32_t k = 1; k <= s->id_count(); ++k)
        if (const Goods* g = goods_array.get(s->id_at(k)); g && f(goods_line(*g))) return true;
    return false;
}

} // namespace

std::vector<ShopGoodsLine> VisitorGameAnswers::shop_goods(const Item& shop) {
    std::vector<ShopGoodsLine> lines;
    // Answering false each time keeps the walk going to the last line, so the list is complete and
    // in the shop's order.
    any_goods_line(shop, [&](const ShopGoodsLine& line) {
        lines.push_back(line);
        return false;
    });
    return lines;
}

float VisitorGameAnswers::sell_goods(uint16_t goods) {
    Goods* g = goods_array.get(goods);
    return g ? goods_sell(*g) : 0.0f;
}

bool VisitorGameAnswers::offers(const Item& shop, int category) {
    // Asked for every shop a hungry or thirsty visitor passes: no list is made.
    return any_goods_line(shop, [&](const ShopGoodsLine& line) {
        return line.on_sale && line.category == category && line.research_factor >= fully_researched;
    });
}

float VisitorGameAnswers::buy_goods(Item& shop, int category, UVisitor* visitor) {
    return UVisitor::buy_goods(shop, category, visitor);
}

// The same object is installed twice, once for each interface it implements; uninstalling clears
// both in the reverse order.
void install_visitor_game_answers() {
    install_visitor_game_side(&visitor_answers);
    install_visitor_shop_side(&visitor_answers);
}

void uninstall_visitor_game_answers() {
    install_visitor_shop_side(nullptr);
    install_visitor_game_side(nullptr);
}
