#pragma once
// Fixture writers for the data layer: DBF tables from readable sources and packs, as bytes or written into
// a TempGameDir. A source the writers refuse fails the test.
#include "data/catalogue_table.h"
#include "tools/pack_writer.h"

#include <map>
#include <string>
#include <vector>

namespace test {

class TempGameDir;

// A DBF image from a table source (see tools/dbf_writer.h).
std::string dbf_image(const std::string& source);
// Values by column name for one row of a declared table; a column the row leaves out is blank.
using TableRow = std::map<std::string, std::string>;
// A DBF image with the given columns (a catalogue's declaration, or a variant of it) and rows (UTF-8,
// stored in code page 850). A value for a column that is not there fails the test.
std::string table_image(const std::vector<ColumnField>& columns, const std::vector<TableRow>& rows);
template <class Record>
std::string table_image(const TableColumns<Record>& columns, const std::vector<TableRow>& rows) {
    return table_image(columns.fields(), rows);
}

// A pack image; kind short (8-character names) or long (33).
std::string pack_image(const std::vector<tools::PackEntryData>& entries,
                       tools::PackKind kind = tools::PackKind::short_names);
// A resource set image: a short-name pack of tables, with a HEADER naming the set.
std::string set_image(const std::string& set_name, const std::string& description,
                      const std::vector<tools::PackEntryData>& tables);

// Text with every "\n" turned into CR LF, as the game's text files are.
std::string crlf(const std::string& text);

// Little-endian pieces for hand-made corrupt files.
std::string le16(uint32_t v);
std::string le32(uint32_t v);

// Restores the start-up text encoding (mode 0) when the scope ends.
class TextEncodingGuard {
public:
    TextEncodingGuard();
    ~TextEncodingGuard();
    TextEncodingGuard(const TextEncodingGuard&) = delete;
    TextEncodingGuard& operator=(const TextEncodingGuard&) = delete;
};

} // namespace test
