#pragma once
// Plain name tables of the resource set: names for animals (ANAME), first names and surnames of people by
// country and gender (UNAME) and the countries (COUNTRY). Loaded at start-up, released at shut-down;
// COUNTRY loads before UNAME, which looks its country codes up there.
#include "data/catalogue_table.h"

#include <cstdint>

struct AnimalName {
    int16_t index = 0;
    char name[16] = {};
    char display_name[16] = {}; // converted from code page 850
    char mark = 0;
};

struct PersonName {
    int16_t index = 0;
    int16_t country = 0; // COUNTRY index, 0 for an unknown code
    char name[16] = {};
    char display_name[16] = {};
    uint8_t first_name = 0; // the column's 'Y' or 'y', 0 for a surname
    uint8_t gender = 0;     // the column's letter
};

struct CountryName {
    int16_t index = 0;
    char code[9] = {};
    char name[21] = {};
};

template <class Record>
class NameTableRes {
public:
    explicit NameTableRes(const TableColumns<Record>& columns) : columns_(columns) {}

    void init(const void* context = nullptr) {
        clear();
        table.load(columns_, context);
        count = table.count();
        loaded = 1;
    }
    // Frees the records; the count is left as it was, but no record is answered until the next init.
    void clear() {
        if (!loaded) return;
        table.clear();
        loaded = 0;
    }
    // Back to the start state.
    void deinit() {
        clear();
        count = 0;
    }
    // Record i (1-based); null outside 1..count and while no records are held.
    const Record* get(int i) const { return loaded ? table.get(i) : nullptr; }

    int32_t count = 0;
    CatalogueTable<Record> table;
    uint8_t loaded = 0;

private:
    const TableColumns<Record>& columns_;
};

extern const TableColumns<AnimalName> animal_name_columns;
extern const TableColumns<PersonName> unit_name_columns;
extern const TableColumns<CountryName> country_columns;

class CountryRes : public NameTableRes<CountryName> {
public:
    CountryRes() : NameTableRes(country_columns) {}
    // The first country whose code matches without regard to case: its 1-based index, 0 for none.
    int find_country(const char* code) const;
};

class UnitNameRes : public NameTableRes<PersonName> {
public:
    UnitNameRes() : NameTableRes(unit_name_columns) {}
    void init(); // country codes looked up in country_res
};

extern NameTableRes<AnimalName> animal_name_res;
extern UnitNameRes unit_name_res;
extern CountryRes country_res;
