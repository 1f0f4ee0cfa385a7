/*
 * Turns the script pack into an array of effects sorted by name, and compiles a script into its
 * emitter the first time it is asked for. Loading takes only names and pack positions and closes
 * the pack again, so a later compilation reopens it and fetches the text through the stored pack
 * position. Positions handed out by a search are 1-based and hold until the catalogue is loaded
 * again or torn down.
 */
#include "data/media/particle_emitter_res.h"

#include "engine/files/resource_pack.h"
#include "engine/misc.h"
#include "render3d/particles/particle_emitter.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <strings.h>

ParticleScriptRes particle_emitter_res;

namespace {
const char* const pack_name = "RESOURCE\\PSCRIPT.RES";
// With its terminator a name takes at most 33 of the 34 bytes in the entry; a longer pack name is
// cut.
constexpr size_t copied_name = 32;
} // namespace

void ParticleScriptRes::init() {
    deinit();
    load();
    loaded = 1;
}

void ParticleScriptRes::load() {
    if (!Misc::file_exists(pack_name)) return;
    LongNamePack pack;
    pack.open(pack_name);
    // Positions are 16-bit.
    uint32_t n = std::min<uint32_t>(pack.count, 65535);
    count = static_cast<int32_t>(n);
    entries = n ? new ParticleScriptEntry[n]{} : nullptr;
    for (uint32_t i = 1; i <= n; ++i) {
        ParticleScriptEntry& e = entries[i - 1];
        const auto* d = pack.entry(i);
        size_t len = strnlen(d->name, copied_name);
        std::memcpy(e.name, d->name, len);
        e.name[len] = 0;
        e.sorted_index = static_cast<uint16_t>(i);
        // Kept because the sort below moves the entry: a script third in the pack may end up first
        // here, yet must still be read as pack entry 3.
        e.pack_index = static_cast<uint16_t>(i);
    }
    // Names that differ only in case compare equal, so their order among themselves is not fixed.
    std::sort(entries, entries + n, [](const ParticleScriptEntry& a, const ParticleScriptEntry& b) {
        return strcasecmp(a.name, b.name) < 0;
    });
    for (uint32_t i = 0; i < n; ++i) entries[i].sorted_index = static_cast<uint16_t>(i + 1);
    pack.close();
}

ParticleScriptEntry* ParticleScriptRes::entry(int32_t position) const {
    if (position < 1 || position > count) return nullptr;
    return &entries[position - 1];
}

int32_t ParticleScriptRes::find(const char* name, bool compile) {
    if (!name) return 0;
    for (int32_t i = 1; i <= count; ++i) {
        if (strcasecmp(entries[i - 1].name, name) != 0) continue;
        if (compile) get_template(i);
        return i;
    }
    return 0;
}

int32_t ParticleScriptRes::get_template(int32_t position) {
    ParticleScriptEntry* e = entry(position);
    if (!e) return 0;
    if (e->emitter) return 1;
    e->emitter = new ParticleEmitter;
    e->emitter->init();
    LongNamePack pack;
    pack.open(pack_name);
    // The entry's bytes are the script's text; copied so that a missing terminator cannot run past them.
    const char* bytes = reinterpret_cast<const char*>(pack.load(e->pack_index));
    std::string text = bytes ? std::string(bytes, strnlen(bytes, pack.entry_size(e->pack_index))) : std::string();
    bool ok = e->emitter->compile(text.c_str());
    e->emitter->set_name(e->name);
    pack.close();
    return ok ? 1 : 0;
}

void ParticleScriptRes::deinit() {
    if (!loaded && !entries) return;
    // The templates go with their entries, so a pointer taken from an entry must not be used after
    // this.
    for (int32_t i = 0; i < count; ++i) delete entries[i].emitter;
    delete[] entries;
    entries = nullptr;
    count = 0;
    loaded = 0;
}
