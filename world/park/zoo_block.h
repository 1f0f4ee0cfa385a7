#pragma once
#include "engine/dyn_array.h"

#include <cstdint>

class File;
class Item;

// The items whose footprint touches one 8 × 8-cell block: ground items (item-type flag bit 0) and the rest.
class ZooBlock {
public:
    void init();
    void free();

    // k-th item (1-based) of the ground list (which != 0) or of the other list; null when absent.
    Item* item(int64_t k, int which) const;
    int32_t count(int which) const { return lists[which ? 0 : 1].count; }
    void add(const Item* item);
    void remove(const Item* item);

    // The two lists as DynArray piece pairs (a park's save record).
    int write(File& file) const;
    int read(File& file);

    DynArray lists[2]; // u32 item ids: [0] ground items, [1] others
};
