/*
 * Fills the human types from the HUMAN table, then completes each named row from two resource
 * packs keyed by its upper-cased name: a script section with skill ranges and salary factors, and
 * a descriptive text. The table has to load first, since its names drive both lookups. The
 * supervision test uses none of the loaded data and works on type numbers alone.
 */
#include "data/living/human_res.h"

#include "data/pack_text.h"
#include "data/script_input.h"
#include "engine/files/resource_pack.h"
#include "engine/text/text_reader.h"

#include <strings.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <initializer_list>

HumanRes human_res;

const TableColumns<HumanType> human_columns{"HUMAN",
                                            {
                                                column::text("NAME", 8, &HumanType::name),
                                                column::dos_text("TITLE", 32, &HumanType::title),
                                                column::integer("SIZE", 2, &HumanType::unit_size),
                                                column::integer("CANDIDAT", 2, &HumanType::candidate_count),
                                            }};

// Reads keys until read_script_key reports no more. A float is read only after a key that matched;
// after an unmatched one the loop just asks for the next key. A field whose key the section leaves
// out keeps its old value.
void HumanType::read_script(TextReader& reader) {
    // Must stay in the order of HumanSkill: position s here indexes both skills and
    // salary_factors.
    static const char* const skill_words[skill_count] = {"DILIGENCE",   "MANAGEMENT", "KNOWLEDGE", "SUBDUE",
                                                         "ANIMAL_CARE", "FEED",       "CURE",      "COMMUNICATION",
                                                         "TECHNICAL",   "CLEANING"};
    for (;;) {
        char key[64];
        if (!read_script_key(reader, key, sizeof key)) return;
        float* target = nullptr;
        // Three key words are built and compared for each skill: min_feed matches MIN_FEED at s =
        // 5 and points target at skills[5].min, which ends the loop.
        for (int s = 0; s < skill_count && !target; ++s) {
            char word[48];
            std::snprintf(word, sizeof word, "MIN_%s", skill_words[s]);
            if (::strcasecmp(key, word) == 0) target = &skills[s].min;
            std::snprintf(word, sizeof word, "MAX_%s", skill_words[s]);
            if (::strcasecmp(key, word) == 0) target = &skills[s].max;
            std::snprintf(word, sizeof word, "SALARY_%s_FACTOR", skill_words[s]);
            if (::strcasecmp(key, word) == 0) target = &salary_factors[s];
        }
        if (!target) {
            if (::strcasecmp(key, "SALARY_100_FACTOR") == 0) target = &salary_100_factor;
            else if (::strcasecmp(key, "SALARY_MIN_FACTOR") == 0) target = &salary_min_factor;
            else if (::strcasecmp(key, "SALARY_MAX_FACTOR") == 0) target = &salary_max_factor;
        }
        if (target) *target = reader.read_float();
    }
}

void HumanRes::init() {
    deinit();
    types.load(human_columns);
    ResourcePack scripts, texts;
    scripts.open("RESOURCE\\HUMAN.RES", 1);
    texts.open("RESOURCE\\HUMAINFO.RES", 1);
    TextReader reader;
    for (HumanType& h : types) {
        char upper[9];
        for (int k = 0; k < 9; ++k) upper[k] = static_cast<char>(std::toupper(static_cast<unsigned char>(h.name[k])));
        if (!upper[0]) continue;
        // Entry 0 means the pack has no section of that name; the row then keeps its zero ranges
        // and factors, and its text is still looked up.
        if (uint32_t e = scripts.find(upper)) {
            reader.open_buffer(scripts.load(e), scripts.entry_size(e));
            h.read_script(reader);
            reader.close();
        }
        if (uint32_t e = texts.find(upper))
            copy_pack_text(h.info, HumanType::info_size, texts.load(e), texts.entry_size(e));
    }
    texts.close();
    scripts.close();
}

void HumanRes::deinit() { types.clear(); }

// The player's two types are mapped to staff types on both sides first. So a = 7, b = 12 becomes
// curator over zoo keeper and is true, while a = 12 becomes 2 and falls to the default, false.
bool HumanRes::is_supervisor_of(int a, int b) {
    auto as_staff = [](int t) {
        return t == human_player_keeper ? human_zoo_keeper : t == human_player_specialist ? human_marine_specialist : t;
    };
    a = as_staff(a);
    b = as_staff(b);
    // Captures b by value, so it has to be made after b is mapped.
    auto among = [b](std::initializer_list<int> list) {
        for (int t : list)
            if (t == b) return true;
        return false;
    };
    switch (a) {
    case human_facility_manager: return among({human_groundskeeper, human_maintenance});
    case human_curator:
    case human_veterinarian: return among({human_zoo_keeper, human_marine_specialist});
    case human_visitor_service_manager: return b == human_tour_guide;
    case human_education_director:
        return among(
            {human_zoo_keeper, human_marine_specialist, human_groundskeeper, human_maintenance, human_tour_guide});
    default: return false;
    }
}
