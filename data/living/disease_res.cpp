/*
 * Loads the DISEASE table and chooses which disease can strike a subspecies for a given cause. The
 * column readers turn species type and subspecies names into indexes through species_res, so that
 * must be loaded before init. random_disease filters the table with fitting, adds up the weights
 * and lets pick turn one random number into a disease index, 0 meaning none. Health names are
 * translated to and from codes separately, without the table.
 */
#include "data/living/disease_res.h"

#include "data/living/species_res.h"
#include "engine/error_reporter.h"
#include "engine/misc.h"

#include <strings.h>

#include <cstring>
#include <iterator>
#include <string>

DiseaseRes disease_res;

namespace {

// The order fixes the codes, which are position plus one: HEALTH_SICK is 3. Inserting a name in
// the middle would renumber those after it.
constexpr const char* health_names[] = {"HEALTH_EXCELLENT", "HEALTH_GOOD",    "HEALTH_SICK", "HEALTH_VERY_SICK",
                                        "HEALTH_DEATH",     "HEALTH_RECOVER", "HEALTH_WEAK"};

// The cause is the word's position plus one, so ANYCOND gives 3. Case matters here, unlike in
// find_health_code.
int32_t cause_of(const char* word) {
    static const char* const words[] = {"NUTRITIO", "POORENVI", "ANYCOND", "SPECIAL"};
    for (int i = 0; i < 4; ++i)
        if (std::strcmp(words[i], word) == 0) return i + 1;
    return disease_cause_none;
}

std::vector<TableColumn<Disease>> disease_column_list() {
    std::vector<TableColumn<Disease>> c = {
        column::text("NAME", 8, &Disease::name),
        column::dos_text("TITLE", 64, &Disease::title),
        column::custom<Disease>("CAUSE", 'C', 8, [](Disease& d, const char* t, const void*) { d.cause = cause_of(t); }),
        column::integer("WEIGHT", 3, &Disease::weight),
        column::yes_flag("FATAL", &Disease::flags, disease_fatal),
        column::yes_flag("CONTAGIOUS", &Disease::flags, disease_contagious),
        column::yes_flag("WATER", &Disease::flags, disease_of_water_animals),
        column::real("RESSPEED", 11, 3, &Disease::research_speed),
        column::real("RESMINCOST", 11, 2, &Disease::research_min_cost),
        column::real("RESMAXCOST", 11, 2, &Disease::research_max_cost),
    };
    static const char* const type_columns[Disease::max_spec_types] = {"SPECTYPE1", "SPECTYPE2", "SPECTYPE3",
                                                                      "SPECTYPE4", "SPECTYPE5"};
    for (const char* name : type_columns)
        c.push_back(column::custom<Disease>(name, 'C', 8, [](Disease& d, const char* t, const void*) {
            // Empty and unknown names are skipped, so the list has no gaps: with only SPECTYPE1
            // and SPECTYPE3 filled it holds two entries.
            uint16_t k = t[0] ? species_res.find_spec_type(t) : 0;
            if (k) d.spec_types.push_back(k);
        }));
    // Static, so the c_str pointers handed to the columns stay valid after this function returns.
    static std::string subspecies_names[Disease::max_subspecies];
    for (size_t i = 0; i < Disease::max_subspecies; ++i) {
        subspecies_names[i] = "SUBSPEC" + std::to_string(i + 1);
        c.push_back(
            column::custom<Disease>(subspecies_names[i].c_str(), 'C', 8, [](Disease& d, const char* t, const void*) {
                uint16_t k = t[0] ? species_res.find_subspecies(t) : 0;
                if (k) d.subspecies.push_back(k);
            }));
    }
    c.push_back(column::dos_text("DESC", 128, &Disease::description));
    return c;
}

} // namespace

const TableColumns<Disease> disease_columns{"DISEASE", disease_column_list()};

// A subspecies is matched by its own index first, then through the type of its species. Either way
// a water disease needs water and any other needs its absence, so a listed subspecies can still be
// refused; only any_water_subspecies is exempt from that test.
bool Disease::can_affect(int s, bool water) const {
    bool water_disease = (flags & disease_of_water_animals) != 0;
    for (uint16_t k : subspecies)
        if (k == s) {
            if (s == any_water_subspecies || water_disease == water) return true;
        }
    const SubspeciesInfo* info = species_res.get_subspecies(s);
    const Species* sp = info ? species_res.get_species(info->species) : nullptr;
    if (!sp) return false;
    for (uint16_t t : spec_types)
        if (t == sp->species_type) {
            if (s == any_water_subspecies || water_disease == water) return true;
        }
    return false;
}

void DiseaseRes::init() {
    table.load(disease_columns);
    if (table.count() > max_diseases) error_reporter.fatal("DISEASE holds more than %d diseases", max_diseases);
    for (Disease& d : table) {
        // The lists grew by push_back while loading and do not change afterwards, so their spare
        // capacity is given back.
        d.spec_types.shrink_to_fit();
        d.subspecies.shrink_to_fit();
    }
}

void DiseaseRes::deinit() { table.clear(); }

bool DiseaseRes::needs_research(int i) const {
    const Disease* d = table.get(i);
    return d && d->research_speed > 0.0f;
}

std::vector<uint16_t> DiseaseRes::fitting(int s, int cause, bool water) const {
    std::vector<uint16_t> out;
    for (const Disease& d : table)
        if (d.cause == cause && d.can_affect(s, water)) out.push_back(d.index);
    return out;
}

// Walks the list from its end, taking each weight off r until r drops below 1. For diseases 2 and
// 5 with weights 3 and 4, r from 1 to 4 picks 5 and r from 5 to 7 picks 2. An r above the total
// gives 0.
uint16_t DiseaseRes::pick(const std::vector<uint16_t>& list, int32_t r) const {
    for (size_t i = list.size(); i-- > 0;) {
        const Disease* d = table.get(list[i]);
        r -= d ? d->weight : 0;
        if (r < 1) return list[i];
    }
    return 0;
}

uint16_t DiseaseRes::random_disease(int s, int cause, bool water) const {
    std::vector<uint16_t> list = fitting(s, cause, water);
    if (list.empty()) return 0;
    int32_t total = 0;
    // The indexes come from fitting on this same table, so get needs no null check here.
    for (uint16_t i : list) total += table.get(i)->weight;
    return pick(list, misc.random_range(1, total));
}

int find_health_code(const char* name) {
    if (!name) return 0;
    for (int k = 0; k < static_cast<int>(std::size(health_names)); ++k)
        if (::strcasecmp(health_names[k], name) == 0) return k + 1;
    return 0;
}

// The inverse of find_health_code; a code outside the list gives null, not an empty string.
const char* health_code_name(int code) {
    return code >= 1 && code <= static_cast<int>(std::size(health_names)) ? health_names[code - 1] : nullptr;
}
