#pragma once
// Writes tables in dBASE III (DBF) layout, from field lists and records or from a readable text source:
//
//   ; comment
//   NAME:C:8 | DESCRIPT:C:60          the fields: NAME:TYPE:WIDTH[:DECIMALS], types C N F L D
//   STD      | Standard game data     one record a line, values split at '|'
//
// Blank lines and lines beginning with ';' are skipped; blanks around a value are dropped; inside a value
// "\|" is a '|' and "\\" a '\'. The source is UTF-8; texts are stored in code page 850 as the game's
// tables are, and the header says so (language driver 0x02), so that other DBF readers need not be told.
// Character fields are left-aligned, the others right-aligned, both padded with blanks; numbers are
// written with their field's decimals ("12.5" in N8.2 is "   12.50").
#include <string>
#include <vector>

namespace tools {

struct DbfField {
    std::string name; // at most 10 characters
    char type = 'C';
    int width = 1; // 1 to 255
    int decimals = 0;
};

// Builds the file image from values already in the table's code page. False, with the reason, when a
// field or value does not fit.
bool build_dbf(const std::vector<DbfField>& fields, const std::vector<std::vector<std::string>>& records,
               std::string& image, std::string& error);

// Parses a readable source into a DBF image; errors name the source line. With a table name whose
// columns are declared (see set_declared_tables), the source's field line must list exactly those columns.
bool dbf_from_source(const std::string& source, std::string& image, std::string& error,
                     const std::string& table_name = std::string());

// Where the declared columns of a table come from: fills `fields` and answers true for a declared table.
using DeclaredTables = bool (*)(const std::string& table_name, std::vector<DbfField>& fields);
// Installs the look-up (null: none); returns the previous one.
DeclaredTables set_declared_tables(DeclaredTables lookup);
// Whether `fields` are the declared columns of the table; the error names the table and the column.
bool check_declared_fields(const std::string& table_name, const std::vector<DbfField>& declared,
                           const std::vector<DbfField>& fields, std::string& error);

// UTF-8 to code page 850; false when a character has no place in it.
bool utf8_to_cp850(const std::string& text, std::string& out);

} // namespace tools
