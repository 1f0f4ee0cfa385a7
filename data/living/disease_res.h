#pragma once
// Animal diseases (table DISEASE): cause, chance weight, properties, research numbers and the species
// types and subspecies each can strike.
#include "data/catalogue_table.h"

#include <cstdint>
#include <string>
#include <vector>

enum DiseaseCause : int32_t {
    disease_cause_none = 0,
    disease_nutrition = 1,
    disease_poor_environment = 2,
    disease_any_condition = 3,
    disease_special = 4,
};

enum DiseaseFlag : uint8_t {
    disease_fatal = 1,
    disease_contagious = 2,
    disease_of_water_animals = 4,
};

struct Disease {
    static constexpr size_t max_spec_types = 5;
    static constexpr size_t max_subspecies = 30;
    static constexpr int any_water_subspecies = 29; // struck whatever the water test says

    uint16_t index = 0;
    int32_t cause = disease_cause_none;
    char name[9] = {};
    char title[65] = {};
    uint8_t weight = 0;
    uint8_t flags = 0;
    float research_speed = 0;
    float research_min_cost = 0;
    float research_max_cost = 0;
    std::vector<uint16_t> spec_types; // column order, blanks and unknown names left out
    std::vector<uint16_t> subspecies;
    std::string description;

    // Whether it can strike subspecies s; water: the animal lives in water.
    bool can_affect(int s, bool water) const;
};

class DiseaseRes {
public:
    static constexpr int max_diseases = 255;

    void init();
    void deinit();

    // 1-based index of the first disease of that name (any case), 0 when none.
    uint16_t find_disease(const char* name) const { return static_cast<uint16_t>(table.find(name)); }
    const Disease* get(int i) const { return table.get(i); }
    int count() const { return table.count(); }
    bool needs_research(int i) const;

    // The diseases of that cause that can strike s, in record order.
    std::vector<uint16_t> fitting(int s, int cause, bool water) const;
    // The disease a draw r picks among `fitting`: walking from the last, the first at which r drops below 1.
    uint16_t pick(const std::vector<uint16_t>& fitting, int32_t r) const;
    // A random fitting disease by weight, 0 when none fits.
    uint16_t random_disease(int s, int cause, bool water) const;

    CatalogueTable<Disease> table;
};

// Health state codes by name: HEALTH_EXCELLENT 1 .. HEALTH_WEAK 7 (any case); 0 for another name or none.
int find_health_code(const char* name);
// The HEALTH_* name of a code 1..7, null for another code.
const char* health_code_name(int code);

extern DiseaseRes disease_res;
extern const TableColumns<Disease> disease_columns;
