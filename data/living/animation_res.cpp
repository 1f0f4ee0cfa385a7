/*
 * Builds the animation catalogue from a directory listing and one resource file, then answers
 * look-ups by name, by 1-based index and by action and condition codes. init lists the files
 * first, so they take the lowest entry indexes; read_groups then links mappings to entries by
 * index, appending an entry for a name the listing did not give. A look-up goes from a group to a
 * mapping and from there to a template, which is loaded only when get_animation asks for it. Index
 * 0 means none, and entry and group turn it into null.
 */
#include "data/living/animation_res.h"

#include "data/living/action_names.h"
#include "data/script_input.h"
#include "engine/misc.h"
#include "platform/fs.h"
#include "render3d/mesh/anim_template.h"

#include <strings.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>

AnimationRes animation_res;

namespace {

// Callback for the directory listing. Only the base name is kept, since get_animation supplies the
// directory itself.
void add_listed_file(const char*, const char* base, const char*) { animation_res.add_entry(base); }

// A number read from at most `width` characters of a word.
std::string cut(const std::string& word, size_t width) { return word.substr(0, width); }

} // namespace

AnimTemplate* AnimationEntry::get_animation() {
    if (!anim_template) {
        anim_template = new AnimTemplate;
        anim_template->load("ANIM\\", name);
    }
    return anim_template;
}

void AnimationEntry::release() {
    delete anim_template;
    anim_template = nullptr;
}

// Goes through the index rather than a stored pointer, because entries can move in memory when
// add_entry appends. File 0 gives null.
AnimTemplate* AnimationMapping::get_animation() const {
    AnimationEntry* e = animation_res.entry(file);
    return e ? e->get_animation() : nullptr;
}

namespace {

// The three codes in the high 48 bits, the mapping's index in the low 16: sorted, the first mapping of equal
// codes comes first.
uint64_t code_key(int action, int condition, int condition2) {
    // The 16-bit casts keep a code of -1 inside its own field as 0xFFFF instead of spreading ones
    // over the higher fields. Action 5, condition 0 and condition2 2 give 0x0005000000020000.
    return (uint64_t{static_cast<uint16_t>(action)} << 48) | (uint64_t{static_cast<uint16_t>(condition)} << 32) |
           (uint64_t{static_cast<uint16_t>(condition2)} << 16);
}

// Without this check code_key would cut 65541 down to 5 and find the mapping of a different
// action.
bool fits_code(int code) { return code >= INT16_MIN && code <= INT16_MAX; }

} // namespace

int16_t AnimationGroup::find(int action, int condition, int condition2) const {
    if (!fits_code(action) || !fits_code(condition) || !fits_code(condition2)) return 0;
    // The index is rebuilt only when the number of mappings changes, so a mapping's codes must be
    // final before the first find.
    if (indexed_count != mappings.size() || sorted_codes.size() != mappings.size()) {
        sorted_codes.clear();
        for (size_t k = 0; k < mappings.size() && k <= UINT16_MAX; ++k) {
            const AnimationMapping& m = mappings[k];
            sorted_codes.push_back(code_key(m.action, m.condition, m.condition2) | k);
        }
        std::sort(sorted_codes.begin(), sorted_codes.end());
        indexed_count = mappings.size();
    }
    const uint64_t key = code_key(action, condition, condition2);
    // The key's low 16 bits are zero, so the search lands on the lowest index among equal codes:
    // if mappings 3 and 7 share their codes, on 3. The next line masks the index off to tell a
    // match from a mere neighbour.
    const auto it = std::lower_bound(sorted_codes.begin(), sorted_codes.end(), key);
    if (it == sorted_codes.end() || (*it & ~uint64_t{0xFFFF}) != key) return 0;
    return mappings[static_cast<size_t>(*it & 0xFFFF)].position;
}

AnimationRes::~AnimationRes() { deinit(); }

void AnimationRes::init() {
    deinit();
    Misc::for_each_file("ANIM\\", "*.AM2", add_listed_file, 0);
    read_groups(long_pack_sections("RESOURCE\\ANIMGRP.RES"));
}

void AnimationRes::deinit() {
    for (AnimationEntry& e : entries) {
        // AnimationEntry has no destructor, and the vector copies its pointer when it grows, so
        // the templates must be deleted here before clear drops the pointers.
        delete e.anim_template;
        e.anim_template = nullptr;
    }
    entries.clear();
    entries.shrink_to_fit();
    groups.clear();
    groups.shrink_to_fit();
}

void AnimationRes::read_groups(const std::vector<std::pair<std::string, std::string>>& sections) {
    for (const auto& [entry_name, text] : sections) {
        groups.emplace_back();
        AnimationGroup& g = groups.back();
        g.index = static_cast<int16_t>(groups.size());
        copy_field(g.name, sizeof g.name, entry_name.c_str());
        // Null again for each section, so keys ahead of its first CODE are ignored instead of
        // changing the previous group's last mapping.
        AnimationMapping* m = nullptr;
        for (const std::string& line : section_lines(text)) {
            ScriptLine words(line);
            const std::string& key = words.key;
            if (key.empty() || key.compare(0, 2, "//") == 0) continue;
            auto is = [&](const char* k) { return ::strcasecmp(key.c_str(), k) == 0; };
            std::string value = words.value();
            if (is("CODE")) {
                g.mappings.emplace_back();
                // Taken afresh after each append, which may move the mappings. The count already
                // includes the new one, so positions start at 1.
                m = &g.mappings.back();
                m->group = g.index;
                m->position = g.mapping_count();
                // An unknown action name still makes a mapping, with action -1, so the keys after
                // it do not fall to the mapping before.
                m->action = ::find_action_code(value.c_str());
                continue;
            }
            // The other keys set the mapping begun by the last CODE line.
            if (!m) continue;
            // An unknown condition name gives -1. Some numbers are read from a shortened value: a
            // BLEND_TIME of 1234567 becomes 12345. An AM2_NAME that is not a bare name sets file
            // to 0.
            if (is("CONDITION")) m->condition = ::find_condition_index(value.c_str());
            else if (is("CONDITION2")) m->condition2 = ::find_condition_index(value.c_str());
            else if (is("AM2_NAME")) m->file = is_bare_name(value) ? add_entry(value.c_str()) : 0;
            else if (is("ANIM_NAME")) copy_field(m->anim_name, sizeof m->anim_name, value.c_str());
            else if (is("BLEND_TIME")) m->blend_time = std::atoi(cut(value, 5).c_str());
            else if (is("PARA1")) m->para1 = static_cast<float>(parse_double(cut(value, 7).c_str()));
            else if (is("PARA2")) m->para2 = static_cast<float>(parse_double(cut(value, 7).c_str()));
            else if (is("ANIM_END_SHOW_POS")) m->end_show_pos = static_cast<int16_t>(std::atoi(value.c_str()));
        }
    }
}

int16_t AnimationRes::find_group(const char* name) const {
    if (!name) return 0;
    for (const AnimationGroup& g : groups)
        if (::strcasecmp(g.name, name) == 0) return g.index;
    return 0;
}

int16_t AnimationRes::find_action_index(const char* name) const { return ::find_action_code(name); }

int16_t AnimationRes::find_condition_index(const char* name) const { return ::find_condition_index(name); }

int16_t AnimationRes::find_entry(const char* name) const {
    if (!name) return 0;
    char cut_name[33];
    // Shortened the same way as the stored name; otherwise a long name would never match its own
    // entry and add_entry would append it again.
    copy_field(cut_name, sizeof cut_name, name);
    for (const AnimationEntry& e : entries)
        if (::strcasecmp(e.name, cut_name) == 0) return e.index;
    return 0;
}

int16_t AnimationRes::add_entry(const char* name) {
    if (!name || !*name) return 0;
    if (int16_t found = find_entry(name)) return found;
    // Indexes are int16_t, so 32767 is the last one; a full list still finds existing names but
    // gives 0 for new ones.
    if (entries.size() >= 32767) return 0;
    entries.emplace_back();
    AnimationEntry& e = entries.back();
    e.index = entry_count();
    copy_field(e.name, sizeof e.name, name);
    return e.index;
}

const AnimationMapping* AnimationRes::find_mapping(int g, int action, int condition, int condition2) const {
    const AnimationGroup* group_record = group(g);
    if (!group_record || group_record->mappings.empty()) return nullptr;
    int16_t k = group_record->find(action, condition, condition2);
    // The condition is dropped before condition2: a request for (5, 3, 2) tries (5, 0, 2), then
    // (5, 0, 0), then takes position 1, whatever its action. A group with mappings therefore never
    // gives null.
    if (!k && condition != 0) k = group_record->find(action, 0, condition2);
    if (!k && condition2 != 0) k = group_record->find(action, 0, 0);
    if (!k) k = 1;
    return &group_record->mappings[static_cast<size_t>(k - 1)];
}

int16_t AnimationRes::group_first_entry(int g) const {
    const AnimationGroup* group_record = group(g);
    return group_record && !group_record->mappings.empty() ? group_record->mappings.front().file : 0;
}

AnimTemplate* AnimationRes::group_template(int g) {
    AnimationEntry* e = entry(group_first_entry(g));
    return e ? e->get_animation() : nullptr;
}
