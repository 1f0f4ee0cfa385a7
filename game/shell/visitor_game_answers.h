#pragma once
// The game's answers to the visitors: the main loop's tick counter, the ratings of a zoo's firm, the weight of
// complaints, and the goods lines of a shop with their sale, the economy owning the lines.
#include "people/visitors/visitor_game_side.h"

class VisitorGameAnswers : public VisitorGameSide, public VisitorShopSide {
public:
    uint32_t tick_count() override;
    float variety_rating(const Zoo& zoo) override;
    float hygiene_rating(const Zoo& zoo) override;
    float complaint_weight_factor() override;
    // Message 59 or 60 about the visitor for the zoo's firm.
    void post_visitor_message(int type, const Unit& visitor, const Zoo& zoo, const char* visitor_name,
                              const char* item_name) override;
    // The shop's goods entries in its order; none for an item that is no shop.
    std::vector<ShopGoodsLine> shop_goods(const Item& shop) override;
    // One unit of the entry sold and booked on the shop's firm and group; the price, 0 for no such entry.
    float sell_goods(uint16_t goods) override;
    // Whether an entry of the category is on sale and fully researched.
    bool offers(const Item& shop, int category) override;
    // The visitor's purchase at the shop.
    float buy_goods(Item& shop, int category, UVisitor* visitor) override;
};

void install_visitor_game_answers();
void uninstall_visitor_game_answers();
