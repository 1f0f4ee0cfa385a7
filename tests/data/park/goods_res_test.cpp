// The small catalogues: goods, education programmes, awards and biomes.
#include "data/career/award_res.h"
#include "data/career/education_res.h"
#include "data/living/biome_res.h"
#include "data/park/goods_res.h"
#include "data/park/item_res.h"

#include "tests/data/catalogue_fixture.h"
#include "tests/data/park/item_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Builds a game folder whose tables refer to each other by name, loads the catalogues from it, and
// checks that those names come back as record numbers. A test calls write() first and load()
// second, then queries the global catalogue objects. Records are numbered from 1 in table order,
// and 0 stands for a name that was not found, so the get functions answer null for it. The
// catalogues outlive a single test, which is why the fixture empties them afterwards.
test::TableRow goods(const std::string& type, const std::string& kind, const std::string& name) {
    return {{"ITEMTYPE", type}, {"KIND", kind}, {"NAME", name},  {"MINLEVEL", "0"}, {"QUALITY", "50"},
            {"PRICE", "1"},     {"ENJOY", "1"}, {"RSPEED", "0"}, {"RMINCOST", "0"}, {"RMAXCOST", "0"}};
}

class SmallCatalogues : public ::testing::Test {
protected:
    // The catalogues are globals while the fixture object is new for each test, so without this
    // the records of one test, and the remembered stuffed toy index, would reach the next.
    void TearDown() override {
        goods_res.deinit();
        education_res.deinit();
        award_res.deinit();
        biome_res.deinit();
        item_res.deinit();
    }

    // Only the goods rows vary between tests; the other tables are fixed, and the expected numbers
    // below are positions in them. Some references are spelled in lower case and some name
    // nothing, to cover both kinds of look-up.
    void write(const std::vector<test::TableRow>& goods_rows) {
        test::ItemCatalogue items;
        items.classes = {{1, "SHOPS"}};
        items.types = {{1, "SHOPS", "FOODSTND"}, {2, "SHOPS", "DRINKSTD"}, {3, "SHOPS", "GIFTSHOP"}};
        test::write_std_set(
            dir,
            {
                {"ITEMCLAS", items.class_table()},
                {"ITEMTYPE", items.type_table()},
                {"ITEM", items.item_table()},
                {"GOODS", test::table_image(goods_columns, goods_rows)},
                {"EDUCATYP", test::table_image(education_kind_columns, {{{"NAME", "TALK"}, {"TITLE", "Talks"}},
                                                                        {{"NAME", "SHOW"}, {"TITLE", "Shows"}}})},
                {"EDUCATE", test::table_image(education_columns,
                                              {
                                                  {{"KIND", "show"},
                                                   {"NAME", "SEALS"},
                                                   {"TITLE", "Seal Show"},
                                                   {"DESC", "Caf\xC3\xA9 talk"},
                                                   {"PANEL", "12"},
                                                   {"ENJOY", "-3"},
                                                   {"RSPEED", "1.25"},
                                                   {"RMINCOST", "100"},
                                                   {"RMAXCOST", "250.5"}},
                                                  {{"KIND", "NOSUCH"},
                                                   {"NAME", "BIRDS"},
                                                   {"PANEL", "0"},
                                                   {"ENJOY", "0"},
                                                   {"RSPEED", "0"},
                                                   {"RMINCOST", "0"},
                                                   {"RMAXCOST", "0"}},
                                              })},
                {"AWARGROU", test::table_image(award_group_columns, {{{"NAME", "CAREER"}}, {{"NAME", "SPECIAL"}}})},
                {"AWARCLAS", test::table_image(award_class_columns, {{{"GROUP", "SPECIAL"}, {"NAME", "ANIMALS"}},
                                                                     {{"GROUP", "career"}, {"NAME", "VISITORS"}},
                                                                     {{"GROUP", "NONE"}, {"NAME", "LOST"}}})},
                {"AWARTYPE",
                 test::table_image(award_type_columns, {{{"NAME", "BRONZE"}}, {{"NAME", "GOLD"}, {"TITLE", "Gold"}}})},
                {"AWARD",
                 test::table_image(award_columns,
                                   {
                                       {{"CLASS", "VISITORS"},
                                        {"TYPE", "gold"},
                                        {"NAME", "HAPPY"},
                                        {"TITLE", "Happy"},
                                        {"VALUE", "2500.50"}},
                                       {{"CLASS", "animals"}, {"TYPE", "BRONZE"}, {"NAME", "CARE"}, {"VALUE", "10"}},
                                       {{"CLASS", "NOSUCH"}, {"TYPE", "NOSUCH"}, {"NAME", "ODD"}, {"VALUE", "1"}},
                                   })},
                {"BIOME",
                 test::table_image(biome_columns, {{{"NAME", "SAVANNA"}, {"TITLE", "Savanne"}}, {{"NAME", "OCEAN"}}})},
            });
        // item_res.init() ends the program when this pack is missing, so an empty one is written
        // although no item has a script.
        dir.write("RESOURCE/ITEM.RES", test::pack_image({}, tools::PackKind::long_names));
    }
    // item_res goes before goods_res because goods rows name their item type in text and the tests
    // expect its record number. There is no deinit() here, so a second call loads over what is
    // already there.
    void load() {
        test::with_std_set([] {
            item_res.init();
            biome_res.init();
            award_res.init();
            goods_res.init();
            education_res.init();
        });
    }

    test::TempGameDir dir;
};

// The kind word must match exactly and in upper case: "food" gives goods_none, although names and
// references are found in either case. "FOODS" shows that a matching beginning is not enough.
TEST_F(SmallCatalogues, GoodsKindWords) {
    struct Case {
        const char* word;
        uint8_t kind;
    } cases[] = {{"FOOD", goods_food}, {"DRINK", goods_drink}, {"GIFT", goods_gift}, {"food", goods_none},
                 {"TOY", goods_none},  {"", goods_none},       {"FOODS", goods_none}};
    std::vector<test::TableRow> rows;
    // The size is read before the row is added, so the first row is G1 and the name's number
    // equals the record number.
    for (const Case& c : cases)
        rows.push_back(goods("FOODSTND", c.word, std::string("G") + std::to_string(rows.size() + 1)));
    write(rows);
    load();
    for (size_t i = 0; i < rows.size(); ++i)
        EXPECT_EQ(goods_res.get_goods(static_cast<int>(i + 1))->kind, cases[i].kind) << cases[i].word;
}

// The first row gives its columns distinct values, so that a value read from the wrong column
// shows up. Its type is written "drinkstd" and must still resolve to record 2, DRINKSTD.
TEST_F(SmallCatalogues, GoodsColumns) {
    test::TableRow hotdog = goods("drinkstd", "FOOD", "HOTDOG");
    hotdog["TITLE"] = "Hot Dog";
    hotdog["DESC"] = "Cr\xC3\xA8me";
    hotdog["MINLEVEL"] = "3";
    hotdog["QUALITY"] = "70";
    hotdog["PRICE"] = "3.50";
    hotdog["ENJOY"] = "2.5";
    hotdog["RSPEED"] = "1.5";
    hotdog["RMINCOST"] = "800";
    hotdog["RMAXCOST"] = "1500.25";
    write({hotdog, goods("NOSUCH", "GIFT", "ODD")});
    load();
    ASSERT_EQ(goods_res.count(), 2);
    const GoodsInfo& g = *goods_res.get_goods(goods_res.find_goods("hotdog"));
    EXPECT_EQ(g.index, 1);
    EXPECT_EQ(g.item_type, 2);
    EXPECT_STREQ(g.title, "Hot Dog");
    // The row holds è as the UTF-8 bytes C3 A8; the catalogue returns the single byte E8, its
    // Windows-1252 code.
    EXPECT_STREQ(g.description, "Cr\xE8me");
    EXPECT_EQ(g.min_level, 3);
    EXPECT_EQ(g.quality, 70);
    EXPECT_FLOAT_EQ(g.base_price, 3.5f);
    EXPECT_FLOAT_EQ(g.enjoyment, 2.5f);
    EXPECT_FLOAT_EQ(g.research_min_cost, 800);
    EXPECT_FLOAT_EQ(g.research_max_cost, 1500.25f);
    // Record 1 has research values, record 2 has zeros in all three research columns, and 3 lies
    // past the end, which must answer false as well.
    EXPECT_TRUE(goods_res.needs_research(1));
    EXPECT_FALSE(goods_res.needs_research(2));
    EXPECT_FALSE(goods_res.needs_research(3));
    // An unknown item type does not drop the row; it stays as record 2 with type 0.
    EXPECT_EQ(goods_res.get_goods(2)->item_type, 0);
    EXPECT_EQ(goods_res.get_goods(0), nullptr);
    EXPECT_EQ(goods_res.get_goods(3), nullptr);
}

TEST_F(SmallCatalogues, StuffedToyIndexIsKeptAcrossAReload) {
    write({goods("FOODSTND", "FOOD", "HOTDOG"), goods("GIFTSHOP", "GIFT", "stufatoy")});
    load();
    EXPECT_EQ(goods_res.get_stuffed_toy_index(), 2);
    write({goods("GIFTSHOP", "GIFT", "STUFATOY")});
    // Loading again without deinit() replaces the rows, so the toy is now found at 1, but the
    // index remembered from the first load stays 2, past the end of the new one-row table.
    load();
    EXPECT_EQ(goods_res.find_goods("STUFATOY"), 1);
    EXPECT_EQ(goods_res.get_stuffed_toy_index(), 2);
    // Shutting the catalogue down forgets it.
    goods_res.deinit();
    load();
    EXPECT_EQ(goods_res.get_stuffed_toy_index(), 1);
}

TEST_F(SmallCatalogues, EducationProgrammes) {
    write({});
    load();
    EXPECT_EQ(education_res.find_kind("Show"), 2);
    EXPECT_EQ(education_res.find("birds"), 2);
    EXPECT_EQ(education_res.find("FISH"), 0);
    const EducationProgramme& p = *education_res.get_programme(1);
    EXPECT_EQ(p.index, 1);
    // "show" resolves to the second row of EDUCATYP, whatever its case. The other programme names
    // the kind NOSUCH and gets 0.
    EXPECT_EQ(p.kind, 2);
    EXPECT_STREQ(p.title, "Seal Show");
    EXPECT_STREQ(p.description, "Caf\xE9 talk");
    EXPECT_EQ(p.panel_value, 12);
    // Enjoyment is signed: a programme may lower it.
    EXPECT_EQ(p.enjoyment, -3);
    EXPECT_FLOAT_EQ(p.research_speed, 1.25f);
    EXPECT_FLOAT_EQ(p.research_max_cost, 250.5f);
    EXPECT_EQ(education_res.get_programme(2)->kind, 0);
    EXPECT_TRUE(education_res.needs_research(1));
    EXPECT_FALSE(education_res.needs_research(2));
    EXPECT_EQ(education_res.get_programme(3), nullptr);
    EXPECT_EQ(education_res.get_kind(0), nullptr);
}

TEST_F(SmallCatalogues, AwardsTakeTheGroupOfTheirClass) {
    write({});
    load();
    // Groups are numbered CAREER 1 and SPECIAL 2, so ANIMALS gets 2, VISITORS gets 1 through the
    // lower-case "career", and LOST gets 0 for the unknown NONE.
    EXPECT_EQ(award_res.get_class(1)->group, 2);
    EXPECT_EQ(award_res.get_class(2)->group, 1);
    EXPECT_EQ(award_res.get_class(3)->group, 0);
    struct Case {
        const char* name;
        uint16_t award_class, type, group;
    } cases[] = {{"HAPPY", 2, 2, 1}, {"care", 1, 1, 2}, {"ODD", 0, 0, 0}}; // an unknown class: group 0
    // The award rows give no group of their own. HAPPY names VISITORS, class 2, whose group is
    // CAREER, so its group is 1; "care" goes through ANIMALS, class 1, to group 2.
    for (const Case& c : cases) {
        const AwardInfo* a = award_res.get_award(award_res.find_award(c.name));
        ASSERT_NE(a, nullptr) << c.name;
        EXPECT_EQ(a->award_class, c.award_class) << c.name;
        EXPECT_EQ(a->type, c.type) << c.name;
        EXPECT_EQ(a->group, c.group) << c.name;
    }
    EXPECT_FLOAT_EQ(award_res.get_award(1)->value, 2500.5f);
    EXPECT_STREQ(award_res.get_award_type(2)->title, "Gold");
    EXPECT_EQ(award_res.find_group("special"), 2);
    EXPECT_EQ(award_res.find_type("SILVER"), 0);
    EXPECT_EQ(award_res.get_group(3), nullptr);
    EXPECT_EQ(award_res.get_award(0), nullptr);
    EXPECT_EQ(award_res.get_award_type(3), nullptr);
}

TEST_F(SmallCatalogues, Biomes) {
    write({});
    load();
    EXPECT_EQ(biome_res.loaded, 1);
    EXPECT_EQ(biome_res.count(), 2);
    EXPECT_EQ(biome_res.find_biome("ocean"), 2);
    EXPECT_EQ(biome_res.find_biome("DESERT"), 0);
    EXPECT_STREQ(biome_res.get_biome(1)->title, "Savanne");
    EXPECT_EQ(biome_res.get_biome(3), nullptr);
    // TearDown() calls deinit() once more after this, so a second call on an empty catalogue has
    // to be harmless.
    biome_res.deinit();
    EXPECT_EQ(biome_res.loaded, 0);
    EXPECT_EQ(biome_res.count(), 0);
}

} // namespace
