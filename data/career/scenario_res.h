#pragma once
// The career: every scenario with its starting conditions, its parks, goals and award conditions, the paths
// to the following scenarios on the career map, and what may be built, adopted or hired in it. Scenarios
// come from RESOURCE\SCENARIO.RES; the tables AVAIL (items, item types) and AVAISPEC (subspecies) add what
// is available or needs research per scenario number.
#include "data/catalogue_table.h"
#include "data/expression_service.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class TextReader;

struct ScenarioPath {
    static constexpr int max_nodes = 10;
    int32_t kind = 0; // 0 win, 1 win all, 2 lose
    uint16_t target = 0;
    char target_name[33] = {};
    struct Node {
        int32_t x = 0, y = 0;
    } nodes[max_nodes];
    int16_t node_count = 0;
};

// One park a scenario opens.
struct ScenarioZoo {
    char zoo_file[17] = {};    // without extension
    char environment[33] = {}; // without extension
    char name[65] = {};
    uint8_t can_be_unlocked = 0;
    uint8_t status = 0; // 0 open, 1 closed
    float admission_fee = 0;
    int32_t visitors_begin[2] = {};
    int32_t visitors_end[2] = {};
};

struct ScenarioGoal {
    enum : uint8_t {
        main_goal = 1 << 0,
        yes_or_no = 1 << 1,
        float_format = 1 << 2,
        health_format = 1 << 3,
        compare_shift = 4,
        compare_mask = 3 << 4, // 0 ">", 1 ">=", 2 "<", 3 "<="
    };
    uint8_t flags = 0;
    char text[181] = {};
    std::unique_ptr<Condition> value; // none: the goal's value is 0
    float target = 0;

    int comparison() const { return (flags & compare_mask) >> compare_shift; }
};

struct ScenarioAward {
    std::unique_ptr<Condition> condition;
    char display_name[257] = {};
    uint16_t award = 0;
    uint8_t gives_animal = 0;
    uint16_t subspecies = 0;
    uint8_t gives_money = 0;
    float money = 0;
};

struct ScenarioInfo {
    static constexpr int max_paths = 4;
    static constexpr int max_zoos = 4;
    static constexpr int max_unlocked = 4;
    // The monthly records hold ten years with the running month.
    static constexpr int max_history_months = 119;

    uint16_t number = 0;
    uint8_t level = 0;
    int32_t map_x = 0, map_y = 0;
    int32_t type = 0; // 1 tutorial, 2 land, 3 marine, 4 mix
    char section_name[33] = {};
    ScenarioPath paths[max_paths];
    int16_t path_count = 0;
    char name[65] = {};
    std::string detail, location, map_size;
    bool has_detail = false, has_location = false, has_map_size = false;
    int32_t difficulty = 0; // 1 easy, 2 medium, 3 hard
    int32_t start_year = 0, start_month = 0, start_day = 0;
    int32_t start_hour = 0, start_minute = 0;
    int32_t time_limit = 0;
    float player_loan = 0, player_cash = 0, rival_cash = 0;
    uint8_t game_speed = 0;
    float terrain_adjust_cost_ratio = 1.0f, texture_blend_cost_ratio = 1.0f;
    int32_t virtual_start_year = 0;
    // The day the park's past begins; the months from it to the start date are simulated before play
    // (none without a date, or with one not before the start; at most max_history_months).
    int32_t history_year = 0, history_month = 0, history_day = 0;
    int16_t simulated_months = 0;
    int16_t min_visitor_exp = 0, max_visitor_exp = 0;
    ScenarioZoo zoos[max_zoos];
    uint8_t zoo_count = 0;
    std::vector<ScenarioGoal> goals;
    std::vector<ScenarioAward> awards;
    uint16_t unlocked_exhibits[max_unlocked] = {};
    uint8_t unlocked_count = 0;
    std::vector<uint16_t> staff, subspecies, research_subspecies, items, item_types, research_items,
        research_item_types;

    // Reads the section's script (the number comes from the name "SCENARIO<n><letter>").
    void read_script(TextReader& reader, const char* section);

    bool test_goal(const ScenarioGoal& goal, uint8_t flag) const;
    bool all_goals_met(bool main_only) const;
    bool is_staff_available(int human_type) const;
    // 3 available, 2 needs research, 1 not available.
    int subspecies_status(int subspecies_index) const;
    int item_status(int item_index) const;

    // The park slots; the music rows bind to them by zoo file name.
    int zoo_slot_count() const { return zoo_count; }
    const ScenarioZoo* zoo_slot(int i) const { return i >= 0 && i < zoo_count ? &zoos[i] : nullptr; }
};

// One row of AVAIL or AVAISPEC.
struct AvailRow {
    static constexpr int scenario_columns = 27;
    char kind[9] = {};
    char name[33] = {};
    char note[33] = {};
    char marks[scenario_columns + 1] = {}; // one character per scenario number 1..27
};

class ScenarioRes {
public:
    ~ScenarioRes() { deinit(); }

    // SCENARIO.RES, then AVAIL and AVAISPEC of the selected resource set.
    void init();
    void deinit();

    // The scenarios of texts (section name, script text) as the pack holds them: read, sorted by number
    // and difficulty, paths resolved, summary computed. Used by init.
    void load_scenarios(const std::vector<std::pair<std::string, std::string>>& sections);
    // AVAIL or AVAISPEC rows applied to the loaded scenarios.
    void apply_availability(const CatalogueTable<AvailRow>& rows);

    // Level and variant from 1; null outside the table.
    ScenarioInfo* get_scenario(int level, int variant) const;
    uint16_t find_scenario_number(const char* name) const;
    int count() const { return static_cast<int>(scenarios.size()); }
    ScenarioInfo* scenario_at(int i) const {
        return i >= 0 && i < count() ? const_cast<ScenarioInfo*>(&scenarios[static_cast<size_t>(i)]) : nullptr;
    }

    std::vector<ScenarioInfo> scenarios;
    uint8_t highest_level = 0;
    int16_t level_count = 0;
    int16_t level_count_minus_6 = 0;
    int32_t award_kinds = 0;
    float award_money = 0;
    bool loaded = false;
};

extern ScenarioRes scenario_res;
// While set, every goal counts as met.
extern bool scenario_goals_always_met;

extern const TableColumns<AvailRow> avail_columns;
extern const TableColumns<AvailRow> avail_spec_columns;
