/*
 * Turns a text description of a zoo map into the binary map layout of a chosen version. Parsing
 * splits each line into words and lets one parser object apply them to a shared map model in
 * order, so a later line overwrites an earlier one where they overlap, and the size must come
 * first because it allocates the grids. Writing puts out a header, then the sections that the
 * version's layout lists. The section writers choose fields by comparing section values, so the
 * order of that enumeration is part of the format logic. Terrain and road names are stored as
 * entries counted from 1, leaving 0 for none.
 */
#include "tools/zoo_map_writer.h"

#include "platform/byte_stream.h"

#include <strings.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <sstream>

namespace tools {

using S = ZooMapSection;

namespace {

// World units along one side of a cell: cell 3 spans 96 to 128.
constexpr int cell_size = 32;

// The words of a line; "..." keeps blanks inside a word (the quotes dropped).
std::vector<std::string> words_of(const std::string& line) {
    std::vector<std::string> out;
    std::string word;
    // The flag any records that a word has begun even if it has no letters, so "" yields an empty
    // word instead of vanishing. The letters alone could not tell that from a run of blanks.
    bool quoted = false, any = false;
    for (char c : line) {
        if (c == '"') {
            // Quotes may open in the middle of a word: name="Old Oak" comes out as the single word
            // name=Old Oak, which the option parser can then split at the equals sign.
            quoted = !quoted;
            any = true;
        } else if (!quoted && (c == ' ' || c == '\t' || c == '\r')) {
            if (any) out.push_back(word);
            word.clear();
            any = false;
        } else {
            word += c;
            any = true;
        }
    }
    if (any) out.push_back(word);
    return out;
}

// Accepts the text only if the number reaches its end, so "12x" and an empty text fail, and out
// keeps its old value then.
bool to_int(const std::string& text, int& out) {
    char* end = nullptr;
    const long v = std::strtol(text.c_str(), &end, 10);
    if (text.empty() || *end) return false;
    out = static_cast<int>(v);
    return true;
}

// Reads in the classic locale, so the decimal point is a dot whatever the program's locale is. The
// peek demands that nothing follows the number: "1.5x" fails. Unlike to_int, a failure may already
// have changed out.
bool to_float(const std::string& text, float& out) {
    std::istringstream s(text);
    s.imbue(std::locale::classic());
    s >> out;
    return !text.empty() && s && s.peek() == std::char_traits<char>::eof();
}

// Numbers separated by commas ("3,4,5").
bool to_floats(const std::string& text, float* out, int n) {
    std::string rest = text;
    for (int i = 0; i < n; ++i) {
        const size_t comma = rest.find(',');
        // A comma must be missing exactly at the last value. With n at 3, "3,4" fails at the
        // second value and "3,4,5,6" at the third. Values read before the failure stay in out.
        if ((comma == std::string::npos) != (i == n - 1)) return false;
        if (!to_float(rest.substr(0, comma), out[i])) return false;
        rest = comma == std::string::npos ? "" : rest.substr(comma + 1);
    }
    return true;
}

// Applies one line at a time to the map it was given by reference. line() stores the line's number
// and words for the helpers, which return false after setting the error, so that conditions can be
// chained with && and ||. A line that fails may already have changed part of the map, so the map
// is of no use after an error.
class Parser {
public:
    Parser(ZooMapSource& map, std::string& error) : map(map), error(error) {}

    // w must hold at least one word; the caller skips empty lines. Handlers check the word count
    // before they index further words.
    bool line(int number, const std::vector<std::string>& w) {
        at = number;
        words = &w;
        const std::string& c = w[0];
        // The other commands work on grids that exist only once the size is known, and their range
        // checks compare with the map's width and depth.
        if (c != "size" && map.width == 0) return fail("the map's size comes first");
        if (c == "size") return size();
        if (c == "group") return count(2) && integer(1, map.group_id);
        // The comma expression stores the value and then yields true. Without it the stored 0
        // would itself count as failure.
        if (c == "short_header") return count(1) && (map.header_format = 0, true);
        if (c == "map_terrain") return count(2) && (map.map_terrain = w[1], true);
        // The rectangle is in cells, so its last valid index is one less than the size; terrain,
        // height and ramp use corners and allow the full width and depth.
        if (c == "entry") return count(5) && rect(1, map.entry, map.width - 1, map.depth - 1);
        if (c == "visitors") return count(2) && integer(1, map.visitor_target);
        if (c == "terrain") return terrain();
        if (c == "height") return height();
        if (c == "ramp") return ramp();
        if (c == "water") return water();
        if (c == "outside") return outside();
        if (c == "road") return road();
        if (c == "item") return item();
        if (c == "decor" || c == "model") return decor(c == "decor");
        if (c == "train" || c == "boat") return ride(c == "train" ? map.stations : map.lakes);
        if (c == "tank") return tank();
        if (c == "animal") return animal();
        if (c == "staff" || c == "visitor") return person(c == "staff");
        return fail("unknown command \"" + c + "\"");
    }

private:
    // Returns false so that a check can end in "|| fail(...)". A second call replaces the first
    // message: an item placed off the map is reported with the item usage line, not with the
    // message from cell().
    bool fail(const std::string& what) {
        error = "line " + std::to_string(at) + ": " + what;
        return false;
    }
    // n includes the command word itself, while the message counts only the values after it.
    bool count(size_t n) {
        return words->size() == n || fail("\"" + (*words)[0] + "\" takes " + std::to_string(n - 1) + " values");
    }
    bool integer(size_t i, int& out) {
        return to_int((*words)[i], out) || fail("\"" + (*words)[i] + "\" is not a whole number");
    }
    bool real(size_t i, float& out) {
        return to_float((*words)[i], out) || fail("\"" + (*words)[i] + "\" is not a number");
    }
    // Four whole numbers from word i on, a rectangle within 0..max_x, 0..max_z.
    bool rect(size_t i, int* r, int max_x, int max_z) {
        // The words are x1 z1 x2 z2 with both ends included, so equal ends give a strip one cell
        // or corner wide. The caller must have made sure that four words exist from i on.
        for (int k = 0; k < 4; ++k)
            if (!integer(i + k, r[k])) return false;
        if (r[0] < 0 || r[1] < 0 || r[0] > r[2] || r[1] > r[3] || r[2] > max_x || r[3] > max_z)
            return fail("the rectangle leaves the map");
        return true;
    }
    // An optional rectangle at word i (the whole range without one).
    bool optional_rect(size_t i, int* r, int max_x, int max_z) {
        // The caller must have checked that there are at least i words; exactly i means that no
        // rectangle follows. One to three extra words are an error rather than a partial
        // rectangle.
        if (words->size() == i) {
            r[0] = r[1] = 0, r[2] = max_x, r[3] = max_z;
            return true;
        }
        return words->size() == i + 4 ? rect(i, r, max_x, max_z) : fail("a rectangle takes four values");
    }
    bool cell(int x, int z) {
        return (x >= 0 && z >= 0 && x < map.width && z < map.depth) || fail("a cell off the map");
    }

    bool size() {
        int w = 0, d = 0;
        if (!count(3) || !integer(1, w) || !integer(2, d)) return false;
        // A width other than 0 marks the size as given. A second size would wipe the grids that
        // earlier lines have filled.
        if (map.width) return fail("the size is given twice");
        if (w < 1 || d < 1 || w > 2048 || d > 2048) return fail("a map is 1 to 2048 cells each way");
        map.resize(w, d);
        return true;
    }
    template <class Visit>
    void corners(const int* r, Visit visit) {
        // The rectangle counts corners, not cells: a map 10 cells wide has corners 0 to 10, and
        // cells 2 to 4 lie between corners 2 and 5.
        for (int x = r[0]; x <= r[2]; ++x)
            for (int z = r[1]; z <= r[3]; ++z) visit(map.corner_index(x, z), x, z);
    }
    template <class Visit>
    void cells(const int* r, Visit visit) {
        for (int x = r[0]; x <= r[2]; ++x)
            for (int z = r[1]; z <= r[3]; ++z) visit(map.cell_index(x, z));
    }
    bool terrain() {
        int r[4];
        if (words->size() < 2 || !optional_rect(2, r, map.width, map.depth)) return false;
        // The name joins the table when first used, so the order of terrain lines sets the entry
        // numbers. The first terrain named becomes entry 1, which parse_zoo_map also gives to
        // corners left uncovered.
        const uint16_t entry = ZooMapSource::entry_of(map.terrain_names, (*words)[1]);
        corners(r, [&](size_t i, int, int) { map.corner_terrain[i] = static_cast<uint8_t>(entry); });
        return true;
    }
    bool height() {
        int r[4];
        float h = 0;
        if (words->size() < 2 || !real(1, h) || !optional_rect(2, r, map.width, map.depth)) return false;
        corners(r, [&](size_t i, int, int) { map.corner_height[i] = h; });
        return true;
    }
    bool ramp() {
        int r[4];
        float from = 0, to = 0;
        const std::vector<std::string>& w = *words;
        if (!count(8) || !real(1, from) || !real(2, to) || !rect(4, r, map.width, map.depth)) return false;
        if (w[3] != "x" && w[3] != "z") return fail("a ramp runs along x or z");
        const bool along_x = w[3] == "x";
        // Heights run evenly from the first corner to the last, both included. "ramp 0 8 x 2 0 6
        // 5" has a span of 4 and sets corners x 2 to 6 to 0, 2, 4, 6 and 8 for z 0 to 5. A span of
        // 0 would divide by zero, so such a strip takes the starting height.
        const int span = along_x ? r[2] - r[0] : r[3] - r[1];
        corners(r, [&](size_t i, int x, int z) {
            const int step = along_x ? x - r[0] : z - r[1];
            map.corner_height[i] =
                span ? from + (to - from) * static_cast<float>(step) / static_cast<float>(span) : from;
        });
        return true;
    }
    bool water() {
        int r[4];
        float h = 0;
        const std::vector<std::string>& w = *words;
        if (!count(7) || !real(2, h) || !rect(3, r, map.width - 1, map.depth - 1)) return false;
        // "none" removes water laid by an earlier line; it still takes a height word, whose value
        // is then ignored.
        const int kind = w[1] == "none" ? 0 : w[1] == "pond" ? 1 : w[1] == "pool" ? 2 : -1;
        if (kind < 0) return fail("water is none, pond or pool");
        // The fraction of the height is dropped before the offset is added, so 2.9 is stored as 2
        // plus the offset.
        const uint16_t level = kind ? static_cast<uint16_t>(static_cast<int>(h) + ZooMapSource::level_offset)
                                    : ZooMapSource::no_water_level;
        cells(r, [&](size_t i) {
            map.water_kind[i] = static_cast<uint8_t>(kind);
            map.water_level[i] = level;
        });
        return true;
    }
    bool outside() {
        int r[4];
        if (!count(5) || !rect(1, r, map.width - 1, map.depth - 1)) return false;
        cells(r, [&](size_t i) { map.outside[i] = 1; });
        return true;
    }
    bool road() {
        int r[4];
        if (!count(6) || !rect(2, r, map.width - 1, map.depth - 1)) return false;
        const uint16_t entry = ZooMapSource::entry_of(map.road_names, (*words)[1]);
        // Roads are laid in blocks of 4 x 4 cells, so the rectangle grows outwards to block
        // borders: x 5 to 9 becomes 4 to 11. The minimum cuts a block that would pass the map's
        // edge, so on a map 10 wide it ends at 9.
        int tiles[4] = {r[0] & ~3, r[1] & ~3, std::min((r[2] | 3), map.width - 1), std::min((r[3] | 3), map.depth - 1)};
        cells(tiles, [&](size_t i) { map.roads[i] = entry; });
        return true;
    }
    // key=value options after the fixed words.
    template <class Option>
    bool options(size_t from, Option option) {
        // A word without an equals sign is passed as a key with an empty value, which is how flags
        // such as "open" and "young" work. The callback returns false both for an unknown key and
        // for a bad value, and both get the same message.
        for (size_t i = from; i < words->size(); ++i) {
            const std::string& w = (*words)[i];
            const size_t eq = w.find('=');
            if (!option(w.substr(0, eq), eq == std::string::npos ? std::string() : w.substr(eq + 1)))
                return fail("\"" + w + "\" is no option of \"" + (*words)[0] + "\"");
        }
        return true;
    }
    bool item() {
        ZooMapItemEntry e;
        if (words->size() < 4 || !integer(2, e.x) || !integer(3, e.z) || !cell(e.x, e.z))
            return fail("item NAME X Z ...");
        e.name = (*words)[1];
        if (!options(4, [&](const std::string& k, const std::string& v) {
                if (k == "o") return to_int(v, e.orientation) && e.orientation >= 0 && e.orientation <= 7;
                if (k == "v") return to_int(v, e.variant);
                // Options without a useful value return true through the assignment, so the
                // presence of the word is enough.
                if (k == "open") return (e.open = true);
                if (k == "name") return (e.shown = v, true);
                if (k == "damage") return to_float(v, e.damage);
                if (k == "elevation") return to_float(v, e.elevation);
                return false;
            }))
            return false;
        map.items.push_back(e);
        return true;
    }
    bool gender(size_t i, char& out) {
        const std::string& g = (*words)[i];
        if (g != "M" && g != "F") return fail("a gender is M or F");
        out = g[0];
        return true;
    }
    bool animal() {
        ZooMapAnimalEntry e;
        if (words->size() < 5 || !gender(2, e.gender) || !integer(3, e.x) || !integer(4, e.z) || !cell(e.x, e.z))
            return fail("animal CODE M|F X Z ...");
        e.code = (*words)[1];
        if (!options(5, [&](const std::string& k, const std::string& v) {
                if (k == "model") return (e.model = v, true);
                // The assignment yields false, so it is negated to report the option as accepted.
                if (k == "young") return !(e.adult = false);
                // Both "born" and "age" may be given, but a section stores only one of them: up to
                // N5 the birth day, from N6 on the age.
                if (k == "born") return to_int(v, e.birth_day);
                if (k == "age") return to_int(v, e.age);
                if (k == "v") return to_int(v, e.variant);
                if (k == "heading") return to_int(v, e.heading) && e.heading >= 0 && e.heading <= 7;
                if (k == "activeness") return to_int(v, e.activeness) && e.activeness >= 0 && e.activeness <= 100;
                if (k == "playfulness") return to_int(v, e.playfulness) && e.playfulness >= 0 && e.playfulness <= 100;
                // At most 32 characters, because the name's field in the file has 33 with its
                // terminator.
                if (k == "name") return !v.empty() && v.size() <= 32 && (e.name = v, true);
                return false;
            }))
            return false;
        map.animals.push_back(e);
        return true;
    }
    bool person(bool staff) {
        // Staff lines have a type word before the gender, which moves the later words on by one.
        // This local hides the member of the same name only here; fail() still reports the line
        // number.
        const size_t at = staff ? 2 : 1;
        ZooMapPersonEntry e;
        if (words->size() < at + 3 || !gender(at, e.gender) || !integer(at + 1, e.x) || !integer(at + 2, e.z) ||
            !cell(e.x, e.z))
            return fail(staff ? "staff TYPE M|F X Z ..." : "visitor M|F X Z ...");
        if (staff) e.type = (*words)[1];
        if (!options(at + 3, [&](const std::string& k, const std::string& v) {
                if (k == "model") return (e.model = v, true);
                if (k == "name") return (e.name = v, true);
                if (k == "heading") return to_int(v, e.heading) && e.heading >= 0 && e.heading <= 7;
                // Refused for staff. For a visitor it changes the leading value of the record from
                // 1 to 2.
                if (k == "join") return !staff && (e.joins = true);
                return false;
            }))
            return false;
        (staff ? map.staff : map.visitors).push_back(e);
        return true;
    }
    bool decor(bool typed) {
        // "decor" has its cell right after the name, while "model" has the word static or animated
        // in between, so its coordinates start one word later.
        const size_t at_x = typed ? 2 : 3;
        ZooMapDecorEntry e;
        e.typed = typed;
        if (words->size() < at_x + 2 || !integer(at_x, e.x) || !integer(at_x + 1, e.z) || !cell(e.x, e.z))
            return fail(typed ? "decor NAME X Z ..." : "model NAME static|animated X Z ...");
        e.name = (*words)[1];
        if (!typed) {
            const std::string& kind = (*words)[2];
            if (kind != "static" && kind != "animated") return fail("a model is static or animated");
            e.animated = kind == "animated";
        }
        bool placed = false;
        if (!options(at_x + 2, [&](const std::string& k, const std::string& v) {
                if (k == "heading") return to_float(v, e.heading);
                // Takes three values: two ground coordinates, then the height. The flag keeps the
                // default placement below from overwriting them.
                if (k == "at") return (placed = true, to_floats(v, e.position, 3));
                return false;
            }))
            return false;
        if (!placed) {
            // Without "at" the object stands in the middle of its cell: x 3 gives 3 * 32 + 16 =
            // 112. Its height is the mean of the cell's four corners as they are at this line, so
            // height and ramp lines that come later do not move it.
            e.position[0] = static_cast<float>(e.x * cell_size + cell_size / 2);
            e.position[1] = static_cast<float>(e.z * cell_size + cell_size / 2);
            float sum = 0;
            for (int dx = 0; dx <= 1; ++dx)
                for (int dz = 0; dz <= 1; ++dz) sum += map.corner_height[map.corner_index(e.x + dx, e.z + dz)];
            e.position[2] = sum / 4;
        }
        map.decor.push_back(e);
        return true;
    }
    bool ride(std::vector<ZooMapRide>& rides) {
        ZooMapRide r;
        // The command, its cell and complete pairs make an odd number of words, so an even count
        // means half a pair. No pairs at all is accepted.
        if (words->size() < 3 || words->size() % 2 == 0 || !integer(1, r.x) || !integer(2, r.z) || !cell(r.x, r.z))
            return fail("\"" + (*words)[0] + "\" takes X Z and pairs of X Z");
        for (size_t i = 3; i + 1 < words->size(); i += 2) {
            int x = 0, z = 0;
            if (!integer(i, x) || !integer(i + 1, z) || !cell(x, z)) return false;
            r.points.push_back({x, z});
        }
        rides.push_back(r);
        return true;
    }
    bool tank() {
        ZooMapTankEntry t;
        int r[4];
        if (words->size() < 7 || !integer(2, t.variant) || !rect(3, r, map.width - 1, map.depth - 1))
            return fail("tank NAME V X1 Z1 X2 Z2 ...");
        t.name = (*words)[1];
        t.x1 = r[0], t.z1 = r[1], t.x2 = r[2], t.z2 = r[3];
        // The anchor starts at the rectangle's first corner and stays there unless an option moves
        // it.
        t.anchor_x = t.x1, t.anchor_z = t.z1;
        if (!options(7, [&](const std::string& k, const std::string& v) {
                float f[3];
                // A known key with bad numbers falls through to the final false, so options()
                // reports it like an unknown key. The values are read as floats and lose their
                // fraction.
                if (k == "anchor" && to_floats(v, f, 2)) {
                    t.anchor_x = static_cast<int>(f[0]), t.anchor_z = static_cast<int>(f[1]);
                    return true;
                }
                if (k == "stair" && to_floats(v, f, 3)) {
                    t.parts.push_back(
                        {"TANK_STAIR", static_cast<int>(f[0]), static_cast<int>(f[1]), static_cast<int>(f[2]), 0});
                    return true;
                }
                return false;
            }))
            return false;
        map.tanks.push_back(t);
        return true;
    }

    ZooMapSource& map;
    std::string& error;
    int at = 0;
    // Points at the caller's vector and holds only while line() runs.
    const std::vector<std::string>* words = nullptr;
};

// Keeps at most n - 1 characters, so a field of 9 turns ABCDEFGHIJ into ABCDEFGH.
void put_name(ByteWriter& out, const std::string& name, size_t n) {
    // Always terminated within the field.
    out.fixed_string(name.substr(0, n - 1).c_str(), n);
}

// Each later form repeats the earlier one and adds to it, which is why the early returns stand
// between the layers. G1 has the road names and plain road entries, G2 adds the letters, G3 the
// outside cells, G4 and G5 the water. Layers after the roads are run-length coded.
void write_grid(ByteWriter& out, const ZooMapSource& m, ZooMapSection variant) {
    out.u16(static_cast<uint16_t>(m.road_names.size()));
    for (const std::string& n : m.road_names) put_name(out, n, zoo_map::road_name_size);
    for (uint16_t r : m.roads) out.u16(r);
    if (variant == S::G1) return;
    auto layer = [&](const auto& values, bool wide) {
        write_zoo_map_runs(out, std::vector<uint16_t>(values.begin(), values.end()), wide);
    };
    layer(m.letters, false);
    if (variant == S::G2) return;
    layer(m.outside, false);
    if (variant == S::G3) return;
    layer(m.water_kind, false);
    if (variant == S::G4) {
        // G4 has one byte for a water level and keeps only the low half, so 0x0102 goes out as 02.
        // G5 writes the full 16 bits.
        std::vector<uint16_t> low(m.water_level.size());
        std::transform(m.water_level.begin(), m.water_level.end(), low.begin(), [](uint16_t v) { return v & 0xFF; });
        write_zoo_map_runs(out, low, false);
    } else {
        layer(m.water_level, true);
    }
}

void write_corners(ByteWriter& out, const ZooMapSource& m, bool double_grid) {
    out.u16(static_cast<uint16_t>(m.terrain_names.size()));
    for (const std::string& n : m.terrain_names) put_name(out, n, zoo_map::terrain_name_size);
    // A map 10 cells wide gives 11 records across in the single grid and 21 in the double one.
    // Halving the position rounds down, so records 4 and 5 both read corner 2, and the last record
    // still reads corner 10.
    const int step = double_grid ? 2 : 1;
    for (int gx = 0; gx <= m.width * step; ++gx)
        for (int gz = 0; gz <= m.depth * step; ++gz) {
            // The in-between records of the double grid repeat the corner before them.
            const size_t i = m.corner_index(gx / step, gz / step);
            out.u8(m.corner_terrain[i]);
            out.f32(m.corner_height[i]);
            out.u8(m.corner_flags[i]);
        }
}

void write_items(ByteWriter& out, const ZooMapSource& m, ZooMapSection v) {
    for (const ZooMapItemEntry& e : m.items) {
        // The list has no count: a 1 comes before each item and a 0 after the last, so an empty
        // list is just the 0.
        out.u8(1);
        if (zoo_map::item_has_display_name(v)) put_name(out, e.shown, zoo_map::item_name_size);
        put_name(out, e.name, zoo_map::item_name_size);
        out.i8(static_cast<int8_t>(e.orientation));
        out.u16(static_cast<uint16_t>(e.x));
        out.u16(static_cast<uint16_t>(e.z));
        // The fields after the position vary with the section. Their order here is the order in
        // the file, so a new field has to go in at its exact place.
        if (zoo_map::item_has_damage(v)) out.f32(e.damage);
        if (zoo_map::item_has_elevation(v)) out.f32(e.elevation);
        if (zoo_map::item_has_texture_variant(v)) out.i16(static_cast<int16_t>(e.variant));
        if (zoo_map::item_has_open_flag(v)) out.u8(e.open ? 1 : 0);
    }
    out.u8(0);
}

void write_rides(ByteWriter& out, const std::vector<ZooMapRide>& rides) {
    // Unlike items and tanks, rides are counted: first the number of rides, then for each its
    // cell, its number of points and the points.
    out.u32(static_cast<uint32_t>(rides.size()));
    for (const ZooMapRide& r : rides) {
        out.u16(static_cast<uint16_t>(r.x));
        out.u16(static_cast<uint16_t>(r.z));
        out.u32(static_cast<uint32_t>(r.points.size()));
        for (auto [x, z] : r.points) {
            out.u16(static_cast<uint16_t>(x));
            out.u16(static_cast<uint16_t>(z));
        }
    }
}

void write_tanks(ByteWriter& out, const ZooMapSource& m) {
    for (const ZooMapTankEntry& t : m.tanks) {
        out.u8(1);
        put_name(out, t.name, zoo_map::item_name_size);
        out.u16(static_cast<uint16_t>(t.variant));
        for (int v : {t.x1, t.z1, t.x2, t.z2}) out.u16(static_cast<uint16_t>(v));
        out.zeros(16);
        out.u16(static_cast<uint16_t>(t.anchor_x));
        out.u16(static_cast<uint16_t>(t.anchor_z));
        out.u8(t.existing ? 1 : 0);
        out.zeros(8);
        out.u8(t.state);
        out.f32(t.water_state);
        out.u16(0);
        // Both ends of the rectangle count: x 4 to 6 and z 2 to 3 make 3 * 2 = 6 cells, one byte
        // each. A tank without a cell list, as the parser leaves it, gets 1 throughout; a list
        // that is given must have at least this many entries, or the loop reads past its end.
        const size_t cells = static_cast<size_t>(t.x2 - t.x1 + 1) * (t.z2 - t.z1 + 1);
        for (size_t i = 0; i < cells; ++i) out.u8(t.cells.empty() ? 1 : t.cells[i]);
        out.u32(static_cast<uint32_t>(t.parts.size()));
        for (const ZooMapTankPartEntry& p : t.parts) {
            put_name(out, p.name, zoo_map::item_name_size);
            out.u8(static_cast<uint8_t>(p.orientation));
            out.u16(static_cast<uint16_t>(p.x));
            out.u16(static_cast<uint16_t>(p.z));
            out.u16(static_cast<uint16_t>(p.extra));
        }
    }
    out.u8(0);
}

// The unit sections. Values a description does not give: a healthy animal with middling needs, a staff
// member with middling attributes and skills and no research, a visitor with middling needs.
constexpr float middling = 50.0f;

// An animal's values in the order of the record: in the first two forms strength to stamina and the
// training potential, later the model value first. The injury starts at 0: 50 is already the sick threshold.
void put_animal_values(ByteWriter& out, bool model_value_first) {
    // Eleven values are written in either case. The one outside the loop goes first or last, which
    // moves the zero injury from seventh to eighth place when it goes first.
    if (model_value_first) out.f32(middling);
    for (float v : {middling, middling, middling, middling, middling, middling, 0.0f, middling, middling, middling})
        out.f32(v);
    if (!model_value_first) out.f32(middling);
}

// The entry of a name in the animal name table (letters compared without regard to case), 0 when absent.
uint16_t animal_name_entry(const ZooMapSource& m, const std::string& name) {
    // Entries count from 1 to keep 0 free for "not found". When two names differ only in case, the
    // first one wins.
    for (size_t i = 0; i < m.animal_names.size(); ++i)
        if (::strcasecmp(m.animal_names[i].c_str(), name.c_str()) == 0) return static_cast<uint16_t>(i + 1);
    return 0;
}

void write_animals(ByteWriter& out, const ZooMapSource& m, ZooMapSection s) {
    out.u16(static_cast<uint16_t>(m.animals.size()));
    // Numbered per subspecies in the order of the description, as the game numbers animals placed one after
    // another.
    std::map<std::string, uint16_t> numbers;
    for (const ZooMapAnimalEntry& a : m.animals) {
        // A new code starts at 0 in the map and is raised before use, so codes A, B, A get the
        // numbers 1, 1 and 2. The count runs in each form, though only N7 and later store it.
        const uint16_t number = ++numbers[a.code];
        const uint16_t name_entry = a.name.empty() ? 0 : animal_name_entry(m, a.name);
        // A name of the table goes by its entry where the layout stores one, any other as the own name.
        const std::string own_name = name_entry && s >= S::N7 ? std::string() : a.name;
        out.u16(static_cast<uint16_t>(a.x));
        out.u16(static_cast<uint16_t>(a.z));
        put_name(out, a.code, 9);
        out.u8(static_cast<uint8_t>(a.gender));
        // The tests below rely on the N sections being declared in rising order. They cover fields
        // that came and went: the model name ends with N3, just as the adult flag begins with N4.
        if (s <= S::N3) put_name(out, a.model, 33);
        if (s >= S::N4) out.u8(a.adult ? 1 : 0);
        out.i32(s <= S::N5 ? a.birth_day : a.age);
        if (s >= S::N5) out.i16(static_cast<int16_t>(a.variant));
        if (s >= S::N2) out.u8(static_cast<uint8_t>(a.heading));
        if (s >= S::N8) {
            out.i16(-1);
            out.i16(-1);
        }
        // The first two forms end here, with the values in their older order and neither an own
        // name nor the later figures.
        if (s <= S::N2) {
            put_animal_values(out, false);
            put_name(out, "HEALTH_EXCELLENT", 50);
            put_name(out, "", 9);
            continue;
        }
        // The animal record's body: eleven values, activeness and playfulness, training and fame figures
        // (six in the second form, seven else), the name indices (second and third forms), health, disease
        // and the own name.
        put_animal_values(out, true);
        out.u8(static_cast<uint8_t>(a.activeness));
        out.u8(static_cast<uint8_t>(a.playfulness));
        const int figures = s == S::N7 || s == S::N8 ? 6 : 7;
        for (int k = 0; k < figures; ++k) out.f32(0.0f);
        if (s >= S::N7) {
            out.u16(name_entry);
            out.u16(number);
        }
        put_name(out, "HEALTH_EXCELLENT", 50);
        put_name(out, "", 9);
        put_name(out, own_name, 33);
    }
}

// The part of a staff record used from S6 on; named adds three zero fields after the name, from S7
// on. Thirteen middling values follow as four and nine, with a single byte between them.
void write_staff_entry(ByteWriter& out, const ZooMapPersonEntry& p, bool named) {
    put_name(out, p.name, 33);
    if (named) {
        out.u16(0);
        out.u16(0);
        out.u16(0);
    }
    for (int k = 0; k < 4; ++k) out.f32(middling);
    out.i8(0);
    for (int k = 0; k < 9; ++k) out.f32(middling);
    out.u16(0); // no research
}

void write_staff(ByteWriter& out, const ZooMapSource& m, ZooMapSection s) {
    out.u16(static_cast<uint16_t>(m.staff.size()));
    for (const ZooMapPersonEntry& p : m.staff) {
        out.u16(static_cast<uint16_t>(p.x));
        out.u16(static_cast<uint16_t>(p.z));
        if (s == S::S9) out.f32(0.0f);
        put_name(out, p.type, 9);
        out.u8(static_cast<uint8_t>(p.gender));
        if (s <= S::S2) put_name(out, "", 33);
        put_name(out, p.model, 33);
        if (s >= S::S4) out.i16(1);
        if (s >= S::S3) out.i16(1);
        if (s >= S::S2) out.u8(static_cast<uint8_t>(p.heading));
        // S5 alone stores the name and the thirteen values in one piece. Forms before it store no
        // name, and later ones leave both to write_staff_entry at the end of the record.
        if (s == S::S5) {
            put_name(out, p.name, 33);
            for (int k = 0; k < 13; ++k) out.f32(middling);
        }
        if (s >= S::S8) {
            out.i16(-1);
            out.i16(-1);
        }
        if (s == S::S9) {
            out.u8(0);
            out.u8(0);
            out.i16(0);
            out.i16(0);
        }
        if (s >= S::S6) write_staff_entry(out, p, s >= S::S7);
    }
}

void write_visitors(ByteWriter& out, const ZooMapSource& m, ZooMapSection s) {
    for (const ZooMapPersonEntry& p : m.visitors) {
        // This value also shows that a record follows, since the list has no count and ends with a
        // 0. It must therefore never be 0 for a visitor.
        out.u16(p.joins ? 2 : 1);
        out.u16(static_cast<uint16_t>(p.x));
        out.u16(static_cast<uint16_t>(p.z));
        out.u8(static_cast<uint8_t>(p.gender));
        if (s == S::V1) put_name(out, "", 33);
        put_name(out, p.model, 33);
        if (s >= S::V3) out.i16(1);
        if (s >= S::V2) out.i16(1);
        if (s >= S::V5) {
            put_name(out, p.name, 33);
            out.i16(0);
            out.i16(0);
        }
        out.u8(static_cast<uint8_t>(p.heading));
        // V4 and later hold seven values, earlier forms six.
        for (int k = 0; k < (s >= S::V4 ? 7 : 6); ++k) out.f32(middling);
        if (s >= S::V6) out.u8(1);
        if (s >= S::V8) {
            out.i16(-1);
            out.i16(-1);
        }
        if (s == S::V9) out.zeros(6);
        if (s >= S::V7) {
            out.u16(0); // no activity yet
            out.u16(0); // no sightings
        }
    }
    out.u16(0);
}

} // namespace

// Sets the size and resets the grids, discarding what they held. There is one corner more than
// cells each way, so 2 x 2 cells have 9 corners.
void ZooMapSource::resize(int w, int d) {
    width = w, depth = d;
    const size_t cells = static_cast<size_t>(w) * d, corners = static_cast<size_t>(w + 1) * (d + 1);
    roads.assign(cells, 0);
    letters.assign(cells, 0);
    outside.assign(cells, 0);
    water_kind.assign(cells, 0);
    water_level.assign(cells, no_water_level);
    // During parsing no terrain has been named yet, so corners start at 0, the mark by which
    // parse_zoo_map finds the uncovered ones. A map that already has terrain names starts with
    // entry 1.
    corner_terrain.assign(corners, terrain_names.empty() ? 0 : 1);
    corner_height.assign(corners, 0.0f);
    corner_flags.assign(corners, 0);
    // Only corners inside the map get the flag; the rim stays 0. On a 2 x 2 map that is the single
    // corner (1, 1), and on a map one cell wide none.
    for (int x = 1; x < w; ++x)
        for (int z = 1; z < d; ++z) corner_flags[corner_index(x, z)] = 1;
}

// Finds the name, matching case, or appends it, and returns its place counted from 1. A table only
// grows, so entries already stored in the grids stay valid.
uint16_t ZooMapSource::entry_of(std::vector<std::string>& table, const std::string& name) {
    for (size_t i = 0; i < table.size(); ++i)
        if (table[i] == name) return static_cast<uint16_t>(i + 1);
    table.push_back(name);
    return static_cast<uint16_t>(table.size());
}

bool parse_zoo_map(const std::string& text, ZooMapSource& out, std::string& error) {
    // Starts from an empty map, so nothing of an earlier parse remains. After a failure out holds
    // whatever the lines before it set.
    out = ZooMapSource();
    Parser parser(out, error);
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    while (std::getline(lines, line)) {
        ++number;
        if (const size_t semi = line.find(';'); semi != std::string::npos) line.resize(semi);
        const std::vector<std::string> words = words_of(line);
        if (!words.empty() && !parser.line(number, words)) return false;
    }
    // Reached only by a description without commands, as a first command other than size has
    // already failed in the parser.
    if (out.width == 0) {
        error = "the description gives no size";
        return false;
    }
    if (out.terrain_names.empty()) {
        error = "the description names no terrain";
        return false;
    }
    // Corners that no terrain line covers take the first terrain named.
    for (uint8_t& t : out.corner_terrain)
        if (t == 0) t = 1;
    return true;
}

// Reads a table with fields separated by '|'. The first line that is neither blank nor a comment
// names the fields, and later lines each add one name to out. Their order gives the entry numbers
// that animal_name_entry returns.
bool read_animal_name_table(const std::string& source, std::vector<std::string>& out, std::string& error) {
    out.clear();
    auto trimmed = [](const std::string& t) {
        const size_t a = t.find_first_not_of(" \t\r"), b = t.find_last_not_of(" \t\r");
        return a == std::string::npos ? std::string() : t.substr(a, b - a + 1);
    };
    auto values = [&](const std::string& line) {
        std::vector<std::string> v;
        std::istringstream parts(line);
        for (std::string part; std::getline(parts, part, '|');) v.push_back(trimmed(part));
        return v;
    };
    std::istringstream lines(source);
    std::string line;
    int column = -1;
    while (std::getline(lines, line)) {
        if (trimmed(line).empty() || trimmed(line)[0] == ';') continue;
        const std::vector<std::string> v = values(line);
        if (column < 0) {
            // Only the part before a colon is compared, so a header such as "ID:x|NAME:y" selects
            // column 1.
            for (size_t i = 0; i < v.size(); ++i)
                if (v[i].substr(0, v[i].find(':')) == "NAME") column = static_cast<int>(i);
            if (column < 0) {
                error = "the name table has no NAME field";
                return false;
            }
            continue;
        }
        // A row too short to reach the column still adds an empty name. Skipping it would shift
        // the entry numbers of the names after it.
        out.push_back(static_cast<size_t>(column) < v.size() ? v[static_cast<size_t>(column)] : std::string());
    }
    if (column < 0) {
        error = "the name table has no fields";
        return false;
    }
    return true;
}

// Writes runs as a value followed by a one-byte length: 5 5 5 7 becomes 5, 3, 7, 1. With wide the
// value takes two bytes, otherwise only its low byte is kept. An empty list writes nothing.
void write_zoo_map_runs(ByteWriter& out, const std::vector<uint16_t>& values, bool wide) {
    for (size_t i = 0; i < values.size();) {
        size_t n = 1;
        while (i + n < values.size() && n < 256 && values[i + n] == values[i]) ++n;
        if (wide) out.u16(values[i]);
        else out.u8(static_cast<uint8_t>(values[i]));
        // A full run of 256 does not fit a byte and is written as length 0, which is free because
        // a run has at least one value. 300 equal values give the lengths 0 and 44.
        out.u8(static_cast<uint8_t>(n & 0xFF));
        i += n;
    }
}

// Writes one section in the form that s names. Single sections are handled in the switch; the
// families of items, animals and staff are recognised by ranges below it.
void write_zoo_map_section(ByteWriter& out, const ZooMapSource& m, ZooMapSection s) {
    switch (s) {
    case S::T: put_name(out, m.map_terrain, zoo_map::terrain_name_size); return;
    case S::E1:
    case S::E2:
        for (int v : m.entry) out.u16(static_cast<uint16_t>(v));
        if (s == S::E2) out.u16(static_cast<uint16_t>(m.visitor_target));
        return;
    case S::G1:
    case S::G2:
    case S::G3:
    case S::G4:
    case S::G5: write_grid(out, m, s); return;
    case S::C1:
    case S::C2: write_corners(out, m, s == S::C1); return;
    case S::A1:
        // A1 puts a count before the areas, while A2 marks each with a 1 and ends with a 0. The
        // area bytes are copied unchanged in both.
        out.u16(static_cast<uint16_t>(m.areas.size()));
        for (const auto& a : m.areas) out.bytes(a.data(), a.size());
        return;
    case S::A2:
        for (const auto& a : m.areas) {
            out.u8(1);
            out.bytes(a.data(), a.size());
        }
        out.u8(0);
        return;
    case S::D:
        out.u32(static_cast<uint32_t>(m.decor.size()));
        for (const ZooMapDecorEntry& e : m.decor) {
            out.u8(e.typed ? 1 : 0);
            put_name(out, e.name, zoo_map::decor_name_size);
            // Only models have this byte, so a reader must look at the typed byte first to know
            // the record's length.
            if (!e.typed) out.u8(e.animated ? 1 : 0);
            out.f32(e.heading);
            out.u16(static_cast<uint16_t>(e.x));
            out.u16(static_cast<uint16_t>(e.z));
            for (float p : e.position) out.f32(p);
        }
        return;
    case S::R: write_rides(out, m.stations); return;
    case S::B: write_rides(out, m.lakes); return;
    case S::K: write_tanks(out, m); return;
    default: break;
    }
    // The ranges need each family's values to be declared next to one another. Whatever matches
    // none of them is written as visitors, so a new kind of section needs its own case before this
    // point.
    if (s >= S::I1 && s <= S::I6) write_items(out, m, s);
    else if (s >= S::N1 && s <= S::N9) write_animals(out, m, s);
    else if (s >= S::S1 && s <= S::S9) write_staff(out, m, s);
    else write_visitors(out, m, s);
}

// Writes the header format and version, the size and group only for the sized header, then the
// sections in the order of the version's layout. That order comes from the layout table alone. A
// version without a layout gives just the header.
std::vector<uint8_t> write_zoo_map(const ZooMapSource& m, int version) {
    ByteWriter out;
    out.i16(static_cast<int16_t>(m.header_format));
    out.u16(static_cast<uint16_t>(version));
    if (m.header_format == zoo_map::sized_header) {
        out.u16(static_cast<uint16_t>(m.width));
        out.u16(static_cast<uint16_t>(m.depth));
        out.u16(static_cast<uint16_t>(m.group_id));
    }
    if (const ZooMapVersion* layout = zoo_map::version_layout(version))
        for (int k = 0; k < layout->count; ++k) write_zoo_map_section(out, m, layout->sections[k]);
    return out.take();
}

} // namespace tools
