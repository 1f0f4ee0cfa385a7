#pragma once
// The animation catalogue: the animation files under ANIM\ and the animation groups of
// RESOURCE\ANIMGRP.RES. A group maps an action and two conditions to an animation file with its playback
// settings; a unit's group comes from its model. animation_res owns the entries, their templates (loaded
// on first use) and the groups, and answers the engine's name look-ups while it is loaded.
#include "engine/text/animation_names.h"

#include <cstdint>
#include <string>
#include <vector>

class AnimTemplate;

struct AnimationEntry {
    int16_t index = 0;
    char name[33] = {};
    AnimTemplate* anim_template = nullptr; // owned; created by get_animation

    // The template, loaded from ANIM\ on first use.
    AnimTemplate* get_animation();
    // Frees the template; the next get_animation loads it again.
    void release();
};

struct AnimationMapping {
    int16_t group = 0;
    int16_t position = 0; // 1-based within the group
    int16_t action = 0;   // -1: a name not in the action names
    int16_t condition = 0;
    int16_t file = 0; // AnimationEntry index, 0 none
    char anim_name[33] = {};
    int32_t blend_time = 0;
    float para1 = 0.0f;
    float para2 = 0.0f;
    int16_t condition2 = 0;
    int16_t end_show_pos = 0;

    // The template of the mapping's animation file; null without one.
    AnimTemplate* get_animation() const;
};

struct AnimationGroup {
    int16_t index = 0;
    char name[9] = {};
    std::vector<AnimationMapping> mappings;

    int16_t mapping_count() const { return static_cast<int16_t>(mappings.size()); }
    // The 1-based position of the first mapping equal in all three codes, 0 for none.
    int16_t find(int action, int condition, int condition2) const;

private:
    // The mappings' three codes and their index, sorted, so that find does not walk the mappings; made
    // again when the mappings grew or shrank since.
    mutable std::vector<uint64_t> sorted_codes;
    mutable size_t indexed_count = 0;
};

class AnimationRes : public AnimationNames {
public:
    AnimationRes() = default;
    ~AnimationRes() override;
    AnimationRes(const AnimationRes&) = delete;
    AnimationRes& operator=(const AnimationRes&) = delete;

    // The files ANIM\*.AM2, then the groups of RESOURCE\ANIMGRP.RES; installs the engine's name look-ups.
    void init();
    // Frees the templates, entries and groups and takes the name look-ups back.
    void deinit();
    // The groups of one pack's sections, in order (what init does after listing the files).
    void read_groups(const std::vector<std::pair<std::string, std::string>>& sections);

    int16_t find_group(const char* name) const override;
    int16_t find_action_index(const char* name) const override;
    int16_t find_condition_index(const char* name) const override;
    int16_t find_entry(const char* name) const;
    // The entry of that name, appended when there is none (names cut to 32 characters).
    int16_t add_entry(const char* name);

    // The mapping of (action, condition, condition2) in group g, with the fallbacks (action, 0, c2),
    // (action, 0, 0) and the group's first mapping; null when the group is unknown or has none.
    const AnimationMapping* find_mapping(int group, int action, int condition, int condition2) const;
    // The animation entry of the group's first mapping, 0 when none; its template.
    int16_t group_first_entry(int group) const;
    AnimTemplate* group_template(int group);

    AnimationEntry* entry(int i) {
        return i >= 1 && i <= entry_count() ? &entries[static_cast<size_t>(i - 1)] : nullptr;
    }
    const AnimationGroup* group(int i) const {
        return i >= 1 && i <= group_count() ? &groups[static_cast<size_t>(i - 1)] : nullptr;
    }
    int16_t entry_count() const { return static_cast<int16_t>(entries.size()); }
    int16_t group_count() const { return static_cast<int16_t>(groups.size()); }

    std::vector<AnimationEntry> entries;
    std::vector<AnimationGroup> groups;
};

extern AnimationRes animation_res;
