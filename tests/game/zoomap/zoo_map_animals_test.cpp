// The animal sections of zoo maps in their nine layouts, from hand-laid records: which records make an
// animal, its birth day, model, texture variant and heading, the marks every map unit carries, and counts
// the bytes cannot hold.
#include "animals/animal.h"
#include "data/living/model_species_res.h"
#include "data/living/species_res.h"
#include "engine/files/file.h"
#include "game/shell/game_clock.h"
#include "game/zoomap/zoo_file_record.h"
#include "game/zoomap/zoo_map_reader.h"
#include "platform/byte_stream.h"
#include "tests/support/animals/animal_world.h"
#include "tests/support/data/item_catalogue.h"
#include "tests/support/platform/test_env.h"
#include "tools/zoo_map_writer.h"
#include "units/unit_array.h"
#include "units/zoo_units.h"
#include "world/items/item.h"
#include "world/items/item_array.h"
#include "world/park/zoo.h"
#include "world/park/zoo_item_services.h"
#include "world/zoo_list.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

using S = ZooMapSection;

// SetUp puts the game clock on this day, so every birth day and age in the tests counts from it:
// an age of 40 means day 730960.
constexpr uint32_t today = 731000;

// One animal as a map stores it; each layout writes the fields it has.
struct MapAnimal {
    // The defaults describe an adult female that matches the fixture's ZEBRA and zebraF entries,
    // so a test sets just the fields it is about.
    uint16_t x = 2, z = 2;
    const char* code = "ZEBRA";
    char gender = 'F';
    const char* model = "zebraF";
    uint8_t adult = 1;
    int32_t day_or_age = 0; // a birth day (N1 to N5) or an age in days
    int16_t variant = 0;
    uint8_t octant = 2;
    float strength = 0;           // N1, N2: the first of the eleven values
    float training_potential = 0; // N1, N2: the last
    const char* health = "HEALTH_GOOD";
    int16_t inside_x = -1, inside_z = -1; // N8, N9: the cell of the item it is in
};

// The comparisons rely on the sections' enum order running from N1 to N9. A record carries no
// field tags or length, so the order and width of each write must match what the reader expects;
// one field too many or too few shifts everything after it.
void write_animal(ByteWriter& out, S s, const MapAnimal& a) {
    out.u16(a.x);
    out.u16(a.z);
    out.fixed_string(a.code, 9);
    out.u8(static_cast<uint8_t>(a.gender));
    // N1 to N3 name the model outright. From N4 on the adult flag is stored instead, and the model
    // follows from it.
    if (s <= S::N3) out.fixed_string(a.model, 33);
    if (s >= S::N4) out.u8(a.adult);
    out.i32(a.day_or_age);
    if (s >= S::N5) out.i16(a.variant);
    if (s >= S::N2) out.u8(a.octant);
    if (s >= S::N8) {
        out.i16(a.inside_x);
        out.i16(a.inside_z);
    }
    if (s <= S::N2) {
        // The oldest two layouts keep the eleven values as plain floats, strength first and
        // training potential last, with a fixed 50 in the nine between.
        out.f32(a.strength);
        for (int k = 0; k < 9; ++k) out.f32(50.0f);
        out.f32(a.training_potential);
        out.fixed_string(a.health, 50);
        out.fixed_string("", 9);
    }
    if (s >= S::N3) {
        // The animal record body: eleven values, two traits, six (form 18) or seven figures, the name
        // indices (forms 18 and 24), the health name, the disease code and the own name.
        for (int k = 0; k < 11; ++k) out.f32(40.0f);
        out.u8(3);
        out.u8(4);
        // N7 and N8 hold six figures; N3 to N6 and N9 hold seven. A wrong count would move the
        // health name by four bytes.
        const int figures = s == S::N7 || s == S::N8 ? 6 : 7;
        for (int k = 0; k < figures; ++k) out.f32(0.0f);
        if (s >= S::N7) {
            out.u16(0);
            out.u16(0);
        }
        out.fixed_string(a.health, 50);
        out.fixed_string("", 9);
        out.fixed_string("", 33);
    }
}

// A section is a 16-bit count followed directly by the records. The count is the reader's one
// guide to how many follow, which the test of refused counts uses by overwriting its first byte.
std::vector<uint8_t> section(S s, const std::vector<MapAnimal>& animals) {
    ByteWriter out;
    out.u16(static_cast<uint16_t>(animals.size()));
    for (const MapAnimal& a : animals) write_animal(out, s, a);
    return out.take();
}

// The fixture's world has one subspecies with an adult and a foal model, added in that order, so
// the fallbacks to row one end at known entries. Tests lay records through section(), read them
// with a ZooMapReader straight into the world's zoo, and look at the result through animals().
class MapAnimals : public ::testing::Test {
protected:
    void SetUp() override {
        game_clock.day = today;
        zebra = world.subspecies("Zebra", 49);
        // Records refer to the subspecies and its models by name, so the names set here must equal
        // the strings MapAnimal stores.
        std::strcpy(species_res.get_subspecies(zebra)->name, "ZEBRA");
        // These bounds are what the old layouts' training potential is held to: a stored 95
        // becomes 60.
        species_res.get_subspecies(zebra)->min_training_potential = 10.0f;
        species_res.get_subspecies(zebra)->max_training_potential = 60.0f;
        female = world.model(zebra, 'F', 'A', {1, 1, 1});
        foal = world.model(zebra, 'F', 'B', {1, 1, 1});
        std::strcpy(model_species_res.get(female)->model_name, "zebraF");
        std::strcpy(model_species_res.get(foal)->model_name, "zebraFB");
        // Two skins allow the variants 0, 1 and 2.
        model_species_res.get(female)->skins = {"zebra2", "zebra3"};
    }
    // The unit array is global, so units left in it would be counted by the next test.
    void TearDown() override { unit_array.clear(); }

    bool read(S s, const std::vector<MapAnimal>& animals) { return read_bytes(s, section(s, animals)); }
    // Takes raw bytes so that a test can damage a section before it is read; the reader's message
    // is kept for the failure output.
    bool read_bytes(S s, const std::vector<uint8_t>& bytes) {
        ZooMapReader reader(world.park.zoo, bytes.data(), bytes.size(), "ZOO\\TEST.ZOO");
        const bool ok = reader.read_section(s);
        problem = reader.problem();
        return ok;
    }
    // The animals made, in id order.
    static std::vector<UAnimal*> animals() {
        std::vector<UAnimal*> out;
        // Ids start at 1. The cast gives null for an empty slot as well as for a unit of another
        // kind, so both are passed over.
        for (int32_t id = 1; id <= unit_array.count(); ++id)
            if (auto* a = dynamic_cast<UAnimal*>(unit_array.get(id))) out.push_back(a);
        return out;
    }

    test::AnimalWorld world;
    uint16_t zebra = 0, female = 0, foal = 0;
    std::string problem;
};

struct LayoutCase {
    const char* name;
    S layout;
    MapAnimal animal;
    // When this is false the test stops after checking the record that follows, and the
    // expectations below go unused.
    bool made;
    uint32_t birth_day; // when made
    uint16_t model;     // 1 adult female, 2 foal
    int16_t variant;    // -1: any of the model's
    int heading_octant; // -1: none stored (the placement's)
};

class Layouts : public MapAnimals, public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(Layouts, MakeTheAnimalTheRecordDescribes) {
    const LayoutCase& c = GetParam();
    // The record under test, then a plain one that must still be read in step.
    MapAnimal next;
    next.x = 5;
    // Both forms mean the same day, 730900: N1 to N5 store it as a birth day, the later layouts as
    // an age of 100 days.
    next.day_or_age = c.layout <= S::N5 ? static_cast<int32_t>(today - 100) : 100;
    ASSERT_TRUE(read(c.layout, {c.animal, next})) << problem;
    const std::vector<UAnimal*> made = animals();
    ASSERT_EQ(made.size(), c.made ? 2u : 1u);
    // The last animal comes from the second record. Had the reader taken too many or too few bytes
    // for the first, its cell would not come out as 5, even where the first made no animal.
    EXPECT_EQ(made.back()->cell_x, 5) << "the next record is read in step";
    EXPECT_EQ(made.back()->block.birth_date, static_cast<int32_t>(today - 100));
    // Comparing with both bits, not just with zero, demands that the two flags are set together.
    for (UAnimal* a : made)
        EXPECT_EQ(a->flags & (Unit::flag_actor_built | Unit::flag_from_map),
                  Unit::flag_actor_built | Unit::flag_from_map);
    if (!c.made) return;
    const UAnimal& a = *made.front();
    EXPECT_EQ(a.block.birth_date, static_cast<int32_t>(c.birth_day));
    // The cases are built before the fixture has made its models, so they hold 1 or 2, turned into
    // the real model numbers here.
    EXPECT_EQ(a.block.model, c.model == 1 ? female : foal);
    if (c.variant >= 0) {
        EXPECT_EQ(a.block.model_variant, c.variant);
    } else {
        // A drawn variant differs from run to run, so just its upper limit can be checked.
        EXPECT_LE(a.block.model_variant, 2);
    }
    if (c.heading_octant >= 0) {
        // A full turn is 256 heading units, 32 to an octant: octant 5 gives 160 and octant 7 gives
        // 224.
        EXPECT_EQ(a.heading.get_heading(), c.heading_octant * 32);
    }
}

MapAnimal with(std::function<void(MapAnimal&)> change) {
    MapAnimal a;
    change(a);
    return a;
}

// The cases sit where the layouts differ. An unknown name drops the animal in N1 and N2 but falls
// back to row one in N3 and N4. Birth days are kept between day zero and today: a future birth or
// a negative age becomes 731000, and an age of 731005 days becomes day 0. N1 stores no octant, so
// its heading is not checked.
INSTANTIATE_TEST_SUITE_P(
    ZooMap, Layouts,
    ::testing::Values(LayoutCase{"n1_born_on_its_day", S::N1, with([](MapAnimal& a) { a.day_or_age = today - 30; }),
                                 true, today - 30, 1, 0, -1},
                      LayoutCase{"n1_unknown_subspecies_makes_none", S::N1, with([](MapAnimal& a) { a.code = "YETI"; }),
                                 false, 0, 0, 0, -1},
                      LayoutCase{"n2_unknown_model_makes_none", S::N2, with([](MapAnimal& a) { a.model = "yetiF"; }),
                                 false, 0, 0, 0, -1},
                      LayoutCase{"n2_future_birth_is_today", S::N2,
                                 with([](MapAnimal& a) { a.day_or_age = today + 9; }), true, today, 1, 0, 2},
                      LayoutCase{"n3_unknown_model_takes_row_one", S::N3, with([](MapAnimal& a) {
                                     a.model = "yetiF";
                                     a.day_or_age = today - 1;
                                 }),
                                 true, today - 1, 1, 0, 2},
                      LayoutCase{"n4_young_takes_the_foal_model", S::N4, with([](MapAnimal& a) {
                                     // With no model name in the record, adult 0 alone leads to
                                     // the foal model.
                                     a.adult = 0;
                                     a.day_or_age = today;
                                     a.octant = 5;
                                 }),
                                 true, today, 2, 0, 5},
                      LayoutCase{"n4_unknown_code_is_subspecies_one", S::N4, with([](MapAnimal& a) {
                                     a.code = "YETI";
                                     a.day_or_age = today;
                                 }),
                                 true, today, 1, 0, 2},
                      LayoutCase{"n5_variant_above_the_count_is_the_count", S::N5, with([](MapAnimal& a) {
                                     // Variant 7 is cut to 2, the number of skins, and the birth
                                     // day 1000 days ahead is cut to today.
                                     a.variant = 7;
                                     a.day_or_age = today + 1000;
                                 }),
                                 true, today, 1, 2, 2},
                      LayoutCase{"n5_negative_variant_is_drawn", S::N5, with([](MapAnimal& a) {
                                     a.variant = -1;
                                     a.day_or_age = today;
                                 }),
                                 true, today, 1, -1, 2},
                      LayoutCase{"n6_negative_age_is_born_today", S::N6, with([](MapAnimal& a) { a.day_or_age = -5; }),
                                 true, today, 1, 0, 2},
                      LayoutCase{"n6_age_counts_back", S::N6, with([](MapAnimal& a) { a.day_or_age = 40; }), true,
                                 today - 40, 1, 0, 2},
                      LayoutCase{"n7_second_form", S::N7, with([](MapAnimal& a) {
                                     a.day_or_age = 3;
                                     a.variant = 1;
                                 }),
                                 true, today - 3, 1, 1, 2},
                      LayoutCase{"n8_age_before_day_zero_is_day_zero", S::N8,
                                 with([](MapAnimal& a) { a.day_or_age = static_cast<int32_t>(today + 5); }), true, 0, 1,
                                 0, 2},
                      LayoutCase{"n9_third_form", S::N9, with([](MapAnimal& a) {
                                     a.day_or_age = 1;
                                     a.octant = 7;
                                 }),
                                 true, today - 1, 1, 0, 7}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MapAnimals, OldLayoutsStoreTheirValuesWithTheTrainingPotentialInTheSubspeciesBounds) {
    MapAnimal a;
    a.day_or_age = today;
    a.strength = 77.0f;
    // Lies above the subspecies' maximum of 60 and is cut to it, while the strength of 77 is
    // stored unchanged.
    a.training_potential = 95.0f;
    ASSERT_TRUE(read(S::N2, {a})) << problem;
    ASSERT_EQ(animals().size(), 1u);
    const UAnimal& made = *animals().front();
    EXPECT_EQ(made.block.strength, 77.0f);
    EXPECT_EQ(made.block.training_potential, 60.0f);
}

TEST_F(MapAnimals, AHealthNameTheTableLacksLeavesTheAnimalHealthy) {
    MapAnimal known, unknown;
    unknown.health = "Excellent";
    unknown.x = 4;
    ASSERT_TRUE(read(S::N9, {known, unknown})) << problem;
    ASSERT_EQ(animals().size(), 2u);
    // HEALTH_GOOD is found as entry 2. A name that is not found does not refuse the section; the
    // animal keeps the 1 it was generated with.
    EXPECT_EQ(animals()[0]->block.health, 2);
    EXPECT_EQ(animals()[1]->block.health, 1) << "as generated";
    // So a save reads both back.
    test::TempGameDir dir;
    {
        // The inner block ends the writing File before the same file is opened for reading.
        File f;
        ASSERT_TRUE(f.create("UNITS.BIN", 0, 1));
        ASSERT_EQ(unit_array.write(f), 1);
    }
    // Emptied first, so the two animals counted at the end can come from the file alone.
    unit_array.clear();
    File f;
    ASSERT_TRUE(f.open("UNITS.BIN", 0, 1));
    EXPECT_EQ(unit_array.read(f), 1);
    EXPECT_EQ(animals().size(), 2u);
}

// The item at the stored cell: one of type 87 takes the animal in, a shelter keeps it living inside, any
// other item or an empty cell does neither; N7 stores no cell at all.
TEST_F(MapAnimals, TheItemAtTheStoredCellTakesTheAnimalInOrKeepsItInside) {
    constexpr uint32_t task_live_inside = 545;
    test::build_item_catalogue({{"DEN", 10, 87, 1, 1}, {"SHELTER", 6, 40, 1, 1}, {"BENCH", 10, 41, 1, 1}});
    item_res.get_item_info(1)->max_inside_count = 4;
    Zoo& zoo = world.park.zoo;
    std::vector<uint32_t> items;
    for (int16_t k = 1; k <= 3; ++k) {
        // Puts the den at (2, 9), the shelter at (4, 9) and the bench at (6, 9), with the cells
        // between them empty.
        Item* it = zoo.add_item(k, 0, 2 * k, 9, false, false);
        ASSERT_NE(it, nullptr);
        items.push_back(it->id);
    }
    struct Row {
        S layout;
        int16_t x, z;
        uint32_t inside_item; // index into items + 1, 0 for none
        bool lives_inside;
    };
    // In turn: the den in both layouts that store a cell, the shelter, the bench, the empty cell
    // (3, 9), and the den's cell in N7, where write_animal leaves it out.
    for (const Row& r : {Row{S::N9, 2, 9, 1, false}, Row{S::N8, 2, 9, 1, false}, Row{S::N9, 4, 9, 0, true},
                         Row{S::N8, 6, 9, 0, false}, Row{S::N9, 3, 9, 0, false}, Row{S::N7, 2, 9, 0, false}}) {
        MapAnimal a;
        a.day_or_age = 10;
        a.inside_x = r.x;
        a.inside_z = r.z;
        ASSERT_TRUE(read(r.layout, {a})) << problem;
        ASSERT_EQ(animals().size(), 1u);
        UAnimal& animal = *animals().front();
        const uint32_t want = r.inside_item ? items[r.inside_item - 1] : 0;
        EXPECT_EQ(animal.inside_item, want) << r.x;
        // The link runs both ways: the animal holds the den's id, and the den must list the
        // animal, at a place counted from 1.
        if (want) {
            const Item* den = item_array.item(want);
            ASSERT_NE(den, nullptr);
            EXPECT_GE(den->inside_index(static_cast<uint16_t>(animal.id)), 1) << "the den lists the animal";
        }
        EXPECT_EQ(animal.task.task == task_live_inside, r.lives_inside) << r.x;
        // Each row expects exactly one animal in the array, so this one has to go before the next
        // row is read.
        zoo_remove_unit(zoo, animal, false, false);
    }
    // The items and their catalogue were made by this test and the fixture's TearDown does not
    // touch them, so they are cleared here, items before the catalogue they refer to.
    item_array.clear();
    clear_item_map_parts();
    item_res.deinit();
}

TEST_F(MapAnimals, ARecordOffTheMapIsReadAndMakesNoAnimal) {
    MapAnimal off;
    // The column lies beyond the zoo's edge. The record must still be read to its end, or the
    // second one would not land in column 3.
    off.x = 400;
    MapAnimal on;
    on.x = 3;
    ASSERT_TRUE(read(S::N9, {off, on})) << problem;
    ASSERT_EQ(animals().size(), 1u);
    EXPECT_EQ(animals().front()->cell_x, 3);
}

TEST_F(MapAnimals, CountsTheBytesCannotHoldAreRefused) {
    // One layout from each record form: the plain values of N1, the record body of N4, and N9 with
    // its name indices and inside cell.
    for (S s : {S::N1, S::N4, S::N9}) {
        std::vector<uint8_t> bytes = section(s, {MapAnimal(), MapAnimal()});
        // Changes the low byte of the count from 2 to 200 while the bytes still hold two records.
        // The count is weighed against the bytes left before the first animal is made.
        bytes[0] = 200; // 200 records
        EXPECT_FALSE(read_bytes(s, bytes));
        EXPECT_NE(problem.find("more animals"), std::string::npos) << problem;
        EXPECT_TRUE(animals().empty()) << "refused before any is made";
        bytes = section(s, {MapAnimal(), MapAnimal()});
        // The count of 2 is right this time, but the last record ends ten bytes early.
        bytes.resize(bytes.size() - 10); // the second record cut
        EXPECT_FALSE(read_bytes(s, bytes));
        // The next layout again expects no animals after its first refusal, so the array must
        // start empty.
        unit_array.clear();
    }
}

// A whole map of version 26 whose animal section holds `animals`, and whose staff section holds `staff`.
std::vector<uint8_t> map_file(const std::vector<uint8_t>& animals, uint16_t staff = 0) {
    tools::ZooMapSource m;
    m.terrain_names = {"Grass"};
    m.resize(16, 16);
    ByteWriter out;
    // The map header: format 1, version 26, 16 by 16 cells, group 1. The size must agree with the
    // resize above and with the zoo the map is loaded into.
    out.i16(1), out.u16(26), out.u16(16), out.u16(16), out.u16(1);
    const ZooMapVersion& layout = *zoo_map::version_layout(26);
    // Sections follow in the order version 26 lists them. The animals go in as ready bytes and the
    // staff as a bare count, so a count above 0 promises records that are not there; the other
    // sections come from the map writer.
    for (int k = 0; k < layout.count; ++k) {
        if (layout.sections[k] == S::N9) out.bytes(animals.data(), animals.size());
        else if (layout.sections[k] == S::S9) out.u16(staff);
        else tools::write_zoo_map_section(out, m, layout.sections[k]);
    }
    return out.take();
}

TEST_F(MapAnimals, AFreeGameAndARefusedMapKeepNoUnitOfTheMap) {
    MapAnimal a;
    a.day_or_age = 10;
    const std::vector<uint8_t> herd = section(S::N9, {a, a, a});
    // Units are counted by their zoo because the array is not emptied between loads: the three
    // kept by the first load are still there during the second.
    auto units_of = [](const Zoo& zoo) {
        int n = 0;
        for (int32_t id = 1; id <= unit_array.count(); ++id)
            if (const Unit* u = unit_array.get(id); u && u->zoo_index == zoo.zoo_id) ++n;
        return n;
    };
    struct Load {
        bool keep_units;
        uint16_t staff;
        bool loads;
        int units;
    };
    // The same herd of three is loaded each time: kept, then dropped because units are not wanted,
    // then dropped because the staff count of 2 has no records behind it and the map is refused.
    for (const Load& l : {Load{true, 0, true, 3}, Load{false, 0, true, 0}, Load{true, 2, false, 0}}) {
        Zoo* zoo = zoo_list.add("ZOO\\TEST.ZOO", 1, 16, 16);
        ZooFileRecord record;
        record.set_path("ZOO\\TEST.ZOO");
        const std::vector<uint8_t> bytes = map_file(herd, l.staff);
        EXPECT_EQ(record.load_bytes(*zoo, l.keep_units, bytes.data(), bytes.size()), l.loads) << record.error;
        EXPECT_EQ(units_of(*zoo), l.units) << "keep " << l.keep_units << ", staff " << l.staff;
    }
}

} // namespace
