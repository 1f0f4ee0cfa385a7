/*
 * Defines the interface's sprite sets, pairs each with the name of its table, and holds the code
 * that fills and searches a set. load checks the table's columns, copies its rows into an array
 * the set owns, sorts them by name and then marks the set loaded. find bisects that array, so it
 * depends on the sort using the same case-blind comparison. find_sprite passes a found entry on in
 * the form of the SpriteLookup interface. Entry pointers handed out stay valid until the set is
 * freed or loaded again.
 */
#include "gx2d/sprite_set.h"

#include "engine/error_reporter.h"
#include "engine/files/resource_set_list.h"
#include "engine/files/resource_table.h"
#include "engine/misc.h"

#include <strings.h>

#include <algorithm>
#include <vector>

// Before load, a set has a null array and a count of 0, so find returns null without touching the
// array. A further set needs its definition here, its extern declaration in the header, a row in
// the table below and a higher interface_sprite_table_count.
SpriteSet progress_sprites, flare_sprites, botbar_sprites, terred_sprites, terbru_sprites, enrich_sprites;
SpriteSet popup_sprites, opmenu_sprites, animalin_sprites, animali2_sprites, animalis_sprites, commonis_sprites;
SpriteSet menu_sprites, gameopt_sprites, minmap_sprites, infocen_sprites, tipsin_sprites, repomana_sprites;
SpriteSet reporepo_sprites, repolist_sprites, repogoal_sprites, msgin_sprites, photoabm_sprites, idetail_sprites;
SpriteSet touring_sprites, animshgd_sprites, resecent_sprites, reseprev_sprites, goodlst_sprites, monthrpt_sprites;
SpriteSet monrpt_sprites, loadsave_sprites, freegame_sprites, freegam2_sprites, hirein_sprites, vpanel2_sprites;
SpriteSet vitem_sprites, adoptin_sprites, trananim_sprites, career_sprites, career2_sprites, educen_sprites;
SpriteSet edures_sprites, scenbg1_sprites, scenbg2_sprites, scenfgin_sprites, scenwl_sprites, selescen_sprites;
SpriteSet creachar_sprites, charselp_sprites, scenario_sprites, renamein_sprites, terrain_a_sprites, terrain_b_sprites;
SpriteSet terrain0_sprites, terrain1_sprites, terrain2_sprites, terrain3_sprites, terrain4_sprites, terrain5_sprites;
SpriteSet terrain6_sprites, terrain7_sprites, road_sprites, dirt_sprites, mask_sprites, awardres_sprites;
SpriteSet distrib1_sprites, distrib2_sprites, distrib3_sprites, distrib4_sprites, newslex_sprites, tutor_sprites;
SpriteSet tutor2_sprites, spreview_sprites, sprevie2_sprites, sprevie3_sprites, msgin_second_sprites, notein_sprites;
SpriteSet nnotein_sprites, picvideo_sprites, picphoto_sprites, gooditem_sprites, zoopenin_sprites, endingin_sprites;
SpriteSet animgood_sprites, actcost_sprites, stafinfo_sprites, stafdesc_sprites, stafhire_sprites, reporese_sprites;
SpriteSet surround_sprites, commonin_sprites;

// The array's size comes from the header. A row too many does not compile, but a row too few
// compiles and leaves a null name and a null set at the end. MSGIN stands in two rows, each with
// its own set, so the two sets hold separate copies of the same rows.
const InterfaceSpriteTable interface_sprite_tables[interface_sprite_table_count] = {
    {"PROGRESS", &progress_sprites}, {"LFLARE", &flare_sprites},       {"BOTBAR", &botbar_sprites},
    {"TERRED", &terred_sprites},     {"TERBRU", &terbru_sprites},      {"ENRICH", &enrich_sprites},
    {"POPUP", &popup_sprites},       {"OPMENU", &opmenu_sprites},      {"ANIMALIN", &animalin_sprites},
    {"ANIMALI2", &animali2_sprites}, {"ANIMALIS", &animalis_sprites},  {"COMMONIS", &commonis_sprites},
    {"MENU", &menu_sprites},         {"GAMEOPT", &gameopt_sprites},    {"MINMAP", &minmap_sprites},
    {"INFOCEN", &infocen_sprites},   {"TIPSIN", &tipsin_sprites},      {"REPOMANA", &repomana_sprites},
    {"REPOREPO", &reporepo_sprites}, {"REPOLIST", &repolist_sprites},  {"REPOGOAL", &repogoal_sprites},
    {"MSGIN", &msgin_sprites},       {"PHOTOABM", &photoabm_sprites},  {"IDETAIL", &idetail_sprites},
    {"TOURING", &touring_sprites},   {"ANIMSHGD", &animshgd_sprites},  {"RESECENT", &resecent_sprites},
    {"RESEPREV", &reseprev_sprites}, {"GOODLST", &goodlst_sprites},    {"MONTHRPT", &monthrpt_sprites},
    {"MONRPT", &monrpt_sprites},     {"LOADSAVE", &loadsave_sprites},  {"FREEGAME", &freegame_sprites},
    {"FREEGAM2", &freegam2_sprites}, {"HIREIN", &hirein_sprites},      {"VPANEL2", &vpanel2_sprites},
    {"VITEM", &vitem_sprites},       {"ADOPTIN", &adoptin_sprites},    {"TRANANIM", &trananim_sprites},
    {"CAREER", &career_sprites},     {"CAREER2", &career2_sprites},    {"EDUCEN", &educen_sprites},
    {"EDURES", &edures_sprites},     {"SCENBG1", &scenbg1_sprites},    {"SCENBG2", &scenbg2_sprites},
    {"SCENFGIN", &scenfgin_sprites}, {"SCENWL", &scenwl_sprites},      {"SELESCEN", &selescen_sprites},
    {"CREACHAR", &creachar_sprites}, {"CHARSELP", &charselp_sprites},  {"SCENARIO", &scenario_sprites},
    {"RENAMEIN", &renamein_sprites}, {"TERRAINA", &terrain_a_sprites}, {"TERRAINB", &terrain_b_sprites},
    {"TERRAIN0", &terrain0_sprites}, {"TERRAIN1", &terrain1_sprites},  {"TERRAIN2", &terrain2_sprites},
    {"TERRAIN3", &terrain3_sprites}, {"TERRAIN4", &terrain4_sprites},  {"TERRAIN5", &terrain5_sprites},
    {"TERRAIN6", &terrain6_sprites}, {"TERRAIN7", &terrain7_sprites},  {"ROADALL", &road_sprites},
    {"DIRTROAD", &dirt_sprites},     {"MASKALL", &mask_sprites},       {"AWARDRES", &awardres_sprites},
    {"DISTRIB1", &distrib1_sprites}, {"DISTRIB2", &distrib2_sprites},  {"DISTRIB3", &distrib3_sprites},
    {"DISTRIB4", &distrib4_sprites}, {"NEWSLEX", &newslex_sprites},    {"TUTOR", &tutor_sprites},
    {"TUTOR2", &tutor2_sprites},     {"SPREVIEW", &spreview_sprites},  {"SPREVIE2", &sprevie2_sprites},
    {"SPREVIE3", &sprevie3_sprites}, {"MSGIN", &msgin_second_sprites}, {"NOTEIN", &notein_sprites},
    {"NNOTEIN", &nnotein_sprites},   {"PICVIDEO", &picvideo_sprites},  {"PICPHOTO", &picphoto_sprites},
    {"GOODITEM", &gooditem_sprites}, {"ZOOPENIN", &zoopenin_sprites},  {"ENDINGIN", &endingin_sprites},
    {"ANIMGOOD", &animgood_sprites}, {"ACTCOST", &actcost_sprites},    {"STAFINFO", &stafinfo_sprites},
    {"STAFDESC", &stafdesc_sprites}, {"STAFHIRE", &stafhire_sprites},  {"REPORESE", &reporese_sprites},
    {"SURROUND", &surround_sprites}, {"COMMONIN", &commonin_sprites},
};

namespace {

// The row's columns: name, texture, left, top, right, bottom, rotation, width, height.
constexpr uint8_t column_widths[] = {8, 32, 4, 4, 4, 4, 1, 4, 4};
// The first two columns, name and texture, must be text and those after them numeric. This and
// column_widths must change together with the fixed offsets in load.
constexpr int text_columns = 2;

// load reads rows at fixed offsets, so the number, order, width and kind of the columns must match
// exactly. Column names are not compared. sizeof gives the number of columns here because each
// width is one byte.
bool is_sprite_layout(const ResourceTable& table) {
    const std::vector<DbfFieldInfo>& fields = table.fields();
    if (fields.size() != sizeof column_widths) return false;
    // Starts at 1 for the deletion flag that a dBASE record carries before its columns. The widths
    // add up to 65, so a record needs at least 66 bytes, and a longer one is accepted.
    uint32_t needed = 1;
    for (size_t k = 0; k < fields.size(); ++k) {
        const bool number = fields[k].type == 'N' || fields[k].type == 'F';
        if (fields[k].width != column_widths[k] || number != (k >= text_columns)) return false;
        needed += column_widths[k];
    }
    return table.record_size() >= needed;
}

} // namespace

// Resets the fields as well as the memory, so it can be called again without harm: by load on a
// fresh set, and by the destructor after an explicit call.
void SpriteSet::free() {
    delete[] entries;
    entries = nullptr;
    count = 0;
    loaded = false;
}

void SpriteSet::load(const char* table_name) {
    // The old entries go first, so pointers taken from an earlier load are invalid from here on,
    // whatever becomes of the new table.
    free();
    ResourceTable* table = resource_set_list.load_table(table_name);
    // This has to come before the loop, which reads the columns by offset with no check of its
    // own.
    if (!is_sprite_layout(*table))
        error_reporter.fatal("Table %s does not have the columns of a sprite table", table_name);
    // Lookups count in 16 bits.
    int32_t n = static_cast<int32_t>(std::min<uint32_t>(table->record_count(), 32767));
    // An empty table still gets one zeroed element, so entries is not null after a load, while
    // count stays 0. Rows past the 32767th are left out in table order, before the sort.
    entries = new SpriteEntry[n > 0 ? n : 1]{};
    count = n;
    for (int32_t i = 0; i < n; ++i) {
        // Records are numbered from 1, the array from 0. The offsets are running sums of
        // column_widths: 8 for the texture, 40 for left, then steps of 4 up to the rotation at 56,
        // whose single byte puts the width at 57 and the height at 61.
        const char* row = table->record(i + 1);
        SpriteEntry& e = entries[i];
        Misc::copy_field(e.name, row, 8);
        Misc::copy_field(e.texture_name, row + 8, 32);
        // Four characters cannot spell 65535. A column holding -1 turns into it in the cast to 16
        // bits, and that is the value sprite_draw.cpp takes for the texture's edge.
        e.left = static_cast<uint16_t>(misc.field_int(row + 40, 4));
        e.top = static_cast<uint16_t>(misc.field_int(row + 44, 4));
        e.right = static_cast<uint16_t>(misc.field_int(row + 48, 4));
        e.bottom = static_cast<uint16_t>(misc.field_int(row + 52, 4));
        e.rotation = static_cast<int16_t>(misc.field_int(row + 56, 1));
        e.width = static_cast<uint16_t>(misc.field_int(row + 57, 4));
        e.height = static_cast<uint16_t>(misc.field_int(row + 61, 4));
    }
    // The order must be the one find assumes, so both use strcasecmp. Names that differ only in
    // case count as equal, and std::sort leaves their order open, so which of them find returns is
    // not fixed.
    std::sort(entries, entries + n,
              [](const SpriteEntry& a, const SpriteEntry& b) { return ::strcasecmp(a.name, b.name) < 0; });
    // Set last, once the entries can be searched. An empty table also counts as loaded. The
    // drawing functions test this flag before they look a name up.
    loaded = true;
}

// A binary search over positions 1 to count, hence the mid - 1 at each access. Among A B C D E, a
// search for D tries position 3, moves lo to 4 and finds it at (4 + 5) / 2 = 4. A missing name
// ends the loop when lo passes hi.
const SpriteEntry* SpriteSet::find(const char* name) const {
    if (!name) return nullptr;
    // The cast to 16 bits is why load stops at 32767 entries: 32768 would turn negative and the
    // loop would not run at all.
    int lo = 1, hi = static_cast<int16_t>(count);
    while (lo <= hi) {
        int mid = (lo + hi) / 2;
        int c = ::strcasecmp(name, entries[mid - 1].name);
        if (c == 0) return &entries[mid - 1];
        if (c < 0) hi = mid - 1;
        else lo = mid + 1;
    }
    return nullptr;
}

// On failure out is left untouched. The edges are handed over raw, 65535 included, so the receiver
// has to resolve the edge mark itself. The size on screen is not passed on.
bool SpriteSet::find_sprite(const char* name, SpriteRect& out) const {
    const SpriteEntry* e = find(name);
    if (!e) return false;
    out.texture_name = e->texture_name;
    out.left = e->left;
    out.top = e->top;
    out.right = e->right;
    out.bottom = e->bottom;
    out.rotation = e->rotation;
    return true;
}
