/*
 * Builds the decor records from the script sections of a pack, one record per section, and looks
 * them up by name or index. Each section is read as keys with values, and a model type key is
 * resolved at once to an index in model_res. The model catalogue must therefore be filled before
 * the decor is loaded, or the records keep model 0.
 */
#include "data/park/decor_res.h"

#include "data/media/model_res.h"
#include "data/script_input.h"
#include "engine/error_reporter.h"
#include "engine/text/text_reader.h"

#include <cstring>

DecorRes decor_res;

uint16_t decor_kind(const char* word) {
    // The order must match DecorKind, since the kind is the position plus one: "Road" at position
    // 3 gives 4, decor_road.
    static const char* const words[] = {"WaterWave", "PE", "OutsideWall", "Road", "Building", "Sky"};
    for (uint16_t k = 0; k < 6; ++k)
        if (std::strcmp(words[k], word) == 0) return uint16_t(k + 1);
    return decor_other;
}

void DecorRes::init() {
    deinit();
    load(long_pack_sections("RESOURCE\\DECOR.RES"));
    loaded = 1;
}

void DecorRes::load(const std::vector<std::pair<std::string, std::string>>& sections) {
    int n = pack_record_count(sections.size());
    if (n < 0) error_reporter.fatal("RESOURCE\\DECOR.RES holds too many entries");
    count = int16_t(n);
    records.assign(size_t(n), DecorInfo());
    for (size_t i = 0; i < records.size(); ++i) {
        DecorInfo& d = records[i];
        d.index = uint16_t(i + 1);
        // The name has to be set before the keys are read, because MODELTYPE searches for a model
        // of the same name.
        pack_record_name(sections[i].first, d.name, sizeof d.name);
        TextReader reader;
        reader.open_buffer(sections[i].second.data(), uint32_t(sections[i].second.size()));
        char key[64];
        while (read_script_key(reader, key, sizeof key)) {
            if (std::strcmp(key, "VERSION") == 0) {
                // The version's value is read only to move past it.
                reader.read_token(1);
            } else if (std::strcmp(key, "TYPE") == 0) {
                const char* t = reader.read_token(1);
                d.kind = decor_kind(t ? t : "");
            } else if (std::strcmp(key, "MODELTYPE") == 0) {
                const char* t = reader.read_token(1);
                // "AMO" searches the animated models and "SMO" the static ones; with any other
                // word the model stays 0.
                if (t && std::strcmp(t, "AMO") == 0) d.model = model_res.find_model(d.name, 1);
                else if (t && std::strcmp(t, "SMO") == 0) d.model = model_res.find_model(d.name, 0);
            }
        }
    }
}

void DecorRes::deinit() {
    records.clear();
    records.shrink_to_fit();
    count = 0;
    loaded = 0;
}

uint16_t DecorRes::find_decor(const char* name) const {
    for (const DecorInfo& d : records)
        if (std::strcmp(d.name, name) == 0) return d.index;
    return 0;
}

const DecorInfo* DecorRes::get(int index) const {
    return index >= 1 && index <= int(records.size()) ? &records[size_t(index - 1)] : nullptr;
}

ModelHandle* DecorRes::get_model(const DecorInfo& info) const {
    ModelInfo* m = model_res.get(info.model);
    return m ? m->get_model() : nullptr;
}
