#include "animals/species_row.h"

#include <algorithm>

SpeciesRow::SpeciesRow(int species_number, UnitMaker make, void (*bind)(bool))
    : species(species_number), maker(make), bind_tasks(bind), next_(first_) {
    // The list's head is set before any dynamic initialisation runs, so a row may join it from any file.
    first_ = this;
}

std::vector<const SpeciesRow*> SpeciesRow::rows() {
    std::vector<const SpeciesRow*> out;
    for (const SpeciesRow* r = first_; r; r = r->next_) out.push_back(r);
    std::stable_sort(out.begin(), out.end(),
                     [](const SpeciesRow* a, const SpeciesRow* b) { return a->species < b->species; });
    return out;
}
