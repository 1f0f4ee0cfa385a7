/*
 * Checks how goods entries in a shop are sold, described and offered. An entry with a goods number
 * answers from that record, while an entry with number 0 and an animal id is a toy, which takes
 * its type from the stuffed toy record and its quality and icon from the animal. A sale updates
 * the entry, then shows up in the ledgers of the firm and its group. The fixture therefore needs
 * goods records, subspecies, a firm in a group and a shop item in place before a test adds
 * entries.
 */
#include "game/economy/goods_array.h"

#include "data/living/species_res.h"
#include "data/park/goods_res.h"
#include "game/economy/economy_install.h"
#include "tests/game/economy/economy_fixture.h"
#include "tests/support/data/item_catalogue.h"
#include "tests/support/engine/installed.h"
#include "tests/support/units/unit_fixtures.h"
#include "units/unit_array.h"
#include "units/unit_constants.h"
#include "world/animal_profile_side.h"
#include "world/items/item.h"
#include "world/items/item_array.h"
#include "world/items/shop.h"
#include "world/park/zoo.h"

#include <cstring>
#include <map>

namespace {

// The animals' ratings and subspecies set by the test.
class ToyAnimals : public AnimalProfileSide {
public:
    float animal_rating(const UAnimal& a) override { return ratings[&a]; }
    uint16_t animal_subspecies(const UAnimal& a) override { return subspecies[&a]; }
    // Counts the calls, so a test can see that a sale credited the animal exactly once.
    void credit_toy_sale(UAnimal& a) override { ++credits[&a]; }
    std::map<const UAnimal*, float> ratings;
    std::map<const UAnimal*, int> credits;
    std::map<const UAnimal*, uint16_t> subspecies;
};

// Goods 1 a burger (food, price 10, quality 40), 2 a cola (drink), 3 the stuffed toy (gift, price 12).
// Subspecies 10 "PANDA" is of species 33, not drawn apart by sex; subspecies 12 "OTTER" of species 10,
// whose females are drawn apart. A zoo with its firm (id 1)
// in group 1, and a shop item on it.
class GoodsEntries : public test::Economy {
protected:
    void SetUp() override {
        test::Economy::SetUp();
        goods_res.goods.reset(3);
        define(1, "BURGER", "Burger", goods_food, 10.0f, 40);
        define(2, "COLA", "Cola", goods_drink, 3.0f, 70);
        define(3, "STUFATOY", "Toy", goods_gift, 12.0f, 0);
        species_res.subspecies.reset(12);
        std::strcpy(species_res.get_subspecies(10)->name, "PANDA");
        std::strcpy(species_res.get_subspecies(12)->name, "OTTER");
        species_res.get_subspecies(10)->species = 33;
        species_res.get_subspecies(12)->species = 10;
        // This share of the price is kept as profit: a burger at 10 leaves 3 and costs 7.
        uvisitor_bgoods_money_pct = 0.3f;
        test::ItemCatalogueBuilder items(70, 1);
        items.item(1, "SHOP", 31, 65, 1, 1);
        group_array.add(1000.0f);
        firm = firm_array.add(park.index, "Park");
        // The array takes over the raw item. It is a plain Item, not a Shop, which the shop
        // category test makes use of.
        auto* it = new Item;
        it->info_index = 1;
        it->zoo_id = static_cast<int16_t>(park.index);
        shop = item_array.add(it);
    }
    void TearDown() override {
        test::Economy::TearDown();
        item_array.clear();
        item_res.deinit();
        goods_res.deinit();
        species_res.deinit();
        uvisitor_bgoods_money_pct = 0;
    }
    // Fills one goods record, using the title as its description too. It returns nothing because
    // ASSERT_NE may only be used in a void function. The strings are copied without a length
    // check, so they must fit the record's arrays.
    static void define(int k, const char* code, const char* title, uint8_t kind, float price, uint8_t quality) {
        GoodsInfo* entry = goods_res.get_goods(k);
        ASSERT_NE(entry, nullptr);
        GoodsInfo& g = *entry;
        std::strcpy(g.name, code);
        std::strcpy(g.title, title);
        std::strcpy(g.description, title);
        g.kind = kind;
        g.base_price = price;
        g.quality = quality;
    }
    test::FixtureUnit& animal(uint16_t subspecies, float rating, bool female) {
        test::FixtureUnit& u = park.add_unit(UnitClass::animal, 2, 2);
        // The pointer is only a map key here and is not read through. It has to be formed by the
        // same conversion wherever a test looks the animal up.
        const auto* a = reinterpret_cast<const UAnimal*>(static_cast<Unit*>(&u));
        toys.subspecies[a] = subspecies;
        toys.ratings[a] = rating;
        u.gender = female ? 'F' : 'M';
        return u;
    }

    test::SmallZoo park{8, 8};
    ToyAnimals toys;
    test::Installed<AnimalProfileSide> profile_scope{toys};
    Firm* firm = nullptr;
    uint32_t shop = 0;
};

TEST_F(GoodsEntries, ASaleBooksPriceAndProfitOnFirmAndGroup) {
    Goods& burger = *goods_array.add(shop, 1, 0);
    Group& group = *firm->group();
    const float cash = group.cash();
    EXPECT_FLOAT_EQ(goods_sell(burger), 10.0f);
    EXPECT_EQ(burger.sold, 1u);
    EXPECT_FLOAT_EQ(burger.revenue, 10.0f);
    EXPECT_FLOAT_EQ(burger.profit, 3.0f);
    // Firm and group are both ledgers, so one loop can check that the sale is booked the same way
    // on each.
    for (const Ledger* l : {static_cast<const Ledger*>(firm), static_cast<const Ledger*>(&group)}) {
        EXPECT_FLOAT_EQ(l->month_category(0), 10.0f);
        // The cost of the sale, 10 - 3 = 7, is booked in a category of its own.
        EXPECT_FLOAT_EQ(l->month_category(3), 7.0f);
        // The goods vectors are indexed by goods type, so the size is checked before entry 1 is
        // read.
        ASSERT_GT(l->goods_revenue.size(), 1u);
        EXPECT_FLOAT_EQ(l->goods_revenue[1], 10.0f);
        EXPECT_FLOAT_EQ(l->goods_profit[1], 3.0f);
    }
    // The group's cash grows by the profit of 3 and not by the full price.
    EXPECT_FLOAT_EQ(group.cash(), cash + 3.0f);
    goods_sell(burger);
    EXPECT_EQ(burger.sold, 2u);
    EXPECT_FLOAT_EQ(burger.profit, 6.0f);
}

TEST_F(GoodsEntries, AToyIsAGiftAtTheToyPriceThatCreditsItsAnimal) {
    test::FixtureUnit& panda = animal(10, 61.6f, true);
    // Number 0 with an animal's id makes the entry a toy.
    Goods& toy = *goods_array.add(shop, 0, static_cast<uint16_t>(panda.id));
    EXPECT_EQ(goods_category(toy), goods_gift);
    EXPECT_EQ(goods_type_of(toy), 3);
    EXPECT_FLOAT_EQ(goods_research_factor(toy), 100.0f);
    // The quality is the animal's rating of 61.6 rounded to the nearest whole number; cutting it
    // off would give 61.
    EXPECT_EQ(goods_quality(toy), 62);
    EXPECT_FLOAT_EQ(goods_base_price(toy), 12.0f);
    // Cleared first, so that the bit found after the sale was set by the sale.
    firm->state = 0;
    EXPECT_FLOAT_EQ(goods_sell(toy), 12.0f);
    EXPECT_NE(firm->state & Firm::dirty_reputation, 0) << "the animal's reputation changes";
    EXPECT_EQ(toys.credits[reinterpret_cast<const UAnimal*>(static_cast<Unit*>(&panda))], 1) << "its sales fame";
    ASSERT_GT(firm->goods_revenue.size(), 3u);
    EXPECT_FLOAT_EQ(firm->goods_revenue[3], 12.0f) << "booked as the toy type";
}

TEST_F(GoodsEntries, OrdinaryGoodsAnswerFromTheirRecord) {
    Goods& cola = *goods_array.add(shop, 2, 0);
    EXPECT_EQ(goods_category(cola), goods_drink);
    EXPECT_EQ(goods_type_of(cola), 2);
    EXPECT_EQ(goods_quality(cola), 70);
    EXPECT_STREQ(goods_display_name(cola), "Cola");
    EXPECT_STREQ(goods_description(cola), "Cola");
    // Only three records exist, so number 9 finds none. The entry then answers with category 0 and
    // an empty name, not a null one.
    Goods& stray = *goods_array.add(shop, 9, 0);
    EXPECT_EQ(goods_category(stray), 0) << "no record";
    EXPECT_STREQ(goods_display_name(stray), "");
}

TEST_F(GoodsEntries, OnSaleOnlyWhenSwitchedOnAndResearched) {
    Goods& cola = *goods_array.add(shop, 2, 0);
    EXPECT_FALSE(goods_for_sale(cola)) << "switched off";
    // This field acts as the on-sale switch. Whether research is finished is decided separately by
    // the research factor.
    cola.researched = 1;
    EXPECT_TRUE(goods_for_sale(cola)) << "needs no research";
    // A research speed above 0 makes the goods need research. The factor then drops below 100, and
    // being switched on is no longer enough.
    goods_res.get_goods(2)->research_speed = 5.0f;
    EXPECT_LT(goods_research_factor(cola), 100.0f);
    EXPECT_FALSE(goods_for_sale(cola)) << "nobody has researched it";
}

// An animal's subspecies and sex with the icon name expected for its toy.
struct IconCase {
    const char* name;
    uint16_t subspecies;
    bool female;
    const char* icon;
};

TEST_F(GoodsEntries, ToyIconsAddFForFemalesOfSpeciesDrawnBySex) {
    // The rule reads the species number, not the subspecies' own number (10 is the panda's).
    const IconCase cases[] = {
        {"female otter", 12, true, "OTTERF"},
        {"male otter", 12, false, "OTTER"},
        {"female panda", 10, true, "PANDA"},
        {"unknown subspecies", 40, true, ""},
    };
    for (const IconCase& c : cases) {
        test::FixtureUnit& a = animal(c.subspecies, 0, c.female);
        // The caller supplies the buffer, so the returned name must not be used after this array
        // goes out of scope.
        char icon[GoodsArray::icon_name_size];
        EXPECT_STREQ(goods_icon_name(*goods_array.add(shop, 0, static_cast<uint16_t>(a.id)), icon), c.icon) << c.name;
    }
    char icon[GoodsArray::icon_name_size];
    // Ordinary goods use their record's code name as the icon, not the title.
    EXPECT_STREQ(goods_icon_name(*goods_array.add(shop, 1, 0), icon), "BURGER");
}

// The park counts the shops that sell a category (the visitors' food and drink variables) through the
// economy, which reads the shop's own goods entries.
TEST_F(GoodsEntries, AShopSellsTheCategoriesOfItsOwnEntries) {
    auto* s = new Shop;
    s->info_index = 1;
    s->zoo_id = static_cast<int16_t>(park.index);
    const uint32_t id = item_array.add(s);
    s->add_id(goods_array.add(id, 1, 0)->id);                                              // a burger
    // The entry names this shop, yet its id is never added to the shop's own list, so drinks must
    // count 0 below.
    goods_array.add(id, 2, 0);                                                             // a cola of no shop's list
    s->add_id(goods_array.add(id, 0, static_cast<uint16_t>(animal(10, 0, false).id))->id); // a toy
    // The park counts over its list of shops, so being in the item array alone would not be
    // enough.
    park.zoo.list(list_shops).add(&id);
    GameEconomy economy;
    test::Installed<EconomySide> economy_scope{economy};
    struct Case {
        // Asking for category 0 matches no entry, although the toy's goods number is 0.
        int category, shops;
    } cases[] = {{goods_food, 1}, {goods_gift, 1}, {goods_drink, 0}, {0, 0}};
    for (const Case& c : cases) EXPECT_EQ(park.zoo.count_shops_with_goods_category(c.category), c.shops) << c.category;
    EXPECT_FALSE(economy.shop_sells_category(*item_array.item(shop), goods_food)) << "a plain item sells nothing";
}

TEST_F(GoodsEntries, FreedSlotsAreReused) {
    for (int k = 0; k < 3; ++k) goods_array.add(shop, 1, 0);
    goods_array.remove(2);
    EXPECT_EQ(goods_array.get(2), nullptr);
    // Removing an empty slot again has no effect.
    goods_array.remove(2);
    // The freed slot 2 is filled before a new one is opened, so entry 3 keeps its id and slot 4
    // stays empty.
    EXPECT_EQ(goods_array.add(shop, 2, 0)->id, 2);
    EXPECT_EQ(goods_array.get(3)->id, 3);
    EXPECT_EQ(goods_array.get(4), nullptr);
}

} // namespace
