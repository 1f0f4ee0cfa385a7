#pragma once
// The animal catalogue: species types (SPECTYPE), species (SPECIES) and subspecies (SUBSPEC), the unit
// that is adopted, priced, researched and simulated. Each subspecies is completed from its sections of
// RESOURCE\SUBSPEC.RES (behaviour and needs) and RESOURCE\SCISPEC.RES (a long text); the square table
// SUBSPECR says how each pair of subspecies gets on. Loaded once at start-up after the game-play
// constants, the items and the terrains; species_res owns every record.
#include "data/catalogue_table.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class TextReader;

struct SpeciesType {
    uint8_t index = 0;
    char name[9] = {};
    char title[33] = {};
};

struct Species {
    uint16_t index = 0;
    uint8_t species_type = 0;
    char name[9] = {};
    char title[33] = {};
};

struct FoodEntry {
    uint16_t item_type;
    uint8_t amount;
};

struct LikedItem {
    uint16_t type_and_count; // item type × 2, plus 1 when liked by count
    float weight;            // percentages summing to 100 after loading
    float amount;

    uint16_t item_type() const { return type_and_count >> 1; }
    bool by_count() const { return type_and_count & 1; }
};

struct LikedTerrain {
    uint16_t terrain;
    float share; // shares sum to 1 after loading
};

// Habitat bits: bits 0-7 of habitat[0], bits 0-2 of habitat[1].
enum Habitat : int {
    habitat_arid,
    habitat_coast,
    habitat_coniferous,
    habitat_high,
    habitat_ocean,
    habitat_open,
    habitat_polar,
    habitat_temperate,
    habitat_tropic,
    habitat_water,
    habitat_wet,
    habitat_count
};

struct SubspeciesInfo {
    static constexpr int max_foods = 7;
    static constexpr int max_liked_items = 20;
    static constexpr int max_liked_terrains = 8;
    static constexpr int max_shelters = 3;
    static constexpr int science_size = 3072;

    uint16_t index;
    uint16_t species;
    char name[9];
    char title[33];
    char description[129];
    float price;
    float resale_value;
    uint8_t min_strength;
    uint8_t max_strength;
    float adult_age; // years, after normalisation
    float max_age;   // years, after normalisation
    uint8_t rarity;
    uint8_t min_fierceness;
    uint8_t max_fierceness;
    uint8_t shyness;
    uint8_t best_companion;
    uint8_t start_mating_month;
    uint8_t end_mating_month;
    float research_speed;
    float research_min_cost;
    float research_max_cost;
    uint16_t fence; // the weakest fence post that holds the animal, 0 when none does
    uint8_t min_activeness;
    uint8_t max_activeness;
    uint8_t min_playfulness;
    uint8_t max_playfulness;
    float like_depth[3];
    FoodEntry foods[max_foods];
    uint8_t food_count;
    LikedItem liked_items[max_liked_items];
    uint8_t liked_item_count;
    LikedTerrain liked_terrains[max_liked_terrains];
    uint8_t liked_terrain_count;
    uint16_t shelters[max_shelters];
    uint8_t shelter_count;
    float best_stiffness;
    uint16_t best_space;
    float best_water_percentage;
    float health_hunger_multiplier;
    float health_thirst_multiplier;
    float sickness_resistance;
    uint16_t sickness_factor;
    float sleepiness_gain; // per waking minute
    float sleepiness_loss; // per sleeping minute
    float angry_attacked_fierceness;
    float angry_attacked_attacker_fierceness;
    float angry_attacking_fierceness;
    int32_t angry_decrease_max_decrement;
    int32_t angry_decrease_denominator;
    float angry_decrease_multiplier;
    float injured_attacked_attacker_strength;
    float injured_attacked_strength;
    float injured_max_increment;
    float scared_attacked_fierceness;
    float scared_attacked_attacker_fierceness;
    float scared_max_decrement;
    float stamina_gain;
    float stamina_loss;
    float hunger_per_minute;
    float thirst_per_minute;
    float mating_per_minute;
    float min_training_potential;
    float max_training_potential;
    uint8_t flags; // bit 0: fixed rarity; bit 1: a reserved row (blank name in the table), no animal
    char class_code[9];
    char short_texts[3][33];
    char long_text_a[65];
    uint8_t habitat[2];
    char long_text_b[65];
    char short_text_d[33];
    char science_text[science_size + 1];

    // Reads one SUBSPEC.RES section (keys without regard to case; unknown tokens skipped). List entries
    // past a list's room are read and dropped.
    void read_script(TextReader& reader);
    // Normalises shares and weights, picks the fence and applies a fixed rarity.
    void finish();

    bool has_habitat(int h) const { return (habitat[h / 8] >> (h % 8)) & 1; }
    // 1-based slot in the list, 0 when absent.
    int find_food(int item_info) const;
    int find_like_item(int item_type) const;
    int find_shelter(int item_type) const;
    int find_terrain(int terrain) const;
    bool in_mating_season(int month) const;
    float get_old_age() const { return 0.8f * max_age; }
    // A number the table keeps free: no animal is of it, and lists of subspecies pass it over.
    bool reserved() const { return flags & reserved_flag; }
    static constexpr uint8_t reserved_flag = 2;
};

// Relation codes of the table SUBSPECR.
enum SpeciesRelation : uint32_t {
    relation_none = 0,
    relation_ok = 1,
    relation_dont_like = 2,
    relation_kill = 3,    // a kills b
    relation_kill_by = 4, // a is killed by b
    relation_na = 5,
};

// A row of SUBSPECR: the row's subspecies name and one cell per column it has.
struct RelationRow {
    char name[11] = {};
    std::vector<std::string> cells;
};

// The declared columns of SUBSPECR for `count` subspecies: the row name, a second column that is not read,
// and one cell column per subspecies ("CELL1", "CELL2", ...).
class RelationColumns {
public:
    explicit RelationColumns(int count);
    RelationColumns(const RelationColumns&) = delete;
    RelationColumns& operator=(const RelationColumns&) = delete;

    TableColumns<RelationRow> columns;

private:
    std::vector<std::array<char, 11>> names;
};

class SpeciesRes {
public:
    SpeciesRes() = default;
    ~SpeciesRes() { deinit(); }
    SpeciesRes(const SpeciesRes&) = delete;
    SpeciesRes& operator=(const SpeciesRes&) = delete;

    void init();
    void deinit();

    uint8_t find_spec_type(const char* name) const { return static_cast<uint8_t>(types.find(name)); }
    uint16_t find_species(const char* name) const { return species.find(name); }
    // A blank name names no subspecies (the reserved rows have one).
    uint16_t find_subspecies(const char* name) const { return name && name[0] ? subspecies.find(name) : 0; }
    // Records by 1-based index; null outside 1..count.
    SpeciesType* get_spec_type(int i) const { return types.get(i); }
    Species* get_species(int i) const { return species.get(i); }
    SubspeciesInfo* get_subspecies(int i) const { return subspecies.get(i); }
    int16_t subspecies_count() const { return static_cast<int16_t>(subspecies.count()); }

    // The relation cell of the pair (a, b); null outside 1..count.
    uint32_t* get_relation(int a, int b);
    bool kills(int a, int b);
    bool needs_research(int s) const;

    CatalogueTable<SpeciesType> types;
    CatalogueTable<Species> species;
    CatalogueTable<SubspeciesInfo> subspecies;
    std::vector<uint32_t> relations; // count × count cells, (a − 1) × count + (b − 1)
    // The life-expectancy marks (short, middle, long) on the maximum-age scale.
    float life_marks[3] = {};

private:
    void load_subspecies();
    void normalise_ages();
    void load_relations();
};

extern SpeciesRes species_res;
extern const TableColumns<SpeciesType> species_type_columns;
extern const TableColumns<Species> species_columns;
extern const TableColumns<SubspeciesInfo> subspecies_columns;
