/*
 * Describes the columns of the animal, person and country name tables and defines the objects that
 * hold them. Country codes in UNAME rows become indexes while the rows load, by way of a context
 * pointer to country_res. That object must therefore be loaded before unit_name_res.
 */
#include "data/living/name_table_res.h"

#include <strings.h>

const TableColumns<AnimalName> animal_name_columns{
    "ANAME",
    {
        column::text("NAME", 15, &AnimalName::name),
        column::dos_text("DISPNAME", 15, &AnimalName::display_name),
        column::custom<AnimalName>("MARK", 'C', 1, [](AnimalName& a, const char* t, const void*) { a.mark = t[0]; }),
    }};

const TableColumns<PersonName> unit_name_columns{
    "UNAME",
    {
        column::text("NAME", 15, &PersonName::name),
        column::dos_text("DISPNAME", 15, &PersonName::display_name),
        column::custom<PersonName>("FIRST", 'C', 1,
                                   [](PersonName& p, const char* t, const void*) {
                                       // Stores the letter itself, so test the field for nonzero,
                                       // not for 1.
                                       p.first_name = catalogue_table::is_yes(t[0]) ? static_cast<uint8_t>(t[0]) : 0;
                                   }),
        column::custom<PersonName>("COUNTRY", 'C', 7,
                                   [](PersonName& p, const char* t, const void* countries) {
                                       // The context arrives untyped and is used without a check,
                                       // so this table must be loaded with a CountryRes pointer.
                                       p.country = static_cast<int16_t>(
                                           static_cast<const CountryRes*>(countries)->find_country(t));
                                   }),
        column::custom<PersonName>(
            "GENDER", 'C', 1, [](PersonName& p, const char* t, const void*) { p.gender = static_cast<uint8_t>(t[0]); }),
    }};

const TableColumns<CountryName> country_columns{"COUNTRY",
                                                {
                                                    column::text("CODE", 8, &CountryName::code),
                                                    column::dos_text("NAME", 20, &CountryName::name),
                                                }};

NameTableRes<AnimalName> animal_name_res(animal_name_columns);
UnitNameRes unit_name_res;
CountryRes country_res;

int CountryRes::find_country(const char* code) const {
    if (!code || !*code) return 0;
    // count can outlast the records after clear; get then answers null, so the loop finds nothing
    // and 0 is returned.
    for (int i = 1; i <= count; ++i)
        if (const CountryName* c = get(i); c && ::strcasecmp(c->code, code) == 0) return i;
    return 0;
}

// Hides the base init so that callers cannot leave out the context.
void UnitNameRes::init() { NameTableRes::init(&country_res); }
