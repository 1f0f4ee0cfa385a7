/*
 * Fills the list of road surfaces from the ROAD table and then from the player's bitmaps, so table
 * records keep the lowest indexes. A record's index is its position in the list plus one, and find
 * returns the same number, so records must not be reordered or removed singly once loaded. Loading
 * starts by emptying the list, which lets init be called again.
 */
#include "data/park/road_res.h"

#include "engine/files/file_list.h"
#include "engine/misc.h"
#include "platform/fs.h"

#include <strings.h>

#include <algorithm>
#include <cstring>
#include <string>

RoadRes road_res;

const TableColumns<RoadType> road_columns{"ROAD",
                                          {
                                              column::text("CODE", 8, &RoadType::code),
                                              column::text("TEXTURE", 32, &RoadType::texture_name),
                                              column::dos_text("DISPNAME", 32, &RoadType::display_name),
                                          }};

void RoadRes::init() {
    deinit();
    CatalogueTable<RoadType> table;
    table.load(road_columns);
    for (RoadType& t : table) types.push_back(t);

    FileList files;
    files.scan("USERDATA\\PATH\\*.bmp", 1);
    for (int32_t f = 1; f <= files.count; ++f) {
        char base[261];
        Misc::copy_base_name(base, files.entry(f)->name);
        if (char* dot = std::strrchr(base, '.')) *dot = 0;
        size_t n = std::strlen(base);
        // Up to 33 characters plus the terminator fill texture_name exactly; a longer name would
        // overrun the copy below.
        if (n < 1 || n > static_cast<size_t>(max_user_name)) continue;
        std::string joined; // the name serves as a texture name: only a bare name will do
        if (!platform::fs_safe_join(joined, "USERDATA\\PATH", base)) continue;
        RoadType t;
        t.index = static_cast<uint16_t>(types.size() + 1);
        std::memcpy(t.texture_name, base, n + 1);
        // Copies at most 32 characters without a terminator; the zero-initialised array supplies
        // it. A 33-character name therefore loses its last character here but not in texture_name.
        std::memcpy(t.display_name, base, std::min(n, sizeof t.display_name - 1));
        types.push_back(t);
    }
}

void RoadRes::deinit() {
    types.clear();
    types.shrink_to_fit();
}

uint16_t RoadRes::find(const char* texture_name) const {
    for (size_t i = 0; i < types.size(); ++i)
        if (::strcasecmp(types[i].texture_name, texture_name) == 0) return static_cast<uint16_t>(i + 1);
    return 0;
}
