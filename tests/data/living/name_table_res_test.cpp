// Name tables: countries found in any case, people's names with their country, flag and gender, animal
// names, and a cleared table answering no record.
#include "data/living/name_table_res.h"

#include "tests/data/catalogue_fixture.h"

#include <gtest/gtest.h>

namespace {

// Loads all three name tables from one set. Countries are initialised first because a person's
// COUNTRY code is stored as an index into country_res; TearDown goes the other way round.
class NameTables : public ::testing::Test {
protected:
    void SetUp() override {
        // The codes differ in case between the tables on purpose: "de" is looked up as "DE" and
        // "De", "USA" as "usa". "XX" has no country.
        test::write_std_set(
            dir,
            {
                {"COUNTRY", test::table_image(country_columns, {{{"CODE", "USA"}, {"NAME", "United States"}},
                                                                {{"CODE", "de"}, {"NAME", "Deutschland \xC3\xBC"}}})},
                {"UNAME",
                 test::table_image(
                     unit_name_columns,
                     {
                         {{"NAME", "Jonas"},
                          {"DISPNAME", "J\xC3\xB6nas"},
                          {"FIRST", "Y"},
                          {"COUNTRY", "DE"},
                          {"GENDER", "M"}},
                         {{"NAME", "Mara"}, {"DISPNAME", "Mara"}, {"FIRST", "y"}, {"COUNTRY", "usa"}, {"GENDER", "F"}},
                         {{"NAME", "Weber"}, {"DISPNAME", "Weber"}, {"FIRST", "N"}, {"COUNTRY", "De"}, {"GENDER", "M"}},
                         {{"NAME", "Hill"}, {"DISPNAME", "Hill"}, {"FIRST", ""}, {"COUNTRY", "XX"}},
                     })},
                {"ANAME", test::table_image(animal_name_columns,
                                            {{{"NAME", "Stripe"}, {"DISPNAME", "Str\xC3\xAFpe"}, {"MARK", "A"}},
                                             {{"NAME", "Bubbles"}, {"DISPNAME", "Bubbles"}}})},
            });
        test::with_std_set([] {
            country_res.init();
            unit_name_res.init();
            animal_name_res.init();
        });
    }
    void TearDown() override {
        animal_name_res.deinit();
        unit_name_res.deinit();
        country_res.deinit();
    }

    test::TempGameDir dir;
};

TEST_F(NameTables, CountriesInAnyCase) {
    ASSERT_EQ(country_res.count, 2);
    struct Case {
        const char* code;
        int index;
    } cases[] = {{"USA", 1}, {"usa", 1}, {"DE", 2}, {"dE", 2}, {"FR", 0}, {"", 0}, {"US", 0}};
    for (const Case& c : cases) EXPECT_EQ(country_res.find_country(c.code), c.index) << c.code;
    // The UTF-8 bytes C3 BC are stored as the single byte FC.
    EXPECT_STREQ(country_res.get(2)->name, "Deutschland \xFC");
}

TEST_F(NameTables, PeopleNames) {
    ASSERT_EQ(unit_name_res.count, 4);
    // Expected values per row, in table order. A country of 0 means the code was blank or unknown,
    // as for Hill's "XX".
    struct Want {
        const char* name;
        const char* display;
        int country;
        // A yes in FIRST keeps the letter as written, 'Y' or 'y', so test this field against 0 and
        // not against 'Y'.
        uint8_t first, gender;
    } want[] = {{"Jonas", "J\xF6nas", 2, 'Y', 'M'},
                {"Mara", "Mara", 1, 'y', 'F'},
                {"Weber", "Weber", 2, 0, 'M'},
                {"Hill", "Hill", 0, 0, 0}};
    // Records count from 1 and the array from 0, hence want[i - 1].
    for (int i = 1; i <= 4; ++i) {
        const PersonName& p = *unit_name_res.get(i);
        const Want& w = want[i - 1];
        EXPECT_EQ(p.index, i);
        EXPECT_STREQ(p.name, w.name);
        EXPECT_STREQ(p.display_name, w.display);
        EXPECT_EQ(p.country, w.country) << w.name;
        EXPECT_EQ(p.first_name, w.first) << w.name; // 'N' and blank: a surname for either gender
        EXPECT_EQ(p.gender, w.gender) << w.name;
    }
    const AnimalName& a = *animal_name_res.get(1);
    EXPECT_STREQ(a.name, "Stripe");
    EXPECT_STREQ(a.display_name, "Str\xEFpe");
    EXPECT_EQ(a.mark, 'A');
    // The row has no MARK column, which reads as 0.
    EXPECT_EQ(animal_name_res.get(2)->mark, 0);
}

// After clear(), count still says 4 while every get() is null, so a loop up to count must check
// the pointer. TearDown then runs deinit() on the cleared tables.
TEST_F(NameTables, ClearedTableAnswersNull) {
    unit_name_res.clear();
    country_res.clear();
    EXPECT_EQ(unit_name_res.count, 4); // the count is left
    // Runs from 0 to 5 to take in the indices on both sides of the old range 1 to 4.
    for (int i = 0; i <= 5; ++i) EXPECT_EQ(unit_name_res.get(i), nullptr) << i;
    EXPECT_EQ(country_res.find_country("USA"), 0);
    unit_name_res.clear(); // a second clear does nothing
    EXPECT_EQ(unit_name_res.loaded, 0);
}

} // namespace
