#pragma once
// The columns every catalogue declares, by table name, for the tools that write the tables.
#include "data/catalogue_table.h"

#include <vector>

// Fills `fields` with the declared columns of the table and answers true; false for a table no catalogue
// declares.
bool catalogue_table_fields(const char* table, std::vector<ColumnField>& fields);
