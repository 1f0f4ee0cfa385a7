// ITEM.RES sections and the interaction geometry of an item.
#include "data/park/item_res.h"

#include "data/media/model_res.h"
#include "data/script_input.h"
#include "engine/error_reporter.h"
#include "engine/misc.h"
#include "engine/text/text_encoding.h"
#include "engine/text/text_reader.h"
#include "render3d/textures/texture_manager.h"

#include <strings.h>

#include <cctype>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// The line buffer holds one byte more than this, for the terminator.
constexpr int line_max = 1023;

// The position in this table is the direction code itself, in eighths of a turn. The order must
// stay, because get_interact_point turns a direction by adding the orientation to it.
const char* const direction_words[8] = {"N", "NE", "E", "SE", "S", "SW", "W", "NW"};

// Matches with regard to case, unlike the keys. A null or unknown word gives -1, which both
// callers turn into a fatal error.
int direction_of(const char* word) {
    for (int d = 0; d < 8; ++d)
        if (word && std::strcmp(word, direction_words[d]) == 0) return d;
    return -1;
}

// The destination needs max + 1 bytes, since the terminator is written after the cut. A null
// source gives an empty string.
void copy_cut(char* destination, const char* source, size_t max) {
    size_t n = source ? std::strlen(source) : 0;
    if (n > max) n = max;
    if (n) std::memcpy(destination, source, n);
    destination[n] = 0;
}

// The text must not be null. The copy comes from engine_alloc because the record's strings are
// released with engine_free.
char* duplicate(const char* text) {
    size_t n = std::strlen(text) + 1;
    auto* p = static_cast<char*>(engine_alloc(n));
    std::memcpy(p, text, n);
    return p;
}

// Reads the values of one section; keeps the section's name for error reports.
class ScriptReader {
public:
    ScriptReader(TextReader& r, ItemInfo& i) : reader(r), item(i) {}

    void run();

private:
    // Being noreturn, it lets callers carry on below a failed check without a return of their own.
    // It prints item.name, so the name has to be set before reading starts.
    [[noreturn]] void bad(const char* what) { error_reporter.fatal("ITEM.RES section %s: %s", item.name, what); }

    // An argument of 1 takes the token; interact() passes 0 to look at the next one and leave it
    // in place.
    const char* token() { return reader.read_token(1); }
    // Turns a missing token into an empty string, so the result can go straight to strcmp or a
    // look-up.
    const char* word() {
        const char* t = token();
        return t ? t : "";
    }
    // A decimal integer; no digits (or no token) gives 0.
    long integer(bool* present = nullptr) {
        // `present` tells a missing token from a real 0. A token without digits still counts as
        // present and reads as 0.
        const char* t = token();
        if (present) *present = t && *t;
        if (!t) return 0;
        long v = std::strtol(t, nullptr, 10);
        // Where long is wider than int, the value is held to the int range.
        return v < INT_MIN ? INT_MIN : v > INT_MAX ? INT_MAX : v;
    }
    float real() {
        const char* t = token();
        return t ? static_cast<float>(parse_double(t)) : 0.0f;
    }
    // Only a token starting with n or N means no; a missing token therefore counts as yes.
    bool yes() {
        const char* t = token();
        return !(t && (t[0] == 'n' || t[0] == 'N'));
    }
    // The result points into the shared line buffer and lasts until the next call, so callers copy
    // what they keep.
    const char* rest_of_line() {
        line[0] = 0;
        reader.read_line(line, line_max);
        return line;
    }
    // Takes one token and either sets or clears the bit, so when a key comes twice the later value
    // wins.
    void set_flag(uint8_t& flags, uint8_t bit) { flags = static_cast<uint8_t>(yes() ? flags | bit : flags & ~bit); }
    // The upper limit also keeps the count within int16_t.
    int16_t count_value(const char* key) {
        long n = integer();
        if (n < 0 || n > ItemInfo::max_list_cells) {
            char what[96];
            std::snprintf(what, sizeof what, "%s count %ld outside 0..%d", key, n, ItemInfo::max_list_cells);
            bad(what);
        }
        return static_cast<int16_t>(n);
    }
    // The count key of a cell list: the list is made for that many cells, zeroed, so that count and cells
    // agree even when the key is given again or its ranges never come.
    void cell_count(ItemCellList& list, const char* key) {
        // Set even when the count is 0, so a list declared empty differs from one never mentioned.
        list.given = 1;
        list.count = count_value(key);
        engine_free(list.cells);
        // A count of 0 leaves the pointer null, which is the state cell_ranges checks for.
        list.cells = nullptr;
        if (list.count > 0) {
            const uint64_t bytes = sizeof(ItemCell) * static_cast<uint64_t>(list.count);
            list.cells = static_cast<ItemCell*>(engine_alloc(bytes));
            std::memset(list.cells, 0, bytes);
        }
    }

    void interact();
    void standard_server();
    void cell_ranges(ItemCellList& list, const char* key);
    void show_animals();
    void skip_physical_path();

    TextReader& reader;
    ItemInfo& item;
    char line[line_max + 1] = {};
};

// Handles one key per pass until read_script_key finds no more. Each branch must take exactly the
// values that belong to its key: a value left over would be tried as a key in the next pass.
void ScriptReader::run() {
    for (;;) {
        char key[40];
        if (!read_script_key(reader, key, sizeof key)) return;
        auto is = [&](const char* k) { return ::strcasecmp(key, k) == 0; };

        if (is("VERSION")) token();
        else if (is("CLASS")) item.item_class = item_res.find_item_class(word());
        else if (is("TYPE")) item.item_type = item_res.find_item_type(word());
        else if (is("DISPNAME")) {
            copy_cut(item.display_name, rest_of_line(), 64);
            dos_to_win_text(item.display_name, 64);
        } else if (is("DESC")) {
            // The text is converted inside the line buffer and duplicated afterwards, so the
            // record's copy is already in its final form. A second DESC replaces the first.
            rest_of_line();
            dos_to_win_text(line, line_max);
            engine_free(item.description);
            item.description = duplicate(line);
        } else if (is("MODELTYPE")) {
            // The model is looked up under the item's own name, and this word only selects the
            // second argument of the search. Any other word leaves item.model as it was.
            const char* w = word();
            if (std::strcmp(w, "AMO") == 0) item.model = model_res.find_model(item.name, 1);
            else if (std::strcmp(w, "SMO") == 0) item.model = model_res.find_model(item.name, 0);
        } else if (is("WIDTH") || is("HEIGHT")) {
            long v = integer();
            if (v < 0 || v > ItemInfo::max_footprint) bad("footprint size outside 0..99");
            // Once a map exists, the same size may be given again but not a different one: with a
            // map of 4 × 3 cells, WIDTH 4 passes and WIDTH 5 is fatal.
            int16_t& side = is("WIDTH") ? item.width : item.height;
            // The cell-flag map holds width × height bytes of the footprint it was read for.
            if (item.location_flags && side != v) bad("footprint changed after its LOCFLAGMAP");
            side = static_cast<int16_t>(v);
        } else if (is("RAISED")) {
            item.raised = 1;
            item.raised_height = real();
        } else if (is("MINZ")) item.min_ground_height = real();
        else if (is("MAXZ")) item.max_ground_height = real();
        else if (is("SLOPELIMIT")) item.slope_limit = real();
        else if (is("EXP")) item.experience = real();
        else if (is("PRICE")) item.price = real();
        else if (is("DECORATE")) item.decoration = static_cast<uint8_t>(integer());
        else if (is("AIR_RESISTANCE")) item.air_resistance = static_cast<uint8_t>(integer());
        else if (is("WATER_RESISTANCE")) item.water_resistance = static_cast<uint8_t>(integer());
        else if (is("PHYSICAL_RESISTANCE")) item.physical_resistance = static_cast<uint8_t>(integer());
        else if (is("RESEARCH_SPEED")) item.research_speed = real();
        else if (is("RESEARCH_MIN$")) item.research_min_cost = real();
        else if (is("RESEARCH_MAX$")) item.research_max_cost = real();
        else if (is("PLAYERADD")) set_flag(item.flags, item_player_add);
        else if (is("PLAYERADJUST")) set_flag(item.flags, item_player_adjust);
        else if (is("PLAYERDELETE")) set_flag(item.flags, item_player_delete);
        else if (is("INTERFACESHOW")) set_flag(item.flags, item_interface_show);
        else if (is("ADDINWATER")) set_flag(item.more_flags, item_add_in_water);
        else if (is("ONLYINWATER")) set_flag(item.more_flags, item_only_in_water);
        else if (is("PARTICLE_EFFECT")) {
            copy_cut(item.particle_effect, word(), 32);
            // The cast to unsigned char matters because toupper is undefined for negative values
            // other than EOF, and char may be signed.
            for (char* p = item.particle_effect; *p; ++p)
                *p = static_cast<char>(std::toupper(static_cast<unsigned char>(*p)));
            item.particle_on_time = real();
            item.particle_off_time = real();
        } else if (is("STANDARD_SERVER")) standard_server();
        else if (is("INTERACT")) interact();
        else if (is("MAXDISTANCE")) item.max_distance = static_cast<uint16_t>(integer());
        else if (is("MAX_LIVE_INSIDE_COUNT")) item.max_inside_count = static_cast<uint8_t>(integer());
        else if (is("LAMP_LIGHT_POS")) {
            for (float& v : item.lamp_light_pos) v = real();
        } else if (is("FLOCKSCR")) copy_cut(item.flock_script, rest_of_line(), 20);
        else if (is("INTERFACENAME")) copy_cut(item.interface_name, rest_of_line(), 6);
        else if (is("WALKABLEMODEL")) item.walkable_model = model_res.find_model(word(), 0);
        else if (is("LOCFLAGMAP")) item.load_location_flags(rest_of_line());
        else if (is("PHYSICALPATH")) skip_physical_path();
        else if (is("PATH")) {
            // The values of PATH, ACTION and EXIT_NODE are read and dropped, only to bring the
            // reader to the next key.
            for (int k = 0; k < 3; ++k) integer();
        } else if (is("ACTION")) {
            token();
            integer();
            integer();
            real();
            real();
        } else if (is("EXIT_NODE")) integer();
        else if (is("AUTODIG")) {
            // The count precedes the level on the line. This key must also come before
            // AUTODIG_COOR, which does nothing until the list has cells.
            cell_count(item.dig_list, "AUTODIG");
            item.dig_list.level = real();
        } else if (is("AUTODIG_COOR")) cell_ranges(item.dig_list, "AUTODIG_COOR");
        else if (is("AUTO_ADD_WATER")) {
            cell_count(item.water_list, "AUTO_ADD_WATER");
            item.water_list.level = real();
        } else if (is("AUTO_ADD_WATER_COOR")) cell_ranges(item.water_list, "AUTO_ADD_WATER_COOR");
        else if (is("AUTO_SET_PASSABLE")) {
            cell_count(item.passable_list, "AUTO_SET_PASSABLE");
        } else if (is("AUTO_SET_PASSABLE_COOR")) cell_ranges(item.passable_list, "AUTO_SET_PASSABLE_COOR");
        else if (is("AUTO_ADD_SHOW_ANIMAL")) show_animals();
        else if (is("AUTO_ADD_SHOW_BALL")) {
            item.show_ball_given = 1;
            // The old name is freed first, so a repeated key replaces it. A missing word is stored
            // as an empty string, not null.
            engine_free(item.show_ball);
            item.show_ball = duplicate(word());
        }
        // Anything else is not a key: reading goes on with the next token.
    }
}

// The word GROUP opens a new group; a line without it adds its point to the group opened last.
// Three lines with GROUP on the first and third give group 1 two points and group 2 one.
void ScriptReader::interact() {
    const char* peek = reader.read_token(0);
    if (peek && ::strcasecmp(peek, "GROUP") == 0) {
        token();
        // Tested before the increment, so group_count - 1 stays a valid index into groups.
        if (item.group_count >= ItemInfo::max_groups) bad("more than eight interaction groups");
        ++item.group_count;
    }
    if (item.group_count == 0) bad("an INTERACT line before the first GROUP");

    InteractPoint p{};
    copy_cut(p.name, word(), 32);
    p.x = static_cast<int16_t>(integer());
    p.z = static_cast<int16_t>(integer());
    p.size = static_cast<uint8_t>(integer());
    int d = direction_of(word());
    if (d < 0) bad("unknown direction word on an interaction point");
    p.direction = static_cast<uint8_t>(d);
    // The marker is optional, so it is only looked at here; if it is something else, it stays in
    // the reader as the next key.
    peek = reader.read_token(0);
    if (peek && std::strcmp(peek, "(FREE_FOR_OVERLAP)") == 0) {
        token();
        p.free_for_overlap = 1;
    }

    InteractGroup& g = item.groups[item.group_count - 1];
    // The array grows by one point at a time and may move, so pointers into it must not be kept
    // while the section is being read.
    g.points = static_cast<InteractPoint*>(
        engine_realloc(g.points, sizeof(InteractPoint) * (static_cast<uint64_t>(g.count) + 1)));
    g.points[g.count++] = p;
}

void ScriptReader::standard_server() {
    auto* s = static_cast<StandardServer*>(engine_alloc(sizeof(StandardServer)));
    std::memset(s, 0, sizeof *s);
    s->x = real();
    s->y = real();
    s->z = real();
    int d = direction_of(word());
    if (d < 0) {
        // The record does not own this block yet, so it is released before the error is raised.
        engine_free(s);
        bad("unknown direction word on the standard server");
    }
    s->direction = static_cast<uint8_t>(d);
    copy_cut(s->model_name, rest_of_line(), 16);
    // [HAT] stands for one of four models chosen by the item's index: index 6 gives 6 % 4 = 2,
    // hence "hat-c". The index must be set before the section is read.
    if (std::strcmp(s->model_name, "[HAT]") == 0) {
        static const char* const hats[4] = {"hat-eye", "hat-0", "hat-c", "hat-p"};
        std::strcpy(s->model_name, hats[item.index % 4]);
    }
    // The previous server is dropped only now that the new one is complete.
    engine_free(item.standard_server);
    item.standard_server = s;
}

// Fills the list from inclusive ranges of the form x1 z1 TO x2 z2. Reading ends when the declared
// number of cells is stored, not at a line end. Without a prepared list it returns at once, and
// run() passes over the range tokens as unknown keys.
void ScriptReader::cell_ranges(ItemCellList& list, const char* key) {
    if (!list.given || list.count <= 0 || !list.cells) return;
    // A repeated key starts from zeroed cells, so nothing of the earlier ranges remains.
    std::memset(list.cells, 0, sizeof(ItemCell) * static_cast<uint64_t>(list.count));
    int stored = 0;
    while (stored < list.count) {
        bool ok[4];
        long x1 = integer(&ok[0]), z1 = integer(&ok[1]);
        token(); // the separator word, "TO"
        long x2 = integer(&ok[2]), z2 = integer(&ok[3]);
        // Cells not reached by then stay zero, while the count keeps its declared value.
        if (!(ok[0] && ok[1] && ok[2] && ok[3])) return; // the section ended inside the ranges
        long dx = x2 - x1, dz = z2 - z1;
        // A range runs forward along one axis. 2 5 TO 4 5 has dx = 2 and dz = 0, so n = 3 and the
        // cells are (2,5), (3,5) and (4,5). A diagonal or backward range gives n = 0: its tokens
        // are used up but no cell is stored.
        long n = (dx >= 1 && dz == 0) ? dx + 1 : (dx == 0 && dz >= 1) ? dz + 1 : (dx == 0 && dz == 0) ? 1 : 0;
        // Checked before anything is written, so a range never runs past the allocated cells.
        if (stored + n > list.count) {
            char what[96];
            std::snprintf(what, sizeof what, "%s ranges hold more than the %d cells declared", key, list.count);
            bad(what);
        }
        for (long k = 0; k < n; ++k) {
            ItemCell& c = list.cells[stored++];
            c.x = static_cast<float>(dz == 0 ? x1 + k : x1);
            c.z = static_cast<float>(dz == 0 ? z1 : z1 + k);
        }
    }
}

void ScriptReader::show_animals() {
    long n = integer();
    if (n < 0 || n > ItemInfo::max_show_animals) bad("more than ten show animals");
    item.show_animals_given = 1;
    // All slots are emptied, not just the first n, so a shorter second list leaves no names from
    // the first.
    for (char*& s : item.show_animals) {
        engine_free(s);
        s = nullptr;
    }
    item.show_animal_count = static_cast<int16_t>(n);
    for (long k = 0; k < n; ++k) item.show_animals[k] = duplicate(word());
}

// The path is not kept; its values are read only to get past them. Form C has one integer more at
// its end than form S, and after any other word nothing further is taken.
void ScriptReader::skip_physical_path() {
    const char* w = word();
    if (std::strcmp(w, "C") == 0) {
        integer();
        for (int k = 0; k < 6; ++k) real();
        integer();
    } else if (std::strcmp(w, "S") == 0) {
        integer();
        for (int k = 0; k < 6; ++k) real();
    }
}

} // namespace

// The name is what lies between the last backslash and the first dot after it, cut to 32
// characters: "A\FENCE-1.TXT" gives "FENCE-1". It is set before the section is read because
// MODELTYPE and the error reports use it.
void ItemInfo::read_script(TextReader& reader, const char* entry_name) {
    const char* base = entry_name;
    for (const char* p = entry_name; *p; ++p)
        if (*p == '\\') base = p + 1;
    size_t n = std::strcspn(base, ".");
    if (n > 32) n = 32;
    std::memcpy(name, base, n);
    name[n] = 0;
    ScriptReader(reader, *this).run();
}

bool ItemInfo::get_interact_point(InteractPoint* out, int group, int point, int x, int z, int orientation) const {
    if (group < 1 || group > group_count || group > max_groups) return false;
    const InteractGroup& g = groups[group - 1];
    if (point < 1 || point > g.count) return false;
    *out = g.points[point - 1];
    // w and h are the footprint at orientation 0, whatever the orientation asked for. The size s
    // is subtracted wherever an axis is mirrored, so the result is again the lowest corner of the
    // point's square.
    int px = out->x, pz = out->z, s = out->size, w = width, h = height;
    switch (orientation) {
    case 0:
        px = x + px;
        pz = z + pz;
        break;
    case 2: {
        // nx holds the new x until z has been worked out from the old px. For a 4 × 3 item and a
        // point at (1, 0) of size 1, x grows by 3 - 0 - 1 = 2 and z by 1.
        int nx = x + (h - pz - s);
        pz = z + px;
        px = nx;
        break;
    }
    case 4:
        // A half turn mirrors both axes without swapping them: the same point (1, 0) on the 4 × 3
        // item lands at (2, 2).
        px = x + (w - px - s);
        pz = z + (h - pz - s);
        break;
    case 6: {
        // The opposite quarter turn: here z is the mirrored axis, and (1, 0) on the 4 × 3 item
        // lands at (0, 2).
        int nx = x + pz;
        pz = z + (w - px - s);
        px = nx;
        break;
    }
    default: break;
    }
    out->x = static_cast<int16_t>(px);
    out->z = static_cast<int16_t>(pz);
    // The mask wraps the eight directions: 7 (NW) turned by orientation 2 is 9, which becomes 1
    // (NE).
    out->direction = static_cast<uint8_t>((out->direction + orientation) & 7);
    return true;
}

void ItemInfo::load_location_flags(const char* texture_name) {
    Texture* texture = texture_manager.load(texture_name, Texture::kind_2d);
    // Without a texture, a map loaded earlier stays in place.
    if (!texture) return;
    d3d::IDirect3DTexture9* picture = static_cast<Texture2D*>(texture)->texture;
    d3d::D3DSURFACE_DESC desc{};
    d3d::D3DLOCKED_RECT locked{};
    // The map is read from 32-bit texels only.
    if (picture && d3d::SUCCEEDED(picture->GetLevelDesc(0, &desc)) &&
        (desc.Format == d3d::D3DFMT_A8R8G8B8 || desc.Format == d3d::D3DFMT_X8R8G8B8) &&
        d3d::SUCCEEDED(picture->LockRect(0, &locked, nullptr, d3d::D3DLOCK_READONLY))) {
        // Pitch is in bytes and set_location_flags expects pixels, hence the division by four.
        set_location_flags(static_cast<const uint32_t*>(locked.pBits), static_cast<int>(desc.Width),
                           static_cast<int>(desc.Height), locked.Pitch / 4);
        picture->UnlockRect(0);
    }
    // Reached whether or not the picture could be read; the map holds its own bytes and does not
    // need the texture any more.
    texture_manager.release(texture);
}

bool ItemInfo::set_location_flags(const uint32_t* pixels, int picture_width, int picture_height, int pitch) {
    // The old map goes before the checks, so a refused picture leaves the item with no map at all.
    engine_free(location_flags);
    location_flags = nullptr;
    // WIDTH and HEIGHT must be known by now: with either still 0, no map is made.
    if (width <= 0 || height <= 0 || picture_width < width || picture_height < height || pitch < picture_width)
        return false;
    location_flags = static_cast<uint8_t*>(engine_alloc(static_cast<uint64_t>(width) * height));
    for (int r = 0; r < height; ++r)
        for (int c = 0; c < width; ++c) {
            // Columns count from the picture's right-hand edge, not the item's width: in a picture
            // 8 wide, cell column 0 reads pixel 7. A larger picture is thus used only in its top
            // right corner.
            uint32_t p = pixels[static_cast<int64_t>(r) * pitch + (picture_width - 1 - c)];
            // Alpha is masked off, so white counts as white at any opacity: 0x00FFFFFF gives 0 and
            // 0xFF000000 gives 1.
            location_flags[r * width + c] = (p & 0x00FFFFFFu) != 0x00FFFFFFu ? 1 : 0;
        }
    return true;
}
