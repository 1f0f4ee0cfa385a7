/*
 * Builds the item catalogue as three arrays of records, for classes, types and items, and answers
 * look-ups in it. init empties the catalogue and loads the classes, types and items in that order,
 * because later tables name records of earlier ones. Texture variants, averages and counters
 * follow, and last the fence and tank passes fill in prices, flags and resistances from related
 * pieces found by name. Records are referred to by positions from 1, with 0 for none. The
 * catalogue owns the arrays and each item its texts and lists, so deinit clears the items before
 * it frees their array.
 */
#include "data/item_res.h"

#include "data/model_res.h"
#include "engine/dyn_array.h"
#include "engine/error_reporter.h"
#include "engine/file_list.h"
#include "engine/misc.h"
#include "engine/resource_pack.h"
#include "engine/resource_set_list.h"
#include "engine/text_encoding.h"
#include "engine/text_reader.h"

#include <strings.h>

#include <cctype>
#include <cstring>
#include <initializer_list>

ItemRes item_res;

namespace {

template <class T>
T* alloc_zeroed(int64_t n) {
    // No constructor runs on these records. The zero bytes are what give them null pointers, zero
    // counts and clear flags, which the loaders and ItemInfo::clear depend on.
    auto* p = static_cast<T*>(engine_alloc(sizeof(T) * static_cast<uint64_t>(n)));
    std::memset(static_cast<void*>(p), 0, sizeof(T) * static_cast<uint64_t>(n));
    return p;
}

// Null stays null. Otherwise the caller owns the copy and must release it with engine_free.
char* duplicate(const char* text) {
    if (!text) return nullptr;
    size_t n = std::strlen(text) + 1;
    auto* p = static_cast<char*>(engine_alloc(n));
    std::memcpy(p, text, n);
    return p;
}

// The table's records must hold the columns read from them.
void check_table(const ResourceTable* t, const char* table_name, uint32_t needed) {
    // `needed` is the end of the last column that is read, and a record must be at least one byte
    // longer. For ITEM the last column read is 380, so `needed` is 381 and records must have 382
    // bytes.
    if (t->record_size() < needed + 1)
        error_reporter.fatal("Table %s: records of %u bytes, at least %u needed", table_name, t->record_size(),
                             needed + 1);
    // The loaders store the record count in an int16_t, whose largest value is 32767.
    if (t->record_count() > 32767) error_reporter.fatal("Table %s: %u records, at most 32767", table_name, t->record_count());
}

bool is_yes(char c) { return c == 'Y' || c == 'y'; }

void copy_converted(char* destination, const char* source, int width) {
    Misc::copy_field(destination, source, width);
    dos_to_win_text(destination, static_cast<uint32_t>(width));
}

} // namespace

// ItemInfo

void ItemInfo::set_defaults() {
    // Adds to flags that are still zero from the allocation. load_items calls this before it reads
    // the columns, and the columns then replace the values set here, including these four flags.
    flags |= item_player_add | item_player_adjust | item_player_delete | item_interface_show;
    min_ground_height = -40.0f;
    max_ground_height = 448.0f;
    slope_limit = 8.0f;
    air_resistance = water_resistance = physical_resistance = 100;
    min_water_depth = 0.0f;
    tank_flag = 0;
}

// Each pointer is set to null and each list count to 0 after its memory is freed, so clearing an
// item twice does not free anything twice.
void ItemInfo::clear() {
    engine_free(description);
    description = nullptr;
    // The second test keeps the loop inside the array should group_count exceed max_groups.
    for (int g = 0; g < group_count && g < max_groups; ++g) {
        engine_free(groups[g].points);
        groups[g].points = nullptr;
        groups[g].count = 0;
    }
    engine_free(location_flags);
    location_flags = nullptr;
    engine_free(texture_variants);
    texture_variants = nullptr;
    texture_variant_count = 0;
    engine_free(standard_server);
    standard_server = nullptr;
    for (ItemCellList* l : {&dig_list, &water_list, &passable_list}) {
        engine_free(l->cells);
        l->cells = nullptr;
        l->count = 0;
    }
    for (char*& s : show_animals) {
        engine_free(s);
        s = nullptr;
    }
    engine_free(show_ball);
    show_ball = nullptr;
}

// Orientations 2 and 6 swap the sides of the footprint: an item of width 2 and height 3 answers 3
// here and 2 from get_height. Other orientations give the stored values.
int16_t ItemInfo::get_width(int orientation) const { return orientation == 2 || orientation == 6 ? height : width; }

int16_t ItemInfo::get_height(int orientation) const { return orientation == 2 || orientation == 6 ? width : height; }

ModelHandle* ItemInfo::get_model() {
    ModelInfo* m = model_res.get(model);
    // Marking the materials of foliage and train stations comes with the mesh types.
    return m ? m->get_model() : nullptr;
}

void ItemInfo::get_height_range(float* min_out, float* max_out) {
    // The flag makes this a one-time step. derive_fences writes a range of its own for fences that
    // are not solid and sets the same flag, so that range is kept here.
    if (!(more_flags & item_height_range_known)) {
        // The vertex range is read from the first detail level once meshes exist; no model gives 0 and 0.
        get_model();
        model_min_z = 0.0f;
        model_max_z = 0.0f;
        more_flags |= item_height_range_known;
    }
    if (min_out) *min_out = model_min_z;
    if (max_out) *max_out = model_max_z;
}

void ItemInfo::add_texture_variant(const char* variant) {
    // Growing may move the whole block, so a pointer to an earlier variant name must not be kept
    // across this call.
    auto* grown = static_cast<char(*)[33]>(
        engine_realloc(texture_variants, sizeof(*texture_variants) * (static_cast<uint64_t>(texture_variant_count) + 1)));
    texture_variants = grown;
    char* slot = texture_variants[texture_variant_count++];
    // strncpy writes no zero byte when the name has 32 characters or more, hence the explicit end
    // in the 33rd byte.
    std::strncpy(slot, variant, 32);
    slot[32] = 0;
}

// ItemRes

ItemRes::~ItemRes() { deinit(); }

void ItemRes::deinit() {
    // The counters are reset ahead of the early return, so they start from zero even when no
    // arrays exist. init counts upward from them.
    size_counts[0] = size_counts[1] = size_counts[2] = 0;
    type53_count = type54_count = 0;
    widest_fence = widest_tank_wall = 0;
    if (!loaded && !items && !classes && !types) return;
    // The arrays are freed as raw memory and no destructor runs, so the items' own allocations
    // must go first.
    for (int i = 0; i < item_count; ++i) items[i].clear();
    engine_free(classes);
    engine_free(types);
    engine_free(items);
    classes = nullptr;
    types = nullptr;
    items = nullptr;
    class_count = type_count = item_count = 0;
    loaded = 0;
}

void ItemRes::init() {
    deinit();
    load_classes();
    load_types();
    load_items();
    add_face_textures();
    add_user_textures();
    // Averages are taken from the prices as loaded. The fence and tank passes below change prices,
    // so moving this call behind them would change the averages.
    count_types();

    for (int i = 0; i < item_count; ++i) {
        const ItemInfo& it = items[i];
        if (it.item_class == item_class_sized_plant) {
            const char* dash = std::strrchr(it.name, '-');
            // The character before the last dash is the size: "PINE2-A" counts in size_counts[1].
            // The test against the start of the name prevents a read before it when the dash comes
            // first.
            if (dash && dash > it.name && dash[-1] >= '1' && dash[-1] <= '3') ++size_counts[dash[-1] - '1'];
        } else if (it.item_type == 53) {
            ++type53_count;
        } else if (it.item_type == 54) {
            ++type54_count;
        }
    }
    derive_fences();
    derive_tank_pieces();
    loaded = 1;
}

void ItemRes::load_classes() {
    ResourceTable* t = resource_set_list.load_table("ITEMCLAS");
    check_table(t, "ITEMCLAS", 46);
    class_count = static_cast<int16_t>(t->record_count());
    classes = alloc_zeroed<ItemClass>(class_count);
    // Table records are numbered from 1 and the array from 0. The stored index is the table
    // number, the same value that find_item_class returns.
    for (int i = 1; i <= class_count; ++i) {
        const char* r = t->record(i);
        ItemClass& c = classes[i - 1];
        c.index = static_cast<uint16_t>(i);
        Misc::copy_field(c.name, r, 8);
        copy_converted(c.title, r + 8, 32);
        Misc::copy_field(c.menu_code, r + 40, 6);
    }
}

void ItemRes::load_types() {
    ResourceTable* t = resource_set_list.load_table("ITEMTYPE");
    check_table(t, "ITEMTYPE", 66);
    type_count = static_cast<int16_t>(t->record_count());
    types = alloc_zeroed<ItemType>(type_count);
    for (int i = 1; i <= type_count; ++i) {
        const char* r = t->record(i);
        ItemType& y = types[i - 1];
        char word[9];
        Misc::copy_field(word, r, 8);
        // Looks in the classes loaded just before; a class name that is not found leaves 0.
        y.item_class = find_item_class(word);
        y.index = static_cast<uint16_t>(i);
        Misc::copy_field(y.name, r + 8, 8);
        copy_converted(y.title, r + 16, 32);
        y.weight = static_cast<uint8_t>(misc.field_int(r + 48, 3));
        Misc::copy_field(y.menu_code, r + 51, 6);
        // Columns 57 to 59 become bits 0 to 2, so "NYY" gives 2 + 4 = 6.
        for (int b = 0; b < 3; ++b)
            if (std::toupper(static_cast<unsigned char>(r[57 + b])) == 'Y') y.flags |= static_cast<uint8_t>(1u << b);
        Misc::copy_field(word, r + 60, 6);
        // The word is kept as a small number from bit 3 up: DARKEN adds 8 and DELETE adds 16,
        // while other words add nothing. "YNN" with DELETE gives 17.
        if (std::strcmp(word, "DARKEN") == 0) y.flags |= 1u << 3;
        else if (std::strcmp(word, "DELETE") == 0) y.flags |= 2u << 3;
    }
}

void ItemRes::load_items() {
    ResourceTable* t = resource_set_list.load_table("ITEM");
    check_table(t, "ITEM", 381);
    item_count = static_cast<int16_t>(t->record_count());
    items = alloc_zeroed<ItemInfo>(item_count);

    LongNamePack pack;
    pack.open("RESOURCE\\ITEM.RES", 1);
    TextReader reader;
    for (int i = 1; i <= item_count; ++i) {
        const char* r = t->record(i);
        ItemInfo& it = items[i - 1];
        char word[33];
        it.index = static_cast<uint16_t>(i);
        Misc::copy_field(word, r, 8);
        it.item_class = find_item_class(word);
        Misc::copy_field(word, r + 8, 8);
        it.item_type = find_item_type(word);
        it.set_defaults();

        Misc::copy_field(it.name, r + 16, 32);
        copy_converted(it.display_name, r + 48, 64);
        char text[129];
        copy_converted(text, r + 112, 128);
        // An empty text allocates nothing, and the description stays null.
        if (text[0]) it.description = duplicate(text);
        it.price = static_cast<float>(misc.field_float(r + 240, 8));
        it.resale_deduction = static_cast<float>(misc.field_float(r + 248, 8));
        it.use_fee = static_cast<float>(misc.field_float(r + 256, 8));
        it.experience = static_cast<float>(misc.field_float(r + 264, 8));
        it.decoration = static_cast<uint8_t>(misc.field_int(r + 272, 3));
        int w = misc.field_int(r + 275, 2), h = misc.field_int(r + 277, 2);
        // A footprint of zero passes, but a negative side is fatal. The derived fence and tank
        // prices multiply by both sides.
        if (w < 0 || h < 0) error_reporter.fatal("Table ITEM: item %s has a footprint of %d x %d", it.name, w, h);
        it.width = static_cast<int16_t>(w);
        it.height = static_cast<int16_t>(h);
        it.min_water_depth = static_cast<float>(misc.field_float(r + 279, 4));
        it.tank_flag = is_yes(r[283]) ? 1 : 0;
        it.air_resistance = static_cast<uint8_t>(misc.field_int(r + 284, 3));
        it.water_resistance = static_cast<uint8_t>(misc.field_int(r + 287, 3));
        it.physical_resistance = static_cast<uint8_t>(misc.field_int(r + 290, 3));
        it.min_ground_height = static_cast<float>(misc.field_float(r + 293, 7));
        it.max_ground_height = static_cast<float>(misc.field_float(r + 300, 7));
        it.slope_limit = static_cast<float>(misc.field_float(r + 307, 8));
        it.max_inside_count = static_cast<uint8_t>(misc.field_int(r + 315, 3));
        // The model is looked up under the item's own name, and the three letters choose the
        // second argument. With other letters the model number stays 0.
        if (std::strncmp(r + 318, "AMO", 3) == 0) it.model = model_res.find_model(it.name, 1);
        else if (std::strncmp(r + 318, "SMO", 3) == 0) it.model = model_res.find_model(it.name, 0);
        it.max_distance = static_cast<uint16_t>(misc.field_int(r + 321, 3));
        it.research_speed = static_cast<float>(misc.field_float(r + 324, 6));
        it.research_min_cost = static_cast<float>(misc.field_float(r + 330, 9));
        it.research_max_cost = static_cast<float>(misc.field_float(r + 339, 9));
        Misc::copy_field(it.flock_script, r + 348, 20);
        Misc::copy_field(it.interface_name, r + 368, 6);
        constexpr struct {
            int column;
            uint8_t bit;
        } flag_columns[] = {{374, item_interface_show}, {375, item_player_add}, {376, item_player_adjust},
                            {377, item_player_delete}, {380, item_walk_on}};
        // Sets or clears the bit, so a column without Y also removes a flag that set_defaults
        // turned on.
        for (const auto& f : flag_columns)
            it.flags = static_cast<uint8_t>(is_yes(r[f.column]) ? it.flags | f.bit : it.flags & ~f.bit);
        if (is_yes(r[378])) it.more_flags |= item_add_in_water;
        if (is_yes(r[379])) it.more_flags |= item_only_in_water;

        char upper[33];
        // The pack is searched by the name in capitals. The cast matters because toupper is
        // undefined for negative char values, which letters beyond ASCII can have.
        for (int k = 0; k < 33; ++k) upper[k] = static_cast<char>(std::toupper(static_cast<unsigned char>(it.name[k])));
        // An item without a name, or without an entry in the pack, keeps just what its table
        // columns gave. The script is read after those columns.
        if (uint32_t e = upper[0] ? pack.find(upper) : 0) {
            reader.open_buffer(pack.load(e), pack.entry_size(e));
            it.read_script(reader, pack.entry(e)->name);
            reader.close();
        }
    }
    pack.close();
}

void ItemRes::add_face_textures() {
    static const char* const faces[] = {"face", "face_Angry", "face_Fear", "face_sad"};
    static const char* const faces2[] = {"DSF_face", "DS_Angry", "DS_fear", "DS_sad"};
    for (int i = 0; i < item_count; ++i) {
        ItemInfo& it = items[i];
        // The names are appended in the order of the lists, which fixes each variant's position
        // within its item.
        if (it.item_type == item_type_face_prop)
            for (const char* f : faces) it.add_texture_variant(f);
        else if (it.item_type == item_type_face_prop2)
            for (const char* f : faces2) it.add_texture_variant(f);
    }
}

void ItemRes::add_user_textures() {
    FileList files;
    files.scan("USERDATA\\ITEM\\*.bmp", 0);
    files.scan("USERDATA\\ITEM\\*.tga", 0);
    files.scan("USERDATA\\FENCE\\*.bmp", 0);
    files.scan("USERDATA\\FENCE\\*.tga", 1);
    for (int32_t f = files.count; f >= 1; --f) {
        char base[261];
        Misc::copy_base_name(base, files.entry(f)->name);
        if (char* dot = std::strrchr(base, '.')) *dot = 0;
        // A variant slot holds 32 characters and a zero byte, so files with longer names are
        // passed over rather than cut.
        if (std::strlen(base) > 32) continue;
        for (int i = item_count - 1; i >= 0; --i) {
            ItemInfo& it = items[i];
            size_t n = std::strlen(it.name);
            // The file name has to begin with the item name, in any case: "bench_red.bmp" becomes
            // a variant of an item "Bench", and also of an item "Ben" if there is one. An empty
            // item name would match every file, so it is excluded.
            if (n > 0 && ::strncasecmp(base, it.name, n) == 0) it.add_texture_variant(base);
        }
    }
}

void ItemRes::count_types() {
    // The sum is built up in average_price itself and divided at the end, so it must start at 0.
    // Prices of 100 and 300 add up to 400 and leave 200; types without items are not divided and
    // stay at 0.
    for (int y = 0; y < type_count; ++y) {
        types[y].average_price = 0;
        types[y].item_count = 0;
    }
    for (int i = 0; i < item_count; ++i)
        if (ItemType* y = get_item_type(items[i].item_type)) {
            ++y->item_count;
            y->average_price += items[i].price;
        }
    for (int y = 0; y < type_count; ++y)
        if (types[y].item_count > 0) types[y].average_price /= static_cast<float>(types[y].item_count);
}

ItemInfo& ItemRes::named(const char* name, const ItemInfo& asked_by) const {
    // The name is matched without regard to case. The reference points into the items array and is
    // valid until deinit.
    ItemInfo* s = get_item_info(find_item_info(name));
    if (!s) error_reporter.fatal("Item %s needs the item %s, which the catalogue lacks", asked_by.name, name);
    return *s;
}

// The piece named like `info` with the character after its last '_' replaced.
ItemInfo& ItemRes::sibling(const ItemInfo& info, char replacement) const {
    // Works on a copy, so the item keeps its name. With 'P', "WOOD_1" asks for "WOOD_P";
    // characters after the replaced one stay, so "WOOD_1B" asks for "WOOD_PB".
    char name[33];
    std::memcpy(name, info.name, sizeof name);
    char* bar = std::strrchr(name, '_');
    if (!bar || !bar[1]) error_reporter.fatal("Item %s: a fence or tank piece needs a name with a letter after '_'", info.name);
    bar[1] = replacement;
    return named(name, info);
}

static void copy_description(ItemInfo& to, const ItemInfo& from) {
    // The copy is made before the old text is freed, which keeps this correct when both arguments
    // are the same item. Each item needs its own copy because clear frees it per item.
    char* copy = duplicate(from.description);
    engine_free(to.description);
    to.description = copy;
}

static void copy_resistances(ItemInfo& to, const ItemInfo& from) {
    to.air_resistance = from.air_resistance;
    to.water_resistance = from.water_resistance;
    to.physical_resistance = from.physical_resistance;
}

static void copy_flag(ItemInfo& to, const ItemInfo& from, uint8_t bit) {
    // Takes over the bit whether it is set or clear, and leaves the other flags of the target
    // alone.
    to.flags = static_cast<uint8_t>((to.flags & ~bit) | (from.flags & bit));
}

void ItemRes::derive_fences() {
    for (int i = item_count - 1; i >= 0; --i) {
        ItemInfo& it = items[i];
        if (it.item_class != item_class_fence) continue;
        if (it.item_type == item_type_fence && it.width > widest_fence) widest_fence = it.width;
        if (it.item_type != item_type_fence_post) {
            ItemInfo& p = sibling(it, 'P');
            // The piece's area times the price of its 'P' piece: 1 by 4 at a price of 25 gives
            // 100. Items of the post type skip this block and keep their loaded price.
            it.price = static_cast<float>(it.height) * static_cast<float>(it.width) * p.price;
            if (it.item_type == item_type_fence) copy_description(it, p);
        }
        if (it.item_type == item_type_fence) {
            // Solid when the first detail level has more than two triangles; read once meshes exist.
            it.flags &= static_cast<uint8_t>(~item_solid_fence);
        }
        // In the fence class, a name starting with H in either case marks a piece that is no cage
        // barrier; other names make it one.
        bool hedge = it.name[0] == 'H' || it.name[0] == 'h';
        it.flags = static_cast<uint8_t>(hedge ? it.flags & ~item_cage_barrier : it.flags | item_cage_barrier);
    }
    // Posts and doors take the solid flag from their '1' piece. This needs a pass of its own,
    // since the loop above has to settle the flag on the fences first.
    for (int i = item_count - 1; i >= 0; --i) {
        ItemInfo& it = items[i];
        if (it.item_class == item_class_fence &&
            (it.item_type == item_type_fence_post || it.item_type == item_type_fence_door))
            copy_flag(it, sibling(it, '1'), item_solid_fence);
    }
    for (int i = item_count - 1; i >= 0; --i) {
        ItemInfo& it = items[i];
        if (it.item_class != item_class_fence || it.item_type != item_type_fence || (it.flags & item_solid_fence)) continue;
        float top = 0;
        sibling(it, 'P').get_height_range(nullptr, &top);
        // A fence that is not solid gets a fixed range instead of one from its model, from -30 up
        // to 10 below the top of its 'P' piece. The flag stops get_height_range from replacing it.
        it.model_min_z = -30.0f;
        it.model_max_z = top - 10.0f;
        it.more_flags |= item_height_range_known;
    }
    for (int i = item_count - 1; i >= 0; --i) {
        ItemInfo& it = items[i];
        if (it.item_class == item_class_fence && it.item_type == item_type_fence) copy_resistances(it, sibling(it, 'P'));
    }
}

void ItemRes::derive_tank_pieces() {
    auto is_wall = [](const ItemInfo& it) {
        return it.item_type == item_type_tank_wall || it.item_type == item_type_tank_wall2;
    };
    auto is_wall_part = [](const ItemInfo& it) {
        return it.item_type == item_type_tank_wall_part || it.item_type == item_type_tank_wall2_part;
    };
    for (int i = item_count - 1; i >= 0; --i) {
        ItemInfo& it = items[i];
        if (it.item_class != item_class_tank) continue;
        if (is_wall(it) && it.width > widest_tank_wall) widest_tank_wall = it.width;
        if (is_wall_part(it)) continue;
        // Stairs share the one item TANK_STAIR as their source, while other pieces use the 'P'
        // piece of their own name. Either one missing is fatal.
        ItemInfo& s = it.item_type == item_type_tank_stair ? named("TANK_STAIR", it) : sibling(it, 'P');
        it.price = static_cast<float>(it.height) * static_cast<float>(it.width) * s.price;
        if (is_wall(it)) {
            copy_description(it, s);
            it.get_model();
            it.flags |= item_tank_wall;
        }
    }
    for (int i = item_count - 1; i >= 0; --i) {
        ItemInfo& it = items[i];
        if (it.item_class != item_class_tank) continue;
        if (is_wall_part(it)) copy_flag(it, sibling(it, 'P'), item_tank_wall);
        else if (it.item_type == item_type_tank_stair) copy_flag(it, named("TANK_STAIR", it), item_tank_wall);
    }
    // Walls take their three resistances from the 'P' piece, replacing what their own table
    // columns gave.
    for (int i = item_count - 1; i >= 0; --i) {
        ItemInfo& it = items[i];
        if (it.item_class == item_class_tank && is_wall(it)) copy_resistances(it, sibling(it, 'P'));
    }
}

// Look-ups

template <class Record>
static uint16_t find_by_name(const Record* records, int count, const char* name) {
    // Compares without regard to case and returns the position counted from 1, so 0 is free to
    // mean not found. Of two equal names the first one wins.
    for (int i = 0; i < count; ++i)
        if (::strcasecmp(records[i].name, name) == 0) return static_cast<uint16_t>(i + 1);
    return 0;
}

uint16_t ItemRes::find_item_class(const char* name) const { return find_by_name(classes, class_count, name); }
uint16_t ItemRes::find_item_type(const char* name) const { return find_by_name(types, type_count, name); }
uint16_t ItemRes::find_item_info(const char* name) const { return find_by_name(items, item_count, name); }

void ItemRes::collect_item_infos(int item_type, DynArray& list) const {
    // The list stores pointers into the items array, not copies of items, so it goes stale when
    // the catalogue is reloaded. Matches are appended to whatever it already holds.
    TW_ASSERT(list.element_size == sizeof(ItemInfo*));
    // Type 0 belongs to items whose type name was not found, so it must not collect them.
    if (item_type < 1) return;
    for (int i = 0; i < item_count; ++i)
        if (items[i].item_type == item_type) {
            ItemInfo* p = items + i;
            list.add(&p);
        }
}

ItemInfo* ItemRes::random_item_info(int item_type) const {
    // The scratch list is shared, so the guard comes before its first use.
    SCRATCH_LIST_GUARD();
    scratch_list.clear(0); // only this routine's items count
    if (item_type < 1) return nullptr;
    for (int i = 0; i < item_count; ++i)
        if (items[i].item_type == item_type) {
            uint32_t index = static_cast<uint32_t>(i + 1);
            scratch_list.add(&index);
        }
    if (scratch_list.count == 0) return nullptr;
    uint32_t index;
    // Draws a place in the list, then reads the catalogue position stored there. With matches at
    // positions 3 and 8, a draw of 2 returns item 8.
    std::memcpy(&index, scratch_list.get(misc.random_range(1, scratch_list.count)), 4);
    return get_item_info(static_cast<int>(index));
}

bool ItemRes::needs_research(int i) const {
    // A position without an item answers false, as does a research speed of 0 or less.
    const ItemInfo* it = get_item_info(i);
    return it && it->research_speed > 0;
}
