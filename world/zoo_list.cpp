/*
 * Parks are added and destroyed at the end of the vector, so remaining ids keep matching their
 * places.
 */
#include "world/zoo_list.h"

#include "world/nature/decor.h"
#include "world/park/zoo.h"

#include <algorithm>

ZooList zoo_list;

ZooList::~ZooList() { clear(); }

ZooGrid* ZooList::grid(int64_t k) const { return grid_of(zoo(k)); }

Zoo* ZooList::add(const char* map_source, uint16_t group_id, int width, int depth) {
    Zoo* z = new Zoo;
    zoos.push_back(z);
    // Set before init, which therefore runs with the zoo already listed under its id.
    z->zoo_id = static_cast<uint16_t>(zoos.size());
    if (!z->init(map_source, group_id, width, depth)) {
        zoos.pop_back();
        delete z;
        return nullptr;
    }
    return z;
}

void ZooList::remove_last() {
    if (zoos.empty()) return;
    Zoo* z = zoos.back();
    // Should a removal at k = 5 leave 2 items, the next k is 2, not 4.
    for (int which : {1, 0})
        for (int32_t k = z->item_count(which); k >= 1; k = std::min(k - 1, z->item_count(which)))
            if (Item* it = z->item(k, which)) z->remove_item(it, false, false, false);
    for (int32_t k = z->decor_count(); k >= 1; --k) z->remove_decor(k, false);
    z->deinit();
    delete z;
    zoos.pop_back();
}

void ZooList::clear() {
    while (!zoos.empty()) {
        Zoo* z = zoos.back();
        z->deinit();
        delete z;
        zoos.pop_back();
    }
    // Emptied in one go after the zoos, unlike remove_last's piece-by-piece removal.
    decor_array.clear();
}
