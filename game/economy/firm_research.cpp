// What a firm may use: the scenario's lists, the player's unlocks and grants, the catalogues' research
// amounts and the zoo's managers decide it on every call.
#include "data/career/education_res.h"
#include "data/career/scenario_res.h"
#include "data/living/disease_res.h"
#include "data/living/species_res.h"
#include "data/park/goods_res.h"
#include "data/park/item_codes.h"
#include "data/park/item_res.h"
#include "game/app/park_view_shell.h"
#include "game/career/player_data.h"
#include "game/economy/firm.h"
#include "game/economy/research_topics.h"
#include "game/interface_side.h"
#include "game/shell/game.h"
#include "world/human_side.h"
#include "world/park/zoo_grid.h"

#include <cstring>

// Null means free play to the callers, which then go by the player's unlocks and the catalogues'
// research amounts.
const ScenarioInfo* running_scenario() {
    return game.scenario_level >= 1 ? scenario_res.get_scenario(game.scenario_level, game.scenario_variant) : nullptr;
}

// List positions start at 1, so the last one is `count` itself.
bool id_in_list(const DynArray& list, int id) {
    for (int64_t k = 1; k <= list.count; ++k)
        if (list.id_at(k) == static_cast<uint32_t>(id)) return true;
    return false;
}

namespace {

// The answers are ordered: -2, -1, progress from 0 to 100, then 101. Callers compare with -2 and
// 100 exactly, so these constants must be returned unaltered.
constexpr float unavailable = -2.0f;
constexpr float unresearched = -1.0f;
constexpr float complete = 100.0f;
constexpr float free_topic = Firm::research_free;

// The order is fixed by the numbers callers pass and by the kind kept in the managers' research
// slots, which is compared with it.
enum ResearchKind : int { research_subspecies, research_disease, research_education, research_goods, research_item };

// A scenario's status: 1 not available, 2 after research, 3 free. 0: research decides.
float scenario_answer(int status) {
    // Any other status gives 0, which callers read as no decision and not as progress 0.
    if (status == 1) return unavailable;
    if (status == 3) return free_topic;
    return 0.0f;
}

// The item a shop variant shares its research with: its name with the letter after the first '_' made 'P'.
int pattern_item(const ItemInfo& info) {
    // The zero fill and the copy of one byte less keep the name terminated. "AB_C2" becomes
    // "AB_P2"; a name without '_' or with nothing after it has no pattern and gives 0.
    char name[sizeof info.name] = {};
    std::memcpy(name, info.name, sizeof name - 1);
    char* bar = std::strchr(name, '_');
    if (!bar || !bar[1]) return 0;
    bar[1] = 'P';
    return item_res.find_item_info(name);
}

} // namespace

// The first rule that settles the topic returns; a `break` means research is needed and leaves the
// answer to the managers.
float Firm::research_progress(int kind, int index) const {
    if (game.scenario_result == 0 && interface_side().front_end_open()) return free_topic;
    const ScenarioInfo* scenario = running_scenario();
    switch (kind) {
    case research_subspecies: {
        // While a scenario runs, its status list replaces the reserved, locked and research-amount
        // checks below.
        if (scenario) {
            if (float a = scenario_answer(scenario->subspecies_status(index)); a != 0.0f) return a;
            break;
        }
        const SubspeciesInfo* info = species_res.get_subspecies(index);
        if (!info || info->reserved()) return unavailable;
        // For a locked subspecies the player's unlocks settle it either way, so neither research
        // nor the game's researched list can open it.
        if (subspecies_locked(index)) return player_data.is_subspecies_available(index) ? free_topic : unavailable;
        if (id_in_list(game.researched_species, index) || !(info->research_speed > 0)) return free_topic;
        break;
    }
    case research_disease: {
        // An unknown disease or education programme counts as free, whereas an unknown subspecies
        // or goods type is unavailable.
        const Disease* d = disease_res.get(index);
        if (!d || !(d->research_speed > 0)) return free_topic;
        break;
    }
    case research_education: {
        const EducationProgramme* p = education_res.get_programme(index);
        if (!p || !(p->research_speed > 0)) return free_topic;
        break;
    }
    case research_goods: {
        const GoodsInfo* g = goods_res.get_goods(index);
        if (!g) return unavailable;
        // The level limit applies only while a scenario runs and comes before the research amount,
        // so even goods that need no research can be barred.
        if (scenario && scenario->level < g->min_level) return unavailable;
        if (!(g->research_speed > 0)) return free_topic;
        break;
    }
    case research_item: return item_research(index, true);
    default: break;
    }
    return managers_research(kind, index);
}

// The second call passes false, so the chain ends after one step even if the pattern item's name
// points elsewhere. The pattern's answer then stands for the variant, whose own status and grants
// are not asked.
float Firm::item_research(int item, bool follow_pattern) const {
    const ItemInfo* info = item_res.get_item_info(item);
    if (!info) return unavailable;
    if (follow_pattern && info->item_class == item_class_fence && info->item_type != item_type_fence_post) {
        const int pattern = pattern_item(*info);
        if (pattern != 0 && pattern != item) return item_research(pattern, false);
    }
    // In a scenario neither the research amount nor the player's grants are looked at. Without a
    // decision from its status the item goes on to the managers.
    if (const ScenarioInfo* scenario = running_scenario()) {
        if (float a = scenario_answer(scenario->item_status(item)); a != 0.0f) return a;
    } else if (!(info->research_speed > 0) || player_data.is_item_granted(item)) {
        return free_topic;
    }
    return managers_research(research_item, item);
}

// The last stage, reached only when no earlier rule answered. The park view's switch therefore
// completes topics that need research but does not open unavailable ones.
float Firm::managers_research(int kind, int index) const {
    if (park_view_shell().all_research()) return complete;
    float best = unresearched;
    const ZooGrid* z = grid_of(zoo());
    if (!z) return best;
    const DynArray& staff = z->list(list_staff);
    for (int64_t k = staff.count; k >= 1; --k) {
        const auto unit = static_cast<uint16_t>(staff.id_at(k));
        ManagerResearchSlot slot;
        // The slots of a unit are read from 1 until research_slot() answers false. Inactive slots
        // and other topics are skipped without ending the walk.
        for (int s = 1; human_side().research_slot(unit, s, slot); ++s) {
            if (!slot.active || slot.kind != static_cast<uint32_t>(kind) || slot.id != static_cast<uint32_t>(index))
                continue;
            // Returns the constant itself, so progress past 100 cannot be mistaken for a free
            // topic. Otherwise the best one wins: 30 and 70 give 70, and a slot at 0 still beats
            // -1.
            if (slot.progress >= complete) return complete;
            if (slot.progress > best) best = slot.progress;
        }
    }
    return best;
}

// Asks research_progress for every id, so each count may walk the zoo's staff many times.
// `goods_kind` matters for goods only.
int16_t Firm::count_by_research(int kind, int count, bool include_free, int goods_kind) const {
    int16_t n = 0;
    for (int id = 1; id <= count; ++id) {
        if (kind == research_goods) {
            const GoodsInfo* g = goods_res.get_goods(id);
            if (!g || g->kind != goods_kind) continue;
        }
        const float answer = research_progress(kind, id);
        // The exact comparison works because finished research is always reported as the constant
        // 100. Free topics, at 101, pass only through the second test.
        if (answer == complete || (include_free && answer >= complete)) ++n;
    }
    return n;
}

int16_t Firm::count_subspecies_by_research(bool include_free) const {
    return count_by_research(research_subspecies, species_res.subspecies_count(), include_free, 0);
}

int16_t Firm::count_diseases_by_research(bool include_free) const {
    return count_by_research(research_disease, disease_res.count(), include_free, 0);
}

int16_t Firm::count_education_by_research(bool include_free) const {
    return count_by_research(research_education, education_res.programmes.count(), include_free, 0);
}

int16_t Firm::count_goods_by_research(bool include_free, int goods_kind) const {
    return count_by_research(research_goods, goods_res.count(), include_free, goods_kind);
}
