#pragma once
// The ready-made zoo names of the table ZOONAME, which the zoo-naming fields offer one after the other.
// Loaded by the game's start-up from the selected resource set; zoo_name_res owns its entries.
#include <cstdint>

struct ZooName {
    uint16_t number = 0; // the entry's own 1-based place
    char key[9] = {};
    char text[65] = {}; // in the Windows code page
};

class ZooNameRes {
public:
    static constexpr int max_names = 127;

    ~ZooNameRes() { deinit(); }
    // Loads the first 127 records of ZOONAME (a missing table ends the program).
    void init();
    // Frees the entries; the count goes back to 0 with them.
    void deinit();
    // Entry i (1..count), null outside.
    const ZooName* name(int i) const { return entries && i >= 1 && i <= count ? &entries[i - 1] : nullptr; }

    ZooName* entries = nullptr;
    int16_t count = 0;
};

extern ZooNameRes zoo_name_res;
