// The two aquatic classes without tasks: one held within the water column under it, the other within the
// fixed fish heights, and their records (twelve bytes; sixteen with the fourth word 65, 0).
#include "tests/animals/species_fixture.h"

#include "animals/fish_sharks.h"
#include "engine/file.h"
#include "tests/support/test_env.h"
#include "units/unit_array.h"
#include "world/park/zoo.h"

#include <memory>
#include <string>
#include <utility>

namespace fish_sharks_test {

using species_fixture::SpeciesWorld;

class TasklessFish : public SpeciesWorld {
protected:
    template <class C>
    C& fish(int x, int z) {
        const uint16_t sub = world.subspecies("Fish", C::factory_id);
        return dynamic_cast<C&>(world.add(world.record(world.model(sub, 'F', 'A', {1, 1, 1})), x, z));
    }
    // Puts the one-cell fish over cell (x, z).
    static void over(Unit& u, int x, int z) {
        u.x = static_cast<float>(x * 32 + 16);
        u.z = static_cast<float>(z * 32 + 16);
    }
};

// The water column: a pool cell (2, 8) with its bottom at -300 and the surface at -20 holds the fish
// between the two; over the dry paddock, and over a cell whose bottom is at or above its surface, the
// height stays as it is.
TEST_F(TasklessFish, TheColumnFishKeepsWithinTheWaterUnderIt) {
    world.park.heights(2, 8, 2, 8, -300.0f);
    world.park.water(2, 8, 2, 8, -20.0f);
    world.park.heights(4, 9, 4, 9, 10.0f);
    world.park.water(4, 9, 4, 9, 0.0f);
    USpecies40& f = fish<USpecies40>(9, 2);
    ASSERT_NE(f.as_USpecies40(), nullptr);
    struct Row {
        int x, z;
        float given, kept;
    };
    for (Row r : {Row{2, 8, 0.0f, -20.0f}, Row{2, 8, -500.0f, -300.0f}, Row{2, 8, -150.0f, -150.0f},
                  Row{2, 2, 75.0f, 75.0f}, Row{4, 9, -500.0f, -500.0f}, Row{10, 3, -150.0f, -100.0f}}) {
        over(f, r.x, r.z);
        f.height = r.given;
        f.update_height();
        EXPECT_FLOAT_EQ(f.height, r.kept) << r.x << "," << r.z << " " << r.given;
    }
}

// The other holds the fixed fish heights wherever it is.
TEST_F(TasklessFish, TheOtherKeepsTheFishHeights) {
    USpecies43& f = fish<USpecies43>(9, 2);
    ASSERT_NE(f.as_USpecies43(), nullptr);
    for (auto [given, kept] : {std::pair{500.0f, 448.0f}, {-1000.0f, -960.0f}, {-30.0f, -30.0f}}) {
        f.height = given;
        f.update_height();
        EXPECT_FLOAT_EQ(f.height, kept) << given;
    }
}

// Twelve bytes for the column fish, sixteen with 65, 0 at the end for the other; both read back.
TEST_F(TasklessFish, EachSavesItsRecord) {
    test::TempGameDir dir;
    USpecies40& column = fish<USpecies40>(9, 2);
    USpecies43& other = fish<USpecies43>(10, 3);
    column.words = {1, 2, 3};
    other.words = {4, 5, 6};
    struct Row {
        USeaSpecies* fish;
        int factory;
        std::string tail;
    };
    const Row rows[] = {
        {&column, USpecies40::factory_id, std::string("\x0C\x00\x01\0\0\0\x02\0\0\0\x03\0\0\0", 14)},
        {&other, USpecies43::factory_id, std::string("\x10\x00\x04\0\0\0\x05\0\0\0\x06\0\0\0\x41\0\0\0", 18)},
    };
    for (const Row& r : rows) {
        {
            File file;
            ASSERT_TRUE(file.create("F.SAV", 0, 1));
            ASSERT_TRUE(r.fish->write(file));
        }
        const std::string all = dir.read("F.SAV");
        ASSERT_GE(all.size(), r.tail.size());
        EXPECT_EQ(all.substr(all.size() - r.tail.size()), r.tail) << r.factory;
        EXPECT_EQ(UAnimal::species_piece_size(r.factory), r.tail.size() - 2);
        File in;
        ASSERT_TRUE(in.open("F.SAV", 0, 1));
        std::unique_ptr<Unit> back(unit_makers.species[r.factory]());
        auto* fish_back = dynamic_cast<USeaSpecies*>(back.get());
        ASSERT_NE(fish_back, nullptr);
        auto* other_back = dynamic_cast<USpecies43*>(fish_back);
        if (other_back) other_back->extra_value = 0;
        ASSERT_TRUE(fish_back->read(in));
        EXPECT_EQ(fish_back->words, r.fish->words);
        if (other_back) {
            EXPECT_EQ(other_back->extra_value, 65);
            EXPECT_EQ(other_back->extra_pad, 0);
        }
    }
}

} // namespace fish_sharks_test
