#pragma once
// Fixture writers for the data layer: DBF tables of a catalogue's columns from rows of values, beside the
// packed files' writers. A row the writers refuse fails the test.
#include "data/catalogue_table.h"
#include "tests/support/engine/pack_fixtures.h"

#include <map>
#include <string>
#include <vector>

namespace test {

// Values by column name for one row of a declared table; a column the row leaves out is blank.
using TableRow = std::map<std::string, std::string>;
// A DBF image with the given columns (a catalogue's declaration, or a variant of it) and rows (UTF-8,
// stored in code page 850). A value for a column that is not there fails the test.
std::string table_image(const std::vector<ColumnField>& columns, const std::vector<TableRow>& rows);
template <class Record>
std::string table_image(const TableColumns<Record>& columns, const std::vector<TableRow>& rows) {
    return table_image(columns.fields(), rows);
}

} // namespace test
