#include "animals/animal_answers.h"

#include "animals/animal.h"
#include "animals/animals_install.h"
#include "tests/support/unit_fixtures.h"
#include "units/unit_array.h"
#include "world/animal_side.h"

#include <gtest/gtest.h>

#include <array>

namespace {

TEST(AnimalAnswers, ThePlacedAnimalIsSeenUntilTheAnswersGo) {
    auto* zebra = new UAnimal(species_class(5));
    const int16_t id = unit_array.add(zebra);
    zebra->cell_x = 4;
    zebra->cell_z = 7;
    zebra->size = 3;
    zebra->height = -12.5f;
    const int16_t person = unit_array.add(new test::FixtureUnit(UnitClass::visitor));

    install_animals();
    UAnimal* seen = animal_side().animal(static_cast<uint16_t>(id));
    EXPECT_EQ(seen, zebra);
    EXPECT_EQ(animal_side().animal(static_cast<uint16_t>(person)), nullptr);
    EXPECT_EQ(animal_side().animal(0), nullptr);
    int x1 = -1, z1 = -1, x2 = -1, z2 = -1;
    animal_side().animal_cell(*zebra, x1, z1);
    EXPECT_EQ(x1, 4);
    EXPECT_EQ(z1, 7);
    animal_side().animal_footprint(*zebra, x1, z1, x2, z2);
    EXPECT_EQ((std::array<int, 4>{x1, z1, x2, z2}), (std::array<int, 4>{4, 7, 6, 9}));
    EXPECT_EQ(animal_side().animal_height(*zebra), -12.5f);
    animal_side().region_changed(static_cast<uint16_t>(id));
    EXPECT_EQ(zebra->block.comfort_dirty, 0xFF);
    EXPECT_EQ(zebra->block.animal_flags & 0x20, 0x20);
    zebra->block.comfort_dirty = 0;
    animal_side().mark_water_comfort(*zebra);
    EXPECT_EQ(zebra->block.comfort_dirty, 0x10);
    uninstall_animals();

    EXPECT_EQ(animal_side().animal(static_cast<uint16_t>(id)), nullptr);
    x1 = z1 = -1;
    animal_side().animal_cell(*zebra, x1, z1);
    EXPECT_EQ(x1, -1);
    unit_array.clear();
}

} // namespace
