#pragma once
// The item list written to and read back from a file of the test's game folder, as a save game does.
#include "engine/files/file.h"
#include "world/items/item_array.h"
#include "world/items/item_records.h"

namespace test {

// Writes the item list to the file; 1 on success.
inline int write_item_list(const char* name) {
    File f;
    if (!f.create(name, 1, 1)) return 0;
    int r = item_array.write(f);
    f.close();
    return r;
}

// Reads the item list from the file, then ties every attached object to its owner again unless told not
// to; 1 on success.
inline int read_item_list(const char* name, bool resolve = true) {
    PendingAttachments pending;
    File f;
    if (!f.open(name, 1, 1)) return 0;
    int r = item_array.read(f);
    if (r && resolve && !pending.resolve()) r = 0;
    return r;
}

} // namespace test
