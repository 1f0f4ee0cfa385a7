#pragma once
// Every goods entry of every shop (`goods_array`): a food, drink or gift of the goods catalogue, or the
// stuffed toy of one animal of the zoo (goods type 0). Ids are slots, stable while an entry lives; freed
// slots are handed out again. What an entry answers (category, price, quality, names) and its sale, booked
// on the shop's firm and group.
//
/// goods_array owns its entries; shops keep only their ids.
#include "engine/slot_list.h"
#include "world/items/shop.h"

#include <cstdint>

class GoodsArray {
public:
    static constexpr uint32_t grow_step = 200;
    // An icon name: the longest code name, "F" and the terminator.
    static constexpr int icon_name_size = 11;

    // A zeroed entry, not on sale, for the shop item, goods type and animal; its id is its slot.
    Goods* add(uint32_t shop_item, int16_t goods_type, uint16_t animal);
    // Frees the entry of that id; a free slot frees nothing.
    void remove(uint16_t id) { entries.remove(id); }
    // Removes every entry, the last first.
    void clear() { entries.clear(); }
    // The list record of 23-byte entries; reading replaces the list (emptied when refused).
    int write(File& file) const;
    int read(File& file);
    Goods* get(int64_t id) const { return entries.get(id); }
    int32_t slot_count() const { return entries.slot_count(); }

private:
    SlotList<Goods> entries{grow_step};
};

extern GoodsArray goods_array;

// 3 (gift) for a toy, else the record's kind (0 without a record).
int goods_category(const Goods& g);
// The goods type, the "STUFATOY" type for a toy.
int16_t goods_type_of(const Goods& g);
float goods_base_price(const Goods& g);
// 0..100: a toy's animal's rating rounded, else the record's quality.
int goods_quality(const Goods& g);
// 100 for a toy, else the research progress of the goods type of the firm that runs the shop's zoo.
float goods_research_factor(const Goods& g);
// Visitors buy an entry on sale whose research is complete.
bool goods_for_sale(const Goods& g);
// A toy's name is t_good text 8 with the animal's name; else the record's title. Never null.
const char* goods_display_name(const Goods& g);
// Fills buffer (icon_name_size bytes) with the icon name and returns it: a toy's subspecies code name, with
// "F" for a female of the subspecies drawn apart by sex; else the record's code name.
char* goods_icon_name(const Goods& g, char* buffer);
const char* goods_description(const Goods& g);
// One unit sold: the base price is booked as income on the shop's firm and group, the price less the
// profit share (UVISITOR "BGoods$%") as goods expense, the sale on both goods tables; a toy raises the
// firm's reputation. Returns the price; 0 when the shop has no firm or group.
float goods_sell(Goods& g);
