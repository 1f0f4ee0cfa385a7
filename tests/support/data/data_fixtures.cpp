/*
 * Turns rows of named text values into a DBF image in memory, with the values laid out in column
 * order and encoded in code page 850.
 */
#include "tests/support/data/data_fixtures.h"

#include "tools/dbf_writer.h"

#include <gtest/gtest.h>

namespace test {

std::string table_image(const std::vector<ColumnField>& columns, const std::vector<TableRow>& rows) {
    std::vector<tools::DbfField> fields;
    for (const ColumnField& c : columns) fields.push_back({c.name, c.type, c.width, c.decimals});
    std::vector<std::vector<std::string>> records;
    for (const TableRow& row : rows) {
        std::vector<std::string> values;
        // Counts the row's values that found a column. A row naming A and B in a table with only A
        // gives 1 against a size of 2, and fails.
        size_t used = 0;
        for (const ColumnField& c : columns) {
            auto it = row.find(c.name);
            std::string v;
            if (it != row.end()) {
                ++used;
                EXPECT_TRUE(tools::utf8_to_cp850(it->second, v)) << it->second;
            }
            values.push_back(v);
        }
        EXPECT_EQ(used, row.size()) << "a row names a column the table does not have";
        records.push_back(values);
    }
    std::string image, error;
    EXPECT_TRUE(tools::build_dbf(fields, records, image, error)) << error;
    return image;
}

} // namespace test
