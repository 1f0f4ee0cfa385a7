/*
 * Loads the MEDIA table into the global list of advertising media and caps how many of its rows
 * can be reached.
 */
#include "data/media/media_res.h"

MediaRes media_res;

const TableColumns<MediaEntry> media_columns{"MEDIA",
                                             {
                                                 column::dos_text("NAME", 32, &MediaEntry::name),
                                                 column::real("VALUE", 10, 2, &MediaEntry::value),
                                             }};

void MediaRes::init() {
    deinit();
    entries.load(media_columns);
    // The comparison is made before narrowing: 130 rows give 127, where a bare cast would wrap to
    // -126.
    count = static_cast<int8_t>(entries.count() < max_count ? entries.count() : max_count);
}

void MediaRes::deinit() {
    entries.clear();
    count = 0;
}
