// The species rows: one for every species number, each making an animal of its own species class, and the
// install that puts their makers in the factory and takes them out again.
#include "animals/species_row.h"

#include "animals/animal.h"
#include "animals/animals_install.h"
#include "units/unit_array.h"
#include "units/unit_class.h"

#include <gtest/gtest.h>

#include <memory>
#include <typeinfo>

namespace {

TEST(SpeciesRows, EverySpeciesHasOneRowThatMakesItsOwnClass) {
    const std::vector<const SpeciesRow*> rows = SpeciesRow::rows();
    // A species file the linker left out would leave its number without a row.
    ASSERT_EQ(rows.size(), static_cast<size_t>(unit_species_count));
    for (int n = 1; n <= unit_species_count; ++n) {
        const SpeciesRow& r = *rows[static_cast<size_t>(n - 1)];
        EXPECT_EQ(r.species, n);
        ASSERT_NE(r.maker, nullptr) << n;
        std::unique_ptr<Unit> made(r.maker());
        ASSERT_TRUE(made) << n;
        EXPECT_EQ(made->unit_class(), species_class(n)) << n;
        ASSERT_TRUE(dynamic_cast<UAnimal*>(made.get())) << n;
        const Unit& u = *made;
        EXPECT_NE(typeid(u), typeid(UAnimal)) << n; // a class of its own, not a plain animal
    }
}

TEST(SpeciesRows, TheInstallPutsEveryRowsMakerInTheFactory) {
    install_animals();
    for (const SpeciesRow* r : SpeciesRow::rows()) EXPECT_EQ(unit_makers.species[r->species], r->maker) << r->species;
    uninstall_animals();
    for (int n = 1; n <= unit_species_count; ++n) EXPECT_EQ(unit_makers.species[n], nullptr) << n;
}

} // namespace
