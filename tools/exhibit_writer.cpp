/*
 * Turns the text form of an exhibit design into either its binary file or a small picture seen
 * from above. Both public functions first run the same parse into a fresh ExhibitSource and pass
 * on its error, so a source that fails for one fails for the other. The grids are kept row by row,
 * corners at u + (width + 1) * v and cells at u + width * v, and the size statement allocates
 * them, so it must precede whatever fills them. The file is then written column by column, with
 * counts ahead of their lists.
 */
#include "tools/exhibit_writer.h"

#include "platform/byte_stream.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <sstream>
#include <vector>

namespace tools {
namespace {

// Width of a name field in the file. Names of 33 bytes or more are refused, so one byte of the
// field is left over.
constexpr size_t table_name_size = 33;
constexpr size_t exhibit_name_size = 101;
constexpr int largest_side = 1024;
// Level written for a cell without water; also the highest level the water statement accepts.
constexpr int no_water_level = 1409;
constexpr uint32_t thumbnail_side = 128, thumbnail_rows = 96;

struct ExhibitSourceItem {
    std::string record;
    int u = 0, v = 0, orientation = 0;
    uint32_t colour = 0x808080;
    std::string own_name;
};

// Result of one parse. A width of 0 means that no size has been read yet, which parse tests before
// most statements.
struct ExhibitSource {
    std::string name;
    int width = 0, depth = 0;
    int kind = 0;
    int water_value = 0;
    std::map<char, std::string> terrain_letters;
    std::vector<std::string> terrains;   // names in first-use order (1-based ids in the file)
    // 0 stands for a corner that no corners row has set, since terrain ids begin at 1.
    std::vector<uint8_t> corner_terrain; // table id, u + (width + 1) * v
    std::vector<float> corner_height;
    std::vector<char> cells; // u + width * v
    int water_kind = 0, water_level = no_water_level;
    std::vector<ExhibitSourceItem> items;
};

// Also drops a carriage return, so sources with CRLF line ends parse alike; a string of blanks
// gives an empty one.
std::string trimmed(const std::string& s) {
    const size_t a = s.find_first_not_of(" \t\r");
    if (a == std::string::npos) return {};
    return s.substr(a, s.find_last_not_of(" \t\r") - a + 1);
}

// Appends a new name, so ids follow first use: GRASS, SAND, GRASS gives 1, 2, 1. The iterator is
// taken anew from insert because growing the vector invalidates the old one.
uint8_t terrain_id(ExhibitSource& d, const std::string& name) {
    auto at = std::find(d.terrains.begin(), d.terrains.end(), name);
    if (at == d.terrains.end()) at = d.terrains.insert(at, name);
    return static_cast<uint8_t>(at - d.terrains.begin() + 1);
}

// Works in two modes: while block is empty a line is a statement, otherwise it is the next row of
// that block. Stops at the first error and may leave d partly filled.
bool parse(const std::string& text, ExhibitSource& d, std::string& error) {
    std::istringstream lines(text);
    std::string raw;
    int line_no = 0;
    std::string block; // "corners", "heights" or "cells" while their rows follow
    int row = 0;
    auto fail = [&](const std::string& why) {
        error = "line " + std::to_string(line_no) + ": " + why;
        return false;
    };
    while (std::getline(lines, raw)) {
        ++line_no;
        // Without a ';' find gives npos and substr takes the whole line. The cut comes first, so
        // no name can contain a ';'.
        const std::string line = trimmed(raw.substr(0, raw.find(';')));
        if (line.empty()) continue;
        if (!block.empty()) {
            // Corners are the grid points around the cells: a 3 by 2 design has 3 rows of 4
            // corners but 2 rows of 3 cells.
            const int rows = block == "cells" ? d.depth : d.depth + 1;
            const int columns = block == "cells" ? d.width : d.width + 1;
            if (block == "heights") {
                std::istringstream values(line);
                for (int u = 0; u < columns; ++u) {
                    float h = 0;
                    if (!(values >> h)) return fail("a heights row needs " + std::to_string(columns) + " numbers");
                    d.corner_height[static_cast<size_t>(u + columns * row)] = h;
                }
            } else {
                if (static_cast<int>(line.size()) != columns)
                    return fail("a " + block + " row needs " + std::to_string(columns) + " characters");
                for (int u = 0; u < columns; ++u) {
                    const char c = line[static_cast<size_t>(u)];
                    if (block == "cells") {
                        if (std::string(".+#~").find(c) == std::string::npos) return fail("unknown cell code");
                        d.cells[static_cast<size_t>(u + columns * row)] = c;
                    } else {
                        // The terrains statement has to stand before the corners rows that use its
                        // letters.
                        auto t = d.terrain_letters.find(c);
                        if (t == d.terrain_letters.end()) return fail(std::string("no terrain for letter ") + c);
                        // Ids are given out here and not at the terrains statement, so a terrain
                        // that is declared but never placed does not reach the file.
                        d.corner_terrain[static_cast<size_t>(u + columns * row)] = terrain_id(d, t->second);
                    }
                }
            }
            // After the last row the next line is read as a statement again.
            if (++row == rows) block.clear();
            continue;
        }
        std::istringstream words(line);
        std::string key;
        words >> key;
        if (key == "name") {
            d.name = trimmed(line.substr(4));
            if (d.name.size() >= exhibit_name_size) return fail("the name is longer than 100 bytes");
        } else if (key == "size") {
            if (!(words >> d.width >> d.depth) || d.width < 1 || d.depth < 1 || d.width > largest_side ||
                d.depth > largest_side)
                return fail("size needs a width and a depth of 1 to 1024");
            // With both sides already checked the products fit an int: at most 1025 * 1025 =
            // 1050625 corners. The values assigned here stand for blocks the source leaves out; a
            // second size statement clears earlier rows.
            const size_t corners = static_cast<size_t>((d.width + 1) * (d.depth + 1));
            d.corner_terrain.assign(corners, 0);
            d.corner_height.assign(corners, 0.0f);
            d.cells.assign(static_cast<size_t>(d.width * d.depth), '.');
        } else if (d.width == 0) {
            // The name statement is tested earlier, so it may stand before size.
            return fail("size comes first");
        } else if (key == "kind") {
            if (!(words >> d.kind) || d.kind < 0 || d.kind > 3) return fail("kind is 0 to 3");
        } else if (key == "water_value") {
            if (!(words >> d.water_value)) return fail("water_value needs a number");
        } else if (key == "terrains") {
            std::string pair;
            while (words >> pair) {
                // The shortest pair is three characters, such as G=X; size() - 2 is the length of
                // the name after the letter and '='.
                if (pair.size() < 3 || pair[1] != '=' || pair.size() - 2 >= table_name_size)
                    return fail("terrains are given as L=NAME");
                d.terrain_letters[pair[0]] = pair.substr(2);
            }
        } else if (key == "corners" || key == "heights" || key == "cells") {
            block = key;
            row = 0;
        } else if (key == "water") {
            if (!(words >> d.water_kind >> d.water_level) || d.water_kind < 0 || d.water_kind > 3 ||
                d.water_level < 0 || d.water_level > no_water_level)
                return fail("water needs a kind of 0 to 3 and a level of 0 to 1409");
        } else if (key == "item") {
            ExhibitSourceItem item;
            if (!(words >> item.record >> item.u >> item.v) || item.record.size() >= table_name_size)
                return fail("item needs a catalogue name and a cell");
            if (item.u < 0 || item.v < 0 || item.u >= d.width || item.v >= d.depth) return fail("item off the design");
            std::string word;
            while (words >> word) {
                if (word == "colour") {
                    words >> std::hex >> item.colour >> std::dec;
                } else if (word == "own") {
                    // Takes the rest of the line, so own has to be the last option of an item.
                    std::getline(words, item.own_name);
                    item.own_name = trimmed(item.own_name);
                } else if (word.size() == 1 && word[0] >= '0' && word[0] <= '7') {
                    item.orientation = word[0] - '0';
                } else {
                    return fail("orientation is 0 to 7");
                }
            }
            d.items.push_back(item);
        } else {
            return fail("unknown statement " + key);
        }
    }
    // The source ended inside a block; without this check the remaining rows would silently keep
    // their defaults.
    if (!block.empty()) return fail("the " + block + " rows end early");
    if (d.width == 0) return fail("no size");
    return true;
}

// Both enclosure codes give 1; a '~' cell differs from '#' by the water kind and level written
// after this byte.
uint8_t cell_code(char c) { return c == '#' || c == '~' ? 1 : c == '+' ? 255 : 0; }

uint32_t terrain_colour(const std::string& name) {
    if (name == "GRASS") return 0x5A9A3C;
    if (name == "DIRT") return 0x8A6A44;
    if (name == "SAND") return 0xD8C48A;
    if (name == "ROCK") return 0x8C8C88;
    if (name == "SEABED") return 0xB8A878;
    return 0x909090;
}

// Averages each colour channel by itself, so no carry runs into the next: 0x5A9A3C with 0x202020
// gives 0x3D5D2E.
uint32_t mixed(uint32_t a, uint32_t b) {
    uint32_t out = 0;
    for (int shift : {0, 8, 16}) out |= ((((a >> shift) & 0xFF) + ((b >> shift) & 0xFF)) / 2) << shift;
    return out;
}

} // namespace

// The image is assigned after the last write, so a failed parse leaves the caller's string as it
// was.
bool exhibit_from_source(const std::string& source, std::string& image, std::string& error) {
    ExhibitSource d;
    if (!parse(source, d, error)) return false;
    std::vector<std::string> types;
    for (const ExhibitSourceItem& item : d.items)
        if (std::find(types.begin(), types.end(), item.record) == types.end()) types.push_back(item.record);

    std::vector<uint8_t> bytes;
    ByteWriter out(bytes);
    out.u16(3); // header version
    out.u16(4); // body version
    out.u64(0); // saved: no time for a design that comes with the game
    out.u64(0);
    out.u16(static_cast<uint16_t>(types.size()));
    for (const std::string& t : types) out.fixed_string(t.c_str(), table_name_size);
    out.u32(0); // game day, minutes, base year
    out.f32(0.0f);
    out.u32(0);
    out.fixed_string(d.name.c_str(), exhibit_name_size);

    out.u16(static_cast<uint16_t>(d.width));
    out.u16(static_cast<uint16_t>(d.depth));
    out.u8(static_cast<uint8_t>(d.kind));
    out.i16(static_cast<int16_t>(d.water_value));
    out.u16(0); // the wall type is found among the items
    out.u16(static_cast<uint16_t>(d.terrains.size()));
    for (const std::string& t : d.terrains) out.fixed_string(t.c_str(), table_name_size);
    // The file runs along v first, the grid in memory along u. At width 2 and depth 1 the corners
    // go out from indices 0, 3, 1, 4, 2, 5.
    for (int u = 0; u <= d.width; ++u)
        for (int v = 0; v <= d.depth; ++v) {
            const size_t k = static_cast<size_t>(u + (d.width + 1) * v);
            out.u8(d.corner_terrain[k]);
            out.f32(d.corner_height[k]);
        }
    for (int u = 0; u < d.width; ++u)
        for (int v = 0; v < d.depth; ++v) {
            const char c = d.cells[static_cast<size_t>(u + d.width * v)];
            out.u8(cell_code(c));
            out.u16(static_cast<uint16_t>(c == '~' ? d.water_kind : 0));
            out.u16(static_cast<uint16_t>(c == '~' ? d.water_level : no_water_level));
        }
    out.u32(static_cast<uint32_t>(d.items.size()));
    for (const ExhibitSourceItem& item : d.items) {
        // The own name has its length in front instead of a fixed field; an item without one
        // writes 0 and no text.
        out.u16(static_cast<uint16_t>(item.own_name.size()));
        out.bytes(item.own_name.data(), item.own_name.size());
        out.fixed_string(item.record.c_str(), table_name_size);
        out.u8(static_cast<uint8_t>(item.orientation));
        out.i16(static_cast<int16_t>(item.u));
        out.i16(static_cast<int16_t>(item.v));
        out.i16(0);    // texture variant
        out.f32(0.0f); // elevation
        out.f32(0.0f); // damage
    }
    image.assign(bytes.begin(), bytes.end());
    return true;
}

bool exhibit_thumbnail(const std::string& source, Picture& out, std::string& error) {
    ExhibitSource d;
    if (!parse(source, d, error)) return false;
    out.width = out.height = thumbnail_side;
    out.argb.assign(size_t(thumbnail_side) * thumbnail_side, 0xFF000000u);
    // Whole cells of one size, the design centred in the top 128 × 96.
    const int cell = std::max(1, std::min<int>(thumbnail_side / d.width, thumbnail_rows / d.depth));
    // A 20 by 10 design gets cells of min(6, 9) = 6 pixels, left 4 and top 18. At width 200 the
    // cell is held at 1 and left becomes -36, so both edges are cut evenly.
    const int left = (static_cast<int>(thumbnail_side) - cell * d.width) / 2;
    const int top = (static_cast<int>(thumbnail_rows) - cell * d.depth) / 2;
    // The inset shrinks the square on each side. The bounds test is needed for designs larger than
    // the picture, whose offsets are negative.
    auto fill = [&](int u, int v, uint32_t rgb, int inset) {
        for (int y = top + v * cell + inset; y < top + (v + 1) * cell - inset; ++y)
            for (int x = left + u * cell + inset; x < left + (u + 1) * cell - inset; ++x)
                if (x >= 0 && y >= 0 && x < static_cast<int>(thumbnail_side) && y < static_cast<int>(thumbnail_rows))
                    out.at(uint32_t(x), uint32_t(y)) = 0xFF000000u | rgb;
    };
    for (int v = 0; v < d.depth; ++v)
        for (int u = 0; u < d.width; ++u) {
            // A cell takes the terrain of its corner at (u, v) alone; id 0 falls through to the
            // default grey.
            const uint8_t t = d.corner_terrain[static_cast<size_t>(u + (d.width + 1) * v)];
            uint32_t rgb = terrain_colour(t ? d.terrains[t - 1u] : std::string());
            const char c = d.cells[static_cast<size_t>(u + d.width * v)];
            if (c == '~') rgb = 0x3A78C8;
            if (c == '.') rgb = mixed(rgb, 0x202020);
            fill(u, v, rgb, 0);
        }
    // Items come last so that the ground does not cover them. With cells of 6 pixels the inset is
    // 1 and the mark 4 by 4; below 4 pixels it fills the cell.
    for (const ExhibitSourceItem& item : d.items) fill(item.u, item.v, item.colour, cell / 4);
    return true;
}

} // namespace tools
