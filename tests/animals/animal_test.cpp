/*
 * Checks how an animal's data is saved and loaded, and a number of small answers it gives about
 * itself. Most of the save tests go the same way: fill an animal, write it to bytes, perhaps spoil
 * them, read them into a second animal and compare images. Comparing whole images covers every
 * saved field at once. Loading checks numbers against the species, model and name tables, so a
 * fixture fills these first. Tables, task constants and installed game sides are shared by the
 * process and are put back after use.
 */
#include "animals/animal.h"

#include "animals/animal_game_side.h"
#include "animals/animals_install.h"
#include "data/game_side.h"
#include "data/living/model_species_res.h"
#include "data/living/name_table_res.h"
#include "data/living/species_res.h"
#include "engine/calendar.h"
#include "engine/files/file.h"
#include "platform/byte_stream.h"
#include "tests/support/engine/installed.h"
#include "tests/support/platform/test_env.h"
#include "units/tasks/task_constants.h"
#include "units/unit_array.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// Two subspecies with a male adult and baby model each; the first model row has two texture variants.
class AnimalTables : public ::testing::Test {
protected:
    void SetUp() override {
        species_res.subspecies.reset(2);
        std::strcpy(species_res.get_subspecies(1)->title, "Zebra");
        model_species_res.init_records(4);
        // Subspecies 1 has only male rows and subspecies 2 only female ones, with 'A' for the
        // adult and 'B' for the baby. The test of the base model relies on subspecies 1 having no
        // female row.
        const struct {
            int16_t subspecies;
            char gender, variant;
        } rows[] = {{1, 'M', 'A'}, {1, 'M', 'B'}, {2, 'F', 'A'}, {2, 'F', 'B'}};
        for (int i = 0; i < 4; ++i) {
            // The rows count from 1, which leaves 0 free to mean that there is no model.
            SpeciesModelInfo* m = model_species_res.get(i + 1);
            m->subspecies = rows[i].subspecies;
            m->gender = rows[i].gender;
            m->variant = rows[i].variant;
        }
        // Two skins make 2 the highest variant of model 1, and 0 stays valid as well. The tests of
        // model_variant depend on this number.
        model_species_res.get(1)->skins = {"zebra2", "zebra3"};
    }
    void TearDown() override {
        model_species_res.deinit();
        species_res.deinit();
        animal_name_res.deinit();
    }

    // A valid animal of subspecies 1, model 1 (its own base model).
    static void make_valid(UAnimal& a) {
        a.block.subspecies = 1;
        a.block.model = 1;
        a.block.base_model = 1;
        a.block.gender = 'M';
        a.block.is_adult = 1;
        a.block.health = 3;
    }
    static std::vector<uint8_t> image(const UAnimal& a) {
        std::vector<uint8_t> bytes;
        ByteWriter out(bytes);
        // EXPECT is used because ASSERT returns without a value and does not compile in a function
        // that returns one.
        EXPECT_TRUE(a.write_animal(out));
        return bytes;
    }
};

// Every field a different value, so that a field written at the wrong offset or width shows.
void fill_distinct(AnimalBlock& b) {
    // The bytes within a number differ too, so a wrong byte order shows: 0x0102 must be written as
    // 02 01.
    b.subspecies = 0x0102;
    b.base_model = 0x0304;
    b.gender = 'F';
    b.birth_date = 0x05060708;
    b.name_id = 0x090A;
    b.number = 0x0B0C;
    b.father_id = 0x0D0E;
    b.father_serial = 0x11121314;
    b.mother_id = 0x1516;
    b.mother_serial = 0x21222324;
    b.model_word = 0x31323334;
    b.strength = 1.5f;
    // The pointers stand in the order in which the fields are written, so the values run from 10.5
    // to 17.5 without a gap and can be compared as one run. The later groups go on from 18.5 and
    // 24.5, and no value is used twice.
    float* needs[] = {&b.fierceness,  &b.hungry_level,  &b.thirsty_level, &b.sleepy_level,
                      &b.angry_level, &b.injured_level, &b.scared_level,  &b.mating_desire};
    for (size_t k = 0; k < std::size(needs); ++k) *needs[k] = 10.5f + static_cast<float>(k);
    b.stamina = 2.5f;
    b.activeness = 0x41;
    b.playfulness = 0x42;
    b.is_adult = 1;
    b.is_sleeping = 2;
    b.colour_index = 0x4E;
    b.target_colour_index = 0x43;
    b.first_trick_task = 0x4445;
    b.last_trick_task = 0x4F50;
    b.last_trick = 0x4647;
    b.water_depth = 3.5f;
    b.health_points = 0x4849;
    b.health = 5;
    b.disease = 6;
    b.model = 0x4A4B;
    b.model_variant = 0x4C4D;
    b.shelter_id = 0x51525354;
    b.shelter_entry_time = 0x55565758;
    b.animal_flags = 0x59;
    b.saved_comfort = 4.5f;
    b.rival_pair[0] = 0x6162;
    b.rival_pair[1] = 0x6364;
    b.training_potential = 5.5f;
    float* fame[] = {&b.training_level, &b.advertising_level, &b.advertising_budget,
                     &b.sales_fame,     &b.performance_fame,  &b.sighting_fame};
    for (size_t k = 0; k < std::size(fame); ++k) *fame[k] = 18.5f + static_cast<float>(k);
    b.last_update_minute = 6.5f;
    b.goods_listed = 0x65;
    b.comfort_tank_hygiene = 7.5f;
    b.comfort_dirty = 0x66;
    b.comfort = 8.5f;
    float* parts[] = {&b.comfort_items,   &b.comfort_terrain,     &b.comfort_stiffness,     &b.comfort_space,
                      &b.comfort_hygiene, &b.comfort_water_ratio, &b.comfort_compatibility, &b.comfort_privacy};
    for (size_t k = 0; k < std::size(parts); ++k) *parts[k] = 24.5f + static_cast<float>(k);
    b.comfort_water_depth = 9.5f;
}

// The bytes of the floats first, first + 1, ... (count of them).
std::vector<uint8_t> f32_run(float first, int count) {
    std::vector<uint8_t> bytes;
    ByteWriter out(bytes);
    for (int k = 0; k < count; ++k) out.f32(first + static_cast<float>(k));
    return bytes;
}

// One row may cover several neighbouring fields, whose bytes then stand one after the other. The
// offset counts from the start of the written record.
struct AnimalGolden {
    const char* name;
    size_t offset;
    std::vector<uint8_t> bytes;
};

std::vector<uint8_t> f32_bytes(float v) {
    // This writer works on a fixed buffer and not on a growing vector, so the four bytes must
    // exist beforehand.
    std::vector<uint8_t> bytes(4);
    ByteWriter(bytes.data(), bytes.size()).f32(v);
    return bytes;
}

// No tables are filled here, since writing does not check the values. Subspecies 0x0102 would be
// refused on reading with the tables used elsewhere.
TEST(AnimalBlock, FieldsLandAtTheirOffsets) {
    UAnimal a;
    fill_distinct(a.block);
    a.lacking_items = std::vector<uint16_t>{7};
    std::vector<uint8_t> bytes;
    ByteWriter out(bytes);
    ASSERT_TRUE(a.write_animal(out));
    // The entries of the lacking lists follow the block. One item adds two bytes, and the absent
    // terrain list adds none.
    ASSERT_EQ(bytes.size(), AnimalBlock::size + 2);
    // The twelve bytes at 106 hold a four-byte mark and a two-byte count for the items, then the
    // same for the terrains. One item and no terrain list give mark 1, count 1, mark 0, count 0.
    // The block ends with comfort_water_depth at 196 to 199, so the item itself starts at 200.
    const AnimalGolden rows[] = {
        {"subspecies", 0, {0x02, 0x01}},
        {"base_model", 2, {0x04, 0x03}},
        {"gender", 4, {'F'}},
        {"birth_date", 5, {0x08, 0x07, 0x06, 0x05}},
        {"name_id", 9, {0x0A, 0x09}},
        {"number", 11, {0x0C, 0x0B}},
        {"father_id", 13, {0x0E, 0x0D}},
        {"father_serial", 15, {0x14, 0x13, 0x12, 0x11}},
        {"mother_id", 19, {0x16, 0x15}},
        {"mother_serial", 21, {0x24, 0x23, 0x22, 0x21}},
        {"model_word", 25, {0x34, 0x33, 0x32, 0x31}},
        {"strength", 29, f32_bytes(1.5f)},
        {"fierceness and the needs", 33, f32_run(10.5f, 8)},
        {"stamina", 65, f32_bytes(2.5f)},
        {"traits", 69, {0x41, 0x42, 1, 2, 0x4E, 0x43}},
        {"tricks", 75, {0x45, 0x44, 0x50, 0x4F, 0x47, 0x46}},
        {"water_depth", 81, f32_bytes(3.5f)},
        {"health", 85, {0x49, 0x48, 5, 6, 0x4B, 0x4A, 0x4D, 0x4C}},
        {"shelter", 93, {0x54, 0x53, 0x52, 0x51, 0x58, 0x57, 0x56, 0x55, 0x59}},
        {"saved_comfort", 102, f32_bytes(4.5f)},
        {"lacking lists", 106, {1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0}},
        {"rival_pair", 118, {0x62, 0x61, 0x64, 0x63}},
        {"training_potential", 122, f32_bytes(5.5f)},
        {"training, advertising and fame", 126, f32_run(18.5f, 6)},
        {"last_update_minute", 150, f32_bytes(6.5f)},
        {"goods_listed", 154, {0x65}},
        {"comfort_tank_hygiene", 155, f32_bytes(7.5f)},
        {"comfort_dirty", 159, {0x66}},
        {"comfort", 160, f32_bytes(8.5f)},
        {"comfort's parts", 164, f32_run(24.5f, 8)},
        {"comfort_water_depth", 196, f32_bytes(9.5f)},
        {"lacking item", 200, {7, 0}},
    };
    for (const AnimalGolden& row : rows) {
        SCOPED_TRACE(row.name);
        // The range is checked first, because iterators past the end of the vector would be
        // undefined behaviour and not a failed test.
        ASSERT_LE(row.offset + row.bytes.size(), bytes.size());
        EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + static_cast<long>(row.offset),
                                       bytes.begin() + static_cast<long>(row.offset + row.bytes.size())),
                  row.bytes);
    }
}

// The block read back from its bytes gives every field its own value again: every field differs, so a reader
// that swapped, dropped or zeroed one would write other bytes.
TEST(AnimalBlock, EveryFieldReadsBackAsWritten) {
    AnimalBlock a;
    fill_distinct(a);
    std::vector<uint8_t> first, second;
    ByteWriter out(first);
    a.write(out);
    ASSERT_EQ(first.size(), AnimalBlock::size);
    AnimalBlock b;
    ByteReader in(first.data(), first.size());
    b.read(in);
    // Nothing may be left over: reading must take as many bytes as writing gave, or whatever
    // follows the block would be read from the wrong place.
    EXPECT_EQ(in.remaining(), 0u);
    ByteWriter again(second);
    b.write(again);
    EXPECT_EQ(second, first);
}

// An absent list and an empty one are different states, though both have the count 0. The rows
// "none" and "empty_items" check that the difference survives saving.
struct AnimalListCase {
    const char* name;
    std::optional<std::vector<uint16_t>> items, terrains;
};

class AnimalRoundTrip : public AnimalTables, public ::testing::WithParamInterface<AnimalListCase> {};

TEST_P(AnimalRoundTrip, WriteReadWriteIsIdentical) {
    UAnimal a;
    make_valid(a);
    // Variant 2 is the highest that model 1 has. A larger one would be lowered on reading, and the
    // second image would differ from the first.
    a.block.model_variant = 2;
    a.block.training_level = 42.0f;
    a.lacking_items = GetParam().items;
    a.lacking_terrains = GetParam().terrains;
    const std::vector<uint8_t> first = image(a);
    UAnimal b;
    ByteReader in(first.data(), first.size());
    ASSERT_TRUE(b.read_animal(in));
    EXPECT_EQ(in.remaining(), 0u);
    EXPECT_EQ(image(b), first);
    // Comparing the optionals also compares whether a list is there at all, not only its entries.
    EXPECT_EQ(b.lacking_items, GetParam().items);
    EXPECT_EQ(b.lacking_terrains, GetParam().terrains);
}

INSTANTIATE_TEST_SUITE_P(Lists, AnimalRoundTrip,
                         ::testing::Values(AnimalListCase{"both", std::vector<uint16_t>{3, 15, 43},
                                                          std::vector<uint16_t>{5, 10}},
                                           AnimalListCase{"none", std::nullopt, std::nullopt},
                                           AnimalListCase{"empty_items", std::vector<uint16_t>{}, std::nullopt},
                                           AnimalListCase{"terrains_only", std::nullopt, std::vector<uint16_t>{14}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AnimalTables, SaveRecordsRoundTripWithASpeciesRecord) {
    // The directory is declared before the files and so destroyed after them, when they are no
    // longer in use.
    test::TempGameDir dir;
    UAnimal a;
    make_valid(a);
    a.lacking_items = std::vector<uint16_t>{3, 6};
    a.lacking_terrains = std::vector<uint16_t>{12};
    {
        // The inner scope ends this File before the same name is opened again for reading.
        File f;
        ASSERT_TRUE(f.create("ANIMAL.SAV", 0, 1));
        ASSERT_TRUE(a.write(f));
        ASSERT_TRUE(UAnimal::write_species_record(f, {1, 2, 3, 4, 5, 6, 7, 8}));
        ASSERT_TRUE(UAnimal::write_species_record(f, {9, 10}));
        ASSERT_TRUE(UAnimal::write_species_record(f, {11}));
    }
    File f;
    ASSERT_TRUE(f.open("ANIMAL.SAV", 0, 1));
    UAnimal b;
    ASSERT_TRUE(b.read(f));
    EXPECT_EQ(image(b), image(a));
    // A species record can be longer or shorter than what its reader wants. The stored length, not
    // the wanted one, must decide where the next record starts. After 4 of the first 8 bytes have
    // been read, the second read has to begin at 9 and not at 5.
    std::vector<uint8_t> longer, shorter, exact;
    ASSERT_TRUE(UAnimal::read_species_record(f, 4, longer)); // tail skipped
    EXPECT_EQ(longer, (std::vector<uint8_t>{1, 2, 3, 4}));
    ASSERT_TRUE(UAnimal::read_species_record(f, 4, shorter)); // zero-filled
    EXPECT_EQ(shorter, (std::vector<uint8_t>{9, 10, 0, 0}));
    ASSERT_TRUE(UAnimal::read_species_record(f, 1, exact)); // the next record, not the skipped tail
    EXPECT_EQ(exact, (std::vector<uint8_t>{11}));
}

TEST_F(AnimalTables, ReadingFixesTheVariantAndTheBaseModel) {
    UAnimal a;
    make_valid(a);
    // Variant 9 is above the two skins of model 1 and is lowered to 2. The record still names base
    // model 1, but a male baby belongs to row 2, so the stored number is replaced by the one found
    // in the table.
    a.block.model_variant = 9;
    a.block.is_adult = 0;
    const std::vector<uint8_t> bytes = image(a);
    UAnimal b;
    ByteReader in(bytes.data(), bytes.size());
    ASSERT_TRUE(b.read_animal(in));
    EXPECT_EQ(b.block.model_variant, 2); // the row's two variants
    EXPECT_EQ(b.block.base_model, 2);    // the male baby row

    // A negative variant becomes 0. The animal is still a baby and is now female, and subspecies 1
    // has no such row, so the base model becomes 0. Reading corrects both values and does not
    // refuse the record.
    a.block.model_variant = -3;
    a.block.gender = 'F';
    const std::vector<uint8_t> again = image(a);
    ByteReader in2(again.data(), again.size());
    ASSERT_TRUE(b.read_animal(in2));
    EXPECT_EQ(b.block.model_variant, 0);
    EXPECT_EQ(b.block.base_model, 0); // no female row of subspecies 1
}

// The function changes a good image in place and may also shorten it, so each row has exactly one
// fault.
struct AnimalRefusalCase {
    const char* name;
    std::function<void(std::vector<uint8_t>&)> spoil;
};

void put16(std::vector<uint8_t>& b, size_t at, int v) {
    // The low byte comes first, as in the record. For -1 both bytes become 0xFF, which reads back
    // as a negative count. The vector must reach at least to at + 1.
    b[at] = static_cast<uint8_t>(v);
    b[at + 1] = static_cast<uint8_t>(v >> 8);
}

class AnimalRefusal : public AnimalTables, public ::testing::WithParamInterface<AnimalRefusalCase> {};

TEST_P(AnimalRefusal, BadRecordLeavesTheAnimalAsItWas) {
    UAnimal a;
    make_valid(a);
    a.lacking_items = std::vector<uint16_t>{1, 2};
    a.lacking_terrains = std::vector<uint16_t>{3};
    // Two items and one terrain after the block of 200 bytes make 206. Dropping the last byte cuts
    // the terrain list, and a size of 150 ends inside the block.
    std::vector<uint8_t> bytes = image(a);
    GetParam().spoil(bytes);

    UAnimal b;
    make_valid(b);
    // The second animal differs from the record in its training level and its lists, so a value
    // taken over from a refused record would show in its image.
    b.block.training_level = 77.0f;
    b.lacking_items = std::vector<uint16_t>{9};
    const std::vector<uint8_t> before = image(b);
    ByteReader in(bytes.data(), bytes.size());
    EXPECT_FALSE(b.read_animal(in));
    // The terrain list that lacks its last byte fails only after everything else has been read.
    // Reading must therefore hold back all changes until the whole record has passed.
    EXPECT_EQ(image(b), before);
}

// The numbers are offsets into the record: 0 subspecies, 4 gender, 9 name entry, 87 health, 88
// disease, 89 model, 110 item count and 116 terrain count. Subspecies 3 and model 5 lie one past
// the two and four rows of the fixture. Name entry 1 is refused because this fixture leaves the
// name table empty. Health 0 and 8 are both refused. The disease is a signed byte, so 0xFF is -1.
INSTANTIATE_TEST_SUITE_P(Table, AnimalRefusal,
                         ::testing::Values(AnimalRefusalCase{"item_count_21", [](auto& b) { put16(b, 110, 21); }},
                                           AnimalRefusalCase{"item_count_negative", [](auto& b) { put16(b, 110, -1); }},
                                           AnimalRefusalCase{"terrain_count_9", [](auto& b) { put16(b, 116, 9); }},
                                           AnimalRefusalCase{"subspecies_0", [](auto& b) { put16(b, 0, 0); }},
                                           AnimalRefusalCase{"subspecies_past_table", [](auto& b) { put16(b, 0, 3); }},
                                           AnimalRefusalCase{"model_0", [](auto& b) { put16(b, 89, 0); }},
                                           AnimalRefusalCase{"model_past_table", [](auto& b) { put16(b, 89, 5); }},
                                           AnimalRefusalCase{"disease_past_table", [](auto& b) { b[88] = 1; }},
                                           AnimalRefusalCase{"disease_negative", [](auto& b) { b[88] = 0xFF; }},
                                           AnimalRefusalCase{"name_past_table", [](auto& b) { put16(b, 9, 1); }},
                                           AnimalRefusalCase{"health_0", [](auto& b) { b[87] = 0; }},
                                           AnimalRefusalCase{"health_8", [](auto& b) { b[87] = 8; }},
                                           AnimalRefusalCase{"gender_x", [](auto& b) { b[4] = 'X'; }},
                                           AnimalRefusalCase{"gender_lower", [](auto& b) { b[4] = 'm'; }},
                                           AnimalRefusalCase{"block_cut", [](auto& b) { b.resize(150); }},
                                           AnimalRefusalCase{"terrain_list_cut", [](auto& b) { b.pop_back(); }}),
                         [](const auto& info) { return std::string(info.param.name); });

// A null own means that set_name is not called, which is different from giving an empty name.
struct AnimalNameCase {
    const char* name;
    const char* own;
    int16_t name_id, number;
    const char* shown;
};

class AnimalDisplayName : public AnimalTables, public ::testing::WithParamInterface<AnimalNameCase> {};

TEST_P(AnimalDisplayName, DisplayName) {
    animal_name_res.table.reset(2);
    animal_name_res.count = 2;
    animal_name_res.loaded = 1;
    std::strcpy(animal_name_res.table.get(2)->display_name, "Stripes");
    UAnimal a;
    make_valid(a);
    // set_name clears the name entry and the number, so it has to come before they are set. The
    // row "own" then has all three and shows that the own name goes first.
    if (GetParam().own) a.set_name(GetParam().own);
    a.block.name_id = GetParam().name_id;
    a.block.number = GetParam().number;
    EXPECT_EQ(a.get_display_name(), GetParam().shown);
}

// The order of choice is the own name, then the name entry, then the subspecies title with the
// number, and an empty text when there is none of them. The percent signs in the first row must
// come out as they went in, so a name may not be used as a format string.
INSTANTIATE_TEST_SUITE_P(Table, AnimalDisplayName,
                         ::testing::Values(AnimalNameCase{"own", "Zed %s%n", 2, 4, "Zed %s%n"},
                                           AnimalNameCase{"name_entry", nullptr, 2, 4, "Stripes"},
                                           AnimalNameCase{"number", nullptr, 0, 4, "Zebra 4"},
                                           AnimalNameCase{"none", nullptr, 0, 0, ""}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AnimalTables, NamingClearsTheNameEntryAndNumberForGood) {
    UAnimal a;
    make_valid(a);
    a.block.name_id = 2;
    a.block.number = 4;
    a.set_name("Zed");
    EXPECT_EQ(a.block.name_id, 0);
    // Without its own name the animal does not get the old number back, or "Zebra 4" would be
    // shown here.
    EXPECT_EQ(a.block.number, 0);
    a.free_name();
    EXPECT_EQ(a.get_display_name(), "");
}

// Stands in for the game's clock, so that a test can choose the date from which get_age counts.
class AnimalToday : public GameSide {
public:
    uint32_t day = 0;
    uint32_t clock_date() override { return day; }
};

TEST(AnimalAge, BirthdayAndAMonthLater) {
    AnimalToday today;
    test::Installed<GameSide> scope(today);
    UAnimal a;
    a.block.birth_date = calendar.day_number(2004, 3, 10);
    today.day = static_cast<uint32_t>(calendar.day_number(2005, 3, 10));
    EXPECT_EQ(a.get_age(), 1.0f);
    today.day = static_cast<uint32_t>(calendar.day_number(2005, 4, 10));
    // One month after the birthday is 1 + 1/12 of a year.
    EXPECT_EQ(a.get_age(), 1.0833334f);
    today.day = static_cast<uint32_t>(calendar.day_number(2005, 3, 9));
    // One day before the birthday is 1 - 1/365. The floats are compared exactly, so another order
    // of the arithmetic in get_age could fail here by its rounding alone.
    EXPECT_EQ(a.get_age(), 1.0f - 0.002739726f);
}

// Species classes that answer one kind query each.
class TestHippoAnimal : public UAnimal {
public:
    UAnimal* as_UHippo() override { return this; }
};
class TestCrocodileAnimal : public UAnimal {
public:
    UAnimal* as_UCrocodile() override { return this; }
};
class TestPenguinAnimal : public UAnimal {
public:
    UAnimal* as_UPenguin() override { return this; }
};

// The animal comes from a function, so that each row can build its own class, and get_move_area
// recognises the kind through the overridden query alone.
struct AnimalAreaCase {
    const char* name;
    std::function<std::unique_ptr<UAnimal>()> make;
    float thirst;
    int mode;
    int8_t water_rule;
    bool centred;
};

class AnimalMoveArea : public ::testing::TestWithParam<AnimalAreaCase> {};

TEST_P(AnimalMoveArea, WaterRuleAndCentre) {
    // The thirst level from which a penguin goes to water is set here, so the rows do not depend
    // on the default. The level itself counts: 40 gives the water rule -1, while 39.9 gives 1.
    task_constants.drink = 40.0f;
    std::unique_ptr<UAnimal> a = GetParam().make();
    // The two cells differ, so a centre with its axes swapped would show. An area without a centre
    // has -1 in both.
    a->cell_x = 5;
    a->cell_z = 6;
    a->size = 2;
    a->block.thirsty_level = GetParam().thirst;
    const MoveArea area = a->get_move_area(GetParam().mode);
    EXPECT_EQ(area.deep_water, GetParam().water_rule);
    EXPECT_EQ(area.centre_x, GetParam().centred ? 5 : -1);
    EXPECT_EQ(area.centre_y, GetParam().centred ? 6 : -1);
    EXPECT_EQ(area.width, 2);
    // The EXPECT checks above let the test run on, so the constants are put back even when one of
    // them fails.
    task_constants = TaskConstants();
}

template <class T>
std::unique_ptr<UAnimal> make() {
    return std::make_unique<T>();
}

// In mode 0 the kind and the thirst decide the water rule. Mode 1 gives -1 and no centre even to a
// plain animal. Mode 2 leaves the rule at 0 even for a hippo, which in mode 0 would get -1.
INSTANTIATE_TEST_SUITE_P(
    Table, AnimalMoveArea,
    ::testing::Values(AnimalAreaCase{"plain_wanders_dry", make<UAnimal>, 0, 0, 1, true},
                      AnimalAreaCase{"hippo_in_water", make<TestHippoAnimal>, 0, 0, -1, true},
                      AnimalAreaCase{"crocodile_in_water", make<TestCrocodileAnimal>, 0, 0, -1, true},
                      AnimalAreaCase{"penguin_at_drink_level", make<TestPenguinAnimal>, 40, 0, -1, true},
                      AnimalAreaCase{"penguin_below_drink_level", make<TestPenguinAnimal>, 39.9f, 0, 1, true},
                      AnimalAreaCase{"mode_1_anywhere", make<UAnimal>, 0, 1, -1, false},
                      AnimalAreaCase{"other_mode_as_built", make<TestHippoAnimal>, 0, 2, 0, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(AnimalKinds, APlainAnimalIsAnAnimalOfNoSpeciesClass) {
    UAnimal a(species_class(5));
    EXPECT_EQ(a.as_UAnimal(), &a);
    // A call through a pointer to a virtual member still reaches the override of the object's
    // class, so the loop asks just what a direct call would.
    UAnimal* (UAnimal::*const species_queries[])() = {
        &UAnimal::as_UAnteater,  &UAnimal::as_UBShark,    &UAnimal::as_UBear,      &UAnimal::as_UCamel,
        &UAnimal::as_UCanth,     &UAnimal::as_UCheetah,   &UAnimal::as_UCrocodile, &UAnimal::as_UDeer,
        &UAnimal::as_UDolphin,   &UAnimal::as_UDugong,    &UAnimal::as_UEel,       &UAnimal::as_UElephan,
        &UAnimal::as_UGOctopus,  &UAnimal::as_UGTortoise, &UAnimal::as_UGiraffe,   &UAnimal::as_UGorilla,
        &UAnimal::as_UHShark,    &UAnimal::as_UHippo,     &UAnimal::as_UKangaro,   &UAnimal::as_UKoala,
        &UAnimal::as_UKomodo,    &UAnimal::as_ULeopard,   &UAnimal::as_ULion,      &UAnimal::as_UManatee,
        &UAnimal::as_UMandril,   &UAnimal::as_UMantaRay,  &UAnimal::as_UNarwhal,   &UAnimal::as_UOarfish,
        &UAnimal::as_UOceanF,    &UAnimal::as_UOrca,      &UAnimal::as_UOstrich,   &UAnimal::as_UPanda,
        &UAnimal::as_UPanther,   &UAnimal::as_UPenguin,   &UAnimal::as_UPuma,      &UAnimal::as_URhino,
        &UAnimal::as_USailfish,  &UAnimal::as_USawfish,   &UAnimal::as_USeaLion,   &UAnimal::as_USeaOtter,
        &UAnimal::as_USpecies19, &UAnimal::as_USpecies40, &UAnimal::as_USpecies43, &UAnimal::as_UTiger,
        &UAnimal::as_UTurtle,    &UAnimal::as_UWShark,    &UAnimal::as_UWalrus,    &UAnimal::as_UZebra,
    };
    for (auto query : species_queries) EXPECT_EQ((a.*query)(), nullptr);
    TestPenguinAnimal penguin;
    EXPECT_EQ(penguin.as_UPenguin(), &penguin);
    EXPECT_EQ(penguin.as_UHippo(), nullptr);
}

TEST(AnimalTraining, Status) {
    // A potential of 0 or below gives -1. Above 0 the health decides: 1 and 2 give 1, while 3 and
    // 7 give -2.
    const struct {
        float potential;
        int8_t health;
        int8_t status;
    } rows[] = {{0, 1, -1}, {-1, 1, -1}, {0.5f, 1, 1}, {0.5f, 2, 1}, {0.5f, 3, -2}, {0.5f, 7, -2}};
    for (const auto& r : rows) {
        UAnimal a;
        a.block.training_potential = r.potential;
        a.block.health = r.health;
        EXPECT_EQ(a.get_training_status(), r.status) << r.potential << " " << int(r.health);
    }
}

TEST(AnimalDying, TheFiveDeathTasks) {
    // 11 and 17 lie just outside the range, so a bound that is off by one shows at either end.
    for (uint32_t t : {11u, 12u, 13u, 14u, 15u, 16u, 17u}) {
        UAnimal a;
        a.task.task = t;
        EXPECT_EQ(a.is_dying(), t >= 12 && t <= 16) << t;
    }
}

// Counts the calls and does nothing else, so a test can tell one unlisting from two.
class AnimalGoodsRecorder : public AnimalGameSide {
public:
    bool animal_goods_option() override { return option; }
    void list_goods(UAnimal&) override { ++listed; }
    void unlist_goods(UAnimal&) override { ++unlisted; }
    bool option = true;
    int listed = 0, unlisted = 0;
};

TEST(AnimalDeinit, TwiceFreesTheListsAndUnlistsTheGoodsOnce) {
    AnimalGoodsRecorder goods;
    test::Installed<AnimalGameSide> scope(goods);
    // Declared after the scope, the animal is destroyed first, while the recorder is still
    // installed.
    UAnimal a;
    a.block.goods_listed = 1;
    a.lacking_items = std::vector<uint16_t>{1};
    a.lacking_terrains = std::vector<uint16_t>{2};
    a.deinit();
    // The first call clears goods_listed, so the second finds nothing to unlist and the count
    // stays at 1.
    a.deinit();
    EXPECT_EQ(goods.unlisted, 1);
    // This tests that the list is gone and not merely empty, since an optional that holds an empty
    // vector would count as true.
    EXPECT_FALSE(a.lacking_items);
    EXPECT_FALSE(a.lacking_terrains);
    EXPECT_EQ(a.block.goods_listed, 0);
}

TEST_F(AnimalTables, FactoryMakesAPlainAnimalOfTheSpecies) {
    // A species number is not always its class number: 5 leads to class 5, but 34 leads to class
    // 18.
    species_res.get_subspecies(1)->species = 5;
    species_res.get_subspecies(2)->species = 34;
    install_animals();
    std::unique_ptr<Unit> zebra(create_unit(0, 1));
    std::unique_ptr<Unit> panther(create_unit(0, 2));
    // The factory is removed before the first ASSERT, so a failure below cannot leave it installed
    // for later tests.
    uninstall_animals();
    ASSERT_TRUE(zebra);
    ASSERT_TRUE(panther);
    EXPECT_EQ(zebra->unit_class(), species_class(5));
    EXPECT_EQ(panther->unit_class(), species_class(18));
    EXPECT_TRUE(dynamic_cast<UAnimal*>(zebra.get()));
    EXPECT_EQ(create_unit(0, 1), nullptr); // uninstalled again
}

} // namespace
