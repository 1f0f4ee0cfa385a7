/*
 * Builds flocks from scripts in a resource pack and owns them in one list. Adding one reads the
 * script's keys, derives the box from the zoo's size and ground height, appends the flock and then
 * makes its groups. An id is the place in the list plus one, so after a removal an id kept
 * elsewhere can name another flock or none.
 */
#include "world/flock_list.h"

#include "data/script_input.h"
#include "engine/error_reporter.h"
#include "engine/misc.h"
#include "engine/resource_pack.h"
#include "world/zoo.h"
#include "world/zoo_list.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <strings.h>

FlockList flock_list;

namespace {
const char* const flock_pack = "RESOURCE\\FLOCK.RES";

// The script's text; fatal when the pack or the entry is missing.
std::string script_text(const char* script) {
    if (Misc::file_exists(flock_pack)) {
        LongNamePack pack;
        pack.open(flock_pack);
        uint32_t k = pack.find(script);
        if (k) {
            const auto* bytes = reinterpret_cast<const char*>(pack.load(k));
            // The text ends at the first zero byte or at the entry's size, whichever comes first,
            // so an entry without a terminator is not read past its end. It is copied before the
            // pack is closed.
            std::string text = bytes ? std::string(bytes, strnlen(bytes, pack.entry_size(k))) : std::string();
            pack.close();
            return text;
        }
        pack.close();
    }
    error_reporter.fatal("Missing flock system script:\n\n%s", script);
    return {};
}

// Text that does not start with a number gives 0.
int16_t number(const ScriptLine& l) { return static_cast<int16_t>(std::atoi(l.value().c_str())); }
} // namespace

bool flock_joins_neighbour(int t) { return !(t == 2 || (t >= 9 && t <= 12) || (t >= 24 && t <= 31)); }

void Flock::add_group(int16_t members) {
    ++group_count;
    member_count += members;
}

// Both ranges include their ends, so sharing one cell is enough. A box from x 64 to 160 covers
// cells 2 to 5 and meets a rectangle starting at 5, if they also meet along y.
bool Flock::stands_in(int x1, int y1, int x2, int y2) const {
    int bx1 = static_cast<int>(min_x / 32.0f), by1 = static_cast<int>(min_y / 32.0f);
    int bx2 = static_cast<int>(max_x / 32.0f), by2 = static_cast<int>(max_y / 32.0f);
    return x1 <= bx2 && x2 >= bx1 && y1 <= by2 && y2 >= by1;
}

int16_t FlockList::add(int16_t zoo_index, int x1, int y1, int x2, int y2, float band, const char* script) {
    auto* f = new Flock;
    f->zoo_id = zoo_index;
    for (const std::string& line : section_lines(script_text(script ? script : ""))) {
        ScriptLine l(line);
        // Keys are matched without regard to case and unknown ones are skipped. A missing key
        // leaves its field at 0, which for the kind means butterfly.
        if (strcasecmp(l.key.c_str(), "TYPE") == 0) {
            if (strcasecmp(l.rest.c_str(), "BUTTERFLY") == 0) f->kind = Flock::butterfly;
            else if (strcasecmp(l.rest.c_str(), "BIRD") == 0) f->kind = Flock::bird;
        } else if (strcasecmp(l.key.c_str(), "WIDTH") == 0) {
            f->width = number(l);
        } else if (strcasecmp(l.key.c_str(), "HEIGHT") == 0) {
            f->height = number(l);
        } else if (strcasecmp(l.key.c_str(), "NUMFLOCK") == 0) {
            f->num_flock = number(l);
        } else if (strcasecmp(l.key.c_str(), "NUMENTITY") == 0) {
            f->num_entity = number(l);
        }
    }
    // Without such a zoo the box stays all zero, but the flock is still added and gets an id.
    if (Zoo* z = zoo_list.zoo(zoo_index)) {
        x1 = std::max(x1, 0);
        y1 = std::max(y1, 0);
        x2 = std::min(x2, z->width - 1);
        y2 = std::min(y2, z->depth - 1);
        float far_x = static_cast<float>(z->width - 1) * 32.0f, far_y = static_cast<float>(z->depth - 1) * 32.0f;
        if (f->kind == Flock::butterfly) {
            // The box is centred on the rectangle and sized by the script, then cut to the map.
            // Cells 10 to 13 with WIDTH 4 give a centre of 368 and a box from 304 to 432.
            float cx = static_cast<float>((x1 + x2) * 32) / 2.0f, cy = static_cast<float>((y1 + y2) * 32) / 2.0f;
            f->min_x = std::max(cx - static_cast<float>(f->width * 32) / 2.0f, 0.0f);
            f->max_x = std::min(cx + static_cast<float>(f->width * 32) / 2.0f, far_x);
            f->min_y = std::max(cy - static_cast<float>(f->height * 32) / 2.0f, 0.0f);
            f->max_y = std::min(cy + static_cast<float>(f->height * 32) / 2.0f, far_y);
            f->min_z = z->avg_corner_height(x1, y1, x2, y2);
        } else {
            // Birds get the whole map, as min_x and min_y stay 0; the rectangle just sets their
            // base height, from its highest corner.
            f->max_x = far_x;
            f->max_y = far_y;
            f->min_z = z->max_corner_height(x1, y1, x2, y2);
        }
        // Half the band is used: a band of 10 puts the top 5 above the base.
        f->max_z = f->min_z + band * 0.5f;
    }
    flocks.push_back(f);
    f->id = static_cast<int16_t>(flocks.size());
    for (int16_t g = 0; g < f->num_flock; ++g) f->add_group(f->num_entity);
    return f->id;
}

Flock* FlockList::flock(int32_t id) const {
    return id >= 1 && id <= count() ? flocks[static_cast<size_t>(id - 1)] : nullptr;
}

void FlockList::remove(int32_t id) {
    if (id < 1 || id > count()) return;
    delete flocks[static_cast<size_t>(id - 1)];
    flocks.erase(flocks.begin() + (id - 1));
    // Closes the gap in the ids: removing 2 of 4 turns 3 into 2 and 4 into 3.
    for (size_t k = static_cast<size_t>(id - 1); k < flocks.size(); ++k) flocks[k]->id = static_cast<int16_t>(k + 1);
}

void FlockList::clear() {
    while (!flocks.empty()) {
        delete flocks.back();
        flocks.pop_back();
    }
}
