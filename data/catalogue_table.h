#pragma once
// A catalogue table: the typed records of one DBF table of a resource set, declared once as a list of
// columns. Each column gives its DBF descriptor (name, type, width, decimals) and the record member it
// fills; field offsets follow from the widths. Loading checks the table's own descriptors against the list
// (a missing, renamed or resized column is fatal, naming the table and the column); tools/ and the test
// fixtures write tables from the same list. The table owns its records; they are value-initialised, never
// memset, so records may hold std::string and other owning members.
//
//   struct Colour {
//       uint16_t index = 0; // set to the record number when the record has it
//       std::string name;
//       uint8_t red = 0;
//   };
//   const TableColumns<Colour> colour_columns{"COLOUR", {
//       column::text("NAME", 8, &Colour::name),
//       column::integer("RED", 3, &Colour::red),
//   }};
//   CatalogueTable<Colour> colours;
//   colours.load(colour_columns); // the table COLOUR of the selected resource set
//   colours.get(1)->name;         // 1-based, null outside 1..count
//   colours.find("SKY");          // 1-based index by name (any case), 0 for none
#include "engine/files/resource_table.h"

#include <strings.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

// A column as the table file describes it.
struct ColumnField {
    const char* name; // at most 10 characters
    char type;        // 'C' text, 'N' number
    uint8_t width;
    uint8_t decimals;
};

template <class Record>
struct TableColumn {
    ColumnField field;
    // Stores the column's `field.width` bytes at `bytes` into the record; `context` is the loader's.
    std::function<void(Record&, const char* bytes, const void* context)> read;
};

template <class Record>
struct TableColumns {
    const char* table; // the table's name in its resource set
    std::vector<TableColumn<Record>> columns;

    std::vector<ColumnField> fields() const {
        std::vector<ColumnField> out;
        for (const TableColumn<Record>& c : columns) out.push_back(c.field);
        return out;
    }
};

namespace catalogue_table {

constexpr int max_records = 32767; // record numbers are 16-bit ids

// Fatal unless the table's descriptors begin with the declared columns (same names, widths and kinds of
// type, in order) and its records hold them; also fatal beyond max_records.
void check_fields(const ResourceTable& table, const char* table_name, const std::vector<ColumnField>& declared);
// A text field without its trailing blanks, converted from code page 850 when asked.
void read_text(char* out, size_t out_size, const char* bytes, int width, bool convert);
std::string read_text(const char* bytes, int width, bool convert);
int read_integer(const char* bytes, int width);
double read_real(const char* bytes, int width);
bool is_yes(char c);
ResourceTable* load_from_set(const char* table_name);

template <class T>
const char* name_of(const T& name) {
    if constexpr (std::is_same_v<T, std::string>) return name.c_str();
    else return name;
}

} // namespace catalogue_table

// Column builders: each ties a column of the file to a member of the record.
namespace column {

// Text as it is (trailing blanks dropped), into a char array (cut to fit) or a std::string.
template <class R, size_t N>
TableColumn<R> text(const char* name, uint8_t width, char (R::*member)[N]) {
    return {{name, 'C', width, 0}, [member, width](R& r, const char* b, const void*) {
                catalogue_table::read_text(r.*member, N, b, width, false);
            }};
}
template <class R>
TableColumn<R> text(const char* name, uint8_t width, std::string R::*member) {
    return {{name, 'C', width, 0}, [member, width](R& r, const char* b, const void*) {
                r.*member = catalogue_table::read_text(b, width, false);
            }};
}

// Text converted from the tables' code page 850 to Windows-1252.
template <class R, size_t N>
TableColumn<R> dos_text(const char* name, uint8_t width, char (R::*member)[N]) {
    return {{name, 'C', width, 0}, [member, width](R& r, const char* b, const void*) {
                catalogue_table::read_text(r.*member, N, b, width, true);
            }};
}
template <class R>
TableColumn<R> dos_text(const char* name, uint8_t width, std::string R::*member) {
    return {{name, 'C', width, 0}, [member, width](R& r, const char* b, const void*) {
                r.*member = catalogue_table::read_text(b, width, true);
            }};
}

// A whole number into any integer member (the low bits, as the game stores them).
template <class R, class T>
TableColumn<R> integer(const char* name, uint8_t width, T R::*member) {
    static_assert(std::is_integral_v<T>);
    return {{name, 'N', width, 0}, [member, width](R& r, const char* b, const void*) {
                r.*member = static_cast<T>(catalogue_table::read_integer(b, width));
            }};
}

// A real number.
template <class R>
TableColumn<R> real(const char* name, uint8_t width, uint8_t decimals, float R::*member) {
    return {{name, 'N', width, decimals}, [member, width](R& r, const char* b, const void*) {
                r.*member = static_cast<float>(catalogue_table::read_real(b, width));
            }};
}

// A one-character Y/N column: 'Y' or 'y' sets the bit, anything else clears it.
template <class R>
TableColumn<R> yes_flag(const char* name, uint8_t R::*member, uint8_t bit) {
    return {{name, 'C', 1, 0}, [member, bit](R& r, const char* b, const void*) {
                r.*member = static_cast<uint8_t>(catalogue_table::is_yes(b[0]) ? r.*member | bit : r.*member & ~bit);
            }};
}

// Any other reading (look-ups, words, owned copies): `read` gets the text without trailing blanks,
// unconverted, and the loader's context.
template <class R>
TableColumn<R> custom(const char* name, char type, uint8_t width,
                      void (*read)(R&, const char* text, const void* context)) {
    return {{name, type, width, 0}, [read, width](R& r, const char* b, const void* context) {
                char text[256];
                catalogue_table::read_text(text, sizeof text, b, width, false);
                read(r, text, context);
            }};
}

} // namespace column

template <class Record>
class CatalogueTable {
public:
    // Reads every row of `table` through the columns into fresh records (the old ones released first).
    void load(ResourceTable& table, const TableColumns<Record>& columns, const void* context = nullptr) {
        catalogue_table::check_fields(table, columns.table, columns.fields());
        reset(static_cast<int>(table.record_count()));
        for (int i = 1; i <= count_; ++i) {
            const char* row = table.record(i);
            uint32_t at = 0;
            for (const TableColumn<Record>& c : columns.columns) {
                c.read(records_[i - 1], row + at, context);
                at += c.field.width;
            }
        }
    }
    // The table of that name in the selected resource set (missing: fatal).
    void load(const TableColumns<Record>& columns, const void* context = nullptr) {
        load(*catalogue_table::load_from_set(columns.table), columns, context);
    }

    // `count` fresh records, each with its record number when it has an index.
    void reset(int count) {
        clear();
        if (count <= 0) return;
        records_ = std::make_unique<Record[]>(static_cast<size_t>(count));
        count_ = count;
        if constexpr (requires(Record & r) { r.index = uint16_t{}; })
            for (int i = 0; i < count_; ++i) records_[i].index = static_cast<uint16_t>(i + 1);
    }
    void clear() {
        records_.reset();
        count_ = 0;
    }

    int count() const { return count_; }
    // Record i (1-based); null outside 1..count.
    Record* get(int i) const { return i >= 1 && i <= count_ ? &records_[i - 1] : nullptr; }
    // The first record whose name equals `name` without regard to case: its 1-based index, 0 for none.
    uint16_t find(const char* name) const {
        for (int i = 0; i < count_; ++i)
            if (::strcasecmp(catalogue_table::name_of(records_[i].name), name) == 0)
                return static_cast<uint16_t>(i + 1);
        return 0;
    }

    Record* begin() const { return records_.get(); }
    Record* end() const { return records_.get() + count_; }

private:
    std::unique_ptr<Record[]> records_;
    int count_ = 0;
};
