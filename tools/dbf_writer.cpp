/*
 * Builds DBF tables in memory, either from a text source or from records that are already made.
 * The text path splits each line at its bars, takes the first meaningful line as the field list
 * and converts the values of the later ones to code page 850. It then compares the fields with the
 * declared columns, if a lookup is installed and knows the table, and hands everything to
 * build_dbf. That function checks the limits of the format and writes header, descriptors and
 * padded records. Callers that go straight to build_dbf get neither the text conversion nor the
 * comparison with declared columns.
 */
#include "tools/dbf_writer.h"

#include "engine/text/text_encoding.h"
#include "platform/byte_stream.h"

#include <cstdint>
#include <cstring>

namespace tools {

namespace {

constexpr uint8_t dbase3 = 0x03;
constexpr uint8_t code_page_850 = 0x02; // language driver id
constexpr uint8_t descriptors_end = 0x0D;
constexpr uint8_t file_end = 0x1A;

// Shared by all calls of dbf_from_source; while it is null, no table is compared with a
// declaration.
DeclaredTables declared_tables = nullptr;

// True for an empty text as well, which lets format_number accept a number with nothing before or
// after its point.
bool is_digits(const std::string& s) {
    for (char c : s)
        if (c < '0' || c > '9') return false;
    return true;
}

// A decimal number written with exactly `decimals` digits after the point. Digits beyond them must be
// zeros (a value is never rounded on its way into a table).
bool format_number(const std::string& value, int decimals, std::string& out) {
    // Reads the first character unchecked, so the value must not be empty; build_dbf leaves empty
    // values out.
    size_t sign = value[0] == '-' || value[0] == '+' ? 1 : 0;
    size_t point = value.find('.');
    std::string whole = value.substr(sign, point == std::string::npos ? std::string::npos : point - sign);
    std::string fraction = point == std::string::npos ? std::string() : value.substr(point + 1);
    // At least one digit is needed on either side of the point, so "-" and "." fail. A second
    // point ends up in the fraction and fails as a non-digit.
    if ((whole.empty() && fraction.empty()) || !is_digits(whole) || !is_digits(fraction)) return false;
    // With one decimal, "3.10" loses its last zero and becomes "3.1", while "3.14" is refused.
    while (static_cast<int>(fraction.size()) > decimals) {
        if (fraction.back() != '0') return false;
        fraction.pop_back();
    }
    fraction.resize(static_cast<size_t>(decimals), '0');
    // Appended piece by piece (GCC 12 misjudges a chain of string sums here, -Wrestrict), and into a text of
    // its own: out may be the value itself.
    std::string number;
    // A plus sign is dropped, a minus kept, and a missing whole part becomes 0: "-.5" with two
    // decimals gives "-0.50".
    if (value[0] == '-') number += '-';
    number += whole.empty() ? "0" : whole;
    if (decimals) {
        number += '.';
        number += fraction;
    }
    out = std::move(number);
    return true;
}

// Carriage returns are removed only at the end, which is where files with Windows line endings
// leave them.
std::string trim(const std::string& s) {
    size_t a = 0, b = s.size();
    while (a < b && (s[a] == ' ' || s[a] == '\t')) ++a;
    while (b > a && (s[b - 1] == ' ' || s[b - 1] == '\t' || s[b - 1] == '\r')) --b;
    return s.substr(a, b - a);
}

// Splits at unescaped '|'; "\|" and "\\" are kept escaped for unescape().
std::vector<std::string> split_bars(const std::string& line) {
    // Starts with one part, so a line without bars gives a single value and a bar at the end gives
    // an empty last one.
    std::vector<std::string> parts(1);
    for (size_t i = 0; i < line.size(); ++i) {
        char c = line[i];
        // Taking the backslash and its follower together keeps an escaped bar from splitting:
        // "a\|b|c" gives "a\|b" and "c". A backslash at the very end has no follower and is kept
        // as it is.
        if (c == '\\' && i + 1 < line.size()) {
            parts.back() += c;
            parts.back() += line[++i];
        } else if (c == '|') {
            parts.emplace_back();
        } else {
            parts.back() += c;
        }
    }
    return parts;
}

// Only "\|" and "\\" lose their backslash; before any other character it stays in the value.
std::string unescape(const std::string& s) {
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '\\' && i + 1 < s.size() && (s[i + 1] == '|' || s[i + 1] == '\\')) ++i;
        out += s[i];
    }
    return out;
}

// Up to four digits and no sign, so the sum cannot overflow. The ranges of widths and decimals are
// left to build_dbf.
bool parse_int(const std::string& s, int& v) {
    if (s.empty() || s.size() > 4) return false;
    v = 0;
    for (char c : s) {
        if (c < '0' || c > '9') return false;
        v = v * 10 + (c - '0');
    }
    return true;
}

// Checks only the shape of NAME:TYPE:WIDTH[:DECIMALS]; whether the name, type and sizes are
// allowed is decided in build_dbf. The error carries no line number, since the caller puts it in
// front.
bool parse_field(const std::string& spec, DbfField& f, std::string& error) {
    std::vector<std::string> p;
    size_t start = 0;
    for (;;) {
        size_t colon = spec.find(':', start);
        p.push_back(trim(spec.substr(start, colon == std::string::npos ? std::string::npos : colon - start)));
        if (colon == std::string::npos) break;
        start = colon + 1;
    }
    if (p.size() < 3 || p.size() > 4 || p[1].size() != 1) {
        error = "field \"" + spec + "\" is not NAME:TYPE:WIDTH[:DECIMALS]";
        return false;
    }
    f.name = p[0];
    f.type = p[1][0];
    if (!parse_int(p[2], f.width) || (p.size() == 4 && !parse_int(p[3], f.decimals))) {
        error = "field \"" + spec + "\" has a bad width";
        return false;
    }
    return true;
}

} // namespace

// Decodes one character at a time and searches the upper half of the code page for it. For
// example, the bytes C3 A9 give 0x03 << 6 | 0x29 = 0xE9, an e with acute accent, which is stored
// as 0x82. Returns false for malformed input or a character the page lacks; out may then hold the
// part converted so far.
bool utf8_to_cp850(const std::string& text, std::string& out) {
    static uint8_t from_unicode_ready = 0;
    static uint16_t code_points[256];
    // The code page is expanded once, on the first call, and reused afterwards.
    if (!from_unicode_ready) {
        for (int b = 0; b < 256; ++b) code_points[b] = cp850_code_point(static_cast<uint8_t>(b));
        from_unicode_ready = 1;
    }
    out.clear();
    for (size_t i = 0; i < text.size();) {
        uint8_t c = static_cast<uint8_t>(text[i]);
        uint32_t u;
        int extra;
        if (c < 0x80) {
            u = c;
            extra = 0;
        } else if ((c & 0xE0) == 0xC0) {
            u = c & 0x1F;
            extra = 1;
        } else if ((c & 0xF0) == 0xE0) {
            u = c & 0x0F;
            extra = 2;
        } else {
            // Reached by a stray continuation byte and by the lead bytes of four-byte sequences,
            // whose characters would not fit the 16-bit table.
            return false;
        }
        // The last continuation byte must lie inside the text, or the loop below would read past
        // its end.
        if (i + extra >= text.size()) return false;
        for (int k = 1; k <= extra; ++k) {
            uint8_t d = static_cast<uint8_t>(text[i + k]);
            if ((d & 0xC0) != 0x80) return false;
            u = (u << 6) | (d & 0x3F);
        }
        i += 1 + extra;
        // ASCII has the same codes in both encodings, so the search can start at 128.
        if (u < 0x80) {
            out += static_cast<char>(u);
            continue;
        }
        int found = -1;
        for (int b = 128; b < 256 && found < 0; ++b) {
            if (code_points[b] == u) found = b;
        }
        if (found < 0) return false;
        out += static_cast<char>(found);
    }
    return true;
}

// Values are written as the bytes they are, so text must already be in code page 850. The image is
// assigned only after the last record, so a failure leaves it unchanged.
bool build_dbf(const std::vector<DbfField>& fields, const std::vector<std::vector<std::string>>& records,
               std::string& image, std::string& error) {
    if (fields.empty()) {
        error = "a table needs at least one field";
        return false;
    }
    // Starts at 1 for the deletion flag in front of each record.
    uint32_t record_size = 1;
    for (const DbfField& f : fields) {
        if (f.name.empty() || f.name.size() > 10) {
            error = "field name \"" + f.name + "\" must have 1 to 10 characters";
            return false;
        }
        // strchr also finds the terminating zero of its list, so a zero type would pass without
        // the second test.
        if (std::strchr("CNFLD", f.type) == nullptr || f.type == 0) {
            error = "field " + f.name + ": type must be C, N, F, L or D";
            return false;
        }
        if (f.width < 1 || f.width > 255 || f.decimals < 0 || f.decimals > 15) {
            error = "field " + f.name + ": width must be 1 to 255";
            return false;
        }
        record_size += static_cast<uint32_t>(f.width);
    }
    // A 32-byte header, 32 bytes for each field and the end marker: four fields give 161.
    uint32_t header_size = 32 + 32 * static_cast<uint32_t>(fields.size()) + 1;
    // Both sizes are stored in 16 bits, so anything larger would be cut off in the header.
    if (record_size > 0xFFFF || header_size > 0xFFFF) {
        error = "records or fields too large for a table";
        return false;
    }

    ByteWriter out;
    out.u8(dbase3);
    out.u8(126); // a fixed date (2026-01-01) keeps builds reproducible
    out.u8(1);
    out.u8(1);
    out.u32(static_cast<uint32_t>(records.size()));
    out.u16(static_cast<uint16_t>(header_size));
    out.u16(static_cast<uint16_t>(record_size));
    out.zeros(17); // reserved, transaction and encryption flags, multi-user bytes, index flag
    out.u8(code_page_850);
    out.zeros(2);
    uint32_t displacement = 1; // the deletion flag comes first
    for (const DbfField& f : fields) {
        // Names have at most 10 characters, which leaves the last of the 11 bytes for a zero.
        out.fixed_string(f.name.c_str(), 11);
        out.u8(static_cast<uint8_t>(f.type));
        // Where the field starts within a record: widths 8, 3, 3 and 4 give 1, 9, 12 and 15.
        out.u32(displacement);
        out.u8(static_cast<uint8_t>(f.width));
        out.u8(static_cast<uint8_t>(f.decimals));
        out.zeros(14);
        displacement += static_cast<uint32_t>(f.width);
    }
    out.u8(descriptors_end);

    for (size_t r = 0; r < records.size(); ++r) {
        const std::vector<std::string>& rec = records[r];
        std::string where = "record " + std::to_string(r + 1) + ": ";
        // Too many values are an error, but a short record is allowed and its missing fields are
        // filled with blanks.
        if (rec.size() > fields.size()) {
            error = where + "more values than fields";
            return false;
        }
        out.u8(' ');
        for (size_t k = 0; k < fields.size(); ++k) {
            const DbfField& f = fields[k];
            std::string v = k < rec.size() ? rec[k] : std::string();
            bool number = f.type == 'N' || f.type == 'F';
            // An empty number skips the formatting and is stored as blanks, which keeps it
            // distinct from 0.
            if (number && !v.empty() && !format_number(v, f.decimals, v)) {
                error = where + "value \"" + v + "\" is not a number with at most " + std::to_string(f.decimals) +
                        " decimals for field " + f.name;
                return false;
            }
            // Measured after formatting, which can lengthen a number: "1.5" in a field of width 3
            // with two decimals becomes "1.50" and is refused.
            if (v.size() > static_cast<size_t>(f.width)) {
                error =
                    where + "value \"" + v + "\" is wider than field " + f.name + " (" + std::to_string(f.width) + ")";
                return false;
            }
            std::string pad(static_cast<size_t>(f.width) - v.size(), ' ');
            // Numbers and dates are aligned right, the other types left.
            std::string text = number || f.type == 'D' ? pad + v : v + pad;
            out.bytes(text.data(), text.size());
        }
    }
    out.u8(file_end);
    const std::vector<uint8_t>& bytes = out.buffer();
    image.assign(bytes.begin(), bytes.end());
    return true;
}

// Returns the lookup it replaces so that a caller can put it back; null turns the comparison off.
DeclaredTables set_declared_tables(DeclaredTables lookup) {
    DeclaredTables previous = declared_tables;
    declared_tables = lookup;
    return previous;
}

// Compares by position, so the order of the columns matters as much as their names, and stops at
// the first difference.
bool check_declared_fields(const std::string& table_name, const std::vector<DbfField>& declared,
                           const std::vector<DbfField>& fields, std::string& error) {
    for (size_t k = 0; k < declared.size(); ++k) {
        const DbfField& d = declared[k];
        std::string column = "table " + table_name + ", column " + d.name + ": ";
        if (k >= fields.size()) {
            error = column + "missing";
            return false;
        }
        const DbfField& f = fields[k];
        if (f.name != d.name) {
            error = column + "missing (" + f.name + " in its place)";
            return false;
        }
        if (f.type != d.type || f.width != d.width || f.decimals != d.decimals) {
            error = column + "declared " + d.type + ":" + std::to_string(d.width) + ":" + std::to_string(d.decimals) +
                    ", the source has " + f.type + ":" + std::to_string(f.width) + ":" + std::to_string(f.decimals);
            return false;
        }
    }
    // The loop has matched every declared column by now, so the first field beyond them is the one
    // to name.
    if (fields.size() > declared.size()) {
        error = "table " + table_name + ", column " + fields[declared.size()].name + ": not declared";
        return false;
    }
    return true;
}

bool dbf_from_source(const std::string& source, std::string& image, std::string& error, const std::string& table_name) {
    std::vector<DbfField> fields;
    std::vector<std::vector<std::string>> records;
    // Skips a UTF-8 byte order mark, which would otherwise become part of the first field's name.
    size_t start = source.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
    int line_number = 0;
    bool have_fields = false;
    while (start < source.size()) {
        size_t nl = source.find('\n', start);
        std::string line = source.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
        // A last line without a line feed is still read; start then reaches the end and stops the
        // loop.
        start = nl == std::string::npos ? source.size() : nl + 1;
        ++line_number;
        std::string t = trim(line);
        // Skipped lines have already been counted, so the numbers in errors match the file.
        if (t.empty() || t[0] == ';') continue;
        std::string where = "line " + std::to_string(line_number) + ": ";
        std::vector<std::string> parts = split_bars(t);
        if (!have_fields) {
            for (const std::string& p : parts) {
                DbfField f;
                if (!parse_field(p, f, error)) {
                    error = where + error;
                    return false;
                }
                fields.push_back(f);
            }
            have_fields = true;
            continue;
        }
        std::vector<std::string> values;
        for (const std::string& p : parts) {
            std::string v;
            // Trimming comes before unescaping and works on the escaped text; the conversion comes
            // last so that widths are later measured in stored bytes.
            if (!utf8_to_cp850(unescape(trim(p)), v)) {
                error = where + "a character has no place in code page 850";
                return false;
            }
            values.push_back(v);
        }
        // Stricter than build_dbf: a short line is refused here, so every blank value has to be
        // written out with its bars.
        if (values.size() != fields.size()) {
            error = where + std::to_string(values.size()) + " values for " + std::to_string(fields.size()) + " fields";
            return false;
        }
        // build_dbf would find this too, but it knows only the record number, not the source line.
        for (size_t k = 0; k < values.size(); ++k) {
            if (values[k].size() > static_cast<size_t>(fields[k].width)) {
                error = where + "value \"" + values[k] + "\" is wider than field " + fields[k].name;
                return false;
            }
        }
        records.push_back(values);
    }
    if (!have_fields) {
        error = "no field line";
        return false;
    }
    std::vector<DbfField> declared;
    // A lookup that returns false means the table has no declaration, and its own field line is
    // then taken as it stands.
    if (declared_tables && !table_name.empty() && declared_tables(table_name, declared) &&
        !check_declared_fields(table_name, declared, fields, error))
        return false;
    if (!build_dbf(fields, records, image, error)) return false;
    return true;
}

} // namespace tools
