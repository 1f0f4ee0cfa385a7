/*
 * Loads the goods table and answers questions about its records. The column list maps table
 * columns to fields, with two callbacks that turn words into numbers. init must run after the item
 * catalogue is loaded, since a record's item type is looked up there by name while the rows are
 * read.
 */
#include "data/park/goods_res.h"

#include "data/park/item_res.h"

#include <cstring>

GoodsRes goods_res;

namespace {

void kind_word(GoodsInfo& g, const char* word, const void*) {
    static const char* const words[] = {"FOOD", "DRINK", "GIFT"};
    // An unknown word leaves goods_none; otherwise the position plus one is the GoodsKind, so
    // DRINK at 1 gives 2 and the word order must follow the enum.
    g.kind = goods_none;
    for (uint8_t k = 0; k < 3; ++k)
        if (std::strcmp(word, words[k]) == 0) g.kind = static_cast<uint8_t>(k + 1);
}

} // namespace

const TableColumns<GoodsInfo> goods_columns{
    "GOODS",
    {
        column::custom<GoodsInfo>("ITEMTYPE", 'C', 8,
                                  [](GoodsInfo& g, const char* name, const void*) {
                                      g.item_type = static_cast<int16_t>(item_res.find_item_type(name));
                                  }),
        column::custom<GoodsInfo>("KIND", 'C', 5, kind_word),
        column::text("NAME", 8, &GoodsInfo::name),
        column::dos_text("TITLE", 48, &GoodsInfo::title),
        column::dos_text("DESC", 160, &GoodsInfo::description),
        column::integer("MINLEVEL", 2, &GoodsInfo::min_level),
        column::integer("QUALITY", 3, &GoodsInfo::quality),
        column::real("PRICE", 10, 2, &GoodsInfo::base_price),
        column::real("ENJOY", 3, 1, &GoodsInfo::enjoyment),
        column::real("RSPEED", 10, 2, &GoodsInfo::research_speed),
        column::real("RMINCOST", 10, 2, &GoodsInfo::research_min_cost),
        column::real("RMAXCOST", 10, 2, &GoodsInfo::research_max_cost),
    }};

void GoodsRes::init() {
    goods.clear();
    goods.load(goods_columns);
}

void GoodsRes::deinit() {
    goods.clear();
    toy_known = false;
    toy_index = 0;
}

bool GoodsRes::needs_research(int i) const {
    const GoodsInfo* g = get_goods(i);
    return g && g->research_speed > 0;
}

int16_t GoodsRes::get_stuffed_toy_index() {
    // toy_index starts at 0, so its value alone cannot tell whether the search was already made;
    // the flag does.
    if (!toy_known) {
        toy_index = find_goods("STUFATOY");
        toy_known = true;
    }
    return toy_index;
}
