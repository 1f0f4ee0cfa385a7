// A catalogue table declared once as a list of columns: each column fills its member, records are found
// by 1-based number and by name, and a table whose columns differ is refused naming table and column.
#include "data/catalogue_table.h"

#include "engine/files/resource_table.h"
#include "tests/support/data/data_fixtures.h"
#include "tests/support/platform/test_env.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Builds small DBF images in memory, loads them through ResourceTable into a CatalogueTable, and
// checks the records that come out. The list animal_columns serves both sides: its fields() give
// the columns the image is written with, and load reads the image by the same list, so tests of
// another layout edit a copy of those fields. A refused table ends the process, so the death tests
// load inside a child process.
struct Animal {
    uint16_t index = 0;
    std::string name;
    char short_name[5] = {}; // four characters of a six-character column
    std::string title;
    int16_t legs = 0;
    float weight = 0;
    uint8_t flags = 0;
    int group = 0;
};

// The loader's context: group names, looked up by the GROUP column.
const std::vector<std::string> groups = {"BIRDS", "FISH", "SEALS"};

// The order here is the order the image's columns must have. Both flag columns share one member
// through separate bits: Y in SWIMS and FLIES gives 1 | 4 = 5, and Y in SWIMS alone gives 1.
const TableColumns<Animal> animal_columns{
    "ANIMALS",
    {
        column::text("NAME", 10, &Animal::name),
        column::text("SHORT", 6, &Animal::short_name),
        column::dos_text("TITLE", 12, &Animal::title),
        column::integer("LEGS", 3, &Animal::legs),
        column::real("WEIGHT", 7, 2, &Animal::weight),
        column::yes_flag("SWIMS", &Animal::flags, 1),
        column::yes_flag("FLIES", &Animal::flags, 4),
        column::custom<Animal>("GROUP", 'C', 6,
                               [](Animal& a, const char* name, const void* context) {
                                   // The context comes untyped, so the cast holds only while load
                                   // passes a vector of strings. A match stores k + 1, which keeps
                                   // 0 for a name not in the list: SEALS at k = 2 gives 3, HORSES
                                   // leaves 0.
                                   const auto& names = *static_cast<const std::vector<std::string>*>(context);
                                   for (size_t k = 0; k < names.size(); ++k)
                                       if (names[k] == name) a.group = static_cast<int>(k + 1);
                               }),
    }};

// The last row repeats the first name in capitals, which gives find two candidates. Columns left
// out of a row must load as empty values.
const std::vector<test::TableRow> animal_rows = {
    {{"NAME", "Seal"},
     {"SHORT", "SEALPU"},
     {"TITLE", "Phoque gris"},
     {"LEGS", "0"},
     {"WEIGHT", "85.25"},
     {"SWIMS", "y"},
     {"FLIES", "N"},
     {"GROUP", "SEALS"}},
    {{"NAME", "Zèbre"},
     {"SHORT", "ZEB"},
     {"TITLE", "Zèbre"},
     {"LEGS", "4"},
     {"WEIGHT", "380.5"},
     {"SWIMS", "N"},
     {"GROUP", "HORSES"}},
    {{"NAME", "Puffin"}, {"LEGS", "-2"}, {"SWIMS", "Y"}, {"FLIES", "Y"}, {"GROUP", "BIRDS"}},
    {{"NAME", "SEAL"}, {"LEGS", "3"}},
};

class CatalogueTableTest : public ::testing::Test {
protected:
    void load(const std::vector<ColumnField>& columns, const std::vector<test::TableRow>& rows) {
        image = test::table_image(columns, rows);
        file.open_memory(image.data(), static_cast<uint32_t>(image.size()), "ANIMALS");
        animals.load(file, animal_columns, &groups);
    }

    // Members are destroyed in reverse order, so the bytes given to open_memory outlive both the
    // file and the records.
    std::string image;
    ResourceTable file;
    CatalogueTable<Animal> animals;
};

TEST_F(CatalogueTableTest, EachColumnFillsItsMember) {
    load(animal_columns.fields(), animal_rows);
    ASSERT_EQ(animals.count(), 4);
    const Animal& seal = *animals.get(1);
    EXPECT_EQ(seal.index, 1);
    EXPECT_EQ(seal.name, "Seal");
    EXPECT_STREQ(seal.short_name, "SEAL"); // cut to the member
    EXPECT_EQ(seal.title, "Phoque gris");
    EXPECT_EQ(seal.legs, 0);
    EXPECT_FLOAT_EQ(seal.weight, 85.25f);
    EXPECT_EQ(seal.flags, 1); // 'y' counts as yes
    EXPECT_EQ(seal.group, 3);

    const Animal& zebra = *animals.get(2);
    // The literal is split because a hex escape takes every hex digit that follows, and the b of
    // bre would join the 8A.
    EXPECT_EQ(zebra.name, "Z\x8A"
                          "bre"); // text as stored, in code page 850
    EXPECT_EQ(zebra.title, "Z\xE8"
                           "bre"); // converted to Windows-1252
    EXPECT_FLOAT_EQ(zebra.weight, 380.5f);
    EXPECT_EQ(zebra.flags, 0);
    EXPECT_EQ(zebra.group, 0); // a name the context lacks

    const Animal& puffin = *animals.get(3);
    EXPECT_EQ(puffin.index, 3);
    EXPECT_EQ(puffin.legs, -2);
    EXPECT_EQ(puffin.flags, 1 | 4);
    EXPECT_EQ(puffin.title, "");
    EXPECT_EQ(puffin.group, 1);
}

TEST_F(CatalogueTableTest, RecordsByNumberAndByName) {
    load(animal_columns.fields(), animal_rows);
    for (int i : {0, -1, 5, 32767}) EXPECT_EQ(animals.get(i), nullptr) << i;
    for (int i = 1; i <= 4; ++i) EXPECT_EQ(animals.get(i)->index, i);
    // What find must return: the whole name has to match, without regard to case, and the first
    // record wins, so SEAL gives 1 and not 4. Zero stands for not found, as for Puff, which is
    // only the start of Puffin.
    struct Lookup {
        const char* name;
        uint16_t index;
    } lookups[] = {{"Seal", 1}, {"seal", 1}, {"SEAL", 1}, {"PUFFIN", 3}, {"Puff", 0}, {"", 0}, {"Walrus", 0}};
    for (const Lookup& l : lookups) EXPECT_EQ(animals.find(l.name), l.index) << l.name;
}

TEST_F(CatalogueTableTest, LoadingAgainReplacesTheRecords) {
    load(animal_columns.fields(), animal_rows);
    load(animal_columns.fields(), {animal_rows[2]});
    ASSERT_EQ(animals.count(), 1);
    EXPECT_EQ(animals.get(1)->name, "Puffin");
    EXPECT_EQ(animals.get(2), nullptr);
    EXPECT_EQ(animals.find("Seal"), 0);
    animals.reset(2);
    EXPECT_EQ(animals.get(2)->index, 2);
    EXPECT_EQ(animals.get(2)->name, "");
    animals.clear();
    EXPECT_EQ(animals.count(), 0);
    EXPECT_EQ(animals.get(1), nullptr);
}

TEST_F(CatalogueTableTest, ColumnsAfterTheDeclaredOnesAreLeftAlone) {
    std::vector<ColumnField> columns = animal_columns.fields();
    columns.push_back({"NOTE", 'C', 20, 0});
    std::vector<test::TableRow> rows = animal_rows;
    rows[0]["NOTE"] = "not read";
    load(columns, rows);
    EXPECT_EQ(animals.get(1)->group, 3);
}

// Each fault of a table's columns, refused with the table and the column named.
struct Fault {
    // Becomes the end of the test's name, so it must be unique and hold only letters, digits or
    // underscores.
    const char* name;
    void (*change)(std::vector<ColumnField>&);
    // A regular expression searched for in the error output, hence the escaped parentheses.
    const char* message;
};

// The check goes by position: erasing the entry at 3 (LEGS) moves WEIGHT there, so the message
// names both. With only NAME left, nothing stands in the place of SHORT, and the message has no
// such part.
const Fault faults[] = {
    {"NoColumns", [](std::vector<ColumnField>& c) { c.resize(1); }, "Table ANIMALS: column SHORT is missing"},
    {"Missing", [](std::vector<ColumnField>& c) { c.erase(c.begin() + 3); },
     "Table ANIMALS: column LEGS is missing \\(WEIGHT in its place\\)"},
    {"Renamed", [](std::vector<ColumnField>& c) { c[6].name = "FLYS"; },
     "Table ANIMALS: column FLIES is missing \\(FLYS in its place\\)"},
    {"Resized", [](std::vector<ColumnField>& c) { c[4].width = 6; },
     "Table ANIMALS: column WEIGHT is 6 wide, 7 expected"},
    {"NumberForText", [](std::vector<ColumnField>& c) { c[7].type = 'N'; },
     "Table ANIMALS: column GROUP has type N, C expected"},
};

class CatalogueTableDeathTest : public ::testing::TestWithParam<Fault> {};

TEST_P(CatalogueTableDeathTest, IsALoadErrorNamingTableAndColumn) {
    std::vector<ColumnField> columns = animal_columns.fields();
    GetParam().change(columns);
    // No rows are needed: a wrong column must be refused even when the table is empty.
    std::string image = test::table_image(columns, {});
    EXPECT_EXIT(
        {
            ResourceTable file;
            file.open_memory(image.data(), static_cast<uint32_t>(image.size()), "ANIMALS");
            CatalogueTable<Animal> animals;
            animals.load(file, animal_columns, &groups);
        },
        ::testing::ExitedWithCode(254), GetParam().message);
}

INSTANTIATE_TEST_SUITE_P(Columns, CatalogueTableDeathTest, ::testing::ValuesIn(faults),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
