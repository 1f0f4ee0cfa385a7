/*
 * Builds the item catalogue and fills in what its tables leave to be worked out. init loads
 * classes, then types, then items, as the column callbacks look up names in the tables before
 * them; ITEM.RES sections then override columns. After that come texture variants, type averages
 * and plant counts, and last derive_fences and derive_tank_pieces, which find related pieces by
 * name and copy or compute prices, descriptions, flags and resistances. Item pointers handed out
 * by the look-ups lead into the catalogue, so they last no longer than the current load.
 */
#include "data/park/item_res.h"

#include "data/media/model_res.h"
#include "engine/dyn_array.h"
#include "engine/error_reporter.h"
#include "engine/files/file_list.h"
#include "engine/files/resource_pack.h"
#include "engine/files/resource_set_list.h"
#include "engine/misc.h"
#include "engine/text/text_encoding.h"
#include "engine/text/text_reader.h"
#include "render3d/mesh/model_handle.h"
#include "render3d/scene/plane.h"

#include <strings.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <initializer_list>

ItemRes item_res;

namespace {

char* duplicate(const char* text) {
    if (!text) return nullptr;
    size_t n = std::strlen(text) + 1;
    auto* p = static_cast<char*>(engine_alloc(n));
    std::memcpy(p, text, n);
    return p;
}

// The context is the ItemRes that init passes to load, so the callbacks search the object being
// filled and not the global item_res.
const ItemRes& loading(const void* context) { return *static_cast<const ItemRes*>(context); }

// The word becomes a two-bit code at bits 3 and 4 of flags: DARKEN sets 8, DELETE sets 16, and
// other words set nothing. The yes flags of item_type_columns share this field, so their bits must
// stay clear of these two.
void breakage_word(ItemType& y, const char* word, const void*) {
    if (std::strcmp(word, "DARKEN") == 0) y.flags |= 1u << 3;
    else if (std::strcmp(word, "DELETE") == 0) y.flags |= 2u << 3;
}

// A blank description gives none.
void description_text(ItemInfo& it, const char* text, const void*) {
    // Room for the column's 128 characters and a terminator, which strncpy does not write when the
    // text fills the space.
    char converted[129];
    std::strncpy(converted, text, sizeof converted - 1);
    converted[sizeof converted - 1] = 0;
    dos_to_win_text(converted, static_cast<uint32_t>(std::strlen(converted)));
    engine_free(it.description);
    it.description = converted[0] ? duplicate(converted) : nullptr;
}

// "AMO" or "SMO": the item's own name among the animated or static models.
void model_kind(ItemInfo& it, const char* kind, const void*) {
    // The model is searched by it.name, so NAME must be filled before MODELTYPE is handled; the
    // column list puts it earlier. Other words leave the model unchanged.
    if (std::strcmp(kind, "AMO") == 0) it.model = model_res.find_model(it.name, 1);
    else if (std::strcmp(kind, "SMO") == 0) it.model = model_res.find_model(it.name, 0);
}

} // namespace

const TableColumns<ItemClass> item_class_columns{"ITEMCLAS",
                                                 {
                                                     column::text("NAME", 8, &ItemClass::name),
                                                     column::dos_text("TITLE", 32, &ItemClass::title),
                                                     column::text("MENU", 6, &ItemClass::menu_code),
                                                 }};

const TableColumns<ItemType> item_type_columns{
    "ITEMTYPE",
    {
        column::custom<ItemType>("CLASS", 'C', 8,
                                 [](ItemType& y, const char* name, const void* context) {
                                     y.item_class = loading(context).find_item_class(name);
                                 }),
        column::text("NAME", 8, &ItemType::name),
        column::dos_text("TITLE", 32, &ItemType::title),
        column::integer("WEIGHT", 3, &ItemType::weight),
        column::text("MENU", 6, &ItemType::menu_code),
        column::yes_flag("GROUND", &ItemType::flags, item_type_ground),
        column::yes_flag("FACILITY", &ItemType::flags, item_type_facility),
        column::yes_flag("FLAG2", &ItemType::flags, item_type_cell_flag2),
        column::custom<ItemType>("BREAKAGE", 'C', 6, breakage_word),
    }};

const TableColumns<ItemInfo> item_info_columns{
    "ITEM",
    {
        column::custom<ItemInfo>("CLASS", 'C', 8,
                                 [](ItemInfo& it, const char* name, const void* context) {
                                     it.item_class = loading(context).find_item_class(name);
                                 }),
        column::custom<ItemInfo>("TYPE", 'C', 8,
                                 [](ItemInfo& it, const char* name, const void* context) {
                                     it.item_type = loading(context).find_item_type(name);
                                 }),
        column::text("NAME", 32, &ItemInfo::name),
        column::dos_text("DISPNAME", 64, &ItemInfo::display_name),
        column::custom<ItemInfo>("DESC", 'C', 128, description_text),
        column::real("PRICE", 8, 2, &ItemInfo::price),
        column::real("RESALE", 8, 2, &ItemInfo::resale_deduction),
        column::real("USEFEE", 8, 2, &ItemInfo::use_fee),
        column::real("EXP", 8, 2, &ItemInfo::experience),
        column::integer("DECORATE", 3, &ItemInfo::decoration),
        column::integer("WIDTH", 2, &ItemInfo::width),
        column::integer("HEIGHT", 2, &ItemInfo::height),
        column::real("MINWATER", 4, 0, &ItemInfo::min_water_depth),
        column::yes_flag("TANK", &ItemInfo::tank_flag, 1),
        column::integer("AIRRES", 3, &ItemInfo::air_resistance),
        column::integer("WATERRES", 3, &ItemInfo::water_resistance),
        column::integer("PHYSRES", 3, &ItemInfo::physical_resistance),
        column::real("MINZ", 7, 1, &ItemInfo::min_ground_height),
        column::real("MAXZ", 7, 1, &ItemInfo::max_ground_height),
        column::real("SLOPE", 8, 1, &ItemInfo::slope_limit),
        column::integer("MAXINSIDE", 3, &ItemInfo::max_inside_count),
        column::custom<ItemInfo>("MODELTYPE", 'C', 3, model_kind),
        column::integer("MAXDIST", 3, &ItemInfo::max_distance),
        column::real("RSPEED", 6, 2, &ItemInfo::research_speed),
        column::real("RMINCOST", 9, 2, &ItemInfo::research_min_cost),
        column::real("RMAXCOST", 9, 2, &ItemInfo::research_max_cost),
        column::text("FLOCKSCR", 20, &ItemInfo::flock_script),
        column::text("IFACE", 6, &ItemInfo::interface_name),
        column::yes_flag("IFSHOW", &ItemInfo::flags, item_interface_show),
        column::yes_flag("PADD", &ItemInfo::flags, item_player_add),
        column::yes_flag("PADJUST", &ItemInfo::flags, item_player_adjust),
        column::yes_flag("PDELETE", &ItemInfo::flags, item_player_delete),
        column::yes_flag("ADDWATER", &ItemInfo::more_flags, item_add_in_water),
        column::yes_flag("ONLYWATER", &ItemInfo::more_flags, item_only_in_water),
        column::yes_flag("WALKON", &ItemInfo::flags, item_walk_on),
        column::yes_flag("ENRICH", &ItemInfo::more_flags, item_enrichment),
    }};

// ItemInfo

void ItemInfo::set_defaults() {
    flags |= item_player_add | item_player_adjust | item_player_delete | item_interface_show;
    min_ground_height = -40.0f;
    max_ground_height = 448.0f;
    slope_limit = 8.0f;
    air_resistance = water_resistance = physical_resistance = 100;
    min_water_depth = 0.0f;
    tank_flag = 0;
}

// Frees what the item owns and nulls the pointers, so a second call finds nothing left to free.
// Plain fields such as name and price stay.
void ItemInfo::clear() {
    engine_free(description);
    description = nullptr;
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
    walk_graph.clear();
}

// Orientations 2 and 6 swap the sides: an item 3 wide and 1 high gives width 1 and height 3. Other
// values, odd ones included, keep the stored sides.
int16_t ItemInfo::get_width(int orientation) const { return orientation == 2 || orientation == 6 ? height : width; }

int16_t ItemInfo::get_height(int orientation) const { return orientation == 2 || orientation == 6 ? width : height; }

ModelHandle* ItemInfo::get_model() {
    ModelInfo* m = model_res.get(model);
    // Marking the materials of foliage and train stations comes with the mesh types.
    return m ? m->get_model() : nullptr;
}

// The first call measures the mesh and caches the result; later calls return the cached pair.
// derive_fences relies on this by storing a range of its own and setting item_height_range_known.
// Either output pointer may be null.
void ItemInfo::get_height_range(float* min_out, float* max_out) {
    if (!(more_flags & item_height_range_known)) {
        // The lowest and highest vertex height of the first detail level; no model or no vertices give 0 and 0.
        model_min_z = 0.0f;
        model_max_z = 0.0f;
        ModelHandle* handle = get_model();
        plane* mesh = handle ? handle->first_mesh : nullptr;
        const int32_t count = mesh ? mesh->get_vertex_count() : 0;
        uint32_t stride = 0;
        const auto* bytes = count > 0 ? static_cast<const uint8_t*>(mesh->get_vertices(&stride)) : nullptr;
        // A vertex needs at least 12 bytes, three floats, for the height to exist; a missing mesh
        // leaves bytes null and skips the loop.
        for (int32_t k = 0; bytes && stride >= 12 && k < count; ++k) {
            float z;
            // Height is the third float, at byte 8 of the vertex: with a stride of 32, vertex 2 is
            // read at byte 72. memcpy avoids relying on the buffer's alignment.
            std::memcpy(&z, bytes + size_t(k) * stride + 8, sizeof z); // positions are (x, z, height)
            // The first vertex replaces the starting 0, or a mesh reaching from 5 to 9 would be
            // reported as 0 to 9.
            model_min_z = k == 0 ? z : std::min(model_min_z, z);
            model_max_z = k == 0 ? z : std::max(model_max_z, z);
        }
        more_flags |= item_height_range_known;
    }
    if (min_out) *min_out = model_min_z;
    if (max_out) *max_out = model_max_z;
}

void ItemInfo::add_texture_variant(const char* variant) {
    // Growing may move the array, so pointers to earlier variants must not be kept across this
    // call.
    auto* grown = static_cast<char(*)[33]>(engine_realloc(
        texture_variants, sizeof(*texture_variants) * (static_cast<uint64_t>(texture_variant_count) + 1)));
    texture_variants = grown;
    char* slot = texture_variants[texture_variant_count++];
    std::strncpy(slot, variant, 32);
    slot[32] = 0;
}

// ItemRes

ItemRes::~ItemRes() { deinit(); }

void ItemRes::deinit() {
    // init only adds to these counts and raises these maxima, so without the reset a reload would
    // build on the old values.
    size_counts[0] = size_counts[1] = size_counts[2] = 0;
    lake_plant_count = shore_plant_count = 0;
    widest_fence = widest_tank_wall = 0;
    items.clear();
    types.clear();
    classes.clear();
    loaded = 0;
}

void ItemRes::init() {
    deinit();
    classes.load(item_class_columns, this);
    types.load(item_type_columns, this);
    load_items();
    add_face_textures();
    add_user_textures();
    // Runs before the derive steps, so averages use the prices as loaded; fence and tank prices
    // are multiplied by their area later.
    count_types();

    for (const ItemInfo& it : items) {
        if (it.item_class == item_class_sized_plant) {
            const char* dash = std::strrchr(it.name, '-');
            // The digit before the last '-' is the size: OAK2-B adds to size_counts[1]. The dash >
            // it.name test keeps dash[-1] inside the name when it begins with the dash.
            if (dash && dash > it.name && dash[-1] >= '1' && dash[-1] <= '3') ++size_counts[dash[-1] - '1'];
        } else if (it.item_type == item_type_lake_plant) {
            ++lake_plant_count;
        } else if (it.item_type == item_type_shore_plant) {
            ++shore_plant_count;
        }
    }
    derive_fences();
    derive_tank_pieces();
    loaded = 1;
}

// The ITEM rows, then each item's ITEM.RES section (named after the item in capitals), which may override
// any column. The table's columns set every field that the defaults of a record would.
void ItemRes::load_items() {
    items.load(item_info_columns, this);
    for (const ItemInfo& it : items)
        if (it.width < 0 || it.height < 0)
            error_reporter.fatal("Table ITEM: item %s has a footprint of %d x %d", it.name, it.width, it.height);

    LongNamePack pack;
    pack.open("RESOURCE\\ITEM.RES", 1);
    TextReader reader;
    for (ItemInfo& it : items) {
        char upper[33];
        // The cast keeps characters above 127 from reaching toupper as negative numbers, which it
        // does not accept. All 33 bytes are converted, so the terminator comes along.
        for (int k = 0; k < 33; ++k) upper[k] = static_cast<char>(std::toupper(static_cast<unsigned char>(it.name[k])));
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
    for (int i = 0; i < items.count(); ++i) {
        ItemInfo& it = *items.get(i + 1);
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
        if (std::strlen(base) > 32) continue;
        for (int i = items.count() - 1; i >= 0; --i) {
            ItemInfo& it = *items.get(i + 1);
            size_t n = std::strlen(it.name);
            // A file belongs to an item when its name begins with the item's name in any case:
            // oak1_red matches OAK1. One file can match several items, as oak12 matches both OAK1
            // and OAK12. The n > 0 test is needed because an empty name would match every file.
            if (n > 0 && ::strncasecmp(base, it.name, n) == 0) it.add_texture_variant(base);
        }
    }
}

void ItemRes::count_types() {
    // average_price first gathers the sum and is divided at the end: prices of 10 and 20 give 30,
    // then 15. Types without items stay at 0 and are not divided.
    for (ItemType& y : types) {
        y.average_price = 0;
        y.item_count = 0;
    }
    for (const ItemInfo& it : items)
        if (ItemType* y = get_item_type(it.item_type)) {
            ++y->item_count;
            y->average_price += it.price;
        }
    for (ItemType& y : types)
        if (y.item_count > 0) y.average_price /= static_cast<float>(y.item_count);
}

// asked_by serves the error text alone. A missing piece is fatal here, so callers use the
// reference without a test.
ItemInfo& ItemRes::named(const char* name, const ItemInfo& asked_by) const {
    ItemInfo* s = get_item_info(find_item_info(name));
    if (!s) error_reporter.fatal("Item %s needs the item %s, which the catalogue lacks", asked_by.name, name);
    return *s;
}

// The piece named like `info` with the character after its last '_' replaced.
ItemInfo& ItemRes::sibling(const ItemInfo& info, char replacement) const {
    char name[33];
    std::memcpy(name, info.name, sizeof name);
    char* bar = std::strrchr(name, '_');
    // One character is replaced: WOOD_1 with 'P' asks for WOOD_P. With nothing after the '_',
    // writing there would overwrite the terminator, so such a name is refused.
    if (!bar || !bar[1])
        error_reporter.fatal("Item %s: a fence or tank piece needs a name with a letter after '_'", info.name);
    bar[1] = replacement;
    return named(name, info);
}

static void copy_description(ItemInfo& to, const ItemInfo& from) {
    // Copied before the old text is freed, so it also works when both are the same item, and each
    // item ends up owning its own text.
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
    // Clears the bit and then takes it from the source, so a clear bit is copied as well as a set
    // one; the other flags stay.
    to.flags = static_cast<uint8_t>((to.flags & ~bit) | (from.flags & bit));
}

// Works in four passes over the fence class, since later ones read what earlier ones wrote on
// other pieces: widths, prices and barrier flags; then the solid flag; then height ranges; then
// resistances.
void ItemRes::derive_fences() {
    for (int i = items.count() - 1; i >= 0; --i) {
        ItemInfo& it = *items.get(i + 1);
        if (it.item_class != item_class_fence) continue;
        if (it.item_type == item_type_fence && it.width > widest_fence) widest_fence = it.width;
        // Posts hold the unit price and keep it. A piece 2 high and 3 wide whose post costs 5 gets
        // 30.
        if (it.item_type != item_type_fence_post) {
            ItemInfo& p = sibling(it, 'P');
            it.price = static_cast<float>(it.height) * static_cast<float>(it.width) * p.price;
            if (it.item_type == item_type_fence) copy_description(it, p);
        }
        if (it.item_type == item_type_fence) {
            // Solid when the first detail level has more than two triangles; read once meshes exist.
            it.flags &= static_cast<uint8_t>(~item_solid_fence);
        }
        // The first letter of the name decides: H or h takes the barrier flag away, and any other
        // letter sets it.
        bool hedge = it.name[0] == 'H' || it.name[0] == 'h';
        it.flags = static_cast<uint8_t>(hedge ? it.flags & ~item_cage_barrier : it.flags | item_cage_barrier);
    }
    for (int i = items.count() - 1; i >= 0; --i) {
        ItemInfo& it = *items.get(i + 1);
        if (it.item_class == item_class_fence &&
            (it.item_type == item_type_fence_post || it.item_type == item_type_fence_door))
            copy_flag(it, sibling(it, '1'), item_solid_fence);
    }
    for (int i = items.count() - 1; i >= 0; --i) {
        ItemInfo& it = *items.get(i + 1);
        if (it.item_class != item_class_fence || it.item_type != item_type_fence || (it.flags & item_solid_fence))
            continue;
        // The range is taken from the post and not from the fence's own mesh: a post top of 60
        // gives -30 to 50. The known flag makes get_height_range return these values.
        float top = 0;
        sibling(it, 'P').get_height_range(nullptr, &top);
        it.model_min_z = -30.0f;
        it.model_max_z = top - 10.0f;
        it.more_flags |= item_height_range_known;
    }
    for (int i = items.count() - 1; i >= 0; --i) {
        ItemInfo& it = *items.get(i + 1);
        if (it.item_class == item_class_fence && it.item_type == item_type_fence)
            copy_resistances(it, sibling(it, 'P'));
    }
}

// Follows the fence scheme for tanks: prices and wall flags first, then flags copied to parts and
// stairs, then resistances. Wall parts keep their own price, stairs are priced from TANK_STAIR and
// the rest from the 'P' sibling.
void ItemRes::derive_tank_pieces() {
    auto is_wall = [](const ItemInfo& it) {
        return it.item_type == item_type_tank_wall || it.item_type == item_type_tank_wall2;
    };
    auto is_wall_part = [](const ItemInfo& it) {
        return it.item_type == item_type_tank_wall_part || it.item_type == item_type_tank_wall2_part;
    };
    for (int i = items.count() - 1; i >= 0; --i) {
        ItemInfo& it = *items.get(i + 1);
        if (it.item_class != item_class_tank) continue;
        if (is_wall(it) && it.width > widest_tank_wall) widest_tank_wall = it.width;
        if (is_wall_part(it)) continue;
        ItemInfo& s = it.item_type == item_type_tank_stair ? named("TANK_STAIR", it) : sibling(it, 'P');
        it.price = static_cast<float>(it.height) * static_cast<float>(it.width) * s.price;
        if (is_wall(it)) {
            copy_description(it, s);
            it.get_model();
            it.flags |= item_tank_wall;
        }
    }
    for (int i = items.count() - 1; i >= 0; --i) {
        ItemInfo& it = *items.get(i + 1);
        if (it.item_class != item_class_tank) continue;
        if (is_wall_part(it)) copy_flag(it, sibling(it, 'P'), item_tank_wall);
        else if (it.item_type == item_type_tank_stair) copy_flag(it, named("TANK_STAIR", it), item_tank_wall);
    }
    for (int i = items.count() - 1; i >= 0; --i) {
        ItemInfo& it = *items.get(i + 1);
        if (it.item_class == item_class_tank && is_wall(it)) copy_resistances(it, sibling(it, 'P'));
    }
}

// Look-ups

void ItemRes::collect_item_infos(int item_type, DynArray& list) const {
    // add is given the address of a pointer, so the list must have been made for pointer elements.
    // Matches are appended to what it already holds.
    TW_ASSERT(list.element_size == sizeof(ItemInfo*));
    if (item_type < 1) return;
    for (ItemInfo& it : items)
        if (it.item_type == item_type) {
            ItemInfo* p = &it;
            list.add(&p);
        }
}

// Matching indexes are gathered in the shared scratch list, and then one is drawn: with items 4, 9
// and 12 matching, a draw of 2 gives item 9.
ItemInfo* ItemRes::random_item_info(int item_type) const {
    SCRATCH_LIST_GUARD();
    scratch_list.clear(0); // only this routine's items count
    if (item_type < 1) return nullptr;
    for (int i = 0; i < items.count(); ++i)
        if (items.get(i + 1)->item_type == item_type) {
            uint32_t index = static_cast<uint32_t>(i + 1);
            scratch_list.add(&index);
        }
    if (scratch_list.count == 0) return nullptr;
    uint32_t index;
    std::memcpy(&index, scratch_list.get(misc.random_range(1, scratch_list.count)), 4);
    return get_item_info(static_cast<int>(index));
}

bool ItemRes::needs_research(int i) const {
    // An index outside the catalogue gives null and so counts as needing no research.
    const ItemInfo* it = get_item_info(i);
    return it && it->research_speed > 0;
}
