/*
 * Answers a table name with the column layout its catalogue declares, so that one function serves
 * all the catalogues listed here. A local list pairs each declared table name with a small
 * function that asks the matching column object for its fields. The lookup walks the list,
 * compares names and runs just the function of the entry that matches, so the other layouts are
 * not built. A catalogue that is not in the list can't be found by name, even when it declares
 * columns.
 */
#include "data/catalogue_tables.h"

#include "data/career/award_res.h"
#include "data/career/education_res.h"
#include "data/career/scenario_res.h"
#include "data/living/biome_res.h"
#include "data/living/bounding_sphere_res.h"
#include "data/living/disease_res.h"
#include "data/living/human_res.h"
#include "data/living/model_human_res.h"
#include "data/living/model_species_res.h"
#include "data/living/name_table_res.h"
#include "data/living/order_desc_res.h"
#include "data/living/species_res.h"
#include "data/media/advice_res.h"
#include "data/media/media_res.h"
#include "data/media/message_res.h"
#include "data/media/music_res.h"
#include "data/media/tips_res.h"
#include "data/park/goods_res.h"
#include "data/park/item_res.h"
#include "data/park/terrain_res.h"

#include <cstring>

// The caller's vector is replaced as a whole on a match and keeps its old contents on false, so
// test the result before using `fields`. `table` must not be null, because strcmp reads it.
bool catalogue_table_fields(const char* table, std::vector<ColumnField>& fields) {
    struct Declared {
        const char* table;
        std::vector<ColumnField> (*fields)();
    };
    // Being static, the list is built on the first call and reused after that. The lambdas capture
    // nothing, which lets them convert to the plain function pointer in Declared; one with a
    // capture would not compile.
    static const Declared declared[] = {
        {item_class_columns.table, [] { return item_class_columns.fields(); }},
        {item_type_columns.table, [] { return item_type_columns.fields(); }},
        {item_info_columns.table, [] { return item_info_columns.fields(); }},
        {biome_columns.table, [] { return biome_columns.fields(); }},
        {terrain_class_columns.table, [] { return terrain_class_columns.fields(); }},
        {terrain_type_columns.table, [] { return terrain_type_columns.fields(); }},
        {terrain_columns.table, [] { return terrain_columns.fields(); }},
        {terrain_mix_columns.table, [] { return terrain_mix_columns.fields(); }},
        {species_type_columns.table, [] { return species_type_columns.fields(); }},
        {species_columns.table, [] { return species_columns.fields(); }},
        {subspecies_columns.table, [] { return subspecies_columns.fields(); }},
        {human_columns.table, [] { return human_columns.fields(); }},
        {goods_columns.table, [] { return goods_columns.fields(); }},
        {education_kind_columns.table, [] { return education_kind_columns.fields(); }},
        {education_columns.table, [] { return education_columns.fields(); }},
        {award_group_columns.table, [] { return award_group_columns.fields(); }},
        {award_class_columns.table, [] { return award_class_columns.fields(); }},
        {award_type_columns.table, [] { return award_type_columns.fields(); }},
        {award_columns.table, [] { return award_columns.fields(); }},
        {message_columns.table, [] { return message_columns.fields(); }},
        {media_columns.table, [] { return media_columns.fields(); }},
        {music_columns.table, [] { return music_columns.fields(); }},
        {tip_type_columns.table, [] { return tip_type_columns.fields(); }},
        {tip_columns.table, [] { return tip_columns.fields(); }},
        {animal_name_columns.table, [] { return animal_name_columns.fields(); }},
        {unit_name_columns.table, [] { return unit_name_columns.fields(); }},
        {country_columns.table, [] { return country_columns.fields(); }},
        {avail_columns.table, [] { return avail_columns.fields(); }},
        {avail_spec_columns.table, [] { return avail_spec_columns.fields(); }},
        {model_human_columns.table, [] { return model_human_columns.fields(); }},
        {model_species_columns.table, [] { return model_species_columns.fields(); }},
        {bounding_sphere_columns.table, [] { return bounding_sphere_columns.fields(); }},
        {order_desc_columns.table, [] { return order_desc_columns.fields(); }},
        {sub_order_desc_columns.table, [] { return sub_order_desc_columns.fields(); }},
        {disease_columns.table, [] { return disease_columns.fields(); }},
        {advice_columns.table, [] { return advice_columns.fields(); }},
    };
    // The comparison is case-sensitive and the first match ends the search, so a name listed twice
    // would answer with its earlier entry.
    for (const Declared& d : declared)
        if (std::strcmp(d.table, table) == 0) {
            fields = d.fields();
            return true;
        }
    return false;
}
