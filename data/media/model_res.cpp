/*
 * Builds the sorted list of model files, applies the text settings to it and loads engine models
 * on demand. Listing, sorting and reading settings must run in that order: the look-ups are binary
 * searches, and shadows are stored as record numbers, which sorting assigns. Adding files or
 * sorting again can therefore leave stored numbers and pointers from get referring to other
 * records. Engine models and morphs are raw pointers that a record's destruction does not free, so
 * they have to be released before the records are cleared.
 */
#include "data/media/model_res.h"

#include "data/living/animation_res.h"
#include "data/script_input.h"
#include "engine/error_reporter.h"
#include "engine/misc.h"
#include "platform/fs.h"
#include "render3d/mesh/model_handle.h"
#include "render3d/mesh/morph.h"

#include <strings.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

ModelRes model_res;

namespace {

void add_am1(const char* folder, const char* base, const char*) { model_res.add_file(folder, base, 1); }
void add_smo(const char* folder, const char* base, const char*) { model_res.add_file(folder, base, 0); }

// A shadow model named by its file name: found among the models of the extension's kind.
int16_t shadow_model(const std::string& file) {
    // "LION.SMO" is split at the last dot, and "LION" is then sought among the static models. A
    // name without a dot, or with another extension, gives 0, the same as a model that is not
    // found.
    size_t dot = file.rfind('.');
    if (dot == std::string::npos) return 0;
    std::string stem = file.substr(0, dot), ext = file.substr(dot);
    int kind;
    if (::strcasecmp(ext.c_str(), ".SMO") == 0) kind = 0;
    else if (::strcasecmp(ext.c_str(), ".AM1") == 0) kind = 1;
    else return 0;
    return static_cast<int16_t>(model_res.find_model(stem.c_str(), kind));
}

// Lines take effect in the order they stand, so a repeated key overrides the earlier one, except
// MORPH_NAME, which starts a new morph each time. Unknown keys are ignored.
void read_section(ModelInfo& m, const std::string& text) {
    for (const std::string& line : section_lines(text)) {
        ScriptLine words(line);
        const std::string& key = words.key;
        if (key.empty() || key.compare(0, 2, "//") == 0 || key[0] == '#') continue;
        auto is = [&](const char* k) { return ::strcasecmp(key.c_str(), k) == 0; };
        if (is("ANIM_GROUP")) {
            std::string group = words.value();
            m.anim_group = animation_res.find_group(group.c_str());
            if (!m.anim_group)
                error_reporter.fatal("No such animation group:\n\nAnimation group name: %s", group.c_str());
        } else if (is("AM2")) {
            std::string file = words.value();
            // A name that fails the bare-name test is not registered, and the record gets 0 as its
            // animation entry.
            m.anim_file = is_bare_name(file) ? animation_res.add_entry(file.c_str()) : 0;
        } else if (is("SIMPLE_SHADOW")) {
            // "NO SHADOW" must match exactly, unlike the keys, and clears both shadows; a
            // DETAIL_SHADOW line further down can still set the detailed one again.
            if (words.rest == "NO SHADOW") m.simple_shadow = m.detail_shadow = 0;
            else m.simple_shadow = shadow_model(words.rest);
        } else if (is("DETAIL_SHADOW")) {
            m.detail_shadow = shadow_model(words.rest);
        } else if (is("MORPH_NAME")) {
            m.morphs.emplace_back();
            copy_field(m.morphs.back().name, sizeof m.morphs.back().name, words.rest.c_str());
        } else if (is("MORPH_FILE") || is("MORPH_ANIM")) {
            // Without a MORPH_NAME line there is no morph to set.
            if (m.morphs.empty()) continue;
            // File and animation lines belong to the morph most recently named.
            ModelMorph& morph = m.morphs.back();
            char* field = is("MORPH_FILE") ? morph.file : morph.anim_file;
            // One size serves both fields because they are equally long. A rejected name is stored
            // as empty, which for the animation means none is loaded.
            copy_field(field, sizeof morph.file, is_bare_name(words.rest) ? words.rest.c_str() : "");
        } else if (is("SEASON_EFFECT")) {
            std::string v = words.value();
            if (v == "Y" || v == "y") m.flags |= model_season_effect;
            else m.flags &= static_cast<uint8_t>(~model_season_effect);
        } else if (is("SCALE")) {
            m.scale = static_cast<float>(parse_double(words.value().c_str()));
        } else if (is("ALLOW_HARDWARE_SKINNING")) {
            m.hardware_skinning = std::atoi(words.value().c_str()) != 0 ? 1 : 0;
        }
    }
}

} // namespace

// Later calls return the same pointer until release_model resets it, so settings changed after the
// first call have no effect on the loaded model.
ModelHandle* ModelInfo::get_model() {
    if (engine_model) return engine_model;
    engine_model = new ModelHandle;
    // The record's own animation entry takes precedence over its group; with neither, the model is
    // loaded without an animation and the hardware skinning setting is not consulted, 1 being
    // passed instead.
    if (AnimationEntry* anim = animation_res.entry(anim_file))
        engine_model->load(folder.c_str(), name, hardware_skinning, kind, anim->get_animation());
    else if (anim_group)
        engine_model->load_grouped(folder.c_str(), name, static_cast<uint32_t>(anim_group), hardware_skinning);
    else engine_model->load(folder.c_str(), name, 1, kind, nullptr);
    for (ModelMorph& mm : morphs) {
        mm.morph = new Morph;
        mm.morph->load(mm.name, "ANIM\\", mm.file);
        if (mm.anim_file[0]) {
            mm.morph->animation = new MorphAnimation; // the morph owns it
            mm.morph->animation->load("ANIM\\", mm.anim_file, *mm.morph);
        }
    }
    // A scale of 0 is treated like 1, leaving the geometry as loaded.
    if (scale != 0.0f && scale != 1.0f) engine_model->scale_geometry(scale);
    return engine_model;
}

// Resetting the pointers makes a second call harmless and lets get_model build everything anew.
void ModelInfo::release_model() {
    for (ModelMorph& mm : morphs) {
        delete mm.morph;
        mm.morph = nullptr;
    }
    delete engine_model;
    engine_model = nullptr;
}

ModelRes::~ModelRes() { deinit(); }

void ModelRes::init() {
    deinit();
    Misc::for_each_file("MODEL\\", "*.AM1", add_am1, 1);
    Misc::for_each_file("MODEL\\", "*.SMO", add_smo, 1);
    sort();
    read_settings(long_pack_sections("RESOURCE\\MODEL.RES"));
}

void ModelRes::read_settings(const std::vector<std::pair<std::string, std::string>>& sections) {
    for (const auto& [entry_name, text] : sections) {
        // Static models are tried first here, so when both kinds share a name the section applies
        // to the static one only. A section that names no record is skipped.
        uint16_t k = find_model(entry_name.c_str(), 0);
        if (!k) k = find_model(entry_name.c_str(), 1);
        if (ModelInfo* m = get(k)) read_section(*m, text);
    }
}

// The records start as static ones and both group counts stay 0, so find_model finds nothing by
// group until the caller sets those counts.
void ModelRes::init_records(int16_t n) {
    deinit();
    if (n <= 0) return;
    records.resize(static_cast<size_t>(n));
    for (int16_t i = 0; i < n; ++i) records[static_cast<size_t>(i)].index = static_cast<int16_t>(i + 1);
    count = n;
}

void ModelRes::deinit() {
    for (ModelInfo& m : records) m.release_model();
    records.clear();
    records.shrink_to_fit();
    count = animated_count = static_count = 0;
}

void ModelRes::add_file(const char* folder, const char* name, uint8_t kind) {
    // Record numbers and the count are signed 16-bit, so files beyond 32767 are dropped.
    if (records.size() >= 32767) return;
    records.emplace_back();
    ModelInfo& m = records.back();
    copy_field(m.name, sizeof m.name, name);
    m.kind = kind;
    m.folder = folder;
    ++(kind ? animated_count : static_count);
    count = static_cast<int16_t>(records.size());
}

void ModelRes::sort() {
    // Animated records come first because find_model derives each group's range from the counts.
    // Records with equal names keep the order in which they were listed.
    std::stable_sort(records.begin(), records.end(), [](const ModelInfo& a, const ModelInfo& b) {
        if (a.kind != b.kind) return a.kind > b.kind;
        return ::strcasecmp(a.name, b.name) < 0;
    });
    for (size_t i = 0; i < records.size(); ++i) records[i].index = static_cast<int16_t>(i + 1);
}

uint16_t ModelRes::find_model(const char* name, int kind) const {
    if (!name) return 0;
    int lo, hi;
    // With 3 animated and 5 static models, kind 1 searches records 1 to 3 and kind 0 records 4 to
    // 8. An empty group makes lo greater than hi, so the loop does not run.
    if (kind == 1) {
        lo = 1;
        hi = animated_count;
    } else if (kind == 0) {
        lo = animated_count + 1;
        hi = animated_count + static_count;
    } else {
        if (kind < 1 || kind > count) return 0;
        return ::strcasecmp(records[static_cast<size_t>(kind - 1)].name, name) == 0 ? static_cast<uint16_t>(kind) : 0;
    }
    // The group counts can be set by hand, so the upper end is held within the existing records.
    if (hi > count) hi = count;
    while (lo <= hi) {
        int mid = (lo + hi) / 2;
        int c = ::strcasecmp(name, records[static_cast<size_t>(mid - 1)].name);
        // If several folders hold a model of this name, the one the halving meets first is
        // returned, not necessarily the first in the list.
        if (c == 0) return static_cast<uint16_t>(mid);
        if (c < 0) hi = mid - 1;
        else lo = mid + 1;
    }
    return 0;
}
