#pragma once
// What the map asks of the park economy that owns a shop's goods lines. Installed in each zoo by that
// owner; until then no shop is known to sell anything.
class Item;

class ShopGoods {
public:
    virtual ~ShopGoods() = default;
    // Whether the shop has at least one goods line of that goods category.
    virtual bool sells_category(const Item& shop, int category) const = 0;
};
