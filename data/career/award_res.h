#pragma once
// The career's awards (AWARD) with their groups (AWARGROU), classes (AWARCLAS) and types (AWARTYPE).
// Loaded once at start-up; award_res owns the records.
#include "data/catalogue_table.h"

#include <cstdint>

struct AwardGroup {
    uint16_t index = 0;
    char name[9] = {};
    char title[33] = {};
};

struct AwardClass {
    uint16_t group = 0;
    uint16_t index = 0;
    char name[9] = {};
    char title[33] = {};
};

struct AwardType {
    uint16_t index = 0;
    char name[9] = {};
    char title[49] = {};
};

struct AwardInfo {
    uint16_t group = 0; // the group of its class
    uint16_t award_class = 0;
    uint16_t type = 0;
    uint16_t index = 0;
    char name[9] = {};
    char title[49] = {};
    float value = 0;
};

class AwardRes {
public:
    // Reads AWARGROU, AWARCLAS, AWARTYPE and AWARD in this order (a previous load released first).
    void init();
    void deinit();

    uint16_t find_group(const char* name) const { return groups.find(name); }
    uint16_t find_class(const char* name) const { return classes.find(name); }
    uint16_t find_type(const char* name) const { return types.find(name); }
    uint16_t find_award(const char* name) const { return awards.find(name); }
    // Records by 1-based index; null outside 1..count.
    AwardGroup* get_group(int i) const { return groups.get(i); }
    AwardClass* get_class(int i) const { return classes.get(i); }
    AwardType* get_award_type(int i) const { return types.get(i); }
    AwardInfo* get_award(int i) const { return awards.get(i); }

    CatalogueTable<AwardGroup> groups;
    CatalogueTable<AwardClass> classes;
    CatalogueTable<AwardType> types;
    CatalogueTable<AwardInfo> awards;
};

extern AwardRes award_res;
extern const TableColumns<AwardGroup> award_group_columns;
extern const TableColumns<AwardClass> award_class_columns;
extern const TableColumns<AwardType> award_type_columns;
extern const TableColumns<AwardInfo> award_columns;
