#pragma once
// A species class's row for the animals' install: the species number its animals are made for, its maker and
// the binding of its tasks to their catalogue rows. Each species file defines its rows as static objects, which
// join the list of rows as the program starts: adding a species edits no central file. The install makes the
// animals of a species without a row plain animals of its species class.
//
/// A row is a static object of its file and lives as long as the program.
#include "units/unit_array.h"

#include <vector>

class SpeciesRow {
public:
    // bind_tasks (null for a class without tasks of its own) binds the class's tasks with true and clears
    // those bindings with false.
    SpeciesRow(int species, UnitMaker maker, void (*bind_tasks)(bool bind) = nullptr);
    SpeciesRow(const SpeciesRow&) = delete;
    SpeciesRow& operator=(const SpeciesRow&) = delete;

    const int species;
    const UnitMaker maker;
    void (*const bind_tasks)(bool bind);

    // Every row, by species number.
    static std::vector<const SpeciesRow*> rows();

private:
    const SpeciesRow* next_ = nullptr;
    static inline const SpeciesRow* first_ = nullptr;
};

// The maker of a species class whose constructor takes no arguments.
template <class C>
Unit* make_species() {
    return new C();
}
