// The species catalogue: the three tables, the needs scripts and science texts, the derived values (shares,
// weights, fence, fixed rarity, ages) and the relation table.
#include "data/living/species_res.h"

#include "data/catalogue_constants.h"
#include "data/park/item_res.h"
#include "data/park/terrain_res.h"
#include "tests/data/catalogue_fixture.h"
#include "tests/data/park/item_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Items: the item types animals name, and fence posts (item type 43) of several strengths.
test::ItemCatalogue items() {
    // Items are numbered from 1 in the order listed, and the tests rely on these numbers: the
    // fence results 1, 3 and 5 are posts, and item 6 is the hay bale.
    test::ItemCatalogue c;
    c.classes = {{6, "OTHER"}};
    c.types = {{1, "OTHER", "HAY"},
               {2, "OTHER", "FISH"},
               {3, "OTHER", "TREE"},
               {4, "OTHER", "ROCK"},
               {43, "OTHER", "FENCEPST"}};
    // OAK is stronger than any post but is not of the fence post type, so it must never be picked
    // as a fence. LOW_P, MID_P, MID2_P and HIGH_P give strengths 40, 60, 60 and 90.
    c.items = {
        {{"CLASS", "OTHER"}, {"TYPE", "FENCEPST"}, {"NAME", "LOW_P"}, {"PHYSRES", "40"}},  // 1
        {{"CLASS", "OTHER"}, {"TYPE", "FENCEPST"}, {"NAME", "MID_P"}, {"PHYSRES", "60"}},  // 2
        {{"CLASS", "OTHER"}, {"TYPE", "FENCEPST"}, {"NAME", "MID2_P"}, {"PHYSRES", "60"}}, // 3
        {{"CLASS", "OTHER"}, {"TYPE", "TREE"}, {"NAME", "OAK"}, {"PHYSRES", "99"}},        // 4
        {{"CLASS", "OTHER"}, {"TYPE", "FENCEPST"}, {"NAME", "HIGH_P"}, {"PHYSRES", "90"}}, // 5
        {{"CLASS", "OTHER"}, {"TYPE", "HAY"}, {"NAME", "HAYBALE"}},                        // 6
    };
    return c;
}

// A terrain row where only the name matters; the other cells are there to fill the columns.
test::TableRow terrain(const std::string& name) {
    return {{"CODE", name}, {"NAME", name}, {"NUMBER16", "0"}, {"NUMBER8", "0"}, {"SPANX", "1"},
            {"SPANY", "1"}, {"RED", "0"},   {"GREEN", "0"},    {"BLUE", "0"}};
}

// A row with no habitat and no fixed rarity. Tests switch single cells on afterwards, so whatever
// they find set comes from their own change.
test::TableRow subspecies(const std::string& name, const std::string& species = "ZEBRA") {
    test::TableRow r = {{"SPECIES", species}, {"NAME", name}, {"FIXRARE", "N"}};
    for (const char* h :
         {"ARID", "COAST", "CONIFER", "HIGH", "OCEAN", "OPEN", "POLAR", "TEMPERATE", "TROPIC", "WATER", "WET"})
        r.insert_or_assign(h, std::string(1, 'N'));
    return r;
}

// The relation table for `columns` cell columns: headings, a spacer, then the rows.
std::string relation_table(const std::vector<std::string>& headings,
                           const std::vector<std::vector<std::string>>& rows) {
    // The number of cell columns varies with the table, so the column list is built for it here
    // and has to outlive the call to table_image below.
    RelationColumns declared(static_cast<int>(headings.size()));
    std::vector<test::TableRow> out;
    // The first row has no name of its own: its cells say which subspecies each column stands for.
    test::TableRow head = {{"NAME", ""}};
    for (size_t k = 0; k < headings.size(); ++k) head["CELL" + std::to_string(k + 1)] = headings[k];
    out.push_back(head);
    out.push_back({});
    for (const std::vector<std::string>& row : rows) {
        test::TableRow r = {{"NAME", row[0]}};
        // Starts at 1 because row[0] is the name; row[1] then lands in CELL1, below headings[0].
        for (size_t k = 1; k < row.size(); ++k) r["CELL" + std::to_string(k)] = row[k];
        out.push_back(r);
    }
    return test::table_image(declared.columns, out);
}

// Works in two steps. SetUp only prepares tables and scripts in memory, a test may change them,
// and load() then writes the files and fills the catalogues. Changes made after load() have no
// effect on what was read.
class SpeciesCatalogue : public ::testing::Test {
protected:
    void SetUp() override {
        // These constants enter the derived rates and age scales, so they must be set before
        // load(). Growth is given in months, the maximum ages in years.
        catalogue_constants.inc_sleep = 2;
        catalogue_constants.dec_sleep = 3;
        catalogue_constants.inc_hunger = 2;
        catalogue_constants.inc_thirst = 4;
        catalogue_constants.inc_mate = 0.5f;
        catalogue_constants.min_growth = 6;  // half a year
        catalogue_constants.max_growth = 48; // four years
        catalogue_constants.min_max_age = 10;
        catalogue_constants.max_max_age = 50;
        catalogue_constants.short_life = 10;
        catalogue_constants.mid_life = 20;
        catalogue_constants.long_life = 30;

        // The subspecies get the numbers 1, 2 and 3 in this order. LION names a species that does
        // not exist, to show what an unresolved name leaves behind.
        sub_rows = {subspecies("ZEBRA"), subspecies("DOLPHIN", "DOLPHIN"), subspecies("LION", "NOSUCH")};
        // The letter b is written as \x62 because a plain b is a hexadecimal digit and would be
        // taken into the escape before it.
        sub_rows[0]["TITLE"] = "Z\xC3\xA8\x62ra";
        sub_rows[0]["DESC"] = "Striped";
        sub_rows[0]["CLASS"] = "MAMMAL";
        sub_rows[0]["TEXT2"] = "Grass";
        sub_rows[0]["OPEN"] = "Y";
        // A small "y" has to count like the capital one.
        sub_rows[0]["TROPIC"] = "y";
        sub_rows[0]["WET"] = "Y";
        sub_rows[0]["LONGA"] = "Long A";
        sub_rows[0]["LONGB"] = "Long B";
        sub_rows[0]["TEXTD"] = "Safe";
        sub_rows[1]["FIXRARE"] = "Y";
        scripts = {
            {"ZEBRA", test::crlf("// a comment line\nPRICE 2500.5\nRESELL_VALUE 1000\nmax_strength 50\nRARITY 20\n"
                                 "LIKE_ITEM 1 2 TREE\nLIKE_ITEM BY_COUNT 3 4 rock\nLIKE_TERRAIN 30 Grass\n"
                                 "LIKE_TERRAIN 10 Dirt\nLIKE_SHELTER TREE\nFOOD 5 HAY\nFOOD 2 NOSUCH\n"
                                 "START_MATING_MONTH 11\nEND_MATING_MONTH 2\nADULT_AGE 2\nMAX_AGE 20.7\n"
                                 "SLEEP_HOURS_PER_DAY 8\nFED_PER_DAY 3\nDRINK_PER_DAY 1\nMATING_PER_DAY 2\n"
                                 "STAMINA_INCREMENT_MULTIPLIER 500\nSCARED_LEVEL_MAX_DECREMENT 250\n"
                                 "ANGRY_LEVEL_DECREASE_FIERCENESS_DENOMINATOR -7\nSICK_FACTOR_CONST 300\n"
                                 "LIKE_DEPTH 1 2.5 3\nUNKNOWN_KEY 5\nBEST_SPACE 24\n")},
            {"DOLPHIN", test::crlf("RARITY 30\nRESEARCH_SPEED 2\nMAX_STRENGTH 95\nADULT_AGE 6\nMAX_AGE 40\n")},
            {"LION",
             test::crlf("MAX_STRENGTH 60\nADULT_AGE 4\nMAX_AGE 30\nLIKE_TERRAIN 0 Grass\nLIKE_ITEM 0 0 TREE\n")},
        };
        // \x82 is an e with an acute accent in code page 850.
        science = {{"ZEBRA", "Zebras \x82 graze."}};
        // Each row is read from the named subspecies towards the column's. The small "dont_like"
        // is deliberate input for the test of exact words.
        relations = relation_table({"ZEBRA", "DOLPHIN", "LION"}, {{"ZEBRA", "OK", "NA", "KILL_BY"},
                                                                  {"DOLPHIN", "NA", "KILL", "OK"},
                                                                  {"LION", "KILL", "dont_like", "DONT_LIKE"}});
    }
    void TearDown() override {
        // Unloads in the reverse order of load(), species first, since they refer to terrains and
        // items by number.
        species_res.deinit();
        terrain_res.deinit();
        item_res.deinit();
        catalogue_constants.deinit();
    }

    void load() {
        test::ItemCatalogue c = items();
        test::write_std_set(
            dir,
            {
                {"ITEMCLAS", c.class_table()},
                {"ITEMTYPE", c.type_table()},
                {"ITEM", c.item_table()},
                {"TERRCLAS", test::table_image(terrain_class_columns, {})},
                {"TERRTYPE", test::table_image(terrain_type_columns, {})},
                {"TERRAIN", test::table_image(terrain_columns, {terrain("Grass"), terrain("Dirt")})},
                {"SPECTYPE", test::table_image(species_type_columns, {{{"NAME", "MAMMAL"}, {"TITLE", "Mammals"}}})},
                {"SPECIES",
                 test::table_image(species_columns, {{{"TYPE", "mammal"}, {"NAME", "ZEBRA"}, {"TITLE", "Zebra"}},
                                                     {{"TYPE", "FISH"}, {"NAME", "DOLPHIN"}}})},
                {"SUBSPEC", test::table_image(subspecies_columns, sub_rows)},
                {"SUBSPECR", relations},
            });
        // An item script file without entries; the tests need nothing beyond the item tables.
        dir.write("RESOURCE/ITEM.RES", test::pack_image({}, tools::PackKind::long_names));
        dir.write("RESOURCE/SUBSPEC.RES", test::pack_image(scripts));
        dir.write("RESOURCE/SCISPEC.RES", test::pack_image(science));
        // Items and terrains come first because the species scripts name item types and terrains,
        // which are stored as numbers.
        test::with_std_set([] {
            item_res.init();
            terrain_res.init();
            species_res.init();
        });
    }
    // Looks a subspecies up by name. An unknown name fails the test but returns an empty record,
    // so the checks that follow do not go through a null pointer.
    const SubspeciesInfo& sub(const char* name) {
        const SubspeciesInfo* s = species_res.get_subspecies(species_res.find_subspecies(name));
        EXPECT_NE(s, nullptr) << name;
        // Static because a reference to it is returned.
        static SubspeciesInfo none{};
        return s ? *s : none;
    }

    test::TempGameDir dir;
    std::vector<test::TableRow> sub_rows;
    std::vector<tools::PackEntryData> scripts, science;
    std::string relations;
};

TEST_F(SpeciesCatalogue, TablesAndLookUps) {
    load();
    EXPECT_EQ(species_res.find_spec_type("Mammal"), 1);
    // The species row says "mammal" while the type is called MAMMAL, so the link ignores case.
    EXPECT_EQ(species_res.get_species(1)->species_type, 1);
    // FISH is not in the type table, which leaves 0 as the type.
    EXPECT_EQ(species_res.get_species(2)->species_type, 0);
    EXPECT_EQ(species_res.find_subspecies("dolphin"), 2);
    EXPECT_EQ(species_res.find_subspecies("TIGER"), 0);
    // Numbers run from 1 to 3; 0, negative numbers and the one past the end give null.
    for (int i : {0, -1, 4}) EXPECT_EQ(species_res.get_subspecies(i), nullptr) << i;
    EXPECT_EQ(species_res.get_species(3), nullptr);
    EXPECT_EQ(species_res.get_spec_type(2), nullptr);

    const SubspeciesInfo& z = sub("ZEBRA");
    EXPECT_EQ(z.index, 1);
    EXPECT_EQ(z.species, 1);
    EXPECT_STREQ(z.title, "Z\xE8\x62ra");
    EXPECT_STREQ(z.description, "Striped");
    EXPECT_STREQ(z.class_code, "MAMMAL");
    // TEXT2 is the second short text and so has index 1.
    EXPECT_STREQ(z.short_texts[1], "Grass");
    EXPECT_STREQ(z.long_text_a, "Long A");
    EXPECT_STREQ(z.long_text_b, "Long B");
    EXPECT_STREQ(z.short_text_d, "Safe");
    // Habitats are bits spread over bytes: those numbered below 8 are in the first, the others in
    // the second with 8 taken off.
    EXPECT_EQ(z.habitat[0], 1u << habitat_open);
    EXPECT_EQ(z.habitat[1], (1u << (habitat_tropic - 8)) | (1u << (habitat_wet - 8)));
    EXPECT_TRUE(z.has_habitat(habitat_wet));
    EXPECT_FALSE(z.has_habitat(habitat_water));
    EXPECT_EQ(sub("LION").species, 0);
}

TEST_F(SpeciesCatalogue, ScriptValuesAndDerivedRates) {
    load();
    const SubspeciesInfo& z = sub("ZEBRA");
    EXPECT_FLOAT_EQ(z.price, 2500.5f);
    EXPECT_FLOAT_EQ(z.resale_value, 1000.0f);
    EXPECT_EQ(z.max_strength, 50);
    EXPECT_EQ(z.rarity, 20);
    // BEST_SPACE comes after an unknown key in the script, so this also shows that reading goes on
    // past it.
    EXPECT_EQ(z.best_space, 24);
    EXPECT_EQ(z.sickness_factor, 300);
    EXPECT_EQ(z.angry_decrease_denominator, -7);
    EXPECT_FLOAT_EQ(z.like_depth[1], 2.5f);
    // The script gives this factor in thousandths: 500 becomes 0.5, and 250 below becomes 0.25.
    EXPECT_FLOAT_EQ(z.stamina_gain, 0.5f);
    EXPECT_FLOAT_EQ(z.scared_max_decrement, 0.25f);
    // 8 hours of sleep leave 16 hours, or 960 minutes, awake. Filling 100 points in that time and
    // multiplying by inc_sleep gives about 0.208 a minute.
    EXPECT_FLOAT_EQ(z.sleepiness_gain, 100.0f / 960.0f * 2);
    // The way back takes the 480 minutes asleep, multiplied by dec_sleep: 0.625 a minute.
    EXPECT_FLOAT_EQ(z.sleepiness_loss, 100.0f / 480.0f * 3);
    // Times per day, multiplied by the constant and by 100, are spread over the 1440 minutes of a
    // day: 3 meals with a factor of 2 give about 0.417. Thirst and mating follow the same pattern.
    EXPECT_FLOAT_EQ(z.hunger_per_minute, 3 * 2 * 100.0f / 1440.0f);
    EXPECT_FLOAT_EQ(z.thirst_per_minute, 1 * 4 * 100.0f / 1440.0f);
    EXPECT_FLOAT_EQ(z.mating_per_minute, 2 * 0.5f * 100.0f / 1440.0f);

    // The food with the unknown type still takes a place in the list.
    ASSERT_EQ(z.food_count, 2);
    EXPECT_EQ(z.foods[0].item_type, 1);
    EXPECT_EQ(z.foods[0].amount, 5);
    EXPECT_EQ(z.foods[1].item_type, 0); // unknown item type
    EXPECT_EQ(z.find_food(6), 1);       // the hay bale is of the first food's type
    // The find methods return a position counted from 1, and 0 when nothing fits. Item 4 is a tree
    // and item 99 does not exist.
    EXPECT_EQ(z.find_food(4), 0);
    EXPECT_EQ(z.find_food(99), 0);
    // Unlike find_food, which takes an item number, this takes an item type: 3 is TREE.
    EXPECT_EQ(z.find_shelter(3), 1);
    EXPECT_EQ(z.find_shelter(4), 0);
    // Also an item type: 4 is ROCK, the second liked entry. As an item number 4 would be the oak,
    // whose type is the first entry.
    EXPECT_EQ(z.find_like_item(4), 2);
    EXPECT_TRUE(z.liked_items[1].by_count());
    EXPECT_FALSE(z.liked_items[0].by_count());
}

TEST_F(SpeciesCatalogue, WeightsBecomePercentagesAndSharesFractions) {
    load();
    const SubspeciesInfo& z = sub("ZEBRA");
    ASSERT_EQ(z.liked_item_count, 2);
    // The script weights 1 and 3 add up to 4, so they become 25 and 75 percent.
    EXPECT_FLOAT_EQ(z.liked_items[0].weight, 25.0f);
    EXPECT_FLOAT_EQ(z.liked_items[1].weight, 75.0f);
    // The amount is the second number of the line and is not scaled.
    EXPECT_FLOAT_EQ(z.liked_items[1].amount, 4.0f);
    ASSERT_EQ(z.liked_terrain_count, 2);
    EXPECT_EQ(z.liked_terrains[0].terrain, 1);
    // 30 of 30 + 10 is 0.75; shares are fractions of 1, not percentages like the item weights.
    EXPECT_FLOAT_EQ(z.liked_terrains[0].share, 0.75f);
    EXPECT_EQ(z.find_terrain(2), 2);
    EXPECT_FLOAT_EQ(z.liked_terrains[1].share, 0.25f);
    // Shares and weights that sum to 0 stay 0.
    const SubspeciesInfo& l = sub("LION");
    // A sum of 0 cannot be divided by, so the values are left as they are.
    EXPECT_EQ(l.liked_terrains[0].share, 0.0f);
    EXPECT_EQ(l.liked_items[0].weight, 0.0f);
}

TEST_F(SpeciesCatalogue, FixedRarityOverridesTheScript) {
    load();
    const SubspeciesInfo& d = sub("DOLPHIN");
    // The script says RARITY 30 and RESEARCH_SPEED 2, but FIXRARE replaces them with 100 and 0.
    EXPECT_EQ(d.rarity, 100);
    EXPECT_EQ(d.research_speed, 0.0f);
    EXPECT_FALSE(species_res.needs_research(2));
    // Number 9 is outside the catalogue and is answered with false.
    EXPECT_FALSE(species_res.needs_research(9));
}

TEST_F(SpeciesCatalogue, MatingSeasons) {
    load();
    const SubspeciesInfo& z = sub("ZEBRA");   // 11 to 2, across the new year
    const SubspeciesInfo& d = sub("DOLPHIN"); // the whole year by default
    for (int month = 1; month <= 12; ++month) {
        // The start month is later than the end month, so the season is two pieces: 11 to 12 and 1
        // to 2.
        EXPECT_EQ(z.in_mating_season(month), month >= 11 || month <= 2) << month;
        EXPECT_TRUE(d.in_mating_season(month)) << month;
    }
    // Built by hand, without the catalogue, since the season depends on these two fields alone.
    // Both end months belong to it.
    SubspeciesInfo summer{};
    summer.start_mating_month = 3;
    summer.end_mating_month = 8;
    for (int month = 1; month <= 12; ++month)
        EXPECT_EQ(summer.in_mating_season(month), month >= 3 && month <= 8) << month;
}

TEST_F(SpeciesCatalogue, FenceIsTheWeakestPostThatHolds) {
    // Strength of the animal and number of the expected post. Among posts at least as strong as
    // the animal the weakest is taken, and 0 stands for no fence.
    struct Case {
        const char* strength;
        uint16_t fence;
    } cases[] = {
        {"0", 1},                        // any post holds
        {"40", 1},                       // exactly as strong
        {"41", 3},                       // 60 twice: the later one
        {"60", 3}, {"61", 5}, {"91", 0}, // none holds
    };
    sub_rows.clear();
    scripts.clear();
    for (const Case& c : cases) {
        // One subspecies per case, named after its strength, so all cases are settled in a single
        // load.
        std::string name = std::string("S") + c.strength;
        sub_rows.push_back(subspecies(name));
        scripts.push_back({name, test::crlf(std::string("MAX_STRENGTH ") + c.strength + "\n")});
    }
    relations = relation_table({}, {});
    load();
    for (const Case& c : cases) EXPECT_EQ(sub((std::string("S") + c.strength).c_str()).fence, c.fence) << c.strength;
}

TEST_F(SpeciesCatalogue, AgesOntoTheScales) {
    load();
    // Adult ages 2, 6, 4 onto 0.5 to 4 years; maximum ages 20.7, 40, 30 over a span of 19 onto 10 to 50.
    const float g1 = 6 * (1.0f / 12), g2 = 48 * (1.0f / 12);
    struct Case {
        const char* name;
        float adult, max;
    } cases[] = {{"ZEBRA", 2, 20.7f}, {"DOLPHIN", 6, 40}, {"LION", 4, 30}};
    for (const Case& c : cases) {
        // Adult ages run from 2 to 6, so ZEBRA lands on 0.5, DOLPHIN on 4 and LION, halfway, on
        // 2.25.
        EXPECT_FLOAT_EQ(sub(c.name).adult_age, (c.adult - 2) / 4 * (g2 - g1) + g1) << c.name;
        // The real spread is 19.3 years but only its whole part, 19, divides. DOLPHIN therefore
        // ends slightly above the top of the scale, at about 50.6.
        EXPECT_FLOAT_EQ(sub(c.name).max_age, (c.max - 20.7f) / 19 * 40 + 10) << c.name;
        EXPECT_FLOAT_EQ(sub(c.name).get_old_age(), 0.8f * sub(c.name).max_age) << c.name;
    }
    // The life marks go through the same formula and are not held inside the scale: 10 years lies
    // below the shortest maximum age and comes out near -12.5.
    EXPECT_FLOAT_EQ(species_res.life_marks[0], (10 - 20.7f) / 19 * 40 + 10);
    EXPECT_FLOAT_EQ(species_res.life_marks[2], (30 - 20.7f) / 19 * 40 + 10);
}

TEST_F(SpeciesCatalogue, AgesWithoutSpreadTakeTheScalesLowEnd) {
    // With all adult ages equal their spread is 0, and the scale falls back to its low end instead
    // of dividing by it.
    for (auto& s : scripts) s.bytes = test::crlf("ADULT_AGE 3\nMAX_AGE 20.5\n");
    scripts[2].bytes = test::crlf("ADULT_AGE 3\nMAX_AGE 21\n"); // a spread below one year: span 0
    load();
    for (const char* name : {"ZEBRA", "DOLPHIN", "LION"}) {
        EXPECT_FLOAT_EQ(sub(name).adult_age, 0.5f) << name;
        EXPECT_FLOAT_EQ(sub(name).max_age, 10.0f) << name;
    }
    // Without a span the marks take the low end too, whatever their own years are.
    EXPECT_FLOAT_EQ(species_res.life_marks[1], 10.0f);
}

// A row with a blank name keeps its number free: it is marked reserved, no name finds it (not even a blank
// one), it takes no part in the age scales and has no relations; the rows after it keep their numbers.
TEST_F(SpeciesCatalogue, ABlankRowKeepsItsNumberFree) {
    // Inserted second, so DOLPHIN and LION move up to 3 and 4.
    sub_rows.insert(sub_rows.begin() + 1, test::TableRow{{"NAME", ""}});
    load();
    // The count includes the reserved row, since it is the range of valid numbers.
    ASSERT_EQ(species_res.subspecies_count(), 4);
    EXPECT_TRUE(species_res.get_subspecies(2)->reserved());
    for (const char* name : {"ZEBRA", "DOLPHIN", "LION"}) EXPECT_FALSE(sub(name).reserved()) << name;
    EXPECT_EQ(species_res.find_subspecies("ZEBRA"), 1);
    EXPECT_EQ(species_res.find_subspecies("DOLPHIN"), 3);
    EXPECT_EQ(species_res.find_subspecies(""), 0);
    // The scales of AgesOntoTheScales: the blank row's ages (0) stretch neither.
    const float g1 = 6 * (1.0f / 12), g2 = 48 * (1.0f / 12);
    EXPECT_FLOAT_EQ(sub("ZEBRA").adult_age, g1);
    EXPECT_FLOAT_EQ(sub("DOLPHIN").adult_age, g2);
    EXPECT_FLOAT_EQ(sub("ZEBRA").max_age, 10.0f);
    EXPECT_FLOAT_EQ(sub("DOLPHIN").max_age, (40 - 20.7f) / 19 * 40 + 10);
    // A reserved number has a relation cell, so the pointer is not null; the cell just says none.
    EXPECT_EQ(*species_res.get_relation(1, 2), relation_none);
    // The relation table was not changed, yet the shifted DOLPHIN still finds its row, because
    // rows and columns are matched by name.
    EXPECT_EQ(*species_res.get_relation(3, 1), relation_na);
}

TEST_F(SpeciesCatalogue, ListsKeepWhatTheyHaveRoomFor) {
    std::string script;
    // One terrain more than the eight that fit.
    for (int i = 0; i < 9; ++i) script += "FOOD 1 HAY\nLIKE_TERRAIN 10 Grass\n";
    // One liked item more than the twenty that fit.
    for (int i = 0; i < 21; ++i) script += "LIKE_ITEM 1 1 TREE\n";
    for (int i = 0; i < 4; ++i) script += "LIKE_SHELTER ROCK\n";
    script += "PRICE 77\n";
    scripts[0].bytes = test::crlf(script);
    load();
    const SubspeciesInfo& z = sub("ZEBRA");
    EXPECT_EQ(z.food_count, SubspeciesInfo::max_foods);
    EXPECT_EQ(z.liked_terrain_count, SubspeciesInfo::max_liked_terrains);
    EXPECT_EQ(z.liked_item_count, SubspeciesInfo::max_liked_items);
    EXPECT_EQ(z.shelter_count, SubspeciesInfo::max_shelters);
    // Dropped entries do not enter the sum: twenty equal weights give 5 percent each. Likewise
    // eight equal terrains give 0.125.
    EXPECT_FLOAT_EQ(z.liked_items[19].weight, 5.0f);
    EXPECT_FLOAT_EQ(z.liked_terrains[7].share, 0.125f);
    EXPECT_FLOAT_EQ(z.price, 77.0f); // the keys after the dropped entries are read
}

TEST_F(SpeciesCatalogue, ScienceTexts) {
    science.push_back({"DOLPHIN", test::text_of(4000, 'd')});
    load();
    EXPECT_STREQ(sub("ZEBRA").science_text, "Zebras \xE9 graze."); // converted from code page 850
    // A text of 4000 characters is cut to 3072.
    EXPECT_EQ(std::strlen(sub("DOLPHIN").science_text), 3072u);
    // Without an entry in the science file the text is empty, not null.
    EXPECT_STREQ(sub("LION").science_text, "");
}

TEST_F(SpeciesCatalogue, Relations) {
    load();
    // Relations have a direction: a is the row and b the column, so 3 kills 1 while 1 is killed by
    // 3.
    struct Case {
        int a, b;
        uint32_t code;
        bool kills;
    } cases[] = {
        {1, 1, relation_ok, false},        {1, 2, relation_na, false},  {1, 3, relation_kill_by, false},
        {2, 2, relation_kill, false}, // a cell saying KILL on the diagonal never kills
        {2, 3, relation_ok, false},        {3, 1, relation_kill, true}, {3, 2, relation_none, false}, // words are exact
        {3, 3, relation_dont_like, false},
    };
    for (const Case& c : cases) {
        // Checked first because the next lines read through the pointer.
        ASSERT_NE(species_res.get_relation(c.a, c.b), nullptr);
        EXPECT_EQ(*species_res.get_relation(c.a, c.b), c.code) << c.a << "," << c.b;
        // Only a KILL between two different subspecies counts; KILL_BY says who dies and makes no
        // killer of a.
        EXPECT_EQ(species_res.kills(c.a, c.b), c.kills) << c.a << "," << c.b;
    }
    // 0 and 4 are just outside the catalogue, tried on either side.
    for (auto [a, b] : {std::pair{0, 1}, {1, 0}, {4, 1}, {1, 4}}) {
        EXPECT_EQ(species_res.get_relation(a, b), nullptr);
        EXPECT_FALSE(species_res.kills(a, b));
    }
}

TEST_F(SpeciesCatalogue, RelationTableShorterThanTheCatalogue) {
    // Two columns and two rows for three subspecies; a heading and a row that name no subspecies.
    relations = relation_table({"ZEBRA", "NOSUCH"}, {{"LION", "KILL", "KILL"}, {"TIGER", "KILL", "KILL"}});
    load();
    // The only cell whose row and column both name a known subspecies. Its row is the first in the
    // table but belongs to LION, number 3.
    EXPECT_TRUE(species_res.kills(3, 1));
    for (int a = 1; a <= 3; ++a)
        for (int b = 1; b <= 3; ++b)
            if (a != 3 || b != 1) {
                // Pairs the table does not cover still have a cell, set to none, so callers get
                // null only for numbers out of range.
                EXPECT_EQ(*species_res.get_relation(a, b), relation_none) << a << "," << b;
            }
}

} // namespace
