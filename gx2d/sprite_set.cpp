#include "gx2d/sprite_set.h"

#include "engine/files/resource_set_list.h"
#include "engine/misc.h"

#include <strings.h>

#include <algorithm>

SpriteSet terrain_a_sprites;
SpriteSet terrain_b_sprites;
SpriteSet flare_sprites;

namespace {

constexpr uint32_t row_size = 65;

} // namespace

void SpriteSet::free() {
    delete[] entries;
    entries = nullptr;
    count = 0;
    loaded = false;
}

void SpriteSet::load(const char* table_name) {
    free();
    ResourceTable* table = resource_set_list.load_table(table_name);
    // Lookups count in 16 bits; rows too short for the layout give no entry.
    int32_t n = table->record_size() >= row_size + 1
                    ? static_cast<int32_t>(std::min<uint32_t>(table->record_count(), 32767))
                    : 0;
    entries = new SpriteEntry[n > 0 ? n : 1]{};
    count = n;
    for (int32_t i = 0; i < n; ++i) {
        const char* row = table->record(i + 1);
        SpriteEntry& e = entries[i];
        Misc::copy_field(e.name, row, 8);
        Misc::copy_field(e.texture_name, row + 8, 32);
        e.left = static_cast<uint16_t>(misc.field_int(row + 40, 4));
        e.top = static_cast<uint16_t>(misc.field_int(row + 44, 4));
        e.right = static_cast<uint16_t>(misc.field_int(row + 48, 4));
        e.bottom = static_cast<uint16_t>(misc.field_int(row + 52, 4));
        e.rotation = static_cast<int16_t>(misc.field_int(row + 56, 1));
        e.width = static_cast<uint16_t>(misc.field_int(row + 57, 4));
        e.height = static_cast<uint16_t>(misc.field_int(row + 61, 4));
    }
    std::sort(entries, entries + n,
              [](const SpriteEntry& a, const SpriteEntry& b) { return ::strcasecmp(a.name, b.name) < 0; });
    loaded = true;
}

const SpriteEntry* SpriteSet::find(const char* name) const {
    if (!name) return nullptr;
    int lo = 1, hi = static_cast<int16_t>(count);
    while (lo <= hi) {
        int mid = (lo + hi) / 2;
        int c = ::strcasecmp(name, entries[mid - 1].name);
        if (c == 0) return &entries[mid - 1];
        if (c < 0) hi = mid - 1;
        else lo = mid + 1;
    }
    return nullptr;
}

bool SpriteSet::find_sprite(const char* name, SpriteRect& out) const {
    const SpriteEntry* e = find(name);
    if (!e) return false;
    out.texture_name = e->texture_name;
    out.left = e->left;
    out.top = e->top;
    out.right = e->right;
    out.bottom = e->bottom;
    out.rotation = e->rotation;
    return true;
}
