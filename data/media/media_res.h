#pragma once
// The advertising media (MEDIA): a name and the most a firm may spend on the medium a month each. The firm
// keeps one advertising budget per medium. Loaded once at start-up; media_res owns the entries.
#include "data/catalogue_table.h"

#include <cstdint>

struct MediaEntry {
    uint8_t index = 0;
    char name[33] = {};
    float value = 0;
};

class MediaRes {
public:
    static constexpr int max_count = 127; // the count is a signed byte

    void init(); // a longer table keeps its first 127 rows
    void deinit();

    // Entry k (1-based); null outside 1..count.
    const MediaEntry* get(int k) const { return k >= 1 && k <= count ? entries.get(k) : nullptr; }

    CatalogueTable<MediaEntry> entries;
    int8_t count = 0;
};

extern MediaRes media_res;
extern const TableColumns<MediaEntry> media_columns;
