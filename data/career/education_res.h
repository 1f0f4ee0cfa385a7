#pragma once
// The programmes of the education centres (EDUCATE) and their kinds (EDUCATYP). Loaded once at start-up;
// education_res owns the records.
#include "data/catalogue_table.h"

#include <cstdint>

struct EducationKind {
    uint8_t index = 0;
    char name[9] = {};
    char title[25] = {};
};

struct EducationProgramme {
    int16_t index = 0;
    uint8_t kind = 0;
    char name[9] = {};
    char title[41] = {};
    char description[161] = {};
    int16_t panel_value = 0; // shown by the education centre's panel
    int16_t enjoyment = 0;
    float research_speed = 0;
    float research_min_cost = 0;
    float research_max_cost = 0;
};

class EducationRes {
public:
    // Reads EDUCATYP, then EDUCATE (a previous load released first).
    void init();
    void deinit();

    uint8_t find_kind(const char* name) const { return static_cast<uint8_t>(kinds.find(name)); }
    uint16_t find(const char* name) const { return programmes.find(name); }
    EducationKind* get_kind(int i) const { return kinds.get(i); }                // null outside 1..count
    EducationProgramme* get_programme(int i) const { return programmes.get(i); } // null outside 1..count
    bool needs_research(int i) const;

    CatalogueTable<EducationKind> kinds;
    CatalogueTable<EducationProgramme> programmes;
};

extern EducationRes education_res;
extern const TableColumns<EducationKind> education_kind_columns;
extern const TableColumns<EducationProgramme> education_columns;
