#pragma once
// What the visitors ask of the game above them: the game's tick counter, the variety and hygiene ratings of a
// zoo's firm, the weight of complaints in satisfaction, and the floating amount the park panels show over a visitor
// that enjoyed something. The game installs its answers; until it does the counter stands at 0, ratings and weights are
// 0 and nothing floats.
//
/// The slot borrows the installed object; its owner keeps it alive until it installs null again.
#include "engine/service.h"

#include <cstdint>
#include <vector>

class Item;
class UHuman;
class Unit;
class UVisitor;
class Zoo;

// One goods line of a shop as a buyer sees it.
struct ShopGoodsLine {
    uint16_t goods = 0; // the line's id, for the sale
    int16_t goods_type = 0;
    int category = 0; // 1 food, 2 drink, 3 gifts
    bool on_sale = false;
    float research_factor = 0; // 100: fully researched
    float popularity = 0;
    float base_price = 0;
};

class VisitorGameSide {
public:
    virtual ~VisitorGameSide() = default;
    // Ticks of the running game.
    virtual uint32_t tick_count() { return 0; }
    // The variety rating of the zoo's firm (0 to 100).
    virtual float variety_rating(const Zoo&) { return 0.0f; }
    // The hygiene rating of the zoo's firm (0 to 100).
    virtual float hygiene_rating(const Zoo&) { return 0.0f; }
    // How much each point of complaint weight takes off a visitor's satisfaction.
    virtual float complaint_weight_factor() { return 0.0f; }
    // The goods lines of a shop, in the shop's order; none until the game answers.
    virtual std::vector<ShopGoodsLine> shop_goods(const Item&) { return {}; }
    // Sells one of the line and answers the price paid.
    virtual float sell_goods(uint16_t) { return 0.0f; }
    // A floating amount in the colour (0xAARRGGBB) over the unit's footprint.
    virtual void show_amount(const Unit&, float, uint32_t) {}
    // A message of that type about the visitor for the zoo's firm (59 a machine broken, 60 a theft), the
    // visitor's and the item's names its arguments.
    virtual void post_visitor_message(int, const Unit&, const Zoo&, const char*, const char*) {}
};

// What a visitor asks of the park view: whether the camera follows the unit, to let it go, and to paint a
// changed outfit. The view installs its answer; until it does the camera follows nobody.
class VisitorViewSide {
public:
    virtual ~VisitorViewSide() = default;
    virtual bool camera_follows(const Unit&) { return false; }
    virtual void stop_following() {}
    // The person's look (its clothes or its swimwear) painted again on its actor.
    virtual void show_outfit(const UHuman&) {}
};

// What a visitor buying at a shop asks of the park's economy, which owns the goods lines: whether the shop
// offers goods of a category (1 food, 2 drink, 3 gifts) on sale and fully researched, and the purchase
// itself, which picks the goods, books the sale, adds the price to the visitor's spending and answers the
// enjoyment the goods gave (visitor null: a sale of the history before a scenario starts). The economy
// installs its answer; until it does no shop offers anything.
class VisitorShopSide {
public:
    virtual ~VisitorShopSide() = default;
    virtual bool offers(const Item&, int) { return false; }
    virtual float buy_goods(Item&, int, UVisitor*) { return 0.0f; }
};

// What the visitors ask of the animals they watch: the animal gains reputation from being enjoyed. The
// animals install their answer; until they do nothing happens.
class WatchedAnimalSide {
public:
    virtual ~WatchedAnimalSide() = default;
    virtual void add_reputation(Unit&, float) {}
};

// The installed answers (the neutral ones while none are); installing null restores the neutral ones.
inline WatchedAnimalSide& watched_animal_side() { return ServiceSlot<WatchedAnimalSide>::get(); }
inline void install_watched_animal_side(WatchedAnimalSide* side) { ServiceSlot<WatchedAnimalSide>::install(side); }
inline VisitorShopSide& visitor_shop_side() { return ServiceSlot<VisitorShopSide>::get(); }
inline void install_visitor_shop_side(VisitorShopSide* side) { ServiceSlot<VisitorShopSide>::install(side); }
inline VisitorViewSide& visitor_view_side() { return ServiceSlot<VisitorViewSide>::get(); }
inline void install_visitor_view_side(VisitorViewSide* side) { ServiceSlot<VisitorViewSide>::install(side); }
inline VisitorGameSide& visitor_game_side() { return ServiceSlot<VisitorGameSide>::get(); }
inline void install_visitor_game_side(VisitorGameSide* side) { ServiceSlot<VisitorGameSide>::install(side); }
