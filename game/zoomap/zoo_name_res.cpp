/*
 * Fills the list of ready-made zoo names from fixed-width table records and empties it again.
 * Loading frees the old list first, so a repeated load replaces the entries, and a table whose
 * records are too narrow leaves the list empty.
 */
#include "game/zoomap/zoo_name_res.h"

#include "engine/files/resource_set_list.h"
#include "engine/misc.h"
#include "engine/text/text_encoding.h"

#include <algorithm>

ZooNameRes zoo_name_res;

namespace {

constexpr int key_width = 8;
constexpr int text_width = 64;

} // namespace

void ZooNameRes::init() {
    deinit();
    ResourceTable* table = resource_set_list.load_table("ZOONAME");
    const int n = static_cast<int>(std::min<uint32_t>(table->record_count(), max_names));
    if (table->record_size() < key_width + text_width) return;
    entries = new ZooName[static_cast<size_t>(n)];
    count = static_cast<int16_t>(n);
    for (int i = 1; i <= n; ++i) {
        const char* record = table->record(i);
        ZooName& e = entries[i - 1];
        e.number = static_cast<uint16_t>(i);
        // A null record still keeps its numbered place with empty texts, so later entries do not
        // shift.
        if (!record) continue;
        Misc::copy_field(e.key, record, key_width);
        Misc::copy_field(e.text, record + key_width, text_width);
        dos_to_win_text(e.text, text_width);
    }
}

void ZooNameRes::deinit() {
    delete[] entries;
    entries = nullptr;
    count = 0;
}
