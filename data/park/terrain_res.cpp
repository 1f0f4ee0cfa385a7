/*
 * Loads the terrain tables, turns the codes in them into 1-based indexes and appends terrains made
 * from the player's bitmaps. Loading runs in a fixed order: classes and types come first because
 * each terrain row looks its own up, and the mixes come last because they look up finished
 * terrains. Biomes and grass sets are also looked up by name while rows are read, so both must be
 * ready before. A lookup that finds nothing gives 0, and the row is still kept.
 */
#include "data/park/terrain_res.h"

#include "data/living/biome_res.h"
#include "data/park/dynamic_grass_res.h"
#include "engine/config_options.h"
#include "engine/files/file_list.h"
#include "engine/misc.h"
#include "engine/text/text_encoding.h"
#include "gx2d/sprite_set.h"
#include "platform/fs.h"

#include <cstring>
#include <string>

TerrainRes terrain_res;
MixTerrainRes mix_terrain_res;

namespace {

// The context is the TerrainRes that init passes to load, so the class and type columns search the
// object being filled and not the global one.
const TerrainRes& loading(const void* context) { return *static_cast<const TerrainRes*>(context); }

// Copies as much of the text as fits and always terminates it; size must be at least 1. With a
// 13-byte field, a 20-character text keeps its first 12 characters.
void copy_cut(char* out, size_t size, const char* text) {
    size_t n = std::strlen(text);
    if (n > size - 1) n = size - 1;
    std::memcpy(out, text, n);
    out[n] = 0;
}

// Works on a copy, so the caller's text keeps its original bytes for use as a name or code.
std::string converted(const char* text) {
    std::string s(text);
    dos_to_win_text(s.data(), static_cast<uint32_t>(s.size()));
    return s;
}

// The eight BIOME columns share one list. Blank cells are skipped, so the filled ones are packed
// together: with only BIOME1 and BIOME3 filled, biome_count is 2 and entries 0 and 1 are used.
TableColumn<TerrainClass> biome_column(const char* name) {
    return column::custom<TerrainClass>(name, 'C', 8, [](TerrainClass& c, const char* biome, const void*) {
        if (biome[0] && c.biome_count < 8)
            c.biomes[c.biome_count++] = static_cast<int16_t>(biome_res.find_biome(biome));
    });
}

// k is the zero-based slot, one less than the number in the column name, and must stay below
// variant_count.
TableColumn<TerrainInfo> variant_column(const char* name, int k) {
    return {{name, 'C', 32, 0}, [k](TerrainInfo& t, const char* bytes, const void*) {
                catalogue_table::read_text(t.variants[k], sizeof t.variants[k], bytes, 32, false);
            }};
}

// Flag bit set unless the column says no (`unless_no`), or only when it says yes.
template <uint8_t Bit, bool UnlessNo>
void flag_column(TerrainInfo& t, const char* text, const void*) {
    // Only the first character counts, in either case. An empty text sets the bit when UnlessNo is
    // true and clears it otherwise, so a blank FLAG0 is on and a blank FLAG1 is off.
    bool set = UnlessNo ? !(text[0] == 'N' || text[0] == 'n') : (text[0] == 'Y' || text[0] == 'y');
    // Changes just this column's bit, so the flag columns do not disturb each other whatever their
    // order.
    t.flags = static_cast<uint8_t>(set ? t.flags | Bit : t.flags & ~Bit);
}

// Searches the global terrain_res, which must be loaded by then. A blank cell and an unknown code
// both store 0, and the slot keeps its place instead of closing up.
TableColumn<TerrainMix> mix_terrain_column(const char* name, int k) {
    return {{name, 'C', 32, 0}, [k](TerrainMix& m, const char* bytes, const void*) {
                std::string code = catalogue_table::read_text(bytes, 32, false);
                m.terrains[k] = code.empty() ? 0 : static_cast<uint8_t>(terrain_res.find_terrain(code.c_str()));
            }};
}

// Linear search shared by the four find methods. The counter goes up before the comparison, so the
// first record gives 1 and 0 stays free to mean not found; with duplicates the earliest record
// wins.
template <class Records, class NameOf>
uint16_t find_exact(const Records& records, const char* name, NameOf name_of) {
    uint16_t i = 0;
    for (const auto& r : records) {
        ++i;
        if (std::strcmp(name_of(r), name) == 0) return i;
    }
    return 0;
}

} // namespace

const TableColumns<TerrainClass> terrain_class_columns{
    "TERRCLAS",
    {
        column::text("CODE", 12, &TerrainClass::code),
        column::dos_text("DISPNAME", 32, &TerrainClass::display_name),
        biome_column("BIOME1"),
        biome_column("BIOME2"),
        biome_column("BIOME3"),
        biome_column("BIOME4"),
        biome_column("BIOME5"),
        biome_column("BIOME6"),
        biome_column("BIOME7"),
        biome_column("BIOME8"),
    }};

const TableColumns<TerrainType> terrain_type_columns{"TERRTYPE",
                                                     {
                                                         column::text("CODE", 8, &TerrainType::code),
                                                         column::dos_text("DISPNAME", 32, &TerrainType::display_name),
                                                         column::text("TEXT", 6, &TerrainType::text),
                                                     }};

const TableColumns<TerrainInfo> terrain_columns{
    "TERRAIN",
    {
        column::custom<TerrainInfo>("CLASS", 'C', 12,
                                    [](TerrainInfo& t, const char* code, const void* context) {
                                        t.terrain_class = loading(context).find_class(code);
                                    }),
        column::custom<TerrainInfo>("TYPE", 'C', 8,
                                    [](TerrainInfo& t, const char* code, const void* context) {
                                        t.terrain_type = loading(context).find_type(code);
                                    }),
        column::text("CODE", 12, &TerrainInfo::code),
        column::text("TILE", 8, &TerrainInfo::tile_name),
        column::text("NAME", 32, &TerrainInfo::name),
        variant_column("VARIANT1", 0),
        variant_column("VARIANT2", 1),
        variant_column("VARIANT3", 2),
        variant_column("VARIANT4", 3),
        variant_column("VARIANT5", 4),
        column::dos_text("DISPNAME", 32, &TerrainInfo::display_name),
        column::dos_text("DESC", 128, &TerrainInfo::description),
        column::integer("NUMBER16", 4, &TerrainInfo::number16),
        column::integer("NUMBER8", 3, &TerrainInfo::number8),
        column::integer("SPANX", 2, &TerrainInfo::span_x),
        column::integer("SPANY", 2, &TerrainInfo::span_y),
        column::custom<TerrainInfo>("FLAG0", 'C', 1, flag_column<terrain_flag0, true>),
        column::custom<TerrainInfo>("FLAG1", 'C', 1, flag_column<terrain_flag1, false>),
        column::custom<TerrainInfo>("PANEL", 'C', 1, flag_column<terrain_in_panel, true>),
        column::custom<TerrainInfo>("GRASS", 'C', 32,
                                    [](TerrainInfo& t, const char* name, const void*) {
                                        // A blank name means no grass and is settled here, without
                                        // asking the grass sets.
                                        t.grass_set = name[0] ? dynamic_grass_res.find_set(name) : 0;
                                    }),
        column::integer("RED", 3, &TerrainInfo::red),
        column::integer("GREEN", 3, &TerrainInfo::green),
        column::integer("BLUE", 3, &TerrainInfo::blue),
    }};

// These columns take no context: the type and the terrains are resolved through the global
// terrain_res.
const TableColumns<TerrainMix> terrain_mix_columns{
    "TERRAINM",
    {
        column::text("CODE", 8, &TerrainMix::code),
        column::custom<TerrainMix>(
            "TYPE", 'C', 8,
            [](TerrainMix& m, const char* code, const void*) { m.terrain_type = terrain_res.find_type(code); }),
        column::dos_text("NAME", 32, &TerrainMix::name),
        column::dos_text("DESC", 128, &TerrainMix::description),
        mix_terrain_column("TERRAIN1", 0),
        mix_terrain_column("TERRAIN2", 1),
        mix_terrain_column("TERRAIN3", 2),
    }};

// TerrainInfo

const SpriteEntry* TerrainInfo::get_sprite() {
    if (sprite) return sprite;
    // Nothing is stored on this path, so the tile can still be found by a later call once the
    // setting is off again.
    if (config_terrain_images_off || !tile_name[0]) return nullptr;
    sprite = terrain_a_sprites.find(tile_name);
    // The second set is tried only when the first lacks the tile. A miss in both leaves sprite
    // null, and the next call searches again.
    if (!sprite) sprite = terrain_b_sprites.find(tile_name);
    return sprite;
}

// TerrainRes

void TerrainRes::init() {
    deinit();
    classes.load(terrain_class_columns, this);
    types.load(terrain_type_columns, this);
    CatalogueTable<TerrainInfo> table;
    // Classes and types must be loaded by now, since the CLASS and TYPE columns search them as
    // each row is read.
    table.load(terrain_columns, this);
    terrains.reserve(static_cast<size_t>(table.count()));
    for (TerrainInfo& t : table) {
        // No column supplies alpha, and its default of 0 would stay in table terrains without
        // this.
        t.alpha = 255;
        terrains.push_back(std::move(t));
    }
    // Runs after the table rows so that their indexes do not depend on which bitmaps the player
    // has.
    add_user_terrains();
    loaded = 1;
}

// Pointers handed out by the getters are invalid after this, including when init calls it for a
// reload.
void TerrainRes::deinit() {
    terrains.clear();
    terrains.shrink_to_fit();
    types.clear();
    classes.clear();
    loaded = 0;
}

uint16_t TerrainRes::find_class(const char* code) const {
    return find_exact(classes, code, [](const TerrainClass& c) { return c.code; });
}

uint16_t TerrainRes::find_type(const char* code) const {
    return find_exact(types, code, [](const TerrainType& t) { return t.code; });
}

uint16_t TerrainRes::find_terrain(const char* code) const {
    return find_exact(terrains, code, [](const TerrainInfo& t) { return t.code; });
}

uint16_t TerrainRes::find_terrain_by_name(const char* name) const {
    return find_exact(terrains, name, [](const TerrainInfo& t) { return t.name; });
}

// Bitmaps named "<class code>-<grass set or NONE>-<code>" become terrains of that class whose texture is
// the bitmap itself.
void TerrainRes::add_user_terrains() {
    FileList files;
    files.scan("USERDATA\\TERRAIN\\*.bmp", 1);
    // Goes from the last file to the first, which decides the indexes: the last accepted file gets
    // the first free one.
    for (int32_t f = files.count; f >= 1; --f) {
        // Table rows use up the same limit: with 60 of them, three bitmaps are accepted and the
        // rest are ignored.
        if (terrain_count() >= max_terrains) return;
        char base[261];
        Misc::copy_base_name(base, files.entry(f)->name);
        if (char* dot = std::strrchr(base, '.')) *dot = 0;
        // 32 characters is what the name field holds; a cut name would no longer match its bitmap.
        if (std::strlen(base) > 32) continue;
        std::string joined; // the name serves as a texture name: only a bare name will do
        if (!platform::fs_safe_join(joined, "TEXTURE", base)) continue;

        // Only the first two dashes separate parts, so the code may hold more.
        // "LAWN-NONE-my-grass" splits into class "LAWN", grass "NONE" and code "my-grass".
        char* dash1 = std::strchr(base, '-');
        char* dash2 = dash1 ? std::strchr(dash1 + 1, '-') : nullptr;
        if (!dash2) continue;
        std::string class_code(base, dash1), grass(dash1 + 1, dash2);
        uint16_t terrain_class = find_class(class_code.c_str());
        // The class must match a loaded class code exactly, letter case included; otherwise the
        // bitmap is skipped.
        if (!terrain_class) continue;

        TerrainInfo t;
        t.terrain_class = terrain_class;
        t.terrain_type = 1;
        // Taken before the record is appended, so with 10 terrains present the new one gets 11,
        // its position in the list.
        t.index = static_cast<uint8_t>(terrain_count() + 1);
        // The code is cut to 12 characters, so two long names can end up with equal codes;
        // find_terrain then returns the earlier one. The name below is kept whole.
        copy_cut(t.code, sizeof t.code, dash2 + 1);
        copy_cut(t.name, sizeof t.name, base);
        copy_cut(t.display_name, sizeof t.display_name, converted(base).c_str());
        t.description = converted(base);
        t.number16 = 0;
        t.number8 = 80;
        t.span_x = t.span_y = 32;
        // The same flags a table row gets when its three flag cells are blank. tile_name also
        // stays empty, so get_sprite finds no tile and the name serves as the texture.
        t.flags = terrain_flag0 | terrain_in_panel;
        t.grass_set = grass == "NONE" ? 0 : dynamic_grass_res.find_set(grass.c_str());
        t.red = t.green = t.blue = t.alpha = 255;
        terrains.push_back(std::move(t));
    }
}

// MixTerrainRes

void MixTerrainRes::init() {
    deinit();
    // Terrain codes become indexes here, once. After terrain_res is reloaded with other contents,
    // the mixes have to be loaded again too.
    mixes.load(terrain_mix_columns);
    loaded = 1;
}

void MixTerrainRes::deinit() {
    mixes.clear();
    loaded = 0;
}
