/*
 * Reads the grass scripts into numbered sets and lets the player's texture files replace textures
 * in them. init clears the old sets, hands the pack's sections to load, which parses one set from
 * each, and then passes the file names found on disk to apply_user_textures. That order matters,
 * because the textures are written into models that load has created. find_set turns a name into a
 * 1-based index, and get turns the index into the set.
 */
#include "data/park/dynamic_grass_res.h"

#include "data/media/model_res.h"
#include "data/script_input.h"
#include "engine/error_reporter.h"
#include "engine/text/text_reader.h"
#include "platform/fs.h"

#include <strings.h>

#include <cstdlib>
#include <cstring>

DynamicGrassRes dynamic_grass_res;

namespace {

long integer(const char* t) { return t ? std::strtol(t, nullptr, 10) : 0; }

// Quantity and direction keys apply to the latest Model line, so a script must name a model before
// its values.
void read_set(TextReader& reader, GrassSet& set, const std::string& entry) {
    int total = 0;
    const char* t;
    while ((t = reader.read_token(1)) && *t) {
        if (std::strcmp(t, "//") == 0 || std::strcmp(t, "#") == 0) {
            reader.next_line();
            continue;
        }
        char key[64];
        copy_field(key, sizeof key, t);
        auto is = [&](const char* k) { return std::strcmp(key, k) == 0; };
        // Looked up afresh for each key, since push_back may move the models and leave an older
        // pointer dangling.
        GrassModel* last = set.models.empty() ? nullptr : &set.models.back();
        if (is("Model")) {
            const char* name = reader.read_token(1);
            GrassModel m;
            m.model = name ? model_res.find_model(name, 0) : 0;
            set.models.push_back(m);
        } else if (is("Min_Quantity")) {
            // The value is read even when no model precedes it, so it is not mistaken for the next
            // key.
            long v = integer(reader.read_token(1));
            if (last) last->min_quantity = int8_t(uint8_t(v));
        } else if (is("Max_Quantity")) {
            long v = integer(reader.read_token(1));
            if (last) {
                last->max_quantity = int8_t(uint8_t(v));
                // The limit is on summed maximum quantities, not on Model lines: three models of
                // 12 give 36 and pass, while 12, 12 and 13 give 37 and are reported.
                total += last->max_quantity;
            }
        } else if (is("Direction")) {
            long v = integer(reader.read_token(1));
            if (last) last->direction = int16_t(v);
        } else if (is("ActorCount")) {
            set.actor_count = int16_t(integer(reader.read_token(1)));
        }
        // "~" and anything else is not a key.
    }
    if (total > DynamicGrassRes::max_models) {
        char name[34];
        copy_field(name, sizeof name, entry.c_str());
        error_reporter.message("Too many grass models!!\n\nScript name: %s\nPlease lower the total model number to "
                               "under %d\n\nThe excess models will be ignored!",
                               name, DynamicGrassRes::max_models);
    }
}

} // namespace

void DynamicGrassRes::init() {
    deinit();
    load(long_pack_sections("RESOURCE\\DYNGRASS.RES"));
    std::vector<platform::FindEntry> found;
    std::vector<std::string> names;
    if (platform::fs_find("USERDATA\\DYNGRASS\\*.tga", found))
        for (const platform::FindEntry& f : found) {
            if (f.is_dir) continue;
            std::string name = f.name;
            size_t dot = name.rfind('.');
            // Just the last extension goes: meadow.v2.tga becomes meadow.v2.
            if (dot != std::string::npos) name.resize(dot);
            names.push_back(name);
        }
    apply_user_textures(names);
}

void DynamicGrassRes::load(const std::vector<std::pair<std::string, std::string>>& sections) {
    int n = pack_record_count(sections.size());
    if (n < 0) error_reporter.fatal("RESOURCE\\DYNGRASS.RES holds too many entries");
    count = int16_t(n);
    sets.assign(size_t(n), GrassSet());
    for (size_t i = 0; i < sets.size(); ++i) {
        GrassSet& set = sets[i];
        set.index = uint16_t(i + 1);
        pack_record_name(sections[i].first, set.name, sizeof set.name);
        TextReader reader;
        reader.open_buffer(sections[i].second.data(), uint32_t(sections[i].second.size()));
        read_set(reader, set, sections[i].first);
    }
}

void DynamicGrassRes::apply_user_textures(const std::vector<std::string>& names) {
    // Going backwards lets the first of two names that differ only in case win, as its copy is
    // made last.
    for (size_t f = names.size(); f-- > 0;) {
        const std::string& file = names[f];
        // A texture field holds 32 characters and the terminator, so longer names are skipped and
        // not cut.
        if (file.empty() || file.size() > 32) continue;
        if (file.find_first_of("\\/") != std::string::npos || file == "." || file == "..") continue;
        for (size_t s = sets.size(); s-- > 0;)
            for (GrassModel& m : sets[s].models) {
                const ModelInfo* info = model_res.get(m.model);
                if (info && ::strcasecmp(info->name, file.c_str()) == 0)
                    copy_field(m.texture, sizeof m.texture, file.c_str());
            }
    }
}

void DynamicGrassRes::deinit() {
    sets.clear();
    sets.shrink_to_fit();
    count = 0;
}

int16_t DynamicGrassRes::find_set(const char* name) const {
    // Case matters here, and the first of several equal names wins.
    for (const GrassSet& s : sets)
        if (std::strcmp(s.name, name) == 0) return int16_t(s.index);
    return 0;
}

const GrassSet* DynamicGrassRes::get(int index) const {
    return index >= 1 && index <= int(sets.size()) ? &sets[size_t(index - 1)] : nullptr;
}
