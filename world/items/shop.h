#pragma once
// Shops (item class 31): stalls, cafés and souvenir shops, each with the list of the goods it sells. The
// goods entries belong to the park economy; a shop keeps their ids and makes its entries when placed.
#include "world/items/item.h"

#include "engine/dyn_array.h"

#include <cstdint>

// One goods line of the economy's goods list.
struct Goods {
    uint16_t id = 0;
    uint32_t shop_item = 0;
    int16_t goods_type = 0; // 1-based goods record, 0 an animal's stuffed toy
    uint16_t animal = 0;    // the animal a stuffed toy shows
    uint8_t researched = 0; // on sale: visitors buy only these
    uint32_t daily[3] = {};
    uint32_t sold = 0; // units sold
    float revenue = 0; // the prices paid
    float profit = 0;  // the profit shares
};

// An item that keeps a list of 16-bit ids of records owned elsewhere.
class IdListItem : public Item {
public:
    static constexpr uint32_t grow_step = 5;

    IdListItem();
    ~IdListItem() override;

    // Frees the id list, then the item's release.
    void release() override;
    int32_t id_count() const { return ids.count; }
    // The k-th id (1-based), 0 outside the list.
    uint16_t id_at(int64_t k) const;
    void add_id(uint16_t id);
    // The first entry holding the id, searched from the last; nothing when none does.
    void remove_id(uint16_t id);
    // The item record, an empty piece, then the id list.
    int write(File& file) override;
    int read(File& file) override;

protected:
    DynArray ids;
};

class Shop : public IdListItem {
public:
    static constexpr int toy_shop_type = 65; // also sells the park's animals as stuffed toys

    Shop* as_shop() override { return this; }
    // Item set-up, then a goods entry for every goods record of the shop's item type that the running
    // scenario allows (never the stuffed toy by type); a toy shop adds one per animal whose own
    // merchandise is on sale.
    int set_up(uint16_t zoo, int16_t info, uint8_t orient, int16_t cell_x, int16_t cell_y) override;
    // Zeroes the daily counters of its goods, the last first.
    void daily() override;
    // Its goods entries leave the economy's list, then the id list and the item go.
    void release() override;

    void add_goods(const Goods& goods) { add_id(goods.id); }
    void remove_goods(const Goods& goods) { remove_id(goods.id); }
    // The k-th goods entry (1-based); null when the stored id names no entry.
    Goods* goods(int64_t k) const;
    // The 1-based place of the last entry of this shop with that animal and goods type, 0 when none.
    int32_t find_goods(uint16_t animal, int16_t goods_type) const;
};
