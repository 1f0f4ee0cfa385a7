/*
 * Checks a DBF table's layout against the declared columns and turns the raw bytes of its fields
 * into text, numbers and flags. The loader runs check_fields first, because it then steps through
 * each row by the declared widths alone and relies on them matching the file.
 */
#include "data/catalogue_table.h"

#include "engine/error_reporter.h"
#include "engine/files/resource_set_list.h"
#include "engine/misc.h"
#include "engine/text/text_encoding.h"

#include <cstring>

namespace catalogue_table {

namespace {

// N and F both count as numeric, so a file's F column satisfies a declared N.
bool is_number(char type) { return type == 'N' || type == 'F'; }

} // namespace

// Columns are matched by position, so extra ones are accepted only after the declared ones.
// Decimals are not compared.
void check_fields(const ResourceTable& table, const char* table_name, const std::vector<ColumnField>& declared) {
    const std::vector<DbfFieldInfo>& fields = table.fields();
    // Starts at 1 for the deletion flag that opens each DBF record: widths 8 and 3 need 12 bytes.
    uint32_t needed = 1;
    for (size_t k = 0; k < declared.size(); ++k) {
        const ColumnField& d = declared[k];
        if (k >= fields.size()) error_reporter.fatal("Table %s: column %s is missing", table_name, d.name);
        const DbfFieldInfo& f = fields[k];
        if (std::strcmp(f.name, d.name) != 0)
            error_reporter.fatal("Table %s: column %s is missing (%s in its place)", table_name, d.name, f.name);
        if (f.width != d.width)
            error_reporter.fatal("Table %s: column %s is %u wide, %u expected", table_name, d.name, f.width, d.width);
        if (is_number(f.type) != is_number(d.type))
            error_reporter.fatal("Table %s: column %s has type %c, %c expected", table_name, d.name, f.type, d.type);
        needed += d.width;
    }
    if (table.record_size() < needed)
        error_reporter.fatal("Table %s: records of %u bytes, at least %u needed", table_name, table.record_size(),
                             needed);
    if (table.record_count() > static_cast<uint32_t>(max_records))
        error_reporter.fatal("Table %s: %u records, at most %d", table_name, table.record_count(), max_records);
}

void read_text(char* out, size_t out_size, const char* bytes, int width, bool convert) {
    if (out_size == 0) return;
    // Leaves room for the terminator: a width of 8 into char[5] gives 4.
    int n = width < static_cast<int>(out_size) - 1 ? width : static_cast<int>(out_size) - 1;
    Misc::copy_field(out, bytes, n);
    if (convert) dos_to_win_text(out, static_cast<uint32_t>(n));
}

std::string read_text(const char* bytes, int width, bool convert) {
    // The extra byte keeps the call below from cutting the field; the resize then drops everything
    // from the first terminator on.
    std::string text(static_cast<size_t>(width) + 1, '\0');
    read_text(text.data(), text.size(), bytes, width, convert);
    text.resize(std::strlen(text.c_str()));
    return text;
}

int read_integer(const char* bytes, int width) { return misc.field_int(bytes, width); }

double read_real(const char* bytes, int width) { return misc.field_float(bytes, width); }

bool is_yes(char c) { return c == 'Y' || c == 'y'; }

ResourceTable* load_from_set(const char* table_name) { return resource_set_list.load_table(table_name); }

} // namespace catalogue_table
