/*
 * Builds the human model records from the MHUMAN table, extends their texture lists with the
 * player's bitmaps and picks a record for a person by type, gender and kind. While rows load,
 * human type names become numbers through human_res and model names through model_res, so
 * human_res has to be filled beforehand. The bitmaps come last because they are matched against
 * the model names already loaded.
 */
#include "data/living/model_human_res.h"

#include "data/living/human_res.h"
#include "data/media/model_res.h"
#include "engine/misc.h"
#include "platform/fs.h"

#include <strings.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

ModelHumanRes model_human_res;

namespace {

using H = HumanModelInfo;

// An empty cell adds nothing, so a list holds just the filled columns, and a position in it does
// not tell which BODY column the name came from.
void add_texture(std::vector<std::string>& list, const char* name) {
    if (*name) list.emplace_back(name, strnlen(name, 32));
}

TableColumn<H> texture(const char* name, std::vector<std::string> H::*list) {
    return {{name, 'C', 32, 0}, [list](H& r, const char* b, const void*) {
                char text[33];
                catalogue_table::read_text(text, sizeof text, b, 32, false);
                add_texture(r.*list, text);
            }};
}

// strncpy writes no terminator when the name fills all 32 characters, hence the explicit zero
// before the lookup, which uses the copy.
void copy_model(char (&out)[33], int16_t& model, const char* name) {
    std::strncpy(out, name, 32);
    out[32] = 0;
    model = static_cast<int16_t>(model_res.find_model(out, 1));
}

// The base names of the .bmp files of a folder, sorted by name in any case.
std::vector<std::string> user_bitmaps(const char* folder) {
    std::vector<platform::FindEntry> found;
    platform::fs_find((std::string(folder) + "*.bmp").c_str(), found);
    std::vector<std::string> names;
    for (const platform::FindEntry& e : found) {
        if (e.is_dir || e.name.empty() || e.name[0] == '.') continue;
        // Cuts at the last dot only: A.B.bmp becomes A.B.
        std::string base = e.name.substr(0, e.name.rfind('.'));
        names.push_back(base);
    }
    std::stable_sort(names.begin(), names.end(),
                     [](const std::string& a, const std::string& b) { return ::strcasecmp(a.c_str(), b.c_str()) < 0; });
    return names;
}

} // namespace

const TableColumns<HumanModelInfo> model_human_columns{
    "MHUMAN",
    {
        column::custom<H>("HUMAN", 'C', 8,
                          [](H& r, const char* t, const void*) {
                              r.human_type = static_cast<int16_t>(human_res.find_human_type(t));
                          }),
        column::custom<H>("GENDER", 'C', 1, [](H& r, const char* t, const void*) { r.gender = t[0]; }),
        column::custom<H>("MODEL", 'C', 32,
                          [](H& r, const char* t, const void*) { copy_model(r.model_name, r.model, t); }),
        column::custom<H>("KIND", 'C', 1, [](H& r, const char* t, const void*) { r.kind = t[0]; }),
        column::custom<H>("FLAG", 'C', 1,
                          [](H& r, const char* t, const void*) { r.flag = t[0] == 'Y' || t[0] == 'y'; }),
        texture("HEAD", &H::heads),
        texture("BODY1", &H::bodies),
        texture("BODY2", &H::bodies),
        texture("BODY3", &H::bodies),
        texture("BODY4", &H::bodies),
        texture("BODY5", &H::bodies),
        column::real("MINSCALE", 4, 2, &H::min_scale),
        column::real("MAXSCALE", 4, 2, &H::max_scale),
        column::integer("VALUE1", 2, &H::value1),
        column::integer("VALUE2", 2, &H::value2),
        column::custom<H>("MODEL2", 'C', 32,
                          [](H& r, const char* t, const void*) { copy_model(r.model2_name, r.model2, t); }),
        texture("HEAD2", &H::heads2),
        texture("BODY2_1", &H::bodies2),
        texture("BODY2_2", &H::bodies2),
        texture("BODY2_3", &H::bodies2),
    }};

ModelHandle* HumanModelInfo::get_model() const {
    ModelInfo* m = model_res.get(model);
    return m ? m->get_model() : nullptr;
}

void ModelHumanRes::init() {
    deinit();
    records.load(model_human_columns);
    add_user_textures("USERDATA\\STAFF\\");
    add_user_textures("USERDATA\\VISITOR\\");
    loaded = 1;
}

void ModelHumanRes::deinit() {
    records.clear();
    loaded = 0;
}

void ModelHumanRes::add_user_textures(const char* folder) {
    std::vector<std::string> names = user_bitmaps(folder);
    for (size_t f = names.size(); f-- > 0;) {
        const std::string& file = names[f];
        if (file.size() > 32) continue;
        HumanModelInfo* owner = nullptr;
        // Searches from the last record down and stops at the first whose model name begins the
        // file name, case included. When several fit, the highest-numbered record gets the file,
        // not the one with the longest name.
        for (int i = count(); i >= 1 && !owner; --i) {
            HumanModelInfo* r = get(i);
            size_t n = std::strlen(r->model_name);
            if (file.compare(0, n, r->model_name) == 0 && n <= file.size()) owner = r;
        }
        if (!owner) continue;
        std::string rest = file.substr(std::strlen(owner->model_name));
        // For a model named ABC, the file ABC-HEAD-1 leaves -HEAD-1 and joins heads under its full
        // base name. A list the table left empty stays empty, and the second model's lists are not
        // touched.
        if (rest.compare(0, 6, "-HEAD-") == 0 && !owner->heads.empty()) owner->heads.push_back(file);
        else if (rest.compare(0, 6, "-BODY-") == 0 && !owner->bodies.empty()) owner->bodies.push_back(file);
    }
}

// Walks n steps around the ring of records. A step of 1 or -1 visits each record once; another
// step may repeat some and miss others, as n = 6 and step 2 from 1 goes 1, 3, 5, 1, 3, 5. A match
// met twice then counts twice in the random draw.
HumanModelInfo* ModelHumanRes::pick_model(int human_type, char gender, char kind, bool random, int start, int8_t step) {
    int n = count();
    if (n == 0) return nullptr;
    if (start < 1 || start > n) start = step <= 0 ? n : 1;
    std::vector<HumanModelInfo*> matching;
    int at = start;
    for (int visited = 0; visited < n; ++visited) {
        HumanModelInfo* r = get(at);
        if ((human_type == 0 || r->human_type == human_type) && (gender == 0 || r->gender == gender) &&
            (kind == 0 || r->kind == kind)) {
            if (!random) return r;
            matching.push_back(r);
        }
        // The wrapping loops keep the position within 1..n even when the step is larger than n.
        // With n = 5, going from 1 by -2 gives -1, then 4.
        at += step;
        while (at > n) at -= n;
        while (at < 1) at += n;
    }
    if (matching.empty()) return nullptr;
    // The draw is 1-based, the vector 0-based.
    return matching[static_cast<size_t>(misc.random_range(1, static_cast<int32_t>(matching.size())) - 1)];
}

uint16_t ModelHumanRes::find_by_model_name(const char* name) const {
    for (const HumanModelInfo& r : records)
        if (::strcasecmp(r.model_name, name) == 0) return r.index;
    return 0;
}
