#pragma once
// What the shops sell (GOODS): foods, drinks and gifts, each named after the item type of the shop that
// sells it. Loaded once at start-up after the item catalogue; goods_res owns the records.
#include "data/catalogue_table.h"

#include <cstdint>

enum GoodsKind : uint8_t { goods_none = 0, goods_food = 1, goods_drink = 2, goods_gift = 3 };

struct GoodsInfo {
    int16_t index = 0;
    int16_t item_type = 0; // of the shop that sells it
    uint8_t kind = goods_none;
    char name[9] = {};
    char title[49] = {};
    char description[161] = {};
    uint8_t quality = 0;
    uint8_t min_level = 0; // the research list offers it only in scenarios of at least this level
    float base_price = 0;
    float enjoyment = 0;
    float research_speed = 0;
    float research_min_cost = 0;
    float research_max_cost = 0;
};

class GoodsRes {
public:
    // Reads GOODS (a previous load released first). Item types are looked up in item_res.
    void init();
    // Releases the records and forgets the stuffed-toy index.
    void deinit();

    int16_t find_goods(const char* name) const { return static_cast<int16_t>(goods.find(name)); }
    GoodsInfo* get_goods(int i) const { return goods.get(i); } // null outside 1..count
    int16_t count() const { return static_cast<int16_t>(goods.count()); }
    bool needs_research(int i) const;
    // The index of the goods "STUFATOY", looked up on the first call and kept while the game runs, also
    // across a reload of the catalogue.
    int16_t get_stuffed_toy_index();

    CatalogueTable<GoodsInfo> goods;

private:
    bool toy_known = false;
    int16_t toy_index = 0;
};

extern GoodsRes goods_res;
extern const TableColumns<GoodsInfo> goods_columns;
