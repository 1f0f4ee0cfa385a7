/*
 * Holds the animal model records in one zeroed block and finds the model for a subspecies, gender
 * and variant by scanning in row order, so the earlier of two equal rows wins.
 */
#include "data/model_species_res.h"

#include "engine/error_reporter.h"

#include <cctype>
#include <cstring>

ModelSpeciesRes model_species_res;

ModelSpeciesRes::~ModelSpeciesRes() { deinit(); }

void ModelSpeciesRes::init_records(int16_t n) {
    deinit();
    if (n <= 0) return;
    records = static_cast<SpeciesModelInfo*>(engine_alloc(sizeof(SpeciesModelInfo) * static_cast<uint64_t>(n)));
    std::memset(records, 0, sizeof(SpeciesModelInfo) * static_cast<uint64_t>(n));
    for (int16_t i = 0; i < n; ++i) records[i].index = static_cast<int16_t>(i + 1);
    count = n;
}

void ModelSpeciesRes::deinit() {
    engine_free(records);
    records = nullptr;
    count = 0;
}

uint16_t ModelSpeciesRes::find_model(int subspecies, char gender, char variant) const {
    for (int i = 1; i <= count; ++i) {
        const SpeciesModelInfo& m = records[i - 1];
        // Only the record's letter is upper-cased, so a caller passing 'm' finds nothing. The cast
        // keeps negative char values out of toupper.
        if (m.subspecies == subspecies && std::toupper(static_cast<unsigned char>(m.gender)) == gender &&
            m.variant == variant)
            return static_cast<uint16_t>(i);
    }
    return 0;
}
