/*
 * Holds the model records in one zeroed block and finds them by name. The search relies on the
 * loader's order: animated models first, static ones after them, each group sorted without regard
 * to case.
 */
#include "data/model_res.h"

#include "engine/error_reporter.h"

#include <strings.h>

#include <cstring>

ModelRes model_res;

ModelRes::~ModelRes() { deinit(); }

void ModelRes::init_records(int16_t n) {
    deinit();
    if (n <= 0) return;
    records = static_cast<ModelInfo*>(engine_alloc(sizeof(ModelInfo) * static_cast<uint64_t>(n)));
    std::memset(records, 0, sizeof(ModelInfo) * static_cast<uint64_t>(n));
    count = n;
}

void ModelRes::deinit() {
    engine_free(records);
    records = nullptr;
    count = animated_count = static_count = 0;
}

uint16_t ModelRes::find_model(const char* name, int kind) const {
    if (!name) return 0;
    int lo, hi;
    if (kind == 1) {
        lo = 1;
        hi = animated_count;
    } else if (kind == 0) {
        // With 3 animated and 2 static models the static search covers records 4 to 5. Before the
        // loader sets the group counts both ranges are empty.
        lo = animated_count + 1;
        hi = animated_count + static_count;
    } else {
        const ModelInfo* m = get(kind);
        return m && ::strcasecmp(m->name, name) == 0 ? static_cast<uint16_t>(kind) : 0;
    }
    // Keeps the search inside the block if the group counts exceed the number of records.
    if (hi > count) hi = count;
    while (lo <= hi) {
        int mid = (lo + hi) / 2;
        int c = ::strcasecmp(name, records[mid - 1].name);
        if (c == 0) return static_cast<uint16_t>(mid);
        if (c < 0) hi = mid - 1;
        else lo = mid + 1;
    }
    return 0;
}
