/*
 * Turns the text source of the mouse cursors into two linked file images in two passes. The first
 * pass reads the lines, filling a character-to-colour table and a list of checked shapes; the
 * second encodes the shapes one after another and records each one's byte offset. build_dbf then
 * makes the table from those records. Both outputs are assigned only at the end, so a failure sets
 * the error and leaves them as they were.
 */
#include "tools/cursor_writer.h"

#include "platform/byte_stream.h"
#include "tools/dbf_writer.h"

#include <cstdint>
#include <sstream>
#include <vector>

namespace tools {

namespace {

// Keeps the line of its heading because an empty picture is noticed only after the whole source
// has been read.
struct Shape {
    std::string name;
    int hot_x = 0, hot_y = 0;
    std::vector<std::string> rows;
    int line = 0;
};

// Accepts plain digits only, so a sign fails. The limit of four digits keeps v from overflowing,
// and out changes only on success.
bool parse_number(const std::string& text, int low, int high, int& out) {
    if (text.empty() || text.size() > 4) return false;
    int v = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        v = v * 10 + (c - '0');
    }
    if (v < low || v > high) return false;
    out = v;
    return true;
}

// Strips the end only: leading blanks count as picture characters and must not shift a row.
std::string trimmed(const std::string& line) {
    size_t end = line.find_last_not_of(" \t\r");
    return end == std::string::npos ? std::string() : line.substr(0, end + 1);
}

} // namespace

bool cursors_from_source(const std::string& source, std::string& table_image, std::string& images_image,
                         std::string& error) {
    // Wider than a byte so that -1 can mark a character without a colour beside the indices 0 to
    // 255.
    int index_of[256];
    for (int& i : index_of) i = -1;
    index_of[uint8_t('.')] = 255;
    std::vector<Shape> shapes;
    bool in_picture = false;

    std::istringstream in(source);
    std::string raw;
    int line_number = 0;
    auto fail = [&](const std::string& why) {
        error = "line " + std::to_string(line_number) + ": " + why;
        return false;
    };
    while (std::getline(in, raw)) {
        ++line_number;
        std::string line = trimmed(raw);
        if (line.empty()) {
            in_picture = false;
            continue;
        }
        if (line[0] == ';') continue;
        std::istringstream words(line);
        std::string word;
        words >> word;
        if (word == "colour") {
            std::string ch, index;
            words >> ch >> index;
            int value = 0;
            // '.' cannot be reassigned and 255 is refused, which keeps that index for '.' alone.
            if (ch.size() != 1 || ch == "." || !parse_number(index, 0, 254, value))
                return fail("expected: colour <character> <palette index 0 to 254>");
            index_of[uint8_t(ch[0])] = value;
            in_picture = false;
            continue;
        }
        if (word == "shape") {
            Shape s;
            std::string x, y, rest;
            words >> s.name >> x >> y >> rest;
            if (s.name.empty() || s.name.size() > 8 || !parse_number(x, 0, 999, s.hot_x) ||
                !parse_number(y, 0, 999, s.hot_y) || !rest.empty())
                return fail("expected: shape <name of up to 8 characters> <hot spot x> <hot spot y>");
            s.line = line_number;
            shapes.push_back(s);
            in_picture = true;
            continue;
        }
        if (!in_picture) return fail("a picture row outside a shape");
        Shape& s = shapes.back();
        if (!s.rows.empty() && line.size() != s.rows[0].size()) return fail("rows of a picture differ in length");
        for (char c : line)
            if (index_of[uint8_t(c)] < 0) return fail(std::string("character '") + c + "' has no colour");
        // Tested before the row is added: the 255th row still passes, the 256th fails.
        if (line.size() > 255 || s.rows.size() >= 255) return fail("a picture is at most 255 x 255");
        s.rows.push_back(line);
    }
    if (shapes.empty()) {
        error = "no shape";
        return false;
    }

    std::vector<uint8_t> images;
    ByteWriter w(images);
    std::vector<std::vector<std::string>> records;
    for (const Shape& s : shapes) {
        if (s.rows.empty()) {
            error = "line " + std::to_string(s.line) + ": shape " + s.name + " has no picture";
            return false;
        }
        // Taken before anything of this shape is written, so it points at the length field.
        uint32_t offset = uint32_t(images.size());
        uint32_t width = uint32_t(s.rows[0].size()), height = uint32_t(s.rows.size());
        // The length counts width, height and pixels but not itself: a 3 x 2 picture stores 10 and
        // takes 14 bytes, so the next shape starts 14 further on.
        w.u32(4 + width * height);
        w.u16(uint16_t(width));
        w.u16(uint16_t(height));
        for (const std::string& row : s.rows)
            for (char c : row) w.u8(uint8_t(index_of[uint8_t(c)]));
        std::vector<uint8_t> offset_bytes;
        ByteWriter ow(offset_bytes);
        ow.u32(offset);
        // The offset goes in as four raw bytes, which exactly fill the IMAGE column, so no padding
        // is added to them.
        records.push_back({s.name, std::to_string(s.hot_x), std::to_string(s.hot_y),
                           std::string(offset_bytes.begin(), offset_bytes.end())});
    }
    const std::vector<DbfField> fields = {
        {"NAME", 'C', 8, 0}, {"HOTX", 'N', 3, 0}, {"HOTY", 'N', 3, 0}, {"IMAGE", 'C', 4, 0}};
    if (!build_dbf(fields, records, table_image, error)) return false;
    images_image.assign(images.begin(), images.end());
    return true;
}

} // namespace tools
