#pragma once
// The kinds of people in the park (HUMAN): visitors and the staff kinds with their skill ranges and salary
// factors (sections of RESOURCE\HUMAN.RES) and a descriptive text (RESOURCE\HUMAINFO.RES). Other data and
// code name human types by record number. Loaded once at start-up; human_res owns the records.
#include "data/catalogue_table.h"

#include <cstdint>

class TextReader;

enum HumanSkill : int {
    skill_diligence,
    skill_management,
    skill_knowledge,
    skill_subdue,
    skill_animal_care,
    skill_feed,
    skill_cure,
    skill_communication,
    skill_technical,
    skill_cleaning,
    skill_count
};

struct SkillRange {
    float min = 0, max = 0;
};

struct HumanType {
    static constexpr int info_size = 3072;

    uint16_t index = 0;
    char name[9] = {};
    char title[33] = {};
    int16_t unit_size = 0;
    int16_t candidate_count = 0; // hire candidates the hiring panel offers
    SkillRange skills[skill_count];
    float salary_factors[skill_count] = {};
    float salary_100_factor = 0, salary_min_factor = 0, salary_max_factor = 0;
    char info[info_size + 1] = {};

    // Reads one HUMAN.RES section (keys without regard to case; unknown tokens skipped).
    void read_script(TextReader& reader);
};

class HumanRes {
public:
    void init();
    void deinit();

    uint16_t find_human_type(const char* name) const { return types.find(name); }
    HumanType* get_human_type(int i) const { return types.get(i); } // null outside 1..count
    int32_t count() const { return types.count(); }
    // Whether people of type a supervise people of type b (the player's own two types count as the
    // zoo keeper and the marine specialist).
    static bool is_supervisor_of(int a, int b);

    CatalogueTable<HumanType> types;
};

extern HumanRes human_res;
extern const TableColumns<HumanType> human_columns;

// Human types by record number.
enum HumanTypeNumber : int {
    human_visitor = 1,
    human_zoo_keeper = 2,
    human_marine_specialist = 3,
    human_groundskeeper = 4,
    human_maintenance = 5,
    human_facility_manager = 6,
    human_curator = 7,
    human_veterinarian = 8,
    human_tour_guide = 9,
    human_visitor_service_manager = 10,
    human_education_director = 11,
    human_player_keeper = 12,
    human_player_specialist = 13,
};
