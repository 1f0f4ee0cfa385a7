/*
 * Builds the animal catalogue and answers questions about it. Types, species and subspecies are
 * loaded in that order, because each table's columns look up names in the one before. Each
 * subspecies then gets its script values and science text and is finished with derived figures,
 * after which ages are rescaled across the whole catalogue and the relation matrix is filled.
 * Items and terrains must be loaded beforehand, since scripts refer to them by name and fences are
 * chosen from the items. The find methods of a subspecies return a 1-based place in its own lists,
 * with 0 for no match.
 */
#include "data/living/species_res.h"

#include "data/catalogue_constants.h"
#include "data/pack_text.h"
#include "data/park/item_res.h"
#include "data/park/terrain_res.h"
#include "data/script_input.h"
#include "engine/files/resource_pack.h"
#include "engine/files/resource_set_list.h"
#include "engine/text/text_reader.h"

#include <strings.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

SpeciesRes species_res;

namespace {

constexpr uint32_t rest_of_line_max = 2345;

// The context is the SpeciesRes that init passes to each table load as this.
const SpeciesRes& loading(const void* context) { return *static_cast<const SpeciesRes*>(context); }

// k is captured by value because the callback runs during a table load, long after this function
// has returned.
TableColumn<SubspeciesInfo> short_text_column(const char* name, int k) {
    return {{name, 'C', 32, 0}, [k](SubspeciesInfo& s, const char* bytes, const void*) {
                catalogue_table::read_text(s.short_texts[k], sizeof s.short_texts[k], bytes, 32, true);
            }};
}

TableColumn<SubspeciesInfo> habitat_column(const char* name, int h) {
    return {{name, 'C', 1, 0}, [h](SubspeciesInfo& s, const char* bytes, const void*) {
                // Eight habitats share a byte: number 10 is bit 2 of byte 1. A cell that is not a
                // yes clears its own bit and leaves the other seven alone.
                uint8_t bit = static_cast<uint8_t>(1u << (h % 8));
                uint8_t& b = s.habitat[h / 8];
                b = static_cast<uint8_t>(catalogue_table::is_yes(bytes[0]) ? b | bit : b & ~bit);
            }};
}

// Reads one subspecies script straight into the record it refers to. Both the reader and the
// record are held by reference and must outlive it.
class ScriptReader {
public:
    ScriptReader(TextReader& r, SubspeciesInfo& s) : reader(r), info(s) {}
    void run();

private:
    const char* token() { return reader.read_token(1); }
    long integer() {
        const char* t = token();
        // A missing value counts as 0, and the clamp below keeps the result within int even where
        // long is wider.
        if (!t) return 0;
        long v = std::strtol(t, nullptr, 10);
        return v < INT_MIN ? INT_MIN : v > INT_MAX ? INT_MAX : v;
    }
    float real() { return reader.read_float(); }
    // The rest of the line without the blanks around it.
    const char* rest_of_line() {
        // Emptied first, so the result is an empty string if the read stores nothing. The buffer
        // is reused, so a returned pointer holds its text only until the next call.
        line[0] = 0;
        reader.read_line(line, rest_of_line_max);
        size_t n = std::strlen(line);
        while (n > 0 && (line[n - 1] == ' ' || line[n - 1] == '\t')) line[--n] = 0;
        return line;
    }

    TextReader& reader;
    SubspeciesInfo& info;
    char line[rest_of_line_max + 1] = {};
};

// Plain numbers go through the two key tables; keys with lists, names or formulas are handled one
// by one below. A repeated plain key overwrites the earlier value, while a repeated list key adds
// an entry.
void ScriptReader::run() {
    const CatalogueConstants& k = catalogue_constants;
    struct ByteKey {
        const char* key;
        uint8_t SubspeciesInfo::*field;
    };
    static const ByteKey byte_keys[] = {
        {"MIN_STRENGTH", &SubspeciesInfo::min_strength},
        {"MAX_STRENGTH", &SubspeciesInfo::max_strength},
        {"MIN_FIERCENESS", &SubspeciesInfo::min_fierceness},
        {"MAX_FIERCENESS", &SubspeciesInfo::max_fierceness},
        {"SHYNESS", &SubspeciesInfo::shyness},
        {"BEST_COMPANION", &SubspeciesInfo::best_companion},
        {"RARITY", &SubspeciesInfo::rarity},
        {"START_MATING_MONTH", &SubspeciesInfo::start_mating_month},
        {"END_MATING_MONTH", &SubspeciesInfo::end_mating_month},
        {"MIN_ACTIVENESS", &SubspeciesInfo::min_activeness},
        {"MAX_ACTIVENESS", &SubspeciesInfo::max_activeness},
        {"MIN_PLAYFULNESS", &SubspeciesInfo::min_playfulness},
        {"MAX_PLAYFULNESS", &SubspeciesInfo::max_playfulness},
    };
    struct RealKey {
        const char* key;
        float SubspeciesInfo::*field;
        // Multiplied into the value read: with 0.001, a script value of 250 is stored as 0.25.
        float scale;
    };
    static const RealKey real_keys[] = {
        {"BEST_STIFFNESS", &SubspeciesInfo::best_stiffness, 1},
        {"BEST_WATER_PERC", &SubspeciesInfo::best_water_percentage, 1},
        {"PRICE", &SubspeciesInfo::price, 1},
        {"RESELL_VALUE", &SubspeciesInfo::resale_value, 1},
        {"RESEARCH_SPEED", &SubspeciesInfo::research_speed, 1},
        {"RESEARCH_MIN$", &SubspeciesInfo::research_min_cost, 1},
        {"RESEARCH_MAX$", &SubspeciesInfo::research_max_cost, 1},
        {"ADULT_AGE", &SubspeciesInfo::adult_age, 1},
        {"MAX_AGE", &SubspeciesInfo::max_age, 1},
        {"HEALTH_SICK_RESIST_POWER", &SubspeciesInfo::sickness_resistance, 1},
        {"HEALTH_HUNGRY_LEVEL_MULTIPLIER", &SubspeciesInfo::health_hunger_multiplier, 1},
        {"HEALTH_THIRSTY_LEVEL_MULTIPLIER", &SubspeciesInfo::health_thirst_multiplier, 1},
        {"ANGRY_LEVEL_ATTACKED_FIERCENESS_MULTIPLIER", &SubspeciesInfo::angry_attacked_fierceness, 1},
        {"ANGRY_LEVEL_ATTACKED_ATTACKER_FIERCENESS_MULTIPLIER", &SubspeciesInfo::angry_attacked_attacker_fierceness, 1},
        {"ANGRY_LEVEL_ATTACKING_FIERCENESS_MULTIPLIER", &SubspeciesInfo::angry_attacking_fierceness, 1},
        {"INJURED_LEVEL_ATTACKED_ATTACKER_STRENGTH_MULTIPLIER", &SubspeciesInfo::injured_attacked_attacker_strength, 1},
        {"INJURED_LEVEL_ATTACKED_STRENGTH_MULTIPLIER", &SubspeciesInfo::injured_attacked_strength, 1},
        {"SCARED_LEVEL_ATTACKED_FIERCENESS_MULTIPLIER", &SubspeciesInfo::scared_attacked_fierceness, 1},
        {"SCARED_LEVEL_ATTACKED_ATTACKER_FIERCENESS_MULTIPLIER", &SubspeciesInfo::scared_attacked_attacker_fierceness,
         1},
        {"MIN_TRAINING_POTENTIAL", &SubspeciesInfo::min_training_potential, 1},
        {"MAX_TRAINING_POTENTIAL", &SubspeciesInfo::max_training_potential, 1},
        {"ANGRY_LEVEL_DECREASE_FIERCENESS_MULTIPLIER", &SubspeciesInfo::angry_decrease_multiplier, 0.001f},
        {"INJURED_LEVEL_MAX_INCREMENT_MULTIPLIER", &SubspeciesInfo::injured_max_increment, 0.001f},
        {"SCARED_LEVEL_MAX_DECREMENT", &SubspeciesInfo::scared_max_decrement, 0.001f},
        {"STAMINA_INCREMENT_MULTIPLIER", &SubspeciesInfo::stamina_gain, 0.001f},
        {"STAMINA_DECREMENT_MULTIPLIER", &SubspeciesInfo::stamina_loss, 0.001f},
    };
    // Turns a count per day into points per minute, 100 points for each time. With a constant of
    // 1, FED_PER_DAY 2 gives about 0.139 a minute, or 200 points over a day.
    constexpr float per_minute = 0.06944445f; // 100 / 1440

    for (;;) {
        char key[64];
        if (!read_script_key(reader, key, sizeof key)) return;
        auto is = [&](const char* word) { return ::strcasecmp(key, word) == 0; };

        // Once a key has matched, no further entry may match, since each match takes a value from
        // the reader.
        bool done = false;
        for (const ByteKey& b : byte_keys)
            if (!done && is(b.key)) {
                // The cast keeps the low byte only, so script values belong in 0 to 255.
                info.*b.field = static_cast<uint8_t>(integer());
                done = true;
            }
        for (const RealKey& r : real_keys)
            if (!done && is(r.key)) {
                info.*r.field = real() * r.scale;
                done = true;
            }
        if (done) continue;

        if (is("FOOD")) {
            // The number comes first because the item name takes the rest of the line and may hold
            // blanks. The whole line is read before the room check, so an entry past the limit is
            // dropped without upsetting the next key.
            uint8_t amount = static_cast<uint8_t>(integer());
            uint16_t type = item_res.find_item_type(rest_of_line());
            if (info.food_count < SubspeciesInfo::max_foods) info.foods[info.food_count++] = {type, amount};
        } else if (is("LIKE_ITEM")) {
            const char* next = reader.read_token(0);
            // BY_COUNT is optional and is taken only when present, so the weight is the next value
            // to read in both cases.
            bool by_count = next && ::strcasecmp(next, "BY_COUNT") == 0;
            if (by_count) token();
            float weight = real();
            float amount = real();
            uint16_t type = item_res.find_item_type(rest_of_line());
            // The lowest bit of the stored number carries the BY_COUNT choice and the rest is the
            // type: type 7 is stored as 15 with it and as 14 without.
            if (info.liked_item_count < SubspeciesInfo::max_liked_items)
                info.liked_items[info.liked_item_count++] = {static_cast<uint16_t>(type * 2 + (by_count ? 1 : 0)),
                                                             weight, amount};
        } else if (is("LIKE_DEPTH")) {
            for (float& d : info.like_depth) d = real();
        } else if (is("LIKE_TERRAIN")) {
            // Percent to fraction, 40 to 0.4; finish later rescales the shares so that they add up
            // to 1.
            float share = real() * 0.01f;
            uint16_t terrain = terrain_res.find_terrain_by_name(rest_of_line());
            if (info.liked_terrain_count < SubspeciesInfo::max_liked_terrains)
                info.liked_terrains[info.liked_terrain_count++] = {terrain, share};
        } else if (is("LIKE_SHELTER")) {
            uint16_t type = item_res.find_item_type(rest_of_line());
            if (info.shelter_count < SubspeciesInfo::max_shelters) info.shelters[info.shelter_count++] = type;
        } else if (is("BEST_SPACE")) {
            info.best_space = static_cast<uint16_t>(integer());
        } else if (is("SICK_FACTOR_CONST")) {
            info.sickness_factor = static_cast<uint16_t>(integer());
        } else if (is("ANGRY_LEVEL_DECREASE_FIERCENESS_MAX_DECREMENT")) {
            info.angry_decrease_max_decrement = static_cast<int32_t>(integer());
        } else if (is("ANGRY_LEVEL_DECREASE_FIERCENESS_DENOMINATOR")) {
            info.angry_decrease_denominator = static_cast<int32_t>(integer());
        } else if (is("SLEEP_HOURS_PER_DAY")) {
            // Sleepiness climbs 100 points over the waking minutes and falls 100 over the sleeping
            // ones, before the constants are applied. For 8 hours that is 100 / 960, about 0.104 a
            // minute, up and 100 / 480, about 0.208, down.
            float h = real();
            info.sleepiness_gain = 100.0f / (1440.0f - 60.0f * h) * k.inc_sleep;
            info.sleepiness_loss = 100.0f / (60.0f * h) * k.dec_sleep;
        } else if (is("FED_PER_DAY")) {
            info.hunger_per_minute = real() * k.inc_hunger * per_minute;
        } else if (is("DRINK_PER_DAY")) {
            info.thirst_per_minute = real() * k.inc_thirst * per_minute;
        } else if (is("MATING_PER_DAY")) {
            info.mating_per_minute = real() * k.inc_mate * per_minute;
        }
    }
}

} // namespace

const TableColumns<SpeciesType> species_type_columns{"SPECTYPE",
                                                     {
                                                         column::text("NAME", 8, &SpeciesType::name),
                                                         column::dos_text("TITLE", 32, &SpeciesType::title),
                                                     }};

const TableColumns<Species> species_columns{
    "SPECIES",
    {
        column::custom<Species>("TYPE", 'C', 8,
                                [](Species& s, const char* name, const void* context) {
                                    // Looks in the types of the catalogue being loaded, so that
                                    // table must already be filled.
                                    s.species_type = loading(context).find_spec_type(name);
                                }),
        column::text("NAME", 8, &Species::name),
        column::dos_text("TITLE", 32, &Species::title),
    }};

const TableColumns<SubspeciesInfo> subspecies_columns{
    "SUBSPEC",
    {
        column::custom<SubspeciesInfo>("SPECIES", 'C', 8,
                                       [](SubspeciesInfo& s, const char* name, const void* context) {
                                           // Needs the species table to be filled already, as the
                                           // stored value is looked up by name.
                                           s.species = loading(context).find_species(name);
                                       }),
        column::custom<SubspeciesInfo>("NAME", 'C', 8,
                                       [](SubspeciesInfo& s, const char* name, const void*) {
                                           std::snprintf(s.name, sizeof s.name, "%.8s", name);
                                           // A row without a name is kept, so the rows after it
                                           // keep their numbers, but it is marked as reserved and
                                           // left out of the age ranges.
                                           if (!name[0]) s.flags |= SubspeciesInfo::reserved_flag;
                                       }),
        column::dos_text("TITLE", 32, &SubspeciesInfo::title),
        column::dos_text("DESC", 128, &SubspeciesInfo::description),
        column::yes_flag("FIXRARE", &SubspeciesInfo::flags, 1),
        column::text("CLASS", 8, &SubspeciesInfo::class_code),
        short_text_column("TEXT1", 0),
        short_text_column("TEXT2", 1),
        short_text_column("TEXT3", 2),
        habitat_column("ARID", habitat_arid),
        habitat_column("COAST", habitat_coast),
        habitat_column("CONIFER", habitat_coniferous),
        habitat_column("HIGH", habitat_high),
        habitat_column("OCEAN", habitat_ocean),
        habitat_column("OPEN", habitat_open),
        habitat_column("POLAR", habitat_polar),
        habitat_column("TEMPERATE", habitat_temperate),
        habitat_column("TROPIC", habitat_tropic),
        habitat_column("WATER", habitat_water),
        habitat_column("WET", habitat_wet),
        column::dos_text("LONGA", 64, &SubspeciesInfo::long_text_a),
        column::dos_text("LONGB", 64, &SubspeciesInfo::long_text_b),
        column::dos_text("TEXTD", 32, &SubspeciesInfo::short_text_d),
    }};

// The column descriptions point into names for their text, so names gets its full size here and
// must not be resized afterwards.
RelationColumns::RelationColumns(int count) : names(static_cast<size_t>(count > 0 ? count : 0)) {
    columns.table = "SUBSPECR";
    columns.columns.push_back(column::text("NAME", 10, &RelationRow::name));
    // NOTE is declared so that it has its place before the cells, but its value is thrown away.
    columns.columns.push_back({{"NOTE", 'C', 10, 0}, [](RelationRow&, const char*, const void*) {}});
    for (size_t k = 0; k < names.size(); ++k) {
        const std::string name = "CELL" + std::to_string(k + 1); // at most 32767 columns: fits in 10
        names[k].fill(0);
        // The array was zeroed and at most all but its last byte is copied, so the name stays
        // terminated.
        std::memcpy(names[k].data(), name.data(), std::min(name.size(), names[k].size() - 1));
        columns.columns.push_back({{names[k].data(), 'C', 10, 0}, [k](RelationRow& r, const char* bytes, const void*) {
                                       // Cells grow as columns are read, so a row holds no more
                                       // cells than the highest column stored in it.
                                       if (r.cells.size() <= k) r.cells.resize(k + 1);
                                       r.cells[k] = catalogue_table::read_text(bytes, 10, false);
                                   }});
    }
}

// SubspeciesInfo

void SubspeciesInfo::read_script(TextReader& reader) { ScriptReader(reader, *this).run(); }

// Works out what depends on the whole script, so it must run after read_script. It also runs for
// rows without a script.
void SubspeciesInfo::finish() {
    float shares = 0;
    for (int i = 0; i < liked_terrain_count; ++i) shares += liked_terrains[i].share;
    // Shares of 0.4, 0.2 and 0.2 add up to 0.8 and become 0.5, 0.25 and 0.25. A sum of 0 is left
    // alone to avoid dividing by it.
    if (shares != 0)
        for (int i = 0; i < liked_terrain_count; ++i) liked_terrains[i].share /= shares;

    float weights = 0;
    for (int i = 0; i < liked_item_count; ++i) weights += liked_items[i].weight;
    // Weights are scaled to add up to 100, not 1: 3 and 1 are divided by 0.04 and become 75 and
    // 25.
    if (weights != 0)
        for (int i = 0; i < liked_item_count; ++i) liked_items[i].weight /= weights * 0.01f;

    // Finds the weakest post that still withstands the strongest animal of the kind. For
    // max_strength 60 and posts of 40, 80, 70 and 70, the last one wins, as a tie goes to the
    // later item. It stays 0 when no post is strong enough.
    fence = 0;
    int best = INT_MAX;
    for (const ItemInfo& it : item_res.items)
        if (it.item_type == item_type_fence_post && it.physical_resistance >= max_strength &&
            it.physical_resistance <= best) {
            best = it.physical_resistance;
            fence = it.index;
        }

    // Bit 0 is set by the FIXRARE column. It overrides the rarity and research speed from the
    // script, and the zero speed makes needs_research answer false.
    if (flags & 1) {
        rarity = 100;
        research_speed = 0;
    }
}

// Takes an item's index, not its type as find_like_item and find_shelter do, and matches foods by
// the type of that item. An unknown item gives 0.
int SubspeciesInfo::find_food(int item_info) const {
    const ItemInfo* it = item_res.get_item_info(item_info);
    if (!it) return 0;
    for (int i = 0; i < food_count; ++i)
        if (foods[i].item_type == it->item_type) return i + 1;
    return 0;
}

// Compares the type without the BY_COUNT bit, so a type listed both ways is found at its first
// entry.
int SubspeciesInfo::find_like_item(int item_type) const {
    for (int i = 0; i < liked_item_count; ++i)
        if (liked_items[i].item_type() == item_type) return i + 1;
    return 0;
}

int SubspeciesInfo::find_shelter(int item_type) const {
    for (int i = 0; i < shelter_count; ++i)
        if (shelters[i] == item_type) return i + 1;
    return 0;
}

int SubspeciesInfo::find_terrain(int terrain) const {
    for (int i = 0; i < liked_terrain_count; ++i)
        if (liked_terrains[i].terrain == terrain) return i + 1;
    return 0;
}

bool SubspeciesInfo::in_mating_season(int month) const {
    int s = start_mating_month, e = end_mating_month;
    // A season may run over the new year: from 11 to 2, months 12 and 1 are inside and 6 is
    // outside. Equal months mean a season of one month.
    if (e < s) return month >= s || month <= e;
    return month >= s && month <= e;
}

// SpeciesRes

void SpeciesRes::deinit() {
    // The matrix is sized by the subspecies count, so it is dropped together with the tables.
    relations.clear();
    relations.shrink_to_fit();
    subspecies.clear();
    species.clear();
    types.clear();
    life_marks[0] = life_marks[1] = life_marks[2] = 0;
}

void SpeciesRes::init() {
    deinit();
    types.load(species_type_columns, this);
    species.load(species_columns, this);
    load_subspecies();
    // Must wait until every script has been read, because each age is placed within the range of
    // the whole catalogue.
    normalise_ages();
    load_relations();
}

void SpeciesRes::load_subspecies() {
    subspecies.load(subspecies_columns, this);
    ResourcePack scripts, texts;
    scripts.open("RESOURCE\\SUBSPEC.RES", 1);
    texts.open("RESOURCE\\SCISPEC.RES", 1);
    TextReader reader;
    for (SubspeciesInfo& s : subspecies) {
        // Set before the script is read, so a subspecies whose script gives no months mates all
        // year round.
        s.start_mating_month = 1;
        s.end_mating_month = 12;
        char upper[9];
        // Nine characters take in the terminator after a name of up to eight. The cast to unsigned
        // char matters because toupper is undefined for negative values other than EOF.
        for (int k = 0; k < 9; ++k) upper[k] = static_cast<char>(std::toupper(static_cast<unsigned char>(s.name[k])));
        // Without a name there is nothing to look up in the packs, yet finish still runs for the
        // row.
        if (upper[0]) {
            if (uint32_t e = scripts.find(upper)) {
                reader.open_buffer(scripts.load(e), scripts.entry_size(e));
                s.read_script(reader);
                reader.close();
            }
            if (uint32_t e = texts.find(upper))
                copy_pack_text(s.science_text, SubspeciesInfo::science_size, texts.load(e), texts.entry_size(e));
        }
        // Comes after the script because it rescales the shares and weights read there and needs
        // max_strength for the fence.
        s.finish();
    }
    texts.close();
    scripts.close();
}

// Adult ages onto the growth scale (months from the constants, in years) and maximum ages onto the
// maximum-age scale; a scale whose ages are all equal maps them to its low end.
void SpeciesRes::normalise_ages() {
    const CatalogueConstants& k = catalogue_constants;
    // The constants are months and the ages years: a min_growth of 6 gives 0.5.
    const float g1 = k.min_growth * (1.0f / 12.0f), g2 = k.max_growth * (1.0f / 12.0f);
    const float m1 = k.min_max_age, m2 = k.max_max_age;
    // If no row counts, the minimum stays above the maximum, and both scales below fall back to
    // their low end.
    float a_min = 9999.0f, a_max = 0, x_min = 9999.0f, x_max = 0;
    for (const SubspeciesInfo& s : subspecies) {
        // Reserved rows do not stretch the ranges, though the second loop still rescales them.
        if (s.reserved()) continue;
        a_min = std::min(a_min, s.adult_age);
        a_max = std::max(a_max, s.adult_age);
        x_min = std::min(x_min, s.max_age);
        x_max = std::max(x_max, s.max_age);
    }
    // The spread is cut to a whole number, so a spread of less than one year counts as none and
    // gives m1.
    const float span = std::trunc(x_max - x_min);
    auto max_age_scale = [&](float age) { return span > 0 ? (age - x_min) / span * (m2 - m1) + m1 : m1; };
    for (SubspeciesInfo& s : subspecies) {
        // With ages from 2 to 6 and a scale from 0.5 to 1.5, age 3 becomes 1 / 4 * 1 + 0.5 = 0.75.
        // The ranges need a pass of their own because this one overwrites the ages.
        s.adult_age = a_max > a_min ? (s.adult_age - a_min) / (a_max - a_min) * (g2 - g1) + g1 : g1;
        s.max_age = max_age_scale(s.max_age);
    }
    // The marks go through the same mapping as max_age, so the two can be compared. Nothing is
    // clamped: a mark below the smallest age lands below m1 when the scale rises.
    life_marks[0] = max_age_scale(k.short_life);
    life_marks[1] = max_age_scale(k.mid_life);
    life_marks[2] = max_age_scale(k.long_life);
}

// Record 1 holds the column headings, record 2 is not read, record k + 2 is row k. Headings and row names
// name subspecies; a row, column or cell the table lacks leaves code 0.
void SpeciesRes::load_relations() {
    const int n = subspecies.count();
    // Filled before any early return, so get_relation has a cell for every pair even when the
    // table gives no headings.
    relations.assign(static_cast<size_t>(n) * static_cast<size_t>(n), relation_none);
    if (n == 0) return;
    ResourceTable* table = resource_set_list.load_table("SUBSPECR");
    // Counts the fields after NAME and NOTE, up to one per subspecies: with 40 subspecies, 12
    // fields give 10 cell columns and 60 give 40.
    int cell_columns = 0;
    const std::vector<DbfFieldInfo>& fields = table->fields();
    while (cell_columns < n && fields.size() > static_cast<size_t>(cell_columns) + 2) ++cell_columns;
    RelationColumns declared(cell_columns);
    CatalogueTable<RelationRow> rows;
    rows.load(*table, declared.columns);
    const RelationRow* headings = rows.get(1);
    if (!headings) return;
    // Maps each table column to the subspecies its heading names, so the columns need not follow
    // catalogue order; 0 marks a column to skip.
    std::vector<uint16_t> column_of(headings->cells.size());
    for (size_t c = 0; c < headings->cells.size(); ++c)
        column_of[c] = headings->cells[c].empty() ? 0 : find_subspecies(headings->cells[c].c_str());

    // A word's code is its place plus one, so KILL gives 3; the order must agree with the relation
    // constants. Matching is case-sensitive, and an unlisted word leaves relation_none.
    static const char* const words[] = {"OK", "DONT_LIKE", "KILL", "KILL_BY", "NA"};
    for (int k = 1; k <= n; ++k) {
        const RelationRow* row = rows.get(k + 2);
        if (!row) break;
        // The row's name decides where its values go, not its position in the table.
        uint16_t a = row->name[0] ? find_subspecies(row->name) : 0;
        if (!a) continue;
        // A row may have fewer or more cells than the heading record, so both lengths bound the
        // loop.
        for (size_t c = 0; c < row->cells.size() && c < column_of.size(); ++c) {
            if (!column_of[c]) continue;
            uint32_t code = relation_none;
            for (uint32_t w = 0; w < 5; ++w)
                if (row->cells[c] == words[w]) code = w + 1;
            *get_relation(a, column_of[c]) = code;
        }
    }
}

// The matrix is stored row by row, with a as the row: for 40 subspecies, a = 3 and b = 5 give cell
// 2 * 40 + 4 = 84. The pointer lasts only until the relations are loaded again or cleared.
uint32_t* SpeciesRes::get_relation(int a, int b) {
    const int n = subspecies.count();
    if (a < 1 || a > n || b < 1 || b > n) return nullptr;
    // A table whose relations were never read (or are short of the count) has no cell to give.
    if (relations.size() < static_cast<size_t>(n) * static_cast<size_t>(n)) return nullptr;
    return &relations[static_cast<size_t>(a - 1) * static_cast<size_t>(n) + static_cast<size_t>(b - 1)];
}

// Reads one direction only, the cell in row a and column b. A subspecies never kills its own kind
// here, whatever its cell says, and a missing cell counts as no.
bool SpeciesRes::kills(int a, int b) {
    const uint32_t* cell = get_relation(a, b);
    return a != b && cell && *cell == relation_kill;
}

// An index without a record gives false, just as a research speed of 0 does.
bool SpeciesRes::needs_research(int s) const {
    const SubspeciesInfo* info = get_subspecies(s);
    return info && info->research_speed > 0;
}
