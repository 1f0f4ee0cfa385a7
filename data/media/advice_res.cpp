/*
 * Loads the advice table and decides which of its lines apply to a unit. Ordinary entries carry up
 * to three conditions, and the position of the highest true one is the line's level; the two
 * wish-list kinds look at what the animal's enclosure lacks instead. collect_advice builds the
 * full sorted list with formatted text, while line_order and first_level find just the level of
 * the leading line. For many units at once, condition_steps flattens an ordered list into steps
 * that AdviceLevelBatch::compute runs over all of them. Bubble names are resolved while the table
 * loads, so the thought-bubble categories have to be loaded before it.
 */
#include "data/media/advice_res.h"

#include "data/game_play_res.h"
#include "data/living/human_res.h"
#include "data/living/model_species_res.h"
#include "data/living/species_res.h"
#include "data/living/thought_bubble_res.h"
#include "data/park/item_res.h"
#include "data/park/terrain_res.h"

#include <strings.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>

AdviceRes advice_res;

namespace {

constexpr size_t text_max = 1000;

// Called for k = 0, 1, 2 in turn. A condition is taken only when all before it were, so with COND1
// blank the count stays 0 and COND2 (k = 1) is passed over even if filled. The slot number k later
// serves as the advice level.
void read_condition(AdviceEntry& e, const char* text, int k) {
    // A blank column ends the list; later columns are not read.
    if (e.condition_count != k || !text[0]) return;
    e.conditions[k] = make_condition(ExpressionProvider::advice, text);
    e.condition_count = uint8_t(k + 1);
}

// Cuts the text to size − 1 bytes and always closes it with a zero; size must be at least 1.
void copy_cut(char* out, size_t size, const std::string& text) {
    size_t n = std::min(text.size(), size - 1);
    std::memcpy(out, text.data(), n);
    out[n] = 0;
}

// Number 0 (no subspecies) and unknown numbers give an empty title, so the result can go straight
// into a string.
const char* subspecies_title(int s) {
    const SubspeciesInfo* info = s ? species_res.get_subspecies(s) : nullptr;
    return info ? info->title : "";
}

// What the wish-list entries read of an animal: its subspecies and model records and whether it is housed
// (in a cage, or a tank for a marine model, or either, a walled tank, for an amphibious one).
struct AdviceHome {
    const SubspeciesInfo* info = nullptr;
    const SpeciesModelInfo* model = nullptr;
    bool housed = false;
};

// Units other than animals get an empty home, which makes every wish-list test fail for them.
// Marine is asked before amphibious, so a model with both marks needs a tank. An animal without a
// model record is judged like a land animal, by its cage.
AdviceHome advice_home(const AdviceUnit& unit) {
    AdviceHome h;
    if (unit.advice_kind() != advice_animal) return h;
    const int s = unit.subspecies();
    h.info = s ? species_res.get_subspecies(s) : nullptr;
    h.model = model_species_res.get(unit.species_model());
    if (h.model && h.model->marine) h.housed = unit.in_tank();
    else if (h.model && h.model->amphibious) h.housed = unit.in_cage() || (unit.in_tank() && unit.tank_kind() == 0);
    else h.housed = unit.in_cage();
    return h;
}

// Whether a wish-list entry gives the housed animal at least one line.
bool wish_unmet(const AdviceEntry& e, const AdviceUnit& unit, const AdviceHome& home) {
    if (!home.housed || !home.info) return false;
    // A comfort of exactly 80 still counts as unmet. collect_advice uses this same test, so both
    // ways of asking agree on terrain.
    if (e.sub_kind == advice_like_terrain) return unit.terrain_comfort() <= 80.0f;
    for (int k = 0; k < home.info->liked_item_count && k < SubspeciesInfo::max_liked_items; ++k)
        if (unit.enclosure_lacks_item_type(home.info->liked_items[k].item_type())) return true;
    return false;
}

// These entries are decided by wish_unmet; their conditions are not evaluated.
bool is_wish_list(const AdviceEntry& e) { return e.sub_kind == advice_like_item || e.sub_kind == advice_like_terrain; }

} // namespace

// The answer is the word's place in the list, ANIMAL 1, VISITOR 2, STAFF 3, so the order of the
// words matters. Case must match; other words give 0.
int32_t advice_kind_of(const char* word) {
    static const char* const words[] = {"ANIMAL", "VISITOR", "STAFF"};
    for (int i = 0; i < 3; ++i)
        if (std::strcmp(words[i], word) == 0) return i + 1;
    return 0;
}

// Numbered by position like the kinds, from LikeItem 1 to VTired 10; a blank or unknown word gives
// 0, an entry judged by its conditions.
int32_t advice_sub_kind_of(const char* word) {
    static const char* const words[] = {"LikeItem", "LikeTxtu", "LikeLand", "ShelRain", "ShelSnow",
                                        "ShelSlep", "VHungry",  "VThirsty", "VNeedRes", "VTired"};
    for (int i = 0; i < 10; ++i)
        if (std::strcmp(words[i], word) == 0) return i + 1;
    return 0;
}

// The order of the columns counts: TEXT1 sets the text that TEXT2 extends, and COND1 to COND3 must
// be read in turn for read_condition to accept them.
const TableColumns<AdviceEntry> advice_columns{
    "ADVICE",
    {
        column::custom<AdviceEntry>("KIND", 'C', 8,
                                    [](AdviceEntry& e, const char* t, const void*) { e.kind = advice_kind_of(t); }),
        column::custom<AdviceEntry>(
            "SUBKIND", 'C', 8, [](AdviceEntry& e, const char* t, const void*) { e.sub_kind = advice_sub_kind_of(t); }),
        column::integer("PRIORITY", 2, &AdviceEntry::priority),
        column::custom<AdviceEntry>("BUBBLE", 'C', 16,
                                    [](AdviceEntry& e, const char* t, const void*) {
                                        std::strncpy(e.bubble_name, t, sizeof e.bubble_name - 1);
                                        // An unknown category gives 0 just as a blank name does;
                                        // such an entry is found only when advice is asked for
                                        // without a bubble filter.
                                        e.bubble = t[0] ? static_cast<uint8_t>(thought_bubble_res.find_category(t)) : 0;
                                    }),
        {{"TEXT1", 'C', 250, 0},
         [](AdviceEntry& e, const char* b, const void*) { e.text = catalogue_table::read_text(b, 250, true); }},
        {{"TEXT2", 'C', 250, 0},
         [](AdviceEntry& e, const char* b, const void*) {
             e.text += catalogue_table::read_text(b, 250, false);
             // The limit applies to the two columns joined.
             if (e.text.size() > text_max) e.text.resize(text_max);
         }},
        column::custom<AdviceEntry>("COND1", 'C', 120,
                                    [](AdviceEntry& e, const char* t, const void*) { read_condition(e, t, 0); }),
        column::custom<AdviceEntry>("COND2", 'C', 120,
                                    [](AdviceEntry& e, const char* t, const void*) { read_condition(e, t, 1); }),
        column::custom<AdviceEntry>("COND3", 'C', 120,
                                    [](AdviceEntry& e, const char* t, const void*) { read_condition(e, t, 2); }),
    }};

void AdviceRes::init() { table.load(advice_columns); }

void AdviceRes::deinit() { table.clear(); }

// The first entry in table order wins when several share the sub-kind; null when there is none.
const AdviceEntry* AdviceRes::find_by_sub_kind(int sub_kind) const {
    for (const AdviceEntry& e : table)
        if (e.sub_kind == sub_kind) return &e;
    return nullptr;
}

// Searches from the last slot down, so with conditions 0 and 1 both true the answer is 1. Empty
// slots are skipped, and −1 means that none holds.
int8_t AdviceRes::highest_true_condition(const AdviceEntry& entry, const void* unit) const {
    for (int k = AdviceEntry::max_conditions - 1; k >= 0; --k)
        if (entry.conditions[k] && entry.conditions[k]->evaluate_for(unit) != 0) return int8_t(k);
    return -1;
}

// The index is 1-based; an unknown one gives an empty string. Arguments past format_max_args are
// left out.
std::string AdviceRes::format_text(int index, const AdviceArgs& args) const {
    const AdviceEntry* e = table.get(index);
    if (!e) return std::string();
    int n = int(std::min<size_t>(args.size(), format_max_args));
    return format_text_va(e->text.c_str(), args.data(), n);
}

void AdviceRes::line_order(int kind, int bubble, std::vector<uint16_t>& entries) const {
    entries.clear();
    // Walking backwards and then sorting stably puts later entries first among equal priorities:
    // entries 1, 2, 3 with priorities 5, 9, 5 are listed as 3, 2, 1 and sorted to 2, 3, 1. A
    // bubble of 0 takes entries of every bubble.
    for (int i = table.count(); i >= 1; --i) {
        const AdviceEntry& e = *table.get(i);
        if (e.kind == kind && !e.text.empty() && (bubble == 0 || e.bubble == bubble)) entries.push_back(uint16_t(i));
    }
    std::stable_sort(entries.begin(), entries.end(),
                     [this](uint16_t a, uint16_t b) { return table.get(a)->priority > table.get(b)->priority; });
}

int8_t AdviceRes::first_level(const AdviceUnit& unit, int bubble) const {
    std::vector<uint16_t> entries;
    line_order(unit.advice_kind(), bubble, entries);
    return first_level(unit, entries);
}

// The entries must come from line_order for the unit's kind; the same list can then serve many
// units. The first entry that applies settles the answer, and −1 means no advice.
int8_t AdviceRes::first_level(const AdviceUnit& unit, const std::vector<uint16_t>& entries) const {
    bool home_read = false;
    AdviceHome home;
    const void* context = nullptr;
    for (uint16_t i : entries) {
        const AdviceEntry* e = table.get(i);
        if (!e) continue;
        if (!is_wish_list(*e)) {
            // The context is fetched when the first ordinary entry needs it and then reused; the
            // home below is put off in the same way.
            if (!context) context = unit.expression_context();
            if (const int8_t level = highest_true_condition(*e, context); level >= 0) return level;
            continue;
        }
        if (!home_read) {
            home = advice_home(unit);
            home_read = true;
        }
        // Wish-list lines have level 0, as in collect_advice.
        if (wish_unmet(*e, unit, home)) return 0;
    }
    return -1;
}

// Writes the search of first_level as one flat list: an entry with conditions 0 and 1 followed by
// one with condition 0 gives the levels 1, 0, 0. The first true step then gives the unit's level.
// The steps borrow their conditions from the table and must not be used after it is cleared.
bool AdviceRes::condition_steps(const std::vector<uint16_t>& entries, std::vector<AdviceStep>& steps) const {
    steps.clear();
    for (uint16_t i : entries) {
        const AdviceEntry* e = table.get(i);
        if (!e) continue;
        if (is_wish_list(*e)) {
            // A wish-list entry needs the unit itself, not a condition. The half-built list is
            // emptied, and on false the caller has to use first_level for each unit.
            steps.clear();
            return false;
        }
        for (int k = AdviceEntry::max_conditions - 1; k >= 0; --k)
            if (e->conditions[k]) steps.push_back({e->conditions[k].get(), int8_t(k)});
    }
    return true;
}

// Gives every unit the level of its first true step, or −1, at the same index as its context. Each
// step is evaluated only for units still without a level, and the loop ends early once none is
// left.
void AdviceLevelBatch::compute(const std::vector<AdviceStep>& steps, const void* const* contexts, size_t count) {
    level.assign(count, -1);
    pending.resize(count);
    place.resize(count);
    values.resize(count);
    const void* const* asked = contexts;
    size_t n = count;
    bool first = true;
    for (const AdviceStep& s : steps) {
        if (n == 0) break;
        s.condition->evaluate_each(asked, n, values.data());
        // The units without a level move to the front of the pending list (in place after the first step).
        size_t kept = 0;
        for (size_t i = 0; i < n; ++i) {
            // After the first step, position i in the shortened list is no longer the unit's
            // index; place keeps the original one. If the first step is true for unit 1 of four,
            // pending holds units 0, 2, 3, and values[1] of the next step belongs to unit 2.
            const uint32_t p = first ? uint32_t(i) : place[i];
            if (values[i] != 0) {
                level[p] = s.level;
                continue;
            }
            // kept never runs ahead of i, so writing into the list being read overwrites no entry
            // still to come.
            pending[kept] = asked[i];
            place[kept++] = p;
        }
        asked = pending.data();
        n = kept;
        first = false;
    }
}

// With no_text the lines carry just entry and level, which spares the formatting. An entry may
// give several lines when it is a list of liked items.
void AdviceRes::collect_advice(std::vector<AdviceLine>& list, const AdviceUnit& unit, int bubble, bool no_text) const {
    int kind = unit.advice_kind();
    bool animal = kind == advice_animal;
    int s = animal ? unit.subspecies() : 0;
    const AdviceHome home = advice_home(unit);
    const SubspeciesInfo* info = home.info;
    const SpeciesModelInfo* model = home.model;

    // The ten arguments; argument 3 is set per entry.
    std::string name = unit.display_name() ? unit.display_name() : "";
    std::string type_title;
    if (animal) type_title = subspecies_title(s);
    else if (kind == advice_staff) {
        const HumanType* h = human_res.get_human_type(unit.human_type());
        type_title = h ? h->title : "";
    }
    // A relation slot of 0 is empty: its title is blank, and the seventh argument is 1 only when
    // both slots are filled.
    int slot1 = animal ? unit.relation_slot(0) : 0;
    int slot2 = animal ? unit.relation_slot(1) : 0;
    std::string slot1_title = subspecies_title(slot1), slot2_title = subspecies_title(slot2);
    float best_water = info ? info->best_water_percentage : 0.0f;
    int water_kind = model && model->marine ? 2 : 1;
    int short_of_water = animal && unit.in_cage() && unit.cage_water_share(water_kind) < best_water ? 1 : 0;
    // Class 1 up to and including StifLvlL, 2 above it, 3 above StifLvlH. An animal outside a cage
    // stays at 1.
    int height_class = 1;
    if (animal && unit.in_cage()) {
        float range = unit.cage_height_range();
        if (range > game_play_res.get_float("UANIMAL", "StifLvlL"))
            height_class = range > game_play_res.get_float("UANIMAL", "StifLvlH") ? 3 : 2;
    }
    std::string text3;
    // The arguments are built from pointers into the local strings above, so those strings must
    // stay alive and unchanged until the last format_text call.
    AdviceArgs args = {FormatArg(name.c_str()),           FormatArg(unit.gender() == 'M' ? 1 : 0),
                       FormatArg(text3.c_str()),          FormatArg(type_title.c_str()),
                       FormatArg(slot1_title.c_str()),    FormatArg(slot2_title.c_str()),
                       FormatArg(slot1 && slot2 ? 1 : 0), FormatArg(short_of_water),
                       FormatArg(int(best_water)),        FormatArg(height_class)};

    const bool housed = home.housed;

    std::vector<AdviceLine> found;
    auto add = [&](const AdviceEntry& e, int level, const std::string& text) {
        AdviceLine line;
        line.entry = e.index;
        line.level = uint8_t(level);
        if (!no_text) copy_cut(line.text, sizeof line.text, text);
        found.push_back(line);
    };

    for (int i = table.count(); i >= 1; --i) {
        const AdviceEntry& e = *table.get(i);
        if (e.kind != kind || e.text.empty()) continue;
        if (bubble != 0 && e.bubble != bubble) continue;
        if (e.sub_kind == advice_like_item) {
            if (!housed || !info) continue;
            // Each item class gets at most two lines per entry, so one class cannot flood the
            // list. With three lacking items of class 4 and one of class 7, the first two of class
            // 4 and the one of class 7 are shown. Types without a record share class 0.
            std::map<uint16_t, int> per_class;
            for (int k = 0; k < info->liked_item_count && k < SubspeciesInfo::max_liked_items; ++k) {
                int t = info->liked_items[k].item_type();
                if (!unit.enclosure_lacks_item_type(t)) continue;
                const ItemType* type = item_res.get_item_type(t);
                uint16_t klass = type ? type->item_class : 0;
                if (per_class[klass] >= 2) continue;
                ++per_class[klass];
                std::string title = type ? type->title : "";
                // Wish-list texts receive the first four arguments only, here with the item's
                // title in the third place.
                AdviceArgs four(args.begin(), args.begin() + 4);
                four[2] = FormatArg(title.c_str());
                add(e, 0, no_text ? std::string() : format_text(e.index, four));
            }
        } else if (e.sub_kind == advice_like_terrain) {
            // Past this test info is not null, since wish_unmet refuses an animal without a
            // subspecies record.
            if (!wish_unmet(e, unit, home)) continue;
            std::string text;
            if (!no_text) {
                AdviceArgs four(args.begin(), args.begin() + 4);
                text = format_text(e.index, four);
                std::vector<const LikedTerrain*> lacking;
                for (int k = 0; k < info->liked_terrain_count && k < SubspeciesInfo::max_liked_terrains; ++k)
                    if (unit.enclosure_lacks_terrain(info->liked_terrains[k].terrain))
                        lacking.push_back(&info->liked_terrains[k]);
                // Adds the lacking terrains to the text with their wanted shares: 0.5 and 0.25
                // become " 50% A, 25% B." for classes displayed as A and B. A terrain without a
                // class keeps its percentage with no name.
                for (size_t k = 0; k < lacking.size(); ++k) {
                    TerrainInfo* terrain = terrain_res.get_terrain(lacking[k]->terrain);
                    const TerrainClass* c = terrain ? terrain_res.get_terrain_class(terrain->terrain_class) : nullptr;
                    // Appended piece by piece: GCC 12 misjudges a chain of string sums here (-Wrestrict).
                    text += ' ';
                    text += std::to_string(int(std::lround(lacking[k]->share * 100.0f)));
                    text += "% ";
                    text += c ? c->display_name : "";
                    text += k + 1 < lacking.size() ? ", " : ".";
                }
            }
            add(e, 0, text);
        } else {
            int level = highest_true_condition(e, unit.expression_context());
            if (level >= 0) add(e, level, no_text ? std::string() : format_text(e.index, args));
        }
    }

    // Higher priority first, then text regardless of case. With no_text all texts are empty, so
    // ties keep the backward order of the walk, the same as in line_order, and the first line has
    // the level first_level gives.
    std::stable_sort(found.begin(), found.end(), [this](const AdviceLine& a, const AdviceLine& b) {
        uint8_t pa = table.get(a.entry)->priority, pb = table.get(b.entry)->priority;
        if (pa != pb) return pa > pb;
        return ::strcasecmp(a.text, b.text) < 0;
    });
    // The caller's list is replaced, not added to.
    list = std::move(found);
}
