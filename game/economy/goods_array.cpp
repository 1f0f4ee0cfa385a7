/*
 * Answers what a shop's goods entry is worth and called, and books its sales. Goods type 0 marks a
 * stuffed toy, whose quality, name and icon come from its animal, while other goods use their
 * catalogue record. A missing animal, record or zoo yields zero or empty text instead of an error.
 * A sale climbs from the entry to its shop's zoo, then to the firm and its group, and needs all of
 * them.
 */
#include "game/economy/goods_array.h"

#include "data/living/species_res.h"
#include "data/living/subspecies_icon.h"
#include "data/park/goods_res.h"
#include "engine/text/game_text.h"
#include "game/economy/firm.h"
#include "game/economy/group.h"
#include "units/unit.h"
#include "units/unit_answers.h"
#include "units/unit_array.h"
#include "units/unit_constants.h"
#include "world/animal_profile_side.h"
#include "world/items/item_array.h"
#include "world/park/zoo_grid.h"

#include <cmath>
#include <cstdio>
#include <string>

GoodsArray goods_array;

namespace {

constexpr int research_goods = 3;
constexpr float researched = 100.0f;
constexpr int text_toy_name = 8; // of t_good
constexpr int goods_expense = 3;

const GoodsInfo* record_of(const Goods& g) { return goods_res.get_goods(goods_type_of(g)); }

bool is_toy(const Goods& g) { return g.goods_type == 0; }

// The stored id can be 0 or lead to a unit that is no animal; both give null, so callers must test
// the result.
UAnimal* toy_animal(const Goods& g) {
    Unit* u = g.animal ? unit_array.get(g.animal) : nullptr;
    return u && u->is_animal() ? animal_handle(u) : nullptr;
}

Firm* shop_firm(const Goods& g) {
    Item* shop = item_array.item(g.shop_item);
    const ZooGrid* zoo = grid_of(shop ? shop->zoo() : nullptr);
    return zoo ? firm_array.get(zoo->firm_id) : nullptr;
}

} // namespace

Goods* GoodsArray::add(uint32_t shop_item, int16_t goods_type, uint16_t animal) {
    auto* g = new Goods;
    const uint32_t id = entries.add(g);
    // Ids are stored in 16 bits, so slot 65536 and above cannot be named. The slot is given back,
    // which frees the entry too, and the caller gets null.
    if (id > UINT16_MAX) {
        entries.remove(id);
        return nullptr;
    }
    g->id = static_cast<uint16_t>(id);
    g->shop_item = shop_item;
    g->goods_type = goods_type;
    g->animal = animal;
    return g;
}

int goods_category(const Goods& g) {
    // Decided before the lookup, so a toy counts as a gift whatever kind its record has.
    if (is_toy(g)) return goods_gift;
    const GoodsInfo* r = record_of(g);
    return r ? static_cast<int>(r->kind) : 0;
}

int16_t goods_type_of(const Goods& g) { return is_toy(g) ? goods_res.get_stuffed_toy_index() : g.goods_type; }

float goods_base_price(const Goods& g) {
    const GoodsInfo* r = record_of(g);
    return r ? r->base_price : 0.0f;
}

int goods_quality(const Goods& g) {
    if (is_toy(g)) {
        const UAnimal* a = toy_animal(g);
        // A rating of 72.5 gives 73; a toy whose animal is not found has quality 0.
        return a ? static_cast<int>(std::lround(animal_profile_side().animal_rating(*a))) : 0;
    }
    const GoodsInfo* r = record_of(g);
    return r ? r->quality : 0;
}

float goods_research_factor(const Goods& g) {
    if (is_toy(g)) return researched;
    const Firm* f = shop_firm(g);
    return f ? f->research_progress(research_goods, g.goods_type) : 0.0f;
}

// A toy's research factor is 100, so for a toy the entry's own flag alone decides.
bool goods_for_sale(const Goods& g) { return g.researched && goods_research_factor(g) >= researched; }

const char* goods_display_name(const Goods& g) {
    if (is_toy(g)) {
        // Named as the park shows the animal: its own name, else its species and number.
        const Unit* u = unit_array.get(g.animal);
        const std::string animal = u ? u->display_name() : std::string();
        return t_good.get(text_toy_name, animal.c_str());
    }
    const GoodsInfo* r = record_of(g);
    return r ? r->title : "";
}

char* goods_icon_name(const Goods& g, char* buffer) {
    // Emptied first, so the early returns below hand back a valid empty string when nothing is
    // found.
    buffer[0] = 0;
    if (!is_toy(g)) {
        if (const GoodsInfo* r = record_of(g)) std::snprintf(buffer, GoodsArray::icon_name_size, "%s", r->name);
        return buffer;
    }
    const UAnimal* a = toy_animal(g);
    const SubspeciesInfo* s = a ? species_res.get_subspecies(animal_profile_side().animal_subspecies(*a)) : nullptr;
    if (!s) return buffer;
    // toy_animal already found this unit, so it needs no null test.
    const Unit* u = unit_array.get(g.animal);
    std::snprintf(buffer, GoodsArray::icon_name_size, "%s", subspecies_icon_name(*s, u->animal_gender()).c_str());
    return buffer;
}

const char* goods_description(const Goods& g) {
    const GoodsInfo* r = record_of(g);
    return r ? r->description : "";
}

float goods_sell(Goods& g) {
    Firm* firm = shop_firm(g);
    Group* group = firm ? firm->group() : nullptr;
    // Checked before the counters change, so a sale without a group leaves no trace.
    if (!group) return 0.0f;
    const float price = goods_base_price(g);
    // With a price of 4 and a share of 0.25, profit is 1 and cost is 3: income 4 less expense 3
    // leaves the profit.
    const float profit = price * uvisitor_bgoods_money_pct;
    const float cost = price - profit;
    ++g.sold;
    g.revenue += price;
    g.profit += profit;
    // Firm and group keep separate books, so each booking is made on both.
    firm->add_income(0, price);
    group->add_income(0, price);
    firm->add_expense(goods_expense, cost);
    group->add_expense(goods_expense, cost);
    firm->add_goods_sale(goods_type_of(g), price, profit);
    group->add_goods_sale(goods_type_of(g), price, profit);
    if (is_toy(g)) {
        if (UAnimal* a = toy_animal(g)) animal_profile_side().credit_toy_sale(*a);
        firm->state |= Firm::dirty_reputation;
    }
    return price;
}
