/*
 * Parses palette text in one pass, appending each colour to a byte buffer that starts with an
 * all-zero header. The caller's image is assigned once the count has been checked, so a failed
 * call leaves it untouched and fills in error instead.
 */
#include "tools/palette_writer.h"

#include "platform/byte_stream.h"

#include <cstdint>
#include <sstream>
#include <vector>

namespace tools {

namespace {

// Three decimal values 0..255 separated by blanks, nothing else.
bool parse_entry(const std::string& line, uint8_t rgb[3]) {
    size_t at = 0;
    for (int k = 0; k < 3; ++k) {
        while (at < line.size() && (line[at] == ' ' || line[at] == '\t')) ++at;
        size_t start = at;
        unsigned value = 0;
        // Taking at most four digits keeps value at or below 9999, so it cannot overflow before
        // the test against 255.
        while (at < line.size() && line[at] >= '0' && line[at] <= '9' && at - start < 4) {
            value = value * 10 + unsigned(line[at] - '0');
            ++at;
        }
        if (at == start || value > 255) return false;
        rgb[k] = uint8_t(value);
    }
    while (at < line.size() && (line[at] == ' ' || line[at] == '\t' || line[at] == '\r')) ++at;
    return at == line.size();
}

} // namespace

bool palette_from_source(const std::string& source, std::string& image, std::string& error) {
    std::vector<uint8_t> bytes;
    ByteWriter w(bytes);
    w.u32(0);
    w.u32(0);
    std::istringstream in(source);
    std::string line;
    int line_number = 0, entries = 0;
    while (std::getline(in, line)) {
        ++line_number;
        size_t first = line.find_first_not_of(" \t\r");
        // The search skips '\r' too, so an empty line in a file with CRLF endings still counts as
        // blank.
        if (first == std::string::npos || line[first] == ';') continue;
        uint8_t rgb[3];
        if (!parse_entry(line, rgb)) {
            error = "line " + std::to_string(line_number) + ": expected three values 0 to 255";
            return false;
        }
        // Tested before the bytes are appended, so an extra colour is reported at its own line,
        // and the count test after the loop is left with too few.
        if (++entries > 256) {
            error = "line " + std::to_string(line_number) + ": more than 256 entries";
            return false;
        }
        for (uint8_t v : rgb) w.u8(v);
    }
    if (entries != 256) {
        error = "256 entries expected, found " + std::to_string(entries);
        return false;
    }
    image.assign(bytes.begin(), bytes.end());
    return true;
}

} // namespace tools
