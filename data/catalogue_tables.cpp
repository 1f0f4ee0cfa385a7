#include "data/catalogue_tables.h"

#include "data/item_res.h"

#include <cstring>

bool catalogue_table_fields(const char* table, std::vector<ColumnField>& fields) {
    struct Declared {
        const char* table;
        std::vector<ColumnField> (*fields)();
    };
    static const Declared declared[] = {
        {item_class_columns.table, [] { return item_class_columns.fields(); }},
        {item_type_columns.table, [] { return item_type_columns.fields(); }},
        {item_info_columns.table, [] { return item_info_columns.fields(); }},
    };
    for (const Declared& d : declared)
        if (std::strcmp(d.table, table) == 0) {
            fields = d.fields();
            return true;
        }
    return false;
}
