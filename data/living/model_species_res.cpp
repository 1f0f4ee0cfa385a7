/*
 * Holds the animal model records and, separately, produces the model files of the rare animals.
 * Records come from the MSPECIES table, whose subspecies names are resolved through species_res
 * while rows load, so that data must be there first. The player's skins are then attached by
 * comparing file names with the loaded model names. The rare models need no records: they are made
 * by copying files on disk and overwriting texture names inside the copies.
 */
#include "data/living/model_species_res.h"

#include "data/living/species_res.h"
#include "data/media/model_res.h"
#include "engine/misc.h"
#include "platform/fs.h"
#include "render3d/mesh/model_handle.h"
#include "render3d/scene/plane.h"

#include <strings.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>

ModelSpeciesRes model_species_res;

// Each replacement is no longer than the texture names in its row, because it is written over them
// in place: RareTiger and tiger.bmp both have 9 characters. A longer one would run into the data
// behind the name.
const RareModelRow rare_model_rows[7] = {
    {"bear_black", "RareBear", "bear_black.bmp", nullptr, "RareBear"},
    {"Alligator", "RareCroco", "amer_croco.tga", nullptr, "RareCroco"},
    {"gorilla", "RareGorilla", "gorilla.bmp", nullptr, "RareGorilla"},
    {"tiger", "RareTiger", "tiger.bmp", "tigerbaby.bmp", "RareTiger"},
    {"rhino", "RareRhino", "rhino.bmp", "rhinobaby.bmp", "RareRhino"},
    {"zebra", "RareZebra", "zebra.bmp", nullptr, "RareZebra"},
    {"zebra", "RareHorse", "zebra.bmp", nullptr, "RareHorse"},
};

namespace {

using S = SpeciesModelInfo;

// Model files are read whole; none comes near this.
constexpr int64_t max_model_file = 64 << 20;

// The index is a template argument, so each instance has the plain three-argument form of a column
// reader. atoi turns a blank cell into 0.
template <int I>
void read_size(S& r, const char* t, const void*) {
    r.sizes[I] = static_cast<int16_t>(std::atoi(t));
}
TableColumn<S> value_column(const char* name, int i) {
    return {{name, 'N', 6, 2}, [i](S& r, const char* b, const void*) {
                r.values[i] = static_cast<float>(catalogue_table::read_real(b, 6));
            }};
}

// The casts are needed because toupper is undefined for negative char values other than EOF.
bool upper_equal(char a, char b) {
    return std::toupper(static_cast<unsigned char>(a)) == std::toupper(static_cast<unsigned char>(b));
}

// False when the file cannot be opened, is larger than the limit or yields fewer bytes than its
// size. The buffer may already be resized by then, so its content counts only on true. The size
// limit also keeps the cast to 32 bits lossless.
bool read_whole(const std::string& path, std::string& out) {
    int h = platform::fs_open_read(path.c_str());
    if (h < 0) return false;
    int64_t size = platform::fs_size(h);
    bool ok = size >= 0 && size <= max_model_file;
    if (ok) {
        out.resize(static_cast<size_t>(size));
        uint32_t got = 0;
        ok = platform::fs_read(h, out.data(), static_cast<uint32_t>(size), &got) && got == size;
    }
    platform::fs_close(h);
    return ok;
}

// Overwrites every occurrence of `name` (from the end toward the start) with `replacement` and its
// terminating zero, the zero only where the buffer has room for it. True when one was found.
bool replace_all(std::string& bytes, const char* name, const char* replacement) {
    size_t n = std::strlen(name), r = std::strlen(replacement);
    // Besides refusing an empty name, this keeps the unsigned subtraction below from wrapping
    // round.
    if (n == 0 || bytes.size() < n) return false;
    bool found = false;
    // Starts at the last place where the name still fits and ends after 0: 10 bytes and a name of
    // 4 give positions 6 down to 0.
    for (size_t at = bytes.size() - n + 1; at-- > 0;) {
        if (bytes.compare(at, n, name) != 0) continue;
        found = true;
        size_t room = bytes.size() - at;
        std::memcpy(&bytes[at], replacement, std::min(r, room));
        // The buffer never changes size, so offsets elsewhere in the file stay valid. A shorter
        // replacement leaves the old tail behind its zero: bear_black.bmp becomes RareBear, a
        // zero, then k.bmp.
        if (r < room) bytes[at + r] = 0;
    }
    return found;
}

bool ends_with_hash_s(const std::string& base) {
    return base.size() >= 2 && ::strcasecmp(base.c_str() + base.size() - 2, "#s") == 0;
}

} // namespace

// The three flag columns take only a capital Y as yes; a small y counts as no.
const TableColumns<SpeciesModelInfo> model_species_columns{
    "MSPECIES",
    {
        column::custom<S>("SUBSPEC", 'C', 8,
                          [](S& r, const char* t, const void*) {
                              // The species is not in the table but follows from the subspecies
                              // record. With an unknown subspecies name there is no such record
                              // and species stays 0.
                              r.subspecies = static_cast<int16_t>(species_res.find_subspecies(t));
                              if (const SubspeciesInfo* s = species_res.subspecies.get(r.subspecies))
                                  r.species = static_cast<int16_t>(s->species);
                          }),
        column::custom<S>("GENDER", 'C', 1, [](S& r, const char* t, const void*) { r.gender = t[0]; }),
        column::custom<S>("VARIANT", 'C', 1, [](S& r, const char* t, const void*) { r.variant = t[0]; }),
        column::custom<S>("SIZE1", 'N', 2, read_size<0>),
        column::custom<S>("SIZE2", 'N', 2, read_size<1>),
        column::custom<S>("SIZE3", 'N', 2, read_size<2>),
        column::custom<S>("VALUE", 'N', 4,
                          [](S& r, const char* t, const void*) { r.value = static_cast<float>(std::atoi(t)); }),
        column::custom<S>("MODEL", 'C', 32,
                          [](S& r, const char* t, const void*) {
                              // At most 32 of the 33 bytes are written, so the last one keeps the
                              // zero it was initialised with and ends a full-length name.
                              std::strncpy(r.model_name, t, 32);
                              r.model = static_cast<int16_t>(model_res.find_model(r.model_name, 1));
                          }),
        value_column("VALUE1", 0),
        value_column("VALUE2", 1),
        value_column("VALUE3", 2),
        column::custom<S>("FLAG1", 'C', 1, [](S& r, const char* t, const void*) { r.first_flag = t[0] == 'Y'; }),
        column::custom<S>("MARINE", 'C', 1, [](S& r, const char* t, const void*) { r.marine = t[0] == 'Y'; }),
        column::custom<S>("AMPHIBIOUS", 'C', 1, [](S& r, const char* t, const void*) { r.amphibious = t[0] == 'Y'; }),
        column::real("PREVIEW", 7, 1, &S::preview_distance),
    }};

ModelHandle* SpeciesModelInfo::get_model() const {
    ModelInfo* m = model_res.get(model);
    ModelHandle* handle = m ? m->get_model() : nullptr;
    if (!handle) return nullptr;
    bool render_mode = subspecies == 7 || subspecies == 8 || subspecies == 12 || subspecies == 13 || subspecies == 14 ||
                       subspecies == 65;
    // A missing detail level is skipped, not taken as the end, so the levels after it are still
    // set.
    for (int level = 0; level <= 4; ++level) {
        plane* mesh = handle->lod_mesh(level);
        if (!mesh) continue;
        for (Material& material : mesh->materials) {
            // Assigns rather than adds, so earlier bits are lost: the result is 1, or 0x101 for
            // the subspecies listed above.
            material.raster_flags = 1;
            if (render_mode) material.raster_flags = (material.raster_flags & ~0xF00u) | 0x100u;
        }
    }
    return handle;
}

void ModelSpeciesRes::init() {
    deinit();
    records.load(model_species_columns);
    add_user_skins("USERDATA\\ANIMAL\\");
    loaded = 1;
}

void ModelSpeciesRes::deinit() {
    records.clear();
    loaded = 0;
}

void ModelSpeciesRes::add_user_skins(const char* folder) {
    std::vector<platform::FindEntry> found;
    platform::fs_find((std::string(folder) + "*.bmp").c_str(), found);
    std::vector<std::string> names;
    for (const platform::FindEntry& e : found)
        if (!e.is_dir && !e.name.empty() && e.name[0] != '.') names.push_back(e.name.substr(0, e.name.rfind('.')));
    std::stable_sort(names.begin(), names.end(),
                     [](const std::string& a, const std::string& b) { return ::strcasecmp(a.c_str(), b.c_str()) < 0; });
    // Goes from the last sorted name to the first, so skins are appended in descending order.
    for (size_t f = names.size(); f-- > 0;) {
        const std::string& file = names[f];
        if (file.size() > 32) continue;
        // There is no single owner here: a file joins each record whose model name begins its
        // name, case included. The file tiger_a goes to records named tiger as well as to those
        // named tiger_a.
        for (SpeciesModelInfo& r : records) {
            size_t n = std::strlen(r.model_name);
            if (n <= file.size() && file.compare(0, n, r.model_name) == 0) r.skins.push_back(file);
        }
    }
}

// Only the record's gender letter is upper-cased, so the caller must pass a capital: 'M' matches a
// stored 'm', but 'm' matches nothing.
uint16_t ModelSpeciesRes::find_model(int subspecies, char gender, char variant) const {
    for (const SpeciesModelInfo& m : records)
        if (m.subspecies == subspecies && std::toupper(static_cast<unsigned char>(m.gender)) == gender &&
            m.variant == variant)
            return m.index;
    return 0;
}

uint16_t ModelSpeciesRes::find_by_model_name(const char* name, char gender) const {
    for (const SpeciesModelInfo& m : records)
        if (::strcasecmp(m.model_name, name) == 0 && upper_equal(m.gender, gender)) return m.index;
    return 0;
}

void ModelSpeciesRes::create_rare_models() {
    for (const RareModelRow& row : rare_model_rows) create_rare_model(row);
}

// Copies each file whose name begins with the source name to one beginning with the target name.
// For the tiger row, tiger2.AM1 has base tiger2 and extension .AM1 and becomes RareTiger2.AM1. The
// start is cut off by length alone, as the search pattern has already matched it.
void ModelSpeciesRes::create_rare_model(const RareModelRow& row) {
    const std::string folder = "MODEL\\ANIMAL\\";
    std::vector<platform::FindEntry> found;
    platform::fs_find((folder + row.source + "*.*").c_str(), found);
    const size_t prefix = std::strlen(row.source);
    for (const platform::FindEntry& e : found) {
        if (e.is_dir || e.name.size() < prefix) continue;
        size_t dot = e.name.rfind('.');
        std::string base = dot == std::string::npos ? e.name : e.name.substr(0, dot);
        std::string extension = dot == std::string::npos ? std::string() : e.name.substr(dot);
        // A base name shorter than the source name would make the substr below throw. Names ending
        // in #s, in either case, get no rare copy.
        if (base.size() < prefix || ends_with_hash_s(base)) continue;
        std::string target_name = row.target + base.substr(prefix) + extension;
        std::string source, target;
        if (!platform::fs_safe_join(source, folder.c_str(), e.name.c_str()) ||
            !platform::fs_safe_join(target, folder.c_str(), target_name.c_str()))
            continue;
        std::string bytes;
        if (!read_whole(source, bytes)) continue;
        // Only .AM1 files have texture names replaced; files with other extensions are copied byte
        // for byte.
        if (::strcasecmp(extension.c_str(), ".AM1") == 0) {
            // The second texture is tried only when the first occurs nowhere in the file, so one
            // file never has both replaced.
            if (!replace_all(bytes, row.texture, row.replacement) && row.second_texture)
                replace_all(bytes, row.second_texture, row.replacement);
        }
        platform::fs_write_replacing(target.c_str(), bytes.data(), static_cast<uint32_t>(bytes.size()));
    }
}
