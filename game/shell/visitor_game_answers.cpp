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

float VisitorGameAnswers::variety_rating(const Zoo& zoo) {
    Firm* f = visitor_zoo_firm(zoo);
    return f ? f->variety_rating() : 0.0f;
}

float VisitorGameAnswers::hygiene_rating(const Zoo& zoo) {
    Firm* f = visitor_zoo_firm(zoo);
    return f ? f->hygiene_rating() : 0.0f;
}

float VisitorGameAnswers::complaint_weight_factor() { return firm_constants.visitor_complaint; }

std::vector<ShopGoodsLine> VisitorGameAnswers::shop_goods(const Item& shop) {
    std::vector<ShopGoodsLine> lines;
    const Shop* s = const_cast<Item&>(shop).as_shop();
    if (!s) return lines;
    for (int32_t k = 1; k <= s->id_count(); ++k) {
        const Goods* g = goods_array.get(s->id_at(k));
        if (!g) continue;
        ShopGoodsLine line;
        line.goods = g->id;
        line.goods_type = goods_type_of(*g);
        line.category = goods_category(*g);
        line.on_sale = g->researched != 0;
        line.research_factor = goods_research_factor(*g);
        line.base_price = goods_base_price(*g);
        lines.push_back(line);
    }
    return lines;
}

float VisitorGameAnswers::sell_goods(uint16_t goods) {
    Goods* g = goods_array.get(goods);
    return g ? goods_sell(*g) : 0.0f;
}

bool VisitorGameAnswers::offers(const Item& shop, int category) {
    for (const ShopGoodsLine& line : shop_goods(shop))
        if (line.on_sale && line.category == category && line.research_factor >= fully_researched) return true;
    return false;
}

float VisitorGameAnswers::buy_goods(Item& shop, int category, UVisitor* visitor) {
    return UVisitor::buy_goods(shop, category, visitor);
}

void install_visitor_game_answers() {
    install_visitor_game_side(&visitor_answers);
    install_visitor_shop_side(&visitor_answers);
}

void uninstall_visitor_game_answers() {
    install_visitor_shop_side(nullptr);
    install_visitor_game_side(nullptr);
}
